/*
 * Turns user commands into changes to one design's surface and object manager, keeping the
 * selection in a stretch-handle frame built on the document's surface. Commands that move or edit
 * objects first capture the state before the change: bounds snapshots at the document's zoom, or
 * the object's record. They then change things through the frame or the manager, record undo
 * entries in the manager, and call finishCommand, which marks the document modified and emits
 * changed. Selecting works through Detach and Attach on the frame, and the frame's Locked flag is
 * kept in step with the objects. Region and zoom changes of the document clear the selection.
 */
#include "document/DesignEditor.h"

#include "document/DesignDocument.h"
#include "editing/Align.h"
#include "editing/Selection.h"
#include "editing/TStretchHandle.h"
#include "model/SurfaceModel.h"
#include "model/TObjectData.h"
#include "model/TObjectManager.h"
#include "pictures/PictureHelpers.h"
#include "settings/TAppOptions.h"

#include <algorithm>

namespace document {

DesignEditor::DesignEditor(DesignDocument *document, QObject *parent)
    : QObject(parent), m_doc(document), m_selection(new editing::Selection(document->surface(), this)),
      m_handles(new editing::TStretchHandle(document->surface(), m_selection, this))
{
    m_handles->setObjectName(QStringLiteral("Handles"));
    m_handles->SetColors(0, 255); // black squares for one object, red for several
    m_handles->SetGridState(true);
    // A region switch or a zoom change starts with nothing selected.
    connect(m_doc, &DesignDocument::regionChanged, m_selection, &editing::Selection::clear);
    connect(m_doc, &DesignDocument::zoomChanged, m_selection, &editing::Selection::clear);
    // Selection changes reach selectionChanged, which reports the unlock on detach and saves
    // remembered defaults.
    connect(m_selection, &editing::Selection::changed, this, &DesignEditor::selectionChanged);
}

DesignEditor::~DesignEditor()
{
    // The selection outlives nothing it could report to.
    m_selection->blockSignals(true);
}

void DesignEditor::applyOptions(const settings::TAppOptions &o)
{
    model::SurfaceModel *s = m_doc->surface();
    // One grid size serves both axes.
    s->setShowGrid(o.ShowGrid);
    s->setGridX(o.GridSize);
    s->setGridY(o.GridSize);
    // With snapping off the frame moves in steps of 1, that is by single pixels. The grid is read
    // back from the surface just after being set.
    m_handles->SetGridX(o.SnapToGrid ? s->gridX() : 1);
    m_handles->SetGridY(o.SnapToGrid ? s->gridY() : 1);
    m_saveProperties = o.SaveProperties;
}

void DesignEditor::finishCommand()
{
    // The modified flag is set before changed is emitted, so listeners already see the design as
    // modified.
    m_doc->setModified(true);
    emit changed();
}

void DesignEditor::setLocked(bool locked)
{
    // lockChanged is emitted only when the flag actually flips.
    if (m_handles->Locked == locked)
        return;
    m_handles->Locked = locked;
    emit lockChanged(locked);
}

// ---------------------------------------------------------------- selecting

void DesignEditor::selectionChanged()
{
    // Detaching unlocks the frame without telling anyone.
    if (!m_handles->IsAttached())
        emit lockChanged(false);
    // With SaveProperties on, merely selecting a text or shape makes it the model for the
    // next object of its kind.
    if (model::SurfaceItem *item = m_selection->single())
        saveDefaultsOf(item);
}

void DesignEditor::saveDefaultsOf(const model::SurfaceItem *item)
{
    // Nothing is saved when SaveProperties is off, for a null item, for an item without data, or
    // for anything other than a text or shape.
    const model::TObjectData *d = item ? item->data() : nullptr;
    if (!m_saveProperties || !d || !(d->isText() || d->isShape()))
        return;
    // The font is passed as a pointer, null when the object holds none.
    const plat::LogFont *font = d->Font ? &*d->Font : nullptr;
    m_doc->manager()->SetDefaults(d->Kind, d->ColorFG, d->ColorBG, d->Style, d->LineSize, d->Reserved, font,
                                  d->TextStyle, d->ShadowDX, d->ShadowDY, d->Rotation);
}

void DesignEditor::clickObject(model::SurfaceItem *item, bool shift)
{
    const editing::Selection::Batch batch(m_selection);
    // Without Shift the old selection is dropped first, so the object ends up selected alone.
    if (!shift)
        m_handles->Detach();
    // The lock is read before the object joins. Example: Shift-clicking an unlocked object onto a
    // locked frame keeps the frame locked; a plain click on an unlocked object unlocks it; a
    // locked object always locks the frame.
    const bool wasLocked = m_handles->Locked;
    m_handles->Attach(item);
    const bool itemLocked = item && item->data() && item->data()->locked();
    setLocked((shift && wasLocked) || itemLocked);
}

void DesignEditor::SelectAll()
{
    const editing::Selection::Batch batch(m_selection);
    m_handles->Detach();
    // Every item is attached, locked ones too; the frame is then unlocked so they can all move.
    for (const auto &item : m_doc->surface()->items())
        m_handles->Attach(item.get());
    setLocked(false);
}

void DesignEditor::SelectNone() { m_handles->Detach(); }

void DesignEditor::selectOnly(model::SurfaceItem *item)
{
    const editing::Selection::Batch batch(m_selection);
    m_handles->Detach();
    // A null item leaves nothing selected.
    if (item)
        m_handles->Attach(item);
    setLocked(false);
}

model::SurfaceItem *DesignEditor::currentItem() const
{
    const auto items = m_selection->items();
    // Null when nothing is selected.
    return items.isEmpty() ? nullptr : items.first();
}

// ---------------------------------------------------------------- moves

QVector<model::UnitRect> DesignEditor::boundsSnapshot() const
{
    QVector<model::UnitRect> out;
    // Rectangles follow the frame's child order. recordBoundsChanges pairs them with the children
    // by index, so the selection must not change in between.
    for (const model::SurfaceItem *item : m_handles->children())
        out << model::TObjectManager::unitRectOf(item, m_doc->zoom());
    return out;
}

void DesignEditor::recordBoundsChanges(const QVector<model::UnitRect> &before, bool onlyChanged)
{
    const auto items = m_handles->children();
    // Only as many pairs as the shorter list holds are recorded.
    for (int i = 0; i < items.size() && i < before.size(); ++i) {
        // With onlyChanged set, an object whose rectangle equals its snapshot gets no entry.
        if (onlyChanged && model::TObjectManager::unitRectOf(items[i], m_doc->zoom()) == before[i])
            continue;
        m_doc->manager()->recordBounds(items[i], before[i], m_doc->zoom());
    }
}

void DesignEditor::HandlesMouseDown()
{
    // The snapshot is taken only when something is selected, so releasing the mouse with nothing
    // selected records no bounds.
    if (m_handles->IsAttached())
        m_snapshot = boundsSnapshot();
}

void DesignEditor::HandlesMouseUp()
{
    if (m_snapshot) {
        recordBoundsChanges(*m_snapshot, true);
        // Clearing the snapshot makes a second release record nothing.
        m_snapshot.reset();
    }
    finishCommand();
}

bool DesignEditor::moveByKey(int key)
{
    // Keys other than the four arrows are left to the caller.
    if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    if (!m_handles->IsAttached())
        return false;
    // A locked selection takes the key without moving, recording or marking the design modified.
    if (m_handles->Locked)
        return true;
    const QVector<model::UnitRect> before = boundsSnapshot();
    m_handles->KeyDown(key);
    // Keyboard moves are undone like mouse moves.
    recordBoundsChanges(before, true);
    finishCommand();
    return true;
}

// ---------------------------------------------------------------- new objects

namespace {
// A drawn rectangle with its corners in order; a click's empty rectangle stays at its
// point (QRect::normalized would move an empty one by a pixel).
QRect drawnArea(const QRect &area)
{
    // A size with no width or no height counts as a click. Example: a drag of 50 by 0 from (10,
    // 20) gives a zero-size rectangle at (10, 20).
    return area.size().isEmpty() ? QRect(area.topLeft(), QSize(0, 0)) : area.normalized();
}
} // namespace

model::SurfaceItem *DesignEditor::newObjectFor(Tool tool, QPoint at)
{
    model::TObjectManager *m = m_doc->manager();
    switch (tool) {
    case ToolText: return m->NewText(at.x(), at.y());
    case ToolLine: return m->NewLine(at.x(), at.y());
    case ToolBox: return m->NewBox(at.x(), at.y());
    case ToolRoundBox: return m->NewRoundBox(at.x(), at.y());
    case ToolEllipse: return m->NewEllipse(at.x(), at.y());
    // The Select, Graphic and Ole tools make no object here.
    default: return nullptr;
    }
}

model::SurfaceItem *DesignEditor::insertObject(Tool tool, const QRect &area)
{
    const editing::Selection::Batch batch(m_selection);
    // The frame is emptied before the tool is checked, so a tool with no object still leaves
    // nothing selected.
    m_handles->Detach();
    const QRect r = drawnArea(area);
    model::SurfaceItem *item = newObjectFor(tool, r.topLeft());
    if (!item)
        return nullptr;
    // A click keeps the size the manager gave the new object; only a drag sets its bounds.
    if (!area.size().isEmpty())
        item->setBounds(r);
    m_handles->Attach(item);
    // The insert is recorded once the object has its final bounds.
    m_doc->manager()->recordInsert(item, m_doc->zoom());
    finishCommand();
    return item;
}

QRect DesignEditor::graphicBounds(QSize pictureSize, const QRect &area, QSize surface)
{
    // A picture pixel is a surface pixel; a picture that measures nothing takes the old
    // square of 100 pixels.
    double w = pictureSize.width() > 0 ? pictureSize.width() : 100;
    double h = pictureSize.height() > 0 ? pictureSize.height() : 100;
    const QRect r = drawnArea(area);
    if (!area.size().isEmpty()) {
        // Fitted into the drawn rectangle, at its top-left corner.
        const double s = std::min(r.width() / w, r.height() / h);
        // Example: a 400 by 200 picture dragged into 100 by 100 at (10, 10) scales by min(0.25,
        // 0.5) to 100 by 50 at (10, 10). Each side is at least 1.
        return QRect(r.topLeft(), QSize(std::max(1, int(w * s)), std::max(1, int(h * s))));
    }
    // A click only shrinks the picture, never enlarges it (the scale is at most 1), and only on a
    // surface that has a size. Example: 400 by 200 on a 300 by 200 card scales by 0.75 to 300 by
    // 150.
    if (surface.width() > 0 && surface.height() > 0) {
        const double s = std::min({1.0, surface.width() / w, surface.height() / h});
        w *= s;
        h *= s;
    }
    const QSize size(std::max(1, int(w)), std::max(1, int(h)));
    // Kept on the card: a picture that would run over the right or bottom edge moves in.
    int x = r.x(), y = r.y();
    // Continuing the example, a click at (350, 20) becomes (0, 20): x is clamped to 300 - 300 = 0,
    // and y already lies below 200 - 150 = 50. A picture wider than the surface starts at 0.
    if (surface.width() > 0)
        x = std::max(0, std::min(x, surface.width() - size.width()));
    if (surface.height() > 0)
        y = std::max(0, std::min(y, surface.height() - size.height()));
    return QRect(QPoint(x, y), size);
}

model::SurfaceItem *DesignEditor::insertGraphic(const plat::Picture &picture, const QRect &area)
{
    const editing::Selection::Batch batch(m_selection);
    m_handles->Detach();
    // The frame was emptied first, so a null picture leaves nothing selected.
    if (picture.isNull())
        return nullptr;
    const QRect r = drawnArea(area);
    // The graphic is made at the area's corner, then given bounds from the picture's measured size
    // and the surface size.
    model::SurfaceItem *item = m_doc->manager()->NewGraphic(&picture, r.x(), r.y(), true);
    if (!item)
        return nullptr;
    item->setBounds(graphicBounds(pictures::pictureSize(picture), area, m_doc->surface()->size()));
    m_handles->Attach(item);
    m_doc->manager()->recordInsert(item, m_doc->zoom());
    finishCommand();
    return item;
}

// ---------------------------------------------------------------- delete and paste

void DesignEditor::Delete()
{
    const editing::Selection::Batch batch(m_selection);
    const auto items = m_handles->children();
    // Children are released in reverse order, so the last selected goes first. Each delete is
    // recorded while the item is still on the surface.
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        model::SurfaceItem *item = *it;
        m_handles->ReleaseChild(item);
        m_doc->manager()->recordDelete(item, m_doc->zoom());
        m_doc->surface()->removeItem(item);
    }
    finishCommand();
}

