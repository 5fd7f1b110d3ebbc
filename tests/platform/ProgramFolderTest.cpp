/*
 * Checks how ProgramFolder resolves relative names across a user folder, an installed data folder
 * and a source data folder, or across one home folder that replaces all three. Each test builds
 * these folders under a QTemporaryDir with the Folders helper, seeds files with put, then asks the
 * ProgramFolder built from them for lookups, listings and write paths. The expectations cover read
 * order, which copy wins on duplicates, letter-case matching, refusal of names that climb out, and
 * finding installed data beside a bin folder. The tests that change the home environment variable
 * put its old value back when they end.
 */
#include "platform/ProgramFolder.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using plat::ProgramFolder;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Three folders standing for the user's copy, the installed data and the source data.
struct Folders {
    // Owns the temporary root, and its destructor removes it, so every path below lives only as
    // long as the Folders object.
    QTemporaryDir tmp;
    QString user, install, source;
    // Template/Standard is made in all three folders up front, so a lookup of that folder always
    // matches in the user folder first.
    Folders()
    {
        user = tmp.path() + "/user";
        install = tmp.path() + "/install";
        source = tmp.path() + "/source";
        for (const QString &f : {user, install, source})
            QDir().mkpath(f + "/Template/Standard");
    }
    // Missing parent folders are made before the write, so a relative name such as Sub/Hidden.LYT
    // works on a fresh tree; the ASSERT_TRUE returns only from put, so the calling test goes on
    // but is marked failed.
    void put(const QString &folder, const QString &relative, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(folder + "/" + relative).absolutePath());
        ASSERT_TRUE(writeFile(folder + "/" + relative, bytes));
    }
    // An empty home selects the three-folder layout instead of a single home folder.
    ProgramFolder pf() const { return ProgramFolder::fromFolders({}, user, install, source); }
};

// Strips the temporary root so listings compare by bare file name, keeping their order.
QStringList names(const QStringList &paths)
{
    QStringList out;
    for (const QString &p : paths)
        out << QFileInfo(p).fileName();
    return out;
}

} // namespace

TEST(ProgramFolder, ReadOrderIsUserThenInstalledThenSource)
{
    Folders f;
    f.put(f.source, "a.LYT", "source-a");
    f.put(f.install, "a.LYT", "install-a");
    f.put(f.source, "b.LYT", "source-b");
    f.put(f.user, "c.LYT", "user-c");
    f.put(f.install, "c.LYT", "install-c");
    const ProgramFolder pf = f.pf();
    // a.LYT is in install and source, so install wins; b.LYT is only in source; c.LYT is in user
    // and install, so user wins.
    EXPECT_EQ(pf.readFolders(), (QStringList{f.user, f.install, f.source}));
    EXPECT_EQ(readFile(pf.findFile("a.LYT")), "install-a");
    EXPECT_EQ(readFile(pf.findFile("b.LYT")), "source-b");
    EXPECT_EQ(readFile(pf.findFile("c.LYT")), "user-c");
    EXPECT_TRUE(pf.findFile("missing.LYT").isEmpty());
    // A folder is not a file, and a file is not a folder.
    EXPECT_TRUE(pf.findFile("Template").isEmpty());
    EXPECT_EQ(pf.findFolder("Template/Standard"), f.user + "/Template/Standard");
    EXPECT_TRUE(pf.findFolder("a.LYT").isEmpty());
}

TEST(ProgramFolder, MissingShippedFoldersAreLeftOutAndUserFolderAlwaysWrites)
{
    QTemporaryDir tmp;
    const QString user = tmp.path() + "/not-yet-created";
    // The installed folder "nope" is never created and drops out of readFolders, while the user
    // folder stays even though it does not exist yet.
    const ProgramFolder pf = ProgramFolder::fromFolders({}, user, tmp.path() + "/nope", tmp.path());
    EXPECT_EQ(pf.readFolders(), (QStringList{user, tmp.path()}));
    EXPECT_EQ(pf.writeFolder(), user);
    // writablePath resolves into the write folder and also makes the missing parents, here
    // Template/Standard/Mine under the uncreated user folder.
    const QString w = pf.writablePath("Template/Standard/Mine/x.cct");
    EXPECT_EQ(w, user + "/Template/Standard/Mine/x.cct");
    EXPECT_TRUE(QFileInfo(user + "/Template/Standard/Mine").isDir());
}

TEST(ProgramFolder, HomeMakesOneFolderTheWholeProgramFolder)
{
    Folders f;
    f.put(f.install, "a.LYT", "install-a");
    const QString home = f.tmp.path() + "/home";
    QDir().mkpath(home);
    // A non-empty home shuts out the other three folders, so a.LYT in the installed folder is no
    // longer found.
    const ProgramFolder pf = ProgramFolder::fromFolders(home, f.user, f.install, f.source);
    EXPECT_EQ(pf.readFolders(), QStringList{home});
    EXPECT_EQ(pf.writeFolder(), home);
    EXPECT_TRUE(pf.findFile("a.LYT").isEmpty());
    EXPECT_EQ(pf.writablePath("Personal Data.dat"), home + "/Personal Data.dat");
}

TEST(ProgramFolder, CurrentFollowsTheEnvironment)
{
    QTemporaryDir tmp;
    const QByteArray old = qgetenv("OSTRAVEL_HOME");
    qputenv("OSTRAVEL_HOME", tmp.path().toUtf8());
    const ProgramFolder pf = ProgramFolder::current();
    EXPECT_EQ(pf.readFolders(), QStringList{tmp.path()});
    EXPECT_EQ(pf.writeFolder(), tmp.path());
    // With the variable unset, current() uses a non-empty per-user folder, different from the
    // earlier home, that also comes first in the read order.
    qunsetenv("OSTRAVEL_HOME");
    const ProgramFolder user = ProgramFolder::current();
    EXPECT_FALSE(user.writeFolder().isEmpty());
    EXPECT_NE(user.writeFolder(), tmp.path());
    EXPECT_EQ(user.readFolders().value(0), user.writeFolder());
    // qgetenv gives a null array for an unset variable, and such a variable is already unset again
    // above.
    if (!old.isNull())
        qputenv("OSTRAVEL_HOME", old);
}

