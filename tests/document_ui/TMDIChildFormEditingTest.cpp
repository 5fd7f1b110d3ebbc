// Direct manipulation in a real document window: the mouse and keys reach the design
// surface as synthesized events, and the commands are the main window's actions.
#include "app/ui/TMainForm.h"
#include "document/ui/TMDIChildForm.h"
#include "editing/Selection.h"
#include "editing/TStretchHandle.h"
#include "editing/ui/TAlignForm.h"
#include "editing/ui/CardPanelView.h"
#include "model/ClipboardBlock.h"
#include "platform/bmp/BmpCodec.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "ModalDialogs.h"
#include "TestSupport.h"

using app::TMainForm;
using document::TMDIChildForm;
using model::SurfaceItem;
using testsupport::ModalAnswerer;


namespace {

// Fixture that opens a real main window holding one blank business-card document and drives its
// design surface. The mouse helpers share the `buttons` field, so every synthesized move carries
// the button state left by the last press or release.
class EditingTest : public ::testing::Test {
protected:
    // Grid snapping and the design wizard are turned off so that inserted objects land exactly
    // where the mouse clicks. The 350 x 200 surface size checked below is what the hard-coded
    // coordinates in every test rely on.
    void SetUp() override
    {
        ASSERT_FALSE(testsupport::privateHome().isEmpty());
        form = std::make_unique<TMainForm>();
        form->options().ShowDesignWizard = false;
        form->options().SnapToGrid = false;
        form->show();
        // Lets the window finish showing before the document is created; the second call lets the
        // new child window settle before its panel is read.
        QApplication::processEvents();
        doc = form->newBlankDocument(TMainForm::defaultBusinessCardLayout());
        ASSERT_NE(doc, nullptr);
        QApplication::processEvents();
        panel = doc->cardPanel();
        ASSERT_EQ(panel->size(), QSize(350, 200));
        // A function-local static is initialized only on the first SetUp. It therefore holds the
        // hook as it was before any test overwrote it, and later tests cannot leak their
        // replacement into defaultPicker.
        static const auto original = TMDIChildForm::pickPictureHook; // kept before the first test replaces it
        defaultPicker = original;
        // The picker returns a default-constructed picture. The graphic tool then inserts nothing,
        // as the first test checks, and no dialog opens unless a test restores defaultPicker.
        TMDIChildForm::pickPictureHook = [](QWidget *) { return plat::Picture(); };
    }
    void TearDown() override
    {
        // Clearing the modified flag means the window is torn down with no unsaved document in it.
        if (doc)
            doc->doc()->setModified(false);
        form.reset();
    }

