/*
 * Pins down how text is cut and converted between UTF-8 and CP932, how an import names its page
 * and reports what it left out, how a file is replaced only on commit, and how shortened texts are
 * tallied for a message. The text checks are mostly tables of inputs with exact expected bytes.
 * The writer checks share a fixture that gives each test a folder with a target holding "old": a
 * writer is opened on a path, filled through its stream and then committed, abandoned or dropped.
 * Afterwards the target's bytes and the number of entries in the folder are compared, so a
 * leftover working file would show.
 */
#include "Cp932Text.h"
#include "FileModeCases.h"
#include "FitTally.h"
#include "ImportNames.h"
#include "SafeFileWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

struct FitCase {
    const char* text;
    // Both this limit and the expected length count bytes, not characters.
    std::size_t maxBytes;
    std::size_t expected;
};

TEST(Cp932Text, CutsOnlyAtCharacterBoundaries) {
    // "ソ" is 0x83 0x5C: its second byte is a backslash and must never be split off.
    const FitCase cases[] = {
        {"abc", 2, 2},
        {"a\x83\x5C", 2, 1},
        {"a\x83\x5C", 3, 3},
        {"\x93\xFA\x96\x7B", 3, 2},
        {"\x93\xFA\x96\x7B", 10, 4},
        {"ab\x93", 3, 3}, // a lead byte without its second byte counts as one
        {"", 5, 0},
    };
    for (const auto& c : cases) {
        // With "a\x83\x5C" and a limit of 2, "a" ends at byte 1 and the next character would end
        // at byte 3, so the answer is 1. A limit beyond the end answers the whole length: 4 for a
        // limit of 10.
        EXPECT_EQ(cp932::FittingLength(c.text, c.maxBytes), c.expected) << c.text;
        EXPECT_EQ(cp932::CutToFit(c.text, c.maxBytes).size(), c.expected);
    }
}

TEST(Cp932Text, Utf8BecomesCp932WithQuestionMarks) {
    const struct {
        std::string utf8;
        std::string cp932;
    } cases[] = {
        {"A1", "A1"},
        {"\xE6\x97\xA5\xE6\x9C\xAC", "\x93\xFA\x96\x7B"}, // 日本
        {"\xE3\x82\xBD", "\x83\x5C"},                     // ソ
        {"a\xF0\x9F\x98\x80z", "a?z"},                    // an emoji has no CP932 form
        {"a\xFF\xFEz", "a??z"},                           // invalid bytes, one "?" each
        {"a\xE6\x97", "a??"},                             // cut short at the end
    };
    for (const auto& c : cases)
        EXPECT_EQ(cp932::FromUtf8(c.utf8), c.cp932) << c.utf8;
}

TEST(Cp932Text, Cp932BecomesUnicode) {
    EXPECT_EQ(cp932::ToUtf8("\x93\xFA\x96\x7B"), "\xE6\x97\xA5\xE6\x9C\xAC");
    // 0x5C is consumed as the second byte of the character, so no backslash may follow in the
    // result.
    EXPECT_EQ(cp932::ToCodePoints("A\x83\x5C"), (std::u32string{U'A', U'\u30BD'}));
    // A lead byte at the end of the text becomes one replacement character instead of vanishing.
    EXPECT_EQ(cp932::ToCodePoints("A\x85"), (std::u32string{U'A', U'\uFFFD'}));
}

// The page an importer makes is named after the file in CP932, as the host holds names.
TEST(ImportNames, PageNameIsTheFileStemInCp932) {
    // Longer than the 255 bytes a page name may keep, so the last row shows the cut.
    const std::string longStem(300, 'a');
    const struct {
        std::string path;
        std::string name;
    } cases[] = {
        {"/drawings/\xE5\x9B\xB3\xE9\x9D\xA2\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88.sfc", // 図面テスト
         "\x90\x7D\x96\xCA\x83\x65\x83\x58\x83\x67"},
        {"plan.v2.dxf", "plan.v2"},
        {"/a/b/noextension", "noextension"},
        {"/a/\xF0\x9F\x98\x80.dxf", ""}, // no CP932 form: the host names the page
        {"/a/\xFF.dxf", ""},             // no UTF-8 either
        {"/a/" + longStem + ".jwc", std::string(255, 'a')},
    };
    // Only the last extension is dropped, so "plan.v2.dxf" keeps "plan.v2". A stem that cannot be
    // converted gives an empty name, not one of question marks.
    for (const auto& c : cases)
        EXPECT_EQ(import_names::PageNameOf(c.path), c.name) << c.path;
}

