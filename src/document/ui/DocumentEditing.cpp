// Direct manipulation in the document window: selecting, dragging and inserting objects,
// the undo and redo commands, the clipboard and the alignment commands.
#include "document/ui/DocumentEditing.h"
#include "document/ui/DocumentHost.h"
#include "document/ui/TMDIChildForm.h"

#include "editing/Align.h"
#include "editing/TStretchHandle.h"
#include "editing/ui/TAlignForm.h"
#include "editing/ui/CardPanelView.h"
#include "editing/ui/TMarginForm.h"
#include "model/ClipboardBlock.h"
#include "pictures/ui/TPickPicForm.h"
#include "platform/bmp/BmpCodec.h"
#include "platform/metafile/Metafile.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>

namespace document {

namespace {
// The picture dialog with the ReduceColor and GraphicFolder options.
plat::Picture defaultPickPicture(QWidget *parent)
{
    // Defaults for a parent that is not a hosted document window: colour reduction on and no
    // starting folder.
    bool reduce = true;
    QString folder;
    // qobject_cast yields null for any other widget, so the host's options are read only when the
    // parent is a document window that has a host.
    if (auto *doc = qobject_cast<TMDIChildForm *>(parent); doc && doc->host()) {
        reduce = doc->host()->appOptions().ReduceColor;
        folder = doc->host()->appOptions().GraphicFolder;
    }
    bool accepted = false;
    // The dialog starts from an empty picture, and accepted tells whether the user confirmed it.
    const plat::Picture picture = pictures::pickPicture(parent, plat::Picture(), false, &accepted, reduce, folder);
    // A cancelled dialog gives a null picture, which CardPanelMouseDown takes as "insert nothing".
    return accepted ? picture : plat::Picture();
}

// MIME types for metafile pictures: Copy offers only the EMF one, while Paste accepts either and
// prefers EMF when both are present.
const QString kEmfMime = QStringLiteral("image/x-emf");
const QString kWmfMime = QStringLiteral("image/x-wmf");
} // namespace

// The graphic tool gets its picture through this replaceable function; CardPanelMouseDown checks
// that it is set before calling, so an empty function inserts no graphic.
std::function<plat::Picture(QWidget *)> pickPictureHook = defaultPickPicture;

void TMDIChildForm::setupEditing()
{
    // The stretch handle is the selection for the code below: its children() are the selected
    // items, and its frame encloses them.
    m_handles = new editing::TStretchHandle(m_doc.surface(), m_selection, this);
    m_handles->setObjectName(QStringLiteral("Handles"));
    m_handles->SetColors(0, 255); // black for one object, red for several
    m_handles->SetGridState(true);
    m_cardPanel->setStretchHandle(m_handles);
    // Key presses on the panel go to editingKey, whose return value tells the panel whether the
    // key was used.
    m_cardPanel->setKeyHandler([this](int key) { return editingKey(key); });
    connect(m_cardPanel, &editing::CardPanelView::mousePressedOnSurface, this, &TMDIChildForm::editingPress);
    connect(m_cardPanel, &editing::CardPanelView::mouseMovedOnSurface, this, &TMDIChildForm::editingMove);
    connect(m_cardPanel, &editing::CardPanelView::mouseReleasedOnSurface, this, &TMDIChildForm::editingRelease);
    connect(m_cardPanel, &editing::CardPanelView::doubleClicked, this, [this](QPoint pos) {
        // The background dialog opens only when neither a surface item nor a selected child lies
        // under the double click.
        if (!m_doc.surface()->itemAtPoint(pos) && !m_handles->PointOverChild(pos))
            CardPanelDblClick();
    });
    // The handle's mouse-down and mouse-up bracket a drag: down takes a bounds snapshot and up
    // turns it into undo records.
    connect(m_handles, &editing::TStretchHandle::mouseDown, this, [this] { HandlesMouseDown(); });
    connect(m_handles, &editing::TStretchHandle::mouseMove, this, [this] { HandlesMouseMove(); });
    connect(m_handles, &editing::TStretchHandle::mouseUp, this, [this] { HandlesMouseUp(); });
}

void TMDIChildForm::applyEditingOptions()
{
    const settings::TAppOptions &o = m_host->appOptions();
    // Without snapping the step is one pixel; with snapping the handles move by the surface's grid
    // spacing, for example 8 pixels when gridX is 8.
    const int step = o.SnapToGrid ? m_doc.surface()->gridX() : 1;
    m_handles->SetGridX(step);
    m_handles->SetGridY(o.SnapToGrid ? m_doc.surface()->gridY() : 1);
}

void TMDIChildForm::afterSelectionChange()
{
    // Every selection change refreshes the property editor and the enabled state of the commands.
    m_host->refreshPropertyEditor(false);
    m_host->UpdateCommands();
}

// ---- mouse routing ----

void TMDIChildForm::editingPress(QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers mods)
{
    const bool selectTool = m_host->currentTool() == ToolSelect;
    bool overSelection = false;
    // Only the select tool lets the handles take the press; elsewhere the press goes straight to
    // the item hit test.
    if (selectTool && m_handles->IsAttached() && m_handles->frame().contains(pos)) {
        const QRect f = m_handles->frame();
        // Handle coordinates are local to the frame: a press at (120,50) with the frame at
        // (100,40) arrives as (20,10).
        overSelection = m_handles->MouseDown(button, pos.x() - f.x(), pos.y() - f.y())
                        == editing::TStretchHandle::Result::Handled;
    }
    model::SurfaceItem *item = nullptr;
    if (!overSelection) {
        // A press that the handles did not take selects the item under it; a left press on empty
        // surface deselects and may insert with the current tool; a right press on empty surface
        // does nothing.
        item = m_doc.surface()->itemAtPoint(pos);
        if (item)
            OnMouseDownHandler(item, pos, button, mods);
        else if (button == Qt::LeftButton)
            CardPanelMouseDown(pos);
    }
    // The object menu appears only for a right press over the selection or an item, and only if
    // the host supplies a menu.
    if (button == Qt::RightButton && (overSelection || item) && m_host->objectMenu())
        m_host->objectMenu()->popup(m_cardPanel->mapToGlobal(pos));
}

void TMDIChildForm::editingMove(QPoint pos, Qt::MouseButtons buttons)
{
    const QRect f = m_handles->frame();
    // The handles keep getting moves while they hold capture or are dragging, even after the
    // pointer leaves the frame, so a fast drag is not lost.
    if (m_host->currentTool() == ToolSelect && m_handles->IsAttached()
        && (m_handles->hasCapture() || m_handles->dragging() || f.contains(pos))) {
        m_handles->MouseMove(buttons, pos.x() - f.x(), pos.y() - f.y());
        m_cardPanel->setCursor(m_handles->cursor());
        return;
    }
    // Anywhere else the cursor goes back to the arrow and the status bar shows the pointer
    // position.
    m_cardPanel->setCursor(Qt::ArrowCursor);
    CardPanelMouseMove(pos);
}

void TMDIChildForm::editingRelease(QPoint pos, Qt::MouseButton button)
{
    const QRect f = m_handles->frame();
    // Unlike a move, a release is not limited to the select tool, so a drag started under it
    // always ends in the handles.
    if (m_handles->IsAttached() && (m_handles->hasCapture() || m_handles->dragging() || f.contains(pos))) {
        m_handles->MouseUp(button, pos.x() - f.x(), pos.y() - f.y());
        m_cardPanel->setCursor(m_handles->cursor());
    }
}

bool TMDIChildForm::editingKey(int key)
{
    // Other keys return false so the panel can handle them itself.
    if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    if (!m_handles->IsAttached())
        return false;
    // A locked selection consumes the arrow keys without moving anything.
    if (m_handles->Locked)
        return true;
    // Only items the key actually moved get undo records, because onlyChanged is true.
    const QVector<model::UnitRect> before = boundsSnapshot();
    m_handles->KeyDown(key);
    // Keyboard moves are undone like mouse moves.
    recordBoundsChanges(before, true);
    m_doc.setModified(true);
    m_host->refreshPropertyEditor(false);
    m_host->UpdateCommands();
    return true;
}

// ---- the document's handlers ----

void TMDIChildForm::OnMouseDownHandler(model::SurfaceItem *item, QPoint pos, Qt::MouseButton, Qt::KeyboardModifiers mods)
{
    // With an insertion tool, a press over an object acts like a press on empty surface, inserting
    // at the point.
    if (m_host->currentTool() != ToolSelect) {
        CardPanelMouseDown(pos);
        return;
    }
    const bool shift = mods & Qt::ShiftModifier;
    // A plain click replaces the selection; a Shift click adds the item to it.
    if (!shift)
        m_handles->Detach();
    // The lock state is read before Attach because Attach may change it.
    const bool wasLocked = m_handles->Locked;
    m_handles->Attach(item);
    const bool itemLocked = item->data() && item->data()->locked();
    // The selection stays locked when a Shift click adds to an already locked selection, or when
    // the clicked item is itself locked. For example, a plain click on an unlocked item unlocks
    // the selection.
    m_handles->Locked = (shift && wasLocked) || itemLocked;
    m_cardPanel->setFocus();
    afterSelectionChange();
    // Taking the snapshot here lets a drag that starts with this click be undone.
    HandlesMouseDown();
}

// The rectangles are in children() order and at the current zoom; recordBoundsChanges pairs them
// with the items by index, so the selection must not change in between.
QVector<model::UnitRect> TMDIChildForm::boundsSnapshot() const
{
    QVector<model::UnitRect> out;
    for (const model::SurfaceItem *item : m_handles->children())
        out << model::TObjectManager::unitRectOf(item, m_doc.zoom());
    return out;
}

void TMDIChildForm::recordBoundsChanges(const QVector<model::UnitRect> &before, bool onlyChanged)
{
    const auto items = m_handles->children();
    // The loop stops at the shorter of the two lists. With onlyChanged false, every item is
    // recorded, moved or not.
    for (int i = 0; i < items.size() && i < before.size(); ++i) {
        if (onlyChanged && model::TObjectManager::unitRectOf(items[i], m_doc.zoom()) == before[i])
            continue;
        m_doc.manager()->recordBounds(items[i], before[i], m_doc.zoom());
    }
}

void TMDIChildForm::HandlesMouseDown()
{
    // With nothing selected no snapshot is taken, so the mouse-up that follows records nothing.
    if (m_handles->IsAttached())
        m_snapshot = boundsSnapshot();
}

void TMDIChildForm::HandlesMouseUp()
{
    if (m_snapshot) {
        recordBoundsChanges(*m_snapshot, true);
        // The reset makes sure a mouse-up without a mouse-down cannot record the same snapshot
        // twice.
        m_snapshot.reset();
    }
    m_host->refreshPropertyEditor(false);
    // The document is marked modified on every handle release, even when nothing moved.
    m_doc.setModified(true);
    m_host->UpdateCommands();
}

static QString positionText(int x, int y, int zoom)
{
    // Pixel positions are shown in document units at the current zoom, as "x , y".
    return QString::number(model::pixelsToUnits(x, zoom)) + QStringLiteral(" , ")
           + QString::number(model::pixelsToUnits(y, zoom));
}

void TMDIChildForm::HandlesMouseMove()
{
    // While the handles move, the status bar shows the frame's top-left corner rather than the
    // pointer.
    m_host->showMousePosition(positionText(m_handles->frame().x(), m_handles->frame().y(), m_doc.zoom()));
}

void TMDIChildForm::CardPanelMouseMove(QPoint pos)
{
    m_host->showMousePosition(positionText(pos.x(), pos.y(), m_doc.zoom()));
}

void TMDIChildForm::CardPanelDblClick() { ChooseBackground(); }

void TMDIChildForm::CardPanelMouseDown(QPoint pos)
{
    // Every press that reaches here deselects first, whatever the tool.
    m_handles->Detach();
    model::TObjectManager *m = m_doc.manager();
    model::SurfaceItem *item = nullptr;
    const int tool = m_host->currentTool();
    switch (tool) {
    case ToolSelect:
        m_host->refreshPropertyEditor(false);
        break;
    case ToolGraphic: {
        const plat::Picture picture = pickPictureHook ? pickPictureHook(this) : plat::Picture();
        if (!picture.isNull())
            item = m->NewGraphic(&picture, pos.x(), pos.y(), true);
        break;
    }
    case ToolText: item = m->NewText(pos.x(), pos.y()); break;
    case ToolLine: item = m->NewLine(pos.x(), pos.y()); break;
    case ToolBox: item = m->NewBox(pos.x(), pos.y()); break;
    case ToolRoundBox: item = m->NewRoundBox(pos.x(), pos.y()); break;
    case ToolEllipse: item = m->NewEllipse(pos.x(), pos.y()); break;
    default: break;
    }
    // A new item becomes the selection and gets an insert undo record. When no item is made
    // (select tool, a cancelled picture or an unknown tool), nothing is recorded.
    if (item) {
        m_handles->Attach(item);
        m_cardPanel->setFocus();
        m->recordInsert(item, m_doc.zoom());
        m_doc.setModified(true);
    }
    // With SelectReturn on, any insertion tool falls back to Select after one press, even if
    // nothing was inserted.
    if (tool != ToolSelect && m_host->appOptions().SelectReturn)
        m_host->setCurrentTool(ToolSelect);
    m_host->refreshObjectList();
    m_host->refreshPropertyEditor(false);
    m_host->UpdateCommands();
}

void TMDIChildForm::SelectAll()
{
    m_handles->Detach();
    for (const auto &item : m_doc.surface()->items())
        m_handles->Attach(item.get());
    // Select All always clears Locked, whatever the items' own lock flags.
    m_handles->Locked = false;
    afterSelectionChange();
}

void TMDIChildForm::SelectNone()
{
    m_handles->Detach();
    afterSelectionChange();
}

void TMDIChildForm::selectFromObjectList(uint64_t id)
{
    m_handles->Detach();
    // An id that matches no item leaves nothing selected.
    if (model::SurfaceItem *item = m_doc.surface()->findById(id))
        m_handles->Attach(item);
    m_handles->Locked = false;
    afterSelectionChange();
}

// ---- undo and redo ----

bool TMDIChildForm::Undo()
{
    // Undo and Redo clear the selection first, and nothing is selected afterwards; the manager's
    // result tells whether a step was done.
    m_handles->Detach();
    const bool done = m_doc.manager()->Undo(m_doc.zoom());
    m_host->refreshObjectList();
    afterSelectionChange();
    return done;
}

bool TMDIChildForm::Redo()
{
    m_handles->Detach();
    const bool done = m_doc.manager()->Redo(m_doc.zoom());
    m_host->refreshObjectList();
    afterSelectionChange();
    return done;
}

// ---- clipboard ----

void TMDIChildForm::Copy()
{
    const auto items = m_handles->children();
    // Copying an empty selection leaves the clipboard as it was.
    if (items.isEmpty())
        return;
    auto *mime = new QMimeData;
    if (items.size() == 1 && items.first()->type() == model::SurfaceItem::Type::Image) {
        // A single graphic goes as an ordinary picture other programs can take.
        const plat::Picture &pic = items.first()->picture();
        // A bitmap goes both as a decoded image and as the raw BMP bytes; a metafile goes as EMF
        // bytes.
        if (pic.isBitmap()) {
            const QImage image = plat::bmp::decodeBmpFile(pic.bytes());
            if (!image.isNull())
                mime->setImageData(image);
            mime->setData(QStringLiteral("image/bmp"), pic.bytes());
        } else if (pic.isMetafile()) {
            mime->setData(kEmfMime, pic.bytes());
        }
    } else {
        // Each selected item that isStorable allows is turned into a record at the current zoom,
        // and all the records go into one ClipboardBlock; other items are left out.
        QList<QByteArray> records;
        for (const model::SurfaceItem *item : items)
            if (model::TObjectManager::isStorable(item))
                records << item->data()->toRecord(m_doc.zoom());
        mime->setData(model::ClipboardBlock::MimeType, model::ClipboardBlock::build(records));
    }
    // QClipboard takes ownership of the mime data.
    QApplication::clipboard()->setMimeData(mime);
}

namespace {
void plainMessage(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, parent->windowTitle(), text, QMessageBox::Ok, parent);
    box.exec();
}
} // namespace

