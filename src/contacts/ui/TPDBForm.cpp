/*
 * Shows the personal data file in a modal dialog: a filterable list of every live record on the
 * left, one editor per personal field on the right, and a row of navigator and action buttons
 * below. The constructor builds the widgets and then FormCreate opens the file through m_dataSet,
 * so the widgets exist before the first refresh. Every move, OK, import and export first goes
 * through PostPending, which copies the editors into the data set and posts them, or drops an
 * untouched new record. m_loading marks editor changes made by code rather than by typing. m_dirty
 * records that the user typed since the editors were last loaded. The list rows are tied to the
 * data set cursor by the slot stored in each row.
 */
#include "contacts/ui/TPDBForm.h"

#include "contacts/ContactExport.h"
#include "contacts/ui/TPDBImportForm.h"
#include "platform/LineBreaks.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace contacts {

namespace {

// Row data in column 0 holding the record's slot, the bookmark used to move the data set cursor to
// that row.
constexpr int kSlotRole = Qt::UserRole;
// Row data holding every field of the record, case-folded and joined by newlines; ApplyFilter
// searches it.
constexpr int kSearchRole = Qt::UserRole + 1;

QString boxTitle() { return QApplication::applicationDisplayName(); }

// Memo fields get a QPlainTextEdit and the others a QLineEdit; editorText and LoadEditors cast
// m_editors by this same test, so it must agree with buildControls.
bool isMemo(int field) { return personalField(field).multiLine; }

} // namespace

// An empty file name falls back to personalDataPath().
TPDBForm::TPDBForm(QWidget *parent, const QString &fileName)
    : QDialog(parent), m_fileName(fileName.isEmpty() ? personalDataPath() : fileName)
{
    setObjectName(QStringLiteral("PDBForm"));
    setWindowTitle(QStringLiteral("Personal Database"));
    buildControls();
    // FormCreate ends in RefreshFromDataSet, which needs the widgets, so it must run after
    // buildControls.
    FormCreate();
}

TPDBForm::~TPDBForm() = default;

