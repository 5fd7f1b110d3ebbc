/*
 * Shows the engine's pages in a modal dialog: a scroll area holds a gray container with one or two
 * page views, and each view paints page currentPage + its index through a canvas whose mapping
 * stretches the device's physical page onto the view. The zoom factor comes from the combo's item
 * and the visible area; a fitting item is recomputed whenever the viewport resizes, and
 * layoutViews sizes and centres the views for each new factor. Page buttons go through goToPage,
 * which clamps the page, and Print sends a page range to the printer, one job per copy.
 */
#include "print/ui/TPreviewForm.h"

#include "platform/gdi/PainterCanvas.h"
#include "print/PreviewZoom.h"
#include "print/ui/PrintDesign.h"
#include "settings/PrinterAlignment.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace print {

// One sheet of paper on screen.
class PreviewPageView : public QWidget {
public:
    PreviewPageView(TPreviewForm *form, int index, QWidget *parent) : QWidget(parent), m_form(form), m_index(index)
    {
        setObjectName(index == 0 ? QStringLiteral("PageView1") : QStringLiteral("PageView2"));
        // Opaque painting holds because paintEvent fills the whole view white before the page is
        // drawn.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setCursor(Qt::CrossCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        // The second view shows the next page; past the last page paintPage draws nothing, leaving
        // the view white.
        m_form->paintPage(p, m_form->currentPage() + m_index, size());
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        // In zoom mode only left and right clicks act; any other button does nothing.
        if (m_form->ZoomCursorBut->isChecked()) {
            if (e->button() == Qt::LeftButton || e->button() == Qt::RightButton)
                m_form->zoomClick(e->position().toPoint(), e->button() == Qt::LeftButton, size());
            return;
        }
        m_form->m_panning = true;
        // Panning works in global positions, which do not shift when scrolling moves the view
        // under the mouse.
        m_form->m_panFrom = e->globalPosition().toPoint();
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (!m_form->m_panning)
            return;
        // The content follows the mouse.
        const QPoint now = e->globalPosition().toPoint();
        const QPoint d = now - m_form->m_panFrom;
        m_form->m_panFrom = now;
        QScrollArea *s = m_form->scrollBox();
        // Dragging 10 pixels right lowers the horizontal value by 10; the scroll bar clamps values
        // beyond its range.
        s->horizontalScrollBar()->setValue(s->horizontalScrollBar()->value() - d.x());
        s->verticalScrollBar()->setValue(s->verticalScrollBar()->value() - d.y());
    }
    void mouseReleaseEvent(QMouseEvent *) override { m_form->m_panning = false; }

private:
    TPreviewForm *m_form;
    int m_index;
};

namespace {
QToolButton *tool(QToolBar *bar, const char *name, const QString &text, bool checkable = false)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    // The tooltip drops the mnemonic marker, so "&Close" shows as "Close".
    b->setToolTip(QString(text).remove(QLatin1Char('&')));
    b->setCheckable(checkable);
    b->setAutoRaise(true);
    bar->addWidget(b);
    return b;
}
} // namespace

