/*
 * Runs a five-page design wizard: choose what to do, pick a template by category, choose a
 * background, enter business-card details, then finish. The left panel stacks the pages, and a
 * card preview lies on a pane laid over the dialog's right side. nextStep and backPage decide the
 * page flow from the current page, the chosen option, whether a template is selected and the kind
 * of the last template read. NextBtnClick either applies the step's flags or copies the working
 * answer m_work into *m_answer and accepts. UpdatePreview feeds m_work and the preview area to
 * m_preview, and showPreview paints the rendered card. Background icons are read one list row per
 * event-loop turn.
 */
#include "wizard/ui/TDesignWizardForm.h"

#include "contacts/PersonalData.h"
#include "contacts/ui/TPDBForm.h"
#include "editing/ui/RadioGroup.h"
#include "pictures/ui/TPickPicForm.h"
#include "platform/LineBreaks.h"
#include "wizard/TemplateLibrary.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace wizard {

namespace {

// The wizard's size: the pages' panel on the left, the preview beside it.
constexpr int kClientWidth = 840;
// These match the fixed dialog size set in the constructor; the left panel takes kPanelWidth, and
// the preview pane takes the width to its right.
constexpr int kClientHeight = 520;
constexpr int kPanelWidth = 400;

// List items show a file or template name as their text; the full path is stored under this role.
constexpr int kPathRole = Qt::UserRole;
// The backgrounds' small pictures in their list: card-proportioned.
const QSize kIconSize(42, 24);

// The pane the preview's card lies on: the wizard's right side, edge to edge, with the
// card's shadow.
class PreviewBackPanel : public QWidget {
public:
    explicit PreviewBackPanel(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("PreviewPanel")); }
    // A QPointer reads as null once the card panel is deleted, so paintEvent then draws no shadow.
    QPointer<QWidget> card;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0xe6, 0xea, 0xef));
        p.setPen(QColor(0xc9, 0xd0, 0xd8));
        p.drawLine(0, 0, 0, height() - 1);
        p.drawLine(0, height() - 1, width() - 1, height() - 1);
        if (!card || !card->isVisible())
            return;
        p.setRenderHint(QPainter::Antialiasing);
        // The card and this pane are both children of the wizard, so the card's geometry is
        // shifted by this pane's position into the pane's own coordinates.
        const QRect r = card->geometry().translated(-pos());
        p.setPen(Qt::NoPen);
        // Builds the shadow from four rounded rectangles shifted 2 right and 3 down. The widest
        // one (i = 4) gets alpha 14 and the narrowest (i = 1) gets alpha 56, so the overlaps
        // darken toward the card's edge.
        for (int i = 4; i >= 1; --i) {
            p.setBrush(QColor(0, 0, 0, 14 * (5 - i)));
            p.drawRoundedRect(QRectF(r.adjusted(-i + 2, -i + 3, i + 2, i + 3)), i, i);
        }
    }
};

QLabel *titleLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("TitleLabel"));
    QFont f = label->font();
    f.setBold(true);
    // A font set in pixels reports a point size of -1, so its pixel size is scaled instead; for
    // example, 12 px becomes 15 px.
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * 1.25);
    else
        f.setPixelSize(f.pixelSize() * 5 / 4);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: #2b3a4a;"));
    label->setWordWrap(true);
    return label;
}

QLabel *noteLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

QPushButton *button(const char *name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // An auto-default button becomes the default while it has focus. Turning that off keeps Enter
    // going to Next, the one default button.
    b->setAutoDefault(false);
    return b;
}

