// Layout files, the library's collections, list names, opposite orientation, the preview
// geometry, the printing extent and the layout dialog's field rules.
#include "layout/LayoutFile.h"
#include "platform/ProgramFolder.h"

#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace layout;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Builds a record from sizes in hundredths of an inch, as the preview and field tests below read
// them (350 shows as 3.50 in); unnamed arguments stay zero.
LayoutRecord makeLayout(const QString &name, uint32_t rows, uint32_t columns, uint32_t width, uint32_t height,
                        uint32_t top = 0, uint32_t left = 0, uint32_t colSpace = 0, uint32_t rowSpace = 0,
                        uint8_t region = 0, uint8_t paper = 0)
{
    LayoutRecord r;
    r.setName(name);
    r.setRows(rows);
    r.setColumns(columns);
    r.setWidth(width);
    r.setHeight(height);
    r.setTopMargin(top);
    r.setLeftMargin(left);
    r.setColumnSpace(colSpace);
    r.setRowSpace(rowSpace);
    r.setRegionType(region);
    r.setPaperType(paper);
    return r;
}

// A record whose reserved bytes are all set, so a lost byte shows.
LayoutRecord withReserved(LayoutRecord r)
{
    QByteArray b = r.toBytes();
    // Bytes 82 to 89 and 94 to the end get distinct non-zero values, so any code that loses or
    // zeroes a reserved byte breaks record equality.
    for (int i = 82; i < 90; ++i)
        b[i] = char(0xA0 + i);
    for (int i = 94; i < LayoutRecord::kSize; ++i)
        b[i] = char(i);
    LayoutRecord out;
    LayoutRecord::fromBytes(b.constData(), b.size(), &out);
    return out;
}

class LayoutLocale : public ::testing::Test {
protected:
    // A fixed US English locale makes the decimal point and number formats predictable; the system
    // locale comes back afterwards.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

} // namespace

// ---- files ----

TEST(LayoutFile, TrailingPartialRecordIsListedNotAndLostOnSave)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const LayoutRecord a = withReserved(makeLayout("First<>note", 5, 2, 350, 200, 50, 75));
    const LayoutRecord b = makeLayout("Second", 4, 2, 350, 200);
    const QByteArray bytes = a.toBytes() + b.toBytes() + QByteArray(1, 'x');
    // Two 122-byte records plus one stray byte.
    ASSERT_EQ(bytes.size(), 245);
    const QString path = dir.filePath("Stock.LYT");
    ASSERT_TRUE(writeFile(path, bytes));

    bool ok = false;
    const QList<LayoutRecord> read = readLayoutFile(path, &ok);
    EXPECT_TRUE(ok);
    ASSERT_EQ(read.size(), 2);
    // The first record compares equal including the reserved bytes set by withReserved.
    EXPECT_EQ(read[0], a);   // every byte, the reserved ones too
    EXPECT_EQ(read[1], b);
    // Parsing the bytes in memory gives the same records as reading the file.
    EXPECT_EQ(parseLayoutFile(bytes), read);

    ASSERT_TRUE(writeLayoutFile(path, read));
    // Writing back keeps only whole records, so the stray byte is lost: 244 bytes.
    EXPECT_EQ(readFile(path), bytes.left(244));
}

TEST(LayoutFile, ShortMissingAndEmptyFilesGiveNoRecords)
{
    QTemporaryDir dir;
    bool ok = true;
    EXPECT_TRUE(readLayoutFile(dir.filePath("missing.LYT"), &ok).isEmpty());
    // A missing file reports failure through ok; an empty path and a folder give no records
    // either.
    EXPECT_FALSE(ok);
    EXPECT_TRUE(readLayoutFile(QString(), &ok).isEmpty());
    EXPECT_TRUE(readLayoutFile(dir.path(), &ok).isEmpty());   // a folder is not a file
    const QString small = dir.filePath("small.LYT");
    ASSERT_TRUE(writeFile(small, QByteArray(121, 'a')));
    // 121 bytes is one short of a record: no records, but ok stays true because the file itself
    // was read.
    EXPECT_TRUE(readLayoutFile(small, &ok).isEmpty());
    EXPECT_TRUE(ok);
    EXPECT_TRUE(parseLayoutFile(QByteArray()).isEmpty());
}

