#pragma once
// The Save As dialogs' suites: a main window with one design (a box, selected, at 200 %
// zoom, not modified) and the file dialog answered as a user answers it.
#include "ModalDialogs.h"
#include "TestSupport.h"

#include "app/ui/TMainForm.h"
#include "document/DesignEditor.h"
#include "document/ui/TMDIChildForm.h"
#include "editing/Selection.h"
#include "files/DesignFile.h"
#include "files/ui/TSaveAsGraphicForm.h"
#include "files/ui/TSaveAsTemplateForm.h"
#include "model/SurfaceModel.h"
#include "platform/ProgramFolder.h"
#include "wizard/TemplateLibrary.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QImageReader>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace saveastests {

template <typename T>
inline T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

class SaveAs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        form = std::make_unique<app::TMainForm>();
        form->options().ShowDesignWizard = false;
        form->show();
        QApplication::processEvents();
        doc = form->newBlankDocument(app::TMainForm::defaultBusinessCardLayout());
        ASSERT_NE(doc, nullptr);
        doc->editor()->insertObject(document::ToolBox, QRect(20, 20, 100, 50));
        ASSERT_EQ(doc->selectedCount(), 1);
        doc->SetZoom(200, false);
        doc->doc()->setModified(false);
        form->UpdateCommands();
    }
    void trigger(const char *action)
    {
        QAction *a = form->findChild<QAction *>(QLatin1String(action));
        ASSERT_NE(a, nullptr) << action;
        ASSERT_TRUE(a->isEnabled()) << action;
        a->trigger();
    }

    QTemporaryDir dir;
    std::unique_ptr<app::TMainForm> form;
    document::TMDIChildForm *doc = nullptr;
};

// Chooses `name` in the file dialog that `choose` opens from `dlg`, with the file type at
// `typeIndex` picked from the type list as a user picks it (from the keyboard).
inline void chooseFile(QDialog *dlg, const QString &name, int typeIndex)
{
    bool answered = false;
    testsupport::onNextModal(dlg, [&](QWidget *w) {
        auto *files = qobject_cast<QFileDialog *>(w);
        ASSERT_NE(files, nullptr);
        answered = true;
        EXPECT_EQ(files->objectName(), "SaveDialog");
        auto *types = files->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        types->setFocus();
        for (int i = 0; i < typeIndex; ++i)
            QTest::keyClick(types, Qt::Key_Down);
        files->selectFile(name);
        QMetaObject::invokeMethod(files, "accept");
    });
    child<QPushButton>(dlg, "ChooseFileBtn")->click();
    EXPECT_TRUE(answered);
}

} // namespace saveastests
