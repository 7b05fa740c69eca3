/*
 * Checks what a document answers about its shapes, paper, scale and structure, first through
 * CBrivelDoc's own methods and then through the integer codes of the plug-in interface. Ask sends
 * a code with an untyped pointer and a count to ParametersInfo; the integer that comes back is a
 * status or an object's address, with 0 for refusal or nothing found. Some tests go through the
 * exported CC_ functions instead, which take no document, so the plug-in manager must first be
 * told which one is current.
 */
#include "DocumentTestSupport.h"

#include "BrivelExports.h"
#include "core/CadPage.h"
#include "core/PaperInfo.h"
#include "core/ScreenViewProxy.h"
#include "core/ShapeCommands.h"
#include "pluginhost/PluginManager.h"
#include "shapes/ArrowStyle.h"
#include "shapes/LineStyle.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>

using DocumentQuery = DocumentTest;

TEST_F(DocumentQuery, HitTestFindsTheTopmostShapeOfTheLayersItMaySearch) {
    CBrivelDoc document;
    document.OnNewDocument();
    CCadSheet* sheet = document.GetCurrentSheet().Get();
    const CObjectPtr<CCadLayer> base = document.GetCurrentLayer();
    AddLine(document, sheet, base.Get(), {0, 0}, {50, 50});
    // Two identical lines both pass through (25, 25), so only their order can decide: the later
    // one, at the tail of the list, has to win.
    AddLine(document, sheet, base.Get(), {0, 0}, {50, 50});
    CObjectPtr<CCadLayer> other;
    document.AddLayer(other, nullptr, "other", kDefaultLayerFlag);
    AddLine(document, sheet, other.Get(), {0, 40}, {50, 40});
    CObjectPtr<CCadLayer> locked;
    // Without LAYER_SELECT the layer is visible but cannot be picked, which is why (25, 10) finds
    // nothing even when all layers are searched.
    document.AddLayer(locked, nullptr, "locked", LAYER_SHOW | LAYER_PRINT);
    AddLine(document, sheet, locked.Get(), {0, 10}, {50, 10});
    // The CurrentOnly rows are about the base layer, so it is made current again after the others
    // were added.
    document.SetCurrentLayer(base.Get(), ViewNotify::No);

    CScreenViewProxy proxy(nullptr, nullptr);
    // Points off a line are well clear of it: (25, 40) is about 10.6 units from the diagonal, and
    // (5, 30) is 10 units from the nearest line. The second row lies exactly on a shape, yet
    // search flag 0 finds nothing.
    const struct {
        CFloatPoint point;
        int searchFlag;
        LayerScope layers;
        CCadShape* found;
    } cases[] = {
        {{25, 25}, 1, LayerScope::CurrentOnly, GetSheetShapeList(sheet, base.Get())->GetTail()},
        {{25, 25}, 0, LayerScope::AllLayers, nullptr},
        {{25, 40}, 1, LayerScope::CurrentOnly, nullptr},
        {{25, 40}, 1, LayerScope::AllLayers, GetSheetShapeList(sheet, other.Get())->GetHead()},
        {{25, 10}, 1, LayerScope::AllLayers, nullptr},
        {{5, 30}, 1, LayerScope::AllLayers, nullptr},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << row.point.x << "," << row.point.y);
        CShapeLocation found;
        EXPECT_EQ(document.HitTestShape(proxy, row.point, found, row.searchFlag, row.layers),
                  row.found ? 1 : 0);
        // Also checked for a miss, where the location must hold no shape.
        EXPECT_EQ(found.m_shape.Get(), row.found);
        if (row.found) {
            EXPECT_EQ(found.m_sheet.Get(), sheet);
        }
    }
}

