/*
 * Checks small helpers on strings, flags, paths and the cursor, mostly through tables of input and
 * expected result. The tests are independent of each other. The cursor test is the one that relies
 * on state kept between calls: it saves a position first and then compares others with it.
 */
#include "core/Utility.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

namespace {

// Preset in each output to show which ones ParseVersion leaves alone. No expected version number
// is negative, so it can't be mistaken for a result.
constexpr int kUnchanged = -7;

TEST(ParseVersionTest, PiecesFillMajorMinorBuild) {
    struct Case {
        std::string text;
        int major, minor, build;
    };
    // Dots, blanks, tabs and line ends all separate, and a run of them counts once, so 1..2 fills
    // major and minor. A piece without leading digits gives 0, too large a number gives INT_MAX,
    // and pieces after the third are ignored.
    const std::vector<Case> cases = {
        {"2.1", 2, 1, kUnchanged},
        {"1.2.0", 1, 2, 0},
        {" 3 . 4\t5\r\n", 3, 4, 5},
        {"1..2", 1, 2, kUnchanged},
        {"1.2.3.4", 1, 2, 3},
        {"a.b.c", 0, 0, 0},
        {"12abc.3", 12, 3, kUnchanged},
        {"99999999999.1", INT_MAX, 1, kUnchanged},
        {"", kUnchanged, kUnchanged, kUnchanged},
        {" .\r\n", kUnchanged, kUnchanged, kUnchanged},
    };
    for (const Case& c : cases) {
        int major = kUnchanged, minor = kUnchanged, build = kUnchanged;
        ParseVersion(c.text, major, minor, build);
        EXPECT_EQ(major, c.major) << '"' << c.text << '"';
        EXPECT_EQ(minor, c.minor) << '"' << c.text << '"';
        EXPECT_EQ(build, c.build) << '"' << c.text << '"';
    }
}

TEST(CursorTest, NearMeansWithinSixPixels) {
    struct Case {
        int dx, dy;
        bool near;
    };
    // The distance is the straight line, limit included: (5, 3) has the square 34 and is within
    // 36, while (6, 1) has 37 and is not.
    const std::vector<Case> cases = {
        {0, 0, true},  {6, 0, true},  {-6, 0, true},  {5, 3, true},
        {6, 1, false}, {7, 0, false}, {0, -7, false}, {-5, -4, false},
    };
    SaveCursorPos(100, 200);
    for (const Case& c : cases)
        EXPECT_EQ(IsCursorNearSaved(100 + c.dx, 200 + c.dy), c.near) << c.dx << ", " << c.dy;
    SaveCursorPos(INT_MIN, INT_MIN);
    // The difference doesn't fit in an int. Wrapped around it would be -1 and look near.
    EXPECT_FALSE(IsCursorNearSaved(INT_MAX, INT_MAX));
}

TEST(SetFlagBitTest, SetsAndClearsOnlyTheBit) {
    EXPECT_EQ(SetFlagBit(0x5, 0x2, true), 0x7u);
    EXPECT_EQ(SetFlagBit(0x7, 0x2, false), 0x5u);
    EXPECT_EQ(SetFlagBit(0x5, 0x2, false), 0x5u);
}

TEST(PathExistsTest, FilesAndFolders) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::string file = folder.filePath("present.txt").toStdString();
    QFile created(QString::fromStdString(file));
    ASSERT_TRUE(created.open(QIODevice::WriteOnly));
    // Opening for writing has already created the file, so it exists though it is empty.
    created.close();

    EXPECT_TRUE(PathExists(file));
    EXPECT_TRUE(PathExists(folder.path().toStdString()));
    EXPECT_FALSE(PathExists(folder.filePath("missing.txt").toStdString()));
    EXPECT_FALSE(PathExists(""));
}

// The extension is the file name's, as written: a dot in a folder name is no extension.
TEST(ExtensionOfTest, TheFileNamesExtensionAsWritten) {
    // The last dot of the file name counts, but not one at its very start or end.
    const std::pair<std::string, std::string> cases[] = {
        {"/work/PLAN.BVX", "BVX"},
        {"plan.Bvx", "Bvx"},
        {"/a.b/plan", ""},
        {"/a/plan.tar.dxf", "dxf"},
        {"/a/.bvx", ""},
        {"/a/plan.", ""},
        {"", ""},
        {"parts/図面.bvp", "bvp"},
    };
    for (const auto& [path, extension] : cases)
        EXPECT_EQ(ExtensionOf(path), extension) << path;
}

} // namespace
