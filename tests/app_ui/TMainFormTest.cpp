// The main window and its document windows, driven through their named widgets and actions.
#include "app/RecentFiles.h"
#include "app/ui/TMainForm.h"
#include "document/DesignDocument.h"
#include "document/ui/TMDIChildForm.h"
#include "editing/Selection.h"
#include "model/SurfaceModel.h"
#include "platform/Registry.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "ModalDialogs.h"
#include "TestSupport.h"

using app::TMainForm;
using document::TMDIChildForm;
using testsupport::waitMs;


namespace {

// Starts from the default business card layout and overrides size, region type and back
// printability. makeLayout(350, 200) later shows as a 350 by 200 pixel panel at 100%.
layout::LayoutRecord makeLayout(uint32_t width, uint32_t height, uint8_t regionType = 0, uint8_t backPrintable = 1)
{
    layout::LayoutRecord l = TMainForm::defaultBusinessCardLayout();
    l.setWidth(width);
    l.setHeight(height);
    l.setRegionType(regionType);
    l.setBackPrintable(backPrintable);
    return l;
}

// Writes a design with `objects` boxes through the document's own writer (also for a
// layout the document refuses, which is then still written as it stands).
QString makeDesign(const QString &path, const layout::LayoutRecord &l, int objects = 1)
{
    // With objects = 3, the loop below places boxes at x = 10, 30 and 50, all at y = 10.
    document::DesignDocument d;
    const int created = d.createBlank(l, 1);
    // kRegionSizeError is tolerated so the refusal test can still get a file with a too-narrow
    // layout.
    EXPECT_TRUE(created == files::ResultOk || created == document::DesignDocument::kRegionSizeError);
    for (int i = 0; i < objects; ++i)
        d.manager()->NewBox(10 + 20 * i, 10);
    EXPECT_TRUE(d.save(path)) << path.toStdString();
    return path;
}

// The everyday design: one box on a 350 by 200 layout with a printable back.
QString makeDesign(const QString &path) { return makeDesign(path, makeLayout(350, 200)); }

class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test needs a separate settings home. The switch-layout test copies a layout library
        // into it.
        ASSERT_FALSE(testsupport::privateHome().isEmpty());
        ASSERT_TRUE(dir.isValid());
    }
    // A shown main window with an empty frame.
    std::unique_ptr<TMainForm> makeForm(const QStringList &files = {})
    {
        auto form = std::make_unique<TMainForm>(files);
        // Switched off before show(), so the delayed start-up wizard never opens over a test.
        form->options().ShowDesignWizard = false;
        form->show();
        form->activateWindow();
        // Lets show and activation events run before the test inspects commands or active windows.
        QApplication::processEvents();
        return form;
    }
    QAction *act(TMainForm &f, const char *name)
    {
        // Uses EXPECT for the same reason as the dialog helpers: these return a value, so a fatal
        // assertion cannot be used.
        QAction *a = f.findChild<QAction *>(QLatin1String(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
    QComboBox *combo(TMainForm &f, const char *name)
    {
        auto *c = f.findChild<QComboBox *>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // Setting the combo text alone changes nothing. Triggering ZoomBtnAction is what applies it.
    void zoomTo(TMainForm &f, const QString &text)
    {
        combo(f, "ZoomCombo")->setCurrentText(text);
        act(f, "ZoomBtnAction")->trigger();
    }
    QString path(const QString &name) const { return dir.filePath(name); }

    // Holds every design file a test writes and is removed with the fixture.
    QTemporaryDir dir;
};

} // namespace

TEST_F(MainFormTest, EmptyFrameDisablesEveryDocumentCommand)
{
    // The clipboard holds text, so a disabled Paste cannot be blamed on an empty clipboard.
    QApplication::clipboard()->setText(QStringLiteral("something to paste"));
    auto form = makeForm();
    waitMs(300); // past the design wizard's start-up delay
    EXPECT_TRUE(form->documents().isEmpty());
    // Every command that needs an open document must be disabled.
    for (const char *name : {"SaveMI", "SaveAsMI", "SaveAsTemplateMI", "PrintMI", "CloseMI", "CloseAllMI",
                             "ZoomInMI", "ZoomOutMI", "ZoomBtnAction", "BackgroundMI", "TileMI", "SelectMI",
                             "TextMI", "UndoMI", "RedoMI", "CutMI", "CopyMI", "PasteMI", "DeleteMI", "SelectAllMI",
                             "PropertiesMI", "AlignLeftBtnAction", "AlignGroupVSpaceBtnAction"}) {
        QAction *a = act(*form, name);
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(a->isEnabled()) << name;
    }
    // These stay available with no document open.
    for (const char *name : {"NewMI", "OpenMI", "ExitMI", "OptionsMI"}) {
        QAction *a = act(*form, name);
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->isEnabled()) << name;
    }
    QComboBox *zoom = combo(*form, "ZoomCombo");
    ASSERT_NE(zoom, nullptr);
    // With no document, the zoom text is blank and no region is chosen.
    EXPECT_EQ(zoom->currentText(), "");
    EXPECT_FALSE(zoom->isEnabled());
    QComboBox *regions = combo(*form, "RegionCombo");
    ASSERT_NE(regions, nullptr);
    EXPECT_EQ(regions->currentIndex(), -1);
    EXPECT_FALSE(regions->isEnabled());
    // All three status panels stay blank.
    for (const char *panel : {"StatusPanel0", "StatusPanel1", "StatusPanel2"})
        EXPECT_EQ(form->findChild<QLabel *>(QLatin1String(panel))->text(), "") << panel;
}

TEST_F(MainFormTest, OpeningTheSameFileTwiceFocusesTheFirstWindow)
{
    const QString file = makeDesign(path(QStringLiteral("card.bcp")));
    const QString other = makeDesign(path(QStringLiteral("other.bcp")));
    auto form = makeForm();
    form->OpenDesignFile(file, true);
    ASSERT_EQ(form->documents().size(), 1);
    form->OpenDesignFile(other, true);
    ASSERT_EQ(form->documents().size(), 2);
    const QStringList recent = form->recentFiles().paths();
    // Newest first: other was opened last, so it leads the recent list.
    EXPECT_EQ(recent.mid(0, 2), (QStringList{other, file}));

    // Same name, then the same name in another letter case: no new window, no list change.
    const QString upper = path(QStringLiteral("CARD.BCP"));
    // The upper-case spelling is treated as the same file. The active window keeps the first
    // spelling, and the recent list does not change.
    for (const QString &again : {file, upper}) {
        form->OpenDesignFile(again, true);
        QApplication::processEvents();
        EXPECT_EQ(form->documents().size(), 2) << again.toStdString();
        ASSERT_NE(form->activeDocument(), nullptr);
        EXPECT_EQ(form->activeDocument()->fileName(), file);
        EXPECT_EQ(form->recentFiles().paths(), recent);
    }
}

TEST_F(MainFormTest, FilesOnTheCommandLineOpenInOrderAndJoinTheRecentList)
{
    const QString a = makeDesign(path(QStringLiteral("a.bcp")));
    const QString b = makeDesign(path(QStringLiteral("b.bcp")));
    // Files on the command line replace the design wizard even when it is switched on.
    auto form = std::make_unique<TMainForm>(QStringList{a, b});
    form->options().ShowDesignWizard = true;
    form->show();
    // Long enough for the wizard's start-up delay to pass, so an unwanted wizard would have shown
    // by now.
    waitMs(400);
    const QList<TMDIChildForm *> docs = form->documents();
    ASSERT_EQ(docs.size(), 2);
    EXPECT_EQ(docs[0]->fileName(), a);
    EXPECT_EQ(docs[1]->fileName(), b);
    // The window title is the full path, not just the file name.
    EXPECT_EQ(docs[1]->windowTitle(), b);
    EXPECT_EQ(form->recentFiles().paths().mid(0, 2), (QStringList{b, a}));
    // The reopen menu lists them by file name.
    QMenu *reopen = form->findChild<QMenu *>(QStringLiteral("ReOpenPM"));
    ASSERT_NE(reopen, nullptr);
    QStringList captions;
    // Separators are skipped; each caption need only contain the file name.
    for (QAction *x : reopen->actions())
        if (!x->isSeparator())
            captions << x->text();
    ASSERT_GE(captions.size(), 2);
    EXPECT_TRUE(captions[0].contains(QStringLiteral("b.bcp"))) << captions[0].toStdString();
    EXPECT_TRUE(captions[1].contains(QStringLiteral("a.bcp"))) << captions[1].toStdString();
}

TEST_F(MainFormTest, RecentListKeepsFiveExistingFilesNewestFirst)
{
    QStringList f;
    for (int i = 1; i <= 6; ++i)
        f << makeDesign(path(QStringLiteral("r%1.bcp").arg(i)));
    // RecentFiles is used on its own, without a main window.
    app::RecentFiles r;
    for (const QString &p : f)
        EXPECT_TRUE(r.add(p));
    // Six adds with room for five: r1 is dropped.
    EXPECT_EQ(r.paths(), (QStringList{f[5], f[4], f[3], f[2], f[1]})) << "the sixth pushes out the oldest";
    // Re-adding an entry moves it to the top without a duplicate, so the size stays at 5.
    EXPECT_TRUE(r.add(f[3]));
    EXPECT_EQ(r.paths(), (QStringList{f[3], f[5], f[4], f[2], f[1]})) << "re-adding the third moves it to the top";
    // A path to a missing file and an empty path are both refused, and the list is unchanged.
    EXPECT_FALSE(r.add(path(QStringLiteral("gone.bcp"))));
    EXPECT_FALSE(r.add(QString()));
    EXPECT_EQ(r.paths().size(), 5);
    // The caption is the file name without its folder.
    EXPECT_EQ(app::RecentFiles::caption(f[3]), "r4.bcp");

    // Stored as File0..File4 / Name0..Name4; a shorter list removes the stale values.
    plat::Registry reg(path(QStringLiteral("settings.reg")));
    // Entries go under the History subkey of the given key, as the reads below show.
    r.save(reg, QStringLiteral("Software\\Test"));
    app::RecentFiles back;
    back.load(reg, QStringLiteral("Software\\Test"));
    EXPECT_EQ(back.paths(), r.paths());
    EXPECT_EQ(reg.readString(QStringLiteral("Software\\Test\\History"), QStringLiteral("Name0")).value_or(QString()),
              "r4.bcp");
    // Saving two entries over five must delete File2 to File4; otherwise a later load would bring
    // back stale paths.
    app::RecentFiles two;
    two.add(f[0]);
    two.add(f[1]);
    two.save(reg, QStringLiteral("Software\\Test"));
    back.load(reg, QStringLiteral("Software\\Test"));
    EXPECT_EQ(back.paths(), (QStringList{f[1], f[0]}));
    EXPECT_FALSE(reg.readString(QStringLiteral("Software\\Test\\History"), QStringLiteral("File2")).has_value());
}

TEST_F(MainFormTest, SaveFollowsTheModifiedFlagWhileSaveAsIsAlwaysOffered)
{
    const QString file = makeDesign(path(QStringLiteral("save.bcp")));
    auto form = makeForm();
    form->OpenDesignFile(file, true);
    TMDIChildForm *doc = form->activeDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(doc->isModified());
    EXPECT_FALSE(act(*form, "SaveMI")->isEnabled());
    EXPECT_TRUE(act(*form, "SaveAsMI")->isEnabled());
    EXPECT_TRUE(act(*form, "CloseMI")->isEnabled());

    // ZoomIn from 100 gives 110 and marks the design modified.
    act(*form, "ZoomInMI")->trigger(); // any change marks the design modified
    EXPECT_TRUE(doc->isModified());
    EXPECT_TRUE(act(*form, "SaveMI")->isEnabled());

    // Save clears the flag and disables Save; the file reread below must hold the new zoom of 110.
    act(*form, "SaveMI")->trigger();
    EXPECT_FALSE(doc->isModified());
    EXPECT_FALSE(act(*form, "SaveMI")->isEnabled());
    document::DesignDocument back;
    ASSERT_EQ(back.openFile(file), files::ResultOk);
    EXPECT_EQ(back.zoom(), 110);
}

TEST_F(MainFormTest, ZoomComboAppliesOnlyWholeNumbersOfAtLeast25)
{
    const QString file = makeDesign(path(QStringLiteral("zoom.bcp")));
    auto form = makeForm();
    form->OpenDesignFile(file, true);
    TMDIChildForm *doc = form->activeDocument();
    ASSERT_NE(doc, nullptr);
    QComboBox *zoom = combo(*form, "ZoomCombo");
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->currentText(), "100");
    // Refused inputs: below 25, letters, empty, negative, and "2.5e2", which is not a whole
    // number. Each leaves the zoom at 100 and the design unmodified.
    for (const char *ignored : {"24", "abc", "", "-50", "2.5e2"}) {
        zoomTo(*form, QString::fromLatin1(ignored));
        EXPECT_EQ(doc->zoom(), 100) << ignored;
        EXPECT_FALSE(doc->isModified()) << ignored;
    }
    // 25 is the smallest accepted value. Panel 1 of the status bar shows it as a percentage.
    zoomTo(*form, QStringLiteral("25"));
    EXPECT_EQ(doc->zoom(), 25);
    EXPECT_EQ(zoom->currentText(), "25");
    EXPECT_TRUE(doc->isModified());
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("StatusPanel1"))->text(), "25%");
}