int TMDIChildForm::Paste()
{
    m_handles->Detach();
    model::TObjectManager *m = m_doc.manager();
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    int count = 0;
    // A graphic is placed at (10,10). A null picture or a failed NewGraphic shows an error and
    // leaves count at 0.
    auto placePicture = [&](const plat::Picture &pic) {
        model::SurfaceItem *item = pic.isNull() ? nullptr : m->NewGraphic(&pic, 10, 10, true);
        if (!item) {
            // The graphic is not kept: a graphic always holds a picture.
            QMessageBox::critical(this, windowTitle(), QStringLiteral("Error pasting clipboard data."));
            return;
        }
        m_handles->Attach(item);
        count = 1;
    };
    // The formats are tried in this order: image or BMP, metafile, the program's own block, then
    // text. The first that matches wins.
    if (!mime) {
        // nothing to paste
    } else if (mime->hasImage() || mime->hasFormat(QStringLiteral("image/bmp"))) {
        plat::Picture pic;
        // The platform image is tried first, and the raw BMP bytes are decoded only when it is
        // null. Either way the graphic is stored as BMP bytes at the image's natural bit count.
        QImage image = qvariant_cast<QImage>(mime->imageData());
        if (image.isNull() && mime->hasFormat(QStringLiteral("image/bmp")))
            image = plat::bmp::decodeBmpFile(mime->data(QStringLiteral("image/bmp")));
        if (!image.isNull())
            pic = plat::Picture::bitmap(plat::bmp::encodeBmpFile(image, plat::bmp::naturalBitCount(image)));
        placePicture(pic);
    } else if (mime->hasFormat(kEmfMime) || mime->hasFormat(kWmfMime)) {
        const QByteArray bytes = mime->hasFormat(kEmfMime) ? mime->data(kEmfMime) : mime->data(kWmfMime);
        // An empty conversion result becomes a null picture, which placePicture reports as an
        // error.
        const QByteArray emf = plat::metafile::toEmf(bytes);
        placePicture(emf.isEmpty() ? plat::Picture() : plat::Picture::metafile(emf));
    } else if (mime->hasFormat(model::ClipboardBlock::MimeType)) {
        QList<QByteArray> records;
        // A wrong version or unusable data shows a message and pastes nothing.
        switch (model::ClipboardBlock::parse(mime->data(model::ClipboardBlock::MimeType), &records)) {
        case model::ClipboardBlock::ParseResult::WrongVersion:
            plainMessage(this, QStringLiteral("ERROR: Wrong version"));
            break;
        case model::ClipboardBlock::ParseResult::Unusable:
            plainMessage(this, QStringLiteral("ERROR: Cannot Lock Data"));
            break;
        case model::ClipboardBlock::ParseResult::Ok:
            for (const QByteArray &record : records)
                if (model::SurfaceItem *item = m->rebuildObject(record, m_doc.zoom(), true)) {
                    m_handles->Attach(item);
                    ++count;
                }
            break;
        }
    } else if (mime->hasText()) {
        model::SurfaceItem *item = m->NewText(10, 10);
        // The text arrives through a buffer of 1024 bytes.
        const QString text = mime->text().left(1023);
        if (!text.isEmpty())
            item->data()->Lines = QStringList{text};
        // Lines is set directly, so the surface has to be told that the item changed.
        m_doc.surface()->notifyItemChanged(item);
        m_handles->Attach(item);
        count = 1;
    }
    m_host->refreshObjectList();
    m_host->refreshPropertyEditor(false);
    // Each pasted item gets its insert record once all of them are attached. When nothing is
    // pasted, there is no record and the document stays unmodified.
    if (count >= 1) {
        for (model::SurfaceItem *item : m_handles->children())
            m->recordInsert(item, m_doc.zoom());
        m_doc.setModified(true);
        m_cardPanel->setFocus();
    }
    return count;
}

