/*
 * Tests the BMP codec and packed DIB helpers by building pictures in code and checking the bytes
 * and pixels that come back. encodeBmpFile and decodeBmpFile are round-tripped at every depth in
 * both row orders and cross-checked against Qt's own BMP reader. BitmapToDib, DibToBitmap and
 * bmpFileToDib convert between a file and its packed DIB, which is the file without its 14-byte
 * header. Handwritten headers exercise colour counts, RLE streams, the 12-byte core header and
 * drawing onto a RecordingCanvas. Damaged, truncated or oversized input must be refused with an
 * empty or null result.
 */
#include "platform/ByteIO.h"
#include "platform/bmp/BmpCodec.h"
#include "platform/bmp/Dib.h"

#include "RecordingCanvas.h"

#include <QBuffer>
#include <QImageReader>
#include <gtest/gtest.h>

using namespace plat::bmp;

namespace {

// A small picture with every pixel different along x and y, using only colours that a
// depth can hold exactly (so a round trip must give back the same pixels).
QImage sampleImage(int bitCount, Rgb16 layout, int w = 13, int h = 7)
{
    // Indexed depths get a table of 2^bitCount entries, and index (3x + 5y) mod n makes
    // neighbouring pixels differ along both axes.
    if (bitCount <= 8) {
        const int n = 1 << bitCount;
        QImage img(w, h, QImage::Format_Indexed8);
        QVector<QRgb> table;
        for (int i = 0; i < n; ++i)
            table << qRgb((i * 37) & 0xFF, (i * 91 + 10) & 0xFF, (255 - i * 13) & 0xFF);
        img.setColorTable(table);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                img.scanLine(y)[x] = uchar((x * 3 + y * 5) % n);
        return img;
    }
    // Depths 16, 24 and 32 use an RGB32 source, and the & 0xFF keeps each channel formula within
    // 0..255.
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int r = (x * 19 + y * 7) & 0xFF, g = (x * 5 + y * 41) & 0xFF, b = (x * 73 + y * 3) & 0xFF;
            if (bitCount == 16) { // values the 5- and 6-bit channels hold exactly
                // Each channel is rounded down to its top bits, and the low bits are refilled from
                // those top bits. For example, red 200 becomes 25, then (25 << 3) | (25 >> 2) =
                // 206. For the round trip to compare equal, the decoder must expand a 5- or 6-bit
                // channel this same way.
                auto q5 = [](int v) { v >>= 3; return (v << 3) | (v >> 2); };
                auto q6 = [](int v) { v >>= 2; return (v << 2) | (v >> 4); };
                r = q5(r);
                b = q5(b);
                // Only R565 gives green six bits; X555 stores every channel in five.
                g = layout == Rgb16::R565 ? q6(g) : q5(g);
            }
            img.setPixel(x, y, qRgb(r, g, b));
        }
    }
    return img;
}

// Only the low 24 bits are compared, so alpha differences between an RGB32 source and a decoded
// image do not count.
bool samePixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF))
                return false;
    return true;
}

// One instantiation of the round trip: the bits per pixel, the 16-bit channel layout (which only
// matters at 16 bits) and whether rows are stored top row first.
struct DepthCase {
    int bits;
    Rgb16 layout;
    bool topDown;
};

class BmpRoundTrip : public ::testing::TestWithParam<DepthCase> {};

} // namespace

