/*
 * Checks the help manual against the program. Every page of the table must exist with its title,
 * every context must open an existing page and anchor that says enough, and every help context the
 * sources name must have a topic. Every link and picture must resolve. The tests also cover the
 * lookups by object, number and key, the search, the text extraction and the choice of the help
 * folder. Helpers read the help folder under the source tree, collect anchor ids, check
 * "page#anchor" targets and count the words a target shows. The source scan runs regular
 * expressions over each .cpp and .h file under src.
 */
#include "app/HelpTopics.h"
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace app::help;
using testsupport::readFile;

namespace {

// The source tree is the parent of the test data folder.
QString sourceRoot() { return QDir::cleanPath(testsupport::testDataDir() + "/.."); }
QString helpRoot() { return sourceRoot() + "/resources/help"; }

QString text(const QString &path) { return QString::fromUtf8(readFile(path)); }

// The ids (and old-style names) a page defines for anchors.
QSet<QString> anchorsOf(const QString &html)
{
    QSet<QString> ids;
    // Both id and the older name attribute count as anchors. The expression is static, so it is
    // compiled once.
    static const QRegularExpression re(QStringLiteral("\\b(?:id|name)\\s*=\\s*\"([^\"]+)\""));
    for (auto it = re.globalMatch(html); it.hasNext();)
        ids.insert(it.next().captured(1));
    return ids;
}

// Checks that a "page#anchor" target exists in the help folder; returns what is wrong.
QString brokenTarget(const QString &fromFolder, const QString &target)
{
    // Worked example: "a.html#b" gives file "a.html" and anchor "b". "#b" gives an empty file, and
    // a target with no '#' gives an empty anchor.
    const QString file = target.section('#', 0, 0);
    const QString anchor = target.section('#', 1);
    const QString path = file.isEmpty() ? QString() : QDir::cleanPath(fromFolder + "/" + file);
    // A target with no file part is not checked here. Links within a page are first joined to
    // their page where they are used.
    if (!file.isEmpty() && !QFileInfo(path).isFile())
        return "no file " + file;
    if (!anchor.isEmpty() && !path.isEmpty() && !anchorsOf(text(path)).contains(anchor))
        return "no anchor " + anchor + " in " + file;
    return {};
}

int wordsIn(const QString &html)
{
    // Words are counted in pageText's output, so markup and the title are not counted.
    return int(pageText(html).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).size());
}

// The words a help context shows: its page, or from its anchor to the next heading of the
// same or a higher level.
int wordsOfTarget(const QString &folder, const QString &target)
{
    const QString html = text(folder + "/" + target.section('#', 0, 0));
    const QString anchor = target.section('#', 1);
    if (anchor.isEmpty())
        return wordsIn(html);
    // Finds the heading carrying exactly this id. The id is escaped, so its characters match
    // literally.
    const QRegularExpression at(QStringLiteral("<(h[1-6])\\b[^>]*\\bid\\s*=\\s*\"%1\"").arg(QRegularExpression::escape(anchor)));
    const auto m = at.match(html);
    if (!m.hasMatch())
        return 0;
    // "h2" gives level 2.
    const int level = m.captured(1).mid(1).toInt();
    // Matches the next heading of this level or a higher one, so for h2 it matches h1 or h2 and
    // lets h3 subsections count.
    const QRegularExpression next(QStringLiteral("<h[1-%1]\\b").arg(level));
    const auto n = next.match(html, m.capturedEnd());
    const qsizetype end = n.hasMatch() ? n.capturedStart() : html.size();
    // Counting starts at the heading itself, so its words are included.
    return wordsIn(html.mid(m.capturedStart(), end - m.capturedStart()));
}

