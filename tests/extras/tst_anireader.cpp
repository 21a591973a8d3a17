/*
 * Checks AniReader::read and readFile against cursor, icon and animated-cursor bytes built with
 * the cursorbytes helpers. Valid files must give every frame's pixels, its hot spot and each step
 * as a (frame, jiffies) pair. Damaged, forged, truncated or foreign bytes must give a null result.
 * Random garbage runs under the sanitizer build, and any result it produces must still keep the
 * frame and jiffy limits. Reading from disk must match reading the same bytes and honour
 * kMaxFileBytes.
 */
#include "cursorbytes.h"
#include "platform/pointers/anireader.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace sorel;
using namespace cursorbytes;

using StepList = QList<QPoint>; // x: frame, y: jiffies
using ImageList = QList<QImage>;
using PointList = QList<QPoint>;

class TestAniReader : public QObject {
    Q_OBJECT
  private slots:
    // Well-formed files give their frames pixel for pixel, their hot spots and their steps.
    void readsValidFiles_data();
    void readsValidFiles();
    // Files that are damaged, forged or of another kind give nothing at all.
    void rejectsBrokenFiles_data();
    void rejectsBrokenFiles();
    // A file cut anywhere short of its end is refused, whether or not its outer size was
    // patched to match the cut.
    void rejectsEveryCut_data();
    void rejectsEveryCut();
    // Random bytes and randomly damaged files never read past their input (the sanitizer build
    // watches) and, when they read at all, give a pointer whose steps all point at real frames.
    void survivesGarbage_data();
    void survivesGarbage();
    // Files are read from disk whole; a missing or oversized file gives nothing.
    void readsFilesFromDisk_data();
    void readsFilesFromDisk();
};

namespace {

QImage premultiplied(const QImage &image)
{
    // The comparison converts both sides to premultiplied ARGB. This makes it independent of the
    // format the reader returns, and it zeroes the colour under fully clear pixels, such as
    // testPicture's top-left corner, whose stored RGB is not zero.
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QByteArray threeFrameAni()
{
    // Three 16×16 frames with hot spots (0,0), (1,2) and (2,4), three steps of 7 jiffies each, and
    // flags 1 (cursor frames, no sequence).
    return riff(anih(3, 3, 7) + frames(testFrames(3)));
}

} // namespace

void TestAniReader::readsValidFiles_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<ImageList>("pictures");
    QTest::addColumn<PointList>("hotSpots");
    QTest::addColumn<StepList>("steps");

    const QImage p0 = testPicture(0), p1 = testPicture(1), p2 = testPicture(2);
    const PointList spots3 = {{0, 0}, {1, 2}, {2, 4}};

