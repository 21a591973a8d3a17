#pragma once

#include <algorithm>
#include <vector>

// The median of a benchmark's repetitions: the middle value, or the mean of the two middle ones;
// 0 when there are none.
inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}
