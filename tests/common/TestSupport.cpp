/*
 * Small file helpers built on QFile, plus a one-time switch of the program, settings and data
 * folders to a private temporary folder. usePrivateHome() creates that folder and sets the
 * environment on its first call; privateHome() reports it afterwards.
 */
#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testsupport {

// The path comes from a macro defined at build time.
QString testDataDir() { return QStringLiteral(OSTRAVEL_TEST_DATA_DIR); }

QString fixture(const QString &relative) { return testDataDir() + QStringLiteral("/fixtures/") + relative; }

// An empty array means either the file could not be opened or the file was empty.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Returns true only when every byte was written; the file is truncated first.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

QString writeFileIn(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    EXPECT_TRUE(writeFile(path, bytes)) << path.toStdString();
    return path;
}

namespace {
// Stays null until usePrivateHome() runs; privateHome() relies on that.
QTemporaryDir *homeDir = nullptr;
}

QString usePrivateHome()
{
    if (!homeDir) {
        // A function-local static lives until the process exits, so the folder and the environment
        // set below stay valid for every later test.
        static QTemporaryDir dir;
        homeDir = &dir;
        const QByteArray home = dir.path().toLocal8Bit();
        qputenv("OSTRAVEL_HOME", home);
        qputenv("XDG_CONFIG_HOME", home + "/config");
        qputenv("XDG_DATA_HOME", home + "/data");
    }
    return homeDir->path();
}

QString privateHome() { return homeDir ? homeDir->path() : QString(); }

} // namespace testsupport
