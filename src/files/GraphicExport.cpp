/*
 * Turns a card surface into a JPEG, bitmap, metafile, PNG, SVG or PDF file, and picks the format
 * from the file name's extension. SaveAsGraphic takes the current region's size from the
 * document's layout and hands it, with the surface and zoom, to SaveSurfaceAsGraphic. That
 * function encodes the whole file in memory and only then writes it through writeWhole. Raster
 * formats draw onto a white RGB32 image of the surface's pixel size, while the vector formats
 * replay the same painting into a metafile recorder, an SVG generator or a PDF page scaled to the
 * region's real size. graphicTypes fixes the order that both the Save As Graphic dialog's filters
 * and withGraphicExtension index into.
 */
#include "files/GraphicExport.h"

#include "document/DesignDocument.h"
#include "editing/SurfacePainter.h"
#include "layout/LayoutRecord.h"
#include "model/SurfaceModel.h"
#include "platform/bmp/BmpCodec.h"
#include "platform/gdi/PainterCanvas.h"
#include "platform/imaging/JpegWriter.h"
#include "platform/metafile/EmfRecorder.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

namespace files {

const QList<GraphicTypeInfo> &graphicTypes()
{
    // The order is an index contract: the dialog's name-filter index is a position in this list,
    // and withGraphicExtension falls back to position 2, the metafile entry. The list is built
    // once on first call and shared afterwards.
    static const QList<GraphicTypeInfo> types{
        {GraphicType::Jpeg, QStringLiteral("JPEG Image (*.jpg *.jpeg)"), QStringLiteral(".jpg")},
        {GraphicType::Bitmap, QStringLiteral("Bitmap (*.bmp)"), QStringLiteral(".bmp")},
        {GraphicType::Metafile, QStringLiteral("Enhanced Metafile (*.wmf *.emf)"), QStringLiteral(".wmf")},
        {GraphicType::Png, QStringLiteral("PNG Image (*.png)"), QStringLiteral(".png")},
        {GraphicType::Svg, QStringLiteral("SVG Drawing (*.svg)"), QStringLiteral(".svg")},
        {GraphicType::Pdf, QStringLiteral("PDF Document (*.pdf)"), QStringLiteral(".pdf")},
    };
    return types;
}

GraphicType graphicTypeForFile(const QString &fileName)
{
    // Only the last suffix counts, compared case-insensitively: "Card.JPEG" gives "jpeg" and so
    // Jpeg, while a name with no suffix or an unknown one, such as "card.gif", ends up as Bitmap.
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        return GraphicType::Jpeg;
    if (ext == QLatin1String("wmf") || ext == QLatin1String("emf"))
        return GraphicType::Metafile;
    if (ext == QLatin1String("png"))
        return GraphicType::Png;
    if (ext == QLatin1String("svg"))
        return GraphicType::Svg;
    if (ext == QLatin1String("pdf"))
        return GraphicType::Pdf;
    return GraphicType::Bitmap;
}

QString withGraphicExtension(const QString &fileName, int typeIndex)
{
    // A name that already has a suffix is kept as typed, even if it differs from the chosen type,
    // so that extension later decides the format. Example: ("card", 3) gives "card.png", and
    // ("card", -1) gives "card.wmf".
    if (fileName.isEmpty() || !QFileInfo(fileName).suffix().isEmpty())
        return fileName;
    const QList<GraphicTypeInfo> &types = graphicTypes();
    const int metafile = 2;
    const int index = typeIndex >= 0 && typeIndex < types.size() ? typeIndex : metafile;
    return fileName + types.at(index).extension;
}

namespace {

// The surface drawn onto `painter`, whose device the caller has sized or scaled.
void paint(QPainter &painter, const model::SurfaceModel &surface, int zoom)
{
    gdi::PainterCanvas canvas(painter);
    editing::paintSurface(canvas, surface, editing::SurfacePaint::picture(zoom));
}

QImage rasterise(const model::SurfaceModel &surface, int zoom)
{
    // One image pixel per surface pixel; a surface too large to allocate yields a null image,
    // which is returned unpainted.
    QImage image(surface.size(), QImage::Format_RGB32);
    if (image.isNull())
        return image;
    // RGB32 has no alpha, so the white fill is the background wherever the painting leaves gaps.
    image.fill(Qt::white);
    QPainter painter(&image);
    paint(painter, surface, zoom);
    return image;
}

QByteArray metafileBytes(const model::SurfaceModel &surface, int zoom)
{
    // Records the same paint calls as the raster path, sized to the surface; finish() returns the
    // encoded file bytes.
    plat::metafile::EmfRecorder recorder(surface.size());
    editing::paintSurface(recorder, surface, editing::SurfacePaint::picture(zoom));
    return recorder.finish();
}

QByteArray svgBytes(const model::SurfaceModel &surface, int zoom, QSize regionUnits)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(surface.size());
    svg.setViewBox(QRect(QPoint(0, 0), surface.size()));
    // Pixels per inch at this zoom, so that the drawing declares the card's real size.
    const int ppi = regionUnits.width() > 0 ? qRound(surface.width() * 100.0 / regionUnits.width()) : zoom;
    // Example: a surface 1400 pixels wide for a region 350 units wide gives 1400*100/350 = 400.
    // Without a region width the zoom is used, and the clamp keeps the resolution at 1 or more.
    svg.setResolution(std::max(1, ppi));
    svg.setTitle(QStringLiteral("Card"));
    {
        QPainter painter;
        // Failing to begin or end the painter gives empty bytes, which makes writeWhole refuse the
        // save. The inner scope ends the painter before the buffer is read.
        if (!painter.begin(&svg))
            return {};
        paint(painter, surface, zoom);
        if (!painter.end())
            return {};
    }
    return buffer.data();
}

QByteArray pdfBytes(const model::SurfaceModel &surface, int zoom, QSize regionUnits)
{
    // The page size comes from the region alone, so with no region size there is no page to draw
    // on and the save fails.
    if (regionUnits.width() <= 0 || regionUnits.height() <= 0)
        return {};
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setCreator(QStringLiteral("Ostravel"));
        // At 1200 dots per inch a 3.5 inch page is 4200 device pixels wide, so a 1400-pixel
        // surface is scaled by 3 below.
        pdf.setResolution(1200);
        // Region units are divided by 100 to give inches: 350 by 200 units make a 3.5 by 2 inch
        // page.
        const QSizeF inches(regionUnits.width() / 100.0, regionUnits.height() / 100.0);
        if (!pdf.setPageSize(QPageSize(inches, QPageSize::Inch, QString(), QPageSize::ExactMatch)))
            return {};
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (!painter.begin(&pdf))
            return {};
        // Pictures keep their pixels; a JPEG recompression would blur a logo's edges.
        painter.setRenderHint(QPainter::LosslessImageRendering);
        // The surface's pixels onto the page: one card at its real size.
        painter.scale(double(pdf.width()) / surface.width(), double(pdf.height()) / surface.height());
        paint(painter, surface, zoom);
        if (!painter.end())
            return {};
    }
    return buffer.data();
}