void TMDIChildForm::Delete()
{
    // items is a copy, so ReleaseChild cannot disturb the loop. Each item leaves the selection
    // first, then its delete record is taken while it still exists, and only then is it removed
    // from the surface.
    const auto items = m_handles->children();
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        model::SurfaceItem *item = *it;
        m_handles->ReleaseChild(item);
        m_doc.manager()->recordDelete(item, m_doc.zoom());
        m_doc.surface()->removeItem(item);
    }
    m_host->refreshObjectList();
    m_host->refreshPropertyEditor(false);
    // The document is marked modified even when nothing was selected.
    m_doc.setModified(true);
}

void TMDIChildForm::Cut()
{
    // With an empty selection, Copy returns at once and Delete removes nothing.
    Copy();
    Delete();
}

// ---- alignment ----

void TMDIChildForm::AlignObjects(int operation)
{
    const QVector<model::UnitRect> before = boundsSnapshot();
    editing::applyAlignment(*m_handles, *m_doc.surface(), operation);
    // Alignment records every selected item, so its undo step covers items it left in place too.
    recordBoundsChanges(before, false);
    m_cardPanel->update();
    m_host->refreshPropertyEditor(false);
    m_doc.setModified(true);
}

void TMDIChildForm::FitToMargins()
{
    const QVector<model::UnitRect> before = boundsSnapshot();
    editing::applyFitToMargins(*m_handles, *m_doc.surface());
    recordBoundsChanges(before, false);
    m_cardPanel->update();
    m_host->refreshPropertyEditor(false);
    m_doc.setModified(true);
}

