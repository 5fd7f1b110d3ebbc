/*
 * Tests the picture helpers: loading files by name and by content, keeping bitmap bytes, turning
 * WMF into EMF, the bitmap edits, mapping a crop from the view to the bitmap, fitting previews,
 * and drawing. The PictureFiles fixture writes fixture bytes or built bytes into a temporary
 * directory under chosen names, so LoadPicture sees a name and its content separately. bitCountOf
 * reads the depth back from the DIB header, patternImage builds a 16-colour indexed image, and
 * bmpFile with indexedDib builds BMP files by hand for header and compression variants. One test
 * takes each loadable bitmap through a saved and reopened design and compares its pixels.
 */
#include "pictures/PictureHelpers.h"
#include "files/DesignFile.h"
#include "layout/LayoutRecord.h"
#include "model/SurfaceModel.h"
#include "model/TObjectManager.h"
#include "platform/ByteIO.h"
#include "platform/bmp/BmpCodec.h"
#include "platform/bmp/Dib.h"
#include "platform/metafile/EmfRecorder.h"
#include "platform/metafile/Metafile.h"

#include "MetafileBuilders.h"
#include "RecordingCanvas.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pictures;

namespace {

// Each test gets its own QTemporaryDir, so the files written by copy and put are removed when the
// test ends.
class PictureFiles : public ::testing::Test {
protected:
    // Holds every file a test writes; writing the same name again replaces the earlier file, as
    // the round-trip loop does with picture.bmp.
    QTemporaryDir dir;
    // Copies a fixture under another name (the loader looks at names and at bytes).
    QString copy(const char *fixture, const QString &name)
    {
        // An empty read is recorded as a failure, but the empty bytes are still written, so the
        // case goes on and fails on its own assertions as well.
        const QByteArray bytes = testsupport::readFile(testsupport::fixture(QStringLiteral("pictures/") + QLatin1String(fixture)));
        EXPECT_FALSE(bytes.isEmpty()) << fixture;
        return put(name, bytes);
    }
    // Writes the bytes under the name inside the temporary directory and returns the full path; a
    // failed write is recorded, and the path is still returned.
    QString put(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(testsupport::writeFile(path, bytes));
        return path;
    }
};

// Gets the depth by converting the picture with BitmapToDib and parsing the header; an unparsable
// DIB gives 0, which matches none of the expected depths, so it shows up as a mismatch.
int bitCountOf(const plat::Picture &p)
{
    plat::bmp::DibHeader h;
    const QByteArray dib = plat::bmp::BitmapToDib(p);
    if (!plat::bmp::parseDibHeader(dib.constData(), dib.size(), h))
        return 0;
    return h.bitCount;
}

// Each pixel's index is (x + 3y) mod 16, so (2, 1) gets 5; rows are shifted by 3 against each
// other, so a wrong rotation or mirror changes the colours. Entry i of the table is (16i, 255 -
// 16i, 77i & 0xFF), so entry 5 is (80, 175, 129).
QImage patternImage(int w, int h)
{
    QImage img(w, h, QImage::Format_Indexed8);
    QVector<QRgb> table;
    for (int i = 0; i < 16; ++i)
        table << qRgb(i * 16, 255 - i * 16, (i * 77) & 0xFF);
    img.setColorTable(table);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.scanLine(y)[x] = uchar((x + 3 * y) % 16);
    return img;
}

} // namespace

