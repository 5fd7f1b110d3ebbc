#include "print/CalibrationSheet.h"

#include <QTransform>

#include <algorithm>
#include <cmath>

namespace print {

namespace {

// Lines of the sheet are 1/100 inch wide, so they show on any printer.
gdi::Pen sheetPen(int dpi) { return gdi::Pen{gdi::PenStyle::Solid, std::max(1, dpi / 100), 0}; }

void drawOutline(TPreviewPrinter &sender, gdi::Canvas &canvas, const QRect &rect)
{
    gdi::StateSaver keep(canvas);
    const int dpi = sender.device().dpiX;
    canvas.setPen(sheetPen(dpi));
    canvas.setBrush(gdi::Brush{gdi::BrushStyle::Null, 0, 0});
    canvas.rectangle(rect.left(), rect.top(), rect.x() + rect.width(), rect.y() + rect.height());
    // A cross 1/4 inch across at the centre of the element.
    const int cx = rect.x() + rect.width() / 2, cy = rect.y() + rect.height() / 2;
    const int arm = sender.UnitToX(0.125);
    canvas.moveTo(cx - arm, cy);
    canvas.lineTo(cx + arm + 1, cy);
    canvas.moveTo(cx, cy - arm);
    canvas.lineTo(cx, cy + arm + 1);
}

// A ruler along the top and the left edges. Ticks every 1/10 inch (millimetre), longer at
// the half (5 mm), longest at every inch (centimetre) with its number. Positions count from
// the paper's corner; the ticks reach in from the edge of the printable area, as a printer
// cannot print at the paper's very edge.
void drawRulers(TPreviewPrinter &engine, gdi::Canvas &canvas, bool preview, bool metric)
{
    const DeviceValues &dev = engine.device();
    if (dev.dpiX <= 0 || dev.dpiY <= 0)
        return;
    // On the printer's canvas the origin is the printable area's corner; on the preview's
    // the paper's, with the printable area starting at the offsets.
    const int originX = preview ? 0 : dev.offsetX, originY = preview ? 0 : dev.offsetY;
    const int edgeX = preview ? dev.offsetX : 0, edgeY = preview ? dev.offsetY : 0;
    const double step = metric ? 0.1 / 2.54 : 0.1; // inches between ticks
    const int perLabel = 10, perHalf = 5;
    auto length = [](int i) { return i % perLabel == 0 ? 0.16 : (i % perHalf == 0 ? 0.1 : 0.06); };
    gdi::StateSaver keep(canvas);
    canvas.setPen(gdi::Pen{gdi::PenStyle::Solid, 0, 0});
    canvas.setBkMode(gdi::BkMode::Transparent);
    canvas.setTextColor(0);
    plat::LogFont font = plat::LogFont::fromPoints(QStringLiteral("Arial"), 7);
    font.height = -int(std::lround(7.0 * dev.dpiY / 72.0));
    canvas.setFont(font);
    const double widthIn = double(dev.physWidth) / dev.dpiX, heightIn = double(dev.physHeight) / dev.dpiY;
    const int gap = std::max(1, dev.dpiX / 50);
    for (int i = 1; i * step < widthIn; ++i) {
        const int x = int(std::lround(i * step * dev.dpiX)) - originX;
        const int y1 = edgeY + int(std::lround(length(i) * dev.dpiY));
        canvas.moveTo(x, edgeY);
        canvas.lineTo(x, y1);
        if (i % perLabel == 0)
            canvas.textOut(x + gap, edgeY + int(std::lround(0.06 * dev.dpiY)), QString::number(i / perLabel));
    }
    for (int i = 1; i * step < heightIn; ++i) {
        const int y = int(std::lround(i * step * dev.dpiY)) - originY;
        const int x1 = edgeX + int(std::lround(length(i) * dev.dpiX));
        canvas.moveTo(edgeX, y);
        canvas.lineTo(x1, y);
        if (i % perLabel == 0)
            canvas.textOut(edgeX + int(std::lround(0.08 * dev.dpiX)), y + gap, QString::number(i / perLabel));
    }
    canvas.textOut(edgeX + int(std::lround(0.25 * dev.dpiX)), edgeY + int(std::lround(0.25 * dev.dpiY)),
                   metric ? QStringLiteral("cm") : QStringLiteral("in"));
}

} // namespace

void ConfigureCalibrationSheet(TPreviewPrinter &engine, const PrintSetup &setup, QPointF offset,
                               const DeviceValues &device)
{
    engine.TextOptions = setup.options;
    engine.TextOptions.CropMarks = true;
    engine.Title = QStringLiteral("Printer Alignment");
    engine.CalibrationOffset = offset;
    engine.OnDrawElement = [](TPreviewPrinter &sender, int, gdi::Canvas &canvas, const QRect &rect) {
        drawOutline(sender, canvas, rect);
    };
    const int perSheet = std::max(1, setup.options.Rows * setup.options.Columns);
    engine.InitNonGenerated(1, perSheet, device);
}

void DrawCalibrationSheet(TPreviewPrinter &engine, gdi::Canvas &canvas, bool preview, bool metric)
{
    engine.DrawNonGeneratedPage(canvas, 0, preview);
    // The rulers move with the alignment, as everything else on the page.
    const QPoint shift = engine.CalibrationShift(preview);
    gdi::StateSaver keep(canvas);
    canvas.setWorldTransform(QTransform::fromTranslate(shift.x(), shift.y()) * canvas.worldTransform());
    drawRulers(engine, canvas, preview, metric);
}

bool PrintCalibrationSheet(PrintTarget &target, const PrintSetup &setup, QPointF offset, bool metric)
{
    ApplyPaper(setup, target);
    TPreviewPrinter engine;
    ConfigureCalibrationSheet(engine, setup, offset, target.deviceValues());
    if (!target.beginJob(engine.Title))
        return false;
    DrawCalibrationSheet(engine, target.canvas(), false, metric);
    return target.endJob();
}

} // namespace print
