#pragma once
// Paints a region of a design through gdi::Canvas. One painting serves every view: the
// design surface, the open-dialog and wizard previews, printing (and its preview) and
// Save As Graphic; what differs between them is spelled out in SurfacePaint.
//
// In order: the white face, the dotted margin frame, the background picture stretched
// over the margin rectangle (on the surface one pixel inside the frame), the grid dots,
// then every object from the bottom of the stacking order to the top, each cut off at
// its frame and all at the face's edge.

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

struct SurfacePaint {
    int zoom = 100;          // the surface's zoom (fonts and pens follow it)
    int element = 1;         // the element whose texts are drawn (counters, lists)
    bool face = true;        // the whole surface white first
    bool marginFrame = true; // the dotted frame, when the surface shows its margins
    bool grid = true;        // the grid dots, when the surface shows its grid
    int backgroundInset = 1; // pixels between the margin frame and the background
    bool nonPrinting = true; // objects marked non-printing are drawn
    // Picture controls are drawn with black text, white background and opaque mode, the
    // state a printer's device context starts with.
    bool printerImageState = false;
    // Handed to the object renderer with every text.
    const vardata::TDataReader *reader = nullptr;

    // The design surface and the previews of a design: everything the surface shows.
    static SurfacePaint screen(int zoom) { return SurfacePaint{zoom}; }
    // A picture of the card (Save As Graphic): the surface without margin frame and grid.
    static SurfacePaint picture(int zoom)
    {
        SurfacePaint p{zoom};
        p.marginFrame = false;
        p.grid = false;
        return p;
    }
    // One element of a printed sheet, from a surface at zoom 100: no face, frame or grid,
    // the background over the whole margin rectangle, non-printing objects left out.
    static SurfacePaint print(int element)
    {
        SurfacePaint p{100, element};
        p.face = false;
        p.marginFrame = false;
        p.grid = false;
        p.backgroundInset = 0;
        p.nonPrinting = false;
        p.printerImageState = true;
        return p;
    }
};

void paintSurface(gdi::Canvas &canvas, const model::SurfaceModel &surface, const SurfacePaint &how);
// The design surface at `zoom` (SurfacePaint::screen). With `merge` (a data reader with a
// current record) texts show that record's values for their field markers.
inline void paintSurface(gdi::Canvas &canvas, const model::SurfaceModel &surface, int zoom,
                         const vardata::TDataReader *merge = nullptr)
{
    SurfacePaint how = SurfacePaint::screen(zoom);
    how.reader = merge;
    paintSurface(canvas, surface, how);
}
// One object at `zoom` in surface pixels, for element `element`: paint boxes through the
// object renderer, image controls by stretching their picture over their bounds.
void paintItem(gdi::Canvas &canvas, const model::SurfaceItem &item, int zoom, int element = 1,
               const vardata::TDataReader *reader = nullptr);
// A picture stretched over `dest`.
void drawPicture(gdi::Canvas &canvas, const plat::Picture &picture, const QRect &dest);

} // namespace editing