TEST_F(DocumentQuery, LocateShapeSearchesTheSheetsAndLayersItIsAllowedTo) {
    CBrivelDoc document;
    document.OnNewDocument();
    const CObjectPtr<CCadSheet> first = document.GetCurrentSheet();
    const CObjectPtr<CCadLayer> base = document.GetCurrentLayer();
    CObjectPtr<CCadLayer> other;
    document.AddLayer(other, nullptr, "other", kDefaultLayerFlag);
    CObjectPtr<CCadSheet> second;
    document.AddSheet(second, nullptr, nullptr, 1);
    AddLine(document, second.Get(), other.Get(), {0, 0}, {1, 1});
    const CCadShape* shape = GetSheetShapeList(second.Get(), other.Get())->GetHead();
    // The shape sits on the second sheet and the other layer. With neither of them current,
    // narrowing either scope alone is enough to hide it.
    document.SetCurrentSheet(first.Get(), ViewNotify::No);
    document.SetCurrentLayer(base.Get(), ViewNotify::No);

    CShapeLocation found;
    EXPECT_EQ(document.LocateShape(shape, SheetScope::CurrentOnly, found, LayerScope::AllLayers),
              0);
    EXPECT_EQ(document.LocateShape(shape, SheetScope::AllSheets, found, LayerScope::CurrentOnly),
              0);
    // An assertion, since the checks after it read the location that a successful search fills in.
    ASSERT_EQ(document.LocateShape(shape, SheetScope::AllSheets, found, LayerScope::AllLayers), 1);
    EXPECT_EQ(found.m_sheet.Get(), second.Get());
    EXPECT_EQ(found.m_layer.Get(), other.Get());
    EXPECT_EQ(found.m_page.Get(), document.GetCurrentPage().Get());
}

TEST_F(DocumentQuery, PaperAndScaleChangesMarkTheDocumentModified) {
    CBrivelDoc document;
    document.OnNewDocument();
    // A new document already has direction 1, and the size is its own, so neither call changes
    // anything and the document must stay unmodified.
    document.SetPaperDirect(1);
    document.SetPaperSize(document.GetPaperSize());
    EXPECT_FALSE(document.IsModified());
    document.SetPaperDirect(0);
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(document.GetPaperExtent(), CFloatPoint(297, 420));

    // Cleared before each change, so that the next check can only be satisfied by the call in
    // between.
    document.SetModifiedFlag(false);
    document.SetPaperSize(CPaperSizeInfo("A4", 297, 210));
    EXPECT_TRUE(document.IsModified());

    document.SetModifiedFlag(false);
    // The negative number stands for a reduction: -50 gives the factor 1 / 50 = 0.02. Setting the
    // scale this way changes both the sheet and the default in the option manager, unlike
    // DOCPI_SET_SCALE, which leaves the sheet alone.
    document.SetPaperScale(CPaperScaleInfo("1:50", -50));
    EXPECT_TRUE(document.IsModified());
    EXPECT_DOUBLE_EQ(document.GetPaperScaleFactor(), 0.02);
    EXPECT_DOUBLE_EQ(GetOptionManager().paperScale.m_factor, 0.02);
}

// The document codes of the plug-in interface, asked as a plug-in asks them.
class PluginDocumentQuery : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // Loaded before any code is asked, because the tests expect standard names such as A4 and
        // 1:100 in the answers.
        GetPaperInfoManager().LoadLists();
        m_owned = std::make_unique<CBrivelDoc>();
        Doc().OnNewDocument();
    }

    // The cast lets tests pass literals and const objects. A code that writes its answer through
    // the pointer, such as DOCPI_GET_PAPER, must still be given writable storage.
    intptr_t Ask(int code, const void* data = nullptr, intptr_t count = 0) {
        return Doc().ParametersInfo(code, const_cast<void*>(data), count);
    }
    // For codes that answer an object's address or 0. Both a zero answer and an object of another
    // type become null, so one null check covers the two; a plain status such as 1 must not come
    // through here, as it would be read as an object.
    template <class T>
    T* AskObject(int code, const void* data = nullptr, intptr_t count = 0) {
        return dynamic_cast<T*>(reinterpret_cast<CCadObject*>(Ask(code, data, count)));
    }

    CBrivelDoc& Doc() { return *m_owned; }

private:
    std::unique_ptr<CBrivelDoc> m_owned;
};