    // Looks an action up by object name. On a miss the EXPECT records a failure naming the action
    // and still returns the null pointer it found.
    QAction *act(const char *name)
    {
        QAction *a = form->findChild<QAction *>(QLatin1String(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
    // Steps of 1 or less turn snapping off; 8 turns it on with an 8-pixel grid. applyOptions
    // pushes the changed options into the open document.
    void setGrid(int step)
    {
        form->options().SnapToGrid = step > 1;
        form->options().GridSize = step;
        doc->applyOptions();
    }
    // Counts objects around one click with the tool armed and expects exactly one more. The last
    // surface item is returned, which these tests treat as the newly inserted object.
    SurfaceItem *insert(const char *tool, QPoint at)
    {
        act(tool)->trigger();
        const int before = doc->objectCount();
        QTest::mouseClick(panel, Qt::LeftButton, {}, at);
        EXPECT_EQ(doc->objectCount(), before + 1) << tool;
        return doc->doc()->surface()->items().back().get();
    }
    void press(QPoint p, Qt::KeyboardModifiers mods = {})
    {
        QTest::mousePress(panel, Qt::LeftButton, mods, p);
        // Remembered so that following move() calls are delivered as a drag with the left button
        // held.
        buttons = Qt::LeftButton;
    }
    // Moves go straight to the surface with the button state of the last press, wherever
    // the surface sits in the window (the window system's pointer may not reach it).
    void move(QPoint p)
    {
        // The event position is panel-local and the global position is mapped from it. The button
        // that changed is NoButton, while `buttons` holds the state of the last press.
        QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(panel->mapToGlobal(p)), Qt::NoButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(panel, &e);
    }
    void release(QPoint p)
    {
        QTest::mouseRelease(panel, Qt::LeftButton, {}, p);
        // Later moves after this are plain hovers, which some tests use to see the frame release
        // the mouse.
        buttons = Qt::NoButton;
    }
    void drag(QPoint from, QPoint to)
    {
        // The hover before the press means the surface has seen the pointer at the start point
        // before the button goes down, the way a real pointer would arrive.
        move(from);
        press(from);
        move(to);
        release(to);
    }
    int undoCount() { return doc->doc()->manager()->changes().undoCount(); }
    editing::TStretchHandle *handles() { return doc->handles(); }

    // The form owns the window; doc and panel point into it and stay valid until form.reset() in
    // TearDown.
    std::unique_ptr<TMainForm> form;
    TMDIChildForm *doc = nullptr;
    editing::CardPanelView *panel = nullptr;
    Qt::MouseButtons buttons = Qt::NoButton;
    std::function<plat::Picture(QWidget *)> defaultPicker;
};

} // namespace

TEST_F(EditingTest, EveryToolInsertsItsObjectAndReturnsToSelect)
{
    struct Case { const char *tool; char kind; };
    // Each tool's name is paired with the Kind character its object's data is expected to carry.
    const Case cases[] = {{"TextMI", 'T'}, {"LineMI", 'L'}, {"BoxMI", 'B'}, {"RoundBoxMI", 'R'}, {"EllipseMI", 'C'}};
    int n = 0;
    for (const Case &c : cases) {
        // Clicks step 10 pixels along both axes so that no two objects share a place; the first
        // click is at (20, 30).
        SurfaceItem *it = insert(c.tool, QPoint(20 + 10 * n, 30 + 10 * n));
        ++n;
        ASSERT_NE(it->data(), nullptr);
        EXPECT_EQ(it->data()->Kind, c.kind);
        // n has already been incremented here, so the first case expects (10 + 10, 20 + 10) = (20,
        // 30). That is the click point, with the default size of 120 x 30.
        EXPECT_EQ(it->bounds(), QRect(10 + 10 * n, 20 + 10 * n, 120, 30));
        EXPECT_EQ(doc->selection()->single(), it) << "the new object is the whole selection";
        EXPECT_TRUE(act("SelectMI")->isChecked());
        // One Insert entry per object; slot(n - 1) is the newest one.
        EXPECT_EQ(undoCount(), n);
        EXPECT_EQ(doc->doc()->manager()->changes().slot(n - 1).type, model::ChangeType::Insert);
    }
    EXPECT_TRUE(doc->isModified());
    auto *list = form->findChild<QComboBox *>(QStringLiteral("ObjectCombo"));
    ASSERT_EQ(list->count(), 5);
    // Neighbouring names must be in case-insensitive ascending order.
    for (int i = 1; i < list->count(); ++i)
        EXPECT_LE(list->itemText(i - 1).compare(list->itemText(i), Qt::CaseInsensitive), 0);
    EXPECT_EQ(list->currentText(), doc->selection()->single()->name());

    // With SelectReturn off one tool inserts again and again; clicking an object with it
    // inserts a new one there.
    form->options().SelectReturn = false;
    act("TextMI")->trigger();
    EXPECT_EQ(doc->selectedCount(), 0) << "pressing a tool empties the selection";
    // The first click is on empty surface; the second is inside the first text object (20..140 x
    // 30..60). Both insert, so 5 + 2 = 7.
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(300, 150));
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(25, 35));
    EXPECT_EQ(doc->objectCount(), 7);
    EXPECT_TRUE(act("TextMI")->isChecked());
    // The object placed over an existing one still starts at the click point.
    EXPECT_EQ(doc->doc()->surface()->items().back()->bounds().topLeft(), QPoint(25, 35));

    // The graphic tool asks for a picture; cancelling inserts nothing.
    act("GraphicMI")->trigger();
    // With the fixture's picker returning an empty picture, the click inserts nothing.
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(200, 20));
    EXPECT_EQ(doc->objectCount(), 7);
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    // The 4 x 4 red image is encoded as a 24-bit BMP file and wrapped as a bitmap picture.
    const plat::Picture pic = plat::Picture::bitmap(plat::bmp::encodeBmpFile(img, 24));
    // The lambda captures pic by value, so every call of the hook returns that same picture.
    TMDIChildForm::pickPictureHook = [pic](QWidget *) { return pic; };
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(200, 20));
    ASSERT_EQ(doc->objectCount(), 8);
    SurfaceItem *g = doc->doc()->surface()->items().back().get();
    EXPECT_EQ(g->type(), SurfaceItem::Type::Image);
    EXPECT_EQ(g->bounds(), QRect(200, 20, 4, 4)) << "a picture keeps its own size";
    EXPECT_EQ(g->picture(), pic);
    // 5 + 2 text and shape inserts, plus 1 graphic; the cancelled graphic click left no entry.
    EXPECT_EQ(undoCount(), 8);
}

