// Opening and saving through plug-in entries, with plug-ins made in the test: each entry's
// callback records the messages it gets and answers as the test set it up.

#include "DocumentTestSupport.h"

#include "platform/StringTable.h"
#include "pluginhost/PluginManager.h"
#include "shapes/Dib.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <list>

namespace {

// Fake plug-ins whose answers and received messages live in global slots, so a test sets a slot
// up, opens or saves a drawing through CBrivelDoc, and then reads from the same slot what the
// document asked for. FakeCallback<N> ties a plug-in entry to slot N, and the fixture's AddPlugin
// puts such an entry into the plug-in manager. The slots outlive a test, so SetUp resets them, and
// tests that loop over cases reset or overwrite them for each case. Message lists are compared
// whole, so the order of the messages is part of what is tested.
struct FakeEntry {
    const char* extensions = "dxf";
    const char* description = "DXF";
    intptr_t importAnswer = 1;
    // Written to the import's status when the import fails.
    int importStatus = PLUGIN_STATUS_OK;
    intptr_t needsPaperSetup = 0;
    // Decides which messages follow the export query: shapes lead to begin, one message per sheet
    // and end, while a bitmap or a metafile leads to a single message of its own.
    int exportKind = PLUGIN_EXPORT_SHAPES;
    int beginStatus = PLUGIN_STATUS_OK;
    // This answer and the status below serve both the bitmap and the metafile message; an export
    // has to get a nonzero answer and an OK status to succeed.
    intptr_t renderingAnswer = 1;
    int renderingStatus = PLUGIN_STATUS_OK;
    std::vector<int> messages;
    std::vector<std::string> sheetNames;
    // What the bitmap and metafile messages carried.
    std::vector<int> bitmapFacts;
    std::vector<std::uint32_t> metafileFacts;
};

// Global because the callback is a plain function without an object to hold its state; its
// template argument picks the slot at compile time.
std::array<FakeEntry, 3> g_entries;

// Notes the message before looking at it, so a message the switch does not know is recorded too
// and answered with 0. The answers come from the slot as it is at the time of the call, so a test
// can change them after the plug-in has been added.
template <int N>
intptr_t FakeCallback(int message, void* data, intptr_t param) {
    FakeEntry& entry = g_entries[N];
    entry.messages.push_back(message);
    // The cast is made for every message, but param is written through only for import, export
    // begin, bitmap and metafile, where it carries the address of a status.
    int* status = reinterpret_cast<int*>(param);
    switch (message) {
    case PLUGIN_MSG_DESCRIBE:
        *static_cast<PluginFilterInfo*>(data) = {entry.extensions, entry.description};
        return 1;
    case PLUGIN_MSG_NEEDS_PAPER_SETUP:
        return entry.needsPaperSetup;
    case PLUGIN_MSG_IMPORT:
        // The status is left alone on success, so a row with answer 1 never passes on its
        // importStatus.
        if (!entry.importAnswer)
            *status = entry.importStatus;
        return entry.importAnswer;
    case PLUGIN_MSG_EXPORT_QUERY:
        static_cast<PluginExportQuery*>(data)->kind = entry.exportKind;
        return 1;
    case PLUGIN_MSG_EXPORT_BEGIN:
        *status = entry.beginStatus;
        return 1;
    case PLUGIN_MSG_EXPORT_SHEET:
        entry.sheetNames.emplace_back(static_cast<PluginExportSheet*>(data)->sheetName);
        return 1;
    case PLUGIN_MSG_EXPORT_END:
        return 1;
    case PLUGIN_MSG_EXPORT_BITMAP: {
        const auto* record = static_cast<PluginExportBitmap*>(data);
        // The two comparisons are stored as 1 or 0 beside the sizes, so that one vector comparison
        // in the test covers the whole record.
        entry.bitmapFacts = {record->size,
                             record->bitmap->GetWidth(),
                             record->bitmap->GetHeight(),
                             record->bitmap->GetBitCount(),
                             record->page != nullptr,
                             record->path == record->path2};
        *status = entry.renderingStatus;
        return entry.renderingAnswer;
    }
    case PLUGIN_MSG_EXPORT_METAFILE: {
        const auto* record = static_cast<PluginExportMetafile*>(data);
        const auto* header = static_cast<const std::uint32_t*>(record->metafile);
        // Type, signature, and the last record's type at the length nBytes gives.
        const auto* bytes = static_cast<const std::uint8_t*>(record->metafile);
        // Word 12 of the header is nBytes, the length of the whole metafile. A closing end-of-file
        // record without a palette takes 20 bytes, so its type stands 20 bytes before the end. A
        // wrong length or a missing end record gives another number here. The copy avoids reading
        // a 32-bit value through a byte pointer.
        std::uint32_t lastType = 0;
        std::memcpy(&lastType, bytes + header[12] - 20, 4);
        entry.metafileFacts = {header[0], header[10], lastType};
        *status = entry.renderingStatus;
        return entry.renderingAnswer;
    }
    default:
        return 0;
    }
}

// A plug-in with one entry of the kind per listed fake entry.
struct FakePlugin {
    // info.entries points into this vector, so it must not grow once info has been filled in.
    std::vector<PluginEntry> table;
    PluginInfo info{};
};

class DocumentDispatch : public DocumentTest {
protected:
    void SetUp() override {
        // The base fixture is set up first; the slots are then emptied because they still hold
        // what the test before left in them.
        DocumentTest::SetUp();
        g_entries = {};
    }
    void TearDown() override {
        // The plug-ins go while m_plugins, which owns their entry tables, is still alive; the
        // manager is shared, so any left in it would also answer in the next test.
        GetPluginManager().RemoveAllPlugins();
        DocumentTest::TearDown();
    }

