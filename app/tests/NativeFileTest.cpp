#include "DocumentTestSupport.h"

#include "platform/StringTable.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

QString Text(int id) {
    return QString::fromUtf8(plat::LoadStringUtf8(id));
}

constexpr const char* kHeaderBlocks = "$$BrivelText$$\r\n"
                                      "FILEINFO(ENCODING(\"SJIS\")GENERATOR(\"Brivel 0.9.5f\")"
                                      "BVXVERSION(\"1.2.0\"))\n"
                                      "PAPER(\n"
                                      "PAPERSIZE(NAME(\"A3\")WIDTH(420)HEIGHT(297))\n"
                                      "HORZ(1)\r\n"
                                      ")\n"
                                      "LASTUSED(\n"
                                      "PAGEINDEX(0)\r\n"
                                      ")\n"
                                      "PAGES(\n"
                                      "PAGE(";

// A line as the PAGE block of a one-sheet, one-layer page holds it.
std::string PageWithLine(const std::string& name, const std::string& line) {
    return "PAGE(NAME(\"" + name +
           "\")FLAG(3)\r\nLAYERS(\nLAYER(NAME(\"Layer1\")FLAG(7))\n)\n"
           "SHEETS(\nSHEET(\nNAME(\"sheet1\")\r\nLAYERS(\nLAYER(NAME(\"Layer1\")SHAPES(\n" +
           line + "\n))\n)\n)\n)\n)\n";
}

std::string FileWith(const std::string& header, const std::string& body) {
    return header + "\r\n" + body;
}

const CFloatPoint* LinePoints(CCadShape* shape) {
    return static_cast<const CFloatPoint*>(shape->GetDataPtr());
}

// Two pages; the first has two sheets (the second at 1:100) and two layers, a line in every
// list; the second page is current.
void BuildLayeredDrawing(CBrivelDoc& document) {
    document.OnNewDocument();
    const CObjectPtr<CCadSheet> sheet1 = document.GetCurrentSheet();
    const CObjectPtr<CCadLayer> layer1 = document.GetCurrentLayer();
    CObjectPtr<CCadLayer> walls;
    document.AddLayer(walls, nullptr, "walls", LAYER_SHOW | LAYER_PRINT);
    CObjectPtr<CCadSheet> detail;
    document.AddSheet(detail, nullptr, "detail", 1);
    detail->SetPaperScale(CPaperScaleInfo("1:100", -100));
    AddLine(document, sheet1.Get(), layer1.Get(), {10, 20}, {30, 40});
    AddLine(document, sheet1.Get(), walls.Get(), {0.5, 0.25}, {100, 0});
    AddLine(document, detail.Get(), layer1.Get(), {1, 1}, {2.5, 7});
    AddLine(document, detail.Get(), walls.Get(), {-3, 4}, {5, -6});
    document.SetCurrentSheet(sheet1.Get(), ViewNotify::No);

    CObjectPtr<CCadPage> second;
    document.NewPage(second, -1, "second");
    CObjectPtr<CCadSheet> sheet;
    document.AddSheet(sheet, nullptr, nullptr, 1);
    CObjectPtr<CCadLayer> layer;
    document.AddLayer(layer, nullptr, "notes", kDefaultLayerFlag);
    AddLine(document, sheet.Get(), layer.Get(), {50, 60}, {70, 80});
}

} // namespace

using NativeFile = DocumentTest;

TEST_F(NativeFile, OnePageDocumentWritesTheHeaderBlocksAndReadsBackEqual) {
    CBrivelDoc document;
    document.OnNewDocument();
    const std::string bytes = StoreToMemory(document);
    const std::string expected = kHeaderBlocks;
    EXPECT_EQ(bytes.substr(0, expected.size()), expected);
    EXPECT_TRUE(bytes.ends_with(")\n)\n"));

    CBrivelDoc reread;
    LoadFromMemory(reread, bytes);
    ASSERT_EQ(reread.GetPageCount(), 1);
    EXPECT_EQ(reread.GetCurrentPage()->GetName(), "page1");
    EXPECT_EQ(reread.GetCurrentSheet()->GetName(), "sheet1");
    EXPECT_EQ(reread.GetCurrentLayer()->GetName(), "Layer1");
    EXPECT_EQ(StoreToMemory(reread), bytes);
    EXPECT_TRUE(m_messages.Texts().empty());
}

