/*
 * Lets the user set, per printer, how far the printing is shifted, and print a calibration sheet
 * with the typed shift to check it. The printer combo lists the system printers plus the PDF
 * output entry. printerChanged keeps the values typed for the printer being left in m_typed, then
 * shows either what was typed this session or the saved offset for the new one. The spin boxes
 * work in display units, converted to and from stored offsets by the settings helpers. Nothing is
 * saved until OK, which writes every printer visited and then saves the user registry.
 */
#include "print/ui/TPrinterAlignmentForm.h"

#include "platform/Registry.h"
#include "print/CalibrationSheet.h"
#include "print/PrintTarget.h"
#include "print/ui/PrintDesign.h"
#include "settings/PrinterAlignment.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace print {

TPrinterAlignmentForm::TPrinterAlignmentForm(QPrinter &printer, const layout::LayoutRecord &layout, bool metric,
                                             QWidget *parent)
    : QDialog(parent), m_printer(printer), m_setup(ComputePrintSetup(layout, true)), m_metric(metric)
{
    setObjectName(QStringLiteral("PrinterAlignmentForm"));
    setWindowTitle(QStringLiteral("Printer Alignment"));
    // Suggests alignment.pdf beside the job's PDF output file when the job prints to PDF, and in
    // the home directory otherwise. An empty result, as on cancel, stops the sheet from printing.
    askPdfFile = [this] {
        const QString start =
            m_printer.outputFormat() == QPrinter::PdfFormat && !m_printer.outputFileName().isEmpty()
                ? QFileInfo(m_printer.outputFileName()).dir().filePath(QStringLiteral("alignment.pdf"))
                : QDir::home().filePath(QStringLiteral("alignment.pdf"));
        return QFileDialog::getSaveFileName(this, QStringLiteral("Calibration Sheet"), start,
                                            QStringLiteral("PDF files (*.pdf)"));
    };

    auto *root = new QVBoxLayout(this);
    auto *intro = new QLabel(
        QStringLiteral("Print the calibration sheet for this layout on plain paper and hold it against a sheet of "
                       "your card stock. If the outlines lie off the cards, type how far the printing must move: "
                       "right and down count as positive, left and up as negative. Print the sheet again to "
                       "check; OK keeps the values for each printer."),
        this);
    intro->setWordWrap(true);
    root->addWidget(intro);

    auto *form = new QFormLayout;
    PrinterCombo = new QComboBox(this);
    PrinterCombo->setObjectName(QStringLiteral("PrinterCombo"));
    for (const QString &name : QPrinterInfo::availablePrinterNames())
        PrinterCombo->addItem(name, name);
    // The PDF entry is always last, which the constructor's fallback selection relies on.
    PrinterCombo->addItem(printerDisplayName(settings::pdfOutputName()), settings::pdfOutputName());
    form->addRow(QStringLiteral("&Printer:"), PrinterCombo);

    // The spin boxes allow the maximum offset in either direction, rounded to whole display units.
    const int range = int(std::lround(settings::OffsetToDisplay(settings::MaxPrinterOffset, metric)));
    auto spin = [&](const char *name) {
        auto *s = new QSpinBox(this);
        s->setObjectName(QLatin1String(name));
        s->setRange(-range, range);
        return s;
    };
    HorizontalEdit = spin("HorizontalEdit");
    VerticalEdit = spin("VerticalEdit");
    form->addRow(QStringLiteral("Move &right by:"), HorizontalEdit);
    form->addRow(QStringLiteral("Move &down by:"), VerticalEdit);
    UnitLabel = new QLabel(metric ? QStringLiteral("in tenths of a millimetre (10 = 1 mm)")
                                  : QStringLiteral("in hundredths of an inch (10 = 0.10 in)"),
                           this);
    UnitLabel->setObjectName(QStringLiteral("UnitLabel"));
    form->addRow(QString(), UnitLabel);
    root->addLayout(form);

    PrintSheetBtn = new QPushButton(QStringLiteral("Print &Calibration Sheet"), this);
    PrintSheetBtn->setObjectName(QStringLiteral("PrintSheetBtn"));
    root->addWidget(PrintSheetBtn, 0, Qt::AlignLeft);
    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setWordWrap(true);
    root->addWidget(StatusLabel);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                         this);
    OkBtn = buttons->button(QDialogButtonBox::Ok);
    OkBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn = buttons->button(QDialogButtonBox::Cancel);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    HelpBtn = buttons->button(QDialogButtonBox::Help);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    connect(OkBtn, &QPushButton::clicked, this, &TPrinterAlignmentForm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    root->addWidget(buttons);

    // Preselects the job's printer, or the PDF entry when that printer is not listed.
    // printerChanged runs once before the signal is connected; at that point m_current is still
    // empty, so nothing is stashed.
    const int current = PrinterCombo->findData(printerAlignmentName(printer));
    PrinterCombo->setCurrentIndex(current >= 0 ? current : PrinterCombo->count() - 1);
    printerChanged();
    connect(PrinterCombo, &QComboBox::currentIndexChanged, this, &TPrinterAlignmentForm::printerChanged);
    connect(PrintSheetBtn, &QPushButton::clicked, this, &TPrinterAlignmentForm::PrintSheetBtnClick);
}

