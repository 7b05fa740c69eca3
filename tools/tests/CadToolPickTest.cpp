/*
 * Checks how a tool in picking mode turns presses, bands and chains into a selection. Most tests
 * put a few lines into a document, set the select flags, send a press through OnSelectDown or the
 * button handlers, and compare the picked shapes by name and in pick order, often with the pick
 * codes the tool received. The table tests make a new picker, document and view for each row, so
 * no selection carries over from one row to the next. The current snap point belongs to CCadTool
 * rather than to one tool, so a test that sets it decides what every later press sees until it is
 * cleared.
 */
#include "tools/ShapePicking.h"

#include "tools/tests/SnapPickTestSupport.h"

#include "core/UnknownShape.h"
#include "platform/StringTable.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace snap_pick_test;

namespace {

constexpr int kNothingPickedStringId = 241;

// Picking mode over named shapes; the tests speak of shapes by name.
class PickFixture : public SnapPickTest {
protected:
    // Clearing the snap point is needed because a point snap left by an earlier test would make a
    // press pick that snap's shape instead of the one under the pointer.
    PickFixture() {
        tool.SetSelectMode(1);
        CCadTool::GetSnapPoint() = CSnapPoint();
    }

    CCadShape* Line(const std::string& name, const CFloatPoint& from, const CFloatPoint& to,
                    CCadLayer* layer = nullptr) {
        return Name(name, document.AddLine(from, to, layer));
    }
    // Returns the shape it was given, so that adding and naming can be done in one expression.
    CCadShape* Name(const std::string& name, CCadShape* shape) {
        m_names[shape] = name;
        return shape;
    }
    // Puts the shape into the selection without a press, so a test can start from a given
    // selection. The location is built for the current layer, so this suits shapes on that layer
    // only.
    void Select(CCadShape* shape) {
        tool.AddSelection(&document, document.LocationOf(shape, document.CurrentLayer()), {});
    }
    // The names come in pick order, and the comparisons depend on that order. The lookup uses
    // at(), which throws for a shape never passed to Name, so an unexpected pick fails the test
    // instead of adding an empty name.
    std::vector<std::string> Picked() const {
        std::vector<std::string> names;
        for (int i = 0; i < tool.GetPickCount(); ++i)
            names.push_back(m_names.at(tool.GetPickShape(i)));
        return names;
    }
    // Saved entries are selection entries, not bare shapes, so the shape is read out of the
    // location each one holds.
    std::vector<std::string> Saved() const {
        std::vector<std::string> names;
        for (int i = 0; i < tool.GetSavedSelectionCount(); ++i)
            names.push_back(m_names.at(tool.GetSavedSelectionEntry(i).m_location.m_shape.Get()));
        return names;
    }
    // A band dragged from one corner to the other in picking mode with a band.
    void DragBand(const CFloatPoint& from, const CFloatPoint& to) {
        tool.ButtonDownAt(proxy, 0, from);
        tool.DragAt(proxy, 0, to);
        tool.ButtonUpAt(proxy, 0, to);
    }

    std::map<const CCadShape*, std::string> m_names;
};

using Names = std::vector<std::string>;

} // namespace

