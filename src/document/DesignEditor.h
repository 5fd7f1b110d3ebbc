#pragma once
// The editing of one open design without a window: the selection and its frame, and every
// command that changes the design — inserting, deleting and pasting objects, applying
// properties, aligning, restacking, margins and background, moves by mouse or keys, undo
// and redo. Each command records its undo entries, marks the design modified and reports
// through `changed`; views follow the editor, the selection and the surface through their
// signals. The document window feeds it mouse events and runs the dialogs; tests drive it
// directly.

#include "editing/PropertyRules.h"
#include "model/TDOChangeStack.h"
#include "platform/LogFont.h"
#include "platform/Picture.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QRect>
#include <QVector>
#include <optional>

namespace model {
class SurfaceItem;
}
namespace editing {
class Selection;
class TStretchHandle;
} // namespace editing
namespace settings {
struct TAppOptions;
}

namespace document {

class DesignDocument;

// The tools of the main window's tool group, in their order there.
enum Tool { ToolSelect, ToolText, ToolGraphic, ToolLine, ToolBox, ToolRoundBox, ToolEllipse, ToolOle };

class DesignEditor : public QObject {
    Q_OBJECT
public:
    // The size of an object inserted with a click, in surface pixels.
    static constexpr int kDefaultWidth = 120;
    static constexpr int kDefaultHeight = 30;

    explicit DesignEditor(DesignDocument *document, QObject *parent = nullptr);
    ~DesignEditor() override;

    DesignDocument *document() const { return m_doc; }
    editing::Selection *selection() const { return m_selection; }
    editing::TStretchHandle *handles() const { return m_handles; }

    // Takes the options the editor follows: SaveProperties, and the frame's snapping (the
    // surface's grid step when SnapToGrid is on, else 1).
    void applyOptions(const settings::TAppOptions &options);
    bool saveProperties() const { return m_saveProperties; }

    // ---- selecting ----
    // A click on an object with the select tool: without Shift it alone is selected, with
    // Shift it joins the selection. The frame is locked when the object is, and a locked
    // selection stays locked when Shift adds to it.
    void clickObject(model::SurfaceItem *item, bool shift);
    // Every object of the surface; the frame is not locked, so locked objects can move.
    void SelectAll();
    void SelectNone();
    // The object list's choice: this object alone (null selects nothing), not locked.
    void selectOnly(model::SurfaceItem *item);
    // The first selected object, the one the property editor shows and changes.
    model::SurfaceItem *currentItem() const;

    // ---- moves and resizes with the mouse and the keys ----
    // Before a drag of the frame may begin: the selected objects' bounds are noted.
    void HandlesMouseDown();
    // After the frame was released: one bounds entry per object that moved; the design is
    // marked modified even when nothing moved.
    void HandlesMouseUp();
    // The arrow keys move the selection by a pixel, each move an undo entry. True when the
    // key is an arrow key and something is selected (a locked selection stays put).
    bool moveByKey(int key);

    // ---- new objects ----
    // An object of the tool's kind (text, line, box, round box, ellipse) with the remembered
    // default properties: a click (an empty `area`) inserts it at the default size with its
    // top-left corner at the point, a drag fills the drawn rectangle. The new object is on
    // top and is the whole selection. Null for the other tools.
    model::SurfaceItem *insertObject(Tool tool, const QRect &area);
    // A graphic showing `picture` in its own proportions: at its own size, made smaller to
    // fit the card, placed at a click's point and kept on the card; or fitted into a drawn
    // rectangle. Null when no graphic can be made of the picture.
    model::SurfaceItem *insertGraphic(const plat::Picture &picture, const QRect &area);
    // The bounds such a graphic gets on a surface of `surface` size.
    static QRect graphicBounds(QSize pictureSize, const QRect &area, QSize surface);

    // ---- delete, copy and paste ----
    // Deletes the selected objects, last selected first, each with its undo entry.
    void Delete();
    // The records of the selected objects that can be stored, in selection order.
    QList<QByteArray> selectionRecords() const;
    // Pastes object records (the private clipboard block): each becomes a new object on top,
    // pulled into view; they become the selection. Returns how many were made.
    int pasteRecords(const QList<QByteArray> &records);
    // A picture from the clipboard as a new graphic near the top-left corner; 0 when no
    // graphic can be made of it.
    int pastePicture(const plat::Picture &picture);
    // Plain text as a new text object near the top-left corner (at most 1023 characters).
    int pasteText(const QString &text);

    // ---- properties ----
    // Writes the property editor's fields into the first selected object: the General
    // page's values through the selection frame (as a drag does; a locked frame does not
    // move), the flags, the text or shape properties; the frame takes the object's Locked
    // flag. Choosing a bar code whose bars would get no room grows the frame to a usable
    // height. One undo entry.
    void ApplyProperties(const editing::PropertyFields &fields);
    // The font dialog's font for the selected text; one undo entry. False for other kinds.
    bool applyFont(const plat::LogFont &font);
    // A new picture for the selected graphic; one undo entry. False for other kinds or an
    // empty picture (a graphic always holds one).
    bool applyPicture(const plat::Picture &picture);

    // ---- arrangement ----
    // One align operation (0-14) on the selection; one bounds entry per selected object.
    void AlignObjects(int operation);
    // Stretches the frame over the margin frame; one bounds entry per selected object.
    void FitToMargins();
    // Restack the selection (not while the frame is locked); no undo entry.
    void BringToFront();
    void SendToBack();
    // The region's margins in plain pixels, and its background picture (empty removes it);
    // no undo entry.
    void setMargins(int left, int right, int top, int bottom);
    void setBackground(const plat::Picture &picture);

    // ---- undo ----
    bool Undo();
    bool Redo();
    bool canUndo() const;
    bool canRedo() const;

    // The selected objects' rectangles in hundredths of an inch, in selection order.
    QVector<model::UnitRect> boundsSnapshot() const;

    // Which pages the property editor last showed for this design: ' ', 'T' text, 'G'
    // graphic, 'S' shape.
    char sheetKind() const { return m_sheetKind; }
    void setSheetKind(char kind) { m_sheetKind = kind; }

signals:
    // A command was carried out on the design (it may have changed objects, the stacking
    // order, margins, background or the undo history).
    void changed();
    // The selection frame was locked or unlocked.
    void lockChanged(bool locked);

private:
    void finishCommand();
    void recordBoundsChanges(const QVector<model::UnitRect> &before, bool onlyChanged);
    void setLocked(bool locked);
    void selectionChanged();
    void saveDefaultsOf(const model::SurfaceItem *item);
    model::SurfaceItem *newObjectFor(Tool tool, QPoint at);

    DesignDocument *m_doc;
    editing::Selection *m_selection;
    editing::TStretchHandle *m_handles;
    std::optional<QVector<model::UnitRect>> m_snapshot;
    bool m_saveProperties = true;
    char m_sheetKind = ' ';
};

} // namespace document
