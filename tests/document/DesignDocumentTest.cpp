/*
 * Exercises the design document on its own: creating blank designs, opening and saving design
 * files, switching print regions, changing zoom and the captions and modified flag that follow.
 * Each test builds a layout record with makeLayout, hands it to a fresh DesignDocument, then
 * checks the surface, the object manager and the emitted signals. Saved files go to a temporary
 * directory and are read back with a second document, so every round trip runs through the writer
 * and the reader. The helpers at the top read the current surface's items in surface order.
 */
#include "document/DesignDocument.h"
#include "files/DesignFile.h"
#include "model/SurfaceItem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>

using document::DesignDocument;


namespace {

// The text every refused region size must map to through messageFor.
const QString kSizeMessage = QStringLiteral("The width and height must be between 1.50 and 4.00 inches");

// Builds a five-row, two-column stock whose region size is given in hundredths of an inch, so 150
// is 1.50 inches; the margins stay fixed and only size, region type and back printing vary.
layout::LayoutRecord makeLayout(uint32_t width, uint32_t height, uint8_t regionType = 0, uint8_t backPrintable = 0)
{
    layout::LayoutRecord l;
    l.setName(QStringLiteral("Test stock"));
    l.setRows(5);
    l.setColumns(2);
    l.setWidth(width);
    l.setHeight(height);
    l.setTopMargin(50);
    l.setLeftMargin(75);
    l.setRegionType(regionType);
    l.setBackPrintable(backPrintable);
    return l;
}

// Collects every item's bounds in surface order, so comparisons also check the stacking order.
QList<QRect> boundsOf(const DesignDocument &d)
{
    QList<QRect> out;
    for (const auto &item : d.surface()->items())
        out << item->bounds();
    return out;
}

// Objects are told apart by where they were created.
QList<QPoint> placesOf(const DesignDocument &d)
{
    QList<QPoint> out;
    for (const auto &item : d.surface()->items())
        out << item->bounds().topLeft();
    return out;
}

// Counts a signal's emissions.
struct Counter {
    // The number of emissions, and the argument of the most recent one.
    int count = 0;
    QVariant last;
};

} // namespace

TEST(DesignDocument, RegionSizeIsCheckedOnBothEdgesForBlankDesigns)
{
    // Both limits are inclusive: 150 and 400 pass, while 149 and 401 fail on either edge. With
    // region type 1 the width is halved before the check, so 300 becomes 150 and passes but 298
    // becomes 149 and fails; type 2 halves the height the same way.
    struct Case {
        uint32_t width, height;
        uint8_t regionType;
        bool ok;
    } cases[] = {
        {150, 200, 0, true},  {400, 400, 0, true},  {149, 200, 0, false}, {350, 149, 0, false},
        {401, 200, 0, false}, {350, 401, 0, false}, {300, 200, 1, true},  // side fold halves the width
        {298, 200, 1, false}, {350, 298, 2, false}, // top fold halves the height
    };
    for (const Case &c : cases) {
        DesignDocument d;
        // The second argument is the untitled number that later shows up in the caption.
        const int r = d.createBlank(makeLayout(c.width, c.height, c.regionType), 1);
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " type " << int(c.regionType));
        if (c.ok) {
            EXPECT_EQ(r, files::ResultOk);
        } else {
            EXPECT_EQ(r, DesignDocument::kRegionSizeError);
            EXPECT_EQ(DesignDocument::messageFor(r), kSizeMessage);
        }
    }
}

// WriteDesign skips the size check that createBlank makes, so this file can hold a 1.49 inch
// region and the refusal must come from openFile itself.
TEST(DesignDocument, OpeningAFileWithA149HundredthRegionIsRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("narrow.bcp"));
    {
        model::SurfaceModel surface;
        model::TObjectManager manager(&surface);
        manager.NewBox(10, 10);
        ASSERT_TRUE(files::WriteDesign(manager, path, makeLayout(149, 200), QString(), 100, 0, 0, false));
        surface.clearItems();
    }
    DesignDocument d;
    const int r = d.openFile(path);
    EXPECT_EQ(r, DesignDocument::kRegionSizeError);
    EXPECT_EQ(DesignDocument::messageFor(r), kSizeMessage);
}

