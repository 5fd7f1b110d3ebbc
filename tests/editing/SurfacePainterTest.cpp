// The one painting of a region and what each view asks of it: the design surface shows
// face, margin frame, grid and every object; a picture of the card leaves out frame and
// grid; a printed element adds nothing of the surface's own, stretches the background
// over the whole margin rectangle and leaves out non-printing objects.
#include "editing/SurfacePainter.h"

#include "model/SurfaceItem.h"
#include "model/SurfaceModel.h"
#include "model/TObjectData.h"
#include "model/TObjectManager.h"
#include "platform/bmp/BmpCodec.h"
#include "platform/gdi/PainterCanvas.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace {

QImage paint(const model::SurfaceModel &surface, const editing::SurfacePaint &how)
{
    QImage image(surface.size(), QImage::Format_RGB32);
    image.fill(QColor(128, 128, 128)); // what lies under the region
    QPainter painter(&image);
    {
        gdi::PainterCanvas canvas(painter);
        editing::paintSurface(canvas, surface, how);
    }
    painter.end();
    return image;
}

} // namespace

TEST(SurfacePainter, EachViewPaintsWhatItAsksFor)
{
    model::SurfaceModel surface;
    surface.setSize(QSize(100, 80));
    surface.setMargins(10, 10, 10, 10);
    surface.setShowMargins(true);
    surface.setShowGrid(true);
    surface.setGridX(10);
    surface.setGridY(10);
    surface.setDotColor(0x000000FF); // red dots
    QImage blue(4, 4, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    surface.setBackground(plat::Picture::bitmap(plat::bmp::encodeBmpFile(blue, 24)));
    model::TObjectManager manager(&surface);
    model::SurfaceItem *box = manager.NewBox(50, 40);
    box->setBounds(50, 40, 30, 30);
    box->data()->Style = 1;
    box->data()->ColorBG = 0;
    box->data()->ColorFG = 0;
    box->data()->Flags |= model::ObjectFlag::NonPrinting;

    const QColor gray(128, 128, 128), white(Qt::white), red(Qt::red);
    struct Case {
        const char *view;
        editing::SurfacePaint how;
        QColor corner;     // (3, 3): the face, or what lay under it
        QColor gridDot;    // (1, 1)
        bool frame;        // ink on the frame's left edge (x = 10)
        QColor frameInner; // (10, 40): the frame's column inside the margin rectangle
        QColor box;        // the non-printing box's middle
    };
    const Case cases[] = {
        {"surface", editing::SurfacePaint::screen(100), white, red, true, QColor(), Qt::black},
        {"picture", editing::SurfacePaint::picture(100), white, white, false, white, Qt::black},
        {"print", editing::SurfacePaint::print(1), gray, gray, false, Qt::blue, Qt::blue},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.view);
        const QImage image = paint(surface, c.how);
        EXPECT_EQ(image.pixelColor(3, 3), c.corner);
        EXPECT_EQ(image.pixelColor(1, 1), c.gridDot);
        int frameInk = 0;
        for (int y = 10; y < 70; ++y)
            frameInk += image.pixelColor(10, y) == QColor(Qt::black);
        EXPECT_EQ(frameInk > 0, c.frame);
        if (c.frameInner.isValid()) {
            EXPECT_EQ(image.pixelColor(10, 40), c.frameInner);
        }
        EXPECT_EQ(image.pixelColor(11, 40), QColor(Qt::blue)) << "the background inside the margins";
        EXPECT_EQ(image.pixelColor(88, 68), QColor(Qt::blue));
        EXPECT_EQ(image.pixelColor(65, 55), c.box);
    }
}