QLineEdit *lineEdit(const char *name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

QPlainTextEdit *memo(const char *name, int lines, QWidget *parent)
{
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(QLatin1String(name));
    // Tab moves the focus to the next field instead of typing a tab character into the memo.
    m->setTabChangesFocus(true);
    const QFontMetrics fm(m->font());
    // Sizes the memo to exactly `lines` text lines. For example, 3 lines with a spacing of 16, a
    // document margin of 4 and a frame of 1 give 48 + 8 + 2 = 58 pixels.
    m->setFixedHeight(fm.lineSpacing() * lines + 2 * int(m->document()->documentMargin()) + 2 * m->frameWidth());
    return m;
}

// The memos show plain line feeds; the design's texts and the personal database keep CR LF.
QString fromMemo(const QPlainTextEdit *m) { return plat::toCrLf(m->toPlainText()); }

// The values a template of `kind` is read with: the card page's for a template made for
// business-card data, none for any other (its marker texts stay as they are).
std::array<QString, files::Substitution::kCount> valuesFor(const CardFields &card, int kind)
{
    files::Substitution s;
    if (kind == kBusinessCardKind)
        fillValues(s, card, kind);
    return s.values;
}

} // namespace

// ---- the preview's card ----

PreviewCardPanel::PreviewCardPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PreviewCardPanel"));
    // paintEvent fills its whole rectangle before drawing the image, so Qt need not clear the
    // background first. The panel stays hidden until showPreview has an image for it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    hide();
}

void PreviewCardPanel::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void PreviewCardPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The white fill covers any part of the panel that the image does not reach.
    p.fillRect(rect(), Qt::white);
    p.drawImage(0, 0, m_image);
}

// ---- the wizard ----

TDesignWizardForm::TDesignWizardForm(QWidget *owner, WizardAnswer *answer, bool metric, bool reduceColors,
                                     const plat::ProgramFolder &folder)
    : QDialog(owner), m_answer(answer), m_metric(metric), m_reduceColors(reduceColors), m_folder(folder)
{
    setObjectName(QStringLiteral("DesignWizardForm"));
    setWindowTitle(QStringLiteral("Design Wizard"));
    // Must come first: the loop below fills m_backgroundList, which buildPages creates.
    buildPages();
    // The backgrounds, none selected.
    for (const QString &path : backgrounds(m_folder)) {
        auto *item = new QListWidgetItem(QFileInfo(path).fileName(), m_backgroundList);
        item->setData(kPathRole, path);
        item->setToolTip(path);
    }
    // With no current row, no background counts as chosen until the user selects one.
    m_backgroundList->setCurrentRow(-1);
    // Small pictures of the backgrounds, read one by one once the wizard is up.
    QTimer::singleShot(0, this, [this] { loadBackgroundIcon(0); });
    showPage(Page::Option);
    // Fixing the size causes a resize, and resizeEvent places the preview pane from the panel's
    // laid-out geometry.
    setFixedSize(kClientWidth, kClientHeight);
}

TDesignWizardForm::~TDesignWizardForm() = default;

