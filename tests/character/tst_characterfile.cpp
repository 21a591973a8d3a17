/*
 * Tests the character file and the figure made from it. It builds bundles from the source drawings
 * and manifest, and writes damaged ones by hand byte by byte. It checks that a server turns every
 * unusable file away without opening a window, and that voice, frame times and size are read from
 * good files. It also checks how the figure window sizes, places, shares, and rests when idle.
 * Each test writes into one temporary folder that cleanup empties between tests, and most tests
 * share a fake speech engine that records what it was asked to say.
 */
#include "core/displaymode.h"
#include "fakespeechengine.h"
#include "platform/character/agent.h"
#include "platform/character/character.h"
#include "platform/character/characterbundle.h"
#include "platform/character/characterdata.h"
#include "platform/character/characterserver.h"
#include "platform/character/figurewindow.h"
#include "platform/character/speechplayer.h"
#include "platform/character/wordballoon.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <sys/stat.h>

using namespace sorel;

namespace {

// The file the build made. Tests that load it from its own folder never change it; the others copy
// it into the temporary folder.
const QString kBuiltFile = QStringLiteral(SOREL_CHARS_DIR "/Corvina.acs");
const QString kSourceDir = QStringLiteral(SOREL_CHARACTER_SOURCE_DIR);

// Gives an empty array when the file cannot be opened, so a missing source shows up as empty
// content.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The result of mkpath is not checked; if the folder cannot be made, the open below fails instead.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QJsonObject sourceManifest()
{
    return QJsonDocument::fromJson(readFile(kSourceDir + QStringLiteral("/manifest.json")))
        .object();
}

// The generator has a fixed seed, so the same bytes come on every run and a failing row behaves
// the same when rerun.
QByteArray garbage(int size)
{
    QRandomGenerator random(20240611);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

// Builds a character file the way the build does, from the real drawings with `parts`
// replacing or adding drawings and `manifest` as the manifest; an empty manifest leaves it out.
QByteArray buildCharacter(const QByteArray &manifest, const QMap<QString, QByteArray> &parts = {})
{
    characterbundle::Parts files;
    const QDir sourceParts(kSourceDir + QStringLiteral("/parts"));
    for (const QString &name : sourceParts.entryList({QStringLiteral("*.svg")}, QDir::Files))
        files[QStringLiteral("parts/") + name] = readFile(sourceParts.filePath(name));
    // An entry in `parts` with the name of a real drawing replaces it; any other name is added.
    for (auto it = parts.begin(); it != parts.end(); ++it)
        files[it.key()] = it.value();
    if (!manifest.isEmpty())
        files[QStringLiteral("manifest.json")] = manifest;
    // When wrap() refuses the parts, the result is empty. readsHerVoice checks for that, so a row
    // there cannot pass or fail for that reason.
    return characterbundle::wrap(files).value_or(QByteArray());
}

// Writes the lowest `bytes` bytes of `value`, most significant first. For example, 0x0102 with 4
// bytes gives 00 00 01 02, and with 2 bytes gives 01 02.
QByteArray bigEndian(quint32 value, int bytes)
{
    QByteArray out;
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xff));
    return out;
}

// One part written by hand: its name, its compressed bytes and the size it claims to inflate to.
struct RawPart {
    QByteArray name;
    QByteArray stored;
    // Written after the stored length, as the size the part claims to inflate to. Rows change it
    // to make the claim false.
    quint32 size;
    std::optional<quint32> storedSize = std::nullopt; // the stored size field when it lies
};

QByteArray zlibOf(const QByteArray &bytes)
{
    // qCompress puts a four-byte length before the zlib stream.
    return qCompress(bytes, 9).mid(4);
}

// Layout: the eight-byte magic, then the version and the part count in four bytes each. Each part
// follows as a two-byte name length, the name, a four-byte stored length, a four-byte inflated
// size and the stored bytes. A non-zero `count` replaces the real number of parts in the header.
QByteArray rawFile(const QList<RawPart> &parts, quint32 count = 0)
{
    QByteArray file = "SORELCHR" + bigEndian(characterbundle::kVersion, 4) +
                      bigEndian(count ? count : quint32(parts.size()), 4);
    for (const RawPart &part : parts) {
        file += bigEndian(quint32(part.name.size()), 2) + part.name;
        file += bigEndian(part.storedSize.value_or(quint32(part.stored.size())), 4);
        file += bigEndian(part.size, 4) + part.stored;
    }
    return file;
}

// Both the claimed size and the stored length are true, so a part made this way is sound until a
// row changes it.
RawPart rawPart(const QByteArray &name, const QByteArray &content)
{
    return {name, zlibOf(content), quint32(content.size())};
}

// The real character written by hand, with `change` applied to its list of parts.
QByteArray rawCharacter(const std::function<void(QList<RawPart> &)> &change)
{
    // parts[0] is always the manifest and parts[1] the first drawing listed, which is the part the
    // rows below spoil.
    QList<RawPart> parts{rawPart("manifest.json", readFile(kSourceDir + "/manifest.json"))};
    const QDir sourceParts(kSourceDir + QStringLiteral("/parts"));
    for (const QString &name : sourceParts.entryList({QStringLiteral("*.svg")}, QDir::Files))
        parts.append(rawPart("parts/" + name.toUtf8(), readFile(sourceParts.filePath(name))));
    change(parts);
    return rawFile(parts);
}

// Only the head drawing is replaced; the manifest and every other drawing are the real ones.
QByteArray withDrawing(const QByteArray &svg)
{
    return buildCharacter(readFile(kSourceDir + "/manifest.json"), {{"parts/head.svg", svg}});
}

// A drawing of the right size with `inside` in it.
QByteArray drawing(const QByteArray &inside, const QByteArray &before = {})
{
    // `before` goes ahead of the root element, where processing instructions and a DOCTYPE belong.
    return before +
           "<svg xmlns=\"http://www.w3.org/2000/svg\" "
           "xmlns:xlink=\"http://www.w3.org/1999/xlink\" viewBox=\"0 0 160 200\">" +
           inside + "</svg>";
}