QPointF TPrinterAlignmentForm::typedOffset() const
{
    return QPointF(settings::OffsetFromDisplay(HorizontalEdit->value(), m_metric),
                   settings::OffsetFromDisplay(VerticalEdit->value(), m_metric));
}

void TPrinterAlignmentForm::showOffset(QPointF offset)
{
    HorizontalEdit->setValue(int(std::lround(settings::OffsetToDisplay(offset.x(), m_metric))));
    VerticalEdit->setValue(int(std::lround(settings::OffsetToDisplay(offset.y(), m_metric))));
}

void TPrinterAlignmentForm::printerChanged()
{
    // What was typed for the printer shown so far stays until OK or Cancel.
    if (!m_current.isEmpty())
        m_typed[m_current] = typedOffset();
    m_current = PrinterCombo->currentData().toString();
    // Values typed this session take precedence over the saved offset.
    showOffset(m_typed.contains(m_current) ? m_typed.value(m_current) : settings::LoadPrinterOffset(m_current));
    // The old status named the previous printer.
    StatusLabel->clear();
}

bool TPrinterAlignmentForm::PrintSheetBtnClick()
{
    const QString name = PrinterCombo->currentData().toString();
    // A separate printer object carries the sheet, so m_printer's name and output settings stay as
    // they were.
    QPrinter printer(QPrinter::HighResolution);
    if (name == settings::pdfOutputName()) {
        const QString file = askPdfFile ? askPdfFile() : QString();
        if (file.isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
    } else {
        printer.setPrinterName(name);
    }
    PagedDeviceTarget target(printer);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The sheet uses the typed, unsaved offset, so the user can check values before pressing OK.
    const bool ok = PrintCalibrationSheet(target, m_setup, typedOffset(), m_metric);
    QApplication::restoreOverrideCursor();
    StatusLabel->setText(
        ok ? QStringLiteral("The calibration sheet was printed on %1.").arg(PrinterCombo->currentText())
           : QStringLiteral("The calibration sheet could not be printed on %1.").arg(PrinterCombo->currentText()));
    // Also returns false when the PDF file choice is cancelled; in that case the status line is
    // left untouched.
    return ok;
}

void TPrinterAlignmentForm::OkBtnClick()
{
    // The printer shown at OK has not been stashed yet, since printerChanged stores values only
    // when leaving a printer.
    m_typed[m_current] = typedOffset();
    for (auto it = m_typed.cbegin(); it != m_typed.cend(); ++it)
        settings::SavePrinterOffset(plat::Registry::user(), it.key(), it.value());
    // One save after all offsets are written.
    plat::Registry::user().save();
    accept();
}

} // namespace print
