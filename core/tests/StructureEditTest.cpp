// Editing the drawing structure: pages, sheets and layers inserted, removed, walked and
// cloned; sheet scales; shape lists and locations; the plug-in queries of sheets and layers.

#include "core/tests/StructureTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using namespace structure_test;

// Gives each test a fresh document, while the registered prototypes and the paper lists are set up
// once and shared by the whole suite. The tests build a page through the document or on the stack,
// change it through page, sheet, layer or location calls, and then look at the lists, the
// coordinates and the attach counters of the test shapes. Options are reset before each test, so a
// test may change them without affecting the next one.
struct StructureEdit : ::testing::Test {
    static void SetUpTestSuite() {
        RegisterStructurePrototypes();
        GetPaperInfoManager().LoadLists();
    }
    void SetUp() override { ResetStructureOptions(); }

    // A page of three layers "L1" to "L3" on one sheet, with a shape on each layer.
    CCadPage& MakeThreeLayerPage() {
        // A page from the document already has one sheet and one layer, so the first layer is only
        // renamed and two more are added behind it.
        CCadPage& page = *document.NewPage("page");
        page.GetFirstLayer()->SetName("L1");
        page.AddNewLayer(&document, nullptr, "L2", kDefaultLayerFlag);
        page.AddNewLayer(&document, nullptr, "L3", kDefaultLayerFlag);
        // AddTestShape puts a shape in its list without attaching it; the call after the loop
        // attaches the three together, which leaves every m_attached at 1. Tests that count
        // attachments start from that value.
        for (CCadLayer* layer = page.GetFirstLayer(); layer; layer = layer->GetNext())
            AddTestShape(page.GetFirstSheet(), layer, {0, 0}, {1, 1});
        page.AttachAllShapes(&document, DocumentAttach::Attach);
        return page;
    }

    CTestDocument document;
};

// A sheet stores its shapes in paper units, so a new scale multiplies the stored coordinates by
// the new factor over the old one.
TEST_F(StructureEdit, ChangingTheScaleRescalesShapesAndBack) {
    CCadPage& page = MakeThreeLayerPage();
    CCadSheet* sheet = page.GetFirstSheet();
    // Sets a known factor of 1 before the shape is added, so the coordinates given below are the
    // stored ones.
    sheet->SetPaperScale(CPaperScaleInfo("1:1", 1));
    CTestShape* shape = AddTestShape(sheet, page.GetFirstLayer(), {100, -50}, {250, 10});
    // This shape lies on another layer, which shows that the rescaling reaches beyond the layer of
    // the first shape.
    CTestShape* other = ShapesOf(sheet, page.GetLastLayer()).front();

    // A negative numerator is a reduction: -50 gives the factor 1/50 = 0.02. So 100 becomes 2, -50
    // becomes -1, 250 becomes 5, and the other shape's 1 becomes 0.02.
    sheet->SetPaperScale(CPaperScaleInfo("1:50", -50));
    EXPECT_NEAR(shape->m_p0.x, 2, 1e-12);
    EXPECT_NEAR(shape->m_p0.y, -1, 1e-12);
    EXPECT_NEAR(shape->m_p1.x, 5, 1e-12);
    EXPECT_NEAR(other->m_p1.x, 0.02, 1e-12);
    EXPECT_STREQ(sheet->GetPaperScale().m_name, "1:50");

    // Going back multiplies by 50, which also enlarges rounding errors; the larger coordinates
    // therefore get a wider tolerance.
    sheet->SetPaperScale(CPaperScaleInfo("1:1", 1));
    EXPECT_NEAR(shape->m_p0.x, 100, 1e-9);
    EXPECT_NEAR(shape->m_p0.y, -50, 1e-9);
    EXPECT_NEAR(shape->m_p1.x, 250, 1e-9);
    EXPECT_NEAR(other->m_p1.x, 1, 1e-12);
}