QByteArray withManifest(const std::function<void(QJsonObject &)> &change)
{
    // Edits a copy of the source manifest, which is serialized again by QJsonDocument rather than
    // taken byte for byte.
    QJsonObject manifest = sourceManifest();
    change(manifest);
    return buildCharacter(QJsonDocument(manifest).toJson());
}

// Edits one layer of the manifest by name.
void editLayer(QJsonObject &manifest, const QString &name,
               const std::function<void(QJsonObject &)> &change)
{
    // QJson values are copies, so each level is read out, changed and written back. Without the
    // write-backs below, the change would be lost. Every layer with the name is changed, not only
    // the first.
    QJsonArray layers = manifest.value(QStringLiteral("layers")).toArray();
    for (int i = 0; i < layers.size(); ++i) {
        QJsonObject layer = layers.at(i).toObject();
        if (layer.value(QStringLiteral("name")).toString() == name) {
            change(layer);
            layers[i] = layer;
        }
    }
    manifest[QStringLiteral("layers")] = layers;
}

void addBlinkFrame(QJsonObject &manifest, const QJsonObject &frame)
{
    // Each missing level comes back from toObject() or toArray() as empty, so the blink animation
    // and its frames are created if absent. As in editLayer, every level is written back in turn.
    QJsonObject animations = manifest.value(QStringLiteral("animations")).toObject();
    QJsonObject blink = animations.value(QStringLiteral("blink")).toObject();
    QJsonArray frames = blink.value(QStringLiteral("frames")).toArray();
    frames.append(frame);
    blink[QStringLiteral("frames")] = frames;
    animations[QStringLiteral("blink")] = blink;
    manifest[QStringLiteral("animations")] = animations;
}

int windowsNamed(const QString &name)
{
    int count = 0;
    // Counts top-level widgets by object name; the figure window carries the character's id as its
    // name, as figureIsAToolWindowInFrontOfItsOwner checks.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name)
            ++count;
    }
    return count;
}

// The part of an image that is not transparent.
QRect paintedArea(const QImage &image)
{
    QRect area;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Alpha 16 or below counts as transparent, so faint antialiased fringes do not widen
            // the box. The union of one-pixel rectangles is the bounding box, which stays empty
            // when nothing is painted.
            if (qAlpha(image.pixel(x, y)) > 16)
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

} // namespace

class TestCharacterFile : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void cleanup();

    // A file the program cannot use makes load return nothing and opens no window; the window
    // that asked runs on, and every operation on its empty reference is harmless.
    void rejectsUnusableFile_data();
    void rejectsUnusableFile();
    // The file the build made loads, and so does one rebuilt from the sources by the test's own
    // steps (which is what makes the rejected variants above fail for their own reason).
    void loadsGoodFiles_data();
    void loadsGoodFiles();
    // The file names her voice; a voice that is missing, of an unknown engine, out of range or
    // not a bare name leaves her espeak-ng's voice, and the file still loads.
    void readsHerVoice_data();
    void readsHerVoice();
    // Without a voice given to the server she speaks with the voice her file names; one that
    // cannot be loaded gives her espeak-ng's.
    void speaksWithTheVoiceHerFileNames_data();
    void speaksWithTheVoiceHerFileNames();
    // A pipe in the file's place is turned away at once instead of waiting for a writer.
    void doesNotWaitOnAPipe();
    // A frame that shows something lasts long enough not to keep a core busy.
    void shortFramesAreLengthened_data();
    void shortFramesAreLengthened();
    // Only a bare file name is looked up, in the component's own folder, ignoring case.
    void findsBareNamesInItsFolder_data();
    void findsBareNamesInItsFolder();
    // Her figure is a frameless, see-through window that takes no focus, in front of the window
    // she is given rather than of every window.
    void figureIsAToolWindowInFrontOfItsOwner();
    // Every window that loads her gets the same character and one figure; she stays on screen
    // until the last holder lets go.
    void windowsShareOneFigureUntilTheLastLetsGo_data();
    void windowsShareOneFigureUntilTheLastLetsGo();
    // Width and height take new values, and the drawing is made again at the new size rather
    // than cropped or left small.
    void drawsAtTheSizeSet_data();
    void drawsAtTheSizeSet();
    // Sizes below a few pixels are refused and the old size stays.
    void keepsSizeForImpossibleValues_data();
    void keepsSizeForImpossibleValues();
    void movesToScreenPixels_data();
    void movesToScreenPixels();
    // Show fades her in once; while idle she breathes, but she redraws only now and then.
    void appearsThenIdlesQuietly();
    // After a quiet spell her idle life settles into her resting pose and no timer of hers runs;
    // she keeps only that pose's picture. Her words, a click or a key wake her again, and the
    // spell starts over (while she speaks it does not run at all).
    void idleLifeRestsAfterAQuietSpell_data();
    void idleLifeRestsAfterAQuietSpell();

  private:
    // Emptied by cleanup after every test, so a file written by one test is never seen by the
    // next.
    QTemporaryDir m_folder;
    // One engine serves every test that passes it, and its records are never cleared.
    // rejectsUnusableFile can expect no requests because test slots run in declaration order and
    // it comes before any test that speaks.
    std::shared_ptr<FakeSpeechEngine> m_engine = std::make_shared<FakeSpeechEngine>();
};

void TestCharacterFile::initTestCase()
{
    QVERIFY(m_folder.isValid());
    // Every test depends on the built file, so without it the run stops here.
    QVERIFY2(QFileInfo(kBuiltFile).isFile(), qPrintable(kBuiltFile));
}

void TestCharacterFile::cleanup()
{
    QDir(m_folder.path()).removeRecursively();
    // The folder is made again because the QTemporaryDir still owns the path and later tests write
    // into it.
    QDir().mkpath(m_folder.path());
}

