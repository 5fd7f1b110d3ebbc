// The design editor without any widget: every command records its undo entries, marks the
// design modified and reports through its signals; the selection frame and the objects
// stay in step.
#include "document/DesignEditor.h"
#include "document/DesignDocument.h"
#include "editing/Align.h"
#include "editing/Selection.h"
#include "editing/TStretchHandle.h"
#include "model/TObjectData.h"
#include "model/TObjectManager.h"
#include "platform/bmp/BmpCodec.h"
#include "settings/TAppOptions.h"

#include <QImage>
#include <QSignalSpy>
#include <gtest/gtest.h>

using document::DesignEditor;
using model::SurfaceItem;

namespace {

// Makes a solid blue w by h image, encodes it as a 24-bit BMP file and wraps those bytes as a
// bitmap picture.
plat::Picture bitmap(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::blue);
    return plat::Picture::bitmap(plat::bmp::encodeBmpFile(img, 24));
}

// Gives each test a business-card document with an editor working on it.
class EditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The business card: a 350 x 200 surface with margins of 8 at zoom 100.
        ASSERT_EQ(doc.createBlank(layout::businessCardLayout(), 1), 1);
        ASSERT_EQ(doc.surface()->size(), QSize(350, 200));
        // Default options, which per the comment above leave snapping off, so positions stay as
        // typed.
        editor.applyOptions(settings::TAppOptions{}); // no snapping
    }
    // Counts every undo entry the manager holds, including the ones from inserting test objects.
    int entries() const { return doc.manager()->changes().undoCount(); }
    model::ChangeType lastEntry() const
    {
        const auto &c = doc.manager()->changes();
        // The change stack is a ring, so the newest entry sits just before the write position;
        // adding kCapacity keeps the index non-negative when the position is 0.
        return c.slot((c.position() + model::TDOChangeStack::kCapacity - 1) % model::TDOChangeStack::kCapacity).type;
    }
    // Inserts a text object, then clears the selection so each test selects on its own terms.
    SurfaceItem *text(QRect bounds)
    {
        SurfaceItem *item = editor.insertObject(document::ToolText, bounds);
        editor.SelectNone();
        return item;
    }
    editing::PropertyFields fieldsOf(const SurfaceItem *item)
    {
        // What the property editor shows for the item, as the user leaves it.
        editing::PropertyFields f;
        const model::TObjectData *d = item->data();
        f.nonPrinting = d->nonPrinting();
        f.locked = d->locked();
        f.lines = d->Lines;
        // An object without a font shows the default size of 12.
        f.fontSize = QString::number(d->Font ? d->Font->points() : 12);
        f.textColor = d->ColorFG;
        f.shadowColor = d->ColorBG;
        // The shadow offsets are shown as list indexes, with the offset shifted up by 10 for each
        // axis.
        f.shadowDXIndex = d->ShadowDX + 10;
        f.shadowDYIndex = d->ShadowDY + 10;
        f.rotation = QString::number(d->Rotation / 10);
        f.textStyle = d->TextStyle;
        // Line sizes start at 1 while their list index starts at 0.
        f.lineSizeIndex = d->LineSize - 1;
        f.shapeColor = d->ColorFG;
        f.shapeBackground = d->ColorBG;
        f.shapeStyle = d->Style;
        return f;
    }

    document::DesignDocument doc;
    // Declared after doc, so the document is constructed first and outlives the editor that holds
    // its address.
    DesignEditor editor{&doc};
};

} // namespace

TEST_F(EditorTest, AClickInsertsAtTheDefaultSizeAndADragFillsTheDrawnRectangle)
{
    QSignalSpy changed(&editor, &DesignEditor::changed);
    const struct {
        document::Tool tool;
        char kind;
    } tools[] = {{document::ToolText, 'T'},
                 {document::ToolLine, 'L'},
                 {document::ToolBox, 'B'},
                 {document::ToolRoundBox, 'R'},
                 {document::ToolEllipse, 'C'}};
    int n = 0;
    for (const auto &t : tools) {
        // A rectangle with no size stands for a plain click at its top-left corner.
        SurfaceItem *clicked = editor.insertObject(t.tool, QRect(QPoint(20, 30), QSize()));
        ASSERT_NE(clicked, nullptr) << t.kind;
        EXPECT_EQ(clicked->data()->Kind, t.kind);
        EXPECT_EQ(clicked->bounds(), QRect(20, 30, DesignEditor::kDefaultWidth, DesignEditor::kDefaultHeight));
        SurfaceItem *drawn = editor.insertObject(t.tool, QRect(40, 50, 200, 90));
        ASSERT_NE(drawn, nullptr);
        EXPECT_EQ(drawn->bounds(), QRect(40, 50, 200, 90)) << t.kind;
        EXPECT_EQ(editor.selection()->single(), drawn) << "the new object is the whole selection";
        n += 2;
        // Each click and each drag records one Insert entry.
        EXPECT_EQ(entries(), n);
        EXPECT_EQ(lastEntry(), model::ChangeType::Insert);
    }
    EXPECT_EQ(changed.count(), n);
    EXPECT_TRUE(doc.isModified());
    // The select and graphic tools insert nothing here.
    EXPECT_EQ(editor.insertObject(document::ToolSelect, QRect(1, 1, 10, 10)), nullptr);
    EXPECT_EQ(editor.insertObject(document::ToolGraphic, QRect(1, 1, 10, 10)), nullptr);
    EXPECT_EQ(entries(), n);
}