TEST(DesignDocument, BlankDesignHasUntitledCaptionAndIsUnmodified)
{
    DesignDocument d;
    Counter caption;
    // Counts captionChanged emissions and keeps the last caption sent.
    QObject::connect(&d, &DesignDocument::captionChanged, [&caption](const QString &c) { ++caption.count; caption.last = c; });
    ASSERT_EQ(d.createBlank(makeLayout(350, 200), 3), files::ResultOk);
    // The untitled number 3 passed to createBlank becomes the caption's suffix, and creating the
    // design emits exactly one caption change.
    EXPECT_EQ(d.caption(), "Untitled 3");
    EXPECT_EQ(caption.count, 1);
    EXPECT_FALSE(d.isModified());
    EXPECT_TRUE(d.fileName().isEmpty());
    EXPECT_EQ(d.surface()->size(), QSize(350, 200));
}

TEST(DesignDocument, RegionNamesFollowRegionTypeAndBackPrinting)
{
    struct Case {
        uint8_t regionType, backPrintable;
        QStringList names;
    } cases[] = {
        {0, 0, {"Front"}},
        {0, 1, {"Front", "Back"}},
        {1, 0, {"Inside", "Inside Cover", "Cover"}},
        {2, 1, {"Inside", "Inside Cover", "Cover"}},
        {4, 0, {"Inside", "Inside Cover", "Cover"}},
    };
    for (const Case &c : cases) {
        DesignDocument d;
        // Folded stock is sized double along the fold, 700 wide for side folds (types 1 and 3) and
        // 400 high otherwise, so the halved region is still 350 by 200 and passes the size check.
        const bool fold = c.regionType != 0;
        const bool side = c.regionType == 1 || c.regionType == 3;
        ASSERT_EQ(d.createBlank(makeLayout(fold && side ? 700 : 350, fold && !side ? 400 : 200, c.regionType,
                                           c.backPrintable),
                                1),
                  files::ResultOk);
        EXPECT_EQ(d.regionNames(), c.names) << int(c.regionType) << "/" << int(c.backPrintable);
    }
}

TEST(DesignDocument, SwitchingRegionsKeepsEachRegionsObjects)
{
    DesignDocument d;
    // A side fold gives three regions, so indexes 0 to 2 are valid below.
    ASSERT_EQ(d.createBlank(makeLayout(700, 200, 1), 1), files::ResultOk); // Inside / Inside Cover / Cover
    model::TObjectManager *m = d.manager();
    m->NewText(10, 10);
    ASSERT_EQ(d.surface()->count(), 1);

    // The manager pointer taken before the switch is reused afterwards, so new objects land in
    // whichever region is on the surface.
    ASSERT_TRUE(d.switchRegion(1));
    EXPECT_EQ(d.currentRegionIndex(), 1);
    EXPECT_EQ(d.surface()->count(), 0) << "a fresh region starts empty";
    m->NewBox(20, 20);
    m->NewEllipse(40, 40);

    ASSERT_TRUE(d.switchRegion(2));
    EXPECT_EQ(d.surface()->count(), 0);
    m->NewLine(5, 5);

    ASSERT_TRUE(d.switchRegion(0));
    // Going back to each region brings back exactly the objects made there, in creation order.
    EXPECT_EQ(placesOf(d), (QList<QPoint>{{10, 10}}));
    ASSERT_TRUE(d.switchRegion(1));
    EXPECT_EQ(placesOf(d), (QList<QPoint>{{20, 20}, {40, 40}}));
    ASSERT_TRUE(d.switchRegion(2));
    EXPECT_EQ(placesOf(d), (QList<QPoint>{{5, 5}}));
    // Switching to the region on screen is a no-op success.
    EXPECT_TRUE(d.switchRegion(2));
    EXPECT_EQ(d.surface()->count(), 1);
}

