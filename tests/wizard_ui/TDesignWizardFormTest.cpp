// The Design Wizard dialog driven through its named widgets: the pages by template kind,
// the preview with the typed or picked details, backgrounds, and what New makes of the
// answer in the main window.
#include "../wizard/WizardTestSupport.h"
#include "ModalDialogs.h"

#include "app/HelpTopics.h"
#include "app/ui/HelpDispatch.h"
#include "app/ui/TMainForm.h"
#include "contacts/TBinaryDataSet.h"
#include "contacts/PersonalData.h"
#include "contacts/ui/TPDBForm.h"
#include "document/ui/TMDIChildForm.h"
#include "layout/ui/TLayoutsForm.h"
#include "pictures/PictureHelpers.h"
#include "pictures/ui/TPickPicForm.h"
#include "wizard/ui/TDesignWizardForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace wizardtests;
using testsupport::ModalAnswer;
using testsupport::waitMs;
using wizard::Page;
using wizard::TDesignWizardForm;

namespace {

// Looks up a descendant widget by object name. A missing one is recorded as a non-fatal failure
// that carries the name, and the test goes on with null returned.
template <typename T>
T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// ASSERT inside a void helper ends only this helper, so the calling test carries on after a failed
// press. Checking that the button is enabled turns a press on a disabled button, which
// QAbstractButton::click ignores, into a reported failure.
void click(QWidget *w, const char *name)
{
    QPushButton *b = child<QPushButton>(w, name);
    ASSERT_NE(b, nullptr) << name;
    ASSERT_TRUE(b->isEnabled()) << name;
    b->click();
}

// Single-string texts on a surface, bottom to top.
QStringList texts(const model::SurfaceModel &s)
{
    // Keeps only items that have data, are texts, and hold exactly one entry in Lines; shapes and
    // pictures drop out. One entry may itself hold a line break, as "1 High St\r\nLeeds" does in
    // the card tests.
    QStringList out;
    for (const auto &item : s.items())
        if (item->data() && item->data()->isText() && item->data()->Lines.size() == 1)
            out.append(item->data()->Lines.first());
    return out;
}

// Writes a solid 105 x 60 picture of one colour. A failed save is only an EXPECT, and the path is
// returned either way so calls can be used inline.
QString pngFile(const QString &path, QColor colour)
{
    QImage img(105, 60, QImage::Format_RGB32);
    img.fill(colour);
    EXPECT_TRUE(img.save(path, "PNG"));
    return path;
}

// Both template kinds hold these four marker texts. Comparisons with this list depend on order,
// because texts() reads the surface bottom to top.
const QStringList kMarkers{QStringLiteral("NAME"), QStringLiteral("COMPANY"), QStringLiteral("ADDRESS"),
                           QStringLiteral("USER1")};

// A template library: category Cards with a business-card template (kind 4) listed first
// and a plain one (kind 0), both holding the same marker texts, and one background.
struct Library {
    // Lays out the tree the wizard expects under the program folder:
    // Template/Standard/<category>/<name>.cct and a Background folder holding one blue PNG, (20,
    // 60, 200).
    explicit Library(const QString &root)
    {
        card = writeTo(root + "/Template/Standard/Cards/A Business.cct", 4);
        plain = writeTo(root + "/Template/Standard/Cards/B Plain.cct", 0);
        QDir().mkpath(root + "/Background");
        background = pngFile(root + "/Background/Deep Blue.png", QColor(20, 60, 200));
    }
    // Parent folders are made first because writeFile is given the full path. The layout defaults
    // to the support's card layout, so a different shape, such as a tall card, needs an explicit
    // layout.
    static QString writeTo(const QString &path, int kind, const layout::LayoutRecord &layout = cardLayout())
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        EXPECT_TRUE(testsupport::writeFile(path, templateBytes(kind, kMarkers, layout)));
        return path;
    }
    QString card, plain, background;
};