QList<QByteArray> DesignEditor::selectionRecords() const
{
    QList<QByteArray> records;
    // Objects that cannot be stored are skipped; records are written at the current zoom.
    for (const model::SurfaceItem *item : m_handles->children())
        if (model::TObjectManager::isStorable(item))
            records << item->data()->toRecord(m_doc->zoom());
    return records;
}

int DesignEditor::pasteRecords(const QList<QByteArray> &records)
{
    const editing::Selection::Batch batch(m_selection);
    m_handles->Detach();
    int count = 0;
    // A record the manager cannot rebuild is skipped and not counted.
    for (const QByteArray &record : records)
        if (model::SurfaceItem *item = m_doc->manager()->rebuildObject(record, m_doc->zoom(), true)) {
            m_handles->Attach(item);
            m_doc->manager()->recordInsert(item, m_doc->zoom());
            ++count;
        }
    // The design is not marked modified when no record produced an object.
    if (count > 0)
        finishCommand();
    return count;
}

int DesignEditor::pastePicture(const plat::Picture &picture)
{
    // A zero-size area makes this a click at (10, 10), so the picture keeps its size within the
    // surface and stays on it.
    return insertGraphic(picture, QRect(10, 10, 0, 0)) ? 1 : 0;
}

int DesignEditor::pasteText(const QString &text)
{
    const editing::Selection::Batch batch(m_selection);
    m_handles->Detach();
    model::SurfaceItem *item = m_doc->manager()->NewText(10, 10);
    // The text arrives through a buffer of 1024 bytes.
    const QString kept = text.left(1023);
    // Empty text leaves the new object's lines as NewText made them.
    if (!kept.isEmpty())
        item->data()->Lines = QStringList{kept};
    // The lines were changed on the data directly, so the surface is told the item changed.
    m_doc->surface()->notifyItemChanged(item);
    m_handles->Attach(item);
    m_doc->manager()->recordInsert(item, m_doc->zoom());
    finishCommand();
    return 1;
}

