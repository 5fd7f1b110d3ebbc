/*
 * Shows the single selected object of an attached DesignEditor in tabbed pages: General, Text,
 * Text Properties, Shape or Graphic, chosen by the object's kind. FillPropertyEditor copies the
 * object's data into the controls. ApplyBtnClick writes the chosen text source into the line list,
 * reads every control into PropertyFields and passes them to the editor's ApplyProperties. Clicks
 * and list choices apply at once. Typed fields restart one single-shot timer, and the typing
 * applies on a pause, on Return, when the field loses focus, or before the selection changes. The
 * flags m_binding, m_filling and m_applying, checked through guarded(), keep the editor's own
 * control changes from being applied back into the object.
 */
#include "editing/ui/TPropertyEditor.h"

#include "document/DesignDocument.h"
#include "document/DesignEditor.h"
#include "editing/Selection.h"
#include "editing/TStretchHandle.h"
#include "editing/ui/ColorCombo.h"
#include "editing/ui/RadioGroup.h"
#include "model/SurfaceItem.h"
#include "model/TObjectData.h"
#include "model/TObjectManager.h"
#include "pictures/ui/TPickPicForm.h"
#include "platform/LineBreaks.h"
#include "render/TextStyles.h"
#include "settings/TAppOptions.h"
#include "vardata/TDataReader.h"
#include "vardata/TextForElement.h"
#include "vardata/TextSource.h"
#include "vardata/ui/LinkDataFile.h"
#include "vardata/ui/TChooseSymbolForm.h"
#include "vardata/ui/TPickTextForm.h"
#include "vardata/ui/TVCardForm.h"
#include "vardata/ui/TVarTextForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace editing {

namespace {

template <typename W>
W *named(W *w, const char *name)
{
    // Names the widget and hands it back, so creating and naming a control fit in one expression.
    w->setObjectName(QLatin1String(name));
    return w;
}


void bindCombo(QComboBox *combo, QLabel *label, const render::ComboModel &m, const render::LabelModel *lm)
{
    // Signals are blocked so that clearing and refilling the items does not fire
    // currentIndexChanged, which is wired to apply handlers.
    const QSignalBlocker block(combo);
    combo->clear();
    for (int i = 0; i < m.items.size(); ++i)
        combo->addItem(m.items.at(i), m.values.value(i));
    combo->setCurrentIndex(m.currentIndex);
    combo->setVisible(m.visible);
    // The style combo has no label, so its call passes both the label and the label model as null.
    if (label && lm) {
        label->setText(lm->text);
        label->setVisible(lm->visible);
    }
}

// Does the reverse of bindCombo: it captures the items, their int data, the current index and
// visibility as plain data for the render text-style functions.
render::ComboModel comboModel(const QComboBox *combo)
{
    render::ComboModel m;
    for (int i = 0; i < combo->count(); ++i)
        m.add(combo->itemText(i), combo->itemData(i).toInt());
    m.currentIndex = combo->currentIndex();
    // isHidden is used rather than isVisible, so a combo on a tab not currently shown still counts
    // as visible.
    m.visible = !combo->isHidden();
    return m;
}

} // namespace

TPropertyEditor::TPropertyEditor(QWidget *parent) : QTabWidget(parent)
{
    setObjectName(QStringLiteral("PropertyEditorPageControl"));
    m_message = named(new QLabel(this), "PropertyMessageLabel");
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("color: #a00000"));
    m_message->hide();
    // One timer serves every typed field. Each edit restarts it, and its timeout applies whatever
    // is pending.
    m_typingTimer = new QTimer(this);
    m_typingTimer->setSingleShot(true);
    // setTypingPause can change this interval later.
    m_typingTimer->setInterval(kTypingPause);
    connect(m_typingTimer, &QTimer::timeout, this, &TPropertyEditor::applyTyping);
    // Building the sheets checks radios and binds combos, which fires signals; m_binding makes
    // guarded() and the style handlers ignore them.
    m_binding = true;
    addTab(m_generalSheet = buildGeneralSheet(), QStringLiteral("General"));
    addTab(m_textSheet = buildTextSheet(), QStringLiteral("Text"));
    addTab(m_textPropSheet = buildTextPropSheet(), QStringLiteral("Text Properties"));
    addTab(m_shapeSheet = buildShapeSheet(), QStringLiteral("&Shape"));
    addTab(m_graphicSheet = buildGraphicSheet(), QStringLiteral("&Graphic"));
    // The editor starts with no object, so every page is hidden.
    showPages(' ');
    m_binding = false;
}

TPropertyEditor::~TPropertyEditor()
{
    // Cuts the links that attach made to the editor's selection, surface and document.
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
}

void TPropertyEditor::setTypingPause(int ms) { m_typingTimer->setInterval(ms); }

// ---------------------------------------------------------------- construction

// A field that takes whole numbers from `low` to `high`; `name` is how messages name it.
void TPropertyEditor::numberField(QLineEdit *edit, const QString &name, int low, int high)
{
    // The validator limits what can be typed. The list entry lets checkNumbers name the field and
    // its range in a message.
    edit->setValidator(new QIntValidator(low, high, edit));
    m_numberFields.append({edit, name, low, high});
}

QWidget *TPropertyEditor::buildGeneralSheet()
{
    auto *page = named(new QWidget, "GeneralSheet");
    auto *v = new QVBoxLayout(page);
    auto *size = new QGroupBox(QStringLiteral("&Size and Position"), page);
    auto *form = new QFormLayout(size);
    m_left = named(new QLineEdit(size), "GeneralLeftEdit");
    m_top = named(new QLineEdit(size), "GeneralTopEdit");
    m_width = named(new QLineEdit(size), "GeneralWidthEdit");
    m_height = named(new QLineEdit(size), "GeneralHeightEdit");
    form->addRow(QStringLiteral("&Left:"), m_left);
    form->addRow(QStringLiteral("&Top:"), m_top);
    form->addRow(QStringLiteral("&Width:"), m_width);
    form->addRow(QStringLiteral("&Height:"), m_height);
    // Hundredths of an inch: a little more than a metre either way.
    numberField(m_left, QStringLiteral("Left"), -9999, 9999);
    numberField(m_top, QStringLiteral("Top"), -9999, 9999);
    numberField(m_width, QStringLiteral("Width"), 0, 9999);
    numberField(m_height, QStringLiteral("Height"), 0, 9999);
    v->addWidget(size);
    auto *ext = new QGroupBox(QStringLiteral("Extended Style"), page);
    auto *ev = new QVBoxLayout(ext);
    m_nonPrinting = named(new QCheckBox(QStringLiteral("&Non-Printing"), ext), "GeneralNonPrintingCheck");
    m_locked = named(new QCheckBox(QStringLiteral("&Locked"), ext), "GeneralLockedCheck");
    ev->addWidget(m_nonPrinting);
    ev->addWidget(m_locked);
    v->addWidget(ext);
    m_applyBtn = named(new QPushButton(QStringLiteral("&Apply"), page), "ApplyBtn");
    m_applyBtn->setDefault(true);
    m_applyBtn->hide();
    v->addStretch();

    // The event filter catches focus-out and Return. textEdited fires only on user typing, so
    // setText calls made while filling never start the timer.
    for (QLineEdit *e : {m_left, m_top, m_width, m_height}) {
        e->installEventFilter(this);
        connect(e, &QLineEdit::textEdited, this, &TPropertyEditor::typed);
    }
    // clicked is not sent by setChecked, so filling the check boxes applies nothing; only a user
    // click applies at once.
    connect(m_nonPrinting, &QCheckBox::clicked, this, &TPropertyEditor::ApplyBtnClick);
    connect(m_locked, &QCheckBox::clicked, this, &TPropertyEditor::ApplyBtnClick);
    connect(m_applyBtn, &QPushButton::clicked, this, &TPropertyEditor::ApplyBtnClick);
    return page;
}

