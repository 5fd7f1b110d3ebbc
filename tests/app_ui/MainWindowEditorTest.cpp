// The property editor inside the main window's dock follows the active document.
#include "PropertyEditorFixture.h"

#include "app/ui/TMainForm.h"
#include "editing/Selection.h"
#include "editing/TStretchHandle.h"
#include "layout/LayoutRecord.h"
#include "model/TObjectData.h"
#include "model/TObjectManager.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>
#include <QCheckBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

using namespace testsupport;


TEST(MainWindowEditor, SelectionFillsTheDockedPagesAndApplyRefreshesCommands)
{
    app::TMainForm main;
    main.options().ShowDesignWizard = false;
    document::TMDIChildForm *d = main.newBlankDocument(app::TMainForm::defaultBusinessCardLayout());
    ASSERT_NE(d, nullptr);
    auto *dock = main.findChild<QDockWidget *>(QStringLiteral("PropertyEditor"));
    ASSERT_NE(dock, nullptr);
    auto *pages = dock->findChild<editing::TPropertyEditor *>(QStringLiteral("PropertyEditorPageControl"));
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(main.propertyPages(), pages);

    model::SurfaceItem *text = d->doc()->manager()->NewText(0, 0);
    text->setBounds(50, 50, 120, 30);
    d->selection()->set(text); // the document reports the change; the main window refreshes
    main.UpdateCommands();
    EXPECT_EQ(d->editor()->sheetKind(), 'T');
    EXPECT_EQ(pages->findChild<QLineEdit *>(QStringLiteral("GeneralLeftEdit"))->text(), "48");
    EXPECT_EQ(pages->findChild<QLineEdit *>(QStringLiteral("GeneralHeightEdit"))->text(), "35");

    pages->findChild<QCheckBox *>(QStringLiteral("GeneralLockedCheck"))->click();
    EXPECT_TRUE(text->data()->locked());
    EXPECT_TRUE(d->handles()->Locked) << "the frame is locked with the object";
    EXPECT_TRUE(d->isModified());
    EXPECT_TRUE(main.action(QStringLiteral("UndoMI"))->isEnabled());

    pages->findChild<QCheckBox *>(QStringLiteral("GeneralLockedCheck"))->click();
    EXPECT_FALSE(d->handles()->Locked) << "and unlocked with it";
    pages->findChild<QCheckBox *>(QStringLiteral("GeneralLockedCheck"))->click();

    // Undo from outside the editor: the next refresh shows the object as it is again.
    ASSERT_TRUE(d->doc()->manager()->Undo(d->zoom()));
    main.UpdateCommands();
    EXPECT_FALSE(pages->findChild<QCheckBox *>(QStringLiteral("GeneralLockedCheck"))->isChecked());

    d->selection()->clear();
    main.UpdateCommands();
    EXPECT_EQ(d->editor()->sheetKind(), ' ');
}

namespace {

layout::LayoutRecord twoSidedCard()
{
    layout::LayoutRecord l = layout::businessCardLayout();
    l.setName(QStringLiteral("3.5 x 2 in<>No gaps"));
    l.setBackPrintable(1);
    return l;
}

} // namespace

TEST(MainWindowEditor, TheObjectListSelectsWhatIsPickedAndFollowsTheRegion)
{
    app::TMainForm main;
    main.show();
    // Showing the window starts the design wizard's start-up timer; a slow run would open
    // the wizard's modal dialog in the middle of the test.
    main.findChild<QTimer *>(QStringLiteral("StartupTimer"))->stop();
    document::TMDIChildForm *d = main.newBlankDocument(twoSidedCard());
    ASSERT_NE(d, nullptr);
    auto *list = main.findChild<QComboBox *>(QStringLiteral("ObjectCombo"));
    auto *regions = main.findChild<QComboBox *>(QStringLiteral("RegionCombo"));
    ASSERT_TRUE(list && regions);
    model::SurfaceItem *a = d->editor()->insertObject(document::ToolText, QRect(20, 20, 100, 30));
    model::SurfaceItem *b = d->editor()->insertObject(document::ToolBox, QRect(150, 80, 60, 60));
    d->editor()->SelectNone();
    ASSERT_EQ(list->count(), 2);

    // The user opens the list and picks the box. While the list's pop-up is open it is the
    // active window, not the main window with its documents; a second document is open.
    document::TMDIChildForm *other = main.newBlankDocument(twoSidedCard());
    ASSERT_NE(other, nullptr);
    QApplication::setActiveWindow(&main);
    main.findChild<QMdiArea *>()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(d->parentWidget()));
    ASSERT_EQ(main.activeDocument(), d);
    ASSERT_EQ(list->count(), 2);
    QWidget popup;
    popup.show();
    QApplication::setActiveWindow(&popup);
    QApplication::processEvents();
    const int boxRow = list->findText(b->name());
    ASSERT_GE(boxRow, 0);
    emit list->activated(boxRow);
    popup.close();
    QApplication::setActiveWindow(&main);
    QApplication::processEvents();
    EXPECT_EQ(d->selection()->single(), b);
    EXPECT_EQ(list->currentText(), b->name());
    EXPECT_EQ(d->editor()->sheetKind(), 'S');
    EXPECT_TRUE(main.findChild<QWidget *>(QStringLiteral("PropertyPanel"))->isVisibleTo(&main));
    EXPECT_EQ(main.findChild<QLineEdit *>(QStringLiteral("GeneralLeftEdit"))->text(), "148");
    EXPECT_FALSE(d->handles()->Locked);
    (void)a;

    // The other side has no objects, and the list says so; coming back lists them again.
    regions->setCurrentIndex(1);
    EXPECT_EQ(d->doc()->currentRegionIndex(), 1);
    EXPECT_EQ(list->count(), 0);
    d->editor()->insertObject(document::ToolEllipse, QRect(10, 10, 50, 50));
    EXPECT_EQ(list->count(), 1);
    regions->setCurrentIndex(0);
    EXPECT_EQ(list->count(), 2);
}

TEST(MainWindowEditor, TheStatusBarKeepsALayoutsNoteApartAndTheTitleNamesTheProductOnce)
{
    app::TMainForm main;
    document::TMDIChildForm *d = main.newBlankDocument(twoSidedCard());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(main.findChild<QLabel *>(QStringLiteral("StatusPanel2"))->text(), "3.5 x 2 in");
    EXPECT_EQ(main.findChild<QLabel *>(QStringLiteral("StatusNotePanel"))->text(), "No gaps");
    // The window system adds the product's name to every window title itself.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "Ostravel");
    EXPECT_FALSE(main.windowTitle().contains(QStringLiteral("Ostravel"))) << main.windowTitle().toStdString();
    d->parentWidget()->close();
    main.UpdateCommands();
    EXPECT_TRUE(main.findChild<QLabel *>(QStringLiteral("StatusNotePanel"))->text().isEmpty());
}
