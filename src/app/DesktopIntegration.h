#pragma once
// Makes the desktop know the program for this user when the system does not: the
// application entry, the file types (.bcp designs, .cct templates, .bco/.bcd designs of
// earlier generations) and the application icon, the same files a system-wide install
// puts under /usr/share. Run at every start; nothing here can stop the program from
// starting.
//
// A system-wide registration always wins: a per-user copy would shadow it (the user's
// folders come first), so for each of the three the per-user file is not written when
// the system has its own, and a per-user file this program wrote earlier is taken away.
// Files the user wrote are never touched.

#include <QString>
#include <QStringList>

#include <optional>

namespace app {

// The MIME type of design files.
inline QString DesignMimeType() { return QStringLiteral("application/x-ostravel-design"); }
// The desktop entry's id (file name without ".desktop") and the software-centre id.
QString DesktopAppId();

struct DesktopIntegrationOptions {
    QString dataHome;         // empty: $XDG_DATA_HOME, or ~/.local/share
    QString executable;       // empty: this program's executable
    bool runUpdateTools = true;   // refresh the desktop's caches when something changed
    // The system's data folders; unset: $XDG_DATA_DIRS, or /usr/local/share and /usr/share.
    std::optional<QStringList> systemDataDirs;
};

struct DesktopIntegrationResult {
    QStringList written;      // files created or brought up to date this time
    QStringList removed;      // earlier per-user files taken away
    QStringList failed;       // files that could not be written or removed
    QStringList toolsStarted; // cache tools started (only those present on the system)
    QStringList systemOwned;  // "desktop", "mime", "icon": registered for the whole system
};

// The per-user data folder of the desktop: $XDG_DATA_HOME when it is an absolute path,
// otherwise ~/.local/share.
QString XdgDataHome();
// The system's data folders: the absolute entries of $XDG_DATA_DIRS, or /usr/local/share
// and /usr/share when it names none.
QStringList XdgDataDirs();

// Quotes a program path for the Exec key of a desktop entry.
QString DesktopExecQuote(const QString &program);

DesktopIntegrationResult InstallDesktopIntegration(const DesktopIntegrationOptions &options = {});

} // namespace app
