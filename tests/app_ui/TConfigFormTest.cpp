/*
 * Drives the options dialog through its named child widgets. Each test builds a TConfigForm over a
 * TAppOptions record, changes controls, presses buttons by object name, then checks both the
 * widgets and the record. The form works on its own copy of the values and writes them back only
 * when OK passes validation, so Cancel and a refused OK leave the record as it was. Modal prompts
 * go through the form's showError, confirm and pickFolder hooks. The tests set these to lambdas
 * that record what was asked and return a chosen answer, so no real box ever blocks a test.
 */
#include "app/ui/TConfigForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using settings::TAppOptions;
using app::TConfigForm;

namespace {

// Looks up a child by object name. It uses EXPECT_NE rather than ASSERT_NE because gtest's fatal
// assertions only compile in functions returning void. A missing widget is reported and nullptr is
// handed back to the caller.
template <typename T>
T *child(const TConfigForm &form, const char *name)
{
    T *w = form.findChild<T *>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// An ASSERT here returns from this helper only, not from the calling test. A disabled button is
// reported rather than clicked, since click() on a disabled QPushButton emits nothing and the test
// would silently check stale state.
void click(const TConfigForm &form, const char *name)
{
    QPushButton *b = child<QPushButton>(form, name);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isEnabled()) << name;
    b->click();
}

// Every field set here differs from its default. SelectReturn and ShowGrid are left at their
// defaults, so the next test also sees those defaults in the controls.
TAppOptions sample()
{
    TAppOptions o;
    o.PromptOnDelete = false;
    o.MetricUnits = true;
    o.ShowDesignWizard = false;
    o.GridSize = 12;
    o.SnapToGrid = true;
    o.CropMarks = true;
    o.SetOrientation = false;
    o.GraphicFolder = "/pics";
    o.DocumentsFolder = "/docs";
    o.CustomTexts = {"one", "two", "three"};
    // No control in these tests shows this colour. Only the whole-record comparison after OK
    // notices if it is lost.
    o.CustomColors[4] = 0x123456;
    return o;
}

// Reads the custom texts top to bottom. The list check in the loop condition yields an empty
// result instead of dereferencing a missing widget.
QStringList listTexts(const TConfigForm &form)
{
    QStringList out;
    QListWidget *list = child<QListWidget>(form, "CustomFieldList");
    for (int i = 0; list && i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

TEST(ConfigForm, PagesAndControlsCarryTheirNamesAndCaptions)
{
    TAppOptions o;
    TConfigForm form(nullptr, o);
    EXPECT_EQ(form.windowTitle(), "Options");
    QTabWidget *pages = child<QTabWidget>(form, "PageControl");
    ASSERT_NE(pages, nullptr);
    QStringList tabs;
    for (int i = 0; i < pages->count(); ++i)
        tabs << pages->tabText(i);
    // Page order matters: the grid test later relies on index 0 being General and on the grid page
    // being a separate sheet.
    EXPECT_EQ(tabs, (QStringList{"&General", "G&rid", "&Printing", "&Custom Text", "&Folders"}));

    // Captions include the & mnemonic marker, so a changed access key fails the comparison as well
    // as changed wording.
    const struct { const char *name, *caption; } checks[] = {
        {"PromptDeleteCheck", "&Prompt when deleting objects"},
        {"ReturnSelectCheck", "&Return to the select tool automatically"},
        {"MetricUnitsCheck", "&Metric units"},
        {"ReduceGraphicsCheck", "Reduce &graphics to 256 colors"},
        {"ShowDesignWizardCheck", "&Show the design wizard when the application starts"},
        {"SavePropertiesCheck", "&Use last selected object's properties for the next object inserted"},
        {"DisplayGridCheck", "&Display grid"},
        {"SnapToGridCheck", "&Snap to grid"},
        {"CropMarksCheck", "&Print crop marks"},
        {"SetOrientationCheck", "&Set printer orientation and paper size automatically"},
    };
    // The if skips a missing control, because child has already recorded that failure.
    for (const auto &c : checks)
        if (QCheckBox *w = child<QCheckBox>(form, c.name)) {
            EXPECT_EQ(w->text(), c.caption);
        }
    const struct { const char *name, *caption; } buttons[] = {
        {"OkBtn", "&OK"}, {"CancelBtn", "&Cancel"}, {"HelpBtn", "&Help"},
        {"DeleteBtn", "&Delete"}, {"AddBtn", "&Add"}, {"NewBtn", "&New"},
        {"GraphicsFolderBtn", "..."}, {"DocumentsFolderBtn", "..."},
    };
    for (const auto &b : buttons)
        if (QPushButton *w = child<QPushButton>(form, b.name)) {
            EXPECT_EQ(w->text(), b.caption);
        }
    const struct { const char *name, *caption; } labels[] = {
        {"GridSizeLabel", "&Grid Size (pixels):"},
        {"GraphicsFolderLabel", "Graphics folder:"},
        {"DocumentsFolderLabel", "Documents folder:"},
        {"CustomTextNoteLabel", "Custom Text is text you can easily re-use in your design with any text object."},
    };
    for (const auto &l : labels)
        if (QLabel *w = child<QLabel>(form, l.name)) {
            EXPECT_EQ(w->text(), l.caption);
        }
    // The folders note is matched only by its opening words, but its text colour must be red
    // through the WindowText palette role.
    QLabel *note = child<QLabel>(form, "FoldersNoteLabel");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->text().startsWith("Specify the folders where you normally store"));
    EXPECT_EQ(note->palette().color(QPalette::WindowText), QColor(Qt::red));
    // These two are only looked up, so the test fails if either widget is missing.
    child<QLineEdit>(form, "GridSizeEdit");
    child<QPlainTextEdit>(form, "CustomFieldMemo");
}

TEST(ConfigForm, ControlsStartFromTheRecordAndOkWithoutChangesKeepsIt)
{
    TAppOptions o = sample();
    TConfigForm form(nullptr, o);
    EXPECT_FALSE(child<QCheckBox>(form, "PromptDeleteCheck")->isChecked());
    // The sample never sets SelectReturn, so the box shows the default, which is on.
    EXPECT_TRUE(child<QCheckBox>(form, "ReturnSelectCheck")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(form, "MetricUnitsCheck")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(form, "ShowDesignWizardCheck")->isChecked());
    EXPECT_EQ(child<QLineEdit>(form, "GridSizeEdit")->text(), "12");
    // ShowGrid is also left at its default (off), so the box starts clear.
    EXPECT_FALSE(child<QCheckBox>(form, "DisplayGridCheck")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(form, "SnapToGridCheck")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(form, "CropMarksCheck")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(form, "SetOrientationCheck")->isChecked());
    EXPECT_EQ(child<QLineEdit>(form, "GraphicsFolderEdit")->text(), "/pics");
    EXPECT_EQ(child<QLineEdit>(form, "DocumentsFolderEdit")->text(), "/docs");
    EXPECT_EQ(listTexts(form), (QStringList{"one", "two", "three"}));
    // The memo starts empty, so Add is disabled before anything is typed.
    EXPECT_FALSE(child<QPushButton>(form, "AddBtn")->isEnabled());

    click(form, "OkBtn");
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // OK without edits must return a record equal to the sample in every field, including the
    // colour no control shows.
    EXPECT_EQ(o, sample());
}

TEST(ConfigForm, OkCopiesEveryControlBack)
{
    TAppOptions o;
    TConfigForm form(nullptr, o);
    // Each check box is flipped once, so every boolean expected below is the opposite of its
    // default.
    for (const char *name : {"PromptDeleteCheck", "ReturnSelectCheck", "MetricUnitsCheck", "ReduceGraphicsCheck",
                             "ShowDesignWizardCheck", "SavePropertiesCheck", "DisplayGridCheck",
                             "SnapToGridCheck", "CropMarksCheck", "SetOrientationCheck"})
        child<QCheckBox>(form, name)->toggle();
    child<QLineEdit>(form, "GridSizeEdit")->setText("20");
    // Leading and trailing spaces must survive: folder text is copied back without trimming.
    child<QLineEdit>(form, "GraphicsFolderEdit")->setText("  typed as is ");
    child<QLineEdit>(form, "DocumentsFolderEdit")->setText("/d");
    click(form, "OkBtn");
    // This starts from defaults, so CustomTexts and the colours must also come back unchanged for
    // the comparison to hold.
    TAppOptions expected;
    expected.PromptOnDelete = false;
    expected.SelectReturn = false;
    expected.MetricUnits = true;
    expected.ReduceColor = true; // off by default: the toggle switched it on
    expected.ShowDesignWizard = false;
    expected.SaveProperties = false;
    expected.GridSize = 20;
    expected.ShowGrid = true;
    expected.SnapToGrid = true;
    expected.CropMarks = true;
    expected.SetOrientation = false;
    expected.GraphicFolder = "  typed as is ";
    expected.DocumentsFolder = "/d";
    EXPECT_EQ(o, expected);
}

// A grid size that is no whole number from 1 to 32 is refused with a message that names
// the field; the dialog stays open and the record keeps its value. Letters cannot be typed.
TEST(ConfigForm, GridSizeIsCheckedOnOk)
{
    // An expected value of 0 means refusal. 1 and 32 are the inclusive bounds, 0 and 33 fall just
    // outside, and " 7 " shows surrounding spaces are ignored.
    const struct { const char *text; int expected; } cases[] = {
        {"abc", 0}, {"0", 0}, {"-3", 0}, {"", 0}, {"33", 0}, {"1", 1}, {"32", 32}, {" 7 ", 7}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        TAppOptions o;
        o.GridSize = 12;
        o.ShowGrid = false;
        TConfigForm form(nullptr, o);
        QStringList errors;
        // Collects error messages in place of a message box.
        form.showError = [&](const QString &m) { errors << m; };
        // Changing a second control lets the test prove that a refused OK copies back no field at
        // all, not only the grid size.
        child<QCheckBox>(form, "DisplayGridCheck")->setChecked(true);
        // Starting on the first page shows that the refusal itself switches to the grid page.
        child<QTabWidget>(form, "PageControl")->setCurrentIndex(0);
        // setText bypasses the edit's keystroke validator, so "abc" and "-3" actually reach the
        // check on OK.
        child<QLineEdit>(form, "GridSizeEdit")->setText(c.text);
        click(form, "OkBtn");
        if (c.expected) {
            EXPECT_TRUE(errors.isEmpty());
            EXPECT_EQ(form.result(), QDialog::Accepted);
            EXPECT_EQ(o.GridSize, c.expected);
        } else {
            EXPECT_EQ(errors, QStringList{"Please enter a grid size between 1 and 32 pixels."});
            EXPECT_NE(form.result(), QDialog::Accepted);
            EXPECT_EQ(o.GridSize, 12);
            EXPECT_FALSE(o.ShowGrid) << "nothing is copied back";
            EXPECT_EQ(child<QTabWidget>(form, "PageControl")->currentWidget()->objectName(), "GridSheet");
        }
    }

    TAppOptions o;
    TConfigForm form(nullptr, o);
    QLineEdit *edit = child<QLineEdit>(form, "GridSizeEdit");
    edit->clear();
    // keyClicks goes through the validator one key at a time. From "a1b6c" only the digits 1 and 6
    // are accepted, giving "16".
    QTest::keyClicks(edit, QStringLiteral("a1b6c"));
    EXPECT_EQ(edit->text(), "16");
}

TEST(ConfigForm, CustomTextAddNewAndDelete)
{
    TAppOptions o = sample();
    TConfigForm form(nullptr, o);
    QStringList asked;
    bool answer = false;
    // Records each question and returns the current answer, which the test flips from No to Yes.
    form.confirm = [&](const QString &q) { asked << q; return answer; };
    QPlainTextEdit *memo = child<QPlainTextEdit>(form, "CustomFieldMemo");
    QPushButton *add = child<QPushButton>(form, "AddBtn");
    QListWidget *list = child<QListWidget>(form, "CustomFieldList");

    memo->insertPlainText("four");
    // Any text in the memo enables Add.
    EXPECT_TRUE(add->isEnabled());
    click(form, "AddBtn");
    EXPECT_EQ(listTexts(form), (QStringList{"one", "two", "three", "four"}));
    EXPECT_FALSE(add->isEnabled());             // Add disables itself, memo keeps its text
    EXPECT_EQ(memo->toPlainText(), "four");
    // A further edit re-enables Add, even though the earlier text was already added.
    memo->insertPlainText("!");
    EXPECT_TRUE(add->isEnabled());
    // New empties the memo, which disables Add again.
    click(form, "NewBtn");
    EXPECT_TRUE(memo->toPlainText().isEmpty());
    EXPECT_FALSE(add->isEnabled());

    // Nothing selected: Delete does nothing and asks nothing.
    list->clearSelection();
    // Both the selection and the current row are cleared, so neither can make Delete act.
    list->setCurrentRow(-1);
    click(form, "DeleteBtn");
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(list->count(), 4);

    // Row 1 is "two". With the answer No, the question is asked once and the count stays at 4.
    list->setCurrentRow(1);
    click(form, "DeleteBtn");                   // answered No
    EXPECT_EQ(asked, QStringList{"Delete the selected text.\n\nAre you sure?"});
    EXPECT_EQ(list->count(), 4);
    // With Yes, "two" is removed, leaving one, three, four.
    answer = true;
    click(form, "DeleteBtn");
    EXPECT_EQ(listTexts(form), (QStringList{"one", "three", "four"}));

    // The record is untouched until OK.
    EXPECT_EQ(o.CustomTexts, sample().CustomTexts);
    // The edited list reaches the record only through OK.
    click(form, "OkBtn");
    EXPECT_EQ(o.CustomTexts, (QStringList{"one", "three", "four"}));
}

TEST(ConfigForm, CancelLeavesTheRecordAsItWas)
{
    TAppOptions o = sample();
    TConfigForm form(nullptr, o);
    // Always answers Yes, so Delete really removes row 0 before the Cancel.
    form.confirm = [](const QString &) { return true; };
    child<QPlainTextEdit>(form, "CustomFieldMemo")->insertPlainText("added");
    click(form, "AddBtn");
    child<QListWidget>(form, "CustomFieldList")->setCurrentRow(0);
    click(form, "DeleteBtn");
    child<QCheckBox>(form, "MetricUnitsCheck")->toggle();
    // "3" is a valid grid size, so only Cancel keeps it out of the record.
    child<QLineEdit>(form, "GridSizeEdit")->setText("3");
    click(form, "CancelBtn");
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(o, sample());
}

TEST(ConfigForm, FolderButtonsStartAtTheEditAndWriteTheChoice)
{
    TAppOptions o = sample();
    TConfigForm form(nullptr, o);
    QStringList starts;
    QString choice = "/chosen/graphics";
    // The hook receives the edit's current text as the starting folder and returns the chosen
    // path; an empty return stands for a cancelled picker.
    form.pickFolder = [&](const QString &start) { starts << start; return choice; };
    click(form, "GraphicsFolderBtn");
    EXPECT_EQ(child<QLineEdit>(form, "GraphicsFolderEdit")->text(), "/chosen/graphics");
    choice.clear();                               // cancelled picker leaves the edit alone
    click(form, "DocumentsFolderBtn");
    EXPECT_EQ(child<QLineEdit>(form, "DocumentsFolderEdit")->text(), "/docs");
    // The second start is "/docs", the edit's text, because the cancelled pick left it unchanged.
    EXPECT_EQ(starts, (QStringList{"/pics", "/docs"}));
}

TEST(ConfigForm, HelpAsksForTheDialogsTopic)
{
    TAppOptions o;
    TConfigForm form(nullptr, o);
    QList<int> topics;
    // Help is reported through the helpRequested signal, carrying an integer context.
    QObject::connect(&form, &TConfigForm::helpRequested, [&](int context) { topics << context; });
    click(form, "HelpBtn");
    // Exactly one emission is expected, carrying the value 119.
    EXPECT_EQ(topics, QList<int>{119});
}