TEST_F(EditorTest, APictureKeepsItsProportionsWithinTheCard)
{
    const QSize card(350, 200);
    const struct {
        const char *what;
        QSize picture;
        QRect area;
        QRect expected;
    } cases[] = {
        {"its own size at the click", {200, 100}, {10, 20, 0, 0}, {10, 20, 200, 100}},
        {"moved in to stay on the card", {200, 100}, {300, 150, 0, 0}, {150, 100, 200, 100}},
        {"larger than the card: made smaller", {1000, 800}, {60, 60, 0, 0}, {60, 0, 250, 200}},
        {"tall and narrow", {50, 400}, {5, 5, 0, 0}, {5, 0, 25, 200}},
        {"fitted into a drawn rectangle", {200, 100}, {0, 0, 100, 100}, {0, 0, 100, 50}},
        {"fitted into a tall drawn rectangle", {200, 100}, {10, 10, 40, 150}, {10, 10, 40, 20}},
        {"a picture that measures nothing", {0, 0}, {10, 10, 0, 0}, {10, 10, 100, 100}},
    };
    // Worked cases: 1000x800 at (60,60) is scaled to the card's 200 height, giving 250x200, and
    // moved up to y 0. A drawn 100x100 area takes a 200x100 picture at 100x50, and a 40x150 area
    // takes it at 40x20. A picture with no size gets 100x100.
    for (const auto &c : cases)
        EXPECT_EQ(DesignEditor::graphicBounds(c.picture, c.area, card), c.expected) << c.what;

    SurfaceItem *g = editor.insertGraphic(bitmap(80, 40), QRect(30, 30, 0, 0));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->bounds(), QRect(30, 30, 80, 40));
    EXPECT_EQ(lastEntry(), model::ChangeType::Insert);
    // A pasted picture is placed the same way.
    ASSERT_EQ(editor.pastePicture(bitmap(700, 100)), 1);
    EXPECT_EQ(editor.selection()->single()->bounds(), QRect(0, 10, 350, 50));
    // An empty picture inserts nothing, so only the graphic and the pasted picture add entries.
    EXPECT_EQ(editor.insertGraphic(plat::Picture(), QRect()), nullptr);
    EXPECT_EQ(entries(), 2);
}

TEST_F(EditorTest, DeleteCopyAndPasteOfRecordsUndoOneObjectAtATime)
{
    SurfaceItem *a = text(QRect(20, 20, 100, 30));
    a->data()->Lines = {QStringLiteral("Alpha")};
    editor.insertObject(document::ToolBox, QRect(150, 80, 60, 60));
    editor.SelectAll();
    // The serialized records are taken before Delete so they can be pasted back later.
    const QList<QByteArray> records = editor.selectionRecords();
    ASSERT_EQ(records.size(), 2);

    const int before = entries();
    editor.Delete();
    EXPECT_EQ(doc.surface()->count(), 0);
    EXPECT_TRUE(editor.selection()->isEmpty());
    // Deleting two objects records two entries, one per object.
    EXPECT_EQ(entries(), before + 2);
    EXPECT_EQ(lastEntry(), model::ChangeType::Delete);

    EXPECT_EQ(editor.pasteRecords(records), 2);
    ASSERT_EQ(doc.surface()->count(), 2);
    EXPECT_EQ(editor.selection()->count(), 2);
    // The text lines survive the trip through the records.
    EXPECT_EQ(doc.surface()->itemAt(0)->data()->Lines, QStringList{QStringLiteral("Alpha")});
    EXPECT_EQ(entries(), before + 4);

    // Undo takes the pasted objects away one by one, then brings the deleted ones back.
    EXPECT_TRUE(editor.Undo());
    EXPECT_EQ(doc.surface()->count(), 1);
    EXPECT_TRUE(editor.Undo());
    EXPECT_EQ(doc.surface()->count(), 0);
    EXPECT_TRUE(editor.Undo());
    EXPECT_TRUE(editor.Undo());
    EXPECT_EQ(doc.surface()->count(), 2);

    // A damaged record pastes nothing and changes nothing.
    doc.setModified(false);
    // A record this short cannot hold an object.
    EXPECT_EQ(editor.pasteRecords({QByteArray("short")}), 0);
    EXPECT_FALSE(doc.isModified());

    EXPECT_EQ(editor.pasteText(QString(2000, QLatin1Char('x'))), 1);
    // Pasted text is cut to 1023 characters in its line.
    EXPECT_EQ(editor.selection()->single()->data()->Lines.value(0).size(), 1023);
}