void TPDBForm::buildControls()
{
    auto *root = new QVBoxLayout(this);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("PDBSplitter"));
    splitter->setChildrenCollapsible(false);
    root->addWidget(splitter, 1);

    // The list of every record, with its filter.
    auto *listSide = new QWidget(splitter);
    auto *listLayout = new QVBoxLayout(listSide);
    listLayout->setContentsMargins(0, 0, 0, 0);
    m_filterEdit = new QLineEdit(listSide);
    m_filterEdit->setObjectName(QStringLiteral("FilterEdit"));
    m_filterEdit->setPlaceholderText(QStringLiteral("Find a record"));
    m_filterEdit->setClearButtonEnabled(true);
    m_filterEdit->setToolTip(QStringLiteral("Type part of a name, company, address, phone number or e-mail"));
    // Lets eventFilter turn Enter and Down in the filter box into a jump to the list.
    m_filterEdit->installEventFilter(this);
    listLayout->addWidget(m_filterEdit);
    m_recordList = new QTreeWidget(listSide);
    m_recordList->setObjectName(QStringLiteral("RecordList"));
    m_recordList->setColumnCount(3);
    m_recordList->setHeaderLabels({QStringLiteral("Last Name"), QStringLiteral("First Name"), QStringLiteral("Company")});
    m_recordList->setRootIsDecorated(false);
    m_recordList->setUniformRowHeights(true);
    m_recordList->setAllColumnsShowFocus(true);
    m_recordList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_recordList->header()->setStretchLastSection(true);
    m_recordList->setColumnWidth(0, 105);
    m_recordList->setColumnWidth(1, 80);
    listLayout->addWidget(m_recordList, 1);
    m_statusLabel = new QLabel(listSide);
    m_statusLabel->setObjectName(QStringLiteral("RecordCountLabel"));
    listLayout->addWidget(m_statusLabel);
    connect(m_filterEdit, &QLineEdit::textChanged, this, &TPDBForm::ApplyFilter);
    // currentItemChanged also fires when code changes the current row; the calls that must not
    // navigate hold a QSignalBlocker.
    connect(m_recordList, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { RecordListCurrentChanged(current); });

    // The record editors in a scrolling box.
    auto *scroll = new QScrollArea(splitter);
    scroll->setObjectName(QStringLiteral("ScrollBox"));
    scroll->setWidgetResizable(true);
    auto *editorsPanel = new QWidget(scroll);
    auto *form = new QFormLayout(editorsPanel);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    for (int i = 0; i < PersonalFieldCount; ++i) {
        const PersonalFieldInfo &f = personalField(i);
        auto *label = new QLabel(QString::fromLatin1(f.label), editorsPanel);
        label->setObjectName(QString::fromLatin1(f.name) + QStringLiteral("Label"));
        QWidget *editor;
        if (f.multiLine) {
            auto *memo = new QPlainTextEdit(editorsPanel);
            memo->setObjectName(QString::fromLatin1(f.name) + QStringLiteral("Memo"));
            memo->setTabChangesFocus(true);
            memo->setLineWrapMode(QPlainTextEdit::NoWrap);
            memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            // Three text lines plus 12 pixels of frame; with a line spacing of 16 the memo is 60
            // pixels high.
            memo->setFixedHeight(memo->fontMetrics().lineSpacing() * 3 + 12);
            // textChanged also fires on setPlainText, so EditorChanged ignores it while m_loading
            // is set.
            connect(memo, &QPlainTextEdit::textChanged, this, &TPDBForm::EditorChanged);
            editor = memo;
        } else {
            auto *edit = new QLineEdit(editorsPanel);
            edit->setObjectName(QString::fromLatin1(f.name) + QStringLiteral("Edit"));
            // Typing stops at the field's size. A memo has no such limit, so PostPending cuts memo
            // text and reloads it.
            edit->setMaxLength(f.size);
            // textEdited, unlike textChanged, fires only for user input, not for setText in
            // LoadEditors.
            connect(edit, &QLineEdit::textEdited, this, &TPDBForm::EditorChanged);
            editor = edit;
        }
        label->setBuddy(editor);
        form->addRow(label, editor);
        // m_editors is indexed by personal field number, the same index personalField takes.
        m_editors[i] = editor;
    }
    scroll->setWidget(editorsPanel);
    splitter->addWidget(listSide);
    splitter->addWidget(scroll);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({350, 430});

    // The navigator and the buttons.
    auto *bottom = new QHBoxLayout;
    auto *navigator = new QWidget(this);
    navigator->setObjectName(QStringLiteral("DBNavigator"));
    auto *navLayout = new QHBoxLayout(navigator);
    navLayout->setContentsMargins(0, 0, 0, 0);
    navLayout->setSpacing(1);
    auto navButton = [&](const char *name, const QString &glyph, const char *hint) {
        auto *b = new QToolButton(navigator);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(glyph);
        b->setToolTip(QString::fromLatin1(hint));
        b->setFixedSize(28, 25);
        navLayout->addWidget(b);
        return b;
    };
    m_firstBtn = navButton("NavFirstBtn", QStringLiteral("|\u25C0"), "First record");
    m_priorBtn = navButton("NavPriorBtn", QStringLiteral("\u25C0"), "Prior record");
    m_nextBtn = navButton("NavNextBtn", QStringLiteral("\u25B6"), "Next record");
    m_lastBtn = navButton("NavLastBtn", QStringLiteral("\u25B6|"), "Last record");
    m_insertBtn = navButton("NavInsertBtn", QStringLiteral("+"), "Insert record");
    m_deleteBtn = navButton("NavDeleteBtn", QStringLiteral("\u2212"), "Delete record");
    m_postBtn = navButton("NavPostBtn", QStringLiteral("\u2713"), "Post edit");
    m_cancelEditBtn = navButton("NavCancelBtn", QStringLiteral("\u2715"), "Cancel edit");
    // First and Last return nothing and go through Navigate as member pointers; Next and Prior
    // return bool, so they use NavigateStep.
    connect(m_firstBtn, &QToolButton::clicked, this, [this] { Navigate(&TBinaryDataSet::First); });
    connect(m_lastBtn, &QToolButton::clicked, this, [this] { Navigate(&TBinaryDataSet::Last); });
    connect(m_priorBtn, &QToolButton::clicked, this, [this] { NavigateStep(false); });
    connect(m_nextBtn, &QToolButton::clicked, this, [this] { NavigateStep(true); });
    connect(m_insertBtn, &QToolButton::clicked, this, &TPDBForm::InsertBtnClick);
    connect(m_deleteBtn, &QToolButton::clicked, this, &TPDBForm::DeleteBtnClick);
    connect(m_postBtn, &QToolButton::clicked, this, &TPDBForm::PostBtnClick);
    connect(m_cancelEditBtn, &QToolButton::clicked, this, &TPDBForm::CancelEditBtnClick);
    bottom->addWidget(navigator);
    bottom->addSpacing(12);

    m_importBtn = new QPushButton(QStringLiteral("Import..."), this);
    m_importBtn->setObjectName(QStringLiteral("ImportBtn"));
    m_importBtn->setToolTip(QStringLiteral("Import"));
    // The Import, Export, Cancel and Help buttons are not auto-default, so Enter in an editor
    // reaches only OK, the default button.
    m_importBtn->setAutoDefault(false);
    m_exportBtn = new QPushButton(QStringLiteral("Export..."), this);
    m_exportBtn->setObjectName(QStringLiteral("ExportBtn"));
    m_exportBtn->setToolTip(QStringLiteral("Export"));
    m_exportBtn->setAutoDefault(false);
    connect(m_importBtn, &QPushButton::clicked, this, &TPDBForm::ImportBtnClick);
    connect(m_exportBtn, &QPushButton::clicked, this, &TPDBForm::ExportBtnClick);
    bottom->addWidget(m_importBtn);
    bottom->addWidget(m_exportBtn);
    bottom->addStretch(1);

    auto *ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    cancel->setAutoDefault(false);
    auto *help = new QPushButton(QStringLiteral("&Help"), this);
    help->setObjectName(QStringLiteral("HelpBtn"));
    help->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &TPDBForm::accept);
    connect(cancel, &QPushButton::clicked, this, &TPDBForm::reject);
    connect(help, &QPushButton::clicked, this, [this] { emit helpRequested(HelpContext); });
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    bottom->addWidget(help);
    root->addLayout(bottom);

    // The dialog object is created once and reused by every export, so it keeps its folder and
    // chosen filter between uses.
    m_exportDialog = new QFileDialog(this, QStringLiteral("Export"));
    m_exportDialog->setObjectName(QStringLiteral("ExportDialog"));
    m_exportDialog->setAcceptMode(QFileDialog::AcceptSave);
    m_exportDialog->setFileMode(QFileDialog::AnyFile);
    m_exportDialog->setOption(QFileDialog::DontUseNativeDialog);
    m_exportDialog->setNameFilters({QStringLiteral("Comma Separated Values (*.csv)"),
                                    QStringLiteral("Text Files (*.txt)")});
    m_exportDialog->setDefaultSuffix(QStringLiteral("csv"));

    resize(820, 580);
}