// ---------------------------------------------------------------- properties

void DesignEditor::ApplyProperties(const editing::PropertyFields &fields)
{
    model::SurfaceItem *item = currentItem();
    if (!item || !item->data())
        return;
    const int zoom = m_doc->zoom();
    // The old record is taken before any change, so the single properties entry can restore it.
    QByteArray oldRecord = item->data()->toRecord(zoom);
    // The old text style shows below whether a bar code was just chosen.
    const uint32_t oldTextStyle = item->data()->TextStyle;
    editing::PropertyFields f = fields;
    // A text always keeps at least one string.
    if (item->data()->isText() && f.lines.isEmpty())
        f.lines << QString();

    // The General page's values move the frame, and the objects with it, as a drag does.
    const QRect frame = m_handles->frame();
    // The frame moves only when the typed values differ from it.
    const QRect typed = editing::typedFrame(frame, f, zoom);
    if (typed != frame)
        m_handles->SetBounds(typed);
    editing::applyFieldsToItem(item, f);

    // A bar code chosen for a frame that leaves its bars no room gets a usable height.
    model::TObjectData *d = item->data();
    // Only a text style changed in this call can grow the frame. Example: a frame 20 high whose
    // bar code needs 50 grows by 30 downwards, keeping x, y and width.
    if (d->isText() && d->TextStyle != oldTextStyle && editing::barCodeLacksRoom(*d, item->height(), zoom)) {
        const QRect now = m_handles->frame();
        const int grow = editing::barCodeHeight(*d, zoom) - item->height();
        if (grow > 0)
            m_handles->SetBounds(now.x(), now.y(), now.width(), now.height() + grow);
    }
    // The remembered defaults follow the object's new properties.
    saveDefaultsOf(item);
    // The frame is locked exactly when the object is.
    setLocked(d->locked());
    m_doc->manager()->recordProperties(item, std::move(oldRecord), zoom);
    finishCommand();
}

