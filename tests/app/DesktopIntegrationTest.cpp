/*
 * Tests the per-user desktop integration. It writes a desktop entry, a shared-mime-info package
 * and an icon under a data folder. It leaves each of the three to a system data folder that has
 * its own, leaves files the user changed alone, and replaces recognised earlier files. The tests
 * also cover quoting the program path for Exec, reading XDG_DATA_HOME and XDG_DATA_DIRS, and
 * starting cache tools only after a change. The Desktop fixture builds a temporary home with one
 * system folder and calls InstallDesktopIntegration with them. Each result lists what was written,
 * removed, failed, left to the system and started. Tests that change environment variables put the
 * old value back before they end.
 */
#include "app/DesktopIntegration.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace app;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Returns the text after "key=" on the first line that starts with it, or an empty string when no
// line does. Because the line must start with the key, "GenericName=" is not taken for Name.
QString entryValue(const QByteArray &desktop, const QString &key)
{
    for (const QString &line : QString::fromUtf8(desktop).split('\n'))
        if (line.startsWith(key + "="))
            return line.mid(key.size() + 1);
    return {};
}

// A user's data folder and a system data folder beside it.
struct Desktop {
    // Declared first because members are initialised in declaration order, so the paths below can
    // be built from tmp.path().
    QTemporaryDir tmp;
    QString home = tmp.path() + "/home";
    QString system = tmp.path() + "/system";
    QString desktopPath = home + "/applications/" + DesktopAppId() + ".desktop";
    QString mimePath = home + "/mime/packages/ostravel.xml";
    QString iconPath = home + "/icons/hicolor/scalable/apps/ostravel.svg";

    // Runs the integration with the fixture's home and single system folder. The third option is
    // false here; the tool test sets it to true when it expects cache tools to start.
    DesktopIntegrationResult run(const QString &exe = "/usr/bin/ostravel")
    {
        return InstallDesktopIntegration({home, exe, false, QStringList{system}});
    }
    // Creates the parent folders and a file under the system folder, so the next run finds that
    // part owned by the system.
    void systemHas(const QString &relative)
    {
        QDir().mkpath(QFileInfo(system + "/" + relative).absolutePath());
        ASSERT_TRUE(writeFile(system + "/" + relative, "installed"));
    }
};

// What versions before the marker wrote (recognised and replaced).
const char EarlierMime[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-ostravel-design">
    <comment>Ostravel Document</comment>
    <icon name="ostravel"/>
    <glob pattern="*.bcp"/>
  </mime-type>
</mime-info>
)";
// An earlier entry file with a build's own path in Exec. A file with exactly this content is
// removed as the program's own, while an edited copy is kept.
const char EarlierEntry[] = "[Desktop Entry]\nType=Application\nVersion=1.0\nName=Ostravel\n"
                            "GenericName=Business Card Designer\n"
                            "Comment=Design and print business cards, folded cards and greeting cards\n"
                            "Exec=\"/home/me/src/ostravel/build/default/ostravel\" %F\nIcon=ostravel\n"
                            "Terminal=false\nMimeType=application/x-ostravel-design;\n"
                            "Categories=Graphics;Office;\n";

} // namespace

TEST(DesktopIntegration, WritesEntryFileTypesAndIconWhenNeitherUserNorSystemHasThem)
{
    Desktop d;
    const DesktopIntegrationResult first = d.run("/opt/My Apps/ostravel");
    // The three files are reported in this order: entry, mime package, icon.
    EXPECT_EQ(first.written, (QStringList{d.desktopPath, d.mimePath, d.iconPath}));
    EXPECT_TRUE(first.failed.isEmpty());
    EXPECT_TRUE(first.removed.isEmpty());
    EXPECT_TRUE(first.systemOwned.isEmpty());

    const QByteArray desktop = readFile(d.desktopPath);
    // The path with a space is double-quoted and followed by %F, so the desktop passes the files
    // to open.
    EXPECT_EQ(entryValue(desktop, "Exec"), "\"/opt/My Apps/ostravel\" %F");
    EXPECT_EQ(entryValue(desktop, "MimeType"),
              "application/x-ostravel-design;application/x-ostravel-template;"
              "application/x-ostravel-bco;application/x-ostravel-bcd;");
    EXPECT_EQ(entryValue(desktop, "Name"), "Ostravel");
    EXPECT_EQ(entryValue(desktop, "Icon"), "ostravel");

    // The same file types as the system-wide package, magic rule included.
    const QByteArray mime = readFile(d.mimePath);
    for (const char *type : {"design", "template", "bco", "bcd"})
        EXPECT_TRUE(mime.contains("<mime-type type=\"application/x-ostravel-" + QByteArray(type) + "\">")) << type;
    EXPECT_TRUE(mime.contains("<glob pattern=\"*.bcp\"/>"));
    // The magic rule is checked byte for byte as the package spells it.
    EXPECT_TRUE(mime.contains("value=\"\\x58\\x02\\x00\\x00\\x1c\\x11\\x8f\\xa7\""));
    EXPECT_TRUE(readFile(d.iconPath).contains("<svg"));

    // A second start changes nothing.
    const DesktopIntegrationResult again = d.run("/opt/My Apps/ostravel");
    EXPECT_TRUE(again.written.isEmpty());
    EXPECT_TRUE(again.removed.isEmpty());
}

