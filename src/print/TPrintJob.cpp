/*
 * Checks the print dialog's start and quantity, turns a layout record into paper, orientation and
 * inch-based sheet geometry, maps sheet positions to their mirrored partners for the second face,
 * and draws each element the engine asks for. The job builds one surface per side and region slot
 * on first use from the document's stored slot, so SaveCurrentRegion must run before the first
 * RegionSurface call for the screen's edits to print. Configure routes the engine's draw event to
 * PreviewPrinterDrawElement, which picks the merge record, splits the element rectangle at the
 * fold and paints each region through DrawRegion.
 */
#include "print/TPrintJob.h"

#include "document/DesignDocument.h"
#include "editing/SurfacePainter.h"
#include "model/SurfaceItem.h"
#include "model/SurfaceModel.h"
#include "model/TObjectData.h"
#include "model/TObjectManager.h"
#include "vardata/TDataReader.h"

#include <cmath>

namespace print {

// ---- checks ----

QString StartPositionMessage(int perSheet)
{
    return QStringLiteral("Please enter a starting position between 1 and %1.").arg(perSheet);
}

QString QuantityMessage() { return QStringLiteral("Please enter a valid quantity to print."); }

// The start is checked first, so when both texts are wrong the start's message and field win. With
// pages set the quantity counts sheets: 3 sheets of 10 give 30 elements, multiplied in 64 bits so
// a count past the int range is refused rather than wrapped.
QString CheckStartQuantity(const QString &startText, const QString &quantityText, bool pages, int perSheet,
                           StartQuantity *out, QuantityField *field)
{
    auto fail = [&](QuantityField f, const QString &msg) {
        if (field)
            *field = f;
        return msg;
    };
    bool ok = false;
    const int start = startText.trimmed().toInt(&ok);
    if (!ok || start < 1 || start > perSheet)
        return fail(QuantityField::Start, StartPositionMessage(perSheet));
    const int quantity = quantityText.trimmed().toInt(&ok);
    if (!ok || quantity <= 0)
        return fail(QuantityField::Quantity, QuantityMessage());
    int64_t elements = quantity;
    if (pages) {
        elements = int64_t(quantity) * perSheet;
        // A page count whose elements do not fit the quantity field is no valid quantity.
        if (elements > INT32_MAX)
            return fail(QuantityField::Quantity, QuantityMessage());
    }
    if (out) {
        out->start = start;
        out->quantity = int(elements);
    }
    if (field)
        *field = QuantityField::None;
    return QString();
}

// ---- paper ----

QPageSize PageSizeForPaperCode(int paperCode)
{
    const QPageSize::PageSizeId id = QPageSize::id(paperCode);
    if (id == QPageSize::Custom)
        return QPageSize();
    return QPageSize(id);
}

PrintSetup ComputePrintSetup(const layout::LayoutRecord &l, bool cropMarks)
{
    PrintSetup s;
    int code = 1, pw = 850, ph = 1100;
    layout::GetPaperInfo(l.PaperType(), &code, &pw, &ph);
    s.paperCode = code;
    s.pageSize = PageSizeForPaperCode(code);
    const int64_t cols = l.Columns(), rows = l.Rows();
    const int64_t w = l.Width(), h = l.Height();
    const int64_t colSpace = l.ColumnSpace(), rowSpace = l.RowSpace();
    const int64_t left = l.LeftMargin(), top = l.TopMargin();
    const int64_t gaps = cols > 0 ? (cols - 1) * colSpace : 0;
    // The printer's orientation counts the left margin once, without tolerance.
    s.landscape = cols * w + left + gaps > pw;
    // The sheet is taken as landscape when the grid with a margin on both sides does not
    // fit the width, allowing 25 units.
    if (cols * w + gaps + 2 * left > int64_t(pw) + 25) {
        // With 850 wide paper, 2 columns of 400, spacing 10 and left margin 40, the orientation
        // test gives 800 + 40 + 10 = 850, not over 850, so the printer stays portrait, while 800 +
        // 10 + 80 = 890 exceeds 875, so width and height are exchanged for the geometry.
        std::swap(pw, ph);
        s.exchanged = true;
    }
    s.paperWidth = pw;
    s.paperHeight = ph;

    TTextOptions &o = s.options;
    o.Rows = int(std::min<int64_t>(rows, INT32_MAX));
    o.Columns = int(std::min<int64_t>(cols, INT32_MAX));
    o.RowHeight = h * 0.01;
    o.ColumnWidth = w * 0.01;
    o.MarginLeft = left * 0.01;
    o.MarginTop = top * 0.01;
    o.RowSpace = rowSpace * 0.01;
    o.ColumnSpace = colSpace * 0.01;
    const int64_t rowGaps = rows > 0 ? (rows - 1) * rowSpace : 0;
    // The right margin is the width the grid and left margin leave: 850 - 800 - 20 - 10 = 20
    // hundredths gives 0.2 inch; a grid wider than the paper gives 0, never a negative margin.
    o.MarginRight = std::max(0.0, double(pw - cols * w - left - gaps) * 0.01);
    o.MarginBottom = std::max(0.0, double(ph - rows * h - top - rowGaps) * 0.01);
    o.CropMarks = cropMarks;
    return s;
}

bool ApplyPaper(const PrintSetup &setup, PrintTarget &target)
{
    // Only landscape reaches the printer; exchanged affects the computed geometry alone.
    return target.setPaper(setup.pageSize, setup.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

// ---- second face ----

int FlipModeFor(int regionType, bool flipChecked)
{
    int sideFold = 0, flat = 0;
    layout::GetRegionInfo(regionType, 1, 0, 0, nullptr, nullptr, nullptr, nullptr, &sideFold, &flat);
    return flipChecked ? 1 - sideFold : sideFold;
}

int MirroredElement(int element, int side, int flipMode, int rows, int columns)
{
    if (side == 0 || columns <= 0 || rows <= 0)
        return element;
    // Positions are 1-based and g is 0-based. With 2 rows of 3, position 1 becomes 3 under
    // left-right mirroring (0 x 3 + 3 - 0); position 5 (row 1, column 1) stays 5 left-right and
    // becomes 2 top-bottom ((2 - 1 - 1) x 3 + 1 + 1).
    const int g = element - 1;
    const int row = g / columns, column = g % columns;
    if (flipMode == 1)
        return row * columns + (columns - column);
    return (rows - 1 - row) * columns + column + 1;
}

// ---- the job ----

struct TPrintJob::Region {
    model::SurfaceModel surface;
    std::unique_ptr<model::TObjectManager> manager;
    bool ok = false;
};

TPrintJob::TPrintJob(document::DesignDocument &doc) : m_doc(doc) {}

TPrintJob::~TPrintJob() = default;

bool TPrintJob::OpenData(const QString &path, QString *error)
{
    // The reader replaces the old one only once it has opened; a failed open drops any previous
    // reader too, so merging is off.
    auto reader = std::make_unique<vardata::TDataReader>();
    if (reader->OpenFile(path) < 0) {
        if (error)
            *error = reader->errorString();
        m_reader.reset();
        return false;
    }
    m_reader = std::move(reader);
    return true;
}

int TPrintJob::RecordFor(const TPreviewPrinter &engine, int element) const
{
    if (!m_reader)
        return 0;
    const layout::LayoutRecord &l = m_doc.layout();
    // On the second face the element behind the front at the mirrored position.
    const int front = MirroredElement(element, PrintingSide, FlipMode, int(l.Rows()), int(l.Columns()));
    // JobIndexOf works on the page now being drawn; k outside 1..count() means the job leaves that
    // position empty, which gives -1.
    const int64_t k = engine.JobIndexOf(engine.CurrentPage(), front);
    if (k < 1 || k > engine.count())
        return -1;
    // In 64 bits so a large FirstRecord cannot overflow: FirstRecord 5 and k 3 give record 7; a
    // record past LastRecord gives -1.
    const int64_t record = int64_t(FirstRecord) + k - 1;
    return record >= 1 && record <= LastRecord ? int(record) : -1;
}

bool TPrintJob::SaveCurrentRegion()
{
    int side = 0, region = 0;
    m_doc.regionPair(m_doc.currentRegionIndex(), &side, &region);
    return m_doc.manager()->SwitchRegion(side, region, -1, -1, m_doc.zoom());
}

const model::SurfaceModel *TPrintJob::RegionSurface(int side, int region)
{
    // Two sides of four regions match the eight slots of m_regions; any other pair gets null,
    // which the callers skip.
    if (side < 0 || side > 1 || region < 0 || region > 3)
        return nullptr;
    const int index = model::TObjectManager::slotIndex(side, region);
    std::unique_ptr<Region> &r = m_regions[size_t(index)];
    // Built once per slot for the job's lifetime: later calls reuse it, even a failed build with
    // ok false, and m_built counts the builds.
    if (!r) {
        r = std::make_unique<Region>();
        const layout::LayoutRecord &l = m_doc.layout();
        int w = 0, h = 0;
        // Sized by the region table from the layout's element width and height for this side.
        layout::GetRegionInfo(l.RegionType(), side, l.Width(), l.Height(), nullptr, &w, &h, nullptr, nullptr, nullptr);
        r->surface.setSize(QSize(w, h));
        r->manager = std::make_unique<model::TObjectManager>(&r->surface);
        r->manager->slot(index) = m_doc.manager()->slot(index);
        r->ok = r->manager->SwitchRegion(-1, -1, side, region, 100);
        ++m_built;
    }
    return r->ok ? &r->surface : nullptr;
}

void TPrintJob::Configure(TPreviewPrinter &engine, const PrintSetup &setup)
{
    engine.TextOptions = setup.options;
    engine.Title = m_doc.caption();
    // The handler captures this, so the job has to outlive every print or preview drawn through
    // the engine.
    engine.OnDrawElement = [this](TPreviewPrinter &sender, int element, gdi::Canvas &canvas, const QRect &rect) {
        PreviewPrinterDrawElement(sender, element, canvas, rect);
    };
}

bool TPrintJob::PrintSide(TPreviewPrinter &engine, PrintTarget &target, int side, int start, int quantity)
{
    PrintingSide = side;
    previewing = false;
    engine.InitNonGenerated(start, quantity, target);
    return engine.Print(target);
}

void TPrintJob::PreviewPrinterDrawElement(TPreviewPrinter &sender, int element, gdi::Canvas &canvas, const QRect &rect)
{
    const layout::LayoutRecord &l = m_doc.layout();
    const int regionType = l.RegionType();
    const int n = layout::GetRegionInfo(regionType, PrintingSide, l.Width(), l.Height(), nullptr, nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
    const QSizeF scale = sender.canvasScale();
    const int rows = int(l.Rows()), columns = int(l.Columns());
    const int index = MirroredElement(element, PrintingSide, FlipMode, rows, columns);
    int sideFold = 0;
    layout::GetRegionInfo(regionType, PrintingSide, 0, 0, nullptr, nullptr, nullptr, nullptr, &sideFold, nullptr);
    // Types 1 and 3 split the card left and right, 2 and 4 top and bottom; other types give every
    // region the whole rectangle.
    const bool sideFolds = regionType == 1 || regionType == 3;
    const bool topFolds = regionType == 2 || regionType == 4;
    if (m_reader)
        m_reader->SetCurrentRecord(RecordFor(sender, element));
    for (int r = 0; r < n; ++r) {
        int left = rect.left(), top = rect.top();
        int right = rect.x() + rect.width(), bottom = rect.y() + rect.height();
        int rw = 0, rh = 0;
        layout::GetRegionInfo(regionType, PrintingSide, rect.width(), rect.height(), nullptr, &rw, &rh, nullptr,
                              nullptr, nullptr);
        // Front region 0 keeps the part before the fold and every other region the part after it:
        // if the table gives rw 200 for a rect 400 wide at x 100, region 0 covers 100..300 and
        // region 1 covers 300..500.
        if (sideFolds) {
            if (PrintingSide == 0 && r == 0)
                right -= rw;
            else
                left += rw;
        } else if (topFolds) {
            if (PrintingSide == 0 && r == 0)
                bottom -= rh;
            else
                top += rh;
        }
        const model::SurfaceModel *surface = RegionSurface(PrintingSide, r);
        if (!surface || surface->width() <= 0 || surface->height() <= 0)
            continue;
        // The region's surface (at zoom 100 its pixels are units) onto the rectangle, and
        // nothing of it beyond: a card's drawing stops at its edge (the crop line) and at
        // the fold.
        gdi::StateSaver keep(canvas);
        canvas.intersectClipRect(QRect(left, top, right - left, bottom - top));
        canvas.setMapMode(gdi::MapMode::Anisotropic);
        canvas.setWindowOrg(QPoint(0, 0));
        // Viewport values are device pixels, hence the scale: with a preview scale of 0.5, a
        // region starting at logical x 100 gets viewport origin 50, and the whole surface maps
        // onto the scaled width and height.
        canvas.setViewportOrg(QPoint(int(left * scale.width()), int(top * scale.height())));
        canvas.setWindowExt(surface->size());
        canvas.setViewportExt(QSize(int((right - left) * scale.width()), int((bottom - top) * scale.height())));
        DrawRegion(index, canvas, PrintingSide, r);
    }
    // Runs on positions 1, 6, 11 and so on, only while printing and only when a callback is set.
    if (!previewing && yield && element % 5 == 1)
        yield();
}

bool TPrintJob::DrawRegion(int index, gdi::Canvas &canvas, int side, int region)
{
    const model::SurfaceModel *s = RegionSurface(side, region);
    if (!s)
        return false;
    editing::SurfacePaint how = editing::SurfacePaint::print(index);
    how.reader = m_reader.get();
    editing::paintSurface(canvas, *s, how);
    return true;
}

} // namespace print
