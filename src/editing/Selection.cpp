/*
 * Keeps the selection as a list of item ids and reports each edit through aboutToChange before it
 * and changed after it. Every mutator returns early when nothing would change, then wraps the edit
 * in willChange and didChange. Those two consult the batch counter: inside a batch aboutToChange
 * goes out at most once, and changed is held until the outermost endBatch. Items are looked up by
 * id on each read, so items() skips ids the surface no longer finds.
 */
#include "editing/Selection.h"

#include "model/SurfaceModel.h"

namespace editing {

Selection::Selection(model::SurfaceModel *surface, QObject *parent) : QObject(parent), m_surface(surface)
{
    // Dropping the item before it leaves keeps ids of removed items out of the list; remove() does
    // nothing for an item that is not selected.
    connect(surface, &model::SurfaceModel::itemAboutToBeRemoved, this, [this](model::SurfaceItem *item) { remove(item); });
}

bool Selection::contains(const model::SurfaceItem *item) const { return item && m_ids.contains(item->id()); }

QVector<model::SurfaceItem *> Selection::items() const
{
    QVector<model::SurfaceItem *> out;
    for (uint64_t id : m_ids)
        if (model::SurfaceItem *it = m_surface->findById(id))
            out << it;
    return out;
}

void Selection::clear()
{
    if (m_ids.isEmpty())
        return;
    willChange();
    m_ids.clear();
    didChange();
}

void Selection::set(model::SurfaceItem *item)
{
    if (!item) {
        clear();
        return;
    }
    // Selecting the only selected item again changes nothing and so sends no signal.
    if (m_ids.size() == 1 && m_ids.first() == item->id())
        return;
    willChange();
    m_ids = {item->id()};
    didChange();
}

void Selection::add(model::SurfaceItem *item)
{
    if (!item || m_ids.contains(item->id()))
        return;
    willChange();
    m_ids << item->id();
    didChange();
}

void Selection::remove(const model::SurfaceItem *item)
{
    if (!item || !m_ids.contains(item->id()))
        return;
    willChange();
    m_ids.removeAll(item->id());
    didChange();
}

void Selection::selectAll()
{
    QVector<uint64_t> ids;
    for (const auto &it : m_surface->items())
        ids << it->id();
    // The comparison is ordered: the same items in a different selection order count as a change.
    if (ids == m_ids)
        return;
    willChange();
    m_ids = ids;
    didChange();
}

void Selection::willChange()
{
    if (m_batch == 0) {
        emit aboutToChange();
    } else if (!m_announced) {
        m_announced = true;
        emit aboutToChange();
    }
}

void Selection::didChange()
{
    if (m_batch > 0)
        m_dirty = true;
    else
        emit changed();
}

void Selection::beginBatch()
{
    // Only the outermost begin takes the snapshot and resets the flags; nested begins just count.
    if (m_batch++ == 0) {
        m_beforeBatch = m_ids;
        m_announced = false;
        m_dirty = false;
    }
}

void Selection::endBatch()
{
    // An unmatched endBatch at zero does nothing, and an inner end only decrements.
    if (m_batch == 0 || --m_batch > 0)
        return;
    // Example: a batch opened with A selected runs set(B) then set(A); it is dirty but ends equal
    // to the snapshot, so changed is not sent although aboutToChange was.
    const bool report = m_dirty && m_ids != m_beforeBatch;
    m_dirty = false;
    m_announced = false;
    if (report)
        emit changed();
}

} // namespace editing