TEST_F(EditingTest, DragsMoveAndResizeWithTheGrid)
{
    struct Case {
        const char *what;
        int grid;
        QPoint objectAt;
        QPoint from, to;
        QRect expected;
    };
    // The grid-8 move goes from (16, 16) by (17, 9) to (33, 25) and lands on (32, 24). The right
    // square of the grid-8 resize sits at x 169, just past the right edge 48 + 120 = 168; its
    // right edge ends at 176. In the last case the top-left square passes the opposite corner
    // (170, 80), and the size comes out as 0 x 0 rather than negative.
    const Case cases[] = {
        {"move by (17, 9), grid 1", 1, {50, 50}, {100, 60}, {117, 69}, {67, 59, 120, 30}},
        {"move by (17, 9) from (16, 16), grid 8", 8, {16, 16}, {60, 25}, {77, 34}, {32, 24, 120, 30}},
        {"right mid-edge square by 10, grid 1", 1, {50, 50}, {171, 65}, {181, 65}, {50, 50, 130, 30}},
        {"right mid-edge square by 10, grid 8", 8, {48, 48}, {169, 63}, {179, 63}, {48, 48, 128, 30}},
        {"top-left square past the opposite corner", 1, {50, 50}, {49, 49}, {250, 150}, {251, 151, 0, 0}},
    };
    for (const Case &c : cases) {
        // Each case starts from an empty surface and an empty history, so slot(before) below is
        // this drag's own entry.
        doc->editor()->SelectAll();
        doc->editor()->Delete();
        doc->doc()->manager()->changes().Clear();
        setGrid(c.grid);
        SurfaceItem *it = insert("TextMI", c.objectAt);
        // Every objectAt lies on its case's grid, so the insertion itself is not snapped away from
        // it.
        ASSERT_EQ(it->bounds(), QRect(c.objectAt, QSize(120, 30))) << c.what;
        const int before = undoCount();
        drag(c.from, c.to);
        EXPECT_EQ(it->bounds(), c.expected) << c.what;
        ASSERT_EQ(undoCount(), before + 1) << c.what;
        const model::ChangeEntry &e = doc->doc()->manager()->changes().slot(before);
        EXPECT_EQ(e.type, model::ChangeType::Bounds);
        EXPECT_EQ(e.control, it->id());
        // UnitRect holds exclusive right and bottom edges: left + 120, top + 30. QRect's right()
        // and bottom() are inclusive, hence the + 1 on the next line.
        EXPECT_EQ(e.oldBounds, (model::UnitRect{c.objectAt.x(), c.objectAt.y(), c.objectAt.x() + 120, c.objectAt.y() + 30}));
        EXPECT_EQ(e.newBounds, (model::UnitRect{c.expected.x(), c.expected.y(), c.expected.right() + 1, c.expected.bottom() + 1}));
    }
}

TEST_F(EditingTest, ClickWithoutMovementMarksModifiedButRecordsNothing)
{
    SurfaceItem *it = insert("TextMI", QPoint(50, 50));
    doc->doc()->setModified(false);
    const int before = undoCount();
    // (100, 60) is inside the selected object at (50..170, 50..80); with no movement the test
    // expects the bounds unchanged and no entry, yet a modified document.
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(100, 60));
    EXPECT_EQ(it->bounds(), QRect(50, 50, 120, 30));
    EXPECT_EQ(undoCount(), before);
    EXPECT_TRUE(doc->isModified());

    // A drag that comes back to where it started records nothing either.
    doc->doc()->setModified(false);
    move(QPoint(100, 60));
    press(QPoint(100, 60));
    move(QPoint(130, 90));
    // The drag returns to its start before release, so the net move is zero.
    move(QPoint(100, 60));
    release(QPoint(100, 60));
    EXPECT_EQ(it->bounds(), QRect(50, 50, 120, 30));
    EXPECT_EQ(undoCount(), before);
    EXPECT_TRUE(doc->isModified());
}

TEST_F(EditingTest, ShiftClickAddsAndLockedObjectsStayPutUntilSelectAll)
{
    SurfaceItem *a = insert("TextMI", QPoint(20, 20));
    SurfaceItem *b = insert("BoxMI", QPoint(200, 120));
    // Clicking empty surface empties the selection.
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(300, 190)); // empty surface
    EXPECT_EQ(doc->selectedCount(), 0);
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_EQ(doc->selection()->single(), a);
    // A single selection shows eight grab squares, with colour 0.
    EXPECT_EQ(handles()->grabSquares().size(), 8);
    EXPECT_EQ(handles()->squareColor(), 0u);
    QTest::mouseClick(panel, Qt::LeftButton, Qt::ShiftModifier, QPoint(210, 130));
    // A second Shift-click on an object that is already selected does not take it out; the count
    // stays 2.
    QTest::mouseClick(panel, Qt::LeftButton, Qt::ShiftModifier, QPoint(210, 130));
    EXPECT_EQ(doc->selectedCount(), 2);
    EXPECT_EQ(handles()->grabSquares().size(), 8) << "four per object";
    EXPECT_EQ(handles()->squareColor(), 255u) << "red for several";

    // The flag is set on the data directly, without going through the undo history.
    b->data()->Flags |= model::ObjectFlag::Locked;
    // A click on an object that is already selected goes to the frame and keeps the
    // selection as it is; start afresh.
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(300, 190));
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(210, 130));
    // The handle takes on the lock when its selection holds a locked object.
    EXPECT_TRUE(handles()->Locked);
    drag(QPoint(210, 130), QPoint(227, 139));
    EXPECT_EQ(b->bounds().topLeft(), QPoint(200, 120));
    // Arrow keys leave the locked object in place, just as the drag above does.
    QTest::keyClick(panel, Qt::Key_Right);
    EXPECT_EQ(b->bounds().topLeft(), QPoint(200, 120));
    // Shift-clicking an unlocked object keeps the selection locked.
    QTest::mouseClick(panel, Qt::LeftButton, Qt::ShiftModifier, QPoint(30, 30));
    EXPECT_TRUE(handles()->Locked);

    // Select All clears the lock. The same (17, 9) drag then moves both objects: b from (200, 120)
    // to (217, 129), and a from (20, 20) to (37, 29).
    act("SelectAllMI")->trigger();
    EXPECT_EQ(doc->selectedCount(), 2);
    EXPECT_FALSE(handles()->Locked);
    drag(QPoint(210, 130), QPoint(227, 139));
    EXPECT_EQ(b->bounds().topLeft(), QPoint(217, 129));
    EXPECT_EQ(a->bounds().topLeft(), QPoint(37, 29));

    act("SelectNoneMI")->trigger();
    EXPECT_EQ(doc->selectedCount(), 0);
    // Cut is disabled once nothing is selected.
    EXPECT_FALSE(act("CutMI")->isEnabled());
}

