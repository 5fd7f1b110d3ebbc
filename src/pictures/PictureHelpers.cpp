/*
 * Loads picture files as bitmap or metafile Pictures, edits bitmaps (rotate, mirror, crop), maps
 * view rectangles to bitmap pixels, and decodes and draws pictures. Bitmap edits decode the DIB
 * together with its header and re-encode the result at the same bit depth and row order. Drawing
 * bitmaps goes through a shared, mutex-guarded cache of decoded images keyed by the address and
 * size of the picture's bytes. Metafiles are played onto a canvas, clipped to the destination
 * rectangle.
 */
#include "pictures/PictureHelpers.h"

#include "platform/bmp/BmpCodec.h"
#include "platform/bmp/Dib.h"
#include "platform/gdi/PainterCanvas.h"
#include "platform/imaging/Imaging.h"
#include "platform/metafile/Metafile.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

namespace pictures {

namespace {

// An unreadable file and an empty one both give an empty array, and callers treat that as failure.
QByteArray readWholeFile(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Decodes a bitmap picture with its header, so an edit can write it back at its depth.
bool decodeBitmap(const plat::Picture &bitmap, QImage &image, plat::bmp::DibHeader &header)
{
    if (!bitmap.isBitmap())
        return false;
    const QByteArray dib = plat::bmp::BitmapToDib(bitmap);
    if (dib.isEmpty() || !plat::bmp::parseDibHeader(dib.constData(), dib.size(), header))
        return false;
    image = plat::bmp::decodeDib(dib);
    return !image.isNull();
}

plat::Picture encodeLike(const QImage &image, const plat::bmp::DibHeader &h)
{
    // A 16-bit bitfield DIB whose green mask is 0x07E0 is written back as 565; every other 16-bit
    // form is written as X555.
    const bool r565 = h.bitCount == 16 && h.compression == plat::bmp::BI_BITFIELDS && h.masks[1] == 0x07E0;
    QByteArray dib = plat::bmp::encodeDib(image, h.bitCount, r565 ? plat::bmp::Rgb16::R565 : plat::bmp::Rgb16::X555,
                                          h.topDown);
    if (dib.isEmpty())
        return {};
    return plat::bmp::DibToBitmap(std::move(dib));
}

} // namespace

plat::Picture LoadPicture(const QString &fileName, bool reduceColors)
{
    // The suffix is upper-cased with a dot, so "logo.png" is checked as ".PNG".
    const QString ext = QLatin1Char('.') + QFileInfo(fileName).suffix().toUpper();
    static const QStringList accepted = {QStringLiteral(".BMP"), QStringLiteral(".PCX"), QStringLiteral(".JPG"),
                                         QStringLiteral(".PNG"), QStringLiteral(".GIF"), QStringLiteral(".TIF"),
                                         QStringLiteral(".WMF"), QStringLiteral(".EMF")};
    if (!accepted.contains(ext))
        return {};
    const QByteArray bytes = readWholeFile(fileName);
    if (bytes.isEmpty())
        return {};
    if (ext == QLatin1String(".WMF") || ext == QLatin1String(".EMF")) {
        QByteArray emf = plat::metafile::toEmf(bytes);
        if (emf.isEmpty())
            return {};
        return plat::Picture::metafile(std::move(emf));
    }
    plat::imaging::FileInfo info;
    // Beyond the extension, the format is also detected from the content; a metafile or unknown
    // data saved under a bitmap extension is refused.
    if (!plat::imaging::fileInfo(bytes, info))
        return {};
    switch (info.format) {
    case plat::imaging::ImageFormat::Tiff:
    case plat::imaging::ImageFormat::Pcx:
    case plat::imaging::ImageFormat::Png:
    case plat::imaging::ImageFormat::Jpeg:
    case plat::imaging::ImageFormat::Bmp:
    case plat::imaging::ImageFormat::Gif:
        break;
    default:
        return {}; // a metafile or anything else under a bitmap's name
    }
    QByteArray dib = plat::imaging::readDib(bytes, info.formatName, plat::imaging::requestedBitDepth(info, reduceColors));
    if (dib.isEmpty())
        return {};
    return plat::bmp::DibToBitmap(std::move(dib));
}

plat::Picture RotateBitmap(const plat::Picture &bitmap)
{
    // Rotates the DIB in place; an empty Picture means the conversion or the rotation failed.
    QByteArray dib = plat::bmp::BitmapToDib(bitmap);
    if (dib.isEmpty() || !plat::imaging::RotateDib90(dib, 0))
        return {};
    return plat::bmp::DibToBitmap(std::move(dib));
}

plat::Picture MirrorVertical(const plat::Picture &bitmap)
{
    QImage img;
    plat::bmp::DibHeader h;
    if (!decodeBitmap(bitmap, img, h))
        return {};
    // QImage::mirrored(true, false) swaps left and right columns.
    return encodeLike(img.mirrored(true, false), h);
}

plat::Picture MirrorHorizontal(const plat::Picture &bitmap)
{
    QImage img;
    plat::bmp::DibHeader h;
    if (!decodeBitmap(bitmap, img, h))
        return {};
    // QImage::mirrored(false, true) swaps the top and bottom rows.
    return encodeLike(img.mirrored(false, true), h);
}

plat::Picture CropBitmap(const plat::Picture &bitmap, const QRect &part)
{
    QImage img;
    plat::bmp::DibHeader h;
    if (!decodeBitmap(bitmap, img, h))
        return {};
    // The part is clipped to the image: in a 100×80 image, (90,70,20,20) becomes (90,70,10,10); a
    // part wholly outside gives an empty Picture.
    const QRect cut = part.intersected(img.rect());
    if (cut.isEmpty())
        return {};
    return encodeLike(img.copy(cut), h);
}

// Scales a crop rectangle from view coordinates to bitmap pixels, truncating each value: with the
// bitmap (400×200) shown at (10,10,200,100), sx = sy = 2 and crop (60,30,50,20) maps to
// (100,40,100,40).
QRect cropRectFromView(const QRect &cropRect, const QRect &shown, QSize bitmapSize)
{
    if (shown.width() <= 0 || shown.height() <= 0)
        return {};
    const double sx = double(bitmapSize.width()) / shown.width();
    const double sy = double(bitmapSize.height()) / shown.height();
    return QRect(int((cropRect.left() - shown.left()) * sx), int((cropRect.top() - shown.top()) * sy),
                 int(cropRect.width() * sx), int(cropRect.height() * sy));
}

QRect fittedRect(QSize size, const QRect &area)
{
    if (size.width() <= 0 || size.height() <= 0 || area.isEmpty())
        return {};
    // In whole numbers, so an exact fit is exact.
    int w = area.width(), h = area.height();
    // Compares aspect ratios by cross-multiplying in 64 bits, which avoids overflow and rounding:
    // size 400×200 in area (0,0,100,100) gives 40000 ≥ 20000, so h = 200·100/400 = 50 and the
    // result is (0,25,100,50).
    if (int64_t(size.width()) * area.height() >= int64_t(size.height()) * area.width())
        h = std::max<int64_t>(1, int64_t(size.height()) * area.width() / size.width());
    else
        w = std::max<int64_t>(1, int64_t(size.width()) * area.height() / size.height());
    return QRect(area.x() + (area.width() - w) / 2, area.y() + (area.height() - h) / 2, w, h);
}

QSize pictureSize(const plat::Picture &picture)
{
    // A bitmap's size comes from its DIB header; a metafile's from its natural size; any other
    // picture gives an empty size.
    if (picture.isBitmap()) {
        plat::bmp::DibInfo info;
        if (!plat::bmp::GetDibInfo(plat::bmp::BitmapToDib(picture), info))
            return {};
        return QSize(info.width, info.height);
    }
    if (picture.isMetafile())
        return plat::metafile::naturalSize(picture.bytes());
    return {};
}

QImage decodePicture(const plat::Picture &picture)
{
    if (picture.isBitmap())
        return plat::bmp::decodeBmpFile(picture.bytes());
    if (!picture.isMetafile())
        return {};
    const QSize size = pictureSize(picture);
    // Renders at the natural size, refusing sizes above 2^26 pixels (256 MiB at four bytes each).
    if (size.isEmpty() || qint64(size.width()) * size.height() > (qint64(1) << 26))
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    bool ok = false;
    {
        QPainter painter(&image);
        gdi::PainterCanvas canvas(painter);
        ok = plat::metafile::playMetafile(canvas, picture.bytes(), QRectF(QPointF(0, 0), QSizeF(size)));
    }
    return ok ? image : QImage();
}

namespace {

// Bitmaps decoded for drawing, most recent first. A picture drawn again (a background or
// logo on every element of a job, every repaint of the surface) is decoded once, and
// draws as the same image, which a PDF writer embeds once for the whole document.
//
// An entry keeps a share of the picture's bytes: pictures are values and never change
// their bytes in place while shared, so the same data address and size is the same
// picture for as long as the entry lives.
struct DecodedBitmap {
    QByteArray bytes;
    QImage image;
};

class DecodedBitmaps {
public:
    // Returns the cached image for bytes with the same data address and size, moving that entry to
    // the front; otherwise decodes, caches the result and trims the cache.
    QImage get(const QByteArray &bytes)
    {
        QByteArray share = bytes;
        // Bytes that are not held in allocated, shared storage are decoded on each call and never
        // cached.
        if (!share.data_ptr().isMutable())
            return plat::bmp::decodeBmpFile(bytes); // bytes it does not own (raw data): no entry
        const std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->bytes.constData() == bytes.constData() && it->bytes.size() == bytes.size()) {
                if (it != m_entries.begin())
                    std::rotate(m_entries.begin(), it, it + 1);
                return m_entries.front().image;
            }
        }
        QImage image = plat::bmp::decodeBmpFile(bytes);
        // Failed decodes are not cached, so each later call tries again.
        if (image.isNull())
            return image;
        m_entries.insert(m_entries.begin(), DecodedBitmap{std::move(share), image});
        // A few pictures, and not more than 64 MiB of pixels, stay.
        qint64 total = 0;
        size_t keep = 0;
        // Keeps at most 16 entries and the newest always; with entries of 30, 30 and 10 MiB, the
        // total passes 64 MiB at the third, so two are kept.
        for (; keep < m_entries.size() && keep < kMaxEntries; ++keep) {
            total += m_entries[keep].image.sizeInBytes();
            if (keep > 0 && total > kMaxBytes)
                break;
        }
        m_entries.resize(keep);
        return image;
    }

private:
    static constexpr size_t kMaxEntries = 16;
    static constexpr qint64 kMaxBytes = qint64(64) << 20;
    std::mutex m_mutex;
    std::vector<DecodedBitmap> m_entries;
};

QImage decodedBitmap(const QByteArray &bytes)
{
    // One cache for the whole process, created once on first use.
    static DecodedBitmaps cache;
    return cache.get(bytes);
}

} // namespace

bool drawPicture(gdi::Canvas &canvas, const plat::Picture &picture, const QRect &dest)
{
    // A bitmap is stretched from its whole image onto `dest`; a picture that is neither a bitmap
    // nor a metafile draws nothing and returns false.
    if (picture.isBitmap()) {
        const QImage image = decodedBitmap(picture.bytes());
        if (image.isNull())
            return false;
        canvas.stretchDIBits(dest, image.rect(), image, gdi::RasterOp::SrcCopy);
        return true;
    }
    if (picture.isMetafile()) {
        // A metafile may draw beyond its frame; the picture shows only within `dest`.
        gdi::StateSaver keep(canvas);
        canvas.intersectClipRect(dest);
        return plat::metafile::playMetafile(canvas, picture.bytes(), QRectF(dest));
    }
    return false;
}

} // namespace pictures
