#include "widgets/controls.h"
#include "widgets/picturefile.h"

#include <QApplication>
#include <QDir>
#include <QTest>

#include <cstdlib>

using namespace sorel;

namespace {

QString runtimeFile(const QString &name)
{
    return QDir(QStringLiteral(SOREL_RUNTIME_DIR)).filePath(name);
}

// The mean difference of the colour channels of two pictures of one size, 0 to 255.
double meanDifference(const QImage &a, const QImage &b)
{
    const QImage first = a.convertToFormat(QImage::Format_RGB32);
    const QImage second = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x) {
            const QRgb p = first.pixel(x, y);
            const QRgb q = second.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * first.width() * first.height());
}

struct BoxSetup {
    QSize size;
    bool stretch = false;
    bool fitWhole = false;
    double pictureScale = 1.0;
};

void setUp(PictureBox &box, const BoxSetup &setup)
{
    box.resize(setup.size);
    box.setStretch(setup.stretch);
    box.setFitWhole(setup.fitWhole);
    box.setPictureScale(setup.pictureScale);
}

} // namespace

Q_DECLARE_METATYPE(BoxSetup)

class TestPictureBox : public QObject {
    Q_OBJECT
  private slots:
    // A picture read from its file is held no larger than the box shows it, and looks as the
    // whole picture reduced for drawing does; one shown near its own size is held whole. The
    // same for a picture read for such a box and handed to it with the size of its file.
    void heldAtShownSizeLooksTheSame_data();
    void heldAtShownSizeLooksTheSame();
    // A picture file given for later is read when the box is first drawn, at the size shown;
    // boxes of one size share one picture, and a box drawn larger reads its file again.
    void pictureFileIsReadWhenFirstDrawn();
};

void TestPictureBox::heldAtShownSizeLooksTheSame_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<BoxSetup>("setup");
    QTest::addColumn<bool>("reduced");
    QTest::addColumn<bool>("handed");

    for (const bool handed : {false, true}) {
        const char *way = handed ? ", handed" : "";
        QTest::addRow("deck at a third of its pixels%s", way)
            << "Deck.png" << BoxSetup{{145, 217}, false, false, 3.0} << true << handed;
        QTest::addRow("card back stretched small%s", way)
            << "CardBack.png" << BoxSetup{{110, 167}, true} << true << handed;
        QTest::addRow("card face stretched small%s", way)
            << "Card1.JPG" << BoxSetup{{176, 250}, true} << true << handed;
        QTest::addRow("card face at a third of its pixels%s", way)
            << "Card1.JPG" << BoxSetup{{177, 289}, false, false, 3.0} << true << handed;
        QTest::addRow("wagon fitted whole%s", way)
            << "Wagon.png" << BoxSetup{{225, 200}, false, true, 3.0} << true << handed;
        QTest::addRow("card face near its size%s", way)
            << "Card1.JPG" << BoxSetup{{450, 640}, true} << false << handed;
    }
}

void TestPictureBox::heldAtShownSizeLooksTheSame()
{
    QFETCH(QString, file);
    QFETCH(BoxSetup, setup);
    QFETCH(bool, reduced);
    QFETCH(bool, handed);
    const QString path = runtimeFile(file);
    QSize fileSize;
    const QImage whole = loadPictureFile(path, {}, &fileSize);
    QVERIFY2(!whole.isNull(), qPrintable(path));

    PictureBox wholeBox;
    setUp(wholeBox, setup);
    wholeBox.setPicture(QPixmap::fromImage(whole));
    PictureBox fileBox;
    setUp(fileBox, setup);
    if (handed) {
        QSize readFrom;
        const QImage read = PictureBox::readPicture(path, fileBox.showing(), &readFrom);
        QVERIFY(!read.isNull());
        QCOMPARE(readFrom, fileSize);
        fileBox.setPicture(QPixmap::fromImage(read), readFrom);
    } else {
        QVERIFY(fileBox.loadPicture(path));
    }

    QCOMPARE(fileBox.pictureSize(), fileSize);
    const QSize held = fileBox.heldPictureSize();
    if (reduced) {
        QVERIFY2(held.width() <= setup.size.width() && held.height() <= setup.size.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(held.width()).arg(held.height())));
    } else {
        QCOMPARE(held, fileSize);
    }
    const QImage expected = wholeBox.grab().toImage();
    const QImage drawn = fileBox.grab().toImage();
    QCOMPARE(drawn.size(), expected.size());
    const double difference = meanDifference(drawn, expected);
    // A PNG reduced while it is decoded differs in the last bit of a colour here and there; a
    // picture out of place, of another size or another file differs by tens.
    QVERIFY2(difference < 1.0, qPrintable(QString::number(difference)));
    // The same picture mirrored is the same picture upside down.
    fileBox.mirrorVertically();
    wholeBox.mirrorVertically();
    QVERIFY(meanDifference(fileBox.grab().toImage(), wholeBox.grab().toImage()) < 1.0);
}

void TestPictureBox::pictureFileIsReadWhenFirstDrawn()
{
    const QString path = runtimeFile(QStringLiteral("CardBack.png"));
    const BoxSetup card{{110, 167}, true};
    PictureBox first;
    setUp(first, card);
    PictureBox second;
    setUp(second, card);
    first.setPictureFile(path);
    second.setPictureFile(path);
    QVERIFY(first.hasPicture());
    QVERIFY(first.heldPictureSize().isEmpty());

    const QImage drawn = first.grab().toImage();
    QVERIFY(!first.heldPictureSize().isEmpty());
    QVERIFY(first.heldPictureSize().width() <= card.size.width());
    second.grab();
    QCOMPARE(second.heldPictureSize(), first.heldPictureSize());

    PictureBox reference;
    setUp(reference, card);
    reference.setPicture(QPixmap::fromImage(loadPictureFile(path)));
    QVERIFY(meanDifference(drawn, reference.grab().toImage()) < 1.0);

    // Shown larger, the box reads its file again rather than enlarge what it held.
    const QSize before = second.heldPictureSize();
    second.resize(card.size * 2);
    second.grab();
    QVERIFY(second.heldPictureSize().width() > before.width());
    QCOMPARE(first.heldPictureSize(), before);
}

QTEST_MAIN(TestPictureBox)
#include "tst_picturebox.moc"
