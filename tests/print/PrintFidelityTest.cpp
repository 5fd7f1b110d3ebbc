// What printing must keep, on paper and in PDF files: bar codes whose every bar and space
// is a whole number of modules in device pixels at the printer's resolution, and pictures
// that reach the PDF pixel for pixel (never recompressed as JPEG), embedded once however
// many elements show them.
#include "print/TPrintJob.h"

#include "document/DesignDocument.h"
#include "model/SurfaceItem.h"
#include "model/TObjectData.h"
#include "platform/bmp/BmpCodec.h"
#include "render/BarCode.h"
#include "render/TextStyles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPdfWriter>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace print;

namespace {

// Runs a poppler tool; its standard output, or a null string when it failed.
QString runTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput()) + QStringLiteral(" ");
}

bool havePoppler()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()
           && !QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty();
}

// Prints element 1..quantity of `doc` on Letter at `dpi` into a PDF file.
bool printPdf(document::DesignDocument &doc, const QString &pdf, int dpi, int quantity)
{
    TPrintJob job(doc);
    if (!job.SaveCurrentRegion())
        return false;
    const PrintSetup setup = ComputePrintSetup(doc.layout(), false);
    QPdfWriter writer(pdf);
    writer.setResolution(dpi);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    PagedDeviceTarget target(writer);
    ApplyPaper(setup, target);
    TPreviewPrinter engine;
    job.Configure(engine, setup);
    return job.PrintSide(engine, target, 0, 1, quantity);
}

// Prints element 1 of `doc` on Letter at `dpi` into an image.
QImage printImage(document::DesignDocument &doc, int dpi)
{
    TPrintJob job(doc);
    if (!job.SaveCurrentRegion())
        return {};
    const PrintSetup setup = ComputePrintSetup(doc.layout(), false);
    ImageTarget target(DeviceValues{dpi, dpi, 850 * dpi / 100, 1100 * dpi / 100, 0, 0});
    TPreviewPrinter engine;
    job.Configure(engine, setup);
    if (!job.PrintSide(engine, target, 0, 1, 1) || target.pages().empty())
        return {};
    return target.pages().front();
}

// One row of the first page of `pdf` rendered at `dpi` without anti-aliasing.
QImage renderPdfRow(const QString &pdf, int dpi, int y, const QString &prefix)
{
    const QString out = runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"),
                                                             QString::number(dpi),
                                                             QStringLiteral("-aa"),
                                                             QStringLiteral("no"),
                                                             QStringLiteral("-aaVector"),
                                                             QStringLiteral("no"),
                                                             QStringLiteral("-gray"),
                                                             QStringLiteral("-f"),
                                                             QStringLiteral("1"),
                                                             QStringLiteral("-l"),
                                                             QStringLiteral("1"),
                                                             QStringLiteral("-y"),
                                                             QString::number(y),
                                                             QStringLiteral("-H"),
                                                             QStringLiteral("1"),
                                                             QStringLiteral("-W"),
                                                             QString::number(850 * dpi / 100),
                                                             QStringLiteral("-singlefile"),
                                                             pdf,
                                                             prefix});
    if (out.isNull())
        return {};
    return QImage(prefix + QStringLiteral(".pgm"));
}

// Runs of ink and paper along row `y` from the first ink pixel to the last: the length of
// each, alternating, starting with ink; `first` is where the first ink pixel is.
std::vector<int> runsOf(const QImage &image, int y, int *first)
{
    std::vector<int> runs;
    *first = -1;
    bool inInk = false;
    int length = 0, lastInk = -1;
    for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) < 128)
            lastInk = x;
    for (int x = 0; x <= lastInk; ++x) {
        const bool dark = qGray(image.pixel(x, y)) < 128;
        if (*first < 0) {
            if (!dark)
                continue;
            *first = x;
            inInk = true;
        }
        if (dark == inInk) {
            ++length;
        } else {
            runs.push_back(length);
            inInk = dark;
            length = 1;
        }
    }
    if (length > 0)
        runs.push_back(length);
    return runs;
}

// The runs the pattern of `text` must give: bars and spaces of whole modules of
// `modulePixels` device pixels each.
std::vector<int> expectedRuns(const QString &modules, int modulePixels)
{
    std::vector<int> runs;
    for (qsizetype i = 0; i < modules.size();) {
        const bool bar = modules[i] != QLatin1Char('0');
        qsizetype j = i;
        while (j < modules.size() && (modules[j] != QLatin1Char('0')) == bar)
            ++j;
        runs.push_back(int(j - i) * modulePixels);
        i = j;
    }
    return runs;
}

struct BarCase {
    const char *name;
    int type;
    const char *text;
};

// A 2 x 5 business-card design (3.5 x 2 in at 0.75, 0.5 in on Letter) with one bar code
// at (20, 20), 300 x 100 units, its readable line shown.
void addBarCode(document::DesignDocument &doc, const BarCase &c)
{
    model::SurfaceItem *bar = doc.manager()->NewText(20, 20);
    bar->setBounds(20, 20, 300, 100);
    bar->data()->Lines = {QString::fromLatin1(c.text)};
    bar->data()->TextStyle = render::TextStyleBarCode | (uint32_t(c.type) << 8) | (1u << 16);
}

