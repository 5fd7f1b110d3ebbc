/*
 * An application-wide event filter sends F1 and Help-button clicks to the help window. F1 uses
 * helpContextFor, which looks at the focus widget and then its ancestors. A Help button uses
 * visibleHelpContext, which picks the deepest visible widget of its window that names a context,
 * and it works this out when clicked. Buttons are connected when their top-level window receives
 * Show, and a property on each button keeps later shows from connecting it again.
 */
#include "app/ui/HelpDispatch.h"

#include "app/HelpTopics.h"
#include "app/ui/HelpWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace app {

namespace {

// Set on each connected button, so that showing the window again adds no second connection.
const char WiredProperty[] = "helpButtonWired";

bool isHelpKey(const QEvent *event)
{
    const auto *key = static_cast<const QKeyEvent *>(event);
    // Only a bare F1 counts; the keypad flag is masked out, so Shift+F1 or Ctrl+F1 is not help.
    return key->key() == Qt::Key_F1 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// The context `w` names itself, through its helpContext property or its object name.
const help::Context *ownContext(const QWidget *w)
{
    // toInt succeeds on a numeric string, so "105" goes to the number lookup and "print" to the
    // key lookup. A value that finds no context falls through to the object name.
    const QVariant property = w->property("helpContext");
    if (property.isValid()) {
        bool isNumber = false;
        const int number = property.toInt(&isNumber);
        if (const help::Context *c = isNumber ? help::contextForNumber(number) : help::contextForKey(property.toString()))
            return c;
    }
    // Ancestor names are listed nearest first, and unnamed parents give empty strings, which match
    // no qualified entry.
    QStringList ancestors;
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        ancestors.append(p->objectName());
    return help::contextForObject(w->objectName(), ancestors);
}

// Counts the widget itself, so a top-level window has depth 1.
int depth(const QWidget *w)
{
    int d = 0;
    for (; w; w = w->parentWidget())
        ++d;
    return d;
}

} // namespace

const help::Context &helpContextFor(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (const help::Context *c = ownContext(w))
            return *c;
    return help::mainWindowContext();
}

// Hidden widgets, such as the pages of a wizard that are not current, and child windows are
// skipped. A strictly deeper match replaces the best one, so a visible wizard page that names a
// context beats its dialog, and among equal depths the first one found stays.
const help::Context &visibleHelpContext(const QWidget *window)
{
    const help::Context *best = nullptr;
    int bestDepth = -1;
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || w->isWindow())
            continue;
        const help::Context *c = ownContext(w);
        const int d = c ? depth(w) : -1;
        if (c && d > bestDepth) {
            best = c;
            bestDepth = d;
        }
    }
    return best ? *best : helpContextFor(window);
}

// The static QPointer returns the same filter on later calls and becomes null if the filter is
// deleted, so it is made again. Before an application exists, the result is null.
HelpDispatcher *HelpDispatcher::install()
{
    static QPointer<HelpDispatcher> dispatcher;
    if (!dispatcher && qApp) {
        dispatcher = new HelpDispatcher(qApp);
        qApp->installEventFilter(dispatcher);
    }
    return dispatcher;
}

void HelpDispatcher::open(QWidget *from, const help::Context &context)
{
    HelpWindow::showPage(from, QString::fromLatin1(context.target));
}

void HelpDispatcher::wireHelpButtons(QWidget *window)
{
    // Only buttons named "HelpBtn" are taken. Buttons already connected, buttons that opt out, and
    // buttons that belong to a child window (those are connected when that window is shown) are
    // skipped.
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>(QStringLiteral("HelpBtn"))) {
        if (b->property(WiredProperty).toBool() || b->property("helpOpensOwnWindow").toBool() ||
            b->window() != window)
            continue;
        b->setProperty(WiredProperty, true);
        // The context is looked up at click time, so the button follows the page that is showing
        // at that moment.
        connect(b, &QAbstractButton::clicked, this, [b] { open(b, visibleHelpContext(b->window())); });
    }
}

bool HelpDispatcher::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    // Accepting ShortcutOverride turns F1 into a plain KeyPress for the focus widget, so no
    // shortcut fires; returning true stops further handling of the override.
    case QEvent::ShortcutOverride:
        // F1 is help wherever the focus is: no shortcut (Help Topics' F1 included) takes it.
        if (isHelpKey(event)) {
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress:
        // Returning true means the widget itself never receives the F1 press.
        if (isHelpKey(event) && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            open(w, helpContextFor(w));
            return true;
        }
        break;
    // This runs at every show of a top-level window, so buttons added since the last show are
    // picked up; WiredProperty keeps the earlier ones from being connected twice.
    case QEvent::Show:
        if (watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow())
            wireHelpButtons(static_cast<QWidget *>(watched));
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace app
