// Prints business cards to PDF through `ostravel print` and reports the wall time, pages
// and elements per second, the peak memory of the printing process and the PDF's size.
//
//   bench_print [elements] [dpi] [card]     (defaults 10000, 600 and "full")
//
// Both cards are 3.5 x 2 inches, 2 x 5 on Letter:
//   full    a text, a counter, a Code 39 bar code of the counter with its readable line,
//           a shadowed box and a 256 x 146 bitmap background;
//   copies  two lines of bold 12 pt text and a Code 39 bar code of "CARD-0001" with its
//           readable line, the same card as bench/card-copies.glabels describes for the
//           label program compared against in bench/compare-label-batch.sh.
//
// OSTRAVEL_BENCH_EXE=<program> times another build of the program (an earlier one, for a
// before-and-after comparison on the same design).
#include "TextItems.h"

#include "document/DesignDocument.h"
#include "model/SurfaceItem.h"
#include "model/TObjectData.h"
#include "platform/bmp/BmpCodec.h"
#include "render/TextStyles.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

namespace {

// The card of the comparison with the label program.
QString writeCopiesDesign(const QString &dir)
{
    document::DesignDocument doc;
    if (doc.createBlank(layout::businessCardLayout(), 1) != 1)
        return {};
    model::TObjectManager *m = doc.manager();

    plat::LogFont bold = plat::LogFont::fromPoints(QStringLiteral("DejaVu Sans"), 12);
    bold.weight = 700;
    using testsupport::addTextItem;
    model::SurfaceItem *name = addTextItem(m, QRect(25, 20, 300, 70), QStringLiteral("Jane Example\r\nSales Director"),
                                           render::TextStyleNoWrap);
    name->data()->Font = bold;

    model::SurfaceItem *bar = addTextItem(m, QRect(25, 100, 300, 70), QStringLiteral("CARD-0001"),
                                          render::TextStyleBarCode | (2u << 8) | (1u << 16));
    bar->data()->Font = plat::LogFont::fromPoints(QStringLiteral("DejaVu Sans"), 8);

    const QString file = dir + QStringLiteral("/copies.bcp");
    return doc.save(file) ? file : QString();
}

QString writeDesign(const QString &dir)
{
    document::DesignDocument doc;
    const layout::LayoutRecord l = layout::businessCardLayout();
    if (doc.createBlank(l, 1) != 1)
        return {};
    model::TObjectManager *m = doc.manager();

    // A 256 x 146 gradient as the background bitmap.
    QImage bg(256, 146, QImage::Format_RGB32);
    {
        QPainter p(&bg);
        QLinearGradient g(0, 0, 256, 146);
        g.setColorAt(0, QColor(230, 240, 255));
        g.setColorAt(1, QColor(255, 250, 230));
        p.fillRect(bg.rect(), g);
    }
    doc.surface()->setBackground(plat::Picture::bitmap(plat::bmp::encodeBmpFile(bg, 24)));

    using testsupport::addTextItem;
    addTextItem(m, QRect(20, 15, 300, 30), QStringLiteral("Ostravel Printing Works"), render::TextStyleNoWrap);
    addTextItem(m, QRect(20, 50, 200, 25), QStringLiteral("{-_00001_-}"), render::TextStyleNoWrap);
    addTextItem(m, QRect(20, 90, 250, 80), QStringLiteral("{-_00001_-}"),
                render::TextStyleBarCode | (2u << 8) | (1u << 16));

    model::SurfaceItem *box = m->NewBox(280, 20);
    box->setBounds(280, 20, 50, 50);
    box->data()->Style = 1;
    box->data()->ColorBG = 0x00C08040;
    box->data()->ShadowDX = 4;
    box->data()->ShadowDY = 4;

    const QString file = dir + QStringLiteral("/bench.bcp");
    return doc.save(file) ? file : QString();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    const int elements = args.size() > 1 ? args.at(1).toInt() : 10000;
    const int dpi = args.size() > 2 ? args.at(2).toInt() : 600;
    const QString card = args.size() > 3 ? args.at(3) : QStringLiteral("full");
    if (elements <= 0 || dpi <= 0 || (card != QLatin1String("full") && card != QLatin1String("copies"))) {
        out << "usage: bench_print [elements] [dpi] [full|copies]\n";
        return 2;
    }
    QTemporaryDir dir;
    const QString design = card == QLatin1String("copies") ? writeCopiesDesign(dir.path()) : writeDesign(dir.path());
    if (design.isEmpty()) {
        out << "could not write the design\n";
        return 1;
    }
    const QString pdf = dir.filePath(QStringLiteral("bench.pdf"));
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer timer;
    timer.start();
    const QString program = qEnvironmentVariableIsEmpty("OSTRAVEL_BENCH_EXE")
                                ? QStringLiteral(OSTRAVEL_EXECUTABLE)
                                : qEnvironmentVariable("OSTRAVEL_BENCH_EXE");
    p.start(program,
            {QStringLiteral("print"), design, QStringLiteral("--pdf"), pdf, QStringLiteral("--quantity"),
             QString::number(elements), QStringLiteral("--crop-marks"), QStringLiteral("--dpi"), QString::number(dpi)});
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        out << "ostravel print failed\n";
        return 1;
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    // BENCH_KEEP_PDF=<file> keeps the output for a look, BENCH_KEEP_DESIGN=<file> the design
    // (to profile the printing of it); an existing file is replaced.
    for (const auto &[variable, file] : {std::pair{"BENCH_KEEP_PDF", pdf}, std::pair{"BENCH_KEEP_DESIGN", design}}) {
        if (qEnvironmentVariableIsEmpty(variable))
            continue;
        const QString keep = qEnvironmentVariable(variable);
        QFile::remove(keep);
        QFile::copy(file, keep);
    }
    rusage ru{};
    getrusage(RUSAGE_CHILDREN, &ru);
    const int pages = (elements + 9) / 10;
    out << "card:            " << card << "\n"
        << "elements:        " << elements << " (" << pages << " pages, " << dpi << " dpi)\n"
        << "wall time:       " << QString::number(seconds, 'f', 2) << " s\n"
        << "pages/second:    " << QString::number(pages / seconds, 'f', 0) << "\n"
        << "elements/second: " << QString::number(elements / seconds, 'f', 0) << "\n"
        << "peak memory:     " << QString::number(ru.ru_maxrss / 1024.0, 'f', 1) << " MiB (maximum resident set)\n"
        << "PDF size:        " << QString::number(QFileInfo(pdf).size() / (1024.0 * 1024.0), 'f', 1) << " MiB\n";
    return 0;
}
