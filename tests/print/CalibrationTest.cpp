// The printer's alignment: one translation of every element and crop mark of a printed
// page (never of the preview), and the calibration sheet whose outlines are the layout's
// element positions.
#include "ImageCanvas.h"

#include "print/CalibrationSheet.h"
#include "print/PrintTarget.h"
#include "print/TPreviewPrinter.h"
#include "print/TPrintJob.h"

#include "layout/LayoutRecord.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace print;
using rendertest::differencesAfterShift;

namespace {

DeviceValues letterAt(int dpi, int offset) { return DeviceValues{dpi, dpi, int(8.5 * dpi), 11 * dpi, offset, offset}; }

bool dark(const QImage &img, int x, int y)
{
    return x >= 0 && y >= 0 && x < img.width() && y < img.height() && qGray(img.pixel(x, y)) < 128;
}

// One page of 2 x 5 business cards, each a filled block with a hole, crop marks on.
QImage printPage(const DeviceValues &dev, QPointF offset, bool preview = false)
{
    const PrintSetup setup = ComputePrintSetup(layout::businessCardLayout(), true);
    TPreviewPrinter engine;
    engine.TextOptions = setup.options;
    engine.CalibrationOffset = offset;
    engine.OnDrawElement = [](TPreviewPrinter &, int element, gdi::Canvas &c, const QRect &r) {
        c.fillRect(r.adjusted(20, 20, -20, -20), gdi::Brush{gdi::BrushStyle::Solid, 0, 0});
        c.fillRect(QRect(r.x() + 40 + element, r.y() + 40, 10, 10), gdi::Brush{gdi::BrushStyle::Solid, 0xFFFFFF, 0});
    };
    ImageTarget target(dev);
    engine.InitNonGenerated(1, 10, target);
    if (preview) {
        target.beginJob(QString());
        engine.DrawNonGeneratedPage(target.canvas(), 0, true);
        target.endJob();
    } else {
        EXPECT_TRUE(engine.Print(target));
    }
    EXPECT_EQ(target.pages().size(), 1u);
    return target.pages().empty() ? QImage() : target.pages().front().convertToFormat(QImage::Format_Grayscale8);
}

int darkCount(const QImage &img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y) {
        const uchar *row = img.constScanLine(y);
        for (int x = 0; x < img.width(); ++x)
            n += row[x] < 128;
    }
    return n;
}

} // namespace

TEST(PrinterAlignment, OffsetMovesEveryElementAndCropMarkOfAPrintedPage)
{
    // Offset (10, -5) hundredths of an inch: 30 pixels right and 15 up at 300 dpi, with
    // and without an unprintable margin.
    for (int margin : {0, 25}) {
        const DeviceValues dev = letterAt(300, margin);
        const QImage base = printPage(dev, QPointF());
        const QImage moved = printPage(dev, QPointF(10, -5));
        ASSERT_FALSE(base.isNull());
        ASSERT_GT(darkCount(base), 1000);
        EXPECT_EQ(differencesAfterShift(base, moved, 30, -15), 0) << margin;
        EXPECT_GT(differencesAfterShift(base, moved, 0, 0), 1000) << "the page did change";
        // The crop mark at the first column's left edge (x = 0.75 in) reaches down from
        // the top of the printable area: now at 0.85 in.
        const int x = int(0.75 * 300) - margin;
        EXPECT_TRUE(dark(base, x, 5));
        EXPECT_FALSE(dark(moved, x, 5));
        EXPECT_TRUE(dark(moved, x + 30, 5));
    }
    // A fractional offset rounds to the nearest device pixel: (0.5, 2.25) hundredths of an
    // inch at 200 dpi are (1, 4.5) pixels, moved by (1, 5).
    const DeviceValues dev200 = letterAt(200, 0);
    EXPECT_EQ(differencesAfterShift(printPage(dev200, QPointF()), printPage(dev200, QPointF(0.5, 2.25)), 1, 5), 0);
}

