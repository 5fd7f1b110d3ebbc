// Save As Template from the main window's command: the dialog, its file dialog in the
// user's template folder, the template written and message 1003 when it cannot be.
#include "SaveAsFixture.h"

using namespace saveastests;
using testsupport::ModalAnswer;
using testsupport::ModalAnswerer;
// The template goes to the chosen path under the user's template root with the wizard kind picked
// in the dialog, becomes the document's file, and is then listed by the wizard under its folder.
TEST_F(SaveAs, TemplateGoesIntoTheUsersTemplateFolderWithItsKindAndTheWizardOffersIt)
{
    const QString root = wizard::userTemplateRoot(plat::ProgramFolder::current(), false);
    ASSERT_FALSE(root.isEmpty());
    // The subfolder must exist before the file dialog can save into it.
    ASSERT_TRUE(QDir().mkpath(root + "/Mine"));
    const QString chosen = root + "/Mine/Quill";
    ModalAnswer<files::TSaveAsTemplateForm> run([&](files::TSaveAsTemplateForm *dlg) {
        EXPECT_EQ(dlg->windowTitle(), "Save As Template");
        auto *kinds = child<QComboBox>(dlg, "WizardTypeCombo");
        // The kind list offers two entries, starting on "None".
        ASSERT_EQ(kinds->count(), 2);
        EXPECT_EQ(kinds->itemText(1), "Business Card Data");
        EXPECT_EQ(kinds->currentText(), "None");
        kinds->setCurrentIndex(1);
        bool answered = false;
        testsupport::onNextModal(dlg, [&](QWidget *w) {
            auto *files = qobject_cast<QFileDialog *>(w);
            ASSERT_NE(files, nullptr);
            answered = true;
            // The file dialog opens in the user's template root.
            EXPECT_EQ(QDir(files->directory().absolutePath()), QDir(root));
            files->selectFile(chosen);
            QMetaObject::invokeMethod(files, "accept");
        });
        child<QPushButton>(dlg, "ChooseFileBtn")->click();
        EXPECT_TRUE(answered);
        // The .cct extension is appended to the name chosen without one.
        EXPECT_EQ(child<QLineEdit>(dlg, "FileEdit")->text(), chosen + ".cct");
        child<QPushButton>(dlg, "OkBtn")->click();
    });
    // Marking the document modified first lets the test see that a successful save clears the
    // flag.
    doc->doc()->setModified(true);
    trigger("SaveAsTemplateMI");
    ASSERT_TRUE(run.ran());
    const QString file = chosen + ".cct";
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(doc->fileName(), file);
    EXPECT_EQ(doc->windowTitle(), file);
    EXPECT_FALSE(doc->isModified());
    // Choosing "Business Card Data" stores template kind 4 in the written layout.
    EXPECT_EQ(wizard::inspectTemplate(file).layout.TemplateKind(), 4);
    bool offered = false;
    // The wizard lists the new template by its base name and full path under "Mine".
    for (const wizard::TemplateEntry &t : wizard::templates(plat::ProgramFolder::current(), false, "Mine"))
        offered = offered || (t.name == "Quill" && t.path == file);
    EXPECT_TRUE(offered);
    // The root is removed so its contents do not carry over into later runs.
    QDir(root).removeRecursively();
}

// A template that cannot be written shows message 1003 and leaves the document's name, title,
// modified flag and layout as they were.
TEST_F(SaveAs, ATemplateThatCannotBeWrittenShowsMessage1003AndLeavesTheDesignAlone)
{
    const QString bad = dir.filePath(QStringLiteral("no such folder/t.cct"));
    ModalAnswer<files::TSaveAsTemplateForm> run([&](files::TSaveAsTemplateForm *dlg) {
        child<QComboBox>(dlg, "WizardTypeCombo")->setCurrentIndex(1);
        dlg->setChosenFile(bad);
        child<QPushButton>(dlg, "OkBtn")->click();
    });
    ModalAnswerer boxes(QMessageBox::Ok, true);
    doc->doc()->setModified(true);
    trigger("SaveAsTemplateMI");
    ASSERT_TRUE(run.ran());
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_EQ(boxes.texts.first(), files::resultMessage(1003));
    // The document keeps no file name and its untitled title.
    EXPECT_TRUE(doc->fileName().isEmpty());
    EXPECT_EQ(doc->windowTitle(), "Untitled 1");
    EXPECT_TRUE(doc->isModified());
    // The kind picked in the dialog is not applied to the design when the save fails.
    EXPECT_EQ(doc->doc()->layout().TemplateKind(), 0);
}