// Opens the file, or offers to create it when it is missing or damaged.
void TPDBForm::FormCreate()
{
    // Sets m_dataSet up for m_fileName before the first Open.
    preparePersonalDataSet(m_dataSet, m_fileName);
    const QString name = QDir::toNativeSeparators(m_fileName);
    bool opened = false;
    try {
        m_dataSet.Open();
        opened = true;
    } catch (const EBinaryDataSetError &e) {
        // A failed Open leaves the set closed, which CreateTable requires.
        m_dataSet.Close();
        if (e.reason() == EBinaryDataSetError::Reason::NotFound || e.reason() == EBinaryDataSetError::Reason::Damaged) {
            // An existing file that fails to open is the damaged case; a missing one has nothing
            // to keep.
            const bool keep = QFileInfo::exists(m_fileName);
            QMessageBox ask(QMessageBox::Question, boxTitle(),
                            QStringLiteral("Could not open ") + name + QStringLiteral("\n\nThe file is missing or corrupt.")
                                + QStringLiteral("\n\nWould you like to create a new (blank) file?"),
                            QMessageBox::Yes | QMessageBox::No, this);
            if (keep)
                ask.setInformativeText(QString(e.message()).replace(QLatin1Char('\r'), QLatin1Char('\n'))
                                       + QStringLiteral("\n\nThe damaged file will be kept beside the new one."));
            if (ask.exec() == QMessageBox::Yes) {
                try {
                    // The damaged file is kept for recovery; never overwritten.
                    if (keep && keepDamagedFile(m_fileName).isEmpty())
                        throw EBinaryDataSetError(QStringLiteral("The damaged file could not be renamed."));
                    m_dataSet.CreateTable();
                    // CreateTable leaves the set closed, so it is opened again. `opened` stays
                    // false on this path, so a newly created file is not backed up.
                    m_dataSet.Open();
                } catch (const EBinaryDataSetError &) {
                    m_dataSet.Close();
                    QMessageBox::critical(this, boxTitle(),
                                          QStringLiteral("Could not open or create ") + name
                                              + QStringLiteral("\n\nMake sure the filename is valid."));
                }
            }
        } else {
            // Held by another writer, or unreadable: nothing is offered that could replace it.
            QMessageBox::critical(this, boxTitle(), QStringLiteral("Could not open ") + name + QStringLiteral("\n\n")
                                                        + e.message());
        }
    }
    // Only a file that opened on the first try is backed up.
    if (opened)
        backUpDataFile(m_fileName);
    // Also runs after a failure: with an inactive set the list stays empty and every editor and
    // button except the dialog buttons is disabled.
    RefreshFromDataSet();
}

