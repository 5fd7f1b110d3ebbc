/*
 * Builds the Insert vCard dialog: an edit for each contact field, two buttons that fill the edits
 * from a personal database record or with field markers, and a read-only preview of the card.
 * Every edit's change signal calls refresh, which rebuilds the card through contact and
 * BuildVCard, shows it, and enables OK only when the card is not empty. The address memo holds LF
 * breaks; contact converts them to CR LF and setContact converts them back. BuildText runs the
 * dialog and returns the card text, or nothing when it is cancelled or the card is empty.
 */
#include "vardata/ui/TVCardForm.h"

#include "contacts/ui/TPDBForm.h"
#include "platform/LineBreaks.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vardata {

namespace {
// Each edit gets an object name, so it can be found by name.
QLineEdit *lineEdit(const char *name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

} // namespace

TVCardForm::TVCardForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("VCardForm"));
    setWindowTitle(QStringLiteral("Insert vCard"));
    setProperty("helpContext", QStringLiteral("qr-code"));
    // pickRecord defaults to the personal database picker and can be replaced; when it is empty,
    // the button does nothing.
    pickRecord = [](QWidget *p) { return contacts::TPDBForm::PickRecord(p); };

    auto *root = new QVBoxLayout(this);
    auto *intro = new QLabel(QStringLiteral("A contact card for a QR code. Fill in the fields, take them from a "
                                            "contact of the personal database, or use the field markers of a "
                                            "linked data file so that each card shows its own person. Empty "
                                            "fields are left out."),
                             this);
    intro->setWordWrap(true);
    root->addWidget(intro);

    auto *form = new QFormLayout;
    FirstNameEdit = lineEdit("FirstNameEdit", this);
    LastNameEdit = lineEdit("LastNameEdit", this);
    CompanyEdit = lineEdit("CompanyEdit", this);
    TitleEdit = lineEdit("TitleEdit", this);
    AddressMemo = new QPlainTextEdit(this);
    AddressMemo->setObjectName(QStringLiteral("AddressMemo"));
    AddressMemo->setTabChangesFocus(true);
    // The address memo is fixed at four text lines plus a margin.
    AddressMemo->setFixedHeight(AddressMemo->fontMetrics().lineSpacing() * 4 + 12);
    PhoneEdit = lineEdit("PhoneEdit", this);
    FaxEdit = lineEdit("FaxEdit", this);
    EmailEdit = lineEdit("EmailEdit", this);
    WebEdit = lineEdit("WebEdit", this);
    form->addRow(QStringLiteral("&First Name:"), FirstNameEdit);
    form->addRow(QStringLiteral("&Last Name:"), LastNameEdit);
    form->addRow(QStringLiteral("&Company:"), CompanyEdit);
    form->addRow(QStringLiteral("&Title:"), TitleEdit);
    form->addRow(QStringLiteral("A&ddress:"), AddressMemo);
    form->addRow(QStringLiteral("P&hone:"), PhoneEdit);
    form->addRow(QStringLiteral("Fa&x:"), FaxEdit);
    form->addRow(QStringLiteral("&E-mail:"), EmailEdit);
    form->addRow(QStringLiteral("&Web:"), WebEdit);
    root->addLayout(form);

    auto *sources = new QHBoxLayout;
    PDBBtn = new QPushButton(QStringLiteral("From &Personal Database..."), this);
    PDBBtn->setObjectName(QStringLiteral("PDBBtn"));
    MarkersBtn = new QPushButton(QStringLiteral("Use Field &Markers"), this);
    MarkersBtn->setObjectName(QStringLiteral("MarkersBtn"));
    sources->addWidget(PDBBtn);
    sources->addWidget(MarkersBtn);
    sources->addStretch();
    root->addLayout(sources);

    PreviewMemo = new QPlainTextEdit(this);
    PreviewMemo->setObjectName(QStringLiteral("PreviewMemo"));
    PreviewMemo->setReadOnly(true);
    PreviewMemo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    root->addWidget(PreviewMemo, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                         this);
    OkBtn = buttons->button(QDialogButtonBox::Ok);
    OkBtn->setObjectName(QStringLiteral("OKBtn"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBtn"));
    buttons->button(QDialogButtonBox::Help)->setObjectName(QStringLiteral("HelpBtn"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    root->addWidget(buttons);

    // Every edit change rebuilds the preview, including each of the changes setContact makes;
    // setContact calls refresh once more at the end.
    for (QLineEdit *e : {FirstNameEdit, LastNameEdit, CompanyEdit, TitleEdit, PhoneEdit, FaxEdit, EmailEdit, WebEdit})
        connect(e, &QLineEdit::textChanged, this, &TVCardForm::refresh);
    connect(AddressMemo, &QPlainTextEdit::textChanged, this, &TVCardForm::refresh);
    connect(PDBBtn, &QPushButton::clicked, this, [this] {
        // An empty optional, as when the picker is cancelled, leaves the fields as they were.
        if (const std::optional<QStringList> values = pickRecord ? pickRecord(this) : std::nullopt)
            setContact(VCardFromPersonalRecord(*values));
    });
    connect(MarkersBtn, &QPushButton::clicked, this, [this] {
        VCardContact c = VCardFromFieldMarkers();
        // The web field is carried over, because the marker contact has an empty url and
        // setContact would otherwise clear it.
        c.url = WebEdit->text(); // no field of the personal data holds a web address
        setContact(c);
    });
    resize(460, 560);
    // The first refresh disables OK, since every field starts out empty.
    refresh();
}

VCardContact TVCardForm::contact() const
{
    VCardContact c;
    c.firstName = FirstNameEdit->text();
    c.lastName = LastNameEdit->text();
    c.organisation = CompanyEdit->text();
    c.title = TitleEdit->text();
    // CR LF matches the design's multi-line texts; EscapeVCardValue turns either kind of break
    // into a single \n.
    c.address = plat::toCrLf(AddressMemo->toPlainText());
    c.phone = PhoneEdit->text();
    c.fax = FaxEdit->text();
    c.email = EmailEdit->text();
    c.url = WebEdit->text();
    return c;
}

void TVCardForm::setContact(const VCardContact &c)
{
    FirstNameEdit->setText(c.firstName);
    LastNameEdit->setText(c.lastName);
    CompanyEdit->setText(c.organisation);
    TitleEdit->setText(c.title);
    // The address goes back to LF breaks for the plain-text editor.
    AddressMemo->setPlainText(plat::toLf(c.address));
    PhoneEdit->setText(c.phone);
    FaxEdit->setText(c.fax);
    EmailEdit->setText(c.email);
    WebEdit->setText(c.url);
    refresh();
}

QString TVCardForm::text() const { return BuildVCard(contact()); }

void TVCardForm::refresh()
{
    const QString t = text();
    // The preview shows LF breaks, while the card text itself keeps CR LF.
    PreviewMemo->setPlainText(plat::toLf(t));
    // refresh dereferences OkBtn, and the signals that call it are connected only after OkBtn has
    // been set.
    OkBtn->setEnabled(!t.isEmpty());
}

std::optional<QString> TVCardForm::BuildText(QWidget *parent)
{
    TVCardForm form(parent);
    // A card that is empty gives no text, even after OK.
    if (form.exec() != QDialog::Accepted || form.text().isEmpty())
        return std::nullopt;
    return form.text();
}

} // namespace vardata
