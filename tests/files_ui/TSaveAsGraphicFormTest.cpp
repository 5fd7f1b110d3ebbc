// Save As Graphic from the main window's command: the dialog, its file dialog, the picture
// written and message 1003 when it cannot be.
#include "SaveAsFixture.h"

using namespace saveastests;
using testsupport::ModalAnswer;
using testsupport::ModalAnswerer;

// Choosing a name with no extension under type 0 appends .jpg and shows the JPEG options, which
// then shape the written file.
TEST_F(SaveAs, GraphicNamedWithoutExtensionTakesTheJpegTypeAndItsOptions)
{
    const QString base = dir.filePath(QStringLiteral("card"));
    ModalAnswer<files::TSaveAsGraphicForm> run([&](files::TSaveAsGraphicForm *dlg) {
        EXPECT_EQ(dlg->windowTitle(), "Save As Graphic");
        // Before any file is chosen the OK button is disabled and the options group is hidden.
        EXPECT_FALSE(child<QPushButton>(dlg, "OkBtn")->isEnabled()) << "no file chosen yet";
        EXPECT_TRUE(child<QGroupBox>(dlg, "OptionsGroup")->isHidden());
        EXPECT_EQ(child<QSpinBox>(dlg, "QualityEdit")->value(), 75);
        EXPECT_FALSE(child<QCheckBox>(dlg, "ProgressiveCheck")->isChecked());
        chooseFile(dlg, base, 0);
        EXPECT_EQ(child<QLineEdit>(dlg, "FileEdit")->text(), base + ".jpg");
        EXPECT_FALSE(child<QGroupBox>(dlg, "OptionsGroup")->isHidden());
        child<QSpinBox>(dlg, "QualityEdit")->setValue(40);
        child<QCheckBox>(dlg, "ProgressiveCheck")->setChecked(true);
        child<QPushButton>(dlg, "OkBtn")->click();
    });
    trigger("SaveAsGraphicMI");
    ASSERT_TRUE(run.ran());
    QImageReader reader(base + ".jpg");
    EXPECT_EQ(reader.format(), "jpeg");
    // 350 x 200 units at the fixture's 200 % zoom gives 700 x 400 pixels.
    EXPECT_EQ(reader.size(), QSize(700, 400)) << "the region size times the zoom";
    const QByteArray bytes = testsupport::readFile(base + ".jpg");
    // FF C2 is the JPEG start-of-frame marker for a progressive image, so it appears only when the
    // Progressive box was honoured.
    EXPECT_TRUE(bytes.contains(QByteArray("\xFF\xC2", 2))) << "progressive frames";
    // The fixture's box was selected before the export, and the export leaves nothing selected.
    EXPECT_EQ(doc->selectedCount(), 0) << "the export starts with nothing selected";
    EXPECT_FALSE(doc->isModified());
}

// Types 1 and 3 append .bmp and .png and keep the JPEG options hidden.
TEST_F(SaveAs, GraphicOfAnotherTypeGetsThatTypesExtensionAndNoJpegOptions)
{
    const struct {
        int type;
        const char *extension;
        const char *format;
    } cases[] = {{1, ".bmp", "bmp"}, {3, ".png", "png"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.extension);
        // Each case writes its own file name, so a file left by the first case cannot satisfy the
        // second.
        const QString base = dir.filePath(QStringLiteral("card-%1").arg(c.type));
        ModalAnswer<files::TSaveAsGraphicForm> run([&](files::TSaveAsGraphicForm *dlg) {
            chooseFile(dlg, base, c.type);
            EXPECT_EQ(child<QLineEdit>(dlg, "FileEdit")->text(), base + c.extension);
            EXPECT_TRUE(child<QGroupBox>(dlg, "OptionsGroup")->isHidden());
            child<QPushButton>(dlg, "OkBtn")->click();
        });
        trigger("SaveAsGraphicMI");
        ASSERT_TRUE(run.ran());
        QImageReader reader(base + c.extension);
        EXPECT_EQ(reader.format(), c.format);
        EXPECT_EQ(reader.size(), QSize(700, 400));
    }
}

TEST_F(SaveAs, AGraphicThatCannotBeWrittenShowsMessage1003AndCancelWritesNothing)
{
    const QString bad = dir.filePath(QStringLiteral("no such folder/card.png"));
    ModalAnswer<files::TSaveAsGraphicForm> run([&](files::TSaveAsGraphicForm *dlg) {
        // setChosenFile sets the file and its type directly, without the file dialog, and here
        // names a folder that does not exist.
        dlg->setChosenFile(bad, 3);
        child<QPushButton>(dlg, "OkBtn")->click();
    });
    // Answers each message box with OK and records its text, so the count shows how many messages
    // were shown.
    ModalAnswerer boxes(QMessageBox::Ok, true);
    trigger("SaveAsGraphicMI");
    ASSERT_TRUE(run.ran());
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_EQ(boxes.texts.first(), files::resultMessage(1003));
    // Nothing is created, and the failed export leaves the document unmodified.
    EXPECT_FALSE(QFileInfo::exists(bad));
    EXPECT_FALSE(doc->isModified());

    const QString good = dir.filePath(QStringLiteral("cancelled.png"));
    ModalAnswer<files::TSaveAsGraphicForm> cancel([&](files::TSaveAsGraphicForm *dlg) {
        dlg->setChosenFile(good, 3);
        child<QPushButton>(dlg, "CancelBtn")->click();
    });
    trigger("SaveAsGraphicMI");
    ASSERT_TRUE(cancel.ran());
    EXPECT_FALSE(QFileInfo::exists(good));
    // Cancel writes nothing and shows no message: the count is still the one from the failure
    // above.
    EXPECT_EQ(boxes.texts.size(), 1);
}