void TestCharacterFile::rejectsUnusableFile_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray good = readFile(kBuiltFile);
    // The file must be longer than its header, so the "header only" row differs from the whole
    // file.
    QVERIFY(good.size() > characterbundle::kHeaderSize);
    const int middle = int(good.size()) / 2;

    // "missing" writes nothing at all, while "empty" writes a file with no bytes; the two take
    // different paths when the server opens the file.
    QTest::newRow("missing") << false << QByteArray();
    QTest::newRow("empty") << true << QByteArray();
    QTest::newRow("truncated to half") << true << good.left(middle);
    QTest::newRow("last byte missing") << true << good.chopped(1);
    QTest::newRow("header only") << true << good.left(characterbundle::kHeaderSize);
    // A single trailing byte must be enough to refuse an otherwise good file.
    QTest::newRow("byte added") << true << good + '\0';
    QTest::newRow("garbage") << true << garbage(4096);
    QByteArray magic = good;
    magic[0] = 'X';
    QTest::newRow("wrong magic") << true << magic;
    QByteArray flipped = good;
    // XOR with 0x40 flips one bit of the byte in the middle, which lies inside the compressed
    // bundle rather than its header.
    flipped[middle] = char(flipped[middle] ^ 0x40);
    QTest::newRow("damaged bundle") << true << flipped;
    QTest::newRow("header around garbage")
        << true << good.left(characterbundle::kHeaderSize) + garbage(4096);

    // The container: every size is checked against the file and the limits before use.
    QTest::newRow("stored size past the end")
        << true << rawCharacter([](QList<RawPart> &parts) { parts[1].storedSize = 0xfffffff0u; });
    // The header counts 7 parts while only one is written, so the reader runs out of file.
    QTest::newRow("more parts counted than written")
        << true << rawFile({rawPart("manifest.json", readFile(kSourceDir + "/manifest.json"))}, 7);
    // The largest four-byte count, which no file could hold, with a single small part after it.
    QTest::newRow("part count beyond reason")
        << true << rawFile({rawPart("manifest.json", "{}")}, 0xffffffffu);
    // The claimed size is one byte smaller than the stream inflates to. In the next row it is one
    // byte larger, so the stream ends early.
    QTest::newRow("stream longer than its part")
        << true << rawCharacter([](QList<RawPart> &parts) { parts[1].size -= 1; });
    QTest::newRow("stream shorter than its part")
        << true << rawCharacter([](QList<RawPart> &parts) { parts[1].size += 1; });
    // A few kilobytes that would inflate to a gigabyte if the declared size were believed.
    QTest::newRow("drawing inflates far beyond its size")
        << true << rawCharacter([](QList<RawPart> &parts) {
               // The original claimed size is kept, so only inflating the data shows that it is
               // far too large.
               const quint32 size = parts[1].size;
               parts[1].stored = zlibOf(QByteArray(64 * 1024 * 1024, ' '));
               parts[1].size = size;
           });
    QTest::newRow("drawing over the part limit") << true << rawCharacter([](QList<RawPart> &parts) {
        // kMaxPartBytes of dashes inside a comment, plus the drawing's markup, make a well-formed
        // drawing longer than the part limit.
        const QByteArray big =
            drawing("<!--" + QByteArray(characterbundle::kMaxPartBytes, '-') + "-->");
        parts.append(rawPart("parts/big.svg", big));
    });
    QTest::newRow("parts over the total limit") << true << rawCharacter([](QList<RawPart> &parts) {
        // Nine extra parts, each kMaxPartBytes long, added to the real drawings; the row expects
        // their sum to exceed the total limit.
        const QByteArray big(characterbundle::kMaxPartBytes, ' ');
        for (int i = 0; i < 9; ++i)
            parts.append(rawPart("parts/padding" + QByteArray::number(i), big));
    });
    QTest::newRow("name leaves the file")
        << true << rawCharacter([](QList<RawPart> &parts) { parts[1].name = "../parts/body.svg"; });
    QTest::newRow("one name twice")
        << true << rawCharacter([](QList<RawPart> &parts) { parts.append(parts[0]); });

    // Drawings may refer to nothing outside themselves.
    QTest::newRow("drawing shows a file")
        << true
        << withDrawing(drawing(
               "<image x=\"0\" y=\"0\" width=\"10\" height=\"10\" xlink:href=\"/etc/hostname\"/>"));
    QTest::newRow("drawing shows a file by href")
        << true
        << withDrawing(
               drawing("<image width=\"10\" height=\"10\" href=\"file:///etc/hostname\"/>"));
    QTest::newRow("drawing names a style sheet")
        << true
        << withDrawing(drawing("<rect width=\"5\" height=\"5\"/>",
                               "<?xml-stylesheet type=\"text/css\" href=\"/etc/hostname\"?>"));
    QTest::newRow("drawing declares entities")
        << true
        << withDrawing(drawing("<rect width=\"5\" height=\"5\"/>",
                               "<!DOCTYPE svg [<!ENTITY a \"aaaa\">]>"));
    QTest::newRow("drawing paints from another file")
        << true
        << withDrawing(drawing("<rect width=\"5\" height=\"5\" fill=\"url(other.svg#paint)\"/>"));
    QTest::newRow("drawing uses another file")
        << true << withDrawing(drawing("<use xlink:href=\"other.svg#shape\"/>"));

    // Numbers in the animations stay in range.
    QTest::newRow("pause beyond any int") << true << withManifest([](QJsonObject &m) {
        QJsonObject animations = m.value(QStringLiteral("animations")).toObject();
        QJsonObject blink = animations.value(QStringLiteral("blink")).toObject();
        // 3.0e9 is beyond the largest int, 2147483647.
        blink[QStringLiteral("every")] = QJsonArray{100, 3.0e9};
        animations[QStringLiteral("blink")] = blink;
        m[QStringLiteral("animations")] = animations;
    });
    QTest::newRow("duration not whole") << true << withManifest([](QJsonObject &m) {
        // Each frame added goes after the real blink frames, so only the added frame is faulty.
        addBlinkFrame(m, {{QStringLiteral("ms"), 1.5}});
    });
    QTest::newRow("duration beyond any int") << true << withManifest([](QJsonObject &m) {
        addBlinkFrame(m, {{QStringLiteral("ms"), 1.0e12}});
    });
    QTest::newRow("too many frames") << true << withManifest([](QJsonObject &m) {
        // A thousand frames are added on top of the real ones.
        for (int i = 0; i < 1000; ++i)
            addBlinkFrame(m, {{QStringLiteral("ms"), 60000}});
    });
    // An empty manifest makes buildCharacter leave the manifest out of the bundle.
    QTest::newRow("bundle without manifest") << true << buildCharacter(QByteArray());
    // JSON cut off after its first key.
    QTest::newRow("manifest not JSON") << true << buildCharacter("{ \"format\": ");
    QTest::newRow("other format") << true << withManifest([](QJsonObject &m) {
        m[QStringLiteral("format")] = QStringLiteral("playing-cards");
    });
    QTest::newRow("mouth shape missing") << true << withManifest([](QJsonObject &m) {
        editLayer(m, QStringLiteral("mouth"), [](QJsonObject &layer) {
            QJsonObject parts = layer.value(QStringLiteral("parts")).toObject();
            // The mouth layer loses its "teeth" shape.
            parts.remove(QStringLiteral("teeth"));
            layer[QStringLiteral("parts")] = parts;
        });
    });
    QTest::newRow("no mouth layer") << true << withManifest([](QJsonObject &m) {
        editLayer(m, QStringLiteral("mouth"), [](QJsonObject &layer) {
            // Renaming the layer leaves the manifest with no layer called "mouth".
            layer[QStringLiteral("name")] = QStringLiteral("lips");
        });
    });
    QTest::newRow("frame names unknown layer") << true << withManifest([](QJsonObject &m) {
        addBlinkFrame(m, {{QStringLiteral("hat"), QStringLiteral("rest")}});
    });
    QTest::newRow("frame names unknown part") << true << withManifest([](QJsonObject &m) {
        addBlinkFrame(m, {{QStringLiteral("eyes"), QStringLiteral("crossed")}});
    });
    QTest::newRow("negative duration") << true << withManifest([](QJsonObject &m) {
        addBlinkFrame(m, {{QStringLiteral("ms"), -5}});
    });
    QTest::newRow("drawing not in bundle") << true << withManifest([](QJsonObject &m) {
        editLayer(m, QStringLiteral("body"), [](QJsonObject &layer) {
            // The body's only part names a path that is not in the bundle.
            layer[QStringLiteral("parts")] =
                QJsonObject{{QStringLiteral("rest"), QStringLiteral("parts/nowhere.svg")}};
        });
    });
    QTest::newRow("drawing not SVG") << true
                                     << buildCharacter(readFile(kSourceDir + "/manifest.json"),
                                                       {{"parts/body.svg", "not a drawing"}});
    // A valid SVG whose viewBox is 100 by 100 instead of the 160 by 200 of the real drawings.
    QTest::newRow("drawing of another size")
        << true
        << buildCharacter(readFile(kSourceDir + "/manifest.json"),
                          {{"parts/head.svg",
                            "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">"
                            "<circle cx=\"50\" cy=\"50\" r=\"40\"/></svg>"}});
    QTest::newRow("tiny size") << true << withManifest([](QJsonObject &m) {
        // A figure size of 4 by 4 pixels.
        m[QStringLiteral("size")] = QJsonArray{4, 4};
    });
    QTest::newRow("mouth outside the figure") << true << withManifest([](QJsonObject &m) {
        // A mouth point far to the right of the figure.
        m[QStringLiteral("mouth")] = QJsonArray{500, 80};
    });
}