QWidget *TPropertyEditor::buildTextSheet()
{
    auto *page = named(new QWidget, "TextSheet");
    auto *v = new QVBoxLayout(page);
    auto *group = new QGroupBox(QStringLiteral("Choose how to display the text..."), page);
    auto *g = new QGridLayout(group);
    m_singleRadio = named(new QRadioButton(QStringLiteral("Specify the &same text for all elements"), group),
                          "SingleTextRadio");
    m_memo = named(new QPlainTextEdit(group), "TextMemo");
    // Tab moves the focus instead of typing a tab character into the text.
    m_memo->setTabChangesFocus(true);
    m_pickTextBtn = named(new QPushButton(QStringLiteral("&Pick Text"), group), "PickTextBtn");
    m_symbolBtn = named(new QPushButton(QStringLiteral("&Symbol"), group), "SymbolBtn");
    m_vcardBtn = named(new QPushButton(QStringLiteral("Insert &vCard..."), group), "VCardBtn");
    m_varRadio = named(new QRadioButton(QStringLiteral("Specify a &list of text"), group), "VarTextRadio");
    m_varTextBtn = named(new QPushButton(QStringLiteral("&Edit..."), group), "VarTextBtn");
    m_varTextList = named(new QListWidget(group), "VarTextList");
    m_varTextList->hide();
    m_counterRadio = named(new QRadioButton(QStringLiteral("Use a &counter with a minimum of "), group),
                           "CounterRadio");
    m_counterLength = named(new QLineEdit(group), "CounterLengthEdit");
    m_counterStart = named(new QLineEdit(group), "CounterStartEdit");
    numberField(m_counterLength, QStringLiteral("The counter's digits"), 1, 100);
    numberField(m_counterStart, QStringLiteral("The counter's start"), 0, 999999999);
    m_dbRadio = named(new QRadioButton(QStringLiteral("Use a field from a &database"), group), "DBRadio");
    m_dbFieldCombo = named(new QComboBox(group), "DBFieldCombo");
    m_dbFileBtn = named(new QPushButton(QStringLiteral("DB File..."), group), "DBFileBtn");

    int row = 0;
    g->addWidget(m_singleRadio, row++, 0, 1, 3);
    // The memo spans three rows, beside the three buttons that fill it.
    g->addWidget(m_memo, row, 0, 3, 2);
    g->addWidget(m_pickTextBtn, row++, 2);
    g->addWidget(m_symbolBtn, row++, 2);
    g->addWidget(m_vcardBtn, row++, 2);
    g->addWidget(m_varRadio, row, 0, 1, 2);
    g->addWidget(m_varTextBtn, row++, 2);
    g->addWidget(m_counterRadio, row++, 0, 1, 3);
    auto *counterRow = new QHBoxLayout;
    counterRow->addWidget(m_counterLength);
    counterRow->addWidget(new QLabel(QStringLiteral("digits, starting at"), group));
    counterRow->addWidget(m_counterStart);
    g->addLayout(counterRow, row++, 0, 1, 3);
    g->addWidget(m_dbRadio, row++, 0, 1, 3);
    g->addWidget(m_dbFieldCombo, row, 0, 1, 2);
    g->addWidget(m_dbFileBtn, row++, 2);
    v->addWidget(group);
    v->addStretch();
    m_dbFieldCombo->setToolTip(QStringLiteral("The fields of the linked data file, with the first record's value"));
    connect(m_dbFileBtn, &QPushButton::clicked, this, &TPropertyEditor::DBFileBtnClick);

    m_memo->installEventFilter(this);
    m_counterLength->installEventFilter(this);
    m_counterStart->installEventFilter(this);
    // textChanged also fires on setPlainText, which is why setMemoText blocks the memo's signals.
    connect(m_memo, &QPlainTextEdit::textChanged, this, &TPropertyEditor::typed);
    for (QLineEdit *e : {m_counterLength, m_counterStart}) {
        // Each keystroke in a counter field redraws the memo preview, and the counter itself
        // applies after a pause.
        connect(e, &QLineEdit::textEdited, this, &TPropertyEditor::showCounterText);
        connect(e, &QLineEdit::textEdited, this, &TPropertyEditor::typed);
    }
    // A field choice applies at once. fillFieldList, readTextSource and the radio handler block
    // this signal while they set the list themselves.
    connect(m_dbFieldCombo, &QComboBox::currentIndexChanged, this, &TPropertyEditor::ApplyBtnClick);
    for (QRadioButton *r : {m_singleRadio, m_varRadio, m_counterRadio, m_dbRadio})
        connect(r, &QRadioButton::clicked, this, [this, r] { TextRadiosClick(r); });
    connect(m_varTextBtn, &QPushButton::clicked, this, &TPropertyEditor::VarTextBtnClick);
    connect(m_pickTextBtn, &QPushButton::clicked, this, &TPropertyEditor::PickTextBtnClick);
    connect(m_symbolBtn, &QPushButton::clicked, this, &TPropertyEditor::SymbolBtnClick);
    connect(m_vcardBtn, &QPushButton::clicked, this, &TPropertyEditor::VCardBtnClick);
    // setChecked does not emit clicked, so this starting state runs no handler.
    m_singleRadio->setChecked(true);
    enableSourceControls();
    return page;
}

namespace {
// A label whose mnemonic moves the focus to `buddy`.
QLabel *buddyLabel(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}
} // namespace

