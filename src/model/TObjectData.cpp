/*
 * Converts one surface object between its in-memory form and a record: a fixed-size little-endian
 * header followed by a variable data block. checkRecord validates a record against the bytes
 * available, and the record constructor reads the rectangle, style fields and kind-specific data
 * (picture bytes, embedded bytes or zero-ended text lines) into the object and its SurfaceItem.
 * variableData builds the data block, which RecordSize measures and WriteRecord writes after the
 * header. Records hold positions in zoom-independent units, converted with the zoom percentage on
 * reading and writing.
 */
#include "model/TObjectData.h"

#include "model/SurfaceItem.h"
#include "model/SurfaceModel.h"
#include "platform/Ansi.h"
#include "platform/ByteIO.h"
#include "platform/metafile/Metafile.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace model {

namespace {

// A graphic's metafile is kept as EMF. Other programs also store a Windows metafile under
// the metafile kind: it becomes EMF once, here, so drawing, saving, copying and export
// all see the one format. Bytes that are no metafile stay as they are (they draw nothing).
QByteArray metafilePayload(const QByteArray &bytes)
{
    const plat::metafile::Kind kind = plat::metafile::detectKind(bytes);
    if (kind != plat::metafile::Kind::Wmf && kind != plat::metafile::Kind::PlaceableWmf)
        return bytes;
    QByteArray emf = plat::metafile::wmfToEmf(bytes);
    return emf.isEmpty() ? bytes : emf;
}

} // namespace

// Truncates toward zero after a 64-bit multiply: 250 units at zoom 80 give 250*80/100 = 200
// pixels.
int unitsToPixels(int64_t units, int zoom)
{
    return static_cast<int>(units * zoom / 100);
}

// Zoom 0 yields 0 instead of dividing. Round trips lose precision: 3 units at zoom 50 become 1
// pixel, which reads back as 2 units.
int pixelsToUnits(int64_t pixels, int zoom)
{
    if (zoom == 0)
        return 0;
    return static_cast<int>(pixels * 100 / zoom);
}

// Only a text object gets starting content: a 12-point Arial font, one line reading Text, and
// TextStyle 1.
TObjectData::TObjectData(SurfaceItem *control, char kind) : Control(control), Kind(kind)
{
    if (kind == ObjectKind::Text) {
        Font = plat::LogFont::fromPoints(QStringLiteral("Arial"), 12);
        Lines = QStringList{QStringLiteral("Text")};
        TextStyle = 1;
    }
}

// Returns the whole record length, header plus DataSize, or -1 for a record that overruns
// `available`, names an unknown kind or breaks a kind rule; callers step through a blob by this
// length, so -1 must end the walk.
qsizetype TObjectData::checkRecord(const char *record, qsizetype available)
{
    plat::LeReader r(record, available);
    if (!r.has(0, Rec::HeadSize))
        return -1;
    const uint32_t dataSize = r.u32At(Rec::DataSize);
    // Done in 64 bits so a large DataSize cannot wrap; with available = HeadSize + 10, DataSize 10
    // passes and 11 fails.
    if (int64_t(dataSize) > int64_t(available) - Rec::HeadSize)
        return -1;
    const char kind = static_cast<char>(r.u8At(Rec::Kind));
    const char dataKind = static_cast<char>(r.u8At(Rec::DataKind));
    switch (kind) {
    case ObjectKind::Text: case ObjectKind::Graphic: case ObjectKind::Line: case ObjectKind::Box:
    case ObjectKind::RoundBox: case ObjectKind::Ellipse: case ObjectKind::Embedded:
        break;
    default:
        return -1;
    }
    // A graphic must carry data tagged B or M, the two tags the record constructor turns into a
    // picture.
    if (kind == ObjectKind::Graphic && (dataSize == 0 || (dataKind != 'B' && dataKind != 'M')))
        return -1;
    if (kind == ObjectKind::Text && dataSize > 0) {
        // The strings must end inside the data: the last byte of the data is a zero.
        if (record[Rec::HeadSize + dataSize - 1] != '\0')
            return -1;
    }
    return Rec::HeadSize + qsizetype(dataSize);
}

