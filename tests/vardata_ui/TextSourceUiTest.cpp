// The text-source controls of the Text page and their three dialogs.
#include "PropertyEditorFixture.h"

#include "editing/Selection.h"
#include "model/TObjectData.h"
#include "model/TObjectManager.h"
#include "vardata/ui/TChooseSymbolForm.h"
#include "vardata/ui/TPickTextForm.h"
#include "vardata/ui/TVarTextForm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

using namespace testsupport;


namespace {
// Clears the edit with select-all and Backspace, types the new text, then presses Return so that
// the value is committed the way a user would commit it.
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}
} // namespace

using TextSources = EditorFixture;

// Counter markers have the form "{-_" + zero-padded start + "_-}", and the number of digits is the
// counter length.
TEST_F(TextSources, CounterSourceIsWrittenAndRead)
{
    model::SurfaceItem *text = addText(QRect(10, 10, 120, 30));
    select(text);
    // A new text object starts as single text, so the counter edits are disabled.
    EXPECT_TRUE(child<QRadioButton>("SingleTextRadio")->isChecked());
    EXPECT_FALSE(child<QLineEdit>("CounterLengthEdit")->isEnabled());

    // Choosing the counter enables its edits and disables the memo and Pick Text, since the text
    // now comes from the counter.
    child<QRadioButton>("CounterRadio")->click();
    EXPECT_TRUE(child<QLineEdit>("CounterLengthEdit")->isEnabled());
    EXPECT_FALSE(child<QPlainTextEdit>("TextMemo")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("PickTextBtn")->isEnabled());

    // The length "abc" is not a number, yet after start 5 is typed the stored marker still has six
    // digits: "{-_000005_-}".
    typeInto(child<QLineEdit>("CounterLengthEdit"), QStringLiteral("abc"));
    typeInto(child<QLineEdit>("CounterStartEdit"), QStringLiteral("5"));
    EXPECT_EQ(text->data()->Lines, QStringList{QStringLiteral("{-_000005_-}")});

    // A length of 250 is capped: the marker is 106 characters long, which is the 3 of "{-_", 100
    // digits and the 3 of "_-}".
    typeInto(child<QLineEdit>("CounterLengthEdit"), QStringLiteral("250"));
    ASSERT_EQ(text->data()->Lines.size(), 1);
    EXPECT_EQ(text->data()->Lines.first().size(), 106); // 100 digits

    // Read back when the object is shown again.
    text->data()->Lines = {QStringLiteral("{-_0042_-}")};
    select(text);
    EXPECT_TRUE(child<QRadioButton>("CounterRadio")->isChecked());
    EXPECT_EQ(child<QLineEdit>("CounterLengthEdit")->text(), "4");
    EXPECT_EQ(child<QLineEdit>("CounterStartEdit")->text(), "42");
    // The text box shows what the first element prints, not the counter's encoding, and
    // follows the counter's fields as they are typed.
    EXPECT_EQ(child<QPlainTextEdit>("TextMemo")->toPlainText(), "0042");
    // Typing a new start keeps the length of 4, so 7 is padded to "0007" both in the memo and in
    // the stored marker.
    typeInto(child<QLineEdit>("CounterStartEdit"), QStringLiteral("7"));
    EXPECT_EQ(child<QPlainTextEdit>("TextMemo")->toPlainText(), "0007");
    EXPECT_EQ(text->data()->Lines, QStringList{QStringLiteral("{-_0007_-}")});

    // Back to the same text: the counter edits are emptied.
    child<QRadioButton>("SingleTextRadio")->click();
    EXPECT_TRUE(child<QLineEdit>("CounterLengthEdit")->text().isEmpty());
    EXPECT_TRUE(child<QPlainTextEdit>("TextMemo")->isEnabled());
}

