#pragma once
// The Save As Template dialog: the wizard type ("None" or "Business Card Data") and the
// template file (chosen through a save dialog that starts in the user's template folder).
// The writing itself is files/TemplateExport.

#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace files {

class TSaveAsTemplateForm : public QDialog {
    Q_OBJECT
public:
    // `folder`: where the file dialog starts.
    TSaveAsTemplateForm(QWidget *parent, const QString &folder);

    QString fileName() const;
    // 0 "None", 1 "Business Card Data".
    int wizardType() const;

    void setChosenFile(const QString &fileName);
    void ChooseFileBtnClick();

private:
    QString m_folder;
    QComboBox *m_wizardTypeCombo = nullptr;
    QLineEdit *m_fileEdit = nullptr;
    QPushButton *m_okBtn = nullptr;
};

} // namespace files
