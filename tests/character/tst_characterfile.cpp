#include "agent.h"
#include "character.h"
#include "characterbundle.h"
#include "characterserver.h"
#include "displaymode.h"
#include "fakespeechengine.h"
#include "figurewindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace sorel;

namespace {

const QString kBuiltFile = QStringLiteral(SOREL_CHARS_DIR "/Corvina.acs");
const QString kSourceDir = QStringLiteral(SOREL_CHARACTER_SOURCE_DIR);

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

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

QByteArray garbage(int size)
{
    QRandomGenerator random(20240611);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

// Builds a character file the way the build does (rcc, then the header), from the real
// drawings with `parts` replacing or adding drawings and `manifest` as the manifest; an empty
// manifest leaves it out of the bundle.
QByteArray buildCharacter(const QByteArray &manifest, const QMap<QString, QByteArray> &parts = {})
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return {};
    QStringList files;
    const QDir sourceParts(kSourceDir + QStringLiteral("/parts"));
    for (const QString &name : sourceParts.entryList({QStringLiteral("*.svg")}, QDir::Files)) {
        const QString file = QStringLiteral("parts/") + name;
        writeFile(dir.filePath(file), readFile(sourceParts.filePath(name)));
        files.append(file);
    }
    for (auto it = parts.begin(); it != parts.end(); ++it) {
        writeFile(dir.filePath(it.key()), it.value());
        if (!files.contains(it.key()))
            files.append(it.key());
    }
    if (!manifest.isEmpty()) {
        writeFile(dir.filePath(QStringLiteral("manifest.json")), manifest);
        files.append(QStringLiteral("manifest.json"));
    }
    QByteArray qrc = "<!DOCTYPE RCC><RCC version=\"1.0\"><qresource prefix=\"/\">";
    for (const QString &file : files)
        qrc += "<file>" + file.toUtf8() + "</file>";
    qrc += "</qresource></RCC>";
    writeFile(dir.filePath(QStringLiteral("test.qrc")), qrc);

    QProcess rcc;
    rcc.setWorkingDirectory(dir.path());
    rcc.start(QStringLiteral(SOREL_RCC), {QStringLiteral("--binary"), QStringLiteral("-o"),
                                          QStringLiteral("test.rcc"), QStringLiteral("test.qrc")});
    if (!rcc.waitForFinished(30000) || rcc.exitCode() != 0)
        return {};
    return characterbundle::wrap(readFile(dir.filePath(QStringLiteral("test.rcc"))));
}

QByteArray withManifest(const std::function<void(QJsonObject &)> &change)
{
    QJsonObject manifest = sourceManifest();
    change(manifest);
    return buildCharacter(QJsonDocument(manifest).toJson());
}

// Edits one layer of the manifest by name.
void editLayer(QJsonObject &manifest, const QString &name,
               const std::function<void(QJsonObject &)> &change)
{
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
    // Only a bare file name is looked up, in the component's own folder, ignoring case.
    void findsBareNamesInItsFolder_data();
    void findsBareNamesInItsFolder();
    // Her figure is a frameless, see-through window above the others that takes no focus.
    void figureIsAToolWindowAboveTheRest();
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

  private:
    QTemporaryDir m_folder;
    std::shared_ptr<FakeSpeechEngine> m_engine = std::make_shared<FakeSpeechEngine>();
};

void TestCharacterFile::initTestCase()
{
    QVERIFY(m_folder.isValid());
    QVERIFY2(QFileInfo(kBuiltFile).isFile(), qPrintable(kBuiltFile));
}

void TestCharacterFile::cleanup()
{
    QDir(m_folder.path()).removeRecursively();
    QDir().mkpath(m_folder.path());
}

void TestCharacterFile::rejectsUnusableFile_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray good = readFile(kBuiltFile);
    QVERIFY(good.size() > characterbundle::kHeaderSize);
    const int middle = int(good.size()) / 2;

