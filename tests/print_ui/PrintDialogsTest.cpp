// The print dialog, the instructions for the second side, the preview window and the
// document's print command driven through its dialogs.
#include "print/ui/TPreviewForm.h"
#include "print/ui/PrintDesign.h"
#include "print/ui/TPrintForm.h"

#include "settings/TAppOptions.h"
#include "document/DesignDocument.h"
#include "model/SurfaceItem.h"
#include "model/TObjectData.h"

#include "ModalDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace print;

TEST(PrintForm, ControlsCaptionsAndDefaults)
{
    TPrintForm f(0, 10);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Print"));
    // Each control is looked up by its object name, so renaming a widget breaks this lookup as
    // well as any other code that finds it by name. The first constructor argument, 0 here, leaves
    // the All in DB File button hidden. The second, 10, becomes the up-down's upper bound.
    for (const char *name : {"OptionsGroup", "StartEdit", "StartUpDown", "QtyEdit", "IndividualRadio", "PagesRadio",
                             "SidePanel", "SideCombo", "AllInDBBtn", "InstructionsGroup", "TopFlipMemo", "SideFlipMemo",
                             "SingleSideMemo", "FlipPanel", "FlipCheck", "OkBtn", "CancelBtn", "HelpBtn"})
        EXPECT_NE(f.findChild<QWidget *>(QLatin1String(name)), nullptr) << name;
    EXPECT_EQ(f.StartEdit->text(), QStringLiteral("1"));
    EXPECT_EQ(f.StartUpDown->minimum(), 1);
    EXPECT_EQ(f.StartUpDown->maximum(), 10);
    EXPECT_TRUE(f.IndividualRadio->isChecked());
    EXPECT_EQ(f.SideCombo->count(), 3);
    EXPECT_EQ(f.SideCombo->itemText(0), QStringLiteral("Both Sides"));
    EXPECT_EQ(f.FlipCheck->text(), QStringLiteral("&Flip the paper the other way"));
    EXPECT_EQ(f.AllInDBBtn->text(), QStringLiteral("&All in DB File"));
    // isVisibleTo is used because the form is never shown; plain isVisible would be false for
    // every child of a hidden window.
    EXPECT_FALSE(f.AllInDBBtn->isVisibleTo(&f)) << "no data file records";
    for (QPlainTextEdit *m : {f.TopFlipMemo, f.SideFlipMemo, f.SingleSideMemo}) {
        EXPECT_TRUE(m->isReadOnly());
        EXPECT_FALSE(m->toPlainText().isEmpty());
    }
    // The up-down steps the start position.
    f.StartUpDown->setValue(4);
    // The up-down and the edit are linked: setting the up-down to 4 rewrites the edit's text to
    // "4".
    EXPECT_EQ(f.StartEdit->text(), QStringLiteral("4"));
}

// With 37 records the button is offered. A click switches back from pages to individual elements
// and writes the record count into the quantity.
TEST(PrintForm, AllInDbFileCountsElements)
{
    TPrintForm f(37, 10);
    EXPECT_TRUE(f.AllInDBBtn->isVisibleTo(&f));
    f.PagesRadio->setChecked(true);
    f.AllInDBBtn->click();
    EXPECT_TRUE(f.IndividualRadio->isChecked());
    EXPECT_EQ(f.QtyEdit->text(), QStringLiteral("37"));
}

