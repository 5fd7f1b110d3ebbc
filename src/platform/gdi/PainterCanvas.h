#pragma once
// The gdi::Canvas back end over any QPainter: a QImage, a widget, a printer or a PDF
// writer. It keeps a GDI device context's state (pen, brush, font, colours, mapping,
// clip, current position, path, saved states), turns logical coordinates into device
// pixels the way GDI does and rasterises each operation with its GDI meaning:
//
// - shapes are drawn aliased; Rectangle(l, t, r, b) covers the device pixels l..r-1 and
//   t..b-1, lines leave out their last pixel, a pen of width 0 (or any pen that maps to
//   less than two device pixels) draws one device pixel wide;
// - a font's height is in logical units and is turned into a pixel size through the
//   mapping; TextOut turns the text by the font's escapement about its reference point;
// - rectangles handed over as QRect mean GDI's RECT (left, top, right, bottom) with
//   right = x() + width() and bottom = y() + height().
//
// The painter's own transform at construction stays below the GDI mapping, so a painter
// that is already scaled (a print preview) still works. The painter's state is saved on
// construction and restored on destruction; in between the canvas owns it, and changes the
// painter's pen, brush, font, transform and clip only when they differ from what the
// painter holds (on a PDF writer every change is written into the page).

#include "platform/gdi/Canvas.h"
#include "platform/gdi/DrawTextLayout.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainterPath>
#include <QRegion>
#include <memory>
#include <vector>

class QPainter;
class QPen;
class QBrush;

namespace gdi {

class PainterCanvas : public Canvas {
public:
    // The device fonts (with their metrics) and DrawText layouts a canvas makes. Each is
    // made once per font and scale; a canvas handed the cache of an earlier one on a
    // device of the same resolution (the next page of a print job) starts with them.
    struct DeviceFont {
        plat::LogFont font;
        double sx = 0, sy = 0;
        QFont qfont;
        QFontMetrics metrics;
    };
    struct CachedLayout {
        QString text;
        QSize size;
        unsigned flags = 0;
        plat::LogFont font;
        double sx = 0, sy = 0;
        DrawTextLayout layout;
    };
    struct TextCache {
        int dpiX = 0, dpiY = 0;
        std::vector<std::unique_ptr<DeviceFont>> fonts;     // most recent first
        std::vector<std::unique_ptr<CachedLayout>> layouts; // most recent first
    };

    explicit PainterCanvas(QPainter &painter, std::shared_ptr<TextCache> cache = {});
    const std::shared_ptr<TextCache> &textCache() const { return m_cache; }
    ~PainterCanvas() override;
    PainterCanvas(const PainterCanvas &) = delete;
    PainterCanvas &operator=(const PainterCanvas &) = delete;

    int dpiX() const override { return m_dpiX; }
    int dpiY() const override { return m_dpiY; }

    void setPen(const Pen &pen) override { m_s.pen = pen; }
    Pen pen() const override { return m_s.pen; }
    void setBrush(const Brush &brush) override { m_s.brush = brush; }
    Brush brush() const override { return m_s.brush; }
    void setFont(const plat::LogFont &font) override { m_s.font = font; }
    plat::LogFont font() const override { return m_s.font; }
    void setTextColor(ColorRef c) override { m_s.textColor = c; }
    void setBkColor(ColorRef c) override { m_s.bkColor = c; }
    void setBkMode(BkMode m) override { m_s.bkMode = m; }
    void setTextAlign(unsigned ta) override { m_s.textAlign = ta; }
    void setPolyFillMode(FillMode m) override { m_s.fillMode = m; }

    // Current values, for callers and tests that need to read the state back.
    ColorRef textColor() const { return m_s.textColor; }
    ColorRef bkColor() const { return m_s.bkColor; }
    BkMode bkMode() const { return m_s.bkMode; }
    unsigned textAlign() const { return m_s.textAlign; }

    void setMapMode(MapMode m) override { m_s.mapMode = m; }
    void setWindowOrg(QPoint p) override { m_s.windowOrg = p; }
    void setWindowExt(QSize s) override { m_s.windowExt = s; }
    void setViewportOrg(QPoint p) override { m_s.viewportOrg = p; }
    void setViewportExt(QSize s) override { m_s.viewportExt = s; }
    void setWorldTransform(const QTransform &t) override { m_s.world = t; }
    QTransform worldTransform() const override { return m_s.world; }

    int saveDC() override;
    void restoreDC(int which) override;

    void intersectClipRect(const QRect &r) override;
    void resetClip() override;