// The list source is edited in a separate dialog that works on a copy of the editor's list and
// writes it back only when accepted.
TEST_F(TextSources, ListSourceFromTheVariableTextDialog)
{
    model::SurfaceItem *text = addText(QRect(10, 10, 120, 30));
    select(text);
    child<QRadioButton>("VarTextRadio")->click();
    ASSERT_TRUE(child<QPushButton>("VarTextBtn")->isEnabled());

    // The handler runs on the dialog that the VarTextBtn click below opens; ran() reports whether
    // it ran at all.
    ModalAnswer<vardata::TVarTextForm> answer([](vardata::TVarTextForm *dlg) {
        EXPECT_EQ(dlg->windowTitle(), "Variable Text");
        auto *memo = dlg->findChild<QPlainTextEdit *>(QStringLiteral("TextMemo"));
        auto *add = dlg->findChild<QPushButton *>(QStringLiteral("AddBtn"));
        auto *remove = dlg->findChild<QPushButton *>(QStringLiteral("RemoveBtn"));
        auto *list = dlg->findChild<QListWidget *>(QStringLiteral("VarTextList"));
        ASSERT_TRUE(memo && add && remove && list);
        EXPECT_EQ(list->count(), 1); // a copy of the editor's list
        // Add needs text in the memo and Remove needs a selected row, so both start disabled.
        EXPECT_FALSE(add->isEnabled());
        EXPECT_FALSE(remove->isEnabled());
        for (const char *s : {"Alice", "Bob", "Carol"}) {
            memo->setPlainText(QString::fromLatin1(s));
            EXPECT_TRUE(add->isEnabled());
            add->click();
        }
        // The list now holds four rows: the copied entry, then Alice, Bob and Carol. Removing row
        // 0 drops the copied entry and leaves the three names.
        list->setCurrentRow(0);
        // The timer refreshes the buttons within 500 ms of the selection.
        QTest::qWait(600);
        EXPECT_TRUE(remove->isEnabled());
        remove->click();
        dlg->accept();
    });
    child<QPushButton>("VarTextBtn")->click();
    EXPECT_TRUE(answer.ran());
    EXPECT_EQ(text->data()->Lines,
              (QStringList{QStringLiteral("Alice"), QStringLiteral("Bob"), QStringLiteral("Carol")}));
    // With a list, the memo shows the first entry.
    EXPECT_EQ(child<QPlainTextEdit>("TextMemo")->toPlainText(), "Alice");

    // An emptied list confirmed with OK leaves the text as it was.
    const int entries = manager()->changes().undoCount();
    ModalAnswer<vardata::TVarTextForm> empty([](vardata::TVarTextForm *dlg) {
        auto *list = dlg->findChild<QListWidget *>(QStringLiteral("VarTextList"));
        list->clear();
        dlg->accept();
    });
    child<QPushButton>("VarTextBtn")->click();
    EXPECT_TRUE(empty.ran());
    EXPECT_EQ(text->data()->Lines.size(), 3);
    EXPECT_EQ(manager()->changes().undoCount(), entries);
}

// Two lines make the object a list, so the list radio comes up checked.
TEST_F(TextSources, LeavingTheListAsksAndNoKeepsIt)
{
    model::SurfaceItem *text = addText(QRect(10, 10, 120, 30));
    text->data()->Lines = {QStringLiteral("a"), QStringLiteral("b")};
    select(text);
    EXPECT_TRUE(child<QRadioButton>("VarTextRadio")->isChecked());

    QString asked;
    // Answering No to the confirmation must cancel the switch: the list radio stays checked and
    // both entries stay.
    ModalAnswer<QMessageBox> no([&asked](QMessageBox *box) {
        asked = box->text();
        box->button(QMessageBox::No)->click();
    });
    child<QRadioButton>("SingleTextRadio")->click();
    EXPECT_TRUE(no.ran());
    EXPECT_EQ(asked, "Unchecking the Variable Text option will erase all variable text items.\n\nAre you sure?");
    EXPECT_TRUE(child<QRadioButton>("VarTextRadio")->isChecked());
    EXPECT_EQ(child<QListWidget>("VarTextList")->count(), 2);

    ModalAnswer<QMessageBox> yes([](QMessageBox *box) { box->button(QMessageBox::Yes)->click(); });
    child<QRadioButton>("SingleTextRadio")->click();
    EXPECT_TRUE(yes.ran());
    // Yes only switches the radio. The lines are replaced on the next apply, with the memo's text
    // "a" as the single text.
    EXPECT_TRUE(child<QRadioButton>("SingleTextRadio")->isChecked());
    // The next change applies the single text.
    QPlainTextEdit *memo = child<QPlainTextEdit>("TextMemo");
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, QStringLiteral("!"));
    // applyTyping commits the memo's "a!", which replaces the two-entry list with one line.
    editor->applyTyping();
    EXPECT_EQ(text->data()->Lines, QStringList{QStringLiteral("a!")});
}

