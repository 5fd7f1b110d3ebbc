#pragma once
// Paints a design surface through gdi::Canvas: the white face, the dotted margin frame,
// the background picture stretched one pixel inside the frame, the grid dots, then every
// object from the bottom of the stacking order to the top. The screen, the open-dialog
// preview and the wizard's preview all paint through here.

#include "platform/Picture.h"
#include "platform/gdi/Canvas.h"

namespace model {
class SurfaceItem;
class SurfaceModel;
} // namespace model

namespace vardata {
class TDataReader;
}

namespace editing {

// With `merge` (a data reader with a current record) texts show that record's values
// for their field markers instead of the markers.
void paintSurface(gdi::Canvas &canvas, const model::SurfaceModel &surface, int zoom,
                  const vardata::TDataReader *merge = nullptr);
// One object at `zoom` in surface pixels: paint boxes through the object renderer as
// element 1, image controls by stretching their picture over their bounds.
void paintItem(gdi::Canvas &canvas, const model::SurfaceItem &item, int zoom,
               const vardata::TDataReader *merge = nullptr);
// A picture stretched over `dest`.
void drawPicture(gdi::Canvas &canvas, const plat::Picture &picture, const QRect &dest);

} // namespace editing
