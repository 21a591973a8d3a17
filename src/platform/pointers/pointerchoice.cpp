/*
 * Puts one of the three shipped pointer files on the program's windows through the shared
 * CursorTheme, logging a warning when the file cannot be used.
 */
#include "platform/pointers/pointerchoice.h"

#include "core/log.h"
#include "platform/pointers/cursortheme.h"

namespace sorel::pointers {

namespace {
// A pointer file that cannot be used leaves the pointer as it was.
bool use(const QString &file)
{
    if (CursorTheme::program().apply(file))
        return true;
    qCWarning(tarotLog) << "The pointer file" << file << "is missing or cannot be read";
    return false;
}
} // namespace

bool useLacePointer()
{
    return use(kLaceCursorFile);
}

bool useBluePointer()
{
    return use(kBlueCursorFile);
}

bool useNormalPointer()
{
    return use(kNormalCursorFile);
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
    // Normal, and any value outside the three named ones, falls through to the normal pointer.
    return useNormalPointer();
}

} // namespace sorel::pointers