TEST_F(TextSources, PickTextPutsACustomTextIntoTheObject)
{
    // The dialog lists the custom texts from the host options, and row 1 is "Director".
    host.options.CustomTexts = {QStringLiteral("Sales Manager"), QStringLiteral("Director")};
    model::SurfaceItem *text = addText(QRect(10, 10, 120, 30));
    select(text);
    ModalAnswer<vardata::TPickTextForm> answer([](vardata::TPickTextForm *dlg) {
        EXPECT_EQ(dlg->windowTitle(), "Pick Custom Text");
        auto *list = dlg->findChild<QListWidget *>(QStringLiteral("TextList"));
        ASSERT_EQ(list->count(), 2);
        list->setCurrentRow(1);
        dlg->accept();
    });
    child<QPushButton>("PickTextBtn")->click();
    EXPECT_TRUE(answer.ran());
    EXPECT_EQ(text->data()->Lines, QStringList{QStringLiteral("Director")});
}

TEST_F(TextSources, SymbolChooserInsertsACharacterInItsFont)
{
    const QStringList fonts = vardata::TChooseSymbolForm::symbolFontFamilies();
    // The test stops here when no symbol font family is found, because the dialog would have no
    // font to show.
    ASSERT_FALSE(fonts.isEmpty()) << "no symbol font installed (fonts-opensymbol)";
    model::SurfaceItem *text = addText(QRect(10, 10, 120, 30));
    select(text);
    QString font;
    ModalAnswer<vardata::TChooseSymbolForm> answer([&font](vardata::TChooseSymbolForm *dlg) {
        EXPECT_EQ(dlg->windowTitle(), "Choose Symbol");
        auto *combo = dlg->findChild<QComboBox *>(QStringLiteral("FontCombo"));
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->currentIndex(), 0);
        font = combo->currentText();
        auto *map = dlg->findChild<QTableWidget *>(QStringLiteral("SymbolCombo"));
        ASSERT_NE(map, nullptr);
        // The map holds one cell for each code from 32 to 255 inclusive, 255 - 32 + 1 = 224 cells.
        EXPECT_EQ(map->rowCount() * map->columnCount(), 224); // codes 32 to 255
        EXPECT_EQ(map->font().family(), font);
        // With 16 columns (224 = 14 × 16), cell (2, 1) is code 32 + 2 × 16 + 1 = 65, which is "A".
        map->setCurrentCell(2, 1); // code 65
        dlg->accept();
    });
    child<QPushButton>("SymbolBtn")->click();
    EXPECT_TRUE(answer.ran());
    EXPECT_EQ(text->data()->Lines, QStringList{QStringLiteral("A")});
    ASSERT_TRUE(text->data()->Font.has_value());
    // The object's font becomes the symbol font, so the character is printed in that face.
    EXPECT_EQ(text->data()->Font->face(), font);
    // One apply for both the font and the character.
    EXPECT_EQ(manager()->changes().undoCount(), 1);
}
