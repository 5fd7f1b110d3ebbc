// The reader of the stock template library: lengths and units, which templates become
// layouts and which are left out, `equiv` chains, hostile files, the installed library,
// the background reading, and the folders read by default.
#include "layout/LayoutCatalogue.h"
#include "layout/StockLibrary.h"
#include "layout/StockTemplates.h"
#include "platform/ProgramFolder.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

using namespace layout;
using testsupport::fixture;

namespace {

// A template file holding `body` (templates) inside the library's root element.
QByteArray library(const char *body)
{
    // Wraps any body in the XML declaration and the root element the reader expects, so each case
    // only writes its Template elements; an empty body still gives a well-formed file with a root
    // and no templates.
    return QByteArray("<?xml version=\"1.0\"?>\n<Glabels-templates>\n") + body + "\n</Glabels-templates>\n";
}

// A business-card sheet on Letter whose label and layout attributes can be replaced.
QByteArray cardSheet(const char *part, const char *label = R"(width="3.5in" height="2in")",
                     const char *layout = R"(nx="2" ny="5" x0="0.75in" y0="0.5in" dx="3.5in" dy="2in")",
                     const char *paper = "US-Letter")
{
    // QString::arg with four strings fills %1 to %4 by number, not by where they appear, so the
    // paper lands in size= although %4 comes first in the text. The defaults fill Letter exactly:
    // 0.75in + 2 × 3.5in + 0.75in across is 8.5in, and 0.5in + 5 × 2in + 0.5in down is 11in.
    return QStringLiteral(R"(<Template brand="T" part="%1" size="%4" _description="Cards">
  <Label-rectangle id="0" %2><Layout %3/></Label-rectangle>
</Template>)")
        .arg(QLatin1String(part), QLatin1String(label), QLatin1String(layout), QLatin1String(paper))
        .toUtf8();
}

// Linear search by maker and product code. The pointer points into c.layouts, so it is valid only
// while that contents object lives unchanged; null means no template of that pair became a layout,
// which the tests read as "left out".
const StockLayout *findLayout(const StockLibraryContents &c, const QString &maker, const QString &part)
{
    for (const StockLayout &l : c.layouts)
        if (l.maker == maker && l.part == part)
            return &l;
    return nullptr;
}

} // namespace

TEST(StockTemplates, LengthsInEveryUnitBecomeHundredthsOfAnInch)
{
    struct Case {
        const char *text;
        bool ok;
        // The expected length in hundredths of an inch, checked only when ok is true.
        int64_t units;
    };
    // Worked values: 88.9mm / 25.4 = 3.5in, 252pt / 72 = 3.5in, and a bare number is read as
    // points like 252pt. 85mm is 334.6 hundredths and 54mm is 212.6, so lengths round to the
    // nearest unit, and 0.0625in (6.25) becomes 6. Units ignore case and surrounding blanks. A
    // comma decimal, an unknown unit, a second unit, a non-finite number and a length as large as
    // 1e9in are refused.
    const Case cases[] = {
        {"3.5in", true, 350},    {"88.9mm", true, 350},  {"8.89cm", true, 350},  {"252pt", true, 350},
        {"252", true, 350},      {" 2 in ", true, 200},  {"0.0625in", true, 6},  {"85mm", true, 335},
        {"54mm", true, 213},     {"-0.1in", true, -10},  {"1E1in", true, 1000},  {"2IN", true, 200},
        {"", false, 0},          {"in", false, 0},       {"3.5px", false, 0},    {"wide", false, 0},
        {"3,5in", false, 0},     {"1e9in", false, 0},    {"nan", false, 0},      {"inf in", false, 0},
        {"3.5 in in", false, 0},
    };
    for (const Case &c : cases) {
        // A value no case expects, so a success that leaves units unwritten fails the comparison
        // below.
        int64_t units = -12345;
        EXPECT_EQ(parseStockLength(QString::fromLatin1(c.text), &units), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(units, c.units) << c.text;
        }
    }
}

