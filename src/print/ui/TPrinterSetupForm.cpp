/*
 * Lets the user choose whether the shared QPrinter prints to one of the system's printer queues or
 * to a PDF file, and changes that printer only when the choice is applied. The constructor lists
 * each available queue, with the queue name as item data, then adds a final PDF entry whose data
 * is empty, and selects the entry that matches the printer's current output. printerChanged
 * enables the file fields only for the PDF entry and otherwise shows the queue's location and
 * state. apply writes the choice into the printer; properties and an accepted close both run it
 * first, so the page setup dialog and the caller see the printer just chosen.
 */
#include "print/ui/TPrinterSetupForm.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

namespace print {

QString TPrinterSetupForm::pdfEntryText() { return tr("PDF file"); }

TPrinterSetupForm::TPrinterSetupForm(QPrinter &printer, QWidget *parent) : QDialog(parent), m_printer(printer)
{
    setObjectName(QStringLiteral("PrinterSetupDialog"));
    setWindowTitle(tr("Printer Setup"));

    PrinterCombo = new QComboBox(this);
    PrinterCombo->setObjectName(QStringLiteral("PrinterCombo"));
    const QString defaultName = QPrinterInfo::defaultPrinterName();
    for (const QString &name : QPrinterInfo::availablePrinterNames()) {
        const QPrinterInfo info = QPrinterInfo::printerInfo(name);
        // The label is the description with the queue name in parentheses, or the bare name when
        // there is no description; the item data stays the bare name, so findData and apply work
        // on queue names.
        QString text = info.description().isEmpty() ? name : info.description() + QStringLiteral(" (") + name + ')';
        if (name == defaultName)
            text += tr(" — default");
        PrinterCombo->addItem(text, name);
    }
    // The empty string marks the PDF entry; apply and printerChanged test the data for emptiness
    // rather than comparing label text.
    PrinterCombo->addItem(pdfEntryText(), QString());

    FileEdit = new QLineEdit(this);
    FileEdit->setObjectName(QStringLiteral("FileEdit"));
    BrowseBtn = new QPushButton(tr("&Browse..."), this);
    BrowseBtn->setObjectName(QStringLiteral("BrowseBtn"));
    PropertiesBtn = new QPushButton(tr("&Properties..."), this);
    PropertiesBtn->setObjectName(QStringLiteral("PropertiesBtn"));
    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setWordWrap(true);

    auto *printerRow = new QHBoxLayout;
    printerRow->addWidget(PrinterCombo, 1);
    printerRow->addWidget(PropertiesBtn);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(FileEdit, 1);
    fileRow->addWidget(BrowseBtn);
    auto *form = new QFormLayout;
    auto *printerLabel = new QLabel(tr("&Name:"), this);
    printerLabel->setBuddy(PrinterCombo);
    form->addRow(printerLabel, printerRow);
    auto *fileLabel = new QLabel(tr("&File:"), this);
    fileLabel->setBuddy(FileEdit);
    form->addRow(fileLabel, fileRow);
    form->addRow(QString(), StatusLabel);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKBtn"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBtn"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // The printer in use is the one shown first.
    int current = PrinterCombo->count() - 1;
    // Selection starts on the PDF entry, which is last. A native printer selects its own queue, or
    // the first queue when its name is not listed; count() > 1 means at least one queue exists
    // besides the PDF entry. With no queues the PDF entry stays chosen.
    if (printer.outputFormat() == QPrinter::NativeFormat) {
        const int i = PrinterCombo->findData(printer.printerName());
        current = i >= 0 ? i : (PrinterCombo->count() > 1 ? 0 : current);
    }
    PrinterCombo->setCurrentIndex(current);
    // When the printer has no output file yet, the field offers cards.pdf in the home directory.
    FileEdit->setText(printer.outputFileName().isEmpty() ? QDir::home().filePath(QStringLiteral("cards.pdf"))
                                                         : printer.outputFileName());
    // The signal is connected only after the index is set, so setCurrentIndex does not trigger
    // printerChanged; the call below runs it once to match the fields to the chosen entry.
    connect(PrinterCombo, &QComboBox::currentIndexChanged, this, &TPrinterSetupForm::printerChanged);
    connect(BrowseBtn, &QPushButton::clicked, this, &TPrinterSetupForm::browse);
    connect(PropertiesBtn, &QPushButton::clicked, this, &TPrinterSetupForm::properties);
    printerChanged();
    resize(qMax(sizeHint().width(), 460), sizeHint().height());
}

void TPrinterSetupForm::printerChanged()
{
    const bool pdf = PrinterCombo->currentData().toString().isEmpty();
    FileEdit->setEnabled(pdf);
    BrowseBtn->setEnabled(pdf);
    if (pdf) {
        StatusLabel->setText(tr("Cards are written into the PDF file named below."));
    } else {
        const QPrinterInfo info = QPrinterInfo::printerInfo(PrinterCombo->currentData().toString());
        // The location prefix appears only when the queue reports a location.
        QString where = info.location().isEmpty() ? QString() : tr("Where: %1. ").arg(info.location());
        StatusLabel->setText(where + (info.state() == QPrinter::Error ? tr("The printer reports an error.")
                                                                      : tr("Ready.")));
    }
}

void TPrinterSetupForm::browse()
{
    // The dialog opens in the folder of the typed path and preselects its file name. Save mode
    // with the default suffix adds .pdf to a name typed without it.
    QFileDialog dlg(this, tr("PDF file"), QFileInfo(FileEdit->text()).absolutePath(), tr("PDF files (*.pdf)"));
    dlg.setObjectName(QStringLiteral("PdfFileDialog"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(QStringLiteral("pdf"));
    dlg.selectFile(QFileInfo(FileEdit->text()).fileName());
    // Cancelling the file dialog leaves the typed path unchanged.
    if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
        FileEdit->setText(dlg.selectedFiles().first());
}

bool TPrinterSetupForm::apply()
{
    const QString name = PrinterCombo->currentData().toString();
    if (name.isEmpty()) {
        const QString file = FileEdit->text().trimmed();
        if (file.isEmpty()) {
            QMessageBox::warning(this, windowTitle(), tr("Please enter the name of the PDF file."));
            FileEdit->setFocus();
            return false;
        }
        // A relative name is made absolute against the working directory at the moment apply runs.
        m_printer.setOutputFormat(QPrinter::PdfFormat);
        m_printer.setOutputFileName(QFileInfo(file).absoluteFilePath());
    } else {
        // The earlier PDF file name is cleared before the printer is switched to native output and
        // given the queue name.
        m_printer.setOutputFileName(QString());
        m_printer.setOutputFormat(QPrinter::NativeFormat);
        m_printer.setPrinterName(name);
    }
    return true;
}

void TPrinterSetupForm::properties()
{
    // Paper, orientation and the printer's own options belong to the printer chosen here.
    if (!apply())
        return;
    // The page setup dialog edits the shared printer directly, and apply has already changed it.
    // Both sets of changes stay in effect even if this dialog is later cancelled.
    QPageSetupDialog dlg(&m_printer, this);
    dlg.setObjectName(QStringLiteral("PageSetupDialog"));
    dlg.exec();
}

void TPrinterSetupForm::done(int result)
{
    // Only an accept runs apply. When apply fails, the base done is skipped, so the dialog stays
    // open with focus on the file field.
    if (result == QDialog::Accepted && !apply())
        return;
    QDialog::done(result);
}

} // namespace print
