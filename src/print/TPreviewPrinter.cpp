/*
 * A grid of element positions (rows by columns, with margins, spaces and sizes in layout units,
 * factor() of them per inch) is spread over pages for a run of m_count elements starting at
 * position m_start of the first sheet. InitNonGenerated must come first, as it sets that run and
 * the device values every unit conversion uses. Drawing a page puts the crop marks, moved by the
 * calibration shift, on the canvas and then calls OnDrawElement once per position rect. Print and
 * PrintRange wrap those pages in one PrintTarget job.
 */
#include "print/TPreviewPrinter.h"

#include <algorithm>
#include <cmath>

namespace print {

void TPreviewPrinter::InitNonGenerated(int start, int count, const PrintTarget &target)
{
    InitNonGenerated(start, count, target.deviceValues());
}

void TPreviewPrinter::InitNonGenerated(int start, int count, const DeviceValues &values)
{
    m_start = start;
    m_count = count;
    InitPrinterVars(values);
}

void TPreviewPrinter::InitPrinterVars(const DeviceValues &values, int screenDpi)
{
    m_dev = values;
    // A zero paper width means no device data, so a Letter page at screen resolution is used: 96
    // dpi gives 816 by 1056 pixels.
    if (m_dev.physWidth == 0) {
        m_dev.dpiX = m_dev.dpiY = screenDpi;
        m_dev.physWidth = int(std::lround(8.5 * screenDpi));
        m_dev.physHeight = int(std::lround(11.0 * screenDpi));
        m_dev.offsetX = m_dev.offsetY = 0;
    }
}

int TPreviewPrinter::GetPageNum() const
{
    // The 64-bit product keeps a large grid from overflowing.
    const int64_t perSheet = int64_t(TextOptions.Rows) * TextOptions.Columns;
    if (perSheet <= 0)
        return 0;
    const int64_t last = int64_t(m_start) + m_count - 1;
    if (last <= 0)
        return 0;
    // The last position counted from the first sheet is divided, rounding up, by the sheet size:
    // start 3, count 10 and 6 per sheet give last 12 and 2 pages.
    return int((last + perSheet - 1) / perSheet);
}

namespace {

// Layout lengths come from files and typed values and may lie far beyond any sheet. A
// device coordinate keeps them within a bound that no sheet reaches and whose sums and
// differences (an element's width, a crop mark's end) still fit an int.
int toDevice(double pixels)
{
    // 2^28 leaves room for a sum or difference of two such values within a 32-bit int.
    constexpr double kLimit = double(1 << 28);
    if (std::isnan(pixels))
        return 0;
    return int(std::nearbyint(std::clamp(pixels, -kLimit, kLimit)));
}

} // namespace

int TPreviewPrinter::UnitToX(double value) const { return toDevice(value * m_dev.dpiX / factor()); }

int TPreviewPrinter::UnitToY(double value) const { return toDevice(value * m_dev.dpiY / factor()); }

double TPreviewPrinter::XToUnit(int pixels) const
{
    // A zero resolution yields 0 rather than dividing by zero.
    return m_dev.dpiX ? pixels * factor() / m_dev.dpiX : 0.0;
}

double TPreviewPrinter::YToUnit(int pixels) const
{
    return m_dev.dpiY ? pixels * factor() / m_dev.dpiY : 0.0;
}

std::vector<TPreviewPrinter::Placed> TPreviewPrinter::ElementsOfPage(int page, int offX, int offY) const
{
    std::vector<Placed> out;
    const TTextOptions &o = TextOptions;
    if (o.Columns <= 0 || o.Rows <= 0 || page < 0)
        return out;
    const int64_t perSheet = int64_t(o.Rows) * o.Columns;
    // This is how many positions the first sheet holds from m_start, capped by the count; start 3
    // on a 6-position sheet gives 4.
    const int64_t firstCount = std::min<int64_t>(perSheet - m_start + 1, m_count);
    int64_t n = 0;
    int row = 0, column = 0, position = 1;
    if (page == 0) {
        // A start beyond the sheet leaves the first page empty.
        if (m_start < 1 || m_start > perSheet)
            return out;
        position = m_start;
        row = (m_start - 1) / o.Columns;
        column = (m_start - 1) % o.Columns;
        n = firstCount;
    } else {
        n = perSheet;
        // Later pages are full unless fewer elements remain: with count 10 and firstCount 4, page
        // 1 gets 6 and page 2 gets 10 - 4 - 6 = 0.
        if (m_count < firstCount + int64_t(page) * perSheet)
            n = m_count - firstCount - int64_t(page - 1) * perSheet;
    }
    // A negative n from a page past the end leaves the loop unrun.
    n = std::min<int64_t>(n, perSheet);
    // The printable area's offsets are subtracted in layout units, so a position measured from the
    // paper corner lands correctly on a canvas whose origin is the printable corner.
    const double dx = XToUnit(offX), dy = YToUnit(offY);
    for (int64_t i = 0; i < n; ++i) {
        const double left = o.MarginLeft + column * (o.ColumnWidth + o.ColumnSpace) - dx;
        const double right = left + o.ColumnWidth;
        const double top = o.MarginTop + row * (o.RowHeight + o.RowSpace) - dy;
        const double bottom = top + o.RowHeight;
        // Converting both edges and taking their difference keeps neighbouring rects on
        // consistently rounded pixel edges.
        const int l = UnitToX(left), t = UnitToY(top), r = UnitToX(right), b = UnitToY(bottom);
        out.push_back({position, QRect(l, t, r - l, b - t)});
        if (++column >= o.Columns) {
            column = 0;
            ++row;
        }
        ++position;
    }
    return out;
}

QPoint TPreviewPrinter::CalibrationShift(bool preview) const
{
    if (preview)
        return QPoint();
    // The offset is in hundredths of an inch: 12.5 at 600 dpi moves 75 pixels. The preview is
    // never shifted.
    return QPoint(int(std::lround(CalibrationOffset.x() * m_dev.dpiX / 100.0)),
                  int(std::lround(CalibrationOffset.y() * m_dev.dpiY / 100.0)));
}

void TPreviewPrinter::DrawNonGeneratedPage(gdi::Canvas &canvas, int page, bool preview, QSizeF scale)
{
    if (!OnDrawElement)
        return;
    m_canvasScale = scale;
    m_page = page;
    const int offX = preview ? 0 : m_dev.offsetX;
    const int offY = preview ? 0 : m_dev.offsetY;
    // The printer's alignment: one translation of everything placed on the page.
    const QPoint shift = CalibrationShift(preview);
    {
        gdi::StateSaver keep(canvas);
        // The translation is composed ahead of the current world transform, so it acts in the
        // page's own device pixels.
        canvas.setWorldTransform(QTransform::fromTranslate(shift.x(), shift.y()) * canvas.worldTransform());
        DrawCropMarks(canvas, preview);
    }
    for (const Placed &p : ElementsOfPage(page, offX, offY))
        OnDrawElement(*this, p.element, canvas, p.rect.translated(shift));
}

int64_t TPreviewPrinter::JobIndexOf(int page, int position) const
{
    const int64_t perSheet = int64_t(TextOptions.Rows) * TextOptions.Columns;
    // The result is the element's 1-based place in the job: page 0 at position m_start gives 1.
    return int64_t(page) * perSheet + position - m_start + 1;
}

void TPreviewPrinter::DrawCropMarks(gdi::Canvas &canvas, bool preview)
{
    const TTextOptions &o = TextOptions;
    if (!o.CropMarks || o.Columns <= 0 || o.Rows <= 0)
        return;
    gdi::StateSaver keep(canvas);
    canvas.setPen(gdi::Pen{gdi::PenStyle::Solid, 1, 0});
    const double eighth = 0.125 * factor();
    // Marks are 1/8 inch long in device pixels.
    int lenX = UnitToX(eighth), lenY = UnitToY(eighth);
    int shiftX = 0, shiftY = 0;
    if (preview) {
        // On screen the mark runs from the paper edge to where it ends on paper.
        lenX += m_dev.offsetX;
        lenY += m_dev.offsetY;
    } else {
        shiftX = m_dev.offsetX;
        shiftY = m_dev.offsetY;
    }
    // The grid's total extent has both printable offsets removed, which assumes equal margins on
    // opposite sides, so the far marks end at the grid's far edge on the offset canvas.
    const double fullHeight = o.MarginTop + o.Rows * (o.RowHeight + o.RowSpace) - o.RowSpace + o.MarginBottom - YToUnit(2 * shiftY);
    const double fullWidth = o.MarginLeft + o.Columns * (o.ColumnWidth + o.ColumnSpace) - o.ColumnSpace + o.MarginRight - XToUnit(2 * shiftX);
    const int bottomY = UnitToY(fullHeight);
    const int rightX = UnitToX(fullWidth);

    auto vertical = [&](double x) {
        const int X = UnitToX(x);
        canvas.moveTo(X, 0);
        canvas.lineTo(X, lenY);
        canvas.moveTo(X, bottomY);
        canvas.lineTo(X, bottomY - lenY);
    };
    auto horizontal = [&](double y) {
        const int Y = UnitToY(y);
        canvas.moveTo(0, Y);
        canvas.lineTo(lenX, Y);
        canvas.moveTo(rightX, Y);
        canvas.lineTo(rightX - lenX, Y);
    };
    double x = 0;
    for (int c = 0; c < o.Columns; ++c) {
        x = o.MarginLeft + c * (o.ColumnWidth + o.ColumnSpace) - XToUnit(shiftX);
        // From the second column on, the previous column's right edge also gets a mark.
        if (c >= 1)
            vertical(x - o.ColumnSpace);
        vertical(x);
    }
    // After the loop, x is the last column's left edge; the grid needs at least one column,
    // checked above.
    vertical(x + o.ColumnWidth);
    double y = 0;
    for (int r = 0; r < o.Rows; ++r) {
        y = o.MarginTop + r * (o.RowHeight + o.RowSpace) - YToUnit(shiftY);
        if (r >= 1)
            horizontal(y - o.RowSpace);
        horizontal(y);
    }
    horizontal(y + o.RowHeight);
}

bool TPreviewPrinter::Print(PrintTarget &target)
{
    return PrintRange(target, 0, GetPageNum() - 1);
}

bool TPreviewPrinter::PrintRange(PrintTarget &target, int first, int last)
{
    if (first < 0)
        first = 0;
    // An empty range, such as GetPageNum returning 0 so last is -1, starts no job.
    if (last < first)
        return false;
    if (!target.beginJob(Title))
        return false;
    bool ok = true;
    for (int page = first; page <= last; ++page) {
        DrawNonGeneratedPage(target.canvas(), page, false);
        // No page break follows the last page, and a failed break stops drawing.
        if (page != last && !target.newPage()) {
            ok = false;
            break;
        }
    }
    // endJob runs before ok is tested, so the job is closed even after a failed page.
    return target.endJob() && ok;
}

} // namespace print
