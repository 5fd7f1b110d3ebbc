// The help window (contents, back and forward, search) and how F1 and the Help buttons
// reach it.
#include "settings/TAppOptions.h"
#include "app/HelpTopics.h"
#include "app/ui/TConfigForm.h"
#include "app/ui/HelpDispatch.h"
#include "app/ui/HelpWindow.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace app;

namespace {

// Finds a descendant of type T by object name; a missing one is recorded as a non-fatal failure
// that names it, and the null pointer is still returned to the caller.
template <class T> T *child(QObject &parent, const char *name)
{
    T *w = parent.findChild<T *>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Gives the target of the shared help window as the user would see it: an empty string when there
// is no current window or it is hidden, so a hidden window's last page never counts.
QString shownTarget()
{
    HelpWindow *w = HelpWindow::current();
    return w && w->isVisible() ? w->currentTarget() : QString();
}

// Hides the shared window instead of deleting it, so HelpWindow::current() keeps returning it and
// shownTarget reports an empty string until something shows it again.
void closeHelp()
{
    if (HelpWindow *w = HelpWindow::current())
        w->hide();
}

} // namespace

TEST(HelpWindow, ContentsListEveryPageAndOpenIt)
{
    HelpWindow w;
    // A freshly built window has found its page folder and starts on index.html.
    ASSERT_FALSE(w.folder().isEmpty());
    EXPECT_EQ(w.currentTarget(), "index.html");
    QTreeWidget *tree = child<QTreeWidget>(w, "ContentsTree");
    QStringList listed;
    // Only items with a non-empty target in Qt::UserRole are counted, so items without one are
    // left out and the count must match help::pages() exactly.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (!(*it)->data(0, Qt::UserRole).toString().isEmpty())
            listed << (*it)->data(0, Qt::UserRole).toString();
    ASSERT_EQ(listed.size(), int(help::pages().size()));

    // Choosing a line shows its page, and the page shown is the line marked.
    QTreeWidgetItem *print = nullptr;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == "print.html")
            print = *it;
    ASSERT_NE(print, nullptr);
    // Emitting itemClicked drives the same handling a mouse click would, without the tree being on
    // screen.
    emit tree->itemClicked(print, 0);
    EXPECT_EQ(w.currentTarget(), "print.html");
    EXPECT_TRUE(w.browser()->toPlainText().startsWith("Print cards"));
    // In the other direction, showing a target directly must move the tree's current item to the
    // matching line.
    w.showTarget("margins.html");
    EXPECT_EQ(w.currentTarget(), "margins.html");
    EXPECT_EQ(tree->currentItem()->data(0, Qt::UserRole).toString(), "margins.html");
}

TEST(HelpWindow, BackAndForwardRetraceThePagesRead)
{
    HelpWindow w;
    QToolButton *back = child<QToolButton>(w, "BackBtn");
    QToolButton *forward = child<QToolButton>(w, "ForwardBtn");
    EXPECT_FALSE(back->isEnabled());
    w.showTarget("print.html");
    w.showTarget("print.html");   // asked twice: one step in the history
    // A link followed inside a page counts like any other page.
    w.browser()->setSource(QUrl::fromLocalFile(w.folder() + "/margins.html"));
    EXPECT_TRUE(back->isEnabled());
    EXPECT_FALSE(forward->isEnabled());
    // The history is now index.html, print.html, margins.html; two Back clicks walk to print.html
    // and then to index.html, where Back turns off.
    back->click();
    EXPECT_EQ(w.currentTarget(), "print.html");
    back->click();
    EXPECT_EQ(w.currentTarget(), "index.html");
    EXPECT_FALSE(back->isEnabled());
    // Two Forward steps return to margins.html, the last entry, so Forward turns off.
    forward->click();
    forward->click();
    EXPECT_EQ(w.currentTarget(), "margins.html");
    EXPECT_FALSE(forward->isEnabled());
    child<QToolButton>(w, "ContentsBtn")->click();
    EXPECT_EQ(w.currentTarget(), "index.html");
}

