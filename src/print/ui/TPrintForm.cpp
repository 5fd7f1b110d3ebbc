/*
 * Builds the print dialog's widgets in code and checks its fields on OK. The constructor ties the
 * start edit to its up-down and the record range edits to the quantity box, so typing in one keeps
 * the other in step. OkBtnClick checks the record range first, then the start and quantity; each
 * failure goes through showError and puts focus on the field at fault, and only a full pass calls
 * accept. For the second side, ShowInstructions hides the options and shows one flip memo, which
 * FlipCheckClick swaps for the other. The accessors read the edits afresh on each call and fall
 * back to defaults when a field does not convert.
 */
#include "print/ui/TPrintForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>

namespace print {

// Instructions for turning the stack over its top edge. ShowInstructions shows them for sideFold
// 0, and FlipCheckClick swaps them with SideFlipText.
QString TPrintForm::TopFlipText()
{
    return QStringLiteral(
        "The first side is printed. Now print the second side:\n"
        "1. Take the printed sheets from the printer without changing their order.\n"
        "2. Turn the stack over from top to bottom, like the page of a wall calendar: "
        "the edge that came out of the printer last goes back in first.\n"
        "3. Put the stack back in the paper tray the same way up as blank paper is loaded "
        "for printing on its other side, then click OK.");
}

// Instructions for turning the stack over its side edge, shown for sideFold 1.
QString TPrintForm::SideFlipText()
{
    return QStringLiteral(
        "The first side is printed. Now print the second side:\n"
        "1. Take the printed sheets from the printer without changing their order.\n"
        "2. Turn the stack over from left to right, like the page of a book: "
        "the edge that went into the printer first goes in first again.\n"
        "3. Put the stack back in the paper tray the same way up as blank paper is loaded "
        "for printing on its other side, then click OK.");
}

// The memo shown while the options are shown; ShowInstructions hides it.
QString TPrintForm::SingleSideText()
{
    return QStringLiteral(
        "The elements are printed on one side of the sheets. When both sides are chosen, "
        "you are told how to put the sheets back into the printer after the first side.");
}

namespace {
// Builds a read-only instruction box with red text and a minimum height of 110 pixels. The object
// name lets findChild look the box up by name.
QPlainTextEdit *memo(const char *name, const QString &text, QWidget *parent)
{
    auto *m = new QPlainTextEdit(text, parent);
    m->setObjectName(QLatin1String(name));
    m->setReadOnly(true);
    QPalette p = m->palette();
    p.setColor(QPalette::Text, Qt::red);
    m->setPalette(p);
    m->setMinimumHeight(110);
    return m;
}
} // namespace

// perSheet is raised to at least 1 so the start validator and the up-down range 1..m_perSheet are
// never empty. For example, perSheet 0 gives the range 1..1.
TPrintForm::TPrintForm(int recordCount, int perSheet, QWidget *parent)
    : QDialog(parent), m_recordCount(recordCount), m_perSheet(std::max(1, perSheet))
{
    setObjectName(QStringLiteral("PrintForm"));
    setWindowTitle(QStringLiteral("Print"));
    setProperty("helpContext", 113);
    // OkBtnClick tests showError before calling it, so a cleared function silences errors without
    // crashing.
    showError = [this](const QString &message) { QMessageBox::critical(this, windowTitle(), message); };

    auto *root = new QVBoxLayout(this);

    OptionsGroup = new QGroupBox(QStringLiteral("Print Options"), this);
    OptionsGroup->setObjectName(QStringLiteral("OptionsGroup"));
    auto *opts = new QVBoxLayout(OptionsGroup);

    auto *startRow = new QHBoxLayout;
    auto *startLabel = new QLabel(QStringLiteral("&Start position on first page:"), OptionsGroup);
    StartEdit = new QLineEdit(QStringLiteral("1"), OptionsGroup);
    StartEdit->setObjectName(QStringLiteral("StartEdit"));
    // Digits only; whether the number is in range is said on OK.
    StartEdit->setValidator(new QIntValidator(1, m_perSheet, StartEdit));
    startLabel->setBuddy(StartEdit);
    StartUpDown = new QSpinBox(OptionsGroup);
    StartUpDown->setObjectName(QStringLiteral("StartUpDown"));
    StartUpDown->setRange(1, m_perSheet);
    StartUpDown->setValue(1);
    StartUpDown->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    StartUpDown->setMaximumWidth(20);
    // The up-down steps the edit within 1..perSheet.
    connect(StartUpDown, &QSpinBox::valueChanged, this, [this](int v) { StartEdit->setText(QString::number(v)); });
    // Only a number within 1..m_perSheet moves the up-down. The blocker stops valueChanged from
    // writing the number back into the edit while the user types, which would turn "05" into "5".
    connect(StartEdit, &QLineEdit::textEdited, this, [this](const QString &t) {
        bool ok = false;
        const int v = t.toInt(&ok);
        if (ok && v >= 1 && v <= m_perSheet) {
            const QSignalBlocker block(StartUpDown);
            StartUpDown->setValue(v);
        }
    });
    startRow->addWidget(startLabel);
    startRow->addWidget(StartEdit);
    startRow->addWidget(StartUpDown);
    opts->addLayout(startRow);

    auto *qtyRow = new QHBoxLayout;
    auto *qtyLabel = new QLabel(QStringLiteral("&Quantity to print:"), OptionsGroup);
    QtyEdit = new QLineEdit(OptionsGroup);
    QtyEdit->setObjectName(QStringLiteral("QtyEdit"));
    // The box starts empty; quantity() then falls back to one full sheet.
    QtyEdit->setValidator(new QIntValidator(1, INT_MAX, QtyEdit));
    qtyLabel->setBuddy(QtyEdit);
    IndividualRadio = new QRadioButton(QStringLiteral("&Elements"), OptionsGroup);
    IndividualRadio->setObjectName(QStringLiteral("IndividualRadio"));
    IndividualRadio->setChecked(true);
    PagesRadio = new QRadioButton(QStringLiteral("&Pages"), OptionsGroup);
    PagesRadio->setObjectName(QStringLiteral("PagesRadio"));
    qtyRow->addWidget(qtyLabel);
    qtyRow->addWidget(QtyEdit);
    qtyRow->addWidget(IndividualRadio);
    qtyRow->addWidget(PagesRadio);
    opts->addLayout(qtyRow);

    SidePanel = new QWidget(OptionsGroup);
    SidePanel->setObjectName(QStringLiteral("SidePanel"));
    auto *sideRow = new QHBoxLayout(SidePanel);
    sideRow->setContentsMargins(0, 0, 0, 0);
    auto *sideLabel = new QLabel(QStringLiteral("Side:"), SidePanel);
    SideCombo = new QComboBox(SidePanel);
    SideCombo->setObjectName(QStringLiteral("SideCombo"));
    SideCombo->addItems({QStringLiteral("Both Sides"), QStringLiteral("Side 1"), QStringLiteral("Side 2")});
    sideLabel->setBuddy(SideCombo);
    sideRow->addWidget(sideLabel);
    sideRow->addWidget(SideCombo);
    sideRow->addStretch();
    opts->addWidget(SidePanel);

    AllInDBBtn = new QPushButton(QStringLiteral("&All in DB File"), OptionsGroup);
    AllInDBBtn->setObjectName(QStringLiteral("AllInDBBtn"));
    // The button only makes sense with at least one record to fill in.
    AllInDBBtn->setVisible(m_recordCount >= 1);
    connect(AllInDBBtn, &QPushButton::clicked, this, &TPrintForm::AllInDBBtnClick);
    RecordCountLabel = new QLabel(m_recordCount == 1 ? QStringLiteral("1 record in the data file")
                                                     : QStringLiteral("%1 records in the data file").arg(m_recordCount),
                                  OptionsGroup);
    RecordCountLabel->setObjectName(QStringLiteral("RecordCountLabel"));
    auto *dbRow = new QHBoxLayout;
    dbRow->addWidget(AllInDBBtn);
    dbRow->addWidget(RecordCountLabel);
    dbRow->addStretch();
    opts->addLayout(dbRow);
    RecordsPanel = new QWidget(OptionsGroup);
    RecordsPanel->setObjectName(QStringLiteral("RecordsPanel"));
    auto *recRow = new QHBoxLayout(RecordsPanel);
    recRow->setContentsMargins(0, 0, 0, 0);
    auto *fromLabel = new QLabel(QStringLiteral("&Records from"), RecordsPanel);
    FromEdit = new QLineEdit(QStringLiteral("1"), RecordsPanel);
    FromEdit->setObjectName(QStringLiteral("FromEdit"));
    // max(1, count) keeps the validator range valid with no data file; the panel is hidden in that
    // case anyway.
    FromEdit->setValidator(new QIntValidator(1, std::max(1, m_recordCount), FromEdit));
    fromLabel->setBuddy(FromEdit);
    auto *toLabel = new QLabel(QStringLiteral("&to"), RecordsPanel);
    // To starts at the last record, so the default range is the whole file.
    ToEdit = new QLineEdit(QString::number(std::max(1, m_recordCount)), RecordsPanel);
    ToEdit->setObjectName(QStringLiteral("ToEdit"));
    ToEdit->setValidator(new QIntValidator(1, std::max(1, m_recordCount), ToEdit));
    toLabel->setBuddy(ToEdit);
    recRow->addWidget(fromLabel);
    recRow->addWidget(FromEdit);
    recRow->addWidget(toLabel);
    recRow->addWidget(ToEdit);
    recRow->addStretch();
    opts->addWidget(RecordsPanel);
    // A changed range is the quantity to print.
    for (QLineEdit *e : {FromEdit, ToEdit})
        connect(e, &QLineEdit::textEdited, this, [this] {
            // Only a complete, ordered range within the file updates the quantity. For example,
            // from 3 to 10 with 20 records checks Elements and sets the quantity to 8; a
            // half-typed or reversed range leaves the quantity as it was.
            bool a = false, b = false;
            const int from = FromEdit->text().toInt(&a), to = ToEdit->text().toInt(&b);
            if (a && b && from >= 1 && to >= from && to <= m_recordCount) {
                IndividualRadio->setChecked(true);
                QtyEdit->setText(QString::number(to - from + 1));
            }
        });
    const bool data = m_recordCount >= 1;
    RecordCountLabel->setVisible(data);
    RecordsPanel->setVisible(data);
    AlignmentLabel = new QLabel(OptionsGroup);
    AlignmentLabel->setObjectName(QStringLiteral("AlignmentLabel"));
    AlignmentLabel->setWordWrap(true);
    // Stays hidden until ShowAlignment supplies a printer and description.
    AlignmentLabel->setVisible(false);
    opts->addWidget(AlignmentLabel);
    root->addWidget(OptionsGroup);

    InstructionsGroup = new QGroupBox(QStringLiteral("Instructions"), this);
    InstructionsGroup->setObjectName(QStringLiteral("InstructionsGroup"));
    auto *instr = new QVBoxLayout(InstructionsGroup);
    TopFlipMemo = memo("TopFlipMemo", TopFlipText(), InstructionsGroup);
    SideFlipMemo = memo("SideFlipMemo", SideFlipText(), InstructionsGroup);
    SingleSideMemo = memo("SingleSideMemo", SingleSideText(), InstructionsGroup);
    // Before the first side only the single-side memo shows; the flip memos wait for
    // ShowInstructions.
    TopFlipMemo->setVisible(false);
    SideFlipMemo->setVisible(false);
    instr->addWidget(TopFlipMemo);
    instr->addWidget(SideFlipMemo);
    instr->addWidget(SingleSideMemo);
    FlipPanel = new QWidget(InstructionsGroup);
    FlipPanel->setObjectName(QStringLiteral("FlipPanel"));
    auto *flipRow = new QHBoxLayout(FlipPanel);
    flipRow->setContentsMargins(0, 0, 0, 0);
    FlipCheck = new QCheckBox(QStringLiteral("&Flip the paper the other way"), FlipPanel);
    FlipCheck->setObjectName(QStringLiteral("FlipCheck"));
    connect(FlipCheck, &QCheckBox::clicked, this, &TPrintForm::FlipCheckClick);
    flipRow->addWidget(FlipCheck);
    FlipPanel->setVisible(false);
    instr->addWidget(FlipPanel);
    root->addWidget(InstructionsGroup);

    auto *buttons = new QHBoxLayout;
    OkBtn = new QPushButton(QStringLiteral("&OK"), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("&Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    HelpBtn = new QPushButton(QStringLiteral("&Help"), this);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    connect(OkBtn, &QPushButton::clicked, this, &TPrintForm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    root->addLayout(buttons);
}

void TPrintForm::ShowAlignment(const QString &printer, const QString &description)
{
    // Showing the label also makes room for it in the options layout.
    AlignmentLabel->setText(QStringLiteral("Printer alignment (%1): %2").arg(printer, description));
    AlignmentLabel->setVisible(true);
}

void TPrintForm::OkBtnClick()
{
    // isVisibleTo tests visibility relative to the dialog, so the check works before the dialog is
    // shown. With no data file the panel is hidden, and in instruction mode the options group is
    // hidden; either way the range check is skipped.
    if (RecordsPanel->isVisibleTo(this) && OptionsGroup->isVisibleTo(this)) {
        bool a = false, b = false;
        const int from = FromEdit->text().trimmed().toInt(&a), to = ToEdit->text().trimmed().toInt(&b);
        if (!a || !b || from < 1 || to < from || to > m_recordCount) {
            if (showError)
                showError(RecordRangeMessage(m_recordCount));
            (!a || from < 1 || from > m_recordCount ? FromEdit : ToEdit)->setFocus();
            return;
        }
    }
    StartQuantity sq;
    QuantityField field = QuantityField::None;
    // An empty message means the values pass; on failure, field names the edit at fault, and sq
    // holds the element quantity on success.
    const QString message = CheckStartQuantity(StartEdit->text(), QtyEdit->text(), PagesRadio->isChecked(), m_perSheet, &sq, &field);
    if (!message.isEmpty()) {
        if (showError)
            showError(message);
        (field == QuantityField::Start ? StartEdit : QtyEdit)->setFocus();
        return;
    }
    // The job always receives elements. The box now holds elements, so the radio button
    // says so: the same dialog shown again for the second side must not count the
    // elements as pages a second time.
    if (PagesRadio->isChecked()) {
        QtyEdit->setText(QString::number(sq.quantity));
        IndividualRadio->setChecked(true);
    }
    accept();
}

void TPrintForm::AllInDBBtnClick()
{
    // setText does not emit textEdited, so the range lambda does not run here; that is why the
    // quantity is set directly alongside the range.
    IndividualRadio->setChecked(true);
    QtyEdit->setText(QString::number(m_recordCount));
    FromEdit->setText(QStringLiteral("1"));
    ToEdit->setText(QString::number(m_recordCount));
}

// Returns INT_MAX when there is no data file or To is not a number within firstRecord()..count.
// For example, from 5 and to 3 gives INT_MAX, because 3 is less than 5.
int TPrintForm::lastRecord() const
{
    bool ok = false;
    const int v = ToEdit->text().trimmed().toInt(&ok);
    return m_recordCount >= 1 && ok && v >= firstRecord() && v <= m_recordCount ? v : INT_MAX;
}

QString TPrintForm::RecordRangeMessage(int recordCount)
{
    return QStringLiteral("Please enter a range of records between 1 and %1.").arg(recordCount);
}

// Any unusable From value falls back to the first record.
int TPrintForm::firstRecord() const
{
    if (m_recordCount < 1)
        return 1;
    bool ok = false;
    const int v = FromEdit->text().trimmed().toInt(&ok);
    return ok && v >= 1 && v <= m_recordCount ? v : 1;
}

void TPrintForm::FlipCheckClick()
{
    // Visibility is read relative to the group, so the toggle also works on a dialog that is not
    // shown. If neither memo is showing, as with a sideFold other than 0 or 1, a click shows the
    // top-flip memo.
    const bool top = TopFlipMemo->isVisibleTo(InstructionsGroup);
    TopFlipMemo->setVisible(!top);
    SideFlipMemo->setVisible(top);
}

void TPrintForm::ShowInstructions(int sideFold, bool flat)
{
    // adjustSize shrinks the dialog once the options group is gone.
    OptionsGroup->setVisible(false);
    SingleSideMemo->setVisible(false);
    FlipPanel->setVisible(flat);
    // A sideFold other than 0 or 1 leaves both flip memos hidden.
    TopFlipMemo->setVisible(sideFold == 0);
    SideFlipMemo->setVisible(sideFold == 1);
    adjustSize();
}

int TPrintForm::start() const
{
    bool ok = false;
    const int v = StartEdit->text().trimmed().toInt(&ok);
    // No range check here; OkBtnClick's CheckStartQuantity call holds the bounds.
    return ok ? v : 1;
}

int TPrintForm::quantity() const
{
    bool ok = false;
    const int v = QtyEdit->text().trimmed().toInt(&ok);
    return ok ? v : m_perSheet;
}

// The indexes follow the order of the items added in the constructor; index -1, an empty combo,
// maps to Both.
SideChoice TPrintForm::side() const
{
    switch (SideCombo->currentIndex()) {
    case 1: return SideChoice::Side1;
    case 2: return SideChoice::Side2;
    default: return SideChoice::Both;
    }
}

} // namespace print
