// `ostravel convert OLD... [--to FOLDER] [--force]` run as a program.
#include "LegacySamples.h"

#include "document/DesignDocument.h"
#include "files/DesignFile.h"
#include "model/SurfaceModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>


namespace {

// Result of one run of the program; status stays -1 when the process did not finish in time or did
// not exit normally, so no expected exit code can match by chance.
struct ConvertRun {
    int status = -1;
    QString out, err;
};

// Runs the built program with "convert" put in front of args, in workDir so that relative names in
// args and in its messages are taken from there, and waits up to 60 seconds for it.
ConvertRun convert(const QStringList &args, const QString &workDir)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the program start its Qt application without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // A runtime folder of its own, so Qt has nothing to say about a missing one.
    static QTemporaryDir runtime;
    // The folder is static, so every run in this test program shares one that lives until the
    // program ends.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(workDir);
    p.start(QStringLiteral(OSTRAVEL_EXECUTABLE), QStringList{QStringLiteral("convert")} + args);
    ConvertRun r;
    // A timeout or a crash returns r untouched: status -1, out and err empty.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.status = p.exitCode();
    // Output is read only after the process has ended, so each string holds all that was written
    // to that channel, decoded as UTF-8.
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Each test gets a fresh temporary folder, used both as the working folder of the runs and as the
// place the inputs are written.
class ConvertCommand : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Writes bytes to a file under the temporary folder, first making any subfolders in name (as
    // "in/card.bco" needs), replaces an existing file and returns the full path.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
    // A compound-file design holding the seven sample objects, which objectsIn later counts as 7.
    static QByteArray sampleBco()
    {
        legacysamples::Bco b;
        b.objects = legacysamples::sampleObjects();
        return legacysamples::bcoFile(b.stream());
    }
    // A flat design holding two of the sample objects; the stamp defaults to 40, the highest one
    // accepted.
    static QByteArray sampleBcd(uint16_t version = 40)
    {
        legacysamples::Bcd b;
        b.version = version;
        b.objects = {legacysamples::sampleObjects()[2], legacysamples::sampleObjects()[3]};
        return b.file();
    }
    // The number of objects on the front of a saved design, or -1 when it does not open.
    static int objectsIn(const QString &design)
    {
        document::DesignDocument doc;
        // Any result other than ResultOk counts as not opening.
        if (doc.openFile(design) != files::ResultOk)
            return -1;
        return doc.surface()->count();
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(ConvertCommand, ConvertsEachFileBesideItAndReportsTheOneThatFails)
{
    // Three inputs: a good compound file, a flat file whose extension is in capitals, and one with
    // a stamp out of range.
    write(QStringLiteral("good.bco"), sampleBco());
    write(QStringLiteral("old.BCD"), sampleBcd(30));
    QByteArray bad = sampleBcd();
    // 41 is one past 40, the highest .bcd stamp the import accepts, so this file fails on its
    // stamp.
    bad[0] = 41; // a version no earlier program wrote
    write(QStringLiteral("bad.bcd"), bad);

    // One failing input does not stop the others: each good file is converted beside its source
    // with the extension replaced by a lower-case .bcp, and the exit status is still 1.
    const ConvertRun r = convert({QStringLiteral("good.bco"), QStringLiteral("bad.bcd"), QStringLiteral("old.BCD")}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, QStringLiteral("good.bco -> good.bcp\nold.BCD -> old.bcp\n"));
    EXPECT_EQ(r.err, QStringLiteral("bad.bcd: An error occurred importing the specified file. The file has an "
                                    "invalid signature or version stamp.\n"));
    // The converted designs hold what their sources held: 7 objects from sampleBco, 2 from
    // sampleBcd.
    EXPECT_EQ(objectsIn(dir.filePath(QStringLiteral("good.bcp"))), 7);
    EXPECT_EQ(objectsIn(dir.filePath(QStringLiteral("old.bcp"))), 2);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("bad.bcp"))));