void TDesignWizardForm::buildPages()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(10, 10, 10, 10);
    root->setSpacing(8);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    root->addLayout(row, 1);

    m_leftPanel = new QWidget(this);
    m_leftPanel->setObjectName(QStringLiteral("LeftPanel"));
    m_leftPanel->setFixedWidth(kPanelWidth);
    auto *left = new QVBoxLayout(m_leftPanel);
    left->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(m_leftPanel);
    m_pages->setObjectName(QStringLiteral("Pages"));
    left->addWidget(m_pages);
    // showPage uses int(page) as the stack index, so this order must match the order of the Page
    // values.
    m_sheets = {buildOptionSheet(), buildTemplateSheet(), buildBackgroundSheet(), buildCardSheet(), buildFinishSheet()};
    for (QWidget *sheet : m_sheets)
        m_pages->addWidget(sheet);
    row->addWidget(m_leftPanel);

    // The preview's pane is laid over the wizard's right side (resizeEvent); the row keeps
    // its room.
    row->addStretch(1);
    auto *back = new PreviewBackPanel(this);
    m_previewBack = back;
    m_cardPanel = new PreviewCardPanel(this);
    // Lets the pane find the card so it can draw the card's shadow under it.
    back->card = m_cardPanel;

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    root->addWidget(line);
    auto *buttons = new QHBoxLayout;
    m_helpBtn = button("HelpBtn", QStringLiteral("&Help"), this);
    buttons->addWidget(m_helpBtn);
    buttons->addStretch();
    m_backBtn = button("BackBtn", QStringLiteral("&Back"), this);
    m_nextBtn = button("NextBtn", QStringLiteral("&Next"), this);
    m_nextBtn->setDefault(true);
    m_cancelBtn = button("CancelBtn", QStringLiteral("Cancel"), this);
    buttons->addWidget(m_backBtn);
    buttons->addWidget(m_nextBtn);
    buttons->addSpacing(10);
    buttons->addWidget(m_cancelBtn);
    root->addLayout(buttons);
    connect(m_backBtn, &QPushButton::clicked, this, &TDesignWizardForm::BackBtnClick);
    connect(m_nextBtn, &QPushButton::clicked, this, &TDesignWizardForm::NextBtnClick);
    // Cancel leaves *m_answer untouched, since only a closing Next writes it.
    connect(m_cancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget *TDesignWizardForm::buildOptionSheet()
{
    auto *sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("OptionSheet"));
    auto *v = new QVBoxLayout(sheet);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(titleLabel(QStringLiteral("STEP 1: Choose What to Do"), sheet));
    v->addSpacing(6);
    m_options = new editing::RadioGroup(QStringLiteral("What do you want to do?"),
                                        {QStringLiteral("Create a Design from a Template"),
                                         QStringLiteral("Pick a Layout and Create a Design from Scratch"),
                                         QStringLiteral("Open an Existing File")},
                                        sheet);
    m_options->setObjectName(QStringLiteral("OptionRadioGroup"));
    m_options->layout()->setContentsMargins(10, 8, 10, 8);
    m_options->layout()->setSpacing(8);
    // The template choice is preselected.
    m_options->setItemIndex(ChoiceTemplate);
    v->addWidget(m_options);
    v->addStretch();
    return sheet;
}

QWidget *TDesignWizardForm::buildTemplateSheet()
{
    auto *sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("TemplateSheet"));
    auto *v = new QVBoxLayout(sheet);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(titleLabel(QStringLiteral("STEP 2: Choose a Template"), sheet));
    v->addSpacing(6);
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("&Category:"), sheet);
    m_categoryCombo = new QComboBox(sheet);
    m_categoryCombo->setObjectName(QStringLiteral("CategoryCombo"));
    label->setBuddy(m_categoryCombo);
    row->addWidget(label);
    row->addWidget(m_categoryCombo, 1);
    v->addLayout(row);
    m_templateList = new QListWidget(sheet);
    m_templateList->setObjectName(QStringLiteral("TemplateList"));
    v->addWidget(m_templateList, 1);
    v->addWidget(
        noteLabel(QStringLiteral("Most templates listed should be used with a background, which you can select "
                                 "by clicking the Next button below."),
                  sheet));
    // FillCategories blocks this signal while it refills the combo, then calls CategoryComboChange
    // once itself.
    connect(m_categoryCombo, &QComboBox::currentIndexChanged, this, &TDesignWizardForm::CategoryComboChange);
    connect(m_templateList, &QListWidget::itemSelectionChanged, this, &TDesignWizardForm::TemplateListClick);
    return sheet;
}

QWidget *TDesignWizardForm::buildBackgroundSheet()
{
    auto *sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("BackgroundSheet"));
    auto *v = new QVBoxLayout(sheet);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(titleLabel(QStringLiteral("STEP 3: Select a Background"), sheet));
    v->addSpacing(6);
    m_backgroundList = new QListWidget(sheet);
    m_backgroundList->setObjectName(QStringLiteral("BackgroundList"));
    m_backgroundList->setIconSize(kIconSize);
    m_backgroundList->setSpacing(1);
    v->addWidget(m_backgroundList, 1);
    auto *row = new QHBoxLayout;
    auto *choose = button("BackgroundBtn", QStringLiteral("&Select  Background"), sheet);
    auto *clear = button("NoBackgroundBtn", QStringLiteral("&Clear Background"), sheet);
    row->addWidget(choose);
    row->addWidget(clear);
    row->addStretch();
    v->addLayout(row);
    v->addWidget(noteLabel(QStringLiteral("If you don't want a background just click the Next button."), sheet));
    // A background is chosen by selecting it (a click or the arrow keys), not by the list's
    // current row, which the list sets by itself when it takes the focus.
    connect(m_backgroundList, &QListWidget::itemSelectionChanged, this, [this] {
        // Clearing the selection also emits this signal, with nothing selected. That case is
        // ignored, so a cleared list never changes the preview's background.
        if (!m_backgroundList->selectedItems().isEmpty())
            BackgroundListClick();
    });
    connect(choose, &QPushButton::clicked, this, &TDesignWizardForm::BackgroundBtnClick);
    connect(clear, &QPushButton::clicked, this, &TDesignWizardForm::NoBackgroundBtnClick);
    return sheet;
}

