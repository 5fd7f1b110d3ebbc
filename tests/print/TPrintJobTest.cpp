// The print job without its dialogs: the dialog's checks, paper and orientation, the sheet
// geometry, second-face mirroring, and elements drawn from the job's own region surfaces.
#include "print/TPrintJob.h"

#include "ImageCanvas.h"
#include "document/DesignDocument.h"
#include "model/SurfaceItem.h"
#include "model/TObjectData.h"
#include "platform/bmp/BmpCodec.h"
#include "render/TextStyles.h"

#include <gtest/gtest.h>

#include <QPageSize>

using namespace print;

namespace {

layout::LayoutRecord makeLayout(int columns, int rows, int width, int height, int left, int top, int columnSpace = 0,
                                int rowSpace = 0, int regionType = 0, int backPrintable = 1, int paperType = 0)
{
    layout::LayoutRecord l;
    l.setName(QStringLiteral("Test"));
    l.setColumns(uint32_t(columns));
    l.setRows(uint32_t(rows));
    l.setWidth(uint32_t(width));
    l.setHeight(uint32_t(height));
    l.setLeftMargin(uint32_t(left));
    l.setTopMargin(uint32_t(top));
    l.setColumnSpace(uint32_t(columnSpace));
    l.setRowSpace(uint32_t(rowSpace));
    l.setRegionType(uint8_t(regionType));
    l.setBackPrintable(uint8_t(backPrintable));
    l.setPaperType(uint8_t(paperType));
    return l;
}

// A black filled box on the surface, in surface pixels.
model::SurfaceItem *blackBox(model::TObjectManager *m, const QRect &r, bool nonPrinting = false)
{
    model::SurfaceItem *item = m->NewBox(r.x(), r.y());
    item->setBounds(r);
    item->data()->Style = 1;
    item->data()->ColorBG = 0;
    item->data()->ColorFG = 0;
    if (nonPrinting)
        item->data()->Flags |= model::ObjectFlag::NonPrinting;
    return item;
}

} // namespace

TEST(PrintDialogChecks, StartAndQuantityInTheDialogsOrder)
{
    struct Case {
        const char *start, *quantity;
        bool pages;
        QString message;
        QuantityField field;
        int elements;
    };
    const QString startMsg = QStringLiteral("Please enter a starting position between 1 and 10.");
    const QString qtyMsg = QStringLiteral("Please enter a valid quantity to print.");
    const Case cases[] = {
        {"1", "10", false, {}, QuantityField::None, 10},
        {"3", "1", true, {}, QuantityField::None, 10},
        {"10", "7", true, {}, QuantityField::None, 70},
        {"11", "10", false, startMsg, QuantityField::Start, 0},
        {"0", "10", false, startMsg, QuantityField::Start, 0},
        {"abc", "10", false, startMsg, QuantityField::Start, 0},
        {"abc", "0", false, startMsg, QuantityField::Start, 0}, // start is checked first
        {"1", "0", false, qtyMsg, QuantityField::Quantity, 0},
        {"1", "x", false, qtyMsg, QuantityField::Quantity, 0},
        {"1", "-5", true, qtyMsg, QuantityField::Quantity, 0},
        {"1", "2147483647", true, qtyMsg, QuantityField::Quantity, 0}, // pages overflow
    };
    for (const Case &c : cases) {
        StartQuantity sq;
        QuantityField f = QuantityField::None;
        const QString msg = CheckStartQuantity(QString::fromLatin1(c.start), QString::fromLatin1(c.quantity), c.pages, 10, &sq, &f);
        EXPECT_EQ(msg, c.message) << c.start << "/" << c.quantity;
        EXPECT_EQ(f, c.field) << c.start << "/" << c.quantity;
        if (c.message.isEmpty()) {
            EXPECT_EQ(sq.quantity, c.elements) << c.start << "/" << c.quantity;
        }
    }
}