    // All converted: exit 0.
    const ConvertRun again = convert({QStringLiteral("good.bco"), QStringLiteral("--force")}, dir.path());
    // good.bcp exists now, so this run needs --force; stderr is printed if it fails.
    EXPECT_EQ(again.status, 0) << again.err.toStdString();
}

TEST_F(ConvertCommand, NeverReplacesADesignWithoutForce)
{
    write(QStringLiteral("card.bco"), sampleBco());
    // The target holds bytes that are no design, so any write over it would show.
    const QString target = write(QStringLiteral("card.bcp"), QByteArray("my own design"));

    const ConvertRun refused = convert({QStringLiteral("card.bco")}, dir.path());
    EXPECT_EQ(refused.status, 1);
    // A refused file is reported only on stderr, with its source name in front and a hint at
    // --force.
    EXPECT_TRUE(refused.out.isEmpty());
    EXPECT_TRUE(refused.err.startsWith(QStringLiteral("card.bco: "))) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(QStringLiteral("--force"))) << refused.err.toStdString();
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("my own design"));
    f.close();

    // --force comes first here and last elsewhere: its place among the file names does not matter.
    const ConvertRun forced = convert({QStringLiteral("--force"), QStringLiteral("card.bco")}, dir.path());
    EXPECT_EQ(forced.status, 0) << forced.err.toStdString();
    // Seven objects show the plain text was replaced by the converted design.
    EXPECT_EQ(objectsIn(target), 7);
}

TEST_F(ConvertCommand, WritesIntoAnotherFolderAndNeverTwiceToOneName)
{
    const QString bco = write(QStringLiteral("in/card.bco"), sampleBco());
    const QString bcd = write(QStringLiteral("in/card.bcd"), sampleBcd());
    // Neither out nor out/new exists yet; the run creates both.
    const QString out = dir.filePath(QStringLiteral("out/new"));

    // card.bco and card.bcd would both become card.bcp: the second is refused, even with
    // --force, so the first one's design is not lost.
    const ConvertRun r = convert({bco, bcd, QStringLiteral("--to"), out, QStringLiteral("--force")}, dir.path());
    EXPECT_EQ(r.status, 1);
    const QString target = QDir(out).filePath(QStringLiteral("card.bcp"));
    // stdout names the source as given (an absolute path here) and the target inside the --to
    // folder.
    EXPECT_EQ(r.out, bco + QStringLiteral(" -> ") + target + QLatin1Char('\n'));
    EXPECT_TRUE(r.err.startsWith(bcd + QStringLiteral(": "))) << r.err.toStdString();
    EXPECT_EQ(objectsIn(target), 7);
    // With --to, nothing is written beside the sources.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("in/card.bcp"))));
}

TEST_F(ConvertCommand, UsageErrorsFail)
{
    write(QStringLiteral("card.bco"), sampleBco());
    // Each case pairs arguments with text that stderr must contain; every one must end with exit
    // status 1.
    const struct {
        QStringList args;
        const char *message;
    } cases[] = {
        {{}, "Usage: ostravel convert"},
        {{QStringLiteral("card.bco"), QStringLiteral("--to")}, "--to needs a folder"},
        {{QStringLiteral("card.bco"), QStringLiteral("--fast")}, "unknown option --fast"},
        {{QStringLiteral("missing.bco")}, "missing.bco: An error occurred importing the specified file."},
        {{QStringLiteral("notes.txt")}, "notes.txt: An error occurred importing the specified file. The file is in an unsupported format."},
    };
    for (const auto &c : cases) {
        const ConvertRun r = convert(c.args, dir.path());
        EXPECT_EQ(r.status, 1) << c.message;
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << r.err.toStdString();
    }
    // The usage errors that name card.bco stop before it is converted.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("card.bcp"))));
    // A folder is made only for a design that goes into it.
    EXPECT_EQ(convert({QStringLiteral("missing.bco"), QStringLiteral("--to"), QStringLiteral("never")}, dir.path()).status, 1);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("never"))));
}
