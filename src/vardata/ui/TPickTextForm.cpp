/*
 * Shows the custom texts in a list and hands back the chosen one. pick builds the dialog, runs it
 * modally and reads the list after it closes. pickedText gives the same answer to callers that run
 * the dialog themselves. A double-click on an entry accepts, just as OK does.
 */
#include "vardata/ui/TPickTextForm.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vardata {

TPickTextForm::TPickTextForm(const QStringList &customTexts, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PickTextForm"));
    setWindowTitle(QStringLiteral("Pick Custom Text"));
    auto *v = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("TextList"));
    // The texts keep the order and duplicates they were given in.
    m_list->addItems(customTexts);
    v->addWidget(m_list);
    auto *note = new QLabel(QStringLiteral("Custom Text can be edited by selecting Options on the View menu, then the "
                                           "Custom Text tab."),
                            this);
    note->setWordWrap(true);
    v->addWidget(note);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKBtn"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBtn"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    v->addWidget(buttons);
}

QString TPickTextForm::pickedText() const
{
    const QListWidgetItem *item = m_list->currentItem();
    // The current item must also be selected; a current row with no selection gives an empty text.
    return item && item->isSelected() ? item->text() : QString();
}

bool TPickTextForm::pick(QWidget *parent, const QStringList &customTexts, QString *text)
{
    TPickTextForm form(customTexts, parent);
    // Cancel, or closing the window, returns false and leaves *text untouched.
    if (form.exec() != QDialog::Accepted)
        return false;
    const QListWidgetItem *item = form.m_list->currentItem();
    // OK with no entry selected also returns false, so true always means a text was picked.
    if (!item || !item->isSelected())
        return false;
    // text may be null when the caller only wants to know whether something was picked.
    if (text)
        *text = item->text();
    return true;
}

} // namespace vardata