TEST(PrintSetup, LandscapeRulesOnLetter)
{
    struct Case {
        int width, left;
        bool landscape, exchanged;
    };
    // 3 columns without spacing on Letter (850 wide).
    const Case cases[] = {
        {280, 25, true, true},   // 865 > 850 and 890 > 875
        {270, 35, false, true},  // 845 stays portrait, 880 > 875 still exchanges
        {270, 20, false, false}, // 830 and 850
    };
    for (const Case &c : cases) {
        const PrintSetup s = ComputePrintSetup(makeLayout(3, 4, c.width, 200, c.left, 50), false);
        EXPECT_EQ(s.landscape, c.landscape) << c.width << "/" << c.left;
        EXPECT_EQ(s.exchanged, c.exchanged) << c.width << "/" << c.left;
        EXPECT_EQ(s.paperWidth, c.exchanged ? 1100 : 850);
        EXPECT_EQ(s.paperHeight, c.exchanged ? 850 : 1100);
        EXPECT_EQ(s.paperCode, 1);
    }
    // The exchange test counts the margin twice: 750 + 150 = 900 > 875.
    EXPECT_TRUE(ComputePrintSetup(makeLayout(3, 4, 250, 200, 75, 50), false).exchanged);
}

TEST(PrintSetup, GeometryAndMarginsFromTheLayout)
{
    const PrintSetup s = ComputePrintSetup(makeLayout(2, 5, 350, 200, 75, 50, 25, 10), true);
    const TTextOptions &o = s.options;
    EXPECT_EQ(o.Columns, 2);
    EXPECT_EQ(o.Rows, 5);
    EXPECT_DOUBLE_EQ(o.ColumnWidth, 3.5);
    EXPECT_DOUBLE_EQ(o.RowHeight, 2.0);
    EXPECT_DOUBLE_EQ(o.MarginLeft, 0.75);
    EXPECT_DOUBLE_EQ(o.MarginTop, 0.5);
    EXPECT_DOUBLE_EQ(o.ColumnSpace, 0.25);
    EXPECT_DOUBLE_EQ(o.RowSpace, 0.1);
    EXPECT_DOUBLE_EQ(o.MarginRight, (850 - 700 - 75 - 25) * 0.01);
    EXPECT_DOUBLE_EQ(o.MarginBottom, (1100 - 1000 - 50 - 40) * 0.01);
    EXPECT_TRUE(o.CropMarks);

    // Wider (and taller) than the paper either way: the far margins are 0, not negative.
    const PrintSetup wide = ComputePrintSetup(makeLayout(4, 6, 350, 200, 75, 50), false);
    EXPECT_TRUE(wide.exchanged);
    EXPECT_EQ(wide.options.MarginRight, 0.0);
    EXPECT_EQ(wide.options.MarginBottom, 0.0);
}

TEST(PrintSetup, EveryPaperTypeHasAPageSizeOfItsDimensions)
{
    for (int type = 0; type < layout::kPaperTypeCount; ++type) {
        int code = 0, w = 0, h = 0;
        ASSERT_TRUE(layout::GetPaperInfo(type, &code, &w, &h));
        const QPageSize size = PageSizeForPaperCode(code);
        ASSERT_TRUE(size.isValid()) << "paper type " << type << " code " << code;
        const QSizeF inches = size.size(QPageSize::Inch);
        EXPECT_NEAR(inches.width() * 100, w, 2.0) << "paper type " << type;
        EXPECT_NEAR(inches.height() * 100, h, 2.0) << "paper type " << type;
        // The setup hands exactly that size to the printer.
        const PrintSetup s = ComputePrintSetup(makeLayout(1, 1, 200, 200, 10, 10, 0, 0, 0, 1, type), false);
        EXPECT_EQ(s.pageSize, size);
    }
    EXPECT_FALSE(PageSizeForPaperCode(9999).isValid());
}