// Each case is one file; the template under test is "T 1" (others are what it refers to).
TEST(StockTemplates, TemplatesThatDoNotFitAreCountedAndLeftOut)
{
    struct Case {
        const char *what;
        QByteArray body;
        // A pointer to the one StockReadCounts counter the case expects to rise to 1.
        int StockReadCounts::*leftOutAs;   // null: usable
    };
    // Worked edges: dx 3.4in beside 3.5in-wide labels gives a column gap of -0.1in, and a -0.1in
    // left margin lands in the same counter. A width of 1.49in and a height of 4.01in fall just
    // outside the 1.50 to 4.00 inch region range the layout dialog reports. The case with brand U
    // shows that equiv only finds products of the template's own brand.
    const Case cases[] = {
        {"a business-card sheet", cardSheet("1"), nullptr},
        {"a round corner is still a rectangle", cardSheet("1", R"(width="3.5in" height="2in" round="0.125in")"),
         nullptr},
        {"one column needs no column pitch", cardSheet("1", R"(width="3.5in" height="2in")", R"(nx="1" ny="5" x0="1in" y0="0.5in" dy="2in")"),
         nullptr},
        {"a round label",
         R"(<Template brand="T" part="1" size="US-Letter"><Label-round id="0" radius="1in"><Layout nx="2" ny="2" x0="0" y0="0" dx="2in" dy="2in"/></Label-round></Template>)",
         &StockReadCounts::notRectangular},
        {"an ellipse beside a rectangle",
         R"(<Template brand="T" part="1" size="US-Letter"><Label-rectangle id="0" width="3.5in" height="2in"><Layout nx="1" ny="1" x0="0" y0="0"/></Label-rectangle><Label-ellipse id="1" width="2in" height="2in"><Layout nx="1" ny="1" x0="4in" y0="0"/></Label-ellipse></Template>)",
         &StockReadCounts::notRectangular},
        {"two layouts of one label",
         R"(<Template brand="T" part="1" size="US-Letter"><Label-rectangle id="0" width="3.5in" height="2in"><Layout nx="1" ny="1" x0="0" y0="0"/><Layout nx="1" ny="1" x0="4in" y0="0"/></Label-rectangle></Template>)",
         &StockReadCounts::severalLayouts},
        {"two rectangular labels",
         R"(<Template brand="T" part="1" size="US-Letter"><Label-rectangle id="0" width="3.5in" height="2in"><Layout nx="1" ny="1" x0="0" y0="0"/></Label-rectangle><Label-rectangle id="1" width="2in" height="2in"><Layout nx="1" ny="1" x0="4in" y0="0"/></Label-rectangle></Template>)",
         &StockReadCounts::severalLayouts},
        {"columns overlapping", cardSheet("1", R"(width="3.5in" height="2in")", R"(nx="2" ny="5" x0="0.75in" y0="0.5in" dx="3.4in" dy="2in")"),
         &StockReadCounts::negativeSpacing},
        {"rows overlapping", cardSheet("1", R"(width="3.5in" height="2in")", R"(nx="2" ny="5" x0="0.75in" y0="0.5in" dx="3.5in" dy="1.9in")"),
         &StockReadCounts::negativeSpacing},
        {"a margin below zero", cardSheet("1", R"(width="3.5in" height="2in")", R"(nx="2" ny="5" x0="-0.1in" y0="0.5in" dx="3.5in" dy="2in")"),
         &StockReadCounts::negativeSpacing},
        {"a paper of its own", cardSheet("1", R"(width="3.5in" height="2in")", R"(nx="1" ny="1" x0="0" y0="0")", "Other"),
         &StockReadCounts::unknownPaper},
        {"a paper the table lacks", cardSheet("1", R"(width="3.5in" height="2in")", R"(nx="1" ny="1" x0="0" y0="0")", "A6"),
         &StockReadCounts::unknownPaper},
        {"labels too small", cardSheet("1", R"(width="1.49in" height="2in")"), &StockReadCounts::regionSize},
        {"labels too large", cardSheet("1", R"(width="3.5in" height="4.01in")", R"(nx="1" ny="1" x0="0" y0="0")"),
         &StockReadCounts::regionSize},
        {"equiv to a product that is missing", R"(<Template brand="T" part="1" equiv="404"/>)", &StockReadCounts::badEquiv},
        {"equiv to itself", R"(<Template brand="T" part="1" equiv="1"/>)", &StockReadCounts::badEquiv},
        {"equiv to another maker's product", cardSheet("2").replace("brand=\"T\"", "brand=\"U\"") + R"(<Template brand="T" part="1" equiv="2"/>)",
         &StockReadCounts::badEquiv},
        {"a width that is no length", cardSheet("1", R"(width="wide" height="2in")"), &StockReadCounts::broken},
        {"no rows", cardSheet("1", R"(width="3.5in" height="2in")", R"(nx="2" ny="0" x0="0" y0="0")"), &StockReadCounts::broken},
        {"a million rows", cardSheet("1", R"(width="3.5in" height="2in")", R"(nx="2" ny="1000000" x0="0" y0="0" dx="3.5in" dy="2in")"),
         &StockReadCounts::broken},
        {"no layout", R"(<Template brand="T" part="1" size="US-Letter"><Label-rectangle id="0" width="3.5in" height="2in"/></Template>)",
         &StockReadCounts::broken},
        {"no label", R"(<Template brand="T" part="1" size="US-Letter"/>)", &StockReadCounts::broken},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Files are handed over as bytes, so no folder is read. Every body sits inside a
        // well-formed root, which keeps brokenFiles at 0 and lets each failure be charged to the
        // template alone.
        const StockLibraryContents lib = buildStockLibrary({library(c.body.constData())});
        EXPECT_EQ(lib.counts.files, 1);
        EXPECT_EQ(lib.counts.brokenFiles, 0);
        const bool usable = findLayout(lib, "T", "1") != nullptr;
        EXPECT_EQ(usable, c.leftOutAs == nullptr);
        if (c.leftOutAs) {
            // .* applies the case's member pointer to this run's counts.
            EXPECT_EQ(lib.counts.*c.leftOutAs, 1);
        }
        // In every case, the usable layouts plus those left out must add up to the templates read.
        EXPECT_EQ(lib.counts.usable + lib.counts.leftOut(), lib.counts.templates);
    }
}

