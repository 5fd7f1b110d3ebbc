// The print commands of the main window: Print and Print Preview run the active
// document's print command (the tool buttons share the menu items' actions); Printer
// Alignment takes the active document's layout for its calibration sheet.
#include "app/ui/TMainForm.h"

#include "document/ui/TMDIChildForm.h"
#include "editing/ui/TPropertyEditor.h"
#include "print/ui/PrintDesign.h"
#include "print/ui/TPrinterAlignmentForm.h"

#include <QAction>

namespace app {

void TMainForm::connectPrintCommands()
{
    auto wire = [this](const char *name, bool preview) {
        if (QAction *a = action(QLatin1String(name)))
            connect(a, &QAction::triggered, this, [this, preview] {
                if (TMDIChildForm *d = activeDocument()) {
                    print::runPrintDialog(this, *d->doc(), appOptions(), preview);
                    d->update();
                    m_propertyPages->dataFileChanged(); // printing reopened the data file
                    UpdateCommands();
                }
            });
    };
    wire("PrintMI", false);
    wire("PrintPreviewMI", true);
    if (QAction *a = action(QStringLiteral("PrinterAlignmentMI")))
        connect(a, &QAction::triggered, this, [this] {
            if (TMDIChildForm *d = activeDocument()) {
                print::TPrinterAlignmentForm dlg(print::sharedPrinter(), d->doc()->layout(), appOptions().MetricUnits,
                                                 this);
                dlg.exec();
            }
        });
}

} // namespace app
