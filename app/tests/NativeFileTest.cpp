/*
 * Checks how a drawing document is written to and read from its native bracketed text format.
 * Documents are built in memory or from hand-written text, passed through the store and load
 * helpers or through real files, and then compared by bytes, pages, shapes and reported messages.
 * The string helpers assemble files from a header tag, a paper block and page blocks, so a test
 * can damage or vary one part. The message recorder of the fixture gathers what the document
 * reports, and most tests also check how many messages came.
 */
#include "DocumentTestSupport.h"

#include "app/DocumentDrawing.h"
#include "core/ScreenViewProxy.h"
#include "platform/StringTable.h"
#include "platform/TextCodec.h"
#include "shapes/Dib.h"
#include "shapes/MultiTextShape.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Expected messages are looked up by their string table id, so the comparisons follow the table's
// wording instead of repeating it here.
QString Text(int id) {
    return QString::fromUtf8(plat::LoadStringUtf8(id));
}

// The mix of CR LF and bare LF is part of the expected bytes, so evening out the line ends would
// break the comparisons. The text stops right after "PAGE(", which lets a test append the body of
// a page; that body must then close PAGE and PAGES itself.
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
    // The closing run matches the nesting: "))" ends SHAPES and its LAYER, and the four single
    // brackets end LAYERS, SHEET, SHEETS and PAGE. An empty line argument gives a page whose shape
    // list is empty. The block takes 15 line ends when the argument has none of its own, which
    // matters where a test counts lines.
    return "PAGE(NAME(\"" + name +
           "\")FLAG(3)\r\nLAYERS(\nLAYER(NAME(\"Layer1\")FLAG(7))\n)\n"
           "SHEETS(\nSHEET(\nNAME(\"sheet1\")\r\nLAYERS(\nLAYER(NAME(\"Layer1\")SHAPES(\n" +
           line + "\n))\n)\n)\n)\n)\n";
}

std::string FileWith(const std::string& header, const std::string& body) {
    return header + "\r\n" + body;
}

// Whether a pixel within two pixels of at, in a 24-bit bitmap of the page, is not white.
bool InkNear(const CDib& dib, QPoint at) {
    // The search covers a square of 5 by 5 pixels, which absorbs rounding between paper and pixel
    // coordinates.
    for (int y = at.y() - 2; y <= at.y() + 2; ++y) {
        for (int x = at.x() - 2; x <= at.x() + 2; ++x) {
            // Parts of the square outside the bitmap are skipped, so a point near the edge never
            // reads beyond the pixel data.
            if (x < 0 || y < 0 || x >= dib.GetWidth() || y >= dib.GetHeight())
                continue;
            // Rows are stored bottom-up: in a bitmap 100 pixels high, y = 0 is row 99 in memory.
            // The row stride is used instead of width times 3 because rows may be padded.
            const std::uint8_t* pixel =
                dib.GetBits() + static_cast<size_t>(dib.GetHeight() - 1 - y) * dib.GetRowStride() +
                static_cast<size_t>(x) * 3;
            // One channel below full is enough, so coloured lines count as ink just as black ones
            // do.
            if (pixel[0] != 0xFF || pixel[1] != 0xFF || pixel[2] != 0xFF)
                return true;
        }
    }
    return false;
}

// The cast is unchecked: the shape must be one whose data are its points, as a line's are, with
// the start at index 0 and the end at index 1.
const CFloatPoint* LinePoints(CCadShape* shape) {
    return static_cast<const CFloatPoint*>(shape->GetDataPtr());
}

// A page "second" with a sheet and the layer "notes", current.
void AddSecondPage(CBrivelDoc& document) {
    // Nothing names the new page in the two calls that follow; the sheet and the layer land on it
    // because it has become the current page.
    CObjectPtr<CCadPage> second;
    document.NewPage(second, -1, "second");
    CObjectPtr<CCadSheet> sheet;
    document.AddSheet(sheet, nullptr, nullptr, 1);
    CObjectPtr<CCadLayer> layer;
    document.AddLayer(layer, nullptr, "notes", kDefaultLayerFlag);
}

