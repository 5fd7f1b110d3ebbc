/*
 * A document window that lays out a unit label, two rulers and a scroll area holding the card
 * panel, and owns the design document (m_doc) and its editor (m_editor). Mouse and key input on
 * the panel goes either to the editor's selection handles or to insertion with the host's current
 * tool; the clipboard, alignment and margin commands also pass through the editor. Changes in the
 * document, the editor and the selection are passed on as stateChanged and objectsChanged for the
 * host. The window also creates, opens, saves and exports designs and asks before closing a
 * modified one. The constructor must make m_editor before setupEditing runs, and the destructor
 * blocks signals before the members go away.
 */
#include "document/ui/TMDIChildForm.h"

#include "app/DesignPaths.h"
#include "document/ui/DocumentHost.h"
#include "editing/Selection.h"
#include "editing/TStretchHandle.h"
#include "editing/ui/CardPanelView.h"
#include "editing/ui/Ruler.h"
#include "editing/ui/TAlignForm.h"
#include "editing/ui/TMarginForm.h"
#include "files/GraphicExport.h"
#include "files/TemplateExport.h"
#include "files/ui/FileErrorBox.h"
#include "files/ui/TSaveAsGraphicForm.h"
#include "files/ui/TSaveAsTemplateForm.h"
#include "model/ClipboardBlock.h"
#include "model/TObjectData.h"
#include "pictures/ui/TPickPicForm.h"
#include "platform/ProgramFolder.h"
#include "platform/bmp/BmpCodec.h"
#include "platform/metafile/Metafile.h"
#include "settings/TAppOptions.h"
#include "vardata/TDataReader.h"
#include "wizard/TemplateLibrary.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cstdlib>

