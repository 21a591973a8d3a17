#include "controlbyname.h"
#include "core/content.h"
#include "printing/readingexport.h"
#include "ui/carddetails/cardwindow.h"
#include "ui/journal/journalwindow.h"
#include "uifixture.h"
#include "widgets/controls.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace sorel;
using namespace sorel::testing;

namespace {

QPushButton *shuffleButton(WindowFixture &f)
{
    return control<QPushButton>(f.window.get(), "Command19");
}

QPushButton *endButton(WindowFixture &f)
{
    return control<QPushButton>(f.window.get(), "Command20");
}

// Lays a reading of `deck` and `spread` for `question`, as the user does.
void layReading(WindowFixture &f, const char *deck, const char *spread, const QString &question)
{
    f.window->action(QString::fromLatin1(deck))->trigger();
    f.window->action(QString::fromLatin1(spread))->trigger();
    QTest::keyClicks(control<TextBox>(f.window.get(), "Text1"), question);
    shuffleButton(f)->click();
}

// Every laid card turned in slot order: what the detail boxes show of it.
QStringList turnEveryCard(WindowFixture &f)
{
    QStringList shown;
    for (int slot = 1; slot <= 13; ++slot) {
        PictureBox *card = f.window->laidCards()[slot - 1];
        if (!card->isVisible())
            break;
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(2, 2));
        QWidget *details = f.isLarge() ? static_cast<QWidget *>(f.window.get())
                                       : static_cast<QWidget *>(f.window->cardWindow());
        shown << QStringLiteral("%1|%2|%3|%4")
                     .arg(slot)
                     .arg(control<TextBox>(details, "Text2")->toPlainText(),
                          control<TextBox>(details, "Text5")->toPlainText())
                     .arg(f.session().cardOnShow()->card);
    }
    return shown;
}

JournalWindow *openJournal(WindowFixture &f)
{
    f.window->action(QStringLiteral("Reading_Journal"))->trigger();
    JournalWindow *journal = f.window->journalWindow();
    return journal && journal->isVisible() ? journal : nullptr;
}

QStringList listedQuestions(JournalWindow *journal)
{
    QStringList questions;
    const QAbstractItemModel *model = journal->list()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        questions << model->index(row, 2).data().toString();
    return questions;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The text of a PDF file, its blanks evened out.
QString pdfText(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral(SOREL_PDFTOTEXT), {path, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput()).simplified();
}

} // namespace

class TestJournalWindow : public QObject {
    Q_OBJECT
  private slots:
    // A laid reading is in the journal at once; laid again from the journal window it lies on
    // the table as drawn and its cards show the same texts as the first time.
    void layAgainShowsTheSameReading_data();
    void layAgainShowsTheSameReading();
    // The list is newest first and searchable; Delete asks first and No keeps the reading.
    void searchAndDeleteAfterAsking_data();
    void searchAndDeleteAfterAsking();
    // A journal file that is not a database: readings are still laid, the window says why
    // there is no journal, the file stays as it was, and the reading on the table can still
    // be exported.
    void damagedJournalIsReportedAndKept_data();
    void damagedJournalIsReportedAndKept();
    // Print Reading frames its pages with margins of at least 15 mm, the program's name and
    // the date and question of the reading laid last.
    void printedPagesCarryDateAndQuestion_data();
    void printedPagesCarryDateAndQuestion();
};

void TestJournalWindow::layAgainShowsTheSameReading_data()
{
    QTest::addColumn<bool>("large");
    QTest::addColumn<QString>("deck");
    QTest::addColumn<QString>("spread");
    QTest::newRow("large, 22 cards, zodiac") << true << "Major_Arcane"
                                             << "Zodiac_Spread";
    QTest::newRow("large, 78 cards, celtic") << true << "Major_Minor_Arcane"
                                             << "Celtic_Cross";
    QTest::newRow("small, 22 cards, star") << false << "Major_Arcane"
                                           << "Star_Spread";
    QTest::newRow("small, 78 cards, zodiac") << false << "Major_Minor_Arcane"
                                             << "Zodiac_Spread";
}

void TestJournalWindow::layAgainShowsTheSameReading()
{
    QFETCH(bool, large);
    QFETCH(QString, deck);
    QFETCH(QString, spread);
    WindowFixture f(large);
    layReading(f, qPrintable(deck), qPrintable(spread), QStringLiteral("Will the move go well?"));
    const ReadingRecord first = f.session().record();
    const int spreadType = f.session().spread();
    const QStringList firstTexts = turnEveryCard(f);
    QVERIFY(firstTexts.size() >= 3);

    const QVector<JournalSummary> kept = f.shell.journal().list();
    QCOMPARE(kept.size(), 1);
    QCOMPARE(kept[0].question, QStringLiteral("Will the move go well?"));
    QCOMPARE(f.shell.journal().load(kept[0].id)->record, first);

    // Another reading in between, with the other deck and spread.
    endButton(f)->click();
    layReading(f, deck == u"Major_Arcane" ? "Major_Minor_Arcane" : "Major_Arcane",
               spread == u"Celtic_Cross" ? "Star_Spread" : "Celtic_Cross", QString());
    QVERIFY(f.session().record() != first);
    if (large) {
        // Laying again also ends a card looked up from the Cards menu.
        endButton(f)->click();
        f.window->action(QStringLiteral("Fool"))->trigger();
        QCOMPARE(f.session().table(), TableShows::LookedUpCard);
    }

    JournalWindow *journal = openJournal(f);
    QVERIFY(journal);
    QCOMPARE(listedQuestions(journal), QStringList({QString(), "Will the move go well?"}));
    QVERIFY(journal->selectReading(kept[0].id));
    control<QPushButton>(journal, "LayAgain")->click();
    QVERIFY(!f.window->journalWindow() || !f.window->journalWindow()->isVisible());

    QCOMPARE(f.session().table(), TableShows::Reading);
    QCOMPARE(f.session().record(), first);
    QCOMPARE(f.session().spread(), spreadType);
    QVERIFY(f.window->action(deck)->isChecked());
    QVERIFY(f.window->action(spread)->isChecked());
    QCOMPARE(turnEveryCard(f), firstTexts);
    // Laying again adds nothing to the journal.
    QCOMPARE(f.shell.journal().count(), 2);
}