TEST(DesktopIntegration, PerUserEntryPassesTheDesktopValidator)
{
    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed (scripts/install-deps.sh)";
    Desktop d;
    // The path holds '%' and '$', which the entry has to escape for the validator to accept it.
    d.run("/opt/100% cards/$ostravel");
    QProcess p;
    p.start(validator, {d.desktopPath});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().constData() << p.readAllStandardError().constData();
}

TEST(DesktopIntegration, UsersOwnFilesAreNeverTouchedButEarlierOwnFilesAreBroughtUpToDate)
{
    Desktop d;
    ASSERT_TRUE(QDir().mkpath(d.home + "/mime/packages"));
    ASSERT_TRUE(writeFile(d.mimePath, EarlierMime));
    ASSERT_TRUE(QDir().mkpath(d.home + "/applications"));
    // An entry under the current id whose content the program never wrote. It counts as the user's
    // and must stay as it is.
    ASSERT_TRUE(writeFile(d.desktopPath, "[Desktop Entry]\nName=Mine\n"));
    // The entry file under its earlier name, which the run should recognise by content and remove.
    const QString earlierEntry = d.home + "/applications/ostravel.desktop";
    ASSERT_TRUE(writeFile(earlierEntry, EarlierEntry));

    const DesktopIntegrationResult r = d.run();
    // The desktop entry is missing from `written` because it is the user's. The earlier mime
    // package is recognised and rewritten, together with the icon.
    EXPECT_EQ(r.written, (QStringList{d.mimePath, d.iconPath}));
    EXPECT_EQ(r.removed, QStringList{earlierEntry});
    EXPECT_EQ(readFile(d.desktopPath), "[Desktop Entry]\nName=Mine\n");
    EXPECT_TRUE(readFile(d.mimePath).contains("application/x-ostravel-bco"));
    EXPECT_FALSE(QFile::exists(earlierEntry));

    // An entry of the earlier name that the user edited stays.
    const QByteArray edited = QByteArray(EarlierEntry).replace("Terminal=false", "Terminal=true");
    ASSERT_TRUE(writeFile(earlierEntry, edited));
    EXPECT_TRUE(d.run().removed.isEmpty());
    EXPECT_EQ(readFile(earlierEntry), edited);
}

TEST(DesktopIntegration, TwoBuildsOfTheProgramDoNotTakeTheEntryFromEachOther)
{
    Desktop d;
    d.run("/usr/local/bin/ostravel");
    // The second build finds an entry naming another program path and leaves it, so the first
    // build's Exec stays.
    const DesktopIntegrationResult other = d.run("/home/me/build/ostravel");
    EXPECT_TRUE(other.written.isEmpty());
    EXPECT_EQ(entryValue(readFile(d.desktopPath), "Exec"), "\"/usr/local/bin/ostravel\" %F");
}