TEST_F(MainFormTest, ZoomOutStopsAtTheLastStepThatStaysAt25)
{
    const QString file = makeDesign(path(QStringLiteral("zoomout.bcp")));
    auto form = makeForm();
    form->OpenDesignFile(file, true);
    TMDIChildForm *doc = form->activeDocument();
    ASSERT_NE(doc, nullptr);
    QComboBox *zoom = combo(*form, "ZoomCombo");

    // From 35, zooming out goes down 10 to exactly 25, which is allowed.
    zoomTo(*form, QStringLiteral("35"));
    act(*form, "ZoomOutMI")->trigger();
    EXPECT_EQ(doc->zoom(), 25);
    EXPECT_EQ(zoom->currentText(), "25");

    // From 34, a step would give 24, below 25, so zooming out does nothing.
    zoomTo(*form, QStringLiteral("34"));
    act(*form, "ZoomOutMI")->trigger();
    EXPECT_EQ(doc->zoom(), 34);
    EXPECT_EQ(zoom->currentText(), "34");

    // Zooming in adds 10 to the current value (34 to 44) and does not snap to a multiple of 10.
    act(*form, "ZoomInMI")->trigger();
    EXPECT_EQ(doc->zoom(), 44);
    EXPECT_EQ(zoom->currentText(), "44");
}