QWidget *TPropertyEditor::buildTextPropSheet()
{
    auto *page = named(new QWidget, "TextPropSheet");
    auto *g = new QGridLayout(page);
    int row = 0;
    m_fontCombo = named(new QComboBox(page), "TextFontCombo");
    m_fontCombo->addItems(QFontDatabase::families());
    m_fontBtn = named(new QPushButton(QStringLiteral("..."), page), "FontBtn");
    m_fontBtn->setMaximumWidth(28);
    m_fontSizeCombo = named(new QComboBox(page), "TextFontSizeCombo");
    m_fontSizeCombo->setEditable(true);
    m_fontSizeCombo->setInsertPolicy(QComboBox::NoInsert);
    // No completion: the box would complete a typed "1" to "10", which a pause would apply.
    m_fontSizeCombo->setCompleter(nullptr);
    // Offers sizes 6 to 48 in steps of 2, followed by an empty item.
    for (int s = 6; s <= 48; s += 2)
        m_fontSizeCombo->addItem(QString::number(s));
    m_fontSizeCombo->addItem(QString());
    // The validator goes on the combo's line edit, because that edit is what the user types into
    // and what checkNumbers reads.
    numberField(m_fontSizeCombo->lineEdit(), QStringLiteral("The font size"), 1, 999);
    g->addWidget(m_fontCombo, row, 0, 1, 3);
    g->addWidget(m_fontBtn, row, 3);
    g->addWidget(m_fontSizeCombo, row++, 4);

    m_textFG = named(new ColorCombo(page), "TextColorFGCombo");
    m_textBG = named(new ColorCombo(page), "TextColorBGCombo");
    g->addWidget(buddyLabel(QStringLiteral("Text &Color:"), m_textFG, page), row, 0);
    g->addWidget(m_textFG, row++, 1, 1, 4);
    g->addWidget(buddyLabel(QStringLiteral("&Shadow Color:"), m_textBG, page), row, 0);
    g->addWidget(m_textBG, row++, 1, 1, 4);

    m_bold = named(new QCheckBox(QStringLiteral("&Bold"), page), "BoldCheck");
    m_italic = named(new QCheckBox(QStringLiteral("&Italic"), page), "ItalicCheck");
    m_underline = named(new QCheckBox(QStringLiteral("&Underline"), page), "UnderlineCheck");
    m_strikeout = named(new QCheckBox(QStringLiteral("&Strikeout"), page), "StrikeoutCheck");
    g->addWidget(m_bold, row, 0, 1, 2);
    g->addWidget(m_italic, row++, 2, 1, 3);
    g->addWidget(m_underline, row, 0, 1, 2);
    g->addWidget(m_strikeout, row++, 2, 1, 3);

    m_styleCombo = named(new QComboBox(page), "TextStyleCombo");
    g->addWidget(new QLabel(QStringLiteral("Style"), page), row, 0);
    g->addWidget(m_styleCombo, row++, 1, 1, 4);
    m_param1Label = named(new QLabel(page), "TextParam1Label");
    m_param1 = named(new QComboBox(page), "TextParam1Combo");
    m_param2Label = named(new QLabel(page), "TextParam2Label");
    m_param2 = named(new QComboBox(page), "TextParam2Combo");
    m_param3Label = named(new QLabel(page), "TextParam3Label");
    m_param3 = named(new QComboBox(page), "TextParam3Combo");
    g->addWidget(m_param1Label, row, 0);
    g->addWidget(m_param1, row++, 1, 1, 4);
    g->addWidget(m_param2Label, row, 0);
    g->addWidget(m_param2, row++, 1, 1, 4);
    g->addWidget(m_param3Label, row, 0);
    g->addWidget(m_param3, row++, 1, 1, 4);

    auto *shadow = new QGroupBox(QStringLiteral("Shadow"), page);
    auto *sh = new QHBoxLayout(shadow);
    m_shadowDX = named(new QComboBox(shadow), "TextShadowDXCombo");
    m_shadowDY = named(new QComboBox(shadow), "TextShadowDYCombo");
    // Offsets run from -10 to 10, so an item's index is its offset plus 10: index 10 means no
    // offset, and fillText selects index ShadowDX + 10.
    for (int d = -10; d <= 10; ++d) {
        m_shadowDX->addItem(QString::number(d));
        m_shadowDY->addItem(QString::number(d));
    }
    m_shadowDX->setCurrentIndex(10);
    m_shadowDY->setCurrentIndex(10);
    sh->addWidget(new QLabel(QStringLiteral("X:"), shadow));
    sh->addWidget(m_shadowDX);
    sh->addWidget(new QLabel(QStringLiteral("Y:"), shadow));
    sh->addWidget(m_shadowDY);
    g->addWidget(shadow, row, 0, 2, 3);

    auto *rot = new QHBoxLayout;
    m_rotation = named(new QLineEdit(QStringLiteral("0"), page), "TextRotationEdit");
    // The field accepts ±3600, but the arrow buttons keep to 0 to 359. fillText shows the stored
    // Rotation divided by 10.
    numberField(m_rotation, QStringLiteral("The rotation"), -3600, 3600);
    auto *up = named(new QToolButton(page), "TextRotationUpBtn");
    up->setArrowType(Qt::UpArrow);
    auto *down = named(new QToolButton(page), "TextRotationDownBtn");
    down->setArrowType(Qt::DownArrow);
    rot->addWidget(new QLabel(QStringLiteral("Rotation:"), page));
    rot->addWidget(m_rotation);
    rot->addWidget(up);
    rot->addWidget(down);
    g->addLayout(rot, row++, 3, 1, 2);
    m_justify = named(new RadioGroup(QStringLiteral("&Justification"),
                                     {QStringLiteral("&Left"), QStringLiteral("&Center"), QStringLiteral("&Right")},
                                     page),
                      "TextJustifyRadioGroup");
    m_justify->setItemIndex(0);
    g->addWidget(m_justify, row++, 3, 1, 2);
    g->setRowStretch(row, 1);

    render::TextStyleControls c;
    // The style controls start out built for style value 1, before any object is shown.
    render::FillTextStyleControls(c, 1);
    bindStyleModel(c);

    connect(m_fontCombo, &QComboBox::currentIndexChanged, this, &TPropertyEditor::ApplyBtnClick);
    // A size picked from the list applies at once; a typed one like every typed field. The
    // list also reports a typed size that names one of its items when the field is left,
    // which is the typed change itself, not a second one.
    connect(m_fontSizeCombo, &QComboBox::activated, this, &TPropertyEditor::FontSizeComboActivated);
    connect(m_fontSizeCombo->lineEdit(), &QLineEdit::textEdited, this, &TPropertyEditor::typed);
    m_fontSizeCombo->lineEdit()->installEventFilter(this);
    for (ColorCombo *cc : {m_textFG, m_textBG})
        connect(cc, &QComboBox::currentIndexChanged, this, &TPropertyEditor::ApplyBtnClick);
    for (QCheckBox *b : {m_bold, m_italic, m_underline, m_strikeout})
        connect(b, &QCheckBox::clicked, this, &TPropertyEditor::ApplyBtnClick);
    for (QComboBox *cb : {m_shadowDX, m_shadowDY, m_param2, m_param3})
        connect(cb, &QComboBox::currentIndexChanged, this, &TPropertyEditor::ApplyBtnClick);
    // Param1 and the style combo have their own handlers because changing either one rebuilds the
    // other parameter lists before applying.
    connect(m_param1, &QComboBox::currentIndexChanged, this, &TPropertyEditor::TextParam1ComboChange);
    connect(m_justify, &RadioGroup::itemClicked, this, &TPropertyEditor::ApplyBtnClick);
    connect(m_styleCombo, &QComboBox::currentIndexChanged, this, &TPropertyEditor::TextStyleComboChange);
    // textChanged, rather than only textEdited, so the justification group's visibility also
    // follows fillText's setText and the arrow buttons.
    connect(m_rotation, &QLineEdit::textChanged, this, &TPropertyEditor::TextRotationEditChange);
    connect(m_rotation, &QLineEdit::textEdited, this, &TPropertyEditor::typed);
    m_rotation->installEventFilter(this);
    connect(up, &QToolButton::clicked, this, [this] { rotationStep(1); });
    connect(down, &QToolButton::clicked, this, [this] { rotationStep(-1); });
    connect(m_fontBtn, &QPushButton::clicked, this, &TPropertyEditor::FontBtnClick);
    return page;
}

