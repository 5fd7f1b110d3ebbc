// The main window's editing commands: undo and redo, the clipboard, selection, the
// alignment menu, toolbar and context menu, the tools and the object list. Each routes
// to the active document window; the commands' states follow the document's signals.
#include "app/ui/TMainForm.h"

#include "document/ui/TMDIChildForm.h"
#include "editing/Selection.h"
#include "editing/ui/CardPanelView.h"
#include "document/DesignEditor.h"
#include "editing/ui/TPropertyEditor.h"
#include "model/SurfaceModel.h"
#include "settings/Product.h"

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>

#include <algorithm>

namespace app {

namespace {
const char *const kToolActions[] = {"SelectMI", "TextMI", "GraphicMI", "LineMI", "BoxMI", "RoundBoxMI", "EllipseMI", "OLEMI"};
}

int TMainForm::currentTool() const
{
    for (int i = 0; i < int(std::size(kToolActions)); ++i)
        if (QAction *a = m_actions.value(QLatin1String(kToolActions[i])); a && a->isChecked())
            return i;
    return document::ToolSelect;
}

void TMainForm::setCurrentTool(int tool)
{
    if (tool >= 0 && tool < int(std::size(kToolActions)))
        if (QAction *a = m_actions.value(QLatin1String(kToolActions[tool])))
            a->setChecked(true);
}

void TMainForm::showMousePosition(const QString &text) { m_status[0]->setText(text); }

void TMainForm::refreshObjectList()
{
    TMDIChildForm *d = activeDocument();
    QList<QPair<QString, qulonglong>> entries;
    if (d) {
        for (const auto &item : d->doc()->surface()->items())
            entries.append({item->name(), qulonglong(item->id())});
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto &a, const auto &b) { return a.first.compare(b.first, Qt::CaseInsensitive) < 0; });
    }
    const bool was = m_listsFilling;
    m_listsFilling = true;
    // The list is rebuilt only when its entries changed: rebuilding it while its pop-up
    // is open would take the user's choice away.
    bool same = m_objectCombo->count() == entries.size();
    for (int i = 0; same && i < entries.size(); ++i)
        same = m_objectCombo->itemText(i) == entries[i].first
               && m_objectCombo->itemData(i).toULongLong() == entries[i].second;
    if (!same) {
        m_objectCombo->clear();
        for (const auto &[name, id] : entries)
            m_objectCombo->addItem(name, id);
    }
    int index = -1;
    if (d)
        if (model::SurfaceItem *single = d->selection()->single())
            index = m_objectCombo->findData(qulonglong(single->id()));
    m_objectCombo->setCurrentIndex(index);
    m_listsFilling = was;
}

void TMainForm::DeleteMIClick()
{
    TMDIChildForm *d = activeDocument();
    if (!d)
        return;
    if (m_options.PromptOnDelete
        && QMessageBox::question(this, settings::ProductName(), QStringLiteral("Delete the selected object(s).\n\nAre you sure?"),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               != QMessageBox::Yes)
        return;
    d->editor()->Delete();
}

void TMainForm::connectEditCommands()
{
    auto on = [this](const char *name, auto handler) {
        if (QAction *a = m_actions.value(QLatin1String(name)))
            connect(a, &QAction::triggered, this, handler);
    };
    // Runs `f` on the active document. The commands follow the document's signals.
    auto withDoc = [this](auto f) {
        return [this, f] {
            if (TMDIChildForm *d = activeDocument())
                f(d);
        };
    };
    on("UndoMI", withDoc([](TMDIChildForm *d) { d->editor()->Undo(); }));
    on("RedoMI", withDoc([](TMDIChildForm *d) { d->editor()->Redo(); }));
    on("CutMI", withDoc([](TMDIChildForm *d) { d->Cut(); }));
    on("CopyMI", withDoc([](TMDIChildForm *d) { d->Copy(); }));
    on("PasteMI", withDoc([](TMDIChildForm *d) { d->Paste(); }));
    on("DeleteMI", [this] { DeleteMIClick(); });
    on("SelectAllMI", withDoc([](TMDIChildForm *d) { d->editor()->SelectAll(); }));
    on("SelectNoneMI", withDoc([](TMDIChildForm *d) { d->editor()->SelectNone(); }));
    on("MarginsMI", withDoc([](TMDIChildForm *d) { d->EditMargins(); }));
    on("AlignMI", withDoc([](TMDIChildForm *d) { d->ShowAlignDialog(); }));
    on("AlignSelectedtoGridMI", withDoc([](TMDIChildForm *d) { d->editor()->AlignObjects(0); }));
    on("AlignAlltoGridMI", withDoc([](TMDIChildForm *d) {
        d->editor()->SelectAll();
        d->editor()->AlignObjects(0);
    }));
    on("BringtoFrontMI", withDoc([](TMDIChildForm *d) {
        d->editor()->BringToFront();
        d->cardPanel()->setFocus();
    }));
    on("SendtoBackMI", withDoc([](TMDIChildForm *d) {
        d->editor()->SendToBack();
        d->cardPanel()->setFocus();
    }));
    on("FitToMarginsMI", withDoc([](TMDIChildForm *d) { d->editor()->FitToMargins(); }));
    for (QAction *a : std::as_const(m_actions))
        if (a->objectName().startsWith(QLatin1String("Align")) && a->objectName().endsWith(QLatin1String("BtnAction")))
            connect(a, &QAction::triggered, this, [this, a] {
                if (TMDIChildForm *d = activeDocument())
                    d->editor()->AlignObjects(a->data().toInt());
            });

    // Every tool but Select starts with nothing selected.
    connect(m_toolGroup, &QActionGroup::triggered, this, [this](QAction *a) {
        if (a->objectName() != QLatin1String("SelectMI"))
            if (TMDIChildForm *d = activeDocument())
                d->editor()->SelectNone();
    });
    // ObjectComboChange: the picked object alone is selected.
    connect(m_objectCombo, &QComboBox::activated, this, [this](int index) {
        TMDIChildForm *d = activeDocument();
        if (!d || m_listsFilling)
            return;
        const uint64_t id = index >= 0 ? m_objectCombo->itemData(index).toULongLong() : 0;
        d->editor()->selectOnly(d->doc()->surface()->findById(id));
    });
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *w) {
        // No sub-window is active while another window is (the list's own pop-up): the
        // list stays as it is.
        if (w)
            refreshObjectList();
    });
    // Paste follows what the clipboard offers. The clipboard can report a change while
    // widgets are being painted, so the commands are refreshed afterwards.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &TMainForm::UpdateCommands,
            Qt::QueuedConnection);
}

} // namespace app