TEST_F(PluginDocumentQuery, ImportBuildsPagesSheetsLayersAndShapes) {
    auto* second = AskObject<CCadPage>(DOCPI_NEW_PAGE);
    auto* third = AskObject<CCadPage>(DOCPI_NEW_PAGE);
    ASSERT_TRUE(second && third);
    // The document starts with one page, so unnamed new pages are numbered from 2, and the one
    // made last becomes current.
    EXPECT_EQ(second->GetName(), "page2");
    EXPECT_EQ(third->GetName(), "page3");
    EXPECT_EQ(AskObject<CCadPage>(DOCPI_GET_PAGE), third);
    // A page made here has neither sheet nor layer: a shape has nowhere to go yet.
    CObjectPtr<CLineShape> line(MakeLine({0, 0}, {10, 0}));
    EXPECT_EQ(Ask(DOCPI_ADD_SHAPE, line.Get()), 0);

    auto* sheet = AskObject<CCadSheet>(DOCPI_NEW_SHEET);
    auto* front = AskObject<CCadSheet>(DOCPI_INSERT_SHEET, "front");
    ASSERT_TRUE(sheet && front);
    // Inserting puts the sheet before the existing one, whereas the NEW codes append. The layer
    // codes differ in the same way below.
    EXPECT_EQ(third->GetFirstSheet(), front);
    EXPECT_EQ(AskObject<CCadSheet>(DOCPI_FIND_SHEET, "front"), front);
    EXPECT_EQ(Ask(DOCPI_FIND_SHEET, "none"), 0);

    auto* walls = AskObject<CCadLayer>(DOCPI_NEW_LAYER, "walls", LAYER_SHOW);
    ASSERT_NE(walls, nullptr);
    EXPECT_EQ(walls->GetFlag(), LAYER_SHOW);
    // A name already used on the page is refused, and the layer count of 2 further down confirms
    // that nothing was added.
    EXPECT_EQ(Ask(DOCPI_NEW_LAYER, "walls", kDefaultLayerFlag), 0);
    auto* doors = AskObject<CCadLayer>(DOCPI_INSERT_LAYER, nullptr, kDefaultLayerFlag);
    ASSERT_NE(doors, nullptr);
    EXPECT_EQ(third->GetLayerCount(), 2);
    EXPECT_EQ(AskObject<CCadLayer>(DOCPI_GET_FIRST_LAYER), doors);
    EXPECT_EQ(AskObject<CCadLayer>(DOCPI_GET_LAST_LAYER), walls);
    EXPECT_EQ(AskObject<CCadLayer>(DOCPI_GET_LAYER), doors);
    EXPECT_EQ(AskObject<CCadLayer>(DOCPI_FIND_LAYER, "walls"), walls);

    // Shapes go to the current sheet and layer. Inserting doors made it current, so walls and its
    // sheet are chosen before the line is added.
    EXPECT_EQ(Ask(DOCPI_SET_LAYER, walls, 1), 1);
    EXPECT_EQ(Ask(DOCPI_SET_SHEET, sheet, 0), 1);
    EXPECT_EQ(Ask(DOCPI_ADD_SHAPE, line.Get()), 1);
    EXPECT_EQ(ShapeCount(sheet, walls), 1);
    EXPECT_EQ(Ask(DOCPI_GET_FIRST_SHAPE, walls), ObjectResult(line.Get()));
    EXPECT_EQ(Ask(DOCPI_GET_FIRST_SHAPE, doors), 0);
    // The same shape again would be in two lists: refused.
    EXPECT_EQ(Ask(DOCPI_ADD_SHAPE, line.Get()), 0);

    // The first field stays null and the shape is still found. Swapping in the other sheet, with
    // the same layer and shape, must answer 0.
    PluginShapeLocation where{nullptr, sheet, walls, line.Get()};
    EXPECT_EQ(Ask(DOCPI_CONTAINS_SHAPE, &where), 1);
    where.sheet = front;
    EXPECT_EQ(Ask(DOCPI_CONTAINS_SHAPE, &where), 0);

    // Setting a sheet of another page makes that page current too.
    const CCadSheet* firstSheet = Doc().GetFirstPage()->GetFirstSheet();
    EXPECT_EQ(Ask(DOCPI_SET_SHEET, firstSheet, 1), 1);
    EXPECT_EQ(Doc().GetCurrentPage().Get(), Doc().GetFirstPage().Get());

    // Removing answers the layer that followed: null for the last one.
    EXPECT_EQ(Ask(DOCPI_REMOVE_LAYER, doors), ObjectResult(walls));
    // Here 0 means that no layer followed, but a refusal answers 0 as well. The count tells them
    // apart, and the repeated call is a real refusal.
    EXPECT_EQ(Ask(DOCPI_REMOVE_LAYER, walls), 0);
    EXPECT_EQ(third->GetLayerCount(), 0);
    EXPECT_EQ(Ask(DOCPI_REMOVE_LAYER, walls), 0);
}

