#pragma once
// The manual: its pages (HTML files in the help folder) in contents order, and the help
// contexts — which page each window, dialog, dialog page or property page opens on F1 or
// its Help button. One table for the whole program; nothing here needs widgets.
//
// A widget asks for help through the first of these found from it up through its parents:
//   - a "helpContext" property: a number (the dialog's help context) or a topic key;
//   - its object name, when the table lists it ("TextSheet"), or lists it below a named
//     ancestor ("ConfigForm/GridSheet" matches GridSheet inside ConfigForm only).

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace app::help {

// One page of the manual.
struct Page {
    const char *file;      // "print.html", relative to the help folder
    const char *title;     // its <title>, and its line in the contents
    const char *section;   // the contents heading it sits under
};

// One help context: what a window or a part of it opens.
struct Context {
    const char *key;       // "print": also a value for the helpContext property
    int number;            // the dialog's numeric help context, 0 for none
    const char *target;    // page, with an optional "#anchor"
    const char *widgets;   // object names that ask for it, separated by ';'
};

// The pages in contents order; the first is the contents page itself.
const std::vector<Page> &pages();
// Every help context.
const std::vector<Context> &contexts();

const Page *pageForFile(const QString &file);
const Context *contextForKey(const QString &key);
const Context *contextForNumber(int number);
// The context whose widget list names `objectName`, given the object names of its
// ancestors (nearest first) for the qualified entries.
const Context *contextForObject(const QString &objectName, const QStringList &ancestorNames);

// The context of the main window and the contents page, for when nothing else is named.
const Context &mainWindowContext();
const Page &contentsPage();

// The folder holding the pages: share/ostravel/help beside an installed program, else the
// source tree's resources/help (a build tree), else the configured install folder. Empty
// when none holds the contents page.
QString helpFolder();
// The same choice from explicit folders (for tests): the first that holds the contents page.
QString helpFolderFrom(const QStringList &candidates);

// Full-text search over the pages of the contents: every word of `query` (letter case and
// accents ignored) must occur in the page; pages whose title holds the words come first,
// then by how often the words occur.
struct SearchHit {
    QString file;
    QString title;
    int score = 0;
};
QList<SearchHit> search(const QString &folder, const QString &query);

// The plain text of an HTML page (for searching).
QString pageText(const QString &html);

} // namespace app::help