TEST(DesignDocument, ZoomOutStopsAtTheLastStepAtOrAbove25)
{
    struct Case {
        int from, step;
        bool relative;
        int expected;
    } cases[] = {
        {35, -10, true, 25}, {34, -10, true, 34}, {100, -10, true, 90}, {1000, 10, true, 1010},
        {100, 24, false, 100}, {100, 25, false, 25}, {100, 30, false, 30},
    };
    for (const Case &c : cases) {
        DesignDocument d;
        ASSERT_EQ(d.createBlank(makeLayout(350, 200), 1), files::ResultOk);
        // A new design starts at zoom 100, so only the other starting points need setting.
        if (c.from != 100) {
            ASSERT_EQ(d.setZoom(c.from, false), c.from);
        }
        // Clears the flag so the check below sees only what this step did.
        d.setModified(false);
        const int applied = d.setZoom(c.step, c.relative);
        SCOPED_TRACE(testing::Message() << "from " << c.from << " step " << c.step);
        EXPECT_EQ(applied, c.expected);
        EXPECT_EQ(d.zoom(), c.expected);
        // The design counts as modified only when the zoom really changed.
        EXPECT_EQ(d.isModified(), c.expected != c.from);
    }
}

TEST(DesignDocument, ZoomRescalesTheSurfaceThrough100Percent)
{
    DesignDocument d;
    ASSERT_EQ(d.createBlank(makeLayout(350, 200), 1), files::ResultOk);
    model::SurfaceItem *box = d.manager()->NewBox(0, 0);
    // Odd sizes show the rounding when zooming out.
    box->setBounds(QRect(10, 20, 101, 51));
    const QSize size100 = d.surface()->size();
    Counter zoomed;
    QObject::connect(&d, &DesignDocument::zoomChanged, [&zoomed](int z) { ++zoomed.count; zoomed.last = z; });

    EXPECT_EQ(d.setZoom(200, false), 200);
    EXPECT_EQ(d.surface()->size(), size100 * 2);
    EXPECT_EQ(boundsOf(d), (QList<QRect>{QRect(20, 40, 202, 102)}));
    EXPECT_TRUE(d.isModified());

    // 200 -> 50 goes back to 100 first, so the result matches zooming 100 -> 50 directly.
    EXPECT_EQ(d.setZoom(50, false), 50);
    EXPECT_EQ(d.surface()->size(), QSize(175, 100));
    // Back at 100 the box is (10,20,101,51); halving gives (5,10,50.5,25.5), and the half-pixel
    // sizes come out as 51 and 26.
    EXPECT_EQ(boundsOf(d), (QList<QRect>{QRect(5, 10, 51, 26)}));

    EXPECT_EQ(d.setZoom(100, false), 100);
    EXPECT_EQ(d.surface()->size(), size100);
    // One zoomChanged per setZoom call that changed the zoom.
    EXPECT_EQ(zoomed.count, 3);
    EXPECT_EQ(zoomed.last.toInt(), 100);
}

