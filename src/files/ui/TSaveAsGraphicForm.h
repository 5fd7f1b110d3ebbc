#pragma once
// The Save As Graphic dialog: the file to write (chosen through a save dialog whose file
// types are JPEG, bitmap, metafile, PNG, SVG and PDF) and, once a JPEG name is chosen, the
// JPEG quality and progressive encoding. The export itself is files/GraphicExport.

#include "files/GraphicExport.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace files {

class TSaveAsGraphicForm : public QDialog {
    Q_OBJECT
public:
    // `folder`: where the file dialog starts; `proposedName`: the name it proposes
    // (without an extension, so the chosen type gives it one).
    TSaveAsGraphicForm(QWidget *parent, const QString &folder, const QString &proposedName = {});

    QString fileName() const;
    GraphicOptions options() const;

    // Takes a name chosen in the file dialog with the type at `typeIndex`: a name without an
    // extension gets the type's; a JPEG name shows the JPEG options.
    void setChosenFile(const QString &fileName, int typeIndex);
    void ChooseFileBtnClick();

private:
    QString m_folder;
    QString m_proposed;
    QLineEdit *m_fileEdit = nullptr;
    QGroupBox *m_optionsGroup = nullptr;
    QSpinBox *m_qualityEdit = nullptr;
    QCheckBox *m_progressiveCheck = nullptr;
    QPushButton *m_okBtn = nullptr;
};

} // namespace files