TEST(StockTemplates, ASheetBecomesALayoutInEveryUnit)
{
    const StockLibraryContents lib = readStockFolders({fixture("stock")});
    // The broken file is skipped whole; the paper list is no template file.
    EXPECT_EQ(lib.counts.files, 2);
    EXPECT_EQ(lib.counts.brokenFiles, 1);
    // 8 templates = 6 usable + 1 not rectangular + 1 with an unknown paper.
    EXPECT_EQ(lib.counts.templates, 8);
    EXPECT_EQ(lib.counts.usable, 6);
    EXPECT_EQ(lib.counts.notRectangular, 1);
    EXPECT_EQ(lib.counts.unknownPaper, 1);
    // The broken file contributes no layout.
    EXPECT_EQ(findLayout(lib, "Broken", "1"), nullptr);

    struct Expected {
        const char *maker, *part, *name;
        // The fields follow the record's getters below. Lengths are in hundredths of an inch.
        uint32_t rows, columns, width, height, top, left, columnSpace, rowSpace;
        uint8_t paper, back;
    };
    // The E-85 row: 85mm → 335 and 54mm → 213, and a 95mm pitch leaves a 10mm gap, 39.37
    // hundredths, so 39 each way. Paper 4 is the record's A4 entry and paper 0 its Letter entry.
    const Expected expected[] = {
        {"Acme", "5371", "Acme 5371 Business Cards", 5, 2, 350, 200, 50, 75, 0, 0, 0, 1},
        {"Acme", "8371", "Acme 8371 Business Cards", 5, 2, 350, 200, 50, 75, 0, 0, 0, 1},
        // 85 x 54 mm on a 95 x 64 mm pitch: each length rounded to the nearest unit.
        {"Acme", "E-85", "Acme E-85 Cards with gaps", 4, 2, 335, 213, 100, 59, 39, 39, 4, 1},
        {"Zenith", "Z-3", "Zenith Z-3 Name Badges", 5, 2, 354, 217, 43, 59, 0, 0, 4, 0},
        // One column: no column gap, whatever the pitch says.
        {"Zenith", "Z-7", "Zenith Z-7 Rotary Cards", 4, 1, 400, 225, 100, 25, 0, 0, 0, 0},
    };
    for (const Expected &e : expected) {
        SCOPED_TRACE(e.name);
        const StockLayout *l = findLayout(lib, QLatin1String(e.maker), QLatin1String(e.part));
        ASSERT_NE(l, nullptr);
        const LayoutRecord &r = l->record;
        // The layout's name() and the record's Name() agree here because these names fit the
        // record's 49-character field.
        EXPECT_EQ(l->name(), QLatin1String(e.name));
        EXPECT_EQ(r.Name(), QLatin1String(e.name));
        EXPECT_EQ(r.Rows(), e.rows);
        EXPECT_EQ(r.Columns(), e.columns);
        EXPECT_EQ(r.Width(), e.width);
        EXPECT_EQ(r.Height(), e.height);
        EXPECT_EQ(r.TopMargin(), e.top);
        EXPECT_EQ(r.LeftMargin(), e.left);
        EXPECT_EQ(r.ColumnSpace(), e.columnSpace);
        EXPECT_EQ(r.RowSpace(), e.rowSpace);
        EXPECT_EQ(r.PaperType(), e.paper);
        EXPECT_EQ(r.BackPrintable(), e.back);
        // Each stock layout expected here gets region type 0.
        EXPECT_EQ(r.RegionType(), 0);
    }
    // equivalentOf keeps the product code that the template's equiv named, and it stays empty for
    // a template with its own sheet.
    EXPECT_EQ(findLayout(lib, "Acme", "8371")->equivalentOf, "5371");
    EXPECT_TRUE(findLayout(lib, "Acme", "5371")->equivalentOf.isEmpty());

    // Makers in name order, product codes by number value.
    QStringList order;
    for (const StockLayout &l : lib.layouts)
        order << l.maker + QLatin1Char(' ') + l.part;
    // Product codes compare by number, so 25371 follows 8371, where a text comparison would put it
    // first. E-85, which is not a number, sorts after the numbers.
    EXPECT_EQ(order, (QStringList{"Acme 5371", "Acme 8371", "Acme 25371", "Acme E-85", "Zenith Z-3", "Zenith Z-7"}));
    // makers() lists each maker once, in name order.
    EXPECT_EQ(lib.makers(), (QStringList{"Acme", "Zenith"}));
}