TEST(ImportNames, LeftOutMessageListsWhatCounts) {
    // The lines keep the order of the list, and an entry with count 0 gets none. When no entry
    // counts, the heading goes too, so an empty text means there is nothing to report.
    EXPECT_EQ(import_names::LeftOutMessage({{"ELLIPSE", 2}, {"SPLINE", 0}, {"HATCH", 1}}),
              "次の要素は読み込めませんでした\nELLIPSE: 2件\nHATCH: 1件");
    EXPECT_EQ(import_names::LeftOutMessage({{"SPLINE", 0}}), "");
    EXPECT_EQ(import_names::LeftOutMessage({}), "");
}

class SafeFileWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the folder's name, which keeps the tests of this fixture out
        // of each other's files.
        folder_ =
            std::filesystem::temp_directory_path() /
            ("safe-writer-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
        target_ = folder_ / "drawing.out";
        // The temporary stream closes at the end of this statement, so "old" is on disk before a
        // test opens its writer.
        std::ofstream(target_, std::ios::binary) << "old";
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string TargetBytes() const {
        // Binary mode keeps "\r\n" as two bytes, so a changed line ending would be noticed.
        std::ifstream in(target_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::size_t FilesInFolder() const {
        // The default-constructed iterator is the end of the listing. A symbolic link counts as an
        // entry of its own.
        return std::distance(std::filesystem::directory_iterator(folder_), {});
    }

    std::filesystem::path folder_;
    std::filesystem::path target_;
};

TEST_F(SafeFileWriterTest, CommitReplacesTheTarget) {
    SafeFileWriter writer(target_);
    ASSERT_TRUE(writer.IsOpen());
    writer.Stream() << "new\r\n";
    EXPECT_TRUE(writer.Commit());
    // The writer is still in scope here, so the new bytes must be in place once Commit returns,
    // not only after destruction.
    EXPECT_EQ(TargetBytes(), "new\r\n");
    EXPECT_EQ(FilesInFolder(), 1u);
}

// Each writer lives in an inner block so that its destructor has run before the folder is
// examined. The second one is neither committed nor abandoned: destruction alone must discard what
// was written.
TEST_F(SafeFileWriterTest, AnAbandonedOrDroppedWriterLeavesTheTargetAsItWas) {
    {
        SafeFileWriter writer(target_);
        writer.Stream() << "half";
        writer.Abandon();
    }
    {
        SafeFileWriter writer(target_);
        writer.Stream() << "half";
    }
    EXPECT_EQ(TargetBytes(), "old");
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(SafeFileWriterTest, TheFileGetsTheModeASavedFileGets) {
    // ExpectModes sets the umask just before it calls this function, so the writer has to be
    // created inside it for the mask to apply to a new file.
    filemodes::ExpectModes(folder_, "out", [](const std::string& path) {
        SafeFileWriter writer(path);
        writer.Stream() << "new";
        return writer.Commit();
    });
}

TEST_F(SafeFileWriterTest, ALinkedTargetHasTheFileItPointsToReplaced) {
    const std::filesystem::path link = folder_ / "link.out";
    // The link holds the bare file name, which resolves against the link's own folder.
    std::filesystem::create_symlink(target_.filename(), link);
    SafeFileWriter writer(link);
    writer.Stream() << "new";
    ASSERT_TRUE(writer.Commit());
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(TargetBytes(), "new");
    // The link and its target; a working file left behind would make three.
    EXPECT_EQ(FilesInFolder(), 2u);
}

TEST_F(SafeFileWriterTest, AMissingFolderFailsWithoutWriting) {
    SafeFileWriter writer(folder_ / "missing" / "x.out");
    EXPECT_FALSE(writer.IsOpen());
    // A caller that did not check IsOpen still learns of the failure here.
    EXPECT_FALSE(writer.Commit());
}

} // namespace

TEST(FitTally, CountsEachKindInTheOrderFirstSeenAndCutsTextsAtACharacterBoundary) {
    fit_tally::Tally tally;
    EXPECT_TRUE(tally.Empty());
    // An empty tally gives an empty message even though a heading is passed.
    EXPECT_EQ(tally.Message("見出し"), "");

    // "日本" is four bytes: a limit of 3 keeps "日" only, never half of "本".
    EXPECT_EQ(fit_tally::FitText("\x93\xFA\x96\x7B", 3, tally, "名前"), "\x93\xFA");
    // A text that fits exactly is returned whole and not counted.
    EXPECT_EQ(fit_tally::FitText("ab", 2, tally, "名前"), "ab");
    tally.Count("楕円", 2);
    tally.Count("名前");
    tally.Count("無視", 0);

    // One from the text that was cut above and one from the direct count.
    EXPECT_EQ(tally.CountOf("名前"), 2);
    EXPECT_EQ(tally.CountOf("楕円"), 2);
    EXPECT_EQ(tally.CountOf("無視"), 0);
    // The cut text was tallied before the ellipses, so its line comes first although its direct
    // count came later. The kind counted with 0 gets no line.
    EXPECT_EQ(tally.Message("見出し"), "見出し\n名前: 2件\n楕円: 2件");
}
