// Ostravel's entry point. With a command word (info, ...) it runs headless from the
// command line; otherwise it starts the desktop program with the design files named.
#include "settings/Product.h"
#include "app/DesktopIntegration.h"
#include "app/SingleInstance.h"
#include "app/ui/HelpDispatch.h"
#include "app/ui/TAboutForm.h"
#include "app/ui/TMainForm.h"
#include "cli/Commands.h"

#include <QApplication>
#include <QGuiApplication>

int main(int argc, char **argv)
{
    // The commands and the desktop program keep the user's data and settings in the same
    // folders (~/.local/share/ostravel/ostravel, ~/.config/ostravel/ostravel).
    QCoreApplication::setOrganizationName(QStringLiteral("ostravel"));
    QCoreApplication::setApplicationName(QStringLiteral("ostravel"));
    if (cli::isCommand(argc, argv)) {
        // Commands never open a window: they run without a display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        return cli::run(app.arguments());
    }
    Q_INIT_RESOURCE(ostravel);
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(settings::ProductName());
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/ostravel.svg")));
    // F1 and every Help button open their page of the manual.
    app::HelpDispatcher::install();

    // A second start in the same graphical session hands its files to the running program,
    // which comes to the front.
    const QStringList files = app.arguments().mid(1);
    app::SingleInstance instance;
    if (!instance.start(files))
        return 0;

    // The design file type and the menu entry are registered for this user when missing;
    // a failure here never stops the program.
    app::InstallDesktopIntegration();

    if (!qEnvironmentVariableIsSet("OSTRAVEL_NO_SPLASH")) {
        app::TSplashForm splash;
        splash.exec();
    }
    app::TMainForm mainForm(files);
    QObject::connect(&instance, &app::SingleInstance::filesReceived, &mainForm, &app::TMainForm::openHandedOverFiles);
    mainForm.show();
    return app.exec();
}
