// The layout record, paper table, region model, display units and region size check.
#include "layout/LayoutRecord.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

using namespace layout;

TEST(LayoutRecord, EveryByteSurvivesReadEditWrite)
{
    // The byte pattern i*37+11 gives varied, mostly nonzero bytes, so a round trip that dropped or
    // zeroed any byte, reserved ones included, would show as a mismatch.
    QByteArray raw(LayoutRecord::kSize, '\0');
    for (int i = 0; i < LayoutRecord::kSize; ++i)
        raw[i] = char(i * 37 + 11);
    LayoutRecord l;
    ASSERT_TRUE(LayoutRecord::fromBytes(raw.constData(), raw.size(), &l));
    EXPECT_EQ(l.toBytes(), raw);

    // Editing every named field leaves both reserved areas as they were.
    l.setName(QStringLiteral("Edited"));
    l.setRows(3);
    l.setColumns(4);
    l.setWidth(350);
    l.setHeight(200);
    l.setTopMargin(1);
    l.setLeftMargin(2);
    l.setColumnSpace(5);
    l.setRowSpace(6);
    l.setRegionType(2);
    l.setBackPrintable(1);
    l.setPaperType(16);
    l.setTemplateKind(4);
    const QByteArray edited = l.toBytes();
    // No setter writes bytes 82 to 89 or 94 to 121, so those keep the pattern read in by
    // fromBytes.
    EXPECT_EQ(edited.mid(82, 8), raw.mid(82, 8));
    EXPECT_EQ(edited.mid(94, 28), raw.mid(94, 28));
    // Name field: text, then zeros to the end of its 50 bytes.
    EXPECT_EQ(edited.left(50), QByteArray("Edited") + QByteArray(44, '\0'));
}

TEST(LayoutRecord, FieldsSitAtTheirOffsetsLittleEndian)
{
    // Every offset setter takes a uint32_t, so one table of member pointers can drive all eight
    // fields through the same check.
    struct Case { void (LayoutRecord::*set)(uint32_t); int offset; };
    const Case cases[] = {
        {&LayoutRecord::setRows, 50}, {&LayoutRecord::setColumns, 54}, {&LayoutRecord::setWidth, 58},
        {&LayoutRecord::setHeight, 62}, {&LayoutRecord::setTopMargin, 66}, {&LayoutRecord::setLeftMargin, 70},
        {&LayoutRecord::setColumnSpace, 74}, {&LayoutRecord::setRowSpace, 78},
    };
    for (const Case &c : cases) {
        LayoutRecord l;
        (l.*c.set)(0xA1B2C3D4u);
        QByteArray expected(LayoutRecord::kSize, '\0');
        expected.replace(c.offset, 4, QByteArray::fromHex("d4c3b2a1"));
        EXPECT_EQ(l.toBytes(), expected) << c.offset;
    }
    LayoutRecord l;
    l.setRegionType(4);
    l.setBackPrintable(1);
    l.setPaperType(5);
    l.setTemplateKind(4);
    // The four single-byte fields sit at 90 to 93 in this order: region type, back printable,
    // paper type, template kind.
    EXPECT_EQ(l.toBytes().mid(90, 4), QByteArray::fromHex("04010504"));
    // A default-constructed record serializes to all zeros.
    EXPECT_EQ(LayoutRecord().toBytes(), QByteArray(LayoutRecord::kSize, '\0'));
}

TEST(LayoutRecord, ShortInputIsRefusedAndLeavesZeroRecord)
{
    // One byte short of kSize is enough to refuse the input.
    const QByteArray raw(LayoutRecord::kSize - 1, '\x7F');
    LayoutRecord l;
    l.setRows(9);
    EXPECT_FALSE(LayoutRecord::fromBytes(raw.constData(), raw.size(), &l));
    // A refused read still resets the output to a default record, so the rows value of 9 set
    // before the call is gone.
    EXPECT_EQ(l, LayoutRecord());
}

