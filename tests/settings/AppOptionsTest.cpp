/*
 * Checks how application options are stored in a key-value settings store and read back.
 * SaveOptions writes each field under a subkey of the options key, and LoadOptions fills a
 * TAppOptions from those values. Most tests build an in-memory Registry, damage or remove single
 * values, then load, so the order of writes and deletes before each load decides what is expected.
 * The last test points the user store at a temporary folder through an environment variable and
 * checks the file form.
 */
#include "settings/TAppOptions.h"
#include "settings/Product.h"
#include "platform/Registry.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using settings::TAppOptions;
using plat::Registry;

namespace {

// Joins the options key and a subkey with a backslash, so key("Grid") names the Grid subkey that
// SaveOptions fills.
QString key(const char *sub) { return settings::optionsKey() + "\\" + sub; }

// Options that differ from the defaults in every field.
TAppOptions everythingChanged()
{
    TAppOptions o;
    o.PromptOnDelete = false;
    o.SelectReturn = false;
    o.MetricUnits = true;
    o.ReduceColor = true;
    o.ShowDesignWizard = false;
    o.SaveProperties = false;
    o.GridSize = 17;
    o.ShowGrid = true;
    o.SnapToGrid = true;
    o.CropMarks = true;
    o.SetOrientation = false;
    // The documents folder holds a non-ASCII letter and double quotes, and one custom text holds
    // CR LF, so the text-file round trip has to keep both.
    o.GraphicFolder = "/home/me/Pictures";
    o.DocumentsFolder = QString::fromUtf8("/home/me/Cärds \"2\"");
    o.CustomTexts = {"first", "", "multi\r\nline"};
    // Colour i is i * 0x10101, so 2 gives 0x020202 and the sixteen entries are all different.
    for (int i = 0; i < 16; ++i)
        o.CustomColors[size_t(i)] = uint32_t(i * 0x10101);
    return o;
}

} // namespace

TEST(AppOptions, FirstStartWithoutSettingsGivesTheDefaults)
{
    Registry reg;
    // Loading an empty store over changed options shows that every field is reset, not left as it
    // was.
    TAppOptions o = everythingChanged();
    settings::LoadOptions(o, reg);
    EXPECT_EQ(o, TAppOptions{});
    EXPECT_EQ(o.GridSize, 4);
    EXPECT_FALSE(o.ShowGrid);
    EXPECT_FALSE(o.SnapToGrid);
    EXPECT_FALSE(o.MetricUnits);
    EXPECT_TRUE(o.ShowDesignWizard);
    EXPECT_TRUE(o.PromptOnDelete);
    EXPECT_FALSE(o.ReduceColor) << "photographs are not posterised unless asked for";
    EXPECT_TRUE(o.CustomTexts.isEmpty());
    EXPECT_EQ(o.CustomColors[15], 0xFFFFFFu);
}

TEST(AppOptions, SaveThenLoadGivesBackEveryField)
{
    Registry reg;
    const TAppOptions saved = everythingChanged();
    settings::SaveOptions(saved, reg);
    EXPECT_EQ(settings::optionsKey(), "Software\\Dravmont\\Pelloran\\Ostravel\\Options");
    EXPECT_EQ(reg.readDword(key("General"), "PromptOnDelete"), 0u);
    EXPECT_EQ(reg.readDword(key("General"), "MetricUnits"), 1u);
    EXPECT_EQ(reg.readDword(key("Grid"), "GridSize"), 17u);
    // The DocumentsFolder field is stored under the value name "Favorites".
    EXPECT_EQ(reg.readString(key("Folders"), "Favorites"), saved.DocumentsFolder);
    EXPECT_EQ(reg.readDword(key("Custom"), "Count"), 3u);
    EXPECT_EQ(reg.readString(key("Custom"), "Field02"), QString("multi\r\nline"));
    EXPECT_EQ(reg.readDword(key("CustomColors"), "15"), 15u * 0x10101);

    // Through the text file as well.
    Registry back;
    // The copy goes through toText and fromText, so quoting, the accented letter and line breaks
    // must survive serialising.
    back.fromText(reg.toText());
    TAppOptions loaded;
    settings::LoadOptions(loaded, back);
    EXPECT_EQ(loaded, saved);
}

// In General, the first boolean that is missing or has another type ends the key: the
// fields before it are read, it and the ones after keep their defaults.
struct GeneralCase {
    int broken;          // index of the damaged value, 6 = none
    bool wrongType;      // stored as a string instead of being missing
};

class GeneralKeyRule : public ::testing::TestWithParam<GeneralCase> {};

