/*
 * Each function switches the program-wide animated cursor to one fixed file, returning false when
 * that file cannot be read.
 */
#include "ctest.h"

#include "cursortheme.h"

namespace sorel::CTest {

bool Set_Cursor_Lace()
{
    return CursorTheme::program().apply(kLaceCursorFile);
}

bool Set_Cursor_Blue()
{
    return CursorTheme::program().apply(kBlueCursorFile);
}

bool Set_Cursor_Normal()
{
    return CursorTheme::program().apply(kNormalCursorFile);
}

} // namespace sorel::CTest
