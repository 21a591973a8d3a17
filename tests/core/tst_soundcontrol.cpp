/*
 * Checks SoundControl, which decides when the music plays and when Mireva's voice speaks. It is
 * driven through its own methods and through a ReadingSession it is bound to. Rig builds the
 * session and wires it to a fake voice and fake music that write into one shared log, so stops and
 * starts can be compared in order. run maps each named user action to a call on either
 * SoundControl or the session. The tests then compare the resulting ON/OFF marks, the log, whether
 * the small layout's Mireva buttons are enabled, and the sentences spoken for a summary.
 */
#include "core/content.h"
#include "core/readingsession.h"
#include "core/soundcontrol.h"
#include "core/summarytexts.h"
#include "fakerandom.h"

#include <QTest>

#include <functional>
#include <map>

using namespace sorel;
using sorel::testing::FixedClock;

// Lets DisplayMode be a QTest column type.
Q_DECLARE_METATYPE(sorel::DisplayMode)

namespace {

// Her voice, writing into the log that the music writes into too, so that their order shows.
struct Sounds : Voice {
    // Each spoken sentence is logged with a "say " prefix, which whatIsHeard uses to shorten
    // sentences it does not spell out.
    void speak(const QString &sentence) override { log << QStringLiteral("say ") + sentence; }
    void stop() override { log << QStringLiteral("hush"); }
    QStringList log;
};

// Logs into the Sounds log rather than its own, so one list shows how music and speech interleave.
struct MusicOf : Music {
    explicit MusicOf(Sounds &sounds) : m_sounds(sounds) {}
    void play(bool repeat) override
    {
        m_sounds.log << (repeat ? QStringLiteral("music repeat") : QStringLiteral("music once"));
    }
    void stop() override { m_sounds.log << QStringLiteral("music off"); }
    // A reference only: the Sounds object must outlive this one. Rig declares sounds before music
    // for that reason.
    Sounds &m_sounds;
};

struct Rig {
    // Members are built in declaration order, not in the order of this list. So random and clock
    // exist before the session, sounds before music, and all three before SoundControl is bound to
    // them.
    explicit Rig(DisplayMode layout)
        : session(layout, Content::builtIn(), random, clock), music(sounds),
          sound(session, sounds, music)
    {
    }
    // The marks as a word: Music ON, Music OFF, Mireva ON, Mireva OFF.
    QString marks() const
    {
        // Two characters per switch, Music first and then Mireva: "x-" means ON is marked, "-x"
        // means OFF is marked. For example, "x--x" is Music ON with Mireva OFF.
        return QString::fromLatin1(sound.isMusicOn() ? "x-" : "-x") +
               QString::fromLatin1(sound.isMirevaOn() ? "x-" : "-x");
    }
    MixingRandom random{3};
    FixedClock clock;
    ReadingSession session;
    Sounds sounds;
    MusicOf music;
    SoundControl sound;
};

// Runs one named action of the user's.
void run(Rig &c, const QString &action)
{
    // The table is rebuilt on every call; its lambdas capture the rig by reference.
    SoundControl &s = c.sound;
    const std::map<QString, std::function<void()>> actions{
        {"Music ON", [&] { s.switchMusicOn(); }},
        {"Music OFF", [&] { s.switchMusicOff(); }},
        {"track", [&] { s.chooseTrack(); }},
        {"Mireva ON", [&] { s.switchMirevaOn(); }},
        {"Mireva OFF", [&] { s.switchMirevaOff(); }},
        {"Play Music", [&] { s.playMusic(); }},
        {"quiet", [&] { s.silence(); }},
        {"read card", [&] { s.readCard(); }},
        {"read question", [&] { s.readQuestion(); }},
        {"answer", [&] { s.answer(); }},
        {"card window quiet", [&] { s.silenceFromCardWindow(); }},
        {"card window read", [&] { s.readCardFromCardWindow(); }},
        {"card window answer", [&] { s.answerFromCardWindow(); }},
        {"card window closed", [&] { s.cardWindowClosed(); }},
        {"background", [&] { s.backgroundClicked(); }},
        {"lay", [&] { c.session.shuffleAndLay(); }},
        {"turn", [&] { c.session.turnCard(1); }},
        {"turn 2", [&] { c.session.turnCard(2); }},
        {"sum up", [&] { s.sumUp(); }},
        {"look up", [&] { c.session.lookUpCard(1); }},
        {"end", [&] { c.session.endReading(); }},
    };
    // at() throws on an unknown name, so a mistyped action in a row aborts the test instead of
    // being skipped.
    actions.at(action)();
}

} // namespace