TEST(LayoutRecord, NameIsCutAndReadUpToItsTerminator)
{
    LayoutRecord l;
    // Sixty characters are cut to 49, which keeps byte 49 free for the terminator.
    l.setName(QString(60, QLatin1Char('x')));
    EXPECT_EQ(l.Name(), QString(49, QLatin1Char('x')));
    EXPECT_EQ(l.toBytes().at(49), '\0');
    l.setName(QStringLiteral("Caf\u00e9 <>note"));
    EXPECT_EQ(l.Name(), QStringLiteral("Caf\u00e9 <>note"));
    // "Caf" fills bytes 0 to 2, and the accented e is stored as the single byte 0xE9. This is a
    // Latin-1 encoding, not a two-byte UTF-8 one.
    EXPECT_EQ(uint8_t(l.toBytes().at(3)), 0xE9);

    // A stored name that fills all 50 bytes without a terminator reads as 50 characters.
    QByteArray raw(LayoutRecord::kSize, '\0');
    // The return value is ignored here. With no zero byte among the first 50, the name reads as
    // all 50 bytes.
    raw.replace(0, 50, QByteArray(50, 'n'));
    LayoutRecord::fromBytes(raw.constData(), raw.size(), &l);
    EXPECT_EQ(l.Name().size(), 50);
}

TEST(LayoutRecord, SheetExtentAndElementCorners)
{
    LayoutRecord l;
    l.setRows(5);
    l.setColumns(2);
    l.setWidth(350);
    l.setHeight(200);
    l.setTopMargin(50);
    l.setLeftMargin(75);
    l.setColumnSpace(10);
    l.setRowSpace(20);
    // The width is columns times width, plus one gap fewer than the columns, plus the left margin.
    // Here that is 700 + 10 + 75 = 785, with no right margin added.
    EXPECT_EQ(l.sheetExtentWidth(), 2 * 350 + 1 * 10 + 75);
    EXPECT_EQ(l.sheetExtentHeight(), 5 * 200 + 4 * 20 + 50);
    // Element 1 starts one pitch of 350+10 past the margin, at 435. Element 3 starts at 50 +
    // 3*(200+20) = 710.
    EXPECT_EQ(l.elementLeft(1), 75 + 360);
    EXPECT_EQ(l.elementTop(3), 50 + 3 * 220);
    // Unsigned fields at their maximum do not overflow: the sums are clamped.
    l.setColumns(0xFFFFFFFFu);
    l.setWidth(0xFFFFFFFFu);
    l.setColumnSpace(0xFFFFFFFFu);
    EXPECT_EQ(l.sheetExtentWidth(), INT64_MAX);
    EXPECT_EQ(l.elementLeft(INT32_MAX), INT64_MAX);
    // A negative index is accepted and saturates at the low end.
    EXPECT_EQ(l.elementLeft(INT32_MIN), INT64_MIN);
    l.setColumns(0);
    // With zero columns the gap count becomes -1, not 0, so one column space is subtracted from
    // the margin.
    EXPECT_EQ(l.sheetExtentWidth(), 75 - int64_t(0xFFFFFFFFu)); // no columns: one gap less
}

TEST(PaperTable, EveryTypeAndTheFallback)
{
    struct Case { int type, code, width, height; bool ok; };
    const Case cases[] = {
        {0, 1, 850, 1100, true}, {1, 5, 850, 1400, true}, {2, 7, 725, 1050, true},
        {3, 8, 1169, 1654, true}, {4, 9, 827, 1169, true}, {5, 11, 583, 827, true},
        {6, 19, 388, 888, true}, {7, 20, 413, 950, true}, {8, 21, 450, 1038, true},
        {9, 22, 475, 1100, true}, {10, 37, 388, 750, true}, {11, 38, 363, 650, true},
        {12, 27, 433, 866, true}, {13, 30, 902, 1276, true}, {14, 28, 638, 902, true},
        {15, 31, 449, 638, true}, {16, 32, 449, 902, true},
        {17, 1, 850, 1100, false}, {255, 1, 850, 1100, false}, {-1, 1, 850, 1100, false},
    };
    for (const Case &c : cases) {
        // The -7 sentinels show that every output is written, even when the call returns false.
        int code = -7, w = -7, h = -7;
        EXPECT_EQ(GetPaperInfo(c.type, &code, &w, &h), c.ok) << c.type;
        EXPECT_EQ(code, c.code) << c.type;
        EXPECT_EQ(w, c.width) << c.type;
        EXPECT_EQ(h, c.height) << c.type;
    }
    // Any output pointer may be null.
    EXPECT_TRUE(GetPaperInfo(3, nullptr, nullptr, nullptr));
    // paperNames has six entries, fewer than the 17 types GetPaperInfo accepts.
    EXPECT_EQ(paperNames().size(), 6);
    EXPECT_EQ(paperNames().at(4), QStringLiteral("A4 (210 x 297 mm)"));
}

