/*
 * Holds the manual's page table and the table of help contexts, and answers lookups on them by
 * page file, topic key, numeric dialog context or widget object name. Each lookup is a linear scan
 * that returns a pointer into the static tables, so the pointers stay valid for the whole run and
 * null means no match. The help folder is chosen as the first candidate holding the contents page.
 * Full-text search reads every page through a per-path cache of folded plain text; the query is
 * folded the same way, so case and accents do not matter.
 */
#include "app/HelpTopics.h"

#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextDocument>

#include <algorithm>

namespace app::help {

namespace {

// The contents page is the first entry of kPages, and a folder counts as the help folder only when
// it holds this file. kPages must keep pages of one section next to each other, because HelpWindow
// starts a new heading whenever the section differs from the previous page's; equal search scores
// also keep this order.
constexpr char Contents[] = "index.html";

// The manual, in contents order.
const std::vector<Page> kPages = {
    {Contents, "Ostravel Help", ""},

    {"first-card.html", "Make your first card", "Getting started"},
    {"start-from-template.html", "Start from a template", "Getting started"},
    {"main-window.html", "The main window", "Getting started"},
    {"open-and-save.html", "Open and save designs", "Getting started"},

    {"choose-layout.html", "Choose the layout of your card stock", "Layouts and card stock"},
    {"layout-by-product-code.html", "Find a layout by product code", "Layouts and card stock"},
    {"edit-layout.html", "Make a layout for other card stock", "Layouts and card stock"},

    {"text.html", "Add and format text", "Designing a card"},
    {"text-sources.html", "Print a different text on each card", "Designing a card"},
    {"symbols.html", "Insert a symbol", "Designing a card"},
    {"text-styles.html", "Bar codes, arcs and rotated text", "Designing a card"},
    {"qr-codes.html", "Put a QR code with your contact details on a card", "Designing a card"},
    {"pictures.html", "Add a picture", "Designing a card"},
    {"backgrounds.html", "Give a card a background", "Designing a card"},
    {"shapes.html", "Draw lines, boxes and ellipses", "Designing a card"},
    {"property-editor.html", "The property editor", "Designing a card"},
    {"arrange.html", "Line up and arrange objects", "Designing a card"},
    {"margins.html", "Set the margins of a card", "Designing a card"},
    {"card-faces.html", "Design the back and the inside of a card", "Designing a card"},

    {"print.html", "Print cards", "Printing"},
    {"print-both-sides.html", "Print cards on both sides", "Printing"},
    {"merge.html", "Merge a spreadsheet of names", "Printing"},
    {"calibration.html", "Line up printing with your card stock", "Printing"},
    {"order.html", "Order printed copies", "Printing"},

    {"contacts.html", "Keep your details in the personal database", "Your details"},
    {"import-contacts.html", "Import contacts from a spreadsheet", "Your details"},

    {"save-picture.html", "Save a card as a picture or PDF", "Files"},
    {"save-template.html", "Save a design as a template", "Files"},
    {"import-old-designs.html", "Import old designs", "Files"},
    {"own-templates.html", "Add your own templates, backgrounds and layouts", "Files"},

    {"options.html", "Change the options", "Reference"},
    {"keyboard.html", "Keyboard shortcuts", "Reference"},
    {"command-line.html", "Use Ostravel from the command line", "Reference"},
};

// Every help context. The numbers are the dialogs' own help contexts.
const std::vector<Context> kContexts = {
    {"contents", 0, Contents, "HelpWindow"},
    {"main-window", 0, "main-window.html", "MainForm;MDIChildForm"},
    {"open", 0, "open-and-save.html", "CardOpenDialog"},
    {"import-old-designs", 0, "import-old-designs.html", "MainForm/OpenDialog"},

    {"wizard", 0, "start-from-template.html", "DesignWizardForm"},
    {"wizard-choice", 0, "start-from-template.html#choice", "DesignWizardForm/OptionSheet"},
    {"wizard-template", 0, "start-from-template.html#template", "DesignWizardForm/TemplateSheet"},
    {"wizard-background", 0, "start-from-template.html#background", "DesignWizardForm/BackgroundSheet"},
    {"wizard-details", 0, "start-from-template.html#details", "DesignWizardForm/CardSheet"},
    {"wizard-finish", 0, "start-from-template.html#finish", "DesignWizardForm/FinishSheet"},

    {"layouts", 0, "choose-layout.html", "LayoutsForm"},
    {"layout-search", 0, "layout-by-product-code.html", "LayoutsForm/SearchEdit"},
    {"edit-layout", 0, "edit-layout.html", "EditLayoutForm"},

    {"property-editor", 105, "property-editor.html", "PropertyEditor;PropertyEditorPageControl"},
    {"text-source", 106, "text-sources.html", "TextSheet;VarTextForm"},
    {"text-properties", 107, "text.html", "TextPropSheet"},
    {"custom-text", 0, "text.html#custom-texts", "PickTextForm"},
    {"symbol", 0, "symbols.html", "ChooseSymbolForm"},
    {"shape", 110, "shapes.html", "ShapeSheet"},
    {"graphic", 111, "pictures.html", "GraphicSheet;PickPicForm"},
    {"align", 114, "arrange.html", "AlignForm"},
    {"margins", 116, "margins.html", "MarginForm"},
    {"qr-code", 0, "qr-codes.html", "VCardForm"},

    {"print", 113, "print.html", "PrintForm"},
    {"print-preview", 0, "print.html#preview", "PreviewForm"},
    {"merge", 0, "merge.html", "DBRadio;DBFieldCombo;DBFileBtn;RecordsPanel;MergedRecordSpin"},
    {"calibration", 0, "calibration.html", "PrinterAlignmentForm"},
    {"order", 0, "order.html", "OWMainForm;OWUpdateForm;OWProgressForm"},
    {"order-welcome", 0, "order.html#welcome", "OWMainForm/WelcomeSheet"},
    {"order-products", 0, "order.html#products", "OWMainForm/ProductSheet"},
    {"order-billing", 0, "order.html#billing", "OWMainForm/BISheet"},
    {"order-shipping", 0, "order.html#shipping", "OWMainForm/SISheet"},
    {"order-finish", 0, "order.html#finish", "OWMainForm/FinishSheet"},

    {"personal-database", 117, "contacts.html", "PDBForm"},
    {"import-contacts", 118, "import-contacts.html", "PDBImportForm"},

    {"save-picture", 0, "save-picture.html", "SaveAsGraphicForm"},
    {"save-template", 0, "save-template.html", "SaveAsTemplateForm"},

    {"options", 119, "options.html", "ConfigForm"},
    {"options-folders", 0, "options.html#folders", "ConfigForm/FoldersSheet"},
    {"options-custom-text", 0, "options.html#custom-text", "ConfigForm/CustomTextSheet"},
};

// Drops an anchor: "start-from-template.html#choice" gives "start-from-template.html", and a
// target without '#' is returned unchanged.
QString pageOf(const QString &target)
{
    const qsizetype hash = target.indexOf(QLatin1Char('#'));
    return hash < 0 ? target : target.left(hash);
}

// Lower case without accents, for matching typed words against page text.
QString folded(const QString &s)
{
    // Compatibility decomposition splits an accented letter into its base letter and a combining
    // mark, and the loop drops the mark, so "Café" folds to "cafe".
    const QString decomposed = s.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            out += c.toCaseFolded();
    return out;
}

// The folded plain text of a page, read once per change of the file (searching parses every
// page, which would otherwise happen at every search). Null when the page cannot be read.
QString searchableText(const QString &path)
{
    // A size of -1 marks an entry that was never filled, so the first lookup of a path never
    // matches and always reads the file.
    struct Entry {
        QDateTime modified;
        qint64 size = -1;
        QString text;
    };
    // Keyed by the full path, so pages of different help folders keep separate entries.
    static QHash<QString, Entry> cache;
    const QFileInfo info(path);
    // A missing path or a folder returns a null string, which search() reads as "skip this page".
    // The check comes before cache[path], so no entry is made for such paths.
    if (!info.isFile())
        return {};
    Entry &e = cache[path];
    // Unchanged size and modification time reuse the stored text; a change in either one parses
    // the page again.
    if (e.size == info.size() && e.modified == info.lastModified())
        return e.text;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // At most 4 MiB (4 << 20 = 4,194,304 bytes) are read, decoded as UTF-8, reduced to plain text
    // and then folded.
    e.text = folded(pageText(QString::fromUtf8(f.read(4 << 20))));
    // A null result is replaced by an empty one, because callers take null to mean unreadable, and
    // a readable page without text must not count as that.
    if (e.text.isNull())
        e.text = QLatin1String("");
    // Size and time are stored only after a successful read, so a failed open never marks the
    // entry as current.
    e.size = info.size();
    e.modified = info.lastModified();
    return e.text;
}

} // namespace

const std::vector<Page> &pages() { return kPages; }
const std::vector<Context> &contexts() { return kContexts; }

// The anchor is dropped first, so "print.html#preview" finds print.html; a file that is not in the
// table gives null.
const Page *pageForFile(const QString &file)
{
    const QString name = pageOf(file);
    for (const Page &p : kPages)
        if (name == QLatin1String(p.file))
            return &p;
    return nullptr;
}

// Keys must match exactly, letter case included; an unknown key gives null.
const Context *contextForKey(const QString &key)
{
    for (const Context &c : kContexts)
        if (key == QLatin1String(c.key))
            return &c;
    return nullptr;
}

// Many contexts carry 0 for "no number", so without this check a 0 would match the first of them
// ("contents").
const Context *contextForNumber(int number)
{
    if (number <= 0)
        return nullptr;
    for (const Context &c : kContexts)
        if (c.number == number)
            return &c;
    return nullptr;
}

// The first context in table order with a matching entry wins. An empty object name gives null, so
// unnamed widgets never match an entry.
const Context *contextForObject(const QString &objectName, const QStringList &ancestorNames)
{
    if (objectName.isEmpty())
        return nullptr;
    for (const Context &c : kContexts) {
        // SkipEmptyParts keeps a doubled or trailing ';' from producing an empty entry.
        for (const QString &entry : QString::fromLatin1(c.widgets).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const qsizetype slash = entry.indexOf(QLatin1Char('/'));
            if (slash < 0) {
                if (entry == objectName)
                    return &c;
            } else if (entry.mid(slash + 1) == objectName && ancestorNames.contains(entry.left(slash))) {
                return &c;
            }
        }
    }
    return nullptr;
}

// "main-window" must stay in kContexts, because the lookup's result is dereferenced without a
// check.
const Context &mainWindowContext() { return *contextForKey(QStringLiteral("main-window")); }
const Page &contentsPage() { return kPages.front(); }

// Empty candidates are skipped. The first folder holding index.html wins and is returned cleaned
// ("a/b/../help/" gives "a/help"); the result is empty when none holds it.
QString helpFolderFrom(const QStringList &candidates)
{
    for (const QString &folder : candidates)
        if (!folder.isEmpty() && QFileInfo(folder + QLatin1Char('/') + QLatin1String(Contents)).isFile())
            return QDir::cleanPath(folder);
    return {};
}

QString helpFolder()
{
    QStringList candidates;
    // applicationDirPath needs an application object, so without one the folder beside the program
    // is not tried.
    const QString beside = QCoreApplication::instance()
        ? plat::ProgramFolder::installedBeside(QCoreApplication::applicationDirPath()) : QString();
    if (!beside.isEmpty())
        candidates << beside + QStringLiteral("/help");
    // Both build-time macros must expand to string literals; the second is joined with "/help" by
    // literal concatenation.
    candidates << QStringLiteral(OSTRAVEL_SOURCE_HELP_DIR)
               << QStringLiteral(OSTRAVEL_INSTALL_DATA_DIR "/help");
    return helpFolderFrom(candidates);
}

// QTextDocument parses the HTML, and toPlainText keeps only the text without the tags.
QString pageText(const QString &html)
{
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText();
}

// Scoring: for each word, its number of occurrences in the page text, capped at 50, plus 100 when
// the folded title holds it. For the query "print both" on "Print cards on both sides", with
// "print" occurring 12 times and "both" 3 times, the score is 12 + 100 + 3 + 100 = 215.
QList<SearchHit> search(const QString &folder, const QString &query)
{
    QList<SearchHit> hits;
    // The query is folded before it is split on runs of non-word characters, so "Café, menu" gives
    // the words "cafe" and "menu".
    const QStringList words = folded(query).split(QRegularExpression(QStringLiteral("\\W+")), Qt::SkipEmptyParts);
    // A blank query, or no help folder, gives no hits.
    if (words.isEmpty() || folder.isEmpty())
        return hits;
    for (const Page &p : kPages) {
        const QString text = searchableText(folder + QLatin1Char('/') + QLatin1String(p.file));
        if (text.isNull())
            continue;
        const QString title = folded(QString::fromUtf8(p.title));
        int score = 0;
        bool all = true;
        for (const QString &w : words) {
            // Occurrences are counted as substrings, so "print" also counts inside "printer" and
            // "printing".
            const qsizetype n = text.count(w);
            if (n == 0) {
                all = false;
                // One missing word rules the page out, so the remaining words need not be counted.
                break;
            }
            // The cap of 50 keeps one very frequent word from outweighing a title match, which is
            // worth 100.
            score += int(std::min<qsizetype>(n, 50));
            if (title.contains(w))
                score += 100;
        }
        if (all)
            hits.append({QString::fromLatin1(p.file), QString::fromUtf8(p.title), score});
    }
    // Sorted by descending score; the sort is stable, so equal scores keep contents order.
    std::stable_sort(hits.begin(), hits.end(), [](const SearchHit &a, const SearchHit &b) { return a.score > b.score; });
    return hits;
}

} // namespace app::help