TEST_F(EditorTest, TypedPositionsGoThroughTheFrameSoAlignmentStillFits)
{
    SurfaceItem *t = text(QRect(50, 50, 120, 30));
    editor.clickObject(t, false);
    editing::PropertyFields f = fieldsOf(t);
    f.left = QStringLiteral("100");
    f.top = QStringLiteral("48");
    editor.ApplyProperties(f);
    // The typed values place the frame, and the object sits 2 pixels in from it: a frame left of
    // 100 and top of 48 put the object at (102,50), and the frame is 5 pixels larger each way.
    EXPECT_EQ(t->bounds(), QRect(102, 50, 120, 30));
    EXPECT_EQ(editor.handles()->frame(), QRect(100, 48, 125, 35)) << "the frame went with the object";
    EXPECT_EQ(lastEntry(), model::ChangeType::Properties);

    // Align Left puts the frame on the left margin: the object ends 2 pixels inside it.
    editor.AlignObjects(editing::AlignLeft);
    // The left margin is 8, so the frame goes to 8 and the object to 10.
    EXPECT_EQ(t->bounds(), QRect(10, 50, 120, 30));
    EXPECT_EQ(lastEntry(), model::ChangeType::Bounds);

    // A width typed at zoom 200 is hundredths of an inch, so twice as many pixels.
    doc.setZoom(200, false);
    editor.clickObject(doc.surface()->itemAt(0), false);
    f = fieldsOf(doc.surface()->itemAt(0));
    f.width = QStringLiteral("205");
    editor.ApplyProperties(f);
    // The typed 205 becomes 410 pixels of frame at zoom 200, and taking the 5-pixel frame
    // allowance off leaves 405 for the object.
    EXPECT_EQ(doc.surface()->itemAt(0)->width(), 405);
}

TEST_F(EditorTest, TheLockedFlagLocksAndUnlocksTheFrame)
{
    SurfaceItem *t = text(QRect(50, 50, 120, 30));
    // Selects the object so the property changes below apply to it.
    editor.clickObject(t, false);
    QSignalSpy locks(&editor, &DesignEditor::lockChanged);
    editing::PropertyFields f = fieldsOf(t);
    f.locked = true;
    editor.ApplyProperties(f);
    EXPECT_TRUE(t->data()->locked());
    EXPECT_TRUE(editor.handles()->Locked);
    ASSERT_EQ(locks.count(), 1);

    // Locked: keys, alignment and the frame's own values leave it where it is.
    editor.moveByKey(Qt::Key_Right);
    editor.AlignObjects(editing::AlignLeft);
    editor.FitToMargins();
    f.left = QStringLiteral("0");
    editor.ApplyProperties(f);
    // None of the four attempts above moved the object.
    EXPECT_EQ(t->bounds(), QRect(50, 50, 120, 30));

    // Unticked: it moves again without being selected anew.
    f.locked = false;
    f.left.clear();
    // Clearing the left field stops the earlier 0 from being applied again.
    editor.ApplyProperties(f);
    EXPECT_FALSE(editor.handles()->Locked);
    editor.moveByKey(Qt::Key_Right);
    EXPECT_EQ(t->left(), 51);
}