TEST(StockTemplates, EquivChainsLoopsAndNames)
{
    // Two files, read in list order. The first definition of a brand and product code is kept, so
    // C keeps its own sheet and later ones are counted as duplicates.
    const StockLibraryContents lib = buildStockLibrary({library(R"(
      <Template brand="T" part="C" size="A4" _description="Base"><Meta category="business-card"/>
        <Label-rectangle id="0" width="85mm" height="55mm"><Layout nx="2" ny="5" x0="15mm" y0="11mm" dx="90mm" dy="55mm"/></Label-rectangle>
      </Template>
      <Template brand="T" part="B" equiv="C" _description="Own words"/>
      <Template brand="T" part="A" equiv="B"/>
      <Template brand="T" part="X" equiv="Y"/>
      <Template brand="T" part="Y" equiv="Z"/>
      <Template brand="T" part="Z" equiv="X"/>
      <Template brand="T" part="A" equiv="X"/>
      <Template brand="T" part="Long" equiv="C" description="a description much longer than the record's forty-nine characters"/>)"),
                                                          // A later file cannot take the product code back.
                                                          library(R"(<Template brand="T" part="C" equiv="X"/>)")});
    // A follows B to C: C's sheet and, having no description of its own, C's description.
    const StockLayout *a = findLayout(lib, "T", "A");
    const StockLayout *b = findLayout(lib, "T", "B");
    const StockLayout *c = findLayout(lib, "T", "C");
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->record.Width(), c->record.Width());
    // A copies C's whole record, the back-printable flag included, not just its size.
    EXPECT_EQ(a->record.BackPrintable(), 1);
    EXPECT_EQ(a->name(), "T A Base");
    EXPECT_EQ(b->name(), "T B Own words");
    EXPECT_EQ(a->equivalentOf, "C");
    // X, Y and Z chase each other; the second A and the second C are duplicates.
    EXPECT_EQ(lib.counts.badEquiv, 3);
    EXPECT_EQ(lib.counts.duplicates, 2);
    // The record's name field keeps 49 characters; the list shows the whole name.
    const StockLayout *longName = findLayout(lib, "T", "Long");
    ASSERT_NE(longName, nullptr);
    // The record's name is cut to 49 characters, while name() keeps the full "T Long …" text for
    // the list.
    EXPECT_EQ(longName->record.Name(), longName->name().left(49));
    EXPECT_GT(longName->name().size(), 49);
}

