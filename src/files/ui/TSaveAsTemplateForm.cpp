#include "files/ui/TSaveAsTemplateForm.h"

#include "files/TemplateExport.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace files {

namespace {

QPushButton *button(const char *name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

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
    m_wizardTypeCombo->setCurrentIndex(0);
    typeRow->addWidget(m_wizardTypeCombo);
    typeRow->addStretch();
    root->addWidget(typeGroup);

    auto *fileGroup = new QGroupBox(QStringLiteral("Filename"), this);
    auto *fileRow = new QHBoxLayout(fileGroup);
    m_fileEdit = new QLineEdit(fileGroup);
    m_fileEdit->setObjectName(QStringLiteral("FileEdit"));
    m_fileEdit->setReadOnly(true);
    m_fileEdit->setMinimumWidth(320);
    auto *choose = button("ChooseFileBtn", QStringLiteral("&Choose..."), fileGroup);
    fileRow->addWidget(m_fileEdit, 1);
    fileRow->addWidget(choose);
    root->addWidget(fileGroup);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_okBtn = button("OkBtn", QStringLiteral("&OK"), this);
    m_okBtn->setDefault(true);
    m_okBtn->setEnabled(false); // nothing to write until a file is chosen
    auto *cancel = button("CancelBtn", QStringLiteral("Cancel"), this);
    auto *help = button("HelpBtn", QStringLiteral("&Help"), this);
    buttons->addWidget(m_okBtn);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    root->addLayout(buttons);

    connect(choose, &QPushButton::clicked, this, &TSaveAsTemplateForm::ChooseFileBtnClick);
    connect(m_okBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(sizeHint());
}

QString TSaveAsTemplateForm::fileName() const { return m_fileEdit->text(); }

int TSaveAsTemplateForm::wizardType() const { return m_wizardTypeCombo->currentIndex(); }

void TSaveAsTemplateForm::setChosenFile(const QString &fileName)
{
    m_fileEdit->setText(fileName);
    m_okBtn->setEnabled(!fileName.isEmpty());
}

void TSaveAsTemplateForm::ChooseFileBtnClick()
{
    QFileDialog dlg(this, QStringLiteral("Save As Template"), m_folder, QStringLiteral("Templates (*.cct)"));
    dlg.setObjectName(QStringLiteral("SaveDialog"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(QStringLiteral("cct"));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return;
    setChosenFile(dlg.selectedFiles().first());
}

} // namespace files