TEST(RegionInfo, SizesFlagsNamesAndCounts)
{
    // For a multi-region type, the region size halves the width (types 1 and 3) or the height
    // (types 2 and 4). The count drops from 2 to 1 when the second argument is 1, except for type
    // 0, which always gives 1.
    struct Case { int type, second, width, height; int count, rw, rh, sideFold, flat; };
    const Case cases[] = {
        {0, 0, 350, 200, 1, 350, 200, 0, 1},
        {0, 1, 350, 200, 1, 350, 200, 0, 1},
        {1, 0, 700, 200, 2, 350, 200, 1, 0},
        {1, 1, 701, 200, 1, 350, 200, 1, 0}, // odd width halves toward zero
        {2, 0, 350, 401, 2, 350, 200, 0, 0},
        {3, 0, 700, 250, 2, 350, 250, 1, 0},
        {4, 1, 250, 700, 1, 250, 350, 0, 0},
    };
    for (const Case &c : cases) {
        // The call replaces the whole name list, so the "stale" entry must not survive.
        QStringList names{QStringLiteral("stale")};
        int rw = -1, rh = -1, reserved = -1, sideFold = -1, flat = -1;
        EXPECT_EQ(GetRegionInfo(c.type, c.second, c.width, c.height, &names, &rw, &rh, &reserved,
                                &sideFold, &flat), c.count) << c.type;
        EXPECT_EQ(rw, c.rw) << c.type;
        EXPECT_EQ(rh, c.rh) << c.type;
        EXPECT_EQ(reserved, 0);
        EXPECT_EQ(sideFold, c.sideFold) << c.type;
        EXPECT_EQ(flat, c.flat) << c.type;
        // Type 0 is the only flat type and gets Front/Back. Every folded type gets the same three
        // names.
        const QStringList expected = c.type == 0
            ? QStringList{QStringLiteral("Front"), QStringLiteral("Back")}
            : QStringList{QStringLiteral("Inside"), QStringLiteral("Inside Cover"), QStringLiteral("Cover")};
        EXPECT_EQ(names, expected) << c.type;
    }
}