    // Adds a plug-in with a single entry answered by slot N. The order of the calls is the load
    // order, which need not be that of the slots: GetPlugin(index) counts by load order, g_entries
    // by N.
    template <int N>
    void AddPlugin(int kind) {
        FakePlugin& plugin = m_plugins.emplace_back();
        plugin.table.push_back({"FakeEntry", nullptr, kind, 0, &FakeCallback<N>, 0});
        plugin.info.signature = kPluginSignature;
        // Count and address are taken after the push_back, which may move the table's storage.
        plugin.info.entryCount = static_cast<int32_t>(plugin.table.size());
        plugin.info.entries = plugin.table.data();
        GetPluginManager().AddPlugin(std::make_unique<CPlugin>("fake.so", plugin.info));
    }

    // A list, since adding a plug-in leaves the earlier elements where they are, and with them the
    // tables the plug-ins were built from.
    std::list<FakePlugin> m_plugins;
};

QString Text(int id) {
    return QString::fromUtf8(plat::LoadStringUtf8(id));
}

} // namespace

// Slots 0, 2 and 1 are loaded in that order. Slot 0 takes dxf but answers 0, slot 2 lists only jww
// and is asked for no more than its description, and slot 1 reads the file. PLAN.DXF matching
// "dxf" shows that case does not count.
TEST_F(DocumentDispatch, UnknownExtensionTriesImportersInLoadOrderIgnoringCase) {
    g_entries[0].importAnswer = 0;
    g_entries[2].extensions = "jww";
    AddPlugin<0>(PLUGIN_KIND_IMPORT);
    AddPlugin<2>(PLUGIN_KIND_IMPORT);
    AddPlugin<1>(PLUGIN_KIND_IMPORT);

    CBrivelDoc document;
    document.OnNewDocument();
    ASSERT_TRUE(document.OnOpenDocument(FilePath("PLAN.DXF")));
    const std::vector<int> tried{PLUGIN_MSG_DESCRIBE, PLUGIN_MSG_NEEDS_PAPER_SETUP,
                                 PLUGIN_MSG_IMPORT};
    EXPECT_EQ(g_entries[0].messages, tried);
    EXPECT_EQ(g_entries[1].messages, tried);
    EXPECT_EQ(g_entries[2].messages, std::vector<int>{PLUGIN_MSG_DESCRIBE});
    EXPECT_TRUE(document.IsForeign());
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(document.GetPageCount(), 1);

    // An imported drawing does not take over the foreign file's name: the path stays empty and the
    // title stays that of an untitled drawing.
    document.SetPathName(FilePath("PLAN.DXF"), true);
    EXPECT_TRUE(document.GetPathName().empty());
    EXPECT_EQ(document.GetTitle(), "無題");
}

TEST_F(DocumentDispatch, ExtensionNoPluginReadsIsReportedAndKeepsTheDrawing) {
    CBrivelDoc document;
    document.OnNewDocument();
    const std::string path = FilePath("plan.xyz");
    EXPECT_FALSE(document.OnOpenDocument(path));
    ASSERT_EQ(m_messages.Texts().size(), 1u);
    EXPECT_EQ(m_messages.Texts().front(), Text(242).replace("%1", QString::fromStdString(path)));
    EXPECT_EQ(document.GetPageCount(), 1);
    EXPECT_FALSE(document.IsModified());
}

