/*
 * Splits the program's data into one write folder and an ordered list of read folders, and looks
 * relative names up across them. current() reads the environment and the program's location and
 * passes the chosen folders to fromFolders(), which cleans them, drops missing or repeated read
 * folders and fixes the lookup order. Every lookup first passes isSafeRelative(), then resolve()
 * tries each read folder in turn, falling back to a component-by-component case-insensitive match.
 * listShadowed() merges listings so that an entry in an earlier folder hides a later one with the
 * same case-folded name, and writablePath() only ever joins onto the write folder.
 */
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>

namespace plat {

namespace {

// An empty folder stays empty so fromFolders can tell an unset folder apart; QDir("") would
// otherwise make it the working directory.
QString cleanFolder(const QString &folder)
{
    if (folder.isEmpty())
        return {};
    return QDir::cleanPath(QDir(folder).absolutePath());
}

QString join(const QString &folder, const QString &relative)
{
    // An empty relative name means the folder itself, so find("") and listFiles("") address the
    // top of each read folder.
    if (relative.isEmpty())
        return folder;
    return QDir::cleanPath(folder + QLatin1Char('/') + relative);
}

// The path of `relative` inside `folder`: exactly as written when that exists,
// otherwise with each component matched ignoring letter case (names that came from a
// system whose file names ignore case, such as "License.RTF" or "*.LYT"). Empty when
// nothing matches.
QString resolve(const QString &folder, const QString &relative)
{
    const QString exact = join(folder, relative);
    // The exact spelling is tried first so the common case needs no folder listing.
    if (QFileInfo::exists(exact))
        return exact;
    QString path = folder;
    // Backslashes count as separators, so names written with either separator resolve the same
    // way.
    const QStringList parts = QString(relative).replace(QLatin1Char('\\'), QLatin1Char('/'))
                                  .split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        // ".." never reaches this loop, because every caller has rejected it through
        // isSafeRelative.
        if (part == QLatin1String("."))
            continue;
        const QString direct = path + QLatin1Char('/') + part;
        if (QFileInfo::exists(direct)) {
            path = direct;
            continue;
        }
        // Hidden and system entries are included, and the list is in QDir::Name order, so when two
        // entries differ only in letter case the first in that order wins.
        const QStringList entries =
            QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        QString match;
        for (const QString &e : entries)
            if (e.compare(part, Qt::CaseInsensitive) == 0) {
                match = e;
                break;
            }
        // One component that matches nothing makes the whole name absent from this folder; the
        // caller then tries the next read folder.
        if (match.isEmpty())
            return {};
        path += QLatin1Char('/') + match;
    }
    return path;
}

} // namespace

ProgramFolder ProgramFolder::current()
{
    const QString home = qEnvironmentVariable("OSTRAVEL_HOME");
    QString user;
    // With OSTRAVEL_HOME set the user data location is never consulted, since fromFolders ignores
    // it.
    if (home.isEmpty())
        user = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // applicationDirPath needs a QCoreApplication; without one the program counts as a build tree.
    const QString beside = QCoreApplication::instance()
        ? installedBeside(QCoreApplication::applicationDirPath()) : QString();
    if (!beside.isEmpty())
        return fromFolders(home, user, beside, {});
    // The two build-configured folders are used only when no installed data sits beside the
    // program.
    return fromFolders(home, user, QStringLiteral(OSTRAVEL_INSTALL_DATA_DIR),
                       QStringLiteral(OSTRAVEL_SOURCE_DATA_DIR));
}

QString ProgramFolder::installedBeside(const QString &programFolder)
{
    if (programFolder.isEmpty())
        return {};
    // For example, a program in /opt/x/bin gets /opt/x/share/ostravel, and only if that is an
    // existing folder.
    const QString data = QDir::cleanPath(programFolder + QStringLiteral("/../share/ostravel"));
    return QFileInfo(data).isDir() ? data : QString();
}

ProgramFolder ProgramFolder::fromFolders(const QString &home, const QString &userData,
                                         const QString &installData, const QString &sourceData)
{
    ProgramFolder pf;
    if (!home.isEmpty()) {
        // The home folder is not checked for existence; it is both the only read folder and the
        // write folder.
        pf.m_write = cleanFolder(home);
        pf.m_read = {pf.m_write};
        return pf;
    }
    // The user folder is kept even when it does not exist yet, because writablePath creates
    // folders inside it.
    pf.m_write = cleanFolder(userData);
    if (!pf.m_write.isEmpty())
        pf.m_read.append(pf.m_write);
    for (const QString &f : {installData, sourceData}) {
        const QString c = cleanFolder(f);
        // Paths are compared after cleaning into absolute form, so the same folder given twice is
        // read once.
        if (!c.isEmpty() && QFileInfo(c).isDir() && !pf.m_read.contains(c))
            pf.m_read.append(c);
    }
    return pf;
}