QWidget *TDesignWizardForm::buildCardSheet()
{
    auto *sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("CardSheet"));
    auto *v = new QVBoxLayout(sheet);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(titleLabel(QStringLiteral("STEP 4: Enter Business Card Information"), sheet));
    v->addSpacing(4);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(5);
    // Puts a right-aligned label in column c and its field in column c + 1, spanning `span`
    // columns. Phone and FAX share row 3 with a span of 1 each; every other field spans columns 1
    // to 3.
    auto addRow = [&](int r, int c, const QString &text, QWidget *field, int span) {
        auto *label = new QLabel(text, sheet);
        label->setBuddy(field);
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        label->setContentsMargins(0, 3, 0, 0);
        grid->addWidget(label, r, c);
        grid->addWidget(field, r, c + 1, 1, span);
    };
    m_nameEdit = lineEdit("CardNameEdit", sheet);
    m_companyEdit = lineEdit("CardCompanyEdit", sheet);
    m_titleEdit = lineEdit("CardTitleEdit", sheet);
    m_phoneEdit = lineEdit("CardPhoneEdit", sheet);
    m_faxEdit = lineEdit("CardFaxEdit", sheet);
    m_emailEdit = lineEdit("CardEmailEdit", sheet);
    m_addressMemo = memo("CardAddressMemo", 3, sheet);
    const char *userNames[] = {"CardUser1Memo", "CardUser2Memo", "CardUser3Memo", "CardUser4Memo"};
    for (size_t i = 0; i < 4; ++i)
        m_userMemos[i] = memo(userNames[i], 2, sheet);
    addRow(0, 0, QStringLiteral("Name:"), m_nameEdit, 3);
    addRow(1, 0, QStringLiteral("Company:"), m_companyEdit, 3);
    addRow(2, 0, QStringLiteral("Title:"), m_titleEdit, 3);
    addRow(3, 0, QStringLiteral("Phone:"), m_phoneEdit, 1);
    addRow(3, 2, QStringLiteral("FAX:"), m_faxEdit, 1);
    addRow(4, 0, QStringLiteral("Email:"), m_emailEdit, 3);
    addRow(5, 0, QStringLiteral("Address:"), m_addressMemo, 3);
    for (int i = 0; i < 4; ++i)
        addRow(6 + i, 0, QStringLiteral("User %1:").arg(i + 1), m_userMemos[size_t(i)], 3);
    // Equal stretch on the two field columns splits the width evenly between Phone and FAX.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    v->addLayout(grid);
    v->addStretch();
    auto *row = new QHBoxLayout;
    auto *pick = button("GetCardDataBtn", QStringLiteral("&Pick"), sheet);
    pick->setToolTip(QStringLiteral("Take the details from a record of the personal database"));
    auto *clear = button("ClearCardBtn", QStringLiteral("&Clear"), sheet);
    auto *update = button("Update2Btn", QStringLiteral("&Update"), sheet);
    update->setToolTip(QStringLiteral("Show the details in the preview"));
    row->addWidget(pick);
    row->addWidget(clear);
    row->addStretch();
    row->addWidget(update);
    v->addLayout(row);
    // Pick, Clear and Update each end in UpdatePreview, so the preview follows the card's fields.
    connect(pick, &QPushButton::clicked, this, &TDesignWizardForm::GetCardDataBtnClick);
    connect(clear, &QPushButton::clicked, this, &TDesignWizardForm::ClearCardBtnClick);
    connect(update, &QPushButton::clicked, this, &TDesignWizardForm::Update2BtnClick);
    return sheet;
}