// OK runs the same checks as CheckStartQuantity: start first, then quantity. On success a page
// count is written back as elements, so 3 pages of 10 become "30" in the edit. A failed check
// leaves the typed quantity untouched.
TEST(PrintForm, OkChecksInOrderAndCountsPagesAsElements)
{
    struct Case {
        QString start, qty;
        bool pages;
        QString error;
        QString qtyAfter;
    };
    const Case cases[] = {
        {QStringLiteral("11"), QStringLiteral("5"), false, QStringLiteral("Please enter a starting position between 1 and 10."), QStringLiteral("5")},
        {QStringLiteral("abc"), QStringLiteral("5"), false, QStringLiteral("Please enter a starting position between 1 and 10."), QStringLiteral("5")},
        {QStringLiteral("2"), QStringLiteral("0"), false, QStringLiteral("Please enter a valid quantity to print."), QStringLiteral("0")},
        {QStringLiteral("2"), QStringLiteral("3"), true, QString(), QStringLiteral("30")},
        {QStringLiteral("2"), QStringLiteral("3"), false, QString(), QStringLiteral("3")},
    };
    for (const Case &c : cases) {
        TPrintForm f(0, 10);
        QString shown;
        // The hook replaces the modal message box, so the test can read the message without a
        // dialog blocking it.
        f.showError = [&](const QString &m) { shown = m; };
        f.StartEdit->setText(c.start);
        f.QtyEdit->setText(c.qty);
        // Both radios are set explicitly: unchecking one exclusive radio does not check the other.
        f.PagesRadio->setChecked(c.pages);
        f.IndividualRadio->setChecked(!c.pages);
        f.OkBtnClick();
        EXPECT_EQ(shown, c.error) << c.start.toStdString() << "/" << c.qty.toStdString();
        // A failing check never accepts, so the result stays at the dialog's initial Rejected.
        EXPECT_EQ(f.result(), c.error.isEmpty() ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(f.QtyEdit->text(), c.qtyAfter);
    }
    // Unconvertible values fall back to 1 and one sheet.
    TPrintForm f(0, 10);
    // Neither edit converts. start() falls back to 1, and quantity() falls back to one sheet,
    // which is the 10 elements per sheet this form was built with.
    f.StartEdit->setText(QStringLiteral("x"));
    f.QtyEdit->setText(QStringLiteral("y"));
    EXPECT_EQ(f.start(), 1);
    EXPECT_EQ(f.quantity(), 10);
}

TEST(PrintForm, TheSecondSideKeepsTheElementCountOfTheFirst)
{
    // Pages were chosen: OK turns them into elements once. The same dialog, shown again
    // with the instructions for the second side, accepts those elements as they are, also
    // when a page count for so many elements would overflow.
    struct Case {
        const char *pages;
        const char *elements;
    };
    // 100000000 pages times 10 is 1000000000, which still fits an int. Treating that 1000000000 as
    // pages again would overflow, so a second conversion would be refused.
    for (const Case &c : {Case{"3", "30"}, Case{"100000000", "1000000000"}}) {
        TPrintForm f(0, 10);
        QString shown;
        f.showError = [&](const QString &m) { shown = m; };
        f.PagesRadio->setChecked(true);
        f.QtyEdit->setText(QString::fromLatin1(c.pages));
        f.OkBtnClick();
        ASSERT_EQ(f.result(), QDialog::Accepted);
        EXPECT_EQ(f.quantity(), QString::fromLatin1(c.elements).toInt());
        // Resetting the result makes the second OK's acceptance observable on its own, rather than
        // left over from the first click.
        f.setResult(QDialog::Rejected);
        // In second-side mode OK must take the quantity edit as elements as they stand, without
        // multiplying again.
        f.ShowInstructions(0, true);
        f.OkBtnClick();
        EXPECT_EQ(shown, QString()) << c.pages;
        EXPECT_EQ(f.result(), QDialog::Accepted) << c.pages;
        EXPECT_EQ(f.QtyEdit->text(), QString::fromLatin1(c.elements));
    }
}

TEST(PrintForm, InstructionsForTheSecondSide)
{
    // Flat card: the flip box is offered; each click swaps the two memos.
    TPrintForm flat(0, 10);
    // Argument 0 chooses the top-bottom memo, and true offers the flip box. In this mode the
    // options group and the one-sided note are hidden.
    flat.ShowInstructions(0, true);
    EXPECT_FALSE(flat.OptionsGroup->isVisibleTo(&flat));
    EXPECT_FALSE(flat.SingleSideMemo->isVisibleTo(&flat));
    EXPECT_TRUE(flat.FlipPanel->isVisibleTo(&flat));
    EXPECT_TRUE(flat.TopFlipMemo->isVisibleTo(&flat));
    EXPECT_FALSE(flat.SideFlipMemo->isVisibleTo(&flat));
    flat.FlipCheck->click();
    EXPECT_FALSE(flat.TopFlipMemo->isVisibleTo(&flat));
    EXPECT_TRUE(flat.SideFlipMemo->isVisibleTo(&flat));
    flat.FlipCheck->click();
    EXPECT_TRUE(flat.TopFlipMemo->isVisibleTo(&flat));

    // Side-fold card: left-right memo, never the flip box.
    TPrintForm fold(0, 5);
    // A side-fold card (1) always gets the left-right memo and no flip box, whatever the second
    // argument.
    fold.ShowInstructions(1, false);
    EXPECT_FALSE(fold.FlipPanel->isVisibleTo(&fold));
    EXPECT_TRUE(fold.SideFlipMemo->isVisibleTo(&fold));
    EXPECT_FALSE(fold.TopFlipMemo->isVisibleTo(&fold));
}

TEST(PrintForm, TheInstructionsShowTheirWholeText)
{
    // Each instruction text fits its box as the dialog comes up: nothing to scroll to.
    struct Case {
        int sideFold;
        bool flat;
    };
    for (const Case c : {Case{0, true}, Case{1, false}}) {
        SCOPED_TRACE(c.sideFold);
        TPrintForm f(0, 10);
        // The scroll range is only meaningful once the form is shown, exposed and its pending
        // layout events processed. Before that the memo has no final size.
        f.ShowInstructions(c.sideFold, c.flat);
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        QCoreApplication::processEvents();
        QPlainTextEdit *memo = c.sideFold == 0 ? f.TopFlipMemo : f.SideFlipMemo;
        ASSERT_TRUE(memo->isVisible());
        // A vertical scroll maximum of 0 means every line of the text fits inside the box.
        EXPECT_EQ(memo->verticalScrollBar()->maximum(), 0) << "lines hidden below the box";
        if (c.flat) {
            f.FlipCheck->click();
            QCoreApplication::processEvents();
            EXPECT_EQ(f.SideFlipMemo->verticalScrollBar()->maximum(), 0) << "after the flip box";
        }
    }
    // The one-sided note in the options page too.
    TPrintForm f(0, 10);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    QCoreApplication::processEvents();
    EXPECT_EQ(f.SingleSideMemo->verticalScrollBar()->maximum(), 0);
}

namespace {
// Device values for Letter at the given resolution with zero offsets, for example 100 dpi gives
// 850 x 1100 pixels.
DeviceValues letter(int dpi) { return DeviceValues{dpi, dpi, int(8.5 * dpi), 11 * dpi, 0, 0}; }
// Ten 3.5 x 2 inch cards per sheet in a 2 x 5 grid, 0.75 inch from the left and 0.5 inch from the
// top.
TTextOptions cards()
{
    TTextOptions o;
    o.Columns = 2;
    o.Rows = 5;
    o.ColumnWidth = 3.5;
    o.RowHeight = 2;
    o.MarginLeft = 0.75;
    o.MarginTop = 0.5;
    return o;
}
} // namespace

TEST(PreviewForm, NavigationLabelsAndTheEmptySecondView)
{
    TPreviewPrinter e;
    e.TextOptions = cards();
    e.InitNonGenerated(3, 20, letter(100));
    std::vector<int> drawnElements;
    // The callback only records element numbers, so the test can see which positions each page
    // view draws.
    e.OnDrawElement = [&](TPreviewPrinter &, int element, gdi::Canvas &, const QRect &) { drawnElements.push_back(element); };
    // The form is built for the engine already set to 3 pages. It opens on page 1, where the
    // previous and first buttons are disabled.
    TPreviewForm f(e, nullptr);
    f.resize(800, 900);
    for (const char *name : {"PrintSpeed", "FirstPageSpeed", "PrevPageSpeed", "NextPageSpeed", "LastPageSpeed",
                             "ZoomBox", "FitPageBut", "FitWidthBut", "GridBut", "ZoomCursorBut", "HandCursorBut",
                             "OnePageBut", "TwoPageBut", "CloseBut", "CurPageLabel", "ZoomLabel", "HintLabel"})
        EXPECT_NE(f.findChild<QWidget *>(QLatin1String(name)), nullptr) << name;
    EXPECT_EQ(f.ZoomBox->currentText(), QStringLiteral("Fit To Page"));
    EXPECT_TRUE(f.FitPageBut->isChecked());
    EXPECT_TRUE(f.ZoomCursorBut->isChecked());
    EXPECT_EQ(f.CurPageLabel->text(), QStringLiteral("Page 1 of 3"));
    EXPECT_FALSE(f.PrevPageSpeed->isEnabled());
    EXPECT_FALSE(f.FirstPageSpeed->isEnabled());
    EXPECT_TRUE(f.NextPageSpeed->isEnabled());

    f.LastPageSpeed->click();
    EXPECT_EQ(f.CurPageLabel->text(), QStringLiteral("Page 3 of 3"));
    EXPECT_FALSE(f.NextPageSpeed->isEnabled());
    EXPECT_TRUE(f.PrevPageSpeed->isEnabled());

    // Two pages on the last page: the first view draws page 3 (positions 1 and 2), the
    // second view has no page to draw.
    f.TwoPageBut->click();
    EXPECT_TRUE(f.pageView(1)->isVisibleTo(&f));
    drawnElements.clear();
    // grab() forces the view to paint now, which runs OnDrawElement for each element the view
    // draws.
    f.pageView(0)->grab();
    EXPECT_EQ(drawnElements, (std::vector<int>{1, 2}));
    drawnElements.clear();
    f.pageView(1)->grab();
    // On the last page the second view has no following page, so it draws nothing but stays
    // visible.
    EXPECT_TRUE(drawnElements.empty());
    EXPECT_TRUE(f.CloseBut->isEnabled());

    f.FirstPageSpeed->click();
    drawnElements.clear();
    f.pageView(1)->grab();
    // Back on page 1, the second view shows page 2 with all 10 positions of the grid.
    EXPECT_EQ(drawnElements.size(), 10u) << "the second view shows the next page";
}

TEST(PreviewForm, ZoomItemsAndTheZoomTool)
{
    TPreviewPrinter e;
    e.TextOptions = cards();
    e.InitNonGenerated(1, 10, letter(100));
    e.OnDrawElement = [](TPreviewPrinter &, int, gdi::Canvas &, const QRect &) {};
    TPreviewForm f(e, nullptr);
    // Index 6 of the zoom box is 100%. Picking it clears the fit-to-page button and sets the
    // label.
    f.ZoomBox->setCurrentIndex(6); // 100%
    EXPECT_DOUBLE_EQ(f.zoomFactor(), 1.0);
    EXPECT_FALSE(f.FitPageBut->isChecked());
    EXPECT_EQ(f.ZoomLabel->text(), QStringLiteral("100%"));
    const QSize view = f.pageView(0)->size();
    // A zoom-in click takes 19.9 to 20.15. From 20 upward a further click leaves the factor
    // unchanged. A zoom-out click at 0.25 also leaves it at 0.25.
    f.setZoomFactor(19.9);
    f.zoomClick(QPoint(10, 10), true, view);
    EXPECT_DOUBLE_EQ(f.zoomFactor(), 20.15);
    EXPECT_EQ(f.ZoomBox->currentText(), QStringLiteral("Custom"));
    f.zoomClick(QPoint(10, 10), true, view);
    EXPECT_DOUBLE_EQ(f.zoomFactor(), 20.15) << "20 or more: no further";
    f.setZoomFactor(0.25);
    f.zoomClick(QPoint(10, 10), false, view);
    EXPECT_DOUBLE_EQ(f.zoomFactor(), 0.25);
    f.FitWidthBut->click();
    EXPECT_EQ(f.ZoomBox->currentText(), QStringLiteral("Fit To Width"));
    EXPECT_TRUE(f.FitWidthBut->isChecked());
}

TEST(PreviewForm, FittingZoomFollowsTheShownAndResizedWindow)
{
    TPreviewPrinter e;
    e.TextOptions = cards();
    e.InitNonGenerated(1, 10, letter(100));
    e.OnDrawElement = [](TPreviewPrinter &, int, gdi::Canvas &, const QRect &) {};
    TPreviewForm f(e, nullptr);
    ASSERT_EQ(f.ZoomBox->currentText(), QStringLiteral("Fit To Page"));
    f.resize(600, 700);
    f.show();
    // The fitting zoom must be worked out after the window is exposed and laid out. Otherwise it
    // is based on the viewport's early size.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    QCoreApplication::processEvents();
    // The whole page fills the visible area in one direction (the zoom was worked out
    // from the viewport before the window was laid out: a page a few pixels high).
    auto fits = [&](const char *when) {
        SCOPED_TRACE(when);
        const QSize area = f.scrollBox()->viewport()->size();
        const QSize page = f.pageView(0)->size();
        EXPECT_LE(page.width(), area.width());
        EXPECT_LE(page.height(), area.height());
        // The limiting side must fill at least 85% of the viewport. For example, a page 510 wide
        // in a 600-wide area gives 85.
        EXPECT_GE(std::max(page.width() * 100 / area.width(), page.height() * 100 / area.height()), 85)
            << page.width() << "x" << page.height() << " in " << area.width() << "x" << area.height();
    };
    fits("shown");
    const QSize before = f.pageView(0)->size();
    f.resize(800, 1000);
    QCoreApplication::processEvents();
    fits("resized");
    // A larger window under Fit To Page recomputes the zoom, so the page view grows.
    EXPECT_GT(f.pageView(0)->height(), before.height());
    // A zoom the user chose stays as it is.
    f.ZoomBox->setCurrentIndex(6); // 100%
    // Once a fixed zoom is chosen, resizing the window must leave the page view's size alone.
    const QSize chosen = f.pageView(0)->size();
    f.resize(600, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.pageView(0)->size(), chosen);
    EXPECT_DOUBLE_EQ(f.zoomFactor(), 1.0);
}

TEST(PrintDesign, PrintsThroughTheDialogToThePrinterAndLeavesTheDesignAsItWas)
{
    QTemporaryDir dir;
    document::DesignDocument doc;
    ASSERT_EQ(doc.createBlank(layout::businessCardLayout(), 1), 1);
    model::SurfaceItem *box = doc.manager()->NewBox(10, 10);
    box->setBounds(10, 10, 100, 50);
    doc.setZoom(200, false);
    const QRect bounds = box->bounds();

    QPrinter &printer = sharedPrinter();
    // PDF output into a temporary directory lets the run go through the real printer path without
    // a physical device. The file's existence shows that something was printed.
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir.filePath(QStringLiteral("ui.pdf"));
    printer.setOutputFileName(pdf);

    // Confirm the print dialog with 2 pages from position 1.
    QTimer::singleShot(0, [] {
        auto *f = qobject_cast<TPrintForm *>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        f->PagesRadio->setChecked(true);
        f->QtyEdit->setText(QStringLiteral("2"));
        f->OkBtn->click();
    });
    settings::TAppOptions options;
    // The last argument false asks for printing rather than the preview. After printing, the
    // document's zoom, objects and bounds must be unchanged.
    EXPECT_TRUE(runPrintDialog(nullptr, doc, options, false));
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(doc.zoom(), 200);
    EXPECT_EQ(doc.surface()->count(), 1);
    EXPECT_EQ(doc.surface()->itemAt(0)->bounds(), bounds);
    // The region on screen was saved into its slot first.
    EXPECT_EQ(doc.manager()->slot(0).objectCount, 1);

    // Cancel prints nothing.
    QFile::remove(pdf);
    QTimer::singleShot(0, [] {
        // The cast is checked so the timer does nothing if no print form is open.
        if (auto *f = qobject_cast<TPrintForm *>(QApplication::activeModalWidget()))
            f->CancelBtn->click();
    });
    // Cancel makes the command return false, and no PDF is written.
    EXPECT_FALSE(runPrintDialog(nullptr, doc, options, false));
    EXPECT_FALSE(QFile::exists(pdf));
}

// A layout whose margins or gaps put cards beyond the edge of the sheet (here a column gap
// of 0xFFFFFFFF from a damaged file) would print or preview empty sheets: the command says
// why with the layout check's message, before the print dialog, and prints nothing.
TEST(PrintDesign, ALayoutThatPutsCardsOffTheSheetIsRefusedBeforeTheDialog)
{
    document::DesignDocument doc;
    layout::LayoutRecord l = layout::businessCardLayout();
    // The all-ones column gap puts the second column far beyond any sheet width.
    l.setColumnSpace(0xFFFFFFFFu);
    ASSERT_EQ(doc.createBlank(l, 1), 1);
    settings::TAppOptions options;
    for (const bool preview : {false, true}) {
        SCOPED_TRACE(preview ? "preview" : "print");
        // Every box is answered; any other dialog (the print dialog) is rejected and named.
        testsupport::ModalAnswerer answers(QMessageBox::Ok);
        EXPECT_FALSE(runPrintDialog(nullptr, doc, options, preview));
        // Exactly one message, the layout check's, must come up in both print and preview, before
        // any dialog.
        ASSERT_EQ(answers.texts.size(), 1) << answers.texts.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(answers.texts[0].toStdString(),
                  "Please enter valid layout settings before clicking OK.\n\nThe left margin, the width and the "
                  "space between columns put cards beyond the edge of the sheet.");
    }
}
