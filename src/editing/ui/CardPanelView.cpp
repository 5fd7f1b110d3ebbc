/*
 * A widget that shows a surface at the surface's pixel size and relays input. It resizes itself to
 * the surface on every model change, paints the surface through a PainterCanvas, and draws its
 * overlays with a plain QPainter. Mouse events become signals in widget coordinates. Key presses
 * go first to an installed handler and reach QWidget only when that handler declines them or is
 * absent.
 */
#include "editing/ui/CardPanelView.h"

#include "editing/PropertyRules.h"
#include "editing/SurfacePainter.h"
#include "editing/TStretchHandle.h"
#include "model/SurfaceItem.h"
#include "model/SurfaceModel.h"
#include "model/TObjectData.h"
#include "platform/gdi/PainterCanvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace editing {

CardPanelView::CardPanelView(model::SurfaceModel *surface, QWidget *parent) : QWidget(parent), m_surface(surface)
{
    // Opaque painting holds because the screen painting fills the whole face white before anything
    // else.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Tracking delivers moves with no button held, so hovering is reported too.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    connect(surface, &model::SurfaceModel::changed, this, [this] {
        syncSize();
        update();
    });
    syncSize();
}

QSize CardPanelView::sizeHint() const { return m_surface->size(); }

void CardPanelView::syncSize()
{
    if (size() != m_surface->size())
        resize(m_surface->size());
}

void CardPanelView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    {
        // The canvas gives the painter back in its own state when it goes.
        gdi::PainterCanvas canvas(painter);
        paintSurface(canvas, *m_surface, m_zoom, m_merge);
    }
    // The overlays are drawn after the canvas scope, directly with the painter, on top of the
    // surface: bar-code hints, the insertion outline, then the selection squares and the drag
    // outline.
    paintBarCodeHints(painter);
    if (!m_insertionOutline.isNull()) {
        painter.setPen(QPen(Qt::black, 0, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // Shrinking by one keeps the outline of a 20-wide rectangle on pixels 0 to 19; drawRect
        // with this pen covers one pixel more.
        painter.drawRect(m_insertionOutline.adjusted(0, 0, -1, -1));
    }
    if (!m_handle || !m_handle->visible())
        return;
    // The selection overlay: grab squares, and the outline of a drag in progress.
    const uint32_t c = m_handle->squareColor();
    // Colours are stored as 0x00BBGGRR, so red is the low byte: 0x0000FF is pure red.
    const QColor square(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    for (const QRect &r : m_handle->grabSquares())
        painter.fillRect(r, square);
    const QRect o = m_handle->outline();
    if (!o.isNull()) {
        painter.setPen(QPen(Qt::black, 0, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(o.adjusted(0, 0, -1, -1));
    }
}

QString CardPanelView::barCodeHintText() { return QStringLiteral("Enlarge to show the bar code"); }

// A bar code whose frame leaves its bars no height draws nothing: on the surface (never in
// print or export) its frame is outlined and says what to do.
void CardPanelView::paintBarCodeHints(QPainter &painter)
{
    for (const auto &item : m_surface->items()) {
        const model::TObjectData *d = item->data();
        // Items without data never get a hint.
        if (!d || !barCodeLacksRoom(*d, item->height(), m_zoom))
            continue;
        const QRect r = item->bounds();
        painter.save();
        // Clipping keeps the hint text inside the object's bounds.
        painter.setClipRect(r);
        painter.setPen(QPen(QColor::fromRgb(kBarCodeHintColor), 0, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        QFont f = font();
        // The text size follows the object's height, clamped to 6 to 11 pixels: a 12-pixel-high
        // object gets 8.
        f.setPixelSize(std::clamp(r.height() - 4, 6, 11));
        painter.setFont(f);
        painter.drawText(r.adjusted(2, 0, -2, 0), Qt::AlignCenter | Qt::TextWordWrap, barCodeHintText());
        painter.restore();
    }
}

void CardPanelView::setInsertionOutline(const QRect &r)
{
    // Repeating the same outline causes no repaint.
    if (r == m_insertionOutline)
        return;
    m_insertionOutline = r;
    update();
}

void CardPanelView::setStretchHandle(TStretchHandle *handle)
{
    m_handle = handle;
    // Every frame change repaints the widget; qOverload selects the update overload that takes no
    // arguments.
    connect(handle, &TStretchHandle::changed, this, qOverload<>(&QWidget::update));
}

void CardPanelView::mouseMoveEvent(QMouseEvent *e) { emit mouseMovedOnSurface(e->position().toPoint(), e->buttons()); }

void CardPanelView::mouseReleaseEvent(QMouseEvent *e)
{
    emit mouseReleasedOnSurface(e->position().toPoint(), e->button());
}

void CardPanelView::keyPressEvent(QKeyEvent *e)
{
    // A handler that returns true consumes the key; otherwise QWidget's default handling runs.
    if (m_keyHandler && m_keyHandler(e->key())) {
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

void CardPanelView::mousePressEvent(QMouseEvent *e)
{
    emit mousePressedOnSurface(e->position().toPoint(), e->button(), e->modifiers());
}

void CardPanelView::mouseDoubleClickEvent(QMouseEvent *e) { emit doubleClicked(e->position().toPoint()); }

} // namespace editing
