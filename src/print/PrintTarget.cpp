/*
 * Two print targets share one job protocol of beginJob, drawing on canvas(), newPage between pages
 * and endJob. PagedDeviceTarget paints through a QPainter onto a Qt paged device, and in
 * continuous mode it keeps that painter open across jobs until finish() ends it. ImageTarget
 * renders each page into a white RGB32 QImage the size of the printable area and can keep every
 * finished page. In both, the canvas is a gdi::PainterCanvas wrapping the painter, so it is always
 * released before the painter ends.
 */
#include "print/PrintTarget.h"

#include "platform/gdi/PainterCanvas.h"

#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QPainter>

namespace print {

// ---- PagedDeviceTarget ----

PagedDeviceTarget::PagedDeviceTarget(QPagedPaintDevice &device, bool continuous)
    : m_device(device), m_continuous(continuous)
{
}

PagedDeviceTarget::~PagedDeviceTarget()
{
    // The canvas refers to the painter, so it goes first.
    m_canvas.reset();
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

DeviceValues PagedDeviceTarget::deviceValues() const
{
    DeviceValues v;
    v.dpiX = m_device.logicalDpiX();
    v.dpiY = m_device.logicalDpiY();
    const QPageLayout layout = m_device.pageLayout();
    // Paper and printable area at the device's resolution; the painter's origin is the
    // corner of the printable area.
    const QRect full = layout.fullRectPixels(v.dpiX);
    const QRect paint = layout.paintRectPixels(v.dpiX);
    v.physWidth = full.width();
    // A second layout query is made only when the two resolutions differ; with dpiX 600 and dpiY
    // 300, the height and top offset come from the 300 dpi rects.
    v.physHeight = v.dpiX == v.dpiY ? full.height() : layout.fullRectPixels(v.dpiY).height();
    v.offsetX = paint.left();
    v.offsetY = v.dpiX == v.dpiY ? paint.top() : layout.paintRectPixels(v.dpiY).top();
    return v;
}

bool PagedDeviceTarget::setPaper(const QPageSize &size, QPageLayout::Orientation orientation)
{
    if (!size.isValid())
        return false;
    // Both setters run even if the first fails, so the orientation is still applied.
    const bool a = m_device.setPageSize(size);
    const bool b = m_device.setPageOrientation(orientation);
    return a && b;
}

bool PagedDeviceTarget::beginJob(const QString &)
{
    // An active painter here means a continuous document already has an open job.
    if (m_painter && m_painter->isActive()) {
        // A continuous document: the next job starts on a fresh page.
        if (!m_continuous)
            return false;
        return newPage();
    }
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(&m_device)) {
        // Dropping the painter that failed to begin lets a later beginJob try again from scratch.
        m_painter.reset();
        return false;
    }
    // Pictures reach a PDF as their pixels, never recompressed as JPEG: a logo's edges
    // stay sharp.
    if (m_painter->paintEngine() && m_painter->paintEngine()->type() == QPaintEngine::Pdf)
        m_painter->setRenderHint(QPainter::LosslessImageRendering);
    m_canvas = std::make_unique<gdi::PainterCanvas>(*m_painter);
    m_pages = 1;
    return true;
}

gdi::Canvas &PagedDeviceTarget::canvas() { return *m_canvas; }

bool PagedDeviceTarget::newPage()
{
    if (!m_painter || !m_painter->isActive())
        return false;
    // A fresh canvas per page: no drawing state leaks from one page to the next. Its fonts
    // and text layouts are the same on every page and go on.
    auto cache = static_cast<gdi::PainterCanvas &>(*m_canvas).textCache();
    m_canvas.reset();
    const bool ok = m_device.newPage();
    m_canvas = std::make_unique<gdi::PainterCanvas>(*m_painter, std::move(cache));
    // The canvas is recreated even when the device refuses a new page; only the page count depends
    // on success.
    if (ok)
        ++m_pages;
    return ok;
}

bool PagedDeviceTarget::endJob()
{
    if (m_continuous)
        return m_painter && m_painter->isActive();
    return finish();
}

bool PagedDeviceTarget::finish()
{
    if (!m_painter)
        return false;
    m_canvas.reset();
    // end() is called only on an active painter, and a failed end still discards it.
    const bool ok = m_painter->isActive() && m_painter->end();
    m_painter.reset();
    return ok;
}

// ---- ImageTarget ----

ImageTarget::ImageTarget(const DeviceValues &values, bool keepPages) : m_values(values), m_keepPages(keepPages) {}

ImageTarget::~ImageTarget()
{
    m_canvas.reset();
    m_painter.reset();
}

bool ImageTarget::setPaper(const QPageSize &size, QPageLayout::Orientation orientation)
{
    if (!size.isValid())
        return false;
    m_paperSize = size;
    m_orientation = orientation;
    m_paperSet = true;
    return true;
}

std::unique_ptr<gdi::Canvas> ImageTarget::makeCanvas(QPainter &painter)
{
    return std::make_unique<gdi::PainterCanvas>(painter);
}

void ImageTarget::openPage()
{
    // The image covers the paper minus an equal margin on each side: 5100 pixels wide with offsetX
    // 75 gives 4950, and it is never below 1.
    const int w = std::max(1, m_values.physWidth - 2 * m_values.offsetX);
    const int h = std::max(1, m_values.physHeight - 2 * m_values.offsetY);
    m_page = QImage(w, h, QImage::Format_RGB32);
    m_page.fill(Qt::white);
    if (m_values.dpiX > 0 && m_values.dpiY > 0) {
        // Inches become metres: 300 dpi gives 300 / 0.0254 + 0.5, truncated to 11811 dots per
        // metre.
        m_page.setDotsPerMeterX(int(m_values.dpiX / 0.0254 + 0.5));
        m_page.setDotsPerMeterY(int(m_values.dpiY / 0.0254 + 0.5));
    }
    m_painter = std::make_unique<QPainter>(&m_page);
    m_canvas = makeCanvas(*m_painter);
    ++m_pageCount;
}

void ImageTarget::closePage()
{
    m_canvas.reset();
    // The painter is ended before the image is stored, so the kept page holds all its drawing.
    if (m_painter)
        m_painter->end();
    m_painter.reset();
    if (m_keepPages)
        m_pages.push_back(m_page);
    m_page = QImage();
}

bool ImageTarget::beginJob(const QString &)
{
    // Only one job at a time; a nested beginJob is refused.
    if (m_inJob)
        return false;
    m_inJob = true;
    ++m_jobs;
    openPage();
    return true;
}

gdi::Canvas &ImageTarget::canvas() { return *m_canvas; }

bool ImageTarget::newPage()
{
    if (!m_inJob)
        return false;
    closePage();
    openPage();
    return true;
}

bool ImageTarget::endJob()
{
    if (!m_inJob)
        return false;
    closePage();
    m_inJob = false;
    return true;
}

} // namespace print