    // A still file gives one step of zero jiffies, so isAnimated is false.
    QTest::newRow("still cursor") << cur(testPicture(4, 32, 32), QPoint(9, 30))
                                  << ImageList{testPicture(4, 32, 32)} << PointList{{9, 30}}
                                  << StepList{{0, 0}};
    // An icon has no hot spot of its own; it points with its centre.
    QTest::newRow("still icon") << iconFile(dib(p1), 16, 16, QPoint(3, 3), 1) << ImageList{p1}
                                << PointList{{8, 8}} << StepList{{0, 0}};
    // The resource is a PNG rather than a bitmap, and the hot spot still comes from the directory
    // entry.
    QTest::newRow("cursor holding a png") << iconFile(png(p2), 16, 16, QPoint(5, 6))
                                          << ImageList{p2} << PointList{{5, 6}} << StepList{{0, 0}};
    QTest::newRow("frames in order at the header's rate")
        << threeFrameAni() << ImageList{p0, p1, p2} << spots3 << StepList{{0, 7}, {1, 7}, {2, 7}};
    QTest::newRow("step count zero means one step per frame")
        << riff(anih(3, 0, 4) + frames(testFrames(3))) << ImageList{p0, p1, p2} << spots3
        << StepList{{0, 4}, {1, 4}, {2, 4}};
    // Frames outnumbering the steps are still read; only the first two are shown.
    QTest::newRow("fewer steps than frames")
        << riff(anih(3, 2, 4) + frames(testFrames(3))) << ImageList{p0, p1, p2} << spots3
        << StepList{{0, 4}, {1, 4}};
    // A rate chunk replaces the header's 7 jiffies step by step: step 1 shows frame 1 for 9
    // jiffies.
    QTest::newRow("rate per step")
        << riff(anih(3, 3, 7) + chunk("rate", u32s({2, 9, 4})) + frames(testFrames(3)))
        << ImageList{p0, p1, p2} << spots3 << StepList{{0, 2}, {1, 9}, {2, 4}};
    // Flags 3 means cursor frames followed by a sequence. Chunk order does not matter here, and
    // step i shows frame seq[i] for rate[i] jiffies: step 1 shows frame 2 for 2 jiffies.
    QTest::newRow("sequence and rates, frames listed first")
        << riff(frames(testFrames(3)) + anih(3, 5, 7, 3) + chunk("seq ", u32s({0, 2, 1, 2, 0})) +
                chunk("rate", u32s({1, 2, 3, 4, 5})))
        << ImageList{p0, p1, p2} << spots3 << StepList{{0, 1}, {2, 2}, {1, 3}, {2, 4}, {0, 5}};
    // With a sequence but no rate chunk, every step takes the header's 6 jiffies.
    QTest::newRow("sequence at the header's rate")
        << riff(anih(2, 4, 6, 3) + chunk("seq ", u32s({1, 0, 1, 1})) + frames(testFrames(2)))
        << ImageList{p0, p1} << PointList{{0, 0}, {1, 2}}
        << StepList{{1, 6}, {0, 6}, {1, 6}, {1, 6}};
    // Titles, artists, odd-sized chunks with their pad byte and unknown chunks are passed over.
    QTest::newRow("names, unknown and odd-sized chunks")
        << riff(list("INFO", chunk("INAM", "Lace\0", true) + chunk("IART", "x\0", true)) +
                chunk("junk", "abc") + anih(2, 2, 3) + chunk("odd!", "12345") +
                frames(testFrames(2)))
        << ImageList{p0, p1} << PointList{{0, 0}, {1, 2}} << StepList{{0, 3}, {1, 3}};
    // Some writers leave out the pad byte after an odd-sized last chunk.
    QTest::newRow("last chunk odd without pad")
        << riff(anih(1, 1, 3) + frames(testFrames(1)) + chunk("tail", "xyz", false))
        << ImageList{p0} << PointList{{0, 0}} << StepList{{0, 3}};
    // The 50 bytes after the RIFF chunk's declared size are ignored.
    QTest::newRow("bytes after the declared end")
        << threeFrameAni() + QByteArray(50, '\xee') << ImageList{p0, p1, p2} << spots3
        << StepList{{0, 7}, {1, 7}, {2, 7}};
    QTest::newRow("a zero rate lasts one jiffy")
        << riff(anih(1, 1, 0) + frames(testFrames(1))) << ImageList{p0} << PointList{{0, 0}}
        << StepList{{0, 1}};
    // The 100000 in the rate chunk is held to 3600 jiffies, which is a minute at sixty jiffies a
    // second, while 3599 passes through unchanged.
    QTest::newRow("slow rates stop at a minute")
        << riff(anih(2, 2, 5) + chunk("rate", u32s({100000, 3599})) + frames(testFrames(2)))
        << ImageList{p0, p1} << PointList{{0, 0}, {1, 2}} << StepList{{0, 3600}, {1, 3599}};
    // iconFile stores width & 0xff, so the directory says 0 by 0 here, and the reader has to take
    // that as 256 to match the bitmap.
    QTest::newRow("large frames") << riff(anih(1, 1, 2) +
                                          frames({cur(testPicture(3, 256, 256), QPoint(255, 255))}))
                                  << ImageList{testPicture(3, 256, 256)} << PointList{{255, 255}}
                                  << StepList{{0, 2}};
}

void TestAniReader::readsValidFiles()
{
    QFETCH(QByteArray, data);
    QFETCH(ImageList, pictures);
    QFETCH(PointList, hotSpots);
    QFETCH(StepList, steps);

    const auto pointer = AniReader::read(data);
    QVERIFY(pointer);
    QCOMPARE(pointer->frames.size(), size_t(pictures.size()));
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        QCOMPARE(premultiplied(pointer->frames[size_t(i)].image), premultiplied(pictures[i]));
        QCOMPARE(pointer->frames[size_t(i)].hotSpot, hotSpots[i]);
    }
    StepList read;
    // Steps are turned into QPoint(frame, jiffies) so they compare directly with the StepList
    // column.
    for (const CursorStep &step : pointer->steps)
        read << QPoint(step.frame, step.jiffies);
    QCOMPARE(read, steps);
    // A pointer counts as animated exactly when it has more than one step, so still files with
    // their single step are not.
    QCOMPARE(pointer->isAnimated(), steps.size() > 1);
}