TEST_F(PictureFiles, LoadPictureByExtensionAndRealFormat)
{
    // Each case names the fixture to copy, the name to save it under, the reduce flag for
    // LoadPicture and the depth it expects.
    const struct {
        const char *fixture;
        const char *name;
        bool reduce;
        int bits; // 0: no picture
    } cases[] = {
        {"photo.jpg", "photo.jpg", false, 24},
        {"photo.jpg", "photo.JPG", true, 8},       // reduce asks for 256 colours
        {"png_named.JPG", "png_named.JPG", false, 4}, // a PNG under a JPEG name: read as PNG
        {"truecolor.png", "truecolor.png", true, 8},
        {"truecolor.png", "truecolor.png", false, 24},
        {"anim.gif", "anim.gif", false, 8},         // GIF is read (first frame)
        {"lzw.tif", "lzw.TIF", false, 24},
        {"pcx24.pcx", "pcx24.pcx", false, 24},
        {"pcx8.pcx", "pcx8.PCX", true, 8},
        {"photo.jpg", "photo.jpeg", false, 0},      // extension not offered
        {"photo.jpg", "photo.tiff", false, 0},
        {"photo.jpg", "photo", false, 0},
        {"truecolor.png", "truecolor.bmp", false, 24}, // the bytes decide
    };
    for (const auto &c : cases) {
        const plat::Picture p = LoadPicture(copy(c.fixture, QLatin1String(c.name)), c.reduce);
        if (c.bits == 0) {
            EXPECT_TRUE(p.isNull()) << c.name;
            continue;
        }
        ASSERT_TRUE(p.isBitmap()) << c.name;
        EXPECT_EQ(bitCountOf(p), c.bits) << c.name;
        // Every fixture is 16 x 12, so the size must survive any depth reduction.
        EXPECT_EQ(pictureSize(p), QSize(16, 12)) << c.name;
        const QImage img = decodePicture(p);
        ASSERT_FALSE(img.isNull());
        // Every other fixture must decode to pure blue at (12, 6), including the loads reduced to
        // 8 bits.
        if (std::string(c.fixture) != "anim.gif" && std::string(c.fixture) != "photo.jpg") {
            EXPECT_EQ(img.pixel(12, 6), qRgb(0, 0, 255)) << c.name;
        }
    }
    // A file that does not exist, a zero-length file and plain text under a .bmp name each give a
    // null picture and do not raise an error.
    EXPECT_TRUE(LoadPicture(dir.filePath(QStringLiteral("missing.bmp")), false).isNull());
    EXPECT_TRUE(LoadPicture(put(QStringLiteral("empty.png"), QByteArray()), false).isNull());
    EXPECT_TRUE(LoadPicture(put(QStringLiteral("text.bmp"), QByteArray("just some text")), false).isNull());
    // A metafile under a bitmap's name is not a bitmap.
    EXPECT_TRUE(LoadPicture(put(QStringLiteral("meta.bmp"), testsupport::sampleWmf()), false).isNull());
}

TEST_F(PictureFiles, BitmapsKeepTheirBytesAndMetafilesBecomeEmf)
{
    // An 8-bit BMP: loaded as it is, so writing it back gives the same bytes.
    const QByteArray bmp = plat::bmp::encodeBmpFile(patternImage(9, 5), 8);
    // The file is loaded with reduce set, yet the bytes come back the same, so an 8-bit BMP is
    // kept as it is.
    const plat::Picture loaded = LoadPicture(put(QStringLiteral("p.bmp"), bmp), true);
    ASSERT_TRUE(loaded.isBitmap());
    EXPECT_EQ(loaded.bytes(), bmp);

    const QByteArray wmf = testsupport::sampleWmf();
    // An upper-case .WMF name is accepted, and the result is a metafile whose bytes are EMF, the
    // same as wmfToEmf gives.
    const plat::Picture fromWmf = LoadPicture(put(QStringLiteral("s.WMF"), wmf), false);
    ASSERT_TRUE(fromWmf.isMetafile());
    EXPECT_EQ(plat::metafile::detectKind(fromWmf.bytes()), plat::metafile::Kind::Emf);
    EXPECT_EQ(fromWmf.bytes(), plat::metafile::wmfToEmf(wmf));
    // measureEmf over the whole buffer must give the buffer's length, so the converted EMF carries
    // nothing past its measured end.
    EXPECT_EQ(plat::Picture::measureEmf(fromWmf.bytes().constData(), fromWmf.bytes().size()), fromWmf.bytes().size());

    const QByteArray emf = fromWmf.bytes();
    const plat::Picture fromEmf = LoadPicture(put(QStringLiteral("s.emf"), emf), false);
    ASSERT_TRUE(fromEmf.isMetafile());
    EXPECT_EQ(fromEmf.bytes(), emf);
    // The first 200 bytes of a valid EMF are refused, and so are BMP bytes under a .wmf name: a
    // metafile name needs metafile content.
    EXPECT_TRUE(LoadPicture(put(QStringLiteral("broken.emf"), emf.left(200)), false).isNull());
    EXPECT_TRUE(LoadPicture(put(QStringLiteral("photo.wmf"), bmp), false).isNull());

    // Bitmap edits refuse metafiles.
    EXPECT_TRUE(RotateBitmap(fromEmf).isNull());
    EXPECT_TRUE(MirrorVertical(fromEmf).isNull());
    EXPECT_TRUE(CropBitmap(fromEmf, QRect(0, 0, 5, 5)).isNull());
}

