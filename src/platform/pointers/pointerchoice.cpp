#include "platform/pointers/pointerchoice.h"

#include "platform/pointers/cursortheme.h"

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

bool usePointer(PointerChoice choice)
{
    switch (choice) {
    case PointerChoice::Lace:
        return useLacePointer();
    case PointerChoice::Blue:
        return useBluePointer();
    case PointerChoice::Normal:
        break;
    }
    return useNormalPointer();
}

} // namespace sorel::pointers