TEST(LayoutFile, FailedWriteLeavesTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Stock.LYT");
    const QList<LayoutRecord> one{makeLayout("One", 1, 1, 200, 200)};
    ASSERT_TRUE(writeLayoutFile(path, one));
    const QByteArray before = readFile(path);
    // A folder where the file should go cannot be written.
    EXPECT_FALSE(writeLayoutFile(dir.filePath("nofolder/x.LYT"), one));
    EXPECT_FALSE(writeLayoutFile(QString(), one));
    // An empty list writes an empty file.
    ASSERT_TRUE(writeLayoutFile(path, {}));
    EXPECT_EQ(QFile(path).size(), 0);
    ASSERT_TRUE(writeLayoutFile(path, one));
    // The single record written again gives the same bytes as the first time.
    EXPECT_EQ(readFile(path), before);
}

// ---- collections ----

TEST(LayoutLibrary, UserCopyShadowsShippedFileAndSavesGoToTheUserFolder)
{
    // Collections are .LYT files in either case of extension, other files are ignored, and a user
    // file shadows a shipped one of the same name.
    QTemporaryDir user, shipped;
    const QList<LayoutRecord> shippedRecords{makeLayout("Shipped", 1, 1, 200, 200)};
    const QList<LayoutRecord> userRecords{makeLayout("Mine", 1, 1, 300, 200)};
    ASSERT_TRUE(writeLayoutFile(shipped.filePath("Letter.LYT"), shippedRecords));
    ASSERT_TRUE(writeLayoutFile(shipped.filePath("a4.lyt"), shippedRecords));
    ASSERT_TRUE(writeLayoutFile(shipped.filePath("notes.txt"), shippedRecords));
    ASSERT_TRUE(writeLayoutFile(shipped.filePath("Zeta.LYT"), shippedRecords));
    ASSERT_TRUE(writeLayoutFile(user.filePath("Letter.LYT"), userRecords));
    ASSERT_TRUE(writeLayoutFile(user.filePath("Mine.LYT"), userRecords));

    const plat::ProgramFolder pf = plat::ProgramFolder::fromFolders(QString(), user.path(), shipped.path(), QString());
    const QList<LayoutCollection> found = findLayoutCollections(pf);
    QStringList names;
    for (const LayoutCollection &c : found)
        names << c.name;
    // Names are sorted without regard to case: "a4" comes before "Letter"; notes.txt is not
    // listed.
    EXPECT_EQ(names, (QStringList{"a4", "Letter", "Mine", "Zeta"}));
    ASSERT_EQ(found.size(), 4);
    EXPECT_EQ(readLayoutFile(found[1].path), userRecords);   // the user's Letter, not the shipped one
    // a4 has no user copy, so it is read from the shipped folder.
    EXPECT_EQ(QFileInfo(found[0].path).absolutePath(), QDir(shipped.path()).absolutePath());

    // Saving a shipped collection writes the user's copy under the same file name.
    const QString save = layoutSavePath(pf, found[0].path);
    // Saving a shipped collection goes to the user folder under the shipped file's own name.
    EXPECT_EQ(save, QDir(user.path()).absoluteFilePath("a4.lyt"));
    EXPECT_TRUE(layoutSavePath(pf, QString()).isEmpty());
}

// ---- names ----