TEST(PrinterAlignment, PreviewShowsTheSheetUnmoved)
{
    const DeviceValues dev = letterAt(150, 0);
    EXPECT_EQ(differencesAfterShift(printPage(dev, QPointF(), true), printPage(dev, QPointF(10, -5), true), 0, 0), 0);
    TPreviewPrinter engine;
    engine.CalibrationOffset = QPointF(10, -5);
    engine.InitNonGenerated(1, 1, dev);
    EXPECT_EQ(engine.CalibrationShift(true), QPoint(0, 0));
    EXPECT_EQ(engine.CalibrationShift(false), QPoint(15, -8)) << "-7.5 rounds away from zero";
}

TEST(CalibrationSheet, OutlinesAreTheLayoutsElementPositions)
{
    const layout::LayoutRecord l = layout::businessCardLayout();
    const PrintSetup setup = ComputePrintSetup(l, false);
    for (const QPointF offset : {QPointF(), QPointF(10, -5)}) {
        const int margin = 25;
        ImageTarget target(letterAt(300, margin));
        ASSERT_TRUE(PrintCalibrationSheet(target, setup, offset, false));
        ASSERT_EQ(target.pages().size(), 1u);
        const QImage img = target.pages().front().convertToFormat(QImage::Format_Grayscale8);
        const int sx = int(offset.x() * 3), sy = int(offset.y() * 3);
        int checked = 0;
        for (int row = 0; row < int(l.Rows()); ++row)
            for (int col = 0; col < int(l.Columns()); ++col) {
                // The element in hundredths of an inch from the layout record, to pixels
                // on the printable area's canvas.
                const int left = (l.LeftMargin() + col * (l.Width() + l.ColumnSpace())) * 3 - margin + sx;
                const int top = (l.TopMargin() + row * (l.Height() + l.RowSpace())) * 3 - margin + sy;
                const int right = left + l.Width() * 3, bottom = top + l.Height() * 3;
                const int cx = (left + right) / 2, cy = (top + bottom) / 2;
                // The outline: its edges are dark along their length, the inside next to
                // them is not (away from the centre cross).
                for (int t = 1; t < 10; ++t) {
                    const int x = left + (right - left) * t / 10, y = top + (bottom - top) * t / 10;
                    ASSERT_TRUE(dark(img, x, top + 1)) << row << col << " top at " << x;
                    ASSERT_TRUE(dark(img, x, bottom - 1)) << row << col << " bottom";
                    ASSERT_TRUE(dark(img, left + 1, y)) << row << col << " left";
                    ASSERT_TRUE(dark(img, right - 1, y)) << row << col << " right";
                    ASSERT_FALSE(dark(img, x, top + 8)) << row << col;
                    ASSERT_FALSE(dark(img, left + 8, y == cy ? y + 20 : y)) << row << col;
                }
                ASSERT_FALSE(dark(img, left - 6, top + 30)) << "nothing outside the outline";
                // The centre cross.
                EXPECT_TRUE(dark(img, cx, cy));
                EXPECT_TRUE(dark(img, cx - 30, cy));
                EXPECT_TRUE(dark(img, cx, cy + 30));
                EXPECT_FALSE(dark(img, cx - 30, cy - 30));
                ++checked;
            }
        EXPECT_EQ(checked, 10);
        // The ruler along the top edge: a tick at every tenth of an inch from the paper's
        // left edge, reaching in from the printable area's edge; the inch ticks longest.
        for (int tenth : {3, 10, 17, 20, 25}) {
            const int x = tenth * 30 - margin + sx;
            EXPECT_TRUE(dark(img, x, 1)) << tenth;
            EXPECT_FALSE(dark(img, x + 3, 1)) << tenth;
        }
        const int inch = 300 - margin + sx;
        EXPECT_TRUE(dark(img, inch, sy + 46)) << "the inch tick reaches 0.16 in";
        EXPECT_FALSE(dark(img, inch - 30, sy + 46)) << "a tenth tick does not";
        EXPECT_FALSE(dark(img, inch - 150, sy + 46)) << "nor the half inch's";
    }
}