class Wizard : public ::testing::Test {
protected:
    // Passing false leaves the library to the caller, or skips it so the template folders are
    // absent. show() followed by processEvents lets the pages and the preview get their geometry
    // before any test reads positions or visibility.
    void open(bool withLibrary = true)
    {
        if (withLibrary)
            library = std::make_unique<Library>(tree.path());
        form = std::make_unique<TDesignWizardForm>(nullptr, &answer, false, false, programFolder(tree.path()));
        form->show();
        QApplication::processEvents();
    }
    // Next until `page` is shown (at most five presses).
    void nextTo(Page page)
    {
        for (int i = 0; i < 5 && form->page() != page; ++i)
            click(form.get(), "NextBtn");
        ASSERT_EQ(form->page(), page);
    }
    QStringList previewTexts() const { return texts(form->preview().surface()); }
    // Found directly rather than through child(), so a missing panel yields null without adding a
    // failure of its own.
    QWidget *cardPanel() const { return form->findChild<QWidget *>(QStringLiteral("PreviewCardPanel")); }

    Tree tree;
    std::unique_ptr<Library> library;
    wizard::WizardAnswer answer;
    // Declared after answer, so the form, which holds a pointer to answer, is destroyed before
    // answer is.
    std::unique_ptr<TDesignWizardForm> form;
};

} // namespace

// Without a library the template page has empty lists and no preview, and Next stays put. Back
// then returns to the first page, where Back is disabled again.
TEST_F(Wizard, WithoutTemplateFoldersNextWaitsOnTheTemplatePageAndBackReturnsToStepOne)
{
    open(false);
    EXPECT_EQ(form->windowTitle(), "Design Wizard");
    EXPECT_FALSE(child<QPushButton>(form.get(), "BackBtn")->isEnabled());
    const auto options = child<QWidget>(form.get(), "OptionRadioGroup")->findChildren<QRadioButton *>();
    ASSERT_EQ(options.size(), 3);
    EXPECT_EQ(options.at(0)->text(), "Create a Design from a Template");
    EXPECT_TRUE(options.at(0)->isChecked());
    EXPECT_STREQ(app::visibleHelpContext(form.get()).key, "wizard-choice");
    click(form.get(), "NextBtn");
    EXPECT_EQ(form->page(), Page::Template);
    EXPECT_STREQ(app::visibleHelpContext(form.get()).key, "wizard-template");
    EXPECT_EQ(child<QComboBox>(form.get(), "CategoryCombo")->count(), 0);
    EXPECT_EQ(child<QListWidget>(form.get(), "TemplateList")->count(), 0);
    EXPECT_EQ(child<QListWidget>(form.get(), "BackgroundList")->count(), 0);
    EXPECT_FALSE(cardPanel()->isVisible());
    click(form.get(), "NextBtn");
    EXPECT_EQ(form->page(), Page::Template) << "no template, no next page";
    click(form.get(), "BackBtn");
    EXPECT_EQ(form->page(), Page::Option);
    EXPECT_FALSE(child<QPushButton>(form.get(), "BackBtn")->isEnabled());
}

// Options 1 and 2 accept the dialog on the first Next. The stale templateFile shows that the form
// clears it for these choices.
TEST_F(Wizard, TheLayoutAndOpenChoicesCloseAtOnceAndCancelLeavesTheAnswerAlone)
{
    for (int option : {1, 2}) {
        SCOPED_TRACE(option);
        // Resetting answer and calling open() again replaces the previous form, so each option
        // starts from a fresh dialog.
        answer = wizard::WizardAnswer();
        answer.templateFile = QStringLiteral("left over");
        open();
        child<QWidget>(form.get(), "OptionRadioGroup")->findChildren<QRadioButton *>().at(option)->click();
        click(form.get(), "NextBtn");
        EXPECT_EQ(form->result(), QDialog::Accepted);
        EXPECT_EQ(answer.choice, option);
        EXPECT_TRUE(answer.templateFile.isEmpty());
    }

    // Cancel after a template was previewed with a background and typed details.
    answer = wizard::WizardAnswer();
    // Preset so the test can show that Cancel leaves even choice unchanged, while other fields set
    // during the session stay at their defaults.
    answer.choice = wizard::ChoicePickLayout;
    open();
    nextTo(Page::Background);
    child<QListWidget>(form.get(), "BackgroundList")->setCurrentRow(0);
    click(form.get(), "NextBtn");
    child<QLineEdit>(form.get(), "CardCompanyEdit")->setText(QStringLiteral("Acme"));
    click(form.get(), "Update2Btn");
    click(form.get(), "CancelBtn");
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_EQ(answer.choice, wizard::ChoicePickLayout);
    EXPECT_TRUE(answer.templateFile.isEmpty());
    EXPECT_EQ(answer.templateKind, 0);
    EXPECT_TRUE(answer.substitution.background.isNull());
    for (const QString &v : answer.substitution.values)
        EXPECT_TRUE(v.isEmpty());
}