QWidget *TDesignWizardForm::buildFinishSheet()
{
    auto *sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("FinishSheet"));
    auto *v = new QVBoxLayout(sheet);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);
    v->addWidget(titleLabel(QStringLiteral("Congratulations...  Your Design is Complete!"), sheet));
    v->addWidget(
        noteLabel(QStringLiteral("Review the preview to the right and click the Back button to make changes or "
                                 "click the Finish button to create the design."),
                  sheet));
    v->addWidget(noteLabel(QStringLiteral("Once your design is created you can modify it by moving objects around, "
                                          "changing colors and changing/adding text, graphics and shapes, just like "
                                          "you were creating a design from scratch."),
                           sheet));
    v->addWidget(noteLabel(QStringLiteral("If you want to print your design on a paper stock with a different layout,  "
                                          "you can use the Switch To Different Layout command on the File menu to "
                                          "choose a layout that matches your paper stock."),
                           sheet));
    v->addStretch();
    return sheet;
}

void TDesignWizardForm::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    // The layout is activated first so that m_leftPanel's geometry is current before the pane is
    // placed from it.
    if (layout())
        layout()->activate();
    const QRect panel = m_leftPanel->geometry();
    const int left = panel.right() + 6;
    // The pane starts 6 px right of the panel, reaches the dialog's right edge, and runs from the
    // top to 6 px below the panel. lower() keeps it beneath the card panel.
    m_previewBack->setGeometry(left, 0, width() - left, panel.bottom() + 6);
    m_previewBack->lower();
    // The card is repainted only when the preview is shown.
    if (m_preview.isShown())
        showPreview();
}

// The area is derived from the left panel's geometry and the dialog's width, so it is valid only
// after layout.
QRect TDesignWizardForm::previewAreaRect() const { return previewArea(m_leftPanel->geometry(), width()); }

// ---- Next and Back ----

void TDesignWizardForm::showPage(Page page)
{
    // m_page is the input to nextStep and backPage, so it must always match the stack's visible
    // page.
    m_page = page;
    m_pages->setCurrentIndex(int(page));
    m_nextBtn->setText(nextCaption(page));
    m_backBtn->setEnabled(backEnabled(page));
}

void TDesignWizardForm::NextBtnClick()
{
    // An empty selected path is passed as "no template selected"; the kind is the one set by the
    // last preview update.
    const NextStep step = nextStep(m_page, m_options->itemIndex(), !selectedTemplatePath().isEmpty(),
                                   m_work.templateKind);
    if (step.close) {
        m_work.choice = step.choice;
        // Only the template choice keeps a background, and only one the preview marks as chosen.
        // Other choices drop both the template file and the background.
        if (step.choice == ChoiceTemplate) {
            m_work.substitution.background = m_preview.backgroundChosen() ? m_preview.background() : plat::Picture();
        } else {
            m_work.templateFile.clear();
            m_work.substitution.background = plat::Picture();
        }
        *m_answer = m_work;
        accept();
        return;
    }
    // The order matters: categories (and with them the template list) are filled before the
    // preview is updated, and values are cleared before the new page is shown.
    if (step.fillCategories)
        FillCategories();
    if (step.updatePreview)
        UpdatePreview();
    if (step.clearValues)
        clearValues(m_work.substitution);
    showPage(step.page);
}

void TDesignWizardForm::BackBtnClick() { showPage(backPage(m_page, m_work.templateKind)); }

// ---- categories and templates ----