TEST_F(EditorTest, ChoosingABarCodeGrowsAFrameThatLeavesItsBarsNoRoom)
{
    SurfaceItem *t = text(QRect(50, 50, 120, 30));
    editor.clickObject(t, false);
    // A snapshot of the object at zoom 100, compared after the undo.
    const QByteArray before = t->data()->toRecord(100);
    editing::PropertyFields f = fieldsOf(t);
    f.textStyle = 2 | (2 << 8); // Code 39, no text
    editor.ApplyProperties(f);
    EXPECT_EQ(t->bounds(), QRect(50, 50, 120, 60)) << "0.6 inch, the top kept";
    // The frame grows with the object and stays 2 pixels outside it.
    EXPECT_EQ(editor.handles()->frame(), QRect(48, 48, 125, 65));
    EXPECT_FALSE(editing::barCodeLacksRoom(*t->data(), t->height(), 100));
    EXPECT_EQ(entries(), 2) << "the insert and one entry for the whole change";
    // One undo gives the text back as it was.
    ASSERT_TRUE(editor.Undo());
    ASSERT_EQ(doc.surface()->count(), 1);
    EXPECT_EQ(doc.surface()->itemAt(0)->data()->toRecord(100), before);

    // Showing the text needs room for the text line as well.
    t = doc.surface()->itemAt(0);
    editor.clickObject(t, false);
    // Bit 16 turns on the text line under the bars.
    f.textStyle = 2 | (2 << 8) | (1 << 16);
    editor.ApplyProperties(f);
    EXPECT_EQ(t->height(), editing::barCodeHeight(*t->data(), 100));
    EXPECT_GT(t->height(), 60);

    // The user's own height stands once the style is chosen.
    f.height = QStringLiteral("35");
    editor.ApplyProperties(f);
    // The typed 35 is the frame height, so the object is 5 less, at 30.
    EXPECT_EQ(t->height(), 30);

    // PostNet bars have a height of their own: nothing grows.
    SurfaceItem *p = text(QRect(50, 120, 120, 30));
    editor.clickObject(p, false);
    editing::PropertyFields pf = fieldsOf(p);
    // Bar-code style with the second byte at 0, the PostNet case from the comment below.
    pf.textStyle = 2;
    editor.ApplyProperties(pf);
    EXPECT_EQ(p->height(), 30);
}

TEST_F(EditorTest, EveryCommandMarksTheDesignModifiedAndReportsIt)
{
    SurfaceItem *a = text(QRect(20, 20, 100, 30));
    SurfaceItem *b = text(QRect(60, 100, 100, 30));
    // Both objects are selected, so each alignment moves two objects.
    editor.SelectAll();
    QSignalSpy changed(&editor, &DesignEditor::changed);
    const struct {
        const char *what;
        std::function<void()> run;
        int newEntries;
    } commands[] = {
        {"align to grid", [&] { editor.AlignObjects(editing::AlignToGrid); }, 2},
        {"group left", [&] { editor.AlignObjects(editing::AlignGroupLeft); }, 2},
        {"fit to margins", [&] { editor.FitToMargins(); }, 2},
        {"bring to front", [&] { editor.BringToFront(); }, 0},
        {"send to back", [&] { editor.SendToBack(); }, 0},
        {"margins", [&] { editor.setMargins(10, 20, 30, 40); }, 0},
        {"background", [&] { editor.setBackground(bitmap(4, 4)); }, 0},
    };
    // Every command must modify the design and report once. Alignment and fitting record one
    // Bounds entry per moved object, two here, while restacking, margins and background record no
    // entries at all.
    for (const auto &c : commands) {
        doc.setModified(false);
        const int before = entries();
        const int reports = changed.count();
        c.run();
        EXPECT_TRUE(doc.isModified()) << c.what;
        EXPECT_EQ(entries(), before + c.newEntries) << c.what;
        EXPECT_EQ(changed.count(), reports + 1) << c.what;
    }
    EXPECT_EQ(doc.surface()->marginLeft(), 10);
    EXPECT_EQ(doc.surface()->marginBottom(), 40);
    EXPECT_FALSE(doc.surface()->background().isNull());

    // Restacking: the last Send to Back left b at the bottom; Bring to Front puts it on top...
    editor.clickObject(b, false);
    editor.BringToFront();
    // With two objects, index 1 is the top of the stack.
    EXPECT_EQ(doc.surface()->itemAt(1), b);
    // ...and a locked frame restacks nothing.
    a->data()->Flags |= model::ObjectFlag::Locked;
    editor.clickObject(a, false);
    editor.BringToFront();
    EXPECT_EQ(doc.surface()->itemAt(1), b);

    // Undo and redo change the history but not the modified flag.
    doc.setModified(false);
    // Undo is still reported through changed, even though it leaves the modified flag alone.
    editor.Undo();
    EXPECT_FALSE(doc.isModified());
}