class TestSoundControl : public QObject {
    Q_OBJECT
  private slots:
    // The large layout's marks after each action: every start of the music marks Music ON and
    // Mireva OFF, everything that makes her speak Music OFF and Mireva ON.
    void largeLayoutMarks_data();
    void largeLayoutMarks();
    // What is heard, in order: music and speech exclude each other, every reading action
    // silences what was said before, and the layouts keep their own rules.
    void whatIsHeard_data();
    void whatIsHeard();
    // The small layout's four buttons of Mireva's: disabled while a card window is busy with
    // her or the music is switched on, enabled again when it closes or the background is
    // clicked. The large layout never disables them.
    void mirevaButtons_data();
    void mirevaButtons();
    // "Mireva Sums Up" stops the music and speaks her summary, sentence by sentence, as she
    // reads a card: in the large layout with Music OFF and Mireva ON. With fewer than two cards
    // turned nothing is heard and no mark moves.
    void sumUpIsHeard_data();
    void sumUpIsHeard();
};

void TestSoundControl::largeLayoutMarks_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("marks");
    // At start-up the marks read Music ON and Mireva OFF, without any action.
    QTest::newRow("start-up") << QStringList{} << "x--x";
    QTest::newRow("Mireva ON") << QStringList{"Mireva ON"} << "-xx-";
    QTest::newRow("Mireva ON, Music ON") << QStringList{"Mireva ON", "Music ON"} << "x--x";
    QTest::newRow("Mireva OFF leaves the music")
        << QStringList{"Mireva ON", "Mireva OFF"} << "-x-x";
    QTest::newRow("Music OFF") << QStringList{"Music OFF"} << "-x-x";
    QTest::newRow("Music and Speech Off") << QStringList{"Mireva ON", "quiet"} << "-x-x";
    QTest::newRow("Play Music") << QStringList{"Mireva ON", "Play Music"} << "x--x";
    QTest::newRow("the track") << QStringList{"Mireva ON", "track"} << "x--x";
    QTest::newRow("read card") << QStringList{"read card"} << "-xx-";
    QTest::newRow("opinion") << QStringList{"answer"} << "-xx-";
    // An empty question is not read, and changes nothing.
    QTest::newRow("empty question") << QStringList{"read question"} << "x--x";
}

void TestSoundControl::largeLayoutMarks()
{
    QFETCH(QStringList, actions);
    QFETCH(QString, marks);
    Rig c(DisplayMode::Large);
    for (const QString &action : actions)
        run(c, action);
    QCOMPARE(c.marks(), marks);
}