TEST_F(PluginDocumentQuery, StructureChangesRecordUndoOnlyInsideAPack) {
    // Made outside a pack, this layer leaves nothing to undo, and it must survive the undo at the
    // end.
    Ask(DOCPI_NEW_LAYER, "outside", kDefaultLayerFlag);
    EXPECT_FALSE(Doc().CanUndo());
    Doc().BeginUndoPack();
    Ask(DOCPI_NEW_LAYER, "inside", kDefaultLayerFlag);
    CObjectPtr<CLineShape> line(MakeLine({0, 0}, {1, 1}));
    Ask(DOCPI_ADD_SHAPE, line.Get());
    Doc().EndUndoPack();
    ASSERT_TRUE(Doc().CanUndo());
    // One undo takes back the whole pack, the layer together with the shape added after it.
    Doc().OnEditUndo();
    EXPECT_EQ(Ask(DOCPI_FIND_LAYER, "inside"), 0);
    EXPECT_NE(Ask(DOCPI_FIND_LAYER, "outside"), 0);
}

TEST_F(PluginDocumentQuery, BadRecordsForeignObjectsAndUnknownCodesAnswerZero) {
    const CObjectPtr<CCadLayer> layer = Doc().GetCurrentLayer();
    const CObjectPtr<CCadSheet> sheet = Doc().GetCurrentSheet();
    // Objects of another document, and objects of the wrong kind.
    CBrivelDoc other;
    other.OnNewDocument();
    GetPluginManager().SetCurrentDocument(&Doc());
    // These are real objects of the right type, so they can be refused only because they do not
    // belong to the document asked.
    CCadLayer* foreignLayer = other.GetCurrentLayer().Get();
    CCadSheet* foreignSheet = other.GetCurrentSheet().Get();
    CObjectPtr<CLineShape> line(MakeLine({0, 0}, {1, 1}));
    // A handle that is no object at all is compared, never read.
    const std::array<char, 64> garbage{};
    // Longer than a name may be: the layer and page codes must refuse it, not cut it short.
    const std::string longName(300, 'x');
    PluginShapeLocation foreignPlace{nullptr, foreignSheet, foreignLayer, line.Get()};

    // Every row must answer 0. The huge index, 1 << 40, would become the valid index 0 if it were
    // narrowed to 32 bits before the range check. The garbage buffer is const, so a code that
    // wrote to it would break the test's own data.
    const struct {
        const char* what;
        int code;
        const void* data;
        intptr_t count;
    } cases[] = {
        {"unknown code", 12345, nullptr, 0},
        {"code between the tables", 602, "x", 0},
        {"set foreign sheet", DOCPI_SET_SHEET, foreignSheet, 1},
        {"set layer as sheet", DOCPI_SET_SHEET, layer.Get(), 1},
        {"set garbage sheet", DOCPI_SET_SHEET, garbage.data(), 1},
        {"set foreign layer", DOCPI_SET_LAYER, foreignLayer, 1},
        {"set sheet as layer", DOCPI_SET_LAYER, sheet.Get(), 1},
        {"remove foreign layer", DOCPI_REMOVE_LAYER, foreignLayer, 0},
        {"remove null layer", DOCPI_REMOVE_LAYER, nullptr, 0},
        {"shapes of foreign layer", DOCPI_GET_FIRST_SHAPE, foreignLayer, 0},
        {"shapes of garbage", DOCPI_GET_FIRST_SHAPE, garbage.data(), 0},
        {"contains without record", DOCPI_CONTAINS_SHAPE, nullptr, 0},
        {"contains foreign place", DOCPI_CONTAINS_SHAPE, &foreignPlace, 0},
        {"add layer as shape", DOCPI_ADD_SHAPE, layer.Get(), 0},
        {"add null shape", DOCPI_ADD_SHAPE, nullptr, 0},
        {"find null sheet", DOCPI_FIND_SHEET, nullptr, 0},
        {"find null layer", DOCPI_FIND_LAYER, nullptr, 0},
        {"overlong layer name", DOCPI_NEW_LAYER, longName.c_str(), kDefaultLayerFlag},
        {"overlong page name", DOCPI_NEW_PAGE, longName.c_str(), 0},
        {"paper without record", DOCPI_GET_PAPER, nullptr, 0},
        {"paper size without record", DOCPI_GET_PAPER_SIZE, nullptr, 0},
        {"set paper without sides", DOCPI_SET_PAPER, nullptr, 0},
        {"scale without record", DOCPI_GET_SCALE, nullptr, 0},
        {"scale factor without out", DOCPI_GET_SCALE_FACTOR, nullptr, 0},
        {"set scale without factor", DOCPI_SET_SCALE, nullptr, 0},
        {"convert null values", DOCPI_MODEL_TO_PAPER, nullptr, 2},
        {"convert negative count", DOCPI_PAPER_TO_MODEL, garbage.data(), -1},
        {"line style past the end", DOCPI_GET_LINE_STYLE, nullptr, 100000},
        {"line style of huge index", DOCPI_GET_LINE_STYLE, nullptr, intptr_t{1} << 40},
        {"match empty pattern", DOCPI_MATCH_LINE_STYLE, nullptr, 0},
        {"arrow of kind 0", DOCPI_GET_ARROW_STYLE, nullptr, 0},
        {"parts", DOCPI_NEW_PARTS, garbage.data(), 0},
        {"parts group", DOCPI_NEW_PARTS_GROUP, garbage.data(), 0},
    };
    // Taken before the loop, so that a code which answers 0 but still adds or removes something is
    // noticed.
    const int pages = Doc().GetPageCount();
    const int layers = Doc().GetCurrentPage()->GetLayerCount();
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(Ask(row.code, row.data, row.count), 0);
    }
    EXPECT_EQ(Doc().GetPageCount(), pages);
    EXPECT_EQ(Doc().GetCurrentPage()->GetLayerCount(), layers);
    EXPECT_EQ(Doc().GetCurrentSheet().Get(), sheet.Get());
    EXPECT_EQ(Doc().GetCurrentLayer().Get(), layer.Get());
    // The foreign layer must also survive in its own document.
    EXPECT_EQ(other.GetCurrentPage()->GetLayerCount(), 1);
}