// Each row goes through both the server and an agent's reference. The reference must take every
// call without effect: its size reads 0 by 0, no window opens and nothing is synthesised.
void TestCharacterFile::rejectsUnusableFile()
{
    QFETCH(bool, present);
    QFETCH(QByteArray, bytes);
    // The "missing" row writes nothing, so the file is simply absent.
    if (present)
        QVERIFY(writeFile(m_folder.filePath(kCharacterFile), bytes));

    CharacterServer server(m_folder.path(), m_engine);
    QVERIFY(!server.load(kCharacterId, kCharacterFile));
    QCOMPARE(windowsNamed(kCharacterId), 0);

    Agent agent(server);
    CharacterRef ref = loadCorvina(agent);
    QVERIFY(!ref.isLoaded());
    ref.setWidth(80);
    ref.setHeight(100);
    ref.moveTo(8, 120);
    ref.show();
    ref.speak(QStringLiteral("Nobody hears this."));
    ref.stop();
    QCOMPARE(ref.width(), 0);
    QCOMPARE(ref.height(), 0);
    QCOMPARE(windowsNamed(kCharacterId), 0);
    // The engine was asked nothing, so speak() on an unloaded reference never reaches synthesis.
    QVERIFY(m_engine->requests().isEmpty());
}

void TestCharacterFile::loadsGoodFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Two good sources: loading the rebuilt file shows that this test's own builder makes usable
    // files.
    QTest::newRow("built") << readFile(kBuiltFile);
    QTest::newRow("rebuilt from the sources")
        << buildCharacter(readFile(kSourceDir + "/manifest.json"));
}

void TestCharacterFile::loadsGoodFiles()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(writeFile(m_folder.filePath(kCharacterFile), bytes));
    CharacterServer server(m_folder.path(), m_engine);
    const auto loaded = server.load(kCharacterId, kCharacterFile);
    QVERIFY(loaded);
    QVERIFY(loaded->width() > 0);
    QVERIFY(loaded->height() > 0);
    // A successful load opens exactly one window named after the character.
    QCOMPARE(windowsNamed(kCharacterId), 1);
}

