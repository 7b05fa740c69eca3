/*
 * Checks how a COptionManager's settings pass through the profile: the defaults of a first run,
 * the rules applied on load and the text that Save writes. A test stores raw strings with
 * WriteProfileString, reads them through a fresh manager from Loaded() and compares fields, or
 * saves and compares the raw strings. The profile is a new temporary one for each test, so nothing
 * stored by one test reaches the next. Unreadable paper settings fall back to the program's paper
 * lists, which must therefore be loaded before any options are.
 */
#include "core/OptionManager.h"
#include "core/PaperInfo.h"
#include "core/ProfileValues.h"
#include "platform/Profile.h"
#include "platform/TextCodec.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

class OptionStore : public ::testing::Test {
protected:
    // The profile path is switched before anything is loaded or saved, so the tests work on the
    // temporary profile. A failed ASSERT here keeps the test body from running at all. The lists
    // supply the fallbacks "A0" and "1:1000" expected below.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        plat::SetProfilePath(m_dir.filePath("profile.ini").toStdString());
        GetPaperInfoManager().LoadLists();
    }
    // Runs before m_dir is destroyed, so the profile path does not go on naming a file in a
    // deleted directory.
    void TearDown() override { plat::SetProfilePath({}); }
    QTemporaryDir m_dir;
    // Builds a new manager on each call, so a field can only hold its default or what the profile
    // gives now, not a value left from an earlier load.
    static COptionManager Loaded() {
        COptionManager options;
        options.Load();
        return options;
    }
};

TEST_F(OptionStore, FirstRunSavesEveryKeyWithItsDefault) {
    // With nothing stored, Load leaves the defaults and Save writes them all out.
    Loaded().Save();
    struct Expected {
        const char* key;
        const char* value;
    };
    // The origin is half the default paper: 420 / 2 = 210 and 297 / 2 = 148.5. An absent PaperSize
    // gives A3, while an unreadable one gives the first list entry, A0.
    const Expected expected[] = {
        {"SnapFlag", "62"},          {"SnapAngleBase", "45"},
        {"GridWidth", "1"},          {"GridHeight", "1"},
        {"GridReal", "0"},           {"GridShow", "1"},
        {"SubGridOn", "1"},          {"GridDiv", "5"},
        {"GridType", "0"},           {"GridMode", "0"},
        {"PaperSize", "A3,420,297"}, {"PaperScale", "1 : 1,1"},
        {"UserScale", "0"},          {"PaperDirect", "1"},
        {"PaperOriginX", "210"},     {"PaperOriginY", "148.5"},
        {"CadPageFlag", "3"},        {"TouchRadius", "0.1"},
        {"MaxUndo", "32"},           {"MaxMove", "100"},
        {"PartsFitScale", "1"},      {"DispColorInvert", "0"},
        {"UseBigDIB", "0"},          {"PrintBW", "0"},
        {"PrintCadPage", "1"},       {"HOJOCOLOR", "16752800"},
        {"SHOWORIGIN", "1"},         {"SHOWPRINTAREA", "1"},
        {"OTHERLAYER", "4"},         {"OTHERSHEET", "0"},
        {"SheetFlag", "768"},        {"MarkDotRadius", "0.75"},
        {"MarkRadius", "1.25"},      {"LayerSaveColor", "0"},
        {"WheelMode", "0"},          {"SelectErrorBeep", "1"},
        {"PolyLengthFlag", "0"},     {"PolyLength", "1"},
    };
    // "<missing>" tells a key that was not written from one written with the wrong value.
    for (const Expected& e : expected)
        EXPECT_EQ(plat::GetProfileString("Option", e.key, "<missing>"), e.value) << e.key;
}

TEST_F(OptionStore, LoadingRules) {
    struct Case {
        const char* key;
        const char* stored;
        // A member pointer lets a row of the table name the field that its key is loaded into.
        int COptionManager::*field;
        int expected;
    };
    // SnapFlag loses its lowest bit: 63 becomes 62 and 1 becomes 0. For OTHERSHEET, 256 turns into
    // 2 and 512 into 0, while 3, 1024 and 2048 stay as stored. MaxUndo is raised to at least 1.
    const Case cases[] = {
        {"SnapFlag", "63", &COptionManager::snapFlag, 62},
        {"SnapFlag", "1", &COptionManager::snapFlag, 0},
        {"OTHERSHEET", "256", &COptionManager::otherSheet, 2},
        {"OTHERSHEET", "512", &COptionManager::otherSheet, 0},
        {"OTHERSHEET", "1024", &COptionManager::otherSheet, 1024},
        {"OTHERSHEET", "2048", &COptionManager::otherSheet, 2048},
        {"OTHERSHEET", "3", &COptionManager::otherSheet, 3},
        {"MaxUndo", "0", &COptionManager::maxUndo, 1},
        {"MaxUndo", "-5", &COptionManager::maxUndo, 1},
        {"MaxUndo", "7", &COptionManager::maxUndo, 7},
    };
    for (const Case& c : cases) {
        plat::WriteProfileString("Option", c.key, c.stored);
        EXPECT_EQ(Loaded().*c.field, c.expected) << c.key << "=" << c.stored;
    }
}