namespace document {

namespace {
// The picture dialog with the ReduceColor and GraphicFolder options.
plat::Picture defaultPickPicture(QWidget *parent)
{
    bool reduce = true;
    QString folder;
    if (auto *doc = qobject_cast<TMDIChildForm *>(parent); doc && doc->host()) {
        reduce = doc->host()->appOptions().ReduceColor;
        folder = doc->host()->appOptions().GraphicFolder;
    }
    bool accepted = false;
    const plat::Picture picture = pictures::pickPicture(parent, plat::Picture(), false, &accepted, reduce, folder);
    return accepted ? picture : plat::Picture();
}

const QString kEmfMime = QStringLiteral("image/x-emf");
const QString kWmfMime = QStringLiteral("image/x-wmf");
const QString kBmpMime = QStringLiteral("image/bmp");
} // namespace

std::function<plat::Picture(QWidget *)> TMDIChildForm::pickPictureHook = defaultPickPicture;

TMDIChildForm::TMDIChildForm(DocumentHost *host, QWidget *parent) : QWidget(parent), m_host(host)
{
    setObjectName(QStringLiteral("MDIChildForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);

    // The label shows "I" or "CM"; applyOptions sets it from MetricUnits.
    m_unitPanel = new QLabel(QStringLiteral("I"), this);
    m_unitPanel->setObjectName(QStringLiteral("UnitPanel"));
    m_unitPanel->setAlignment(Qt::AlignCenter);
    m_unitPanel->setFixedSize(22, 22);
    m_unitPanel->setFrameShape(QFrame::Panel);
    m_horzRuler = new editing::Ruler(Qt::Horizontal, this);
    m_horzRuler->setObjectName(QStringLiteral("HorzRuler"));
    m_vertRuler = new editing::Ruler(Qt::Vertical, this);
    m_vertRuler->setObjectName(QStringLiteral("VertRuler"));
    m_scrollBox = new QScrollArea(this);
    m_scrollBox->setObjectName(QStringLiteral("ScrollBox"));
    m_scrollBox->setBackgroundRole(QPalette::Dark);

    auto *holder = new QWidget;
    // The panel sits 3 pixels inside its holder; syncPanel makes the holder 6 pixels larger than
    // the surface, leaving a 3-pixel border on each side.
    m_cardPanel = new editing::CardPanelView(m_doc.surface(), holder);
    m_cardPanel->setObjectName(QStringLiteral("CardPanel"));
    m_cardPanel->move(3, 3);
    m_scrollBox->setWidget(holder);
    // Because the holder is not resizable, it keeps the size syncPanel gives it, and the scroll
    // bars appear whenever the design is larger than the view.
    m_scrollBox->setWidgetResizable(false);

    grid->addWidget(m_unitPanel, 0, 0);
    grid->addWidget(m_horzRuler, 0, 1);
    grid->addWidget(m_vertRuler, 1, 0);
    grid->addWidget(m_scrollBox, 1, 1);

    // The rulers' origins follow the surface as it scrolls.
    connect(m_scrollBox->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int v) { m_horzRuler->setOffsetStart(-v - 3); });
    // The ruler origin is the negative scroll value minus the panel's 3-pixel inset: scrolled by
    // 40, the origin is -43.
    connect(m_scrollBox->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int v) { m_vertRuler->setOffsetStart(-v - 3); });
    // Any change to the surface re-applies the zoom and size to the panel and its holder.
    connect(m_doc.surface(), &model::SurfaceModel::changed, this, &TMDIChildForm::syncPanel);
    // The caption becomes the window title and is passed on to the host.
    connect(&m_doc, &DesignDocument::captionChanged, this, [this](const QString &c) {
        setWindowTitle(c);
        emit captionChanged(c);
    });
    m_doc.surface()->setShowGrid(false);
    // The editor is made after the surface and document connections; setupEditing, which uses its
    // handles, runs last.
    m_editor = new DesignEditor(&m_doc, this);
    // The main window follows the design through these.
    connect(&m_doc, &DesignDocument::modifiedChanged, this, &TMDIChildForm::stateChanged);
    connect(&m_doc, &DesignDocument::zoomChanged, this, &TMDIChildForm::stateChanged);
    connect(&m_doc, &DesignDocument::regionChanged, this, &TMDIChildForm::stateChanged);
    connect(m_editor, &DesignEditor::changed, this, &TMDIChildForm::stateChanged);
    // A selection change repaints the panel and reports both state and objects.
    connect(m_editor->selection(), &editing::Selection::changed, this, [this] {
        m_cardPanel->update();
        emit stateChanged();
        emit objectsChanged();
    });
    // Objects come and go one by one (their names are given after they are made), so the
    // list is also brought up to date when a command or a region switch is complete.
    connect(m_doc.surface(), &model::SurfaceModel::itemsChanged, this, &TMDIChildForm::objectsChanged);
    connect(m_editor, &DesignEditor::changed, this, &TMDIChildForm::objectsChanged);
    connect(&m_doc, &DesignDocument::regionChanged, this, &TMDIChildForm::objectsChanged);
    setupEditing();
}

TMDIChildForm::~TMDIChildForm()
{
    // The design's objects go with the document after this body; nothing it reports from
    // now on may reach the main window.
    m_editor->selection()->blockSignals(true);
    m_doc.surface()->blockSignals(true);
    // Dropping every connection from this window's signals keeps stateChanged and the others from
    // reaching the host during teardown.
    disconnect(this, nullptr, nullptr, nullptr);
    if (m_host)
        m_host->startEnableTimer();
}

// These three accessors hand out the editor's selection and handles; the window keeps no selection
// of its own.
int TMDIChildForm::selectedCount() const { return m_editor->selection()->count(); }
editing::Selection *TMDIChildForm::selection() const { return m_editor->selection(); }
editing::TStretchHandle *TMDIChildForm::handles() const { return m_editor->handles(); }

// For example, a surface of 400x250 makes the panel 400x250 and the holder 406x256.
void TMDIChildForm::syncPanel()
{
    const QSize s = m_doc.surface()->size();
    m_cardPanel->setZoom(m_doc.zoom());
    m_cardPanel->resize(s);
    if (QWidget *holder = m_scrollBox->widget())
        holder->resize(s + QSize(6, 6));
}

bool TMDIChildForm::createDesign(int untitledNumber, files::Substitution *substitution, const QString &fileName,
                                 const layout::LayoutRecord *layout)
{
    int result = files::ResultOk;
    // A nonzero untitledNumber makes an untitled design: a blank one from the layout (a default
    // LayoutRecord when none is given), a template when a substitution is given, or a legacy
    // import otherwise. Zero opens the named file.
    if (untitledNumber != 0) {
        if (fileName.isEmpty())
            result = m_doc.createBlank(layout ? *layout : layout::LayoutRecord(), untitledNumber);
        else if (substitution)
            result = m_doc.openTemplate(fileName, substitution, untitledNumber);
        else
            result = m_doc.importLegacy(fileName, untitledNumber);
    } else {
        result = m_doc.openFile(fileName);
    }
    if (result != files::ResultOk) {
        const QString text = DesignDocument::messageFor(result);
        // The error box needs a title even before the window has one.
        files::showFileError(this, windowTitle().isEmpty() ? QStringLiteral("Ostravel") : windowTitle(), text,
                             fileName);
        return false;
    }
    // On success the title, options, panel size and object list are set up.
    setWindowTitle(m_doc.caption());
    applyOptions();
    syncPanel();
    emit objectsChanged();
    return true;
}

void TMDIChildForm::ShowMergedData(int record)
{
    vardata::TDataReader *reader = m_doc.dataReader();
    // Record 0 means no merged data is shown. A closed reader, or one with no records, always
    // forces 0.
    if (!reader->IsOpen() || reader->CountRecords() < 1)
        record = 0;
    // The record is clamped to 0..CountRecords: 7 with 5 records gives 5, and -2 gives 0. Only a
    // positive record hands the reader to the panel.
    m_mergedRecord = std::clamp(record, 0, reader->CountRecords());
    reader->SetCurrentRecord(m_mergedRecord);
    m_cardPanel->setMergeReader(m_mergedRecord > 0 ? reader : nullptr);
    emit stateChanged();
}

void TMDIChildForm::applyOptions()
{
    const settings::TAppOptions &o = m_host->appOptions();
    m_editor->applyOptions(o);
    m_unitPanel->setText(o.MetricUnits ? QStringLiteral("CM") : QStringLiteral("I"));
    // The rulers use the same unit as the label and are scaled by the current zoom.
    const auto measure = o.MetricUnits ? editing::Ruler::Measure::Centimetres : editing::Ruler::Measure::Inches;
    m_horzRuler->setMeasure(measure);
    m_vertRuler->setMeasure(measure);
    m_horzRuler->setScale(m_doc.zoom());
    m_vertRuler->setScale(m_doc.zoom());
}

QString TMDIChildForm::Save(bool forceDialog)
{
    // The selection is cleared before anything else, even if the dialog is then cancelled.
    m_editor->SelectNone(); // saving starts with nothing selected
    QString name = m_doc.fileName();
    // The dialog appears when it is forced or when the design has no file name yet.
    if (forceDialog || name.isEmpty()) {
        QFileDialog dlg(this, QStringLiteral("Save As"),
                        app::designDialogFolder(name, m_host->appOptions().DocumentsFolder),
                        QStringLiteral("Business Cards (*.bcp);;Templates (*.cct)"));
        dlg.setObjectName(QStringLiteral("SaveDialog"));
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setDefaultSuffix(QStringLiteral("bcp"));
        dlg.selectFile(app::proposedDesignName(name, m_doc.caption()));
        // A cancelled dialog returns an empty name and nothing is saved.
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return {};
        name = dlg.selectedFiles().first();
    }
    if (!m_doc.save(name)) {
        files::showFileError(this, windowTitle(), files::resultMessage(files::ResultSaveError), name);
        return {};
    }
    app::rememberDesignFolder(name);
    setWindowTitle(m_doc.caption());
    emit stateChanged();
    // The caller gets the saved file name, or an empty string after a cancel or failure.
    return name;
}

bool TMDIChildForm::SaveAsGraphic()
{
    const QString name = m_doc.fileName();
    // The proposed name is the file name without its last suffix ("card.v2.bcp" gives "card.v2");
    // an unsaved design uses its caption.
    const QString proposed = name.isEmpty() ? m_doc.caption() : QFileInfo(name).completeBaseName();
    files::TSaveAsGraphicForm dlg(this, app::designDialogFolder(name, m_host->appOptions().DocumentsFolder), proposed);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // The selection is cleared only once the dialog is accepted, before the export.
    m_editor->SelectNone();
    if (!files::SaveAsGraphic(m_doc, dlg.fileName(), dlg.options())) {
        files::showFileError(this, windowTitle(), files::resultMessage(files::ResultSaveError), dlg.fileName());
        return false;
    }
    return true;
}

bool TMDIChildForm::SaveAsTemplate()
{
    // The dialog starts in the user's own template folder, which the design wizard reads.
    QString folder = wizard::userTemplateRoot(plat::ProgramFolder::current(), m_host->appOptions().MetricUnits);
    // When there is no user template folder, the dialog falls back to the design's own folder.
    if (folder.isEmpty())
        folder = app::designDialogFolder(m_doc.fileName(), m_host->appOptions().DocumentsFolder);
    files::TSaveAsTemplateForm dlg(this, folder);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    m_editor->SelectNone();
    if (!files::SaveAsTemplate(m_doc, dlg.fileName(), dlg.wizardType())) {
        files::showFileError(this, windowTitle(), files::resultMessage(files::ResultSaveError), dlg.fileName());
        return false;
    }
    setWindowTitle(m_doc.caption());
    emit stateChanged();
    return true;
}

bool TMDIChildForm::SwitchRegion(int index) { return m_doc.switchRegion(index); }

int TMDIChildForm::SetZoom(int value, bool relative)
{
    const int before = m_doc.zoom();
    const int z = m_doc.setZoom(value, relative);
    // The scroll position and ruler origins reset when the zoom really changed, and on every
    // absolute setting even if the value stayed the same. The zoom in effect is returned.
    if (z != before || !relative) {
        m_scrollBox->horizontalScrollBar()->setValue(0);
        m_scrollBox->verticalScrollBar()->setValue(0);
        m_horzRuler->setOffsetStart(0);
        m_vertRuler->setOffsetStart(0);
        m_horzRuler->setScale(z);
        m_vertRuler->setScale(z);
        syncPanel();
    }
    return z;
}

bool TMDIChildForm::ChooseBackground()
{
    bool accepted = false;
    const settings::TAppOptions &o = m_host->appOptions();
    // The dialog starts from the current background.
    const plat::Picture picture = pictures::pickPicture(this, m_doc.surface()->background(), true, &accepted,
                                                        o.ReduceColor);
    // A cancelled dialog leaves the background as it was.
    if (!accepted)
        return false;
    // An empty picture (Clear in the dialog) removes the background.
    m_editor->setBackground(picture);
    return true;
}

bool TMDIChildForm::queryClose()
{
    // An unmodified design closes without asking.
    if (!m_doc.isModified())
        return true;
    const auto answer = QMessageBox::question(this, windowTitle(),
                                              QStringLiteral("This design has changed.\n\nWould you like to save it?"),
                                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel)
        return false;
    // No closes the window and discards the changes.
    if (answer == QMessageBox::No)
        return true;
    // Yes saves, showing the dialog only when there is no file name. The window closes only if the
    // save returns a name.
    return !Save(m_doc.fileName().isEmpty()).isEmpty();
}

void TMDIChildForm::closeEvent(QCloseEvent *e)
{
    // Once a close has been accepted, later close events skip the question.
    if (m_closeAccepted || queryClose()) {
        m_closeAccepted = true;
        e->accept();
    } else {
        e->ignore();
    }
}

void TMDIChildForm::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // After a resize the view goes back to the top-left, and the ruler origins are set to 0.
    m_scrollBox->horizontalScrollBar()->setValue(0);
    m_scrollBox->verticalScrollBar()->setValue(0);
    m_horzRuler->setOffsetStart(0);
    m_vertRuler->setOffsetStart(0);
}

