/*
 * Holds the widget-free rules of the property editor. It converts between frame pixels and
 * hundredths of an inch through a single-precision zoom factor, describes pictures for the graphic
 * page, and writes the editor's fields into an object's data before notifying its surface. It also
 * works out from the text style word how much height a bar code needs.
 */
#include "editing/PropertyRules.h"

#include "model/SurfaceItem.h"
#include "model/SurfaceModel.h"
#include "model/TObjectData.h"
#include "pictures/PictureHelpers.h"
#include "platform/bmp/BmpCodec.h"
#include "platform/bmp/Dib.h"
#include "platform/metafile/Metafile.h"
#include "render/BarCode.h"
#include "render/ObjectRenderer.h"
#include "render/TextStyles.h"
#include "vardata/TextSource.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <limits>

namespace editing {

// Bounds of (10, 10, 100, 50) give a frame of (8, 8, 105, 55).
QRect selectionFrame(const QRect &b) { return QRect(b.x() - 2, b.y() - 2, b.width() + 5, b.height() + 5); }

// The zoom factor is formed in single precision (zoom and 0.01 as floats), as the designs
// this program reads were measured with: at zoom 27 it is a little below 0.27, so 100
// units give 26 pixels; at zoom 109 a little above 1.09, so 109 pixels show as 99; at 100
// it is exactly 1.
static double zoomFactor(int zoom)
{
    const float factor = float(zoom) * 0.01f;
    return double(factor);
}

int frameUnits(int pixels, int zoom)
{
    const double factor = zoomFactor(zoom);
    // A zoom of 0 or below yields 0 instead of dividing by zero.
    if (factor <= 0)
        return 0;
    // At zoom 50 the factor is 0.5, so 101 pixels read as 202 hundredths.
    const double v = std::trunc(pixels / factor);
    if (v >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(v);
}

int framePixels(long long units, int zoom)
{
    const double factor = zoomFactor(zoom);
    const double v = std::trunc(double(units) * factor);
    // Values far outside the surface are clamped rather than overflowing.
    constexpr double kLimit = 1 << 24;
    // The limit is 2^24 = 16777216 pixels either way.
    if (v > kLimit)
        return int(kLimit);
    if (v < -kLimit)
        return -int(kLimit);
    return int(v);
}

QString colorDepthText(int bits, int *tableEntries, int *namedBits)
{
    int t = 0, b = 0;
    QString text;
    switch (bits) {
    case 1: b = 1; t = 2; text = QStringLiteral("1 bit (2 color)"); break;
    case 4: b = 4; t = 16; text = QStringLiteral("4 bit (16 colors)"); break;
    case 8: b = 8; t = 256; text = QStringLiteral("8 bit (256 Colors)"); break;
    case 15:
    // Depths of 16 bits and more carry no colour table, so their table entry count stays 0.
    case 16: b = 16; text = QStringLiteral("16 bit (HiColor)"); break;
    case 24: b = 24; text = QStringLiteral("24 bit (16 Million Colors)"); break;
    case 32: b = 32; text = QStringLiteral("32 bit (True Color)"); break;
    default: break;
    }
    if (tableEntries)
        *tableEntries = t;
    if (namedBits)
        *namedBits = b;
    return text;
}

PictureDescription describePicture(const plat::Picture &picture)
{
    PictureDescription d;
    if (picture.isNull())
        return d;
    if (picture.isBitmap()) {
        d.type = QStringLiteral("Bitmap (BMP)");
        d.bitmap = true;
        const QByteArray dib = plat::bmp::BitmapToDib(picture);
        plat::bmp::DibHeader h;
        if (!dib.isEmpty() && plat::bmp::parseDibHeader(dib.constData(), dib.size(), h)) {
            int t = 0, b = 0;
            d.colorDepth = colorDepthText(h.bitCount, &t, &b);
            if (b != 0) {
                // Each row is padded to a multiple of 32 bits; then the colour table at 4 bytes an
                // entry and a 40-byte header are added. For an 8-bit 10 x 10 bitmap: 12 x 10 +
                // 1024 + 40 = 1184 bytes.
                const int64_t size = ((int64_t(b) * h.width + 31) / 32) * 4 * int64_t(h.height) + t * 4 + 40;
                d.storeSize = QString::number(size) + QStringLiteral(" bytes");
            }
            d.size = QStringLiteral("%1 x %2").arg(h.width).arg(h.height);
        }
        return d;
    }
    // Any picture that is not a bitmap and not detected as EMF is reported as a WMF.
    const auto kind = plat::metafile::detectKind(picture.bytes());
    d.type = kind == plat::metafile::Kind::Emf ? QStringLiteral("Enhanced Metafile (EMF)")
                                               : QStringLiteral("Windows Metafile (WMF)");
    const QSize s = pictures::pictureSize(picture);
    d.size = QStringLiteral("%1 x %2").arg(s.width()).arg(s.height());
    return d;
}

int threeWayIndex(int32_t style) { return style == 2 ? 2 : style == 1 ? 1 : 0; }

namespace {

bool wholeNumber(const QString &text, long long *v)
{
    return vardata::ParseWholeNumber(text, v);
}

} // namespace

QRect typedFrame(const QRect &frame, const PropertyFields &f, int zoom)
{
    QRect r = frame;
    // The values apply in the order left, top, width, height. Moving keeps the size, so position
    // and size change independently.
    const QString *edits[4] = {&f.left, &f.top, &f.width, &f.height};
    for (int i = 0; i < 4; ++i) {
        long long v = 0;
        if (!wholeNumber(*edits[i], &v))
            continue;
        const int px = framePixels(v, zoom);
        switch (i) {
        case 0: r.moveLeft(px); break;
        case 1: r.moveTop(px); break;
        case 2: r.setWidth(px); break;
        case 3: r.setHeight(px); break;
        }
    }
    return r;
}

void applyFieldsToItem(model::SurfaceItem *item, const PropertyFields &f)
{
    model::TObjectData *data = item ? item->data() : nullptr;
    if (!data)
        return;
    // The flags are replaced as a whole, so any bit other than these two is cleared.
    data->Flags = (f.nonPrinting ? model::ObjectFlag::NonPrinting : 0u) | (f.locked ? model::ObjectFlag::Locked : 0u);

    if (data->isText()) {
        data->Lines = f.lines;
        // A text without a font starts from Arial at 12 points.
        plat::LogFont font = data->Font.value_or(plat::LogFont::fromPoints(QStringLiteral("Arial"), 12));
        if (!f.fontFace.isEmpty())
            font.setFace(f.fontFace);
        long long points = 0;
        // The bound keeps the point size within int range.
        if (wholeNumber(f.fontSize, &points) && points > -100000 && points < 100000)
            font.height = plat::LogFont::fromPoints(QString(), int(points)).height;
        data->ColorFG = f.textColor;
        data->ColorBG = f.shadowColor;
        // Index 10 means no offset, so indices 0 to 20 give offsets from -10 to +10.
        data->ShadowDX = int8_t(f.shadowDXIndex - 10);
        data->ShadowDY = int8_t(f.shadowDYIndex - 10);
        long long degrees = 0;
        // Rotation is stored in tenths of a degree: 45 becomes 450. The bound keeps the product
        // within int32.
        if (wholeNumber(f.rotation, &degrees) && degrees > -214748364 && degrees < 214748364)
            data->Rotation = int32_t(degrees * 10);
        data->TextStyle = f.textStyle;
        font.weight = f.bold ? 700 : 400;
        font.italic = f.italic ? 1 : 0;
        font.underline = f.underline ? 1 : 0;
        font.strikeOut = f.strikeOut ? 1 : 0;
        data->Font = font;
        data->Style = threeWayIndex(f.justification);
    } else if (data->isShape()) {
        // A line takes the line type, while the other shapes take the three-way style instead.
        if (data->Kind == model::ObjectKind::Line)
            data->LineType = f.lineType;
        else
            data->Style = threeWayIndex(f.shapeStyle);
        // Size index 0 gives a line size of 1.
        data->LineSize = f.lineSizeIndex + 1;
        data->ColorFG = f.shapeColor;
        data->ColorBG = f.shapeBackground;
    }
    // Only an item that belongs to a surface can notify it of the change.
    if (item->surface())
        item->surface()->notifyItemChanged(item);
}

bool isFittedBarCode(uint32_t textStyle)
{
    // The low byte of the style word picks the text style and the second byte the bar-code type;
    // the third byte, read below, tells whether the human-readable line is shown.
    const uint32_t type = (textStyle >> 8) & 0xFF;
    return (textStyle & 0xFF) == render::TextStyleBarCode
           && (type == render::BarCodeUPCA || type == render::BarCodeCode39);
}

namespace {
// The height of the human-readable line under the bars, 0 when it is not shown.
int barCodeTextHeight(const model::TObjectData &text, int zoom)
{
    if (((text.TextStyle >> 16) & 0xFF) == 0)
        return 0;
    const plat::LogFont font = text.Font.value_or(plat::LogFont::fromPoints(QStringLiteral("Arial"), 12));
    return QFontMetrics(render::FontAtZoom(font, zoom).toQFont()).height();
}
} // namespace

namespace {
bool isQrCode(uint32_t textStyle)
{
    return (textStyle & 0xFF) == render::TextStyleBarCode && ((textStyle >> 8) & 0xFF) == render::BarCodeQR;
}
// A QR code gets at least 0.75 inch for its square; below 0.6 inch it is too small.
constexpr int kQrHeight = 75;
constexpr int kQrSmallest = 60;
} // namespace

int barCodeHeight(const model::TObjectData &text, int zoom)
{
    if (text.isText() && isQrCode(text.TextStyle))
        return barCodeTextHeight(text, zoom) + kQrHeight * zoom / 100;
    if (!text.isText() || !isFittedBarCode(text.TextStyle))
        return 0;
    // The renderer keeps 10 pixels above the bars, 10 between bars and text and 10 below.
    const int needed = barCodeTextHeight(text, zoom) + 30 + 30 * zoom / 100;
    return std::max(needed, 60 * zoom / 100);
}

bool barCodeLacksRoom(const model::TObjectData &text, int height, int zoom)
{
    if (text.isText() && isQrCode(text.TextStyle))
        return height - barCodeTextHeight(text, zoom) < kQrSmallest * zoom / 100;
    if (!text.isText() || !isFittedBarCode(text.TextStyle))
        return false;
    // Whatever remains after the text line and the 30 pixels of spacing is the height of the bars,
    // and zero or less leaves none.
    return height - barCodeTextHeight(text, zoom) - 30 <= 0;
}

} // namespace editing
