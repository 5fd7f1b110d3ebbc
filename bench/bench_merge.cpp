// Merge printing against plain copies: prints the same business card 10,000 times through
// `ostravel print`, once as copies of one card and once merged with a data file of 10,000
// records (one card per record), and reports the time and the peak memory of each run.
//
// The card: 2 x 5 on Letter, a name, a line of text, a Code 39 bar code with its readable
// line and a shadowed box. In the merged design the name, the line and the bar code are
// fields of the data file ("Dear {-TEXTFIELD-0-}," inside a longer text for the line).
//
//   bench_merge [records] [dpi] [rounds] [csv|dbf]     (defaults 10000, 300, 3, csv)
#include "TextItems.h"

#include "document/DesignDocument.h"
#include "model/SurfaceItem.h"
#include "model/TObjectData.h"
#include "render/TextStyles.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace {

QString writeDesign(const QString &file, bool merged, const QString &dataFile)
{
    document::DesignDocument doc;
    if (doc.createBlank(layout::businessCardLayout(), 1) != 1)
        return {};
    model::TObjectManager *m = doc.manager();
    using testsupport::addTextItem;
    addTextItem(m, QRect(20, 15, 300, 30),
                merged ? QStringLiteral("{-TEXTFIELD-0-}") : QStringLiteral("Annabel Whitfield-Okoro"),
                render::TextStyleNoWrap);
    addTextItem(m, QRect(20, 50, 300, 25),
                merged ? QStringLiteral("Dear {-TEXTFIELD-0-}, {-TEXTFIELD-1-}")
                       : QStringLiteral("Dear Annabel, Springfield"),
                render::TextStyleNoWrap);
    addTextItem(m, QRect(20, 90, 300, 80), merged ? QStringLiteral("{-TEXTFIELD-2-}") : QStringLiteral("0012345678"),
                render::TextStyleBarCode | (2u << 8) | (1u << 16));
    model::SurfaceItem *box = m->NewBox(280, 20);
    box->setBounds(280, 20, 50, 50);
    box->data()->Style = 1;
    box->data()->ColorBG = 0x00C08040;
    box->data()->ShadowDX = 4;
    box->data()->ShadowDY = 4;
    if (merged)
        doc.setDataFileName(dataFile);
    return doc.save(file) ? file : QString();
}

bool writeCsv(const QString &file, int records)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    for (int i = 1; i <= records; ++i)
        f.write(QStringLiteral("\"Annabel %1 Whitfield\",\"Springfield %1\",%2\n")
                    .arg(i)
                    .arg(i, 10, 10, QLatin1Char('0'))
                    .toUtf8());
    return true;
}

// A dBase table with the same three fields (TEXTFIELD-n names, so the design is the same).
bool writeDbf(const QString &file, int records)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const int lengths[3] = {40, 30, 10};
    QByteArray h(32, '\0');
    h[0] = 0x03;
    const int hl = 32 + 3 * 32 + 1, rl = 1 + 40 + 30 + 10;
    for (int i = 0; i < 4; ++i)
        h[4 + i] = char((records >> (8 * i)) & 0xFF);
    h[8] = char(hl & 0xFF);
    h[9] = char(hl >> 8);
    h[10] = char(rl & 0xFF);
    h[11] = char(rl >> 8);
    for (int i = 0; i < 3; ++i) {
        QByteArray d(32, '\0');
        const QByteArray name = "TEXTFIELD-" + QByteArray::number(i);
        d.replace(0, name.size(), name);
        d[11] = 'C';
        d[16] = char(lengths[i]);
        h += d;
    }
    h += char(0x0D);
    f.write(h);
    for (int i = 1; i <= records; ++i) {
        const QByteArray v[3] = {"Annabel " + QByteArray::number(i) + " Whitfield",
                                 "Springfield " + QByteArray::number(i),
                                 QString::number(i).rightJustified(10, QLatin1Char('0')).toLatin1()};
        QByteArray r(" ");
        for (int k = 0; k < 3; ++k)
            r += v[k].leftJustified(lengths[k], ' ', true);
        f.write(r);
    }
    f.write("\x1A");
    return true;
}

struct Result {
    double seconds = 0;
    double peakMiB = 0;
    bool ok = false;
};