namespace {

// A BMP file around a DIB, its size field the bytes it has.
QByteArray bmpFile(const QByteArray &dib, int colorEntries, int entrySize = 4)
{
    // Builds the 14-byte file header: "BM", the total size of 14 plus the DIB, a zero reserved
    // field, and the pixel offset. For the RLE8 case the DIB is 40 + 40 + 14 = 94 bytes, so the
    // file is 108 bytes and the offset is 14 + 40 + 10 * 4 = 94.
    QByteArray file;
    plat::LeWriter w(&file);
    // The header size is read from the DIB's first four bytes, so the DIB must begin with its own
    // header.
    const uint32_t headerSize = plat::getU32(dib.constData());
    w.u8('B');
    w.u8('M');
    w.u32(uint32_t(14 + dib.size()));
    w.u32(0);
    w.u32(uint32_t(14 + headerSize + colorEntries * entrySize));
    w.bytes(dib);
    return file;
}

// An 8-bit (RLE8) or 4-bit (RLE4) bitmap, 6 x 2, of `colors` table entries whose size
// field says `sizeImage` (0: the stream's own size).
QByteArray indexedDib(int bits, int compression, const QByteArray &pixels, int colors, uint32_t sizeImage = 0)
{
    // Writes a 40-byte info header for a 6 x 2 bitmap with a positive height, so rows run
    // bottom-up. Planes is 1, resolution is zero, colours-used is set to `colors`, and the
    // important-colours count is 0. Then come the table entries and the pixels.
    QByteArray dib;
    plat::LeWriter w(&dib);
    w.u32(40); w.i32(6); w.i32(2); w.u16(1); w.u16(uint16_t(bits));
    w.u32(uint32_t(compression)); w.u32(sizeImage ? sizeImage : uint32_t(pixels.size())); w.i32(0); w.i32(0);
    w.u32(uint32_t(colors)); w.u32(0);
    for (int i = 0; i < colors; ++i)
        w.u32(uint32_t((i * 0x0F0B07) & 0xFFFFFF));
    w.bytes(pixels);
    return dib;
}

} // namespace

