// libFuzzer entry for the picture files beside the program, read the way the windows read them:
// every input is tried as a card face (JPEG) and as one of the other pictures (PNG). It must be
// read or refused without touching memory outside it, and what reads stays within bounds.

#include "widgets/picturefile.h"

#include <QGuiApplication>
#include <QLoggingCategory>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The image decoders come as plugins found through the application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio*=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1024 * 1024)
        return -1;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (sorel::PictureFormat format : {sorel::PictureFormat::Png, sorel::PictureFormat::Jpeg}) {
        const QImage image = sorel::readPicture(bytes, format);
        if (image.isNull())
            continue;
        if (image.width() > 8192 || image.height() > 8192)
            std::abort();
        // Touch the decoded pixels, as drawing them would.
        volatile QRgb sink = image.pixel(image.width() - 1, image.height() - 1);
        (void)sink;
    }
    return 0;
}