TEST(HelpWindow, SearchListsPagesAndOpensTheChosenOne)
{
    HelpWindow w;
    QLineEdit *edit = child<QLineEdit>(w, "SearchEdit");
    QListWidget *results = child<QListWidget>(w, "SearchResults");
    // Return in the edit runs the search; the first hit expected for "both sides" is the two-sided
    // printing page, listed by its title.
    edit->setText("both sides");
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_GE(results->count(), 1);
    EXPECT_EQ(results->item(0)->text(), "Print cards on both sides");
    results->setCurrentRow(0);
    // The row is made current and then activated; activation is what opens the page and marks the
    // words found.
    emit results->itemActivated(results->item(0));
    EXPECT_EQ(w.currentTarget(), "print-both-sides.html");
    EXPECT_TRUE(w.browser()->textCursor().hasSelection()) << "the word found is marked";

    // search() returns the number of pages found; with none, the list still holds one line, a
    // note, and activating it must leave the current page as it was.
    EXPECT_EQ(w.search("xyzzy"), 0);
    ASSERT_EQ(results->count(), 1);
    EXPECT_EQ(results->item(0)->text(), "No page holds all of these words.");
    emit results->itemActivated(results->item(0));   // the note opens nothing
    EXPECT_EQ(w.currentTarget(), "print-both-sides.html");
}

TEST(HelpWindow, WithoutItsPagesItSaysWhereTheyBelong)
{
    // With a folder that does not exist, folder() stays empty, the browser shows text naming
    // share/ostravel/help, and search finds nothing.
    HelpWindow w(nullptr, "/nonexistent/help");
    w.showTarget("print.html");
    EXPECT_TRUE(w.folder().isEmpty());
    EXPECT_TRUE(w.browser()->toPlainText().contains("share/ostravel/help"));
    EXPECT_EQ(w.search("print"), 0);
}

TEST(HelpDispatch, HelpButtonOpensTheDialogsTopicAndItsCurrentPage)
{
    HelpDispatcher::install();
    settings::TAppOptions o;
    TConfigForm form(nullptr, o);
    form.show();
    QPushButton *help = child<QPushButton>(form, "HelpBtn");
    // The test connects nothing to this button, so the page shown comes from the dispatcher's
    // handling of the form.
    help->click();
    EXPECT_EQ(shownTarget(), "options.html");
    // On the Folders page the button opens that page's part of the topic.
    QTabWidget *pages = child<QTabWidget>(form, "PageControl");
    // The Folders tab is found by its object name, not by its index.
    for (int i = 0; i < pages->count(); ++i)
        if (pages->widget(i)->objectName() == "FoldersSheet")
            pages->setCurrentIndex(i);
    help->click();
    EXPECT_EQ(shownTarget(), "options.html#folders");
    // Showing the dialog again does not connect the button twice (one history step).
    form.hide();
    form.show();
    // index.html is put in the history first, so a single Back after the Help click must land on
    // it again.
    HelpWindow::current()->showTarget("index.html");
    help->click();
    HelpWindow::current()->browser()->backward();
    EXPECT_EQ(shownTarget(), "index.html");
    closeHelp();
}