// The business-card template is row 0 and is previewed as soon as the template page opens. Typed
// details replace their markers only after Update2Btn is pressed.
TEST_F(Wizard, BusinessCardDataShowsTheTypedCompanyInThePreviewAndAnEmptyFieldKeepsItsMarker)
{
    open();
    click(form.get(), "NextBtn");
    ASSERT_EQ(child<QComboBox>(form.get(), "CategoryCombo")->currentText(), "Cards");
    auto *list = child<QListWidget>(form.get(), "TemplateList");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "A Business");
    EXPECT_EQ(list->currentRow(), 0);
    // The first template is previewed at once, inside the preview area.
    ASSERT_TRUE(cardPanel()->isVisible());
    EXPECT_TRUE(form->previewAreaRect().contains(cardPanel()->geometry()));
    // The panel's top-left corner sits exactly at the left and top of the preview's fit rectangle.
    EXPECT_EQ(cardPanel()->geometry().topLeft(), QPoint(form->preview().fit().left, form->preview().fit().top));
    EXPECT_EQ(previewTexts(), kMarkers);

    nextTo(Page::Card);
    EXPECT_STREQ(app::visibleHelpContext(form.get()).key, "wizard-details") << "Help opens the page's own section";
    child<QLineEdit>(form.get(), "CardCompanyEdit")->setText(QStringLiteral("Acme Ltd"));
    child<QPlainTextEdit>(form.get(), "CardAddressMemo")->setPlainText(QStringLiteral("1 High St\nLeeds"));
    click(form.get(), "Update2Btn");
    // NAME was left empty, so its marker stays. The memo's "\n" reaches the surface as "\r\n".
    EXPECT_EQ(previewTexts(), (QStringList{"NAME", "Acme Ltd", "1 High St\r\nLeeds", "USER1"}));
    click(form.get(), "NextBtn");
    EXPECT_EQ(form->page(), Page::Finish);
    EXPECT_EQ(child<QPushButton>(form.get(), "NextBtn")->text(), "&Finish");
    click(form.get(), "BackBtn");
    EXPECT_EQ(form->page(), Page::Card) << "back from the finish goes to the card page";
    // Card page to Finish, then the Finish press accepts the dialog.
    click(form.get(), "NextBtn");
    click(form.get(), "NextBtn");
    ASSERT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(answer.choice, wizard::ChoiceTemplate);
    EXPECT_EQ(answer.templateFile, library->card);
    EXPECT_EQ(answer.templateKind, 4);
    EXPECT_EQ(answer.substitution.values[wizard::MarkerCompany], "Acme Ltd");
    EXPECT_EQ(answer.substitution.values[wizard::MarkerName], "");
    EXPECT_TRUE(answer.substitution.background.isNull());
}