TEST_F(EditingTest, ArrowKeysAndTheHistoryLimit)
{
    SurfaceItem *it = insert("TextMI", QPoint(50, 50));
    // The grid is set to 8, but arrow keys still move one pixel per key.
    setGrid(8);
    doc->doc()->manager()->changes().Clear();
    doc->doc()->setModified(false);
    // 130 presses take the left edge from 50 to 180. The history holds 128 entries, so the two
    // oldest moves drop out.
    for (int i = 0; i < 130; ++i)
        QTest::keyClick(panel, Qt::Key_Right);
    EXPECT_EQ(it->left(), 180) << "one pixel a key, no grid";
    EXPECT_TRUE(doc->isModified());
    EXPECT_EQ(undoCount(), 128);
    for (int i = 0; i < 128; ++i) {
        ASSERT_TRUE(act("UndoMI")->isEnabled()) << i;
        act("UndoMI")->trigger();
    }
    // Undoing all 128 entries leaves the two moves that are no longer recorded: 50 + 2 = 52.
    EXPECT_EQ(it->left(), 52);
    EXPECT_FALSE(act("UndoMI")->isEnabled());
    EXPECT_FALSE(doc->editor()->Undo()) << "the 129th undo does nothing";
    EXPECT_EQ(it->left(), 52);
    EXPECT_TRUE(act("RedoMI")->isEnabled());
}

TEST_F(EditingTest, InsertMoveUndoTwiceRedoTwice)
{
    SurfaceItem *it = insert("TextMI", QPoint(50, 50));
    const QString firstName = it->name();
    // The drag starts inside the object at (50..170, 50..80) and moves it by (17, 9) to (67, 59).
    drag(QPoint(100, 60), QPoint(117, 69));
    ASSERT_EQ(it->bounds().topLeft(), QPoint(67, 59));
    insert("BoxMI", QPoint(250, 150)); // something underneath the rebuilt object
    // The three undos take back, in order, the box insert, the move and the text insert, which
    // leaves the surface empty.
    act("UndoMI")->trigger();
    act("UndoMI")->trigger();
    act("UndoMI")->trigger();
    EXPECT_EQ(doc->objectCount(), 0);
    EXPECT_EQ(doc->selectedCount(), 0);
    // The first redo rebuilds the text object and the second reapplies the move to that rebuilt
    // object.
    act("RedoMI")->trigger();
    act("RedoMI")->trigger();
    ASSERT_EQ(doc->objectCount(), 1);
    SurfaceItem *again = doc->doc()->surface()->items().back().get();
    EXPECT_EQ(again->bounds(), QRect(67, 59, 120, 30)) << "the redone move follows the rebuilt object";
    // The rebuilt object gets a name different from the one it had before.
    EXPECT_NE(again->name(), firstName);
    auto *list = form->findChild<QComboBox *>(QStringLiteral("ObjectCombo"));
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(list->itemText(0), again->name());
}

TEST_F(EditingTest, RecordUndoTwiceRecordAgainDropsTheRedo)
{
    SurfaceItem *a = insert("TextMI", QPoint(10, 10));
    insert("TextMI", QPoint(10, 60));
    insert("TextMI", QPoint(10, 110));
    // After two undos only the first text object is left, and the new insert below discards both
    // redo entries.
    act("UndoMI")->trigger();
    act("UndoMI")->trigger();
    insert("BoxMI", QPoint(200, 100));
    EXPECT_FALSE(act("RedoMI")->isEnabled());
    act("UndoMI")->trigger();
    // Only the box insert and the first text insert are left to undo.
    EXPECT_EQ(doc->objectCount(), 1);
    act("UndoMI")->trigger();
    EXPECT_EQ(doc->objectCount(), 0);
    EXPECT_FALSE(act("UndoMI")->isEnabled());
    (void)a;
}