// Runs the program and waits for it alone, so the peak memory is this run's.
Result run(const QStringList &args)
{
    std::vector<QByteArray> bytes{QByteArray(OSTRAVEL_EXECUTABLE)};
    for (const QString &a : args)
        bytes.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    Result r;
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return r;
    int status = 0;
    rusage ru{};
    if (wait4(pid, &status, 0, &ru) != pid)
        return r;
    r.seconds = timer.nsecsElapsed() / 1e9;
    r.peakMiB = ru.ru_maxrss / 1024.0;
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    const int records = args.size() > 1 ? args.at(1).toInt() : 10000;
    const int dpi = args.size() > 2 ? args.at(2).toInt() : 300;
    const int rounds = args.size() > 3 ? args.at(3).toInt() : 3;
    const bool dbf = args.size() > 4 && args.at(4) == QLatin1String("dbf");
    if (records <= 0 || dpi <= 0 || rounds <= 0) {
        out << "usage: bench_merge [records] [dpi] [rounds] [csv|dbf]\n";
        return 2;
    }
    QTemporaryDir dir;
    const QString data = dir.filePath(dbf ? QStringLiteral("people.dbf") : QStringLiteral("people.csv"));
    const QString copies = dir.filePath(QStringLiteral("copies.bcp")),
                  merged = dir.filePath(QStringLiteral("merged.bcp"));
    if (!(dbf ? writeDbf(data, records) : writeCsv(data, records)) || writeDesign(copies, false, {}).isEmpty()
        || writeDesign(merged, true, data).isEmpty()) {
        out << "could not write the designs\n";
        return 1;
    }
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    const QStringList common{QStringLiteral("--pdf"), pdf, QStringLiteral("--crop-marks"), QStringLiteral("--dpi"),
                             QString::number(dpi)};
    // Alternating runs; the fastest of each kind is reported (the machine is shared).
    Result bestCopies, bestMerged;
    bestCopies.seconds = bestMerged.seconds = 1e30;
    for (int i = 0; i < rounds; ++i) {
        const Result c = run(
            QStringList{QStringLiteral("print"), copies, QStringLiteral("--quantity"), QString::number(records)}
            + common);
        const qint64 copiesSize = QFileInfo(pdf).size();
        // BENCH_KEEP_PDF=<prefix> keeps both outputs for a look.
        const QString keep = qEnvironmentVariable("BENCH_KEEP_PDF");
        if (!keep.isEmpty())
            QFile::copy(pdf, keep + QStringLiteral("-copies.pdf"));
        const Result m = run(QStringList{QStringLiteral("print"), merged} + common);
        if (!keep.isEmpty())
            QFile::copy(pdf, keep + QStringLiteral("-merged.pdf"));
        if (!c.ok || !m.ok) {
            out << "ostravel print failed\n";
            return 1;
        }
        out << "round " << i + 1 << ": copies " << QString::number(c.seconds, 'f', 2) << " s ("
            << QString::number(copiesSize / 1048576.0, 'f', 1) << " MiB PDF), merged "
            << QString::number(m.seconds, 'f', 2) << " s ("
            << QString::number(QFileInfo(pdf).size() / 1048576.0, 'f', 1) << " MiB PDF)\n";
        if (c.seconds < bestCopies.seconds)
            bestCopies = c;
        if (m.seconds < bestMerged.seconds)
            bestMerged = m;
        bestCopies.peakMiB = std::max(bestCopies.peakMiB, c.peakMiB);
        bestMerged.peakMiB = std::max(bestMerged.peakMiB, m.peakMiB);
    }
    out << "elements:          " << records << " (" << (records + 9) / 10 << " pages, " << dpi << " dpi, "
        << (dbf ? "dBase" : "CSV") << " data)\n"
        << "copies (fastest):  " << QString::number(bestCopies.seconds, 'f', 2) << " s, peak "
        << QString::number(bestCopies.peakMiB, 'f', 1) << " MiB\n"
        << "merged (fastest):  " << QString::number(bestMerged.seconds, 'f', 2) << " s, peak "
        << QString::number(bestMerged.peakMiB, 'f', 1) << " MiB\n"
        << "merged / copies:   " << QString::number(bestMerged.seconds / bestCopies.seconds, 'f', 2) << "\n";
    return 0;
}