TEST(LayoutNames, HeadingsBlanksAndNotes)
{
    const struct {
        const char *name;
        LayoutEntryKind kind;
        const char *list;
        const char *note;
    } cases[] = {
        {"Business Cards<>Clean edge stock", LayoutEntryKind::Layout, "Business Cards", "Clean edge stock"},
        {"Plain name", LayoutEntryKind::Layout, "Plain name", ""},
        {"A<>b<>c", LayoutEntryKind::Layout, "A", "b<>c"},
        {"<>only a note", LayoutEntryKind::Layout, "", "only a note"},
        {"===== Letter <>x", LayoutEntryKind::Heading, "===== Letter <>x", ""},
        {"-----", LayoutEntryKind::Heading, "-----", ""},
        {"----", LayoutEntryKind::Layout, "----", ""},
        {".....<>note", LayoutEntryKind::Blank, "", ""},
        {"....", LayoutEntryKind::Layout, "....", ""},
        {"", LayoutEntryKind::Layout, "", ""},
    };
    // Four dashes or four dots are too few, so those names are ordinary layouts; an empty name is
    // a layout with empty list text.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(entryKind(c.name), c.kind);
        EXPECT_EQ(listText(c.name), QString(c.list));
        EXPECT_EQ(noteText(c.name), QString(c.note));
    }
}

// ---- opposite orientation ----

TEST(LayoutRotation, ExchangesTheAxesAndTurnsFolds)
{
    const LayoutRecord r = withReserved(makeLayout("Cards<>n", 2, 5, 350, 200, 50, 75, 10, 20, 0, 4));
    // Rotation swaps rows with columns, width with height, top with left margin and the two
    // spacings, and keeps the name, paper and reserved bytes.
    const LayoutRecord t = rotated(r);
    EXPECT_EQ(t.Rows(), 5u);
    EXPECT_EQ(t.Columns(), 2u);
    EXPECT_EQ(t.Width(), 200u);
    EXPECT_EQ(t.Height(), 350u);
    EXPECT_EQ(t.TopMargin(), 75u);
    EXPECT_EQ(t.LeftMargin(), 50u);
    EXPECT_EQ(t.ColumnSpace(), 20u);
    EXPECT_EQ(t.RowSpace(), 10u);
    EXPECT_EQ(t.Name(), "Cards<>n");
    EXPECT_EQ(t.PaperType(), 4);
    // The reserved bytes in both ranges set by withReserved survive the turn.
    EXPECT_EQ(t.toBytes().mid(82, 8), r.toBytes().mid(82, 8));
    EXPECT_EQ(t.toBytes().mid(93), r.toBytes().mid(93));
    // Turning twice gives back the original record.
    EXPECT_EQ(rotated(t), r);

    // Region types 1 and 2 turn into each other, as do 3 and 4; 0 and types outside those four
    // stay as they are.
    const int turned[][2] = {{0, 0}, {1, 2}, {2, 1}, {3, 4}, {4, 3}, {9, 9}};
    for (const auto &p : turned) {
        LayoutRecord f = r;
        f.setRegionType(uint8_t(p[0]));
        EXPECT_EQ(rotated(f).RegionType(), p[1]) << p[0];
    }
}

// ---- preview ----

TEST_F(LayoutLocale, PreviewDrawsTheSheetAtOneSixth)
{
    // Letter: 850 x 1100 -> 141 x 183 pixels, centred in a 200 x 200 box.
    const LayoutRecord r = makeLayout("Cards<>Stock note", 5, 2, 350, 200, 50, 75, 13, 0);
    // Letter at one sixth is 141.67 x 183.33, drawn as 142 x 184 and centred: (200 - 142) / 2 = 29
    // and (200 - 184) / 2 = 8.
    const LayoutPreview p = layoutPreview(r, false, false, QSize(200, 200));
    ASSERT_TRUE(p.shown);
    EXPECT_EQ(p.size, "3.50 in x 2.00 in");
    EXPECT_EQ(p.note, "Stock note");
    EXPECT_EQ(p.paper, QSize(850, 1100));
    EXPECT_EQ(p.sheet, QRect(29, 8, 142, 184));
    // Five rows of two columns give ten outlines, in row order.
    ASSERT_EQ(p.elements.size(), 10);
    // w = 58, h = 33, left = 12, top = 8; the column step is 58 + 13/6 = 60.17.
    EXPECT_EQ(p.elements[0], QRect(42, 17, 58, 33));
    EXPECT_EQ(p.elements[1], QRect(102, 17, 58, 33));
    EXPECT_EQ(p.elements[9], QRect(102, 149, 58, 33));

    // With metric units 350 hundredths of an inch show as 88.90 mm.
    EXPECT_EQ(layoutPreview(r, false, true, QSize(200, 200)).size, "88.90 mm x 50.80 mm");
}