TEST_F(EditingTest, CutPasteRoundTripAndDeletePrompt)
{
    SurfaceItem *a = insert("TextMI", QPoint(20, 30));
    a->data()->Lines = QStringList{QStringLiteral("Alpha")};
    insert("EllipseMI", QPoint(150, 90));
    act("SelectAllMI")->trigger();
    doc->doc()->setModified(false);
    {
        // Answers No to any modal box and records its text. An empty record shows that Cut opened
        // no box.
        ModalAnswerer never(QMessageBox::No);
        act("CutMI")->trigger();
        EXPECT_TRUE(never.texts.isEmpty()) << "Cut never asks";
    }
    EXPECT_EQ(doc->objectCount(), 0);
    EXPECT_TRUE(doc->isModified());
    // Cut put the objects on the clipboard in the block format that Paste reads back.
    ASSERT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(model::ClipboardBlock::MimeType));
    EXPECT_TRUE(act("PasteMI")->isEnabled());
    const int before = undoCount();
    act("PasteMI")->trigger();
    ASSERT_EQ(doc->objectCount(), 2);
    EXPECT_EQ(doc->selectedCount(), 2);
    const auto &items = doc->doc()->surface()->items();
    // Paste gives back the original positions, the original order and the text lines.
    EXPECT_EQ(items[0]->bounds(), QRect(20, 30, 120, 30));
    EXPECT_EQ(items[0]->data()->Lines, QStringList{QStringLiteral("Alpha")});
    EXPECT_EQ(items[1]->bounds(), QRect(150, 90, 120, 30));
    EXPECT_EQ(items[1]->data()->Kind, 'C');
    // One history entry per pasted object.
    EXPECT_EQ(undoCount(), before + 2);

    // Delete asks; No keeps everything.
    form->options().PromptOnDelete = true;
    {
        ModalAnswerer no(QMessageBox::No);
        act("DeleteMI")->trigger();
        ASSERT_EQ(no.texts.size(), 1);
        // The prompt text is matched in full.
        EXPECT_EQ(no.texts[0], QStringLiteral("Delete the selected object(s).\n\nAre you sure?"));
    }
    EXPECT_EQ(doc->objectCount(), 2);
    EXPECT_EQ(doc->selectedCount(), 2);
    {
        ModalAnswerer yes(QMessageBox::Yes);
        // Each deleted object gets its own entry, so two undos are needed to restore both.
        act("DeleteMI")->trigger();
    }
    EXPECT_EQ(doc->objectCount(), 0);
    act("UndoMI")->trigger();
    act("UndoMI")->trigger();
    EXPECT_EQ(doc->objectCount(), 2) << "each deleted object comes back with its own undo";
}

TEST_F(EditingTest, PasteKeepsUnitsAcrossZoomsAndPullsObjectsIntoView)
{
    // At 200 % the click at (100, 60) is (50, 30) at 100 %, and so (25, 15) at 50 %. The box at
    // (300, 200) becomes (75, 50) the same way.
    doc->SetZoom(200, false);
    SurfaceItem *a = insert("TextMI", QPoint(100, 60)); // 0.50 x 0.30 inch at 200 %
    insert("BoxMI", QPoint(300, 200));
    act("SelectAllMI")->trigger();
    act("CopyMI")->trigger();
    (void)a;
    TMDIChildForm *other = form->newBlankDocument(TMainForm::defaultBusinessCardLayout());
    ASSERT_NE(other, nullptr);
    other->SetZoom(50, false);
    // Paste returns the number of objects it inserted.
    ASSERT_EQ(other->Paste(), 2);
    const auto &items = other->doc()->surface()->items();
    EXPECT_EQ(items[0]->bounds().topLeft(), QPoint(25, 15));
    EXPECT_EQ(items[1]->bounds().topLeft(), QPoint(75, 50));
    EXPECT_EQ(other->doc()->manager()->changes().undoCount(), 2);
    EXPECT_TRUE(other->isModified());
    other->doc()->setModified(false);

    // A record placed beyond the right edge lands 25 pixels inside it.
    other->SetZoom(100, false);
    // A separate manager builds a box on the same surface. The box is removed again once its
    // record is taken, so only the clipboard carries it.
    model::TObjectManager scratchManager(other->doc()->surface());
    SurfaceItem *far = scratchManager.NewBox(0, 0);
    far->setBounds(500, 20, 40, 20);
    // The block holds one record, built from the box's data with the argument 100.
    const QByteArray block = model::ClipboardBlock::build({far->data()->toRecord(100)});
    other->doc()->surface()->removeItem(far);
    auto *mime = new QMimeData;
    mime->setData(model::ClipboardBlock::MimeType, block);
    QApplication::clipboard()->setMimeData(mime);
    ASSERT_EQ(other->Paste(), 1);
    // The expected left is 285 = panel width 350 - object width 40 - 25.
    EXPECT_EQ(other->doc()->surface()->items().back()->left(), 350 - 40 - 25);
    other->doc()->setModified(false);
}

