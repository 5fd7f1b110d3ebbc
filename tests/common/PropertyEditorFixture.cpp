/*
 * A gtest fixture for property-editor tests. SetUp creates a document with the default
 * business-card layout and attaches a shown TPropertyEditor to that document's editor. Helpers add
 * items through the document's object manager, select one, and check which sheet tabs are visible.
 */
#include "PropertyEditorFixture.h"

#include "app/ui/TMainForm.h"
#include "editing/Selection.h"
#include "model/TObjectManager.h"

namespace testsupport {

void EditorFixture::SetUp()
{
    doc = std::make_unique<document::TMDIChildForm>(&host);
    const layout::LayoutRecord layout = app::TMainForm::defaultBusinessCardLayout();
    // If the design cannot be created, ASSERT ends SetUp here, before any editor exists.
    ASSERT_TRUE(doc->createDesign(1, nullptr, QString(), &layout));
    editor = std::make_unique<editing::TPropertyEditor>();
    editor->setOptions(&host.options);
    editor->attach(doc->editor());
    editor->resize(260, 420);
    editor->show();
}

void EditorFixture::TearDown()
{
    // The editor is attached to the document's editor, so it is destroyed before the document.
    editor.reset();
    doc.reset();
}

model::SurfaceItem *EditorFixture::addText(QRect bounds)
{
    model::SurfaceItem *item = manager()->NewText(bounds.x(), bounds.y());
    item->setBounds(bounds);
    return item;
}

model::SurfaceItem *EditorFixture::addShape(char kind, QRect bounds)
{
    model::SurfaceItem *item = nullptr;
    // 'L', 'B' and 'R' pick line, box and round box; any other character makes an ellipse.
    switch (kind) {
    case 'L': item = manager()->NewLine(0, 0); break;
    case 'B': item = manager()->NewBox(0, 0); break;
    case 'R': item = manager()->NewRoundBox(0, 0); break;
    default: item = manager()->NewEllipse(0, 0); break;
    }
    item->setBounds(bounds);
    return item;
}

model::SurfaceItem *EditorFixture::addGraphic(const plat::Picture &picture, QRect bounds)
{
    model::SurfaceItem *item = manager()->NewGraphic(&picture, bounds.x(), bounds.y(), true);
    if (item)
        item->setBounds(bounds);
    return item;
}

void EditorFixture::select(model::SurfaceItem *item, bool resetPage)
{
    doc->editor()->selectOnly(item);
    if (resetPage)
        editor->FillPropertyEditor(true);
}

bool EditorFixture::tabShown(const char *sheet)
{
    QWidget *page = editor->findChild<QWidget *>(QLatin1String(sheet));
    // The sheet is found by object name. A missing page gives false.
    return page && editor->isTabVisible(editor->indexOf(page));
}

} // namespace testsupport