TEST_F(NativeFile, LayeredDrawingSavedReopenedAndSavedAgainIsByteIdentical) {
    CBrivelDoc document;
    BuildLayeredDrawing(document);
    const std::string first = FilePath("first.bvx");
    ASSERT_TRUE(document.OnSaveDocument(first));
    EXPECT_FALSE(document.IsModified());

    GetOptionManager().paperSize = CPaperSizeInfo("A4", 297, 210);
    CBrivelDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(first));
    EXPECT_STREQ(reopened.GetPaperSize().m_name, "A3");
    ASSERT_EQ(reopened.GetPageCount(), 2);
    EXPECT_EQ(reopened.GetCurrentPageIndex(), 1);
    const CObjectPtr<CCadPage> page = reopened.GetPage(0);
    ASSERT_EQ(page->GetSheetCount(), 2);
    ASSERT_EQ(page->GetLayerCount(), 2);
    const CCadSheet* detail = page->GetLastSheet();
    EXPECT_DOUBLE_EQ(detail->GetPaperScale().m_factor, 0.01);
    EXPECT_EQ(page->GetLastLayer()->GetFlag(), LAYER_SHOW | LAYER_PRINT);
    for (const CCadSheet* sheet = page->GetFirstSheet(); sheet; sheet = sheet->GetNext())
        for (const CCadLayer* layer = page->GetFirstLayer(); layer; layer = layer->GetNext())
            EXPECT_EQ(ShapeCount(sheet, layer), 1) << sheet->GetName() << "/" << layer->GetName();
    const CFloatPoint* points =
        LinePoints(GetSheetShapeList(detail, page->GetFirstLayer())->GetHead());
    EXPECT_EQ(points[1], CFloatPoint(2.5, 7));

    const std::string second = FilePath("second.bvx");
    ASSERT_TRUE(reopened.OnSaveDocument(second));
    EXPECT_EQ(ReadFile(second), ReadFile(first));
}

// The fixture was written by the program; reading and writing it again changes nothing.
TEST_F(NativeFile, FixtureDrawingOpensAndSavesUnchanged) {
    const std::string fixture = std::string(BRIVEL_TEST_DATA_DIR) + "/lines.bvx";
    CBrivelDoc document;
    ASSERT_TRUE(document.OnOpenDocument(fixture));
    EXPECT_EQ(document.GetPageCount(), 2);
    EXPECT_EQ(document.GetPage(0)->GetSheetCount(), 2);
    const std::string copy = FilePath("copy.bvx");
    ASSERT_TRUE(document.OnSaveDocument(copy));
    EXPECT_EQ(ReadFile(copy), ReadFile(fixture));
}

TEST_F(NativeFile, VersionCheckAsksForNewerMajorWarnsForNewerMinor) {
    struct Case {
        const char* version;
        MessageAnswer answer;
        int message; // 0: none
        bool loads;
    };
    const Case cases[] = {
        {"2.0.0", MessageAnswer::Yes, 239, true}, {"2.0.0", MessageAnswer::No, 239, false},
        {"1.3.0", MessageAnswer::Ok, 240, true},  {"1.2.7", MessageAnswer::Ok, 0, true},
        {"1.1.9", MessageAnswer::Ok, 0, true},    {"0.9", MessageAnswer::Ok, 0, true},
        {"", MessageAnswer::Ok, 0, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.version);
        MessageRecorder messages;
        messages.Answer(row.answer);
        const std::string bytes = FileWith("$$BrivelText$$", std::string("FILEINFO(BVXVERSION(\"") +
                                                                 row.version + "\"))\n");
        CBrivelDoc document;
        bool loaded = true;
        try {
            LoadFromMemory(document, bytes);
        } catch (const plat::ArchiveException& error) {
            loaded = false;
            EXPECT_EQ(error.GetCause(), plat::ArchiveException::kMalformed);
        }
        EXPECT_EQ(loaded, row.loads);
        ASSERT_EQ(messages.Texts().size(), row.message ? 1u : 0u);
        if (row.message) {
            EXPECT_EQ(messages.Texts().front(), Text(row.message));
        }
        EXPECT_EQ(document.GetPageCount(), 1);
    }
}

