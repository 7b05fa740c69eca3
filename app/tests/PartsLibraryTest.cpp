/*
 * Checks how a document keeps its part libraries: as files on disk and as a list in the profile's
 * PARTSGROUP section, a Count with entries numbered from zero. A test queues the path the file
 * dialog will answer with, lets a document add a library and a part, and then looks at the
 * profile, the file's bytes or the messages shown. The profile and the folder outlive a document
 * within a test, so a second CBrivelDoc that loads the list stands for the next start of the
 * program.
 */
#include "DocumentTestSupport.h"
#include "PartsFileAnswers.h"

#include "core/UpdateHint.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Keeps the hints in the order they arrive, so that a test can compare the whole sequence and not
// just the last one.
class HintLog : public CDocumentView {
public:
    void OnUpdate(const void*, int hint, const CHintObject&) override { hints.push_back(hint); }
    std::vector<int> hints;
};

QString Text(int id) {
    return QString::fromUtf8(plat::LoadStringUtf8(id));
}

// String table ids. Shown messages are compared with the table's own text, so rewording an entry
// needs no change here.
constexpr int kReadFailed = 221;
constexpr int kDuplicate = 223;

class PartsLibrary : public DocumentTest {
protected:
    // A new library file added through the dialog, with one line part in it.
    void AddLibraryWithPart(CBrivelDoc& document, const std::string& path) {
        // The path must be queued first, because NewPartsGroup takes it as the dialog's answer.
        m_answers.Queue(path);
        // Without a name the library is called after its file: first.bvp becomes "first".
        document.NewPartsGroup(nullptr);
        const CObjectPtr<CLineShape> line(MakeLine({0, 0}, {10, 10}));
        // {5, 5} is the middle of the line. A failed assertion here leaves only this helper; the
        // calling test runs on.
        ASSERT_TRUE(document.CreateParts("valve", *line, {5, 5}, 1, 0));
    }

    PartsFileAnswers m_answers;
};

} // namespace

// Libraries made in one run are listed in the profile and open again in the next, with
// their parts; the last one read is current.
TEST_F(PartsLibrary, ProfileListSurvivesRestart) {
    const std::string first = FilePath("first.bvp");
    const std::string second = FilePath("second.bvp");
    {
        // This document ends with the block, so the checks after it see only what reached the
        // profile and the files.
        CBrivelDoc document;
        document.OnNewDocument();
        AddLibraryWithPart(document, first);
        m_answers.Queue(second);
        document.NewPartsGroup("second");
        ASSERT_EQ(document.GetPartsGroupCount(), 2);
        EXPECT_EQ(document.GetCurrentPartsGroup()->GetName(), "second");
    }
    EXPECT_EQ(plat::GetProfileInt("PARTSGROUP", "Count", 0), 2);
    EXPECT_EQ(plat::GetProfileString("PARTSGROUP", "0"), first);
    EXPECT_EQ(plat::GetProfileString("PARTSGROUP", "1"), second);
    EXPECT_TRUE(ReadFile(first).starts_with("$$BrivelParts$$\r\nVER(1)SUBVER(0)NAME(\"first\")"));

    CBrivelDoc restarted;
    restarted.OnNewDocument();
    // Added after OnNewDocument, so that only the loading is logged, and removed again before the
    // log, declared after the document, is destroyed ahead of it.
    HintLog log;
    restarted.AddView(&log);
    restarted.LoadPartsGroupList();
    restarted.RemoveView(&log);
    ASSERT_EQ(restarted.GetPartsGroupCount(), 2);
    EXPECT_EQ(restarted.GetCurrentPartsGroupIndex(), 1);
    const CPartsGroup* library = restarted.GetPartsGroup(0);
    EXPECT_EQ(library->GetPath(), first);
    EXPECT_EQ(library->GetName(), "first");
    ASSERT_EQ(library->GetCount(), 1);
    EXPECT_EQ(library->GetParts(0)->GetName(), "valve");
    EXPECT_EQ(restarted.GetPartsGroup(1)->GetCount(), 0);
    // Two libraries are loaded but each hint comes once: the views are updated for the whole list,
    // not for each file.
    EXPECT_EQ(log.hints, (std::vector<int>{HINT_PARTS_GROUPS, HINT_PARTS_ACTUAL_SIZE}));
    EXPECT_TRUE(m_messages.Texts().empty());
}

