#include "controlbyname.h"
#include "core/content.h"
#include "filemodes.h"
#include "manualtimers.h"
#include "printing/readingexport.h"
#include "ui/carddetails/cardwindow.h"
#include "ui/journal/journalnotice.h"
#include "ui/journal/journalwindow.h"
#include "uifixture.h"
#include "widgets/controls.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include <optional>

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

QString journalFile(WindowFixture &f)
{
    return f.folder.filePath(QStringLiteral("journal.sqlite"));
}

// The note of reading `id` as the file holds it, read by a journal of its own.
QString storedNote(WindowFixture &f, qint64 id)
{
    Journal journal(journalFile(f));
    const auto entry = journal.load(id);
    return entry ? entry->note : QStringLiteral("<no reading %1>").arg(id);
}

QPlainTextEdit *noteBox(JournalWindow *journal)
{
    return control<QPlainTextEdit>(journal, "JournalNote");
}

// Another program holding the journal's file: it cannot be written while this one is open.
class FileHolder {
  public:
    explicit FileHolder(const QString &file)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        m_holds = db.open() && QSqlQuery(db).exec(QStringLiteral("BEGIN EXCLUSIVE"));
    }
    ~FileHolder()
    {
        QSqlQuery(QSqlDatabase::database(kName, false)).exec(QStringLiteral("ROLLBACK"));
        QSqlDatabase::database(kName, false).close();
        QSqlDatabase::removeDatabase(kName);
    }
    bool holds() const { return m_holds; }

  private:
    static inline const QString kName = QStringLiteral("holder");
    bool m_holds = false;
};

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
    // A typed note is kept whichever way the user leaves it: another reading chosen, a
    // search typed, a reading laid while the window is open, the window closed, the reading
    // laid again or exported, the program ended.
    void everyWayOfLeavingANoteKeepsIt_data();
    void everyWayOfLeavingANoteKeepsIt();
    // A note is kept after a short pause in typing, not at every key.
    void noteIsKeptAfterAPause();
    // What is pasted into the note is taken as plain text; a paste that offers nothing at all
    // (an empty clipboard, a picture) changes nothing and does not bring the program down.
    void notePastesPlainTextOnly_data();
    void notePastesPlainTextOnly();
    // While another program holds the file, laying a reading and typing a note never wait
    // for it: the window and the table's notice say why nothing can be written, the note
    // stays as typed, and both are written once the file is free.
    void heldFileIsReportedAndCaughtUp();
    // A read-only journal is shown read-only with its readings, and is not called damaged.
    void readOnlyJournalIsShownWithItsReadings();
    // Coming to the front, the window shows what another copy of the program changed; a note
    // typed here over a note changed there keeps both.
    void changesByAnotherCopyAreShown();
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

void TestJournalWindow::everyWayOfLeavingANoteKeepsIt_data()
{
    QTest::addColumn<bool>("large");
    QTest::addColumn<QString>("leave");
    for (const char *leave :
         {"choose another", "search", "lay a reading", "close", "lay again", "export", "quit"})
        QTest::addRow("%s", leave) << true << QString::fromLatin1(leave);
    QTest::newRow("choose another, small") << false << QStringLiteral("choose another");
    QTest::newRow("quit, small") << false << QStringLiteral("quit");
}

void TestJournalWindow::everyWayOfLeavingANoteKeepsIt()
{
    QFETCH(bool, large);
    QFETCH(QString, leave);
    WindowFixture f(large);
    for (const char *question : {"first", "second"}) {
        layReading(f, "Major_Arcane", "Celtic_Cross", QString::fromLatin1(question));
        endButton(f)->click();
    }
    const QVector<JournalSummary> kept = f.shell.journal().list();
    const qint64 second = kept[0].id;
    const qint64 first = kept[1].id;
    JournalWindow *journal = openJournal(f);
    QVERIFY(journal);
    QVERIFY(journal->selectReading(first));
    const QString typed = QStringLiteral("The Tower, then calm. Ärger vergeht.");
    QTest::keyClicks(noteBox(journal), typed);
    QCOMPARE(noteBox(journal)->toPlainText(), typed);

    if (leave == u"choose another") {
        QVERIFY(journal->selectReading(second));
        QCOMPARE(noteBox(journal)->toPlainText(), QString());
        QCOMPARE(storedNote(f, first), typed);
        // Coming back shows it again.
        QVERIFY(journal->selectReading(first));
        QCOMPARE(noteBox(journal)->toPlainText(), typed);
    } else if (leave == u"search") {
        QTest::keyClicks(control<QLineEdit>(journal, "JournalSearch"), QStringLiteral("sec"));
        QCOMPARE(listedQuestions(journal), QStringList{"second"});
    } else if (leave == u"lay a reading") {
        layReading(f, "Major_Arcane", "Star_Spread", QStringLiteral("third"));
        QCOMPARE(listedQuestions(journal), QStringList({"third", "second", "first"}));
        // The reading chosen and its note stay in the window.
        QCOMPARE(journal->selectedReading()->id, first);
        QCOMPARE(noteBox(journal)->toPlainText(), typed);
    } else if (leave == u"close") {
        control<QPushButton>(journal, "CloseJournal")->click();
        QVERIFY(!journal->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f.window->journalWindow());
        journal = openJournal(f);
        QVERIFY(journal->selectReading(first));
        QCOMPARE(noteBox(journal)->toPlainText(), typed);
    } else if (leave == u"lay again") {
        control<QPushButton>(journal, "LayAgain")->click();
    } else if (leave == u"export") {
        const QString text = f.folder.filePath(QStringLiteral("noted.txt"));
        QVERIFY(journal->exportReading(JournalWindow::ExportFormat::Text, text));
        QVERIFY(QString::fromUtf8(fileBytes(text)).contains(QStringLiteral("Note:\n") + typed));
    } else if (leave == u"quit") {
        // Ctrl+Q: the program ends, and its windows go with it.
        f.window->action(QStringLiteral("Quit"))->trigger();
        QCOMPARE(f.ended, 1);
        f.window.reset();
    }
    QCOMPARE(storedNote(f, first), typed);
    QCOMPARE(storedNote(f, second), QString());
}