bool ProgramFolder::isSafeRelative(const QString &relative)
{
    if (relative.isEmpty())
        return true;
    // A leading slash or backslash is refused even where QDir would not call it absolute, so "\\x"
    // is rejected on every system.
    if (relative.startsWith(QLatin1Char('/')) || relative.startsWith(QLatin1Char('\\')) ||
        QDir::isAbsolutePath(relative))
        return false;
    const QStringList parts = QString(relative).replace(QLatin1Char('\\'), QLatin1Char('/'))
                                  .split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Any ".." component is refused, including harmless ones such as "a/../b", so no name can
    // climb out of a read folder.
    return std::none_of(parts.begin(), parts.end(),
                        [](const QString &p) { return p == QLatin1String(".."); });
}

QString ProgramFolder::find(const QString &relative) const
{
    if (!isSafeRelative(relative))
        return {};
    for (const QString &folder : m_read) {
        const QString path = resolve(folder, relative);
        // The existence check matters because resolve can return the exact path without this call
        // knowing it is a file or a folder.
        if (!path.isEmpty() && QFileInfo::exists(path))
            return path;
    }
    return {};
}

QString ProgramFolder::findFile(const QString &relative) const
{
    if (!isSafeRelative(relative))
        return {};
    for (const QString &folder : m_read) {
        const QString path = resolve(folder, relative);
        // A folder with the wanted name is skipped here, so a later read folder that holds a real
        // file still gets searched.
        if (!path.isEmpty() && QFileInfo(path).isFile())
            return path;
    }
    return {};
}

QString ProgramFolder::findFolder(const QString &relative) const
{
    if (!isSafeRelative(relative))
        return {};
    for (const QString &folder : m_read) {
        const QString path = resolve(folder, relative);
        // The reverse of findFile: a file with the wanted name in an earlier folder does not hide
        // a folder in a later one.
        if (!path.isEmpty() && QFileInfo(path).isDir())
            return path;
    }
    return {};
}

namespace {

QStringList listShadowed(const QStringList &folders, const QString &relativeFolder,
                         const QStringList &patterns, QDir::Filters filters)
{
    QSet<QString> seen;
    QList<QFileInfo> found;
    for (const QString &folder : folders) {
        const QString path = resolve(folder, relativeFolder);
        QDir dir(path);
        // An empty path means this read folder has no such sub-folder, which is not an error.
        if (path.isEmpty() || !dir.exists())
            continue;
        dir.setNameFilters(patterns);
        dir.setFilter(filters);   // no QDir::CaseSensitive: patterns ignore letter case
        const QFileInfoList entries = dir.entryInfoList();
        for (const QFileInfo &fi : entries) {
            // Case-folded keys make "A.LYT" in the user folder hide "a.lyt" in the installed
            // folder.
            const QString key = fi.fileName().toCaseFolded();
            if (seen.contains(key))
                continue;
            seen.insert(key);
            found.append(fi);
        }
    }
    std::sort(found.begin(), found.end(), [](const QFileInfo &a, const QFileInfo &b) {
        const int c = a.fileName().compare(b.fileName(), Qt::CaseInsensitive);
        // Ties in the case-insensitive order are broken case-sensitively, so the result order does
        // not depend on folder order.
        return c != 0 ? c < 0 : a.fileName() < b.fileName();
    });
    QStringList out;
    out.reserve(found.size());
    for (const QFileInfo &fi : found)
        out.append(fi.absoluteFilePath());
    return out;
}

} // namespace

QStringList ProgramFolder::listFiles(const QString &relativeFolder, const QStringList &patterns) const
{
    if (!isSafeRelative(relativeFolder))
        return {};
    return listShadowed(m_read, relativeFolder, patterns, QDir::Files);
}

QStringList ProgramFolder::listFolders(const QString &relativeFolder) const
{
    if (!isSafeRelative(relativeFolder))
        return {};
    // An empty pattern list sets no name filter, so every sub-folder is listed.
    return listShadowed(m_read, relativeFolder, {}, QDir::Dirs | QDir::NoDotAndDotDot);
}

QString ProgramFolder::writablePath(const QString &relative) const
{
    // Unlike find, an empty name is refused because there is no file to write.
    if (m_write.isEmpty() || relative.isEmpty() || !isSafeRelative(relative))
        return {};
    const QString path = join(m_write, relative);
    // mkpath also succeeds when the parent already exists; only a failure to create it empties the
    // result.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return {};
    return path;
}

} // namespace plat
