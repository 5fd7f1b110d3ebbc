#pragma once
// "Printer Alignment": the alignment of each printer (how far every card and crop mark of
// a job on it is moved), and the calibration sheet for the current layout printed with
// the values typed, to measure and check them.

#include "print/TPrintJob.h"

#include <QDialog>
#include <QMap>
#include <QPointF>

#include <functional>

class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QSpinBox;

namespace print {

class TPrinterAlignmentForm : public QDialog {
    Q_OBJECT
public:
    // `printer` is the printer in use (shown first); `layout` is the current design's.
    TPrinterAlignmentForm(QPrinter &printer, const layout::LayoutRecord &layout, bool metric,
                          QWidget *parent = nullptr);

    QComboBox *PrinterCombo = nullptr;  // item data: the name the alignment is kept under
    QSpinBox *HorizontalEdit = nullptr; // right: hundredths of an inch, or tenths of a mm
    QSpinBox *VerticalEdit = nullptr;   // down
    QLabel *UnitLabel = nullptr;
    QLabel *StatusLabel = nullptr;
    QPushButton *PrintSheetBtn = nullptr;
    QPushButton *OkBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *HelpBtn = nullptr;

    // The PDF file the sheet of PDF output goes to: a file dialog unless replaced (tests);
    // empty to cancel.
    std::function<QString()> askPdfFile;

    // The offset typed for the printer chosen, in hundredths of an inch.
    QPointF typedOffset() const;
    // Prints the calibration sheet on the printer chosen with the offset typed.
    bool PrintSheetBtnClick();
    // Keeps the offsets typed for every printer shown and closes the dialog.
    void OkBtnClick();

private:
    void printerChanged();
    void showOffset(QPointF offset);

    QPrinter &m_printer;
    PrintSetup m_setup;
    bool m_metric;
    QString m_current;              // the printer whose offset the fields show
    QMap<QString, QPointF> m_typed; // offsets typed so far, by printer
};

} // namespace print