TEST_F(NativeFile, WrongHeaderIsReportedAndLeavesAUsableDefaultDocument) {
    CBrivelDoc document;
    EXPECT_THROW(LoadFromMemory(document, FileWith("$$OtherText$$", "PAGES()\n")),
                 plat::ArchiveException);
    ASSERT_EQ(m_messages.Texts().size(), 1u);
    EXPECT_EQ(m_messages.Texts().front(), Text(170));
    ASSERT_EQ(document.GetPageCount(), 1);
    EXPECT_TRUE(document.GetCurrentSheet());
    EXPECT_EQ(document.GetCurrentLayer()->GetFlag(), kDefaultLayerFlag);
}

TEST_F(NativeFile, FailedOpenReportsWhereAndKeepsTheDrawingAndPaper) {
    const std::string damaged = FilePath("damaged.bvx");
    const std::string bytes = FileWith(
        "$$BrivelText$$", "PAPER(\nPAPERSIZE(NAME(\"A4\")WIDTH(297)HEIGHT(210))\nHORZ(0)\r\n)\n"
                          "PAGES(\n" +
                              PageWithLine("read", "LINE(PARAM(P0(0,0)P1(1,1)))") +
                              "PAGE(NAME(\"broken\") 42\n");
    WriteFile(damaged, bytes);
    const auto faultLine = 1 + std::count(bytes.begin(), bytes.begin() + bytes.find("42"), '\n');
    CBrivelDoc document;
    BuildLayeredDrawing(document);
    const std::string before = StoreToMemory(document);

    EXPECT_FALSE(document.OnOpenDocument(damaged));
    ASSERT_EQ(m_messages.Texts().size(), 1u);
    EXPECT_TRUE(m_messages.Texts().front().startsWith(Text(61728)));
    EXPECT_TRUE(m_messages.Texts().front().endsWith(QString::fromStdString(damaged) +
                                                    QStringLiteral(":%1").arg(faultLine)));
    EXPECT_EQ(StoreToMemory(document), before);
    EXPECT_STREQ(document.GetPaperSize().m_name, "A3");
    EXPECT_EQ(document.GetPaperDirect(), 1);
}

TEST_F(NativeFile, MissingFileIsReported) {
    CBrivelDoc document;
    document.OnNewDocument();
    EXPECT_FALSE(document.OnOpenDocument(FilePath("missing.bvx")));
    ASSERT_EQ(m_messages.Texts().size(), 1u);
    EXPECT_TRUE(m_messages.Texts().front().startsWith(Text(61697)));
    EXPECT_EQ(document.GetPageCount(), 1);
}

TEST_F(NativeFile, UnknownKeysAreSkippedAndPageIndexSelectsThePage) {
    const std::string pages = "PAGES(\n" + PageWithLine("a", "") + "EXTRA(1)" +
                              PageWithLine("b", "") + PageWithLine("c", "") + ")\n";
    const struct {
        const char* lastUsed;
        const char* current;
    } cases[] = {
        {"LASTUSED(\nFUTURE(ITEM(\"x\")COUNT(2))PAGEINDEX(1)\r\n)\n", "b"},
        {"LASTUSED(\nPAGEINDEX(-1)\r\n)\n", "c"},
        {"LASTUSED(\nPAGEINDEX(3)\r\n)\n", "c"},
        {"LASTUSED(\nPAGEINDEX(0)\r\n)\nUNKNOWNBLOCK(A(B(1)))\n", "a"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.lastUsed);
        CBrivelDoc document;
        LoadFromMemory(document, FileWith("$$BrivelText$$", pages + row.lastUsed));
        ASSERT_EQ(document.GetPageCount(), 3);
        EXPECT_EQ(document.GetCurrentPage()->GetName(), row.current);
    }
    EXPECT_TRUE(m_messages.Texts().empty());
}

