// The property editor driven through its named widgets: pages by kind, the General
// page's frame values set through the selection frame, applying with undo, typed fields
// applying as one change, number fields, rotation, styles, labels and the font dialog.
#include "PropertyEditorFixture.h"

#include "editing/Selection.h"
#include "editing/ui/CardPanelView.h"
#include "editing/ui/ColorCombo.h"
#include "editing/ui/RadioGroup.h"
#include "editing/ui/TAlignForm.h"
#include "editing/ui/TMarginForm.h"
#include "model/TObjectData.h"
#include "model/TObjectManager.h"
#include "platform/bmp/BmpCodec.h"
#include "render/BarCode.h"
#include "render/TextStyles.h"
#include "vardata/TextSource.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QComboBox>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace testsupport;
using testsupport::waitMs;


namespace {

// Replaces the whole field text as a user would: focus, select all, delete, then type key by key.
// With pressEnter false the text stays typed but unapplied, so a later click or focus change
// decides when it applies.
void typeInto(QLineEdit *edit, const QString &text, bool pressEnter = true)
{
    edit->setFocus();
    edit->selectAll();
    // Backspace on the selection empties the field first, so a refused text such as "abc" leaves
    // it empty instead of mixed with the old value.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
    if (pressEnter)
        QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace

using PropertyEditor = EditorFixture;

TEST_F(PropertyEditor, PagesFollowTheSelectedKind)
{
    // One object of each kind: a text, a line ('L') and a box ('B'). The pages shown and sheetKind
    // follow whichever one is selected alone.
    model::SurfaceItem *text = addText(QRect(10, 10, 100, 30));
    model::SurfaceItem *line = addShape('L', QRect(10, 60, 100, 12));
    model::SurfaceItem *box = addShape('B', QRect(10, 80, 50, 50));

    select(text);
    EXPECT_TRUE(tabShown("GeneralSheet"));
    EXPECT_TRUE(tabShown("TextSheet"));
    EXPECT_TRUE(tabShown("TextPropSheet"));
    EXPECT_FALSE(tabShown("ShapeSheet"));
    EXPECT_FALSE(tabShown("GraphicSheet"));
    // Selecting a text opens its Text page, and sheetKind reports 'T'.
    EXPECT_EQ(editor->currentWidget()->objectName(), "TextSheet");
    EXPECT_EQ(designEditor()->sheetKind(), 'T');

    // Another text keeps the page the user chose; a reset makes the Text page active again.
    editor->setCurrentWidget(child<QWidget>("GeneralSheet"));
    model::SurfaceItem *text2 = addText(QRect(10, 140, 60, 20));
    // The second argument decides the reset: false keeps the General page the user picked, and
    // true brings back the Text page.
    select(text2, false);
    EXPECT_EQ(editor->currentWidget()->objectName(), "GeneralSheet");
    select(text2, true);
    EXPECT_EQ(editor->currentWidget()->objectName(), "TextSheet");

    select(line);
    EXPECT_TRUE(tabShown("ShapeSheet"));
    EXPECT_FALSE(tabShown("TextSheet"));
    EXPECT_EQ(editor->currentWidget()->objectName(), "ShapeSheet");
    EXPECT_EQ(designEditor()->sheetKind(), 'S');
    // A line shows its line-type choice but hides the fill style and the background color with its
    // label. The box below shows the reverse.
    EXPECT_FALSE(child<QWidget>("ShapeLineTypeRadioGroup")->isHidden());
    EXPECT_TRUE(child<QWidget>("ShapeStyleRadioGroup")->isHidden());
    EXPECT_TRUE(child<QWidget>("ShapeColorBGCombo")->isHidden());
    EXPECT_TRUE(child<QWidget>("ShapeColorBGLabel")->isHidden());

    select(box);
    EXPECT_TRUE(child<QWidget>("ShapeLineTypeRadioGroup")->isHidden());
    EXPECT_FALSE(child<QWidget>("ShapeStyleRadioGroup")->isHidden());
    EXPECT_FALSE(child<QWidget>("ShapeColorBGCombo")->isHidden());

    // Two selected objects: nothing to show.
    doc->selection()->add(text);
    // Adding the text to the selected box makes two objects selected, and sheetKind falls back to
    // a space.
    EXPECT_EQ(designEditor()->sheetKind(), ' ');
}

TEST_F(PropertyEditor, FrameValuesAreShownAndTypedBack)
{
    model::SurfaceItem *text = addText(QRect(50, 50, 120, 30));
    select(text);
    // The General page shows the selection frame, not the bounds. Bounds (50, 50, 120, 30) read as
    // left and top 48 and a size of 125 by 35: two less on the left and top, and five more on each
    // size.
    EXPECT_EQ(child<QLineEdit>("GeneralLeftEdit")->text(), "48");
    EXPECT_EQ(child<QLineEdit>("GeneralTopEdit")->text(), "48");
    EXPECT_EQ(child<QLineEdit>("GeneralWidthEdit")->text(), "125");
    EXPECT_EQ(child<QLineEdit>("GeneralHeightEdit")->text(), "35");

    const int before = manager()->changes().undoCount();
    // Typing each shown value back and pressing Enter must map the frame onto the same bounds.
    // Each Enter still records one undo entry even though nothing changed.
    for (const char *name : {"GeneralLeftEdit", "GeneralTopEdit", "GeneralWidthEdit", "GeneralHeightEdit"})
        typeInto(child<QLineEdit>(name), child<QLineEdit>(name)->text());
    EXPECT_EQ(text->bounds(), QRect(50, 50, 120, 30));
    // Each Enter applied once (the key is swallowed, so the edit does not apply twice).
    EXPECT_EQ(manager()->changes().undoCount(), before + 4);
    EXPECT_TRUE(doc->isModified());

    // Frame to bounds: left 100 gives a bound left of 102, and width 205 gives a width of 200.
    typeInto(child<QLineEdit>("GeneralLeftEdit"), QStringLiteral("100"));
    typeInto(child<QLineEdit>("GeneralWidthEdit"), QStringLiteral("205"));
    EXPECT_EQ(text->bounds(), QRect(102, 50, 200, 30));

    // Letters are refused; an emptied field leaves its value alone and says why.
    QLabel *message = editor->messageLabel();
    EXPECT_TRUE(message->isHidden());
    typeInto(child<QLineEdit>("GeneralLeftEdit"), QStringLiteral("abc"));
    EXPECT_EQ(child<QLineEdit>("GeneralLeftEdit")->text(), "");
    EXPECT_EQ(text->bounds(), QRect(102, 50, 200, 30));
    EXPECT_FALSE(message->isHidden());
    EXPECT_EQ(message->text(), "Left: enter a whole number from -9999 to 9999.");
    // 98 in the frame is bound left 100, and a valid apply hides the message again.
    typeInto(child<QLineEdit>("GeneralLeftEdit"), QStringLiteral("98"));
    EXPECT_EQ(text->bounds(), QRect(100, 50, 200, 30));
    EXPECT_TRUE(message->isHidden());
}

TEST_F(PropertyEditor, ApplyRecordsOneEntryAndUndoRestoresPropertiesAndBounds)
{
    model::SurfaceItem *text = addText(QRect(50, 50, 120, 30));
    select(text);
    // The properties before the edit, compared byte for byte after undo.
    const QByteArray before = text->data()->toRecord(100);
    const int entries = manager()->changes().undoCount();

    // Top is typed without Enter and stays pending. The Bold click applies the page and takes the
    // pending top along, so both changes share one undo entry; frame top 10 becomes bound top 12.
    typeInto(child<QLineEdit>("GeneralTopEdit"), QStringLiteral("10"), false);
    child<QCheckBox>("BoldCheck")->click(); // applies the page: top and bold together
    EXPECT_EQ(manager()->changes().undoCount(), entries + 1);
    EXPECT_EQ(text->bounds(), QRect(50, 12, 120, 30));
    ASSERT_TRUE(text->data()->Font.has_value());
    // Bold shows up as a font weight of 700.
    EXPECT_EQ(text->data()->Font->weight, 700);

    ASSERT_TRUE(manager()->Undo(100));
    // After undo the object is found again by id instead of through the old pointer. It must then
    // match the saved record and the old bounds.
    model::SurfaceItem *restored = doc->doc()->surface()->findById(text->id());
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->data()->toRecord(100), before);
    EXPECT_EQ(restored->bounds(), QRect(50, 50, 120, 30));
}

TEST_F(PropertyEditor, FillingDoesNotApply)
{
    model::SurfaceItem *text = addText(QRect(50, 50, 120, 30));
    // Rotation and TextStyle are set on the data directly, so filling the pages with values that
    // are not the defaults must not look like user edits. Switching to a box and back fills the
    // pages twice and still records nothing.
    text->data()->Rotation = 900;
    text->data()->TextStyle = 3 | (1 << 8);
    select(text);
    model::SurfaceItem *box = addShape('B', QRect(0, 0, 30, 30));
    select(box);
    select(text);
    EXPECT_EQ(manager()->changes().undoCount(), 0);
    EXPECT_FALSE(doc->isModified());
}

TEST_F(PropertyEditor, RotationShowsDegreesAndTakesAnyWholeNumber)
{
    model::SurfaceItem *text = addText(QRect(50, 50, 120, 30));
    // Rotation is kept in tenths of a degree, so 450 shows as 45 in the field. While it is not
    // zero, the justify group is hidden.
    text->data()->Rotation = 450;
    select(text);
    QLineEdit *rotation = child<QLineEdit>("TextRotationEdit");
    QWidget *justify = child<QWidget>("TextJustifyRadioGroup");
    EXPECT_EQ(rotation->text(), "45");
    EXPECT_TRUE(justify->isHidden());

    // Applying 0 stores 0 and brings the justify group back.
    typeInto(rotation, QStringLiteral("0"));
    EXPECT_FALSE(justify->isHidden());
    EXPECT_EQ(text->data()->Rotation, 0);

    // The group goes as soon as the field is not "0", before anything applies.
    typeInto(rotation, QStringLiteral("450"), false);
    EXPECT_TRUE(justify->isHidden());
    QTest::keyClick(rotation, Qt::Key_Return);
    EXPECT_EQ(text->data()->Rotation, 4500);

    // Not a number: the rotation stays.
    typeInto(rotation, QStringLiteral("x"));
    EXPECT_EQ(text->data()->Rotation, 4500);
    EXPECT_EQ(editor->messageLabel()->text(), "The rotation: enter a whole number from -3600 to 3600.");

    // The up-down wraps from 359 to 0.
    typeInto(rotation, QStringLiteral("359"));
    child<QAbstractButton>("TextRotationUpBtn")->click();
    EXPECT_EQ(rotation->text(), "0");
    child<QAbstractButton>("TextRotationDownBtn")->click();
    EXPECT_EQ(rotation->text(), "359");
    EXPECT_EQ(text->data()->Rotation, 3590);
}

TEST_F(PropertyEditor, ChoosingBarCodeResetsItsParametersAndApplies)
{
    model::SurfaceItem *text = addText(QRect(50, 50, 120, 30));
    text->data()->TextStyle = 3 | (2 << 8) | (uint32_t(uint8_t(-6)) << 16); // arc, 1/4 circle, -90
    select(text);
    QComboBox *style = child<QComboBox>("TextStyleCombo");
    // TextStyle packs the style into its low byte and the two parameters into the next two bytes.
    // The combos show that packed word as Arc Text, 1/4 Circle and -90.
    EXPECT_EQ(style->currentText(), "Arc Text");
    EXPECT_EQ(child<QComboBox>("TextParam1Combo")->currentText(), "1/4 Circle");
    EXPECT_EQ(child<QComboBox>("TextParam2Combo")->currentText(), "-90");

    const int entries = manager()->changes().undoCount();
    // Index 2 is Bar Code. Choosing it resets both parameters to PostNet and No, relabels the
    // first as Type and hides the third. It stores a bare 2 as one undo entry.
    style->setCurrentIndex(2);
    EXPECT_EQ(child<QComboBox>("TextParam1Combo")->currentText(), "PostNet");
    EXPECT_EQ(child<QComboBox>("TextParam2Combo")->currentText(), "No");
    EXPECT_EQ(child<QLabel>("TextParam1Label")->text(), "Type:");
    EXPECT_TRUE(child<QComboBox>("TextParam3Combo")->isHidden());
    EXPECT_EQ(text->data()->TextStyle, 2u);
    EXPECT_EQ(manager()->changes().undoCount(), entries + 1);

    // A parameter change applies too.
    child<QComboBox>("TextParam2Combo")->setCurrentIndex(1);
    EXPECT_EQ(text->data()->TextStyle, 2u | (1u << 16));
}

TEST_F(PropertyEditor, TextPropertiesApplyOnChange)
{
    model::SurfaceItem *text = addText(QRect(50, 50, 120, 30));
    select(text);
    EXPECT_EQ(child<QComboBox>("TextFontSizeCombo")->currentText(), "12");
    EXPECT_EQ(child<QComboBox>("TextShadowDXCombo")->currentText(), "0");

    // A size picked from the list applies at once.
    QComboBox *sizes = child<QComboBox>("TextFontSizeCombo");
    // setCurrentIndex alone does not emit activated, which Qt sends only on a user choice. The
    // test emits it so the change acts as a pick from the list.
    sizes->setCurrentIndex(sizes->findText(QStringLiteral("20")));
    emit sizes->activated(sizes->currentIndex());
    EXPECT_EQ(text->data()->Font->points(), 20);
    child<QComboBox>("TextShadowDXCombo")->setCurrentIndex(13);
    EXPECT_EQ(text->data()->ShadowDX, 3);
    // The color combo is a ColorCombo, and setColor applies at once: here 0x0000FF into ColorFG.
    static_cast<editing::ColorCombo *>(child<QComboBox>("TextColorFGCombo"))->setColor(0x0000FF);
    EXPECT_EQ(text->data()->ColorFG, 0x0000FFu);
    static_cast<editing::RadioGroup *>(child<QWidget>("TextJustifyRadioGroup"))->button(1)->click();
    EXPECT_EQ(text->data()->Style, 1);
    QComboBox *faces = child<QComboBox>("TextFontCombo");
    const int serif = faces->findText(QStringLiteral("Liberation Serif"));
    ASSERT_GE(serif, 0);
    // The face list comes from the installed fonts, so the test looks up Liberation Serif and
    // stops early if it is missing.
    faces->setCurrentIndex(serif);
    EXPECT_EQ(text->data()->Font->face(), "Liberation Serif");

    // While the main window fills its lists, changes do nothing.
    bool filling = true;
    // The query is asked when a change arrives. The lambda reads filling by reference, so flipping
    // the bool below switches the editor between ignoring changes and applying them.
    editor->setListsFillingQuery([&filling] { return filling; });
    const int entries = manager()->changes().undoCount();
    child<QCheckBox>("ItalicCheck")->click();
    EXPECT_EQ(manager()->changes().undoCount(), entries);
    // The first italic click is ignored: no entry is recorded and italic is still 0. The second
    // click applies.
    EXPECT_EQ(text->data()->Font->italic, 0);
    filling = false;
    child<QCheckBox>("ItalicCheck")->click();
    EXPECT_EQ(manager()->changes().undoCount(), entries + 1);
}

TEST_F(PropertyEditor, ShapeFieldsApply)
{
    model::SurfaceItem *line = addShape('L', QRect(10, 10, 100, 12));
    select(line);
    // Line type button 2 is stored as LineType 2, and size index 4 is stored as LineSize 5.
    static_cast<editing::RadioGroup *>(child<QWidget>("ShapeLineTypeRadioGroup"))->button(2)->click();
    EXPECT_EQ(line->data()->LineType, 2);
    child<QComboBox>("ShapeLineSizeCombo")->setCurrentIndex(4);
    EXPECT_EQ(line->data()->LineSize, 5);

    // With SaveProperties on, a selected red box is the model for the next box.
    model::SurfaceItem *box = addShape('B', QRect(10, 40, 50, 50));
    box->data()->ColorFG = 0x0000FF;
    select(box);
    EXPECT_EQ(static_cast<editing::ColorCombo *>(child<QComboBox>("ShapeColorFGCombo"))->color(), 0x0000FFu);
    // NewBox takes the selected box's foreground, so the new box gets 0x0000FF too.
    model::SurfaceItem *next = manager()->NewBox(0, 0);
    EXPECT_EQ(next->data()->ColorFG, 0x0000FFu);
}

TEST_F(PropertyEditor, GraphicPageDescribesThePicture)
{
    // A 200 by 100 picture, 8-bit indexed, with a full 256-entry palette and every pixel at index
    // 7, encoded as an 8-bit BMP. The page then reports BMP, 8 bit and the picture's own pixel
    // size instead of the 100 by 50 frame.
    QImage img(200, 100, QImage::Format_Indexed8);
    img.setColorCount(256);
    for (int i = 0; i < 256; ++i)
        img.setColor(i, qRgb(i, 255 - i, 0));
    img.fill(7);
    model::SurfaceItem *g =
        addGraphic(plat::Picture::bitmap(plat::bmp::encodeBmpFile(img, 8)), QRect(10, 10, 100, 50));
    ASSERT_NE(g, nullptr);
    select(g);
    EXPECT_TRUE(tabShown("GraphicSheet"));
    EXPECT_FALSE(tabShown("TextSheet"));
    EXPECT_EQ(editor->currentWidget()->objectName(), "GraphicSheet");
    EXPECT_EQ(child<QLabel>("PicTypeLabel")->text(), "Bitmap (BMP)");
    EXPECT_EQ(child<QLabel>("PicColorDepthLabel")->text(), "8 bit (256 Colors)");
    EXPECT_EQ(child<QLabel>("PicStoreSizeLabel")->text(), "21064 bytes");
    EXPECT_EQ(child<QLabel>("PicSizeLabel")->text(), "200 x 100");
    EXPECT_FALSE(child<QWidget>("PicPropPanel")->isHidden());

    // A graphic takes only the general page.
    child<QCheckBox>("GeneralNonPrintingCheck")->click();
    EXPECT_TRUE(g->data()->nonPrinting());
    EXPECT_EQ(manager()->changes().undoCount(), 1);
}

TEST_F(PropertyEditor, FontDialogChangesTheFontWithOneUndoEntry)
{
    model::SurfaceItem *text = addText(QRect(50, 50, 120, 30));
    select(text);
    const QByteArray before = text->data()->toRecord(100);
    // The callback plays the user in the font dialog: it sets an 18 pt italic Liberation Mono and
    // accepts. ran() later proves that the dialog really opened.
    ModalAnswer<QFontDialog> answer([](QFontDialog *dlg) {
        QFont f(QStringLiteral("Liberation Mono"));
        f.setPointSize(18);
        f.setItalic(true);
        dlg->setCurrentFont(f);
        dlg->accept();
    });
    child<QPushButton>("FontBtn")->click();
    EXPECT_TRUE(answer.ran());
    ASSERT_TRUE(text->data()->Font.has_value());
    EXPECT_EQ(text->data()->Font->face(), "Liberation Mono");
    EXPECT_EQ(text->data()->Font->height, -24); // 18 pt at 96 pixels per inch
    EXPECT_EQ(text->data()->Font->italic, 1);
    // The new face, size and style land in one undo entry, and undoing it restores the saved
    // record.
    EXPECT_EQ(manager()->changes().undoCount(), 1);
    ASSERT_TRUE(manager()->Undo(100));
    EXPECT_EQ(doc->doc()->surface()->findById(text->id())->data()->toRecord(100), before);

    // Cancel changes nothing.
    ModalAnswer<QFontDialog> cancel([](QFontDialog *dlg) { dlg->reject(); });
    // The record after undo is taken through a fresh lookup by id. The object is selected again
    // before the cancelled dialog, which must leave that record as it is.
    const QByteArray now = doc->doc()->surface()->findById(text->id())->data()->toRecord(100);
    select(doc->doc()->surface()->findById(text->id()));
    child<QPushButton>("FontBtn")->click();
    EXPECT_TRUE(cancel.ran());
    EXPECT_EQ(doc->doc()->surface()->findById(text->id())->data()->toRecord(100), now);
}

TEST_F(PropertyEditor, RefillsOnlyWhenTheObjectChangedElsewhere)
{
    model::SurfaceItem *text = addText(QRect(50, 50, 120, 30));
    select(text);
    QPlainTextEdit *memo = child<QPlainTextEdit>("TextMemo");
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    // The caret goes to the end, so "ab" extends "Text" to "Textab". applyTyping then applies the
    // pending typing at once instead of waiting for the pause.
    QTest::keyClicks(memo, QStringLiteral("ab"));
    editor->applyTyping();
    EXPECT_EQ(text->data()->Lines, QStringList{QStringLiteral("Textab")});
    EXPECT_EQ(manager()->changes().undoCount(), 1);
    // The apply does not refill: the caret stays where the user typed.
    EXPECT_EQ(memo->textCursor().position(), 6);

    // A move from elsewhere (here the arrow keys) is picked up at once.
    designEditor()->moveByKey(Qt::Key_Right);
    designEditor()->moveByKey(Qt::Key_Down);
    EXPECT_EQ(child<QLineEdit>("GeneralLeftEdit")->text(), "49");
    EXPECT_EQ(child<QLineEdit>("GeneralTopEdit")->text(), "49");
    // Undo starts with nothing selected, and the pages follow.
    ASSERT_TRUE(designEditor()->Undo());
    EXPECT_EQ(designEditor()->sheetKind(), ' ');
}

TEST_F(PropertyEditor, TypedFieldsApplyOnceOnEnterOnLeavingOrAfterAPause)
{
    model::SurfaceItem *text = addText(QRect(50, 50, 120, 30));
    // The font starts at 8 pt, so an early apply of the typed 1 would show as 1 pt instead of the
    // final 12.
    text->data()->Font = plat::LogFont::fromPoints(QStringLiteral("Liberation Sans"), 8);
    select(text);
    // A 40 ms pause. The two key clicks come in quicker than that, so only one apply follows, and
    // the 200 ms wait lets it run.
    editor->setTypingPause(40);
    QLineEdit *size = child<QComboBox>("TextFontSizeCombo")->lineEdit();

    // "12" typed key by key: nothing applies while the user types, then one change.
    size->setFocus();
    size->selectAll();
    QTest::keyClicks(size, QStringLiteral("1"));
    QTest::keyClicks(size, QStringLiteral("2"));
    EXPECT_EQ(text->data()->Font->points(), 8) << "no 1 pt on the way to 12";
    EXPECT_EQ(manager()->changes().undoCount(), 0);
    EXPECT_TRUE(editor->typingPending());
    waitMs(200);
    EXPECT_EQ(text->data()->Font->points(), 12);
    EXPECT_EQ(manager()->changes().undoCount(), 1);
    EXPECT_FALSE(editor->typingPending());

    // Enter applies at once; so does leaving the field.
    editor->setTypingPause(60000);
    size->selectAll();
    QTest::keyClicks(size, QStringLiteral("20"));
    QTest::keyClick(size, Qt::Key_Return);
    EXPECT_EQ(text->data()->Font->points(), 20);
    EXPECT_EQ(manager()->changes().undoCount(), 2);
    size->selectAll();
    QTest::keyClicks(size, QStringLiteral("14"));
    // A FocusOut event sent straight to the line edit acts as tabbing away without moving the real
    // focus.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(size, &out);
    EXPECT_EQ(text->data()->Font->points(), 14);
    EXPECT_EQ(manager()->changes().undoCount(), 3);

    // A typed value and a click together are one change.
    QLineEdit *left = child<QLineEdit>("GeneralLeftEdit");
    // 100 is typed without Enter and stays pending. The Bold click applies it together with the
    // bold as one entry: left 102 and weight 700.
    left->selectAll();
    QTest::keyClicks(left, QStringLiteral("100"));
    child<QCheckBox>("BoldCheck")->click();
    EXPECT_EQ(manager()->changes().undoCount(), 4);
    EXPECT_EQ(text->left(), 102);
    EXPECT_EQ(text->data()->Font->weight, 700);

    // Typing for one object never lands on the next one selected.
    model::SurfaceItem *other = addText(QRect(50, 120, 120, 30));
    // The pending 5 is applied to the first text when the selection changes, giving it left 7. The
    // other text keeps 50, and nothing is left pending.
    left->selectAll();
    QTest::keyClicks(left, QStringLiteral("5"));
    select(other);
    EXPECT_EQ(text->left(), 7) << "applied to the object it was typed for";
    EXPECT_EQ(other->left(), 50);
    EXPECT_FALSE(editor->typingPending());
}

TEST_F(PropertyEditor, NumberFieldsTakeOnlyNumbersAndNameTheFieldTheyRefuse)
{
    model::SurfaceItem *text = addText(QRect(50, 50, 120, 30));
    select(text);
    // Counter mode with valid digits and start shows the counter fields and leaves no message
    // before the loop.
    child<QRadioButton>("CounterRadio")->click();
    typeInto(child<QLineEdit>("CounterLengthEdit"), QStringLiteral("4"));
    typeInto(child<QLineEdit>("CounterStartEdit"), QStringLiteral("1"));
    EXPECT_TRUE(editor->messageLabel()->isHidden());
    const struct {
        const char *field;
        const char *message;
    } fields[] = {
        {"GeneralLeftEdit", "Left: enter a whole number from -9999 to 9999."},
        {"GeneralTopEdit", "Top: enter a whole number from -9999 to 9999."},
        {"GeneralWidthEdit", "Width: enter a whole number from 0 to 9999."},
        {"GeneralHeightEdit", "Height: enter a whole number from 0 to 9999."},
        {"TextRotationEdit", "The rotation: enter a whole number from -3600 to 3600."},
        {"CounterLengthEdit", "The counter's digits: enter a whole number from 1 to 100."},
        {"CounterStartEdit", "The counter's start: enter a whole number from 0 to 999999999."},
    };
    for (const auto &f : fields) {
        QLineEdit *edit = child<QLineEdit>(f.field);
        // 7x keeps only the 7, because letters are refused as they are typed. Since 7 is valid, no
        // message appears.
        typeInto(edit, QStringLiteral("7x"));
        EXPECT_EQ(edit->text(), "7") << f.field << ": letters are refused";
        EXPECT_TRUE(editor->messageLabel()->isHidden()) << f.field;
        // An empty field is what raises the message with the field's name and range.
        typeInto(edit, QString());
        EXPECT_FALSE(editor->messageLabel()->isHidden()) << f.field;
        EXPECT_EQ(editor->messageLabel()->text(), QString::fromLatin1(f.message));
        // A valid 8 goes in before the next field, so the message label is hidden again when that
        // field is checked.
        typeInto(edit, QStringLiteral("8"));
    }
    // The font size is typed in the size combo's own line edit. "abc" is refused there too and
    // leaves it empty, while the font keeps a positive size.
    QLineEdit *size = child<QComboBox>("TextFontSizeCombo")->lineEdit();
    typeInto(size, QStringLiteral("abc"));
    EXPECT_EQ(size->text(), "");
    EXPECT_EQ(editor->messageLabel()->text(), "The font size: enter a whole number from 1 to 999.");
    EXPECT_GT(text->data()->Font->points(), 0) << "the size stays what it was";
}

TEST_F(PropertyEditor, EveryLabelWithAMnemonicHasABuddy)
{
    // Both forms are built on their own and checked along with the editor.
    editing::TAlignForm align(nullptr, true);
    editing::TMarginForm margins(nullptr, false, {8, 8, 8, 8});
    for (QWidget *w : std::initializer_list<QWidget *>{editor.get(), &align, &margins}) {
        for (QLabel *label : w->findChildren<QLabel *>()) {
            QString text = label->text();
            // && is a literal ampersand in a Qt label, so it is removed first. Any single & left
            // marks a mnemonic, which moves focus only if the label has a buddy.
            text.replace(QLatin1String("&&"), QString());
            if (text.contains(QLatin1Char('&'))) {
                EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString() << " in " << w->objectName().toStdString();
            }
        }
    }
}

TEST_F(PropertyEditor, AFaceTheListLacksIsStillShown)
{
    model::SurfaceItem *text = addText(QRect(50, 50, 120, 30));
    // The font list does not offer this face, yet the combo still shows it. Applying italic keeps
    // the face instead of swapping in a listed one.
    text->data()->Font = plat::LogFont::fromPoints(QStringLiteral("Imaginary Grotesk"), 12);
    select(text);
    QComboBox *faces = child<QComboBox>("TextFontCombo");
    EXPECT_EQ(faces->currentText(), "Imaginary Grotesk");
    // Applying anything else keeps the face.
    child<QCheckBox>("ItalicCheck")->click();
    EXPECT_EQ(text->data()->Font->face(), "Imaginary Grotesk");
}

TEST_F(PropertyEditor, ACounterShowsWhatItsFirstElementPrints)
{
    model::SurfaceItem *text = addText(QRect(50, 50, 120, 30));
    model::SurfaceItem *other = addText(QRect(50, 100, 120, 30));
    select(text);
    auto *memo = child<QPlainTextEdit>("TextMemo");
    child<QRadioButton>("CounterRadio")->click();
    // With digits 4 and start 7, Lines keeps a single counter marker built from the two typed
    // values. The memo shows the first number instead: 7 padded to four digits, 0007.
    typeInto(child<QLineEdit>("CounterLengthEdit"), QStringLiteral("4"));
    typeInto(child<QLineEdit>("CounterStartEdit"), QStringLiteral("7"));
    // The object keeps the counter; its text box shows the first element's number.
    ASSERT_EQ(text->data()->Lines.size(), 1);
    EXPECT_EQ(text->data()->Lines.value(0), vardata::CounterMarker(QStringLiteral("4"), QStringLiteral("7")));
    EXPECT_EQ(memo->toPlainText(), "0007");
    // So does a counter read back when the object is selected again.
    select(other);
    EXPECT_NE(memo->toPlainText(), "0007");
    select(text);
    EXPECT_TRUE(child<QRadioButton>("CounterRadio")->isChecked());
    EXPECT_EQ(memo->toPlainText(), "0007");
    EXPECT_EQ(text->data()->Lines.value(0), vardata::CounterMarker(QStringLiteral("4"), QStringLiteral("7")))
        << "showing the counter changes nothing";
}

TEST_F(PropertyEditor, ABarCodeWithoutRoomForItsBarsSaysSoOnTheSurface)
{
    // A Code 39 bar code in a frame one text line high gets no bars: the surface outlines
    // it and says so. Once the frame is high enough the hint goes; other texts never show it.
    model::SurfaceItem *bar = addText(QRect(40, 40, 200, 30));
    // The word holds the bar code style, Code 39 in the second byte and 1 in the third byte, which
    // is how this file stores Show Text: Yes.
    bar->data()->TextStyle = render::TextStyleBarCode | (render::BarCodeCode39 << 8) | (1u << 16);
    model::SurfaceItem *plain = addText(QRect(40, 120, 200, 30));
    editing::CardPanelView *panel = doc->cardPanel();
    // Counts the pixels in r whose RGB equals the hint color, ignoring alpha, on a fresh grab of
    // the panel. The bounds rectangles are used directly as image coordinates.
    auto hintPixels = [&](const QRect &r) {
        const QImage img = panel->grab().toImage();
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += (img.pixel(x, y) & 0xFFFFFF) == (editing::CardPanelView::kBarCodeHintColor & 0xFFFFFF) ? 1 : 0;
        return n;
    };
    EXPECT_GT(hintPixels(bar->bounds()), 100) << "outline and text";
    EXPECT_EQ(hintPixels(plain->bounds()), 0);
    EXPECT_EQ(editing::CardPanelView::barCodeHintText(), "Enlarge to show the bar code");
    // At a height of 80 there is room for the bars, and no hint pixel remains.
    bar->setBounds(40, 40, 200, 80);
    EXPECT_EQ(hintPixels(bar->bounds()), 0);
}

TEST_F(PropertyEditor, QrCodeTypeOffersTheErrorCorrectionAndRoom)
{
    model::SurfaceItem *text = addText(QRect(50, 50, 120, 30));
    select(text);
    // Bar Code with Show Text set to Yes gives a known starting word: 2 | 1 << 16.
    child<QComboBox>("TextStyleCombo")->setCurrentIndex(2); // Bar Code: PostNet, no text
    QComboBox *type = child<QComboBox>("TextParam1Combo");
    QComboBox *level = child<QComboBox>("TextParam3Combo");
    EXPECT_TRUE(level->isHidden());
    child<QComboBox>("TextParam2Combo")->setCurrentIndex(1); // Show Text: Yes

    const int entries = manager()->changes().undoCount();
    // QR Code is type 3 in the second byte. Choosing it shows the third parameter as Error
    // Correction at M and keeps Show Text. It leaves the fourth byte at 0, so 0 is what M reads
    // as.
    type->setCurrentIndex(type->findText(QStringLiteral("QR Code")));
    EXPECT_FALSE(level->isHidden());
    EXPECT_FALSE(child<QLabel>("TextParam3Label")->isHidden());
    EXPECT_EQ(child<QLabel>("TextParam3Label")->text(), "Error Correction:");
    EXPECT_EQ(level->currentText(), "M");
    EXPECT_EQ(child<QComboBox>("TextParam2Combo")->currentText(), "Yes") << "the other choice stays";
    EXPECT_EQ(text->data()->TextStyle, 2u | (3u << 8) | (1u << 16));
    // A frame 30 pixels high is no room for a code: it grows to 0.75 inch plus the text
    // line, in the same undo entry.
    EXPECT_GE(text->height(), 75);
    EXPECT_EQ(text->width(), 120);
    EXPECT_EQ(manager()->changes().undoCount(), entries + 1);

    // H stores 3 in the fourth byte.
    level->setCurrentIndex(level->findText(QStringLiteral("H")));
    EXPECT_EQ(text->data()->TextStyle, 2u | (3u << 8) | (1u << 16) | (3u << 24));
    // Shown again, the object's level is selected.
    select(nullptr);
    select(text);
    EXPECT_EQ(child<QComboBox>("TextParam3Combo")->currentText(), "H");
    // Another type drops the error correction from the word.
    type->setCurrentIndex(type->findText(QStringLiteral("Code 39")));
    EXPECT_TRUE(level->isHidden());
    EXPECT_EQ(text->data()->TextStyle, 2u | (2u << 8) | (1u << 16));
}
