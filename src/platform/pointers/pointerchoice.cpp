#include "pointerchoice.h"

#include "cursortheme.h"

namespace sorel::pointers {

bool useLacePointer()
{
    return CursorTheme::program().apply(kLaceCursorFile);
}

bool useBluePointer()
{
    return CursorTheme::program().apply(kBlueCursorFile);
}

bool useNormalPointer()
{
    return CursorTheme::program().apply(kNormalCursorFile);
}

} // namespace sorel::pointers