// The query is sent to the page and takes effect on its sheet. A factor equal to a listed scale
// takes that scale's name, another one is kept with an empty name, and with snap set it moves to a
// listed scale: 0.012 becomes 1:100. Zero, negative, infinite and NaN factors return 0 and leave
// the sheet at 1:1.
TEST_F(StructureEdit, SetScaleQueryChoosesTheScaleAsked) {
    struct Case {
        double factor;
        int snap;
        int result;
        const char* name;
        double expectedFactor;
    };
    // NaN compares false with every number, so a plain test for "zero or less" would let it
    // through; it needs a case of its own.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const Case kCases[] = {
        {0.01, 0, 1, "1:100", 0.01},
        {0.012, 0, 1, "", 0.012},
        {0.012, 1, 1, "1:100", 0.01},
        {1.0 / 1100, 0, 1, "", 1.0 / 1100},
        {0.0001, 0, 1, "", 0.0001},
        {0.00005, 0, 1, "", 0.00005},
        {3, 0, 1, "", 3},
        {0, 0, 0, "1:1", 1},
        {-2, 1, 0, "1:1", 1},
        {infinity, 0, 0, "1:1", 1},
        {nan, 1, 0, "1:1", 1},
    };
    // A new page for each case starts at 1:1. The refused cases depend on this, as they expect the
    // starting scale to be still there.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.factor);
        CCadPage& page = *document.NewPage("scale");
        CCadSheet* sheet = page.GetFirstSheet();
        // The end point is at 1 under a factor of 1, so after the query its x is the factor
        // itself.
        CTestShape* shape = AddTestShape(sheet, page.GetFirstLayer(), {0, 0}, {1, 1});
        double factor = c.factor;
        EXPECT_EQ(page.ParametersInfo(OBJPI_SET_SCALE, &factor, c.snap), c.result);

        ScaleParams params{};
        ASSERT_EQ(sheet->ParametersInfo(OBJPI_GET_SCALE, &params, 0), 1);
        EXPECT_STREQ(params.name, c.name);
        // Dividing by the expected factor makes the tolerance relative, so 0.00005 is checked as
        // strictly as 3.
        EXPECT_NEAR(params.factor / c.expectedFactor, 1, 1e-12);
        EXPECT_NEAR(shape->m_p1.x / c.expectedFactor, 1, 1e-12) << "shapes follow the scale";
    }
    // A null parameter is answered with 0, also on a sheet that belongs to no page.
    EXPECT_EQ(CCadSheet().ParametersInfo(OBJPI_SET_SCALE, nullptr, 0), 0);
    EXPECT_EQ(CCadSheet().ParametersInfo(OBJPI_GET_SCALE_FACTOR, nullptr, 0), 0);
}

// The name queries of layers and sheets never write past the buffer and always terminate.
TEST_F(StructureEdit, NameQueriesAreBoundedAndTerminated) {
    // The size counts the terminator: "ABCDE" needs 6 bytes, a size of 3 leaves room for two
    // characters, and a size of 1 for the terminator alone.
    struct Case {
        std::string name;
        int size;
        std::string copied;
    };
    // In the last case 4 bytes hold three and a terminator. The third byte would be half of the
    // second character, so copying stops after two.
    const Case kCases[] = {
        {"ABCDE", 10, "ABCDE"},
        {"ABCDE", 6, "ABCDE"},
        {"ABCDE", 3, "AB"},
        {"ABCDE", 1, ""},
        {"", 4, ""},
        // Two double-byte characters: only whole characters are copied.
        {"\x82\xa0\x82\xa2", 4, "\x82\xa0"},
    };
    CCadLayer layer;
    CCadSheet sheet;
    // Both queries are called through the common base class, so one table of cases serves the
    // layer and the sheet.
    const auto queries = {std::make_pair(static_cast<CCadObject*>(&layer), OBJPI_GET_LAYER_NAME),
                          std::make_pair(static_cast<CCadObject*>(&sheet), OBJPI_GET_SHEET_NAME)};
    for (const auto& [object, code] : queries) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(c.name + " in " + std::to_string(c.size));
            layer.SetName(c.name);
            sheet.SetName(c.name);
            // The result is the full length with the terminator, however little was copied. A
            // caller can thus ask with a null buffer first and then allocate: 6 for "ABCDE".
            const intptr_t length = static_cast<intptr_t>(c.name.size()) + 1;
            EXPECT_EQ(object->ParametersInfo(code, nullptr, 0), length);
            char buffer[16];
            // The filler makes a stray write visible; the largest size in the table is 10, which
            // leaves bytes to check behind it in every case.
            std::memset(buffer, '#', sizeof buffer);
            EXPECT_EQ(object->ParametersInfo(code, buffer, c.size), length);
            EXPECT_STREQ(buffer, c.copied.c_str());
            for (size_t i = static_cast<size_t>(c.size); i < sizeof buffer; ++i)
                ASSERT_EQ(buffer[i], '#') << "written past the buffer at " << i;
        }
    }
    char untouched = '#';
    // The layer still has the four-byte name of the last case, hence 5. With a size of 0 not even
    // the terminator may be written.
    EXPECT_EQ(layer.ParametersInfo(OBJPI_GET_LAYER_NAME, &untouched, 0), 5);
    EXPECT_EQ(untouched, '#');
}

