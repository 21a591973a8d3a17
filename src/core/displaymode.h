#pragma once

namespace sorel {

// Nearest whole number, exact halves going to the even neighbour (2.5 -> 2, 3.5 -> 4).
int roundHalfEven(double value);

// Twips per screen pixel as the desktop reports it: 1440 divided by the logical dots per inch.
double twipsPerPixel(double logicalDpi);

// The screen width measured once at start-up: the width in twips divided by 15. At 96 dpi this
// is the width in pixels; at other settings it is not (1000 pixels at 120 dpi measure 800).
int measureScreenWidthPixels(int widthPixels, double logicalDpi);

enum class DisplayMode { Large, Small };

// The small layout is for screens that measure exactly 800; every other width gets the large one.
constexpr DisplayMode displayModeFor(int screenWidthPixels)
{
    return screenWidthPixels == 800 ? DisplayMode::Small : DisplayMode::Large;
}

} // namespace sorel
