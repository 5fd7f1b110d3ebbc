// Printing a design to PDF through the command line, read back with poppler's pdftotext:
// page count and where the element texts land.
#include "document/DesignDocument.h"
#include "model/SurfaceItem.h"
#include "model/TObjectData.h"
#include "render/TextStyles.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QImage>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

struct Word {
    double xMin, yMin, xMax, yMax;
    QString text;
};
struct PdfText {
    std::vector<std::vector<Word>> pages;
    std::vector<QSizeF> sizes;
};

// pdftotext -bbox: one <page width= height=> per page and one <word> per word, points.
PdfText readPdf(const QString &pdf)
{
    PdfText out;
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000))
        return out;
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression page(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">"));
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (const QString &chunk : html.split(QStringLiteral("<page ")).mid(1)) {
        const auto pm = page.match(QStringLiteral("<page ") + chunk);
        out.sizes.emplace_back(pm.captured(1).toDouble(), pm.captured(2).toDouble());
        out.pages.emplace_back();
        auto it = word.globalMatch(chunk);
        while (it.hasNext()) {
            const auto m = it.next();
            out.pages.back().push_back(
                {m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(), m.captured(4).toDouble(), m.captured(5)});
        }
    }
    return out;
}

int runPrint(const QStringList &args, QString *err = nullptr, QString *allErr = nullptr)
{
    QProcess p;
    p.start(QStringLiteral(OSTRAVEL_EXECUTABLE), QStringList{QStringLiteral("print")} + args);
    if (!p.waitForFinished(120000))
        return -1;
    const QString stderrText = QString::fromUtf8(p.readAllStandardError()).trimmed();
    if (err)
        // The last line: the platform may log before the command speaks.
        *err = stderrText.split(QLatin1Char('\n')).last();
    if (allErr)
        *allErr = stderrText;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// A flat Letter design, 2 x 5 cards of 3.5 x 2 inches at (0.75, 0.5), printable back,
// with a counter text "N0001.." at (20, 20) and a Code 39 bar code of the same counter
// (with its human-readable line) at (20, 100). The back holds a plain counter too.
QString writeDesign(const QString &dir)
{
    document::DesignDocument doc;
    layout::LayoutRecord l = layout::businessCardLayout();
    l.setBackPrintable(1);
    if (doc.createBlank(l, 1) != 1)
        return {};
    model::TObjectManager *m = doc.manager();
    model::SurfaceItem *text = m->NewText(20, 20);
    text->setBounds(20, 20, 300, 40);
    text->data()->Lines = {QStringLiteral("{-_0001_-}")};
    text->data()->TextStyle = render::TextStyleNoWrap;
    model::SurfaceItem *bar = m->NewText(20, 100);
    bar->setBounds(20, 100, 300, 80);
    bar->data()->Lines = {QStringLiteral("{-_0001_-}")};
    bar->data()->TextStyle = render::TextStyleBarCode | (2u << 8) | (1u << 16); // Code 39, readable
    if (!doc.switchRegion(1))
        return {};
    model::SurfaceItem *back = m->NewText(20, 20);
    back->setBounds(20, 20, 300, 40);
    back->data()->Lines = {QStringLiteral("{-_0901_-}")};
    back->data()->TextStyle = render::TextStyleNoWrap;
    const QString name = dir + QStringLiteral("/cards.bcp");
    return doc.save(name) ? name : QString();
}

// Words equal to `text` on a page.
std::vector<Word> find(const std::vector<Word> &page, const QString &text)
{
    std::vector<Word> out;
    for (const Word &w : page)
        if (w.text == text)
            out.push_back(w);
    return out;
}

class PrintCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        ASSERT_TRUE(m_dir.isValid());
        m_design = writeDesign(m_dir.path());
        ASSERT_FALSE(m_design.isEmpty());
    }
    QString out(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
    QString m_design;
};

} // namespace