// A shape carries its own link to the next one, so it can stand in one list only, and only once.
// Refused calls return false or null and must leave both lists as they were.
TEST_F(StructureEdit, ListsRefuseShapesOfOtherLists) {
    // These pointers keep the shapes alive while they are in no list, as between the removal and
    // the second insertion at the end.
    CObjectPtr<CShapeList> first(new CShapeList);
    CObjectPtr<CShapeList> second(new CShapeList);
    CObjectPtr<CTestShape> inFirst(new CTestShape);
    CObjectPtr<CTestShape> fresh(new CTestShape);
    ASSERT_TRUE(first->AddTail(inFirst.Get()));

    EXPECT_FALSE(second->AddTail(inFirst.Get()));
    EXPECT_FALSE(first->AddTail(inFirst.Get()));
    EXPECT_EQ(second->InsertBefore(nullptr, inFirst.Get()), nullptr);
    // Here the shape to insert is free, but the one to insert before is in the other list; the new
    // shape must stay out of both.
    EXPECT_EQ(second->InsertBefore(inFirst.Get(), fresh.Get()), nullptr);
    EXPECT_TRUE(second->Remove(inFirst.Get()).IsNull());
    EXPECT_EQ(second->GetCount(), 0);
    EXPECT_EQ(first->GetCount(), 1);
    EXPECT_EQ(first->Contains(inFirst.Get()), 1);
    EXPECT_EQ(second->Contains(inFirst.Get()), 0);
    EXPECT_FALSE(fresh->IsInList());

    // Once out of the first list the same shape is accepted by the second: what counts is
    // membership, not where the shape has been.
    first->Remove(inFirst.Get());
    EXPECT_TRUE(second->AddTail(inFirst.Get()));
    EXPECT_EQ(second->GetHead(), inFirst.Get());
}

