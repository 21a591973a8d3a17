// libFuzzer entry for the pointer file reader: every input must be read or refused without
// touching memory outside it, and whatever reads must hold together.

#include "platform/pointers/anireader.h"

#include <QCoreApplication>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The image decoder finds its format plugins through the application.
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > size_t(sorel::AniReader::kMaxFileBytes))
        return -1;
    const auto pointer = sorel::AniReader::read(
        QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!pointer)
        return 0;
    if (pointer->frames.empty() || pointer->steps.empty())
        std::abort();
    for (const sorel::CursorFrame &frame : pointer->frames) {
        if (!frame.image.rect().contains(frame.hotSpot))
            std::abort();
    }
    for (const sorel::CursorStep &step : pointer->steps) {
        if (step.frame < 0 || size_t(step.frame) >= pointer->frames.size())
            std::abort();
    }
    return 0;
}
