#pragma once
// The help window: the manual's pages (app/HelpTopics) with their contents, a search over
// every page, and back and forward through the pages read. One window for the program; it
// opens on a topic from F1 and the Help buttons (app/ui/HelpDispatch).

#include <QDialog>

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QUrl;

namespace app {

class HelpWindow : public QDialog {
    Q_OBJECT
public:
    // `folder` holds the pages; empty: app::help::helpFolder(). A folder without the
    // contents page counts as none.
    explicit HelpWindow(QWidget *parent = nullptr, const QString &folder = {});

    QTextBrowser *browser() const { return m_browser; }
    QString folder() const { return m_folder; }
    // The page shown, with its anchor ("print.html#preview"), relative to the folder.
    QString currentTarget() const;

    // Shows a page of the manual ("print.html", "print.html#preview").
    void showTarget(const QString &target);
    // Runs a search and lists the pages found; returns how many.
    int search(const QString &words);

    // The program's help window (created once, kept beside `parent`'s window so that it
    // can be used while that window is modal), shown and raised on the contents page or
    // on the page of a help context key.
    static HelpWindow *showContents(QWidget *parent);
    static HelpWindow *showContext(QWidget *parent, const QString &key);
    static HelpWindow *showPage(QWidget *parent, const QString &target);
    // The program's help window if it exists.
    static HelpWindow *current();

private:
    void buildContents();
    void syncContents(const QUrl &source);
    void openSearchHit();

    QString m_folder;
    QTextBrowser *m_browser;
    QTabWidget *m_tabs;
    QTreeWidget *m_contents;
    QLineEdit *m_searchEdit;
    QListWidget *m_results;
    QToolButton *m_back, *m_forward, *m_home;
};

} // namespace app