TEST_F(LayoutLocale, PreviewTurnsThePaperWhenTheColumnsNeedItAndForOpposite)
{
    // Three columns of 300 on Letter need 900 > 850: the sheet lies landscape.
    const LayoutRecord wide = makeLayout("Wide", 2, 3, 300, 200);
    EXPECT_EQ(layoutPreview(wide, false, false, QSize(300, 300)).paper, QSize(1100, 850));
    // Opposite orientation turns the record and the sheet once more.
    const LayoutPreview o = layoutPreview(wide, true, false, QSize(300, 300));
    // Opposite orientation turns the record to three rows of two 200-wide columns; 400 fits
    // upright, so the paper stands up.
    EXPECT_EQ(o.paper, QSize(850, 1100));
    EXPECT_EQ(o.size, "2.00 in x 3.00 in");
    ASSERT_EQ(o.elements.size(), 6);
    // 200 / 6 = 33 and 300 / 6 = 50 pixels.
    EXPECT_EQ(o.elements[0].size(), QSize(33, 50));
    // The standard cards turned: 5 columns of 200 with paper 1100 wide.
    const LayoutRecord cards = makeLayout("Cards", 5, 2, 350, 200, 50, 75);
    // Turned, the cards are five 200-wide columns with a left margin of 50: 1000 + 100 = 1100 >
    // 875, so the sheet lies landscape.
    const LayoutPreview t = layoutPreview(cards, true, false, QSize(200, 200));
    EXPECT_EQ(t.paper, QSize(1100, 850));
    EXPECT_EQ(t.sheet.size(), QSize(184, 142));
    EXPECT_EQ(t.elements.size(), 10);
    EXPECT_EQ(t.elements[0].size(), QSize(33, 58));
}

TEST(LayoutPreviewGeometry, NothingForHeadingsAndBlanksAndBoundedForDamagedRecords)
{
    // Headings and blanks get no preview, no outlines and no size text.
    for (const char *name : {"===== Heading", "-----", "....."}) {
        const LayoutPreview p = layoutPreview(makeLayout(name, 5, 2, 350, 200), false, false, QSize(200, 200));
        EXPECT_FALSE(p.shown) << name;
        EXPECT_TRUE(p.elements.isEmpty());
        EXPECT_TRUE(p.size.isEmpty());
    }
    // Four thousand million rows and columns: the outlines stop at the box.
    QElapsedTimer timer;
    timer.start();
    // With four thousand million rows and columns the outlines stop at the edge of the box, so
    // fewer than 1000 are made and none starts beyond 200.
    const LayoutPreview huge = layoutPreview(makeLayout("Damaged", 0xFFFFFFFFu, 0xFFFFFFFFu, 60, 60), false, false,
                                             QSize(200, 200));
    EXPECT_LT(huge.elements.size(), 1000);
    for (const QRect &e : huge.elements)
        EXPECT_LE(e.left(), 200);
    // Zero-sized elements with no gaps do not advance: still a bounded loop and nothing drawn.
    const LayoutPreview flat = layoutPreview(makeLayout("Zero", 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0), false, false,
                                             QSize(200, 200));
    EXPECT_TRUE(flat.elements.isEmpty());
    // The whole section must finish in under five seconds, which an unbounded loop over these
    // counts would not.
    EXPECT_LT(timer.elapsed(), 5000);
    // A paper type out of the table draws Letter.
    EXPECT_EQ(layoutPreview(makeLayout("Odd", 1, 1, 200, 200, 0, 0, 0, 0, 0, 200), false, false, QSize(200, 200)).paper,
              QSize(850, 1100));
}