// ---------------------------------------------------------------- editing

void TMDIChildForm::setupEditing()
{
    // The handles belong to the editor; the panel draws them and reports input around them.
    editing::TStretchHandle *handles = m_editor->handles();
    m_cardPanel->setStretchHandle(handles);
    m_cardPanel->setKeyHandler([this](int key) { return editingKey(key); });
    connect(m_cardPanel, &editing::CardPanelView::mousePressedOnSurface, this, &TMDIChildForm::editingPress);
    connect(m_cardPanel, &editing::CardPanelView::mouseMovedOnSurface, this, &TMDIChildForm::editingMove);
    connect(m_cardPanel, &editing::CardPanelView::mouseReleasedOnSurface, this, &TMDIChildForm::editingRelease);
    connect(m_cardPanel, &editing::CardPanelView::doubleClicked, this, [this](QPoint pos) {
        // A double click on the empty surface is the Background command.
        if (!m_doc.surface()->itemAtPoint(pos) && !m_editor->handles()->PointOverChild(pos))
            ChooseBackground();
    });
    // The handles' mouse-down and mouse-up go to the editor, which brackets drags for undo.
    connect(handles, &editing::TStretchHandle::mouseDown, m_editor, &DesignEditor::HandlesMouseDown);
    connect(handles, &editing::TStretchHandle::mouseUp, m_editor, &DesignEditor::HandlesMouseUp);
    connect(handles, &editing::TStretchHandle::mouseMove, this, [this] {
        // Over the frame the status bar shows the frame's left and top.
        showPosition(m_editor->handles()->frame().topLeft());
    });
}