// Expected lines are compared in order. A spoken line that is not listed word for word in `heard`
// is reduced to "say", so rows spell out only sentences they can predict, such as the question.
void TestSoundControl::whatIsHeard_data()
{
    QTest::addColumn<DisplayMode>("layout");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QStringList>("heard"); // "say" lines shortened to "say"
    const DisplayMode large = DisplayMode::Large;
    const DisplayMode small = DisplayMode::Small;
    // The layouts differ in how music plays: the large layout plays it once, the small one repeats
    // it.
    QTest::newRow("large music starts once, silencing her")
        << large << "" << QStringList{"Music ON"} << QStringList{"hush", "music off", "music once"};
    QTest::newRow("small music repeats and silences her")
        << small << "" << QStringList{"Music ON"}
        << QStringList{"hush", "music off", "music repeat"};
    QTest::newRow("small track while the music is off stays silent")
        << small << "" << QStringList{"Music OFF", "track"} << QStringList{"music off"};
    QTest::newRow("small quiet stops both")
        << small << "" << QStringList{"quiet"} << QStringList{"hush", "music off"};
    QTest::newRow("large Mireva OFF leaves the music")
        << large << "" << QStringList{"Mireva OFF"} << QStringList{"hush"};
    QTest::newRow("large reads the question when no card is on show")
        << large << "Will I?" << QStringList{"read card"}
        << QStringList{"hush", "music off", "say Will I?"};
    QTest::newRow("large read card without a card or question")
        << large << "" << QStringList{"read card"} << QStringList{"hush", "music off"};
    // In the small layout the music stops before the voice is hushed, and the question is spoken
    // with a "... " prefix.
    QTest::newRow("small reads the question after a pause")
        << small << "Will I?" << QStringList{"read question"}
        << QStringList{"music off", "hush", "say ... Will I?"};
    QTest::newRow("large opinion")
        << large << "" << QStringList{"answer"} << QStringList{"hush", "music off", "say"};
    QTest::newRow("small yes/no") << small << "" << QStringList{"answer"}
                                  << QStringList{"hush", "music off", "say"};
    QTest::newRow("large card shown silences her")
        << large << "" << QStringList{"lay", "turn"} << QStringList{"hush"};
    QTest::newRow("large reading ends silencing her")
        << large << "" << QStringList{"lay", "end"} << QStringList{"hush"};
    QTest::newRow("small reading ends and she goes on")
        << small << "" << QStringList{"lay", "turn", "end"} << QStringList{};
    // Laying and turning hush her, then reading from the card window stops the music twice and
    // hushes her again. The six spoken lines that follow are the card's text, shortened to "say".
    QTest::newRow("small card window reads the card")
        << small << "" << QStringList{"lay", "turn", "card window read"}
        << QStringList{"hush", "music off", "music off", "hush", "say",
                       "say",  "say",       "say",       "say",  "say"};
    QTest::newRow("small card window read without a card says nothing")
        << small << "" << QStringList{"card window read"}
        << QStringList{"hush", "music off", "music off"};
    // Answering from the card window hushes and stops the music twice before the single spoken
    // answer.
    QTest::newRow("small card window answers")
        << small << "" << QStringList{"card window answer"}
        << QStringList{"hush", "music off", "hush", "music off", "say"};
    QTest::newRow("small card window closes silencing her")
        << small << "" << QStringList{"card window closed"} << QStringList{"hush"};
    QTest::newRow("small background click silences her")
        << small << "" << QStringList{"background"} << QStringList{"hush"};
}

void TestSoundControl::whatIsHeard()
{
    QFETCH(DisplayMode, layout);
    QFETCH(QString, question);
    QFETCH(QStringList, actions);
    QFETCH(QStringList, heard);
    Rig c(layout);
    // The same string is passed as both arguments; an empty string means no question is set.
    c.session.setQuestion(question, question);
    for (const QString &action : actions)
        run(c, action);
    // Works on a copy so the rig's log itself stays unchanged.
    QStringList log = c.sounds.log;
    for (QString &line : log)
        if (line.startsWith(QLatin1String("say ")) && heard.indexOf(line) < 0)
            line = QStringLiteral("say");
    QCOMPARE(log, heard);
}