// The tall template is written into the same category as a third file. open(false) follows because
// the library already exists and open(true) would rebuild it.
TEST_F(Wizard, WideAndTallTemplatesFillTheirSideOfThePreviewArea)
{
    library = std::make_unique<Library>(tree.path());
    Library::writeTo(tree.path("Template/Standard/Cards/C Tall.cct"), 0, cardLayout(true));
    open(false);
    click(form.get(), "NextBtn");
    const QRect area = form->previewAreaRect();
    // The area lies beside the pages, inside the wizard.
    EXPECT_GE(area.left(), child<QWidget>(form.get(), "LeftPanel")->geometry().right());
    EXPECT_LE(area.right(), form->width());
    EXPECT_GT(area.width(), 300);
    // Row 0 is the 3.5 x 2 in business card and row 2 the 2 x 3.5 in tall one, so each row checks
    // a different side of the area being filled.
    for (int row : {0, 2}) {
        SCOPED_TRACE(row);
        child<QListWidget>(form.get(), "TemplateList")->setCurrentRow(row);
        ASSERT_TRUE(cardPanel()->isVisible());
        const QRect card = cardPanel()->geometry();
        EXPECT_TRUE(area.contains(card));
        // The zoom is a whole percentage: up to 3.5 pixels short of the side it fills.
        if (row == 0) { // 3.5 x 2 in: the width less 10, centred up and down
            // A tolerance of 4 covers the whole-percentage zoom, which can fall up to 3.5 pixels
            // short, as the comment above notes.
            EXPECT_NEAR(card.width(), area.width() - 10, 4);
            EXPECT_NEAR(card.center().y(), area.center().y(), 2);
        } else { // 2 x 3.5 in: the height less 10, centred across
            EXPECT_NEAR(card.height(), area.height() - 10, 4);
            EXPECT_NEAR(card.center().x(), area.center().x(), 2);
        }
    }
}

// Typed details are visible while the business card is previewed. Choosing the plain template must
// show its markers again, and kind 0 must skip the card page on the way forward and on the way
// back.
TEST_F(Wizard, ANoneTemplateSkipsTheCardPageAndKeepsItsMarkersEvenAfterDetailsWereTyped)
{
    open();
    nextTo(Page::Card);
    child<QLineEdit>(form.get(), "CardCompanyEdit")->setText(QStringLiteral("Acme Ltd"));
    child<QLineEdit>(form.get(), "CardNameEdit")->setText(QStringLiteral("Ada Quill"));
    click(form.get(), "Update2Btn");
    ASSERT_TRUE(previewTexts().contains("Acme Ltd"));
    // Back to the templates, the plain one chosen: its preview shows the markers.
    click(form.get(), "BackBtn");
    click(form.get(), "BackBtn");
    ASSERT_EQ(form->page(), Page::Template);
    child<QListWidget>(form.get(), "TemplateList")->setCurrentRow(1);
    EXPECT_EQ(previewTexts(), kMarkers);
    // Template to Background, then straight to Finish with no Card page.
    click(form.get(), "NextBtn");
    click(form.get(), "NextBtn");
    EXPECT_EQ(form->page(), Page::Finish) << "no card page for a template without card data";
    EXPECT_EQ(child<QPushButton>(form.get(), "NextBtn")->text(), "&Finish");
    click(form.get(), "BackBtn");
    EXPECT_EQ(form->page(), Page::Background);
    click(form.get(), "NextBtn");
    click(form.get(), "NextBtn");
    ASSERT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(answer.templateFile, library->plain);
    EXPECT_EQ(answer.templateKind, 0);
    for (const QString &v : answer.substitution.values)
        EXPECT_TRUE(v.isEmpty()) << v.toStdString();

    // Opening the plain template with the all-empty substitution from the answer leaves every
    // marker text as written.
    document::DesignDocument doc;
    ASSERT_EQ(doc.openTemplate(answer.templateFile, &answer.substitution, 1), files::ResultOk);
    EXPECT_EQ(texts(*doc.surface()), kMarkers);
}