QWidget *TPropertyEditor::buildShapeSheet()
{
    auto *page = named(new QWidget, "ShapeSheet");
    auto *g = new QGridLayout(page);
    m_shapeFG = named(new ColorCombo(page), "ShapeColorFGCombo");
    m_shapeBG = named(new ColorCombo(page), "ShapeColorBGCombo");
    m_shapeBGLabel = named(buddyLabel(QStringLiteral("&Background:"), m_shapeBG, page), "ShapeColorBGLabel");
    m_lineSize = named(new QComboBox(page), "ShapeLineSizeCombo");
    for (int i = 1; i <= 6; ++i)
        m_lineSize->addItem(QString::number(i));
    g->addWidget(buddyLabel(QStringLiteral("&Color:"), m_shapeFG, page), 0, 0);
    g->addWidget(m_shapeFG, 0, 1);
    g->addWidget(m_shapeBGLabel, 1, 0);
    g->addWidget(m_shapeBG, 1, 1);
    g->addWidget(buddyLabel(QStringLiteral("&Line Size:"), m_lineSize, page), 2, 0);
    g->addWidget(m_lineSize, 2, 1);
    m_shapeStyle = named(
        new RadioGroup(QStringLiteral("&Style"),
                       {QStringLiteral("&Normal"), QStringLiteral("&Filled"), QStringLiteral("&Shadow")}, page),
        "ShapeStyleRadioGroup");
    m_lineType = named(new RadioGroup(QStringLiteral("Line &Type"),
                                      {QStringLiteral("Horizontal ( - )"), QStringLiteral("Vertical ( | )"),
                                       QStringLiteral("Slanted Up ( / )"), QStringLiteral("Slanted Down ( \\ )")},
                                      page),
                       "ShapeLineTypeRadioGroup");
    g->addWidget(m_shapeStyle, 3, 0, 1, 2);
    g->addWidget(m_lineType, 4, 0, 1, 2);
    g->setRowStretch(5, 1);
    for (ColorCombo *cc : {m_shapeFG, m_shapeBG})
        connect(cc, &QComboBox::currentIndexChanged, this, &TPropertyEditor::ApplyBtnClick);
    connect(m_lineSize, &QComboBox::currentIndexChanged, this, &TPropertyEditor::ApplyBtnClick);
    connect(m_shapeStyle, &RadioGroup::itemClicked, this, &TPropertyEditor::ApplyBtnClick);
    connect(m_lineType, &RadioGroup::itemClicked, this, &TPropertyEditor::ApplyBtnClick);
    return page;
}

QWidget *TPropertyEditor::buildGraphicSheet()
{
    auto *page = named(new QWidget, "GraphicSheet");
    auto *v = new QVBoxLayout(page);
    auto *group = new QGroupBox(QStringLiteral("Properties"), page);
    auto *form = new QFormLayout(group);
    m_picType = named(new QLabel(group), "PicTypeLabel");
    m_picSize = named(new QLabel(group), "PicSizeLabel");
    form->addRow(QStringLiteral("Graphic Type:"), m_picType);
    form->addRow(QStringLiteral("Actual Size (pixels):"), m_picSize);
    m_picPropPanel = named(new QWidget(group), "PicPropPanel");
    auto *pf = new QFormLayout(m_picPropPanel);
    pf->setContentsMargins(0, 0, 0, 0);
    m_picDepth = named(new QLabel(m_picPropPanel), "PicColorDepthLabel");
    m_picStoreSize = named(new QLabel(m_picPropPanel), "PicStoreSizeLabel");
    pf->addRow(QStringLiteral("Color Depth:"), m_picDepth);
    pf->addRow(QStringLiteral("Size:"), m_picStoreSize);
    form->addRow(m_picPropPanel);
    v->addWidget(group);
    m_pictureBtn = named(new QPushButton(QStringLiteral("&Picture..."), page), "GraphicPictureBtn");
    v->addWidget(m_pictureBtn);
    v->addStretch();
    connect(m_pictureBtn, &QPushButton::clicked, this, &TPropertyEditor::GraphicPictureBtnClick);
    return page;
}

// ---------------------------------------------------------------- helpers

void TPropertyEditor::showPages(char kind)
{
    // General shows for every kind except ' ', each other page shows only for its own letter, and
    // ' ' hides them all.
    setTabVisible(indexOf(m_generalSheet), kind != ' ');
    setTabVisible(indexOf(m_textSheet), kind == 'T');
    setTabVisible(indexOf(m_textPropSheet), kind == 'T');
    setTabVisible(indexOf(m_shapeSheet), kind == 'S');
    setTabVisible(indexOf(m_graphicSheet), kind == 'G');
    // Switches to the kind's own page; for ' ' the current tab is left as it is.
    if (kind == 'T')
        setCurrentWidget(m_textSheet);
    else if (kind == 'S')
        setCurrentWidget(m_shapeSheet);
    else if (kind == 'G')
        setCurrentWidget(m_graphicSheet);
}

void TPropertyEditor::bindStyleModel(const render::TextStyleControls &c)
{
    bindCombo(m_styleCombo, nullptr, c.TextStyleCombo, nullptr);
    bindCombo(m_param1, m_param1Label, c.TextParam1Combo, &c.TextParam1Label);
    bindCombo(m_param2, m_param2Label, c.TextParam2Combo, &c.TextParam2Label);
    bindCombo(m_param3, m_param3Label, c.TextParam3Combo, &c.TextParam3Label);
}

render::TextStyleControls TPropertyEditor::styleModel() const
{
    render::TextStyleControls c;
    c.TextStyleCombo = comboModel(m_styleCombo);
    c.TextParam1Combo = comboModel(m_param1);
    c.TextParam2Combo = comboModel(m_param2);
    c.TextParam3Combo = comboModel(m_param3);
    // Each label is captured with its visibility, again using isHidden so a page not on screen
    // doesn't count as hidden.
    c.TextParam1Label = {m_param1Label->text(), !m_param1Label->isHidden()};
    c.TextParam2Label = {m_param2Label->text(), !m_param2Label->isHidden()};
    c.TextParam3Label = {m_param3Label->text(), !m_param3Label->isHidden()};
    return c;
}

bool TPropertyEditor::guarded() const
{
    // Returns true while the editor is binding, filling or applying itself, or when no design is
    // attached. Handlers that check it then do nothing.
    if (m_binding || m_filling || m_applying || !m_editor)
        return true;
    // A callback set from outside can also hold the editor off while its lists are filling.
    return m_listsFilling && m_listsFilling();
}

void TPropertyEditor::setMemoText(const QString &text)
{
    // The memo shows LF line ends while the object's text uses CRLF. Comparing the converted text
    // first avoids resetting the text, and the caret, when nothing has changed.
    const QString shown = plat::toLf(text);
    if (m_memo->toPlainText() == shown)
        return;
    // Signals are blocked so that text set here does not count as typing.
    const QSignalBlocker block(m_memo);
    m_memo->setPlainText(shown);
}

