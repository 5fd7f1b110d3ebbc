#pragma once
// Text elements put on a design's surface by the tests and the benchmarks that write their
// own designs.

#include "model/SurfaceItem.h"
#include "model/TObjectData.h"
#include "model/TObjectManager.h"

#include <QRect>
#include <QString>
#include <cstdint>

namespace testsupport {

// A text element at `bounds` (surface pixels) holding one line, with the TextStyle bits
// given (render::TextStyleNoWrap, or a bar code's type and options). Returns it for any
// further properties (font, colour).
inline model::SurfaceItem *addTextItem(model::TObjectManager *m, const QRect &bounds, const QString &line,
                                       uint32_t style)
{
    model::SurfaceItem *t = m->NewText(bounds.x(), bounds.y());
    t->setBounds(bounds);
    t->data()->Lines = {line};
    t->data()->TextStyle = style;
    return t;
}

} // namespace testsupport
