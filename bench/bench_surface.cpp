// The design surface: how long a full repaint of a card with 500 mixed objects takes at
// 100 % and at 400 %, and how long opening such a design with a one-megapixel background
// takes (reading the file and building its objects, then the first paint).
//
//   bench_surface [repeats]     (default 50 repaints per zoom, 20 openings)
//
// The surface is painted the way the surface widget paints it: the whole surface through
// a gdi::PainterCanvas onto a raster image of its size.
#include "document/DesignDocument.h"
#include "editing/SurfacePainter.h"
#include "model/SurfaceItem.h"
#include "model/TObjectData.h"
#include "platform/bmp/BmpCodec.h"
#include "platform/gdi/PainterCanvas.h"
#include "render/TextStyles.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

// Fills a diagonal three-stop gradient, then draws dark blue lines from (x, 0) to (w − x, h) every
// 37 pixels. For a 48-wide image that gives lines at x = 0 and 37.
QImage gradient(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, QColor(230, 240, 255));
    g.setColorAt(0.5, QColor(200, 120, 90));
    g.setColorAt(1, QColor(255, 250, 230));
    p.fillRect(image.rect(), g);
    p.setPen(Qt::darkBlue);
    for (int x = 0; x < w; x += 37)
        p.drawLine(x, 0, w - x, h);
    return image;
}

// 500 objects of every kind, spread over the card: plain, wrapped, rotated, arc and bar-code
// texts (some with shadows), lines, boxes, round boxes, ellipses and small bitmaps.
void fill(document::DesignDocument &doc, bool bigBackground)
{
    model::TObjectManager *m = doc.manager();
    const QImage bg = bigBackground ? gradient(1250, 800) : gradient(256, 146); // 1.0 megapixel
    // The background goes in as the bytes of a 24-bit BMP file, so the design holds an encoded
    // bitmap and not the QImage itself.
    doc.surface()->setBackground(plat::Picture::bitmap(plat::bmp::encodeBmpFile(bg, 24)));
    const plat::Picture logo = plat::Picture::bitmap(plat::bmp::encodeBmpFile(gradient(48, 32), 24));
    for (int i = 0; i < 500; ++i) {
        // Spreads the objects over the card by stepping with 37 and 53 modulo the card's extent: x
        // stays in 5..294 and y in 5..154. For i = 10, x = 5 + 370 % 290 = 85 and y = 5 + 530 %
        // 150 = 85.
        const int x = 5 + (i * 37) % 290, y = 5 + (i * 53) % 150;
        model::SurfaceItem *item = nullptr;
        // Each remainder of i % 10 is chosen 50 times among the 500 objects. Cases 0 and 1
        // therefore give 100 plain texts.
        switch (i % 10) {
        case 0:
        case 1: {
            item = m->NewText(x, y);
            item->setBounds(x, y, 90, 22);
            item->data()->Lines = {QStringLiteral("Text %1").arg(i)};
            item->data()->TextStyle = render::TextStyleNoWrap;
            // Among cases 0 and 1, only i % 20 == 0 passes i % 4 == 0, so 25 of the 100 plain
            // texts get a 2-unit shadow.
            item->data()->ShadowDX = (i % 4 == 0) ? 2 : 0;
            item->data()->ShadowDY = item->data()->ShadowDX;
            break;
        }
        case 2:
            item = m->NewText(x, y);
            item->setBounds(x, y, 80, 40);
            item->data()->Lines = {QStringLiteral("Wrapped words of text number %1").arg(i)};
            item->data()->TextStyle = render::TextStyleWrap;
            break;
        case 3:
            item = m->NewText(x, y);
            item->setBounds(x, y, 60, 60);
            item->data()->Lines = {QStringLiteral("Turned %1").arg(i)};
            item->data()->Rotation = 450;
            break;
        case 4:
            item = m->NewText(x, y);
            item->setBounds(x, y, 120, 50);
            // The field is numbered by i, zero-padded to five digits, so i = 14 gives
            // "{-_00014_-}".
            item->data()->Lines = {QStringLiteral("{-_%1_-}").arg(i, 5, 10, QLatin1Char('0'))};
            item->data()->TextStyle = render::TextStyleBarCode | (2u << 8) | (1u << 16);
            break;
        case 5:
            item = m->NewText(x, y);
            item->setBounds(x, y, 80, 80);
            item->data()->Lines = {QStringLiteral("Around %1").arg(i)};
            item->data()->TextStyle = render::TextStyleArc;
            break;
        case 6:
            item = m->NewLine(x, y);
            item->setBounds(x, y, 60, 30);
            // Here i always ends in 6, so i % 4 alternates between 2 and 0.
            item->data()->LineType = i % 4;
            break;
        case 7:
            item = m->NewBox(x, y);
            item->setBounds(x, y, 40, 30);
            item->data()->Style = 1;
            item->data()->ColorBG = 0x00C08040;
            item->data()->ShadowDX = 3;
            item->data()->ShadowDY = 3;
            break;
        case 8:
            // i % 20 == 8 picks a round box (i = 8, 28, …) and i % 20 == 18 an ellipse, so there
            // are 25 of each.
            item = (i % 20 == 8) ? m->NewRoundBox(x, y) : m->NewEllipse(x, y);
            item->setBounds(x, y, 50, 35);
            item->data()->Style = 2;
            break;
        default:
            // All 50 bitmap objects are made from the same logo picture.
            item = m->NewGraphic(&logo, x, y, true);
            item->setBounds(x, y, 48, 32);
            break;
        }
    }
}