TEST_P(GeneralKeyRule, ReadingStopsAtTheDamagedValue)
{
    const char *names[6] = {"PromptOnDelete", "SelectReturn", "MetricUnits",
                            "ReduceColor", "ShowDesignWizard", "SaveProperties"};
    const GeneralCase c = GetParam();
    const TAppOptions changed = everythingChanged();
    Registry reg;
    settings::SaveOptions(changed, reg);
    // Writing the text "0" instead of deleting shows that a value of the wrong type ends the key
    // just as a missing one does.
    if (c.broken < 6) {
        if (c.wrongType)
            reg.writeString(key("General"), names[c.broken], "0");
        else
            reg.deleteValue(key("General"), names[c.broken]);
    }
    TAppOptions o;
    settings::LoadOptions(o, reg);
    const TAppOptions def;
    // Member pointers let one loop check all six flags. With broken = 2, PromptOnDelete and
    // SelectReturn must match the saved options and the other four the defaults.
    const bool TAppOptions::*fields[6] = {&TAppOptions::PromptOnDelete, &TAppOptions::SelectReturn,
                                          &TAppOptions::MetricUnits, &TAppOptions::ReduceColor,
                                          &TAppOptions::ShowDesignWizard, &TAppOptions::SaveProperties};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(o.*fields[i], i < c.broken ? changed.*fields[i] : def.*fields[i]);
    }
    // Other keys are not affected.
    EXPECT_EQ(o.GridSize, 17);
    EXPECT_EQ(o.CustomTexts, changed.CustomTexts);
}

// Covers a missing first, last and middle value, a wrong type at the first and a middle value, and
// an undamaged key.
INSTANTIATE_TEST_SUITE_P(Cases, GeneralKeyRule,
                         ::testing::Values(GeneralCase{0, false}, GeneralCase{5, false}, GeneralCase{2, false},
                                           GeneralCase{0, true}, GeneralCase{3, true}, GeneralCase{6, false}));

TEST(AppOptions, GridKeyStopsAtAWrongTypeAndStoredSizesAreClamped)
{
    Registry reg;
    settings::SaveOptions(everythingChanged(), reg);
    reg.writeString(key("Grid"), "GridSize", "12");
    TAppOptions o;
    settings::LoadOptions(o, reg);
    EXPECT_EQ(o.GridSize, 4);
    EXPECT_FALSE(o.ShowGrid);          // after the damaged value: default
    EXPECT_TRUE(o.CropMarks);          // next key read normally

    // Stored DWORDs are read as signed and clamped to 1..32. For example, 0x80000000 and
    // uint32_t(-3) are negative and become 1, and 0x7FFFFFFF becomes 32.
    const struct { uint32_t stored; int expected; } sizes[] = {
        {0, 1}, {uint32_t(-3), 1}, {1, 1}, {32, 32}, {33, 32}, {0x7FFFFFFF, 32}, {0x80000000u, 1}};
    for (const auto &s : sizes) {
        SCOPED_TRACE(s.stored);
        reg.writeDword(key("Grid"), "GridSize", s.stored);
        settings::LoadOptions(o, reg);
        EXPECT_EQ(o.GridSize, s.expected);
        // GridSize is a DWORD again here, so reading goes on past it and ShowGrid gets its saved
        // true.
        EXPECT_TRUE(o.ShowGrid);
    }
}

TEST(AppOptions, FolderStringsMissingReadEmptyButAnotherTypeEndsTheKey)
{
    Registry reg;
    settings::SaveOptions(everythingChanged(), reg);
    // A missing folder string reads as empty and reading continues, so DocumentsFolder still
    // loads.
    reg.deleteValue(key("Folders"), "Graphic");
    TAppOptions o;
    settings::LoadOptions(o, reg);
    EXPECT_EQ(o.GraphicFolder, "");
    EXPECT_EQ(o.DocumentsFolder, everythingChanged().DocumentsFolder);

    // A DWORD in place of the string ends the key. DocumentsFolder then reads empty even though o
    // still held it from the previous load.
    reg.writeDword(key("Folders"), "Graphic", 5);
    settings::LoadOptions(o, reg);
    EXPECT_EQ(o.GraphicFolder, "");
    EXPECT_EQ(o.DocumentsFolder, "");
}

TEST(AppOptions, CustomTextsFollowCountWithGapsAndDamage)
{
    Registry reg;
    const QString k = key("Custom");
    // Count is 3 but Field01 is absent, so the gap reads as an empty string and the list keeps
    // three entries.
    reg.createKey(k);
    reg.writeDword(k, "Count", 3);
    reg.writeString(k, "Field00", "a");
    reg.writeString(k, "Field02", "c");
    TAppOptions o;
    settings::LoadOptions(o, reg);
    EXPECT_EQ(o.CustomTexts, (QStringList{"a", "", "c"}));

    // A text stored as a number ends the key; what was read stays.
    reg.writeDword(k, "Field01", 9);
    settings::LoadOptions(o, reg);
    EXPECT_EQ(o.CustomTexts, QStringList{"a"});

    // Count missing, of another type, or negative: no texts.
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        if (variant == 0) reg.deleteValue(k, "Count");
        if (variant == 1) reg.writeString(k, "Count", "3");
        // uint32_t(-2) is read as the signed count -2.
        if (variant == 2) reg.writeDword(k, "Count", uint32_t(-2));
        settings::LoadOptions(o, reg);
        EXPECT_TRUE(o.CustomTexts.isEmpty());
    }

    // A damaged huge count does not make a list of two thousand million entries.
    reg.writeDword(k, "Count", 0x7FFFFFFF);
    reg.writeString(k, "Field01", "b");
    settings::LoadOptions(o, reg);
    EXPECT_EQ(o.CustomTexts.size(), 1000);
    EXPECT_EQ(o.CustomTexts.mid(0, 3), (QStringList{"a", "b", "c"}));
}