// ---- printing extent ----

// A layout is refused for printing only when a card starts at or beyond the edge of the
// paper whichever way up it is turned; cards that reach over the edge still print (cut off).
TEST(LayoutPrintSheet, CardsBeyondTheEdgeOfTheSheetAreRefusedWithTheLayoutChecksMessage)
{
    // The refusal message is the general layout message followed by a sentence naming whether the
    // columns or the rows reach the edge.
    const QString columns = invalidLayoutMessage()
                            + QStringLiteral("\n\nThe left margin, the width and the space between columns put "
                                             "cards beyond the edge of the sheet.");
    const QString rows = invalidLayoutMessage()
                         + QStringLiteral("\n\nThe top margin, the height and the space between rows put cards "
                                          "beyond the edge of the sheet.");
    const uint32_t huge = 0xFFFFFFFFu;
    const struct {
        const char *what;
        LayoutRecord layout;
        QString message;
    } cases[] = {
        // 2 x 5 cards of 3.5 x 2 in on Letter, upright: 850 x 1100.
        {"business cards", makeLayout("x", 5, 2, 350, 200, 50, 75), QString()},
        {"over the bottom edge", makeLayout("x", 5, 2, 350, 200, 299, 75), QString()},
        {"last row at the bottom edge", makeLayout("x", 5, 2, 350, 200, 300, 75), rows},
        {"row gap of 0.5 in", makeLayout("x", 5, 2, 350, 200, 50, 75, 0, 50), QString()},
        {"row gap too wide", makeLayout("x", 5, 2, 350, 200, 50, 75, 0, 63), rows},
        // The left margin counted twice turns the sheet: 1100 wide.
        {"left margin 4 in", makeLayout("x", 3, 2, 350, 200, 50, 400), QString()},
        {"left margin 7.5 in", makeLayout("x", 3, 2, 350, 200, 50, 750), columns},
        // Turned by the landscape rule (700 + 2 x 100 > 875), where the last row would
        // start at the bottom edge; upright every card starts on the paper.
        {"landscape by the rule, fits upright", makeLayout("x", 5, 2, 350, 200, 50, 100), QString()},
        {"left margin from a damaged file", makeLayout("x", 5, 2, 350, 200, 50, huge), columns},
        {"top margin from a damaged file", makeLayout("x", 5, 2, 350, 200, huge, 75), rows},
        {"column gap from a damaged file", makeLayout("x", 5, 2, 350, 200, 50, 75, huge), columns},
        {"row gap from a damaged file", makeLayout("x", 5, 2, 350, 200, 50, 75, 0, huge), rows},
        {"one column with a huge gap", makeLayout("x", 5, 1, 350, 200, 50, 75, huge), QString()},
        {"counts from a damaged file", makeLayout("x", huge, huge, 350, 200, 50, 75), columns},
        {"no cards", makeLayout("x", 0, 2, 350, 200, 50, huge), QString()},
    };
    // Over the bottom: the last row starts at 299 + 4 x 200 = 1099, still on the paper; at 300 it
    // starts at 1100 and is refused. A row gap of 63 gives 50 + 4 x 263 = 1102, refused; a gap of
    // 50 gives 1050.
    for (const auto &c : cases)
        EXPECT_EQ(offSheetMessage(c.layout).toStdString(), c.message.toStdString()) << c.what;
}

