/*
 * Reads an image file's header for its size, bit depth and whether it uses a palette, then decodes
 * raster files into DIB bytes, and turns images and DIBs a quarter turn. The usual path is
 * fileInfo, then requestedBitDepth, then readDib. readDib rounds the requested depth up to a DIB
 * depth, widens 1-bit images, puts transparency on white and dithers to 256 colours when 8 bits
 * are asked for. A BMP already at that depth is returned byte for byte when its headers still
 * measure to its own length.
 */
#include "platform/imaging/Imaging.h"

#include "platform/ByteIO.h"
#include "platform/Picture.h"
#include "platform/bmp/BmpCodec.h"
#include "platform/imaging/PcxReader.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>

namespace plat::imaging {

namespace {

// Reads TIFF's first directory for size, bits per sample, samples per pixel and the
// photometric interpretation. Every offset is checked.
bool tiffInfo(const QByteArray &b, FileInfo &info)
{
    // "MM" marks big-endian TIFF; any other start is read as little-endian.
    const bool big = b.startsWith("MM");
    const auto *p = reinterpret_cast<const uchar *>(b.constData());
    const qsizetype n = b.size();
    // Offsets outside the buffer read as 0 instead of failing, so a truncated entry gives zero
    // fields, and the depth checks below reject a zero depth.
    auto u16 = [&](qsizetype o) -> uint32_t {
        if (o < 0 || o + 2 > n)
            return 0;
        return big ? (uint32_t(p[o]) << 8 | p[o + 1]) : (uint32_t(p[o + 1]) << 8 | p[o]);
    };
    auto u32 = [&](qsizetype o) -> uint32_t {
        if (o < 0 || o + 4 > n)
            return 0;
        return big ? (uint32_t(p[o]) << 24 | uint32_t(p[o + 1]) << 16 | uint32_t(p[o + 2]) << 8 | p[o + 3])
                   : (uint32_t(p[o + 3]) << 24 | uint32_t(p[o + 2]) << 16 | uint32_t(p[o + 1]) << 8 | p[o]);
    };
    // The first directory offset sits at byte 4; it must lie past the 8-byte header and leave room
    // for the 2-byte entry count.
    const qsizetype ifd = u32(4);
    if (ifd < 8 || ifd + 2 > n)
        return false;
    const uint32_t count = u16(ifd);
    // Each entry is 12 bytes, so for example 10 entries at offset 8 need 8 + 2 + 120 = 130 bytes.
    if (ifd + 2 + qsizetype(count) * 12 > n)
        return false;
    uint32_t bps = 1, spp = 1, photometric = 1;
    for (uint32_t i = 0; i < count; ++i) {
        const qsizetype e = ifd + 2 + qsizetype(i) * 12;
        const uint32_t tag = u16(e), type = u16(e + 2), cnt = u32(e + 4);
        // Type 3 (SHORT) values sit in the low 16 bits at e+8; every other type is read as 32
        // bits.
        auto value = [&]() -> uint32_t { return type == 3 ? u16(e + 8) : u32(e + 8); };
        switch (tag) {
        case 256: info.width = int(value()); break;
        case 257: info.height = int(value()); break;
        case 258:
            // When the values fit in the 4-byte field (up to two shorts, or one long) they are
            // inline; otherwise the field is an offset and the first value there is used, so RGB
            // with three shorts of 8 gives 8.
            bps = (cnt <= (type == 3 ? 2u : 1u)) ? value() : (type == 3 ? u16(u32(e + 8)) : u32(u32(e + 8)));
            break;
        case 262: photometric = value(); break;
        case 277: spp = value(); break;
        default: break;
        }
    }
    // The depth is bits per sample times samples per pixel, for example 8 * 3 = 24.
    if (bps == 0 || bps > 32 || spp == 0 || spp > 8)
        return false;
    info.bitDepth = int(bps * spp);
    info.colorMapped = photometric == 3 ? 1 : 0;
    return true;
}

// Walks JPEG marker segments after the SOI marker until the first start-of-frame, which holds the
// size and depth.
bool jpegInfo(const QByteArray &b, FileInfo &info)
{
    const auto *p = reinterpret_cast<const uchar *>(b.constData());
    const qsizetype n = b.size();
    qsizetype i = 2;
    while (i + 4 <= n) {
        if (p[i] != 0xFF)
            return false;
        const int m = p[i + 1];
        // Fill bytes before a marker are skipped one at a time.
        if (m == 0xFF) { // fill byte
            ++i;
            continue;
        }
        // SOI, TEM and RST0 to RST7 carry no length field, so only their 2 marker bytes are
        // skipped.
        if (m == 0xD8 || m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {
            i += 2;
            continue;
        }
        // The big-endian length counts its own 2 bytes but not the marker, hence the next marker
        // at i + 2 + len.
        const qsizetype len = (qsizetype(p[i + 2]) << 8) | p[i + 3];
        if (len < 2)
            return false;
        // C4 (DHT), C8 (JPG) and CC (DAC) lie in the range but are not frame headers.
        const bool sof = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
        if (sof) {
            if (i + 10 > n)
                return false;
            const int precision = p[i + 4];
            info.height = (p[i + 5] << 8) | p[i + 6];
            info.width = (p[i + 7] << 8) | p[i + 8];
            // Precision times component count, for example 8 * 3 = 24.
            info.bitDepth = precision * p[i + 9];
            return info.bitDepth > 0;
        }
        // Reaching start of scan or end of image before any frame header means no size can be
        // found.
        if (m == 0xDA || m == 0xD9)
            return false;
        i += 2 + len;
    }
    return false;
}

// Rounds any depth up to a DIB depth: 2 gives 4, 16 gives 24, 48 gives 24, 36 or 64 give 32.
int dibDepthFor(int bitDepth)
{
    if (bitDepth <= 1)
        return 1;
    if (bitDepth <= 4)
        return 4;
    if (bitDepth <= 8)
        return 8;
    if (bitDepth <= 24 || bitDepth == 48)
        return 24;
    return 32;
}

// Puts transparent and half-transparent pixels on white; indexed images keep their
// indexes (only the table changes).
QImage onWhite(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return image;
    if (image.format() == QImage::Format_Indexed8) {
        QImage out = image;
        QVector<QRgb> table = out.colorTable();
        for (QRgb &c : table) {
            const int a = qAlpha(c);
            // Each entry is blended on white as (c * a + 255 * (255 - a)) / 255; red 200 at alpha
            // 128 becomes 227.
            c = qRgb((qRed(c) * a + 255 * (255 - a)) / 255, (qGreen(c) * a + 255 * (255 - a)) / 255,
                     (qBlue(c) * a + 255 * (255 - a)) / 255);
        }
        out.setColorTable(table);
        return out;
    }
    // Other formats are drawn over a white RGB32 image, so alpha is blended by the painter.
    QImage out(image.size(), QImage::Format_RGB32);
    if (out.isNull())
        return {};
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.drawImage(0, 0, image);
    painter.end();
    return out;
}

// A design finds the length of a picture from the picture's own headers. A bitmap whose
// headers promise more than its bytes (an RLE bitmap whose size field exceeds its data)
// or describe what the reader refuses (a colour table of more than 256 entries) would
// make a design that no longer opens, so such a bitmap is written anew.
bool storableAsIs(const QByteArray &dib)
{
    // The DIB passes only when its BMP file form measures to exactly its own length.
    const QByteArray file = bmp::dibToBmpFile(dib);
    return !file.isEmpty() && Picture::measureBmp(file.constData(), file.size()) == file.size();
}

} // namespace

bool fileInfo(const QByteArray &bytes, FileInfo &info)
{
    // Cleared first so fields a format does not set keep their defaults.
    info = FileInfo{};
    // Only the first 128 bytes decide the format.
    info.format = detectFormat(bytes.left(128));
    info.formatName = formatName(info.format);
    LeReader r(bytes);
    switch (info.format) {
    case ImageFormat::Bmp: {
        bmp::DibHeader h;
        if (!bmp::parseDibHeader(bytes.constData() + 14, bytes.size() - 14, h))
            return false;
        info.width = h.width;
        info.height = h.height;
        info.bitDepth = h.bitCount;
        info.colorMapped = h.bitCount <= 8 ? 1 : 0;
        return true;
    }
    case ImageFormat::Png: {
        // 33 bytes cover the signature and the whole IHDR chunk; width is at 16, height at 20,
        // depth and colour type at 24 and 25.
        if (!r.has(0, 33))
            return false;
        const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
        info.width = int((uint32_t(p[16]) << 24) | (p[17] << 16) | (p[18] << 8) | p[19]);
        info.height = int((uint32_t(p[20]) << 24) | (p[21] << 16) | (p[22] << 8) | p[23]);
        const int depth = p[24], type = p[25];
        // Channels per colour type: 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA; any other
        // type gives 0 and fails. RGBA at 8 bits reports 32.
        const int channels = type == 0 ? 1 : type == 2 ? 3 : type == 3 ? 1 : type == 4 ? 2 : type == 6 ? 4 : 0;
        if (!channels || !depth)
            return false;
        info.bitDepth = depth * channels;
        info.colorMapped = type == 3 ? 1 : 0;
        return true;
    }
    case ImageFormat::Jpeg:
        return jpegInfo(bytes, info);
    case ImageFormat::Gif:
        if (!r.has(0, 13))
            return false;
        // The screen width and height are little-endian at 6 and 8; GIF is always reported as
        // 8-bit and palette-based.
        info.width = r.u16At(6);
        info.height = r.u16At(8);
        info.bitDepth = 8;
        info.colorMapped = 1;
        return true;
    case ImageFormat::Tiff:
        return tiffInfo(bytes, info);
    case ImageFormat::Pcx: {
        // The window corners at 4, 6, 8 and 10 are inclusive, hence the + 1; 3 or 4 planes at byte
        // 65 count as not palette-based.
        info.width = r.u16At(8) - r.u16At(4) + 1;
        info.height = r.u16At(10) - r.u16At(6) + 1;
        info.bitDepth = pcxBitDepth(bytes);
        info.colorMapped = r.u8At(65) == 3 || r.u8At(65) == 4 ? 0 : 1;
        return info.width > 0 && info.height > 0 && info.bitDepth > 0;
    }
    case ImageFormat::PlaceableWmf:
    case ImageFormat::Wmf:
    case ImageFormat::Emf:
        // Metafiles succeed with only the format fields set.
        return true; // metafiles have no bit depth
    case ImageFormat::Unknown:
        break;
    }
    return false;
}

bool fileInfo(const QString &path, FileInfo &info)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return fileInfo(f.readAll(), info);
}

int requestedBitDepth(const FileInfo &info, bool reduce)
{
    // Reducing asks for 8 bits only from images without a palette; palette images keep their own
    // depth.
    if (reduce && info.colorMapped == 0)
        return 8;
    return info.bitDepth;
}

QByteArray readDib(const QByteArray &bytes, const QString &formatName, int bitDepth, QString *error)
{
    const QString name = formatName.toUpper();
    const int depth = dibDepthFor(bitDepth);
    QImage image;
    if (name == QLatin1String("BMP")) {
        bmp::DibHeader h;
        const QByteArray dib = bmp::bmpFileToDib(bytes);
        if (dib.isEmpty()) {
            if (error)
                *error = QStringLiteral("not a readable bitmap");
            return {};
        }
        // Already what was asked for: keep the file's own encoding, when a design can hold
        // it as it is.
        if (bmp::parseDibHeader(dib.constData(), dib.size(), h) && h.bitCount == depth && storableAsIs(dib))
            return dib;
        image = bmp::decodeDib(dib, error);
    } else if (name == QLatin1String("PCX")) {
        image = readPcx(bytes, error);
    } else if (name == QLatin1String("JPEG") || name == QLatin1String("PNG") || name == QLatin1String("GIF")
               || name == QLatin1String("TIFF")) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        // The upper-cased name is lowered again to pick the decoder, and content sniffing is off,
        // so the name alone decides.
        QImageReader reader(&buffer, name.toLower().toLatin1());
        reader.setDecideFormatFromContent(false);
        image = reader.read(); // the first frame of animated pictures
        if (image.isNull() && error)
            *error = reader.errorString();
    } else {
        if (error)
            *error = QStringLiteral("format %1 is not read").arg(formatName);
        return {};
    }
    if (image.isNull())
        return {};
    // 1-bit images are widened to 8-bit indexes so onWhite and the reduction see a palette format.
    if (image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB)
        image = image.convertToFormat(QImage::Format_Indexed8);
    image = onWhite(image);
    if (image.isNull())
        return {};
    // Only an 8-bit target is dithered; other depths go to encodeDib as they are.
    if (depth == 8)
        image = reduceTo256Colors(image);
    return bmp::encodeDib(image, depth);
}

