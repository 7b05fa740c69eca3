/*
 * Checks how the profile folder is chosen and created, and how per-module values are written to
 * ini files beneath it and read back. The TEST_F cases take their expected paths from the
 * fixture's Root() and Folder(). The plain TEST cases do without the fixture: one resets the
 * folder state first, the other passes its inputs as arguments.
 */
#include "ConfigFolderFixture.h"

#include "platform/Profile.h"

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

using ProfileFolder = ConfigFolderTest;

TEST_F(ProfileFolder, ChoosesFolderUnderConfigHomeWithModules) {
    EXPECT_EQ(GetProfileFolder(), Folder());
    EXPECT_TRUE(fs::is_directory(Folder() + "/modules"));
    EXPECT_EQ(plat::GetProfilePath(), Folder() + "/profile.ini");
}

TEST_F(ProfileFolder, CreateFolderPathMakesEveryMissingLevel) {
    std::string deep = Root() + "/a/b/c/d/e/f/g/h/i/j/k/l";
    EXPECT_EQ(CreateFolderPath(deep), 1);
    EXPECT_TRUE(fs::is_directory(deep));
    // A second call on the same path still gives 1, so the result means the folder exists, not
    // that this call made it.
    EXPECT_EQ(CreateFolderPath(deep), 1);
    // A file in the way is not a folder.
    std::string file = Root() + "/plain";
    {
        std::FILE* f = std::fopen(file.c_str(), "w");
        std::fclose(f);
    }
    EXPECT_EQ(CreateFolderPath(file), 0);
    EXPECT_EQ(CreateFolderPath(""), 0);
}

TEST_F(ProfileFolder, ModuleValuesRoundTrip) {
    EXPECT_EQ(GetModuleIniPath("Standard", "LineTool"),
              Folder() + "/modules/Standard/LineTool.ini");
    EXPECT_EQ(WriteModuleProfileInt("Standard", "LineTool", "Length", "Check", -12), 1);
    // The default 5 differs from the stored -12, so a failed read cannot pass for a good one.
    EXPECT_EQ(GetModuleProfileInt("Standard", "LineTool", "Length", "Check", 5), -12);
    EXPECT_EQ(WriteModuleProfileDouble("Standard", "LineTool", "Length", "Value", 1234.56789012345),
              1);
    // Equality is exact: text with six decimals would return 1234.567890 and fail.
    EXPECT_EQ(GetModuleProfileDouble("Standard", "LineTool", "Length", "Value", 0),
              1234.56789012345);
    std::string longText(1000, 'x');
    EXPECT_EQ(WriteModuleProfileString("Standard", "LineTool", "Text", "Value", longText), 1);
    EXPECT_EQ(GetModuleProfileString("Standard", "LineTool", "Text", "Value", ""), longText);
}

TEST_F(ProfileFolder, MissingModuleValuesGiveTheDefaultItself) {
    // A default must not pass through rounded text; with six decimals, 1e-9 on the next check
    // would become 0.
    EXPECT_EQ(GetModuleProfileDouble("M", "T", "S", "K", 1.0 / 3.0), 1.0 / 3.0);
    EXPECT_EQ(GetModuleProfileDouble("M", "T", "S", "K", 1e-9), 1e-9);
    EXPECT_EQ(GetModuleProfileInt("M", "T", "S", "K", 42), 42);
    EXPECT_EQ(GetModuleProfileString("M", "T", "S", "K", "dflt"), "dflt");
}

TEST(ProfileFolderUnset, ModuleCallsWithoutFolder) {
    // Clears any folder left by an earlier test in the same process.
    ResetProfileFolder();
    EXPECT_EQ(GetModuleFolder("M"), "");
    EXPECT_EQ(GetModuleProfileString("M", "T", "S", "K", "d"), "d");
    EXPECT_EQ(WriteModuleProfileInt("M", "T", "S", "K", 1), 0);
}

// The fallback beside the executable never lands in the current folder or outside the
// executable's folder.
TEST(ProfileFolderFallback, FolderBesideExecutable) {
    struct Case {
        const char* executable;
        const char* user;
        const char* expected;
    };
    // Joined unchecked, "../etc" would resolve to /opt/brivel/etc. An executable path without a
    // directory gives an empty result.
    const Case cases[] = {
        {"/opt/brivel/bin/brivel", "taro", "/opt/brivel/bin/taro"},
        {"/opt/brivel/bin/brivel", "", "/opt/brivel/bin/Default"},
        {"/opt/brivel/bin/brivel", "..", "/opt/brivel/bin/Default"},
        {"/opt/brivel/bin/brivel", "../etc", "/opt/brivel/bin/Default"},
        {"", "taro", ""},
        {"brivel", "taro", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FolderBesideExecutable(c.executable, c.user), c.expected)
            << c.executable << " " << c.user;
}