namespace {

QByteArray withVoice(const QJsonValue &voice)
{
    // An undefined value removes the voice key; any other value, null included, is stored as
    // given.
    return withManifest([&](QJsonObject &manifest) {
        if (voice.isUndefined())
            manifest.remove(QStringLiteral("voice"));
        else
            manifest[QStringLiteral("voice")] = voice;
    });
}

QJsonObject voiceObject(const QString &engine, const QJsonValue &name, const QJsonValue &rate,
                        const QJsonValue &pitch)
{
    // Fields given as undefined are left out, so the reader's defaults apply to them.
    QJsonObject voice{{QStringLiteral("engine"), engine}};
    if (!name.isUndefined())
        voice[QStringLiteral("name")] = name;
    if (!rate.isUndefined())
        voice[QStringLiteral("rate")] = rate;
    if (!pitch.isUndefined())
        voice[QStringLiteral("pitch")] = pitch;
    return voice;
}

CharacterVoice voiceOf(CharacterVoice::Engine engine, const QString &name, double rate,
                       double pitch)
{
    CharacterVoice voice;
    voice.engine = engine;
    voice.name = name;
    voice.rate = rate;
    voice.pitch = pitch;
    return voice;
}

} // namespace

// Lets a QTest data column hold CharacterVoice.
Q_DECLARE_METATYPE(sorel::CharacterVoice)

void TestCharacterFile::readsHerVoice_data()
{
    using Engine = CharacterVoice::Engine;
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<CharacterVoice>("voice");
    const QJsonValue none = QJsonValue::Undefined;
    const QString slt = QStringLiteral("cmu_us_slt");
    // A default-constructed voice is what every rejected voice should read as.
    const CharacterVoice fallback;

    QTest::newRow("built: Flite's slt, slower and lower")
        << readFile(kBuiltFile) << voiceOf(Engine::Flite, slt, 0.9, 0.94);
    // With rate and pitch absent, both read as 1.
    QTest::newRow("Flite at its own rate and pitch")
        << withVoice(voiceObject("flite", slt, none, none)) << voiceOf(Engine::Flite, slt, 1, 1);
    QTest::newRow("espeak-ng with a variant") << withVoice(voiceObject("espeak-ng", "m3", 1.2, 0.8))
                                              << voiceOf(Engine::Espeak, "m3", 1.2, 0.8);
    QTest::newRow("espeak-ng alone") << withVoice(voiceObject("espeak-ng", none, none, none))
                                     << voiceOf(Engine::Espeak, QString(), 1, 1);
    // The bounds themselves are accepted, while the rows below just past them fall back.
    QTest::newRow("at the bounds")
        << withVoice(voiceObject("flite", slt, CharacterVoice::kSlowest, CharacterVoice::kHighest))
        << voiceOf(Engine::Flite, slt, CharacterVoice::kSlowest, CharacterVoice::kHighest);
    QTest::newRow("no voice") << withVoice(none) << fallback;
    QTest::newRow("not an object") << withVoice(QJsonValue(slt)) << fallback;
    QTest::newRow("unknown engine")
        << withVoice(voiceObject("festival", slt, none, none)) << fallback;
    QTest::newRow("Flite without a name")
        << withVoice(voiceObject("flite", none, none, none)) << fallback;
    QTest::newRow("name not a string")
        << withVoice(voiceObject("flite", 7, none, none)) << fallback;
    QTest::newRow("a path for a name")
        << withVoice(voiceObject("flite", "/usr/share/voice.flitevox", none, none)) << fallback;
    QTest::newRow("an address for a name")
        << withVoice(voiceObject("flite", "http://example.org/slt", none, none)) << fallback;
    QTest::newRow("overlong name")
        << withVoice(
               voiceObject("flite", QString(CharacterVoice::kLongestName + 1, u'a'), none, none))
        << fallback;
    QTest::newRow("too slow") << withVoice(voiceObject("flite", slt, 0.49, none)) << fallback;
    QTest::newRow("too fast") << withVoice(voiceObject("flite", slt, 2.01, none)) << fallback;
    QTest::newRow("too low") << withVoice(voiceObject("flite", slt, none, 0.49)) << fallback;
    QTest::newRow("too high") << withVoice(voiceObject("flite", slt, none, 2.01)) << fallback;
    QTest::newRow("rate not a number")
        << withVoice(voiceObject("flite", slt, QStringLiteral("slow"), none)) << fallback;
    // A null pitch does not count as absent: the whole voice falls back.
    QTest::newRow("pitch null") << withVoice(voiceObject("flite", slt, none, QJsonValue()))
                                << fallback;
}

void TestCharacterFile::readsHerVoice()
{
    QFETCH(QByteArray, bytes);
    QFETCH(CharacterVoice, voice);
    QVERIFY(!bytes.isEmpty());
    // Parses the bytes directly, with no server, window or speech engine.
    const auto data = CharacterData::fromBytes(bytes);
    QVERIFY(data);
    const CharacterVoice &read = data->voice();
    QCOMPARE(int(read.engine), int(voice.engine));
    QCOMPARE(read.name, voice.name);
    QCOMPARE(read.rate, voice.rate);
    // Exact comparison: the values are expected to come through as written.
    QCOMPARE(read.pitch, voice.pitch);
}

void TestCharacterFile::speaksWithTheVoiceHerFileNames_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("voiceName");
    const QJsonValue none = QJsonValue::Undefined;
    // Voice names read "<engine> <name>" for Flite and "espeak-ng +<variant>" for espeak-ng. An
    // unknown Flite voice and a missing voice both end at "espeak-ng +f4".
    QTest::newRow("built") << readFile(kBuiltFile) << "flite cmu_us_slt";
    QTest::newRow("an unknown Flite voice")
        << withVoice(voiceObject("flite", "cmu_us_nobody", 0.9, none)) << "espeak-ng +f4";
    QTest::newRow("espeak-ng named")
        << withVoice(voiceObject("espeak-ng", "m3", none, none)) << "espeak-ng +m3";
    QTest::newRow("no voice") << withVoice(QJsonValue::Undefined) << "espeak-ng +f4";
}

