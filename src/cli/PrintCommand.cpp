// `ostravel print DESIGN --pdf OUT.pdf [--start N] [--quantity N | --pages N]
//  [--side both|1|2] [--flip] [--crop-marks] [--dpi N] [--offset X,Y] [--data FILE]
//  [--records FROM-TO]`: prints a design to a PDF file through the element print engine,
// without a window. The printer alignment of PDF output applies unless --offset gives one
// (hundredths of an inch, right and down). With a data file (the design's own, or --data)
// element k shows record k of the range, and without --quantity or --pages one element is
// printed per record.
#include "cli/Commands.h"

#include "document/DesignDocument.h"
#include "layout/LayoutFile.h"
#include "layout/LayoutRecord.h"
#include "print/PrintTarget.h"
#include "print/TPreviewPrinter.h"
#include "print/TPrintJob.h"
#include "settings/PrinterAlignment.h"
#include "vardata/TDataReader.h"

#include <QFileInfo>
#include <QPdfWriter>
#include <QPointF>
#include <QTextStream>

#include <optional>

namespace cli {

namespace {

// Status 2 by default, for errors in the command line; callers pass 1 when the design, data or
// output fails.
int fail(const QString &message, int status = 2)
{
    QTextStream err(stderr);
    err << message << '\n';
    return status;
}

const char kPrintUsage[] =
    "Usage: ostravel print DESIGN --pdf OUT.pdf [--start N] [--quantity N | --pages N]\n"
    "                      [--side both|1|2] [--flip] [--crop-marks] [--dpi N] [--offset X,Y]\n"
    "                      [--data FILE] [--records FROM-TO]";

} // namespace

// Steps in order: parse the options, open the design, check its layout, pick the data file and
// record range, set the quantity and side, validate start and quantity, then render each side into
// one PDF.
int runPrint(const QStringList &args)
{
    QString design, pdf, startText = QStringLiteral("1"), quantityText, sideText, dataFile, recordsText;
    bool pages = false, flip = false, cropMarks = false, haveQuantity = false;
    int dpi = 600;
    std::optional<QPointF> offset;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // Consumes the next argument as the option's value by advancing i. Returns false when the
        // option is last.
        auto value = [&](QString *out) {
            if (i + 1 >= args.size())
                return false;
            *out = args.at(++i);
            return true;
        };
        if (a == QLatin1String("--pdf")) {
            if (!value(&pdf))
                return fail(QString::fromLatin1(kPrintUsage));
        } else if (a == QLatin1String("--start")) {
            if (!value(&startText))
                return fail(QString::fromLatin1(kPrintUsage));
        } else if (a == QLatin1String("--quantity") || a == QLatin1String("--pages")) {
            // --quantity and --pages share quantityText; pages records which of the two was given.
            if (haveQuantity)
                return fail(QStringLiteral("Give either --quantity or --pages, not both."));
            haveQuantity = true;
            pages = a == QLatin1String("--pages");
            if (!value(&quantityText))
                return fail(QString::fromLatin1(kPrintUsage));
        } else if (a == QLatin1String("--side")) {
            if (!value(&sideText))
                return fail(QString::fromLatin1(kPrintUsage));
        } else if (a == QLatin1String("--data")) {
            if (!value(&dataFile))
                return fail(QString::fromLatin1(kPrintUsage));
        } else if (a == QLatin1String("--records")) {
            if (!value(&recordsText))
                return fail(QString::fromLatin1(kPrintUsage));
        } else if (a == QLatin1String("--flip")) {
            flip = true;
        } else if (a == QLatin1String("--crop-marks")) {
            cropMarks = true;
        } else if (a == QLatin1String("--dpi")) {
            QString t;
            bool ok = false;
            // The comma expression stores the parsed value in dpi and then tests ok, so text that
            // is not a number fails as well as anything outside 72..2400.
            if (!value(&t) || (dpi = t.toInt(&ok), !ok) || dpi < 72 || dpi > 2400)
                return fail(QStringLiteral("--dpi takes a resolution between 72 and 2400."));
        } else if (a == QLatin1String("--offset")) {
            QString t;
            // offset holds a value only when ParsePrinterOffset accepted the text. An empty result
            // fails here.
            if (!value(&t) || !(offset = settings::ParsePrinterOffset(t)))
                return fail(QStringLiteral("--offset takes X,Y in hundredths of an inch, each between -%1 and %1.")
                                .arg(settings::MaxPrinterOffset));
        } else if (a.startsWith(QLatin1Char('-')) || !design.isEmpty()) {
            return fail(QString::fromLatin1(kPrintUsage));
        } else {
            design = a;
        }
    }
    if (design.isEmpty() || pdf.isEmpty())
        return fail(QString::fromLatin1(kPrintUsage));

    document::DesignDocument doc;
    const int result = doc.openFile(design);
    // openFile reports success as 1; any other code is turned into its message and gives status 1.
    if (result != 1)
        return fail(document::DesignDocument::messageFor(result), 1);
    const layout::LayoutRecord &l = doc.layout();
    // The product is taken in 64 bits so large Rows and Columns cannot overflow int. For example,
    // 3 rows by 10 columns gives 30. Zero, a negative product or more than 10000 elements is
    // refused.
    const int64_t perSheet64 = int64_t(l.Rows()) * l.Columns();
    if (perSheet64 <= 0 || perSheet64 > 10000)
        return fail(QStringLiteral("The design's layout has no elements to print."), 1);
    const int perSheet = int(perSheet64);