QImage reduceTo256Colors(const QImage &image)
{
    if (image.format() == QImage::Format_Indexed8)
        return image;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // Going through RGB32 drops alpha before Qt picks a palette and diffuses the error.
    return rgb.convertToFormat(QImage::Format_Indexed8, Qt::AutoColor | Qt::DiffuseDither);
}

QImage rotateQuarter(const QImage &image, bool clockwise)
{
    if (image.isNull())
        return {};
    const bool indexed = image.format() == QImage::Format_Indexed8;
    // Indexed images are copied byte by byte; others become 32-bit so each pixel is one QRgb.
    const QImage src = indexed ? image
                               : image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                               : QImage::Format_RGB32);
    const int w = src.width(), h = src.height();
    // Width and height swap, so 3x2 becomes 2x3; the resolutions swap below too.
    QImage out(h, w, src.format());
    if (out.isNull())
        return {};
    if (indexed)
        out.setColorTable(src.colorTable());
    out.setDotsPerMeterX(src.dotsPerMeterY());
    out.setDotsPerMeterY(src.dotsPerMeterX());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Clockwise: (x, y) goes to (h-1-y, x); counter-clockwise to (y, w-1-x).
            const int nx = clockwise ? h - 1 - y : y;
            const int ny = clockwise ? x : w - 1 - x;
            if (indexed)
                out.scanLine(ny)[nx] = src.constScanLine(y)[x];
            else
                reinterpret_cast<QRgb *>(out.scanLine(ny))[nx] = reinterpret_cast<const QRgb *>(src.constScanLine(y))[x];
        }
    }
    return out;
}

bool RotateDib90(QByteArray &dib, int direction)
{
    bmp::DibHeader h;
    if (!bmp::parseDibHeader(dib.constData(), dib.size(), h))
        return false;
    const QImage image = bmp::decodeDib(dib);
    if (image.isNull())
        return false;
    // Direction 0 turns clockwise; any other value turns counter-clockwise.
    const QImage turned = rotateQuarter(image, direction == 0);
    if (turned.isNull())
        return false;
    // 16-bit bitfields with a green mask of 0x07E0 are kept as 565, other 16-bit as 555; bit count
    // and row order follow the source header.
    const bool r565 = h.bitCount == 16 && h.compression == bmp::BI_BITFIELDS && h.masks[1] == 0x07E0;
    QByteArray out = bmp::encodeDib(turned, h.bitCount, r565 ? bmp::Rgb16::R565 : bmp::Rgb16::X555, h.topDown);
    if (out.isEmpty())
        return false;
    // The DIB is replaced only after every step has succeeded; any failure leaves it untouched.
    dib = std::move(out);
    return true;
}

} // namespace plat::imaging