// A and B lie apart; the click hits A, B, or nothing.
TEST_F(PickFixture, SelectFlagsDecideWhatAClickDoes) {
    // The enumerators are used as indexes into the targets array below, so the two must keep the
    // same order.
    enum class Target { A, B, Nothing };
    struct Case {
        const char* name;
        int flags;
        bool bPickedBefore;
        Target target;
        // What OnSelectDown returns: 1 when the press hit a shape, even if that unpicked it, and 0
        // for a miss or when a band starts.
        int answer;
        Names picked;
        // The pick codes in the order received. A miss that leaves the selection alone gives none,
        // while one that empties it gives PICK_CLEARED.
        std::vector<int> codes;
        bool bandStarted;
        // A miss puts the "nothing picked" string in the status text, unless SELECT_BAND turns the
        // miss into the start of a band.
        bool failureReported;
    };
    // B is the shape picked beforehand. A click on A therefore gives B, A, with the new shape
    // last, while a plain click on B toggles it off and leaves nothing. With SELECT_BAND alone
    // even a press right on A only starts a band.
    const Case cases[] = {
        {"adds a shape", SELECT_CLICK, true, Target::A, 1, {"B", "A"}, {PICK_SHAPE}, false, false},
        {"unpicks a picked shape",
         SELECT_CLICK,
         true,
         Target::B,
         1,
         {},
         {PICK_SHAPE},
         false,
         false},
        {"keeps a picked shape",
         SELECT_CLICK | SELECT_KEEP_SELECTED,
         true,
         Target::B,
         1,
         {"B"},
         {PICK_SHAPE},
         false,
         false},
        {"replaces the selection",
         SELECT_CLICK | SELECT_REPLACE,
         true,
         Target::A,
         1,
         {"A"},
         {PICK_SHAPE},
         false,
         false},
        {"misses", SELECT_CLICK, true, Target::Nothing, 0, {"B"}, {}, false, true},
        {"misses and empties",
         SELECT_CLICK | SELECT_CLEAR_ON_MISS,
         true,
         Target::Nothing,
         0,
         {},
         {PICK_CLEARED},
         false,
         true},
        {"misses into a band",
         SELECT_CLICK | SELECT_BAND,
         true,
         Target::Nothing,
         0,
         {"B"},
         {},
         true,
         false},
        {"band only: a shape starts a band", SELECT_BAND, false, Target::A, 0, {}, {}, true, false},
    };
    // A runs along y = 10 and B along y = 30, both from x = 10 to x = 30. The first two points are
    // their middles, and the third lies 20 units above B, out of reach of both.
    const CFloatPoint targets[] = {{20, 10}, {20, 30}, {20, 50}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        SnapPickTool picker;
        picker.SetSelectMode(1);
        picker.SetSelectFlags(row.flags);
        SnapPickDocument shapes;
        TestView shapesView(shapes);
        TestProxy shapesProxy(&shapesView);
        std::map<const CCadShape*, std::string> names;
        CCadShape* a = shapes.AddLine({10, 10}, {30, 10});
        CCadShape* b = shapes.AddLine({10, 30}, {30, 30});
        names[a] = "A";
        names[b] = "B";
        // AddSelection records no pick code: the "misses" row starts with B picked and still
        // expects an empty code list.
        if (row.bPickedBefore)
            picker.AddSelection(&shapes, shapes.LocationOf(b, shapes.CurrentLayer()), {});

        EXPECT_EQ(picker.OnSelectDown(shapesProxy, targets[static_cast<int>(row.target)], 0),
                  row.answer);
        Names picked;
        // Here the lookup uses operator[], so an unnamed shape would show up as an empty name in
        // the comparison instead of throwing.
        for (int i = 0; i < picker.GetPickCount(); ++i)
            picked.push_back(names[picker.GetPickShape(i)]);
        EXPECT_EQ(picked, row.picked);
        EXPECT_EQ(picker.pickCodes, row.codes);
        EXPECT_EQ(picker.IsBandActive(), row.bandStarted);
        EXPECT_EQ(picker.GetStatusText(),
                  row.failureReported
                      ? QString::fromUtf8(plat::LoadStringUtf8(kNothingPickedStringId))
                      : QString());
        // Only one row has SELECT_KEEP_SELECTED, and it clicks B, which is already picked; the
        // kept shape then becomes the current location. The flag alone can decide the expected
        // value for that reason, so a new row with the flag and another target would need its own
        // expectation.
        EXPECT_EQ(picker.GetCurrentLocation().m_shape.Get(),
                  (row.flags & SELECT_KEEP_SELECTED) ? b : nullptr);
    }
}

// Replacing must store the old selection, in its order, before C takes its place.
TEST_F(PickFixture, ReplacingTheSelectionSavesItForReselectSaved) {
    tool.SetSelectFlags(SELECT_CLICK | SELECT_REPLACE);
    CCadShape* a = Line("A", {10, 10}, {30, 10});
    CCadShape* b = Line("B", {10, 30}, {30, 30});
    Line("C", {10, 50}, {30, 50});
    Select(a);
    Select(b);
    tool.OnSelectDown(proxy, {20, 50}, 0);
    EXPECT_EQ(Picked(), (Names{"C"}));
    EXPECT_EQ(Saved(), (Names{"A", "B"}));

    // B is deleted meanwhile: only A comes back.
    document.LocationOf(b, document.CurrentLayer()).RemoveShape(&document);
    // Restoring replaces the current selection instead of adding to it, so C is no longer picked.
    // B's saved entry is passed over because its shape has left the document.
    tool.ReselectSaved(&document);
    EXPECT_EQ(Picked(), (Names{"A"}));
}