// A shape location names page, sheet, layer and a shape in that list. Removing returns the
// location of the shape that followed, and inserting at that location puts the removed shape back
// in its old place.
TEST_F(StructureEdit, LocationsPutShapesBackWhereTheyWere) {
    CCadPage& page = *document.NewPage("page");
    CCadSheet* sheet = page.GetFirstSheet();
    CCadLayer* layer = page.GetFirstLayer();
    CTestShape* a = AddTestShape(sheet, layer, {}, {1, 0});
    CTestShape* b = AddTestShape(sheet, layer, {}, {2, 0});
    const CLayerLocation where(&page, sheet, layer);

    // Keeps b alive while it is in no list.
    const CObjectPtr<CTestShape> held(b);
    const CShapeLocation following = CShapeLocation(where, b).RemoveShape(&document);
    // The location is not empty although its shape is null: it still names the layer's list, and
    // the null shape stands for the end of it.
    EXPECT_FALSE(following.IsEmpty());
    EXPECT_TRUE(following.m_shape.IsNull()) << "b was the last";
    // The shapes of this test were never attached, so removal takes the counter from 0 to -1 and
    // insertion brings it back to 0.
    EXPECT_EQ(b->m_attached, -1);
    const CShapeLocation inserted = following.InsertShape(&document, b);
    EXPECT_EQ(inserted, CShapeLocation(where, b));
    EXPECT_EQ(ShapesOf(sheet, layer), (std::vector<CTestShape*>{a, b}));
    EXPECT_EQ(b->m_attached, 0);

    // A stale location names a shape that is no longer in its list: it is refused.
    CCadLayer* other = page.AddNewLayer(&document, nullptr, "other", kDefaultLayerFlag).Get();
    // Taken while the shape is still in the first layer's list. The next two lines move the shape
    // to the other layer, and the location goes on naming the old one.
    const CShapeLocation stale(where, a);
    CShapeLocation(where, a).RemoveShape(&document);
    GetSheetShapeList(sheet, other)->AddTail(a);
    EXPECT_TRUE(stale.RemoveShape(&document).IsEmpty());
    const CObjectPtr<CTestShape> unplaced(new CTestShape);
    EXPECT_TRUE(stale.InsertShape(&document, unplaced.Get()).IsEmpty());
    EXPECT_FALSE(unplaced->IsInList());
    // The place is valid here, the end of the list, but b is already in a list and is refused for
    // that.
    EXPECT_TRUE(CShapeLocation(where, nullptr).InsertShape(&document, b).IsEmpty());
    EXPECT_EQ(ShapesOf(sheet, other), (std::vector<CTestShape*>{a}));
    EXPECT_EQ(ShapesOf(sheet, layer), (std::vector<CTestShape*>{b}));
    // Validity depends on the list the shape is in now: the same shape is valid once the location
    // names the other layer.
    EXPECT_EQ(IsShapeLocationValid(stale), 0);
    EXPECT_EQ(IsShapeLocationValid(CShapeLocation(&page, sheet, other, a)), 1);
}

// A page built directly starts without sheets and layers, and its calls accept a null document.
// With Layer1 and Layer3 taken the gap at 2 is filled, and adding a name already in use returns
// null and adds nothing.
TEST_F(StructureEdit, NewNamesTakeTheSmallestFreeNumber) {
    CCadPage page("p", 3);
    EXPECT_EQ(page.MakeNewSheetName(), "sheet1");
    page.AddNewLayer(nullptr, nullptr, "Layer1", 7);
    page.AddNewLayer(nullptr, nullptr, "Layer3", 7);
    EXPECT_EQ(page.MakeNewLayerName(), "Layer2");
    EXPECT_TRUE(page.AddNewLayer(nullptr, nullptr, "Layer3", 7).IsNull());
    EXPECT_EQ(page.GetLayerCount(), 2);
}