TEST_F(PluginDocumentQuery, PaperIsReadAndSetAsTheNearestStandardPaper) {
    // Width comes first, then height: 297 by 210 reads back as orientation 1, and 210 by 297 as
    // orientation 0.
    std::array<double, 2> sides{297, 210};
    EXPECT_EQ(Ask(DOCPI_SET_PAPER, sides.data(), 0), 1);
    EXPECT_TRUE(Doc().IsModified());
    PaperParams paper;
    // Filled with a non-zero byte, so that a name without its terminator or a number left
    // unwritten shows up in the checks.
    std::memset(&paper, 'x', sizeof(paper));
    ASSERT_EQ(Ask(DOCPI_GET_PAPER, &paper), 1);
    EXPECT_STREQ(paper.name, "A4");
    EXPECT_EQ(paper.width, 297);
    EXPECT_EQ(paper.height, 210);
    EXPECT_EQ(paper.orientation, 1);

    Doc().SetModifiedFlag(false);
    sides = {210, 297};
    EXPECT_EQ(Ask(DOCPI_SET_PAPER, sides.data(), 0), 1);
    // Turning the same A4 paper counts as a change, although its name stays the same.
    EXPECT_TRUE(Doc().IsModified());
    ASSERT_EQ(Ask(DOCPI_GET_PAPER, &paper), 1);
    EXPECT_STREQ(paper.name, "A4");
    EXPECT_EQ(paper.orientation, 0);
    std::array<double, 2> oriented{};
    ASSERT_EQ(Ask(DOCPI_GET_PAPER_SIZE, oriented.data()), 1);
    EXPECT_EQ(oriented, (std::array<double, 2>{210, 297}));

    // The same paper again changes nothing.
    Doc().SetModifiedFlag(false);
    EXPECT_EQ(Ask(DOCPI_SET_PAPER, sides.data(), 0), 1);
    EXPECT_FALSE(Doc().IsModified());

    // Near a standard size: that paper, or a custom one when allowed.
    sides = {300, 211};
    // The count chooses the matching: with 0, 300 by 211 becomes A4, 297 wide; with 1 it is kept
    // as a custom size, 300 wide.
    EXPECT_EQ(Ask(DOCPI_SET_PAPER, sides.data(), 0), 1);
    EXPECT_EQ(Doc().GetPaperSize().m_width, 297);
    EXPECT_EQ(Ask(DOCPI_SET_PAPER, sides.data(), 1), 1);
    EXPECT_EQ(Doc().GetPaperSize().m_width, 300);
    // Sides that are no lengths are refused and leave the paper.
    sides = {-1, 0};
    // Refused even though custom sizes are allowed by the count of 1.
    EXPECT_EQ(Ask(DOCPI_SET_PAPER, sides.data(), 1), 0);
    EXPECT_EQ(Doc().GetPaperSize().m_width, 300);
}

