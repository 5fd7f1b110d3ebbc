/*
 * Tests Registry, a store of keys holding DWORD, string and binary values under
 * backslash-separated key paths, with a text form and an optional backing file. Values are written
 * and read back through typed getters, which fail on a type mismatch. Other tests walk keys and
 * value names, delete keys and values, round-trip the store through toText and fromText, feed it
 * damaged and random text, and save and load it. Key paths and value names match regardless of
 * letter case, while listings report the spelling first written.
 */
#include "platform/Registry.h"
#include "TestSupport.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using plat::Registry;
using plat::RegType;

namespace {
// A deep path reused across the tests; it matters only as a key with many levels.
const QString Key = QStringLiteral("Software\\Dravmont\\Pelloran\\Ostravel\\Options\\General");
}

TEST(Registry, TypesAreKeptApart)
{
    Registry r;
    // The key must exist before any write, since writes to a missing key fail, as the next test
    // shows.
    ASSERT_TRUE(r.createKey(Key));
    ASSERT_TRUE(r.writeDword(Key, "PromptOnDelete", 1));
    ASSERT_TRUE(r.writeString(Key, "Graphic", "/tmp"));
    ASSERT_TRUE(r.writeBinary(Key, "State", QByteArray("\x00\x01", 2)));

    EXPECT_EQ(r.valueType(Key, "PromptOnDelete"), RegType::Dword);
    EXPECT_EQ(r.readDword(Key, "PromptOnDelete"), 1u);
    // A typed read of the wrong type fails instead of converting, so a DWORD reads as neither
    // string nor bytes.
    EXPECT_FALSE(r.readString(Key, "PromptOnDelete"));
    EXPECT_FALSE(r.readBinary(Key, "PromptOnDelete"));
    EXPECT_FALSE(r.readDword(Key, "Graphic"));
    EXPECT_EQ(r.readString(Key, "Graphic"), QString("/tmp"));
    EXPECT_FALSE(r.readDword(Key, "State"));
    EXPECT_EQ(r.readBinary(Key, "State"), QByteArray("\x00\x01", 2));
    EXPECT_EQ(r.valueType(Key, "Missing"), RegType::None);

    // Rewriting a value with another type replaces it.
    ASSERT_TRUE(r.writeString(Key, "PromptOnDelete", "1"));
    EXPECT_FALSE(r.readDword(Key, "PromptOnDelete"));
    EXPECT_EQ(r.valueType(Key, "PromptOnDelete"), RegType::String);
}