// Returns the values of the record shown when OK closed the dialog, in personal-field order;
// nullopt after Cancel or when no record is shown.
std::optional<QStringList> TPDBForm::PickRecord(QWidget *parent, const QString &fileName)
{
    TPDBForm dlg(parent, fileName);
    if (dlg.exec() != QDialog::Accepted || !dlg.HasRecord())
        return std::nullopt;
    return dlg.RecordValues();
}

// --- the shown record ------------------------------------------------------------------

bool TPDBForm::HasRecord() const { return m_dataSet.Active() && m_dataSet.CurrentSlot() >= 0; }

// Reads the data set by field name, so the file's field order need not match the personal field
// order; an index outside the table gives an empty string.
QString TPDBForm::FieldValue(int field) const
{
    if (!HasRecord() || field < 0 || field >= PersonalFieldCount)
        return {};
    return m_dataSet.FieldValue(QString::fromLatin1(personalField(field).name));
}

QString TPDBForm::FieldValue(const QString &name) const
{
    if (!HasRecord())
        return {};
    return m_dataSet.FieldValue(name);
}

// Always one entry per personal field, empty when no record is shown.
QStringList TPDBForm::RecordValues() const
{
    QStringList values;
    for (int i = 0; i < PersonalFieldCount; ++i)
        values << FieldValue(i);
    return values;
}

// Reads the widget, not the data set, so it returns unsaved typing. A memo holding "a\nb" becomes
// "a\r\nb", four characters that count against the field size.
QString TPDBForm::editorText(int field) const
{
    if (isMemo(field)) {
        // A memo keeps its line breaks as CR LF in the file.
        QString text = static_cast<QPlainTextEdit *>(m_editors[field])->toPlainText();
        return text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    }
    return static_cast<QLineEdit *>(m_editors[field])->text();
}

// --- editing ---------------------------------------------------------------------------

void TPDBForm::EditorChanged()
{
    // LoadEditors sets m_loading, so filling the editors neither marks the form dirty nor starts
    // an edit.
    if (m_loading || !m_dataSet.Active())
        return;
    m_dirty = true;
    // Once the set is editing or inserting, further typing only needs the dirty flag.
    if (m_dataSet.Modifying())
        return;
    try {
        // If Edit fails, the error is shown and the navigator still reflects the set's real state.
        m_dataSet.Edit(); // on an empty table this starts a new record
    } catch (const EBinaryDataSetError &e) {
        showError(e.message());
    }
    UpdateNavigator();
}

