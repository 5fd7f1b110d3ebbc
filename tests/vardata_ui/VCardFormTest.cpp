// "Insert vCard": the card built from typed fields, a picked contact or field markers,
// and its way into the text of the Text page and of the variable text dialog.
#include "PropertyEditorFixture.h"

#include "contacts/PersonalData.h"
#include "model/TObjectData.h"
#include "vardata/ui/TVCardForm.h"
#include "vardata/ui/TVarTextForm.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace testsupport;

// The form is built on its own, without the editor, to check how the vCard text is put together.
TEST(VCardForm, BuildsTheCardFromFieldsAContactOrMarkers)
{
    vardata::TVCardForm form;
    EXPECT_EQ(form.objectName(), "VCardForm");
    // OK stays disabled until at least one field holds text.
    EXPECT_FALSE(form.OkBtn->isEnabled()) << "an empty card is nothing to insert";
    form.FirstNameEdit->setText(QStringLiteral("Ann"));
    form.AddressMemo->setPlainText(QStringLiteral("1 Main St\nSpringfield"));
    EXPECT_TRUE(form.OkBtn->isEnabled());
    // The card uses CRLF line ends, puts the given name in the second part of N, and escapes the
    // address's newline as "\n" within the ADR value.
    EXPECT_EQ(form.text(), QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:;Ann;;;\r\nFN:Ann\r\n"
                                          "ADR;TYPE=WORK:;;1 Main St\\nSpringfield;;;;\r\nEND:VCARD"));
    // The preview shows the same card with plain LF line ends.
    EXPECT_EQ(form.PreviewMemo->toPlainText(),
              QString(form.text()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    // A contact picked from the personal database replaces the fields.
    form.pickRecord = [](QWidget *) -> std::optional<QStringList> {
        QStringList r;
        for (int i = 0; i < contacts::PersonalFieldCount; ++i)
            r << QString();
        r[contacts::FNAME] = QStringLiteral("Bo");
        r[contacts::COMPANY] = QStringLiteral("Lee, Lee & Co");
        return r;
    };
    form.PDBBtn->click();
    EXPECT_EQ(form.FirstNameEdit->text(), "Bo");
    // A pick replaces every field, so the typed address is emptied because the picked record has
    // no address.
    EXPECT_TRUE(form.AddressMemo->toPlainText().isEmpty());
    // The comma in the company is escaped as "\," in the ORG line.
    EXPECT_TRUE(form.text().contains(QStringLiteral("\r\nORG:Lee\\, Lee & Co\r\n")));
    // Cancelling the pick changes nothing.
    form.pickRecord = [](QWidget *) -> std::optional<QStringList> { return std::nullopt; };
    form.PDBBtn->click();
    EXPECT_EQ(form.FirstNameEdit->text(), "Bo");

    // Field markers for a merge; a typed web address stays.
    form.WebEdit->setText(QStringLiteral("https://example.org"));
    // Markers fill the contact fields with merge markers such as "{-FNAME-}" but leave the typed
    // web address.
    form.MarkersBtn->click();
    EXPECT_EQ(form.FirstNameEdit->text(), "{-FNAME-}");
    EXPECT_EQ(form.EmailEdit->text(), "{-EMAIL-}");
    EXPECT_TRUE(form.text().contains(QStringLiteral("\r\nURL:https://example.org\r\n")));
}

using VCardInsert = EditorFixture;

TEST_F(VCardInsert, TheCardBecomesTheObjectsText)
{
    model::SurfaceItem *text = addText(QRect(10, 10, 150, 150));
    select(text);
    QPushButton *button = child<QPushButton>("VCardBtn");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    ModalAnswer<vardata::TVCardForm> answer([](vardata::TVCardForm *f) {
        f->FirstNameEdit->setText(QStringLiteral("Ann"));
        f->PhoneEdit->setText(QStringLiteral("555; 0100"));
        f->OkBtn->click();
    });
    button->click();
    EXPECT_TRUE(answer.ran());
    // The semicolon in the phone number is escaped as "\;", and the whole card, CRLFs included,
    // becomes one entry of Lines.
    EXPECT_EQ(text->data()->Lines, QStringList{QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:;Ann;;;\r\nFN:Ann\r\n"
                                                              "TEL;TYPE=WORK,VOICE:555\\; 0100\r\nEND:VCARD")});
    // Cancel leaves the text alone.
    ModalAnswer<vardata::TVCardForm> cancel([](vardata::TVCardForm *f) { f->reject(); });
    button->click();
    EXPECT_TRUE(cancel.ran());
    EXPECT_EQ(text->data()->Lines.size(), 1);
    EXPECT_TRUE(text->data()->Lines.first().startsWith(QStringLiteral("BEGIN:VCARD")));
}

TEST(VCardInsertVarText, TheCardGoesIntoTheMemoToBeAdded)
{
    // The variable text dialog starts with the single item "one".
    vardata::TVarTextForm form({QStringLiteral("one")}, {});
    auto *button = form.findChild<QPushButton *>(QStringLiteral("VCardBtn"));
    ASSERT_NE(button, nullptr);
    ModalAnswer<vardata::TVCardForm> answer([](vardata::TVCardForm *f) {
        f->LastNameEdit->setText(QStringLiteral("Lee"));
        f->OkBtn->click();
    });
    button->click();
    EXPECT_TRUE(answer.ran());
    // The card is only placed in the memo; Add then appends it as a second item after "one".
    form.findChild<QPushButton *>(QStringLiteral("AddBtn"))->click();
    EXPECT_EQ(form.items(), (QStringList{QStringLiteral("one"), QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;;;;"
                                                                               "\r\nFN:Lee\r\nEND:VCARD")}));
}