// Reads DataSize bytes after the header, so the record must hold them, as checkRecord ensures for
// slot blobs. With a Control, the record's rectangle is applied to it at this zoom, and a
// graphic's picture lives on the Control, not here.
TObjectData::TObjectData(SurfaceItem *control, const char *record, int zoom, bool keepInView)
    : Control(control)
{
    plat::LeReader r(record, Rec::HeadSize);
    const int left = r.i32At(Rec::Left), top = r.i32At(Rec::Top);
    const int height = r.i32At(Rec::Height), width = r.i32At(Rec::Width);
    if (Control) {
        int x = unitsToPixels(left, zoom), y = unitsToPixels(top, zoom);
        const int w = unitsToPixels(width, zoom), h = unitsToPixels(height, zoom);
        // An object whose left or top lies within 5 pixels of the far edge, or beyond it, is
        // pulled back: on an 800-pixel-wide surface, x = 900 with w = 100 becomes 800 - 100 - 25 =
        // 675.
        if (keepInView && Control->surface()) {
            // 64-bit, so hostile sizes cannot overflow; setBounds clamps the result.
            const int64_t W = Control->surface()->width(), H = Control->surface()->height();
            if (x > W - 5)
                x = static_cast<int>(std::clamp<int64_t>(W - w - 25, INT32_MIN / 2, INT32_MAX / 2));
            if (y > H - 5)
                y = static_cast<int>(std::clamp<int64_t>(H - h - 25, INT32_MIN / 2, INT32_MAX / 2));
        }
        Control->setBounds(x, y, w, h);
    }
    Kind = static_cast<char>(r.u8At(Rec::Kind));
    Flags = r.u32At(Rec::Flags);
    Style = r.i32At(Rec::Style);
    ColorFG = r.u32At(Rec::ColorFG);
    ColorBG = r.u32At(Rec::ColorBG);
    LineSize = static_cast<int8_t>(r.u8At(Rec::LineSize));
    Reserved = static_cast<int8_t>(r.u8At(Rec::Reserved));
    LineType = static_cast<int8_t>(r.u8At(Rec::LineType));
    TextStyle = r.u32At(Rec::TextStyle);
    ShadowDX = static_cast<int8_t>(r.u8At(Rec::ShadowDX));
    ShadowDY = static_cast<int8_t>(r.u8At(Rec::ShadowDY));

    const uint32_t dataSize = r.u32At(Rec::DataSize);
    const char dataKind = static_cast<char>(r.u8At(Rec::DataKind));
    const char *data = record + Rec::HeadSize;

    switch (Kind) {
    case ObjectKind::Graphic:
        if (Control) {
            const QByteArray bytes(data, dataSize);
            if (dataKind == 'B')
                Control->setPicture(plat::Picture::bitmap(bytes));
            else if (dataKind == 'M')
                Control->setPicture(plat::Picture::metafile(metafilePayload(bytes)));
            else
                Control->setPicture(plat::Picture());
        }
        break;
    case ObjectKind::Embedded:
        // The whole original header is kept so WriteRecord can write back header fields this class
        // does not read.
        EmbeddedData = QByteArray(data, dataSize);
        EmbeddedHead = QByteArray(record, Rec::HeadSize);
        break;
    case ObjectKind::Text: {
        Font = plat::LogFont::fromBytes(record + Rec::LogFont, plat::LogFont::kSize);
        Rotation = Font->escapement;
        Lines.clear();
        // Strings start at offset 0 while the offset is below DataSize - 1.
        int64_t off = 0;
        // For data Ab 0 C 0 0 (DataSize 6) this reads Ab (next offset 3) and C (next offset 5),
        // then stops, so the closing zero is not read as an empty line.
        while (off < int64_t(dataSize) - 1) {
            const char *s = data + off;
            const size_t maxLen = size_t(dataSize - off);
            const void *zero = std::memchr(s, 0, maxLen);
            const size_t len = zero ? size_t(static_cast<const char *>(zero) - s) : maxLen;
            Lines.append(plat::fromAnsi(s, qsizetype(len)));
            off += int64_t(len) + 1;
        }
        break;
    }
    default:
        break;
    }
}

bool TObjectData::isShape() const
{
    return Kind == ObjectKind::Line || Kind == ObjectKind::Box || Kind == ObjectKind::RoundBox
           || Kind == ObjectKind::Ellipse;
}

