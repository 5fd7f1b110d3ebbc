#include "app/DesktopIntegration.h"

#include "app/DesktopFiles.h"   // generated from packaging/
#include "settings/Product.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace app {

using settings::ProductName;

namespace {

// The first line of every per-user file this program writes; it tells this program's
// files from the user's own.
const char DesktopMarker[] = "# Written by Ostravel for this user; Ostravel replaces or removes this file itself.";
const char XmlMarker[] = "<!-- Written by Ostravel for this user; Ostravel replaces or removes this file itself. -->";

const char IconName[] = "ostravel";
const char MimePackageName[] = "ostravel.xml";

// What versions before the marker wrote, so that those files are still recognised as the
// program's own: the entry "ostravel.desktop", a package with the design type only, and
// a smaller icon.
const char EarlierMimePackage[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-ostravel-design">
    <comment>Ostravel Document</comment>
    <icon name="ostravel"/>
    <glob pattern="*.bcp"/>
  </mime-type>
</mime-info>
)";
const char EarlierIconSvg[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
  <rect x="10" y="14" width="48" height="30" rx="2" fill="#c9d6e8" stroke="#4a5d78" stroke-width="2"/>
  <rect x="4" y="22" width="48" height="30" rx="2" fill="#ffffff" stroke="#2b3a52" stroke-width="2"/>
  <rect x="9" y="28" width="10" height="10" fill="#d9432f"/>
  <rect x="23" y="29" width="24" height="3" fill="#2b3a52"/>
  <rect x="23" y="35" width="18" height="2" fill="#6b7b93"/>
  <rect x="9" y="43" width="32" height="2" fill="#6b7b93"/>
</svg>
)";
const char EarlierDesktopName[] = "ostravel.desktop";

// Escapes a value for a desktop entry's string.
QString desktopString(const QString &s)
{
    QString out;
    for (QChar c : s) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default: out += c;
        }
    }
    return out;
}

QByteArray earlierDesktopEntry(const QString &execValue)
{
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\nName=") + ProductName() +
                   QStringLiteral("\nGenericName=Business Card Designer\n"
                                  "Comment=Design and print business cards, folded cards and greeting cards\n"
                                  "Exec=") + execValue +
                   QStringLiteral(" %F\nIcon=ostravel\nTerminal=false\nMimeType=") + DesignMimeType() +
                   QStringLiteral(";\nCategories=Graphics;Office;\n");
    return text.toUtf8();
}

// The desktop entry for this user with `execValue` as its Exec value (already escaped).
QByteArray desktopEntryWithExec(const QString &execValue)
{
    QString text = QString::fromUtf8(desktopfiles::DesktopTemplate);
    text.replace(QStringLiteral("@OSTRAVEL_DESKTOP_EXEC@"), execValue);
    return QByteArray(DesktopMarker) + '\n' + text.toUtf8();
}

QString execValueFor(const QString &executable) { return desktopString(DesktopExecQuote(executable)); }

// The Exec value of a desktop entry without the field codes ("%F"), as written.
QString execValueOf(const QByteArray &entry)
{
    for (const QByteArray &line : entry.split('\n'))
        if (line.startsWith("Exec=")) {
            QString v = QString::fromUtf8(line.mid(5));
            if (v.endsWith(QLatin1String(" %F")))
                v.chop(3);
            return v;
        }
    return {};
}

// An XML file with the marker after its declaration (or first, without one).
QByteArray markedXml(const QByteArray &xml)
{
    if (xml.startsWith("<?xml")) {
        const qsizetype end = xml.indexOf('\n');
        if (end > 0)
            return xml.left(end + 1) + XmlMarker + '\n' + xml.mid(end + 1);
    }
    return QByteArray(XmlMarker) + '\n' + xml;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(1 << 20);
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

// One per-user file: what it should hold now, and how to tell whether a file found there
// is this program's.
struct Item {
    QString path;
    QByteArray current;
    bool systemOwned = false;
    bool isOurs(const QByteArray &found) const;
    // Ours but not what this version writes (an earlier version's file).
    bool isOutdated(const QByteArray &found) const;
    bool desktopEntry = false;
};

bool Item::isOurs(const QByteArray &found) const
{
    if (found.startsWith(DesktopMarker) || found.contains(XmlMarker))
        return true;
    if (desktopEntry)
        return found == earlierDesktopEntry(execValueOf(found));
    return found == EarlierMimePackage || found == EarlierIconSvg;
}

bool Item::isOutdated(const QByteArray &found) const
{
    // A desktop entry keeps the program it names: two builds of the program must not take
    // the entry from each other at every start.
    if (desktopEntry)
        return found != desktopEntryWithExec(execValueOf(found));
    return found != current;
}

// Brings one file in line; returns true when it changed on disk.
bool settle(const Item &item, DesktopIntegrationResult &result)
{
    const bool exists = QFileInfo::exists(item.path);
    const QByteArray found = exists ? readAll(item.path) : QByteArray();
    if (item.systemOwned) {
        if (!exists || !item.isOurs(found))
            return false;
        const bool ok = QFile::remove(item.path);
        (ok ? result.removed : result.failed).append(item.path);
        return ok;
    }
    if (exists && !(item.isOurs(found) && item.isOutdated(found)))
        return false;
    const bool ok = writeFile(item.path, item.current);
    (ok ? result.written : result.failed).append(item.path);
    return ok;
}

bool anyExists(const QStringList &folders, const QStringList &relatives)
{
    for (const QString &folder : folders)
        for (const QString &relative : relatives)
            if (QFileInfo::exists(folder + QLatin1Char('/') + relative))
                return true;
    return false;
}

void startTool(const QString &tool, const QStringList &args, DesktopIntegrationResult &result)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return;
    // Detached: the desktop's caches are refreshed while the program goes on starting.
    if (QProcess::startDetached(program, args))
        result.toolsStarted.append(tool);
}

} // namespace