TPreviewForm::TPreviewForm(TPreviewPrinter &engine, QPrinter *printer, QWidget *parent)
    : QDialog(parent), m_engine(engine), m_printer(printer)
{
    setObjectName(QStringLiteral("PreviewForm"));
    setWindowTitle(engine.Title.isEmpty() ? QStringLiteral("Print Preview") : engine.Title);
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Kept at least 1 so a screen reporting 0 dots per inch still yields a usable value.
    if (QScreen *s = QGuiApplication::primaryScreen())
        m_screenDpi = std::max(1, int(s->logicalDotsPerInch()));
    // The designed 820 x 900, but never taller or wider than the screen.
    QSize size(820, 900);
    if (QScreen *s = QGuiApplication::primaryScreen())
        size = size.boundedTo(s->availableGeometry().size() * 9 / 10);
    resize(size);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("PreviewToolBar"));
    PrintSpeed = tool(bar, "PrintSpeed", QStringLiteral("Print..."));
    bar->addSeparator();
    FirstPageSpeed = tool(bar, "FirstPageSpeed", QStringLiteral("|<"));
    PrevPageSpeed = tool(bar, "PrevPageSpeed", QStringLiteral("<"));
    NextPageSpeed = tool(bar, "NextPageSpeed", QStringLiteral(">"));
    LastPageSpeed = tool(bar, "LastPageSpeed", QStringLiteral(">|"));
    bar->addSeparator();
    ZoomBox = new QComboBox(bar);
    ZoomBox->setObjectName(QStringLiteral("ZoomBox"));
    ZoomBox->addItems(PreviewZoomItems());
    bar->addWidget(ZoomBox);
    FitPageBut = tool(bar, "FitPageBut", QStringLiteral("Fit to Page"), true);
    FitWidthBut = tool(bar, "FitWidthBut", QStringLiteral("Fit to Width"), true);
    GridBut = tool(bar, "GridBut", QStringLiteral("Grid"), true);
    ZoomCursorBut = tool(bar, "ZoomCursorBut", QStringLiteral("Zoom"), true);
    HandCursorBut = tool(bar, "HandCursorBut", QStringLiteral("Pan"), true);
    // Two exclusive pairs in one tool bar: each pair gets a group of its own.
    auto *tools = new QButtonGroup(this);
    tools->addButton(ZoomCursorBut);
    tools->addButton(HandCursorBut);
    ZoomCursorBut->setChecked(true);
    OnePageBut = tool(bar, "OnePageBut", QStringLiteral("&1"), true);
    TwoPageBut = tool(bar, "TwoPageBut", QStringLiteral("&2"), true);
    auto *pagesGroup = new QButtonGroup(this);
    pagesGroup->addButton(OnePageBut);
    pagesGroup->addButton(TwoPageBut);
    OnePageBut->setChecked(true);
    CloseBut = tool(bar, "CloseBut", QStringLiteral("&Close"));
    root->addWidget(bar);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("ScrollBox"));
    m_scroll->setWidgetResizable(false);
    m_container = new QWidget;
    m_container->setObjectName(QStringLiteral("PageContainer"));
    m_container->setAutoFillBackground(true);
    QPalette pal = m_container->palette();
    pal.setColor(QPalette::Window, Qt::gray);
    m_container->setPalette(pal);
    m_views[0] = new PreviewPageView(this, 0, m_container);
    m_views[1] = new PreviewPageView(this, 1, m_container);
    m_views[1]->setVisible(false);
    m_scroll->setWidget(m_container);
    // A fitting zoom follows the visible area: it is only known once the window is laid
    // out and shown, and it changes when the window is resized.
    m_scroll->viewport()->installEventFilter(this);
    root->addWidget(m_scroll, 1);

    auto *status = new QStatusBar(this);
    CurPageLabel = new QLabel(status);
    CurPageLabel->setObjectName(QStringLiteral("CurPageLabel"));
    ZoomLabel = new QLabel(status);
    ZoomLabel->setObjectName(QStringLiteral("ZoomLabel"));
    HintLabel = new QLabel(status);
    HintLabel->setObjectName(QStringLiteral("HintLabel"));
    status->addWidget(CurPageLabel);
    status->addWidget(ZoomLabel);
    status->addWidget(HintLabel, 1);
    root->addWidget(status);

    connect(PrintSpeed, &QToolButton::clicked, this, &TPreviewForm::PrintDialog);
    // Without a printer there is nothing to print to, so Print stays disabled.
    PrintSpeed->setEnabled(m_printer != nullptr);
    connect(FirstPageSpeed, &QToolButton::clicked, this, [this] { goToPage(0); });
    connect(PrevPageSpeed, &QToolButton::clicked, this, [this] { goToPage(m_page - 1); });
    connect(NextPageSpeed, &QToolButton::clicked, this, [this] { goToPage(m_page + 1); });
    connect(LastPageSpeed, &QToolButton::clicked, this, [this] { goToPage(pageCount() - 1); });
    connect(ZoomBox, &QComboBox::currentIndexChanged, this, [this](int) { applyZoom(); });
    // applyZoom is also called directly because setCurrentIndex emits no change when the fitting
    // item is already selected.
    connect(FitPageBut, &QToolButton::clicked, this, [this] { ZoomBox->setCurrentIndex(ZoomFitToPage); applyZoom(); });
    connect(FitWidthBut, &QToolButton::clicked, this, [this] { ZoomBox->setCurrentIndex(ZoomFitToWidth); applyZoom(); });
    connect(GridBut, &QToolButton::toggled, this, [this] { m_views[0]->update(); m_views[1]->update(); });
    connect(ZoomCursorBut, &QToolButton::toggled, this, [this](bool on) {
        for (auto *v : m_views)
            v->setCursor(on ? Qt::CrossCursor : Qt::OpenHandCursor);
    });
    // Switching between one and two pages shows or hides the second view and goes back to fit to
    // page.
    auto pages = [this] {
        m_views[1]->setVisible(TwoPageBut->isChecked());
        ZoomBox->setCurrentIndex(ZoomFitToPage);
        applyZoom();
    };
    connect(OnePageBut, &QToolButton::clicked, this, pages);
    connect(TwoPageBut, &QToolButton::clicked, this, pages);
    connect(CloseBut, &QToolButton::clicked, this, &QDialog::accept);
    // The hint line shows the tooltip of whichever widget inside this dialog takes focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && isAncestorOf(now))
            HintLabel->setText(now->toolTip());
    });

    GridBut->setChecked(engine.ShowGrid);
    // Fit to width maps to its item; every other zoom option starts at fit to page.
    ZoomBox->setCurrentIndex(engine.ZoomOption == TZoomOption::zoFitToWidth ? ZoomFitToWidth : ZoomFitToPage);
    applyZoom();
    updateNavigation();
}