TEST(DesktopIntegration, SystemWideRegistrationWinsOverThePerUserOne)
{
    // Each of the three is decided on its own: what the system has, the user's folder
    // leaves to it (and loses its earlier per-user copy); the rest is still written.
    const struct {
        const char *systemFile;
        const char *owned;
    } cases[] = {
        {"applications/org.example.ostravel.Ostravel.desktop", "desktop"},
        {"mime/packages/ostravel.xml", "mime"},
        {"mime/application/x-ostravel-design.xml", "mime"},   // compiled database of another package
        {"icons/hicolor/scalable/apps/ostravel.svg", "icon"},
        {"icons/hicolor/48x48/apps/ostravel.png", "icon"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.systemFile);
        Desktop d;
        // The table's desktop case names a file by this id, so the assertion keeps the table in
        // step with it.
        ASSERT_EQ(DesktopAppId(), "org.example.ostravel.Ostravel");
        // A start before the system-wide install wrote all three for the user.
        ASSERT_EQ(d.run().written.size(), 3);

        d.systemHas(c.systemFile);
        const DesktopIntegrationResult r = d.run();
        EXPECT_EQ(r.systemOwned, QStringList{c.owned});
        // Maps the part the system owns to the per-user file the run should have removed.
        const QString path = QString(c.owned) == "desktop" ? d.desktopPath
                           : QString(c.owned) == "mime"    ? d.mimePath : d.iconPath;
        EXPECT_EQ(r.removed, QStringList{path});
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_TRUE(r.written.isEmpty());
        for (const QString &other : {d.desktopPath, d.mimePath, d.iconPath}) {
            if (other != path) {
                EXPECT_TRUE(QFile::exists(other)) << other.toStdString();
            }
        }

        // Nothing comes back on the next start, and a file of the user's own stays.
        ASSERT_TRUE(writeFile(path, "the user's own"));
        const DesktopIntegrationResult later = d.run();
        EXPECT_TRUE(later.written.isEmpty());
        EXPECT_TRUE(later.removed.isEmpty());
        EXPECT_EQ(readFile(path), "the user's own");
    }
}

TEST(DesktopIntegration, SystemFoldersComeFromXdgDataDirs)
{
    QTemporaryDir tmp;
    const QByteArray old = qgetenv("XDG_DATA_DIRS");
    // Worked example: "a::relative/b:c/" gives a and c. The empty entry and the relative one are
    // dropped, and the trailing slash is removed.
    qputenv("XDG_DATA_DIRS", (tmp.path() + "/a::relative/b:" + tmp.path() + "/c/").toUtf8());
    EXPECT_EQ(XdgDataDirs(), (QStringList{tmp.path() + "/a", tmp.path() + "/c"}));
    qputenv("XDG_DATA_DIRS", "");
    // An empty value falls back to the defaults the XDG base directory specification gives.
    EXPECT_EQ(XdgDataDirs(), (QStringList{"/usr/local/share", "/usr/share"}));

    // The user's own folder named among them is not the system.
    const QString home = tmp.path() + "/home";
    // The user's own data folder is listed among the system folders. It is not taken as the
    // system's, so the first run writes all three and the second reports nothing owned by the
    // system.
    qputenv("XDG_DATA_DIRS", (home + ":" + tmp.path() + "/none").toUtf8());
    const DesktopIntegrationResult first = InstallDesktopIntegration({home, "/usr/bin/ostravel", false, {}});
    EXPECT_EQ(first.written.size(), 3);
    EXPECT_TRUE(InstallDesktopIntegration({home, "/usr/bin/ostravel", false, {}}).systemOwned.isEmpty());
    if (old.isNull())
        qunsetenv("XDG_DATA_DIRS");
    else
        qputenv("XDG_DATA_DIRS", old);
}