TEST_F(PictureFiles, EveryBitmapTheLoaderTakesSurvivesSavingADesignAndOpeningItAgain)
{
    using plat::bmp::Rgb16;
    // pattern feeds the indexed encodings and photo, a gradient, feeds the 16-, 24- and 32-bit
    // ones.
    const QImage pattern = patternImage(6, 2);
    QImage photo(6, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 6; ++x)
            photo.setPixel(x, y, qRgb(x * 40, y * 120, 200 - x * 30));
    // As RLE8: a run of three 5s, then an absolute group of 1, 2, 3 with a pad byte to keep word
    // alignment, then end of line, a run of six 9s and end of bitmap. That decodes to the bottom
    // row 5 5 5 1 2 3 and the top row 9 9 9 9 9 9.
    const char rle8[] = {3, 5, 0, 3, 1, 2, 3, 0, 0, 0, 6, 9, 0, 1};
    // As RLE4: six pixels alternating 1 and 2, end of line, then absolute pixels 3 to 8 in three
    // bytes with one pad byte, then end of bitmap.
    const char rle4[] = {6, 0x12, 0, 0, 0, 6, 0x34, 0x56, 0x78, 0, 0, 1};
    QByteArray core;
    {
        // Uses the core header's 16-bit width and height and three-byte table entries in blue,
        // green, red order. Entry i is blue i, green i/2 and red 255 - i. The pixels follow: two
        // rows of 6 bytes, each padded to 8.
        plat::LeWriter w(&core); // 12-byte header, 8 bits, three-byte colour entries
        w.u32(12); w.u16(6); w.u16(2); w.u16(1); w.u16(8);
        for (int i = 0; i < 256; ++i) {
            w.u8(uint8_t(i)); w.u8(uint8_t(i / 2)); w.u8(uint8_t(255 - i));
        }
        for (int i = 0; i < 16; ++i)
            w.u8(uint8_t(i * 13));
    }
    // Two 6-pixel rows padded to 8 bytes, all index 2, behind a colour table of 300 entries, more
    // than 8 bits can address.
    const QByteArray eightBitRows(16, '\x02');
    const struct {
        const char *name;
        QByteArray file;
    } cases[] = {
        {"1 bit", plat::bmp::encodeBmpFile(pattern, 1)},
        {"4 bits", plat::bmp::encodeBmpFile(pattern, 4)},
        {"8 bits", plat::bmp::encodeBmpFile(pattern, 8)},
        {"16 bits 5-5-5", plat::bmp::encodeBmpFile(photo, 16, Rgb16::X555)},
        {"16 bits 5-6-5", plat::bmp::encodeBmpFile(photo, 16, Rgb16::R565)},
        {"24 bits", plat::bmp::encodeBmpFile(photo, 24)},
        {"24 bits top-down", plat::bmp::encodeBmpFile(photo, 24, Rgb16::X555, true)},
        {"32 bits", plat::bmp::encodeBmpFile(photo, 32)},
        {"core header", bmpFile(core, 256, 3)},
        {"RLE8", bmpFile(indexedDib(8, 1, QByteArray(rle8, sizeof rle8), 10), 10)},
        {"RLE4", bmpFile(indexedDib(4, 2, QByteArray(rle4, sizeof rle4), 16), 16)},
        {"RLE8 whose size field exceeds its data", bmpFile(indexedDib(8, 1, QByteArray(rle8, sizeof rle8), 10, 4096), 10)},
        {"colour table of 300 entries", bmpFile(indexedDib(8, 0, eightBitRows, 300), 300)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case is written as picture.bmp over the one before it.
        const plat::Picture loaded = LoadPicture(put(QStringLiteral("picture.bmp"), c.file), false);
        // A refused file fails only its own case; the loop goes on to the next one.
        if (loaded.isNull()) {
            // A bitmap the loader refuses never reaches a design.
            ADD_FAILURE() << "not loaded";
            continue;
        }
        const QImage shown = decodePicture(loaded);
        ASSERT_FALSE(shown.isNull());

        // The loaded picture becomes the background of a 350 x 200 surface, and the design is
        // written out to bytes with the business-card layout.
        model::SurfaceModel surface;
        model::TObjectManager manager(&surface);
        surface.setSize(QSize(350, 200));
        manager.SwitchRegion(-1, -1, 0, 0, 100);
        surface.setBackground(loaded);
        const layout::LayoutRecord layout = layout::businessCardLayout();
        const QByteArray design = files::designBytes(manager, layout, QString(), 100, 0, 0, false);

        model::SurfaceModel reopenedSurface;
        model::TObjectManager reopened(&reopenedSurface);
        // The bytes are read back into a fresh model and must give ResultOk; the optional outputs
        // are passed as null.
        ASSERT_EQ(files::readDesignBytes(reopened, design, nullptr, nullptr, nullptr), files::ResultOk);
        const QImage back = decodePicture(reopenedSurface.background());
        ASSERT_EQ(back.size(), shown.size());
        // The reference is the decoded loaded picture, not the source image, and only RGB is
        // compared with alpha masked off. So the check is that saving and reopening change nothing
        // that is shown.
        for (int y = 0; y < back.height(); ++y)
            for (int x = 0; x < back.width(); ++x)
                ASSERT_EQ(back.pixel(x, y) & 0xFFFFFF, shown.pixel(x, y) & 0xFFFFFF) << x << "," << y;
    }
}

TEST(PictureEdits, RotateMirrorAndCropKeepTheDepth)
{
    const QImage src = patternImage(7, 3);
    // A 7 x 3 picture at 4 bits, so each edit must write back packed 4-bit rows.
    const plat::Picture pic = plat::Picture::bitmap(plat::bmp::encodeBmpFile(src, 4));

    const plat::Picture turned = RotateBitmap(pic);
    ASSERT_TRUE(turned.isBitmap());
    EXPECT_EQ(bitCountOf(turned), 4);
    const QImage t = decodePicture(turned);
    ASSERT_EQ(t.size(), QSize(3, 7));
    // Source (x, y) must land at (2 - y, x) in the 3 x 7 result, so source (0, 0) becomes the new
    // top-right (2, 0).
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x)
            ASSERT_EQ(t.pixel(2 - y, x), src.pixel(x, y)); // a quarter turn clockwise

    // By the index checks, MirrorVertical swaps left and right with (x, y) to (6 - x, y), and
    // MirrorHorizontal swaps top and bottom with (x, y) to (x, 2 - y).
    const QImage lr = decodePicture(MirrorVertical(pic));
    const QImage tb = decodePicture(MirrorHorizontal(pic));
    ASSERT_EQ(lr.size(), src.size());
    ASSERT_EQ(tb.size(), src.size());
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 7; ++x) {
            ASSERT_EQ(lr.pixel(6 - x, y), src.pixel(x, y));
            ASSERT_EQ(tb.pixel(x, 2 - y), src.pixel(x, y));
        }
    }
    EXPECT_EQ(bitCountOf(MirrorHorizontal(pic)), 4);

    // The rectangle covers rows 1 to 5, but the bitmap has only rows 0 to 2, so it is clipped to
    // rows 1 and 2: 4 x 2, with (0, 0) from (2, 1) and (3, 1) from (5, 2).
    const plat::Picture cut = CropBitmap(pic, QRect(2, 1, 4, 5)); // cut to the bitmap: 4 x 2
    const QImage c = decodePicture(cut);
    ASSERT_EQ(c.size(), QSize(4, 2));
    EXPECT_EQ(c.pixel(0, 0), src.pixel(2, 1));
    EXPECT_EQ(c.pixel(3, 1), src.pixel(5, 2));
    // A rectangle wholly outside the bitmap gives a null picture rather than an empty bitmap.
    EXPECT_TRUE(CropBitmap(pic, QRect(50, 50, 4, 4)).isNull());

    // The data starts with the BMP signature but has no valid headers, so the edits and
    // decodePicture each return null; a default Picture is refused too.
    const plat::Picture junk = plat::Picture::bitmap(QByteArray("BMjunk"));
    EXPECT_TRUE(RotateBitmap(junk).isNull());
    EXPECT_TRUE(MirrorHorizontal(junk).isNull());
    EXPECT_TRUE(decodePicture(junk).isNull());
    EXPECT_TRUE(RotateBitmap(plat::Picture()).isNull());
}