// Only the small layout disables the buttons. The last row runs actions that disable them in the
// small layout and shows that the large layout keeps them enabled.
void TestSoundControl::mirevaButtons_data()
{
    QTest::addColumn<DisplayMode>("layout");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<bool>("enabled");
    const DisplayMode small = DisplayMode::Small;
    QTest::newRow("small at start") << small << QStringList{} << true;
    QTest::newRow("small laid card turned") << small << QStringList{"lay", "turn"} << false;
    QTest::newRow("small card looked up") << small << QStringList{"look up"} << true;
    QTest::newRow("small card window closed")
        << small << QStringList{"lay", "turn", "card window closed"} << true;
    QTest::newRow("small reading ended keeps them off")
        << small << QStringList{"lay", "turn", "end"} << false;
    QTest::newRow("small background click")
        << small << QStringList{"lay", "turn", "background"} << true;
    QTest::newRow("small Music ON") << small << QStringList{"Music ON"} << false;
    QTest::newRow("small card window read") << small << QStringList{"card window read"} << false;
    QTest::newRow("small card window answer")
        << small << QStringList{"card window answer"} << false;
    QTest::newRow("large never") << DisplayMode::Large
                                 << QStringList{"lay", "turn", "Music ON", "answer"} << true;
}

void TestSoundControl::mirevaButtons()
{
    QFETCH(DisplayMode, layout);
    QFETCH(QStringList, actions);
    QFETCH(bool, enabled);
    Rig c(layout);
    for (const QString &action : actions)
        run(c, action);
    QCOMPARE(c.sound.areMirevaButtonsEnabled(), enabled);
}

// `before` lists the stop lines expected ahead of the spoken summary, and an empty `before` means
// nothing may be heard at all. `marks` are the switch marks after summing up.
void TestSoundControl::sumUpIsHeard_data()
{
    QTest::addColumn<DisplayMode>("layout");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("marks");
    const DisplayMode large = DisplayMode::Large;
    const DisplayMode small = DisplayMode::Small;
    QTest::newRow("large, two cards") << large << QStringList{"lay", "turn", "turn 2"}
                                      << QStringList{"hush", "music off"} << "-xx-";
    QTest::newRow("large, after her opinion")
        << large << QStringList{"lay", "turn", "turn 2", "answer"}
        << QStringList{"hush", "music off"} << "-xx-";
    QTest::newRow("small, two cards") << small << QStringList{"lay", "turn", "turn 2"}
                                      << QStringList{"music off", "hush"} << "x--x";
    QTest::newRow("large, one card")
        << large << QStringList{"lay", "turn"} << QStringList{} << "x--x";
    QTest::newRow("small, nothing laid") << small << QStringList{} << QStringList{} << "x--x";
}

void TestSoundControl::sumUpIsHeard()
{
    QFETCH(DisplayMode, layout);
    QFETCH(QStringList, actions);
    QFETCH(QStringList, before);
    QFETCH(QString, marks);
    Rig c(layout);
    for (const QString &action : actions)
        run(c, action);
    // Clearing the log leaves only what summing up itself produces.
    c.sounds.log.clear();
    run(c, QStringLiteral("sum up"));
    QStringList heard = before;
    if (!before.isEmpty()) {
        // The expected sentences are rebuilt from the session's own cards, deck and spread. If the
        // reading kept no summary the list is empty, and the check below fails.
        const QStringList sentences =
            c.session.lastReading()->summary.isEmpty()
                ? QStringList()
                : summarizeReading(c.session.turnedCards(), c.session.deck(), c.session.spread(),
                                   Content::builtIn(), SummaryTexts::builtIn());
        // At least three sentences are required, so the log comparison cannot pass on an empty or
        // near-empty summary.
        QVERIFY(sentences.size() >= 3);
        for (const QString &sentence : sentences)
            heard << QStringLiteral("say ") + sentence;
    }
    // The stops come first, in `before`'s order, then one "say" line per sentence.
    QCOMPARE(c.sounds.log, heard);
    QCOMPARE(c.marks(), marks);
}

QTEST_GUILESS_MAIN(TestSoundControl)
#include "tst_soundcontrol.moc"