TPreviewForm::~TPreviewForm() = default;

QWidget *TPreviewForm::pageView(int index) const { return m_views[index == 0 ? 0 : 1]; }

void TPreviewForm::applyZoom()
{
    const DeviceValues &d = m_engine.device();
    const QSize client = m_scroll->viewport()->size();
    m_factor = PreviewZoomFactor(ZoomBox->currentIndex(), client, m_screenDpi, d.physWidth, d.physHeight, d.dpiX,
                                 d.dpiY, m_factor);
    // The two fit buttons mirror the combo's item, so picking a percentage unchecks both.
    FitPageBut->setChecked(ZoomBox->currentIndex() == ZoomFitToPage);
    FitWidthBut->setChecked(ZoomBox->currentIndex() == ZoomFitToWidth);
    ZoomLabel->setText(PreviewZoomLabel(m_factor));
    layoutViews();
}

bool TPreviewForm::eventFilter(QObject *watched, QEvent *event)
{
    // Only fitting items follow a resize; a custom factor stays as it is. The event is always
    // passed on.
    if (event->type() == QEvent::Resize && watched == m_scroll->viewport() &&
        (ZoomBox->currentIndex() == ZoomFitToPage || ZoomBox->currentIndex() == ZoomFitToWidth))
        applyZoom();
    return QDialog::eventFilter(watched, event);
}

void TPreviewForm::setZoomFactor(double f)
{
    m_factor = f;
    {
        // The blocker stops currentIndexChanged from running applyZoom, so f is kept as set rather
        // than passed through PreviewZoomFactor.
        const QSignalBlocker block(ZoomBox);
        ZoomBox->setCurrentIndex(ZoomCustom);
    }
    FitPageBut->setChecked(false);
    FitWidthBut->setChecked(false);
    ZoomLabel->setText(PreviewZoomLabel(m_factor));
    layoutViews();
}

void TPreviewForm::layoutViews()
{
    const DeviceValues &d = m_engine.device();
    const QSize page = PreviewPageSize(m_factor, m_screenDpi, d.physWidth, d.physHeight, d.dpiX, d.dpiY);
    const bool two = TwoPageBut->isChecked();
    const int viewsWidth = two ? 2 * page.width() + 20 : page.width();
    const QSize client = m_scroll->viewport()->size();
    // The container is at least the views plus a 20 pixel margin, or the viewport less 1. With a
    // 400 x 500 page in an 800 x 600 viewport it is 799 x 599 and the page sits centred at (199,
    // 49); a page too big for that keeps a 10 pixel margin at the top left.
    const int cw = std::max(viewsWidth + 20, client.width() - 1);
    const int ch = std::max(page.height() + 20, client.height() - 1);
    m_container->resize(cw, ch);
    const int x = viewsWidth + 20 <= cw - 20 ? (cw - viewsWidth) / 2 : 10;
    const int y = page.height() + 20 <= ch - 20 ? (ch - page.height()) / 2 : 10;
    m_views[0]->setGeometry(x, y, page.width(), page.height());
    // The second view is always placed 20 pixels right of the first, shown or not.
    m_views[1]->setGeometry(x + page.width() + 20, y, page.width(), page.height());
    m_views[0]->update();
    m_views[1]->update();
}

void TPreviewForm::updateNavigation()
{
    const int n = pageCount();
    FirstPageSpeed->setEnabled(m_page > 0);
    PrevPageSpeed->setEnabled(m_page > 0);
    NextPageSpeed->setEnabled(m_page + 1 < n);
    LastPageSpeed->setEnabled(m_page + 1 < n);
    // At the last page both forward buttons are disabled, at page 0 both back buttons.
    CurPageLabel->setText(QStringLiteral("Page %1 of %2").arg(m_page + 1).arg(n));
}