TEST(SecondFace, MirroredElementPositions)
{
    struct Case {
        int element, side, flip, rows, columns, expected;
    };
    const Case cases[] = {
        // Left-right with 2 columns: 1 shows 2, 2 shows 1, 3 shows 4.
        {1, 1, 1, 5, 2, 2}, {2, 1, 1, 5, 2, 1}, {3, 1, 1, 5, 2, 4}, {10, 1, 1, 5, 2, 9},
        // Top-bottom with 5 rows: 1 shows 9, 2 shows 10, 10 shows 2.
        {1, 1, 0, 5, 2, 9}, {2, 1, 0, 5, 2, 10}, {10, 1, 0, 5, 2, 2}, {5, 1, 0, 5, 2, 5},
        // The first face is never mirrored.
        {3, 0, 1, 5, 2, 3}, {3, 0, 0, 5, 2, 3},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MirroredElement(c.element, c.side, c.flip, c.rows, c.columns), c.expected)
            << c.element << " side " << c.side << " flip " << c.flip;
}

TEST(SecondFace, FlipModeByCardKind)
{
    EXPECT_EQ(FlipModeFor(0, false), 0) << "flat card: top-bottom";
    EXPECT_EQ(FlipModeFor(0, true), 1) << "flat card, box ticked: left-right";
    EXPECT_EQ(FlipModeFor(1, false), 1) << "side fold: left-right";
    EXPECT_EQ(FlipModeFor(3, false), 1);
    EXPECT_EQ(FlipModeFor(2, false), 0) << "top fold: top-bottom";
    EXPECT_EQ(FlipModeFor(4, false), 0);
}

namespace {
// 100 dpi Letter without offsets: one device pixel is one unit.
DeviceValues letter100() { return DeviceValues{100, 100, 850, 1100, 0, 0}; }

// A folded card on `layout` whose Inside Cover and Cover each hold a full 350 x 200 black
// box; both sides are printed (cards 1 to `last`) into *inside and *outside. The job builds
// a surface of its own for each of the three regions.
void printFoldedBoxes(const layout::LayoutRecord &layout, int last, QImage *inside, QImage *outside)
{
    document::DesignDocument doc;
    ASSERT_EQ(doc.createBlank(layout, 1), 1);
    ASSERT_TRUE(doc.switchRegion(1)); // Inside Cover
    blackBox(doc.manager(), QRect(0, 0, 350, 200));
    ASSERT_TRUE(doc.switchRegion(2)); // Cover
    blackBox(doc.manager(), QRect(0, 0, 350, 200));

    TPrintJob job(doc);
    ASSERT_TRUE(job.SaveCurrentRegion());
    TPreviewPrinter engine;
    job.Configure(engine, ComputePrintSetup(doc.layout(), false));
    ImageTarget target(letter100());
    ASSERT_TRUE(job.PrintSide(engine, target, 0, 1, last));
    ASSERT_TRUE(job.PrintSide(engine, target, 1, 1, last));
    ASSERT_EQ(target.pages().size(), 2u);
    EXPECT_EQ(job.regionSurfacesBuilt(), 3);
    *inside = target.pages()[0];
    *outside = target.pages()[1];
}

// The first side of `doc` (cards 1 to `last`) printed on `device` into *page, which must
// be the only page.
void printFirstSide(document::DesignDocument &doc, const DeviceValues &device, int last, QImage *page)
{
    TPrintJob job(doc);
    ASSERT_TRUE(job.SaveCurrentRegion());
    TPreviewPrinter engine;
    job.Configure(engine, ComputePrintSetup(doc.layout(), false));
    ImageTarget target(device);
    ASSERT_TRUE(job.PrintSide(engine, target, 0, 1, last));
    ASSERT_EQ(target.pages().size(), 1u);
    *page = target.pages()[0];
}

// The same at 200 dpi on Letter, where every unit is two device pixels.
void printAt200Dpi(document::DesignDocument &doc, int last, QImage *page)
{
    printFirstSide(doc, DeviceValues{200, 200, 1700, 2200, 0, 0}, last, page);
}
} // namespace