void TDesignWizardForm::FillCategories()
{
    {
        // Blocking stops clear() and addItems() from firing CategoryComboChange once per change.
        // An empty list leaves the index at -1.
        const QSignalBlocker block(m_categoryCombo);
        m_categoryCombo->clear();
        m_categoryCombo->addItems(categories(m_folder, m_metric));
        m_categoryCombo->setCurrentIndex(m_categoryCombo->count() > 0 ? 0 : -1);
    }
    // Called once by hand because the signal was blocked. With index -1 it leaves the template
    // list empty.
    CategoryComboChange(m_categoryCombo->currentIndex());
}

void TDesignWizardForm::CategoryComboChange(int index)
{
    {
        // Blocked so that selecting row 0 does not update the preview; UpdatePreview runs once at
        // the end.
        const QSignalBlocker block(m_templateList);
        m_templateList->clear();
        if (index >= 0) {
            for (const TemplateEntry &t : templates(m_folder, m_metric, m_categoryCombo->itemText(index))) {
                auto *item = new QListWidgetItem(t.name, m_templateList);
                item->setData(kPathRole, t.path);
            }
        }
        if (m_templateList->count() > 0)
            m_templateList->setCurrentRow(0);
    }
    UpdatePreview();
}

void TDesignWizardForm::TemplateListClick() { UpdatePreview(); }

QString TDesignWizardForm::selectedTemplatePath() const
{
    const QList<QListWidgetItem *> selected = m_templateList->selectedItems();
    // The first selected item gives the path; with nothing selected the result is empty.
    return selected.isEmpty() ? QString() : selected.first()->data(kPathRole).toString();
}

// ---- the preview ----

void TDesignWizardForm::UpdatePreview()
{
    m_work.templateFile = selectedTemplatePath();
    const CardFields card = cardFields();
    // Activating the layout makes the panel's geometry, and so the preview area, correct even
    // before the first resize.
    if (layout())
        layout()->activate();
    const QRect area = previewAreaRect();
    // The values follow the kind of the template last read; when this template turns out
    // to be of another kind it is read once more, so that the preview shows what the new
    // design will hold.
    const int kindBefore = m_work.templateKind;
    // For example, if the last template read was of another kind, the values start empty. If
    // update() then reports a business-card template, the values are computed again with the
    // card's details and the template is read once more, so update() runs at most twice.
    m_work.substitution.values = valuesFor(card, kindBefore);
    m_preview.update(m_work, area);
    if (m_preview.isShown() && m_work.templateKind != kindBefore
        && valuesFor(card, m_work.templateKind) != m_work.substitution.values) {
        m_work.substitution.values = valuesFor(card, m_work.templateKind);
        m_preview.update(m_work, area);
    }
    showPreview();
}

void TDesignWizardForm::showPreview()
{
    // With no preview, the card is hidden and the pane repainted; its paintEvent skips the shadow
    // of a hidden card.
    if (!m_preview.isShown()) {
        m_cardPanel->hide();
        m_previewBack->update();
        return;
    }
    const QImage image = m_preview.render();
    // The card is placed at the preview fit's top-left corner, in the dialog's coordinates, and
    // sized to the rendered image.
    m_cardPanel->setGeometry(QRect(QPoint(m_preview.fit().left, m_preview.fit().top), image.size()));
    m_cardPanel->setImage(image);
    m_cardPanel->show();
    // Raised above the pane, which also lies over this region.
    m_cardPanel->raise();
    m_previewBack->update();
}

// ---- backgrounds ----