TEST_F(PrintCommand, CountersAndBarCodesLandOnTheirCards)
{
    const QString pdf = out(QStringLiteral("a.pdf"));
    ASSERT_EQ(runPrint({m_design, QStringLiteral("--pdf"), pdf, QStringLiteral("--start"), QStringLiteral("3"),
                        QStringLiteral("--quantity"), QStringLiteral("20"), QStringLiteral("--dpi"), QStringLiteral("300")}),
              0);
    const PdfText t = readPdf(pdf);
    ASSERT_EQ(t.pages.size(), 3u);
    EXPECT_NEAR(t.sizes[0].width(), 612, 1) << "Letter";
    EXPECT_NEAR(t.sizes[0].height(), 792, 1);

    // Page 1 shows positions 3 to 10 with element indexes 3..10: "0003" at row 1 column 0
    // sits at (0.75 + 0.2, 0.5 + 2 + 0.2) inches = (68.4, 194.4) points.
    for (int pos = 1; pos <= 10; ++pos) {
        const QString value = QStringLiteral("%1").arg(pos, 4, 10, QLatin1Char('0'));
        const auto words = find(t.pages[0], value);
        if (pos < 3) {
            EXPECT_TRUE(words.empty()) << value.toStdString() << " is before the start position";
            continue;
        }
        // Once as the text, once as the bar code's readable line inside the bar code's
        // rectangle (1 to 1.8 inches below the card's top).
        ASSERT_EQ(words.size(), 2u) << value.toStdString();
        const int row = (pos - 1) / 2, column = (pos - 1) % 2;
        const double cardX = (0.75 + column * 3.5) * 72, cardY = (0.5 + row * 2.0) * 72;
        const Word &text = words[0].yMin < words[1].yMin ? words[0] : words[1];
        const Word &caption = words[0].yMin < words[1].yMin ? words[1] : words[0];
        EXPECT_NEAR(text.xMin, cardX + 0.2 * 72, 4) << value.toStdString();
        EXPECT_NEAR(text.yMin, cardY + 0.2 * 72, 8) << value.toStdString();
        EXPECT_GE(caption.xMin, cardX + 0.2 * 72) << value.toStdString();
        EXPECT_LE(caption.xMax, cardX + 3.2 * 72) << value.toStdString();
        EXPECT_GE(caption.yMin, cardY + 1.0 * 72) << value.toStdString();
        EXPECT_LE(caption.yMax, cardY + 1.8 * 72) << value.toStdString();
    }
    // Page 2 restarts at position 1; page 3 holds positions 1 and 2 only.
    EXPECT_EQ(find(t.pages[1], QStringLiteral("0001")).size(), 2u);
    EXPECT_EQ(find(t.pages[1], QStringLiteral("0010")).size(), 2u);
    EXPECT_EQ(find(t.pages[2], QStringLiteral("0002")).size(), 2u);
    EXPECT_TRUE(find(t.pages[2], QStringLiteral("0003")).empty());
}

TEST_F(PrintCommand, BothSidesWriteTheMirroredBacksAfterTheFronts)
{
    const QString pdf = out(QStringLiteral("both.pdf"));
    ASSERT_EQ(runPrint({m_design, QStringLiteral("--pdf"), pdf, QStringLiteral("--pages"), QStringLiteral("1"),
                        QStringLiteral("--side"), QStringLiteral("both"), QStringLiteral("--flip"),
                        QStringLiteral("--dpi"), QStringLiteral("150")}),
              0);
    const PdfText t = readPdf(pdf);
    ASSERT_EQ(t.pages.size(), 2u);
    EXPECT_EQ(find(t.pages[0], QStringLiteral("0001")).size(), 2u);
    // Left-right mirroring: position 1 (left column) shows index 2, so "0902".
    const auto back = find(t.pages[1], QStringLiteral("0902"));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_NEAR(back[0].xMin, (0.75 + 0.2) * 72, 4);
    EXPECT_NEAR(back[0].yMin, (0.5 + 0.2) * 72, 8);

    // Without --flip a flat card turns top-bottom: position 1 shows index 9.
    const QString pdf2 = out(QStringLiteral("both2.pdf"));
    ASSERT_EQ(runPrint({m_design, QStringLiteral("--pdf"), pdf2, QStringLiteral("--side"), QStringLiteral("both"),
                        QStringLiteral("--dpi"), QStringLiteral("150")}),
              0);
    const PdfText t2 = readPdf(pdf2);
    ASSERT_EQ(t2.pages.size(), 2u);
    const auto top = find(t2.pages[1], QStringLiteral("0909"));
    ASSERT_EQ(top.size(), 1u);
    EXPECT_NEAR(top[0].yMin, (0.5 + 0.2) * 72, 8);
}