QString DesktopAppId() { return QString::fromLatin1(desktopfiles::AppId); }

QString XdgDataHome()
{
    const QString env = qEnvironmentVariable("XDG_DATA_HOME");
    if (!env.isEmpty() && QDir::isAbsolutePath(env))
        return QDir::cleanPath(env);
    return QDir::homePath() + QStringLiteral("/.local/share");
}

QStringList XdgDataDirs()
{
    QStringList dirs;
    for (const QString &d : qEnvironmentVariable("XDG_DATA_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(d))
            dirs.append(QDir::cleanPath(d));
    if (dirs.isEmpty())
        dirs = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
    return dirs;
}

QString DesktopExecQuote(const QString &program)
{
    // Inside double quotes, '"', '`', '$' and '\' are escaped with a backslash; a
    // literal '%' is written "%%".
    QString out = QStringLiteral("\"");
    for (QChar c : program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            out += QLatin1Char('%');
        out += c;
    }
    out += QLatin1Char('"');
    return out;
}

DesktopIntegrationResult InstallDesktopIntegration(const DesktopIntegrationOptions &options)
{
    DesktopIntegrationResult result;
    const QString home = QDir::cleanPath(options.dataHome.isEmpty() ? XdgDataHome() : options.dataHome);
    QString exe = options.executable;
    if (exe.isEmpty())
        exe = QCoreApplication::applicationFilePath();
    if (home.isEmpty() || exe.isEmpty())
        return result;

    // The system's folders, without the user's own (XDG_DATA_DIRS may name it).
    QStringList system;
    for (const QString &d : options.systemDataDirs ? *options.systemDataDirs : XdgDataDirs())
        if (QDir::cleanPath(d) != home)
            system.append(QDir::cleanPath(d));

    const QString appId = DesktopAppId();
    const QString icon = QString::fromLatin1(IconName);
    Item desktop{home + QStringLiteral("/applications/") + appId + QStringLiteral(".desktop"),
                 desktopEntryWithExec(execValueFor(exe))};
    desktop.desktopEntry = true;
    desktop.systemOwned = anyExists(system, {QStringLiteral("applications/") + appId + QStringLiteral(".desktop")});
    Item mime{home + QStringLiteral("/mime/packages/") + QLatin1String(MimePackageName),
              markedXml(QByteArray(desktopfiles::MimePackage))};
    mime.systemOwned = anyExists(system, {QStringLiteral("mime/packages/") + QLatin1String(MimePackageName),
                                          QStringLiteral("mime/") + DesignMimeType() + QStringLiteral(".xml")});
    Item svg{home + QStringLiteral("/icons/hicolor/scalable/apps/") + icon + QStringLiteral(".svg"),
             markedXml(QByteArray(desktopfiles::IconSvg))};
    svg.systemOwned = anyExists(system, {QStringLiteral("icons/hicolor/scalable/apps/") + icon + QStringLiteral(".svg"),
                                         QStringLiteral("icons/hicolor/48x48/apps/") + icon + QStringLiteral(".png")});
    if (desktop.systemOwned)
        result.systemOwned.append(QStringLiteral("desktop"));
    if (mime.systemOwned)
        result.systemOwned.append(QStringLiteral("mime"));
    if (svg.systemOwned)
        result.systemOwned.append(QStringLiteral("icon"));

    // The entry of earlier versions had another name; the current one replaces it.
    Item earlier{home + QStringLiteral("/applications/") + QLatin1String(EarlierDesktopName), {}};
    earlier.desktopEntry = true;
    earlier.systemOwned = true;   // i.e. take it away when it is ours

    bool desktopChanged = settle(earlier, result);
    desktopChanged = settle(desktop, result) || desktopChanged;
    const bool mimeChanged = settle(mime, result);
    settle(svg, result);

    if (options.runUpdateTools) {
        if (mimeChanged)
            startTool(QStringLiteral("update-mime-database"), {home + QStringLiteral("/mime")}, result);
        if (desktopChanged)
            startTool(QStringLiteral("update-desktop-database"), {home + QStringLiteral("/applications")}, result);
    }
    return result;
}

} // namespace app
