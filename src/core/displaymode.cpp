/*
 * Turns the desktop's pixel width into the width the program measures at start-up.
 */
#include "core/displaymode.h"

#include <cmath>

namespace sorel {

int roundHalfEven(double value)
{
    // Example: 2.5 has floor 2 and difference 0.5, so the even 2 is kept; -2.5 has floor -3, and
    // -3 % 2 is -1, giving -2.
    const double floor = std::floor(value);
    const double diff = value - floor;
    if (diff > 0.5)
        return static_cast<int>(floor) + 1;
    if (diff < 0.5)
        return static_cast<int>(floor);
    const int f = static_cast<int>(floor);
    return (f % 2 == 0) ? f : f + 1;
}

double twipsPerPixel(double logicalDpi)
{
    if (!(logicalDpi > 0))
        logicalDpi = 96;
    return 1440.0 / logicalDpi;
}

int measureScreenWidthPixels(int widthPixels, double logicalDpi)
{
    const double widthTwips = widthPixels * twipsPerPixel(logicalDpi);
    return roundHalfEven(widthTwips / 15.0);
}

} // namespace sorel