TEST(Registry, KeysAndNamesIgnoreLetterCaseAndWritesNeverCreateKeys)
{
    Registry r;
    // With nothing created yet, the write fails and leaves no key behind.
    EXPECT_FALSE(r.writeDword(Key, "X", 1));
    EXPECT_FALSE(r.keyExists(Key));
    // Leading and trailing backslashes are trimmed, and every parent level is made, so the
    // two-level prefix exists afterwards.
    ASSERT_TRUE(r.createKey("\\" + Key + "\\"));
    EXPECT_TRUE(r.keyExists(Key.toUpper()));
    EXPECT_TRUE(r.keyExists("software\\dravmont"));
    // The value keeps the spelling GridSize from this write, while reads match it in any case.
    ASSERT_TRUE(r.writeDword(Key.toLower(), "GridSize", 7));
    EXPECT_EQ(r.readDword(Key, "gridsize"), 7u);
    EXPECT_EQ(r.valueNames(Key), QStringList{"GridSize"});
    EXPECT_EQ(r.subKeys("SOFTWARE\\DRAVMONT\\PELLORAN\\OSTRAVEL\\OPTIONS"), QStringList{"General"});
    // An empty path is the root, whose sub-keys are the top-level names.
    EXPECT_EQ(r.subKeys(""), QStringList{"Software"});

    // An empty path, a lone backslash, an empty step from a doubled backslash and a line break
    // inside a name are all refused.
    for (const char *bad : {"", "\\", "a\\\\b", "a\nb"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(r.createKey(bad));
        EXPECT_FALSE(r.keyExists(bad));
    }
}

TEST(Registry, DeletingAKeyTakesItsSubKeysButNotItsNeighbours)
{
    Registry r;
    // createKey makes the parents, so A ends up with the children B and BB.
    r.createKey("A\\B\\C");
    r.createKey("A\\BB");
    r.writeString("A\\B\\C", "v", "x");
    // Deletion matches in any case and takes all sub-keys; A\BB starts with the same text as A\B
    // but is a sibling, so it stays.
    EXPECT_TRUE(r.deleteKey("a\\b"));
    EXPECT_FALSE(r.keyExists("A\\B"));
    EXPECT_FALSE(r.keyExists("A\\B\\C"));
    EXPECT_TRUE(r.keyExists("A\\BB"));
    EXPECT_EQ(r.subKeys("A"), QStringList{"BB"});
    r.writeString("A\\BB", "x", "1");
    EXPECT_TRUE(r.deleteValue("A\\BB", "X"));
    // The value is already gone, so a second delete reports false.
    EXPECT_FALSE(r.deleteValue("A\\BB", "X"));
}

TEST(Registry, TextRoundTripKeepsEveryValueExactly)
{
    Registry r;
    const QString k2 = "Software\\Dravmont\\Pelloran\\Ostravel\\Custom";
    r.createKey(Key);
    r.createKey(k2);
    // A key with a space and brackets in its name and no values must still survive the text form.
    r.createKey("Software\\Empty Key [x]");
    // The largest and the smallest 32-bit values check that DWORDs keep their full width through
    // text.
    r.writeDword(Key, "Max", 0xFFFFFFFFu);
    r.writeDword(Key, "Zero", 0);
    // Quotes, a tab, CR LF and a trailing backslash all need escaping in the text form.
    r.writeString(k2, "Field00", "line one\r\nline \"two\"\tC:\\path\\");
    r.writeString(k2, "Field01", QString::fromUtf8("Ünïcödé € ✓"));
    r.writeString(k2, "Field02", "");
    // An empty value name is its own value, distinct from Field02, which has an empty string.
    r.writeString(k2, "", "default value");
    r.writeString(k2, "Name \"quoted\" = x", "v");
    QByteArray all;
    // Every byte from 0 to 255 in order, so each one must pass through the hex form unchanged.
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    r.writeBinary(Key, "Bytes", all);
    r.writeBinary(Key, "NoBytes", {});

    Registry back;
    back.fromText(r.toText());
    // Equal text after one round trip shows the output is stable.
    EXPECT_EQ(back.toText(), r.toText());
    EXPECT_EQ(back.readDword(Key, "Max"), 0xFFFFFFFFu);
    EXPECT_EQ(back.readDword(Key, "Zero"), 0u);
    EXPECT_EQ(back.readString(k2, "Field00"), QString("line one\r\nline \"two\"\tC:\\path\\"));
    EXPECT_EQ(back.readString(k2, "Field01"), QString::fromUtf8("Ünïcödé € ✓"));
    EXPECT_EQ(back.readString(k2, "Field02"), QString(""));
    EXPECT_EQ(back.readString(k2, ""), QString("default value"));
    EXPECT_EQ(back.readString(k2, "Name \"quoted\" = x"), QString("v"));
    EXPECT_EQ(back.readBinary(Key, "Bytes"), all);
    EXPECT_EQ(back.readBinary(Key, "NoBytes"), QByteArray());
    EXPECT_TRUE(back.keyExists("Software\\Empty Key [x]"));
}

TEST(Registry, DamagedLinesAreSkippedAndTheRestIsRead)
{
    QByteArray text =
        "\"Orphan\"=dword:00000001\n"            // before any key: ignored
        "[Good]\r\n"
        "\"A\"=dword:0000000a\r\n"
        "\"B\"=dword:xyz\n"                      // not hex
        "\"C\"=dword:123456789\n"                // too many digits
        "\"D\"=dword:\n"
        "\"E\"=\"unterminated\n"
        "\"F\"=\"bad escape \\q\"\n"
        "\"G\"=\"trailing\" junk\n"
        "\"H\"=hex:0,01\n"
        "\"I\"=hex:zz\n"
        "\"J\"=number:5\n"
        "\"K\"\n"
        "noquote=dword:00000001\n"
        "\"L\"=\"fine\"\n"
        "[Bad\\\\Path]\n"
        "\"M\"=dword:00000001\n"                 // under an invalid header: ignored
        "[Unclosed\n"
        "\"N\"=dword:00000001\n"
        "[Good]\n"
        "\"O\"=hex:ff,00\n";
    // Raw bytes that are not valid text make a line that is skipped like any other damaged line.
    text += QByteArray("\xff\xfe\x00garbage\n", 11);
    // Seven hex digits and no final newline still parse, giving 0.
    text += "\"P\"=dword:0000000";               // last line without newline
    Registry r;
    r.fromText(text);
    // Only A, L, O and P survive, in the order written; the second [Good] header reopens the same
    // key.
    EXPECT_EQ(r.valueNames("Good"), (QStringList{"A", "L", "O", "P"}));
    EXPECT_EQ(r.readDword("Good", "A"), 10u);
    EXPECT_EQ(r.readString("Good", "L"), QString("fine"));
    EXPECT_EQ(r.readBinary("Good", "O"), QByteArray("\xff\x00", 2));
    EXPECT_EQ(r.readDword("Good", "P"), 0u);
    // [Bad\\Path] and [Unclosed make no key, and the values under them are dropped.
    EXPECT_EQ(r.subKeys(""), QStringList{"Good"});
}

TEST(Registry, RandomBytesNeverBreakTheReader)
{
    QRandomGenerator rng(1234);
    // Even rounds draw from characters of the text form to reach deeper parser paths, odd rounds
    // from any byte; the fixed seed makes every round repeatable.
    const QByteArray alphabet = "[]\\\"=@:;,0123456789abcdefhxwordABC \r\n\t";
    for (int round = 0; round < 300; ++round) {
        QByteArray text;
        const int len = int(rng.bounded(400));
        for (int i = 0; i < len; ++i)
            text.append(round % 2 ? char(rng.bounded(256)) : alphabet[int(rng.bounded(int(alphabet.size())))]);
        Registry r;
        r.fromText(text);
        // Whatever was read must write out and read back to the same thing.
        Registry again;
        again.fromText(r.toText());
        // The input is printed as hex so a failing round can be reproduced.
        ASSERT_EQ(again.toText(), r.toText()) << text.toHex().constData();
    }
}

TEST(Registry, FileIsWrittenAtomicallyAndReadBack)
{
    QTemporaryDir tmp;
    const QString path = tmp.path() + "/deeper/settings.reg";
    // The deeper folder does not exist yet, so save must create it.
    Registry r(path);
    // A missing file loads as an empty store and counts as success.
    EXPECT_TRUE(r.load());                      // no file yet: empty store
    r.createKey(Key);
    r.writeDword(Key, "GridSize", 12);
    ASSERT_TRUE(r.save());
    // Only settings.reg is left in the folder after save, so no side file remains.
    EXPECT_TRUE(QDir(tmp.path() + "/deeper").entryList(QDir::Files) == QStringList{"settings.reg"});

    Registry back(path);
    ASSERT_TRUE(back.load());
    EXPECT_EQ(back.readDword(Key, "GridSize"), 12u);

    // A target that cannot be written fails and leaves the store's old file alone.
    Registry blocked(tmp.path() + "/deeper");   // a folder, not a file
    blocked.createKey("X");
    EXPECT_FALSE(blocked.save());
    // A Registry built without a path has nowhere to save.
    EXPECT_FALSE(Registry().save());
}

TEST(Registry, DefaultFileFollowsProgramHome)
{
    const QByteArray old = qgetenv("OSTRAVEL_HOME");
    qputenv("OSTRAVEL_HOME", "/some/home");
    // With the home variable set, the default file sits directly in that folder.
    EXPECT_EQ(Registry::defaultFilePath(), QString("/some/home/settings.reg"));
    qunsetenv("OSTRAVEL_HOME");
    EXPECT_TRUE(Registry::defaultFilePath().endsWith("/settings.reg"));
    EXPECT_FALSE(Registry::defaultFilePath().startsWith("/some/home"));
    if (!old.isNull())
        qputenv("OSTRAVEL_HOME", old);
}