TEST_F(PluginDocumentQuery, ModelAndPaperLengthsConvertThroughTheSheetScale) {
    Doc().SetPaperScale(CPaperScaleInfo("1:100", -100));
    std::array<double, 3> values{100, 250, -50};
    // Values are converted in place with the factor 1 / 100: 250 becomes 2.5 and returns to 250 on
    // the way back. The negative length keeps its sign.
    EXPECT_EQ(Ask(DOCPI_MODEL_TO_PAPER, values.data(), 3), 1);
    EXPECT_DOUBLE_EQ(values[0], 1);
    EXPECT_DOUBLE_EQ(values[1], 2.5);
    EXPECT_EQ(Ask(DOCPI_PAPER_TO_MODEL, values.data(), 3), 1);
    EXPECT_DOUBLE_EQ(values[1], 250);
    EXPECT_DOUBLE_EQ(values[2], -50);
    // Count 0, and the fixed-unit codes, change nothing.
    EXPECT_EQ(Ask(DOCPI_MODEL_TO_PAPER, values.data(), 0), 1);
    // These codes answer success but leave the values alone, so the first one is still 100 after
    // both.
    EXPECT_EQ(Ask(DOCPI_FIXED_TO_PAPER, values.data(), 3), 1);
    EXPECT_EQ(Ask(DOCPI_PAPER_TO_FIXED, values.data(), 3), 1);
    EXPECT_DOUBLE_EQ(values[0], 100);
}

TEST_F(PluginDocumentQuery, DefaultScaleSnapsToTheListOnlyWhenAskedOrExact) {
    // 0.01 is exactly 1:100 and gets that name without snapping. 0.0123 stays nameless unless
    // snapping is asked for, and then both its name and its value become those of 1:100.
    const struct {
        double factor;
        intptr_t snap;
        const char* name;
        double stored;
    } cases[] = {
        {0.01, 0, "1:100", 0.01},
        {0.0123, 0, "", 0.0123},
        {0.0123, 1, "1:100", 0.01},
        {2.5, 0, "", 2.5},
    };
    const double sheetFactor = Doc().GetPaperScaleFactor();
    for (const auto& row : cases) {
        SCOPED_TRACE(row.factor);
        EXPECT_EQ(Ask(DOCPI_SET_SCALE, &row.factor, row.snap), 1);
        ScaleParams scale;
        std::memset(&scale, 'x', sizeof(scale));
        ASSERT_EQ(Ask(DOCPI_GET_SCALE, &scale), 1);
        EXPECT_STREQ(scale.name, row.name);
        // Compared with a small tolerance, since the stored factor may come from a division.
        EXPECT_NEAR(scale.factor, row.stored, 1e-12);
        double factor = 0;
        ASSERT_EQ(Ask(DOCPI_GET_SCALE_FACTOR, &factor), 1);
        EXPECT_NEAR(factor, row.stored, 1e-12);
    }
    const double zero = 0;
    // Zero is refused, not snapped to the nearest scale.
    EXPECT_EQ(Ask(DOCPI_SET_SCALE, &zero, 1), 0);
    // Only new sheets take the default scale.
    EXPECT_EQ(Doc().GetPaperScaleFactor(), sheetFactor);
}

TEST_F(PluginDocumentQuery, StylesAndScreenColoursComeFromTheirManagers) {
    EXPECT_EQ(Ask(DOCPI_GET_LINE_STYLE, nullptr, 0), ObjectResult(GetLineStyleByIndex(0).Get()));
    EXPECT_EQ(Ask(DOCPI_GET_ARROW_STYLE, nullptr, 1), ObjectResult(GetArrowStyle(1).Get()));
    // Without this check the line above would also pass if both sides were null.
    EXPECT_NE(Ask(DOCPI_GET_ARROW_STYLE, nullptr, 1), 0);
    const std::array<double, 2> dashes{3, 1};
    EXPECT_EQ(Ask(DOCPI_MATCH_LINE_STYLE, dashes.data(), 2),
              FindNearestLineStyle(dashes.data(), 2));
    // A plain colour comes back unchanged, while the value with 2 in its top byte is replaced by
    // the option manager's hojoColor.
    EXPECT_EQ(Ask(DOCPI_MAP_COLOR, nullptr, 0x00123456), 0x123456);
    EXPECT_EQ(Ask(DOCPI_MAP_COLOR, nullptr, 0x02000000), GetOptionManager().hojoColor);
}