QString TPropertyEditor::memoText() const { return plat::toCrLf(m_memo->toPlainText()); }

// ---------------------------------------------------------------- the design

void TPropertyEditor::attach(document::DesignEditor *editor)
{
    // The same editor again needs no work. The exception is a null editor while connections
    // remain, which still runs through so those connections are cut.
    if (editor == m_editor && (editor || m_connections.isEmpty()))
        return;
    // What was typed for the design shown so far goes to that design.
    applyTyping();
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_editor = editor;
    if (editor) {
        document::DesignDocument *doc = editor->document();
        // aboutToChange flushes pending typing before the selection moves, so the typing lands on
        // the object it was typed for; changed then refills the pages.
        m_connections << connect(editor->selection(), &Selection::aboutToChange, this, &TPropertyEditor::applyTyping)
                      << connect(editor->selection(), &Selection::changed, this, &TPropertyEditor::refill)
                      << connect(doc->surface(), &model::SurfaceModel::itemChanged, this, &TPropertyEditor::itemChanged)
                      << connect(doc, &document::DesignDocument::zoomChanged, this, &TPropertyEditor::refill)
                      << connect(doc, &document::DesignDocument::destroyed, this, [this] { attach(nullptr); });
    }
    // The pages are refilled even when detaching; with no editor, FillPropertyEditor hides every
    // page.
    refill();
}

// false keeps the page the user is on when the new object is of the same kind.
void TPropertyEditor::refill() { FillPropertyEditor(false); }

void TPropertyEditor::dataFileChanged() { refill(); }

void TPropertyEditor::itemChanged(model::SurfaceItem *item)
{
    // The editor's own writing does not refill it (that would move the caret while the
    // user types); a change made elsewhere to the object shown does.
    if (m_applying || m_filling || !m_editor)
        return;
    // Only the single selected object is shown, so changes to any other object are ignored.
    if (item && item == m_editor->selection()->single())
        FillPropertyEditor(false);
}

// ---------------------------------------------------------------- filling

void TPropertyEditor::FillPropertyEditor(bool resetPage)
{
    // Anything typed and not applied belonged to what was shown before.
    m_typingTimer->stop();
    m_typingPending = false;
    m_message->hide();
    // With nothing attached, there is nothing to show.
    if (!m_editor) {
        if (m_propertyPanel)
            m_propertyPanel->hide();
        showPages(' ');
        return;
    }
    document::DesignEditor *ed = m_editor;
    m_filling = true;
    model::SurfaceItem *item = ed->selection()->single();
    // Without a single selected item that has data, only the panel hides and the kind resets to '
    // '; the tabs are left as they were.
    if (item && item->data()) {
        if (m_propertyPanel)
            m_propertyPanel->show();
        // false makes every General field get overwritten, even one still holding refused text.
        fillGeneral(false);
        const model::TObjectData *data = item->data();
        m_nonPrinting->setChecked(data->nonPrinting());
        m_locked->setChecked(data->locked());

        if (item->type() == model::SurfaceItem::Type::Image) {
            // The pages switch only when the kind changes or resetPage asks for it, so refilling
            // an object of the same kind keeps the user's current tab.
            if (resetPage || ed->sheetKind() != 'G') {
                showPages('G');
                ed->setSheetKind('G');
            }
            fillGraphic(item);
        } else if (data->isText()) {
            if (resetPage || ed->sheetKind() != 'T') {
                showPages('T');
                ed->setSheetKind('T');
            }
            fillText(item);
        } else if (data->isShape()) {
            if (resetPage || ed->sheetKind() != 'S') {
                showPages('S');
                ed->setSheetKind('S');
            }
            fillShape(item);
        } else if (ed->sheetKind() != ' ') {
            // Embedded objects show their position only.
            showPages(' ');
            // showPages(' ') hides General too, so General is shown again here by hand.
            setTabVisible(indexOf(m_generalSheet), true);
            setCurrentWidget(m_generalSheet);
            ed->setSheetKind(' ');
        }
    } else {
        if (m_propertyPanel)
            m_propertyPanel->hide();
        ed->setSheetKind(' ');
    }
    m_filling = false;
}

// The General page shows the selection frame, whose values it sets. With keepRefused a
// field holding something it does not take keeps it, beside the message about it.
void TPropertyEditor::fillGeneral(bool keepRefused)
{
    // The frame is in surface pixels at the current zoom, and frameUnits converts each of its
    // values using that zoom.
    const QRect frame = m_editor->handles()->frame();
    const int zoom = m_editor->document()->zoom();
    const int values[4] = {frame.x(), frame.y(), frame.width(), frame.height()};
    QLineEdit *edits[4] = {m_left, m_top, m_width, m_height};
    for (int i = 0; i < 4; ++i) {
        // A refused entry is kept so the user can still see and correct it next to the message
        // that checkNumbers showed.
        if (keepRefused && !edits[i]->hasAcceptableInput())
            continue;
        const QSignalBlocker block(edits[i]);
        edits[i]->setText(QString::number(frameUnits(values[i], zoom)));
    }
}

void TPropertyEditor::selectFontFace(const QString &face)
{
    // MatchFixedString compares case-insensitively, so "arial" finds "Arial".
    int index = m_fontCombo->findText(face, Qt::MatchFixedString);
    if (index < 0 && !face.isEmpty()) {
        // A face this machine does not have (a design from elsewhere, or a name the font
        // system only substitutes) is still the object's face: it is listed in its place.
        index = 0;
        // The face is inserted before the first family that sorts after it case-insensitively, or
        // at the end of the list if none does.
        while (index < m_fontCombo->count() && m_fontCombo->itemText(index).compare(face, Qt::CaseInsensitive) < 0)
            ++index;
        m_fontCombo->insertItem(index, face);
    }
    // An empty face leaves the index at -1 and clears the combo, which readFields then reads as no
    // face.
    m_fontCombo->setCurrentIndex(index);
}

void TPropertyEditor::fillText(const model::SurfaceItem *item)
{
    const model::TObjectData *d = item->data();
    // The list holds every line, while the memo shows only the first line, or nothing when there
    // are no lines.
    m_varTextList->clear();
    m_varTextList->addItems(d->Lines);
    setMemoText(d->Lines.value(0));
    enableSourceControls();

    // A text with no stored font is shown as Arial at 12 points.
    const plat::LogFont font = d->Font.value_or(plat::LogFont::fromPoints(QStringLiteral("Arial"), 12));
    selectFontFace(font.face());
    m_fontSizeCombo->setCurrentText(QString::number(font.points()));
    m_textFG->setColor(d->ColorFG);
    m_textBG->setColor(d->ColorBG);
    // Stored offsets from -10 to 10 map to indexes 0 to 20.
    m_shadowDX->setCurrentIndex(d->ShadowDX + 10);
    m_shadowDY->setCurrentIndex(d->ShadowDY + 10);
    // Rotation is stored in tenths of a degree, so 900 shows as 90; integer division also turns
    // 905 into 90.
    m_rotation->setText(QString::number(d->Rotation / 10));
    render::TextStyleControls c;
    render::FillTextStyleControls(c, d->TextStyle);
    bindStyleModel(c);
    // A weight of 600 or more counts as bold, so 700 checks the box and 400 clears it.
    m_bold->setChecked(font.weight >= 600);
    m_italic->setChecked(font.italic != 0);
    m_underline->setChecked(font.underline != 0);
    m_strikeout->setChecked(font.strikeOut != 0);
    m_justify->setItemIndex(threeWayIndex(d->Style));
    m_justify->setVisible(m_rotation->text() == QLatin1String("0"));
    // The field list is filled before the source is read, so a field marker can be matched against
    // the fields of the linked file.
    fillFieldList();
    readTextSource(d->Lines, m_dbFieldCombo->count() > 0);
}