void TestAniReader::rejectsBrokenFiles_data()
{
    QTest::addColumn<QByteArray>("data");

    const QList<QByteArray> two = testFrames(2);
    const QByteArray header2 = anih(2, 2, 5);
    const QByteArray goodCur = cur(testPicture(0), QPoint(1, 1));

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("riff header only") << QByteArray("RIFF");
    QTest::newRow("another riff form") << riff(header2 + frames(two), "AVI ");
    // The RIFF size now counts one byte more than is present.
    QTest::newRow("declared size beyond the data") << threeFrameAni().chopped(1);
    // Cut exactly between two chunks: every chunk left is whole, only the outer size tells.
    const QByteArray trailer = list("INFO", chunk("INAM", "Lace"));
    const QByteArray withTrailer = riff(header2 + frames(two) + trailer);
    // Every chunk left is whole; only the RIFF size, which still includes the trailer, shows that
    // the file was cut.
    QTest::newRow("cut before a trailing chunk") << withTrailer.chopped(trailer.size());
    // A declared size of 2 cannot even hold the 4-byte form type.
    QTest::newRow("declared size too small for the form")
        << QByteArray("RIFF") + u32s({2}) + QByteArray("ACON");
    QTest::newRow("chunk larger than its parent")
        << riff(header2 + QByteArray("LIST") + u32s({100000}) + QByteArray("fram"));
    // With a size of 0xffffffff, the chunk's offset plus its size would not fit in 32 bits.
    QTest::newRow("chunk size at the 32-bit limit")
        << riff(header2 + QByteArray("junk") + u32s({0xffffffffu}) + frames(two));
    // Three bytes are left over, fewer than a chunk's 8-byte header.
    QTest::newRow("stray bytes too short for a chunk") << riff(header2 + frames(two) + "abc");
    QTest::newRow("no header") << riff(frames(two));
    // The header chunk holds eight values (32 bytes) instead of nine, so the flags are missing.
    QTest::newRow("header too short")
        << riff(chunk("anih", u32s({36, 2, 2, 0, 0, 0, 0, 5})) + frames(two));
    QTest::newRow("no frame list") << riff(header2 + chunk("icon", two[0]));
    // Flags 0 says the frames are raw bitmaps rather than cursor files, and such files are
    // refused.
    QTest::newRow("raw bitmap frames") << riff(anih(2, 2, 5, 0) + frames(two));
    QTest::newRow("no frames") << riff(anih(0, 0, 5) + frames({}));
    QTest::newRow("frames beyond the limit") << riff(anih(100000, 1, 5) + frames(two));
    QTest::newRow("fewer frames than declared") << riff(anih(3, 3, 5) + frames(two));
    QTest::newRow("more frames than declared") << riff(anih(1, 1, 5) + frames(two));
    QTest::newRow("more steps than frames, no sequence") << riff(anih(2, 3, 5) + frames(two));
    // The 20000-byte sequence holds exactly 5000 entries, all naming frame 0, so only the step
    // limit can refuse this file.
    QTest::newRow("steps beyond the limit")
        << riff(anih(2, 5000, 5, 3) + chunk("seq ", QByteArray(20000, '\0')) + frames(two));
    QTest::newRow("sequence names a missing frame")
        << riff(anih(2, 3, 5, 3) + chunk("seq ", u32s({0, 1, 2})) + frames(two));
    QTest::newRow("sequence shorter than the steps")
        << riff(anih(2, 3, 5, 3) + chunk("seq ", u32s({0, 1})) + frames(two));
    QTest::newRow("rates shorter than the steps")
        << riff(header2 + chunk("rate", u32s({5})) + frames(two));
    QTest::newRow("two headers") << riff(header2 + header2 + frames(two));
    QTest::newRow("two frame lists") << riff(header2 + frames(two) + frames(two));
    QTest::newRow("two sequences") << riff(anih(2, 2, 5, 3) + chunk("seq ", u32s({0, 1})) +
                                           chunk("seq ", u32s({1, 0})) + frames(two));
    QTest::newRow("frame of random bytes")
        << riff(header2 + frames({two[0], QByteArray(300, '\x5a')}));
    QTest::newRow("frame is a bare bitmap")
        << riff(header2 + frames({two[0], dib(testPicture(1))}));

    // Damage inside one cursor, alone and as a frame of an animation.
    QByteArray countTooLarge = goodCur;
    // The cursor file starts with a 6-byte header (reserved, type, image count), followed by a
    // 16-byte entry. Byte 4 is the count, raised here to 40 images against the one entry present.
    countTooLarge[4] = char(40);
    QByteArray noImages = goodCur;
    noImages[4] = 0;
    QByteArray reservedSet = goodCur;
    reservedSet[0] = 1;
    QByteArray typeThree = goodCur;
    typeThree[2] = 3;
    QByteArray offsetPastEnd = goodCur;
    // Bytes 14–17 of the entry hold the resource size, and bytes 18–21 hold its offset, which is
    // normally 22.
    offsetPastEnd.replace(18, 4, u32s({quint32(goodCur.size())}));
    QByteArray offsetIntoDirectory = goodCur;
    // An offset of 6 points back into the directory entry itself.
    offsetIntoDirectory.replace(18, 4, u32s({6}));
    QByteArray sizePastEnd = goodCur;
    sizePastEnd.replace(14, 4, u32s({quint32(goodCur.size())}));
    // The last 40 bytes of the bitmap are dropped. The directory's size is taken from the
    // shortened resource, so only the bitmap's own dimensions reveal the loss.
    const QByteArray pixelsCut =
        iconFile(dib(testPicture(0)).chopped(40), 16, 16, QPoint(1, 1)); // directory agrees
    // The directory says 32×32 while the bitmap is 16×16.
    const QByteArray sizeDisagrees = iconFile(dib(testPicture(0)), 32, 32, QPoint(1, 1));
    // A header height of 16 leaves no room for the mask rows: the doubled 32 counts the colour
    // rows and the mask rows together.
    const QByteArray maskRowsMissing = iconFile(dib(testPicture(0), 16), 16, 16, QPoint(1, 1));
    // The hot spot's x of 16 lies one column past the last column of a 16-wide picture, which is
    // column 15.
    const QByteArray hotSpotOutside = cur(testPicture(0), QPoint(16, 3));
    const QByteArray pngSizeDisagrees = iconFile(png(testPicture(0)), 8, 8, QPoint(1, 1));
    const QByteArray pngCut = iconFile(png(testPicture(0)).left(30), 16, 16, QPoint(1, 1));
    QByteArray sixteenBits = goodCur;
    // The bitmap header begins at byte 22, so byte 36 is its bit count and byte 38 its
    // compression.
    sixteenBits[22 + 14] = 16;
    QByteArray compressed = goodCur;
    compressed[22 + 16] = 3;

    const QList<std::pair<const char *, QByteArray>> damaged = {
        {"directory claims more images than it holds", countTooLarge},
        {"directory with no image", noImages},
        {"reserved field set", reservedSet},
        {"neither cursor nor icon", typeThree},
        {"image offset past the end", offsetPastEnd},
        {"image offset inside the directory", offsetIntoDirectory},
        {"image size past the end", sizePastEnd},
        {"pixels cut short", pixelsCut},
        {"directory and bitmap sizes disagree", sizeDisagrees},
        {"bitmap without its mask rows", maskRowsMissing},
        {"hot spot outside the picture", hotSpotOutside},
        {"png of another size", pngSizeDisagrees},
        {"png cut short", pngCut},
        {"sixteen-bit pixels", sixteenBits},
        {"compressed bitmap", compressed},
        {"cursor cut inside the directory", goodCur.left(15)},
    };
    // Each kind of damage is tried twice: as a whole file, and as the second frame of an otherwise
    // valid two-frame animation.
    for (const auto &[what, bytes] : damaged) {
        QTest::addRow("still: %s", what) << bytes;
        QTest::addRow("frame: %s", what) << riff(header2 + frames({two[0], bytes}));
    }
    // A PNG on its own is neither a cursor file nor a RIFF file.
    QTest::newRow("a picture of another kind") << png(testPicture(0));
}