TEST_F(MainFormTest, ZoomRescalesTheCardPanel)
{
    const QString file = makeDesign(path(QStringLiteral("panel.bcp")));
    auto form = makeForm();
    form->OpenDesignFile(file, true);
    TMDIChildForm *doc = form->activeDocument();
    ASSERT_NE(doc, nullptr);
    QWidget *panel = doc->findChild<QWidget *>(QStringLiteral("CardPanel"));
    ASSERT_NE(panel, nullptr);
    // At 100% the panel matches the layout: 350 by 200.
    EXPECT_EQ(panel->size(), QSize(350, 200));
    const QRect box = doc->doc()->surface()->itemAt(0)->bounds();

    // At 200% both the panel and the item bounds double in every coordinate.
    zoomTo(*form, QStringLiteral("200"));
    EXPECT_EQ(panel->size(), QSize(700, 400));
    EXPECT_EQ(doc->doc()->surface()->itemAt(0)->bounds(),
              QRect(box.x() * 2, box.y() * 2, box.width() * 2, box.height() * 2));
    zoomTo(*form, QStringLiteral("50"));
    // At 50% the panel halves to 175 by 100.
    EXPECT_EQ(panel->size(), QSize(175, 100));
    zoomTo(*form, QStringLiteral("100"));
    EXPECT_EQ(panel->size(), QSize(350, 200));
    // Back at 100%, this box's bounds equal the originals exactly.
    EXPECT_EQ(doc->doc()->surface()->itemAt(0)->bounds(), box);
}

