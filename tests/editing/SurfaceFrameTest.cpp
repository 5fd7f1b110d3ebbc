// The one painting of a design surface: the dotted margin frame, the background one pixel
// inside it and the grid dots, checked pixel by pixel on a small surface.
#include "editing/SurfacePainter.h"

#include "ImageCanvas.h"
#include "model/SurfaceItem.h"
#include "model/SurfaceModel.h"
#include "model/TObjectData.h"
#include "platform/bmp/BmpCodec.h"
#include "render/TextStyles.h"

#include <gtest/gtest.h>

using rendertest::ImageCanvas;

namespace {

// A 40 x 30 surface with margins left 5, right 7, top 4, bottom 6: the frame runs from
// (5, 4) to (32, 23). Grid and frame are off until a test turns them on.
struct Surface {
    model::SurfaceModel s;
    Surface()
    {
        s.setSize(QSize(40, 30));
        s.setMargins(5, 7, 4, 6);
        s.setShowGrid(false);
        s.setShowMargins(false);
    }
    QImage paint()
    {
        ImageCanvas ic(40, 30);
        editing::paintSurface(ic.c(), s, 100);
        return ic.done();
    }
};

bool is(const QImage &img, int x, int y, QRgb c) { return (img.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF); }

int count(const QImage &img, const QRect &r, QRgb c)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += is(img, x, y, c) ? 1 : 0;
    return n;
}

} // namespace

TEST(SurfacePainter, NothingButTheWhiteFaceWhenFrameAndGridAreOff)
{
    Surface s;
    EXPECT_EQ(count(s.paint(), QRect(0, 0, 40, 30), qRgb(255, 255, 255)), 40 * 30);
}

TEST(SurfacePainter, TheMarginFrameIsDottedOnItsLinesOnly)
{
    Surface s;
    s.s.setShowMargins(true);
    const QImage img = s.paint();
    const QRect frame(QPoint(5, 4), QPoint(32, 23));
    for (const QRect &line : {QRect(frame.topLeft(), QPoint(32, 4)), QRect(QPoint(5, 23), frame.bottomRight()),
                              QRect(frame.topLeft(), QPoint(5, 23)), QRect(QPoint(32, 4), frame.bottomRight())}) {
        const int black = count(img, line, qRgb(0, 0, 0));
        const int length = line.width() * line.height();
        EXPECT_GT(black, length / 4) << "dots along the line";
        EXPECT_LT(black, length) << "with gaps between them";
        EXPECT_EQ(black + count(img, line, qRgb(255, 255, 255)), length) << "black dots on white";
    }
    // Nothing inside or outside the frame.
    EXPECT_EQ(rendertest::inkCount(img, frame.adjusted(1, 1, -1, -1)), 0);
    EXPECT_EQ(rendertest::inkCount(img, QRect(0, 0, 40, 4)), 0);
    EXPECT_EQ(rendertest::inkCount(img, QRect(33, 0, 7, 30)), 0);
    EXPECT_EQ(rendertest::inkCount(img, QRect(0, 24, 40, 6)), 0);
    EXPECT_EQ(rendertest::inkCount(img, QRect(0, 0, 5, 30)), 0);
}

TEST(SurfacePainter, TheBackgroundFillsTheFrameOnePixelInside)
{
    QImage blue(2, 2, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    for (bool frameShown : {false, true}) {
        SCOPED_TRACE(frameShown ? "frame shown" : "frame hidden");
        Surface s;
        s.s.setShowMargins(frameShown);
        s.s.setBackground(plat::Picture::bitmap(plat::bmp::encodeBmpFile(blue, 24)));
        const QImage img = s.paint();
        const QRect inner(QPoint(6, 5), QPoint(31, 22));
        EXPECT_EQ(count(img, inner, qRgb(0, 0, 255)), inner.width() * inner.height());
        EXPECT_EQ(count(img, QRect(0, 0, 40, 30), qRgb(0, 0, 255)), inner.width() * inner.height()) << "nothing beyond it";
    }
}

TEST(SurfacePainter, GridDotsEveryGridStepFromPixelOne)
{
    Surface s;
    s.s.setShowGrid(true);
    s.s.setGridX(10);
    s.s.setGridY(6);
    s.s.setDotColor(0x0000FF); // red as a colour reference
    const QImage img = s.paint();
    // x = 1, 11, 21, 31; y = 1, 7, 13, 19, 25.
    EXPECT_EQ(count(img, QRect(0, 0, 40, 30), qRgb(255, 0, 0)), 4 * 5);
    for (int x : {1, 11, 21, 31})
        for (int y : {1, 7, 13, 19, 25})
            EXPECT_TRUE(is(img, x, y, qRgb(255, 0, 0))) << x << "," << y;
    // Dots follow the grid, not the zoom: the same at 200 %.
    ImageCanvas ic(40, 30);
    editing::paintSurface(ic.c(), s.s, 200);
    EXPECT_EQ(ic.done(), img);
}

// Each object shows only within its control area, as on the screen, in the open dialog's
// preview and in the wizard's: a long word in a narrow frame is cut off at the frame, and
// an object that lies partly off the face is cut off at the face's edge.
TEST(SurfacePainter, ObjectsAreCutOffAtTheirFrames)
{
    model::SurfaceModel s;
    s.setSize(QSize(200, 120));
    s.setShowGrid(false);
    s.setShowMargins(false);
    model::SurfaceItem *text = s.addItem(model::SurfaceItem::Type::PaintBox);
    text->setBounds(20, 20, 50, 40);
    text->setData(std::make_unique<model::TObjectData>(text, model::ObjectKind::Text));
    text->data()->Lines = {QStringLiteral("WWWWWWWWWWWWWWWW")};
    text->data()->Font = rendertest::testFont(-24);
    text->data()->TextStyle = render::TextStyleNoWrap;

    ImageCanvas ic(400, 120); // wider than the face: what lies beyond it would show
    editing::paintSurface(ic.c(), s, 100);
    const QImage &img = ic.done();
    EXPECT_GT(rendertest::inkCount(img, text->bounds()), 50);
    EXPECT_EQ(rendertest::inkBox(img).united(text->bounds()), text->bounds());

    // Moved so that it runs over the right edge of the face, with room to show its text.
    text->setBounds(170, 20, 200, 40);
    ImageCanvas over(400, 120);
    editing::paintSurface(over.c(), s, 100);
    const QImage &overImg = over.done();
    EXPECT_GT(rendertest::inkCount(overImg, QRect(170, 20, 30, 40)), 20);
    EXPECT_EQ(rendertest::inkCount(overImg, QRect(200, 0, 200, 120)), 0);
}
