#pragma once
// The parts the Save As Graphic and Save As Template dialogs share: the "Filename" group
// with its read-only name and Choose button, and the OK, Cancel and Help row.

#include <QString>

class QBoxLayout;
class QDialog;
class QLineEdit;
class QPushButton;
class QWidget;

namespace files {

struct SaveAsFileRow {
    QLineEdit *fileEdit = nullptr;   // FileEdit
    QPushButton *chooseBtn = nullptr; // ChooseFileBtn
};

// Adds the "Filename" group to `root`.
SaveAsFileRow addSaveAsFileRow(QDialog *dialog, QBoxLayout *root);

// Adds OK (default, disabled until a file is chosen), Cancel and Help to `root`; OK
// accepts, Cancel rejects. Returns OK.
QPushButton *addSaveAsButtons(QDialog *dialog, QBoxLayout *root);

} // namespace files