// The unknown-format message is the host's only for a file that no plug-in recognised: a
// plug-in that said why it failed, or a question the user cancelled, gets none.
TEST_F(DocumentDispatch, FailedImportsAreReportedOnceByWhoeverKnowsWhy) {
    // What one importer does in a row of the table: its answer, the status it leaves when the
    // answer is 0, and whether it asks for the paper setup first.
    struct Import {
        intptr_t answer;
        int status;
        intptr_t needsPaperSetup;
    };
    constexpr Import kUnrecognised{0, PLUGIN_STATUS_OK, 0};
    constexpr Import kSucceeds{1, PLUGIN_STATUS_OK, 0};
    // A reported failure lets the next importer try, but silences the host's message even if that
    // one fails as well. A cancellation ends the search: the second importer would succeed in both
    // such rows, yet the drawing is not opened.
    const struct {
        const char* name;
        Import first;
        Import second;
        bool opened;
        bool secondTried;
        bool unknownFormatShown;
    } cases[] = {
        {"recognised by neither", kUnrecognised, kUnrecognised, false, true, true},
        {"first told why", {0, PLUGIN_STATUS_REPORTED, 0}, kUnrecognised, false, true, false},
        {"first told why, second reads it",
         {0, PLUGIN_STATUS_REPORTED, 0},
         kSucceeds,
         true,
         true,
         false},
        {"first's question cancelled",
         {0, PLUGIN_STATUS_CANCELLED, 0},
         kSucceeds,
         false,
         false,
         false},
        {"paper setup cancelled", {1, PLUGIN_STATUS_OK, 1}, kSucceeds, false, false, false},
    };
    AddPlugin<0>(PLUGIN_KIND_IMPORT);
    AddPlugin<1>(PLUGIN_KIND_IMPORT);
    // Refuses each paper setup. Only the last row asks for one, so its first importer fails
    // although its answer is 1.
    CBrivelDoc::SetPaperSetupPrompt([](CPaperSizeInfo&, int&) { return false; });
    const std::string path = FilePath("plan.dxf");
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const auto set = [](FakeEntry& entry, const Import& import) {
            // Also drops the messages of the row before, which the check of secondTried would
            // otherwise count.
            entry = {};
            entry.importAnswer = import.answer;
            entry.importStatus = import.status;
            entry.needsPaperSetup = import.needsPaperSetup;
        };
        set(g_entries[0], row.first);
        set(g_entries[1], row.second);
        CBrivelDoc document;
        document.OnNewDocument();
        MessageRecorder messages;
        EXPECT_EQ(document.OnOpenDocument(path), row.opened);
        // A description alone does not count as a try; an importer that is tried gets at least one
        // message more.
        EXPECT_EQ(g_entries[1].messages.size() > 1, row.secondTried);
        const std::vector<QString> unknownFormat{
            Text(242).replace("%1", QString::fromStdString(path))};
        EXPECT_EQ(messages.Texts(),
                  row.unknownFormatShown ? unknownFormat : std::vector<QString>{});
    }
    CBrivelDoc::SetPaperSetupPrompt(nullptr);

    // Through the Open dialog's filter the entry is the only one to try.
    std::vector<CPluginFilter> filters;
    // Numbering starts at 2, so slot 0 gets filter index 2 and slot 1 index 3. Slot 1 is still set
    // to succeed from the last row, so the result 0 below also shows that it is not tried.
    AppendPluginFilters(filters, PLUGIN_KIND_IMPORT, 2);
    for (const bool told : {false, true}) {
        g_entries[0] = {};
        g_entries[0].importAnswer = 0;
        g_entries[0].importStatus = told ? PLUGIN_STATUS_REPORTED : PLUGIN_STATUS_OK;
        CBrivelDoc document;
        document.OnNewDocument();
        MessageRecorder messages;
        EXPECT_EQ(document.ImportByFilterIndex(path, 2), 0);
        EXPECT_EQ(messages.Texts().size(), told ? 0u : 1u);
    }
}