TEST_F(EditingTest, PasteTextPictureAndBadBlocks)
{
    // 1500 characters come in as a single text object at (10, 10), with its one line cut to 1023
    // characters.
    QApplication::clipboard()->setText(QString(1500, QLatin1Char('x')));
    ASSERT_EQ(doc->Paste(), 1);
    SurfaceItem *t = doc->selection()->single();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->bounds().topLeft(), QPoint(10, 10));
    ASSERT_EQ(t->data()->Lines.size(), 1);
    EXPECT_EQ(t->data()->Lines[0].size(), 1023);

    QImage img(6, 3, QImage::Format_RGB32);
    img.fill(Qt::blue);
    // A clipboard image becomes an Image object at (10, 10) in its own 6 x 3 size, stored so that
    // it decodes as BMP.
    QApplication::clipboard()->setImage(img);
    ASSERT_EQ(doc->Paste(), 1);
    SurfaceItem *g = doc->selection()->single();
    EXPECT_EQ(g->type(), SurfaceItem::Type::Image);
    EXPECT_EQ(g->bounds(), QRect(10, 10, 6, 3)) << "a pasted picture keeps its size";
    EXPECT_EQ(plat::bmp::decodeBmpFile(g->picture().bytes()).size(), QSize(6, 3));

    // A single graphic is copied as a picture, not as an object.
    act("CopyMI")->trigger();
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasImage());
    EXPECT_FALSE(QApplication::clipboard()->mimeData()->hasFormat(model::ClipboardBlock::MimeType));

    struct Case { QByteArray block; const char *message; };
    QByteArray wrong = model::ClipboardBlock::build({});
    wrong[0] = char(0x59); // 601
    // Each malformed block must make Paste return 0, show exactly its own message, and leave the
    // object count unchanged.
    const Case cases[] = {{wrong, "ERROR: Wrong version"}, {QByteArray("\x58\x02\0\0\x01", 5), "ERROR: Cannot Lock Data"}};
    for (const Case &c : cases) {
        auto *mime = new QMimeData;
        mime->setData(model::ClipboardBlock::MimeType, c.block);
        QApplication::clipboard()->setMimeData(mime);
        const int before = doc->objectCount();
        // A fresh answerer in every pass means `texts` holds only that case's message.
        ModalAnswerer ok(QMessageBox::Ok);
        EXPECT_EQ(doc->Paste(), 0);
        EXPECT_EQ(ok.texts, QStringList{QLatin1String(c.message)});
        EXPECT_EQ(doc->objectCount(), before);
    }

    // A picture that cannot be read leaves no graphic behind.
    auto *mime = new QMimeData;
    // The data is offered under image/x-emf but is not a metafile, so Paste shows one error and
    // inserts nothing.
    mime->setData(QStringLiteral("image/x-emf"), QByteArray("not a metafile"));
    QApplication::clipboard()->setMimeData(mime);
    const int before = doc->objectCount();
    ModalAnswerer ok(QMessageBox::Ok);
    EXPECT_EQ(doc->Paste(), 0);
    EXPECT_EQ(ok.texts, QStringList{QStringLiteral("Error pasting clipboard data.")});
    EXPECT_EQ(doc->objectCount(), before);
    doc->doc()->setModified(false);
}

TEST_F(EditingTest, AlignmentCommandsRecordOneEntryPerObject)
{
    SurfaceItem *a = insert("BoxMI", QPoint(10, 20));
    SurfaceItem *b = insert("BoxMI", QPoint(100, 80));
    SurfaceItem *c = insert("BoxMI", QPoint(30, 150));
    act("SelectAllMI")->trigger();
    // The boxes shrink to 20 x 10 after Select All, so the frame keeps the extent it had from the
    // 120-wide boxes.
    for (SurfaceItem *it : {a, b, c})
        it->setBounds(it->left(), it->top(), 20, 10);
    // Frame as Select All built it from the 120-wide boxes: left 8, width 215.
    doc->doc()->setModified(false);
    const int before = undoCount();
    act("AlignGroupHSpaceBtnAction")->trigger();
    // Horizontal spacing sorts by left edge, so the order is a (10), c (30), b (100). The outer
    // objects keep their places, yet each object still gets an entry.
    EXPECT_EQ(undoCount(), before + 3) << "also for the objects that did not move";
    EXPECT_TRUE(doc->isModified());
    EXPECT_EQ(a->left(), 10);
    EXPECT_EQ(c->left(), 105); // sorted a, c, b: d = (215 - 60) / 2 = 77.5; trunc(8 + 20 + 77.5)
    EXPECT_EQ(b->left(), 100);

    // Group left puts every left edge on the frame's left, 8.
    act("AlignGroupLeftBtnAction")->trigger();
    for (SurfaceItem *it : {a, b, c})
        EXPECT_EQ(it->left(), 8);
    // Group left recorded three entries, so three undos bring c back to its spaced position.
    act("UndoMI")->trigger();
    act("UndoMI")->trigger();
    act("UndoMI")->trigger();
    EXPECT_EQ(c->left(), 105);

    // (15, 25) lies inside a (10..30, 20..30), so the click selects a on its own.
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(15, 25));
    ASSERT_EQ(doc->selection()->single(), a);
    // The single-object frame moves to the margin at 8, and the object sits 2 pixels inside it, at
    // 10.
    act("AlignLeftBtnAction")->trigger();
    EXPECT_EQ(a->left(), 10);
    // The frame is stretched to the margins and the object keeps its 2-pixel inset, giving the
    // same numbers as the alignment unit tests.
    act("FitToMarginsMI")->trigger();
    EXPECT_EQ(a->bounds(), QRect(10, 10, 329, 179));
    act("SendtoBackMI")->trigger();
    // Sending a to the back makes it item 0 of the surface.
    EXPECT_EQ(doc->doc()->surface()->itemAt(0), a);
}