TEST(PrintJob, DrawsFromItsOwnRegionSurfacesAndLeavesTheEditingSurfaceAlone)
{
    document::DesignDocument doc;
    ASSERT_EQ(doc.createBlank(makeLayout(2, 5, 350, 200, 75, 50), 1), 1);
    model::TObjectManager *m = doc.manager();
    // A printing box in the top-left quarter of the card and a non-printing one beside it.
    blackBox(m, QRect(0, 0, 175, 100));
    blackBox(m, QRect(200, 0, 100, 100), true);
    doc.setZoom(150, false);
    ASSERT_EQ(doc.zoom(), 150);
    const QRect boundsBefore = doc.surface()->itemAt(0)->bounds();
    const int undoBefore = m->changes().undoCount();

    TPrintJob job(doc);
    ASSERT_TRUE(job.SaveCurrentRegion());
    TPreviewPrinter engine;
    const PrintSetup setup = ComputePrintSetup(doc.layout(), false);
    job.Configure(engine, setup);
    ImageTarget target(letter100());
    ASSERT_TRUE(job.PrintSide(engine, target, 0, 3, 8));
    ASSERT_EQ(target.pages().size(), 1u);
    EXPECT_EQ(job.regionSurfacesBuilt(), 1) << "one surface per region and job, not per element";

    const QImage &page = target.pages()[0];
    // Position 3 is row 1, column 0: card at (75, 250); its box covers (75..249, 250..349).
    EXPECT_EQ(page.pixelColor(80, 255), QColor(Qt::black));
    EXPECT_EQ(page.pixelColor(245, 345), QColor(Qt::black));
    EXPECT_EQ(page.pixelColor(255, 300), QColor(Qt::white)) << "the zoom of the screen does not scale the print";
    EXPECT_EQ(page.pixelColor(80, 205), QColor(Qt::white)) << "positions 1 and 2 are not printed";
    // The non-printing box at (275.., 250..) is skipped.
    EXPECT_EQ(page.pixelColor(300, 300), QColor(Qt::white));
    // Position 4 at (425, 250).
    EXPECT_EQ(page.pixelColor(430, 255), QColor(Qt::black));

    // The editing surface is as it was: zoom, objects, bounds, history.
    EXPECT_EQ(doc.zoom(), 150);
    EXPECT_EQ(doc.surface()->count(), 2);
    EXPECT_EQ(doc.surface()->itemAt(0)->bounds(), boundsBefore);
    EXPECT_EQ(m->changes().undoCount(), undoBefore);
}

TEST(PrintJob, FoldedCardRegionsTakeTheirHalfOfTheElement)
{
    // Side-fold card: 700 x 200 elements, regions 350 x 200. Inside Cover (0,0) holds a
    // full black box; Inside (0,1) is empty; Cover (1,0) holds a full box as well.
    QImage inside, outside;
    ASSERT_NO_FATAL_FAILURE(printFoldedBoxes(makeLayout(1, 5, 700, 200, 75, 50, 0, 0, 1, 1), 5, &inside, &outside));
    // Side 0: region 0 left half black, region 1 right half empty.
    EXPECT_EQ(inside.pixelColor(100, 100), QColor(Qt::black));
    EXPECT_EQ(inside.pixelColor(600, 100), QColor(Qt::white));
    // Side 1: the cover takes the right half.
    EXPECT_EQ(outside.pixelColor(100, 100), QColor(Qt::white));
    EXPECT_EQ(outside.pixelColor(600, 100), QColor(Qt::black));
}

TEST(PrintJob, TopFoldRegionsTakeTheirHalfOfTheElement)
{
    // Top-fold cards (region types 2 and 4): 350 x 400 elements, regions 350 x 200. On the
    // first side the Inside Cover takes the upper half and the Inside the lower half; the
    // Cover on the second side takes the lower half.
    for (int regionType : {2, 4}) {
        SCOPED_TRACE(regionType);
        QImage inside, outside;
        ASSERT_NO_FATAL_FAILURE(
            printFoldedBoxes(makeLayout(2, 2, 350, 400, 75, 50, 0, 0, regionType, 1), 4, &inside, &outside));
        // Every element: (75 + 350 c, 50 + 400 r), its upper half 200 high.
        for (int c = 0; c < 2; ++c) {
            for (int r = 0; r < 2; ++r) {
                const int x = 75 + 350 * c + 175, y = 50 + 400 * r;
                EXPECT_EQ(inside.pixelColor(x, y + 100), QColor(Qt::black)) << c << "," << r;
                EXPECT_EQ(inside.pixelColor(x, y + 300), QColor(Qt::white)) << c << "," << r;
                EXPECT_EQ(outside.pixelColor(x, y + 100), QColor(Qt::white)) << c << "," << r;
                EXPECT_EQ(outside.pixelColor(x, y + 300), QColor(Qt::black)) << c << "," << r;
            }
        }
    }
}