void TDesignWizardForm::loadBackgroundIcon(int row)
{
    QListWidgetItem *item = m_backgroundList->item(row);
    // A null item past the last row ends the chain of deferred calls; an empty list stops it at
    // once.
    if (!item)
        return;
    QImageReader reader(item->data(kPathRole).toString());
    const QSize size = reader.size();
    // Reads the image already scaled to fit 42 x 24 with its shape kept. For example, 1050 x 600
    // becomes 42 x 24, and 600 x 600 becomes 24 x 24, drawn 9 px in from the left.
    if (size.isValid() && !size.isEmpty())
        reader.setScaledSize(size.scaled(kIconSize, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    // A file that cannot be read gets no icon, but the chain still moves on to the next row.
    if (!image.isNull()) {
        QPixmap icon(kIconSize);
        icon.fill(Qt::transparent);
        QPainter p(&icon);
        const QRect r(QPoint((kIconSize.width() - image.width()) / 2, (kIconSize.height() - image.height()) / 2),
                      image.size());
        p.drawImage(r, image);
        p.setPen(QColor(0xb0, 0xb8, 0xc0));
        // The rectangle is shrunk by one pixel so the 1-pixel outline stays inside the image's
        // area.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.end();
        item->setIcon(icon);
    }
    QTimer::singleShot(0, this, [this, row] { loadBackgroundIcon(row + 1); });
}

void TDesignWizardForm::BackgroundListClick()
{
    const QList<QListWidgetItem *> selected = m_backgroundList->selectedItems();
    if (selected.isEmpty())
        return;
    const QListWidgetItem *item = selected.first();
    // The preview reads the file itself, reducing colors when the wizard was opened with that
    // setting.
    m_preview.chooseBackgroundFile(item->data(kPathRole).toString(), m_reduceColors);
    showPreview();
}

void TDesignWizardForm::BackgroundBtnClick()
{
    bool accepted = false;
    // The picker opens on the current background, and the flag tells whether it was accepted; a
    // cancelled pick changes nothing.
    const plat::Picture picture = pictures::pickPicture(this, m_preview.background(), true, &accepted, m_reduceColors);
    if (!accepted)
        return;
    m_preview.chooseBackground(picture);
    // The list no longer names what the preview shows.
    const QSignalBlocker block(m_backgroundList);
    m_backgroundList->setCurrentRow(-1);
    m_backgroundList->clearSelection();
    showPreview();
}

void TDesignWizardForm::NoBackgroundBtnClick()
{
    {
        const QSignalBlocker block(m_backgroundList);
        m_backgroundList->setCurrentRow(-1);
        m_backgroundList->clearSelection();
    }
    // The list is cleared under the blocker before the preview drops its background.
    m_preview.clearBackground();
    showPreview();
}

// ---- the card's details ----

CardFields TDesignWizardForm::cardFields() const
{
    CardFields c;
    c.name = m_nameEdit->text();
    c.company = m_companyEdit->text();
    c.title = m_titleEdit->text();
    // Memo text is converted to CR LF here; setCardFields converts it back to line feeds for
    // display.
    c.address = fromMemo(m_addressMemo);
    c.phone = m_phoneEdit->text();
    c.fax = m_faxEdit->text();
    c.email = m_emailEdit->text();
    for (size_t i = 0; i < 4; ++i)
        c.user[i] = fromMemo(m_userMemos[i]);
    return c;
}

void TDesignWizardForm::setCardFields(const CardFields &c)
{
    m_nameEdit->setText(c.name);
    m_companyEdit->setText(c.company);
    m_titleEdit->setText(c.title);
    m_addressMemo->setPlainText(plat::toLf(c.address));
    m_phoneEdit->setText(c.phone);
    m_faxEdit->setText(c.fax);
    m_emailEdit->setText(c.email);
    for (size_t i = 0; i < 4; ++i)
        m_userMemos[i]->setPlainText(plat::toLf(c.user[i]));
}

void TDesignWizardForm::GetCardDataBtnClick()
{
    const std::optional<QStringList> record = contacts::TPDBForm::PickRecord(this);
    if (!record)
        return;
    // fromRecord asks for values by field name. A name the personal database does not know (index
    // -1), or an index beyond the record's size, yields an empty string.
    setCardFields(CardFields::fromRecord([&record](const QString &name) {
        const int i = contacts::personalFieldIndex(name);
        return i >= 0 && i < record->size() ? record->at(i) : QString();
    }));
    UpdatePreview();
}

void TDesignWizardForm::ClearCardBtnClick()
{
    // A default CardFields empties every field, and the preview then shows the template without
    // the card's details.
    setCardFields(CardFields());
    UpdatePreview();
}

void TDesignWizardForm::Update2BtnClick() { UpdatePreview(); }

} // namespace wizard