TEST_F(MainFormTest, RegionComboListsTheLayoutsRegionsAndKeepsTheirObjects)
{
    struct Case {
        layout::LayoutRecord layout;
        QStringList names;
    } cases[] = {
        {makeLayout(350, 200, 0, 1), {"Front", "Back"}},
        {makeLayout(350, 200, 0, 0), {"Front"}},
        {makeLayout(700, 200, 1, 0), {"Inside", "Inside Cover", "Cover"}},
    };
    int n = 0;
    for (const Case &c : cases) {
        // Each design has two boxes, both on the first region.
        const QString file = makeDesign(path(QStringLiteral("regions%1.bcp").arg(n++)), c.layout, 2);
        auto form = makeForm();
        form->OpenDesignFile(file, false);
        TMDIChildForm *doc = form->activeDocument();
        ASSERT_NE(doc, nullptr);
        QComboBox *regions = combo(*form, "RegionCombo");
        ASSERT_NE(regions, nullptr);
        QStringList names;
        for (int i = 0; i < regions->count(); ++i)
            names << regions->itemText(i);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(regions->currentIndex(), 0);
        // A single-region layout has no second region to switch to.
        if (c.names.size() < 2)
            continue;

        EXPECT_EQ(doc->objectCount(), 2);
        // The second region starts empty.
        regions->setCurrentIndex(1);
        EXPECT_EQ(doc->doc()->currentRegionIndex(), 1);
        EXPECT_EQ(doc->objectCount(), 0);
        // The ellipse is created on region 1, the one now shown.
        doc->doc()->manager()->NewEllipse(50, 50);
        // Each region keeps its own objects: two boxes on region 0, the ellipse alone on region 1
        // at (50, 50).
        regions->setCurrentIndex(0);
        EXPECT_EQ(doc->doc()->currentRegionIndex(), 0);
        EXPECT_EQ(doc->objectCount(), 2);
        regions->setCurrentIndex(1);
        EXPECT_EQ(doc->objectCount(), 1);
        EXPECT_EQ(doc->doc()->surface()->itemAt(0)->bounds().topLeft(), QPoint(50, 50));
    }
}