bool DesignEditor::applyFont(const plat::LogFont &font)
{
    model::SurfaceItem *item = currentItem();
    // Only text objects take a font.
    if (!item || !item->data() || !item->data()->isText())
        return false;
    const int zoom = m_doc->zoom();
    QByteArray oldRecord = item->data()->toRecord(zoom);
    item->data()->Font = font;
    saveDefaultsOf(item);
    // The font was set on the data directly, so the surface is told the item changed.
    m_doc->surface()->notifyItemChanged(item);
    m_doc->manager()->recordProperties(item, std::move(oldRecord), zoom);
    finishCommand();
    return true;
}

bool DesignEditor::applyPicture(const plat::Picture &picture)
{
    model::SurfaceItem *item = currentItem();
    // Only Image items take a picture, and a null picture is refused.
    if (!item || !item->data() || item->type() != model::SurfaceItem::Type::Image || picture.isNull())
        return false;
    const int zoom = m_doc->zoom();
    QByteArray oldRecord = item->data()->toRecord(zoom);
    item->setPicture(picture);
    m_doc->manager()->recordProperties(item, std::move(oldRecord), zoom);
    finishCommand();
    return true;
}

// ---------------------------------------------------------------- arrangement

void DesignEditor::AlignObjects(int operation)
{
    const QVector<model::UnitRect> before = boundsSnapshot();
    editing::applyAlignment(*m_handles, *m_doc->surface(), operation);
    // With false, every selected object gets an entry, moved or not.
    recordBoundsChanges(before, false);
    finishCommand();
}

