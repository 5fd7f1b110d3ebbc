/*
 * Implements the windowless selection frame. The attached objects live in the shared Selection,
 * and m_frame is their enclosing rectangle grown by 2 pixels on the left and top and 3 on the
 * right and bottom. The frame is recomputed whenever the selection changes from elsewhere. The
 * m_internal flag brackets the frame's own Selection edits, so selectionChanged does not redo what
 * Attach, Detach and ReleaseChild already did. Mouse events arrive in frame client coordinates:
 * MouseDown starts a drag over an object, MouseMove picks the hover zone or updates the
 * rubber-band outline, and MouseUp applies GetModifiedRect through SetBounds, which moves and
 * resizes every attached object by the frame's change.
 */
#include "editing/TStretchHandle.h"

#include "editing/Selection.h"
#include "model/SurfaceModel.h"

#include <algorithm>
#include <cstdlib>

namespace editing {

TStretchHandle::TStretchHandle(model::SurfaceModel *surface, Selection *selection, QObject *parent)
    : QObject(parent), m_surface(surface), m_selection(selection)
{
    // Objects that leave the surface, or a selection emptied by the document (region
    // switch, zoom), reach the frame through the selection.
    connect(selection, &Selection::changed, this, &TStretchHandle::selectionChanged);
}

// Grid steps outside 1 to 32 are clamped, e.g. 0 becomes 1 and 40 becomes 32.
void TStretchHandle::SetGridX(int v) { GridX = std::clamp(v, 1, 32); }
void TStretchHandle::SetGridY(int v) { GridY = std::clamp(v, 1, 32); }

void TStretchHandle::SetGridState(bool on)
{
    // On means an 8-pixel grid on both axes; off means step 1, which makes XGridAdjust and
    // YGridAdjust return their input unchanged.
    GridX = GridY = on ? 8 : 1;
}

void TStretchHandle::SetColors(uint32_t primary, uint32_t secondary)
{
    Color = primary;
    SecondaryColor = secondary;
    emit changed();
}

int TStretchHandle::GetChildCount() const { return m_selection->count(); }

QVector<model::SurfaceItem *> TStretchHandle::children() const { return m_selection->items(); }

int TStretchHandle::IndexOf(const model::SurfaceItem *control) const
{
    // The list is rebuilt from the selection on each call, so the result is -1 for a control that
    // is not selected or that the surface no longer finds.
    return int(children().indexOf(const_cast<model::SurfaceItem *>(control)));
}

model::SurfaceItem *TStretchHandle::GetChildControl(int index) const
{
    const auto list = children();
    if (index < 0 || index >= list.size())
        return nullptr;
    return list.at(index);
}

int TStretchHandle::Attach(model::SurfaceItem *control)
{
    if (!control)
        return 0;
    const int existing = IndexOf(control);
    // Attaching an object that is already attached changes nothing and returns its 1-based
    // position.
    if (existing >= 0)
        return existing + 1;
    if (control->surface() != m_surface || !m_surface->contains(control)) {
        // A control of another surface replaces the selection; it cannot join this one.
        Detach();
        return 0;
    }
    const QRect c = control->bounds();
    // The first object sets the frame: an item at (10,10) of size 20x30 gives a frame at (8,8) of
    // size 25x35, which ends 3 pixels past the item's right and bottom edges.
    if (!IsAttached()) {
        m_outline = QRect();
        m_visible = true;
        m_frame = QRect(c.x() - 2, c.y() - 2, c.width() + 5, c.height() + 5);
    } else {
        // Otherwise the frame grows to take in the new object: the old inner right and bottom are
        // recovered by subtracting 3, widened by the object's edges, and then the 3 is added back.
        const int left = std::min(m_frame.x(), c.x() - 2);
        const int top = std::min(m_frame.y(), c.y() - 2);
        const int right = std::max(m_frame.x() + m_frame.width() - 3, c.x() + c.width()) + 3;
        const int bottom = std::max(m_frame.y() + m_frame.height() - 3, c.y() + c.height()) + 3;
        m_frame = QRect(left, top, right - left, bottom - top);
    }
    // m_internal keeps selectionChanged from rebuilding the frame in response to the changed
    // signal this add sends.
    m_internal = true;
    m_selection->add(control);
    m_internal = false;
    m_dragStyle = dsMove;
    m_capture = true;
    emit changed();
    return GetChildCount();
}

void TStretchHandle::resetDetached(bool resize)
{
    Locked = false;
    // Only a full detach restores the default 24x24 size; the position is kept either way.
    if (resize)
        m_frame.setSize(QSize(24, 24));
    m_visible = false;
    m_outline = QRect();
    m_dragging = false;
    m_capture = false;
    m_dragStyle = dsMove;
}

void TStretchHandle::Detach()
{
    m_internal = true;
    m_selection->clear();
    m_internal = false;
    resetDetached(true);
    emit changed();
}

void TStretchHandle::recomputeFrame()
{
    const auto list = children();
    // An empty list leaves the old frame as it was.
    if (list.isEmpty())
        return;
    // The union from the edges (QRect::united would skip objects of size 0).
    int l = list.first()->left(), t = list.first()->top();
    int r = l + list.first()->width(), b = t + list.first()->height();
    for (const model::SurfaceItem *c : list) {
        l = std::min(l, c->left());
        t = std::min(t, c->top());
        r = std::max(r, c->left() + c->width());
        b = std::max(b, c->top() + c->height());
    }
    // The margins are the same as in Attach: 2 before the union and 3 after it.
    m_frame = QRect(l - 2, t - 2, r - l + 5, b - t + 5);
}

void TStretchHandle::ReleaseChild(model::SurfaceItem *control)
{
    if (IndexOf(control) < 0)
        return;
    m_internal = true;
    m_selection->remove(control);
    m_internal = false;
    if (!IsAttached())
        resetDetached(false);
    else
        recomputeFrame();
    emit changed();
}

void TStretchHandle::selectionChanged()
{
    // The frame's own edits are skipped. Changes from elsewhere, such as a removed object or a
    // cleared selection, reset or rebuild the frame.
    if (m_internal)
        return;
    if (!IsAttached())
        resetDetached(true);
    else
        recomputeFrame();
    emit changed();
}

void TStretchHandle::SetBounds(int left, int top, int width, int height)
{
    // A locked frame ignores bounds changes from drags and arrow keys alike.
    if (Locked)
        return;
    const QRect f = m_frame;
    // The frame first: whoever watches an object move sees the frame already there.
    m_frame = QRect(left, top, width, height);
    // Each object keeps its offset from the frame and takes the frame's change in size: moving a
    // frame left from 8 to 18 moves an object at 10 to 20, widening the frame by 10 widens every
    // object by 10, and no size goes below 0.
    for (model::SurfaceItem *c : children())
        c->setBounds(c->left() + left - f.x(), c->top() + top - f.y(), std::max(0, c->width() + width - f.width()),
                     std::max(0, c->height() + height - f.height()));
    emit changed();
}

void TStretchHandle::BringToFront()
{
    if (!IsAttached() || Locked)
        return;
    // Objects are brought forward one by one in selection order.
    for (model::SurfaceItem *c : children())
        m_surface->bringToFront(c);
    emit changed();
}

void TStretchHandle::SendToBack()
{
    if (!IsAttached() || Locked)
        return;
    for (model::SurfaceItem *c : children())
        m_surface->sendToBack(c);
    emit changed();
}

bool TStretchHandle::PointOverChild(QPoint p) const
{
    for (const model::SurfaceItem *c : children())
        if (QRect(c->left() - 2, c->top() - 2, c->width() + 4, c->height() + 4).contains(p))
            return true;
    return false;
}

QRect TStretchHandle::GetModifiedRect(int x, int y) const
{
    // dx and dy are measured from the press point. The frame's inner rectangle is recovered by
    // undoing its margins, snapped to the grid, and then grown by the same margins again.
    const int dx = x - m_dragStart.x();
    const int dy = y - m_dragStart.y();
    const int uL = m_frame.x() + 2, uT = m_frame.y() + 2;
    const int uW = m_frame.width() - 5, uH = m_frame.height() - 5;
    int L = uL, T = uT, W = uW, H = uH;
    // Moving the left or top edge snaps that edge and keeps the opposite edge fixed, so the size
    // absorbs the difference: with GridX 8, inner left 10 and dx 5, L becomes 8 and W grows by 2.
    auto moveLeft = [&] { L = XGridAdjust(uL + dx); W = uL + uW - L; };
    auto moveTop = [&] { T = YGridAdjust(uT + dy); H = uT + uH - T; };
    switch (m_dragStyle) {
    case dsMove:
        L = XGridAdjust(uL + dx);
        T = YGridAdjust(uT + dy);
        break;
    case dsSizeTopLeft:
        moveLeft();
        moveTop();
        break;
    case dsSizeTopRight:
        moveTop();
        W = XGridAdjust(uW + dx);
        break;
    case dsSizeBottomLeft:
        moveLeft();
        H = YGridAdjust(uH + dy);
        break;
    case dsSizeBottomRight:
        W = XGridAdjust(uW + dx);
        H = YGridAdjust(uH + dy);
        break;
    case dsSizeTop:
        moveTop();
        break;
    case dsSizeLeft:
        moveLeft();
        break;
    case dsSizeBottom:
        H = YGridAdjust(uH + dy);
        break;
    case dsSizeRight:
        W = XGridAdjust(uW + dx);
        break;
    }
    // Sizes are floored at 0, so dragging an edge past the opposite edge collapses the rectangle
    // instead of flipping it.
    W = std::max(W, 0);
    H = std::max(H, 0);
    return QRect(L - 2, T - 2, W + 5, H + 5);
}

QVector<QRect> TStretchHandle::grabSquares() const
{
    // Each object gets four 5x5 corner squares reaching 2 pixels outside it. With exactly one
    // object, four edge-midpoint squares are added, which matches the only case in which zoneAt
    // offers resize zones.
    QVector<QRect> out;
    const auto list = children();
    for (const model::SurfaceItem *c : list) {
        const int L = c->left() - 2, T = c->top() - 2;
        const int R = c->left() + c->width() + 2, B = c->top() + c->height() + 2;
        out << QRect(L, T, 5, 5) << QRect(R - 5, T, 5, 5) << QRect(L, B - 5, 5, 5) << QRect(R - 5, B - 5, 5, 5);
        if (list.size() == 1) {
            const int w = (R - L) / 2, h = (B - T) / 2;
            out << QRect(L + w - 2, T, 5, 5) << QRect(L + w - 2, B - 5, 5, 5) << QRect(L, T + h - 2, 5, 5)
                << QRect(R - 5, T + h - 2, 5, 5);
        }
    }
    return out;
}

void TStretchHandle::Rubberband(int x, int y, bool show)
{
    m_outline = QRect();
    if (show) {
        const QRect r = GetModifiedRect(x, y);
        // The outline is the inner rectangle of the frame the drag would produce, without its
        // margins.
        m_outline = QRect(r.x() + 2, r.y() + 2, r.width() - 5, r.height() - 5);
    }
    emit changed();
}

TDragStyle TStretchHandle::zoneAt(int x, int y) const
{
    // Several objects can only be moved from the frame, never resized.
    if (GetChildCount() != 1)
        return dsMove;
    const int W = m_frame.width(), H = m_frame.height();
    const double hw = W / 2.0, hh = H / 2.0;
    TDragStyle s = dsMove;
    // The checks run in order and later matches win, so where zones overlap on a small frame the
    // edge midpoints beat the corners. Corners reach up to 5 pixels from the frame's corner point,
    // midpoints less than 4 along the edge.
    if (std::abs(x) < 6 && std::abs(y) < 6)
        s = dsSizeTopLeft;
    if (std::abs(x - W) < 6 && std::abs(y - H) < 6)
        s = dsSizeBottomRight;
    if (std::abs(x - W) < 6 && std::abs(y) < 6)
        s = dsSizeTopRight;
    if (std::abs(x) < 6 && std::abs(y - H) < 6)
        s = dsSizeBottomLeft;
    if (std::abs(x - hw) < 4 && std::abs(y) < 6)
        s = dsSizeTop;
    if (std::abs(x - hw) < 4 && std::abs(y - H) < 6)
        s = dsSizeBottom;
    if (std::abs(y - hh) < 4 && std::abs(x) < 6)
        s = dsSizeLeft;
    if (std::abs(y - hh) < 4 && std::abs(x - W) < 6)
        s = dsSizeRight;
    return s;
}

static Qt::CursorShape cursorFor(TDragStyle s)
{
    switch (s) {
    case dsSizeTopLeft:
    case dsSizeBottomRight:
        return Qt::SizeFDiagCursor;
    case dsSizeTopRight:
    case dsSizeBottomLeft:
        return Qt::SizeBDiagCursor;
    case dsSizeTop:
    case dsSizeBottom:
        return Qt::SizeVerCursor;
    case dsSizeLeft:
    case dsSizeRight:
        return Qt::SizeHorCursor;
    case dsMove:
        break;
    }
    return Qt::ArrowCursor;
}

void TStretchHandle::clampToParent(int &x, int &y) const
{
    // The point is clamped in surface coordinates and then converted back: with the frame at x 8,
    // a client x of -20 becomes -8, which is surface x 0.
    x = std::clamp(x + m_frame.x(), 0, std::max(0, m_surface->width())) - m_frame.x();
    y = std::clamp(y + m_frame.y(), 0, std::max(0, m_surface->height())) - m_frame.y();
}

TStretchHandle::Result TStretchHandle::MouseDown(Qt::MouseButton button, int x, int y)
{
    // Client points become surface points by adding the frame's origin.
    if (PointOverChild(QPoint(x + m_frame.x(), y + m_frame.y()))) {
        // A locked frame still reports the press but never starts a drag.
        if (button == Qt::LeftButton && !Locked) {
            m_dragStart = QPoint(x, y);
            m_dragging = true;
        }
        emit mouseDown(button, x, y);
        return Result::Handled;
    }
    m_cursor = Qt::ArrowCursor;
    emit forwarded(fmMouseDown, button, x + m_frame.x(), y + m_frame.y());
    return Result::Forwarded;
}

void TStretchHandle::MouseMove(Qt::MouseButtons buttons, int x, int y)
{
    const bool left = buttons & Qt::LeftButton;
    // With the left button held and no drag yet, this move becomes the drag's start point, so a
    // press the frame did not handle still turns into a drag.
    if (left && !m_dragging && !Locked) {
        m_dragStart = QPoint(x, y);
        m_dragging = true;
    } else {
        if (!left) {
            m_capture = false;
            if (m_dragging) {
                // The button went up where the frame could not see it: the drag is
                // abandoned without changing anything.
                m_dragging = false;
                Rubberband(x, y, false);
            }
        }
        // The zone is taken before clamping, from the point as it arrived.
        const TDragStyle zone = zoneAt(x, y);
        if (m_dragging) {
            clampToParent(x, y);
            if (m_dragStyle == dsMove)
                m_cursor = Qt::DragMoveCursor;
            Rubberband(x, y, true);
        } else {
            // Without a drag, the hover zone becomes the style the next drag uses, so hovering
            // decides between moving and resizing.
            m_dragStyle = zone;
            m_cursor = Locked ? Qt::ForbiddenCursor : cursorFor(zone);
        }
    }
    emit mouseMove(x, y);
}

TStretchHandle::Result TStretchHandle::MouseUp(Qt::MouseButton button, int x, int y)
{
    // Releases of other buttons, and releases with no drag in progress, go on to the surface in
    // surface coordinates.
    if (!m_dragging || button != Qt::LeftButton) {
        emit forwarded(fmMouseUp, button, x + m_frame.x(), y + m_frame.y());
        return Result::Forwarded;
    }
    clampToParent(x, y);
    // A release at the press point is a click, and the bounds stay as they were.
    if (QPoint(x, y) != m_dragStart)
        SetBounds(GetModifiedRect(x, y));
    Rubberband(x, y, false);
    m_dragging = false;
    m_cursor = Qt::ArrowCursor;
    m_capture = false;
    emit mouseUp(button, x, y);
    return Result::Handled;
}

bool TStretchHandle::KeyDown(int key)
{
    int dx = 0, dy = 0;
    switch (key) {
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Up: dy = -1; break;
    case Qt::Key_Down: dy = 1; break;
    default: return false;
    }
    // Arrow keys nudge the frame by one pixel without grid snapping. They go through SetBounds, so
    // Locked blocks the move, yet the key still counts as handled.
    SetBounds(m_frame.x() + dx, m_frame.y() + dy, m_frame.width(), m_frame.height());
    return true;
}

} // namespace editing