TEST_P(BmpRoundTrip, PixelsAndBytesSurviveAndQtAgrees)
{
    const DepthCase c = GetParam();
    const QImage src = sampleImage(c.bits, c.layout);
    const QByteArray file = encodeBmpFile(src, c.bits, c.layout, c.topDown);
    ASSERT_FALSE(file.isEmpty());

    // The header says what was asked for.
    plat::LeReader r(file);
    // The offsets are in the BITMAPFILEHEADER plus BITMAPINFOHEADER layout: 28 is bit count and 22
    // is height, negated for top-down with sampleImage's height of 7. 30 is compression, where 3
    // is expected only for R565, so X555 is written as plain 16-bit. 2 is the file size.
    EXPECT_EQ(r.u16At(28), c.bits);
    EXPECT_EQ(r.i32At(22), c.topDown ? -7 : 7);
    EXPECT_EQ(r.u32At(30), (c.bits == 16 && c.layout == Rgb16::R565) ? 3u : 0u);
    EXPECT_EQ(r.u32At(2), uint32_t(file.size()));
    // The size that measureBmp derives from the headers must equal the encoder's actual output
    // length.
    EXPECT_EQ(plat::Picture::measureBmp(file.constData(), file.size()), file.size());

    QString error;
    const QImage back = decodeBmpFile(file, &error);
    ASSERT_FALSE(back.isNull()) << error.toStdString();
    EXPECT_TRUE(samePixels(src, back));
    // Palette depths must come back as Indexed8 rather than being promoted to true colour.
    if (c.bits <= 8) {
        EXPECT_EQ(back.format(), QImage::Format_Indexed8);
    }

    // Writing the decoded bitmap again at the same depth gives the same bytes.
    EXPECT_EQ(encodeBmpFile(back, c.bits, c.layout, c.topDown), file);

    // An independent reader sees the same picture.
    // (Its 16-bit reader scales 5-bit channels by shifting alone, so allow that much.)
    const QImage qt = QImage::fromData(file, "BMP");
    ASSERT_FALSE(qt.isNull());
    // The allowance is 7 at 16 bits because a reader that only shifts turns 5-bit 25 into 200.
    // sampleImage's expansion gives 206 for the same value, and the gap is at most the three low
    // bits, which is 7.
    const int tolerance = c.bits == 16 ? 7 : 0;
    for (int y = 0; y < src.height(); ++y) {
        for (int x = 0; x < src.width(); ++x) {
            const QRgb a = src.pixel(x, y), b = qt.pixel(x, y);
            ASSERT_LE(std::abs(qRed(a) - qRed(b)), tolerance) << x << "," << y;
            ASSERT_LE(std::abs(qGreen(a) - qGreen(b)), tolerance) << x << "," << y;
            ASSERT_LE(std::abs(qBlue(a) - qBlue(b)), tolerance) << x << "," << y;
        }
    }

    // Packed DIB form: the file without its header, and back.
    const plat::Picture pic = plat::Picture::bitmap(file);
    // Dropping the 14-byte file header gives the packed DIB. Putting it back must give a Picture
    // equal to the original file.
    const QByteArray dib = BitmapToDib(pic);
    EXPECT_EQ(dib, file.mid(14));
    EXPECT_EQ(DibToBitmap(dib), pic);
}

INSTANTIATE_TEST_SUITE_P(Depths, BmpRoundTrip,
    ::testing::Values(DepthCase{1, Rgb16::X555, false}, DepthCase{4, Rgb16::X555, false},
                      DepthCase{8, Rgb16::X555, false}, DepthCase{16, Rgb16::X555, false},
                      DepthCase{16, Rgb16::R565, false}, DepthCase{24, Rgb16::X555, false},
                      DepthCase{32, Rgb16::X555, false}, DepthCase{1, Rgb16::X555, true},
                      DepthCase{4, Rgb16::X555, true}, DepthCase{8, Rgb16::X555, true},
                      DepthCase{16, Rgb16::R565, true}, DepthCase{24, Rgb16::X555, true},
                      DepthCase{32, Rgb16::X555, true}));

// At 200 pixels and 8 bits a row is already a multiple of 4, so the pixels take 200 × 100 = 20000
// bytes. A full 256-entry table adds 1024 and the info header 40, giving 21064; the file header
// makes it 21078. The image has only two colours, yet colors reports 256.
TEST(Dib, InfoOfA200By100EightBitBitmap)
{
    QImage img(200, 100, QImage::Format_Indexed8);
    img.setColorTable({qRgb(0, 0, 0), qRgb(255, 0, 0)});
    img.fill(1);
    const QByteArray file = encodeBmpFile(img, 8);
    EXPECT_EQ(file.size(), 21078);
    DibInfo info;
    ASSERT_TRUE(GetDibInfo(BitmapToDib(plat::Picture::bitmap(file)), info));
    EXPECT_EQ(info.size, 21064);
    EXPECT_EQ(info.width, 200);
    EXPECT_EQ(info.height, 100);
    EXPECT_EQ(info.colors, 256);

    // 24 bits: no colour table, rows padded to 32 bits.
    ASSERT_TRUE(GetDibInfo(encodeDib(QImage(3, 2, QImage::Format_RGB32), 24), info));
    EXPECT_EQ(info.size, 12 * 2 + 40);
    EXPECT_EQ(info.colors, 0);
}