TEST(LayoutPrintSheet, LandscapeWhenColumnsWithBothMarginsNeedIt)
{
    const struct { uint32_t columns, width, left, colSpace; QSize sheet; } cases[] = {
        {3, 280, 25, 0, QSize(1100, 850)},   // 840 + 50 = 890 > 875
        {3, 270, 35, 0, QSize(1100, 850)},   // 810 + 70 = 880 > 875
        {2, 350, 75, 0, QSize(850, 1100)},   // 700 + 150 = 850
        {2, 350, 87, 0, QSize(850, 1100)},   // 874: within the 25 of tolerance
        {2, 350, 88, 0, QSize(1100, 850)},   // 876
        {2, 350, 50, 50, QSize(850, 1100)},  // 750 + 100
        {0, 350, 0, 100, QSize(850, 1100)},  // no columns: -100
    };
    for (const auto &c : cases) {
        const LayoutRecord r = makeLayout("x", 1, c.columns, c.width, 200, 0, c.left, c.colSpace);
        // The sheet is landscape when columns x width + 2 x left margin + the gaps exceed 850 by
        // more than the 25 of tolerance.
        EXPECT_EQ(printSheet(r), c.sheet) << c.columns << " x " << c.width << " + " << c.left;
    }
    // Stored values at their largest: no overflow, and nothing fits.
    const LayoutRecord huge = makeLayout("x", 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
                                         0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu);
    // With every field at its largest the sums must not wrap round to a small number: the sheet
    // turns landscape and nothing fits.
    EXPECT_EQ(printSheet(huge), QSize(1100, 850));
    EXPECT_FALSE(elementsFitSheet(huge));
    // Unlike the print check, elementsFitSheet needs the whole extent on the paper: 50 + 5 x 200 =
    // 1050 fits 1100.
    EXPECT_TRUE(elementsFitSheet(makeLayout("x", 5, 2, 350, 200, 50, 75)));
    // 100 + 1000 = 1100 fits exactly; 101 gives 1101 and six rows from 0 give 1200, both too much.
    EXPECT_TRUE(elementsFitSheet(makeLayout("x", 5, 2, 350, 200, 100, 75)));    // exactly 1100
    EXPECT_FALSE(elementsFitSheet(makeLayout("x", 5, 2, 350, 200, 101, 75)));
    EXPECT_FALSE(elementsFitSheet(makeLayout("x", 6, 2, 350, 200, 0, 75)));
    // Landscape helps the columns but then the rows must fit 850.
    EXPECT_TRUE(elementsFitSheet(makeLayout("x", 4, 3, 300, 200, 25, 25)));
    EXPECT_FALSE(elementsFitSheet(makeLayout("x", 5, 3, 300, 200, 25, 25)));
}

// ---- the layout dialog's fields ----

TEST_F(LayoutLocale, FieldsShowTheRecordAndEmptyForZeroSizesAndCounts)
{
    // A zero record leaves width, height, rows and columns empty, but shows margins and spaces as
    // 0.0000 and picks paper index 0.
    const LayoutFields zero = layoutFields(LayoutRecord(), false);
    EXPECT_TRUE(zero.width.isEmpty());
    EXPECT_TRUE(zero.height.isEmpty());
    EXPECT_TRUE(zero.rows.isEmpty());
    EXPECT_TRUE(zero.columns.isEmpty());
    EXPECT_EQ(zero.topMargin, "0.0000");
    EXPECT_EQ(zero.columnSpace, "0.0000");
    EXPECT_EQ(zero.paperIndex, 0);

    LayoutRecord r = makeLayout("Cards<>n", 5, 2, 350, 200, 50, 75, 13, 0, 3, 4);
    r.setBackPrintable(1);
    const LayoutFields f = layoutFields(r, false);
    EXPECT_EQ(f.name, "Cards<>n");
    // Inches are shown with four decimals: 350 gives 3.5000 and 13 gives 0.1300; metric gives
    // 88.9000 mm.
    EXPECT_EQ(f.width, "3.5000");
    EXPECT_EQ(f.height, "2.0000");
    EXPECT_EQ(f.rows, "5");
    EXPECT_EQ(f.columns, "2");
    EXPECT_EQ(f.topMargin, "0.5000");
    EXPECT_EQ(f.leftMargin, "0.7500");
    EXPECT_EQ(f.columnSpace, "0.1300");
    EXPECT_EQ(f.regionType, 3);
    EXPECT_TRUE(f.backPrintable);
    EXPECT_EQ(f.paperIndex, 4);
    EXPECT_EQ(layoutFields(r, true).width, "88.9000");
    r.setPaperType(9);
    // Paper type 9 is not in the list, so no paper is selected (-1).
    EXPECT_EQ(layoutFields(r, false).paperIndex, -1);
}

