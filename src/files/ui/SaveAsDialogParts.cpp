/*
 * Builds the widgets the two Save As dialogs share and adds them to the caller's vertical layout
 * in call order, so each dialog decides where the filename group and the button row sit. The
 * widgets are parented to the dialog or to its group box, which owns and deletes them. The
 * returned pointers let the dialog fill in the name and enable OK.
 */
#include "files/ui/SaveAsDialogParts.h"

#include <QBoxLayout>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace files {

namespace {

QPushButton *button(const char *name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

SaveAsFileRow addSaveAsFileRow(QDialog *dialog, QBoxLayout *root)
{
    auto *fileGroup = new QGroupBox(QStringLiteral("Filename"), dialog);
    fileGroup->setObjectName(QStringLiteral("FileGroup"));
    auto *fileRow = new QHBoxLayout(fileGroup);
    SaveAsFileRow row;
    row.fileEdit = new QLineEdit(fileGroup);
    row.fileEdit->setObjectName(QStringLiteral("FileEdit"));
    // Read-only, so the name changes only through the Choose button and the dialog's
    // setChosenFile, which keeps OK's state in step with it.
    row.fileEdit->setReadOnly(true);
    row.fileEdit->setMinimumWidth(320);
    row.chooseBtn = button("ChooseFileBtn", QStringLiteral("&Choose..."), fileGroup);
    fileRow->addWidget(row.fileEdit, 1);
    fileRow->addWidget(row.chooseBtn);
    root->addWidget(fileGroup);
    return row;
}

QPushButton *addSaveAsButtons(QDialog *dialog, QBoxLayout *root)
{
    // Created without a parent; adding it to root below gives it one, and the buttons themselves
    // belong to the dialog.
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = button("OkBtn", QStringLiteral("&OK"), dialog);
    ok->setDefault(true);
    ok->setEnabled(false); // nothing to write until a file is chosen
    auto *cancel = button("CancelBtn", QStringLiteral("Cancel"), dialog);
    auto *help = button("HelpBtn", QStringLiteral("&Help"), dialog);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    root->addLayout(buttons);
    // accept and reject close the dialog with the Accepted or Rejected result that exec() returns.
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return ok;
}

} // namespace files