// Every file of the program's sources.
QStringList sourceFiles()
{
    QStringList files;
    QDirIterator it(sourceRoot() + "/src", {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

} // namespace

TEST(HelpTopics, EveryPageOfTheTableExistsWithItsTitleAndNoPageIsLeftOut)
{
    QSet<QString> listed;
    for (const Page &p : pages()) {
        SCOPED_TRACE(p.file);
        listed.insert(p.file);
        const QString html = text(helpRoot() + "/" + p.file);
        ASSERT_FALSE(html.isEmpty());
        static const QRegularExpression title(QStringLiteral("<title>([^<]*)</title>"));
        EXPECT_EQ(title.match(html).captured(1), QString::fromUtf8(p.title));
        EXPECT_TRUE(html.contains("<h1>")) << "a page starts with its heading";
    }
    // A file listed twice collapses in the set, which makes the set smaller than the table.
    EXPECT_EQ(listed.size(), int(pages().size())) << "a page listed twice";
    // The check also runs the other way: every HTML file in the folder must appear in the table.
    for (const QString &f : QDir(helpRoot()).entryList({"*.html"}, QDir::Files))
        EXPECT_TRUE(listed.contains(f)) << f.toStdString() << " is in no contents";
    EXPECT_STREQ(pages().front().file, contentsPage().file);
}

TEST(HelpTopics, EveryContextOpensAnExistingPageAndAnchor)
{
    QSet<QString> keys;
    QSet<int> numbers;
    for (const Context &c : contexts()) {
        SCOPED_TRACE(c.key);
        EXPECT_FALSE(keys.contains(c.key)) << "key used twice";
        keys.insert(c.key);
        // Number 0 means no number, so only non-zero numbers must be unique.
        if (c.number) {
            EXPECT_FALSE(numbers.contains(c.number)) << "number used twice";
            numbers.insert(c.number);
        }
        EXPECT_NE(pageForFile(c.target), nullptr) << "target is not a page of the contents";
        EXPECT_EQ(brokenTarget(helpRoot(), c.target), QString());
        // A topic explains something: a page of a manual, a section of a page that says
        // more than its heading.
        const int words = wordsOfTarget(helpRoot(), c.target);
        // A section must show at least 25 words, a whole page at least 120.
        EXPECT_GE(words, QString(c.target).contains('#') ? 25 : 120) << c.target << " has " << words << " words";
    }
    // The dialogs' own numbers.
    for (int n : {105, 106, 107, 110, 111, 113, 114, 116, 117, 118, 119})
        EXPECT_NE(contextForNumber(n), nullptr) << n;
}

TEST(HelpTopics, EveryHelpContextUsedInTheCodeHasATopic)
{
    // What the code names: helpContext properties (numbers or keys), dialogs' HelpContext
    // constants, help asked for by number or key, and every window with a Help button
    // (found by its object name).
    const QRegularExpression property(QStringLiteral(
        "setProperty\\(\"helpContext\",\\s*(?:(\\d+)|QStringLiteral\\(\"([^\"]+)\"\\))"));
    const QRegularExpression constant(QStringLiteral("\\bHelpContext\\s*=\\s*(\\d+)"));
    const QRegularExpression requested(QStringLiteral("helpRequested\\((\\d+)\\)"));
    const QRegularExpression byKey(QStringLiteral("showContext\\([^,]+,\\s*QStringLiteral\\(\"([^\"]+)\"\\)"));
    // Window object names ending in Form or Wizard, looked up as help objects below.
    const QRegularExpression windowName(QStringLiteral("setObjectName\\(QStringLiteral\\(\"(\\w+(?:Form|Wizard))\"\\)\\)"));
    int found = 0, helpWindows = 0;
    for (const QString &file : sourceFiles()) {
        const QString code = text(file);
        const std::string where = QDir(sourceRoot()).relativeFilePath(file).toStdString();
        // Each match counts toward `found`, which shows the scan really saw help references.
        for (auto it = property.globalMatch(code); it.hasNext(); ++found) {
            const auto m = it.next();
            if (!m.captured(1).isEmpty())
                EXPECT_NE(contextForNumber(m.captured(1).toInt()), nullptr) << where << ": " << m.captured(0).toStdString();
            else
                EXPECT_NE(contextForKey(m.captured(2)), nullptr) << where << ": " << m.captured(0).toStdString();
        }
        for (const QRegularExpression *re : {&constant, &requested})
            for (auto it = re->globalMatch(code); it.hasNext(); ++found) {
                const auto m = it.next();
                if (m.captured(1).toInt() != 0) {   // 0: "no context of its own", the window's applies
                    EXPECT_NE(contextForNumber(m.captured(1).toInt()), nullptr) << where << ": " << m.captured(0).toStdString();
                }
            }
        for (auto it = byKey.globalMatch(code); it.hasNext(); ++found) {
            const auto m = it.next();
            EXPECT_NE(contextForKey(m.captured(1)), nullptr) << where << ": " << m.captured(0).toStdString();
        }
        // The window check applies only to files under a /ui/ folder that name a "HelpBtn" object.
        if (!code.contains("\"HelpBtn\"") || !file.contains("/ui/"))
            continue;
        for (auto it = windowName.globalMatch(code); it.hasNext(); ++helpWindows) {
            const QString name = it.next().captured(1);
            EXPECT_NE(contextForObject(name, {}), nullptr) << where << ": window " << name.toStdString()
                                                           << " has a Help button but no help context";
        }
    }
    // The scan really saw the program's dialogs (the options and print dialogs at least).
    EXPECT_GE(found, 2);
    // At least six such windows must be seen, so a scan that finds nothing cannot pass unnoticed.
    EXPECT_GE(helpWindows, 6);
}

TEST(HelpTopics, EveryLinkAndPictureOfEveryPageResolves)
{
    const QRegularExpression href(QStringLiteral("\\bhref\\s*=\\s*\"([^\"]*)\""));
    const QRegularExpression src(QStringLiteral("<img\\b[^>]*\\bsrc\\s*=\\s*\"([^\"]*)\""));
    int links = 0;
    for (const Page &p : pages()) {
        const QString html = text(helpRoot() + "/" + p.file);
        for (auto it = href.globalMatch(html); it.hasNext(); ++links) {
            const QString target = it.next().captured(1);
            // Web and mail links lie outside the manual and are not checked.
            if (target.startsWith("https://") || target.startsWith("http://") || target.startsWith("mailto:"))
                continue;
            // A link within the page ("#x") is joined to its own file, so brokenTarget can find
            // the file.
            const QString resolved = target.startsWith('#') ? QString(p.file) + target : target;
            EXPECT_EQ(brokenTarget(helpRoot(), resolved), QString()) << p.file << ": " << target.toStdString();
            // Each link must also lead to a page of the table, not just to a file that exists.
            EXPECT_NE(pageForFile(resolved), nullptr) << p.file << ": links outside the manual: " << target.toStdString();
        }
        for (auto it = src.globalMatch(html); it.hasNext();) {
            const QString image = it.next().captured(1);
            EXPECT_TRUE(QFileInfo(helpRoot() + "/" + image).isFile()) << p.file << ": no picture " << image.toStdString();
        }
    }
    // More links than pages, so the pages link to each other and not just to the contents.
    EXPECT_GT(links, int(pages().size())) << "the pages link to each other";
    // The contents page reaches every page.
    const QString contents = text(helpRoot() + "/" + contentsPage().file);
    for (const Page &p : pages()) {
        // The contents page is skipped by comparing addresses, not file names.
        if (&p != &contentsPage()) {
            EXPECT_TRUE(contents.contains(QString("href=\"%1\"").arg(p.file))) << p.file;
        }
    }
}

TEST(HelpTopics, WordsOfATargetStopAtTheNextHeadingOfItsLevel)
{
    QTemporaryDir tmp;
    // Worked example: the whole page counts T, one two three, A b, four five, Sub, six, C, seven,
    // which is 12 words. "#a" counts A b four five Sub six, which is 6, because h3 does not end an
    // h2 section. "#c" counts C seven, which is 2.
    ASSERT_TRUE(testsupport::writeFile(tmp.path() + "/p.html",
                                       "<html><head><title>x y</title></head><body><h1>T</h1><p>one two three</p>"
                                       "<h2 id=\"a\">A b</h2><p>four five</p><h3>Sub</h3><p>six</p>"
                                       "<h2 id=\"c\">C</h2><p>seven</p></body></html>"));
    const struct {
        const char *target;
        int words;
    } cases[] = {
        {"p.html", 12},       // the title is no text of the page
        {"p.html#a", 6},      // its heading and its subsection, up to the next h2
        {"p.html#c", 2},      // up to the end
        {"p.html#none", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(wordsOfTarget(tmp.path(), c.target), c.words) << c.target;
}

TEST(HelpTopics, ObjectNamesMatchPlainAndBelowTheirWindow)
{
    // A plain window name matches on its own, and a page name matches through the windows it sits
    // under.
    EXPECT_STREQ(contextForObject("ConfigForm", {})->key, "options");
    EXPECT_STREQ(contextForObject("TextSheet", {"PropertyEditorPageControl", "MainForm"})->key, "text-source");
    // The same page name in two wizards opens each wizard's own page.
    EXPECT_STREQ(contextForObject("FinishSheet", {"PageControl1", "OWMainForm"})->target, "order.html#finish");
    EXPECT_STREQ(contextForObject("FinishSheet", {"Pages", "DesignWizardForm"})->target, "start-from-template.html#finish");
    // The same page name under an unknown window has no context.
    EXPECT_EQ(contextForObject("FinishSheet", {"SomethingElse"}), nullptr);
    // A page name several windows use is nobody's on its own.
    EXPECT_EQ(contextForObject("GeneralSheet", {"PropertyEditorPageControl"}), nullptr);
    EXPECT_EQ(contextForObject("", {"ConfigForm"}), nullptr);
    // Zero and negative numbers have no context.
    EXPECT_EQ(contextForNumber(0), nullptr);
    EXPECT_EQ(contextForNumber(-113), nullptr);
    EXPECT_STREQ(contextForNumber(113)->key, "print");
    EXPECT_EQ(contextForKey("no-such-topic"), nullptr);
}

TEST(HelpTopics, SearchFindsPagesHoldingEveryWordTitlesFirst)
{
    const struct {
        const char *query;
        const char *first;   // nullptr: nothing found
    } cases[] = {
        {"both sides", "print-both-sides.html"},
        {"PRINT Both SIDES", "print-both-sides.html"},
        {"product code", "layout-by-product-code.html"},
        {"spreadsheet merge", "merge.html"},
        {"QR", "qr-codes.html"},
        {"margins", "margins.html"},
        {"xyzzy", nullptr},
        {"both xyzzy", nullptr},
        {"  ", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.query);
        const QList<SearchHit> hits = search(helpRoot(), c.query);
        if (!c.first) {
            EXPECT_TRUE(hits.isEmpty());
            continue;
        }
        ASSERT_FALSE(hits.isEmpty());
        EXPECT_EQ(hits.front().file, c.first);
        // Hits come out in non-increasing score order.
        for (int i = 1; i < hits.size(); ++i)
            EXPECT_GE(hits[i - 1].score, hits[i].score);
    }
    // An empty help folder gives no hits.
    EXPECT_TRUE(search({}, "print").isEmpty());
}

TEST(HelpTopics, SearchIgnoresAccentsAndMarkup)
{
    QTemporaryDir tmp;
    // The folder holds a single page, so a match shows as exactly one hit.
    ASSERT_TRUE(testsupport::writeFile(tmp.path() + "/" + contentsPage().file,
                                       "<html><head><title>x</title></head><body><h1>Caf\xc3\xa9 cr\xc3\xa8me</h1>"
                                       "<p class=\"tablecell\">menu</p></body></html>"));
    // The accented heading matches an unaccented query.
    ASSERT_EQ(search(tmp.path(), "cafe creme").size(), 1);
    // The query's own accent and letter case are ignored as well.
    EXPECT_EQ(search(tmp.path(), "CAFÉ").size(), 1);
    EXPECT_TRUE(search(tmp.path(), "tablecell").isEmpty()) << "attributes are no text";
    // Entities are decoded when the text is extracted.
    EXPECT_EQ(pageText("<p>a &amp; b</p>"), "a & b");
}

TEST(HelpTopics, HelpFolderIsTheFirstHoldingTheContentsPage)
{
    QTemporaryDir tmp;
    const QString a = tmp.path() + "/a", b = tmp.path() + "/b";
    QDir().mkpath(a);
    QDir().mkpath(b);
    ASSERT_TRUE(testsupport::writeFile(b + "/index.html", "<h1>b</h1>"));
    // An empty entry and a folder without index.html are passed over, and the first folder holding
    // index.html is returned. With no such folder the result is empty.
    EXPECT_EQ(helpFolderFrom({{}, a, b}), b);
    EXPECT_EQ(helpFolderFrom({a}), QString());
    // From a build tree the source tree's pages are used.
    EXPECT_EQ(helpFolder(), helpRoot());
}
