// The main window's commands and the rules that enable them.
#include "app/ui/TMainForm.h"

#include "settings/Product.h"
#include "app/DesignPaths.h"
#include "app/ProductInfo.h"
#include "app/ui/TAboutForm.h"
#include "app/ui/CardOpenDialog.h"
#include "app/ui/TConfigForm.h"
#include "app/ui/HelpWindow.h"
#include "document/ui/TMDIChildForm.h"
#include "document/DesignEditor.h"
#include "editing/ui/TPropertyEditor.h"
#include "layout/LayoutFile.h"
#include "files/LegacyImport.h"
#include "print/ui/PrintDesign.h"
#include "print/ui/TPrinterSetupForm.h"
#include "platform/Registry.h"
#include "vardata/TDataReader.h"
#include "wizard/WizardAnswer.h"
#include "wizard/ui/TDesignWizardForm.h"

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDockWidget>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPrinter>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QUrl>

namespace app {

using settings::SaveOptions;

TMDIChildForm *TMainForm::createDocumentWindow()
{
    auto *doc = new TMDIChildForm(this);
    QMdiSubWindow *active = m_mdi->currentSubWindow();
    // The new window opens maximized when there is no window yet or when the window current before
    // it was added is maximized, so a new design follows the state of the one the user was working
    // in.
    const bool maximized = !active || active->isMaximized();
    QMdiSubWindow *sub = m_mdi->addSubWindow(doc);
    // Closing the sub-window deletes it together with its document, which is how keepOrClose gets
    // rid of a window whose design failed to build.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    connect(doc, &TMDIChildForm::captionChanged, sub, &QMdiSubWindow::setWindowTitle);
    connect(doc, &TMDIChildForm::stateChanged, this, &TMainForm::UpdateCommands);
    // A document that is not the active one can report changed objects too; its list is not shown,
    // so only the active document's report refreshes the object list.
    connect(doc, &TMDIChildForm::objectsChanged, this, [this, doc] {
        if (doc == activeDocument())
            refreshObjectList();
    });
    if (maximized)
        sub->showMaximized();
    else
        sub->show();
    return doc;
}

// A document window that failed to build shows its message and goes away again.
static TMDIChildForm *keepOrClose(TMDIChildForm *doc, bool ok)
{
    // `doc->window()` is the frame and `doc->parentWidget()` the sub-window made by
    // createDocumentWindow. On success the frame's bars and pages are refreshed through
    // documentActivated. On failure the sub-window is closed and nullptr goes back to the caller
    // as the sign of failure.
    if (ok) {
        // The window was activated while still empty; show what it now holds.
        if (auto *frame = qobject_cast<TMainForm *>(doc->window()))
            if (auto *sub = qobject_cast<QMdiSubWindow *>(doc->parentWidget()))
                frame->refreshActiveDocument(sub);
        return doc;
    }
    if (QWidget *sub = doc->parentWidget())
        sub->close();
    return nullptr;
}

void TMainForm::OpenDesignFile(const QString &name, bool addToRecent)
{
    // The absolute path is what windows are matched on and what the recent list keeps, so a
    // relative name and its absolute form open the same window.
    const QString fileName = absoluteDesignPath(name);
    // Old-generation files take the import route: they become untitled designs, are not matched
    // against open windows and are not added to the recent list.
    if (files::isLegacyDesignName(fileName)) {
        importDesign(fileName);
        return;
    }
    bool matched = false;
    // The loop does not stop at a match, so if several windows show the same file, the last one in
    // the list ends up active.
    for (QMdiSubWindow *w : m_mdi->subWindowList()) {
        auto *d = qobject_cast<TMDIChildForm *>(w->widget());
        if (d && sameDesignFile(d->fileName(), fileName)) {
            m_mdi->setActiveSubWindow(w);
            matched = true;
        }
    }
    if (matched)
        return;
    TMDIChildForm *doc = createDocumentWindow();
    // Number 0 is passed because a design opened from a file has a name of its own; only new and
    // imported designs take an untitled number.
    if (keepOrClose(doc, doc->createDesign(0, nullptr, fileName, nullptr))) {
        rememberDesignFolder(fileName);
        // The Reopen menu is rebuilt only when the recent list reports a change.
        if (addToRecent && m_recent.add(fileName))
            fillReopenMenu();
    } else if (m_recent.remove(name)) {
        // What cannot be opened is not offered again.
        fillReopenMenu();
    }
    UpdateCommands();
}

TMDIChildForm *TMainForm::newBlankDocument(const layout::LayoutRecord &l)
{
    TMDIChildForm *doc = createDocumentWindow();
    // The number is taken before the design is built, so it is used up even if building fails. If
    // Untitled 3 fails, the next new design is Untitled 4.
    const int number = m_nextUntitled++;
    doc = keepOrClose(doc, doc->createDesign(number, nullptr, QString(), &l));
    UpdateCommands();
    return doc;
}

TMDIChildForm *TMainForm::newDocumentFromTemplate(const QString &templateFile, files::Substitution *substitution)
{
    TMDIChildForm *doc = createDocumentWindow();
    const int number = m_nextUntitled++;
    doc = keepOrClose(doc, doc->createDesign(number, substitution, templateFile, nullptr));
    UpdateCommands();
    return doc;
}

// The legacy file is passed as the design's source together with an untitled number, so the result
// has no file name of its own and Save asks for one.
TMDIChildForm *TMainForm::importDesign(const QString &fileName)
{
    TMDIChildForm *doc = createDocumentWindow();
    const int number = m_nextUntitled++;
    doc = keepOrClose(doc, doc->createDesign(number, nullptr, fileName, nullptr));
    UpdateCommands();
    return doc;
}

// New: the design wizard, then a design from the chosen template, a blank design on a
// layout the user picks, or the Open command. Cancel does nothing.
void TMainForm::NewMIClick()
{
    // `answer` is filled in by the wizard and lives until this method returns. The substitution it
    // holds is handed to the template design by pointer.
    wizard::WizardAnswer answer;
    wizard::TDesignWizardForm wizardForm(this, &answer, m_options.MetricUnits, m_options.ReduceColor);
    if (wizardForm.exec() != QDialog::Accepted)
        return;
    switch (answer.choice) {
    case wizard::ChoiceTemplate:
        // A template choice without a template file does nothing.
        if (!answer.templateFile.isEmpty())
            newDocumentFromTemplate(answer.templateFile, &answer.substitution);
        break;
    case wizard::ChoicePickLayout: pickLayoutForNewDesign(); break;
    case wizard::ChoiceOpenFile: OpenMIClick(); break;
    default: break;
    }
}

void TMainForm::OpenMIClick()
{
    const TMDIChildForm *active = activeDocument();
    // The dialog's start folder is worked out from the active design's file (an empty name when
    // there is no active design) and the documents folder option.
    CardOpenDialog dlg(this, designDialogFolder(active ? active->fileName() : QString(), m_options.DocumentsFolder));
    if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
        OpenDesignFile(dlg.selectedFiles().first(), true);
}

// Import: an old design becomes a new untitled design; it is not added to the recent list.
void TMainForm::ImportMIClick()
{
    QFileDialog dlg(this, QStringLiteral("Import"), QString(),
                    QStringLiteral("V5.x Cards (*.bco);;V2.x-V4.x Cards (*.bcd)"));
    dlg.setObjectName(QStringLiteral("OpenDialog"));
    // Only one existing file can be picked, in the non-native dialog, which is shown read-only.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setOption(QFileDialog::ReadOnly);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
        importDesign(dlg.selectedFiles().first());
}

void TMainForm::SaveMIClick()
{
    if (TMDIChildForm *d = activeDocument()) {
        // An empty returned name leaves the recent list untouched. Commands are refreshed either
        // way, because the modified state may have changed.
        const QString name = d->Save(false);
        if (!name.isEmpty() && m_recent.add(name))
            fillReopenMenu();
        UpdateCommands();
    }
}

void TMainForm::SaveAsMIClick()
{
    if (TMDIChildForm *d = activeDocument()) {
        // This is the same path as Save, except that true is passed. The name that comes back,
        // which may be a new one, goes to the recent list.
        const QString name = d->Save(true);
        if (!name.isEmpty() && m_recent.add(name))
            fillReopenMenu();
        UpdateCommands();
    }
}

void TMainForm::SaveAsTemplateMIClick()
{
    if (TMDIChildForm *d = activeDocument())
        d->SaveAsTemplate();
    UpdateCommands();
}

void TMainForm::SaveAsGraphicMIClick()
{
    if (TMDIChildForm *d = activeDocument())
        d->SaveAsGraphic();
    UpdateCommands();
}

void TMainForm::CloseMIClick()
{
    if (QMdiSubWindow *w = m_mdi->currentSubWindow())
        w->close();
}

void TMainForm::CloseAllMIClick()
{
    // `subWindowList()` returns a list that is held for the loop, so windows deleted on close do
    // not disturb the iteration.
    for (QMdiSubWindow *w : m_mdi->subWindowList())
        w->close();
}

void TMainForm::ExitMIClick() { close(); }

void TMainForm::PrintSetupMIClick()
{
    // The printer and its set-up are kept for the print and preview commands that follow.
    print::TPrinterSetupForm dlg(print::sharedPrinter(), this);
    dlg.exec();
}

void TMainForm::ZoomInMIClick()
{
    // The combo is set to the zoom that SetZoom returns, not to a computed value, so any limit the
    // document applies shows up in the combo.
    if (TMDIChildForm *d = activeDocument())
        m_zoomCombo->setCurrentText(QString::number(d->SetZoom(10, true)));
    UpdateCommands();
}

void TMainForm::ZoomOutMIClick()
{
    if (TMDIChildForm *d = activeDocument())
        m_zoomCombo->setCurrentText(QString::number(d->SetZoom(-10, true)));
    UpdateCommands();
}

void TMainForm::ZoomBtnClick()
{
    TMDIChildForm *d = activeDocument();
    if (!d)
        return;
    bool ok = false;
    // Leading and trailing spaces are dropped, so " 150 " gives 150. Text that is not a number, or
    // a value below 25 such as 20, changes nothing and leaves the typed text in the combo. With
    // false, the value is passed as the zoom itself rather than as a step.
    const int value = m_zoomCombo->currentText().trimmed().toInt(&ok);
    if (!ok || value < 25)
        return;
    m_zoomCombo->setCurrentText(QString::number(d->SetZoom(value, false)));
    UpdateCommands();
}

void TMainForm::OptionsMIClick()
{
    TConfigForm dlg(this, m_options);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // The accepted options are stored first and then pushed to every open document, so all open
    // windows and the stored settings match.
    SaveOptions(m_options);
    for (TMDIChildForm *d : documents())
        applyOptionsToDocument(d);
    UpdateCommands();
}

void TMainForm::applyOptionsToDocument(TMDIChildForm *doc) { doc->applyOptions(); }

void TMainForm::HelpTopicsMIClick() { HelpWindow::showContents(this); }

void TMainForm::AboutMIClick()
{
    TAboutForm about(this);
    about.exec();
}

void TMainForm::openWebPage(const QString &address)
{
    QDesktopServices::openUrl(QUrl(QStringLiteral("https://") + address));
}

void TMainForm::HistoryListClick(const QString &path)
{
    OpenDesignFile(path, true);
    UpdateCommands();
}

// Public entry to the activation refresh, used by keepOrClose once a window that was activated
// while empty has its design.
void TMainForm::refreshActiveDocument(QMdiSubWindow *w) { documentActivated(w); }

void TMainForm::documentActivated(QMdiSubWindow *w)
{
    // While another top-level window is active (a pop-up list, a dialog) no sub-window
    // is active; the current one stays the document the commands work on.
    auto *d = w ? qobject_cast<TMDIChildForm *>(w->widget()) : nullptr;
    // With no document sub-window active, for example while a dialog has focus, the bars keep
    // showing the last document.
    if (!d)
        return;
    // Activating a document resets the tool to Select.
    m_actions.value(QStringLiteral("SelectMI"))->setChecked(true);
    m_status[1]->setText(QString::number(d->zoom()) + QStringLiteral("%"));
    showLayoutName();
    // The property pages are attached to the editor of the newly active document before the lists
    // are filled and the commands refreshed.
    m_propertyPages->attach(d->editor());
    fillRegionCombo();
    refreshObjectList();
    UpdateCommands();
}

void TMainForm::showLayoutName()
{
    TMDIChildForm *d = activeDocument();
    // With no active document, an empty layout name goes to both status texts.
    const QString name = d ? d->doc()->layout().Name() : QString();
    m_status[2]->setText(layout::listText(name));
    m_statusNote->setText(layout::noteText(name));
}

void TMainForm::fillRegionCombo()
{
    TMDIChildForm *d = activeDocument();
    // Clearing and filling the combo emit index changes; while m_listsFilling is set,
    // RegionComboChange ignores them, so filling the list never switches the document's region.
    m_listsFilling = true;
    m_regionCombo->clear();
    if (d) {
        m_regionCombo->addItems(d->doc()->regionNames());
        m_regionCombo->setCurrentIndex(d->doc()->currentRegionIndex());
    }
    m_listsFilling = false;
}

void TMainForm::RegionComboChange(int index)
{
    // An index of -1 comes from a cleared combo and selects nothing.
    if (m_listsFilling || index < 0)
        return;
    if (TMDIChildForm *d = activeDocument())
        d->SwitchRegion(index);
    UpdateCommands();
}

namespace {
// Formats that Paste can take, tested in this order.
bool clipboardHasPasteable()
{
    // The clipboard may offer no data at all; then nothing is pasteable.
    const QMimeData *m = QGuiApplication::clipboard()->mimeData();
    if (!m)
        return false;
    return m->hasFormat(QStringLiteral("application/x-dravmont-objects")) || m->hasText() || m->hasImage()
           || m->hasFormat(QStringLiteral("image/x-emf")) || m->hasFormat(QStringLiteral("image/x-wmf"));
}
} // namespace

void TMainForm::UpdateCommands()
{
    // While the document windows are torn down they still send signals; the bars and actions are
    // not touched then.
    if (m_destroying)
        return;
    TMDIChildForm *d = activeDocument();
    const bool any = !documents().isEmpty();
    // With no documents, every bar is emptied. When documents exist but none is active (a dialog
    // has focus), the values shown are left as they are.
    if (!any) {
        for (QLabel *l : m_status)
            l->clear();
        m_statusNote->clear();
        m_statusData->clear();
        m_zoomCombo->setCurrentText(QString());
        m_objectCombo->clear();
        m_regionCombo->setCurrentIndex(-1);
    } else if (d) {
        m_zoomCombo->setCurrentText(QString::number(d->zoom()));
        m_status[1]->setText(QString::number(d->zoom()) + QStringLiteral("%"));
        m_statusData->setText(d->doc()->dataFileNote());
    }
    {
        // "Show Merged Data" follows the active design: offered when its data file has
        // records, with the spin box over them while it is on.
        const vardata::TDataReader *reader = d ? d->doc()->dataReader() : nullptr;
        // No reader, or a reader that is not open, counts as 0 records.
        const int records = reader && reader->IsOpen() ? reader->CountRecords() : 0;
        // A record past the end is pulled back to the last one: record 12 with 8 records becomes
        // 8. With 0 records, merged display is turned off.
        if (d && d->mergedRecord() > records)
            d->ShowMergedData(records);
        const int shown = d ? d->mergedRecord() : 0;
        QAction *merged = m_actions.value(QStringLiteral("ShowMergedDataMI"));
        merged->setEnabled(records >= 1);
        merged->setChecked(shown > 0);
        // Setting the range and value would otherwise emit valueChanged and feed back into the
        // document.
        const QSignalBlocker block(m_mergedRecordSpin);
        // The range never falls below 1..1, even with 0 records; the spin box is then hidden
        // anyway.
        m_mergedRecordSpin->setRange(1, std::max(1, records));
        if (shown > 0)
            m_mergedRecordSpin->setValue(shown);
        m_mergedRecordSpin->setVisible(shown > 0);
        m_mergedRecordLabel->setVisible(shown > 0);
    }
    const int selected = d ? d->selectedCount() : 0;
    const int objects = d ? d->objectCount() : 0;

    // Names with no action in m_actions are skipped, so one list can serve command sets where some
    // actions do not exist.
    auto enable = [this](std::initializer_list<const char *> names, bool on) {
        for (const char *n : names)
            if (QAction *a = m_actions.value(QString::fromLatin1(n)))
                a->setEnabled(on);
    };
    // Save is offered only for a modified design; Save As and the rest of this group only need
    // some document to be open.
    enable({"SaveMI"}, d && d->isModified());
    enable({"SaveAsMI", "SaveAsTemplateMI", "SaveAsGraphicMI", "OrderMI", "PrintMI", "PrintPreviewMI",
            "EditCurrentLayoutMI", "SwitchLayoutMI", "CloseMI", "BackgroundMI", "LinkedDBFileMI", "MarginsMI",
            "ZoomInMI", "ZoomOutMI", "ZoomBtnAction", "TileMI", "CascadeMI", "ArrangeIconsMI", "CloseAllMI",
            "SelectMI", "TextMI", "GraphicMI", "LineMI", "BoxMI", "RoundBoxMI", "EllipseMI", "OLEMI",
            "PrinterAlignmentMI"},
           any);
    m_zoomCombo->setEnabled(any);
    m_objectCombo->setEnabled(any);
    m_regionCombo->setEnabled(any);
    enable({"UndoMI"}, d && d->canUndo());
    enable({"RedoMI"}, d && d->canRedo());
    enable({"CutMI", "CopyMI", "DeleteMI", "SelectNoneMI", "AlignMI", "AlignSelectedtoGridMI", "BringtoFrontMI",
            "SendtoBackMI", "FitToMarginsMI", "AlignLeftBtnAction", "AlignHCenterBtnAction", "AlignRightBtnAction",
            "AlignTopBtnAction", "AlignVCenterBtnAction", "AlignBottomBtnAction"},
           selected >= 1);
    // Group alignment and spacing work on two or more selected objects.
    enable({"AlignGroupLeftBtnAction", "AlignGroupHCenterBtnAction", "AlignGroupRightBtnAction",
            "AlignGroupHSpaceBtnAction", "AlignGroupTopBtnAction", "AlignGroupVCenterBtnAction",
            "AlignGroupBottomBtnAction", "AlignGroupVSpaceBtnAction"},
           selected >= 2);
    enable({"PropertiesMI"}, selected == 1);
    // The property panel is shown only while exactly one object is selected.
    m_propertyPanel->setVisible(selected == 1);
    if (!any)
        m_propertyPages->attach(nullptr);
    enable({"SelectAllMI", "AlignAlltoGridMI"}, objects >= 1);
    // Paste needs both an open document and clipboard data in a format Paste can take.
    enable({"PasteMI"}, any && clipboardHasPasteable());

    // The context menu follows its menu twins.
    for (auto it = m_popupTwins.cbegin(); it != m_popupTwins.cend(); ++it)
        if (QAction *a = m_objectPopup->findChild<QAction *>(it.key()))
            a->setEnabled(it.value()->isEnabled());
}

} // namespace app
