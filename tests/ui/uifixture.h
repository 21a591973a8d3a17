#pragma once

#include "fakeagent.h"
#include "fakemusic.h"
#include "fakerandom.h"
#include "printing/printedpages.h"
#include "ui/mainwindow/mainwindow.h"
#include "ui/shell/shell.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPrinter>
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
        // A plain card back in the program's colours.
        QImage back(110 * 3, 167 * 3, QImage::Format_RGB32);
        back.fill(QColor(128, 0, 0));
        back.save(folder.filePath(QStringLiteral("CardBack.png")), "PNG");
        window =
            std::make_unique<MainWindow>(shell, large ? DisplayMode::Large : DisplayMode::Small);
        window->load();
        if (large) {
            window->show();
            window->resize(1024, 740);
        } else {
            window->showOnScreen();
        }
    }
    ~WindowFixture() { QDir::setCurrent(QDir::tempPath()); }

    bool isLarge() const { return window->isLargeLayout(); }
    ReadingSession &session() const { return window->session(); }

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

    // Lays a reading of the given deck and spread whose positions hold `cards` (the rest of
    // the draw follows on from them), with the given orientations and houses; nothing is kept
    // in the journal.
    void layReading(int spread, const QList<int> &cards,
                    const QList<Orientation> &orientations = {}, const QList<int> &houses = {},
                    DeckMode deck = DeckMode::MajorArcana22) const
    {
        JournalEntry entry;
        entry.deckMode = deck;
        entry.spreadType = spread;
        const int n = deck == DeckMode::MajorArcana22 ? 22 : 78;
        QList<int> drawn = cards;
        for (int next = 1; drawn.size() < 13; ++next)
            if (!drawn.contains(next) && next <= n)
                drawn << next;
        for (int i = 0; i < 13; ++i) {
            entry.record.drawnCards[i] = drawn[i];
            entry.record.slotCard[i] = drawn[i];
            if (i < orientations.size())
                entry.record.slotOrientation[i] = orientations[i];
            if (i < 12)
                entry.record.slotHouse[i] = i < houses.size() ? houses[i] : i % 12 + 1;
        }
        session().layAgain(entry);
    }

    // Where "Print Reading" prints to: a PDF file.
    QString printout() const { return folder.filePath(QStringLiteral("printed.pdf")); }

    QTemporaryDir folder;
    RecordingAgentServer agents;
    RecordingMusic music;
    MixingRandom random{11};
    int ended = 0;
    Shell shell{agents,
                {},
                {.splashIntervalMs = 60000,
                 .endProgram = [this] { ++ended; },
                 .random = &random,
                 .music = &music,
                 .printer = [this] { return pdfPrinter(printout()); },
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