// Names are found, and free ones made, whatever renamed or removed the layers and sheets: a
// rename by the page's dialogs, by a plug-in (which may give a name another layer has, when
// the first in the list is the one found), and removal, which frees a generated name.
TEST_F(StructureEdit, NamesFollowRenamesAndRemovals) {
    CCadPage page("p", 3);
    // A null name asks the page for a generated one.
    for (int i = 0; i < 3; ++i)
        page.AddNewLayer(nullptr, nullptr, nullptr, kDefaultLayerFlag);
    EXPECT_EQ(NamesOf(page.GetFirstLayer()),
              (std::vector<std::string>{"Layer1", "Layer2", "Layer3"}));
    CCadLayer* first = page.FindLayerByName("Layer1");
    CCadLayer* second = page.FindLayerByName("Layer2");
    CCadLayer* third = page.FindLayerByName("Layer3");
    // The layer is renamed without a call to the page, yet the page's lookup and its choice of a
    // free name must both see the change at once.
    second->SetName("walls");
    EXPECT_EQ(page.FindLayerByName("walls"), second);
    EXPECT_EQ(page.FindLayerByName("Layer2"), nullptr);
    EXPECT_EQ(page.MakeNewLayerName(), "Layer2");
    const PropValue walls = PropValue::FromString("walls");
    // Unlike adding a layer, setting the property accepts a name in use, so two layers are now
    // called "walls" until the first of them is removed.
    ASSERT_EQ(third->SetProperty(PROP_LAYER_NAME, &walls), 1);
    EXPECT_EQ(page.FindLayerByName("walls"), second);
    EXPECT_EQ(page.FindLayerByName("Layer3"), nullptr);

    const CObjectPtr<CCadLayer> removed(second);
    page.RemoveLayer(nullptr, second);
    EXPECT_EQ(page.FindLayerByName("walls"), third);
    // A layer out of the page's list is no layer of the page, whatever its name.
    removed->SetName("doors");
    EXPECT_EQ(page.FindLayerByName("doors"), nullptr);
    // Inserted before the first layer, the list becomes doors, Layer1, walls. Removing Layer1 then
    // frees that name again.
    ASSERT_EQ(page.InsertLayer(nullptr, first, removed.Get()), 1);
    EXPECT_EQ(page.FindLayerByName("doors"), removed.Get());
    page.RemoveLayer(nullptr, first);
    EXPECT_EQ(page.FindLayerByName("Layer1"), nullptr);
    EXPECT_EQ(page.MakeNewLayerName(), "Layer1");

    // The two sheets become sheet1 and sheet2. Renaming one and removing the other frees both
    // numbers, and the last two additions take them in order.
    page.AddNewSheet(nullptr, nullptr, nullptr);
    page.AddNewSheet(nullptr, nullptr, nullptr);
    CCadSheet* sheet1 = page.FindSheetByName("sheet1");
    ASSERT_NE(sheet1, nullptr);
    sheet1->SetName("front");
    EXPECT_EQ(page.FindSheetByName("front"), sheet1);
    EXPECT_EQ(page.MakeNewSheetName(), "sheet1");
    page.RemoveSheet(nullptr, page.FindSheetByName("sheet2"));
    EXPECT_EQ(page.FindSheetByName("sheet2"), nullptr);
    EXPECT_EQ(page.AddNewSheet(nullptr, nullptr, nullptr)->GetName(), "sheet1");
    EXPECT_EQ(page.AddNewSheet(nullptr, nullptr, nullptr)->GetName(), "sheet2");
}

// Removal returns the layer that followed. If the current layer goes, a neighbour takes over:
// after L3, the last, it is L2 before it. Only when no layer is left does the current one become
// null.
TEST_F(StructureEdit, RemovingLayersKeepsACurrentOne) {
    CCadPage& page = MakeThreeLayerPage();
    CCadLayer* l2 = page.FindLayerByName("L2");
    CCadLayer* l3 = page.FindLayerByName("L3");
    ASSERT_EQ(page.GetCurrentLayer(), l3) << "inserting makes a layer current";
    EXPECT_TRUE(page.RemoveLayer(&document, l3).IsNull());
    EXPECT_EQ(page.GetCurrentLayer(), l2);
    EXPECT_EQ(page.RemoveLayer(&document, page.GetFirstLayer()).Get(), l2);
    EXPECT_TRUE(page.RemoveLayer(&document, l2).IsNull());
    EXPECT_EQ(page.GetCurrentLayer(), nullptr);
    EXPECT_TRUE(page.RemoveLayer(&document, l2).IsNull()) << "no longer in the page";
}

// Putting a removed layer back attaches its own shapes again, and no others twice.
TEST_F(StructureEdit, ReinsertedLayerAttachesOnlyItsOwnShapes) {
    CCadPage& page = MakeThreeLayerPage();
    CCadSheet* sheet = page.GetFirstSheet();
    // Holds the layer while it is out of the page, so it can be inserted again.
    CObjectPtr<CCadLayer> l2(page.FindLayerByName("L2"));
    CTestShape* kept = ShapesOf(sheet, page.GetFirstLayer()).front();
    CTestShape* moved = ShapesOf(sheet, l2.Get()).front();

    // The returned layer is L3; inserting before it restores the old order.
    CObjectPtr<CCadLayer> following = page.RemoveLayer(&document, l2.Get());
    EXPECT_EQ(moved->m_attached, 0);
    ASSERT_EQ(page.InsertLayer(&document, following.Get(), l2.Get()), 1);
    EXPECT_EQ(NamesOf(page.GetFirstLayer()), (std::vector<std::string>{"L1", "L2", "L3"}));
    EXPECT_EQ(moved->m_attached, 1);
    // Still 1: attaching the whole page again on insertion would have raised this to 2.
    EXPECT_EQ(kept->m_attached, 1);
    EXPECT_EQ(ShapesOf(sheet, l2.Get()), (std::vector<CTestShape*>{moved}));
    EXPECT_EQ(page.InsertLayer(&document, nullptr, l2.Get()), 0) << "already in the page";
}

