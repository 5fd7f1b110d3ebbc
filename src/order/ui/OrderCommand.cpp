/*
 * Saves the open design to a temporary file and runs the order wizard with that file as the design
 * to order, after clearing the editor's selection. If the save fails, an error box is shown
 * instead of the wizard.
 */
#include "order/ui/OrderCommand.h"

#include "document/DesignDocument.h"
#include "document/DesignEditor.h"
#include "document/ui/TMDIChildForm.h"
#include "files/DesignFile.h"
#include "order/OrderDesign.h"
#include "order/ui/TOWMainForm.h"

#include <QMessageBox>

namespace order::ui {

void runOrderWizard(QWidget *parent, document::DesignDocument &doc)
{
    // The temporary design lives exactly as long as this scope, however it is left.
    const std::unique_ptr<QTemporaryFile> design = saveDesignForOrder(doc);
    // A null result means the save failed, so there is no file to order and the wizard never
    // opens.
    if (!design) {
        QMessageBox::critical(parent, QStringLiteral("Order Wizard"), files::resultMessage(files::ResultSaveError));
        return;
    }
    // exec blocks until the wizard closes, so the temporary file exists for the whole order.
    TOWMainForm form(parent);
    form.setDesignFile(design->fileName());
    form.exec();
}

void runOrderCommand(QWidget *parent, document::TMDIChildForm *child)
{
    if (!child)
        return;
    child->editor()->SelectNone();
    runOrderWizard(parent, *child->doc());
}

} // namespace order::ui