    const QString layoutMessage = layout::offSheetMessage(l);
    if (!layoutMessage.isEmpty())
        return fail(layoutMessage, 1);
    // The data file: --data, else the design's own where it is found.
    print::TPrintJob job(doc);
    QString dataPath;
    if (!dataFile.isEmpty()) {
        if (!QFileInfo(dataFile).isFile())
            return fail(QStringLiteral("The data file %1 was not found.").arg(dataFile), 1);
        dataPath = dataFile;
    } else if (!doc.dataFileName().isEmpty()) {
        // When the design's data file cannot be found, fail() only prints a warning; its return is
        // ignored and printing goes on.
        dataPath = doc.resolvedDataFile();
        if (dataPath.isEmpty())
            fail(
                QStringLiteral("The data file %1 was not found; its fields print as written.").arg(doc.dataFileName()));
    }
    int records = 0;
    if (!dataPath.isEmpty()) {
        QString why;
        if (!job.OpenData(dataPath, &why))
            return fail(QStringLiteral("The data file %1 cannot be read: %2").arg(dataPath, why), 1);
        records = job.dataReader()->CountRecords();
    }
    int firstRecord = 1, lastRecord = records;
    if (!recordsText.isEmpty()) {
        if (dataPath.isEmpty())
            return fail(QStringLiteral("--records needs a data file (the design names none; give --data)."));
        // "3-7" gives records 3 to 7, and "3-" runs from 3 to the last record. A single number
        // such as "7", or "-3" (whose empty first part fails toInt), is rejected.
        const QStringList parts = recordsText.split(QLatin1Char('-'));
        bool okFrom = false, okTo = false;
        if (parts.size() == 2) {
            firstRecord = parts[0].toInt(&okFrom);
            lastRecord = parts[1].isEmpty() ? (okTo = true, records) : parts[1].toInt(&okTo);
        }
        if (!okFrom || !okTo || firstRecord < 1 || lastRecord < firstRecord || lastRecord > records)
            return fail(QStringLiteral("--records takes FROM-TO between 1 and %1 (the records of the data file).")
                            .arg(records));
    }
    // LastRecord is set only when --records was given; otherwise the job keeps its own value.
    job.FirstRecord = firstRecord;
    if (!recordsText.isEmpty())
        job.LastRecord = lastRecord;
    // By default one element is printed per record: records 3-7 give a quantity of 5. Without data
    // the default is one full sheet, perSheet elements.
    if (!haveQuantity) {
        if (!dataPath.isEmpty()) {
            // This holds when the data file has no records: the range is then 1 to 0.
            if (lastRecord < firstRecord)
                return fail(QStringLiteral("The data file %1 holds no records.").arg(dataPath), 1);
            quantityText = QString::number(lastRecord - firstRecord + 1);
        } else {
            quantityText = QString::number(perSheet);
        }
    }

    // Which faces: the dialog's preselection unless given.
    print::SideChoice side = l.RegionType() == 0 ? print::SideChoice::Side1 : print::SideChoice::Both;
    if (sideText == QLatin1String("both"))
        side = print::SideChoice::Both;
    else if (sideText == QLatin1String("1"))
        side = print::SideChoice::Side1;
    else if (sideText == QLatin1String("2"))
        side = print::SideChoice::Side2;
    else if (!sideText.isEmpty())
        return fail(QStringLiteral("--side takes both, 1 or 2."));
    const bool backPrintable = l.BackPrintable() == 1;
    // Only an explicit side is refused here. The default Both on a layout without a printable back
    // passes, and then only side 1 prints, because the second pass requires backPrintable.
    if (!backPrintable && !sideText.isEmpty() && side != print::SideChoice::Side1)
        return fail(QStringLiteral("The layout of this design has no printable back."));

    print::StartQuantity sq;
    print::QuantityField field = print::QuantityField::None;
    // Validates start and quantity against the elements per sheet and fills sq. A non-empty
    // message stops with status 2.
    const QString message = print::CheckStartQuantity(startText, quantityText, pages, perSheet, &sq, &field);
    if (!message.isEmpty())
        return fail(message);

    if (!job.SaveCurrentRegion())
        return fail(QStringLiteral("The design could not be prepared for printing."), 1);
    const print::PrintSetup setup = print::ComputePrintSetup(l, cropMarks);

    QPdfWriter writer(pdf);
    writer.setResolution(dpi);
    writer.setCreator(QStringLiteral("Ostravel"));
    writer.setTitle(doc.caption());
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    print::PagedDeviceTarget target(writer, true);
    print::ApplyPaper(setup, target);

    print::TPreviewPrinter engine;
    job.Configure(engine, setup);
    // --offset replaces the alignment saved for PDF output; without it the saved one applies.
    engine.CalibrationOffset = offset.value_or(settings::LoadPrinterOffset(settings::pdfOutputName()));
    // Side2 prints side 1 alone. Both adds a second pass for side 1 after side 0, with flipping
    // requested only for region type 0 and --flip.
    const int firstSide = side == print::SideChoice::Side2 ? 1 : 0;
    bool ok = job.PrintSide(engine, target, firstSide, sq.start, sq.quantity);
    if (ok && side == print::SideChoice::Both && backPrintable) {
        job.FlipMode = print::FlipModeFor(l.RegionType(), flip && l.RegionType() == 0);
        ok = job.PrintSide(engine, target, 1, sq.start, sq.quantity);
    }
    // finish runs even after a failed pass. A failure in either printing or writing gives status
    // 1.
    const bool written = target.finish();
    if (!ok || !written)
        return fail(QStringLiteral("Could not write %1.").arg(QFileInfo(pdf).fileName()), 1);
    return 0;
}

} // namespace cli
