/*
 * Builds the Save As Graphic dialog and turns a choice in a save file dialog into the name shown
 * and the JPEG options read back. ChooseFileBtnClick lists the types from graphicTypes in order,
 * so the selected filter's position is the type index that setChosenFile passes to
 * withGraphicExtension. setChosenFile then enables OK and, for a JPEG name, shows the options
 * group. fileName() and options() read the widgets' current values.
 */
#include "files/ui/TSaveAsGraphicForm.h"

#include "files/ui/SaveAsDialogParts.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace files {

namespace {

QLabel *note(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Word wrap lets the long notes fit the dialog's fixed width instead of widening it.
    label->setWordWrap(true);
    return label;
}

} // namespace

TSaveAsGraphicForm::TSaveAsGraphicForm(QWidget *parent, const QString &folder, const QString &proposedName)
    : QDialog(parent), m_folder(folder), m_proposed(proposedName)
{
    setObjectName(QStringLiteral("SaveAsGraphicForm"));
    setWindowTitle(QStringLiteral("Save As Graphic"));
    auto *root = new QVBoxLayout(this);

    const SaveAsFileRow file = addSaveAsFileRow(this, root);
    m_fileEdit = file.fileEdit;

    m_optionsGroup = new QGroupBox(QStringLiteral("JPEG Options"), this);
    m_optionsGroup->setObjectName(QStringLiteral("OptionsGroup"));
    auto *optionsRow = new QHBoxLayout(m_optionsGroup);
    auto *qualityLabel = new QLabel(QStringLiteral("&Quality:"), m_optionsGroup);
    m_qualityEdit = new QSpinBox(m_optionsGroup);
    m_qualityEdit->setObjectName(QStringLiteral("QualityEdit"));
    // Quality runs from 0 to 100 and starts at 75; options() passes the value on unchanged.
    m_qualityEdit->setRange(0, 100);
    m_qualityEdit->setValue(75);
    qualityLabel->setBuddy(m_qualityEdit);
    m_progressiveCheck = new QCheckBox(QStringLiteral("&Progressive"), m_optionsGroup);
    m_progressiveCheck->setObjectName(QStringLiteral("ProgressiveCheck"));
    optionsRow->addWidget(qualityLabel);
    optionsRow->addWidget(m_qualityEdit);
    optionsRow->addSpacing(20);
    optionsRow->addWidget(m_progressiveCheck);
    optionsRow->addStretch();
    // Hidden until a JPEG name is chosen, so the first size hint, and with it the fixed width, is
    // taken without it.
    m_optionsGroup->hide();
    root->addWidget(m_optionsGroup);

    root->addWidget(note(QStringLiteral("The size and resolution of the graphics produced depends on the zoom factor "
                                        "chosen in the main window.  The larger the zoom factor the greater the detail "
                                        "saved and the larger the file."),
                         this));
    root->addWidget(
        note(QStringLiteral("If you are having your card printed from the graphic, a zoom factor of at least 400% "
                            "is recommended.  If you intend to email your card you can use a much lower "
                            "zoom factor."),
             this));
    root->addStretch();

    m_okBtn = addSaveAsButtons(this, root);

    connect(file.chooseBtn, &QPushButton::clicked, this, &TSaveAsGraphicForm::ChooseFileBtnClick);
    // Only the width is fixed here; setChosenFile fixes the height once the options group appears.
    setFixedWidth(sizeHint().width());
}

QString TSaveAsGraphicForm::fileName() const { return m_fileEdit->text(); }

GraphicOptions TSaveAsGraphicForm::options() const
{
    GraphicOptions o;
    o.quality = m_qualityEdit->value();
    o.progressive = m_progressiveCheck->isChecked();
    return o;
}

void TSaveAsGraphicForm::setChosenFile(const QString &fileName, int typeIndex)
{
    // A typeIndex of -1, from a filter not in the list, makes withGraphicExtension fall back to
    // the metafile extension.
    const QString name = withGraphicExtension(fileName, typeIndex);
    m_fileEdit->setText(name);
    // OK is enabled only for a non-empty name; an empty choice disables it again.
    m_okBtn->setEnabled(!name.isEmpty());
    // Once shown the options stay, as they were set for the file that may still be chosen.
    if (graphicTypeForFile(name) == GraphicType::Jpeg) {
        m_optionsGroup->show();
        // The group now counts in the size hint, so the fixed height grows to hold it.
        setFixedHeight(sizeHint().height());
    }
}

void TSaveAsGraphicForm::ChooseFileBtnClick()
{
    // Filters are added in graphicTypes order, so a filter's position in this list is its type
    // index.
    QStringList filters;
    for (const GraphicTypeInfo &t : graphicTypes())
        filters << t.filter;
    QFileDialog dlg(this, QStringLiteral("Save As Graphic"), m_folder);
    dlg.setObjectName(QStringLiteral("SaveDialog"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setNameFilters(filters);
    // The dialog adds the chosen type's extension to a name typed without one, before it
    // asks whether to replace an existing file of that name.
    auto suffixFor = [](int index) { return graphicTypes().at(index).extension.mid(1); };
    // Index 0 (JPEG, "jpg") matches the first filter, which the dialog selects at the start.
    dlg.setDefaultSuffix(suffixFor(0));
    // The lambda copies filters and refers to dlg; the connection uses dlg as its context, so it
    // ends when dlg is destroyed at the end of this method.
    connect(&dlg, &QFileDialog::filterSelected, &dlg, [&dlg, filters, suffixFor](const QString &filter) {
        // Example: choosing "PNG Image (*.png)" gives index 3 and the default suffix "png".
        const int index = int(filters.indexOf(filter));
        if (index >= 0)
            dlg.setDefaultSuffix(suffixFor(index));
    });
    if (!m_proposed.isEmpty())
        dlg.selectFile(m_proposed);
    // Cancelling leaves the previous name, OK state and options as they were.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return;
    setChosenFile(dlg.selectedFiles().first(), int(filters.indexOf(dlg.selectedNameFilter())));
}

} // namespace files