void TPropertyEditor::fillShape(const model::SurfaceItem *item)
{
    const model::TObjectData *d = item->data();
    const bool line = d->Kind == model::ObjectKind::Line;
    // A line type outside 0 to 3 clears every button instead of checking one.
    if (line)
        m_lineType->setItemIndex(d->LineType >= 0 && d->LineType <= 3 ? d->LineType : -1);
    else
        m_shapeStyle->setItemIndex(threeWayIndex(d->Style));
    m_shapeStyle->setVisible(!line);
    m_shapeBG->setVisible(!line);
    m_shapeBGLabel->setVisible(!line);
    m_lineType->setVisible(line);
    // Sizes 1 to 6 select indexes 0 to 5; any other size leaves no item selected.
    m_lineSize->setCurrentIndex(d->LineSize - 1 >= 0 && d->LineSize - 1 < m_lineSize->count() ? d->LineSize - 1 : -1);
    m_shapeFG->setColor(d->ColorFG);
    m_shapeBG->setColor(d->ColorBG);
}

void TPropertyEditor::fillGraphic(const model::SurfaceItem *item)
{
    const PictureDescription p = describePicture(item->picture());
    m_picType->setText(p.type);
    // The colour depth and stored size show only when describePicture reports a bitmap.
    m_picPropPanel->setVisible(p.bitmap);
    m_picDepth->setText(p.colorDepth);
    m_picStoreSize->setText(p.storeSize);
    m_picSize->setText(p.size);
}

// ---------------------------------------------------------------- applying

PropertyFields TPropertyEditor::readFields() const
{
    PropertyFields f;
    f.left = m_left->text();
    f.top = m_top->text();
    f.width = m_width->text();
    f.height = m_height->text();
    f.nonPrinting = m_nonPrinting->isChecked();
    f.locked = m_locked->isChecked();
    // The lines come from the list, whose first line writeTextSource has already set to the chosen
    // source's text.
    for (int i = 0; i < m_varTextList->count(); ++i)
        f.lines << m_varTextList->item(i)->text();
    // A current index of -1 (see selectFontFace) gives an empty face instead of whatever text the
    // combo still shows.
    f.fontFace = m_fontCombo->currentIndex() >= 0 ? m_fontCombo->currentText() : QString();
    f.fontSize = m_fontSizeCombo->currentText();
    f.textColor = m_textFG->color();
    f.shadowColor = m_textBG->color();
    f.shadowDXIndex = m_shadowDX->currentIndex();
    f.shadowDYIndex = m_shadowDY->currentIndex();
    f.rotation = m_rotation->text();
    f.textStyle = render::ReadTextStyle(comboModel(m_styleCombo), comboModel(m_param1), comboModel(m_param2),
                                        comboModel(m_param3));
    f.bold = m_bold->isChecked();
    f.italic = m_italic->isChecked();
    f.underline = m_underline->isChecked();
    f.strikeOut = m_strikeout->isChecked();
    // These indexes can be -1 when a group has no button checked.
    f.justification = m_justify->itemIndex();
    f.lineType = m_lineType->itemIndex();
    f.shapeStyle = m_shapeStyle->itemIndex();
    f.lineSizeIndex = m_lineSize->currentIndex();
    f.shapeColor = m_shapeFG->color();
    f.shapeBackground = m_shapeBG->color();
    return f;
}

// Names the first field of the pages shown that holds something other than a whole
// number in its range; such a field keeps the object's value when the rest applies.
bool TPropertyEditor::checkNumbers()
{
    // Only enabled fields on visible pages are checked, so a disabled counter field or a hidden
    // Text page never raises the message.
    for (const NumberField &n : std::as_const(m_numberFields)) {
        if (!n.edit->isEnabled())
            continue;
        bool shown = false;
        for (int i = 0; i < count(); ++i)
            if (isTabVisible(i) && widget(i)->isAncestorOf(n.edit))
                shown = true;
        long long v = 0;
        if (!shown || (vardata::ParseWholeNumber(n.edit->text(), &v) && v >= n.low && v <= n.high))
            continue;
        // For example: "The rotation: enter a whole number from -3600 to 3600."
        m_message->setText(
            QStringLiteral("%1: enter a whole number from %2 to %3.").arg(n.name).arg(n.low).arg(n.high));
        m_message->show();
        // The check stops at the first failing field, so only one message shows at a time.
        return false;
    }
    m_message->hide();
    return true;
}

void TPropertyEditor::ApplyBtnClick()
{
    if (guarded())
        return;
    // Stopping the timer here keeps a pending pause from applying a second time.
    m_typingTimer->stop();
    m_typingPending = false;
    writeTextSource();
    ApplyProperties();
}

void TPropertyEditor::ApplyProperties()
{
    if (!m_editor || m_filling || m_applying || !m_editor->currentItem())
        return;
    // The result does not stop the apply: the message shows while all the fields are still passed
    // on.
    checkNumbers();
    PropertyFields f = readFields();
    // A text always keeps at least the memo's string.
    if (f.lines.isEmpty())
        f.lines << memoText();
    // While m_applying is set, guarded() and itemChanged ignore the signals caused by the write,
    // so the fields are not refilled under the caret.
    m_applying = true;
    m_editor->ApplyProperties(f);
    m_applying = false;
    // What the apply changed besides the fields (the frame of a bar code grown to show
    // its bars) shows at once.
    fillGeneral(true);
}

void TPropertyEditor::typed()
{
    if (guarded())
        return;
    // Each keystroke restarts the single-shot timer, so only a pause lasting the full interval
    // applies.
    m_typingPending = true;
    m_typingTimer->start();
}

void TPropertyEditor::applyTyping()
{
    // With nothing typed since the last apply, a focus-out or selection change applies nothing.
    if (!m_typingPending)
        return;
    m_typingPending = false;
    m_typingTimer->stop();
    ApplyBtnClick();
}

// ---------------------------------------------------------------- field handlers

bool TPropertyEditor::eventFilter(QObject *watched, QEvent *event)
{
    // The edits are the number fields and the font-size line edit. The memo is watched only for
    // focus-out, so Return still starts a new line in it.
    const bool isEdit = watched == m_left || watched == m_top || watched == m_width || watched == m_height
                        || watched == m_counterLength || watched == m_counterStart || watched == m_rotation
                        || watched == m_fontSizeCombo->lineEdit();
    if (event->type() == QEvent::FocusOut && (isEdit || watched == m_memo)) {
        applyTyping();
    } else if (event->type() == QEvent::KeyPress && isEdit) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            PropertyKeyPress();
            // The key is not passed on to the edit.
            return true; // swallowed
        }
    }
    return QTabWidget::eventFilter(watched, event);
}

