/*
 * Implements Canvas on a QPainter while keeping the GDI drawing state (m_s) itself rather than in
 * the painter. Every coordinate goes through logicalToDevice(), the world transform followed by
 * the window/viewport mapping; shapes are built in device pixels and painted after applyClip() has
 * set the painter back to the transform it had on construction. saveDC/restoreDC copy m_s onto
 * m_stack, and the clip region reaches the painter only when its clipId changes. Device fonts and
 * DrawText layouts live in a shared TextCache, most recently used first. Between beginPath and
 * endPath, drawing calls collect logical geometry in m_path, which fillPath, strokePath or
 * strokeAndFillPath then paint once and discard.
 */
#include "platform/gdi/PainterCanvas.h"

#include "platform/gdi/DrawTextLayout.h"

#include <QFont>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygon>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>

namespace gdi {

namespace {

QColor toQColor(ColorRef c) { return QColor(redOf(c), greenOf(c), blueOf(c)); }

Qt::PenStyle qtPenStyle(PenStyle s)
{
    switch (s) {
    case PenStyle::Dash: return Qt::DashLine;
    case PenStyle::Dot: return Qt::DotLine;
    case PenStyle::DashDot: return Qt::DashDotLine;
    case PenStyle::DashDotDot: return Qt::DashDotDotLine;
    case PenStyle::Null: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

Qt::BrushStyle qtHatch(int hatch)
{
    switch (hatch) {
    case 0: return Qt::HorPattern;   // HS_HORIZONTAL
    case 1: return Qt::VerPattern;   // HS_VERTICAL
    case 2: return Qt::FDiagPattern; // HS_FDIAGONAL  (\\\)
    case 3: return Qt::BDiagPattern; // HS_BDIAGONAL  (///)
    case 4: return Qt::CrossPattern; // HS_CROSS
    default: return Qt::DiagCrossPattern; // HS_DIAGCROSS
    }
}

double length(double a, double b) { return std::sqrt(a * a + b * b); }

} // namespace

PainterCanvas::PainterCanvas(QPainter &painter, std::shared_ptr<TextCache> cache)
    : m_p(painter), m_cache(std::move(cache))
{
    // A painter with no device leaves the resolution at the members' initial values.
    if (const QPaintDevice *d = m_p.device()) {
        m_dpiX = d->logicalDpiX();
        m_dpiY = d->logicalDpiY();
    }
    // Fonts measured on a device of another resolution measure differently.
    if (!m_cache || m_cache->dpiX != m_dpiX || m_cache->dpiY != m_dpiY)
        m_cache = std::make_shared<TextCache>(TextCache{m_dpiX, m_dpiY, {}, {}});
    // The destructor's restore() undoes everything this canvas changes; the transform and clip
    // read here are the base that all drawing builds on.
    m_p.save();
    m_base = m_p.transform();
    m_baseClipped = m_p.hasClipping();
    if (m_baseClipped)
        m_baseClip = m_p.clipRegion();
    // Without anti-aliasing, fills and outlines land on whole device pixels as GDI's do; only text
    // is smoothed.
    m_p.setRenderHint(QPainter::Antialiasing, false);
    m_p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    m_p.setRenderHint(QPainter::TextAntialiasing, true);
}

PainterCanvas::~PainterCanvas() { m_p.restore(); }

// ---- mapping ----

void PainterCanvas::mappingScale(double &sx, double &sy) const
{
    const double dx = dpiX(), dy = dpiY();
    switch (m_s.mapMode) {
    // Metric and English modes have y growing upwards, hence the negative y scale; LoMetric at 300
    // dpi gives 300/254, about 1.18 pixels per 0.1 mm unit.
    case MapMode::LoMetric: sx = dx / 254.0; sy = -dy / 254.0; return;
    case MapMode::HiMetric: sx = dx / 2540.0; sy = -dy / 2540.0; return;
    case MapMode::LoEnglish: sx = dx / 100.0; sy = -dy / 100.0; return;
    case MapMode::HiEnglish: sx = dx / 1000.0; sy = -dy / 1000.0; return;
    case MapMode::Twips: sx = dx / 1440.0; sy = -dy / 1440.0; return;
    case MapMode::Anisotropic:
    case MapMode::Isotropic: {
        const QSize w = m_s.windowExt, v = m_s.viewportExt;
        // A zero window extent gives a scale of 1 instead of dividing by zero.
        sx = (w.width() != 0) ? double(v.width()) / w.width() : 1.0;
        sy = (w.height() != 0) ? double(v.height()) / w.height() : 1.0;
        if (m_s.mapMode == MapMode::Isotropic) {
            // One unit is as long on both axes; the smaller scale wins, signs stay.
            const double m = std::min(std::abs(sx), std::abs(sy));
            // For example, window 100x100 and viewport 200x-50 give sx 2 and sy -0.5, which become
            // 0.5 and -0.5.
            sx = sx < 0 ? -m : m;
            sy = sy < 0 ? -m : m;
        }
        return;
    }
    // Text mode: one logical unit is one device pixel.
    default: sx = 1.0; sy = 1.0; return;
    }
}

QTransform PainterCanvas::logicalToDevice() const
{
    double sx, sy;
    mappingScale(sx, sy);
    // A logical x maps to viewportOrg.x + (x - windowOrg.x) * sx, and likewise for y.
    const QTransform map(sx, 0, 0, sy, m_s.viewportOrg.x() - m_s.windowOrg.x() * sx,
                         m_s.viewportOrg.y() - m_s.windowOrg.y() * sy);
    // Qt multiplies so that the left transform acts first: the world transform, then the
    // window/viewport mapping.
    return m_s.world * map;
}

QPointF PainterCanvas::toDeviceF(QPointF p) const { return logicalToDevice().map(p); }

QPoint PainterCanvas::toDevice(QPoint p) const
{
    const QPointF d = toDeviceF(QPointF(p));
    // Points round to the nearest pixel, halves away from zero.
    return QPoint(int(std::lround(d.x())), int(std::lround(d.y())));
}

QRect PainterCanvas::deviceRect(int l, int t, int r, int b) const
{
    const QPoint a = toDevice(QPoint(l, t)), c = toDevice(QPoint(r, b));
    // The corners are ordered after mapping, so a negative scale (y up) still gives a positive
    // size; logical 0..10 at scale 1 gives 10 pixels wide.
    const int L = std::min(a.x(), c.x()), R = std::max(a.x(), c.x());
    const int T = std::min(a.y(), c.y()), B = std::max(a.y(), c.y());
    return QRect(L, T, R - L, B - T);
}

bool PainterCanvas::axisAligned() const
{
    // Only the world transform can rotate or shear; the window/viewport mapping only scales and
    // moves.
    return m_s.world.m12() == 0 && m_s.world.m21() == 0;
}

int PainterCanvas::devicePenWidth() const
{
    if (m_s.pen.width <= 0)
        return 0;
    const QTransform t = logicalToDevice();
    // The width scales by the length of the mapped x unit, e.g. width 5 at 1.18 pixels per unit
    // gives 6 pixels; width 0 stays 0, a one-pixel pen.
    return int(std::lround(m_s.pen.width * length(t.m11(), t.m12())));
}

void PainterCanvas::applyClip()
{
    // Text and bitmap drawing leave the painter translated, rotated or mapped; going back to the
    // base first also makes the clip region below count in base coordinates.
    if (m_p.transform() != m_base)
        m_p.setTransform(m_base);
    // clipId travels with m_s, so restoreDC brings back the id of the restored clip and only a
    // real change costs a setClipRegion.
    if (m_appliedClipId == m_s.clipId)
        return;
    m_appliedClipId = m_s.clipId;
    if (m_s.clipped) {
        m_p.setClipRegion(m_baseClipped ? m_baseClip.intersected(m_s.clip) : m_s.clip);
    } else if (m_baseClipped) {
        m_p.setClipRegion(m_baseClip);
    } else {
        m_p.setClipping(false);
    }
}

// ---- state stack ----

int PainterCanvas::saveDC()
{
    m_stack.push_back(m_s);
    // Depths count from 1, the depth after this push.
    return int(m_stack.size());
}

void PainterCanvas::restoreDC(int which)
{
    const int size = int(m_stack.size());
    // With three saved states, -1 gives level 3, the last save, and 2 restores the second and
    // drops it and the third.
    const int level = which < 0 ? size + which + 1 : which;
    if (level < 1 || level > size)
        return; // as GDI: an unknown level restores nothing
    m_s = m_stack[size_t(level - 1)];
    m_stack.resize(size_t(level - 1));
}

// ---- clipping ----

void PainterCanvas::intersectClipRect(const QRect &r)
{
    QRegion region;
    if (axisAligned()) {
        // Axis-aligned rectangles take the same pixel rounding as FillRect, so a clip and a fill
        // of one rectangle cover the same pixels.
        region = QRegion(deviceRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height()));
    } else {
        const QPolygonF poly = logicalToDevice().map(QPolygonF(QRectF(r)));
        // A rotated rectangle becomes a polygon region with integer corners.
        region = QRegion(poly.toPolygon());
    }
    m_s.clip = m_s.clipped ? m_s.clip.intersected(region) : region;
    m_s.clipped = true;
    // Each intersection gets a new id even when the region comes out unchanged, so applyClip never
    // relies on comparing regions.
    m_s.clipId = ++m_nextClipId;
}

void PainterCanvas::resetClip()
{
    m_s.clipped = false;
    // Id 0 stands for no clip in every state, so unclipped states compare equal in applyClip.
    m_s.clip = QRegion();
    m_s.clipId = 0;
}

// ---- painting helpers ----

void PainterCanvas::usePen(const QPen &pen)
{
    // Unchanged pens and brushes are not set again, so shapes drawn with the same settings change
    // no painter state.
    if (m_p.pen() != pen)
        m_p.setPen(pen);
}

void PainterCanvas::useBrush(const QBrush &brush)
{
    if (m_p.brush() != brush)
        m_p.setBrush(brush);
}

void PainterCanvas::fillDevice(const QPainterPath &devicePath, const QBrush &brush)
{
    usePen(Qt::NoPen);
    useBrush(brush);
    m_p.drawPath(devicePath);
}

void PainterCanvas::paintDevicePath(const QPainterPath &devicePath, bool fill, bool stroke)
{
    applyClip();
    if (fill && m_s.brush.style != BrushStyle::Null) {
        if (m_s.brush.style == BrushStyle::Hatched) {
            // An opaque hatched brush first fills the background colour, then draws the hatch
            // lines over it.
            if (m_s.bkMode == BkMode::Opaque)
                fillDevice(devicePath, toQColor(m_s.bkColor));
            fillDevice(devicePath, QBrush(toQColor(m_s.brush.color), qtHatch(m_s.brush.hatch)));
        } else {
            fillDevice(devicePath, toQColor(m_s.brush.color));
        }
    }
    if (stroke && m_s.pen.style != PenStyle::Null) {
        const int w = devicePenWidth();
        QPen pen(toQColor(m_s.pen.color));
        // Widths up to one pixel become a cosmetic pen with the GDI line style; wider pens are
        // drawn solid.
        if (w <= 1) {
            pen.setWidth(1);
            pen.setCosmetic(true);
            pen.setStyle(qtPenStyle(m_s.pen.style));
            pen.setCapStyle(Qt::FlatCap); // a thin line leaves out its last pixel
            pen.setJoinStyle(Qt::MiterJoin);
        } else {
            pen.setWidth(w);
            pen.setCapStyle(Qt::RoundCap); // geometric pens: round ends and joins
            pen.setJoinStyle(Qt::RoundJoin);
        }
        useBrush(Qt::NoBrush);
        usePen(pen);
        m_p.drawPath(devicePath);
    }
}

void PainterCanvas::paintShape(const QPainterPath &logicalPath, bool fill, bool stroke)
{
    QPainterPath p = logicalToDevice().map(logicalPath);
    // The fill rule is carried onto the mapped path so the current polygon fill mode still
    // applies.
    p.setFillRule(logicalPath.fillRule());
    paintDevicePath(p, fill, stroke);
}

void PainterCanvas::drawBoxShape(Shape shape, int l, int t, int r, int b, int ew, int eh)
{
    if (m_inPath) {
        // Inside a path the box is kept in logical units and put in order; the rounded-corner
        // radii are half the ellipse width and height.
        const QRectF box(QPointF(std::min(l, r), std::min(t, b)), QPointF(std::max(l, r), std::max(t, b)));
        if (shape == Shape::Rect)
            m_path.addRect(box);
        else if (shape == Shape::Ellipse)
            m_path.addEllipse(box);
        else
            m_path.addRoundedRect(box, ew / 2.0, eh / 2.0);
        return;
    }
    if (!axisAligned()) {
        QPainterPath path;
        // The box ends one unit short on the right and bottom, as on the axis-aligned path, and
        // the whole shape then goes through the mapping.
        const QRectF box(QPointF(l, t), QPointF(r - 1, b - 1));
        if (shape == Shape::Rect)
            path.addRect(box);
        else if (shape == Shape::Ellipse)
            path.addEllipse(box);
        else
            path.addRoundedRect(box, ew / 2.0, eh / 2.0);
        paintShape(path, true, true);
        return;
    }

    // Device box: the outline runs through the pixels l..r-1 and t..b-1.
    QRect d = deviceRect(l, t, r, b);
    const int w = devicePenWidth();
    if (m_s.pen.style == PenStyle::InsideFrame && w > 1) {
        // The whole pen stays inside the bounding box.
        d.adjust(w / 2, w / 2, -((w - 1) / 2), -((w - 1) / 2));
    }
    if (d.width() <= 0 || d.height() <= 0)
        return;
    // The outline runs through pixel columns d.x() and d.x() + width - 1, and rows likewise.
    const QRectF box(d.x(), d.y(), d.width() - 1, d.height() - 1);
    QPainterPath path;
    if (shape == Shape::Rect) {
        path.addRect(box);
    } else if (shape == Shape::Ellipse) {
        path.addEllipse(box);
    } else {
        const QTransform m = logicalToDevice();
        // Corner radii come from the ellipse size in device pixels and are at most half the box.
        const double rx = std::min(std::abs(ew * m.m11()) / 2.0, box.width() / 2.0);
        const double ry = std::min(std::abs(eh * m.m22()) / 2.0, box.height() / 2.0);
        path.addRoundedRect(box, rx, ry);
    }
    if (m_s.pen.style == PenStyle::Null) {
        // Without an outline GDI fills one pixel less to the right and bottom, which is
        // what filling the outline's path gives.
        paintDevicePath(path, true, false);
        return;
    }
    paintDevicePath(path, true, true);
}

// ---- lines and shapes ----

void PainterCanvas::moveTo(int x, int y)
{
    m_s.current = QPoint(x, y);
    if (m_inPath)
        m_path.moveTo(x, y);
}

void PainterCanvas::lineTo(int x, int y)
{
    const QPoint from = m_s.current;
    m_s.current = QPoint(x, y);
    if (m_inPath) {
        // A path that starts with lineTo begins at the current position, which the path has not
        // seen when moveTo came before beginPath.
        if (m_path.elementCount() == 0)
            m_path.moveTo(from);
        m_path.lineTo(x, y);
        return;
    }
    QPainterPath p;
    p.moveTo(QPointF(toDevice(from)));
    p.lineTo(QPointF(toDevice(QPoint(x, y))));
    paintDevicePath(p, false, true);
}

void PainterCanvas::polyline(const QVector<QPoint> &pts)
{
    // Fewer than two points draw nothing and leave the current position unchanged.
    if (pts.size() < 2)
        return;
    if (m_inPath) {
        // Inside a path every polyline starts a new open sub-path.
        m_path.moveTo(pts[0]);
        for (qsizetype i = 1; i < pts.size(); ++i)
            m_path.lineTo(pts[i]);
        return;
    }
    QPainterPath p;
    p.moveTo(QPointF(toDevice(pts[0])));
    for (qsizetype i = 1; i < pts.size(); ++i)
        p.lineTo(QPointF(toDevice(pts[i])));
    paintDevicePath(p, false, true);
}

void PainterCanvas::polygon(const QVector<QPoint> &pts)
{
    polyPolygon({pts});
}

void PainterCanvas::polyPolygon(const QVector<QVector<QPoint>> &polys)
{
    QPainterPath p;
    // Polygons with fewer than two points are skipped, and each one is closed back to its first
    // point.
    p.setFillRule(m_s.fillMode == FillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
    for (const auto &poly : polys) {
        if (poly.size() < 2)
            continue;
        p.moveTo(poly[0]);
        for (qsizetype i = 1; i < poly.size(); ++i)
            p.lineTo(poly[i]);
        p.closeSubpath();
    }
    if (p.isEmpty())
        return;
    if (m_inPath) {
        m_path.addPath(p);
        return;
    }
    // Outside a path the device path is rebuilt from rounded device points, so corners land on
    // whole pixels; the logical path above is used only inside a path.
    QPainterPath d;
    d.setFillRule(p.fillRule());
    for (const auto &poly : polys) {
        if (poly.size() < 2)
            continue;
        d.moveTo(QPointF(toDevice(poly[0])));
        for (qsizetype i = 1; i < poly.size(); ++i)
            d.lineTo(QPointF(toDevice(poly[i])));
        d.closeSubpath();
    }
    paintDevicePath(d, true, true);
}

void PainterCanvas::polyBezier(const QVector<QPoint> &pts)
{
    // Valid counts are 4, 7, 10 and so on.
    if (pts.size() < 4 || (pts.size() - 1) % 3 != 0)
        return; // GDI refuses any other count
    QPainterPath p;
    p.moveTo(pts[0]);
    // Each step uses two control points and an end point; each end point starts the next curve.
    for (qsizetype i = 1; i + 2 < pts.size(); i += 3)
        p.cubicTo(pts[i], pts[i + 1], pts[i + 2]);
    if (m_inPath) {
        m_path.addPath(p);
        return;
    }
    paintShape(p, false, true);
}

void PainterCanvas::rectangle(int l, int t, int r, int b)
{
    drawBoxShape(Shape::Rect, l, t, r, b, 0, 0);
}

void PainterCanvas::roundRect(int l, int t, int r, int b, int ellipseW, int ellipseH)
{
    drawBoxShape(Shape::RoundRect, l, t, r, b, ellipseW, ellipseH);
}

void PainterCanvas::ellipse(int l, int t, int r, int b)
{
    drawBoxShape(Shape::Ellipse, l, t, r, b, 0, 0);
}

// kind: 0 arc, 1 chord, 2 pie. The arc runs counter-clockwise (as seen on the screen)
// from the ray through `start` to the ray through `end`.
QPainterPath PainterCanvas::arcPath(const QRect &box, QPoint start, QPoint end, int kind) const
{
    // The box uses the rectangle's far edges (x + width), the ellipse's bounding box in GDI terms.
    const QRectF b(QPointF(box.x(), box.y()), QPointF(box.x() + box.width(), box.y() + box.height()));
    const QPointF c = b.center();
    auto angleOf = [&](QPoint p) {
        // The y difference is negated because y grows downward, so angles increase
        // counter-clockwise on the screen.
        return std::atan2(-(p.y() - c.y()), p.x() - c.x()) * 180.0 / M_PI;
    };
    const double a0 = angleOf(start);
    double sweep = angleOf(end) - a0;
    // The sweep ends in (0, 360]: start at 90 degrees and end at 0 give 270 through the left and
    // bottom, and equal rays give the whole ellipse.
    while (sweep <= 0)
        sweep += 360.0;
    while (sweep > 360.0)
        sweep -= 360.0;
    QPainterPath p;
    if (kind == 2) {
        // A pie runs from the centre to the arc and closes back to the centre; a chord closes its
        // two ends with a straight line.
        p.moveTo(c);
        p.arcTo(b, a0, sweep);
        p.closeSubpath();
    } else {
        p.arcMoveTo(b, a0);
        p.arcTo(b, a0, sweep);
        if (kind == 1)
            p.closeSubpath();
    }
    return p;
}

void PainterCanvas::arc(const QRect &box, QPoint start, QPoint end)
{
    const QPainterPath p = arcPath(box, start, end, 0);
    if (m_inPath) {
        m_path.addPath(p);
        return;
    }
    paintShape(p, false, true);
}

void PainterCanvas::chord(const QRect &box, QPoint start, QPoint end)
{
    const QPainterPath p = arcPath(box, start, end, 1);
    if (m_inPath) {
        m_path.addPath(p);
        return;
    }
    paintShape(p, true, true);
}

void PainterCanvas::pie(const QRect &box, QPoint start, QPoint end)
{
    const QPainterPath p = arcPath(box, start, end, 2);
    if (m_inPath) {
        m_path.addPath(p);
        return;
    }
    paintShape(p, true, true);
}

void PainterCanvas::fillRect(const QRect &r, const Brush &b)
{
    const Brush saved = m_s.brush;
    // paintDevicePath reads the brush from the state, so the given brush is put there for this
    // fill and the selected one comes back afterwards.
    m_s.brush = b;
    QPainterPath p;
    if (axisAligned()) {
        p.addRect(QRectF(deviceRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height())));
    } else {
        p.addPolygon(logicalToDevice().map(QPolygonF(QRectF(r))));
        p.closeSubpath();
    }
    paintDevicePath(p, true, false);
    m_s.brush = saved;
}

void PainterCanvas::fillRects(const QVector<QRect> &rects, const Brush &b)
{
    if (b.style != BrushStyle::Solid || !axisAligned()) {
        // Hatched or null brushes and rotated mappings go through the rectangle-by-rectangle
        // default.
        Canvas::fillRects(rects, b);
        return;
    }
    // Each rectangle becomes its device rectangle, edges rounded to device pixels as
    // FillRect rounds them, and all of them are filled at once in the brush colour (in a
    // PDF one list of rectangles and one fill).
    //
    // Each ends 1/64 pixel short of its right and bottom edges. Rasterisers that fill every
    // pixel a shape of several parts touches (a PDF reader without anti-aliasing, as a
    // raster printer filter runs it) would otherwise also fill the pixel column right of
    // each bar and the row below it, and a bar one pixel wider is no longer a whole number
    // of modules; rasterisers that sample pixel centres (ours) fill the same pixels either
    // way.
    constexpr qreal shortBy = 1.0 / 64;
    QVarLengthArray<QRectF, 64> device;
    for (const QRect &r : rects) {
        const QRect d = deviceRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height());
        // Rectangles that round to nothing on the device are dropped.
        if (d.width() > 0 && d.height() > 0)
            device.append(QRectF(d.x(), d.y(), d.width() - shortBy, d.height() - shortBy));
    }
    if (device.isEmpty())
        return;
    applyClip();
    usePen(Qt::NoPen);
    useBrush(toQColor(b.color));
    // Overlapping rectangles fill their union: all run the same way round.
    m_p.drawRects(device.constData(), int(device.size()));
}

void PainterCanvas::setPixel(int x, int y, ColorRef c)
{
    applyClip();
    usePen(Qt::NoPen);
    useBrush(toQColor(c));
    // The pixel is a 1x1 fill at the rounded device point; the selected brush and pen are not
    // used.
    m_p.drawRect(QRect(toDevice(QPoint(x, y)), QSize(1, 1)));
}

// ---- paths ----

void PainterCanvas::beginPath()
{
    m_inPath = true;
    // A new path discards any earlier path, finished or not.
    m_havePath = false;
    m_path = QPainterPath();
}

void PainterCanvas::endPath()
{
    // endPath without beginPath is ignored.
    if (!m_inPath)
        return;
    m_inPath = false;
    m_havePath = true;
}

void PainterCanvas::closeFigure()
{
    if (m_inPath)
        m_path.closeSubpath();
}

void PainterCanvas::fillPath()
{
    // Each finished path is painted once: with no finished path these calls draw nothing, and
    // painting consumes it.
    if (!m_havePath)
        return;
    m_path.setFillRule(m_s.fillMode == FillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
    paintShape(m_path, true, false);
    m_path = QPainterPath();
    m_havePath = false;
}

void PainterCanvas::strokePath()
{
    if (!m_havePath)
        return;
    paintShape(m_path, false, true);
    m_path = QPainterPath();
    m_havePath = false;
}

void PainterCanvas::strokeAndFillPath()
{
    if (!m_havePath)
        return;
    m_path.setFillRule(m_s.fillMode == FillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
    paintShape(m_path, true, true);
    m_path = QPainterPath();
    m_havePath = false;
}

// ---- text ----

namespace {

QFont makeDeviceFont(const plat::LogFont &f, double sx, double sy)
{
    int px;
    if (f.height < 0) {
        // A negative height is the character height: -16 at sy 3.125 gives 50 pixels.
        px = int(std::lround(-double(f.height) * sy));
    } else if (f.height > 0) {
        // A positive height asks for the cell (ascent + descent): find the character
        // height that gives that cell in this face.
        const QFont probe = f.toQFont(100);
        const QFontMetricsF m(probe);
        const double cell = m.ascent() + m.descent();
        const double devCell = f.height * sy;
        px = cell > 0 ? int(std::lround(devCell * 100.0 / cell)) : int(std::lround(devCell));
    } else {
        px = int(std::lround(16 * sy)); // the default height: 12 points at 96 ppi
    }
    // At least one pixel.
    QFont q = f.toQFont(std::max(1, px));
    if (f.width > 0) {
        // lfWidth asks for an average character width; stretch the face to it.
        const QFontMetricsF m(q);
        const double want = f.width * sx;
        if (m.averageCharWidth() > 0)
            q.setStretch(std::clamp(int(std::lround(100.0 * want / m.averageCharWidth())), 1, 4000));
    }
    return q;
}

// Whether two LogFonts give the same device font: every field but the escapement and
// orientation, which turn the text rather than change the font. Field by field, as this
// runs for every measurement and line.
bool sameDeviceFont(const plat::LogFont &a, const plat::LogFont &b)
{
    return a.height == b.height && a.width == b.width && a.weight == b.weight && a.italic == b.italic
        && a.underline == b.underline && a.strikeOut == b.strikeOut && a.charSet == b.charSet
        && a.outPrecision == b.outPrecision && a.clipPrecision == b.clipPrecision && a.quality == b.quality
        && a.pitchAndFamily == b.pitchAndFamily && a.faceName == b.faceName;
}

} // namespace

const PainterCanvas::DeviceFont &PainterCanvas::currentDeviceFont() const
{
    const QTransform t = logicalToDevice();
    // Scales are lengths of the mapped unit vectors, so rotation alone does not change the font
    // size.
    const double sx = length(t.m11(), t.m12()), sy = length(t.m21(), t.m22());
    // The same few fonts come back on every element of a job: each is made once.
    for (size_t i = 0; i < m_cache->fonts.size(); ++i) {
        const DeviceFont &e = *m_cache->fonts[i];
        if (e.sx == sx && e.sy == sy && sameDeviceFont(e.font, m_s.font)) {
            // A hit moves to the front, so the cache stays most recently used first.
            if (i != 0)
                std::rotate(m_cache->fonts.begin(), m_cache->fonts.begin() + qsizetype(i),
                            m_cache->fonts.begin() + qsizetype(i) + 1);
            return *m_cache->fonts.front();
        }
    }
    const QFont q = makeDeviceFont(m_s.font, sx, sy);
    // The metrics are taken for the painter's device so measurements follow its resolution.
    auto entry = std::unique_ptr<DeviceFont>(new DeviceFont{m_s.font, sx, sy, q, QFontMetrics(q, m_p.device())});
    constexpr size_t kKept = 16;
    // At most 16 fonts are kept; the least recently used goes first. The returned reference stays
    // valid until its entry is dropped.
    if (m_cache->fonts.size() >= kKept)
        m_cache->fonts.pop_back();
    m_cache->fonts.insert(m_cache->fonts.begin(), std::move(entry));
    return *m_cache->fonts.front();
}

QFont PainterCanvas::deviceFont() const { return currentDeviceFont().qfont; }

QSize PainterCanvas::textExtent(const QString &text)
{
    const DeviceFont &f = currentDeviceFont();
    const QFontMetrics &fm = f.metrics;
    const double sx = f.sx, sy = f.sy;
    const int w = fm.horizontalAdvance(text), h = fm.ascent() + fm.descent();
    // Device measurements go back to logical units: 150 pixels at sx 3.125 give 48.
    return QSize(sx > 0 ? int(std::lround(w / sx)) : w, sy > 0 ? int(std::lround(h / sy)) : h);
}

Canvas::TextMetrics PainterCanvas::textMetrics()
{
    const DeviceFont &f = currentDeviceFont();
    const QFont &font = f.qfont;
    const QFontMetrics &fm = f.metrics;
    const double sx = f.sx, sy = f.sy;
    auto ly = [&](int v) { return sy > 0 ? int(std::lround(v / sy)) : v; };
    auto lx = [&](int v) { return sx > 0 ? int(std::lround(v / sx)) : v; };
    TextMetrics m;
    m.ascent = ly(fm.ascent());
    m.descent = ly(fm.descent());
    m.height = ly(fm.ascent() + fm.descent());
    // Internal leading is the cell minus the character height: ascent 40 and descent 10 at pixel
    // size 42 give 8 device pixels.
    m.internalLeading = std::max(0, ly(fm.ascent() + fm.descent() - font.pixelSize()));
    m.externalLeading = std::max(0, ly(fm.leading()));
    m.aveCharWidth = lx(fm.averageCharWidth());
    return m;
}

void PainterCanvas::drawTextLine(QPointF ref, const QString &text, double escapementDeg, unsigned align)
{
    const DeviceFont &f = currentDeviceFont();
    const QFontMetrics &fm = f.metrics;
    // The width is needed only to align by it or to fill the background behind the text.
    const bool needWidth = (align & 6u) != 0 || m_s.bkMode == BkMode::Opaque;
    const int w = needWidth ? fm.horizontalAdvance(text) : 0;
    double x = 0;
    // Bits 2 and 4 select right or centre; any other combination keeps the text starting at the
    // reference point.
    switch (align & 6u) {
    case TA_CENTER: x = -w / 2.0; break;
    case TA_RIGHT: x = -w; break;
    default: break;
    }
    // QPainter places text by its baseline, so top alignment moves it down by the ascent.
    double baseline = fm.ascent();
    switch (align & 24u) {
    case TA_BASELINE: baseline = 0; break;
    case TA_BOTTOM: baseline = -fm.descent(); break;
    default: break;
    }
    applyClip();
    // Unturned text is placed without touching the painter's transform.
    QPointF at(x, baseline);
    if (escapementDeg != 0) {
        // applyClip has already reset the transform, so the rotation builds on the base; the next
        // applyClip removes it again.
        m_p.translate(ref);
        m_p.rotate(-escapementDeg); // counter-clockwise on the device
    } else {
        at += ref;
    }
    if (m_s.bkMode == BkMode::Opaque)
        m_p.fillRect(QRectF(at.x(), at.y() - fm.ascent(), w, fm.ascent() + fm.descent()), toQColor(m_s.bkColor));
    if (m_p.font() != f.qfont)
        m_p.setFont(f.qfont);
    usePen(QPen(toQColor(m_s.textColor)));
    m_p.drawText(at, text);
}

void PainterCanvas::textOut(int x, int y, const QString &text)
{
    const bool updateCp = (m_s.textAlign & TA_UPDATECP) != 0;
    // With TA_UPDATECP the current position replaces (x, y) and then moves along the escapement by
    // the text width.
    const QPoint ref = updateCp ? m_s.current : QPoint(x, y);
    drawTextLine(toDeviceF(QPointF(ref)), text, m_s.font.escapement / 10.0, m_s.textAlign);
    if (updateCp) {
        const QSize e = textExtent(text);
        const double a = m_s.font.escapement / 10.0 * M_PI / 180.0;
        // At 900 tenths (90 degrees) a width of 50 moves the current position 50 units up.
        m_s.current = QPoint(ref.x() + int(std::lround(e.width() * std::cos(a))),
                             ref.y() - int(std::lround(e.width() * std::sin(a))));
    }
}

const DrawTextLayout &PainterCanvas::layoutAtOrigin(const QString &text, QSize size, unsigned flags)
{
    // The layout does not depend on where the rectangle lies, only on its size, the text,
    // the flags and the font at this scale: the texts that are the same on every element
    // are laid out once.
    const DeviceFont &f = currentDeviceFont();
    for (size_t i = 0; i < m_cache->layouts.size(); ++i) {
        const CachedLayout &e = *m_cache->layouts[i];
        // The key is everything the layout depends on; a hit moves to the front.
        if (e.flags == flags && e.size == size && e.sx == f.sx && e.sy == f.sy && e.text == text && sameDeviceFont(e.font, f.font)) {
            if (i != 0)
                std::rotate(m_cache->layouts.begin(), m_cache->layouts.begin() + qsizetype(i),
                            m_cache->layouts.begin() + qsizetype(i) + 1);
            return m_cache->layouts.front()->layout;
        }
    }
    auto entry = std::make_unique<CachedLayout>();
    entry->text = text;
    entry->size = size;
    entry->flags = flags;
    entry->font = f.font;
    entry->sx = f.sx;
    entry->sy = f.sy;
    // Lines are measured through textExtent, in logical units of the current font.
    entry->layout = layoutDrawText(text, QRect(QPoint(0, 0), size), flags,
                                   [this](const QString &s) { return textExtent(s); });
    // At most 32 layouts are kept; the least recently used goes first.
    constexpr size_t kKept = 32;
    if (m_cache->layouts.size() >= kKept)
        m_cache->layouts.pop_back();
    m_cache->layouts.insert(m_cache->layouts.begin(), std::move(entry));
    return m_cache->layouts.front()->layout;
}

int PainterCanvas::drawText(const QString &text, QRect &rect, unsigned flags)
{
    const DrawTextLayout &layout = layoutAtOrigin(text, rect.size(), flags);
    if (flags & DT_CALCRECT) {
        // DT_CALCRECT keeps the top-left corner, sets the size the text needs and draws nothing.
        rect = QRect(rect.x(), rect.y(), layout.maxWidth, layout.totalHeight);
        return layout.totalHeight;
    }
    // The clip added below is undone by restoring this depth.
    const int depth = saveDC();
    if (!(flags & DT_NOCLIP))
        intersectClipRect(rect);
    const int height = layout.totalHeight;
    for (const DrawTextLayout::Line &l : layout.lines)
        drawTextLine(toDeviceF(QPointF(rect.x() + l.x, rect.y() + l.y)), l.text, 0.0, TA_TOP | TA_LEFT);
    restoreDC(depth);
    return height;
}

// ---- bitmaps ----

void PainterCanvas::stretchDIBits(const QRect &dest, const QRect &src, const QImage &image, RasterOp rop)
{
    // Zero extents draw nothing; negative ones are allowed and mirror the picture.
    if (image.isNull() || dest.width() == 0 || dest.height() == 0 || src.width() == 0 || src.height() == 0)
        return;
    QRect s = src.normalized().intersected(image.rect());
    if (s.isEmpty())
        return;
    // The whole picture is drawn as the image itself: a PDF writer then embeds one picture
    // drawn on every element once.
    QImage img = s == image.rect() ? image : image.copy(s);
    // A negative extent on one side (destination or source) mirrors the picture.
    const bool flipX = (dest.width() < 0) != (src.width() < 0);
    const bool flipY = (dest.height() < 0) != (src.height() < 0);
    if (flipX || flipY)
        img = img.mirrored(flipX, flipY);
    const QRectF target = QRectF(dest).normalized();

    applyClip();
    // The image is drawn under the full logical mapping on top of the base, so the target is in
    // logical units; the next applyClip resets the transform.
    const QTransform mapping = logicalToDevice() * m_base;
    if (m_p.transform() != mapping)
        m_p.setTransform(mapping);
    // Raster operations are used only where the paint engine supports them; elsewhere the picture
    // is drawn over the destination.
    const bool rasterOps = m_p.paintEngine() && m_p.paintEngine()->hasFeature(QPaintEngine::RasterOpModes);
    switch (rop) {
    case RasterOp::SrcAnd:
        m_p.setCompositionMode(rasterOps ? QPainter::RasterOp_SourceAndDestination : QPainter::CompositionMode_SourceOver);
        break;
    case RasterOp::SrcPaint:
        m_p.setCompositionMode(rasterOps ? QPainter::RasterOp_SourceOrDestination : QPainter::CompositionMode_SourceOver);
        break;
    case RasterOp::SrcInvert:
        m_p.setCompositionMode(rasterOps ? QPainter::RasterOp_SourceXorDestination : QPainter::CompositionMode_SourceOver);
        break;
    default: break;
    }
    m_p.drawImage(target, img, QRectF(img.rect()));
    // The composition mode goes back to the default so later drawing is not combined with the
    // destination.
    if (m_p.compositionMode() != QPainter::CompositionMode_SourceOver)
        m_p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

} // namespace gdi