void TestAniReader::rejectsBrokenFiles()
{
    QFETCH(QByteArray, data);
    QVERIFY(!AniReader::read(data));
}

void TestAniReader::rejectsEveryCut_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("patchSize");
    QTest::newRow("animation") << threeFrameAni() << false;
    QTest::newRow("animation, size patched") << threeFrameAni() << true;
    QTest::newRow("animation with sequence, size patched")
        << riff(anih(2, 3, 5, 3) + chunk("seq ", u32s({0, 1, 0})) + chunk("rate", u32s({1, 2, 3})) +
                frames(testFrames(2)))
        << true;
    QTest::newRow("still cursor") << cur(testPicture(5, 32, 32), QPoint(2, 2)) << false;
    QTest::newRow("still png cursor")
        << iconFile(png(testPicture(5)), 16, 16, QPoint(2, 2)) << false;
}

void TestAniReader::rejectsEveryCut()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, patchSize);
    // The whole file must read first, so that any failure below comes from the cut alone.
    QVERIFY(AniReader::read(data)); // the whole file reads
    for (qsizetype length = 0; length < data.size(); ++length) {
        QByteArray cut = data.left(length);
        // From 12 bytes on, the RIFF size field can be rewritten to length minus its 8-byte chunk
        // header, so a 100-byte cut claims 92. Still cursors are never patched, because bytes 4–7
        // of a cursor file are directory fields.
        if (patchSize && length >= 12)
            cut.replace(4, 4, u32s({quint32(length - 8)}));
        if (AniReader::read(cut))
            QFAIL(qPrintable(
                QStringLiteral("a cut at %1 of %2 bytes read").arg(length).arg(data.size())));
    }
}