// With a point snap active the press picks the snapped shape, not the one under the pointer.
TEST_F(PickFixture, AnActivePointSnapPicksItsShape) {
    Line("A", {10, 10}, {30, 10});
    CCadShape* b = Line("B", {10, 30}, {30, 30});
    // The press at (20, 10) lies on the middle of A, so only the snap can lead to B.
    CCadTool::GetSnapPoint() = CSnapPoint({10, 30}, kSnapEndPoint, b);
    EXPECT_EQ(tool.OnSelectDown(proxy, {20, 10}, 0), 1);
    EXPECT_EQ(Picked(), (Names{"B"}));
}

// A shape can be reached by the hit test or through a point snap, and both ways must obey the same
// layer rules. Each row therefore presses twice and expects the same list both times.
TEST_F(PickFixture, OnlySelectableLayersAndEditableOtherLayersArePicked) {
    struct Case {
        const char* name;
        bool onOtherLayer;
        // LAYER_SHOW alone leaves the layer out of picking, even when it is the current one.
        int layerFlag;
        // Picking on another layer needs OTHERLAYER_EDIT; OTHERLAYER_SNAP is not enough, and
        // OTHERLAYER_HIDDEN overrides the edit bit.
        int otherLayerOption;
        int flags;
        Names picked;
    };
    const Case cases[] = {
        {"current layer", false, kDefaultLayerFlag, 0, SELECT_CLICK, {"A"}},
        {"current layer not selectable", false, LAYER_SHOW, 0, SELECT_CLICK, {}},
        {"other layer, editing off", true, kDefaultLayerFlag, OTHERLAYER_SNAP, SELECT_CLICK, {}},
        {"other layer, editing off, chain",
         true,
         kDefaultLayerFlag,
         OTHERLAYER_SNAP,
         SELECT_CHAIN,
         {}},
        {"other layer, editing on", true, kDefaultLayerFlag, OTHERLAYER_EDIT, SELECT_CLICK, {"A"}},
        {"other layer, editing on, chain",
         true,
         kDefaultLayerFlag,
         OTHERLAYER_EDIT,
         SELECT_CHAIN,
         {"A"}},
        {"other layer, editing on but hidden",
         true,
         kDefaultLayerFlag,
         OTHERLAYER_EDIT | OTHERLAYER_HIDDEN,
         SELECT_CLICK,
         {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        SnapPickDocument shapes;
        TestView shapesView(shapes);
        TestProxy shapesProxy(&shapesView);
        SnapPickTool picker;
        picker.SetSelectMode(1);
        picker.SetSelectFlags(row.flags);
        CCadLayer* layer = row.onOtherLayer ? shapes.OtherLayer() : shapes.CurrentLayer();
        layer->SetFlag(row.layerFlag);
        CCadShape* a = shapes.AddLine({10, 10}, {30, 10}, layer);
        // The option manager is not created per row, so each row must write its own value over the
        // last one.
        GetOptionManager().otherLayer = row.otherLayerOption;
        // Reads the selection and then empties it. Without the emptying, the second press of a
        // SELECT_CLICK row would find A already picked and toggle it off.
        const auto pickedNames = [&] {
            Names picked;
            for (int i = 0; i < picker.GetPickCount(); ++i)
                picked.push_back(picker.GetPickShape(i) == a ? "A" : "?");
            picker.ClearSelection(0);
            return picked;
        };

        picker.OnSelectDown(shapesProxy, {20, 10}, 0);
        EXPECT_EQ(pickedNames(), row.picked) << "under the pointer";
        // A point snap (here at A's end) offers its shape in place of the hit test.
        CCadTool::GetSnapPoint() = CSnapPoint({10, 10}, kSnapEndPoint, a);
        // (50, 50) is far from A, so a hit test there would miss and any pick must come from the
        // snap. In the chain rows the snapped shape serves as the start of the chain.
        picker.OnSelectDown(shapesProxy, {50, 50}, 0);
        // Cleared at once, so that the next row's first press goes through the hit test again.
        CCadTool::GetSnapPoint() = CSnapPoint();
        EXPECT_EQ(pickedNames(), row.picked) << "snapped";
    }
}

// A chain from L1: L2 starts 0.05 from L1's end (within the touch radius), L3 runs the other
// way, the closed square is skipped, L4 and L5 both end where L3 ends so the chain stops
// there, L6 continues from L1's start, and L7 starts 0.2 from L6's end (too far).
TEST_F(PickFixture, AChainJoinsOpenShapesEndToEndAndStopsWhereThreeEndsMeet) {
    // With both flags set the press picks a chain: the code received is PICK_CHAIN, not
    // PICK_SHAPE.
    tool.SetSelectFlags(SELECT_CHAIN | SELECT_CLICK);
    Line("L1", {10, 10}, {20, 10});
    Line("L2", {20.05, 10}, {20, 20});
    Line("L3", {30, 20}, {20, 20});
    Name("square", document.AddPolygon({{30, 20}, {35, 20}, {35, 25}, {30, 25}}, true));
    Line("L4", {30, 20}, {40, 20});
    Line("L5", {30, 20}, {30, 30});
    Line("L6", {10, 10}, {0, 10});
    Line("L7", {-0.2, 10}, {-10, 10});

    EXPECT_EQ(tool.OnSelectDown(proxy, {15, 10}, 0), 1);
    // The names are in the order the shapes joined, not in their order along the chain: L6 hangs
    // on L1's start and still comes last. The whole chain gives a single pick code.
    EXPECT_EQ(Picked(), (Names{"L1", "L2", "L3", "L6"}));
    EXPECT_EQ(tool.pickCodes, (std::vector<int>{PICK_CHAIN}));
    // Each entry stores the point that was pressed, even for shapes that point does not touch.
    for (int i = 0; i < tool.GetPickCount(); ++i)
        EXPECT_EQ(tool.GetSelectionEntry(i).m_point, CFloatPoint(15, 10));
}

TEST_F(PickFixture, AChainCannotStartOnAClosedOrPickedShape) {
    tool.SetSelectFlags(SELECT_CHAIN);
    Name("square", document.AddPolygon({{0, 0}, {10, 0}, {10, 10}}, true));
    CCadShape* line = Line("L", {10, 10}, {20, 10});
    // (5, 0) lies on the polygon's lower edge, so a shape is found and refused for being closed.
    // PickConnected is called directly, so the 0 is its own answer.
    EXPECT_EQ(tool.PickConnected(proxy, {5, 0}, 0), 0);
    Select(line);
    EXPECT_EQ(tool.PickConnected(proxy, {15, 10}, 0), 0);
    EXPECT_EQ(Picked(), (Names{"L"}));
}

TEST(ChainJoins, TheWalkRestartsFromTheFirstCandidateAfterEachJoin) {
    // Listed out of chain order: 2 joins first, which lets 0 join, which lets 1 join.
    const ChainCandidate candidates[] = {
        {{2, 0}, {3, 0}}, {{3, 0}, {4, 0}}, {{1, 0}, {2, 0}}, {{9, 9}, {8, 8}, true}};
    // The result holds indexes into candidates in join order. Candidate 2 moves the end from (1,
    // 0) to (2, 0), candidate 0 moves it to (3, 0) and candidate 1 to (4, 0). A single pass
    // without restarting would find only 2, because 0 and 1 do not touch the chain when first
    // tried. Candidate 3 is out of reach of both ends.
    EXPECT_EQ(FindChainJoins({0, 0}, {1, 0}, candidates, 0.1), (std::vector<int>{2, 0, 1}));
}

// S1 lies inside the band, S2 crosses its edge, S3 lies outside, and S4 inside on the other
// layer. A kept block of an unknown type, whose extent is the all-zero rectangle at a corner
// of the band, is never picked.
TEST_F(PickFixture, ABandPicksWhatItHoldsOrWithCrossingWhatItTouches) {
    struct Case {
        const char* name;
        int flags;
        CFloatPoint from;
        CFloatPoint to;
        bool s1PickedBefore;
        Names picked;
    };
    // The crossing row drags from the upper right to the lower left, so the band must accept its
    // corners in either order. A band of no size picks nothing, and a plain band over a picked
    // shape unpicks it, just as a click does.
    const Case cases[] = {
        {"inside", SELECT_BAND, {0, 0}, {50, 50}, false, {"S1"}},
        {"crossing", SELECT_BAND | SELECT_BAND_CROSSING, {50, 50}, {0, 0}, false, {"S1", "S2"}},
        {"empty band", SELECT_BAND | SELECT_BAND_CROSSING, {20, 20}, {20, 20}, false, {}},
        {"toggles a picked shape", SELECT_BAND, {0, 0}, {50, 50}, true, {}},
        {"keeps a picked shape",
         SELECT_BAND | SELECT_KEEP_SELECTED,
         {0, 0},
         {50, 50},
         true,
         {"S1"}},
        {"replaces the selection",
         SELECT_BAND | SELECT_BAND_CROSSING | SELECT_REPLACE,
         {0, 0},
         {50, 50},
         true,
         {"S1", "S2"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        SnapPickDocument shapes;
        TestView shapesView(shapes);
        TestProxy shapesProxy(&shapesView);
        SnapPickTool picker;
        picker.SetSelectMode(1);
        picker.SetSelectFlags(row.flags);
        std::map<const CCadShape*, std::string> names;
        CCadShape* s1 = shapes.AddLine({10, 10}, {40, 20});
        names[s1] = "S1";
        names[shapes.AddLine({40, 40}, {60, 40})] = "S2";
        names[shapes.AddLine({70, 70}, {90, 90})] = "S3";
        names[shapes.AddLine({10, 30}, {20, 30}, shapes.OtherLayer())] = "S4";
        names[shapes.Add(new CUnknownShape)] = "unknown";
        if (row.s1PickedBefore)
            picker.AddSelection(&shapes, shapes.LocationOf(s1, shapes.CurrentLayer()), {});

        picker.ButtonDownAt(shapesProxy, 0, row.from);
        picker.DragAt(shapesProxy, 0, row.to);
        picker.ButtonUpAt(shapesProxy, 0, row.to);
        Names picked;
        for (int i = 0; i < picker.GetPickCount(); ++i)
            picked.push_back(names[picker.GetPickShape(i)]);
        EXPECT_EQ(picked, row.picked);
        // Only the last code is compared. Even a band that picks nothing records PICK_BAND, so the
        // list has a last element in every row.
        EXPECT_EQ(picker.pickCodes.back(), PICK_BAND);
        // A band has no press point on the shape, so the entry stores the middle of S1's extent:
        // (10 + 40) / 2 = 25 and (10 + 20) / 2 = 15. Rows that pick nothing have no entry 0, and
        // rows with S1 picked beforehand are left out because that entry was first made by
        // AddSelection.
        if (!row.s1PickedBefore && !row.picked.empty()) {
            EXPECT_EQ(picker.GetSelectionEntry(0).m_point, CFloatPoint(25, 15));
        }
    }
}

TEST_F(PickFixture, OneShapeShowsItsOwnHandlesSeveralShowTheEightOfTheirBox) {
    CFloatPoint point;
    int kind = -1;
    EXPECT_EQ(tool.GetHandleCount(), 0);
    // An index at or past the handle count returns 0, so with nothing picked even index 0 is
    // refused.
    EXPECT_EQ(tool.GetHandlePoint(&document, 0, point, kind), 0);

    CCadShape* first = Line("A", {0, 0}, {10, 10});
    Select(first);
    // With one shape picked, the count and the points are those of the shape itself.
    EXPECT_EQ(tool.GetHandleCount(), first->GetHandleCount());
    CFloatPoint own;
    ASSERT_TRUE(first->GetHandlePoint(&document, 1, own));
    ASSERT_EQ(tool.GetHandlePoint(&document, 1, point, kind), 1);
    EXPECT_EQ(point, own);
    EXPECT_EQ(kind, kHandleKindNormal);

    Select(Line("B", {20, 5}, {30, 30}));
    ASSERT_EQ(tool.GetHandleCount(), 8);
    // A and B together span 0 to 30 on both axes. The corners come first, clockwise from the upper
    // left, then the middles of the top, right, bottom and left sides.
    const CFloatPoint expected[] = {{0, 30},  {30, 30}, {30, 0}, {0, 0},
                                    {15, 30}, {30, 15}, {15, 0}, {0, 15}};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(tool.GetHandlePoint(&document, i, point, kind), 1);
        EXPECT_EQ(point, expected[i]);
        EXPECT_EQ(kind, kHandleKindScale);
    }
    EXPECT_EQ(tool.GetHandlePoint(&document, 8, point, kind), 0);

    // In this mode the box handles report the normal kind instead of the scale kind. The mode is
    // global, so it is switched off again before the check, and a failure cannot leave it on for
    // other tests.
    SetHandleDragMoveMode(true);
    tool.GetHandlePoint(&document, 0, point, kind);
    SetHandleDragMoveMode(false);
    EXPECT_EQ(kind, kHandleKindNormal);
}