void TMDIChildForm::showPosition(QPoint pos)
{
    const int z = m_doc.zoom();
    m_host->showMousePosition(QString::number(model::pixelsToUnits(pos.x(), z)) + QStringLiteral(" , ")
                              + QString::number(model::pixelsToUnits(pos.y(), z)));
}

// The rectangle a drag from `from` to `to` draws: the corners in order, at least a pixel
// each way.
static QRect drawnRect(QPoint from, QPoint to)
{
    // For example, from (50,40) to (20,100) gives a rectangle at (20,40) of size 30x60; a press
    // and release at the same point gives 1x1.
    return QRect(QPoint(std::min(from.x(), to.x()), std::min(from.y(), to.y())),
                 QSize(std::max(1, std::abs(to.x() - from.x())), std::max(1, std::abs(to.y() - from.y()))));
}

void TMDIChildForm::editingPress(QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers mods)
{
    editing::TStretchHandle *handles = m_editor->handles();
    const int tool = m_host->currentTool();
    // Only a left press starts an insertion; other buttons are ignored with an insertion tool.
    if (tool != ToolSelect) {
        // An insertion tool inserts wherever it is pressed, over objects too; a drag draws
        // the new object's rectangle.
        if (button == Qt::LeftButton) {
            m_editor->SelectNone();
            m_insertFrom = pos;
        }
        return;
    }
    bool overSelection = false;
    if (handles->IsAttached() && handles->frame().contains(pos)) {
        const QRect f = handles->frame();
        // The handles get coordinates local to their frame.
        overSelection = handles->MouseDown(button, pos.x() - f.x(), pos.y() - f.y())
                        == editing::TStretchHandle::Result::Handled;
    }
    model::SurfaceItem *item = nullptr;
    if (!overSelection) {
        item = m_doc.surface()->itemAtPoint(pos);
        if (item) {
            // Shift adds the item to the selection instead of replacing it.
            m_editor->clickObject(item, mods & Qt::ShiftModifier);
            m_cardPanel->setFocus();
            // A click that selects an object goes straight on into a drag of it.
            m_editor->HandlesMouseDown();
        } else if (button == Qt::LeftButton) {
            // A click on the empty surface only deselects.
            m_editor->SelectNone();
        }
    }
    // The object menu appears only over the selection or an object, and only when the host has
    // one.
    if (button == Qt::RightButton && (overSelection || item) && m_host->objectMenu())
        m_host->objectMenu()->popup(m_cardPanel->mapToGlobal(pos));
}