void TestJournalWindow::noteIsKeptAfterAPause()
{
    WindowFixture f(true);
    layReading(f, "Major_Arcane", "Celtic_Cross", QStringLiteral("pause"));
    const qint64 id = f.shell.journal().list().first().id;
    ManualTimers timers;
    JournalWindow journal(f.shell.journal(), true, {}, nullptr, timers.factory());
    journal.show();
    QVERIFY(journal.selectReading(id));
    QVERIFY(timers.waiting().empty());
    QTest::keyClicks(noteBox(&journal), QStringLiteral("slow"));
    QCOMPARE(timers.waiting().size(), std::size_t(1));
    QCOMPARE(timers.waiting().front()->delay(), JournalWindow::kNotePause);
    QCOMPARE(storedNote(f, id), QString());
    timers.fire();
    QCOMPARE(storedNote(f, id), QStringLiteral("slow"));
    QTest::keyClicks(noteBox(&journal), QStringLiteral("ly"));
    QCOMPARE(storedNote(f, id), QStringLiteral("slow"));
    timers.fire();
    QCOMPARE(storedNote(f, id), QStringLiteral("slowly"));
    QVERIFY(timers.waiting().empty());
}

void TestJournalWindow::notePastesPlainTextOnly_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected");
    QTest::newRow("nothing at all") << "empty"
                                    << "Pack ";
    QTest::newRow("a picture") << "picture"
                               << "Pack ";
    QTest::newRow("text") << "text"
                          << "Pack light";
    QTest::newRow("formatted text") << "html"
                                    << "Pack light";
}

