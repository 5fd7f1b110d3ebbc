/*
 * Test helpers that draw onto a white RGB32 image through a PainterCanvas and then examine the
 * result pixel by pixel. The constructor wires image, painter and canvas together in that order,
 * and done() takes them apart in reverse. The probes (ink, inkBox, inkCount,
 * differencesAfterShift) read the finished image. The test font is registered once per process and
 * handed out as a LogFont.
 */
#include "ImageCanvas.h"

#include "TestSupport.h"

#include <QFontDatabase>
#include <algorithm>
#include <gtest/gtest.h>

namespace rendertest {

ImageCanvas::ImageCanvas(int w, int h) : image(w, h, QImage::Format_RGB32)
{
    image.fill(Qt::white);
    painter = std::make_unique<QPainter>(&image);
    canvas = std::make_unique<gdi::PainterCanvas>(*painter);
}

ImageCanvas::~ImageCanvas() { done(); }

const QImage &ImageCanvas::done()
{
    // The canvas is built on the painter, so it goes first. Ending the painter flushes all drawing
    // into the image before it is returned. A second call, such as the one from the destructor,
    // finds the painter null and does nothing more.
    canvas.reset();
    if (painter) {
        painter->end();
        painter.reset();
    }
    return image;
}

bool ink(const QImage &img, int x, int y)
{
    if (!img.rect().contains(x, y))
        return false;
    // Grey values run from 0 to 255; anything below 160 counts as ink.
    return qGray(img.pixel(x, y)) < 160;
}

QRect inkBox(const QImage &img, const QRect &within)
{
    int l = INT_MAX, t = INT_MAX, r = INT_MIN, b = INT_MIN;
    const QRect area = within.intersected(img.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (ink(img, x, y)) {
                l = std::min(l, x);
                r = std::max(r, x);
                t = std::min(t, y);
                b = std::max(b, y);
            }
    // l is still INT_MAX only when no ink pixel was found, so an empty QRect is returned.
    if (l == INT_MAX)
        return QRect();
    return QRect(QPoint(l, t), QPoint(r, b));
}

QRect inkBox(const QImage &img) { return inkBox(img, img.rect()); }

int inkCount(const QImage &img, const QRect &within)
{
    int n = 0;
    const QRect area = within.intersected(img.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += ink(img, x, y) ? 1 : 0;
    return n;
}

int differencesAfterShift(const QImage &base, const QImage &moved, int dx, int dy)
{
    int diff = 0;
    // Only columns whose shifted partner x + dx lies inside moved are compared. With dx = 3 and
    // both widths 10, x runs from 0 to 6.
    const int x0 = std::max(0, -dx), x1 = std::min(base.width(), moved.width() - dx);
    for (int y = std::max(0, -dy); y < base.height() && y + dy < moved.height(); ++y) {
        const uchar *a = base.constScanLine(y), *b = moved.constScanLine(y + dy);
        for (int x = x0; x < x1; ++x)
            diff += a[x] != b[x + dx];
    }
    return diff;
}

QString testFontFamily()
{
    // The static initializer registers the font once. If loading fails, family stays empty and the
    // EXPECT below records a failure on every call.
    static QString family = [] {
        const int id = QFontDatabase::addApplicationFont(testsupport::fixture(QStringLiteral("fonts/DejaVuSans.ttf")));
        const QStringList fams = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        return fams.isEmpty() ? QString() : fams.first();
    }();
    EXPECT_FALSE(family.isEmpty()) << "the test font did not load";
    return family;
}

plat::LogFont testFont(int height)
{
    plat::LogFont f;
    f.setFace(testFontFamily());
    f.height = height;
    f.weight = 400;
    return f;
}

} // namespace rendertest
