/*
 * Runs the Variable Text dialog, which edits a list of texts that can be reordered by dragging,
 * plus a memo where a new text is typed, picked from the custom texts or built as a vCard. Text
 * reaches the list only through AddBtnClick, which turns the memo's line feeds into CR LF, and
 * items() reads the list back in its current row order. DragDropList runs its own move drags so
 * that it can delete a row whose drag ends outside the list. refreshButtons recomputes the Add and
 * Remove states after memo edits, after each add or remove, and every 500 ms.
 */
#include "vardata/ui/TVarTextForm.h"

#include "platform/LineBreaks.h"
#include "vardata/ui/TPickTextForm.h"
#include "vardata/ui/TVCardForm.h"

#include <QDialogButtonBox>
#include <QDrag>
#include <QDropEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace vardata {

DragDropList::DragDropList(QWidget *parent) : QListWidget(parent)
{
    // InternalMove lets rows be reordered only within this list; no drops from other widgets are
    // accepted.
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

// exec blocks in a nested event loop until the drag ends, and dropEvent runs during it when the
// drop lands here. So once exec returns, m_droppedInside tells an inside move apart from a drop
// anywhere else.
void DragDropList::startDrag(Qt::DropActions supportedActions)
{
    QListWidgetItem *item = currentItem();
    if (!item) {
        QListWidget::startDrag(supportedActions);
        return;
    }
    // Reset on every drag, so a drop from an earlier drag cannot keep a later drag's row alive.
    m_droppedInside = false;
    // The row is taken before the drag. The check against count() afterwards makes sure that row
    // still exists before takeItem removes it.
    const int row = this->row(item);
    auto *drag = new QDrag(this);
    drag->setMimeData(mimeData(selectedItems()));
    const Qt::DropAction result = drag->exec(Qt::MoveAction);
    // Dropped outside the list: the item is deleted.
    if (result == Qt::IgnoreAction && !m_droppedInside && row < count())
        delete takeItem(row);
}

void DragDropList::dropEvent(QDropEvent *e)
{
    // Set before the base class moves the item, so startDrag sees the flag as soon as exec
    // returns.
    m_droppedInside = true;
    QListWidget::dropEvent(e);
}

// customTexts is kept only to feed the Pick Text dialog.
TVarTextForm::TVarTextForm(const QStringList &items, const QStringList &customTexts, QWidget *parent)
    : QDialog(parent), m_customTexts(customTexts)
{
    setObjectName(QStringLiteral("VarTextForm"));
    setWindowTitle(QStringLiteral("Variable Text"));
    auto *grid = new QGridLayout(this);
    auto *text = new QLabel(QStringLiteral("Variable text allows you to specify diffferent text for each element "
                                           "printed.  When you specify variable text be sure to add text for every "
                                           "element you want to print."),
                            this);
    text->setWordWrap(true);
    grid->addWidget(text, 0, 0, 1, 2);
    m_list = new DragDropList(this);
    m_list->setObjectName(QStringLiteral("VarTextList"));
    m_list->addItems(items);
    grid->addWidget(m_list, 1, 0, 3, 1);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("TextMemo"));
    grid->addWidget(m_memo, 4, 0);
    m_add = new QPushButton(QStringLiteral("&Add"), this);
    m_add->setObjectName(QStringLiteral("AddBtn"));
    m_remove = new QPushButton(QStringLiteral("&Remove"), this);
    m_remove->setObjectName(QStringLiteral("RemoveBtn"));
    auto *pick = new QPushButton(QStringLiteral("&Pick Text"), this);
    pick->setObjectName(QStringLiteral("PickTextBtn"));
    auto *vcard = new QPushButton(QStringLiteral("Insert &vCard..."), this);
    vcard->setObjectName(QStringLiteral("VCardBtn"));
    grid->addWidget(m_remove, 1, 1);
    grid->addWidget(pick, 2, 1);
    grid->addWidget(vcard, 3, 1, Qt::AlignTop);
    grid->addWidget(m_add, 4, 1, Qt::AlignTop);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKBtn"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBtn"));
    buttons->button(QDialogButtonBox::Help)->setObjectName(QStringLiteral("HelpBtn"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(buttons, 5, 0, 1, 2);

    connect(m_add, &QPushButton::clicked, this, &TVarTextForm::AddBtnClick);
    connect(m_remove, &QPushButton::clicked, this, &TVarTextForm::RemoveBtnClick);
    connect(pick, &QPushButton::clicked, this, &TVarTextForm::PickTextBtnClick);
    // BuildText's card has CR LF line ends; the memo gets line feeds, and AddBtnClick restores CR
    // LF when the card is added.
    connect(vcard, &QPushButton::clicked, this, [this] {
        // The card goes into the memo, to be added to the list like any text.
        if (const std::optional<QString> card = TVCardForm::BuildText(this))
            m_memo->setPlainText(plat::toLf(*card));
    });
    connect(m_memo, &QPlainTextEdit::textChanged, this, &TVarTextForm::refreshButtons);
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("RefreshTimer"));
    // The timer makes Remove follow the list's selection, since no selection signal of the list is
    // connected here.
    m_timer->setInterval(500);
    connect(m_timer, &QTimer::timeout, this, &TVarTextForm::refreshButtons);
    m_timer->start();
    // Sets the starting state: Add is off while the memo is empty, and Remove is off until a row
    // is selected.
    refreshButtons();
}

QStringList TVarTextForm::items() const
{
    QStringList out;
    for (int i = 0; i < m_list->count(); ++i)
        out << m_list->item(i)->text();
    return out;
}

void TVarTextForm::refreshButtons()
{
    m_add->setEnabled(!m_memo->toPlainText().isEmpty());
    // A list can have a current item that is not selected, for example after a click that clears
    // the selection, so both are required.
    m_remove->setEnabled(m_list->currentItem() && m_list->currentItem()->isSelected());
}

void TVarTextForm::AddBtnClick()
{
    const QString text = m_memo->toPlainText();
    if (text.isEmpty())
        return;
    // Line breaks are kept as the renderer expects them, carriage return and line feed.
    QString stored = text;
    // For example, "a\nb" is stored as "a\r\nb".
    stored.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    // The memo keeps its text after Add, so pressing Add again appends the same text once more.
    m_list->addItem(stored);
    refreshButtons();
}

void TVarTextForm::RemoveBtnClick()
{
    QListWidgetItem *item = m_list->currentItem();
    // Only a selected current row is removed; with nothing selected the click only refreshes the
    // buttons.
    if (item && item->isSelected())
        delete m_list->takeItem(m_list->row(item));
    refreshButtons();
}

void TVarTextForm::PickTextBtnClick()
{
    QString text;
    // The picked text replaces the memo's contents; it joins the list only when Add is pressed.
    if (TPickTextForm::pick(this, m_customTexts, &text))
        m_memo->setPlainText(text);
}

} // namespace vardata