TEST_F(EditingTest, MarginsDialogRefusesTextAndStoresWhatIsTyped)
{
    QStringList errors;
    bool typedLetters = false;
    // The timer polls every 10 ms, and its slot runs inside the modal loops that trigger() starts
    // below.
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget *w = QApplication::activeModalWidget();
        // Any message box is recorded and accepted, so the margin dialog gets control back.
        if (auto *box = qobject_cast<QMessageBox *>(w)) {
            errors << box->text();
            box->accept();
            return;
        }
        if (!w || w->objectName() != QLatin1String("MarginForm"))
            return;
        auto *left = w->findChild<QLineEdit *>(QStringLiteral("LeftEdit"));
        if (!typedLetters) {
            // Margin 8 shows as 0.08 with four decimals. The later checks scale the same way: 1.5
            // is stored as 150 and 10 as 1000. The right margin is never edited and stays at 8.
            EXPECT_EQ(left->text(), QLocale().toString(0.08, 'f', 4));
            left->setText(QStringLiteral("abc"));
            typedLetters = true;
            // Clicked once this slot has returned, so the timer can answer the error box.
            QMetaObject::invokeMethod(w->findChild<QPushButton *>(QStringLiteral("OkBtn")), "click", Qt::QueuedConnection);
            return;
        }
        // On the second pass valid numbers are typed and OK is clicked directly, which closes the
        // dialog.
        left->setText(QLocale().toString(1.5, 'f', 1));
        w->findChild<QLineEdit *>(QStringLiteral("TopEdit"))->setText(QStringLiteral("10"));
        w->findChild<QPushButton *>(QStringLiteral("OkBtn"))->click();
    });
    timer.start();
    act("MarginsMI")->trigger();
    timer.stop();
    EXPECT_EQ(errors, QStringList{QStringLiteral("Please enter valid margin settings before clicking OK.\n\n"
                                                 "The left margin must be a number.")});
    const model::SurfaceModel *s = doc->doc()->surface();
    EXPECT_EQ(s->marginLeft(), 150);
    EXPECT_EQ(s->marginTop(), 1000);
    EXPECT_EQ(s->marginRight(), 8);
    EXPECT_TRUE(doc->isModified());
}

TEST_F(EditingTest, StatusBarObjectListAndBackgroundDoubleClick)
{
    auto *status = form->findChild<QLabel *>(QStringLiteral("StatusPanel0"));
    ASSERT_NE(status, nullptr);
    move(QPoint(150, 75));
    // At 100 % the status bar shows the panel position as it is.
    EXPECT_EQ(status->text(), QStringLiteral("150 , 75"));
    doc->SetZoom(200, false);
    move(QPoint(200, 100));
    // At 200 % the status bar shows half the pixel position: (200, 100) becomes (100, 50).
    EXPECT_EQ(status->text(), QStringLiteral("100 , 50"));
    doc->SetZoom(100, false);

    SurfaceItem *a = insert("TextMI", QPoint(50, 50));
    SurfaceItem *b = insert("BoxMI", QPoint(200, 100));
    move(QPoint(210, 110)); // over the selected box: the frame's corner
    // The box starts at (200, 100) and its frame at (198, 98), 2 pixels further out.
    EXPECT_EQ(status->text(), QStringLiteral("198 , 98"));

    auto *list = form->findChild<QComboBox *>(QStringLiteral("ObjectCombo"));
    const int index = list->findText(a->name());
    ASSERT_GE(index, 0);
    list->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, so the test emits it itself to stand in for the
    // user's choice.
    emit list->activated(index);
    EXPECT_EQ(doc->selection()->single(), a);
    (void)b;

    ModalAnswerer any(QMessageBox::Cancel);
    // Double-clicking empty background opens the picture dialog, which is cancelled; the answerer
    // records it under the picture form's class name.
    QTest::mouseDClick(panel, Qt::LeftButton, {}, QPoint(300, 180));
    ASSERT_EQ(any.texts.size(), 1) << "the Background command opens the picture dialog";
    EXPECT_EQ(any.texts[0], QStringLiteral("pictures::TPickPicForm"));
}

TEST_F(EditingTest, AlignDialogAppliesEachChoiceAsItsOwnOperation)
{
    SurfaceItem *a = insert("BoxMI", QPoint(50, 20));
    SurfaceItem *b = insert("BoxMI", QPoint(80, 100));
    act("SelectAllMI")->trigger();
    const int before = undoCount();
    // The single shot runs inside the modal loop that trigger() starts below, and fills in the
    // dialog.
    QTimer::singleShot(50, [] {
        QWidget *w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->objectName(), QStringLiteral("AlignForm"));
        auto *form = static_cast<editing::TAlignForm *>(w);
        form->setItemIndex(QStringLiteral("HGroup"), 1);      // frame to the left margin
        form->setItemIndex(QStringLiteral("VGroupGroup"), 1); // tops to the frame's top
        w->findChild<QPushButton *>(QStringLiteral("OkBtn"))->click();
    });
    act("AlignMI")->trigger();
    // The frame starts at left 48 and top 18. Moving it to the margin at 8 shifts both objects by
    // -40: 50 becomes 10 and 80 becomes 40. Both tops go to 18.
    EXPECT_EQ(a->bounds().topLeft(), QPoint(10, 18));
    EXPECT_EQ(b->bounds().topLeft(), QPoint(40, 18));
    EXPECT_EQ(undoCount(), before + 4) << "two operations, one entry per object each";

    // Rejecting the dialog must add no entries.
    QTimer::singleShot(50, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            static_cast<QDialog *>(w)->reject();
    });
    act("AlignMI")->trigger();
    EXPECT_EQ(undoCount(), before + 4) << "cancel changes nothing";
}