// Two pages; the first has two sheets (the second at 1:100) and two layers, a line in every
// list; the second page is current.
void BuildLayeredDrawing(CBrivelDoc& document) {
    document.OnNewDocument();
    // The first sheet and layer are held before others are added, because the lines below must go
    // to these two whatever is current by then.
    const CObjectPtr<CCadSheet> sheet1 = document.GetCurrentSheet();
    const CObjectPtr<CCadLayer> layer1 = document.GetCurrentLayer();
    CObjectPtr<CCadLayer> walls;
    document.AddLayer(walls, nullptr, "walls", LAYER_SHOW | LAYER_PRINT);
    CObjectPtr<CCadSheet> detail;
    document.AddSheet(detail, nullptr, "detail", 1);
    // The numerator -100 stands for a reduction: the factor becomes 1/100 = 0.01, while a positive
    // numerator of 1 is used for 1:1.
    detail->SetPaperScale(CPaperScaleInfo("1:100", -100));
    AddLine(document, sheet1.Get(), layer1.Get(), {10, 20}, {30, 40});
    AddLine(document, sheet1.Get(), walls.Get(), {0.5, 0.25}, {100, 0});
    AddLine(document, detail.Get(), layer1.Get(), {1, 1}, {2.5, 7});
    // Fractions and negative coordinates among these lines make the byte comparisons cover more
    // than whole positive numbers.
    AddLine(document, detail.Get(), walls.Get(), {-3, 4}, {5, -6});
    document.SetCurrentSheet(sheet1.Get(), ViewNotify::No);

    // The second page comes last and stays current, so a saved file must carry page index 1, not
    // the 0 a reader might fall back to.
    AddSecondPage(document);
    AddLine(document, document.GetCurrentSheet().Get(), document.GetCurrentLayer().Get(), {50, 60},
            {70, 80});
}

} // namespace

using NativeFile = DocumentTest;

