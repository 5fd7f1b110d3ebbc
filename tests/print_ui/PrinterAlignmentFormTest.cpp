// The Printer Alignment dialog (offsets per printer, metric entry, the calibration sheet
// printed to PDF) and the print dialog's line about the alignment in effect.
#include "print/ui/PrintDesign.h"
#include "print/ui/TPrintForm.h"
#include "print/ui/TPrinterAlignmentForm.h"

#include "document/DesignDocument.h"
#include "model/SurfaceItem.h"
#include "model/TObjectData.h"
#include "render/TextStyles.h"
#include "settings/TAppOptions.h"
#include "settings/PrinterAlignment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

using namespace print;

namespace {

// The first word's left edge on page 1, in points; -1 when there is none.
double firstWordX(const QString &pdf, const QString &text)
{
    // Runs pdftotext with -bbox, sending the result to standard output, which lists each word with
    // its bounding box. A run that has not finished within a minute gives -1.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000))
        return -1;
    // The pattern takes xMin from the first word element whose whole text equals the given text.
    // The text goes into the pattern as it is.
    const QRegularExpression word(QStringLiteral("<word xMin=\"([0-9.]+)\"[^>]*>") + text + QStringLiteral("</word>"));
    const auto m = word.match(QString::fromUtf8(p.readAllStandardOutput()));
    // A missing match, which includes empty output, gives -1, so callers can tell it apart from a
    // real, positive position.
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

// The destructor writes an empty offset for the PDF entry and for Office_Laser, the two names
// these tests store under. Because it is a destructor, this also happens when an ASSERT leaves a
// test early.
struct KeptAlignment {
    // Leaves the user's store as it was for the next test.
    ~KeptAlignment()
    {
        for (const QString &name : {settings::pdfOutputName(), QStringLiteral("Office_Laser")})
            settings::SavePrinterOffset(name, QPointF());
    }
};

} // namespace

TEST(PrinterAlignmentForm, OffsetsPerPrinterInInchesOrMillimetres)
{
    // The guard is declared before any save, so its destructor covers every way out of the test.
    KeptAlignment restore;
    // Offsets are kept in hundredths of an inch: 10 means 0.10 in right and -5 means 0.05 in up.
    ASSERT_TRUE(settings::SavePrinterOffset(settings::pdfOutputName(), QPointF(10, -5)));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const layout::LayoutRecord l = layout::businessCardLayout();
    {
        // The third argument false selects inch units. The form opens on the printer the QPrinter
        // targets, here PDF output.
        TPrinterAlignmentForm form(printer, l, false);
        EXPECT_EQ(form.objectName(), "PrinterAlignmentForm");
        EXPECT_EQ(form.windowTitle(), "Printer Alignment");
        // The printer in use is shown, with its kept offset.
        EXPECT_EQ(form.PrinterCombo->currentData().toString(), settings::pdfOutputName());
        EXPECT_EQ(form.PrinterCombo->currentText(), "PDF file");
        EXPECT_EQ(form.HorizontalEdit->value(), 10);
        EXPECT_EQ(form.VerticalEdit->value(), -5);
        // In inches the range stops at 100 hundredths, which is one inch.
        EXPECT_EQ(form.HorizontalEdit->maximum(), 100);
        form.HorizontalEdit->setValue(12);
        form.VerticalEdit->setValue(3);
        // Cancel keeps nothing.
        form.CancelBtn->click();
    }
    // After Cancel, the store still holds the offset saved before the form opened.
    EXPECT_EQ(settings::LoadPrinterOffset(settings::pdfOutputName()), QPointF(10, -5));
    {
        // Metric: tenths of a millimetre. 10 hundredths of an inch are 25.4 tenths.
        TPrinterAlignmentForm form(printer, l, true);
        // Metric values are converted by 2.54 and rounded: 10 × 2.54 = 25.4 shows as 25, and -5 ×
        // 2.54 = -12.7 shows as -13.
        EXPECT_EQ(form.HorizontalEdit->value(), 25);
        EXPECT_EQ(form.VerticalEdit->value(), -13);
        // The same one-inch limit appears as 254 tenths of a millimetre.
        EXPECT_EQ(form.HorizontalEdit->maximum(), 254);
        EXPECT_TRUE(form.UnitLabel->text().contains(QStringLiteral("millimetre")));
        form.HorizontalEdit->setValue(-20); // -2.0 mm
        form.VerticalEdit->setValue(0);
        form.OkBtn->click();
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
    const QPointF kept = settings::LoadPrinterOffset(settings::pdfOutputName());
    // The value goes back into hundredths of an inch without rounding: -20 / 2.54 ≈ -7.874, which
    // is why the comparison is approximate.
    EXPECT_NEAR(kept.x(), -20 / 2.54, 1e-9) << "kept in hundredths of an inch";
    EXPECT_EQ(kept.y(), 0);
    // A negative x reads as "left", and a zero component is left out of the text.
    EXPECT_EQ(settings::DescribePrinterOffset(kept, true), "2.0 mm left");
    EXPECT_EQ(settings::DescribePrinterOffset(QPointF(10, -5), false), "0.10 in right, 0.05 in up");
    // 10 hundredths is 2.54 mm, shown as 2.5, and 5 hundredths is 1.27 mm, shown as 1.3.
    EXPECT_EQ(settings::DescribePrinterOffset(QPointF(10, -5), true), "2.5 mm right, 1.3 mm up");
    EXPECT_EQ(settings::DescribePrinterOffset(QPointF(), false), "none");

    // Another printer's offset is its own; what was typed for each printer is kept on OK.
    ASSERT_TRUE(settings::SavePrinterOffset(QStringLiteral("Office_Laser"), QPointF(4, 4)));
    {
        TPrinterAlignmentForm form(printer, l, false);
        // The item's data carries the name that serves as the storage key, so switching printers
        // can be tested without such a printer installed.
        form.PrinterCombo->addItem(QStringLiteral("Office_Laser"), QStringLiteral("Office_Laser")); // as if installed
        form.HorizontalEdit->setValue(7);
        // Switching away keeps the typed 7 for the PDF entry and loads Office_Laser's stored 4.
        form.PrinterCombo->setCurrentIndex(form.PrinterCombo->count() - 1);
        EXPECT_EQ(form.HorizontalEdit->value(), 4);
        form.VerticalEdit->setValue(-1);
        form.PrinterCombo->setCurrentIndex(form.PrinterCombo->findData(settings::pdfOutputName()));
        EXPECT_EQ(form.HorizontalEdit->value(), 7) << "typed, not yet kept";
        form.OkBtn->click();
    }
    // OK writes each printer's typed values. The PDF entry gets its typed 7 and the 0 kept by the
    // earlier OK. Office_Laser keeps its stored 4 and takes the typed -1.
    EXPECT_EQ(settings::LoadPrinterOffset(settings::pdfOutputName()), QPointF(7, 0));
    EXPECT_EQ(settings::LoadPrinterOffset(QStringLiteral("Office_Laser")), QPointF(4, -1));
}

TEST(PrinterAlignmentForm, PrintsTheCalibrationSheetWithTheTypedOffset)
{
    // The sheet is checked by rasterising the PDF, so the test is skipped when the tool is
    // missing.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    KeptAlignment restore;
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    TPrinterAlignmentForm form(printer, layout::businessCardLayout(), false);
    form.HorizontalEdit->setValue(10);
    form.VerticalEdit->setValue(-5);
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    // Replacing the file prompt means no chooser opens, and the sheet goes into the temporary
    // directory.
    form.askPdfFile = [&] { return pdf; };
    ASSERT_TRUE(form.PrintSheetBtnClick());
    EXPECT_TRUE(form.StatusLabel->text().startsWith(QStringLiteral("The calibration sheet was printed")));
    // The sheet is drawn with the typed offset, but that offset is not saved.
    EXPECT_EQ(settings::LoadPrinterOffset(settings::pdfOutputName()), QPointF()) << "printing keeps nothing";

    QProcess p;
    // This renders at 100 dpi in grey; -singlefile names the output sheet.png.
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-gray"), QStringLiteral("-png"),
             QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("sheet"))});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QImage img(dir.filePath(QStringLiteral("sheet.png")));
    // Letter paper, 8.5 × 11 in at 100 dpi, is 850 × 1100 pixels.
    ASSERT_EQ(img.size(), QSize(850, 1100)) << "one Letter page";
    // A grey level below 160 counts as ink, which tolerates antialiased edges.
    auto dark = [&](int x, int y) { return qGray(img.pixel(x, y)) < 160; };
    // The first card's outline runs at x = 0.75 + 0.10 in and y = 0.50 - 0.05 in, a line
    // 1/100 inch wide centred on the edge (a pixel either side at 100 dpi); half-way down
    // its left edge and along its top edge.
    EXPECT_TRUE(dark(84, 150) || dark(85, 150));
    // 0.85 in is pixel 85. Pixels 81 and 88 lie beyond the line's one pixel either side, so they
    // must be blank.
    EXPECT_FALSE(dark(81, 150) || dark(88, 150));
    // 0.45 in is row 45, so rows 41 and 48 must be clear.
    EXPECT_TRUE(dark(200, 44) || dark(200, 45));
    EXPECT_FALSE(dark(200, 41) || dark(200, 48));
    // The centre cross of the first card: (0.85 + 1.75, 0.45 + 1.0) in.
    EXPECT_TRUE(dark(260, 145) || dark(261, 145));

    // A cancelled file name prints nothing.
    form.askPdfFile = [] { return QString(); };
    // An empty name is treated as a cancelled prompt, and the call returns false.
    EXPECT_FALSE(form.PrintSheetBtnClick());
}