TEST(ProgramFolder, ListingShadowsShippedFilesWithUserCopies)
{
    Folders f;
    f.put(f.install, "Layouts.LYT", "install");
    // Listing matches names regardless of letter case, so this user copy hides Layouts.LYT in
    // install and keeps its own spelling.
    f.put(f.user, "layouts.lyt", "user");       // same name, other letter case
    f.put(f.source, "Extra.LYT", "source");
    f.put(f.install, "Notes.txt", "not a layout");
    f.put(f.user, "Sub/Hidden.LYT", "in a sub-folder, not listed");
    const ProgramFolder pf = f.pf();
    // An empty relative folder lists the top level of every read folder; sub-folders are not
    // searched and Notes.txt fails the pattern.
    const QStringList all = pf.listFiles("", {"*.LYT"});
    EXPECT_EQ(names(all), (QStringList{"Extra.LYT", "layouts.lyt"}));
    EXPECT_EQ(readFile(all.value(1)), "user");

    // These files are added after pf was built, so the listings below read the disk at call time.
    f.put(f.install, "Template/Standard/Cards/one.cct", "");
    f.put(f.source, "Template/Standard/Folded/two.cct", "");
    f.put(f.user, "Template/Standard/Cards/mine.cct", "");
    // Cards, present in user and install, appears once; Folded comes from source alone.
    EXPECT_EQ(names(pf.listFolders("Template/Standard")), (QStringList{"Cards", "Folded"}));
    EXPECT_EQ(names(pf.listFiles("Template/Standard/Cards", {"*.cct"})), (QStringList{"mine.cct", "one.cct"}));
}

TEST(ProgramFolder, NamesThatLeaveTheFolderAreRefused)
{
    Folders f;
    // Writes into the temporary root, outside all three folders, the file the refused names would
    // reach.
    f.put(f.tmp.path(), "secret.txt", "outside");
    const ProgramFolder pf = f.pf();
    for (const char *bad : {"../secret.txt", "/etc/passwd", "a/../../secret.txt"}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(pf.find(bad).isEmpty());
        EXPECT_TRUE(pf.writablePath(bad).isEmpty());
        EXPECT_TRUE(pf.listFiles(bad, {"*"}).isEmpty());
    }
    // An empty name gives no writable path, although an empty folder name is accepted for listing.
    EXPECT_TRUE(pf.writablePath("").isEmpty());
}

TEST(ProgramFolder, NamesFromCaseBlindSystemsFindFilesInAnyLetterCase)
{
    Folders f;
    f.put(f.install, "License.rtf", "licence");
    f.put(f.install, "Template/Standard/Cards/x.cct", "x");
    // The two files differ only in letter case, so lookups treat them as one name.
    f.put(f.source, "OWIZ.INI", "source ini");
    f.put(f.install, "owiz.ini", "installed ini");
    const ProgramFolder pf = f.pf();
    EXPECT_EQ(readFile(pf.findFile("License.RTF")), "licence");
    // Every path step is matched regardless of case, and the result is the real path on disk.
    EXPECT_EQ(readFile(pf.findFile("template/STANDARD/cards/X.CCT")), "x");
    EXPECT_EQ(pf.findFolder("TEMPLATE/standard"), f.user + "/Template/Standard");
    // The earlier folder still wins, whatever the letter case.
    EXPECT_EQ(readFile(pf.findFile("Owiz.ini")), "installed ini");
    // Both spellings land on the installed copy because install is searched before source.
    EXPECT_EQ(readFile(pf.findFile("OWIZ.INI")), "installed ini");
    EXPECT_EQ(names(pf.listFiles("TEMPLATE/Standard/CARDS", {"*.CCT"})), QStringList{"x.cct"});
    // A file cannot serve as a path step, so a name beneath License.rtf finds nothing.
    EXPECT_TRUE(pf.findFile("License.RTF/x").isEmpty());
}

TEST(ProgramFolder, InstalledProgramFindsItsDataBesideItsBinFolder)
{
    QTemporaryDir tmp;
    const QString prefix = tmp.path() + "/opt/cards";
    QDir().mkpath(prefix + "/bin");
    // A build tree: no share/ostravel above the program.
    EXPECT_TRUE(ProgramFolder::installedBeside(prefix + "/bin").isEmpty());
    EXPECT_TRUE(ProgramFolder::installedBeside({}).isEmpty());
    // Once the data folder exists under share beside bin, installedBeside returns it; a trailing
    // slash on the bin path gives the same answer.
    QDir().mkpath(prefix + "/share/ostravel/Template");
    EXPECT_EQ(ProgramFolder::installedBeside(prefix + "/bin"), prefix + "/share/ostravel");
    EXPECT_EQ(ProgramFolder::installedBeside(prefix + "/bin/"), prefix + "/share/ostravel");
    // A file of that name is not a data folder.
    QDir(prefix + "/share/ostravel").removeRecursively();
    // Only a folder counts, so a plain file with the data folder's name gives an empty result.
    ASSERT_TRUE(writeFile(prefix + "/share/ostravel", "not a folder"));
    EXPECT_TRUE(ProgramFolder::installedBeside(prefix + "/bin").isEmpty());
}