TEST_F(Wizard, ABackgroundChosenThenClearedFinishesWithoutOneAndOneKeptGoesIntoTheAnswer)
{
    open();
    nextTo(Page::Background);
    auto *list = child<QListWidget>(form.get(), "BackgroundList");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "Deep Blue.png");
    EXPECT_TRUE(list->selectedItems().isEmpty()) << "nothing selected at first";
    EXPECT_FALSE(form->preview().backgroundChosen()) << "showing the page chooses no background";
    // Snapshot taken before any background is chosen. At the sample point it is white.
    const QImage before = static_cast<wizard::PreviewCardPanel *>(cardPanel())->image();
    list->setCurrentRow(0);
    EXPECT_TRUE(form->preview().backgroundChosen());
    const QImage shown = static_cast<wizard::PreviewCardPanel *>(cardPanel())->image();
    ASSERT_FALSE(shown.isNull());
    // Three quarters across and halfway down lies inside the margins and away from the marker
    // texts, so only the background shows there.
    const QPoint middle(shown.width() * 3 / 4, shown.height() / 2); // inside the margins, clear of the texts
    EXPECT_EQ(before.pixelColor(middle), QColor(Qt::white));
    // Loose bounds instead of an exact match allow the (20, 60, 200) picture to be scaled into the
    // preview.
    EXPECT_LT(shown.pixelColor(middle).red(), 60) << "the preview shows the background";
    EXPECT_GT(shown.pixelColor(middle).blue(), 150);

    // NoBackgroundBtn clears the list selection as well as the preview's background. The Finish
    // that follows must leave the answer's background null.
    click(form.get(), "NoBackgroundBtn");
    EXPECT_FALSE(form->preview().backgroundChosen());
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_EQ(static_cast<wizard::PreviewCardPanel *>(cardPanel())->image().pixelColor(middle), QColor(Qt::white));
    nextTo(Page::Finish);
    click(form.get(), "NextBtn");
    ASSERT_EQ(form->result(), QDialog::Accepted);
    EXPECT_TRUE(answer.substitution.background.isNull());

    // The picture dialog's picture, kept to the end, goes into the answer.
    answer = wizard::WizardAnswer();
    open();
    nextTo(Page::Background);
    const QString green = pngFile(tree.path("green.png"), QColor(10, 180, 40));
    // The handler is meant to run on the picture dialog that BackgroundBtn opens; ran() then
    // confirms that the dialog appeared.
    ModalAnswer<pictures::TPickPicForm> pick([&green](pictures::TPickPicForm *dlg) {
        dlg->loadFile(green);
        dlg->accept();
    });
    click(form.get(), "BackgroundBtn");
    EXPECT_TRUE(pick.ran());
    EXPECT_TRUE(form->preview().backgroundChosen());
    nextTo(Page::Finish);
    click(form.get(), "NextBtn");
    ASSERT_FALSE(answer.substitution.background.isNull());
    const QImage kept = pictures::decodePicture(answer.substitution.background);
    // PNG keeps colours exactly, so the decoded centre pixel must equal the green that was
    // written.
    EXPECT_EQ(kept.pixelColor(kept.width() / 2, kept.height() / 2), QColor(10, 180, 40));
}