TEST(Dib, UsedColoursCountShortensTheTable)
{
    // 8-bit, 4 x 2, three colours in the table.
    QByteArray dib;
    plat::LeWriter w(&dib);
    // The header fields in order are: size 40, width 4, height 2, planes 1, 8 bits, no
    // compression, image size 8, two zero resolutions, 3 colours used and 0 important.
    w.u32(40); w.i32(4); w.i32(2); w.u16(1); w.u16(8); w.u32(0); w.u32(8); w.i32(0); w.i32(0);
    w.u32(3); w.u32(0);
    // Table entries are stored as blue, green, red, then a reserved byte, so the little-endian
    // value 0x000000FF puts 255 in the blue byte.
    w.u32(0x000000FF); // blue
    w.u32(0x0000FF00); // green
    w.u32(0x00FF0000); // red
    // Rows are stored bottom row first: the first four bytes are the bottom row, all index 2
    // (red), and the next four are the top row.
    const char rows[] = {2, 2, 2, 2, 0, 1, 2, 0};
    w.bytes(rows, 8);
    const QImage img = decodeDib(dib);
    ASSERT_FALSE(img.isNull());
    // The table length comes from the colours-used field, 3, not from the 256 an 8-bit depth could
    // hold.
    EXPECT_EQ(img.colorCount(), 3);
    EXPECT_EQ(img.pixel(0, 0), qRgb(0, 0, 255)); // top row is the second stored row
    EXPECT_EQ(img.pixel(1, 0), qRgb(0, 255, 0));
    EXPECT_EQ(img.pixel(2, 0), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(3, 1), qRgb(255, 0, 0));
    const auto pal = DibPalette(dib);
    ASSERT_TRUE(pal.has_value());
    EXPECT_EQ(pal->size(), 3);
    EXPECT_EQ(pal->at(2), qRgb(255, 0, 0));
    // True-colour devices never need a palette.
    testsupport::RecordingCanvas canvas;
    // The comment above states the RecordingCanvas case. A 24-bit DIB has no colour table at all,
    // so DibPalette gives nothing for it as well.
    EXPECT_FALSE(CreateDibPalette(canvas, dib).has_value());
    EXPECT_FALSE(DibPalette(encodeDib(QImage(2, 2, QImage::Format_RGB32), 24)).has_value());
}

namespace {
// Builds an 8-bit or 4-bit RLE DIB. Compression is 1 for 8 bits and 2 for 4 bits, the image size
// is the stream length, and the table holds grey entries i × 0x101010, so each index reads back
// unchanged through pixelIndex.
QByteArray rleDib(int bits, int w, int h, const QByteArray &stream, int colors)
{
    QByteArray dib;
    plat::LeWriter wr(&dib);
    wr.u32(40); wr.i32(w); wr.i32(h); wr.u16(1); wr.u16(uint16_t(bits));
    wr.u32(bits == 8 ? 1 : 2); wr.u32(uint32_t(stream.size())); wr.i32(0); wr.i32(0);
    wr.u32(uint32_t(colors)); wr.u32(0);
    for (int i = 0; i < colors; ++i)
        wr.u32(uint32_t(i * 0x101010));
    wr.bytes(stream);
    return dib;
}
// One hex digit per pixel and a '/' after each row, with the top row first; for example,
// "34500/12121/" is two rows of five.
QString indexes(const QImage &img)
{
    QString s;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x)
            s += QString::number(img.pixelIndex(x, y), 16);
        s += QLatin1Char('/');
    }
    return s;
}
} // namespace

