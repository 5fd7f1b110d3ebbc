/*
 * Creates surface items with TObjectData attached, names them from per-kind counters and fills new
 * objects from the defaults SetDefaults stores. Each side and region has a slot holding its
 * objects as a record blob plus background and margins. SwitchRegion saves the surface into one
 * slot through surfaceBlob and rebuilds another's objects through loadSlot, LoadObject and
 * rebuild. Edits are recorded in m_changes as before and after records or unit rectangles. Undo
 * and Redo replay them by removing, rebuilding or re-reading items, remapping the id of any item
 * they rebuild.
 */
#include "model/TObjectManager.h"
#include "platform/ByteIO.h"

#include <cstring>

namespace model {

TObjectManager::TObjectManager(SurfaceModel *panel)
    : m_panel(panel), m_defFont(plat::LogFont::fromPoints(QStringLiteral("Arial"), 12))
{
}

TObjectManager::~TObjectManager() = default;

void TObjectManager::resetCounters()
{
    m_graphicCounter = m_oleCounter = m_textCounter = m_shapeCounter = 0;
}

// Post-increment, so the first text is Text0 and the next Text1; every kind other than text,
// graphic and embedded shares the Shape counter.
QString TObjectManager::nextName(char kind)
{
    switch (kind) {
    case ObjectKind::Text:
        return QStringLiteral("Text") + QString::number(m_textCounter++);
    case ObjectKind::Graphic:
        return QStringLiteral("Graphic") + QString::number(m_graphicCounter++);
    case ObjectKind::Embedded:
        return QStringLiteral("Ole") + QString::number(m_oleCounter++);
    default:
        return QStringLiteral("Shape") + QString::number(m_shapeCounter++);
    }
}

// A bare 120 by 30 item with no name or data; callers attach both.
SurfaceItem *TObjectManager::NewPaintBox(int x, int y)
{
    SurfaceItem *item = m_panel->addItem(SurfaceItem::Type::PaintBox);
    item->setBounds(x, y, 120, 30);
    return item;
}

// With withData false the item is returned even without a picture and has no data, which rebuild
// then supplies from a record; with withData true a missing picture removes the item and returns
// null.
SurfaceItem *TObjectManager::NewGraphic(const plat::Picture *picture, int x, int y, bool withData)
{
    SurfaceItem *item = m_panel->addItem(SurfaceItem::Type::Image);
    item->setBounds(x, y, 100, 100);
    item->setName(nextName(ObjectKind::Graphic));
    if (picture)
        item->setPicture(*picture);
    if (withData) {
        if (item->picture().isNull()) {
            m_panel->removeItem(item);
            return nullptr;
        }
        item->setData(std::make_unique<TObjectData>(item, ObjectKind::Graphic));
    }
    return item;
}

// Line always gets fill style 0; the other non-text kinds take the fill default, and all of them
// take the line size and reserved defaults.
SurfaceItem *TObjectManager::newShape(char kind, int x, int y)
{
    SurfaceItem *item = NewPaintBox(x, y);
    item->setName(nextName(kind));
    auto data = std::make_unique<TObjectData>(item, kind);
    data->ColorFG = m_defFG;
    data->ColorBG = m_defBG;
    if (kind == ObjectKind::Text) {
        data->Style = m_defJustify;
        data->TextStyle = m_defTextStyle;
        data->ShadowDX = m_defDX;
        data->ShadowDY = m_defDY;
        data->Rotation = m_defRotation;
        data->Font = m_defFont;
    } else {
        data->Style = kind == ObjectKind::Line ? 0 : m_defFill;
        data->LineSize = m_defLineSize;
        data->Reserved = m_defReserved;
    }
    item->setData(std::move(data));
    return item;
}

SurfaceItem *TObjectManager::NewText(int x, int y) { return newShape(ObjectKind::Text, x, y); }
SurfaceItem *TObjectManager::NewLine(int x, int y) { return newShape(ObjectKind::Line, x, y); }
SurfaceItem *TObjectManager::NewBox(int x, int y) { return newShape(ObjectKind::Box, x, y); }
SurfaceItem *TObjectManager::NewRoundBox(int x, int y) { return newShape(ObjectKind::RoundBox, x, y); }
SurfaceItem *TObjectManager::NewEllipse(int x, int y) { return newShape(ObjectKind::Ellipse, x, y); }

// Colours are stored for every kind; the other arguments count only for their kind's group, so a
// Box call changes the fill but leaves line size alone, and a null font keeps the previous font.
void TObjectManager::SetDefaults(char kind, uint32_t foreground, uint32_t background, int32_t style,
                                 int32_t lineSize, int32_t reserved, const plat::LogFont *font,
                                 uint32_t textStyle, int8_t dx, int8_t dy, int32_t rotation)
{
    m_defFG = foreground;
    m_defBG = background;
    switch (kind) {
    case ObjectKind::Box:
    case ObjectKind::RoundBox:
    case ObjectKind::Ellipse:
        m_defFill = style;
        break;
    case ObjectKind::Line:
        m_defLineSize = lineSize;
        m_defReserved = reserved;
        break;
    case ObjectKind::Text:
        m_defJustify = style;
        m_defTextStyle = textStyle;
        m_defDX = dx;
        m_defDY = dy;
        m_defRotation = rotation;
        if (font)
            m_defFont = *font;
        break;
    default:
        break;
    }
}

// Items without data, and graphics whose picture is null, are left out of slot blobs.
bool TObjectManager::isStorable(const SurfaceItem *item)
{
    if (!item->data())
        return false;
    if (item->data()->Kind == ObjectKind::Graphic)
        return !item->picture().isNull();
    return true;
}

QByteArray TObjectManager::surfaceBlob(int zoom, int32_t *count) const
{
    QByteArray blob;
    int32_t n = 0;
    for (const auto &item : m_panel->items()) {
        if (!isStorable(item.get()))
            continue;
        blob.append(item->data()->toRecord(zoom));
        ++n;
    }
    if (count)
        *count = n;
    return blob;
}

// An empty background is stored as no background, and a surface with no storable objects leaves an
// empty blob with count 0. The index is not range-checked here; SwitchRegion checks side and
// region first.
void TObjectManager::saveSurfaceInto(int index, int zoom)
{
    RegionSlot &s = m_slots[size_t(index)];
    s.blob.clear();
    s.objectCount = 0;
    s.background.reset();
    if (!m_panel->background().isNull())
        s.background = m_panel->background();
    s.margins = {m_panel->marginLeft(), m_panel->marginRight(), m_panel->marginTop(), m_panel->marginBottom()};
    int32_t count = 0;
    QByteArray blob = surfaceBlob(zoom, &count);
    if (count > 0) {
        s.blob = std::move(blob);
        s.objectCount = count;
    }
}

// Counters restart with each load, so names repeat across regions. The walk stops at objectCount,
// at the end of the blob or at the first record checkRecord rejects, dropping every record after
// it.
void TObjectManager::loadSlot(int index, int zoom)
{
    const RegionSlot &s = m_slots[size_t(index)];
    m_panel->setBackground(plat::Picture());
    m_panel->clearItems();
    resetCounters();
    m_panel->setBackground(s.background.value_or(plat::Picture()));
    m_panel->setMargins(s.margins[0], s.margins[1], s.margins[2], s.margins[3]);
    // Blobs are checked when they enter a slot; walk them defensively all the same.
    const char *p = s.blob.constData();
    qsizetype left = s.blob.size();
    for (int i = 0; i < s.objectCount && left > 0; ++i) {
        const qsizetype size = TObjectData::checkRecord(p, left);
        if (size < 0)
            break;
        LoadObject(p, zoom);
        p += size;
        left -= size;
    }
}

// The save happens even when the load target is the current region. Invalid load coordinates only
// save: SwitchRegion(0, 1, -1, -1, z) stores region (0, 1) and keeps the surface. Every path
// returns true.
bool TObjectManager::SwitchRegion(int saveSide, int saveRegion, int loadSide, int loadRegion, int zoom)
{
    auto valid = [](int side, int region) { return side >= 0 && side <= 1 && region >= 0 && region <= 3; };
    if (valid(saveSide, saveRegion))
        saveSurfaceInto(slotIndex(saveSide, saveRegion), zoom);
    if (!valid(loadSide, loadRegion))
        return true;
    if (loadSide == m_currentSide && loadRegion == m_currentRegion)
        return true;
    m_currentSide = loadSide;
    m_currentRegion = loadRegion;
    // Entries of the history name objects of the region that leaves the surface; they
    // could only be applied to the wrong region, so the history starts afresh.
    m_changes.Clear();
    loadSlot(slotIndex(loadSide, loadRegion), zoom);
    return true;
}

// Returns header plus DataSize so loadSlot can step to the next record. fromRawData wraps the
// bytes without copying, so they must stay valid while rebuild runs.
int TObjectManager::LoadObject(const char *record, int zoom)
{
    plat::LeReader r(record, Rec::HeadSize);
    const int size = Rec::HeadSize + int(r.u32At(Rec::DataSize));
    rebuild(QByteArray::fromRawData(record, size), zoom);
    return size;
}

// The hook runs only for an item that was built; a graphic record without a usable picture leaves
// nothing on the surface.
SurfaceItem *TObjectManager::rebuild(const QByteArray &record, int zoom, bool keepInView)
{
    if (record.size() < Rec::HeadSize)
        return nullptr;
    const char kind = record.at(Rec::Kind);
    SurfaceItem *item = nullptr;
    if (kind == ObjectKind::Graphic) {
        item = NewGraphic(nullptr, 10, 10, false);
        if (!item)
            return nullptr;
        item->setData(std::make_unique<TObjectData>(item, record.constData(), zoom, keepInView));
        if (item->picture().isNull()) {
            // A graphic record without a usable picture builds nothing.
            m_panel->removeItem(item);
            return nullptr;
        }
        item->setName(nextName(ObjectKind::Graphic));
    } else {
        item = NewPaintBox(10, 10);
        item->setData(std::make_unique<TObjectData>(item, record.constData(), zoom, keepInView));
        // Every non-text kind is named from the Shape counter.
        item->setName(nextName(kind == ObjectKind::Text ? ObjectKind::Text : ObjectKind::Line));
    }
    if (m_rebuildHook)
        m_rebuildHook(item);
    return item;
}

// Right and bottom are converted from the pixel far edge, summed in 64 bits: x = 200, width 100 at
// zoom 80 give left 250 and right 375.
UnitRect TObjectManager::unitRectOf(const SurfaceItem *item, int zoom)
{
    const QRect b = item->bounds();
    UnitRect r;
    r.left = pixelsToUnits(b.x(), zoom);
    r.top = pixelsToUnits(b.y(), zoom);
    r.right = pixelsToUnits(int64_t(b.x()) + b.width(), zoom);
    r.bottom = pixelsToUnits(int64_t(b.y()) + b.height(), zoom);
    return r;
}

// Width and height come from unit differences taken in 64 bits, so left 250 and right 375 at zoom
// 80 give x 200 and width 100.
void TObjectManager::setBoundsFromUnits(SurfaceItem *item, const UnitRect &r, int zoom)
{
    item->setBounds(unitsToPixels(r.left, zoom), unitsToPixels(r.top, zoom),
                    unitsToPixels(int64_t(r.right) - r.left, zoom),
                    unitsToPixels(int64_t(r.bottom) - r.top, zoom));
}

// Only the new record is kept: Undo removes the item, Redo rebuilds it from this record.
void TObjectManager::recordInsert(SurfaceItem *item, int zoom)
{
    if (!item || !item->data())
        return;
    m_changes.Record(ChangeType::Insert, item->id(), nullptr, nullptr, {}, item->data()->toRecord(zoom));
}

void TObjectManager::recordDelete(SurfaceItem *item, int zoom)
{
    if (!item || !item->data())
        return;
    m_changes.Record(ChangeType::Delete, item->id(), nullptr, nullptr, item->data()->toRecord(zoom), {});
}

// `before` must be taken with unitRectOf before the move or resize; `after` is read from the item
// now.
void TObjectManager::recordBounds(SurfaceItem *item, const UnitRect &before, int zoom)
{
    if (!item)
        return;
    const UnitRect after = unitRectOf(item, zoom);
    m_changes.Record(ChangeType::Bounds, item->id(), &before, &after, {}, {});
}

// `oldRecord` must be captured with toRecord before the change is made.
void TObjectManager::recordProperties(SurfaceItem *item, QByteArray oldRecord, int zoom)
{
    if (!item || !item->data())
        return;
    m_changes.Record(ChangeType::Properties, item->id(), nullptr, nullptr, std::move(oldRecord),
                     item->data()->toRecord(zoom));
}

// Returns false only when there is nothing to undo; an entry whose item is gone is consumed with
// no effect.
bool TObjectManager::Undo(int zoom)
{
    const ChangeEntry *e = m_changes.TakeForUndo();
    if (!e)
        return false;
    SurfaceItem *item = m_panel->findById(e->control);
    switch (e->type) {
    case ChangeType::Insert:
        if (item)
            m_panel->removeItem(item);
        break;
    case ChangeType::Delete:
        // The rebuilt item gets a new id, so the history's entries are moved to it; otherwise
        // later entries for this object would find no item.
        if (SurfaceItem *n = rebuild(e->oldRecord, zoom))
            m_changes.ReplaceControl(e->control, n->id());
        break;
    case ChangeType::Bounds:
        if (item)
            setBoundsFromUnits(item, e->oldBounds, zoom);
        break;
    case ChangeType::Properties:
        // Replacing the data re-reads the whole record, so the Control's rectangle and picture
        // revert along with the properties.
        if (item && e->oldRecord.size() >= Rec::HeadSize)
            item->setData(std::make_unique<TObjectData>(item, e->oldRecord.constData(), zoom, false));
        break;
    case ChangeType::None:
        break;
    }
    return true;
}

bool TObjectManager::Redo(int zoom)
{
    const ChangeEntry *e = m_changes.TakeForRedo();
    if (!e)
        return false;
    SurfaceItem *item = m_panel->findById(e->control);
    switch (e->type) {
    case ChangeType::Insert:
        // As in Undo of a delete, the re-created item's new id replaces the old one throughout the
        // history.
        if (SurfaceItem *n = rebuild(e->newRecord, zoom))
            m_changes.ReplaceControl(e->control, n->id());
        break;
    case ChangeType::Delete:
        if (item)
            m_panel->removeItem(item);
        break;
    case ChangeType::Bounds:
        if (item)
            setBoundsFromUnits(item, e->newBounds, zoom);
        break;
    case ChangeType::Properties:
        if (item && e->newRecord.size() >= Rec::HeadSize)
            item->setData(std::make_unique<TObjectData>(item, e->newRecord.constData(), zoom, false));
        break;
    case ChangeType::None:
        break;
    }
    return true;
}

} // namespace model