// The exported function reaches the program's document as a plug-in reaches it.
TEST_F(PluginDocumentQuery, ExportedQueryReachesTheProgramDocument) {
    // The exported functions have no document argument and work on the one set here.
    GetPluginManager().SetCurrentDocument(&Doc());
    const std::array<double, 4> ends{1, 2, 3, 4};
    CCadObject* line = CC_CreateObject(1024, ends.data(), sizeof(ends));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(CC_DocumentParametersInfo(DOCPI_ADD_SHAPE, line, 0), 1);
    // Gives up the caller's own reference. The document holds the line by now, so its address can
    // still be compared below.
    CC_ReleaseObject(line);
    const intptr_t layer = CC_DocumentParametersInfo(DOCPI_GET_LAYER, nullptr, 0);
    EXPECT_EQ(layer, ObjectResult(Doc().GetCurrentLayer().Get()));
    EXPECT_EQ(CC_DocumentParametersInfo(DOCPI_GET_FIRST_SHAPE, reinterpret_cast<void*>(layer), 0),
              ObjectResult(line));
    EXPECT_EQ(CC_DocumentParametersInfo(0xFFFFFFFFu, nullptr, 0), 0);
}

// A text a plug-in makes answers its bounds with its width as soon as it has its text: made
// alone, as a group's member, and once added, before any page event hands the texts their
// display text; and what it answers is what the screen then shows.
TEST_F(PluginDocumentQuery, TextsAPluginMakesAnswerTheirBoundsAsTheScreenShowsThem) {
    GetPluginManager().SetCurrentDocument(&Doc());
    // Each text comes back with a reference that the test must release. The font height is set
    // before the text, and no document is involved yet.
    const auto newText = [](CFloatPoint at, const char* text) {
        const TextShapeData data{at, 0};
        CCadObject* shape = CC_CreateObject(kTypeText, &data, sizeof data);
        PropValue height = PropValue::FromDouble(5);
        CC_ObjectParametersInfo(shape, OBJPI_SET_PROPERTY, &height, PROP_FONT_HEIGHT);
        CC_ObjectParametersInfo(shape, OBJPI_SET_TEXT, const_cast<char*>(text), 0);
        return shape;
    };
    const auto bounds = [](CCadObject* shape) {
        std::array<double, 4> rect{};
        CC_ObjectParametersInfo(shape, OBJPI_GET_BOUNDS, rect.data(), 0);
        return rect;
    };
    CCadObject* alone = newText({10, 20}, "A LONGER TEXT");
    // A text given another text shows the last one.
    CC_ObjectParametersInfo(alone, OBJPI_SET_TEXT, const_cast<char*>("ABCDEFGHIJ"), 0);
    const GroupShapeData groupData{};
    CCadObject* group = CC_CreateObject(kTypeGroup, &groupData, sizeof groupData);
    CCadObject* member = newText({10, 50}, "ABCDEFGHIJKLMNOPQRST");
    ASSERT_EQ(CC_ObjectParametersInfo(group, OBJPI_GROUP_ADD, member, 0), 1);
    // The group keeps its member, so the test's reference can go at once.
    CC_ReleaseObject(member);

    const std::array<double, 4> aloneBefore = bounds(alone);
    const std::array<double, 4> groupBefore = bounds(group);
    // Ten characters of a 5 mm font are over 20 mm wide; twenty are wider still.
    EXPECT_GT(aloneBefore[2] - aloneBefore[0], 20);
    // Twice as many characters should be about twice as wide; the factor 1.5 leaves room for
    // letters of different widths.
    EXPECT_GT(groupBefore[2] - groupBefore[0], 1.5 * (aloneBefore[2] - aloneBefore[0]));
    EXPECT_EQ(Ask(DOCPI_ADD_SHAPE, alone), 1);
    EXPECT_EQ(Ask(DOCPI_ADD_SHAPE, group), 1);
    EXPECT_EQ(bounds(alone), aloneBefore);
    std::array<double, 4> page{};
    CC_ObjectParametersInfo(Doc().GetCurrentPage().Get(), OBJPI_GET_BOUNDS, page.data(), 1);
    // Both texts start at x = 10, and the group holds the longer one, so the page's left edge is
    // 10 and its right edge is the group's.
    EXPECT_DOUBLE_EQ(page[0], 10);
    EXPECT_DOUBLE_EQ(page[2], groupBefore[2]);

    // The page becomes current, as on screen: every text shows its text.
    Doc().GetCurrentPage()->VisitAllShapes(
        &Doc(),
        [&](CCadShape& shape) {
            shape.DoCommand(&Doc(), kCommandPageCurrent, 0);
            // Drops cached bounds, so the comparison below measures the text anew and does not
            // just read the earlier result.
            shape.InvalidateCache();
        },
        ListIndexes::Leave);
    EXPECT_EQ(bounds(alone), aloneBefore);
    EXPECT_EQ(bounds(group), groupBefore);
    // Released only now, because the bounds were still being asked through these pointers.
    CC_ReleaseObject(alone);
    CC_ReleaseObject(group);
}

