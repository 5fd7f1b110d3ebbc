#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;

namespace print {

// Printer Setup: which printer the print and preview commands use, and its page set-up.
// The printers are the system's (CUPS) queues plus a PDF file; nothing is printed here.
class TPrinterSetupForm : public QDialog {
    Q_OBJECT
public:
    TPrinterSetupForm(QPrinter &printer, QWidget *parent = nullptr);

    // Puts the choice into the printer; false (and a message) when a PDF file was chosen
    // without a file name.
    bool apply();

    QComboBox *PrinterCombo = nullptr;
    QLineEdit *FileEdit = nullptr;
    QPushButton *BrowseBtn = nullptr;
    QPushButton *PropertiesBtn = nullptr;
    QLabel *StatusLabel = nullptr;

    // The entry for printing into a PDF file (its data is empty).
    static QString pdfEntryText();

protected:
    void done(int result) override;

private:
    void printerChanged();
    void browse();
    void properties();

    QPrinter &m_printer;
};

} // namespace print