    void moveTo(int x, int y) override;
    void lineTo(int x, int y) override;
    QPoint currentPosition() const override { return m_s.current; }
    void polyline(const QVector<QPoint> &pts) override;
    void polygon(const QVector<QPoint> &pts) override;
    void polyPolygon(const QVector<QVector<QPoint>> &polys) override;
    void polyBezier(const QVector<QPoint> &pts) override;
    void rectangle(int l, int t, int r, int b) override;
    void roundRect(int l, int t, int r, int b, int ellipseW, int ellipseH) override;
    void ellipse(int l, int t, int r, int b) override;
    void arc(const QRect &box, QPoint start, QPoint end) override;
    void chord(const QRect &box, QPoint start, QPoint end) override;
    void pie(const QRect &box, QPoint start, QPoint end) override;
    void fillRect(const QRect &r, const Brush &b) override;
    // Solid brushes on an axis-aligned mapping: one fill of all the device rectangles.
    void fillRects(const QVector<QRect> &rects, const Brush &b) override;
    void setPixel(int x, int y, ColorRef c) override;

    void beginPath() override;
    void endPath() override;
    void closeFigure() override;
    void fillPath() override;
    void strokePath() override;
    void strokeAndFillPath() override;

    void textOut(int x, int y, const QString &text) override;
    int drawText(const QString &text, QRect &rect, unsigned flags) override;
    QSize textExtent(const QString &text) override;
    TextMetrics textMetrics() override;

    void stretchDIBits(const QRect &dest, const QRect &src, const QImage &image,
                       RasterOp rop = RasterOp::SrcCopy) override;

    // The logical-to-device mapping in force (world transform, then window to viewport).
    QTransform logicalToDevice() const;
    // The QFont the current LogFont becomes on this device (pixel size in device pixels).
    QFont deviceFont() const;

private:
    struct State {
        Pen pen;
        Brush brush;
        plat::LogFont font;
        ColorRef textColor = 0;
        ColorRef bkColor = 0xFFFFFF;
        BkMode bkMode = BkMode::Opaque;
        unsigned textAlign = 0;
        FillMode fillMode = FillMode::Alternate;
        MapMode mapMode = MapMode::Text;
        QPoint windowOrg{0, 0};
        QSize windowExt{1, 1};
        QPoint viewportOrg{0, 0};
        QSize viewportExt{1, 1};
        QTransform world;
        QPoint current{0, 0};
        bool clipped = false;
        QRegion clip; // device pixels
        int clipId = 0; // 0 without a clip of the canvas; every clip made gets a new number
    };
    // Scale factors of the window-to-viewport mapping alone (device pixels per unit).
    void mappingScale(double &sx, double &sy) const;
    QPoint toDevice(QPoint p) const;
    QPointF toDeviceF(QPointF p) const;
    // GDI's device rectangle of a logical (l, t, r, b): corners mapped, then ordered.
    QRect deviceRect(int l, int t, int r, int b) const;
    bool axisAligned() const;
    int devicePenWidth() const;

    // Puts the painter at the canvas's base transform and the current clip.
    void applyClip();
    // Painter pen and brush, set only when they differ.
    void usePen(const QPen &pen);
    void useBrush(const QBrush &brush);
    // Fills `devicePath` with `brush`, no outline.
    void fillDevice(const QPainterPath &devicePath, const QBrush &brush);
    const DeviceFont &currentDeviceFont() const;
    // The DrawText layout of `text` in a rectangle of `size` at (0, 0), in the current font.
    const DrawTextLayout &layoutAtOrigin(const QString &text, QSize size, unsigned flags);
    // Strokes and/or fills `devicePath` (device pixels) with the current pen and brush.
    void paintDevicePath(const QPainterPath &devicePath, bool fill, bool stroke);
    void paintShape(const QPainterPath &logicalPath, bool fill, bool stroke);
    // A closed shape given by its GDI bounding box, drawn either as a device rectangle
    // (for the pixel-exact cases) or through the mapped logical path.
    enum class Shape { Rect, RoundRect, Ellipse };
    void drawBoxShape(Shape shape, int l, int t, int r, int b, int ew, int eh);
    QPainterPath arcPath(const QRect &box, QPoint start, QPoint end, int kind) const;
    void drawTextLine(QPointF deviceRef, const QString &text, double escapementDeg,
                      unsigned align);

    QPainter &m_p;
    int m_dpiX = 96, m_dpiY = 96;
    QTransform m_base;
    int m_appliedClipId = 0; // the canvas clip the painter holds
    int m_nextClipId = 0;
    std::shared_ptr<TextCache> m_cache;
    bool m_baseClipped = false;
    QRegion m_baseClip;
    State m_s;
    std::vector<State> m_stack;
    bool m_inPath = false;
    QPainterPath m_path; // logical coordinates
    bool m_havePath = false;
};

} // namespace gdi