TEST(Dib, RunLengthEncodedRows)
{
    // RLE8, 6 x 3: bottom row: run of 3 x 5, absolute 1 2 3 (padded), end of line;
    // middle row: delta (2, 0) then run 2 x 7, end of line; top row: run 6 x 9, end.
    const char rle8[] = {3, 5, 0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 2, 0, 2, 7, 0, 0, 6, 9, 0, 1};
    QImage img = decodeDib(rleDib(8, 6, 3, QByteArray(rle8, sizeof rle8), 10));
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(indexes(img), QStringLiteral("999999/007700/555123/"));

    // RLE4, 5 x 2: bottom row: run of 5 alternating 1,2; top row: absolute 3,4,5 then end.
    const char rle4[] = {5, 0x12, 0, 0, 0, 3, 0x34, 0x50, 0, 1};
    img = decodeDib(rleDib(4, 5, 2, QByteArray(rle4, sizeof rle4), 16));
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(indexes(img), QStringLiteral("34500/12121/"));

    // Runs and deltas that leave the bitmap are clipped, not written outside it.
    const char wild[] = {char(255), 1, 0, 2, char(255), char(255), 10, 2, 0, 40, 1, 2};
    img = decodeDib(rleDib(8, 4, 2, QByteArray(wild, sizeof wild), 4));
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(indexes(img), QStringLiteral("0000/1111/"));
}

TEST(Dib, CoreHeaderAndGapBeforeRows)
{
    // 12-byte core header, 8 bits, 2 x 1, three-byte colour entries.
    QByteArray dib;
    plat::LeWriter w(&dib);
    // The core header is 12 bytes with 16-bit fields: width 2, height 1, planes 1 and 8 bits. Its
    // table uses three-byte entries, blue then green then red, with entry i being (i, 0, 255 − i).
    w.u32(12); w.u16(2); w.u16(1); w.u16(1); w.u16(8);
    for (int i = 0; i < 256; ++i) {
        w.u8(uint8_t(i)); w.u8(0); w.u8(uint8_t(255 - i));
    }
    // The row is indexes 3 and 200 plus two padding bytes, making 4. Index 3 gives red 252 and
    // blue 3, and index 200 gives red 55 and blue 200.
    w.u8(3); w.u8(200); w.u16(0);
    const QImage core = decodeDib(dib);
    ASSERT_FALSE(core.isNull());
    EXPECT_EQ(core.pixel(0, 0), qRgb(252, 0, 3));
    EXPECT_EQ(core.pixel(1, 0), qRgb(55, 0, 200));

    // A file whose rows start later than the headers end, as bfOffBits allows.
    const QImage src = sampleImage(24, Rgb16::X555, 3, 2);
    QByteArray file = encodeBmpFile(src, 24);
    const QByteArray gap(10, '\x77');
    // Ten filler bytes go between the 54 header bytes and the rows. The pixel offset at byte 10
    // becomes 64 and the size at byte 2 is updated, so the decoder must follow the offset instead
    // of assuming the rows follow the headers.
    file.insert(54, gap);
    plat::putU32(file.data() + 10, 64);
    plat::putU32(file.data() + 2, uint32_t(file.size()));
    EXPECT_TRUE(samePixels(decodeBmpFile(file), src));
    // Converting to a packed DIB must drop the gap, leaving the same bytes a direct encode
    // produces.
    const QByteArray packed = bmpFileToDib(file);
    EXPECT_EQ(packed, encodeDib(src, 24));
}

TEST(Dib, ImagesThatDoNotFitTheDepthAreReduced)
{
    QImage rgb(8, 4, QImage::Format_RGB32);
    rgb.fill(qRgb(250, 10, 10));
    rgb.setPixel(0, 0, qRgb(0, 0, 0));
    // A true-colour image forced to 4 bits gets a 16-entry standard table, where (250, 10, 10)
    // maps to its nearest entry (255, 0, 0). At 1 bit the black pixel stays black.
    const QImage four = decodeDib(encodeDib(rgb, 4));
    ASSERT_EQ(four.format(), QImage::Format_Indexed8);
    EXPECT_EQ(four.colorCount(), 16);
    EXPECT_EQ(four.pixel(3, 3), qRgb(255, 0, 0)); // nearest standard colour
    const QImage one = decodeDib(encodeDib(rgb, 1));
    EXPECT_EQ(one.colorCount(), 2);
    EXPECT_EQ(one.pixel(0, 0), qRgb(0, 0, 0));
    // A depth the encoder does not support, or a null image, yields an empty result rather than a
    // guess.
    EXPECT_TRUE(encodeDib(rgb, 7).isEmpty());
    EXPECT_TRUE(encodeDib(QImage(), 24).isEmpty());
}