TEST(DesignDocument, SavingABlankDesignStoresTheSurfaceInRegionZerosPair)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Side fold: region index 0 is "Inside", stored as side 0 region 1.
    DesignDocument d;
    // A 700-wide side-fold stock, halved to a valid 350-wide region.
    ASSERT_EQ(d.createBlank(makeLayout(700, 200, 1), 1), files::ResultOk);
    d.manager()->NewText(10, 10);
    d.manager()->NewBox(30, 30);
    // Marks the design modified so the test can see save clear it.
    d.setModified(true);
    const QString path = dir.filePath(QStringLiteral("fold.bcp"));
    Counter caption;
    QObject::connect(&d, &DesignDocument::captionChanged, [&caption](const QString &c) { ++caption.count; caption.last = c; });
    ASSERT_TRUE(d.save(path));
    EXPECT_FALSE(d.isModified());
    EXPECT_EQ(d.fileName(), path);
    // Saving under a new name renames the design, which emits one caption change.
    EXPECT_EQ(caption.count, 1);
    EXPECT_EQ(d.surface()->count(), 2) << "saving leaves the surface as it was";

    DesignDocument back;
    ASSERT_EQ(back.openFile(path), files::ResultOk);
    EXPECT_EQ(back.currentRegionIndex(), 0);
    EXPECT_EQ(placesOf(back), (QList<QPoint>{{10, 10}, {30, 30}}));
    // Region index 0 maps to side 0, region 1 in the manager, matching the comment above.
    EXPECT_EQ(back.manager()->currentSide(), 0);
    EXPECT_EQ(back.manager()->currentRegion(), 1);
    // The other regions are empty.
    ASSERT_TRUE(back.switchRegion(1));
    EXPECT_EQ(back.surface()->count(), 0);
    ASSERT_TRUE(back.switchRegion(2));
    EXPECT_EQ(back.surface()->count(), 0);
    ASSERT_TRUE(back.switchRegion(0));
    EXPECT_EQ(back.surface()->count(), 2);
    // Once a design has a file name, its caption is the full path.
    EXPECT_EQ(back.caption(), path);
}

TEST(DesignDocument, ReopenedDesignKeepsZoomAndLayout)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    DesignDocument d;
    // Back printing on, so the reopened design should list Front and Back.
    ASSERT_EQ(d.createBlank(makeLayout(350, 200, 0, 1), 1), files::ResultOk);
    d.manager()->NewEllipse(10, 10);
    // The zoom is written into the file and must come back on open.
    ASSERT_EQ(d.setZoom(150, false), 150);
    const QString path = dir.filePath(QStringLiteral("zoomed.bcp"));
    ASSERT_TRUE(d.save(path));

    DesignDocument back;
    ASSERT_EQ(back.openFile(path), files::ResultOk);
    EXPECT_EQ(back.zoom(), 150);
    EXPECT_EQ(back.layout().Width(), 350u);
    EXPECT_EQ(back.regionNames(), (QStringList{"Front", "Back"}));
    EXPECT_EQ(back.surface()->count(), 1);
    // A freshly opened design is unmodified even though its zoom is not 100.
    EXPECT_FALSE(back.isModified());
}

TEST(DesignDocument, FailedSaveKeepsFileNameAndModifiedFlag)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    DesignDocument d;
    ASSERT_EQ(d.createBlank(makeLayout(350, 200), 2), files::ResultOk);
    d.manager()->NewBox(10, 10);
    d.setModified(true);
    Counter caption;
    QObject::connect(&d, &DesignDocument::captionChanged, [&caption](const QString &c) { ++caption.count; caption.last = c; });
    // The folder does not exist, so the write fails.
    EXPECT_FALSE(d.save(dir.filePath(QStringLiteral("missing/folder/card.bcp"))));
    EXPECT_TRUE(d.isModified());
    EXPECT_TRUE(d.fileName().isEmpty()) << "a failed Save As must not rename the design";
    EXPECT_EQ(d.caption(), "Untitled 2");
    // No caption change is emitted, because the design kept its untitled name.
    EXPECT_EQ(caption.count, 0);
}

TEST(DesignDocument, UnreadableFileGivesTheReadersResult)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("junk.bcp"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A file with text contents that the reader cannot parse.
    f.write("not a design at all");
    f.close();
    DesignDocument d;
    const int r = d.openFile(path);
    EXPECT_NE(r, files::ResultOk);
    // Whatever failing result the reader returns, messageFor still has a message for it.
    EXPECT_FALSE(DesignDocument::messageFor(r).isEmpty());
    // A file that does not exist also fails to open.
    EXPECT_NE(d.openFile(dir.filePath(QStringLiteral("absent.bcp"))), files::ResultOk);
}