void TestCharacterFile::speaksWithTheVoiceHerFileNames()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, voiceName);
    QVERIFY(writeFile(m_folder.filePath(kCharacterFile), bytes));
    // No engine is given, so the server makes a real one from the file's voice; this test needs
    // the speech libraries.
    CharacterServer server(m_folder.path());
    // The fallback logs a warning naming the voice that failed. ignoreMessage both keeps that
    // warning from failing the test and fails the test if it is never logged.
    if (voiceName.startsWith(QStringLiteral("espeak-ng")) &&
        QTest::currentDataTag() == QByteArray("an unknown Flite voice"))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cmu_us_nobody")));
    const auto character =
        std::dynamic_pointer_cast<Character>(server.load(kCharacterId, kCharacterFile));
    QVERIFY(character);
    QCOMPARE(character->speech()->voiceName(), voiceName);
}

void TestCharacterFile::doesNotWaitOnAPipe()
{
    const QByteArray path = QFile::encodeName(m_folder.filePath(kCharacterFile));
    // Opening a named pipe for reading blocks until a writer opens it, so a server that opened it
    // that way would hang this test.
    QCOMPARE(::mkfifo(path.constData(), 0600), 0);
    CharacterServer server(m_folder.path(), m_engine);
    QVERIFY(!server.load(kCharacterId, kCharacterFile));
    QCOMPARE(windowsNamed(kCharacterId), 0);
}

void TestCharacterFile::shortFramesAreLengthened_data()
{
    QTest::addColumn<int>("ms");
    QTest::addColumn<int>("expected");
    // Nonzero frames shorter than 20 ms are raised to 20; 20 and longer stay as written.
    QTest::newRow("1 ms") << 1 << 20;
    QTest::newRow("19 ms") << 19 << 20;
    QTest::newRow("20 ms") << 20 << 20;
    QTest::newRow("0 ms stays: it joins the next frame") << 0 << 0;
    QTest::newRow("long frames stay") << 1500 << 1500;
}

void TestCharacterFile::shortFramesAreLengthened()
{
    QFETCH(int, ms);
    QFETCH(int, expected);
    const QByteArray file = withManifest([ms](QJsonObject &m) {
        QJsonObject animations = m.value(QStringLiteral("animations")).toObject();
        // Replaces any breathe animation with two looping frames. The first frame has the duration
        // under test, and the second has 1 ms, which should read back as 20.
        animations[QStringLiteral("breathe")] = QJsonObject{
            {QStringLiteral("loop"), true},
            {QStringLiteral("frames"),
             QJsonArray{QJsonObject{{QStringLiteral("breath"), 0.0}, {QStringLiteral("ms"), ms}},
                        QJsonObject{{QStringLiteral("breath"), 1.0}, {QStringLiteral("ms"), 1}}}}};
        m[QStringLiteral("animations")] = animations;
    });
    const auto data = CharacterData::fromBytes(file);
    QVERIFY(data);
    const Animation *breathe = data->animation(QStringLiteral("breathe"));
    QVERIFY(breathe);
    QCOMPARE(breathe->frames.size(), size_t(2));
    QCOMPARE(breathe->frames[0].ms, expected);
    QCOMPARE(breathe->frames[1].ms, 20);
}

void TestCharacterFile::findsBareNamesInItsFolder_data()
{
    QTest::addColumn<QString>("requested");
    QTest::addColumn<bool>("found");
    QTest::newRow("bare name") << "Corvina.acs" << true;
    QTest::newRow("other case") << "corvina.ACS" << true;
    QTest::newRow("relative path") << "../chars/Corvina.acs" << false;
    // The absolute path leads to a real, good file, and is still refused.
    QTest::newRow("absolute path") << QString(kBuiltFile) << false;
    QTest::newRow("other name") << "Merlin.acs" << false;
    QTest::newRow("empty") << "" << false;
}

void TestCharacterFile::findsBareNamesInItsFolder()
{
    QFETCH(QString, requested);
    QFETCH(bool, found);
    // The file is always present under its proper name, so each row that expects nothing fails for
    // the name it asks for alone.
    QVERIFY(writeFile(m_folder.filePath(kCharacterFile), readFile(kBuiltFile)));
    CharacterServer server(m_folder.path(), m_engine);
    QCOMPARE(bool(server.load(kCharacterId, requested)), found);
}