TEST_F(NativeFile, OnePageDocumentWritesTheHeaderBlocksAndReadsBackEqual) {
    CBrivelDoc document;
    document.OnNewDocument();
    const std::string bytes = StoreToMemory(document);
    const std::string expected = kHeaderBlocks;
    // Only the part up to "PAGE(" is compared with literal text; the rest is covered by storing
    // the reread document again and comparing all the bytes.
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

    // The default paper is changed between saving and opening, so the A3 found afterwards can only
    // have come from the file.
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
    // The scale 1:100 has to survive as a factor, and the detail sheet has to come back as the
    // last one, in the order it was added.
    EXPECT_DOUBLE_EQ(detail->GetPaperScale().m_factor, 0.01);
    EXPECT_EQ(page->GetLastLayer()->GetFlag(), LAYER_SHOW | LAYER_PRINT);
    // Two sheets by two layers make four lists, each given one line, so a shape read into the
    // wrong list shows up as a count of 0 or 2.
    for (const CCadSheet* sheet = page->GetFirstSheet(); sheet; sheet = sheet->GetNext())
        for (const CCadLayer* layer = page->GetFirstLayer(); layer; layer = layer->GetNext())
            EXPECT_EQ(ShapeCount(sheet, layer), 1) << sheet->GetName() << "/" << layer->GetName();
    // The line from (1, 1) to (2.5, 7) was put on the detail sheet's first layer, so its end point
    // tells this list from the other three.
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

// A drawing with a line, a leader label, a balloon, an embedded object whose item another
// program stored, and blocks of
// types this program does not know, at the top of a list and inside a group (one holding a
// nested block of its own): opening tells once how many blocks are kept, and saving writes
// every byte back as it was read.
TEST_F(NativeFile, ObjectsAndBlocksOfUnknownTypesSaveByteForByte) {
    // HATCHAREA at the top and CLOUD inside the group are the two unknown types. The quoted text
    // in HATCHAREA holds a closing bracket and a doubled quote, so a reader that counts brackets
    // without regard to quotes would end the block too early. The line breaks inside CLOUD have to
    // be kept as well.
    const std::string shapes =
        "LINE(PARAM(P0(10,20)P1(30,40))ATTR(LC(0)))\n"
        "OLE(PARAM(P0(50,60)WIDTH(40)HEIGHT(20))ATTR(LC(0))OLECLIENTITEM(\n"
        "OBJECT(72,\"ZLIB\",\r\n"
        "\"eNoLLskvSk1RyCxJzVXIT1NIzMsvyUgtUigoyk8vSsxVYGBk+v8vmAg1ANEBGv0=\"\r\n"
        ")\n"
        "VERB(0)\n"
        ")\n"
        ")\n"
        "LABEL(PARAM(VERTEX(\nV(100,100)\r\nV(110,110)\r\nV(120,110)\r\n)\n"
        "FLAG(0)TEXTPOINT(124,111.5))ATTR(TC(0)TA(0)TS(0)LC(0))TEXT(SRC(\"ABC\"))\n)\n"
        "BALLOON(PARAM(VERTEX(\nV(100,200)\r\nV(110,200)\r\n)\n"
        "MINRADIUS(6))ATTR(TC(0)TS(0)LC(0))TEXT(SRC(\"1\"))\n)\n"
        "HATCHAREA(PARAM(P0(1,2))BOUNDARY(LINE(PARAM(P0(0,0)P1(1,1))))TEXT(\"a)b\"\"c\"))\n"
        "GROUP(PARAM(P0(0,0))ATTR()SHAPES(\n"
        "LINE(PARAM(P0(1,1)P1(2,2))ATTR(LC(255)))\n"
        "CLOUD(PARAM(V(\r\n1,2\r\n))ATTR(LC(0)))\n"
        "))\n";
    // Apart from the unknown blocks this has to be exactly what the writer produces, down to the
    // order of keys and the line ends, since the saved copy is compared with it byte for byte.
    const std::string file = std::string(kHeaderBlocks) +
                             "NAME(\"page1\")FLAG(3)\r\n"
                             "LASTUSED(SHEET(\"sheet1\")LAYER(\"Layer1\"))\n"
                             "LAYERS(\n"
                             "LAYER(NAME(\"Layer1\")FLAG(7))\n"
                             ")\n"
                             "SHEETS(\n"
                             "SHEET(\n"
                             "NAME(\"sheet1\")\r\n"
                             "PAPERSCALE(NAME(\"1:1\")NUMERATOR(1))\n"
                             "FLAG(768)\r\n"
                             "LAYERS(\n"
                             "LAYER(NAME(\"Layer1\")SHAPES(\n" +
                             shapes +
                             ")\n"
                             ")\n"
                             ")\n"
                             ")\n"
                             ")\n"
                             ")\n"
                             ")\n";
    const std::string path = FilePath("kept.bvx");
    WriteFile(path, file);
    CBrivelDoc document;
    ASSERT_TRUE(document.OnOpenDocument(path));
    // The count in the message is 2, for HATCHAREA and CLOUD; the LINE nested in HATCHAREA belongs
    // to the kept block and is not counted on its own.
    ASSERT_EQ(m_messages.Texts().size(), 1u);
    EXPECT_TRUE(m_messages.Texts().front().contains(QStringLiteral(" 2 ")));
    // The six are the line, the embedded object, the label, the balloon, the unknown HATCHAREA and
    // the group. An unknown block thus holds a place in the shape list, and what is inside the
    // group does not count.
    EXPECT_EQ(ShapeCount(document.GetCurrentSheet().Get(), document.GetCurrentLayer().Get()), 6);

    // The label's leader, the balloon's leader and the top of its circle (radius 6) are drawn.
    const CObjectPtr<CDib> page = CreatePageDib(document, 24);
    ASSERT_TRUE(page);
    // The view is fitted to the bitmap's size and the whole A3 sheet, so paper points in
    // millimetres can be turned into the pixels where the page drawing put them.
    CScreenView view;
    view.FitPaperRect({page->GetWidth(), page->GetHeight()}, CFloatRect(0, 297, 420, 0));
    // The first two points are the middles of leader segments. The balloon's leader ends at (110,
    // 200), so its circle of radius 6 is centred at (116, 200) and its top is at (116, 206).
    for (const CFloatPoint at :
         {CFloatPoint(105, 105), CFloatPoint(105, 200), CFloatPoint(116, 206)})
        EXPECT_TRUE(InkNear(*page, view.GetProxy()->PaperToLP(at))) << at.x << "," << at.y;
    // An empty spot serves as the counter-check: without it, a page filled with ink would pass the
    // three checks above.
    EXPECT_FALSE(InkNear(*page, view.GetProxy()->PaperToLP({300, 250})));

    const std::string copy = FilePath("copy.bvx");
    ASSERT_TRUE(document.OnSaveDocument(copy));
    EXPECT_EQ(ReadFile(copy), file);
    EXPECT_EQ(m_messages.Texts().size(), 1u);
}

TEST_F(NativeFile, VersionCheckAsksForNewerMajorWarnsForNewerMinor) {
    struct Case {
        const char* version;
        MessageAnswer answer;
        int message; // 0: none
        bool loads;
    };
    // Measured against the 1.2.0 the program writes, a higher first number asks and only the
    // answer Yes loads, a higher second number warns and loads, and a higher third number is
    // silent. Older, shortened and empty versions load without a word.
    const Case cases[] = {
        {"2.0.0", MessageAnswer::Yes, 239, true}, {"2.0.0", MessageAnswer::No, 239, false},
        {"1.3.0", MessageAnswer::Ok, 240, true},  {"1.2.7", MessageAnswer::Ok, 0, true},
        {"1.1.9", MessageAnswer::Ok, 0, true},    {"0.9", MessageAnswer::Ok, 0, true},
        {"", MessageAnswer::Ok, 0, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.version);
        // Each row has its own recorder, which starts empty and holds that row's answer, so the
        // message count below belongs to this row alone.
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
            // Refusing the newer version ends the read with the same cause as a malformed file.
            EXPECT_EQ(error.GetCause(), plat::ArchiveException::kMalformed);
        }
        EXPECT_EQ(loaded, row.loads);
        ASSERT_EQ(messages.Texts().size(), row.message ? 1u : 0u);
        if (row.message) {
            EXPECT_EQ(messages.Texts().front(), Text(row.message));
        }
        // The file has no PAGES block, yet one page is there whether the load went through or was
        // refused.
        EXPECT_EQ(document.GetPageCount(), 1);
    }
}

