/*
 * Runs the print command: it saves the region on screen, refuses layouts with no element, more
 * than 100000 per sheet or parts off the sheet, shows the print dialog with the current printer's
 * alignment, then prints or previews the chosen face. Paper, orientation and sheet geometry are
 * computed once after the dialog is accepted and reused for both faces; for a back-printable
 * layout with both faces chosen, the same dialog shows turning instructions and its flip box sets
 * the job's FlipMode before the second face runs.
 */
#include "print/ui/PrintDesign.h"

#include "settings/TAppOptions.h"
#include "settings/PrinterAlignment.h"
#include "document/DesignDocument.h"
#include "layout/LayoutFile.h"
#include "print/TPrintJob.h"
#include "print/ui/TPreviewForm.h"
#include "print/ui/TPrintForm.h"
#include "settings/TAppOptions.h"
#include "vardata/TDataReader.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QWidget>

namespace print {

QPrinter &sharedPrinter()
{
    // A function-local static, built on the first call and kept for the program's life, so the
    // printer and settings picked in one command carry into the next.
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

QString printerAlignmentName(const QPrinter &printer)
{
    // PDF output has no queue name, so its alignment is stored under a fixed entry.
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return settings::pdfOutputName();
    return printer.printerName();
}

QString printerDisplayName(const QString &alignmentName)
{
    return alignmentName == settings::pdfOutputName() ? QStringLiteral("PDF file") : alignmentName;
}

namespace {

bool printOrPreviewSide(QWidget *parent, TPrintJob &job, TPreviewPrinter &engine, QPrinter &printer, bool preview,
                        int side, int start, int quantity)
{
    PagedDeviceTarget target(printer);
    if (!preview) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Processing events every fifth element keeps the window painting during a long job; ok is
        // stored first so the cursor is restored on failure too.
        job.yield = [] { QCoreApplication::processEvents(); };
        const bool ok = job.PrintSide(engine, target, side, start, quantity);
        QApplication::restoreOverrideCursor();
        return ok;
    }
    // The preview sets the face and previewing itself instead of calling PrintSide, so no yield
    // runs, and it reports success once the form closes.
    job.PrintingSide = side;
    job.previewing = true;
    engine.InitNonGenerated(start, quantity, target);
    TPreviewForm form(engine, &printer, parent);
    form.exec();
    return true;
}

} // namespace

bool runPrintDialog(QWidget *parent, document::DesignDocument &doc, const settings::TAppOptions &options, bool preview)
{
    TPrintJob job(doc);
    if (!job.SaveCurrentRegion())
        return false;
    const layout::LayoutRecord &l = doc.layout();
    const int64_t perSheet64 = int64_t(l.Rows()) * l.Columns();
    // No element, or more than 100000 per sheet, ends the command without a message.
    if (perSheet64 <= 0 || perSheet64 > 100000)
        return false;
    const int perSheet = int(perSheet64);
    // Margins or gaps no sheet holds would print empty sheets: say so before anything.
    const QString layoutMessage = layout::offSheetMessage(l);
    if (!layoutMessage.isEmpty()) {
        QMessageBox::critical(parent, QStringLiteral("Print"), layoutMessage);
        return false;
    }

    // The records of the data file as the design window opened it.
    const vardata::TDataReader *reader = doc.dataReader();
    const int records = reader && reader->IsOpen() ? reader->CountRecords() : 0;
    TPrintForm dlg(records, perSheet, parent);
    dlg.QtyEdit->setText(QString::number(perSheet));
    dlg.SidePanel->setVisible(l.BackPrintable() == 1);
    // Region type 0 selects item 1 (Side1), any other type item 0 (Both).
    dlg.SideCombo->setCurrentIndex(l.RegionType() == 0 ? 1 : 0);
    QPrinter &printer = sharedPrinter();
    const QString alignmentName = printerAlignmentName(printer);
    const QPointF alignment = settings::LoadPrinterOffset(alignmentName);
    dlg.ShowAlignment(printerDisplayName(alignmentName), settings::DescribePrinterOffset(alignment, options.MetricUnits));
    if (dlg.exec() != QDialog::Accepted)
        return false;

    const PrintSetup setup = ComputePrintSetup(l, options.CropMarks);
    if (options.SetOrientation) {
        PagedDeviceTarget target(printer);
        ApplyPaper(setup, target);
    }
    // The data file is read again, so the field list and the print show it as it is now.
    doc.openDataFile();
    const QString dataPath = doc.resolvedDataFile();
    // The record range applies only when the job's own reader opened; otherwise the job prints
    // without merge.
    if (!dataPath.isEmpty() && job.OpenData(dataPath)) {
        job.FirstRecord = dlg.firstRecord();
        job.LastRecord = dlg.lastRecord();
    }
    const int start = dlg.start();
    const int quantity = dlg.quantity();
    const SideChoice choice = dlg.side();
    const int side = choice == SideChoice::Side2 ? 1 : 0;

    TPreviewPrinter engine;
    job.Configure(engine, setup);
    engine.CalibrationOffset = alignment;
    if (!printOrPreviewSide(parent, job, engine, printer, preview, side, start, quantity))
        return false;

    if (l.BackPrintable() == 1 && choice == SideChoice::Both) {
        int sideFold = 0, flat = 0;
        layout::GetRegionInfo(l.RegionType(), 1, l.Width(), l.Height(), nullptr, nullptr, nullptr, nullptr, &sideFold, &flat);
        dlg.ShowInstructions(sideFold, flat == 1);
        if (dlg.exec() == QDialog::Accepted) {
            job.FlipMode = dlg.FlipCheck->isChecked() ? 1 - sideFold : sideFold;
            printOrPreviewSide(parent, job, engine, printer, preview, 1, start, quantity);
        }
    }
    return true;
}

} // namespace print