void DesignEditor::FitToMargins()
{
    const QVector<model::UnitRect> before = boundsSnapshot();
    editing::applyFitToMargins(*m_handles, *m_doc->surface());
    // As with alignment, every selected object gets a bounds entry.
    recordBoundsChanges(before, false);
    finishCommand();
}

void DesignEditor::BringToFront()
{
    m_handles->BringToFront();
    finishCommand();
}

void DesignEditor::SendToBack()
{
    m_handles->SendToBack();
    finishCommand();
}

void DesignEditor::setMargins(int left, int right, int top, int bottom)
{
    m_doc->surface()->setMargins(left, right, top, bottom);
    finishCommand();
}

void DesignEditor::setBackground(const plat::Picture &picture)
{
    m_doc->surface()->setBackground(picture);
    finishCommand();
}

// ---------------------------------------------------------------- undo

bool DesignEditor::Undo()
{
    // The frame is emptied first, so undo starts and ends with nothing selected. The design is not
    // marked modified here; only changed is emitted.
    m_handles->Detach();
    const bool done = m_doc->manager()->Undo(m_doc->zoom());
    emit changed();
    return done;
}

bool DesignEditor::Redo()
{
    m_handles->Detach();
    const bool done = m_doc->manager()->Redo(m_doc->zoom());
    emit changed();
    return done;
}

// Both read the manager's change stack.
bool DesignEditor::canUndo() const { return m_doc->manager()->changes().CanUndo(); }
bool DesignEditor::canRedo() const { return m_doc->manager()->changes().CanRedo(); }

} // namespace document