TEST_F(PrintCommand, BadArgumentsGiveTheDialogsMessagesAndFail)
{
    struct Case {
        QStringList args;
        QString message;
    };
    const QString pdf = out(QStringLiteral("bad.pdf"));
    const Case cases[] = {
        {{QStringLiteral("--start"), QStringLiteral("11")}, QStringLiteral("Please enter a starting position between 1 and 10.")},
        {{QStringLiteral("--start"), QStringLiteral("abc")}, QStringLiteral("Please enter a starting position between 1 and 10.")},
        {{QStringLiteral("--quantity"), QStringLiteral("0")}, QStringLiteral("Please enter a valid quantity to print.")},
        {{QStringLiteral("--pages"), QStringLiteral("x")}, QStringLiteral("Please enter a valid quantity to print.")},
    };
    for (const Case &c : cases) {
        QString err;
        EXPECT_NE(runPrint(QStringList{m_design, QStringLiteral("--pdf"), pdf} + c.args, &err), 0) << c.args.join(' ').toStdString();
        EXPECT_EQ(err.toStdString(), c.message.toStdString());
    }
    EXPECT_FALSE(QFile::exists(pdf)) << "nothing written on bad arguments";
    QString err;
    EXPECT_NE(runPrint({m_design}, &err), 0) << "no --pdf";
    EXPECT_NE(runPrint({m_dir.filePath(QStringLiteral("missing.bcp")), QStringLiteral("--pdf"), pdf}, &err), 0);
    EXPECT_FALSE(err.isEmpty());
    // Writing into a folder that does not exist fails too.
    EXPECT_NE(runPrint({m_design, QStringLiteral("--pdf"), m_dir.filePath(QStringLiteral("no/such/x.pdf"))}, &err), 0);
}

// Margins and gaps no sheet holds (0xFFFFFFFF hundredths of an inch from a damaged or
// hostile file, or a huge typed value) would put cards beyond the edge of the sheet: the
// command refuses the layout with the layout check's message and writes nothing. Cards
// that start on the sheet print, even when they reach over its edge. The business card
// layout: 2 x 5 cards of 3.5 x 2 in at (0.75, 0.5) in on a Letter sheet, upright.
TEST_F(PrintCommand, LayoutsThatPutCardsOffTheSheetAreRefused)
{
    const QString columns = QStringLiteral("The left margin, the width and the space between columns put cards "
                                           "beyond the edge of the sheet.");
    const QString rows = QStringLiteral("The top margin, the height and the space between rows put cards beyond "
                                        "the edge of the sheet.");
    const struct {
        const char *field;
        void (layout::LayoutRecord::*set)(uint32_t);
        uint32_t value;
        QString detail; // empty: the design prints
        int cards;      // cards whose text shows on the printed sheet
    } cases[] = {
        {"left margin", &layout::LayoutRecord::setLeftMargin, 0xFFFFFFFFu, columns, 0},
        {"top margin", &layout::LayoutRecord::setTopMargin, 0xFFFFFFFFu, rows, 0},
        {"column gap", &layout::LayoutRecord::setColumnSpace, 0xFFFFFFFFu, columns, 0},
        {"row gap", &layout::LayoutRecord::setRowSpace, 0xFFFFFFFFu, rows, 0},
        {"typed left margin of 20 in", &layout::LayoutRecord::setLeftMargin, 2000, columns, 0},
        // The last row starts at 3 + 4 x 2 = 11 in, the bottom edge of the sheet.
        {"top margin 3 in", &layout::LayoutRecord::setTopMargin, 300, rows, 0},
        // The last row starts at 10.99 in: its cards reach over the edge, their texts
        // (0.2 in below their tops) are cut off with them.
        {"top margin 2.99 in", &layout::LayoutRecord::setTopMargin, 299, QString(), 8},
        // The last row starts at 10.5 in and its texts still fit.
        {"row gap 0.5 in", &layout::LayoutRecord::setRowSpace, 50, QString(), 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        document::DesignDocument doc;
        layout::LayoutRecord l = layout::businessCardLayout();
        (l.*c.set)(c.value);
        ASSERT_EQ(doc.createBlank(l, 1), 1);
        doc.manager()->NewText(20, 20)->data()->Lines = {QStringLiteral("Far")};
        const QString design = out(QStringLiteral("far.bcp"));
        ASSERT_TRUE(doc.save(design));
        const QString pdf = out(QStringLiteral("far.pdf"));
        QFile::remove(pdf);
        QString err;
        const int status = runPrint({design, QStringLiteral("--pdf"), pdf, QStringLiteral("--crop-marks"),
                                     QStringLiteral("--dpi"), QStringLiteral("150")},
                                    nullptr, &err);
        if (!c.detail.isEmpty()) {
            EXPECT_EQ(status, 1);
            EXPECT_TRUE(err.endsWith(QStringLiteral("Please enter valid layout settings before clicking OK.\n\n")
                                     + c.detail))
                << err.toStdString();
            EXPECT_FALSE(QFile::exists(pdf));
            continue;
        }
        ASSERT_EQ(status, 0) << err.toStdString();
        const PdfText t = readPdf(pdf);
        ASSERT_EQ(t.pages.size(), 1u);
        EXPECT_EQ(int(find(t.pages[0], QStringLiteral("Far")).size()), c.cards);
    }
}

namespace {

// The first page of `pdf` rendered in grey at `dpi` with poppler's pdftoppm.
QImage renderPage(const QString &pdf, int dpi)
{
    const QString base = pdf + QStringLiteral(".page");
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                                          QStringLiteral("-singlefile"), pdf, base});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QImage(base + QStringLiteral(".pgm"));
}

