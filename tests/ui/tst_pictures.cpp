#include "content.h"

#include <QDir>
#include <QImageReader>
#include <QTest>

using namespace sorel;

class TestPictures : public QObject {
    Q_OBJECT
private slots:
    // Every picture the program loads is there, readable, at the size it is drawn for.
    void picturesLoadAtTheirSize_data();
    void picturesLoadAtTheirSize();
};

void TestPictures::picturesLoadAtTheirSize_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    for (int card = 1; card <= 78; ++card)
        QTest::addRow("card %d", card) << Content::builtIn().card(card)->pictureFile() << QSize(352, 500);
    QTest::newRow("card back") << "CardBack.png" << QSize(220, 334);
    QTest::newRow("deck") << "Deck.png" << QSize(286, 424);
    QTest::newRow("wagon") << "Wagon.png" << QSize(448, 484);
    for (int px : {16, 32, 48, 64, 128, 256})
        QTest::addRow("icon %d", px) << QStringLiteral("sorel-tarot-%1.png").arg(px) << QSize(px, px);
}

void TestPictures::picturesLoadAtTheirSize()
{
    QFETCH(QString, file);
    QFETCH(QSize, size);
    QImageReader reader(QDir(QStringLiteral(SOREL_RUNTIME_DIR)).filePath(file));
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(file + QStringLiteral(": ") + reader.errorString()));
    QCOMPARE(image.size(), size);
}

QTEST_GUILESS_MAIN(TestPictures)
#include "tst_pictures.moc"
