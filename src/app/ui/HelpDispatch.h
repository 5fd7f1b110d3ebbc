#pragma once
// F1 and the Help buttons, for every window of the program at once: an application-wide
// event filter that
//   - takes F1 before any shortcut does and opens the help context of the widget with the
//     focus (the first context found from it up through its parents);
//   - connects every button called "HelpBtn" when its window is first shown, so that a
//     click opens the most specific context showing in that window (the current page of a
//     wizard or of a tabbed dialog, else the dialog's own). A button whose dialog shows a
//     help window of its own sets the property "helpOpensOwnWindow" and is left alone.
// Which context a widget has is decided by app/HelpTopics.

#include <QObject>

class QWidget;

namespace app {

namespace help {
struct Context;
}

// The context F1 opens for `widget`: its own or its nearest ancestor's; the main window's
// when none of them names one.
const help::Context &helpContextFor(const QWidget *widget);
// The context a Help button in `window` opens: the deepest visible widget of the window
// that names one, else the window's own (as for F1).
const help::Context &visibleHelpContext(const QWidget *window);

class HelpDispatcher : public QObject {
    Q_OBJECT
public:
    // Installs the filter on the application (once); returns it.
    static HelpDispatcher *install();
    // Opens the help window on `context`, beside `from`'s window.
    static void open(QWidget *from, const help::Context &context);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
    void wireHelpButtons(QWidget *window);
};

} // namespace app