void TPropertyEditor::PropertyKeyPress()
{
    // Return with nothing pending only rechecks the numbers, which shows or clears the message for
    // the current entries.
    if (m_typingPending)
        applyTyping();
    else
        checkNumbers();
}

void TPropertyEditor::FontSizeComboActivated()
{
    // A typed size that activated reports when the field is left is applied once, as the typing.
    if (m_typingPending) {
        applyTyping();
        return;
    }
    const model::SurfaceItem *item = m_editor ? m_editor->currentItem() : nullptr;
    const model::TObjectData *d = item ? item->data() : nullptr;
    // Picking the size the object already has applies nothing; for example, choosing 12 on a
    // 12-point text.
    if (d && d->Font && QString::number(d->Font->points()) == m_fontSizeCombo->currentText())
        return;
    ApplyBtnClick();
}

void TPropertyEditor::TextRotationEditChange()
{
    // Rotated text ignores justification.
    m_justify->setVisible(m_rotation->text() == QLatin1String("0"));
}

void TPropertyEditor::rotationStep(int delta)
{
    // Text that doesn't parse counts as 0, so the up arrow gives 1 and the down arrow gives 359.
    long long v = 0;
    if (!vardata::ParseWholeNumber(m_rotation->text(), &v))
        v = 0;
    long long next = v + delta;
    // The up-down runs from 0 to 359 and wraps around.
    if (next > 359)
        next = 0;
    else if (next < 0)
        next = 359;
    // setText fires TextRotationEditChange, which updates the justification group's visibility
    // before the apply.
    m_rotation->setText(QString::number(next));
    ApplyBtnClick();
}

void TPropertyEditor::TextStyleComboChange()
{
    // Set while the constructor builds the pages, so the first bind does not run this handler.
    if (m_binding)
        return;
    render::TextStyleControls c = styleModel();
    // A newly chosen style rebuilds its parameter lists from parameter index 0, with -1 for the
    // other two.
    render::SetupTextStyleParams(c, 0, -1, -1);
    bindStyleModel(c);
    ApplyBtnClick();
}

void TPropertyEditor::TextParam1ComboChange()
{
    if (m_binding)
        return;
    render::TextStyleControls c = styleModel();
    bool ok = false;
    // Param3's text is passed as a number when it parses as one; otherwise the combo's current
    // value is passed.
    const int third = c.TextParam3Combo.currentText().toInt(&ok);
    render::SetupTextStyleParams(c, c.TextParam1Combo.currentIndex, c.TextParam2Combo.currentValue(),
                                 ok ? third : c.TextParam3Combo.currentValue());
    // bindCombo blocks each combo's signals, so rebinding here does not re-enter this handler.
    bindStyleModel(c);
    ApplyBtnClick();
}

void TPropertyEditor::FontBtnClick()
{
    if (guarded())
        return;
    ChooseFont();
}

bool TPropertyEditor::ChooseFont()
{
    model::SurfaceItem *item = m_editor ? m_editor->currentItem() : nullptr;
    if (!item || !item->data() || !item->data()->isText())
        return false;
    // Pending typing is applied first, so the dialog starts from the font as the object now holds
    // it.
    applyTyping();
    const plat::LogFont current = item->data()->Font.value_or(plat::LogFont::fromPoints(QStringLiteral("Arial"), 12));
    QFontDialog dlg(current.toQFont(), this);
    dlg.setObjectName(QStringLiteral("FontDialog"));
    dlg.setOption(QFontDialog::DontUseNativeDialog);
    dlg.setOption(QFontDialog::ScalableFonts);
    // m_editor is checked again because the modal dialog runs the event loop, during which the
    // editor can be detached.
    if (dlg.exec() != QDialog::Accepted || !m_editor)
        return false;
    plat::LogFont chosen = plat::LogFont::fromQFont(dlg.selectedFont());
    // What the dialog does not set is kept as it was.
    chosen.escapement = current.escapement;
    chosen.orientation = current.orientation;
    chosen.charSet = current.charSet;
    return m_editor->applyFont(chosen);
}

void TPropertyEditor::GraphicPictureBtnClick()
{
    if (guarded())
        return;
    ChoosePicture();
}

bool TPropertyEditor::ChoosePicture()
{
    model::SurfaceItem *item = m_editor ? m_editor->currentItem() : nullptr;
    if (!item || !item->data() || item->type() != model::SurfaceItem::Type::Image)
        return false;
    applyTyping();
    bool accepted = false;
    // Without options, colour reduction defaults to true and the folder to empty.
    const plat::Picture picked = pictures::pickPicture(this, item->picture(), false, &accepted,
                                                       m_options ? m_options->ReduceColor : true,
                                                       m_options ? m_options->GraphicFolder : QString());
    // A graphic never exists without a picture: an empty result changes nothing.
    if (!accepted || picked.isNull() || !m_editor)
        return false;
    return m_editor->applyPicture(picked);
}

// ---------------------------------------------------------------- text sources

void TPropertyEditor::readTextSource(const QStringList &lines, bool hasDataFile)
{
    // The source kind is decided from the lines and from whether the field list has entries.
    const vardata::TextSourceView v = vardata::ReadTextSource(lines, hasDataFile);
    switch (v.kind) {
    case vardata::TextSourceKind::List: m_varRadio->setChecked(true); break;
    case vardata::TextSourceKind::Counter:
        m_counterLength->setText(v.counterLength);
        m_counterStart->setText(v.counterStart);
        m_counterRadio->setChecked(true);
        showCounterText();
        break;
    case vardata::TextSourceKind::Field: {
        m_dbRadio->setChecked(true);
        // An exact field-name match is tried first, then a case-insensitive one. With neither,
        // index -1 shows no field while the marker stays in the text.
        int index = m_dbFieldCombo->findData(v.fieldName);
        for (int i = 0; index < 0 && i < m_dbFieldCombo->count(); ++i)
            if (m_dbFieldCombo->itemData(i).toString().compare(v.fieldName, Qt::CaseInsensitive) == 0)
                index = i;
        // Signals are blocked so that selecting the field does not apply it back.
        const QSignalBlocker block(m_dbFieldCombo);
        m_dbFieldCombo->setCurrentIndex(index);
        break;
    }
    case vardata::TextSourceKind::Single: m_singleRadio->setChecked(true); break;
    }
    enableSourceControls();
    // The counter fields are emptied for every other source, so they never show a leftover
    // counter.
    if (!m_counterRadio->isChecked()) {
        m_counterLength->clear();
        m_counterStart->clear();
    }
}

// A counter's text box shows what the first element prints, not the counter's encoding.
void TPropertyEditor::showCounterText()
{
    // The length and start are encoded as a counter marker, and the memo shows what element 1
    // prints for it.
    const QString marker = vardata::CounterMarker(m_counterLength->text(), m_counterStart->text());
    setMemoText(vardata::TextForElement({marker}, 1));
}

