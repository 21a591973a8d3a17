#include "core/content.h"
#include "widgets/picturefile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace sorel;

class TestPictures : public QObject {
    Q_OBJECT
  private slots:
    // Every picture the program loads is there, readable, at the size it is drawn for.
    void picturesLoadAtTheirSize_data();
    void picturesLoadAtTheirSize();
    // A picture is read only in the format its name gives it: a file of another format, above
    // all an SVG that names other files, is no picture at all.
    void refusesPicturesInAnotherFormat_data();
    void refusesPicturesInAnotherFormat();
    // Only plain files are opened: a pipe in a picture's place does not hold the program.
    void refusesPipes();
};

namespace {

QByteArray encoded(const char *format, const QString &comment = {})
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    if (!comment.isEmpty())
        image.setText(QStringLiteral("Comment"), comment);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace

void TestPictures::picturesLoadAtTheirSize_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    for (int card = 1; card <= 78; ++card)
        QTest::addRow("card %d", card)
            << Content::builtIn().card(card)->pictureFile() << QSize(528, 750);
    QTest::newRow("card back") << "CardBack.png" << QSize(330, 501);
    QTest::newRow("deck") << "Deck.png" << QSize(429, 636);
    QTest::newRow("wagon") << "Wagon.png" << QSize(672, 726);
    for (int px : {16, 32, 48, 64, 128, 256})
        QTest::addRow("icon %d", px)
            << QStringLiteral("sorel-tarot-%1.png").arg(px) << QSize(px, px);
}

void TestPictures::picturesLoadAtTheirSize()
{
    QFETCH(QString, file);
    QFETCH(QSize, size);
    const QImage image = loadPictureFile(QDir(QStringLiteral(SOREL_RUNTIME_DIR)).filePath(file));
    QVERIFY2(!image.isNull(), qPrintable(file));
    QCOMPARE(image.size(), size);
}

void TestPictures::refusesPicturesInAnotherFormat_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("loads");

    const QByteArray svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" "
        "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"8\" height=\"8\">"
        "<image width=\"8\" height=\"8\" xlink:href=\"" SOREL_RUNTIME_DIR "/Deck.png\"/></svg>";
    QTest::newRow("PNG as PNG") << "Deck.png" << encoded("png") << true;
    QTest::newRow("JPEG as JPEG") << "Card1.JPG" << encoded("jpeg") << true;
    QTest::newRow("JPEG named .jpeg") << "card.jpeg" << encoded("jpeg") << true;
    QTest::newRow("SVG named .png") << "Deck.png" << svg << false;
    QTest::newRow("SVG named .JPG") << "Card1.JPG" << svg << false;
    QTest::newRow("PNG named .JPG") << "Card1.JPG" << encoded("png") << false;
    QTest::newRow("JPEG named .png") << "Wagon.png" << encoded("jpeg") << false;
    QTest::newRow("BMP named .png") << "CardBack.png" << encoded("bmp") << false;
    QTest::newRow("PNG cut short") << "Deck.png" << encoded("png").left(40) << false;
    // A text chunk's length is what the decoder allocates before it reads the chunk.
    QByteArray hugeText = encoded("png", QStringLiteral("drawn by hand"));
    const qsizetype text = hugeText.indexOf("tEXt");
    QVERIFY(text > 4);
    hugeText.replace(text - 4, 4, QByteArray("\x7e\x00\x00\x25", 4));
    QTest::newRow("PNG with text")
        << "Deck.png" << encoded("png", QStringLiteral("drawn by hand")) << true;
    QTest::newRow("PNG chunk longer than file") << "Deck.png" << hugeText << false;
    QTest::newRow("empty") << "Deck.png" << QByteArray() << false;
}

void TestPictures::refusesPicturesInAnotherFormat()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, loads);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();

    const QImage image = loadPictureFile(file.fileName());
    QCOMPARE(!image.isNull(), loads);
    if (loads) {
        QCOMPARE(image.size(), QSize(8, 6));
        // Only what draws pixels reaches the decoder; metadata never does.
        QVERIFY(image.textKeys().isEmpty());
    }
}

void TestPictures::refusesPipes()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Deck.png"));
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // Nobody ever writes to the pipe: reading from it would wait for ever.
    QVERIFY(loadPictureFile(path).isNull());
}

QTEST_GUILESS_MAIN(TestPictures)
#include "tst_pictures.moc"