void TestJournalWindow::notePastesPlainTextOnly()
{
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    WindowFixture f(true);
    layReading(f, "Major_Arcane", "Celtic_Cross", QStringLiteral("paste"));
    JournalWindow journal(f.shell.journal(), true, {});
    journal.show();
    QVERIFY(journal.selectReading(f.shell.journal().list().first().id));
    QPlainTextEdit *note = noteBox(&journal);
    QTest::keyClicks(note, QStringLiteral("Pack "));

    auto *data = new QMimeData;
    if (kind == QLatin1String("picture"))
        data->setImageData(QImage(3, 3, QImage::Format_RGB32));
    else if (kind == QLatin1String("text"))
        data->setText(QStringLiteral("light"));
    else if (kind == QLatin1String("html"))
        data->setHtml(QStringLiteral("<b>light</b>"));
    QGuiApplication::clipboard()->setMimeData(data);
    QTest::keyClick(note, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(note->toPlainText(), expected);
    QGuiApplication::clipboard()->clear();
}

void TestJournalWindow::heldFileIsReportedAndCaughtUp()
{
    WindowFixture f(true);
    layReading(f, "Major_Arcane", "Celtic_Cross", QStringLiteral("before"));
    endButton(f)->click();
    const qint64 id = f.shell.journal().list().first().id;
    JournalWindow *journal = openJournal(f);
    QVERIFY(journal);
    // The table's own notice, under the main window.
    auto *table = f.window->findChild<JournalNotice *>(QStringLiteral("JournalTableNotice"));
    QVERIFY(table);
    auto *problem = control<QLabel>(journal, "JournalProblem");
    QVERIFY(problem->isHidden());
    QVERIFY(table->text().isEmpty());
    QVERIFY(!table->isVisible());

    std::optional<FileHolder> holder(std::in_place, journalFile(f));
    QVERIFY(holder->holds());
    QVERIFY(journal->selectReading(id));
    QTest::keyClicks(noteBox(journal), QStringLiteral("written while held"));
    layReading(f, "Major_Arcane", "Star_Spread", QStringLiteral("while held"));
    QCOMPARE(f.session().table(), TableShows::Reading);
    // The choice and the note in the box stay as they were.
    QCOMPARE(journal->selectedReading()->id, id);
    QCOMPARE(noteBox(journal)->toPlainText(), QStringLiteral("written while held"));
    QVERIFY(problem->isVisible());
    QVERIFY(problem->text().contains(QStringLiteral("Another program is using")));
    QCOMPARE(table->text(), problem->text());
    QVERIFY(table->isVisible());
    QCOMPARE(f.shell.journal().waitingReadings(), 1);
    QCOMPARE(f.shell.journal().waitingNotes(), 1);
    QVERIFY(control<QLabel>(journal, "JournalNoteState")->text().contains(QStringLiteral("kept")));
    QCOMPARE(listedQuestions(journal), QStringList{"before"});

    holder.reset();
    f.shell.journal().retry();
    QCOMPARE(f.shell.journal().waitingReadings(), 0);
    QCOMPARE(listedQuestions(journal), QStringList({"while held", "before"}));
    QVERIFY(problem->isHidden());
    QVERIFY(table->text().isEmpty());
    QVERIFY(!table->isVisible());
    QCOMPARE(storedNote(f, id), QStringLiteral("written while held"));
}

void TestJournalWindow::readOnlyJournalIsShownWithItsReadings()
{
    WindowFixture f(true);
    const QString file = journalFile(f);
    {
        Journal before(file);
        for (int k = 0; k < 3; ++k) {
            JournalEntry entry;
            entry.spreadType = 2;
            entry.question = QStringLiteral("kept %1").arg(k);
            entry.laidAt = QDateTime(QDate(2026, 1, 1), QTime(9, k));
            before.save(entry);
        }
    }
    const QByteArray bytes = fileBytes(file);
    testing::FileModesHold modes;
    if (!modes.holds())
        QSKIP("root's rights cannot be set aside here, so nothing is read-only");
    const auto writableAgain = qScopeGuard([&] {
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ReadUser | QFileDevice::WriteUser);
    });
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadUser);

    JournalWindow *journal = openJournal(f);
    QVERIFY(journal);
    auto *problem = control<QLabel>(journal, "JournalProblem");
    QVERIFY(problem->isVisible());
    QVERIFY(problem->text().contains(QStringLiteral("can only be read")));
    QVERIFY(!problem->text().contains(QStringLiteral("damaged")));
    QCOMPARE(listedQuestions(journal), QStringList({"kept 2", "kept 1", "kept 0"}));
    QVERIFY(!control<QPushButton>(journal, "DeleteReading")->isEnabled());
    QVERIFY(control<QPushButton>(journal, "LayAgain")->isEnabled());

    // A reading laid now waits in memory, and is written once the file may be written.
    layReading(f, "Major_Arcane", "Star_Spread", QStringLiteral("laid read-only"));
    QCOMPARE(f.shell.journal().waitingReadings(), 1);
    QCOMPARE(fileBytes(file), bytes);
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ReadUser | QFileDevice::WriteUser);
    f.shell.journal().retry();
    QCOMPARE(f.shell.journal().access(), Journal::Access::Writable);
    QCOMPARE(listedQuestions(journal),
             QStringList({"laid read-only", "kept 2", "kept 1", "kept 0"}));
    QVERIFY(problem->isHidden());
}

void TestJournalWindow::changesByAnotherCopyAreShown()
{
    WindowFixture f(true);
    for (const char *question : {"first", "second"}) {
        layReading(f, "Major_Arcane", "Celtic_Cross", QString::fromLatin1(question));
        endButton(f)->click();
    }
    const qint64 second = f.shell.journal().list()[0].id;
    const qint64 first = f.shell.journal().list()[1].id;
    JournalWindow *journal = openJournal(f);
    QVERIFY(journal->selectReading(first));
    QVERIFY(QTest::qWaitForWindowActive(journal));

    // The other copy writes a note and deletes a reading while this window is behind.
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    QVERIFY(!journal->isActiveWindow());
    {
        Journal other(journalFile(f));
        QCOMPARE(other.setNote(*other.load(first), QStringLiteral("theirs")).how,
                 KeptNote::How::Written);
        QVERIFY(other.remove(second));
    }
    QCOMPARE(listedQuestions(journal), QStringList({"second", "first"}));
    journal->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(journal));
    QCOMPARE(listedQuestions(journal), QStringList{"first"});
    QCOMPARE(noteBox(journal)->toPlainText(), QStringLiteral("theirs"));

    // Typed here while the other copy changes it again: both are kept.
    QTest::keyClicks(noteBox(journal), QStringLiteral(", and mine"));
    {
        Journal other(journalFile(f));
        QCOMPARE(other.setNote(*other.load(first), QStringLiteral("theirs, later")).how,
                 KeptNote::How::Written);
    }
    journal->keepNote();
    const QString both = QStringLiteral("theirs, later\n\ntheirs, and mine");
    QCOMPARE(storedNote(f, first), both);
    QCOMPARE(noteBox(journal)->toPlainText(), both);
    QVERIFY(control<QLabel>(journal, "JournalNoteState")->text().contains(QStringLiteral("both")));
}

QTEST_MAIN(TestJournalWindow)
#include "tst_journalwindow.moc"