TEST(PrintJob, GraphicsPrintTheirPictureOverTheirFrameOnEveryCard)
{
    // A 4 x 2 bitmap, left half red and right half blue, in a 100 x 50 frame at (100, 50);
    // a non-printing copy beside it is left out.
    document::DesignDocument doc;
    ASSERT_EQ(doc.createBlank(makeLayout(2, 5, 350, 200, 75, 50), 1), 1);
    QImage picture(4, 2, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            picture.setPixel(x, y, qRgb(255, 0, 0));
    const plat::Picture bitmap = plat::Picture::bitmap(plat::bmp::encodeBmpFile(picture, 24));
    model::SurfaceItem *graphic = doc.manager()->NewGraphic(&bitmap, 100, 50, true);
    ASSERT_NE(graphic, nullptr);
    graphic->setBounds(100, 50, 100, 50);
    model::SurfaceItem *hidden = doc.manager()->NewGraphic(&bitmap, 220, 50, true);
    ASSERT_NE(hidden, nullptr);
    hidden->setBounds(220, 50, 100, 50);
    hidden->data()->Flags |= model::ObjectFlag::NonPrinting;

    // 200 dpi: every unit is two device pixels; element 1 at (150, 100), element 2 at (850, 100).
    QImage page;
    ASSERT_NO_FATAL_FAILURE(printAt200Dpi(doc, 2, &page));
    for (int card : {150, 850}) {
        SCOPED_TRACE(card);
        // The frame: (card + 200 .. card + 399, 200 .. 299).
        EXPECT_EQ(page.pixelColor(card + 205, 205), QColor(Qt::red));
        EXPECT_EQ(page.pixelColor(card + 295, 295), QColor(Qt::red));
        EXPECT_EQ(page.pixelColor(card + 305, 205), QColor(Qt::blue));
        EXPECT_EQ(page.pixelColor(card + 395, 295), QColor(Qt::blue));
        EXPECT_EQ(page.pixelColor(card + 195, 250), QColor(Qt::white));
        EXPECT_EQ(page.pixelColor(card + 405, 250), QColor(Qt::white));
        EXPECT_EQ(page.pixelColor(card + 300, 305), QColor(Qt::white));
        EXPECT_EQ(page.pixelColor(card + 500, 250), QColor(Qt::white)) << "the non-printing graphic";
    }
}

TEST(PrintJob, BackgroundFillsTheMarginRectangleScaledToTheElement)
{
    document::DesignDocument doc;
    ASSERT_EQ(doc.createBlank(makeLayout(2, 5, 350, 200, 75, 50), 1), 1);
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    doc.surface()->setBackground(plat::Picture::bitmap(plat::bmp::encodeBmpFile(red, 24)));
    doc.surface()->setMargins(10, 10, 10, 10);
    // 200 dpi: every unit is two device pixels.
    QImage page;
    ASSERT_NO_FATAL_FAILURE(printAt200Dpi(doc, 1, &page));
    // Element 1 at (150, 100) device pixels; the background from margin 10 (20 pixels).
    EXPECT_EQ(page.pixelColor(150 + 25, 100 + 25), QColor(Qt::red));
    EXPECT_EQ(page.pixelColor(150 + 15, 100 + 15), QColor(Qt::white));
    EXPECT_EQ(page.pixelColor(150 + 700 - 25, 100 + 400 - 25), QColor(Qt::red));
    EXPECT_EQ(page.pixelColor(150 + 700 - 15, 100 + 400 - 25), QColor(Qt::white));
}

// A card's drawing stops at its edge (the crop line) and each object at its frame, in
// print and in the preview: a box that runs 150 units over the right edge of the card and
// a long word in a narrow frame. Only position 1 is printed, so any ink beyond the first
// card came from it.
TEST(PrintJob, CardsAndObjectsAreCutOffAtTheirEdges)
{
    document::DesignDocument doc;
    ASSERT_EQ(doc.createBlank(makeLayout(2, 5, 350, 200, 75, 50), 1), 1);
    blackBox(doc.manager(), QRect(300, 120, 200, 40));
    model::SurfaceItem *text = doc.manager()->NewText(20, 20);
    text->setBounds(20, 20, 50, 40);
    text->data()->Lines = {QStringLiteral("WWWWWWWWWWWWWWWW")};
    text->data()->Font = plat::LogFont::fromPoints(rendertest::testFontFamily(), 18);
    text->data()->TextStyle = render::TextStyleNoWrap;
    text->data()->ColorFG = 0;

    TPrintJob job(doc);
    ASSERT_TRUE(job.SaveCurrentRegion());
    TPreviewPrinter engine;
    job.Configure(engine, ComputePrintSetup(doc.layout(), false));
    ImageTarget target(letter100());
    ASSERT_TRUE(job.PrintSide(engine, target, 0, 1, 1));
    ASSERT_EQ(target.pages().size(), 1u);
    const QImage &page = target.pages()[0];
    const QRect card(75, 50, 350, 200);
    const QRect textFrame(95, 70, 50, 40);
    EXPECT_EQ(page.pixelColor(card.right(), 190), QColor(Qt::black)) << "the box reaches the card's edge";
    EXPECT_EQ(rendertest::inkCount(page, page.rect()) - rendertest::inkCount(page, card), 0);
    EXPECT_GT(rendertest::inkCount(page, textFrame), 50);
    EXPECT_EQ(rendertest::inkCount(page, QRect(card.x(), card.y(), 350, 100)), rendertest::inkCount(page, textFrame));

    // The preview draws the same page at half size through its own mapping.
    engine.InitNonGenerated(1, 1, letter100());
    job.previewing = true;
    rendertest::ImageCanvas preview(425, 550);
    preview.c().setMapMode(gdi::MapMode::Anisotropic);
    preview.c().setWindowExt(QSize(850, 1100));
    preview.c().setViewportExt(QSize(425, 550));
    engine.DrawNonGeneratedPage(preview.c(), 0, true, QSizeF(0.5, 0.5));
    const QImage &half = preview.done();
    const QRect halfCard(37, 25, 176, 101);
    // The box's 50 x 40 units inside the card are about 25 x 20 pixels at half size (edges
    // may round either way), the word adds a few dozen.
    EXPECT_GT(rendertest::inkCount(half, halfCard), 400);
    EXPECT_EQ(rendertest::inkCount(half, half.rect()) - rendertest::inkCount(half, halfCard), 0);
    EXPECT_EQ(rendertest::inkCount(half, QRect(37, 25, 176, 50)), rendertest::inkCount(half, QRect(46, 34, 27, 22)));
}

TEST(PrintJob, ARegionsDrawingStopsAtTheFold)
{
    // Side-fold card: 700 x 200 elements, regions 350 x 200. A box on the Inside Cover runs
    // 150 units past the fold into the Inside, which stays empty.
    document::DesignDocument doc;
    ASSERT_EQ(doc.createBlank(makeLayout(1, 5, 700, 200, 75, 50, 0, 0, 1, 1), 1), 1);
    ASSERT_TRUE(doc.switchRegion(1)); // Inside Cover
    blackBox(doc.manager(), QRect(300, 50, 200, 50));

    QImage page;
    ASSERT_NO_FATAL_FAILURE(printFirstSide(doc, letter100(), 1, &page));
    // The fold of the first element is at x = 75 + 350.
    EXPECT_EQ(page.pixelColor(424, 125), QColor(Qt::black));
    EXPECT_EQ(page.pixelColor(425, 125), QColor(Qt::white));
    EXPECT_EQ(rendertest::inkCount(page, QRect(425, 0, 425, 1100)), 0);
}