void TMDIChildForm::editingMove(QPoint pos, Qt::MouseButtons buttons)
{
    editing::TStretchHandle *handles = m_editor->handles();
    // While an insertion is pending, the outline follows a left-button drag and the handles get no
    // moves.
    if (m_insertFrom) {
        if (buttons & Qt::LeftButton)
            m_cardPanel->setInsertionOutline(drawnRect(*m_insertFrom, pos));
        showPosition(pos);
        return;
    }
    const QRect f = handles->frame();
    if (m_host->currentTool() == ToolSelect && handles->IsAttached()
        && (handles->hasCapture() || handles->dragging() || f.contains(pos))) {
        handles->MouseMove(buttons, pos.x() - f.x(), pos.y() - f.y());
        m_cardPanel->setCursor(handles->cursor());
        return;
    }
    // Insertion tools show a cross cursor over the surface.
    m_cardPanel->setCursor(m_host->currentTool() == ToolSelect ? Qt::ArrowCursor : Qt::CrossCursor);
    showPosition(pos);
}

void TMDIChildForm::editingRelease(QPoint pos, Qt::MouseButton button)
{
    if (m_insertFrom) {
        // Only a left release finishes the insertion; any other release leaves it pending.
        if (button != Qt::LeftButton)
            return;
        const QPoint from = *m_insertFrom;
        // The pending start is cleared before inserting, so later moves no longer draw an outline.
        m_insertFrom.reset();
        m_cardPanel->setInsertionOutline(QRect());
        // A press and release close together is a click: the default size at the point.
        const bool drag = (pos - from).manhattanLength() >= QApplication::startDragDistance();
        insertWithTool(drag ? drawnRect(from, pos) : QRect(from, QSize()));
        return;
    }
    editing::TStretchHandle *handles = m_editor->handles();
    const QRect f = handles->frame();
    if (handles->IsAttached() && (handles->hasCapture() || handles->dragging() || f.contains(pos))) {
        handles->MouseUp(button, pos.x() - f.x(), pos.y() - f.y());
        m_cardPanel->setCursor(handles->cursor());
    }
}

