// The main window's side of the property editor: building its pages into the dock. The
// pages follow the active document's editor (attached when a document is activated).
#include "app/ui/TMainForm.h"

#include "document/DesignEditor.h"
#include "editing/ui/TPropertyEditor.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

namespace app {

void TMainForm::buildPropertyPages(QWidget *panel)
{
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    m_propertyPages = new editing::TPropertyEditor(panel);
    layout->addWidget(m_propertyPages);
    layout->addWidget(m_propertyPages->messageLabel());
    m_propertyPages->setOptions(&m_options);
    m_propertyPages->setListsFillingQuery([this] { return m_listsFilling; });
    m_propertyPages->setPropertyPanel(panel);
}

} // namespace app