TEST(HelpDispatch, F1OpensTheTopicOfTheFocusAheadOfAnyShortcut)
{
    HelpDispatcher::install();
    // A main window whose Help Topics item has F1 as its shortcut, and a property page.
    QMainWindow main;
    main.setObjectName("MainForm");
    int topicsTriggered = 0;
    auto *topics = new QAction("&Help Topics", &main);
    topics->setShortcut(QKeySequence(Qt::Key_F1));
    main.addAction(topics);
    QObject::connect(topics, &QAction::triggered, [&] { ++topicsTriggered; });
    auto *central = new QWidget(&main);
    auto *layout = new QVBoxLayout(central);
    auto *pageControl = new QTabWidget(central);
    pageControl->setObjectName("PropertyEditorPageControl");
    auto *textSheet = new QWidget;
    textSheet->setObjectName("TextSheet");
    auto *memo = new QLineEdit(textSheet);
    pageControl->addTab(textSheet, "Text");
    auto *elsewhere = new QLineEdit(central);
    layout->addWidget(pageControl);
    layout->addWidget(elsewhere);
    main.setCentralWidget(central);
    main.show();
    // Making the main window active lets the F1 key clicks reach its shortcuts, so a trigger of
    // the Help Topics action would be counted.
    QApplication::setActiveWindow(&main);

    // Each case puts the focus at a different depth: inside TextSheet, on the page control itself,
    // and outside it; the expected topic is the one of the closest named container.
    const struct {
        QWidget *focus;
        const char *target;
    } cases[] = {
        {memo, "text-sources.html"},            // the page's own topic
        {pageControl, "property-editor.html"},  // the property editor's
        {elsewhere, "main-window.html"},        // the main window's
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.target);
        // Hiding the window before each case keeps a page left from the case before from passing
        // the check.
        closeHelp();
        c.focus->setFocus();
        QTest::keyClick(c.focus, Qt::Key_F1);
        EXPECT_EQ(shownTarget(), c.target);
    }
    // F1 reached the help window in every case, while the action with the same F1 shortcut never
    // fired.
    EXPECT_EQ(topicsTriggered, 0);

    // A helpContext property names the topic wherever the widget sits: by number or key.
    elsewhere->setProperty("helpContext", 113);
    QTest::keyClick(elsewhere, Qt::Key_F1);
    EXPECT_EQ(shownTarget(), "print.html");
    elsewhere->setProperty("helpContext", QStringLiteral("merge"));
    QTest::keyClick(elsewhere, Qt::Key_F1);
    EXPECT_EQ(shownTarget(), "merge.html");
    // Other F keys and F1 with a modifier are not help.
    closeHelp();
    QTest::keyClick(elsewhere, Qt::Key_F2);
    QTest::keyClick(elsewhere, Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_EQ(shownTarget(), QString());
}

TEST(HelpDispatch, HelpFromAModalDialogIsUsableBesideIt)
{
    HelpDispatcher::install();
    QDialog dialog;
    dialog.setObjectName("MarginForm");
    auto *help = new QPushButton("&Help", &dialog);
    help->setObjectName("HelpBtn");
    bool checked = false;
    // exec() blocks, so the check runs from a zero-delay timer that fires inside the dialog's own
    // modal event loop.
    QTimer::singleShot(0, &dialog, [&] {
        help->click();
        HelpWindow *w = HelpWindow::current();
        // The help window must be parented to the dialog and not be modal itself, so both can be
        // used side by side.
        checked = w && w->isVisible() && w->currentTarget() == "margins.html" &&
                  w->parentWidget() == &dialog && !w->isModal();
        // Rejecting the dialog ends exec() so the test can go on.
        dialog.reject();
    });
    dialog.exec();
    EXPECT_TRUE(checked);
}

TEST(HelpDispatch, ButtonWithAHelpWindowOfItsOwnIsLeftAlone)
{
    HelpDispatcher::install();
    QDialog dialog;
    dialog.setObjectName("OWMainForm");
    auto *help = new QPushButton("&Help", &dialog);
    help->setObjectName("HelpBtn");
    // With helpOpensOwnWindow set, a click runs only the button's own handler and no help page is
    // shown; F1 on the same button still reaches the help window.
    help->setProperty("helpOpensOwnWindow", true);
    int own = 0;
    QObject::connect(help, &QPushButton::clicked, [&] { ++own; });
    dialog.show();
    closeHelp();
    help->click();
    EXPECT_EQ(own, 1);
    EXPECT_EQ(shownTarget(), QString());
    // F1 still opens the manual's page about ordering.
    help->setFocus();
    QTest::keyClick(help, Qt::Key_F1);
    EXPECT_EQ(shownTarget(), "order.html");
    closeHelp();
}