TEST_F(Wizard, PickFillsTheDetailsFromTheShownContactAndCancelKeepsThem)
{
    {
        // The block ends the dataset's life before the wizard opens the same personal data file.
        contacts::TBinaryDataSet ds;
        contacts::preparePersonalDataSet(ds, contacts::personalDataPath());
        ds.CreateTable();
        ds.Open();
        const QStringList first{"Bea", "Brook", "Brook Ltd"};
        // Values are set by field index. The expectations below tie 2 to company, 3 to title, 4 to
        // address, 6 to phone, 7 to fax, 8 to email, 9 to the first user memo and 12 to the
        // fourth. Indices 0 and 1 are joined into the name.
        const QStringList second{"Ada", "Quill",    "Quill & Co", "Director",          "1 High St\r\nLeeds",
                                 "",    "0113 496", "0113 497",   "ada@quill.example", "Gold member",
                                 "",    "",         "VAT 12"};
        for (const QStringList &values : {first, second}) {
            ds.Insert();
            for (int i = 0; i < values.size(); ++i)
                ds.SetFieldValue(i, values.at(i));
            ds.Post();
        }
    }
    open();
    nextTo(Page::Card);
    // A typed value proves two things: Cancel in the contacts dialog leaves it alone, and a picked
    // record overwrites it.
    child<QLineEdit>(form.get(), "CardFaxEdit")->setText(QStringLiteral("typed"));

    ModalAnswer<contacts::TPDBForm> cancel([](contacts::TPDBForm *dlg) { dlg->reject(); });
    click(form.get(), "GetCardDataBtn");
    EXPECT_TRUE(cancel.ran());
    EXPECT_EQ(child<QLineEdit>(form.get(), "CardFaxEdit")->text(), "typed");

    ModalAnswer<contacts::TPDBForm> pick([](contacts::TPDBForm *dlg) {
        // The second record, found as a user finds it.
        auto *filter = dlg->findChild<QLineEdit *>(QStringLiteral("FilterEdit"));
        ASSERT_NE(filter, nullptr);
        // Filtering on "Quill" should reach Ada's record. If the shown record is still another,
        // one press of the next button moves on before the check.
        filter->setText(QStringLiteral("Quill"));
        QApplication::processEvents();
        if (dlg->FieldValue(contacts::FNAME) != "Ada")
            if (auto *next = dlg->findChild<QToolButton *>(QStringLiteral("NavNextBtn")))
                next->click();
        EXPECT_EQ(dlg->FieldValue(contacts::FNAME), "Ada");
        dlg->accept();
    });
    click(form.get(), "GetCardDataBtn");
    EXPECT_TRUE(pick.ran());
    // The first and last names are joined with a single space, so "Ada" and "Quill" become "Ada
    // Quill".
    EXPECT_EQ(child<QLineEdit>(form.get(), "CardNameEdit")->text(), "Ada Quill");
    EXPECT_EQ(child<QLineEdit>(form.get(), "CardCompanyEdit")->text(), "Quill & Co");
    EXPECT_EQ(child<QLineEdit>(form.get(), "CardTitleEdit")->text(), "Director");
    EXPECT_EQ(child<QLineEdit>(form.get(), "CardPhoneEdit")->text(), "0113 496");
    EXPECT_EQ(child<QLineEdit>(form.get(), "CardFaxEdit")->text(), "0113 497");
    EXPECT_EQ(child<QLineEdit>(form.get(), "CardEmailEdit")->text(), "ada@quill.example");
    // The record's "\r\n" is shown as "\n" in the memo.
    EXPECT_EQ(child<QPlainTextEdit>(form.get(), "CardAddressMemo")->toPlainText(), "1 High St\nLeeds");
    EXPECT_EQ(child<QPlainTextEdit>(form.get(), "CardUser1Memo")->toPlainText(), "Gold member");
    EXPECT_EQ(child<QPlainTextEdit>(form.get(), "CardUser4Memo")->toPlainText(), "VAT 12");
    // The preview follows at once.
    EXPECT_EQ(previewTexts(), (QStringList{"Ada Quill", "Quill & Co", "1 High St\r\nLeeds", "Gold member"}));

    // ClearCardBtn empties all six line edits and all five memos, and the preview returns to the
    // bare markers.
    click(form.get(), "ClearCardBtn");
    for (const char *name :
         {"CardNameEdit", "CardCompanyEdit", "CardTitleEdit", "CardPhoneEdit", "CardFaxEdit", "CardEmailEdit"})
        EXPECT_EQ(child<QLineEdit>(form.get(), name)->text(), "") << name;
    for (const char *name : {"CardAddressMemo", "CardUser1Memo", "CardUser2Memo", "CardUser3Memo", "CardUser4Memo"})
        EXPECT_EQ(child<QPlainTextEdit>(form.get(), name)->toPlainText(), "") << name;
    EXPECT_EQ(previewTexts(), kMarkers);
    // Removing the personal data file keeps the two records out of later tests.
    QFile::remove(contacts::personalDataPath());
}

// ---- the main window ----

namespace {

// The main window reads templates and backgrounds from the suite's private home. SetUp writes the
// library there, and TearDown removes only the two folders it created.
class NewCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The main window reads the program folder: the private home of the suite.
        home = testsupport::privateHome();
        ASSERT_FALSE(home.isEmpty());
        library = std::make_unique<Library>(home);
    }
    void TearDown() override
    {
        QDir(home + "/Template").removeRecursively();
        QDir(home + "/Background").removeRecursively();
    }
    // The wizard option is set before show(). The start-up test expects the wizard to come up from
    // showing the window alone.
    std::unique_ptr<app::TMainForm> makeForm(bool showWizard)
    {
        auto f = std::make_unique<app::TMainForm>();
        f->options().ShowDesignWizard = showWizard;
        f->show();
        QApplication::processEvents();
        return f;
    }
    QString home;
    std::unique_ptr<Library> library;
};