void TPreviewForm::goToPage(int page)
{
    const int n = pageCount();
    // The upper bound is applied first, so with no pages the page ends at 0.
    if (page >= n)
        page = n - 1;
    if (page < 0)
        page = 0;
    m_page = page;
    updateNavigation();
    m_views[0]->update();
    m_views[1]->update();
}

void TPreviewForm::zoomClick(QPoint pos, bool leftButton, QSize viewSize)
{
    // The click is kept as a fraction of the view before the zoom changes, 0.5 for an empty view;
    // clicking at (100, 50) in a 400 x 500 view gives 0.25 and 0.1, and that point of the first
    // view is then scrolled to the middle.
    const double fx = viewSize.width() > 0 ? double(pos.x()) / viewSize.width() : 0.5;
    const double fy = viewSize.height() > 0 ? double(pos.y()) / viewSize.height() : 0.5;
    setZoomFactor(ZoomToolClick(m_factor, leftButton));
    // The clicked point goes to the middle of the scroll box.
    const QRect v = m_views[0]->geometry();
    const QSize client = m_scroll->viewport()->size();
    m_scroll->horizontalScrollBar()->setValue(int(v.x() + fx * v.width() - client.width() / 2));
    m_scroll->verticalScrollBar()->setValue(int(v.y() + fy * v.height() - client.height() / 2));
}

void TPreviewForm::paintPage(QPainter &painter, int page, QSize viewSize)
{
    const DeviceValues &d = m_engine.device();
    if (page < 0 || page >= pageCount() || d.physWidth <= 0 || d.physHeight <= 0)
        return;
    // Close is disabled while the page is drawn and enabled again afterwards.
    CloseBut->setEnabled(false);
    {
        gdi::PainterCanvas canvas(painter);
        // The window is the physical page in device pixels and the viewport is the view, so
        // canvasScale is view pixels per device pixel: 5100 device pixels shown 425 wide give
        // 1/12.
        canvas.setMapMode(gdi::MapMode::Anisotropic);
        canvas.setWindowExt(QSize(d.physWidth, d.physHeight));
        canvas.setViewportExt(viewSize);
        m_engine.DrawNonGeneratedPage(canvas, page, true,
                                      QSizeF(double(viewSize.width()) / d.physWidth, double(viewSize.height()) / d.physHeight));
        if (GridBut->isChecked() && d.dpiX > 0 && d.dpiY > 0) {
            canvas.setPen(gdi::Pen{gdi::PenStyle::Solid, 0, gdi::rgb(192, 192, 192)});
            // One grey line per whole inch of device pixels: a page 8.5 inches wide gets lines at
            // 1 to 8 inches.
            for (int k = 1; k <= d.physWidth / d.dpiX; ++k) {
                canvas.moveTo(k * d.dpiX, 0);
                canvas.lineTo(k * d.dpiX, d.physHeight);
            }
            for (int k = 1; k <= d.physHeight / d.dpiY; ++k) {
                canvas.moveTo(0, k * d.dpiY);
                canvas.lineTo(d.physWidth, k * d.dpiY);
            }
        }
    }
    CloseBut->setEnabled(true);
}

void TPreviewForm::PrintDialog()
{
    if (!m_printer)
        return;
    const int n = pageCount();
    QPrintDialog dlg(m_printer, this);
    dlg.setObjectName(QStringLiteral("PreviewPrintDialog"));
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, true);
    // The dialog offers pages 1 to n and starts on all pages; with no pages the range is still 1
    // to 1.
    dlg.setMinMax(1, std::max(1, n));
    m_printer->setFromTo(1, std::max(1, n));
    m_printer->setPrintRange(QPrinter::AllPages);
    if (dlg.exec() != QDialog::Accepted)
        return;
    int first = 0, last = n - 1;
    if (m_printer->printRange() == QPrinter::PageRange) {
        // The dialog's pages are 1-based, PrintRange's are 0-based.
        first = m_printer->fromPage() - 1;
        last = m_printer->toPage() - 1;
    }
    // The alignment of the printer chosen here, which may not be the one the job began with.
    m_engine.CalibrationOffset = settings::LoadPrinterOffset(printerAlignmentName(*m_printer));
    // Each copy is a job of its own; the printer itself prints one copy per job.
    const int copies = std::max(1, m_printer->copyCount());
    // With copies 3 the printer is set to one copy and the range goes out as three jobs; a failing
    // job stops the rest.
    m_printer->setCopyCount(1);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (int c = 0; c < copies; ++c) {
        PagedDeviceTarget target(*m_printer);
        if (!m_engine.PrintRange(target, first, last))
            break;
    }
    QApplication::restoreOverrideCursor();
}

} // namespace print