TEST_F(MainFormTest, ARegionNarrowerThan150IsRefusedWithTheSizeMessage)
{
    auto form = makeForm();
    // Answers each message box with Ok and collects the texts it showed.
    testsupport::ModalAnswerer ok(QMessageBox::Ok, true);
    // 149 is one below the smallest accepted width of 150. No window is created, and nullptr is
    // returned.
    EXPECT_EQ(form->newBlankDocument(makeLayout(149, 200)), nullptr);
    waitMs(50);
    EXPECT_EQ(ok.texts, (QStringList{"The width and height must be between 1.50 and 4.00 inches"}));
    EXPECT_TRUE(form->documents().isEmpty());

    // The same from a file.
    const QString file = makeDesign(path(QStringLiteral("narrow.bcp")), makeLayout(350, 149));
    form->OpenDesignFile(file, true);
    waitMs(50);
    EXPECT_EQ(ok.texts.size(), 2);
    EXPECT_EQ(ok.texts.value(1), "The width and height must be between 1.50 and 4.00 inches");
    EXPECT_TRUE(form->documents().isEmpty());

    // The smallest and largest allowed sizes are accepted.
    EXPECT_NE(form->newBlankDocument(makeLayout(150, 400)), nullptr);
    // No further message appears for the accepted 150 by 400 layout.
    EXPECT_EQ(ok.texts.size(), 2);
}