TEST(PictureEdits, CropRectangleFromTheView)
{
    // The crop rectangle at its first place on a 316 x 314 bitmap in the 158 x 157 view.
    EXPECT_EQ(cropRectFromView(QRect(8, 8, 57, 57), QRect(4, 4, 158, 157), QSize(316, 314)), QRect(8, 8, 114, 114));
    // A crop covering the whole view of a 79 x 50 bitmap gives exactly the bitmap's bounds.
    EXPECT_EQ(cropRectFromView(QRect(4, 4, 158, 157), QRect(4, 4, 158, 157), QSize(79, 50)), QRect(0, 0, 79, 50));
    // A view of zero width gives an empty rectangle.
    EXPECT_EQ(cropRectFromView(QRect(10, 10, 5, 5), QRect(4, 4, 0, 157), QSize(79, 50)), QRect());
    QImage big(316, 314, QImage::Format_RGB32);
    big.fill(qRgb(1, 2, 3));
    // A single red marker at (8, 8) checks that the computed crop starts exactly there.
    big.setPixel(8, 8, qRgb(200, 0, 0));
    const plat::Picture cut = CropBitmap(plat::Picture::bitmap(plat::bmp::encodeBmpFile(big, 24)),
                                         cropRectFromView(QRect(8, 8, 57, 57), QRect(4, 4, 158, 157), QSize(316, 314)));
    const QImage c = decodePicture(cut);
    ASSERT_EQ(c.size(), QSize(114, 114));
    EXPECT_EQ(c.pixel(0, 0), qRgb(200, 0, 0));
    // A picture shown with bands above and below: the crop counts from where it shows.
    EXPECT_EQ(cropRectFromView(QRect(4, 64, 79, 10), QRect(4, 44, 158, 79), QSize(316, 158)), QRect(0, 40, 158, 20));
}