// Reports the data kind through dataKind, 0 when there is no block; a graphic without a Control or
// with a null picture gives no block.
QByteArray TObjectData::variableData(char *dataKind) const
{
    *dataKind = 0;
    switch (Kind) {
    case ObjectKind::Graphic:
        if (Control && !Control->picture().isNull()) {
            *dataKind = Control->picture().isBitmap() ? 'B' : 'M';
            return Control->picture().bytes();
        }
        return {};
    case ObjectKind::Embedded:
        *dataKind = 'O';
        return EmbeddedData;
    case ObjectKind::Text: {
        QByteArray out;
        for (const QString &s : Lines) {
            // A zero inside a string would end it early on reading; drop such bytes.
            QByteArray b = plat::toAnsi(s);
            b.replace('\0', QByteArray());
            out.append(b);
            out.append('\0');
        }
        // Lines {Ab, C} give Ab 0 C 0 0, six bytes; an empty list gives one zero, which reads back
        // as no lines.
        out.append('\0');
        *dataKind = 'T';
        return out;
    }
    default:
        return {};
    }
}

// Builds the block only to measure it; WriteRecord builds it again, so the object must not change
// between the two calls.
int TObjectData::RecordSize() const
{
    char dk = 0;
    return Rec::HeadSize + int(variableData(&dk).size());
}

// buffer must hold RecordSize() bytes. An embedded object with a saved header starts from it and
// keeps its DataKind; other records start from zeros, so fields not set below, such as the
// rectangle without a Control, are written as 0.
int TObjectData::WriteRecord(char *buffer, int zoom) const
{
    if (Kind == ObjectKind::Embedded && EmbeddedHead.size() == Rec::HeadSize)
        std::memcpy(buffer, EmbeddedHead.constData(), Rec::HeadSize);
    else
        std::memset(buffer, 0, Rec::HeadSize);
    buffer[Rec::Kind] = Kind;
    if (Control) {
        plat::putU32(buffer + Rec::Left, uint32_t(pixelsToUnits(Control->left(), zoom)));
        plat::putU32(buffer + Rec::Top, uint32_t(pixelsToUnits(Control->top(), zoom)));
        plat::putU32(buffer + Rec::Width, uint32_t(pixelsToUnits(Control->width(), zoom)));
        plat::putU32(buffer + Rec::Height, uint32_t(pixelsToUnits(Control->height(), zoom)));
    }
    plat::putU32(buffer + Rec::Flags, Flags);
    plat::putU32(buffer + Rec::Style, uint32_t(Style));
    plat::putU32(buffer + Rec::ColorFG, ColorFG);
    plat::putU32(buffer + Rec::ColorBG, ColorBG);
    buffer[Rec::LineSize] = static_cast<char>(LineSize & 0xFF);
    buffer[Rec::Reserved] = static_cast<char>(Reserved & 0xFF);
    buffer[Rec::LineType] = static_cast<char>(LineType & 0xFF);
    if (Kind == ObjectKind::Text) {
        plat::LogFont lf = Font.value_or(plat::LogFont::fromPoints(QStringLiteral("Arial"), 12));
        lf.escapement = Rotation;
        lf.orientation = Rotation;
        lf.writeTo(buffer + Rec::LogFont);
        plat::putU32(buffer + Rec::TextStyle, TextStyle);
        buffer[Rec::ShadowDX] = static_cast<char>(ShadowDX);
        buffer[Rec::ShadowDY] = static_cast<char>(ShadowDY);
    }
    char dataKind = 0;
    const QByteArray data = variableData(&dataKind);
    plat::putU32(buffer + Rec::DataSize, uint32_t(data.size()));
    if (Kind != ObjectKind::Embedded || EmbeddedHead.size() != Rec::HeadSize)
        buffer[Rec::DataKind] = dataKind;
    if (!data.isEmpty())
        std::memcpy(buffer + Rec::HeadSize, data.constData(), size_t(data.size()));
    return Rec::HeadSize + int(data.size());
}

QByteArray TObjectData::toRecord(int zoom) const
{
    QByteArray out(RecordSize(), '\0');
    WriteRecord(out.data(), zoom);
    return out;
}

} // namespace model
