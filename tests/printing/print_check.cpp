// Prints a fixed reading on the system's default printer, exactly as "Print Reading" does, and
// writes the words a reader should find on the paper so that the paper can be compared with
// them.
//
//   print_check [--spread N] [--deck 22|78] [--small] [--expect FILE]
//
// FILE receives the words of each page, one a line, with a form feed between pages (the way
// pdftotext writes pages). Exit status: 0 printed, 1 the printer refused, 2 bad arguments.

#include "fixedreading.h"
#include "paperwords.h"
#include "printing/printedpages.h"
#include "printing/readingexport.h"

#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QPrinter>
#include <QTextStream>

using namespace sorel;

int main(int argc, char *argv[])
{
    // A command-line tool: it needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Prints a fixed reading on the default printer."));
    parser.addHelpOption();
    const QCommandLineOption spreadOption(QStringLiteral("spread"),
                                          QStringLiteral("Spread code 1..11 (6: Zodiac)."),
                                          QStringLiteral("code"), QStringLiteral("6"));
    const QCommandLineOption deckOption(QStringLiteral("deck"), QStringLiteral("22 or 78."),
                                        QStringLiteral("cards"), QStringLiteral("22"));
    const QCommandLineOption smallOption(QStringLiteral("small"),
                                         QStringLiteral("Use the small layout's headings."));
    const QCommandLineOption expectOption(QStringLiteral("expect"),
                                          QStringLiteral("Write the words of each page here."),
                                          QStringLiteral("file"));
    parser.addOptions({spreadOption, deckOption, smallOption, expectOption});
    parser.process(app);

    bool ok = false;
    const int spread = parser.value(spreadOption).toInt(&ok);
    const QString deck = parser.value(deckOption);
    if (!ok || spread < 1 || spread > 11 || (deck != u"22" && deck != u"78")) {
        QTextStream(stderr) << parser.helpText();
        return 2;
    }

    ReadingSnapshot reading =
        testing::fixedReading(deck == u"22" ? DeckMode::MajorArcana22 : DeckMode::FullDeck78,
                              spread, !parser.isSet(smallOption));
    reading.laidAt = QDateTime::currentDateTime();
    const PrintedReading printed = printedReading(reading);
    const PageFrame frame = pageFrameFor(reading);
    const std::unique_ptr<QPrinter> printer = defaultPrinter();
    const bool done = printer && paintReading(printed, frame, *printer);

    if (parser.isSet(expectOption)) {
        QFile file(parser.value(expectOption));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            QTextStream(stderr) << "cannot write " << file.fileName() << '\n';
            return 2;
        }
        QTextStream out(&file);
        const QList<QStringList> pages = testing::wordsOnPaper(printed, frame);
        for (qsizetype i = 0; i < pages.size(); ++i) {
            if (i > 0)
                out << '\f';
            for (const QString &word : pages[i])
                out << word << '\n';
        }
    }
    if (!done)
        QTextStream(stderr) << "the printer refused the reading\n";
    return done ? 0 : 1;
}