TEST_F(MainFormTest, FailedSaveKeepsTheWindowAndTheModifiedFlag)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    const QString file = makeDesign(path(QStringLiteral("sub/lost.bcp")));
    auto form = makeForm();
    form->OpenDesignFile(file, true);
    TMDIChildForm *doc = form->activeDocument();
    ASSERT_NE(doc, nullptr);
    act(*form, "ZoomInMI")->trigger();
    ASSERT_TRUE(doc->isModified());
    // The folder is removed after the file was opened, so the save fails when it writes.
    ASSERT_TRUE(QDir(path(QStringLiteral("sub"))).removeRecursively());

    testsupport::ModalAnswerer ok(QMessageBox::Ok, true);
    act(*form, "SaveMI")->trigger();
    waitMs(50);
    // The failure is reported by exactly one message box.
    EXPECT_EQ(ok.texts.size(), 1);
    ASSERT_EQ(form->documents().size(), 1);
    EXPECT_EQ(form->documents().first(), doc);
    // The window stays open, still modified, under its old name, with Save still enabled.
    EXPECT_TRUE(doc->isModified());
    EXPECT_EQ(doc->fileName(), file);
    EXPECT_TRUE(act(*form, "SaveMI")->isEnabled());
    doc->doc()->setModified(false); // let the window close without its question
}

TEST_F(MainFormTest, CommandsFollowTheLastClosedWindowHalfASecondLater)
{
    const QString file = makeDesign(path(QStringLiteral("close.bcp")));
    auto form = makeForm();
    form->OpenDesignFile(file, true);
    ASSERT_EQ(form->documents().size(), 1);
    ASSERT_TRUE(act(*form, "SaveAsMI")->isEnabled());

    act(*form, "CloseMI")->trigger();
    // Closing takes effect through the event queue, hence the short wait.
    waitMs(50); // the window is gone
    EXPECT_TRUE(form->documents().isEmpty());
    auto *timer = form->findChild<QTimer *>(QStringLiteral("EnableTimer"));
    ASSERT_NE(timer, nullptr);
    // Command states are refreshed only when EnableTimer fires, so right after the close they
    // still show the closed window's state.
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(act(*form, "SaveAsMI")->isEnabled()) << "not at once";

    // 600 ms is past the roughly half-second delay.
    waitMs(600);
    EXPECT_FALSE(timer->isActive());
    EXPECT_FALSE(act(*form, "SaveAsMI")->isEnabled());
    EXPECT_FALSE(act(*form, "CloseMI")->isEnabled());
    EXPECT_EQ(combo(*form, "ZoomCombo")->currentText(), "");
}

TEST_F(MainFormTest, CloseQuestionHonoursAllThreeAnswers)
{
    const QString file = makeDesign(path(QStringLiteral("question.bcp")));
    auto form = makeForm();
    form->OpenDesignFile(file, true);
    TMDIChildForm *doc = form->activeDocument();
    ASSERT_NE(doc, nullptr);
    act(*form, "ZoomInMI")->trigger();
    ASSERT_TRUE(doc->isModified());
    // The same question text is expected for all three answers.
    const QString question = QStringLiteral("This design has changed.\n\nWould you like to save it?");

    {
        // Cancel keeps the window and leaves the design modified.
        testsupport::ModalAnswerer cancel(QMessageBox::Cancel, true);
        act(*form, "CloseMI")->trigger();
        waitMs(50);
        EXPECT_EQ(cancel.texts, QStringList{question});
        ASSERT_EQ(form->documents().size(), 1) << "Cancel keeps the window";
        EXPECT_TRUE(doc->isModified());
    }
    {
        // Yes saves and closes, so the file now holds zoom 110.
        testsupport::ModalAnswerer yes(QMessageBox::Yes, true);
        act(*form, "CloseMI")->trigger();
        waitMs(50);
        EXPECT_EQ(yes.texts, QStringList{question});
        EXPECT_TRUE(form->documents().isEmpty()) << "Yes saves and closes";
        document::DesignDocument back;
        ASSERT_EQ(back.openFile(file), files::ResultOk);
        EXPECT_EQ(back.zoom(), 110);
    }
    form->OpenDesignFile(file, true);
    doc = form->activeDocument();
    ASSERT_NE(doc, nullptr);
    // Reopened at 110, this ZoomIn makes 120 in memory only.
    act(*form, "ZoomInMI")->trigger();
    {
        testsupport::ModalAnswerer no(QMessageBox::No, true);
        act(*form, "CloseMI")->trigger();
        waitMs(50);
        EXPECT_EQ(no.texts, QStringList{question});
        EXPECT_TRUE(form->documents().isEmpty()) << "No closes without saving";
        document::DesignDocument back;
        ASSERT_EQ(back.openFile(file), files::ResultOk);
        // The file still holds 110, showing that No wrote nothing.
        EXPECT_EQ(back.zoom(), 110);
    }
}

