// The printer alignment kept in the settings: one entry per printer, what a damaged entry
// reads as, and the text forms of an offset.
#include "settings/PrinterAlignment.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace settings;

TEST(PrinterAlignmentSettings, ParseAndFormat)
{
    struct Case {
        const char *text;
        bool ok;
        double x, y;
    };
    const Case cases[] = {
        {"10,-5", true, 10, -5},  {" 2.5 , 0 ", true, 2.5, 0}, {"-100,100", true, -100, 100}, {"100.01,0", false, 0, 0},
        {"0,-101", false, 0, 0},  {"10", false, 0, 0},         {"10,-5,0", false, 0, 0},      {",", false, 0, 0},
        {"1e400,0", false, 0, 0}, {"inf,0", false, 0, 0},      {"nan,nan", false, 0, 0},      {"0x10,0", false, 0, 0},
    };
    for (const Case &c : cases) {
        const std::optional<QPointF> p = ParsePrinterOffset(QLatin1String(c.text));
        ASSERT_EQ(p.has_value(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(*p, QPointF(c.x, c.y)) << c.text;
            EXPECT_EQ(ParsePrinterOffset(FormatPrinterOffset(*p)), p) << "round trip of " << c.text;
        }
    }
    // Millimetre entries keep their precision: -20 tenths of a millimetre and back.
    const double h = OffsetFromDisplay(-20, true);
    EXPECT_EQ(ParsePrinterOffset(FormatPrinterOffset(QPointF(h, 0)))->x(), h);
    EXPECT_EQ(std::lround(OffsetToDisplay(h, true)), -20);
}

TEST(PrinterAlignmentSettings, OneEntryPerPrinterAndDamagedEntriesReadAsNone)
{
    plat::Registry reg;
    SavePrinterOffset(reg, QStringLiteral("Laser"), QPointF(10, -5));
    SavePrinterOffset(reg, QStringLiteral("Inkjet"), QPointF(-3, 2));
    SavePrinterOffset(reg, pdfOutputName(), QPointF(1, 1));
    SavePrinterOffset(reg, QString(), QPointF(7, 7)); // no name, nothing kept
    EXPECT_EQ(LoadPrinterOffset(reg, QStringLiteral("LASER")), QPointF(10, -5));
    EXPECT_EQ(LoadPrinterOffset(reg, QStringLiteral("Inkjet")), QPointF(-3, 2));
    EXPECT_EQ(LoadPrinterOffset(reg, pdfOutputName()), QPointF(1, 1));
    EXPECT_EQ(LoadPrinterOffset(reg, QString()), QPointF());
    EXPECT_EQ(reg.valueNames(printerAlignmentKey()).size(), 3);

    // (0, 0) removes the entry.
    SavePrinterOffset(reg, QStringLiteral("Inkjet"), QPointF());
    EXPECT_FALSE(reg.hasValue(printerAlignmentKey(), QStringLiteral("Inkjet")));
    EXPECT_EQ(LoadPrinterOffset(reg, QStringLiteral("Laser")), QPointF(10, -5));

    // Entries that do not read, or lie beyond an inch, count as none.
    reg.writeString(printerAlignmentKey(), QStringLiteral("Laser"), QStringLiteral("ten,five"));
    reg.writeDword(printerAlignmentKey(), QStringLiteral("Inkjet"), 10);
    reg.writeString(printerAlignmentKey(), pdfOutputName(), QStringLiteral("500,0"));
    for (const QString &name : {QStringLiteral("Laser"), QStringLiteral("Inkjet"), pdfOutputName()})
        EXPECT_EQ(LoadPrinterOffset(reg, name), QPointF()) << name.toStdString();
}