TEST_F(DocumentDispatch, ImportAskingForPaperSetupFailsWithoutTheDialog) {
    CBrivelDoc document;
    document.OnNewDocument();
    const auto needsSetup = [](int message, void*, intptr_t) -> intptr_t {
        return message == PLUGIN_MSG_NEEDS_PAPER_SETUP ? 1 : 0;
    };
    // The plus turns the lambda, which captures nothing, into the plain function pointer an entry
    // holds. The entry is declared before the plug-in, so it outlives it.
    PluginEntry entry{"Asks", nullptr, PLUGIN_KIND_IMPORT, 0, +needsSetup, 0};
    PluginInfo info{kPluginSignature, 0, "", 1, &entry, 0};
    CPlugin plugin("asks.so", info);
    EXPECT_EQ(document.ImportWithPlugin(plugin, 0, FilePath("a.dxf")), ImportResult::Cancelled);

    CBrivelDoc::SetPaperSetupPrompt([](CPaperSizeInfo& paper, int& direction) {
        paper = CPaperSizeInfo("A4", 297, 210);
        direction = 0;
        return true;
    });
    // With the setup accepted the import message is sent, and the lambda answers 0 without
    // touching the status, which counts as not recognised. The chosen paper stays in the document,
    // which is marked as modified, although nothing was read.
    EXPECT_EQ(document.ImportWithPlugin(plugin, 0, FilePath("a.dxf")), ImportResult::NotRecognised);
    EXPECT_STREQ(document.GetPaperSize().m_name, "A4");
    EXPECT_EQ(document.GetPaperDirect(), 0);
    EXPECT_TRUE(document.IsModified());
    CBrivelDoc::SetPaperSetupPrompt(nullptr);
}

TEST_F(DocumentDispatch, SavingUnderAForeignNameExportsEverySheetAndLeavesTheDrawingUntitled) {
    AddPlugin<0>(PLUGIN_KIND_EXPORT);
    CBrivelDoc document;
    document.OnNewDocument();
    const CObjectPtr<CCadSheet> first = document.GetCurrentSheet();
    CObjectPtr<CCadSheet> second;
    document.AddSheet(second, nullptr, "second", 1);
    // Makes the first sheet current, so that the check after the export can tell whether the
    // export put it back.
    document.SetCurrentSheet(first.Get(), ViewNotify::No);
    // Set beforehand so that the check below shows that an export, unlike a save in the program's
    // own format, does not clear the flag.
    document.SetModifiedFlag(true);

    ASSERT_TRUE(document.DoSave(FilePath("out.dxf")));
    const std::vector<int> expected{PLUGIN_MSG_DESCRIBE,     PLUGIN_MSG_EXPORT_QUERY,
                                    PLUGIN_MSG_EXPORT_BEGIN, PLUGIN_MSG_EXPORT_SHEET,
                                    PLUGIN_MSG_EXPORT_SHEET, PLUGIN_MSG_EXPORT_END};
    EXPECT_EQ(g_entries[0].messages, expected);
    EXPECT_EQ(g_entries[0].sheetNames, (std::vector<std::string>{"sheet1", "second"}));
    // Each sheet was current while it was written; the one the user worked on is again.
    EXPECT_EQ(document.GetCurrentSheet().Get(), first.Get());
    EXPECT_TRUE(document.IsForeign());
    EXPECT_TRUE(document.IsModified());
    EXPECT_TRUE(document.GetPathName().empty());

    // The only plug-in lists dxf, so this name is saved in the program's own format, and the
    // drawing takes over path and title and is no longer modified.
    ASSERT_TRUE(document.DoSave(FilePath("out.bvx")));
    EXPECT_FALSE(document.IsForeign());
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(document.GetPathName(), FilePath("out.bvx"));
    EXPECT_EQ(document.GetTitle(), "out");
}

TEST_F(DocumentDispatch, ExportFailsOnAStatusOrARefusal) {
    struct Case {
        int kind;
        int beginStatus;
        intptr_t renderingAnswer;
        int renderingStatus;
        std::vector<int> messages;
    };
    // A failed begin is still followed by the end message, but no sheet is sent. The bitmap is
    // refused by its answer with the status OK, the metafile by its status with the answer 1. A
    // kind past the known ones gets nothing after the query.
    const Case cases[] = {
        {PLUGIN_EXPORT_SHAPES,
         PLUGIN_STATUS_OPEN_FAILED,
         1,
         PLUGIN_STATUS_OK,
         {PLUGIN_MSG_DESCRIBE, PLUGIN_MSG_EXPORT_QUERY, PLUGIN_MSG_EXPORT_BEGIN,
          PLUGIN_MSG_EXPORT_END}},
        {PLUGIN_EXPORT_BITMAP,
         PLUGIN_STATUS_OK,
         0,
         PLUGIN_STATUS_OK,
         {PLUGIN_MSG_DESCRIBE, PLUGIN_MSG_EXPORT_QUERY, PLUGIN_MSG_EXPORT_BITMAP}},
        {PLUGIN_EXPORT_METAFILE,
         PLUGIN_STATUS_OK,
         1,
         PLUGIN_STATUS_WRITE_FAILED,
         {PLUGIN_MSG_DESCRIBE, PLUGIN_MSG_EXPORT_QUERY, PLUGIN_MSG_EXPORT_METAFILE}},
        {PLUGIN_EXPORT_METAFILE + 1,
         PLUGIN_STATUS_OK,
         1,
         PLUGIN_STATUS_OK,
         {PLUGIN_MSG_DESCRIBE, PLUGIN_MSG_EXPORT_QUERY}},
    };
    AddPlugin<0>(PLUGIN_KIND_EXPORT);
    CBrivelDoc document;
    document.OnNewDocument();
    const std::string path = FilePath("out.dxf");
    for (const Case& row : cases) {
        SCOPED_TRACE(row.kind);
        g_entries[0].messages.clear();
        g_entries[0].exportKind = row.kind;
        g_entries[0].beginStatus = row.beginStatus;
        g_entries[0].renderingAnswer = row.renderingAnswer;
        g_entries[0].renderingStatus = row.renderingStatus;
        MessageRecorder messages;
        EXPECT_FALSE(document.OnSaveDocument(path));
        EXPECT_EQ(g_entries[0].messages, row.messages);
        EXPECT_EQ(messages.Texts(), std::vector<QString>{Text(192) + QString::fromStdString(path)});
    }
}