TEST(PrinterAlignmentForm, PrintDialogShowsAndUsesTheAlignmentInEffect)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    KeptAlignment restore;
    QTemporaryDir dir;
    document::DesignDocument doc;
    ASSERT_EQ(doc.createBlank(layout::businessCardLayout(), 1), 1);
    model::SurfaceItem *text = doc.manager()->NewText(20, 20);
    text->setBounds(20, 20, 200, 40);
    text->data()->Lines = {QStringLiteral("Aligned")};
    // With no wrapping the word stays on one line, so its left edge moves only with the object and
    // the offset.
    text->data()->TextStyle = render::TextStyleNoWrap;
    // The output file set on this printer is where runPrintDialog writes, as the reads below rely
    // on.
    QPrinter &printer = sharedPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    settings::TAppOptions options;

    auto printWith = [&](const QString &file, QString *label) {
        printer.setOutputFileName(file);
        // runPrintDialog shows TPrintForm modally and blocks. This zero-delay timer fires inside
        // that modal loop, reads the label and presses OK.
        QTimer::singleShot(0, [label] {
            auto *f = qobject_cast<TPrintForm *>(QApplication::activeModalWidget());
            ASSERT_NE(f, nullptr);
            *label = f->AlignmentLabel->isHidden() ? QString() : f->AlignmentLabel->text();
            f->QtyEdit->setText(QStringLiteral("1"));
            f->OkBtn->click();
        });
        EXPECT_TRUE(runPrintDialog(nullptr, doc, options, false));
    };
    QString label;
    printWith(dir.filePath(QStringLiteral("plain.pdf")), &label);
    // With nothing saved, the label names the PDF entry and reads "none".
    EXPECT_EQ(label, "Printer alignment (PDF file): none");
    ASSERT_TRUE(settings::SavePrinterOffset(settings::pdfOutputName(), QPointF(10, -5)));
    // Office_Laser gets a larger offset so the test can show that only the printer in use applies.
    ASSERT_TRUE(settings::SavePrinterOffset(QStringLiteral("Office_Laser"), QPointF(50, 50)));
    printWith(dir.filePath(QStringLiteral("moved.pdf")), &label);
    EXPECT_EQ(label, "Printer alignment (PDF file): 0.10 in right, 0.05 in up");
    const double plain = firstWordX(dir.filePath(QStringLiteral("plain.pdf")), QStringLiteral("Aligned"));
    const double moved = firstWordX(dir.filePath(QStringLiteral("moved.pdf")), QStringLiteral("Aligned"));
    ASSERT_GT(plain, 0);
    // 10 hundredths of an inch is 0.1 in, or 7.2 points, the shift expected between the two files.
    EXPECT_NEAR(moved - plain, 7.2, 0.01);
}