// Takes the vector by value and sorts that copy. With an even count it returns the upper of the
// two middle values, for example the third of four. An empty vector gives 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// One full paint of the surface as the widget does it; milliseconds.
double paintOnce(const model::SurfaceModel &surface, int zoom, QImage &image)
{
    QElapsedTimer t;
    t.start();
    {
        // The painter is scoped inside the timing so that its end of painting is counted before
        // the elapsed time is read.
        QPainter painter(&image);
        gdi::PainterCanvas canvas(painter);
        editing::paintSurface(canvas, surface, zoom);
    }
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    // A non-numeric argument reads as 0 and is raised to 1, so ms is never empty below.
    const int repeats = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 50;
    QTemporaryDir dir;

    // ---- repaint ----
    document::DesignDocument doc;
    if (doc.createBlank(layout::businessCardLayout(), 1) != 1) {
        out << "could not make the design\n";
        return 1;
    }
    fill(doc, false);
    for (int zoom : {100, 400}) {
        // The zoom is set before the image is made, so the image takes the surface's size at that
        // zoom.
        doc.setZoom(zoom, false);
        QImage image(doc.surface()->size(), QImage::Format_RGB32);
        // This paint is not timed.
        paintOnce(*doc.surface(), zoom, image); // fonts and caches warm
        std::vector<double> ms;
        for (int i = 0; i < repeats; ++i)
            ms.push_back(paintOnce(*doc.surface(), zoom, image));
        out << "repaint, 500 objects, " << zoom << " % (" << image.width() << " x " << image.height()
            << "): median " << QString::number(median(ms), 'f', 2) << " ms, fastest "
            << QString::number(*std::min_element(ms.begin(), ms.end()), 'f', 2) << " ms\n";
        out.flush();
    }

    // ---- opening ----
    document::DesignDocument big;
    big.createBlank(layout::businessCardLayout(), 1);
    fill(big, true);
    const QString file = dir.filePath(QStringLiteral("open.bcp"));
    if (!big.save(file)) {
        out << "could not write the design\n";
        return 1;
    }
    std::vector<double> open, first;
    // The opening count is half the repeats but at least 5: the default 50 gives 25 openings, and
    // 4 gives 5.
    for (int i = 0; i < std::max(5, repeats / 2); ++i) {
        QElapsedTimer t;
        t.start();
        document::DesignDocument d;
        // As with createBlank, success is a return of 1; any other value stops the run.
        if (d.openFile(file) != 1) {
            out << "could not open the design\n";
            return 1;
        }
        // Opening time covers only reading the file and building its objects; the image is made
        // after it.
        open.push_back(t.nsecsElapsed() / 1e6);
        QImage image(d.surface()->size(), QImage::Format_RGB32);
        // The first paint uses the zoom that the opened design reports.
        first.push_back(paintOnce(*d.surface(), d.zoom(), image));
    }
    out << "open, 500 objects and a 1,000,000-pixel background: median " << QString::number(median(open), 'f', 2)
        << " ms; first paint after it: median " << QString::number(median(first), 'f', 2) << " ms\n";
    return 0;
}