// Under the older header every shape read moves up by the paper height; the flag ends with
// the read, so a later read is not moved.
TEST_F(NativeFile, OlderHeaderMovesShapesUpByThePaperHeightForThatReadOnly) {
    const std::string body =
        "PAPER(\nPAPERSIZE(NAME(\"A4\")WIDTH(297)HEIGHT(210))\nHORZ(0)\r\n)\nPAGES(\n" +
        PageWithLine("p", "LINE(PARAM(P0(10,-200)P1(20,-190)))") + ")\n";
    CBrivelDoc document;
    LoadFromMemory(document, FileWith("$$DornwellText$$", body));
    EXPECT_FALSE(document.IsLegacyHeader());
    const CObjectPtr<CShapeList> list =
        GetSheetShapeList(document.GetCurrentSheet().Get(), document.GetCurrentLayer().Get());
    ASSERT_EQ(list->GetCount(), 1);
    EXPECT_EQ(LinePoints(list->GetHead())[0], CFloatPoint(10, 97));
    EXPECT_EQ(LinePoints(list->GetHead())[1], CFloatPoint(20, 107));

    CBrivelDoc later;
    LoadFromMemory(later, FileWith("$$BrivelText$$", body));
    const CObjectPtr<CShapeList> laterList =
        GetSheetShapeList(later.GetCurrentSheet().Get(), later.GetCurrentLayer().Get());
    EXPECT_EQ(LinePoints(laterList->GetHead())[0], CFloatPoint(10, -200));
}

TEST_F(NativeFile, FailedReadClearsTheOlderHeaderFlag) {
    CBrivelDoc document;
    EXPECT_THROW(LoadFromMemory(document, FileWith("$$DornwellText$$", "PAGES(\n12")),
                 plat::ArchiveException);
    EXPECT_FALSE(document.IsLegacyHeader());
}

TEST_F(NativeFile, InsertingAFileAppendsItsPagesAndSelectsItsOwnCurrentPage) {
    const std::string inserted = FilePath("inserted.bvx");
    WriteFile(inserted, FileWith("$$BrivelText$$", "LASTUSED(\nPAGEINDEX(0)\r\n)\nPAGES(\n" +
                                                       PageWithLine("x", "") +
                                                       PageWithLine("y", "") + ")\n"));
    CBrivelDoc document;
    BuildLayeredDrawing(document);
    document.SetModifiedFlag(false);

    ASSERT_TRUE(document.InsertFromFile(inserted));
    ASSERT_EQ(document.GetPageCount(), 4);
    EXPECT_EQ(document.GetPage(0)->GetName(), "page1");
    EXPECT_EQ(document.GetPage(3)->GetName(), "y");
    EXPECT_EQ(document.GetCurrentPage()->GetName(), "x");
    EXPECT_TRUE(document.IsModified());

    // Read straight into the drawing, the index still counts the file's own pages.
    LoadFromMemory(document, ReadFile(inserted));
    ASSERT_EQ(document.GetPageCount(), 6);
    EXPECT_EQ(document.GetCurrentPage().Get(), document.GetPage(4).Get());
}

// A shape whose writer fails as a full disk would.
class CFailingLine : public CLineShape {
public:
    void WriteParam(CCadDocument*, plat::Archive&) const override {
        throw plat::FileException(plat::FileException::kDiskFull, 28, "disk");
    }
};

TEST_F(NativeFile, FailedSaveKeepsThePreviousFileAndTheCurrentPage) {
    CBrivelDoc document;
    BuildLayeredDrawing(document);
    const std::string path = FilePath("kept.bvx");
    ASSERT_TRUE(document.OnSaveDocument(path));
    const std::string saved = ReadFile(path);

    const CObjectPtr<CCadPage> first = document.GetPage(0);
    const CObjectPtr<CFailingLine> failing(new CFailingLine);
    document.AddShape(
        CShapeLocation(first.Get(), first->GetFirstSheet(), first->GetFirstLayer(), nullptr),
        failing.Get());
    document.SetModifiedFlag(true);
    const CObjectPtr<CCadPage> current = document.GetCurrentPage();

    EXPECT_FALSE(document.OnSaveDocument(path));
    EXPECT_EQ(ReadFile(path), saved);
    EXPECT_EQ(document.GetCurrentPage().Get(), current.Get());
    EXPECT_TRUE(document.IsModified());
    ASSERT_EQ(m_messages.Texts().size(), 1u);
    EXPECT_EQ(m_messages.Texts().front(), Text(192) + QString::fromStdString(path));
}