// A sheet put in front becomes the first but not the current one, whereas an inserted layer does
// become current. The new sheet gets a shape list for each layer the page already has.
TEST_F(StructureEdit, InsertingASheetKeepsTheCurrentSheet) {
    CCadPage& page = MakeThreeLayerPage();
    CCadSheet* first = page.GetFirstSheet();
    CObjectPtr<CCadSheet> added = page.AddNewSheet(&document, first, nullptr);
    EXPECT_EQ(page.GetCurrentSheet(), first);
    EXPECT_EQ(page.GetFirstSheet(), added.Get());
    EXPECT_EQ(added->GetName(), "sheet2");
    for (CCadLayer* layer = page.GetFirstLayer(); layer; layer = layer->GetNext())
        EXPECT_FALSE(added->GetShapeList(layer).IsNull()) << layer->GetName();
    EXPECT_TRUE(page.AddNewSheet(&document, nullptr, "sheet2").IsNull());
}

// With the current layer first, the others follow in list order without visiting it again. Forward
// wins if both directions are given, and without a direction at most the current layer is visited.
TEST_F(StructureEdit, EnumLayersWalksInTheOrderAsked) {
    CCadPage& page = MakeThreeLayerPage();
    page.SetCurrentLayer(page.FindLayerByName("L2"));
    struct Case {
        int flags;
        std::vector<std::string> visited;
    };
    const Case kCases[] = {
        {ENUM_LAYER_CURRENT_FIRST | ENUM_LAYER_FORWARD, {"L2", "L1", "L3"}},
        {ENUM_LAYER_FORWARD | ENUM_LAYER_BACKWARD, {"L1", "L2", "L3"}},
        {ENUM_LAYER_BACKWARD, {"L3", "L2", "L1"}},
        {ENUM_LAYER_CURRENT_FIRST, {"L2"}},
        {0, {}},
    };
    // The lambda captures nothing, so it converts to a plain function pointer; the vector reaches
    // it through the first user argument.
    const EnumLayerProc collect = [](CCadPage*, CCadLayer* layer, void* a, void*) {
        static_cast<std::vector<std::string>*>(a)->push_back(layer->GetName());
        return 1;
    };
    for (const Case& c : kCases) {
        std::vector<std::string> visited;
        EXPECT_EQ(page.EnumLayers(c.flags, collect, &visited, nullptr), 1);
        EXPECT_EQ(visited, c.visited) << c.flags;
    }
    // A callback that returns 0 ends the walk, and the walk returns 0 too. A walk that visits
    // nothing still returns 1.
    const EnumLayerProc stop = [](CCadPage*, CCadLayer*, void*, void*) { return 0; };
    EXPECT_EQ(page.EnumLayers(ENUM_LAYER_FORWARD, stop, nullptr, nullptr), 0);

    // Without a current sheet that step must be skipped. Calling back with null would return 0
    // here and end the walk before the page's real sheet.
    page.SetCurrentSheet(nullptr);
    int visits = 0;
    const EnumSheetProc count = [](CCadPage*, CCadSheet* sheet, void* a, void*) {
        ++*static_cast<int*>(a);
        return sheet ? 1 : 0;
    };
    EXPECT_EQ(
        page.EnumSheets(ENUM_SHEET_CURRENT_FIRST | ENUM_SHEET_FORWARD, count, &visits, nullptr), 1);
    EXPECT_EQ(visits, 1);
}

