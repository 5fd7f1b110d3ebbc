/*
 * Builds the Save As Template dialog: a wizard type combo above the shared filename group and
 * button row, with the file chosen through a save dialog limited to .cct templates. The combo's
 * items come from wizardTypeNames in order, so wizardType() returns the position of the selected
 * name. The dialog's size is fixed from its first size hint.
 */
#include "files/ui/TSaveAsTemplateForm.h"

#include "files/TemplateExport.h"
#include "files/ui/SaveAsDialogParts.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace files {

TSaveAsTemplateForm::TSaveAsTemplateForm(QWidget *parent, const QString &folder) : QDialog(parent), m_folder(folder)
{
    setObjectName(QStringLiteral("SaveAsTemplateForm"));
    setWindowTitle(QStringLiteral("Save As Template"));
    auto *root = new QVBoxLayout(this);

    auto *typeGroup = new QGroupBox(QStringLiteral("Wizard Type"), this);
    auto *typeRow = new QHBoxLayout(typeGroup);
    m_wizardTypeCombo = new QComboBox(typeGroup);
    m_wizardTypeCombo->setObjectName(QStringLiteral("WizardTypeCombo"));
    m_wizardTypeCombo->addItems(wizardTypeNames());
    // The first name is the default wizard type until the user changes it.
    m_wizardTypeCombo->setCurrentIndex(0);
    typeRow->addWidget(m_wizardTypeCombo);
    typeRow->addStretch();
    root->addWidget(typeGroup);

    const SaveAsFileRow file = addSaveAsFileRow(this, root);
    m_fileEdit = file.fileEdit;

    m_okBtn = addSaveAsButtons(this, root);

    connect(file.chooseBtn, &QPushButton::clicked, this, &TSaveAsTemplateForm::ChooseFileBtnClick);
    setFixedSize(sizeHint());
}

QString TSaveAsTemplateForm::fileName() const { return m_fileEdit->text(); }

int TSaveAsTemplateForm::wizardType() const { return m_wizardTypeCombo->currentIndex(); }

void TSaveAsTemplateForm::setChosenFile(const QString &fileName)
{
    m_fileEdit->setText(fileName);
    // OK follows the name: it is enabled only while one is set.
    m_okBtn->setEnabled(!fileName.isEmpty());
}

void TSaveAsTemplateForm::ChooseFileBtnClick()
{
    QFileDialog dlg(this, QStringLiteral("Save As Template"), m_folder, QStringLiteral("Templates (*.cct)"));
    dlg.setObjectName(QStringLiteral("SaveDialog"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets "cct" added by the dialog.
    dlg.setDefaultSuffix(QStringLiteral("cct"));
    // Cancelling or selecting nothing keeps the current name and OK state.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return;
    setChosenFile(dlg.selectedFiles().first());
}

} // namespace files
