/*
 * A single help dialog shared by the whole program. showPage creates it on first use, places it
 * under the window that is modal now (or else the asking window) and moves it to a target. A
 * target is a page file relative to the help folder with an optional "#anchor"; showTarget turns
 * it into a local URL for the text browser. The browser's sourceChanged signal keeps the contents
 * tree's selection in step, and its history signals enable Back and Forward. The Search tab lists
 * help::search hits, and each item carries its page file in UserRole.
 */
#include "app/ui/HelpWindow.h"

#include "app/HelpTopics.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace app {

namespace {

// The QPointer becomes null when the window is destroyed, for example together with its parent,
// and showPage then makes a new one.
QPointer<HelpWindow> &theWindow()
{
    static QPointer<HelpWindow> window;
    return window;
}

QToolButton *toolButton(QWidget *parent, const char *name, const QString &text, const QKeySequence &key)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setShortcut(key);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

} // namespace

// An empty folder picks the standard help folder. A given folder is used only when it holds the
// contents page; otherwise m_folder stays empty and every page shows the not-found message.
HelpWindow::HelpWindow(QWidget *parent, const QString &folder)
    : QDialog(parent), m_folder(folder.isEmpty() ? help::helpFolder() : help::helpFolderFrom({folder}))
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Ostravel Help"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
    setSizeGripEnabled(true);
    resize(960, 640);

    auto *v = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    m_back = toolButton(this, "BackBtn", QStringLiteral("< &Back"), QKeySequence::Back);
    m_forward = toolButton(this, "ForwardBtn", QStringLiteral("&Forward >"), QKeySequence::Forward);
    m_home = toolButton(this, "ContentsBtn", QStringLiteral("&Contents"), QKeySequence());
    bar->addWidget(m_back);
    bar->addWidget(m_forward);
    bar->addWidget(m_home);
    bar->addStretch();
    v->addLayout(bar);

    auto *split = new QSplitter(this);
    m_tabs = new QTabWidget(split);
    m_tabs->setObjectName(QStringLiteral("NavigationTabs"));
    m_contents = new QTreeWidget(m_tabs);
    m_contents->setObjectName(QStringLiteral("ContentsTree"));
    m_contents->setHeaderHidden(true);
    m_contents->setRootIsDecorated(false);
    m_tabs->addTab(m_contents, QStringLiteral("Contents"));

    auto *searchPage = new QWidget(m_tabs);
    auto *sv = new QVBoxLayout(searchPage);
    auto *sh = new QHBoxLayout;
    m_searchEdit = new QLineEdit(searchPage);
    m_searchEdit->setObjectName(QStringLiteral("SearchEdit"));
    m_searchEdit->setPlaceholderText(QStringLiteral("Words to find"));
    m_searchEdit->setClearButtonEnabled(true);
    auto *go = new QPushButton(QStringLiteral("&Search"), searchPage);
    go->setObjectName(QStringLiteral("SearchBtn"));
    sh->addWidget(m_searchEdit);
    sh->addWidget(go);
    sv->addLayout(sh);
    m_results = new QListWidget(searchPage);
    m_results->setObjectName(QStringLiteral("SearchResults"));
    sv->addWidget(m_results);
    m_tabs->addTab(searchPage, QStringLiteral("Search"));

    m_browser = new QTextBrowser(split);
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    m_browser->setOpenExternalLinks(true);
    split->addWidget(m_tabs);
    split->addWidget(m_browser);
    split->setStretchFactor(1, 3);
    // The two sizes add up to the window's width of 960.
    split->setSizes({310, 650});
    v->addWidget(split, 1);

    // Both start disabled and are switched by the browser's backwardAvailable and forwardAvailable
    // signals as history builds up.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    connect(m_back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QToolButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QToolButton::setEnabled);
    connect(m_home, &QToolButton::clicked, this, [this] { showTarget(QString::fromLatin1(help::contentsPage().file)); });
    connect(m_browser, &QTextBrowser::sourceChanged, this, &HelpWindow::syncContents);
    connect(m_contents, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        const QString file = item->data(0, Qt::UserRole).toString();
        // Section headings carry no file, so clicking one does nothing, and clicking the page
        // already shown adds no history entry.
        if (!file.isEmpty() && file != currentTarget())
            showTarget(file);
    });
    connect(m_searchEdit, &QLineEdit::returnPressed, this, [this] { search(m_searchEdit->text()); });
    connect(go, &QPushButton::clicked, this, [this] { search(m_searchEdit->text()); });
    connect(m_results, &QListWidget::itemActivated, this, &HelpWindow::openSearchHit);
    // Both activation and click lead here. Repeating the same page adds no history entry, because
    // showTarget ignores a URL that is already showing.
    connect(m_results, &QListWidget::itemClicked, this, &HelpWindow::openSearchHit);

    // The tree is built before the first page is shown, so syncContents can select that page.
    buildContents();
    showTarget(QString::fromLatin1(help::contentsPage().file));
}

// Consecutive pages with the same section share one bold heading. A page with an empty section,
// the contents page, sits at the top level. A section name that comes back after another one would
// get a second heading.
void HelpWindow::buildContents()
{
    QTreeWidgetItem *section = nullptr;
    QString sectionName;
    for (const help::Page &p : help::pages()) {
        auto *item = new QTreeWidgetItem({QString::fromUtf8(p.title)});
        item->setData(0, Qt::UserRole, QString::fromLatin1(p.file));
        const QString name = QString::fromUtf8(p.section);
        if (name.isEmpty()) {
            m_contents->addTopLevelItem(item);
            continue;
        }
        if (!section || name != sectionName) {
            section = new QTreeWidgetItem({name});
            QFont bold = section->font(0);
            bold.setBold(true);
            section->setFont(0, bold);
            // Headings are enabled but not selectable.
            section->setFlags(Qt::ItemIsEnabled);
            m_contents->addTopLevelItem(section);
            sectionName = name;
        }
        section->addChild(item);
    }
    m_contents->expandAll();
}

