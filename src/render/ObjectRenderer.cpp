#include "render/ObjectRenderer.h"

#include "model/SurfaceItem.h"
#include "model/TObjectData.h"
#include "render/TextStyles.h"
#include "vardata/TDataReader.h"
#include "vardata/TextForElement.h"

#include <cmath>
#include <optional>

#include "pictures/PictureHelpers.h"

namespace render {

namespace {

PicturePainter &defaultPainter()
{
    // Graphics draw through the pictures layer unless someone installs another painter.
    static PicturePainter painter = [](gdi::Canvas &c, const plat::Picture &p, const QRect &r) {
        pictures::drawPicture(c, p, r);
    };
    return painter;
}

int scaled(int value, int zoom) { return int(int64_t(value) * zoom / 100); }

void drawShape(gdi::Canvas &canvas, char kind, int l, int t, int r, int b)
{
    switch (kind) {
    case model::ObjectKind::Box: canvas.rectangle(l, t, r, b); break;
    case model::ObjectKind::RoundBox: canvas.roundRect(l, t, r, b, 38, 38); break;
    case model::ObjectKind::Ellipse: canvas.ellipse(l, t, r, b); break;
    default: break;
    }
}

// Whether drawing an object can reach beyond its control area, where the surface's control
// would cut it off: text can always (long words, shadows, rotation); a shape or a line only
// when half its pen is wider than the inset it is drawn at (3 and 6 pixels). Pictures clip
// themselves to the rectangle they are drawn into.
bool mayLeaveControl(char kind, int penWidth)
{
    switch (kind) {
    case model::ObjectKind::Text: return true;
    case model::ObjectKind::Box:
    case model::ObjectKind::RoundBox:
    case model::ObjectKind::Ellipse: return penWidth >= 6;
    case model::ObjectKind::Line: return penWidth >= 12;
    default: return false;
    }
}

} // namespace

void SetDefaultPicturePainter(PicturePainter painter) { defaultPainter() = std::move(painter); }

const PicturePainter &DefaultPicturePainter() { return defaultPainter(); }

plat::LogFont FontAtZoom(const plat::LogFont &font, int zoom)
{
    plat::LogFont f = font;
    const int points = scaled(font.points(), zoom);
    // MulDiv(points, 96, 72), a character height; a size that truncates to 0 points
    // would ask for the device's default font, so the smallest size is one pixel.
    const int px = int(std::lround(points * double(plat::kReferenceDpi) / 72.0));
    f.height = -std::max(1, px);
    return f;
}

void DrawObject(gdi::Canvas &canvas, const QRect &rect, const model::TObjectData &data, int element, int zoom,
                const vardata::TDataReader *reader, const PicturePainter &picturePainter)
{
    const int W = data.Control ? data.Control->width() : rect.width();
    const int H = data.Control ? data.Control->height() : rect.height();
    const int L = rect.x(), T = rect.y();
    const int penWidth = std::max(0, scaled(data.LineSize, zoom));

    // An object shows only within its control area, on every canvas it is drawn on. The
    // clip goes once the object is drawn; the pen, brush and font it chose stay selected.
    std::optional<gdi::StateSaver> clipped;
    auto clipToControl = [&] {
        if (mayLeaveControl(data.Kind, penWidth)) {
            clipped.emplace(canvas);
            canvas.intersectClipRect(QRect(L, T, W, H));
        }
    };

    switch (data.Kind) {
    case model::ObjectKind::Box:
    case model::ObjectKind::RoundBox:
    case model::ObjectKind::Ellipse: {
        gdi::Pen pen = canvas.pen(); // the style stays as the canvas has it
        pen.width = penWidth;
        if (data.Style == 2) {
            const int sx = W / 7, sy = H / 7;
            pen.color = 0;
            canvas.setPen(pen);
            const gdi::Brush shadow{gdi::BrushStyle::Solid, data.ColorFG, 0};
            const gdi::Brush face{gdi::BrushStyle::Solid, data.ColorBG, 0};
            canvas.setBrush(face);
            clipToControl();
            canvas.setBrush(shadow);
            drawShape(canvas, data.Kind, L + sx + 3, T + sy + 3, L + W - 3, T + H - 3);
            canvas.setBrush(face);
            drawShape(canvas, data.Kind, L + 3, T + 3, L + W - sx - 3, T + H - sy - 3);
        } else {
            pen.color = data.ColorFG;
            canvas.setPen(pen);
            canvas.setBrush(gdi::Brush{data.Style == 1 ? gdi::BrushStyle::Solid : gdi::BrushStyle::Null, data.ColorBG, 0});
            clipToControl();
            drawShape(canvas, data.Kind, L + 3, T + 3, L + W - 3, T + H - 3);
        }
        break;
    }
    case model::ObjectKind::Line: {
        gdi::Pen pen = canvas.pen();
        pen.width = penWidth;
        pen.color = data.ColorFG;
        canvas.setPen(pen);
        QPoint from, to;
        switch (data.LineType) {
        case 0: from = {L + 6, T + 6}; to = {L + W - 6, T + 6}; break;
        case 1: from = {L + 6, T + 6}; to = {L + 6, T + H - 6}; break;
        case 2: from = {L + 6, T + H - 6}; to = {L + W - 6, T + 6}; break;
        case 3: from = {L + 6, T + 6}; to = {L + W - 6, T + H - 6}; break;
        default: return; // an unknown direction draws nothing
        }
        clipToControl();
        canvas.moveTo(from.x(), from.y());
        canvas.lineTo(to.x(), to.y());
        break;
    }
    case model::ObjectKind::Text: {
        const plat::LogFont base = data.Font ? *data.Font : plat::LogFont::fromPoints(QStringLiteral("Arial"), 12);
        canvas.setFont(FontAtZoom(base, zoom));
        QString text = vardata::TextForElement(data.Lines, element);
        if (reader)
            text = reader->Merge(text);
        const unsigned justification = data.Style == 1 ? 1u : data.Style == 2 ? 2u : 0u;
        clipToControl();
        DrawStyledText(canvas, data.Rotation, rect, justification | kTextNoClip, text, data.ColorFG, data.TextStyle,
                       data.ShadowDX, data.ShadowDY, data.ColorBG, zoom);
        break;
    }
    case model::ObjectKind::Graphic: {
        const PicturePainter &painter = picturePainter ? picturePainter : defaultPainter();
        if (painter && data.Control && !data.Control->picture().isNull())
            painter(canvas, data.Control->picture(), QRect(L, T, W, H));
        break;
    }
    default:
        break; // embedded objects and unknown kinds draw nothing
    }
}

} // namespace render