TEST(RegionInfo, TypesAboveFourSetNothing)
{
    QStringList names{QStringLiteral("stale")};
    int rw = -1, rh = -1, reserved = -1, sideFold = -1, flat = -1;
    // Above type 4 the name list is cleared, but the size and flag outputs keep their -1
    // sentinels.
    EXPECT_EQ(GetRegionInfo(5, 0, 700, 200, &names, &rw, &rh, &reserved, &sideFold, &flat), 0);
    EXPECT_TRUE(names.isEmpty());
    EXPECT_EQ(rw, -1);
    EXPECT_EQ(rh, -1);
    EXPECT_EQ(flat, -1);
    // Null output pointers are accepted.
    EXPECT_EQ(GetRegionInfo(255, 1, 700, 200, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
}

TEST(RegionSide, ListIndexToSideAndRegion)
{
    struct Case { int type, index, side, region; };
    // For type 0, index 0 is side 0 and any higher index is side 1, always region 0. For folded
    // types, index 0 is region 1 and index 1 is region 0, both on side 0. Index 2 and above go to
    // side 1.
    const Case cases[] = {
        {0, 0, 0, 0}, {0, 1, 1, 0}, {0, 5, 1, 0},
        {1, 0, 0, 1}, {1, 1, 0, 0}, {1, 2, 1, 0}, {4, 0, 0, 1}, {3, 7, 1, 0},
    };
    for (const Case &c : cases) {
        int side = -1, region = -1;
        EXPECT_TRUE(GetRegionSide(c.type, c.index, &side, &region));
        EXPECT_EQ(side, c.side) << c.type << "/" << c.index;
        EXPECT_EQ(region, c.region) << c.type << "/" << c.index;
    }
    int side = -9, region = -9;
    // An unknown type still returns true but leaves side and region untouched.
    EXPECT_TRUE(GetRegionSide(5, 0, &side, &region));
    EXPECT_EQ(side, -9);
    EXPECT_EQ(region, -9);
}

TEST(RegionList, FlatBackOnlyWhenPrintable)
{
    LayoutRecord l;
    l.setWidth(350);
    l.setHeight(200);
    EXPECT_EQ(regionListNames(l), QStringList{QStringLiteral("Front")});
    l.setBackPrintable(1);
    // A flat layout lists Back only once back printing is set.
    EXPECT_EQ(regionListNames(l), (QStringList{QStringLiteral("Front"), QStringLiteral("Back")}));
    for (int type = 1; type <= 4; ++type) {
        l.setRegionType(uint8_t(type));
        // The flag alternates 1, 0, 1, 0, and folded types list all three regions either way.
        l.setBackPrintable(uint8_t(type % 2));
        EXPECT_EQ(regionListNames(l), (QStringList{QStringLiteral("Inside"), QStringLiteral("Inside Cover"),
                                                   QStringLiteral("Cover")}));
    }
    EXPECT_EQ(regionTypeNames().at(3), QStringLiteral("Side Fold Wide Business Card"));
}

TEST(DisplayUnits, TypedValuesTruncateAfterTheSmallAddition)
{
    struct Case { double value; bool metric; int32_t units; };
    // Values are hundredths of an inch, and millimetres are divided by 25.4 first, so 88.9 mm and
    // 3.5 in both give 350. A small positive amount is added before truncation toward zero, so
    // -1.5 in (-150) becomes just above -150 and truncates to -149. Out-of-range values saturate
    // to the int32 limits, and NaN gives 0.
    const Case cases[] = {
        {3.5, false, 350}, {88.9, true, 350}, {0.004, false, 0}, {-1.5, false, -149},
        {1.5, false, 150}, {4.0, false, 400}, {38.1, true, 150}, {101.6, true, 400},
        {0.0, true, 0}, {2.54, true, 10}, {1e12, false, std::numeric_limits<int32_t>::max()},
        {-1e12, false, std::numeric_limits<int32_t>::min()},
        {std::nan(""), false, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DisplayToUnits(c.value, c.metric), c.units) << c.value << (c.metric ? " mm" : " in");
}

TEST(DisplayUnits, UnitsShowAsInchesOrMillimetres)
{
    EXPECT_DOUBLE_EQ(UnitsToDisplay(350, true), 88.9);
    EXPECT_DOUBLE_EQ(UnitsToDisplay(350, false), 3.5);
    // 0xFFFFFFFF is read as unsigned, giving 4294967295 hundredths.
    EXPECT_DOUBLE_EQ(UnitsToDisplay(0xFFFFFFFFu, false), 42949672.95); // read as unsigned
    int32_t u = 0;
    // Surrounding spaces are trimmed before parsing.
    EXPECT_TRUE(DisplayTextToUnits(QStringLiteral(" 3.5 "), false, &u));
    EXPECT_EQ(u, 350);
    EXPECT_FALSE(DisplayTextToUnits(QStringLiteral("abc"), false, &u));
    // Unparseable text returns false and leaves the previous output value in place.
    EXPECT_EQ(u, 350);
}

TEST(RegionSizeCheck, BoundsAreInclusive)
{
    struct Case { int type; uint32_t width, height; bool ok; };
    // Type 0 accepts 150 to 400 units on both axes, bounds included. The type 1 widths of 300 to
    // 801 match halving toward zero: 801 gives 400 and passes, while 802 gives 401 and 299 gives
    // 149, and both fail. Type 4 height 298 gives 149 and fails. Type 5 is refused.
    const Case cases[] = {
        {0, 150, 150, true}, {0, 400, 400, true}, {0, 149, 200, false}, {0, 350, 401, false},
        {1, 300, 200, true}, {1, 299, 200, false}, {1, 801, 200, true}, {1, 802, 200, false},
        {2, 350, 300, true}, {4, 350, 298, false}, {5, 350, 200, false},
        {0, 0xFFFFFFFFu, 200, false},
    };
    for (const Case &c : cases) {
        LayoutRecord l;
        l.setRegionType(uint8_t(c.type));
        l.setWidth(c.width);
        l.setHeight(c.height);
        EXPECT_EQ(regionSizeOk(l), c.ok) << c.type << " " << c.width << "x" << c.height;
    }
    // The message bounds are the 150 and 400 unit limits, shown as inches (1.50 and 4.00) or
    // millimetres (38.10 and 101.60).
    EXPECT_EQ(regionSizeDialogMessage(false),
              QStringLiteral("The width and height or each region must be between 1.50 and 4.00"));
    EXPECT_EQ(regionSizeDialogMessage(true),
              QStringLiteral("The width and height or each region must be between 38.10 and 101.60"));
    EXPECT_EQ(regionSizeDocumentMessage(),
              QStringLiteral("The width and height must be between 1.50 and 4.00 inches"));
}