// Returns true when nothing is pending or the pending record was stored. On false, the record
// stays in edit mode with a message shown, and every caller stops what it was doing.
bool TPDBForm::PostPending()
{
    if (!m_dataSet.Active() || !m_dataSet.Modifying())
        return true;
    // LoadEditors clears m_dirty, so a record started by Insert stays clean until a key is typed.
    if (!m_dirty) {
        // A new record that was never typed into is dropped, not stored empty.
        m_dataSet.Cancel();
        LoadEditors();
        SelectCurrentInList();
        UpdateNavigator();
        return true;
    }
    // Every field is checked before any value is set, so one bad character leaves the data set
    // untouched. Only the part kept by the size cut is checked: with size 30, a bad character at
    // position 35 is dropped anyway.
    for (int i = 0; i < PersonalFieldCount; ++i) {
        const QString value = editorText(i).left(personalField(i).size);
        const QString bad = TBinaryDataSet::unstorableCharacter(value);
        if (!bad.isEmpty()) {
            QString label = QString::fromLatin1(personalField(i).label);
            // Drops the label's last character so the label reads as a name inside the message.
            label.chop(1);
            showError(QStringLiteral("%1 holds the character \u201C%2\u201D, which the personal database "
                                     "cannot store. Please change it before the record is saved.")
                          .arg(label, bad));
            m_editors[i]->setFocus();
            return false;
        }
    }
    try {
        // Sets every field, changed or not, from the editors.
        for (int i = 0; i < PersonalFieldCount; ++i)
            m_dataSet.SetFieldValue(QString::fromLatin1(personalField(i).name), editorText(i));
        m_dataSet.Post();
    } catch (const EBinaryDataSetError &e) {
        showError(e.message());
        return false;
    }
    // The list is rebuilt because names may have changed and a posted new record now has a slot of
    // its own.
    RebuildList();
    LoadEditors(); // shows a memo text as it was cut to its field's size
    UpdateNavigator();
    return true;
}

void TPDBForm::PostBtnClick() { PostPending(); }

// Cancel discards the pending changes; LoadEditors then replaces the typed text with the record at
// the cursor.
void TPDBForm::CancelEditBtnClick()
{
    m_dataSet.Cancel();
    LoadEditors();
    SelectCurrentInList();
    UpdateNavigator();
}

void TPDBForm::InsertBtnClick()
{
    // If the pending record cannot be posted, no new record is started and the typed one stays in
    // the editors.
    if (!m_dataSet.Active() || !PostPending())
        return;
    try {
        m_dataSet.Insert();
    } catch (const EBinaryDataSetError &e) {
        showError(e.message());
    }
    LoadEditors();
    SelectCurrentInList();
    UpdateNavigator();
    // Focus goes to the FNAME editor, ready for the new record.
    m_editors[FNAME]->setFocus();
}