TEST_F(LayoutLocale, FieldsRoundTripKeepEveryByte)
{
    for (bool metric : {false, true}) {
        LayoutRecord r = withReserved(makeLayout("Cards<>n", 5, 2, 350, 200, 50, 75, 13, 7, 0, 4));
        r.setTemplateKind(4);
        LayoutRecord out = r;
        // Showing a record and applying the fields back leaves every byte, the reserved ones and
        // the template kind included, in both units.
        ASSERT_EQ(applyLayoutFields(layoutFields(r, metric), &out), LayoutFieldsResult::Ok) << metric;
        EXPECT_EQ(out, r) << metric;
    }
}

TEST_F(LayoutLocale, FieldRulesAndMessagesInTheirOrder)
{
    const LayoutRecord base = withReserved(makeLayout("Cards", 5, 2, 350, 200, 50, 75));
    const LayoutFields good = layoutFields(base, false);
    using F = LayoutField;
    struct Case {
        const char *what;
        void (*edit)(LayoutFields &);
        LayoutFieldsResult result;
        // The field reported for a refused number; Ok and RegionSize report F::None.
        LayoutField field;    // the field named when a number is refused
    };
    const Case cases[] = {
        {"comma where the locale uses a point", [](LayoutFields &f) { f.width = "3,5"; }, LayoutFieldsResult::InvalidNumber, F::Width},
        {"empty width", [](LayoutFields &f) { f.width.clear(); }, LayoutFieldsResult::InvalidNumber, F::Width},
        {"height not a number", [](LayoutFields &f) { f.height = "tall"; }, LayoutFieldsResult::InvalidNumber, F::Height},
        {"inch numbers read as mm", [](LayoutFields &f) { f.metric = true; }, LayoutFieldsResult::RegionSize, F::None},
        {"149 units wide", [](LayoutFields &f) { f.width = "1.49"; }, LayoutFieldsResult::RegionSize, F::None},
        {"150 units wide", [](LayoutFields &f) { f.width = "1.5"; }, LayoutFieldsResult::Ok, F::None},
        {"400 units high", [](LayoutFields &f) { f.height = "4"; }, LayoutFieldsResult::Ok, F::None},
        {"401 units high", [](LayoutFields &f) { f.height = "4.01"; }, LayoutFieldsResult::RegionSize, F::None},
        {"side fold halves the width", [](LayoutFields &f) { f.regionType = 1; f.width = "2.5"; },
         LayoutFieldsResult::RegionSize, F::None},
        {"flat card of the same width", [](LayoutFields &f) { f.width = "2.5"; }, LayoutFieldsResult::Ok, F::None},
        {"side fold of 7 in", [](LayoutFields &f) { f.regionType = 1; f.width = "7"; }, LayoutFieldsResult::Ok, F::None},
        {"region check comes before the counts", [](LayoutFields &f) { f.width = "1"; f.rows = "x"; },
         LayoutFieldsResult::RegionSize, F::None},
        {"rows not a number", [](LayoutFields &f) { f.rows = "five"; }, LayoutFieldsResult::InvalidNumber, F::Rows},
        {"rows with decimals", [](LayoutFields &f) { f.rows = "2.5"; }, LayoutFieldsResult::InvalidNumber, F::Rows},
        {"negative columns", [](LayoutFields &f) { f.columns = "-1"; }, LayoutFieldsResult::InvalidNumber, F::Columns},
        {"negative margin", [](LayoutFields &f) { f.topMargin = "-0.5"; }, LayoutFieldsResult::InvalidNumber, F::TopMargin},
        {"left margin not a number", [](LayoutFields &f) { f.leftMargin = "a"; }, LayoutFieldsResult::InvalidNumber, F::LeftMargin},
        {"empty gap", [](LayoutFields &f) { f.rowSpace.clear(); }, LayoutFieldsResult::InvalidNumber, F::RowSpace},
        {"column gap not a number", [](LayoutFields &f) { f.columnSpace = "wide"; }, LayoutFieldsResult::InvalidNumber,
         F::ColumnSpace},
        {"the first bad field is named", [](LayoutFields &f) { f.columns = "x"; f.rows = "y"; },
         LayoutFieldsResult::InvalidNumber, F::Rows},
        {"zero rows", [](LayoutFields &f) { f.rows = "0"; }, LayoutFieldsResult::Ok, F::None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LayoutFields f = good;
        c.edit(f);
        LayoutRecord r = base;
        // bad starts at Width so the test can see it cleared to None when the result names no
        // field.
        LayoutField bad = F::Width;
        // Width and height are checked first, then the region size, then the counts and spaces in
        // their order. In mm the inch values become 14 x 8, too small; a side fold halves 250 to
        // 125, below the 150 minimum, while 700 halves to 350.
        EXPECT_EQ(applyLayoutFields(f, &r, &bad), c.result);
        EXPECT_EQ(bad, c.field);
        if (c.result != LayoutFieldsResult::Ok) {
            // A refused OK leaves the whole record, reserved bytes included, as it was.
            EXPECT_EQ(r, base);   // a refused OK changes nothing
        }
    }
    // A named field appends its own sentence to the general message.
    EXPECT_EQ(invalidLayoutMessage(), "Please enter valid layout settings before clicking OK.");
    EXPECT_EQ(invalidLayoutMessage(F::Rows),
              "Please enter valid layout settings before clicking OK.\n\nRows must be a whole number of 0 or more.");
    EXPECT_EQ(invalidLayoutMessage(F::ColumnSpace), "Please enter valid layout settings before clicking OK.\n\n"
                                                    "The space between columns must be a number of 0 or more.");
}

// Metric input is converted to hundredths of an inch and truncated, counts are read with
// surrounding spaces, and a paper the list lacks is stored as 255.
TEST_F(LayoutLocale, FieldsStoreWhatWasTyped)
{
    LayoutRecord r = withReserved(makeLayout("Old", 5, 2, 350, 200, 50, 75));
    LayoutFields f = layoutFields(r, true);
    f.name = "A4 cards<>European stock";
    f.paperIndex = -1;          // a paper the list does not offer
    f.width = "85";
    f.height = "54";
    f.rows = " 5 ";
    f.columns = "2";
    f.topMargin = "13.5";
    f.leftMargin = "20";
    f.columnSpace = "0";
    f.rowSpace = "88.9";
    f.regionType = 0;
    f.backPrintable = true;
    ASSERT_EQ(applyLayoutFields(f, &r), LayoutFieldsResult::Ok);
    EXPECT_EQ(r.Name(), "A4 cards<>European stock");
    EXPECT_EQ(r.PaperType(), 255);
    // 85 mm is 334.6 and 54 mm 212.6 hundredths, stored as 334 and 212; 13.5 mm gives 53.1 and 20
    // mm 78.7, stored as 53 and 78; 88.9 mm is exactly 350.
    EXPECT_EQ(r.Width(), 334u);
    EXPECT_EQ(r.Height(), 212u);
    EXPECT_EQ(r.Rows(), 5u);
    EXPECT_EQ(r.TopMargin(), 53u);
    EXPECT_EQ(r.LeftMargin(), 78u);
    EXPECT_EQ(r.RowSpace(), 350u);
    EXPECT_EQ(r.BackPrintable(), 1);
    // A stored region type the dialog cannot show stays and fails the check.
    LayoutRecord odd = makeLayout("Odd", 1, 1, 350, 200, 0, 0, 0, 0, 7);
    LayoutFields g = layoutFields(odd, false);
    g.regionType = -1;
    // With no region chosen in the dialog, the stored type 7 is kept and fails the region size
    // check.
    EXPECT_EQ(applyLayoutFields(g, &odd), LayoutFieldsResult::RegionSize);
}