// The command table for one, two and no selected objects, and for a design with objects.
TEST_F(MainFormTest, CommandStatesFollowTheSelection)
{
    const QString file = makeDesign(path(QStringLiteral("three.bcp")), makeLayout(350, 200), 3);
    auto form = makeForm();
    form->OpenDesignFile(file, false);
    TMDIChildForm *doc = form->activeDocument();
    ASSERT_NE(doc, nullptr);
    model::SurfaceModel *surface = doc->doc()->surface();
    ASSERT_EQ(surface->count(), 3);

    // Commands that need at least one selected object.
    const char *single[] = {"CutMI", "CopyMI", "DeleteMI", "SelectNoneMI", "AlignMI", "AlignSelectedtoGridMI",
                            "BringtoFrontMI", "SendtoBackMI", "FitToMarginsMI", "AlignLeftBtnAction",
                            "AlignHCenterBtnAction", "AlignRightBtnAction", "AlignTopBtnAction",
                            "AlignVCenterBtnAction", "AlignBottomBtnAction"};
    // Commands that need two or more selected objects.
    const char *group[] = {"AlignGroupLeftBtnAction", "AlignGroupHCenterBtnAction", "AlignGroupRightBtnAction",
                           "AlignGroupHSpaceBtnAction", "AlignGroupTopBtnAction", "AlignGroupVCenterBtnAction",
                           "AlignGroupBottomBtnAction", "AlignGroupVSpaceBtnAction"};
    struct Case {
        int selected;
        bool singleOn, groupOn, propertiesOn;
    };
    // Properties and the property panel are enabled only with exactly one object selected.
    for (const Case &c : {Case{0, false, false, false}, Case{1, true, false, true}, Case{2, true, true, false},
                          Case{3, true, true, false}}) {
        doc->selection()->clear();
        for (int i = 0; i < c.selected; ++i)
            doc->selection()->add(surface->itemAt(i));
        // The selection is changed through its own API, so command states are recomputed
        // explicitly before checking.
        form->UpdateCommands();
        for (const char *n : single)
            EXPECT_EQ(act(*form, n)->isEnabled(), c.singleOn) << n << " with " << c.selected;
        for (const char *n : group)
            EXPECT_EQ(act(*form, n)->isEnabled(), c.groupOn) << n << " with " << c.selected;
        EXPECT_EQ(act(*form, "PropertiesMI")->isEnabled(), c.propertiesOn) << c.selected;
        auto *panel = form->findChild<QWidget *>(QStringLiteral("PropertyPanel"));
        ASSERT_NE(panel, nullptr);
        // isVisibleTo measures against the main window, so only the panel's own visibility within
        // it is tested.
        EXPECT_EQ(panel->isVisibleTo(form.get()), c.propertiesOn) << c.selected;
        // Objects on the surface enable Select All whatever is selected.
        EXPECT_TRUE(act(*form, "SelectAllMI")->isEnabled());
        EXPECT_TRUE(act(*form, "AlignAlltoGridMI")->isEnabled());
        // The toolbar buttons and the context menu follow their menu items.
        auto *cutBtn = form->findChild<QWidget *>(QStringLiteral("CutBtn"));
        ASSERT_NE(cutBtn, nullptr);
        EXPECT_EQ(cutBtn->isEnabled(), c.singleOn);
        // The context menu's actions are found through objectPopup, not as direct children of the
        // main window.
        QAction *popupDelete = form->objectPopup()->findChild<QAction *>(QStringLiteral("PMDeleteMI"));
        ASSERT_NE(popupDelete, nullptr);
        EXPECT_EQ(popupDelete->isEnabled(), c.singleOn);
    }
}