// Gives the browser's local source relative to the folder, plus its fragment:
// ".../help/order.html#billing" gives "order.html#billing". The result is empty for non-local
// sources or when no folder was found.
QString HelpWindow::currentTarget() const
{
    const QUrl url = m_browser->source();
    if (!url.isLocalFile() || m_folder.isEmpty())
        return {};
    QString target = QDir(m_folder).relativeFilePath(url.toLocalFile());
    if (url.hasFragment())
        target += QLatin1Char('#') + url.fragment();
    return target;
}

void HelpWindow::showTarget(const QString &target)
{
    // Without a help folder, a fixed explanation is shown instead of any page.
    if (m_folder.isEmpty()) {
        m_browser->setHtml(QStringLiteral(
            "<h1>Ostravel Help</h1><p>The pages of the manual were not found. They are installed "
            "in the folder <tt>share/ostravel/help</tt> beside the program's <tt>bin</tt> folder.</p>"));
        return;
    }
    const qsizetype hash = target.indexOf(QLatin1Char('#'));
    QUrl url = QUrl::fromLocalFile(m_folder + QLatin1Char('/') + (hash < 0 ? target : target.left(hash)));
    if (hash >= 0)
        url.setFragment(target.mid(hash + 1));
    // The comparison includes the fragment, so a different anchor on the same page still
    // navigates.
    if (url == m_browser->source())
        return;   // the same page asked for twice: no second history entry
    m_browser->setSource(url);
}

void HelpWindow::syncContents(const QUrl &source)
{
    // The browser reports the new source before source() returns it.
    const QString file = source.isLocalFile() && !m_folder.isEmpty()
        ? QDir(m_folder).relativeFilePath(source.toLocalFile()) : QString();
    // toLocalFile drops the fragment, so "print.html#preview" selects the "print.html" item.
    QTreeWidgetItemIterator it(m_contents);
    for (; *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == file) {
            // Blocking signals keeps this programmatic selection from emitting the tree's
            // selection signals.
            const QSignalBlocker block(m_contents);
            m_contents->setCurrentItem(*it);
            return;
        }
    // A page that is not in the contents, or a non-local source, leaves nothing selected.
    m_contents->clearSelection();
}

// Switches to the Search tab and puts the words into the edit, so calls made from code show what
// was searched. Returns the number of hits.
int HelpWindow::search(const QString &words)
{
    m_tabs->setCurrentIndex(1);
    if (m_searchEdit->text() != words)
        m_searchEdit->setText(words);
    m_results->clear();
    const QList<help::SearchHit> hits = help::search(m_folder, words);
    for (const help::SearchHit &h : hits) {
        auto *item = new QListWidgetItem(h.title, m_results);
        item->setData(Qt::UserRole, h.file);
    }
    if (hits.isEmpty() && !words.trimmed().isEmpty()) {
        // The placeholder has no flags and no file, so it cannot be selected and openSearchHit
        // ignores it; a blank query gets no placeholder.
        auto *none = new QListWidgetItem(QStringLiteral("No page holds all of these words."), m_results);
        none->setFlags(Qt::NoItemFlags);
    }
    return int(hits.size());
}

void HelpWindow::openSearchHit()
{
    QListWidgetItem *item = m_results->currentItem();
    if (!item || item->data(Qt::UserRole).toString().isEmpty())
        return;
    // The search words are split on spaces only; find selects the first occurrence of the first
    // word, counted from the top of the page.
    showTarget(item->data(Qt::UserRole).toString());
    // Marks the first place the first word occurs.
    const QString first = m_searchEdit->text().split(QLatin1Char(' '), Qt::SkipEmptyParts).value(0);
    if (!first.isEmpty()) {
        m_browser->moveCursor(QTextCursor::Start);
        m_browser->find(first);
    }
}

// Null when no help window exists yet or it has been destroyed.
HelpWindow *HelpWindow::current() { return theWindow(); }

HelpWindow *HelpWindow::showPage(QWidget *parent, const QString &target)
{
    // A modal dialog blocks every window but its own children, so the help window sits
    // beside the window that is modal now (or else the one that asked).
    QWidget *host = QApplication::activeModalWidget();
    if (!host && parent)
        host = parent->window();
    QPointer<HelpWindow> &window = theWindow();
    if (!window) {
        window = new HelpWindow(host);
        // The window is not deleted on close, so closing only hides it and the next call reuses it
        // with its history.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
    } else if (window->parentWidget() != host) {
        const Qt::WindowFlags flags = window->windowFlags();
        // setParent resets the window flags, so the current flags are passed back; it also hides
        // the window, and show() below makes it visible again.
        window->setParent(host, flags);
    }
    window->showTarget(target);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

HelpWindow *HelpWindow::showContents(QWidget *parent)
{
    return showPage(parent, QString::fromLatin1(help::contentsPage().file));
}

HelpWindow *HelpWindow::showContext(QWidget *parent, const QString &key)
{
    const help::Context *c = help::contextForKey(key);
    // An unknown key falls back to the contents page.
    return showPage(parent, QString::fromLatin1(c ? c->target : help::contentsPage().file));
}

} // namespace app