// A library that cannot be read at start is dropped from the profile and reported with its
// path; the others load, and the unreadable file stays as it was.
TEST_F(PartsLibrary, UnreadableLibrariesAreDroppedAndReported) {
    const std::string good = FilePath("good.bvp");
    const std::string broken = FilePath("broken.bvp");
    const std::string missing = FilePath("missing.bvp");
    {
        CBrivelDoc document;
        AddLibraryWithPart(document, good);
    }
    // The text breaks off inside a part, with its brackets still open.
    const std::string brokenBytes = "$$BrivelParts$$\r\nPARTSGROUP(PARTS(PARAM(P0(1,2)";
    WriteFile(broken, brokenBytes);
    // Entry 0 is the good library written above. The count has to cover the entries added here, so
    // 4 stands for 0 to 3.
    plat::WriteProfileInt("PARTSGROUP", "Count", 4);
    plat::WriteProfileString("PARTSGROUP", "1", missing);
    plat::WriteProfileString("PARTSGROUP", "2", "");
    plat::WriteProfileString("PARTSGROUP", "3", broken);

    CBrivelDoc document;
    document.LoadPartsGroupList();
    ASSERT_EQ(document.GetPartsGroupCount(), 1);
    EXPECT_EQ(document.GetPartsGroup(0)->GetPath(), good);
    // The default "kept" differs from the expected empty text, so falling back to the default
    // would fail the check.
    EXPECT_EQ(plat::GetProfileString("PARTSGROUP", "1", "kept"), "");
    EXPECT_EQ(plat::GetProfileString("PARTSGROUP", "3", "kept"), "");
    ASSERT_EQ(m_messages.Texts().size(), 1u);
    // One message covers all failures, with the paths in list order. The empty entry 2 is passed
    // over without a mention.
    EXPECT_EQ(m_messages.Texts()[0], Text(kReadFailed) + '\r' + QString::fromStdString(missing) +
                                         '\r' + QString::fromStdString(broken));
    EXPECT_EQ(ReadFile(broken), brokenBytes);
}

// The second library is refused by its path, and the one already open keeps its part.
TEST_F(PartsLibrary, SameFileTwiceIsRefused) {
    const std::string path = FilePath("lib.bvp");
    CBrivelDoc document;
    AddLibraryWithPart(document, path);
    m_answers.Queue(path);
    document.NewPartsGroup(nullptr);
    EXPECT_EQ(document.GetPartsGroupCount(), 1);
    EXPECT_TRUE(m_messages.Shown(Text(kDuplicate)));
    EXPECT_EQ(document.GetPartsGroup(0)->GetCount(), 1);
}

// No path is queued, so the dialog counts as cancelled.
TEST_F(PartsLibrary, AddingWithoutLibraryAsksAndCancelAddsNothing) {
    CBrivelDoc document;
    CObjectPtr<CCadParts> part(new CCadParts("p"));
    EXPECT_EQ(document.AddParts(part.Get()), nullptr);
    EXPECT_EQ(m_answers.asked, 1);
    EXPECT_EQ(document.GetPartsGroupCount(), 0);
    // Read as text, a missing count is empty and cannot be mistaken for a stored 0.
    EXPECT_FALSE(plat::GetProfileString("PARTSGROUP", "Count").size());
}

// Removing a library keeps its file and drops it from the next start's list; deleting a
// part asks first and rewrites the library's file.
TEST_F(PartsLibrary, RemoveLibraryAndDeletePart) {
    const std::string first = FilePath("first.bvp");
    const std::string second = FilePath("second.bvp");
    CBrivelDoc document;
    AddLibraryWithPart(document, first);
    AddLibraryWithPart(document, second);

    m_messages.Answer(MessageAnswer::No);
    document.OnDeleteParts();
    EXPECT_EQ(document.GetCurrentPartsGroup()->GetCount(), 1);
    m_messages.Answer(MessageAnswer::Yes);
    document.OnDeleteParts();
    EXPECT_EQ(document.GetCurrentPartsGroup()->GetCount(), 0);
    // The library's file is rewritten with an empty group rather than removed.
    EXPECT_TRUE(ReadFile(second).ends_with("PARTSGROUP(\n)\n"));
    EXPECT_TRUE(document.GetSelectedParts().IsNull());

    document.RemoveCurrentPartsGroup();
    EXPECT_TRUE(std::filesystem::exists(second));
    EXPECT_EQ(document.GetCurrentPartsGroupIndex(), 0);
    CBrivelDoc restarted;
    restarted.LoadPartsGroupList();
    ASSERT_EQ(restarted.GetPartsGroupCount(), 1);
    EXPECT_EQ(restarted.GetPartsGroup(0)->GetPath(), first);
}

TEST_F(PartsLibrary, ImportNobodyTakesLeavesTheLastImportAlone) {
    const std::string path = FilePath("door.xyz");
    WriteFile(path, "x");
    CBrivelDoc document;
    m_answers.Queue(path);
    document.OnImportParts();
    EXPECT_EQ(m_answers.asked, 1);
    // Getting the default back shows that choosing a file is not enough to store its path; an
    // import has to take it.
    EXPECT_EQ(plat::GetProfileString("PARTS", "LASTIMPORT", "none"), "none");
}