// Switch to Different Layout carries the shown region's objects and background into a new
// untitled design on the chosen layout; the design it started from stays as it was.
TEST_F(MainFormTest, SwitchLayoutCarriesTheShownRegionIntoANewDesign)
{
    // The program folder of these tests is private: give it the shipped Letter library.
    const QString lyt = QStringLiteral(OSTRAVEL_SOURCE_DATA_DIR "/US Letter.LYT");
    // QFile::copy does not overwrite an existing file, so any copy left by an earlier run is
    // removed first.
    QFile::remove(QDir(testsupport::privateHome()).filePath(QStringLiteral("US Letter.LYT")));
    ASSERT_TRUE(QFile::copy(lyt, QDir(testsupport::privateHome()).filePath(QStringLiteral("US Letter.LYT"))));

    const QString file = makeDesign(path(QStringLiteral("switch.bcp")), makeLayout(350, 200), 2);
    auto form = makeForm();
    form->OpenDesignFile(file, false);
    TMDIChildForm *from = form->activeDocument();
    ASSERT_NE(from, nullptr);
    const QRect firstBounds = from->doc()->surface()->itemAt(0)->bounds();

    QString chosenName;
    // The layout dialog runs modally, and trigger() returns only after it closes. The choice is
    // therefore queued 50 ms ahead, and it finds the dialog as the active modal widget.
    QTimer::singleShot(50, [&chosenName] {
        QWidget *dlg = QApplication::activeModalWidget();
        // An ASSERT in the lambda leaves only the lambda. The outer test then fails at the
        // document count.
        ASSERT_NE(dlg, nullptr);
        auto *list = dlg->findChild<QListWidget *>(QStringLiteral("LayoutList"));
        ASSERT_NE(list, nullptr);
        // The first entry that is a layout rather than a heading or a blank line.
        for (int row = 0; row < list->count(); ++row) {
            const QString text = list->item(row)->text();
            if (!text.trimmed().isEmpty() && !text.startsWith(QLatin1String("=====")) && !text.startsWith(QLatin1String("-----"))) {
                list->setCurrentRow(row);
                chosenName = text;
                break;
            }
        }
        auto *ok = dlg->findChild<QPushButton *>(QStringLiteral("OkBtn"));
        ASSERT_NE(ok, nullptr);
        ok->click();
    });
    act(*form, "SwitchLayoutMI")->trigger();
    // Lets the new window become the active document before it is checked.
    QApplication::processEvents();

    ASSERT_EQ(form->documents().size(), 2);
    TMDIChildForm *to = form->activeDocument();
    ASSERT_NE(to, nullptr);
    ASSERT_NE(to, from);
    // The new design is untitled and has no file yet.
    EXPECT_TRUE(to->fileName().isEmpty());
    // The layout name need only start with the list text that was chosen.
    EXPECT_TRUE(to->doc()->layout().Name().startsWith(chosenName)) << to->doc()->layout().Name().toStdString();
    EXPECT_EQ(to->objectCount(), 2);
    EXPECT_EQ(to->selectedCount(), 0);
    // Only sizes are compared, because positions may differ on the new layout.
    EXPECT_EQ(to->doc()->surface()->itemAt(0)->bounds().size(), firstBounds.size());
    // The original is untouched.
    EXPECT_EQ(from->objectCount(), 2);
    EXPECT_FALSE(from->isModified());
    EXPECT_EQ(from->doc()->surface()->itemAt(0)->bounds(), firstBounds);
}

// An opened design lists its objects in the object list at once, sorted by name.
TEST_F(MainFormTest, ObjectListShowsTheOpenedDesignsObjects)
{
    const QString file = makeDesign(path(QStringLiteral("listed.bcp")), makeLayout(350, 200), 3);
    auto form = makeForm();
    form->OpenDesignFile(file, false);
    // The object list is a combo box of object names.
    QComboBox *objects = combo(*form, "ObjectCombo");
    ASSERT_NE(objects, nullptr);
    QStringList names;
    for (int i = 0; i < objects->count(); ++i)
        names << objects->itemText(i);
    // The three boxes appear as Shape0 to Shape2, in name order.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Shape0"), QStringLiteral("Shape1"), QStringLiteral("Shape2")}));
}