TEST(Dib, DrawDibStretchesTheWholeBitmap)
{
    const QImage src = sampleImage(8, Rgb16::X555, 5, 4);
    const QByteArray dib = encodeDib(src, 8);
    testsupport::RecordingCanvas canvas;
    // The whole 5 × 4 source goes into the 50 × 40 destination, and the canvas records both
    // rectangles and the raster operation as text.
    ASSERT_TRUE(DrawDib(canvas, dib, 10, 20, 50, 40));
    ASSERT_EQ(canvas.images.size(), 1u);
    EXPECT_EQ(canvas.imageDest[0], QRect(10, 20, 50, 40));
    EXPECT_TRUE(samePixels(canvas.images[0], src));
    EXPECT_EQ(canvas.calls("stretchdibits").value(0), QStringLiteral("stretchdibits [10 20 50 40] [0 0 5 4] 5x4 rop cc0020"));
    // Thirty bytes cannot hold the 40-byte header, so the call returns false and nothing more is
    // drawn.
    EXPECT_FALSE(DrawDib(canvas, dib.left(30), 0, 0, 5, 5));
    EXPECT_EQ(canvas.images.size(), 1u);
}

TEST(Dib, DamagedBitmapsAreRefused)
{
    const QByteArray good = encodeBmpFile(sampleImage(8, Rgb16::X555), 8);
    struct Patch {
        const char *what;
        int offset;
        uint32_t value;
        int width; // 2 or 4 bytes
    } patches[] = {
        {"width zero", 18, 0, 4},
        {"width negative", 18, 0x80000000u, 4},
        {"width huge", 18, 0x7FFFFFFF, 4},
        {"height huge", 22, 0x7FFFFFFF, 4},
        {"height most negative", 22, 0x80000000u, 4},
        {"both large", 18, 60000, 4},
        {"bit count 7", 28, 7, 2},
        {"bit count 0", 28, 0, 2},
        {"planes 2", 26, 2, 2},
        {"compression jpeg", 30, 4, 4},
        {"RLE4 on 8 bits", 30, 2, 4},
        {"bitfields on 8 bits", 30, 3, 4},
        {"used colours huge", 46, 0xFFFFFFFF, 4},
        {"header size huge", 14, 0x7FFFFFFF, 4},
        {"header size 39", 14, 39, 4},
    };
    for (const Patch &p : patches) {
        QByteArray bad = good;
        if (p.width == 4)
            plat::putU32(bad.data() + p.offset, p.value);
        else
            plat::putU16(bad.data() + p.offset, uint16_t(p.value));
        // "both large" also sets the height to 60000. Each value alone could be a legal dimension,
        // so only the 60000 × 60000 combination is expected to be refused.
        if (std::string(p.what) == "both large")
            plat::putU32(bad.data() + 22, 60000);
        QString error;
        // Every patch must be refused by each entry point: a null image with a non-empty message,
        // an empty DIB and a null Picture. GetDibInfo's result is not checked; the call only has
        // to return.
        EXPECT_TRUE(decodeBmpFile(bad, &error).isNull()) << p.what;
        EXPECT_FALSE(error.isEmpty()) << p.what;
        EXPECT_TRUE(bmpFileToDib(bad).isEmpty()) << p.what;
        EXPECT_TRUE(DibToBitmap(bad.mid(14)).isNull()) << p.what;
        DibInfo info;
        (void)GetDibInfo(bad.mid(14), info);
    }
    // Every truncation of every depth fails cleanly.
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        const QByteArray file = encodeBmpFile(sampleImage(bits, Rgb16::X555), bits);
        // Every prefix, from 0 bytes up to one byte short of the full file, must give a null
        // image.
        for (qsizetype n = 0; n < file.size(); ++n)
            EXPECT_TRUE(decodeBmpFile(file.left(n)).isNull()) << bits << " bits cut at " << n;
    }
    // A huge RLE bitmap promised by a few bytes of data is refused before allocating.
    const char tiny[] = {0, 1};
    // The whole stream is the end-of-bitmap code 0,1.
    EXPECT_TRUE(decodeDib(rleDib(8, 60000, 60000, QByteArray(tiny, 2), 2)).isNull());
}