// A page copy has its own sheets, layers and shapes, and its current objects are the matching ones
// inside the copy, not those of the original.
TEST_F(StructureEdit, ClonesCopyShapesAndCurrentObjects) {
    CCadPage& page = MakeThreeLayerPage();
    CCadSheet* sheet = page.GetFirstSheet();
    CCadLayer* l2 = page.FindLayerByName("L2");
    page.SetCurrentLayer(l2);

    CObjectPtr<CCadObject> pageCopy(page.Clone());
    auto& copy = static_cast<CCadPage&>(*pageCopy);
    EXPECT_EQ(NamesOf(copy.GetFirstLayer()), NamesOf(page.GetFirstLayer()));
    EXPECT_EQ(copy.GetCurrentLayer()->GetName(), "L2");
    EXPECT_NE(copy.GetCurrentLayer(), l2);
    EXPECT_EQ(copy.FindLayerByName("L2"), copy.GetCurrentLayer());
    EXPECT_EQ(copy.FindSheetByName(sheet->GetName()), copy.GetFirstSheet());
    EXPECT_EQ(copy.GetCurrentSheet(), copy.GetFirstSheet());
    EXPECT_EQ(copy.GetFirstLayer()->GetPage(), &copy);
    const auto copied = ShapesOf(copy.GetFirstSheet(), copy.GetCurrentLayer());
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_NE(copied[0], ShapesOf(sheet, l2)[0]);

    // L2 stands between two layers, so both its links are set. A copy that kept them would lead a
    // walk into the original's list.
    CObjectPtr<CCadObject> layerCopy(l2->Clone());
    auto& clonedLayer = static_cast<CCadLayer&>(*layerCopy);
    EXPECT_EQ(clonedLayer.GetPage(), nullptr);
    EXPECT_EQ(clonedLayer.GetNext(), nullptr);
    EXPECT_EQ(clonedLayer.GetPrev(), nullptr);

    CObjectPtr<CCadObject> sheetCopy(sheet->Clone());
    auto& clonedSheet = static_cast<CCadSheet&>(*sheetCopy);
    // The copy still refers to the page but is not in its list. Its shapes are reached with the
    // page's own layers, as the queries with l2 below do.
    EXPECT_EQ(clonedSheet.GetPage(), &page);
    EXPECT_FALSE(page.ContainsSheet(&clonedSheet));
    // A copy outside the page's list is no sheet of the page, whatever its name.
    clonedSheet.SetName("copy");
    EXPECT_EQ(page.FindSheetByName("copy"), nullptr);
    EXPECT_EQ(page.FindSheetByName(sheet->GetName()), sheet);
    EXPECT_EQ(ShapesOf(&clonedSheet, l2).size(), 1u);
    EXPECT_NE(ShapesOf(&clonedSheet, l2)[0], ShapesOf(sheet, l2)[0]);

    // Cloning through the page also copies the layer's shapes in the sheet, so the sheet holds one
    // shape for l2 and a separate one for the copy.
    CObjectPtr<CCadLayer> moved = page.CloneLayer(l2);
    EXPECT_EQ(moved->GetName(), "L2");
    EXPECT_EQ(ShapesOf(sheet, moved.Get()).size(), 1u);
    EXPECT_NE(ShapesOf(sheet, moved.Get())[0], ShapesOf(sheet, l2)[0]);
}

// The result is the shape's address as an integer. A sheet takes the layer as the pointer
// argument; a page takes the sheet there and the layer in the integer argument.
TEST_F(StructureEdit, FirstShapeQueryTakesOnlyTheSheetsOwnObjects) {
    CCadPage& page = MakeThreeLayerPage();
    CCadSheet* sheet = page.GetFirstSheet();
    CCadLayer* layer = page.FindLayerByName("L2");
    const auto first = reinterpret_cast<intptr_t>(ShapesOf(sheet, layer)[0]);
    EXPECT_EQ(sheet->ParametersInfo(OBJPI_GET_FIRST_SHAPE, layer, 0), first);
    EXPECT_EQ(page.ParametersInfo(OBJPI_GET_FIRST_SHAPE, sheet, reinterpret_cast<intptr_t>(layer)),
              first);
    // These belong to no page. The layer is refused by the sheet, and the sheet by the page even
    // though the layer passed with it is a good one.
    CCadLayer stranger;
    CCadSheet strangerSheet;
    EXPECT_EQ(sheet->ParametersInfo(OBJPI_GET_FIRST_SHAPE, &stranger, 0), 0);
    EXPECT_EQ(page.ParametersInfo(OBJPI_GET_FIRST_SHAPE, &strangerSheet,
                                  reinterpret_cast<intptr_t>(layer)),
              0);
}

} // namespace
