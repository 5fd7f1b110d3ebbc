/*
 * Tests TPrinterSetupForm, the dialog that chooses between the system printers and writing to a
 * PDF file. The first test checks the printer list and that the printer's current PDF output is
 * preselected with its file name. The second checks that an empty file name is refused with one
 * message while the dialog stays open, and that Cancel leaves the QPrinter unchanged. The third
 * accepts a file name on sharedPrinter() and expects runPrintDialog to write a PDF there.
 * testsupport helpers answer the message box and the print dialog.
 */
#include "print/ui/PrintDesign.h"
#include "print/ui/TPrintForm.h"
#include "print/ui/TPrinterSetupForm.h"

#include "ModalDialogs.h"
#include "document/DesignDocument.h"
#include "model/SurfaceItem.h"
#include "settings/TAppOptions.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

using namespace print;

TEST(PrinterSetup, ListsTheSystemPrintersAndAPdfFileAndShowsThePrinterInUse)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QStringLiteral("/tmp/earlier.pdf"));
    TPrinterSetupForm form(printer);
    const QStringList names = QPrinterInfo::availablePrinterNames();
    // There is one entry per QPrinterInfo printer, in the same order, plus the PDF entry, so the
    // count is names + 1 even when no printer is installed.
    ASSERT_EQ(form.PrinterCombo->count(), names.size() + 1);
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(form.PrinterCombo->itemData(i).toString(), names[i]);
    // The last entry is the PDF file, chosen because the printer writes one.
    EXPECT_EQ(form.PrinterCombo->currentIndex(), names.size());
    EXPECT_EQ(form.PrinterCombo->currentText(), TPrinterSetupForm::pdfEntryText());
    EXPECT_EQ(form.FileEdit->text(), "/tmp/earlier.pdf");
    EXPECT_TRUE(form.FileEdit->isEnabled());
}

TEST(PrinterSetup, APdfFileNeedsANameAndCancelKeepsThePrinterAsItWas)
{
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString earlier = dir.filePath(QStringLiteral("earlier.pdf"));
    printer.setOutputFileName(earlier);
    {
        // A blank name is refused with a message and the dialog stays open.
        TPrinterSetupForm form(printer);
        form.PrinterCombo->setCurrentIndex(form.PrinterCombo->count() - 1);
        form.FileEdit->clear();
        // The answerer presses Ok on each message box and records its text, so the refusal can be
        // counted and read.
        testsupport::ModalAnswerer boxes(QMessageBox::Ok, true);
        // The dialog is shown first so the test can check that the refusal leaves it visible.
        form.show();
        form.findChild<QPushButton *>(QStringLiteral("OKBtn"))->click();
        ASSERT_EQ(boxes.texts.size(), 1);
        EXPECT_EQ(boxes.texts.first(), "Please enter the name of the PDF file.");
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.result(), QDialog::Rejected);
        // Cancel leaves the printer alone.
        form.FileEdit->setText(dir.filePath(QStringLiteral("other.pdf")));
        form.findChild<QPushButton *>(QStringLiteral("CancelBtn"))->click();
        // The name typed before Cancel never reaches the printer.
        EXPECT_EQ(printer.outputFileName(), earlier);
    }
}

TEST(PrinterSetup, TheChosenPdfFileIsWhereThePrintCommandWrites)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("chosen.pdf"));
    // The shared printer is used so the choice made here is what runPrintDialog prints to below.
    QPrinter &printer = sharedPrinter();
    {
        TPrinterSetupForm form(printer);
        form.PrinterCombo->setCurrentIndex(form.PrinterCombo->count() - 1);
        form.FileEdit->setText(pdf);
        form.show();
        form.findChild<QPushButton *>(QStringLiteral("OKBtn"))->click();
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer.outputFileName(), pdf);

    document::DesignDocument doc;
    ASSERT_EQ(doc.createBlank(layout::businessCardLayout(), 1), 1);
    doc.manager()->NewBox(10, 10);
    // The answerer presses OK on the print form when it opens, and ran() confirms that it did.
    testsupport::ModalAnswer<TPrintForm> confirm([](TPrintForm *f) { f->OkBtn->click(); });
    settings::TAppOptions options;
    EXPECT_TRUE(runPrintDialog(nullptr, doc, options, false));
    EXPECT_TRUE(confirm.ran());
    QFile out(pdf);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_TRUE(out.read(5).startsWith("%PDF-"));
}