void TPDBForm::DeleteBtnClick()
{
    // Deleting is offered for a shown record and also for a record being edited or inserted.
    if (!m_dataSet.Active() || (!HasRecord() && !m_dataSet.Modifying()))
        return;
    if (QMessageBox::question(this, boxTitle(), QStringLiteral("Delete record?"), QMessageBox::Ok | QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;
    try {
        // Delete moves the cursor to the next live record, or the previous one at the end, so the
        // list is rebuilt before the editors are loaded.
        m_dataSet.Delete();
    } catch (const EBinaryDataSetError &e) {
        showError(e.message());
    }
    RebuildList();
    LoadEditors();
    UpdateNavigator();
}

// `move` is First or Last of TBinaryDataSet, called on m_dataSet after any pending record is
// settled.
void TPDBForm::Navigate(void (TBinaryDataSet::*move)())
{
    if (!m_dataSet.Active() || !PostPending())
        return;
    try {
        (m_dataSet.*move)();
    } catch (const EBinaryDataSetError &e) {
        showError(e.message());
    }
    LoadEditors();
    SelectCurrentInList();
    UpdateNavigator();
}

void TPDBForm::NavigateStep(bool forward)
{
    if (!m_dataSet.Active() || !PostPending())
        return;
    try {
        // The bool result is not needed; UpdateNavigator reads Bof and Eof afterwards.
        forward ? m_dataSet.Next() : m_dataSet.Prior();
    } catch (const EBinaryDataSetError &e) {
        showError(e.message());
    }
    LoadEditors();
    SelectCurrentInList();
    UpdateNavigator();
}

// A failed post keeps the dialog open so the user can correct the record.
void TPDBForm::accept()
{
    if (!PostPending())
        return;
    QDialog::accept();
}

void TPDBForm::reject()
{
    // Cancel drops a pending edit without posting, so typed changes are lost.
    m_dataSet.Cancel();
    QDialog::reject();
}

// --- showing ---------------------------------------------------------------------------

void TPDBForm::LoadEditors()
{
    // Stays set for the whole fill so the editors' change signals are ignored.
    m_loading = true;
    const bool active = m_dataSet.Active();
    for (int i = 0; i < PersonalFieldCount; ++i) {
        const QString value = active ? m_dataSet.FieldValue(QString::fromLatin1(personalField(i).name)) : QString();
        if (isMemo(i)) {
            auto *memo = static_cast<QPlainTextEdit *>(m_editors[i]);
            memo->setPlainText(plat::toLf(value));
            // Without an open file the editors are read-only and disabled.
            memo->setReadOnly(!active);
        } else {
            auto *edit = static_cast<QLineEdit *>(m_editors[i]);
            edit->setText(value);
            edit->setReadOnly(!active);
        }
        m_editors[i]->setEnabled(active);
    }
    m_loading = false;
    // The editors now match the data set, so nothing is pending to post.
    m_dirty = false;
}

void TPDBForm::RefreshFromDataSet()
{
    RebuildList();
    LoadEditors();
    UpdateNavigator();
}

void TPDBForm::RebuildList()
{
    // Clearing and refilling would otherwise fire currentItemChanged and move the cursor.
    const QSignalBlocker block(m_recordList);
    m_recordList->clear();
    if (m_dataSet.Active()) {
        // QList::value gives an empty string for index -1, so a missing column field shows blank
        // instead of failing.
        const int fn = m_dataSet.FieldIndex(QStringLiteral("FNAME")), ln = m_dataSet.FieldIndex(QStringLiteral("LNAME")),
                  co = m_dataSet.FieldIndex(QStringLiteral("COMPANY"));
        QList<QTreeWidgetItem *> items;
        // If reading stops partway, the records gathered so far are still shown.
        try {
            m_dataSet.ForEachRecord([&](const Record &r) {
                auto *item = new QTreeWidgetItem({r.values.value(ln), r.values.value(fn), r.values.value(co)});
                item->setData(0, kSlotRole, r.slot);
                // Fields are joined with a newline, and typed words hold no newline, so one word
                // never matches across two fields.
                item->setData(0, kSearchRole, r.values.join(QLatin1Char('\n')).toCaseFolded());
                items << item;
                return true;
            });
        } catch (const EBinaryDataSetError &e) {
            showError(e.message());
        }
        m_recordList->addTopLevelItems(items);
    }
    // The new rows take the current filter before the cursor's row is selected.
    ApplyFilter();
    SelectCurrentInList();
}

void TPDBForm::ApplyFilter()
{
    // Every word typed must occur somewhere in the record (any field, letter case ignored).
    const QStringList words = m_filterEdit->text().toCaseFolded().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    int shown = 0;
    for (int i = 0; i < m_recordList->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_recordList->topLevelItem(i);
        const QString haystack = item->data(0, kSearchRole).toString();
        bool match = true;
        for (const QString &w : words)
            if (!haystack.contains(w)) {
                match = false;
                break;
            }
        item->setHidden(!match);
        // A bool adds 1 for a shown row and 0 for a hidden one.
        shown += match;
    }
    const int total = m_recordList->topLevelItemCount();
    // Reads "12 records" without a filter and "3 of 12 records" with one.
    m_statusLabel->setText(words.isEmpty() ? QStringLiteral("%1 records").arg(total)
                                           : QStringLiteral("%1 of %2 records").arg(shown).arg(total));
}

void TPDBForm::SelectCurrentInList()
{
    // Prevents setCurrentItem here from calling RecordListCurrentChanged and navigating again.
    const QSignalBlocker block(m_recordList);
    // Slot -1, for an empty table or a record being inserted, matches no row, so the selection is
    // cleared.
    const int slot = m_dataSet.Active() ? m_dataSet.CurrentSlot() : -1;
    for (int i = 0; i < m_recordList->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_recordList->topLevelItem(i);
        if (item->data(0, kSlotRole).toInt() == slot) {
            m_recordList->setCurrentItem(item);
            m_recordList->scrollToItem(item);
            return;
        }
    }
    m_recordList->setCurrentItem(nullptr);
    m_recordList->clearSelection();
}

void TPDBForm::RecordListCurrentChanged(QTreeWidgetItem *item)
{
    if (!item || !m_dataSet.Active())
        return;
    const int slot = item->data(0, kSlotRole).toInt();
    // Clicking the current row while browsing does nothing. While editing, even the same slot goes
    // through PostPending.
    if (slot == m_dataSet.CurrentSlot() && !m_dataSet.Modifying())
        return;
    if (!PostPending()) {
        // When the post fails, the selection goes back to the row of the record still being
        // edited.
        SelectCurrentInList();
        return;
    }
    try {
        m_dataSet.GotoBookmark(slot);
    } catch (const EBinaryDataSetError &e) {
        showError(e.message());
    }
    LoadEditors();
    SelectCurrentInList();
    UpdateNavigator();
}

bool TPDBForm::eventFilter(QObject *watched, QEvent *event)
{
    // In the filter box, Enter goes to the first record found and Down into the list.
    if (watched == m_filterEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Picks the first visible row. setCurrentItem is not blocked here, so
        // RecordListCurrentChanged moves the cursor. Returning true keeps the key from the line
        // edit.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
            for (int i = 0; i < m_recordList->topLevelItemCount(); ++i) {
                QTreeWidgetItem *item = m_recordList->topLevelItem(i);
                if (!item->isHidden()) {
                    m_recordList->setCurrentItem(item);
                    break;
                }
            }
            m_recordList->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TPDBForm::UpdateNavigator()
{
    const bool active = m_dataSet.Active();
    const bool modifying = active && m_dataSet.Modifying();
    // Counts live records only; deleted slots do not enable navigation.
    const bool any = active && m_dataSet.RecordCount() > 0;
    // While a record is being edited, First and Prior stay enabled even at Bof, because moving is
    // what posts or drops the pending record.
    m_firstBtn->setEnabled(any && (modifying || !m_dataSet.Bof()));
    m_priorBtn->setEnabled(any && (modifying || !m_dataSet.Bof()));
    m_nextBtn->setEnabled(any && (modifying || !m_dataSet.Eof()));
    m_lastBtn->setEnabled(any && (modifying || !m_dataSet.Eof()));
    m_insertBtn->setEnabled(active);
    m_deleteBtn->setEnabled(HasRecord() || modifying);
    m_postBtn->setEnabled(modifying);
    m_cancelEditBtn->setEnabled(modifying);
    m_importBtn->setEnabled(active);
    m_exportBtn->setEnabled(active);
    m_filterEdit->setEnabled(active);
    m_recordList->setEnabled(active);
}

// --- import and export -----------------------------------------------------------------

bool TPDBForm::ExportTo(const QString &path)
{
    // Posts any pending record first, so the export includes it. Afterwards the form moves to the
    // first record and reloads, so the editors match the cursor.
    if (!m_dataSet.Active() || !PostPending())
        return false;
    QString error;
    const bool ok = exportToFile(m_dataSet, path, &error);
    if (!ok)
        showError(error);
    Navigate(&TBinaryDataSet::First);
    return ok;
}

void TPDBForm::ExportBtnClick()
{
    if (!m_dataSet.Active() || !PostPending())
        return;
    // A cancelled dialog or an empty selection exports nothing.
    if (m_exportDialog->exec() != QDialog::Accepted || m_exportDialog->selectedFiles().isEmpty())
        return;
    // ExportTo calls PostPending again; nothing is pending by now, so it passes at once.
    ExportTo(m_exportDialog->selectedFiles().constFirst());
}

void TPDBForm::ImportBtnClick()
{
    if (!m_dataSet.Active() || !PostPending())
        return;
    TPDBImportForm import(this);
    // Help requests from the import dialog are passed on as this form's own.
    connect(&import, &TPDBImportForm::helpRequested, this, &TPDBForm::helpRequested);
    import.exec();
    // The list and editors are reloaded from the data set whatever the import dialog did.
    RefreshFromDataSet();
}

void TPDBForm::showError(const QString &message)
{
    // Carriage returns in a message become line breaks before it is shown.
    QMessageBox::critical(this, boxTitle(), QString(message).replace(QLatin1Char('\r'), QLatin1Char('\n')));
}

} // namespace contacts
