#pragma once

#include "fakeagent.h"
#include "fakemediadevice.h"
#include "fakerandom.h"
#include "platform/media/mediacontrol.h"
#include "platform/media/musicplayer.h"
#include "ui/mainwindow/largemainwindow.h"
#include "ui/mainwindow/smallmainwindow.h"
#include "ui/shell/shell.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <memory>

namespace sorel::testing {

inline bool expectSmallScreen()
{
    return qEnvironmentVariable("SOREL_EXPECT_LAYOUT") == QLatin1String("small");
}

// A main window of either layout, loaded and shown, working in a temporary folder that holds
// whatever card pictures a test draws into it.
struct WindowFixture {
    explicit WindowFixture(bool large)
    {
        QDir::setCurrent(folder.path());
        if (large)
            window = std::make_unique<LargeMainWindow>(shell);
        else
            window = std::make_unique<SmallMainWindow>(shell);
        window->load();
        if (large) {
            window->show();
            window->resize(1024, 740);
        } else {
            small()->enableMirevaButtons();
            small()->showCentred();
        }
    }
    ~WindowFixture() { QDir::setCurrent(QDir::tempPath()); }

    LargeMainWindow *large() const { return qobject_cast<LargeMainWindow *>(window.get()); }
    SmallMainWindow *small() const { return qobject_cast<SmallMainWindow *>(window.get()); }

    // Draws a card picture: top half in `top`, bottom half in `bottom`.
    void drawPicture(int card, const QColor &top, const QColor &bottom = Qt::black) const
    {
        // As large as the program's own pictures: the design's 176 x 250 pixels, scaled.
        const int width = qRound(176 * kPicturePixelsPerDesignPixel);
        const int height = qRound(250 * kPicturePixelsPerDesignPixel);
        QImage image(width, height, QImage::Format_RGB32);
        QPainter p(&image);
        p.fillRect(0, 0, width, height / 2, top);
        p.fillRect(0, height / 2, width, height - height / 2, bottom);
        p.end();
        image.save(QDir(folder.path()).filePath(QStringLiteral("Card%1.JPG").arg(card)), "JPG");
    }

    QTemporaryDir folder;
    RecordingAgentServer agents;
    FakeMediaDevice device;
    MediaControl media{device};
    MusicPlayer music{media};
    MixingRandom random{11};
    int ended = 0;
    Shell shell{agents,
                {},
                {.splashIntervalMs = 60000,
                 .endProgram = [this] { ++ended; },
                 .random = &random,
                 .music = &music,
                 .journalFile = folder.filePath(QStringLiteral("journal.sqlite"))}};
    std::unique_ptr<MainWindow> window;
};

// Colours of what a picture box shows in its upper and lower part. The points lie inside a
// card picture whether it is drawn upright from the top or mirrored against the bottom edge.
inline std::pair<QColor, QColor> shownColours(QWidget *box)
{
    const QImage shot = box->grab().toImage();
    return {shot.pixelColor(5, 60), shot.pixelColor(5, 230)};
}

} // namespace sorel::testing