void TMDIChildForm::insertWithTool(const QRect &area)
{
    const int tool = m_host->currentTool();
    model::SurfaceItem *item = nullptr;
    if (tool == ToolGraphic) {
        // A null picture from the hook or an unset hook inserts nothing.
        const plat::Picture picture = pickPictureHook ? pickPictureHook(this) : plat::Picture();
        if (!picture.isNull())
            item = m_editor->insertGraphic(picture, area);
    } else {
        // Every other tool value is cast to Tool and handed to the editor with the drawn area.
        item = m_editor->insertObject(Tool(tool), area);
    }
    if (item)
        m_cardPanel->setFocus();
    // With SelectReturn on, the tool returns to Select even when nothing was inserted.
    if (m_host->appOptions().SelectReturn)
        m_host->setCurrentTool(ToolSelect);
}

// The editor decides whether the arrow key was used and moves the selection.
bool TMDIChildForm::editingKey(int key) { return m_editor->moveByKey(key); }

// ---------------------------------------------------------------- clipboard

void TMDIChildForm::Copy()
{
    // Copying an empty selection leaves the clipboard untouched.
    const auto items = m_editor->selection()->items();
    if (items.isEmpty())
        return;
    auto *mime = new QMimeData;
    if (items.size() == 1 && items.first()->type() == model::SurfaceItem::Type::Image) {
        // A single graphic goes as an ordinary picture other programs can take.
        const plat::Picture &pic = items.first()->picture();
        if (pic.isBitmap()) {
            const QImage image = plat::bmp::decodeBmpFile(pic.bytes());
            if (!image.isNull())
                mime->setImageData(image);
            mime->setData(kBmpMime, pic.bytes());
        } else if (pic.isMetafile()) {
            mime->setData(kEmfMime, pic.bytes());
        }
    } else {
        // The editor supplies the records for the block.
        mime->setData(model::ClipboardBlock::MimeType, model::ClipboardBlock::build(m_editor->selectionRecords()));
    }
    // QClipboard takes ownership of the mime data.
    QApplication::clipboard()->setMimeData(mime);
}