TEST(StockTemplates, HostileFilesAreSkippedWithoutHarm)
{
    const QByteArray good = library(cardSheet("1").constData());
    // 100000 opening tags with no closing tag and no end to the root. The reader has to stop at
    // the end of the bytes and reject the file.
    QByteArray deep = "<Glabels-templates><Template brand=\"T\" part=\"2\">";
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    // Entities b to k each hold ten references to the one before, so &k; would stand for 10^10
    // copies of a's text. The reader has to reject the file rather than expand it.
    QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE t [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">";
    char prev = 'a';
    for (char e = 'b'; e <= 'k'; ++e, ++prev)
        laughs += QStringLiteral("<!ENTITY %1 \"&%2;&%2;&%2;&%2;&%2;&%2;&%2;&%2;&%2;&%2;\">")
                      .arg(QChar::fromLatin1(e), QChar::fromLatin1(prev))
                      .toLatin1();
    laughs += "]><Glabels-templates><Template brand=\"T\" part=\"3\" _description=\"&k;\"/></Glabels-templates>";

    struct Case {
        const char *what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"cut off in a template", good.left(good.size() / 2)},
        {"an element never closed", deep},
        {"an entity that grows to gigabytes", laughs},
        {"text after the root", good + "<Glabels-templates/>"},
        {"mismatched tags", library("<Template brand=\"T\" part=\"2\"></Label-rectangle>")},
        {"binary", QByteArray("\x00\xff\xfe<\x01>", 6)},
        {"empty", QByteArray()},
        {"larger than any template file", QByteArray(kMaxStockFileSize + 1, ' ')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The hostile file comes first, so the good one is read after a failure. A broken file
        // costs only itself.
        const StockLibraryContents lib = buildStockLibrary({c.bytes, good});
        EXPECT_EQ(lib.counts.brokenFiles, 1);
        // The good file beside it is read all the same.
        EXPECT_EQ(lib.counts.usable, 1);
        EXPECT_NE(findLayout(lib, "T", "1"), nullptr);
    }
}

TEST(StockTemplates, SearchMatchesEveryWordIgnoringCase)
{
    struct Case {
        const char *query;
        bool matches;
    };
    // Every word of the query must occur in the name, in any case. Blanks around and between words
    // are ignored, and an empty query matches any name. One absent word, "8372" or "5371" beside a
    // maker name that does occur, fails the whole query.
    const Case cases[] = {
        {"", true},        {"8371", true},          {"avery", true},  {"business 8371", true},
        {"  8371  ", true}, {"8372", false},        {"avery 5371", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(matchesSearch(QStringLiteral("Avery 8371 Business Cards"), QLatin1String(c.query)), c.matches)
            << c.query;
}

// The library installed by the distribution's template data package, read as it is.
TEST(StockTemplates, TheInstalledLibrary)
{
    const QString folder = QStringLiteral("/usr/share/libglabels-3.0/templates");
    // The test is skipped, not failed, on a machine without the template package.
    if (!QFileInfo(folder).isDir())
        GTEST_SKIP() << "no template library installed in " << folder.toStdString();
    const StockLibraryContents lib = readStockFolders({folder});
    const StockReadCounts &c = lib.counts;
    EXPECT_EQ(c.brokenFiles, 0);
    // Debian 12's library: 1,756 templates, of which these fit the layout model.
    EXPECT_EQ(c.templates, 1756);
    EXPECT_EQ(c.usable, 476);
    // The same rule as with the single files: usable plus left out is every template read.
    EXPECT_EQ(c.usable + c.leftOut(), c.templates);
    // Every usable layout can be printed: none puts a card beyond the edge of its sheet.
    for (const StockLayout &l : lib.layouts)
        EXPECT_EQ(offSheetMessage(l.record), QString()) << l.name().toStdString();
    for (const char *part : {"8371", "5371"}) {
        SCOPED_TRACE(part);
        const StockLayout *l = findLayout(lib, "Avery", QLatin1String(part));
        ASSERT_NE(l, nullptr);
        const LayoutRecord &r = l->record;
        EXPECT_EQ(l->name(), QStringLiteral("Avery %1 Business Cards").arg(QLatin1String(part)));
        EXPECT_EQ(r.Columns(), 2u);
        EXPECT_EQ(r.Rows(), 5u);
        // With false, sizeText gives inches to two decimals: 350 × 200 hundredths is shown as 3.50
        // by 2.00.
        EXPECT_EQ(sizeText(r, false), "3.50 in x 2.00 in");
        EXPECT_EQ(r.PaperType(), 0);   // Letter
        // With false, UnitsToDisplay turns hundredths into inches: 75 → 0.75 and 50 → 0.5.
        EXPECT_EQ(UnitsToDisplay(r.LeftMargin(), false), 0.75);
        EXPECT_EQ(UnitsToDisplay(r.TopMargin(), false), 0.5);
        EXPECT_EQ(r.ColumnSpace(), 0u);
        EXPECT_EQ(r.RowSpace(), 0u);
    }
}

TEST(StockTemplates, TheLibraryIsReadInTheBackgroundOnce)
{
    // Constructing the library starts no reading, so it is neither ready nor filled until load().
    StockLibrary lib({fixture("stock")});
    int readies = 0;
    QObject::connect(&lib, &StockLibrary::ready, [&readies] { ++readies; });
    EXPECT_FALSE(lib.isReady());
    EXPECT_TRUE(lib.contents().layouts.isEmpty());
    lib.load();
    lib.load();   // a second request starts nothing
    QElapsedTimer t;
    t.start();
    // processEvents lets signals posted to this thread arrive. After 20 seconds the loop gives up,
    // and the assertion below fails instead of hanging.
    while (!lib.isReady() && t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(lib.isReady());
    EXPECT_EQ(readies, 1);
    EXPECT_EQ(lib.contents().counts.usable, 6);
    // wait() on a finished library returns the same counts as contents().
    EXPECT_EQ(lib.wait().counts.usable, 6);
    // More events bring no second ready.
    QCoreApplication::processEvents();
    EXPECT_EQ(readies, 1);

    // Waiting while the thread reads takes its result; the thread's own report is then ignored.
    StockLibrary waited({fixture("stock")});
    int waitedReadies = 0;
    QObject::connect(&waited, &StockLibrary::ready, [&waitedReadies] { ++waitedReadies; });
    waited.load();
    // wait() gives the result while the thread may still be reading.
    EXPECT_EQ(waited.wait().counts.usable, 6);
    QCoreApplication::processEvents();
    // Even after wait() took the result, ready is reported exactly once.
    EXPECT_EQ(waitedReadies, 1);

    // A library dropped while it reads stops and goes quietly.
    auto dropped = std::make_unique<StockLibrary>(QStringList{fixture("stock")});
    dropped->load();
    // Destroying the library while its thread reads must neither crash nor hang.
    dropped.reset();
    // Delivers anything the dropped reader left posted, so a late signal to a dead object would
    // show up here.
    QCoreApplication::processEvents();
}

TEST(StockTemplates, TheCatalogueListsFilesThenStockWithoutHeadings)
{
    QTemporaryDir user, shipped;
    LayoutRecord heading, mine, theirs;
    heading.setName("===== Cards =====");
    mine.setName("Mine<>with a note");
    theirs.setName("Theirs");
    // The heading record shares the user's file with a real layout.
    ASSERT_TRUE(writeLayoutFile(user.filePath("Own.LYT"), {heading, mine}));
    ASSERT_TRUE(writeLayoutFile(shipped.filePath("Box.LYT"), {theirs}));
    // The user folder goes second and the shipped folder third. The other two folders are left
    // empty.
    const plat::ProgramFolder pf = plat::ProgramFolder::fromFolders(QString(), user.path(), shipped.path(), QString());
    const QList<CatalogueEntry> all = layoutCatalogue(pf, readStockFolders({fixture("stock")}));
    QStringList seen;
    for (const CatalogueEntry &e : all)
        seen << sourceName(e.source) + QLatin1Char('/') + e.collection + QLatin1Char('/') + e.name;
    // Shipped files come before the user's, then the stock. The heading is not listed, and
    // "Mine<>with a note" shows only the part before "<>" as its name.
    EXPECT_EQ(seen.mid(0, 3), (QStringList{"shipped/Box/Theirs", "user/Own/Mine", "stock/Acme/Acme 5371 Business Cards"}));
    // Two file layouts (the heading dropped) and the 6 usable stock layouts.
    EXPECT_EQ(all.size(), 2 + 6);
    EXPECT_EQ(all[1].note, "with a note");
    // A note is searched too; a maker finds its stock layouts.
    EXPECT_TRUE(all[1].matches("note"));
    int zenith = 0;
    for (const CatalogueEntry &e : all)
        zenith += e.matches("zenith") ? 1 : 0;
    // Both layouts of the second maker match its name, though "zenith" is typed in lower case.
    EXPECT_EQ(zenith, 2);
}

namespace {

// Sets environment variables for one scope and puts the old values back.
class EnvironmentGuard {
public:
    // The value is saved only on the first set of a name, so repeated sets and unsets in one scope
    // still restore what was there before it. A name that was not set is saved as nullopt.
    void set(const char *name, const QByteArray &value)
    {
        if (!m_saved.contains(name))
            m_saved.insert(name, qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt);
        qputenv(name, value);
    }
    void unset(const char *name)
    {
        set(name, QByteArray());
        qunsetenv(name);
    }
    // Each saved name gets its old value back, and names that were unset before are removed rather
    // than set to empty.
    ~EnvironmentGuard()
    {
        for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it) {
            if (it.value())
                qputenv(it.key().constData(), *it.value());
            else
                qunsetenv(it.key().constData());
        }
    }

private:
    // Keyed by variable name. nullopt marks a variable that did not exist before the guard touched
    // it.
    QMap<QByteArray, std::optional<QByteArray>> m_saved;
};

// A user's template file: one sheet of `brand` 8371 with the given left margin.
void writeUserTemplate(const QString &folder, const char *brand, const char *x0)
{
    // mkpath creates every missing parent folder, such as config and libglabels, in one call.
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile f(QDir(folder).filePath(QStringLiteral("mine.template")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Each call writes product 8371 under the given brand, differing only in x0. The left margin
    // then shows whose copy of a product was kept.
    f.write(QStringLiteral(R"(<?xml version="1.0"?>
<Glabels-templates>
  <Template brand="%1" part="8371" size="US-Letter" _description="Business Cards">
    <Label-rectangle id="0" width="3.5in" height="2in"><Layout nx="2" ny="5" x0="%2" y0="0.5in" dx="3.5in" dy="2in"/></Label-rectangle>
  </Template>
</Glabels-templates>
)")
                .arg(QLatin1String(brand), QLatin1String(x0))
                .toUtf8());
}

} // namespace

// Without OSTRAVEL_STOCK_TEMPLATES the library is the user's own template folders (the
// configuration folder's, then the older one in the home folder) and then the system's;
// folders that are not there are left out, each folder is read once, and a user's
// definition of a product wins over the system's.
TEST(StockTemplates, DefaultFoldersAreTheUsersOwnThenTheSystems)
{
    QTemporaryDir root;
    const QString home = root.filePath(QStringLiteral("home")), config = root.filePath(QStringLiteral("config"));
    const QString system = root.filePath(QStringLiteral("share/libglabels-3.0/templates"));
    // The config folder's copy has a 0.25in margin, and the system's copy of the same product has
    // 0.75in.
    writeUserTemplate(config + QStringLiteral("/libglabels/templates"), "Mine", "0.25in");
    writeUserTemplate(home + QStringLiteral("/.glabels"), "Older", "0.75in");
    writeUserTemplate(system, "Mine", "0.75in");

    EnvironmentGuard env;
    env.unset("OSTRAVEL_STOCK_TEMPLATES");
    env.set("HOME", home.toUtf8());
    env.set("XDG_CONFIG_HOME", config.toUtf8());
    // A data home that does not exist must be left out, not listed.
    env.set("XDG_DATA_HOME", root.filePath(QStringLiteral("no-such-folder")).toUtf8());
    // The same share folder is named twice, and its templates folder must be listed once.
    env.set("XDG_DATA_DIRS", (root.filePath(QStringLiteral("share")) + QLatin1Char(':') + root.filePath(QStringLiteral("share"))).toUtf8());
    const QStringList folders = defaultStockFolders();
    // The expected paths are canonical, so the test holds where the temporary folder is reached
    // through a symbolic link.
    EXPECT_EQ(folders, (QStringList{QFileInfo(config + QStringLiteral("/libglabels/templates")).canonicalFilePath(),
                                    QFileInfo(home + QStringLiteral("/.glabels")).canonicalFilePath(),
                                    QFileInfo(system).canonicalFilePath()}));
    const StockLibraryContents lib = readStockFolders(folders);
    // "Mine" from the config folder and "Older" are usable. The system's "Mine" is the one
    // duplicate.
    EXPECT_EQ(lib.counts.usable, 2);
    EXPECT_EQ(lib.counts.duplicates, 1);
    const StockLayout *mine = findLayout(lib, QStringLiteral("Mine"), QStringLiteral("8371"));
    ASSERT_NE(mine, nullptr);
    // 0.25in shows that the config folder's copy beat the system's 0.75in one.
    EXPECT_EQ(UnitsToDisplay(mine->record.LeftMargin(), false), 0.25);
    EXPECT_NE(findLayout(lib, QStringLiteral("Older"), QStringLiteral("8371")), nullptr);

    // Named folders replace the defaults: missing ones and repeats are dropped, and an
    // empty value means no library at all.
    env.set("OSTRAVEL_STOCK_TEMPLATES", (system + QStringLiteral("::") + root.filePath(QStringLiteral("gone")) +
                                         QLatin1Char(':') + system).toUtf8());
    // The named list "system, empty, gone, system" leaves one folder: the empty entry, the missing
    // folder and the repeat are all dropped.
    EXPECT_EQ(defaultStockFolders(), QStringList{QFileInfo(system).canonicalFilePath()});
    // Set to empty, not unset: an empty value gives no folders, while an absent one gives the
    // defaults.
    env.set("OSTRAVEL_STOCK_TEMPLATES", QByteArray());
    EXPECT_TRUE(defaultStockFolders().isEmpty());
}