QByteArray imageBytes(const QImage &image, const char *format)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // The format name selects Qt's image plugin; an encoder failure returns empty bytes rather
    // than a partial file.
    if (!writer.write(image))
        return {};
    return buffer.data();
}

bool writeWhole(const QString &fileName, const QByteArray &bytes)
{
    // Empty bytes mean an encoder failed, so nothing is written and any existing file stays.
    if (fileName.isEmpty() || bytes.isEmpty())
        return false;
    // QSaveFile writes to a temporary file and replaces the target only on commit; cancelWriting
    // drops the temporary, so a failed write never leaves a half-written graphic.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

bool SaveSurfaceAsGraphic(model::SurfaceModel &surface, int zoom, QSize regionUnits, const QString &fileName,
                          const GraphicOptions &options)
{
    // A surface without area cannot be rasterised or given a page, so it is refused before any
    // encoding.
    if (fileName.isEmpty() || surface.width() <= 0 || surface.height() <= 0)
        return false;
    QByteArray bytes;
    {
        // The extension, not the dialog's filter choice, picks the encoder. Any branch that fails
        // leaves bytes empty, and the write is then refused.
        switch (graphicTypeForFile(fileName)) {
        case GraphicType::Metafile:
            bytes = metafileBytes(surface, zoom);
            break;
        case GraphicType::Svg:
            bytes = svgBytes(surface, zoom, regionUnits);
            break;
        case GraphicType::Pdf:
            bytes = pdfBytes(surface, zoom, regionUnits);
            break;
        case GraphicType::Jpeg:
            bytes = plat::imaging::encodeJpeg(rasterise(surface, zoom),
                                              plat::imaging::JpegOptions{options.quality, options.progressive});
            break;
        case GraphicType::Png:
            bytes = imageBytes(rasterise(surface, zoom), "png");
            break;
        case GraphicType::Bitmap: {
            const QImage image = rasterise(surface, zoom);
            if (!image.isNull())
                bytes = plat::bmp::encodeBmpFile(image, 24);
            break;
        }
        }
    }
    return writeWhole(fileName, bytes);
}

bool SaveAsGraphic(document::DesignDocument &doc, const QString &fileName, const GraphicOptions &options)
{
    const layout::LayoutRecord &l = doc.layout();
    int side = 0, region = 0;
    // Only the side of the current region is used: it is passed to GetRegionInfo with the layout's
    // region type and card size, which fills w and h.
    doc.regionPair(doc.currentRegionIndex(), &side, &region);
    int w = 0, h = 0;
    layout::GetRegionInfo(l.RegionType(), side, l.Width(), l.Height(), nullptr, &w, &h, nullptr, nullptr, nullptr);
    // w and h start at 0, so if GetRegionInfo does not set them, SVG falls back to the zoom for
    // its resolution and PDF fails.
    return SaveSurfaceAsGraphic(*doc.surface(), doc.zoom(), QSize(w, h), fileName, options);
}

} // namespace files