TEST_F(EditingTest, ClickOnAnUnselectedObjectGoesStraightOnIntoADrag)
{
    SurfaceItem *a = insert("TextMI", QPoint(50, 50));
    insert("BoxMI", QPoint(200, 120)); // now the selection
    const int before = undoCount();
    // Pressing on unselected a selects it, and the frame takes the mouse right away.
    press(QPoint(60, 60));
    EXPECT_EQ(doc->selection()->single(), a);
    // The frame takes the mouse at once; the drag counts from the first move it sees.
    move(QPoint(65, 65));
    move(QPoint(80, 70));
    release(QPoint(80, 70));
    // The drag counts from the first move at (65, 65). Moving to (80, 70) is (15, 5), so 50 + 15 =
    // 65 and 50 + 5 = 55.
    EXPECT_EQ(a->bounds().topLeft(), QPoint(65, 55));
    EXPECT_EQ(undoCount(), before + 1);
    // A move with the button up makes the frame give up the mouse.
    move(QPoint(300, 190)); // button up: the frame lets the mouse go
    EXPECT_FALSE(handles()->hasCapture());
}

TEST_F(EditingTest, GraphicToolAsksThePictureDialog)
{
    // Restores the picker captured before any test replaced it, so the real picture dialog opens.
    TMDIChildForm::pickPictureHook = defaultPicker;
    act("GraphicMI")->trigger();
    ModalAnswerer cancel(QMessageBox::Cancel);
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_EQ(cancel.texts, QStringList{QStringLiteral("pictures::TPickPicForm")});
    EXPECT_EQ(doc->objectCount(), 0) << "cancel inserts nothing";
    EXPECT_EQ(undoCount(), 0);
    EXPECT_TRUE(act("SelectMI")->isChecked());
}

TEST_F(EditingTest, ADragWithAnInsertionToolDrawsTheNewObjectsRectangle)
{
    act("BoxMI")->trigger();
    move(QPoint(20, 30));
    press(QPoint(20, 30));
    move(QPoint(120, 60));
    // From (20, 30) to (120, 60), the outline is 100 x 30.
    EXPECT_EQ(panel->insertionOutline(), QRect(20, 30, 100, 30)) << "the rectangle shows while it is drawn";
    EXPECT_EQ(doc->objectCount(), 0) << "nothing is inserted before the button comes up";
    move(QPoint(220, 130));
    release(QPoint(220, 130));
    ASSERT_EQ(doc->objectCount(), 1);
    SurfaceItem *box = doc->doc()->surface()->items().back().get();
    EXPECT_EQ(box->data()->Kind, 'B');
    // The button comes up at (220, 130), so the box is 200 x 100.
    EXPECT_EQ(box->bounds(), QRect(20, 30, 200, 100));
    EXPECT_TRUE(panel->insertionOutline().isNull());
    EXPECT_EQ(doc->selection()->single(), box);
    EXPECT_EQ(undoCount(), 1);
    EXPECT_TRUE(act("SelectMI")->isChecked());

    // Drawn from the bottom right to the top left, and over an existing object.
    act("EllipseMI")->trigger();
    // The rectangle is normalized: from (300, 180) to (100, 100) it becomes (100, 100, 200, 80).
    drag(QPoint(300, 180), QPoint(100, 100));
    EXPECT_EQ(doc->doc()->surface()->items().back()->bounds(), QRect(100, 100, 200, 80));

    // A hand that shakes a pixel or two still clicks: the default size.
    act("TextMI")->trigger();
    // A one-pixel drag counts as a click and gives the default 120 x 30.
    drag(QPoint(40, 150), QPoint(41, 151));
    EXPECT_EQ(doc->doc()->surface()->items().back()->bounds(), QRect(40, 150, 120, 30));

    // A picture drawn into a rectangle keeps its proportions inside it.
    QImage img(80, 40, QImage::Format_RGB32);
    img.fill(Qt::green);
    const plat::Picture pic = plat::Picture::bitmap(plat::bmp::encodeBmpFile(img, 24));
    TMDIChildForm::pickPictureHook = [pic](QWidget *) { return pic; };
    act("GraphicMI")->trigger();
    // The 80 x 40 picture is drawn into 100 x 100 and keeps its 2 : 1 ratio, so it becomes 100 x
    // 50.
    drag(QPoint(10, 10), QPoint(110, 110));
    EXPECT_EQ(doc->doc()->surface()->items().back()->bounds(), QRect(10, 10, 100, 50));
    EXPECT_EQ(doc->objectCount(), 4);
    // Four objects, each with one Insert entry.
    EXPECT_EQ(undoCount(), 4);
}