void TPropertyEditor::writeTextSource()
{
    QString text;
    if (m_counterRadio->isChecked()) {
        text = vardata::CounterMarker(m_counterLength->text(), m_counterStart->text());
        showCounterText();
    } else if (m_dbRadio->isChecked() && m_dbFieldCombo->currentIndex() >= 0) {
        text = vardata::FieldMarker(m_dbFieldCombo->currentData().toString());
        setMemoText(text);
    } else {
        // With no field chosen (the marker names a field the file lacks) the text stays
        // exactly as it is.
        text = memoText();
    }
    if (m_varTextList->count() == 0)
        m_varTextList->addItem(text);
    else
        m_varTextList->item(0)->setText(text);
}

void TPropertyEditor::enableSourceControls()
{
    // Each radio enables only its own controls; for example, with the counter chosen, the memo and
    // its picking buttons are disabled.
    const bool single = m_singleRadio->isChecked();
    m_memo->setEnabled(single);
    m_pickTextBtn->setEnabled(single);
    m_vcardBtn->setEnabled(single);
    m_varTextBtn->setEnabled(m_varRadio->isChecked());
    m_counterLength->setEnabled(m_counterRadio->isChecked());
    m_counterStart->setEnabled(m_counterRadio->isChecked());
    m_dbFieldCombo->setEnabled(m_dbRadio->isChecked());
    m_dbFileBtn->setEnabled(m_dbRadio->isChecked());
}

void TPropertyEditor::TextRadiosClick(QRadioButton *chosen)
{
    if (!m_editor)
        return;
    // The controls change below without applying anything.
    m_filling = true;
    if (chosen == m_dbRadio) {
        // The question repeats until a file with fields is linked or it is answered No.
        while (m_dbFieldCombo->count() == 0) {
            const auto answer = QMessageBox::question(
                this, QStringLiteral("Confirm"),
                QStringLiteral(
                    "There is currently no DB file linked to this design.\n\nWould you like to link one now?"),
                QMessageBox::Yes | QMessageBox::No);
            if (answer != QMessageBox::Yes)
                break;
            // When linking succeeds the field list is refilled; a linked file with no fields asks
            // the question again.
            if (vardata::LinkDataFile(this, *m_editor->document()))
                fillFieldList();
        }
        // If no file with fields was linked, the choice falls back to single text.
        if (m_dbFieldCombo->count() == 0)
            m_singleRadio->setChecked(true);
    } else if (m_varTextList->count() > 1 && !m_varRadio->isChecked()) {
        const auto answer = QMessageBox::question(
            this, QStringLiteral("Confirm"),
            QStringLiteral("Unchecking the Variable Text option will erase all variable text items.\n\nAre you sure?"),
            QMessageBox::Yes | QMessageBox::No);
        if (answer == QMessageBox::Yes)
            m_varTextList->clear();
        else
            m_varRadio->setChecked(true);
    }
    enableSourceControls();
    if (!m_counterRadio->isChecked()) {
        m_counterLength->clear();
        m_counterStart->clear();
    }
    if (!m_dbRadio->isChecked()) {
        const QSignalBlocker block(m_dbFieldCombo);
        // The field choice is cleared with signals blocked, so it applies nothing.
        m_dbFieldCombo->setCurrentIndex(-1);
    }
    // Nothing is applied here; the new choice is written by the next apply.
    m_filling = false;
}

void TPropertyEditor::fillFieldList()
{
    // Signals stay blocked through the clear and the refill, so the list changes apply nothing.
    const QSignalBlocker block(m_dbFieldCombo);
    m_dbFieldCombo->clear();
    const vardata::TDataReader *reader = m_editor ? m_editor->document()->dataReader() : nullptr;
    // With no reader, or a reader whose file is not open, the list stays empty, which
    // TextRadiosClick treats as having no linked file.
    if (!reader || !reader->IsOpen())
        return;
    // Each field with its value in the first record as a hint.
    const QStringList &names = reader->FieldNames();
    for (int i = 0; i < names.size(); ++i) {
        // The hint is the first record's value, with its runs of whitespace folded to single
        // spaces.
        QString hint = reader->Value(1, i).simplified();
        // A value longer than 24 characters is cut to 23 characters plus an ellipsis; for example,
        // a 30-character value shows 23 characters and "…".
        if (hint.size() > 24)
            hint = hint.left(23) + QChar(0x2026);
        // The shown text carries the hint, while the item data holds the bare field name that
        // markers and findData use.
        m_dbFieldCombo->addItem(hint.isEmpty() ? names[i] : names[i] + QStringLiteral("  (") + hint + QLatin1Char(')'),
                                names[i]);
    }
    // No field is chosen after a refill.
    m_dbFieldCombo->setCurrentIndex(-1);
}

void TPropertyEditor::DBFileBtnClick()
{
    if (!m_editor || !vardata::LinkDataFile(this, *m_editor->document()))
        return;
    // The field list of the new file; the marker stays until a field is chosen.
    const QString marker = m_dbFieldCombo->currentData().toString();
    fillFieldList();
    const QSignalBlocker block(m_dbFieldCombo);
    // The same field is chosen in the new file if it has one, otherwise none, without applying.
    m_dbFieldCombo->setCurrentIndex(m_dbFieldCombo->findData(marker));
}

void TPropertyEditor::VarTextBtnClick()
{
    if (!m_editor)
        return;
    QStringList items;
    for (int i = 0; i < m_varTextList->count(); ++i)
        items << m_varTextList->item(i)->text();
    vardata::TVarTextForm form(items, m_options ? m_options->CustomTexts : QStringList(), this);
    const bool ok = form.exec() == QDialog::Accepted;
    const QStringList result = form.items();
    // m_editor is checked again after the dialog. A cancel or an empty result leaves the list as
    // it was.
    if (!m_editor || !ok || result.isEmpty())
        return;
    m_varTextList->clear();
    m_varTextList->addItems(result);
    setMemoText(result.first());
    ApplyBtnClick();
}

void TPropertyEditor::PickTextBtnClick()
{
    QString text;
    // The memo is left unchanged unless a text was picked.
    if (!vardata::TPickTextForm::pick(this, m_options ? m_options->CustomTexts : QStringList(), &text))
        return;
    setMemoText(text);
    ApplyBtnClick();
}

void TPropertyEditor::VCardBtnClick()
{
    // Nothing happens unless the form builds a text.
    if (const std::optional<QString> card = vardata::TVCardForm::BuildText(this)) {
        setMemoText(*card);
        ApplyBtnClick();
    }
}

void TPropertyEditor::SymbolBtnClick()
{
    vardata::TChooseSymbolForm form(this);
    if (form.exec() != QDialog::Accepted)
        return;
    const QChar c = form.chosenCharacter();
    // A null character means nothing was chosen.
    if (c.isNull())
        return;
    {
        // The face is set with signals blocked, so only the single apply below runs.
        const QSignalBlocker block(m_fontCombo);
        const int index = m_fontCombo->findText(form.chosenFont(), Qt::MatchFixedString);
        // A symbol font not found in the list leaves the face unchanged.
        if (index >= 0)
            m_fontCombo->setCurrentIndex(index);
    }
    setMemoText(QString(c));
    ApplyBtnClick();
}

} // namespace editing
