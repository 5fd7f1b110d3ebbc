/*
 * A GoogleTest fixture that owns a design document window, a property editor and the host both
 * need. Tests add text, shape or graphic items through the window's object manager, select one,
 * and then reach the editor's widgets by object name. The SetUp and TearDown overrides run around
 * each test.
 */
#pragma once
// A document window with a property editor beside it, for driving the editor's widgets.
// The editor works on the window's design editor, as in the main window.

#include "settings/TAppOptions.h"
#include "document/ui/DocumentHost.h"
#include "document/ui/TMDIChildForm.h"
#include "editing/ui/TPropertyEditor.h"

#include "ModalDialogs.h"

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace testsupport {

// Supplies the document its application options from a member, ignores requests to start the
// enable timer, and offers no object menu.
struct Host : document::DocumentHost {
    settings::TAppOptions options;
    const settings::TAppOptions &appOptions() const override { return options; }
    void startEnableTimer() override {}
    QMenu *objectMenu() const override { return nullptr; }
};

inline void processEvents()
{
    QApplication::processEvents();
}

class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    model::SurfaceItem *addText(QRect bounds);
    model::SurfaceItem *addShape(char kind, QRect bounds);
    model::SurfaceItem *addGraphic(const plat::Picture &picture, QRect bounds);
    void select(model::SurfaceItem *item, bool resetPage = true);
    model::TObjectManager *manager() { return doc->doc()->manager(); }
    document::DesignEditor *designEditor() { return doc->editor(); }

    // Finds a widget by object name among the editor's descendants; if none is found it records a
    // non-fatal failure naming it and returns null.
    template <typename W>
    W *child(const char *name)
    {
        W *w = editor->findChild<W *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    bool tabShown(const char *sheet);

    // Members are destroyed in reverse order, so the editor goes first, then the document window,
    // and the host outlives both.
    Host host;
    std::unique_ptr<document::TMDIChildForm> doc;
    std::unique_ptr<editing::TPropertyEditor> editor;
};

} // namespace testsupport