TEST_F(NativeFile, WrongHeaderIsReportedAndLeavesAUsableDefaultDocument) {
    CBrivelDoc document;
    // A wrong tag does both: it reports a message and throws, so a caller of the load must be
    // ready for the exception.
    EXPECT_THROW(LoadFromMemory(document, FileWith("$$OtherText$$", "PAGES()\n")),
                 plat::ArchiveException);
    ASSERT_EQ(m_messages.Texts().size(), 1u);
    EXPECT_EQ(m_messages.Texts().front(), Text(170));
    ASSERT_EQ(document.GetPageCount(), 1);
    EXPECT_TRUE(document.GetCurrentSheet());
    EXPECT_EQ(document.GetCurrentLayer()->GetFlag(), kDefaultLayerFlag);
}

// A file that breaks off keeps the pages read before the fault (a page cut off keeps the
// shapes it had) and says at which line; it opens untitled and modified, so that saving it
// cannot overwrite the damaged file. When nothing could be read, the drawing and the paper
// stay as they were.
TEST_F(NativeFile, DamagedFileKeepsThePagesReadBeforeTheFaultAndSaysWhere) {
    // The A4 paper with HORZ(0) differs from the A3 and direction 1 set for each row below, which
    // shows whether the paper came from the file or was left alone.
    const std::string paper =
        "PAPER(\nPAPERSIZE(NAME(\"A4\")WIDTH(297)HEIGHT(210))\nHORZ(0)\r\n)\n";
    const std::string firstPage = PageWithLine("read", "LINE(PARAM(P0(0,0)P1(1,1)))");
    const std::string head = FileWith("$$BrivelText$$", paper + "PAGES(\n" + firstPage);
    const std::string whole = head + PageWithLine("second", "LINE(PARAM(P0(2,2)P1(3,3)))") + ")\n";
    // The cut falls just behind the first occurrence of the text, which must occur in the whole
    // file. "P1(1,1)))" therefore ends inside the first page, and "P1(3,3)))" inside the second.
    const auto cutAfter = [&](const std::string& text) {
        return whole.substr(0, whole.find(text) + text.size());
    };
    const struct {
        const char* name;
        std::string bytes;
        // Where the fault is; npos for the end of the file.
        size_t fault;
        // The pages opened; none when nothing could be read.
        std::vector<std::string> pages;
    } cases[] = {
        {"a number where a key belongs",
         head + "PAGE(NAME(\"broken\") 42\n",
         head.size() + 20,
         {"read"}},
        {"cut inside the second page's name", cutAfter("NAME(\"sec"), std::string::npos, {"read"}},
        {"cut after the second page's line",
         cutAfter("P1(3,3)))"),
         std::string::npos,
         {"read", "second"}},
        {"cut after the first page's line", cutAfter("P1(1,1)))"), std::string::npos, {"read"}},
        {"cut inside the first page",
         cutAfter("PAGE(NAME(\"read\")FLAG(3)\r\nLAYERS("),
         std::string::npos,
         {}},
        {"a number before the pages",
         FileWith("$$BrivelText$$", paper + "PAGES 7"),
         std::string::npos,
         {}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const std::string damaged = FilePath("damaged.bvx");
        WriteFile(damaged, row.bytes);
        // A fault given as npos becomes the file's length, which keeps the range counted next
        // within the bytes.
        const size_t fault = std::min(row.fault, row.bytes.size());
        // Lines count from 1, so the number is one more than the line ends before the fault.
        const auto faultLine = 1 + std::count(row.bytes.begin(), row.bytes.begin() + fault, '\n');
        GetOptionManager().paperSize = CPaperSizeInfo("A3", 420, 297);
        GetOptionManager().paperDirect = 1;
        CBrivelDoc document;
        // The document already holds a two-page drawing when the damaged file is opened, so the
        // checks can tell replaced pages from kept ones.
        BuildLayeredDrawing(document);
        // The flag is cleared so that its state further down tells what the opening did, not what
        // building the drawing did.
        document.SetModifiedFlag(false);
        const std::string before = StoreToMemory(document);
        MessageRecorder messages;

        // Opening succeeds as soon as one page could be kept, even though the file is damaged and
        // a message is shown.
        EXPECT_EQ(document.OnOpenDocument(damaged), !row.pages.empty());
        ASSERT_EQ(messages.Texts().size(), 1u);
        EXPECT_TRUE(messages.Texts().front().startsWith(Text(61728)));
        EXPECT_TRUE(messages.Texts().front().endsWith(QString::fromStdString(damaged) +
                                                      QStringLiteral(":%1").arg(faultLine)));
        // With no page recovered the whole document must be as before: same stored bytes, same
        // paper and direction, and not marked as modified, although the file's paper block had
        // been read by then.
        if (row.pages.empty()) {
            EXPECT_EQ(StoreToMemory(document), before);
            EXPECT_STREQ(document.GetPaperSize().m_name, "A3");
            EXPECT_EQ(document.GetPaperDirect(), 1);
            EXPECT_FALSE(document.IsModified());
            continue;
        }
        std::vector<std::string> pages;
        for (int index = 0; index < document.GetPageCount(); ++index)
            pages.push_back(document.GetPage(index)->GetName());
        // The recovered pages take the place of the earlier drawing and are not added to it.
        EXPECT_EQ(pages, row.pages);
        EXPECT_EQ(document.GetCurrentPage()->GetName(), "read");
        // The count of 1 also holds for the row cut right after the first line, where the page's
        // closing brackets were never read.
        EXPECT_EQ(ShapeCount(document.GetCurrentSheet().Get(), document.GetCurrentLayer().Get()),
                  1);
        EXPECT_STREQ(document.GetPaperSize().m_name, "A4");
        EXPECT_TRUE(document.IsModified());
        // Setting the path after the opening, as a caller might, must have no effect on a
        // recovered document; it stays untitled.
        document.SetPathName(damaged, false);
        EXPECT_TRUE(document.GetPathName().empty());
    }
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
    // An unknown key stands between two pages here, and LASTUSED follows PAGES instead of
    // preceding it as in a saved file; neither may upset the read.
    const std::string pages = "PAGES(\n" + PageWithLine("a", "") + "EXTRA(1)" +
                              PageWithLine("b", "") + PageWithLine("c", "") + ")\n";
    // With three pages the valid indices are 0 to 2, and both -1 and 3 end on the last page, "c".
    // The first and last rows also put unknown blocks with nested brackets inside and after
    // LASTUSED.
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
    // HORZ(0) turns the 297 by 210 paper upright, so its height is 297, not the 210 written as
    // HEIGHT: y = -200 becomes 97 and y = -190 becomes 107.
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
    // The same body under the current header is the counter-check: its coordinates stay as
    // written.
    LoadFromMemory(later, FileWith("$$BrivelText$$", body));
    const CObjectPtr<CShapeList> laterList =
        GetSheetShapeList(later.GetCurrentSheet().Get(), later.GetCurrentLayer().Get());
    EXPECT_EQ(LinePoints(laterList->GetHead())[0], CFloatPoint(10, -200));
}

TEST_F(NativeFile, FailedReadClearsTheOlderHeaderFlag) {
    CBrivelDoc document;
    // The page list breaks off at a number where a key belongs, so the read leaves by an
    // exception; the flag has to be cleared on that way out too, or it would linger in the
    // document.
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
    // The drawing's two pages keep indices 0 and 1, and the file's "x" and "y" follow at 2 and 3.
    // The file's page index 0 therefore means index 2 of the drawing.
    ASSERT_EQ(document.GetPageCount(), 4);
    EXPECT_EQ(document.GetPage(0)->GetName(), "page1");
    EXPECT_EQ(document.GetPage(3)->GetName(), "y");
    EXPECT_EQ(document.GetCurrentPage()->GetName(), "x");
    EXPECT_TRUE(document.IsModified());

    // Read straight into the drawing, the index still counts the file's own pages.
    LoadFromMemory(document, ReadFile(inserted));
    // Two more pages join the four, and the file's index 0 now falls on 4 + 0 = 4. Pages are
    // compared as objects here because "x" occurs twice by now.
    ASSERT_EQ(document.GetPageCount(), 6);
    EXPECT_EQ(document.GetCurrentPage().Get(), document.GetPage(4).Get());
}

// A multi-line text shows its text once its page is read; the open tells every page's shapes
// so as it hands them to the document, and the current page's shapes that it is current.
TEST_F(NativeFile, OpeningRefreshesTheShownTextOfEveryPage) {
    const std::string path = FilePath("texts.bvx");
    {
        CBrivelDoc document;
        document.OnNewDocument();
        // Each text is the name of the page it stands on, so after reopening a text can be matched
        // to its page without a separate list.
        const auto addText = [&] {
            const CObjectPtr<CMultiTextShape> text(new CMultiTextShape);
            text->SetText(document.GetCurrentPage()->GetName().c_str());
            document.AddShape(CShapeLocation(document.GetCurrentPage().Get(),
                                             document.GetCurrentSheet().Get(),
                                             document.GetCurrentLayer().Get(), nullptr),
                              text.Get());
        };
        addText();
        AddSecondPage(document);
        addText();
        // The first page is made current before saving, which leaves the second as the page that
        // is not current on opening, the one a refresh limited to the current page would miss.
        document.SetCurrentPage(document.GetPage(0).Get(), ViewNotify::No, PageSwitch::Always);
        ASSERT_TRUE(document.OnSaveDocument(path));
    }
    CBrivelDoc document;
    ASSERT_TRUE(document.OnOpenDocument(path));
    ASSERT_EQ(document.GetPageCount(), 2);
    EXPECT_EQ(document.GetCurrentPage().Get(), document.GetPage(0).Get());
    for (int index = 0; index < 2; ++index) {
        const CObjectPtr<CCadPage> page = document.GetPage(index);
        // The sheet and layer are asked of the page itself, since the document's current ones
        // belong to the first page only.
        const CObjectPtr<CShapeList> list =
            GetSheetShapeList(page->GetCurrentSheet(), page->GetCurrentLayer());
        ASSERT_TRUE(list && list->GetHead());
        const auto* text = dynamic_cast<const CMultiTextShape*>(list->GetHead());
        ASSERT_NE(text, nullptr);
        // The shown text is checked, not the stored one, because it is the shown text that depends
        // on the refresh during opening.
        EXPECT_EQ(text->DisplayText(), page->GetName());
    }
}

// A drawing keeps the sheet and layer names its file gives and the current sheet it names:
// an unnamed sheet does not take "sheet1" from the sheet the file calls so, and of two
// sheets (layers) called "A" the later gets a name of its own, which the open says once.
// Saved and opened again, the drawing is the same and nothing is said.
TEST_F(NativeFile, SheetAndLayerNamesOfTheFileAreKept) {
    // The file declares SJIS, so the name is put into code page 932 bytes; the sheet's name is
    // later compared in the same bytes.
    const std::string japanese = plat::Utf8ToCp932("平面図");
    // An empty name leaves the NAME key out altogether, which is how the unnamed sheet is made.
    const auto sheet = [](const std::string& name, const char* scale, const std::string& shapes) {
        return "SHEET(\n" + (name.empty() ? "" : "NAME(\"" + name + "\")\r\n") + scale +
               "\nFLAG(768)\r\nLAYERS(\n" + shapes + ")\n)\n";
    };
    const std::string file =
        std::string(kHeaderBlocks) +
        "NAME(\"page1\")FLAG(3)\r\nLASTUSED(SHEET(\"sheet1\")LAYER(\"A\"))\n"
        "LAYERS(\nLAYER(NAME(\"A\")FLAG(7))\nLAYER(NAME(\"A\")FLAG(3))\n)\nSHEETS(\n" +
        sheet("", "PAPERSCALE(NAME(\"1:1\")NUMERATOR(1))", "") +
        sheet("sheet1", "PAPERSCALE(NAME(\"1:10\")NUMERATOR(-10))",
              "LAYER(NAME(\"A\")SHAPES(\nLINE(PARAM(P0(0,0)P1(100,0))ATTR(LC(0)))\n))\n") +
        sheet("A", "PAPERSCALE(NAME(\"1:1\")NUMERATOR(1))", "") +
        sheet("A", "PAPERSCALE(NAME(\"1:1\")NUMERATOR(1))", "") +
        sheet(japanese, "PAPERSCALE(NAME(\"1:1\")NUMERATOR(1))", "") + ")\n)\n)\n";
    const auto expectKept = [&](CBrivelDoc& document) {
        const CCadPage& page = *document.GetCurrentPage();
        std::vector<std::string> sheets;
        for (const CCadSheet* each = page.GetFirstSheet(); each; each = each->GetNext())
            sheets.push_back(each->GetName());
        // The unnamed sheet becomes "sheet2" because "sheet1" is taken by a later sheet of the
        // file, and the second "A" gets the next free name, "sheet3".
        EXPECT_EQ(sheets, (std::vector<std::string>{"sheet2", "sheet1", "A", "sheet3", japanese}));
        std::vector<std::string> layers;
        for (const CCadLayer* each = page.GetFirstLayer(); each; each = each->GetNext())
            layers.push_back(each->GetName());
        EXPECT_EQ(layers, (std::vector<std::string>{"A", "Layer1"}));
        const CCadSheet* current = page.GetCurrentSheet();
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->GetName(), "sheet1");
        // NUMERATOR(-10) gives the factor 1/10, which only this sheet has, so the check also
        // confirms that name and content stayed together.
        EXPECT_DOUBLE_EQ(current->GetPaperScale().m_factor, 0.1);
        EXPECT_EQ(page.GetCurrentLayer(), page.GetFirstLayer());
        EXPECT_EQ(ShapeCount(current, page.GetFirstLayer()), 1);
    };
    const std::string path = FilePath("names.bvx");
    WriteFile(path, file);
    CBrivelDoc document;
    ASSERT_TRUE(document.OnOpenDocument(path));
    ASSERT_EQ(m_messages.Texts().size(), 1u);
    // The number is 2 for one sheet and one layer that had to give up the name "A"; the sheet that
    // had no name is not counted.
    EXPECT_EQ(m_messages.Texts().front(), Text(243).arg(2));
    expectKept(document);

    const std::string saved = FilePath("saved.bvx");
    ASSERT_TRUE(document.OnSaveDocument(saved));
    CBrivelDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(saved));
    expectKept(reopened);
    // The count is still the one message from the first opening: the saved names are unique, so
    // reopening has nothing to report.
    EXPECT_EQ(m_messages.Texts().size(), 1u);
}

// A shape whose writer fails as a full disk would.
class CFailingLine : public CLineShape {
public:
    // The exception comes from within the shape's own writing, so a save fails partway through a
    // page and not when the file is opened.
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
    // The failing line goes on the first page while the second is current, so the check further
    // down can tell whether a save that breaks off leaves another page current.
    document.AddShape(
        CShapeLocation(first.Get(), first->GetFirstSheet(), first->GetFirstLayer(), nullptr),
        failing.Get());
    document.SetModifiedFlag(true);
    const CObjectPtr<CCadPage> current = document.GetCurrentPage();

    // The failure comes back as false and a message; the exception does not reach the caller.
    EXPECT_FALSE(document.OnSaveDocument(path));
    // The earlier file must be intact to the byte, although the new save had already begun to
    // write shapes.
    EXPECT_EQ(ReadFile(path), saved);
    EXPECT_EQ(document.GetCurrentPage().Get(), current.Get());
    // The changes are still unsaved, so the document has to remain marked as modified.
    EXPECT_TRUE(document.IsModified());
    ASSERT_EQ(m_messages.Texts().size(), 1u);
    EXPECT_EQ(m_messages.Texts().front(), Text(192) + QString::fromStdString(path));
}