void TestCharacterFile::figureIsAToolWindowInFrontOfItsOwner()
{
    // Loads from the build's own folder, with no copy.
    CharacterServer server(QStringLiteral(SOREL_CHARS_DIR), m_engine);
    const auto character =
        std::dynamic_pointer_cast<Character>(server.load(kCharacterId, kCharacterFile));
    QVERIFY(character);
    FigureWindow *figure = character->figure();
    QVERIFY(figure->isWindow());
    const Qt::WindowFlags flags = figure->windowFlags();
    QCOMPARE(figure->windowType(), Qt::Tool);
    QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
    // Not above every window: in front of the window she is given, her balloon in front of her.
    QVERIFY(!flags.testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!character->balloon()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    QVERIFY(figure->testAttribute(Qt::WA_TranslucentBackground));
    QCOMPARE(figure->objectName(), kCharacterId);
    QVERIFY(!figure->accessibleName().isEmpty());
    // The figure stays hidden until it is shown.
    QVERIFY(!figure->isVisible());

    QWidget owner;
    // The owner is shown so that it has a native window whose handle can become the figure's
    // transient parent.
    owner.show();
    character->show();
    character->standInFrontOf(&owner);
    QVERIFY(figure->windowHandle());
    // The transient parent keeps her above her owner only, unlike a stays-on-top flag.
    QCOMPARE(figure->windowHandle()->transientParent(), owner.windowHandle());
    // Her balloon's window is made when she first speaks, in front of her.
    QVERIFY(!character->balloon()->windowHandle());
    character->speak(QStringLiteral("The star pours water into the pool."));
    // Waited for, because the balloon appears only once the speech is under way.
    QTRY_VERIFY(character->balloon()->isVisible());
    QCOMPARE(character->balloon()->windowHandle()->transientParent(), figure->windowHandle());
}

void TestCharacterFile::windowsShareOneFigureUntilTheLastLetsGo_data()
{
    QTest::addColumn<bool>("splashLetsGoFirst");
    QTest::newRow("splash closes first") << true;
    QTest::newRow("main window closes first") << false;
}

void TestCharacterFile::windowsShareOneFigureUntilTheLastLetsGo()
{
    QFETCH(bool, splashLetsGoFirst);
    CharacterServer server(QStringLiteral(SOREL_CHARS_DIR), m_engine);
    // Two agents on one server stand for the splash screen and the main window.
    auto splash = std::make_unique<Agent>(server);
    auto mainWindow = std::make_unique<Agent>(server);

    CharacterRef splashRef = loadCorvina(*splash);
    QVERIFY(splashRef.isLoaded());
    splashRef.show();
    CharacterRef mainRef = loadCorvina(*mainWindow);
    QVERIFY(mainRef.isLoaded());
    // The second load reuses her figure, so there is still only one window.
    QCOMPARE(windowsNamed(kCharacterId), 1);

    QVERIFY(server.find(kCharacterId));
    // The QPointer becomes null when the figure window is deleted, which marks the moment she is
    // gone.
    QPointer<FigureWindow> figure = server.find(kCharacterId)->figure();
    QVERIFY(figure->isVisible());
    // A change through one reference is seen through the other.
    mainRef.setWidth(splashRef.width() - 10);
    QCOMPARE(splashRef.width(), mainRef.width());

    // The references the windows keep hold her as well as their agent controls.
    Agent &first = splashLetsGoFirst ? *splash : *mainWindow;
    CharacterRef &firstRef = splashLetsGoFirst ? splashRef : mainRef;
    Agent &second = splashLetsGoFirst ? *mainWindow : *splash;
    CharacterRef &secondRef = splashLetsGoFirst ? mainRef : splashRef;

    // Letting go takes both steps, unloading in the agent and dropping the reference; after the
    // first holder does both, she stays visible.
    first.unloadAll();
    firstRef = CharacterRef();
    QVERIFY(figure);
    QVERIFY(figure->isVisible());

    second.unloadAll();
    // With its agent unloaded, the second reference alone still holds her; dropping it deletes the
    // figure and frees her id on the server.
    QVERIFY(figure);
    secondRef = CharacterRef();
    QVERIFY(!figure);
    QCOMPARE(windowsNamed(kCharacterId), 0);
    QVERIFY(!server.find(kCharacterId));

    // Loaded again later, she comes back as a new figure.
    CharacterRef again = loadCorvina(*splash);
    QVERIFY(again.isLoaded());
    QCOMPARE(windowsNamed(kCharacterId), 1);
}

void TestCharacterFile::drawsAtTheSizeSet_data()
{
    QTest::addColumn<double>("widthFactor");
    QTest::addColumn<double>("heightFactor");
    QTest::newRow("half, as on a small screen") << 0.5 << 0.5;
    QTest::newRow("quarter") << 0.25 << 0.25;
    QTest::newRow("double") << 2.0 << 2.0;
    QTest::newRow("wider only") << 1.5 << 1.0;
    QTest::newRow("uneven") << 0.55 << 0.45;
}

void TestCharacterFile::drawsAtTheSizeSet()
{
    QFETCH(double, widthFactor);
    QFETCH(double, heightFactor);
    CharacterServer server(QStringLiteral(SOREL_CHARS_DIR), m_engine);
    const auto character =
        std::dynamic_pointer_cast<Character>(server.load(kCharacterId, kCharacterFile));
    QVERIFY(character);

    // For a figure 200 pixels high, a factor of 0.45 asks for 90.
    const int width = roundHalfEven(character->width() * widthFactor);
    const int height = roundHalfEven(character->height() * heightFactor);
    character->setWidth(width);
    character->setHeight(height);
    QCOMPARE(character->width(), width);
    QCOMPARE(character->height(), height);
    // The window itself takes the new size, not just the reported width and height.
    QCOMPARE(character->figure()->size(), QSize(width, height));

    // The table reaches both sides and the bottom; the top of her headscarf keeps its place
    // just below the top edge.
    const QRect painted = paintedArea(character->figure()->grab().toImage());
    QVERIFY(!painted.isEmpty());
    // Allows 5% at the left, right and bottom edges. The top must fall between 6% and 22% of the
    // height; for a height of 200, that is between 12 and 44.
    QVERIFY2(painted.left() <= width * 0.05, qPrintable(QString::number(painted.left())));
    QVERIFY2(painted.right() >= width * 0.95 - 1, qPrintable(QString::number(painted.right())));
    QVERIFY2(painted.bottom() >= height * 0.95 - 1, qPrintable(QString::number(painted.bottom())));
    QVERIFY2(painted.top() >= height * 0.06 && painted.top() <= height * 0.22,
             qPrintable(QString::number(painted.top())));
}

void TestCharacterFile::keepsSizeForImpossibleValues_data()
{
    QTest::addColumn<int>("value");
    QTest::newRow("zero") << 0;
    QTest::newRow("negative") << -40;
    // One pixel counts as impossible, like zero and negative values.
    QTest::newRow("one pixel") << 1;
}

void TestCharacterFile::keepsSizeForImpossibleValues()
{
    QFETCH(int, value);
    CharacterServer server(QStringLiteral(SOREL_CHARS_DIR), m_engine);
    const auto character = server.load(kCharacterId, kCharacterFile);
    QVERIFY(character);
    const int width = character->width();
    const int height = character->height();
    character->setWidth(value);
    character->setHeight(value);
    QCOMPARE(character->width(), width);
    QCOMPARE(character->height(), height);
}

void TestCharacterFile::movesToScreenPixels_data()
{
    QTest::addColumn<QPoint>("place");
    QTest::newRow("small layout") << QPoint(8, 120);
    QTest::newRow("large layout") << QPoint(0, 40);
    QTest::newRow("elsewhere") << QPoint(300, 200);
}

void TestCharacterFile::movesToScreenPixels()
{
    QFETCH(QPoint, place);
    CharacterServer server(QStringLiteral(SOREL_CHARS_DIR), m_engine);
    const auto character =
        std::dynamic_pointer_cast<Character>(server.load(kCharacterId, kCharacterFile));
    QVERIFY(character);
    character->moveTo(place.x(), place.y());
    character->show();
    QCOMPARE(character->figure()->pos(), place);
    // Both the widget position and its mapped origin equal the place given, so the coordinates are
    // screen pixels with no frame offset.
    QCOMPARE(character->figure()->mapToGlobal(QPoint(0, 0)), place);
}

void TestCharacterFile::appearsThenIdlesQuietly()
{
    CharacterServer server(QStringLiteral(SOREL_CHARS_DIR), m_engine);
    const auto character =
        std::dynamic_pointer_cast<Character>(server.load(kCharacterId, kCharacterFile));
    QVERIFY(character);
    FigureWindow *figure = character->figure();
    character->show();
    QVERIFY(figure->isVisible());
    QVERIFY(figure->isAppearing());
    // The fade-in must end within three seconds, and must have drawn more than three times.
    QTRY_VERIFY_WITH_TIMEOUT(!figure->isAppearing(), 3000);
    const int paintsAfterAppearing = figure->paintCount();
    QVERIFY(paintsAfterAppearing > 3);

    // A second show does not make her appear again.
    character->show();
    QVERIFY(!figure->isAppearing());

    const int before = figure->paintCount();
    QTest::qWait(3000);
    const int idlePaints = figure->paintCount() - before;
    QVERIFY2(idlePaints >= 1, "she should breathe");
    // Three seconds of idling allow from 1 to 16 paints.
    QVERIFY2(idlePaints <= 16, qPrintable(QString::number(idlePaints)));
}

void TestCharacterFile::idleLifeRestsAfterAQuietSpell_data()
{
    QTest::addColumn<QString>("wakeBy");
    QTest::newRow("her words") << QStringLiteral("words");
    QTest::newRow("a click") << QStringLiteral("click");
    QTest::newRow("a key") << QStringLiteral("key");
}

void TestCharacterFile::idleLifeRestsAfterAQuietSpell()
{
    QFETCH(QString, wakeBy);
    auto data = CharacterData::open(kBuiltFile);
    QVERIFY(data);
    qint64 now = 0;
    // The figure reads time only from this clock, which starts at 0 and moves only when the test
    // moves it. Steps run only when runDueSteps() is called, so the test takes place in simulated
    // milliseconds.
    FigureWindow figure(std::move(data), [&now] { return now; });
    // Her life step by step, each at the moment her clock says, up to `until`; tells the
    // breaths she took.
    const auto liveUntil = [&](qint64 until) {
        QSet<double> breaths;
        // nextStepMs() is -1 when nothing is scheduled. Every step due up to `until` runs in
        // order, and the clock never goes backward.
        while (figure.nextStepMs() >= 0 && figure.nextStepMs() <= until) {
            now = std::max(now, figure.nextStepMs());
            figure.runDueSteps();
            breaths.insert(figure.breath());
        }
        // The clock ends at `until` even when no step was due.
        now = until;
        return breaths;
    };
    const auto expectRest = [&] {
        QVERIFY(figure.isResting());
        QCOMPARE(figure.nextStepMs(), -1);
        QVERIFY(!figure.isAnimating());
        QCOMPARE(figure.breath(), 0.0);
        QCOMPARE(figure.currentPart(QStringLiteral("eyes")), QStringLiteral("open"));
    };
    // kSettled is the moment by which she must be resting.
    constexpr int kSpell = FigureWindow::kRestAfterMs;
    // Settling takes at most a breath and the flourish under way.
    constexpr int kSettled = kSpell + 8000;

    figure.appear();
    // One millisecond short of the spell she is still awake, and she has reached a full breath of
    // 1.0.
    const QSet<double> breaths = liveUntil(kSpell - 1);
    QVERIFY(breaths.contains(1.0));
    QVERIFY(!figure.isResting());
    QVERIFY(figure.nextStepMs() >= now);
    // Awake, she keeps the drawings her poses are made of.
    figure.grab();
    QVERIFY(figure.cachedPictureCount() > 1);
    liveUntil(kSettled);
    expectRest();
    figure.grab();
    QCOMPARE(figure.cachedPictureCount(), 1);
    // Nothing happens, however long: nothing runs.
    liveUntil(now + 10 * kSpell);
    expectRest();

    // The events go to an unrelated window, not the figure, and must still wake her.
    QWidget window;
    if (wakeBy == QStringLiteral("words")) {
        figure.setSpeaking(true);
        QVERIFY(!figure.isResting());
        // While she speaks, three spells pass without rest, and a step is always scheduled.
        liveUntil(now + 3 * kSpell);
        QVERIFY(!figure.isResting());
        QVERIFY(figure.nextStepMs() >= now);
        figure.setSpeaking(false);
    } else if (wakeBy == QStringLiteral("click")) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &press);
    } else {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(&window, &press);
    }
    QVERIFY(!figure.isResting());
    // The spell is counted from the moment of waking: a full breath comes within one spell, and
    // rest comes by the same settling margin as before.
    const qint64 woken = now;
    QVERIFY(liveUntil(woken + kSpell - 1).contains(1.0));
    QVERIFY(!figure.isResting());
    liveUntil(woken + kSettled);
    expectRest();
}

// QTEST_MAIN makes a QApplication, which the figure and balloon windows need.
QTEST_MAIN(TestCharacterFile)
#include "tst_characterfile.moc"