TEST_F(PluginDocumentQuery, PartsAreMadeFromARecordIntoTheLibraryAskedFor) {
    std::vector<std::string> proposed;
    std::vector<std::string> answers{FilePath("mine.bvp"), FilePath("extra.bvp")};
    // Stands in for the file dialog: it records the path proposed, then replaces it with the next
    // prepared answer. Once both answers are used up it returns false, which is how a cancelled
    // dialog is played.
    CBrivelDoc::SetPartsFilePrompt([&](CBrivelDoc::PartsFileDialog, std::string& path) {
        proposed.push_back(path);
        if (proposed.size() > answers.size())
            return false;
        path = answers[proposed.size() - 1];
        return true;
    });
    // The prompt is static and captures local variables by reference, so it has to be cleared even
    // when an assertion leaves the test early. Declared after those variables, this object is
    // destroyed before them.
    struct PromptReset {
        ~PromptReset() { CBrivelDoc::SetPartsFilePrompt({}); }
    } reset;

    CObjectPtr<CLineShape> line(MakeLine({0, 0}, {10, 0}));
    PartsParams record{sizeof(PartsParams), "bolt", 0.5, {1, 2}, 0, line.Get()};
    auto* part = AskObject<CCadParts>(DOCPI_NEW_PARTS, &record);
    ASSERT_NE(part, nullptr);
    // The document has no library yet, so the first part causes a question, with "parts" proposed
    // as the name, and a library is made to hold it.
    ASSERT_EQ(proposed.size(), 1u);
    EXPECT_EQ(proposed[0], "parts");
    EXPECT_EQ(part->GetName(), "bolt");
    EXPECT_EQ(part->GetScale(), 0.5);
    EXPECT_EQ(part->GetInsertionPoint(), CFloatPoint(1, 2));
    ASSERT_EQ(Doc().GetPartsGroupCount(), 1);
    EXPECT_EQ(Doc().GetCurrentPartsGroup()->GetParts(0).Get(), part);
    // The library file is already written by the time the call returns.
    EXPECT_NE(ReadFile(answers[0]).find("bolt"), std::string::npos);

    PartsGroupParams group{sizeof(PartsGroupParams), "extra", 0};
    EXPECT_EQ(Ask(DOCPI_NEW_PARTS_GROUP, &group), 1);
    ASSERT_EQ(proposed.size(), 2u);
    EXPECT_EQ(proposed[1], "extra");
    EXPECT_EQ(Doc().GetPartsGroupCount(), 2);

    // A short record, or an object that is no shape, makes nothing.
    record.size = sizeof(PartsParams) - 8;
    EXPECT_EQ(Ask(DOCPI_NEW_PARTS, &record), 0);
    record.size = sizeof(PartsParams);
    record.object = Doc().GetCurrentLayer().Get();
    EXPECT_EQ(Ask(DOCPI_NEW_PARTS, &record), 0);
    // The new library "extra" is the current one and still empty, so neither refused record left a
    // part in it. The unchanged number of questions shows that they were refused before a file was
    // asked for.
    EXPECT_EQ(Doc().GetCurrentPartsGroup()->GetCount(), 0);
    EXPECT_EQ(proposed.size(), 2u);

    // A cancelled question adds no library, and the answer says so.
    EXPECT_EQ(Ask(DOCPI_NEW_PARTS_GROUP, &group), 0);
    // The question was asked a third time, so the 0 comes from the cancelled answer and not from a
    // refused record.
    EXPECT_EQ(proposed.size(), 3u);
    EXPECT_EQ(Doc().GetPartsGroupCount(), 2);
}
