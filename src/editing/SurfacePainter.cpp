/*
 * Draws a whole surface onto a gdi::Canvas in one pass, with the SurfacePaint flags deciding which
 * layers run. Steps that alter pen, brush, text colour or background mode do so inside their own
 * gdi::StateSaver scope, so later layers and items start from the canvas state that was there
 * before.
 */
#include "editing/SurfacePainter.h"

#include "model/SurfaceItem.h"
#include "model/SurfaceModel.h"
#include "model/TObjectData.h"

namespace editing {

void paintSurface(gdi::Canvas &c, const model::SurfaceModel &s, const SurfacePaint &how)
{
    const int w = s.width(), h = s.height();
    // Nothing shows beyond the face, wherever it is painted (a preview's surround too).
    gdi::StateSaver keep(c);
    c.intersectClipRect(QRect(0, 0, w, h));
    if (how.face)
        c.fillRect(QRect(0, 0, w, h), gdi::Brush{gdi::BrushStyle::Solid, 0xFFFFFF, 0});

    // The frame's right and bottom are inclusive pixels: for a 200-wide surface with right margin
    // 10, right is 189, and rectangle() is passed 190 as its end.
    const QRect frame(QPoint(s.marginLeft(), s.marginTop()), QPoint(w - s.marginRight() - 1, h - s.marginBottom() - 1));
    if (how.marginFrame && s.showMargins()) {
        gdi::StateSaver keep(c);
        c.setPen(gdi::Pen{gdi::PenStyle::Dot, 1, 0});
        c.setBrush(gdi::Brush{gdi::BrushStyle::Solid, 0xFFFFFF, 0});
        c.setBkMode(gdi::BkMode::Opaque);
        c.setBkColor(0xFFFFFF);
        c.rectangle(frame.left(), frame.top(), frame.right() + 1, frame.bottom() + 1);
    }
    if (!s.background().isNull()) {
        const int in = how.backgroundInset;
        // With inset 1 and a frame from 10 to 189, the picture spans 11 to 188; an inset that
        // leaves no width or height skips the picture.
        const QRect inner(QPoint(frame.left() + in, frame.top() + in), QPoint(frame.right() - in, frame.bottom() - in));
        if (inner.width() > 0 && inner.height() > 0)
            drawPicture(c, s.background(), inner);
    }
    // A grid step below 1 would never advance the loops, so it suppresses the grid. Dots start at
    // pixel 1 and repeat every step, e.g. 1, 9, 17 for a step of 8.
    if (how.grid && s.showGrid() && s.gridX() >= 1 && s.gridY() >= 1) {
        for (int x = 1; x < w; x += s.gridX())
            for (int y = 1; y < h; y += s.gridY())
                c.setPixel(x, y, s.dotColor());
    }
    for (const auto &item : s.items()) {
        const model::TObjectData *d = item->data();
        // Items without data are never treated as non-printing.
        if (!how.nonPrinting && d && d->nonPrinting())
            continue;
        // Each image item is painted inside its own saved state, so the next item sees the canvas
        // as it was before.
        if (how.printerImageState && item->type() == model::SurfaceItem::Type::Image) {
            gdi::StateSaver keep(c);
            c.setTextColor(0);
            c.setBkColor(0xFFFFFF);
            c.setBkMode(gdi::BkMode::Opaque);
            paintItem(c, *item, how.zoom, how.element, how.reader);
            continue;
        }
        paintItem(c, *item, how.zoom, how.element, how.reader);
    }
}

} // namespace editing
