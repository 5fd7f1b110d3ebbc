#pragma once
// The property editor's pages: every property of the one selected object of a design.
// The page set follows the object's kind: General plus Text and Text Properties for texts,
// Shape for lines, boxes, round boxes and ellipses, Graphic for graphics.
//
// The editor works on a design editor (a document and its selection). It fills itself
// when the selection changes, when the object it shows changes elsewhere (a drag, undo,
// alignment) and when the zoom changes. Lists, check boxes and buttons apply at once;
// fields the user types into apply when Enter is pressed, when the field is left or after
// a pause in typing, so one edit is one change and one undo entry.

#include "editing/PropertyRules.h"

#include <QByteArray>
#include <QComboBox>
#include <QMetaObject>
#include <QPointer>
#include <QTabWidget>
#include <QVector>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class QToolButton;

namespace settings {
struct TAppOptions;
}
namespace document {
class DesignEditor;
}
namespace model {
class SurfaceItem;
}
namespace render {
struct TextStyleControls;
}

namespace editing {

class ColorCombo;
class RadioGroup;

class TPropertyEditor : public QTabWidget {
    Q_OBJECT
public:
    // How long typing pauses before a typed field applies, in milliseconds.
    static constexpr int kTypingPause = 500;

    explicit TPropertyEditor(QWidget *parent = nullptr);
    ~TPropertyEditor() override;

    // What the editor needs of the main window: its options and its lists-filling flag.
    void setOptions(const settings::TAppOptions *options) { m_options = options; }
    void setListsFillingQuery(std::function<bool()> query) { m_listsFilling = std::move(query); }
    // The panel shown only while exactly one object is selected (the page control's parent
    // in the main window; may be null).
    void setPropertyPanel(QWidget *panel) { m_propertyPanel = panel; }
    // The line that names a field holding something that is not a number it takes; its
    // owner places it (it is hidden while there is nothing to say).
    QLabel *messageLabel() const { return m_message; }
    void setTypingPause(int ms);

    // The design the editor works on (null: none). Fills the pages from its selection.
    void attach(document::DesignEditor *editor);
    // Shows the object again after the design's data file changed (its field list).
    void dataFileChanged();
    document::DesignEditor *editor() const { return m_editor; }

    // Shows the selection. With resetPage the page of the object's kind is made active even
    // when the same kind was shown before.
    void FillPropertyEditor(bool resetPage);
    // Writes the fields into the selected object: one undo entry, the design modified.
    void ApplyProperties();
    // The Apply of every field: writes the text source, then ApplyProperties.
    void ApplyBtnClick();
    // Applies what was typed and not yet applied (Enter, leaving a field, a pause, or the
    // selection about to change).
    void applyTyping();
    bool typingPending() const { return m_typingPending; }
    // The font dialog and the picture dialog of the selected object.
    bool ChooseFont();
    bool ChoosePicture();

    // The fields as they stand (tests and the apply).
    PropertyFields readFields() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildGeneralSheet();
    QWidget *buildTextSheet();
    QWidget *buildTextPropSheet();
    QWidget *buildShapeSheet();
    QWidget *buildGraphicSheet();
    void showPages(char kind);
    void fillGeneral(bool keepRefused);
    void fillText(const model::SurfaceItem *item);
    void fillShape(const model::SurfaceItem *item);
    void fillGraphic(const model::SurfaceItem *item);
    void selectFontFace(const QString &face);
    void bindStyleModel(const render::TextStyleControls &c);
    render::TextStyleControls styleModel() const;
    bool guarded() const;
    void setMemoText(const QString &text);
    QString memoText() const;
    void itemChanged(model::SurfaceItem *item);
    void refill();

    // Typed fields.
    void typed();
    void numberField(QLineEdit *edit, const QString &name, int low, int high);
    bool checkNumbers();

    // Change handlers.
    void PropertyKeyPress();
    void FontSizeComboActivated();
    void TextRotationEditChange();
    void TextStyleComboChange();
    // Another type or sub-style: the lists that depend on it follow (a QR code gets its
    // error correction), keeping the other choices, then the properties apply.
    void TextParam1ComboChange();
    void FontBtnClick();
    void GraphicPictureBtnClick();
    void TextRadiosClick(QRadioButton *chosen);
    void VarTextBtnClick();
    // Links another data file (the document's link command) and lists its fields.
    void DBFileBtnClick();
    void PickTextBtnClick();
    // "Insert vCard...": a contact card for a QR code becomes the text.
    void VCardBtnClick();
    void SymbolBtnClick();
    void enableSourceControls();
    void writeTextSource();
    void readTextSource(const QStringList &lines, bool hasDataFile);
    // The fields of the document's data file into DBFieldCombo (the name is the item's
    // data, the text adds the first record's value), nothing selected.
    void fillFieldList();
    void showCounterText();
    void rotationStep(int delta);

    const settings::TAppOptions *m_options = nullptr;
    std::function<bool()> m_listsFilling;
    QPointer<QWidget> m_propertyPanel;
    QPointer<document::DesignEditor> m_editor;
    QVector<QMetaObject::Connection> m_connections;
    bool m_binding = false;  // the style lists are being rebuilt
    bool m_filling = false;  // the fields are being filled from the object
    bool m_applying = false; // the fields are being written into the object
    bool m_typingPending = false;
    QTimer *m_typingTimer = nullptr;
    QLabel *m_message = nullptr;
    struct NumberField {
        QLineEdit *edit;
        QString name;
        int low, high;
    };
    QVector<NumberField> m_numberFields;

    QWidget *m_generalSheet, *m_textSheet, *m_textPropSheet, *m_shapeSheet, *m_graphicSheet;
    // General
    QLineEdit *m_left, *m_top, *m_width, *m_height;
    QCheckBox *m_nonPrinting, *m_locked;
    QPushButton *m_applyBtn;
    // Text
    QRadioButton *m_singleRadio, *m_varRadio, *m_counterRadio, *m_dbRadio;
    QPlainTextEdit *m_memo;
    QPushButton *m_pickTextBtn, *m_symbolBtn, *m_vcardBtn = nullptr, *m_varTextBtn, *m_dbFileBtn;
    QListWidget *m_varTextList;
    QLineEdit *m_counterLength, *m_counterStart;
    QComboBox *m_dbFieldCombo;
    // Text properties
    QComboBox *m_fontCombo, *m_fontSizeCombo;
    QPushButton *m_fontBtn;
    ColorCombo *m_textFG, *m_textBG;
    QCheckBox *m_bold, *m_italic, *m_underline, *m_strikeout;
    QComboBox *m_styleCombo, *m_param1, *m_param2, *m_param3;
    QLabel *m_param1Label, *m_param2Label, *m_param3Label;
    QComboBox *m_shadowDX, *m_shadowDY;
    QLineEdit *m_rotation;
    RadioGroup *m_justify;
    // Shape
    ColorCombo *m_shapeFG, *m_shapeBG;
    QLabel *m_shapeBGLabel;
    QComboBox *m_lineSize;
    RadioGroup *m_shapeStyle, *m_lineType;
    // Graphic
    QLabel *m_picType, *m_picSize, *m_picDepth, *m_picStoreSize;
    QWidget *m_picPropPanel;
    QPushButton *m_pictureBtn;
};

} // namespace editing
