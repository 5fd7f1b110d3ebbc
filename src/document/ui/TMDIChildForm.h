#pragma once
// A document window: one open design with its surface, rulers, unit label and scroll box,
// inside the main window's MDI area. The design's editing lives in its DesignEditor; the
// window turns mouse and key events into the editor's commands, runs the dialogs (align,
// margins, background, the picture of a new graphic) and converts clipboard formats.

#include "document/DesignDocument.h"
#include "document/DesignEditor.h"
#include "layout/LayoutRecord.h"

#include <QWidget>
#include <functional>

class QLabel;
class QScrollArea;

namespace editing {
class TStretchHandle;
class CardPanelView;
class Selection;
class Ruler;
} // namespace editing
namespace files {
struct Substitution;
}

namespace document {

class DocumentHost;

class TMDIChildForm : public QWidget {
    Q_OBJECT
public:
    TMDIChildForm(DocumentHost *host, QWidget *parent = nullptr);
    ~TMDIChildForm() override;

    // Builds the design: a blank one on `layout` (untitled > 0, no file), a template with
    // the wizard's answers (untitled > 0 and a substitution), a design of an earlier
    // generation to import (untitled > 0, a file, no substitution), or a design file
    // (untitled 0). Shows the reader's message and returns false on failure; the caller closes the
    // window.
    bool createDesign(int untitledNumber, files::Substitution *substitution, const QString &fileName,
                      const layout::LayoutRecord *layout);

    DesignDocument *doc() { return &m_doc; }
    const DesignDocument *doc() const { return &m_doc; }
    DesignEditor *editor() const { return m_editor; }
    QString fileName() const { return m_doc.fileName(); }
    bool isModified() const { return m_doc.isModified(); }
    int zoom() const { return m_doc.zoom(); }
    int objectCount() const { return m_doc.surface()->count(); }
    int selectedCount() const;
    editing::Selection *selection() const;
    editing::TStretchHandle *handles() const;
    bool canUndo() const { return m_editor->canUndo(); }
    bool canRedo() const { return m_editor->canRedo(); }

    // Save (force dialog) → the file name written, or empty.
    QString Save(bool forceDialog);
    // Save As Graphic: the dialog, then the region on screen as a picture file. Message
    // 1003 on failure; the design does not change.
    bool SaveAsGraphic();
    // Save As Template: the dialog, then the design as a template; the window then shows
    // the template file. Message 1003 on failure.
    bool SaveAsTemplate();
    bool SwitchRegion(int index);
    int SetZoom(int value, bool relative);
    bool ChooseBackground();
    // Close query: true when the window may close.
    bool queryClose();
    void applyOptions();

    editing::CardPanelView *cardPanel() const { return m_cardPanel; }
    DocumentHost *host() const { return m_host; }

    // "Show Merged Data": the surface shows record `record` (1-based) of the data file
    // instead of the field markers; 0 shows the markers. Nothing is stored.
    void ShowMergedData(int record);
    int mergedRecord() const { return m_mergedRecord; }

    // ---- the clipboard: the private block for objects, ordinary pictures and text ----
    void Copy();
    int Paste();
    void Cut();
    // ---- the alignment and margins dialogs ----
    bool ShowAlignDialog();
    bool EditMargins();

    // Asks the user for the picture of a new graphic; a null picture means cancelled. By
    // default the picture dialog; tests put a function of their own here.
    static std::function<plat::Picture(QWidget *parent)> pickPictureHook;

signals:
    void captionChanged(const QString &caption);
    // Something the main window's commands depend on changed: the modified flag, the
    // selection, the undo history, the zoom, the region or the objects.
    void stateChanged();
    // The objects on the surface or the selected one changed: the object list follows.
    void objectsChanged();

protected:
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void syncPanel();
    void setupEditing();
    void editingPress(QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers mods);
    void editingMove(QPoint pos, Qt::MouseButtons buttons);
    void editingRelease(QPoint pos, Qt::MouseButton button);
    bool editingKey(int key);
    void insertWithTool(const QRect &area);
    void showPosition(QPoint pos);

    DocumentHost *m_host;
    DesignDocument m_doc;
    DesignEditor *m_editor = nullptr;
    QLabel *m_unitPanel = nullptr;
    editing::Ruler *m_horzRuler = nullptr;
    editing::Ruler *m_vertRuler = nullptr;
    QScrollArea *m_scrollBox = nullptr;
    editing::CardPanelView *m_cardPanel = nullptr;
    int m_mergedRecord = 0;
    // An insertion tool's press: where it began, while the button is down.
    std::optional<QPoint> m_insertFrom;
    bool m_closeAccepted = false;
};

} // namespace document