// Drives NextBtnClick directly, with no check that Next is enabled. It uses EXPECT because it runs
// inside modal handlers.
void nextTo(TDesignWizardForm *w, Page page)
{
    for (int i = 0; i < 5 && w->page() != page; ++i)
        w->NextBtnClick();
    EXPECT_EQ(w->page(), page);
}

} // namespace

TEST_F(NewCommand, TheStartUpOptionShowsTheWizardAndFinishingMakesTheDesignWithTheDetails)
{
    // The handler is registered before the window is made, because the wizard opens during
    // start-up. It picks the first background and a company, then finishes.
    ModalAnswer<TDesignWizardForm> run([](TDesignWizardForm *w) {
        nextTo(w, Page::Background);
        w->findChild<QListWidget *>(QStringLiteral("BackgroundList"))->setCurrentRow(0);
        nextTo(w, Page::Card);
        w->findChild<QLineEdit *>(QStringLiteral("CardCompanyEdit"))->setText(QStringLiteral("Acme Ltd"));
        nextTo(w, Page::Finish);
        w->NextBtnClick();
    });
    auto form = makeForm(true);
    // Waits up to 100 x 20 ms, about two seconds, for the new design to appear.
    for (int i = 0; i < 100 && form->documents().isEmpty(); ++i)
        waitMs(20);
    ASSERT_TRUE(run.ran()) << "the wizard came up at start";
    ASSERT_EQ(form->documents().size(), 1);
    document::TMDIChildForm *doc = form->documents().first();
    EXPECT_EQ(doc->windowTitle(), "Untitled 1");
    // Only the company was typed, so NAME, ADDRESS and USER1 keep their markers in the design.
    EXPECT_EQ(texts(*doc->doc()->surface()), (QStringList{"NAME", "Acme Ltd", "ADDRESS", "USER1"}));
    EXPECT_FALSE(doc->doc()->surface()->background().isNull()) << "the chosen background is on the front";
    // The design is new and has no file name, so saving does not write over the template.
    EXPECT_TRUE(doc->doc()->fileName().isEmpty()) << "a new design, not the template file";
}

TEST_F(NewCommand, NewShowsTheWizardItsLayoutChoiceTheLayoutsAndCancelMakesNothing)
{
    auto form = makeForm(false);
    QAction *newAction = form->findChild<QAction *>(QStringLiteral("NewMI"));
    ASSERT_NE(newAction, nullptr);

    // Cancelling from the card page, with a template already chosen, must still create no
    // document.
    ModalAnswer<TDesignWizardForm> cancel([](TDesignWizardForm *w) {
        nextTo(w, Page::Card);
        w->findChild<QPushButton *>(QStringLiteral("CancelBtn"))->click();
    });
    newAction->trigger();
    EXPECT_TRUE(cancel.ran());
    EXPECT_TRUE(form->documents().isEmpty());

    // "Pick a Layout ...": the layouts dialog; cancelling it makes nothing either.
    ModalAnswer<TDesignWizardForm> layoutChoice([](TDesignWizardForm *w) {
        w->findChild<QWidget *>(QStringLiteral("OptionRadioGroup"))->findChildren<QRadioButton *>().at(1)->click();
        w->NextBtnClick();
    });
    bool layoutsShown = false;
    // trigger() blocks inside nested modal loops, so a 10 ms timer watches for the layouts dialog
    // and rejects it once it is the active modal widget.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *dlg = qobject_cast<layout::TLayoutsForm *>(QApplication::activeModalWidget())) {
            layoutsShown = true;
            dlg->reject();
        }
    });
    poll.start(10);
    newAction->trigger();
    // Stopped once trigger() returns, after both dialogs have closed.
    poll.stop();
    EXPECT_TRUE(layoutChoice.ran());
    EXPECT_TRUE(layoutsShown);
    EXPECT_TRUE(form->documents().isEmpty());
}