bool TMDIChildForm::ShowAlignDialog()
{
    // The dialog is told whether more than one object is selected.
    editing::TAlignForm dlg(this, m_handles->GetChildCount() > 1);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // Each chosen operation runs as its own AlignObjects call, with its own snapshot and undo
    // records.
    for (int op : dlg.operations())
        AlignObjects(op);
    return true;
}

bool TMDIChildForm::EditMargins()
{
    const model::SurfaceModel *s = m_doc.surface();
    // The margins go in, and come back, in the order left, right, top, bottom.
    editing::TMarginForm dlg(this, m_host->appOptions().MetricUnits,
                             {s->marginLeft(), s->marginRight(), s->marginTop(), s->marginBottom()});
    if (dlg.exec() != QDialog::Accepted)
        return false;
    const auto v = dlg.values();
    m_doc.surface()->setMargins(v[0], v[1], v[2], v[3]);
    m_doc.setModified(true);
    return true;
}

void TMDIChildForm::BringToFront()
{
    // The handles reorder the selected items in the stacking order; the document is then marked
    // modified.
    m_handles->BringToFront();
    m_cardPanel->setFocus();
    m_doc.setModified(true);
}

void TMDIChildForm::SendToBack()
{
    m_handles->SendToBack();
    m_cardPanel->setFocus();
    m_doc.setModified(true);
}

} // namespace document