TEST(PictureEdits, PreviewsKeepThePicturesProportions)
{
    // The fitted scale is the smaller of the two ratios. For 200 x 50 that is 158/200 = 0.79,
    // giving 158 x 39, centred at y = 4 + (157 - 39)/2 = 63. For 10 x 10 it is 157/10, giving 157
    // x 157.
    const QRect area(4, 4, 158, 157);
    const struct {
        QSize picture;
        QRect expected;
    } cases[] = {
        {{316, 314}, {4, 4, 158, 157}},  // nearly square: fills the area
        {{200, 50}, {4, 63, 158, 39}},   // wide: bands above and below
        {{50, 200}, {63, 4, 39, 157}},   // tall: bands left and right
        {{10, 10}, {4, 4, 157, 157}},    // small pictures grow to fit
        {{0, 10}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fittedRect(c.picture, area), c.expected) << c.picture.width() << " x " << c.picture.height();
}

TEST(PictureDrawing, BitmapsStretchAndMetafilesPlay)
{
    const QImage src = patternImage(5, 4);
    const plat::Picture bitmap = plat::Picture::bitmap(plat::bmp::encodeBmpFile(src, 8));
    testsupport::RecordingCanvas c;
    // The whole 5 x 4 source goes through one stretch onto the 50 x 40 target with SRCCOPY
    // (cc0020).
    ASSERT_TRUE(drawPicture(c, bitmap, QRect(10, 10, 50, 40)));
    EXPECT_EQ(c.calls(QStringLiteral("stretchdibits")), QStringList{QStringLiteral("stretchdibits [10 10 50 40] [0 0 5 4] 5x4 rop cc0020")});

    const plat::Picture meta = plat::Picture::metafile(plat::metafile::wmfToEmf(testsupport::sampleWmf()));
    ASSERT_TRUE(meta.isMetafile());
    testsupport::RecordingCanvas m;
    ASSERT_TRUE(drawPicture(m, meta, QRect(0, 0, 96, 48)));
    EXPECT_FALSE(m.calls(QStringLiteral("rectangle")).isEmpty());
    // After playback the recording canvas's depth must be back at 0.
    EXPECT_EQ(m.depth(), 0);
    // A null picture, and bytes marked as a metafile that are not one, both make drawPicture
    // return false.
    EXPECT_FALSE(drawPicture(m, plat::Picture(), QRect(0, 0, 5, 5)));
    EXPECT_FALSE(drawPicture(m, plat::Picture::metafile(QByteArray("nothing")), QRect(0, 0, 5, 5)));

    // A metafile in pixels: the sample's filled rectangle (20,10)-(200,100) of 1000 x 500
    // shows at its natural size of 96 x 48.
    const QImage img = decodePicture(meta);
    ASSERT_EQ(img.size(), QSize(96, 48));
    EXPECT_EQ(img.pixel(15, 7), qRgb(0xBB, 0xCC, 0xAA));
    EXPECT_EQ(qAlpha(img.pixel(60, 45)), 0); // nothing drawn there: transparent
    EXPECT_EQ(pictureSize(meta), QSize(96, 48));
}