TEST_F(OptionStore, PaperSizeParsesOrFallsBackToFirstListEntry) {
    plat::WriteProfileString("Option", "PaperSize", "B4,364,257");
    COptionManager options = Loaded();
    EXPECT_STREQ(options.paperSize.m_name, "B4");
    EXPECT_EQ(options.paperSize.m_width, 364);
    EXPECT_EQ(options.paperSize.m_height, 257);
    // No origin is stored here, so it follows the paper just read: 364 / 2 and 257 / 2.
    EXPECT_EQ(options.paperOriginX, 182);
    EXPECT_EQ(options.paperOriginY, 128.5);

    // One bad side refuses the whole entry; neither the name "B4" nor the good height is kept.
    plat::WriteProfileString("Option", "PaperSize", "B4,0,257");
    options = Loaded();
    EXPECT_STREQ(options.paperSize.m_name, "A0");
    EXPECT_EQ(options.paperSize.m_width, 1189);
}

TEST_F(OptionStore, PaperScaleParsesOrFallsBackToFirstListEntry) {
    plat::WriteProfileString("Option", "PaperScale", "1:50,-50");
    COptionManager options = Loaded();
    EXPECT_STREQ(options.paperScale.m_name, "1:50");
    // A negative numerator stands for a reduction: -50 gives 1 / 50 = 0.02. The formatted text
    // carries the numerator, not the factor.
    EXPECT_DOUBLE_EQ(options.paperScale.m_factor, 0.02);
    EXPECT_EQ(options.FormatPaperScale(), "1:50,-50");

    plat::WriteProfileString("Option", "PaperScale", "garbage");
    EXPECT_STREQ(Loaded().paperScale.m_name, "1:1000");
}

TEST_F(OptionStore, RealsSurviveSaveAndLoadAndOlderShortFormsRead) {
    COptionManager options = Loaded();
    // Twelve digits, compared exactly: a writer limited to six would bring back 0.123457.
    options.touchRadius = 0.123456789012;
    options.Save();
    EXPECT_EQ(Loaded().touchRadius, 0.123456789012);

    plat::WriteProfileString("Option", "GridWidth", "2.5");
    // Empty text and "inf" are both refused, so these two fields take their defaults, 1 and 45.
    plat::WriteProfileString("Option", "GridHeight", "");
    plat::WriteProfileString("Option", "SnapAngleBase", "inf");
    EXPECT_EQ(Loaded().gridWidth, 2.5);
    EXPECT_EQ(Loaded().gridHeight, 1);
    EXPECT_EQ(Loaded().snapAngleBase, 45);
}

// Paper and scale names are CP932 in the program and UTF-8 in the profile file.
TEST_F(OptionStore, JapanesePaperAndScaleNamesAreUtf8InTheProfile) {
    plat::WriteProfileString("Option", "PaperSize", "縦長用紙,210,594");
    plat::WriteProfileString("Option", "PaperScale", "倍尺,2");
    COptionManager options = Loaded();
    // The literal is UTF-8, so it is converted before it is compared with the name held in memory.
    EXPECT_EQ(options.paperSize.m_name, plat::Utf8ToCp932("縦長用紙"));
    EXPECT_EQ(options.paperSize.m_width, 210);
    EXPECT_EQ(options.paperScale.m_name, plat::Utf8ToCp932("倍尺"));
    EXPECT_EQ(options.paperScale.m_numerator, 2);

    options.Save();
    EXPECT_EQ(plat::GetProfileString("Option", "PaperSize", ""), "縦長用紙,210,594");
    EXPECT_EQ(plat::GetProfileString("Option", "PaperScale", ""), "倍尺,2");
}

TEST_F(OptionStore, PaperNumbersKeepEveryDigitAndOlderShortFormsRead) {
    COptionManager options = Loaded();
    // These values have up to 15 significant digits and are compared exactly, so the text must not
    // round them.
    options.paperSize = CPaperSizeInfo("W", 1234.5678901, 297.123456789012);
    options.paperScale = CPaperScaleInfo("S", -1234567.5);
    options.Save();
    const COptionManager reloaded = Loaded();
    EXPECT_EQ(reloaded.paperSize.m_width, 1234.5678901);
    EXPECT_EQ(reloaded.paperSize.m_height, 297.123456789012);
    EXPECT_EQ(reloaded.paperScale.m_numerator, -1234567.5);

    // Values cut to six digits, one in exponent form, must still read as exactly the number they
    // spell.
    plat::WriteProfileString("Option", "PaperSize", "W,1234.57,257");
    plat::WriteProfileString("Option", "PaperScale", "S,-1.23457e+06");
    EXPECT_EQ(Loaded().paperSize.m_width, 1234.57);
    EXPECT_EQ(Loaded().paperScale.m_numerator, -1.23457e+06);
}

TEST_F(OptionStore, NonFiniteRealsAreRefusedAndTheStoredValueStays) {
    ASSERT_TRUE(WriteProfileDouble("Option", "GridWidth", 2.5));
    for (double bad : {INFINITY, -INFINITY, NAN}) {
        EXPECT_FALSE(WriteProfileDouble("Option", "GridWidth", bad));
        EXPECT_EQ(plat::GetProfileString("Option", "GridWidth", ""), "2.5");
    }
    COptionManager options = Loaded();
    options.Save();
    // The first Save stored the default 1.25; the second must leave that text alone instead of
    // writing NaN over it.
    options.markRadius = NAN;
    options.Save();
    EXPECT_EQ(plat::GetProfileString("Option", "MarkRadius", ""), "1.25");
}
