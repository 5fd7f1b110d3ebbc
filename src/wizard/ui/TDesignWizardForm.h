#pragma once
// The Design Wizard: what New shows. Five pages on the left (what to do, the template, the
// background, the business-card details, the finish), the live preview of the chosen
// template on the right, Back, Next/Finish, Cancel and Help below. The pages follow the
// wizard's flow (wizard/WizardFlow), the preview is a WizardPreview. The wizard works on an
// answer of its own and hands it over only when it closes with OK; Cancel leaves the
// caller's answer untouched.

#include "platform/ProgramFolder.h"
#include "wizard/WizardAnswer.h"
#include "wizard/WizardFlow.h"
#include "wizard/WizardPreview.h"

#include <QDialog>
#include <QImage>
#include <QStringList>
#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace editing {
class RadioGroup;
}

namespace wizard {

// The preview's card: the surface image at the preview zoom, placed by the wizard.
class PreviewCardPanel : public QWidget {
    Q_OBJECT
public:
    explicit PreviewCardPanel(QWidget *parent = nullptr);
    void setImage(const QImage &image);
    const QImage &image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QImage m_image;
};

class TDesignWizardForm : public QDialog {
    Q_OBJECT
public:
    // `answer` receives the wizard's answer when it closes with OK. `metric` picks the
    // metric template folder when there is one; `reduceColors` is the picture loader's
    // option for backgrounds.
    TDesignWizardForm(QWidget *owner, WizardAnswer *answer, bool metric, bool reduceColors,
                      const plat::ProgramFolder &folder = plat::ProgramFolder::current());
    ~TDesignWizardForm() override;

    Page page() const { return m_page; }
    const WizardPreview &preview() const { return m_preview; }
    // The preview area in the wizard's client coordinates.
    QRect previewAreaRect() const;

    void NextBtnClick();
    void BackBtnClick();
    void CategoryComboChange(int index);
    void TemplateListClick();
    void BackgroundListClick();
    void BackgroundBtnClick();
    void NoBackgroundBtnClick();
    void GetCardDataBtnClick();
    void ClearCardBtnClick();
    void Update2BtnClick();
    // Reads the selected template with the card page's values into the preview.
    void UpdatePreview();

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void buildPages();
    QWidget *buildOptionSheet();
    QWidget *buildTemplateSheet();
    QWidget *buildBackgroundSheet();
    QWidget *buildCardSheet();
    QWidget *buildFinishSheet();
    void FillCategories();
    void loadBackgroundIcon(int row);
    void showPage(Page page);
    void showPreview();
    CardFields cardFields() const;
    void setCardFields(const CardFields &card);
    QString selectedTemplatePath() const;

    WizardAnswer *m_answer; // the caller's, written on OK
    WizardAnswer m_work;    // the answer while the wizard runs
    bool m_metric;
    bool m_reduceColors;
    plat::ProgramFolder m_folder;
    WizardPreview m_preview;
    Page m_page = Page::Option;

    QWidget *m_leftPanel = nullptr;
    QWidget *m_previewBack = nullptr;
    PreviewCardPanel *m_cardPanel = nullptr;
    QStackedWidget *m_pages = nullptr;
    std::array<QWidget *, 5> m_sheets{};
    editing::RadioGroup *m_options = nullptr;
    QComboBox *m_categoryCombo = nullptr;
    QListWidget *m_templateList = nullptr;
    QListWidget *m_backgroundList = nullptr;
    QLineEdit *m_nameEdit = nullptr, *m_companyEdit = nullptr, *m_titleEdit = nullptr, *m_phoneEdit = nullptr,
              *m_faxEdit = nullptr, *m_emailEdit = nullptr;
    QPlainTextEdit *m_addressMemo = nullptr;
    std::array<QPlainTextEdit *, 4> m_userMemos{};
    QPushButton *m_backBtn = nullptr, *m_nextBtn = nullptr, *m_cancelBtn = nullptr, *m_helpBtn = nullptr;
};

} // namespace wizard