int darkPixels(const QImage &img, const QRect &r)
{
    int n = 0;
    for (int y = std::max(0, r.top()); y <= std::min(img.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(img.width() - 1, r.right()); ++x)
            n += qGray(img.pixel(x, y)) < 160 ? 1 : 0;
    return n;
}

} // namespace

// On paper a card's drawing stops at its crop line and each object at its frame, as on
// the screen: a text running over the card's right edge leaves the neighbouring card
// clean, and a long word in a narrow frame is cut off at the frame. Position 1 only (the
// first card at 0.75, 0.5 in), rendered at 50 pixels per inch.
TEST_F(PrintCommand, NothingPrintsBeyondTheCardOrTheFrame)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    document::DesignDocument doc;
    ASSERT_EQ(doc.createBlank(layout::businessCardLayout(), 1), 1);
    auto addText = [&](const QRect &bounds, const QString &line) {
        model::SurfaceItem *t = doc.manager()->NewText(bounds.x(), bounds.y());
        t->setBounds(bounds);
        t->data()->Lines = {line};
        t->data()->Font = plat::LogFont::fromPoints(QStringLiteral("DejaVu Sans"), 24);
        t->data()->TextStyle = render::TextStyleNoWrap;
        t->data()->ColorFG = 0;
    };
    addText(QRect(250, 20, 400, 50), QStringLiteral("MMMMMMMMMMMMMMMMMMMM")); // over the right edge
    addText(QRect(20, 100, 50, 50), QStringLiteral("WWWWWWWWWWWWWWWWWWWW"));  // in a narrow frame
    const QString design = out(QStringLiteral("edge.bcp"));
    ASSERT_TRUE(doc.save(design));
    const QString pdf = out(QStringLiteral("edge.pdf"));
    QString err;
    ASSERT_EQ(runPrint({design, QStringLiteral("--pdf"), pdf, QStringLiteral("--quantity"), QStringLiteral("1"),
                        QStringLiteral("--dpi"), QStringLiteral("300")},
                       &err),
              0)
        << err.toStdString();
    const QImage page = renderPage(pdf, 50);
    ASSERT_FALSE(page.isNull());
    ASSERT_EQ(page.width(), 425);
    // The card: x 37.5 .. 212.5, y 25 .. 125. The first text's line: y 35 .. 60.
    EXPECT_GT(darkPixels(page, QRect(165, 35, 45, 25)), 100) << "the text runs to the card's edge";
    EXPECT_EQ(darkPixels(page, QRect(214, 0, 211, 550)), 0) << "nothing on the neighbouring card";
    // The narrow frame: x 47.5 .. 72.5, y 75 .. 100.
    EXPECT_GT(darkPixels(page, QRect(48, 75, 24, 25)), 20);
    EXPECT_EQ(darkPixels(page, QRect(74, 70, 90, 40)), 0) << "nothing beyond the narrow frame";
    EXPECT_EQ(darkPixels(page, QRect(0, 126, 425, 424)), 0);
}