TEST_F(EditorTest, ClicksLockTheFrameAsTheObjectsAreAndReportOnlyRealChanges)
{
    SurfaceItem *a = text(QRect(20, 20, 100, 30));
    SurfaceItem *b = text(QRect(60, 100, 100, 30));
    b->data()->Flags |= model::ObjectFlag::Locked;
    QSignalSpy selectionChanged(editor.selection(), &editing::Selection::changed);

    // The first click changes the selection and reports it once.
    editor.clickObject(a, false);
    EXPECT_FALSE(editor.handles()->Locked);
    EXPECT_EQ(selectionChanged.count(), 1);
    editor.clickObject(a, false);
    EXPECT_EQ(selectionChanged.count(), 1) << "selecting what is selected reports nothing";
    editor.clickObject(b, true);
    EXPECT_TRUE(editor.handles()->Locked) << "a locked object locks the selection";
    editor.clickObject(a, true);
    EXPECT_TRUE(editor.handles()->Locked) << "Shift keeps a locked selection locked";
    EXPECT_EQ(editor.selection()->count(), 2);

    editor.SelectAll();
    EXPECT_FALSE(editor.handles()->Locked) << "Select All moves locked objects too";
    editor.selectOnly(b);
    EXPECT_FALSE(editor.handles()->Locked) << "neither does the object list lock";
    EXPECT_EQ(editor.selection()->single(), b);
    editor.selectOnly(nullptr);
    EXPECT_TRUE(editor.selection()->isEmpty());
}

TEST_F(EditorTest, SelectingMakesTheObjectTheModelForTheNextOneWhenSavePropertiesIsOn)
{
    // The first round, with the option on, makes its box the model; the second round shows the
    // option off leaves that model in place.
    for (bool save : {true, false}) {
        settings::TAppOptions options;
        options.SaveProperties = save;
        editor.applyOptions(options);
        SurfaceItem *box = editor.insertObject(document::ToolBox, QRect(10, 10, 40, 40));
        // Each round gives its box a different colour so the test can tell which box served as the
        // model.
        box->data()->ColorFG = save ? 0x0000FF : 0x00FF00;
        editor.SelectNone();
        editor.clickObject(box, false);
        // With the option off the green box changes nothing: the red one of the first
        // round is still the model.
        SurfaceItem *next = editor.insertObject(document::ToolBox, QRect(60, 10, 40, 40));
        // Both rounds expect the first round's colour.
        EXPECT_EQ(next->data()->ColorFG, 0x0000FFu) << "save " << save;
    }
}

TEST_F(EditorTest, DragsAndKeysRecordOneEntryPerMovedObject)
{
    SurfaceItem *a = text(QRect(20, 20, 100, 30));
    editor.clickObject(a, false);
    editing::TStretchHandle *h = editor.handles();
    // The handle works in coordinates relative to its frame, so each surface point has the frame's
    // top-left taken off. The editor is told of the press before the move and of the release after
    // it.
    auto drag = [&](QPoint from, QPoint to) {
        const QRect f = h->frame();
        h->MouseDown(Qt::LeftButton, from.x() - f.x(), from.y() - f.y());
        editor.HandlesMouseDown();
        h->MouseMove(Qt::LeftButton, to.x() - f.x(), to.y() - f.y());
        h->MouseUp(Qt::LeftButton, to.x() - f.x(), to.y() - f.y());
        editor.HandlesMouseUp();
    };
    drag(QPoint(50, 30), QPoint(67, 39));
    // The pointer moved 17 right and 9 down, taking the object from (20,20) to (37,29) with a
    // single Bounds entry.
    EXPECT_EQ(a->bounds().topLeft(), QPoint(37, 29));
    EXPECT_EQ(entries(), 2);
    EXPECT_EQ(lastEntry(), model::ChangeType::Bounds);

    // A click without movement marks the design modified and records nothing.
    doc.setModified(false);
    drag(QPoint(50, 35), QPoint(50, 35));
    EXPECT_EQ(entries(), 2);
    EXPECT_TRUE(doc.isModified());

    // An arrow key moves the selection by one pixel, from 29 to 28, and records one entry.
    EXPECT_TRUE(editor.moveByKey(Qt::Key_Up));
    EXPECT_EQ(a->top(), 28);
    EXPECT_EQ(entries(), 3);
    // A key that is not an arrow moves nothing and returns false.
    EXPECT_FALSE(editor.moveByKey(Qt::Key_A));
    editor.SelectNone();
    // With nothing selected, even an arrow key returns false.
    EXPECT_FALSE(editor.moveByKey(Qt::Key_Up));
}
