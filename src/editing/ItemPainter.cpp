/*
 * Draws one surface item. Images are drawn as their picture scaled into the item's bounds. Other
 * items go through the object renderer with the zoom and the optional merge reader. An item
 * without object data draws nothing.
 */
#include "editing/SurfacePainter.h"

#include "model/SurfaceItem.h"
#include "model/TObjectData.h"
#include "pictures/PictureHelpers.h"
#include "render/ObjectRenderer.h"

namespace editing {

void drawPicture(gdi::Canvas &c, const plat::Picture &picture, const QRect &dest)
{
    pictures::drawPicture(c, picture, dest);
}

void paintItem(gdi::Canvas &c, const model::SurfaceItem &item, int zoom, const vardata::TDataReader *merge)
{
    if (item.type() == model::SurfaceItem::Type::Image) {
        drawPicture(c, item.picture(), item.bounds());
        return;
    }
    if (const model::TObjectData *d = item.data())
        render::DrawObject(c, item.bounds(), *d, 1, zoom, merge);
}

} // namespace editing