// A picture with hard edges and colours a JPEG could not keep: a checkerboard of single
// pixels beside saturated stripes and noise.
QImage logo()
{
    QImage image(64, 48, QImage::Format_RGB32);
    uint32_t seed = 12345;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            seed = seed * 1103515245u + 12345u;
            QRgb c;
            if (x < 16)
                c = ((x + y) % 2) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
            else if (x < 40)
                c = (y / 3) % 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255);
            else
                c = qRgb(int(seed >> 24), int((seed >> 16) & 0xFF), int((seed >> 8) & 0xFF));
            image.setPixel(x, y, c);
        }
    return image;
}

} // namespace

TEST(PrintFidelity, BarCodesKeepWholeModulesInDevicePixels)
{
    // Every bar and every space along a row through the bars is exactly its modules wide in
    // device pixels, both in a page image and in a PDF rendered back at the same resolution.
    const BarCase cases[] = {{"Code 39", render::BarCodeCode39, "CARD-0001"},
                             {"UPC-A", render::BarCodeUPCA, "12345678901"}};
    const bool pdfs = havePoppler();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const BarCase &c : cases) {
        document::DesignDocument doc;
        ASSERT_EQ(doc.createBlank(layout::businessCardLayout(), 1), 1);
        addBarCode(doc, c);
        const render::BarCodePattern p = render::EncodeBarCode(QString::fromLatin1(c.text), c.type);
        ASSERT_TRUE(p.ok);
        const int n = int(p.modules.size());
        const int m = (280 > n) ? 279 / n : 1; // the widest module with n * m < 300 - 20
        ASSERT_GE(m, 1);
        for (int dpi : {300, 600}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(dpi) + " dpi");
            const int unit = dpi / 100;              // device pixels per unit
            const int y = (50 + 20 + 10 + 5) * unit; // five units below the top of the bars
            const int left = (75 + 20 + 10) * unit;  // the first bar, left-justified
            const std::vector<int> want = expectedRuns(p.modules, m * unit);

            const QImage page = printImage(doc, dpi);
            ASSERT_FALSE(page.isNull());
            int first = -1;
            EXPECT_EQ(runsOf(page, y, &first), want) << "page image";
            EXPECT_EQ(first, left);

            if (!pdfs)
                continue;
            const QString pdf = dir.filePath(QStringLiteral("bars-%1-%2.pdf").arg(c.type).arg(dpi));
            ASSERT_TRUE(printPdf(doc, pdf, dpi, 1));
            const QImage row = renderPdfRow(pdf, dpi, y,
                                            dir.filePath(QStringLiteral("row-%1-%2").arg(c.type).arg(dpi)));
            ASSERT_FALSE(row.isNull()) << "pdftoppm";
            EXPECT_EQ(runsOf(row, 0, &first), want) << "PDF";
            EXPECT_EQ(first, left);
        }
    }
    if (!pdfs)
        GTEST_SKIP() << "pdftoppm and pdfimages (poppler-utils) are not installed: page images only";
}

TEST(PrintFidelity, PicturesReachThePdfLosslesslyAndOnce)
{
    if (!havePoppler())
        GTEST_SKIP() << "pdftoppm and pdfimages (poppler-utils) are not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    document::DesignDocument doc;
    ASSERT_EQ(doc.createBlank(layout::businessCardLayout(), 1), 1);
    const QImage source = logo();
    const plat::Picture picture = plat::Picture::bitmap(plat::bmp::encodeBmpFile(source, 24));
    model::SurfaceItem *item = doc.manager()->NewGraphic(&picture, 30, 30, true);
    ASSERT_NE(item, nullptr);
    item->setBounds(30, 30, 128, 96);

    // A full sheet: ten elements show the picture.
    const QString pdf = dir.filePath(QStringLiteral("logo.pdf"));
    ASSERT_TRUE(printPdf(doc, pdf, 600, 10));

    // pdfimages -list: two header lines, then one line per image drawn:
    // page num type width height color comp bpc enc ...
    const QString list = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    ASSERT_FALSE(list.isNull());
    QStringList lines = list.trimmed().split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 3) << list.toStdString();
    lines = lines.mid(2);
    EXPECT_EQ(lines.size(), 10) << "the picture is drawn on every element";
    QSet<QString> objects;
    for (const QString &line : lines) {
        const QStringList f = line.simplified().split(QLatin1Char(' '));
        ASSERT_GE(f.size(), 12) << line.toStdString();
        EXPECT_EQ(f[3], QStringLiteral("64"));
        EXPECT_EQ(f[4], QStringLiteral("48"));
        EXPECT_EQ(f[8], QStringLiteral("image")) << "encoded as " << f[8].toStdString() << ", not losslessly";
        objects.insert(f[10]);
    }
    EXPECT_EQ(objects.size(), 1) << "one embedded picture for all elements";

    // And its pixels are the picture's own.
    const QString prefix = dir.filePath(QStringLiteral("extracted"));
    ASSERT_FALSE(
        runTool(QStringLiteral("pdfimages"), {QStringLiteral("-png"), QStringLiteral("-f"), QStringLiteral("1"),
                                              QStringLiteral("-l"), QStringLiteral("1"), pdf, prefix})
            .isNull());
    const QImage extracted(prefix + QStringLiteral("-000.png"));
    ASSERT_FALSE(extracted.isNull());
    EXPECT_EQ(extracted.convertToFormat(QImage::Format_RGB32), source);
}