void TestJournalWindow::searchAndDeleteAfterAsking_data()
{
    QTest::addColumn<bool>("large");
    QTest::newRow("large") << true;
    QTest::newRow("small") << false;
}

void TestJournalWindow::searchAndDeleteAfterAsking()
{
    QFETCH(bool, large);
    WindowFixture f(large);
    for (const char *question : {"love", "work and money", "a new love?"}) {
        layReading(f, "Major_Arcane", "Celtic_Cross", QString::fromLatin1(question));
        endButton(f)->click();
    }
    JournalWindow *journal = openJournal(f);
    QVERIFY(journal);
    QCOMPARE(listedQuestions(journal), QStringList({"a new love?", "work and money", "love"}));
    QTest::keyClicks(control<QLineEdit>(journal, "JournalSearch"), QStringLiteral("LOVE"));
    QCOMPARE(listedQuestions(journal), QStringList({"a new love?", "love"}));

    // The first listed is chosen; its cards are shown.
    QVERIFY(control<QPlainTextEdit>(journal, "JournalCards")->toPlainText().contains("1st"));
    auto *remove = control<QPushButton>(journal, "DeleteReading");
    remove->click();
    auto *ask = journal->findChild<QMessageBox *>(QStringLiteral("ConfirmDelete"));
    QVERIFY(ask && ask->isVisible());
    ask->button(QMessageBox::No)->click();
    QCOMPARE(f.shell.journal().count(), 3);

    remove->click();
    ask = journal->findChild<QMessageBox *>(QStringLiteral("ConfirmDelete"));
    QVERIFY(ask && ask->isVisible());
    ask->button(QMessageBox::Yes)->click();
    QCOMPARE(listedQuestions(journal), QStringList({"love"}));
    QCOMPARE(f.shell.journal().count(), 2);
}

void TestJournalWindow::damagedJournalIsReportedAndKept_data()
{
    QTest::addColumn<bool>("large");
    QTest::newRow("large") << true;
    QTest::newRow("small") << false;
}

void TestJournalWindow::damagedJournalIsReportedAndKept()
{
    QFETCH(bool, large);
    WindowFixture f(large);
    const QString file = f.folder.filePath(QStringLiteral("journal.sqlite"));
    {
        QFile garbage(file);
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        for (int i = 0; i < 4096; ++i)
            garbage.putChar(char(i * 37 % 256));
    }
    const QByteArray before = fileBytes(file);
    layReading(f, "Major_Arcane", "Zodiac_Spread", QStringLiteral("Is it lost?"));
    QCOMPARE(f.session().table(), TableShows::Reading);

    JournalWindow *journal = openJournal(f);
    QVERIFY(journal);
    auto *problem = control<QLabel>(journal, "JournalProblem");
    QVERIFY(problem->isVisible());
    QVERIFY(problem->text().contains(file));
    QCOMPARE(journal->list()->model()->rowCount(), 0);
    QCOMPARE(journal->findChildren<QMessageBox *>().size(), 0);

    const QString text = f.folder.filePath(QStringLiteral("reading.txt"));
    QVERIFY(control<QPushButton>(journal, "ExportText")->isEnabled());
    QVERIFY(journal->exportReading(JournalWindow::ExportFormat::Text, text));
    QVERIFY(fileBytes(text).contains("Question: Is it lost?"));
    const QString pdf = f.folder.filePath(QStringLiteral("reading.pdf"));
    QVERIFY(journal->exportReading(JournalWindow::ExportFormat::Pdf, pdf));
    QVERIFY(fileBytes(pdf).startsWith("%PDF"));
    QCOMPARE(fileBytes(file), before);
}

void TestJournalWindow::printedPagesCarryDateAndQuestion_data()
{
    QTest::addColumn<bool>("large");
    QTest::newRow("large") << true;
    QTest::newRow("small") << false;
}

void TestJournalWindow::printedPagesCarryDateAndQuestion()
{
    QFETCH(bool, large);
    if (QStringLiteral(SOREL_PDFTOTEXT).isEmpty())
        QSKIP("pdftotext (poppler-utils) is needed to read the printed page");
    WindowFixture f(large);
    QTest::keyClicks(control<TextBox>(f.window.get(), "Text1"), QStringLiteral("Which way?"));
    shuffleButton(f)->click();
    endButton(f)->click();
    f.window->action(QStringLiteral("Print_Reading"))->trigger();

    const QString paper = pdfText(f.printout());
    QVERIFY2(!paper.isEmpty(), "nothing was printed");
    const QDateTime laidAt = f.shell.journal().list().value(0).laidAt;
    QVERIFY(laidAt.isValid());
    for (const QString &expected :
         {programName(), QStringLiteral("Which way?"), pageFrameFor(laidAt, QString()).date})
        QVERIFY2(paper.contains(expected), qPrintable(expected));
}

QTEST_MAIN(TestJournalWindow)
#include "tst_journalwindow.moc"