TEST(AppOptions, ShorterListLeavesOldValuesUnread)
{
    Registry reg;
    TAppOptions o;
    o.CustomTexts = {"t0", "t1", "t2", "t3", "t4"};
    settings::SaveOptions(o, reg);
    o.CustomTexts = {"n0", "n1"};
    // The second save rewrites Count as 2 but leaves Field02 to Field04 from the first save, so
    // only Count limits what is read.
    settings::SaveOptions(o, reg);
    const QString k = key("Custom");
    EXPECT_EQ(reg.readDword(k, "Count"), 2u);
    EXPECT_EQ(reg.readString(k, "Field04"), QString("t4"));
    TAppOptions back;
    settings::LoadOptions(back, reg);
    EXPECT_EQ(back.CustomTexts, (QStringList{"n0", "n1"}));
}

TEST(AppOptions, CustomFieldNamesUseAtLeastTwoDigits)
{
    // Indexes are padded to two digits and simply grow past 99.
    EXPECT_EQ(settings::customFieldName(0), "Field00");
    EXPECT_EQ(settings::customFieldName(9), "Field09");
    EXPECT_EQ(settings::customFieldName(99), "Field99");
    EXPECT_EQ(settings::customFieldName(100), "Field100");
    Registry reg;
    TAppOptions o;
    // With 105 texts the names cross from two to three digits, and all of them must load back.
    for (int i = 0; i < 105; ++i)
        o.CustomTexts << QString::number(i);
    settings::SaveOptions(o, reg);
    EXPECT_EQ(reg.readString(key("Custom"), "Field104"), QString("104"));
    TAppOptions back;
    settings::LoadOptions(back, reg);
    EXPECT_EQ(back.CustomTexts, o.CustomTexts);
}

TEST(AppOptions, CustomColorsStopAtTheFirstMissingEntry)
{
    Registry reg;
    settings::SaveOptions(everythingChanged(), reg);
    // Deleting "03" stops the reading. Entries 0 to 2 come from the store, and 3 onward keep the
    // default 0xFFFFFF although "04" and later are still stored.
    reg.deleteValue(key("CustomColors"), "03");
    TAppOptions o;
    settings::LoadOptions(o, reg);
    EXPECT_EQ(o.CustomColors[2], 2u * 0x10101);
    EXPECT_EQ(o.CustomColors[3], 0xFFFFFFu);
    EXPECT_EQ(o.CustomColors[4], 0xFFFFFFu);
}

// The Options dialog takes whole numbers from 1 to 32 and refuses everything else (it
// used to turn "abc" into 8 without a word).
TEST(AppOptions, DialogGridSizeRule)
{
    // Only text that trims to a whole number from 1 to 32 gives a value. Trailing letters,
    // overflow, empty text and out-of-range numbers give nullopt.
    const struct { const char *text; std::optional<int> expected; } cases[] = {
        {"abc", std::nullopt}, {"0", std::nullopt}, {"-3", std::nullopt}, {"", std::nullopt},
        {"4x", std::nullopt}, {"99999999999", std::nullopt}, {"33", std::nullopt}, {"1000", std::nullopt},
        {"1", 1}, {"32", 32}, {"12", 12}, {" 7 ", 7}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(settings::GridSizeFromText(c.text), c.expected);
    }
    EXPECT_EQ(settings::GridSizeMessage(), "Please enter a grid size between 1 and 32 pixels.");
}

TEST(AppOptions, UserStoreIsWrittenToTheSettingsFile)
{
    QTemporaryDir home;
    // The previous value is kept so it can be restored at the end. A null QByteArray means the
    // variable was not set.
    const QByteArray old = qgetenv("OSTRAVEL_HOME");
    qputenv("OSTRAVEL_HOME", home.path().toUtf8());
    const TAppOptions saved = everythingChanged();
    // Without a Registry argument, SaveOptions writes the user store, which is expected at
    // settings.reg in that folder, and LoadOptions reads it back.
    ASSERT_TRUE(settings::SaveOptions(saved));
    Registry file(home.path() + "/settings.reg");
    ASSERT_TRUE(file.load());
    TAppOptions loaded;
    settings::LoadOptions(loaded, file);
    EXPECT_EQ(loaded, saved);
    TAppOptions fromUser;
    settings::LoadOptions(fromUser);
    EXPECT_EQ(fromUser, saved);
    if (old.isNull())
        qunsetenv("OSTRAVEL_HOME");
    else
        qputenv("OSTRAVEL_HOME", old);
}