TEST_F(DocumentDispatch, BitmapAndMetafileExportsHandTheRenderedPageToThePlugin) {
    AddPlugin<0>(PLUGIN_KIND_EXPORT);
    CBrivelDoc document;
    document.OnNewDocument();
    const CFloatPoint paper = document.GetPaperExtent();

    g_entries[0].exportKind = PLUGIN_EXPORT_BITMAP;
    EXPECT_TRUE(document.OnSaveDocument(FilePath("page.dxf")));
    // The page is rendered at 96 pixels per 25.4 units of paper, rounded to the nearest pixel: a
    // side of 297 gives 1122.52, so 1123 pixels. Then come 24 bits per pixel, a page that is set
    // and two paths that compare equal.
    EXPECT_EQ(
        g_entries[0].bitmapFacts,
        (std::vector<int>{sizeof(PluginExportBitmap), static_cast<int>(paper.x * 96 / 25.4 + 0.5),
                          static_cast<int>(paper.y * 96 / 25.4 + 0.5), 24, 1, 1}));

    g_entries[0].exportKind = PLUGIN_EXPORT_METAFILE;
    EXPECT_TRUE(document.OnSaveDocument(FilePath("page2.dxf")));
    EXPECT_EQ(g_entries[0].metafileFacts, (std::vector<std::uint32_t>{1, 0x464D4520, 14}));
    EXPECT_TRUE(document.IsForeign());
}

// Extensions separated by line breaks become one filter with several patterns. Only entries of the
// asked kind are numbered, from 2 up: the importers get 2 and 3, and the exporter between them
// keeps -1 and leaves no gap.
TEST_F(DocumentDispatch, DialogFiltersListTheEntriesOfTheKindAndRecordTheirIndices) {
    g_entries[0].extensions = "dxf\ndwg";
    g_entries[0].description = "CAD";
    AddPlugin<0>(PLUGIN_KIND_IMPORT);
    AddPlugin<1>(PLUGIN_KIND_EXPORT);
    AddPlugin<2>(PLUGIN_KIND_IMPORT);

    std::vector<CPluginFilter> filters;
    AppendPluginFilters(filters, PLUGIN_KIND_IMPORT, 2);
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0].caption, "CAD(*.dxf;*.dwg)");
    EXPECT_EQ(filters[0].patterns, (std::vector<std::string>{"*.dxf", "*.dwg"}));
    const CPluginManager& plugins = GetPluginManager();
    EXPECT_EQ(plugins.GetPlugin(0)->GetFilterIndex(0), 2);
    EXPECT_EQ(plugins.GetPlugin(1)->GetFilterIndex(0), -1);
    EXPECT_EQ(plugins.GetPlugin(2)->GetFilterIndex(0), 3);

    CBrivelDoc document;
    document.OnNewDocument();
    // Forgets the description asked for while the filters were built. The import by index then
    // asks for none, and takes a name whose extension the entry does not list.
    g_entries[2].messages.clear();
    EXPECT_EQ(document.ImportByFilterIndex(FilePath("any.name"), 3), 1);
    EXPECT_EQ(g_entries[2].messages,
              (std::vector<int>{PLUGIN_MSG_NEEDS_PAPER_SETUP, PLUGIN_MSG_IMPORT}));
    // Index 4 is one past the last filter, belongs to no entry and imports nothing.
    EXPECT_EQ(document.ImportByFilterIndex(FilePath("any.name"), 4), 0);
}