TEST(DesktopIntegration, FollowsXdgDataHomeAndNeverFails)
{
    QTemporaryDir tmp;
    const QByteArray old = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", tmp.path().toUtf8());
    EXPECT_EQ(XdgDataHome(), tmp.path());
    // With no data folder given, XDG_DATA_HOME decides where the files go.
    const DesktopIntegrationResult r = InstallDesktopIntegration({{}, "/usr/bin/ostravel", false, QStringList{}});
    EXPECT_EQ(r.written.size(), 3);
    EXPECT_TRUE(QFile::exists(tmp.path() + "/applications/" + DesktopAppId() + ".desktop"));

    qputenv("XDG_DATA_HOME", "relative/path");   // not absolute: ignored
    // A relative value is ignored, and the default under the home folder is used.
    EXPECT_EQ(XdgDataHome(), QDir::homePath() + "/.local/share");

    // A data folder that cannot be created: every file fails, nothing throws.
    const QString blocker = tmp.path() + "/blocker";
    ASSERT_TRUE(writeFile(blocker, "a file, not a folder"));
    // `blocker` is a file, so no folder can be created under it. All three writes fail, and with
    // nothing written no tool is started even though tools are allowed.
    const DesktopIntegrationResult bad = InstallDesktopIntegration({blocker, "/usr/bin/ostravel", true, QStringList{}});
    EXPECT_TRUE(bad.written.isEmpty());
    EXPECT_EQ(bad.failed.size(), 3);
    EXPECT_TRUE(bad.toolsStarted.isEmpty());
    if (old.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", old);
}

TEST(DesktopIntegration, ExecQuoting)
{
    // Inside the double quotes, a double quote, dollar, backtick and backslash each get a
    // backslash, and '%' is doubled to "%%".
    const struct { const char *path, *quoted; } cases[] = {
        {"/usr/bin/ostravel", "\"/usr/bin/ostravel\""},
        {"/a b/c", "\"/a b/c\""},
        {"/x\"y", "\"/x\\\"y\""},
        {"/$HOME/`a`", "\"/\\$HOME/\\`a\\`\""},
        {"/back\\slash", "\"/back\\\\slash\""},
        {"/100%", "\"/100%%\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(DesktopExecQuote(c.path), c.quoted);
    }
    // In the file the backslashes of the quoting are escaped once more.
    QTemporaryDir tmp;
    // The path has one backslash. Quoting makes it two, and escaping the string value in the file
    // makes it four, as the expected Exec shows.
    InstallDesktopIntegration({tmp.path(), "/back\\slash", false, QStringList{}});
    EXPECT_EQ(entryValue(readFile(tmp.path() + "/applications/" + DesktopAppId() + ".desktop"), "Exec"),
              "\"/back\\\\\\\\slash\" %F");
}

TEST(DesktopIntegration, CacheToolsRunOnlyWhenPresentAndSomethingChanged)
{
    QTemporaryDir tmp;
    const QString bin = tmp.path() + "/bin";
    QDir().mkpath(bin);
    const QString marker = tmp.path() + "/ran";
    // A stand-in for the mime cache tool that records its argument.
    const QString tool = bin + "/update-mime-database";
    // A shell script that appends its first argument to the marker file, so the test can see that
    // it ran and with what.
    ASSERT_TRUE(writeFile(tool, ("#!/bin/sh\necho \"$1\" >> '" + marker + "'\n").toUtf8()));
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    // PATH holds only `bin`, so update-mime-database is found and update-desktop-database is not;
    // only the found tool is started.
    qputenv("PATH", bin.toUtf8());            // update-desktop-database is absent here

    const QString home = tmp.path() + "/data";
    const QString system = tmp.path() + "/system";
    const DesktopIntegrationResult r = InstallDesktopIntegration({home, "/usr/bin/ostravel", true, QStringList{system}});
    EXPECT_EQ(r.toolsStarted, QStringList{"update-mime-database"});
    // Polls up to 200 times 10 ms for the marker, since the test does not count on the tool having
    // finished when the call returns.
    for (int i = 0; i < 200 && !QFile::exists(marker); ++i)
        QThread::msleep(10);
    // The tool is given the user's mime folder.
    EXPECT_EQ(readFile(marker).trimmed(), (home + "/mime").toUtf8());

    const DesktopIntegrationResult again = InstallDesktopIntegration({home, "/usr/bin/ostravel", true, QStringList{system}});
    EXPECT_TRUE(again.written.isEmpty());
    // Nothing changed on the second run, so no tool is started.
    EXPECT_TRUE(again.toolsStarted.isEmpty());

    // Taking the per-user package away refreshes the user's database too.
    QDir().mkpath(system + "/mime/packages");
    // The system now has the mime package, so the per-user one is removed, and that removal alone
    // starts the tool again.
    ASSERT_TRUE(writeFile(system + "/mime/packages/ostravel.xml", "installed"));
    const DesktopIntegrationResult removed = InstallDesktopIntegration({home, "/usr/bin/ostravel", true, QStringList{system}});
    EXPECT_EQ(removed.removed, QStringList{home + "/mime/packages/ostravel.xml"});
    EXPECT_EQ(removed.toolsStarted, QStringList{"update-mime-database"});
    // Waits for the second run of the tool, which adds a second line to the marker.
    for (int i = 0; i < 200 && readFile(marker).count('\n') < 2; ++i)
        QThread::msleep(10);
    EXPECT_EQ(readFile(marker).count('\n'), 2);
    qputenv("PATH", oldPath);
}