void TestAniReader::survivesGarbage_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("mayRead");

    for (quint32 seed : {1u, 2u, 3u, 4u, 5u}) {
        QRandomGenerator random(seed);
        // Lengths run from 1 to 4999. fillRange covers only whole 32-bit words, so up to three
        // trailing bytes stay zero.
        QByteArray noise(int(random.bounded(1, 5000)), '\0');
        random.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
        QTest::addRow("noise %u", seed) << noise << false;
        QTest::addRow("riff header then noise %u", seed)
            << QByteArray("RIFF") + u32s({quint32(noise.size() + 4)}) + "ACON" + noise << false;
        QTest::addRow("cursor directory then noise %u", seed)
            << QByteArray::fromHex("000002000100") + noise << false;
    }
    // Damaged files may still read when only pixels were hit; they must then make sense.
    const QByteArray good =
        riff(anih(3, 4, 5, 3) + chunk("seq ", u32s({2, 1, 0, 1})) + frames(testFrames(3)));
    for (quint32 seed : {11u, 12u, 13u, 14u, 15u, 16u, 17u, 18u}) {
        QRandomGenerator random(seed);
        QByteArray hit = good;
        for (int i = 0; i < 8; ++i)
            hit[int(random.bounded(int(hit.size())))] = char(random.bounded(256));
        QTest::addRow("damaged animation %u", seed) << hit << true;
    }
}

void TestAniReader::survivesGarbage()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, mayRead);
    const auto pointer = AniReader::read(data);
    if (!mayRead) {
        QVERIFY(!pointer);
        return;
    }
    // A damaged file may be refused. One that is read must still keep the limits checked below.
    if (!pointer)
        return;
    QVERIFY(!pointer->frames.empty());
    QVERIFY(pointer->frames.size() <= size_t(AniReader::kMaxFrames));
    for (const CursorFrame &frame : pointer->frames)
        QVERIFY(frame.image.rect().contains(frame.hotSpot));
    for (const CursorStep &step : pointer->steps) {
        QVERIFY(step.frame >= 0 && size_t(step.frame) < pointer->frames.size());
        // Every step must last between 1 and kMaxJiffies, matching how zero and very slow rates
        // are treated in readsValidFiles.
        QVERIFY(step.jiffies >= 1 && step.jiffies <= AniReader::kMaxJiffies);
    }
}

void TestAniReader::readsFilesFromDisk_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<bool>("reads");
    const QByteArray still = cur(testPicture(0), QPoint(1, 1));
    QTest::newRow("animation") << threeFrameAni() << true;
    QTest::newRow("still cursor") << still << true;
    QTest::newRow("missing") << QByteArray() << false;
    // The padding lies past the RIFF chunk's declared end, so a file of exactly kMaxFileBytes
    // still reads.
    QTest::newRow("at the size limit")
        << threeFrameAni() + QByteArray(AniReader::kMaxFileBytes - threeFrameAni().size(), 'x')
        << true;
    // This is the same content with one more byte, so only the size limit can refuse it.
    QTest::newRow("over the size limit")
        << threeFrameAni() + QByteArray(AniReader::kMaxFileBytes - threeFrameAni().size() + 1, 'x')
        << false;
}

void TestAniReader::readsFilesFromDisk()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, reads);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("pointer.ani"));
    // For the missing row nothing is written, so readFile sees a path that does not exist.
    if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
    }
    const auto pointer = AniReader::readFile(path);
    QCOMPARE(bool(pointer), reads);
    if (reads)
        QCOMPARE(pointer->frames.size(), AniReader::read(content)->frames.size());
}

QTEST_GUILESS_MAIN(TestAniReader)
#include "tst_anireader.moc"