namespace {
void plainMessage(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, parent->windowTitle(), text, QMessageBox::Ok, parent);
    box.exec();
}
} // namespace

int TMDIChildForm::Paste()
{
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    int count = 0;
    auto placePicture = [&](const plat::Picture &pic) {
        // The editor returns the number of graphics placed; 0 shows the error.
        count = m_editor->pastePicture(pic);
        // The graphic is not kept: a graphic always holds a picture.
        if (count == 0)
            QMessageBox::critical(this, windowTitle(), QStringLiteral("Error pasting clipboard data."));
    };
    // The selection is cleared before pasting, even when the clipboard is empty or no format
    // matches.
    m_editor->SelectNone();
    if (!mime) {
        // nothing to paste
    } else if (mime->hasImage() || mime->hasFormat(kBmpMime)) {
        plat::Picture pic;
        QImage image = qvariant_cast<QImage>(mime->imageData());
        // The raw BMP bytes are decoded only when the platform image is null.
        if (image.isNull() && mime->hasFormat(kBmpMime))
            image = plat::bmp::decodeBmpFile(mime->data(kBmpMime));
        if (!image.isNull())
            pic = plat::Picture::bitmap(plat::bmp::encodeBmpFile(image, plat::bmp::naturalBitCount(image)));
        placePicture(pic);
    } else if (mime->hasFormat(kEmfMime) || mime->hasFormat(kWmfMime)) {
        // EMF is preferred when both metafile formats are present.
        const QByteArray bytes = mime->hasFormat(kEmfMime) ? mime->data(kEmfMime) : mime->data(kWmfMime);
        const QByteArray emf = plat::metafile::toEmf(bytes);
        placePicture(emf.isEmpty() ? plat::Picture() : plat::Picture::metafile(emf));
    } else if (mime->hasFormat(model::ClipboardBlock::MimeType)) {
        QList<QByteArray> records;
        switch (model::ClipboardBlock::parse(mime->data(model::ClipboardBlock::MimeType), &records)) {
        case model::ClipboardBlock::ParseResult::WrongVersion:
            plainMessage(this, QStringLiteral("ERROR: Wrong version"));
            break;
        case model::ClipboardBlock::ParseResult::Unusable:
            plainMessage(this, QStringLiteral("ERROR: Cannot Lock Data"));
            break;
        case model::ClipboardBlock::ParseResult::Ok: count = m_editor->pasteRecords(records); break;
        }
    } else if (mime->hasText()) {
        // The text goes to the editor whole.
        count = m_editor->pasteText(mime->text());
    }
    // The panel takes focus only when something was pasted.
    if (count >= 1)
        m_cardPanel->setFocus();
    return count;
}

void TMDIChildForm::Cut()
{
    Copy();
    // With an empty selection, Copy returns at once before the delete.
    m_editor->Delete();
}

// ---------------------------------------------------------------- dialogs

bool TMDIChildForm::ShowAlignDialog()
{
    // The dialog is told whether more than one object is selected.
    editing::TAlignForm dlg(this, m_editor->selection()->count() > 1);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    for (int op : dlg.operations())
        m_editor->AlignObjects(op);
    return true;
}

bool TMDIChildForm::EditMargins()
{
    const model::SurfaceModel *s = m_doc.surface();
    editing::TMarginForm dlg(this, m_host->appOptions().MetricUnits,
                             {s->marginLeft(), s->marginRight(), s->marginTop(), s->marginBottom()});
    if (dlg.exec() != QDialog::Accepted)
        return false;
    const auto v = dlg.values();
    // The margins come back in the order the dialog was given them: left, right, top, bottom.
    m_editor->setMargins(v[0], v[1], v[2], v[3]);
    return true;
}

} // namespace document