    QTest::newRow("missing") << false << QByteArray();
    QTest::newRow("empty") << true << QByteArray();
    QTest::newRow("truncated to half") << true << good.left(middle);
    QTest::newRow("last byte missing") << true << good.chopped(1);
    QTest::newRow("header only") << true << good.left(characterbundle::kHeaderSize);
    QTest::newRow("byte added") << true << good + '\0';
    QTest::newRow("garbage") << true << garbage(4096);
    QByteArray magic = good;
    magic[0] = 'X';
    QTest::newRow("wrong magic") << true << magic;
    QByteArray flipped = good;
    flipped[middle] = char(flipped[middle] ^ 0x40);
    QTest::newRow("damaged bundle") << true << flipped;
    QTest::newRow("header around garbage") << true << characterbundle::wrap(garbage(4096));
    QTest::newRow("bundle without manifest") << true << buildCharacter(QByteArray());
    QTest::newRow("manifest not JSON") << true << buildCharacter("{ \"format\": ");
    QTest::newRow("other format") << true << withManifest([](QJsonObject &m) {
        m[QStringLiteral("format")] = QStringLiteral("playing-cards");
    });
    QTest::newRow("mouth shape missing") << true << withManifest([](QJsonObject &m) {
        editLayer(m, QStringLiteral("mouth"), [](QJsonObject &layer) {
            QJsonObject parts = layer.value(QStringLiteral("parts")).toObject();
            parts.remove(QStringLiteral("teeth"));
            layer[QStringLiteral("parts")] = parts;
        });
    });
    QTest::newRow("no mouth layer") << true << withManifest([](QJsonObject &m) {
        editLayer(m, QStringLiteral("mouth"), [](QJsonObject &layer) {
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
            layer[QStringLiteral("parts")] =
                QJsonObject{{QStringLiteral("rest"), QStringLiteral("parts/nowhere.svg")}};
        });
    });
    QTest::newRow("drawing not SVG") << true
                                     << buildCharacter(readFile(kSourceDir + "/manifest.json"),
                                                       {{"parts/body.svg", "not a drawing"}});
    QTest::newRow("drawing of another size")
        << true
        << buildCharacter(readFile(kSourceDir + "/manifest.json"),
                          {{"parts/head.svg",
                            "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">"
                            "<circle cx=\"50\" cy=\"50\" r=\"40\"/></svg>"}});
    QTest::newRow("tiny size") << true << withManifest([](QJsonObject &m) {
        m[QStringLiteral("size")] = QJsonArray{4, 4};
    });
    QTest::newRow("mouth outside the figure") << true << withManifest([](QJsonObject &m) {
        m[QStringLiteral("mouth")] = QJsonArray{500, 80};
    });
}

void TestCharacterFile::rejectsUnusableFile()
{
    QFETCH(bool, present);
    QFETCH(QByteArray, bytes);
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
    QVERIFY(m_engine->requests.isEmpty());
}

void TestCharacterFile::loadsGoodFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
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
    QCOMPARE(windowsNamed(kCharacterId), 1);
}

void TestCharacterFile::findsBareNamesInItsFolder_data()
{
    QTest::addColumn<QString>("requested");
    QTest::addColumn<bool>("found");
    QTest::newRow("bare name") << "Corvina.acs" << true;
    QTest::newRow("other case") << "corvina.ACS" << true;
    QTest::newRow("relative path") << "../chars/Corvina.acs" << false;
    QTest::newRow("absolute path") << QString(kBuiltFile) << false;
    QTest::newRow("other name") << "Merlin.acs" << false;
    QTest::newRow("empty") << "" << false;
}

void TestCharacterFile::findsBareNamesInItsFolder()
{
    QFETCH(QString, requested);
    QFETCH(bool, found);
    QVERIFY(writeFile(m_folder.filePath(kCharacterFile), readFile(kBuiltFile)));
    CharacterServer server(m_folder.path(), m_engine);
    QCOMPARE(bool(server.load(kCharacterId, requested)), found);
}

void TestCharacterFile::figureIsAToolWindowAboveTheRest()
{
    CharacterServer server(QStringLiteral(SOREL_CHARS_DIR), m_engine);
    const auto character =
        std::dynamic_pointer_cast<Character>(server.load(kCharacterId, kCharacterFile));
    QVERIFY(character);
    FigureWindow *figure = character->figure();
    QVERIFY(figure->isWindow());
    const Qt::WindowFlags flags = figure->windowFlags();
    QCOMPARE(figure->windowType(), Qt::Tool);
    QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    QVERIFY(figure->testAttribute(Qt::WA_TranslucentBackground));
    QCOMPARE(figure->objectName(), kCharacterId);
    QVERIFY(!figure->accessibleName().isEmpty());
    QVERIFY(!figure->isVisible());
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
    auto splash = std::make_unique<Agent>(server);
    auto mainWindow = std::make_unique<Agent>(server);

    CharacterRef splashRef = loadCorvina(*splash);
    QVERIFY(splashRef.isLoaded());
    splashRef.show();
    CharacterRef mainRef = loadCorvina(*mainWindow);
    QVERIFY(mainRef.isLoaded());
    QCOMPARE(windowsNamed(kCharacterId), 1);

    QVERIFY(server.find(kCharacterId));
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

    first.unloadAll();
    firstRef = CharacterRef();
    QVERIFY(figure);
    QVERIFY(figure->isVisible());

    second.unloadAll();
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

    const int width = roundHalfEven(character->width() * widthFactor);
    const int height = roundHalfEven(character->height() * heightFactor);
    character->setWidth(width);
    character->setHeight(height);
    QCOMPARE(character->width(), width);
    QCOMPARE(character->height(), height);
    QCOMPARE(character->figure()->size(), QSize(width, height));

    // The table reaches both sides and the bottom; the top of her headscarf keeps its place
    // just below the top edge.
    const QRect painted = paintedArea(character->figure()->grab().toImage());
    QVERIFY(!painted.isEmpty());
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
    QVERIFY2(idlePaints <= 16, qPrintable(QString::number(idlePaints)));
}

QTEST_MAIN(TestCharacterFile)
#include "tst_characterfile.moc"
