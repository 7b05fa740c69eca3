/*
 * Exercises the select tool's interactive side: clicking, band selection, dragging shapes and box
 * handles, vertex editing, property access, mode commands and the context menu. Mouse tests feed
 * presses, movements and releases to the tool through a proxy over a test view, then compare the
 * document's shapes and the tool's selection with expected values. The document applies edits
 * directly and counts undo packs, but does not undo them. Options, the snap point and the edit
 * modes are global, so the fixture sets a known state before each test. Rectangles are left, top,
 * right, bottom with y growing upwards.
 */
#include "tools/SelectTool.h"
#include "tools/ShapePicking.h"

#include "tools/tests/SnapPickTestSupport.h"

#include "core/ToolServices.h"
#include "core/UnknownShape.h"
#include "platform/CommandRouter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace snap_pick_test;

namespace {

// A document whose commits really change its lists and count their undo packs.
class EditDocument : public SnapPickDocument {
public:
    // Counts the undo steps opened, so 0 means that a gesture left the drawing alone.
    int packs = 0;

    void BeginUndoPack() override { ++packs; }
    CShapeLocation AddShape(const CShapeLocation& location, CCadShape* shape) override {
        return location.InsertShape(this, shape);
    }
    // Reports one removed shape and hands back the location that the removal yields.
    int RemoveShape(CShapeLocation& result, const CShapeLocation& location) override {
        result = location.RemoveShape(this);
        return 1;
    }
    // Lists the current layer from head to tail; shapes on the other layer do not show up here.
    std::vector<CCadShape*> Shapes() const {
        std::vector<CCadShape*> shapes;
        const CObjectPtr<CShapeList> list = GetCurrentSheet()->GetShapeList(CurrentLayer());
        for (CCadShape* shape = list->GetHead(); shape; shape = shape->GetNext())
            shapes.push_back(shape);
        return shapes;
    }
};

class SelectToolTest : public ::testing::Test {
protected:
    // By the time this body changes the options, m_savedOptions already holds the old ones,
    // because member initialisers run first.
    SelectToolTest() {
        RegisterShapePrototypes();
        COptionManager& options = GetOptionManager();
        // Keeps other layers out of selection until a test allows them.
        options.otherLayer = 0;
        options.selectErrorBeep = 0;
        CCadTool::GetSnapPoint() = CSnapPoint();
        SetHandleDragMoveMode(false);
    }
    ~SelectToolTest() override {
        GetOptionManager() = m_savedOptions;
        SetHandleDragMoveMode(false);
        // Point-edit mode outlives the tool that switched it on, so it has to be turned off for
        // the next test.
        SetGlobalPointEditMode(0);
    }

    // A press, a movement and a release at paper level, as the view's events give them.
    void Drag(const CFloatPoint& from, const CFloatPoint& to, unsigned keys = 0) {
        // Equal points make a click, as no movement is sent in between. The points go to the tool
        // as they are: ConstrainPoint is not called, so Shift here affects picking but does not
        // straighten a drag.
        tool.ButtonDownAt(proxy, keys, from);
        if (!(from == to))
            tool.DragAt(proxy, keys, to);
        tool.ButtonUpAt(proxy, keys, to);
    }
    static CFloatRect Box(const CCadShape* shape) { return shape->GetBoundRect(nullptr); }

    // The order of these members matters: the options are saved first, the view needs the
    // document, and the proxy needs the view.
    COptionManager m_savedOptions = GetOptionManager();
    EditDocument document;
    TestView view{document};
    TestProxy proxy{&view};
    CSelectTool tool;
};

// Takes the four edges in the order left, top, right, bottom.
void ExpectRect(const CFloatRect& rect, double l, double t, double r, double b) {
    EXPECT_NEAR(rect.left, l, 1e-9);
    EXPECT_NEAR(rect.top, t, 1e-9);
    EXPECT_NEAR(rect.right, r, 1e-9);
    EXPECT_NEAR(rect.bottom, b, 1e-9);
}

TEST_F(SelectToolTest, ClickPicksAloneShiftAddsAndShiftClickOnAPickedShapeUnpicks) {
    CCadShape* a = document.AddLine({10, 10}, {30, 10});
    CCadShape* b = document.AddLine({10, 50}, {30, 50});
    Drag({20, 10}, {20, 10});
    ASSERT_EQ(tool.GetPickCount(), 1);
    EXPECT_EQ(tool.GetPickShape(0), a);
    EXPECT_EQ(tool.GetSelectMode(), 1);
    // Shift on a shape that is not yet picked adds it and keeps the first one.
    Drag({20, 50}, {20, 50}, MK_SHIFT);
    ASSERT_EQ(tool.GetPickCount(), 2);
    EXPECT_EQ(tool.GetSelectFlags(), kSelectToolSelectFlags);
    // Away from the box handles of the two picked shapes.
    Drag({15, 10}, {15, 10}, MK_SHIFT);
    // With both lines picked, the middle of the lower edge of their joint box is (20, 10), so a
    // press there would grab a handle. At (15, 10) it reaches the line and unpicks it.
    ASSERT_EQ(tool.GetPickCount(), 1);
    EXPECT_EQ(tool.GetPickShape(0), b);
    // A plain click on another shape replaces the selection, saving it.
    Drag({20, 10}, {20, 10});
    ASSERT_EQ(tool.GetPickCount(), 1);
    EXPECT_EQ(tool.GetPickShape(0), a);
    // The earlier clicks on an empty or growing selection saved nothing, so the replaced selection
    // is the first one stored.
    EXPECT_EQ(tool.GetSavedSelectionCount(), 1);
    // Empty paper empties the selection; nothing changed in the drawing.
    Drag({80, 80}, {80, 80});
    EXPECT_EQ(tool.GetPickCount(), 0);
    EXPECT_EQ(document.packs, 0);
    EXPECT_EQ(document.Shapes().size(), 2u);
}

// A press on empty paper empties the selection, and the band then picks what it holds.
TEST_F(SelectToolTest, APressOnPaperEmptiesTheSelectionAndTheBandPicks) {
    document.AddLine({10, 10}, {30, 10});
    CCadShape* b = document.AddLine({10, 50}, {30, 50});
    Drag({20, 10}, {20, 10});
    // Starts on empty paper, so the earlier pick is dropped even with Shift held. The band covers
    // y from 45 to 55 and holds the second line entirely.
    Drag({5, 45}, {35, 55}, MK_SHIFT);
    ASSERT_EQ(tool.GetPickCount(), 1);
    EXPECT_EQ(tool.GetPickShape(0), b);
    EXPECT_EQ(tool.GetSelectMode(), 1);
    EXPECT_EQ(tool.GetSelectFlags(), kSelectToolSelectFlags);
}

TEST_F(SelectToolTest, DragMovesControlCopiesShiftKeepsHorizontal) {
    // The line runs from (10, 20) to (30, 20) and is pressed at its middle, so the expected box is
    // that line shifted by the drag from (20, 20).
    struct Case {
        const char* name;
        unsigned keys;
        CFloatPoint to;
        size_t shapes;
        CFloatRect moved;
    };
    const Case cases[] = {
        {"move", 0, {30, 30}, 1, {20, 30, 40, 30}},
        {"copy", MK_CONTROL, {30, 30}, 2, {20, 30, 40, 30}},
        {"shift", MK_SHIFT, {40, 22}, 1, {30, 20, 50, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditDocument doc;
        TestView v{doc};
        TestProxy p{&v};
        CSelectTool t;
        CCadShape* line = doc.AddLine({10, 20}, {30, 20});
        t.ButtonDownAt(p, c.keys, {20, 20});
        CFloatPoint to = c.to;
        t.ConstrainPoint(p, to, c.keys); // nothing pending yet: unconstrained
        t.DragAt(p, c.keys, {21, 20});
        // Restores the target, because the call above may have altered it. The small movement in
        // between starts the drag, and from then on constraining has a start point to work from.
        to = c.to;
        // With Shift, (40, 22) is 20 across but just 2 up from the press, so it is pulled to (40,
        // 20) and the line moves horizontally.
        t.ConstrainPoint(p, to, c.keys);
        t.DragAt(p, c.keys, to);
        t.ButtonUpAt(p, c.keys, to);
        EXPECT_EQ(doc.packs, 1);
        const std::vector<CCadShape*> shapes = doc.Shapes();
        ASSERT_EQ(shapes.size(), c.shapes);
        // A plain move also replaces the line by a new object, so the original is still in the
        // list just when copying, and then behind its copy.
        EXPECT_EQ(shapes.back() == line, (c.keys & MK_CONTROL) != 0);
        const CCadShape* moved = shapes.size() == 1 ? shapes[0] : shapes[0];
        ExpectRect(Box(moved), c.moved.left, c.moved.top, c.moved.right, c.moved.bottom);
        // The copy is the new selection, and the tool picks again.
        ASSERT_EQ(t.GetPickCount(), 1);
        EXPECT_EQ(t.GetPickShape(0), moved);
        EXPECT_EQ(t.GetSelectMode(), 1);
    }
}

// Checks the pure calculation without a tool or document: which point stays fixed, the two
// factors, and which handle the pointer holds after a flip.
TEST(ScaleBoxByHandle, AnchorsFactorsAndFlips) {
    const CFloatRect box{0, 10, 20, 0}; // left, top, right, bottom
    struct Case {
        int handle;
        CFloatPoint to;
        bool keep;
        CFloatPoint anchor;
        double sx, sy;
        int handleAfter;
    };
    // A factor is the distance from anchor to target over the distance from anchor to handle.
    // Bottom-right (20, 0) dragged to (-20, -10) about (0, 10) gives -20 / 20 = -1 and -20 / -10 =
    // 2; the negative x factor turns handle 2 into 3, the bottom-left one.
    const Case cases[] = {
        {2, {40, -10}, false, {0, 10}, 2, 2, 2},   // bottom-right to twice the size
        {2, {-20, -10}, false, {0, 10}, -1, 2, 3}, // past the anchor in x
        {2, {-20, 30}, false, {0, 10}, -1, -2, 0}, // past it in both
        {0, {-20, 20}, false, {20, 0}, 2, 2, 0},   // top-left
        {5, {40, 5}, true, {0, 5}, 2, 2, 5},       // right edge, proportional
        {4, {10, 20}, false, {10, 0}, 1, 2, 4},    // top edge: x unscaled
        {2, {0, -10}, false, {0, 10}, 0, 2, 2},    // factor 0: invalid
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handle);
        const CHandleBoxScale s = ScaleBoxByHandle(box, c.handle, c.to, c.keep);
        EXPECT_NEAR(s.anchor.x, c.anchor.x, 1e-9);
        EXPECT_NEAR(s.anchor.y, c.anchor.y, 1e-9);
        EXPECT_NEAR(s.sx, c.sx, 1e-9);
        EXPECT_NEAR(s.sy, c.sy, 1e-9);
        // A factor of 0 would flatten the box beyond recovery, so it makes the result invalid, and
        // the handle after it is not compared.
        EXPECT_EQ(s.valid, c.sx != 0 && c.sy != 0);
        if (s.valid)
            EXPECT_EQ(s.handle, c.handleAfter);
    }
    // A flat box leaves its flat direction unscaled.
    const CHandleBoxScale flat = ScaleBoxByHandle({0, 0, 20, 0}, 2, {40, -10}, false);
    EXPECT_TRUE(flat.valid);
    // The height is 0, so no ratio can be formed; the factor stays 1 although the pointer moved
    // down by 10.
    EXPECT_EQ(flat.sy, 1);
}

TEST_F(SelectToolTest, HandlesOfSeveralShapesScaleThemAboutTheOppositeCorner) {
    CCadShape* a = document.AddLine({10, 30}, {20, 30});
    CCadShape* b = document.AddLine({20, 20}, {30, 20});
    Drag({5, 35}, {35, 15}); // band: box (10, 30)-(30, 20)
    ASSERT_EQ(tool.GetPickCount(), 2);
    // Bottom-right handle to twice the width and height.
    tool.ButtonDownAt(proxy, 0, {30, 20});
    EXPECT_EQ(tool.GetDraggedHandle(), 2);
    tool.DragAt(proxy, 0, {40, 15});
    // Factors are measured from the box at the press and do not build up: the first movement means
    // 1.5 and this one 2, where applying them in turn would give 3.
    tool.DragAt(proxy, 0, {50, 10});
    tool.ButtonUpAt(proxy, 0, {50, 10});
    EXPECT_EQ(document.packs, 1);
    const std::vector<CCadShape*> shapes = document.Shapes();
    ASSERT_EQ(shapes.size(), 2u);
    ExpectRect(Box(shapes[0]), 10, 30, 30, 30);
    // About the anchor (10, 30), x = 20 goes to 10 + 2 * 10 = 30 and y = 20 to 30 - 2 * 10 = 10.
    ExpectRect(Box(shapes[1]), 30, 10, 50, 10);
    // The scaled shapes are new objects that take the places of the originals, which an undo step
    // needs to keep unchanged.
    EXPECT_NE(shapes[0], a);
    EXPECT_NE(shapes[1], b);
    EXPECT_EQ(tool.GetDraggedHandle(), -1);
}

TEST_F(SelectToolTest, DraggingPastTheAnchorFollowsTheFlippedHandle) {
    document.AddLine({10, 30}, {20, 30});
    document.AddLine({20, 20}, {30, 20});
    Drag({5, 35}, {35, 15});
    tool.ButtonDownAt(proxy, 0, {30, 20});
    tool.DragAt(proxy, 0, {0, 10}); // past the left edge: x factor -0.5, y factor 2
    EXPECT_EQ(tool.GetDraggedHandle(), 3);
    // From the anchor (10, 30) the width of 20 becomes 10 to the left and the height of 10 becomes
    // 20 downwards. This is checked in mid-drag, before a release commits anything.
    ExpectRect(tool.GetHandleRect(), 0, 30, 10, 10);
}

TEST_F(SelectToolTest, MoveByHandleMovesTheSelectionByTheHandlesTravel) {
    document.AddLine({10, 30}, {20, 30});
    document.AddLine({20, 20}, {30, 20});
    Drag({5, 35}, {35, 15});
    // In this mode a box handle moves the selection instead of scaling it.
    SetHandleDragMoveMode(true);
    // Pressed a little off the handle's centre: the handle itself is the reference.
    tool.ButtonDownAt(proxy, 0, {30.2, 20.2});
    tool.DragAt(proxy, 0, {40, 20});
    tool.ButtonUpAt(proxy, 0, {40, 20});
    const std::vector<CCadShape*> shapes = document.Shapes();
    ASSERT_EQ(shapes.size(), 2u);
    // The handle goes from (30, 20) to (40, 20), a travel of exactly (10, 0). Measured from the
    // press at (30.2, 20.2) it would be (9.8, -0.2).
    ExpectRect(Box(shapes[0]), 20, 30, 30, 30);
    ExpectRect(Box(shapes[1]), 30, 20, 40, 20);
}

TEST_F(SelectToolTest, OneShapesOwnHandleReshapesIt) {
    document.AddLine({10, 20}, {30, 20});
    Drag({20, 20}, {20, 20});
    tool.ButtonDownAt(proxy, 0, {30, 20});
    // A single line offers its own end points and not the corners of a box, so 1 is here the
    // line's second end.
    EXPECT_EQ(tool.GetDraggedHandle(), 1);
    tool.DragAt(proxy, 0, {30, 40});
    tool.ButtonUpAt(proxy, 0, {30, 40});
    ASSERT_EQ(document.Shapes().size(), 1u);
    // Just the dragged end moved, from (30, 20) to (30, 40), which makes the line slanted with a
    // box from y = 20 to 40.
    ExpectRect(Box(document.Shapes()[0]), 10, 40, 30, 20);
}

TEST_F(SelectToolTest, VertexEditingInPointEditMode) {
    CCadShape* polyline = document.AddPolygon({{10, 10}, {30, 10}, {30, 30}}, false);
    tool.AddSelection(&document, document.LocationOf(polyline, document.CurrentLayer()), {});
    // Vertex editing works at the snap point and not at a mouse position, so the tests place it on
    // a vertex by hand.
    CCadTool::GetSnapPoint().position = {30, 30};
    EXPECT_EQ(tool.CanEditVertex(proxy), 0); // point-edit mode off
    tool.OnCommand(&document, ID_SELECT_POINT_EDIT);
    ASSERT_EQ(tool.CanEditVertex(proxy), 1);
    ASSERT_EQ(tool.EditVertex(proxy, kEditVertexAdd), 1);
    EXPECT_EQ(document.packs, 1);
    auto* edited = dynamic_cast<CPolygonShape*>(document.Shapes().at(0));
    ASSERT_NE(edited, nullptr);
    ASSERT_EQ(edited->GetVertexCount(), 4);
    CFloatPoint inserted;
    // The last vertex of an open polyline has no successor, so the new one goes between it and the
    // previous vertex: halfway from (30, 10) to (30, 30).
    edited->GetVertex(2, inserted);
    EXPECT_EQ(inserted, CFloatPoint(30, 20));
    // Deleting goes down to two vertices and no further.
    for (const CFloatPoint& at : {CFloatPoint{30, 30}, CFloatPoint{30, 20}, CFloatPoint{30, 10}}) {
        CCadTool::GetSnapPoint().position = at;
        // The third deletion still returns 1 although it removes nothing, as the vertex was found
        // but two must remain.
        ASSERT_EQ(tool.EditVertex(proxy, kEditVertexDelete), 1);
    }
    // Fetched again from the document, since the edits replace the shape and the earlier pointer
    // need not be the one in the list.
    auto* last = dynamic_cast<CPolygonShape*>(document.Shapes().at(0));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetVertexCount(), 2);
    CCadTool::GetSnapPoint().position = {80, 80};
    // No vertex lies at (80, 80), so there is nothing to edit and the result is 0.
    EXPECT_EQ(tool.EditVertex(proxy, kEditVertexDelete), 0);
}

TEST_F(SelectToolTest, InsertingAtTheLastVertexOfAClosedPolygonUsesTheFirst) {
    CCadShape* polygon = document.AddPolygon({{10, 10}, {30, 10}, {30, 30}}, true);
    tool.AddSelection(&document, document.LocationOf(polygon, document.CurrentLayer()), {});
    tool.SetPointEditMode(1);
    CCadTool::GetSnapPoint().position = {30, 30};
    ASSERT_EQ(tool.EditVertex(proxy, kEditVertexAdd), 1);
    auto* edited = dynamic_cast<CPolygonShape*>(document.Shapes().at(0));
    ASSERT_EQ(edited->GetVertexCount(), 4);
    CFloatPoint inserted;
    // On a closed polygon the edge after (30, 30) leads to (10, 10), and its middle is (20, 20).
    // The new vertex is stored at index 0, not at the end.
    edited->GetVertex(0, inserted);
    EXPECT_EQ(inserted, CFloatPoint(20, 20));
}

TEST_F(SelectToolTest, LineColourOfTheSelectionIsReadAsCommonAndSetInOneStep) {
    for (double y : {10.0, 20.0, 30.0})
        document.AddLine({10, y}, {30, y});
    tool.SelectAll(&document);
    ASSERT_EQ(tool.GetPickCount(), 3);
    const PropValue red = PropValue::FromInt(0x0000FF);
    EXPECT_EQ(tool.SetProperty(&document, PROP_LINE_COLOR, &red), 1);
    EXPECT_EQ(document.packs, 1);
    // Setting a property keeps the shapes selected, so a read straight afterwards sees the new
    // colour.
    ASSERT_EQ(tool.GetPickCount(), 3);
    PropValue read;
    ASSERT_EQ(tool.GetProperty(PROP_LINE_COLOR, &read), 1);
    EXPECT_EQ(read.GetInt(), 0x0000FF);
    for (CCadShape* shape : document.Shapes()) {
        int colour = 0;
        shape->GetLineColor(colour);
        EXPECT_EQ(colour, 0x0000FF);
    }
    // Two different colours read as mixed.
    document.Shapes()[0]->SetLineColor(0x00FF00);
    EXPECT_EQ(tool.GetProperty(PROP_LINE_COLOR, &read), 0);
}

// A kept block of an unknown type is never taken.
TEST_F(SelectToolTest, SelectAllTakesOtherLayersOnlyWhenTheyMayBeEdited) {
    document.AddLine({10, 10}, {30, 10});
    document.Add(new CUnknownShape);
    document.AddLine({10, 20}, {30, 20}, document.OtherLayer());
    tool.SelectAll(&document);
    // One of three shapes: the unknown block is skipped and the other layer is not open to editing
    // yet.
    EXPECT_EQ(tool.GetPickCount(), 1);
    GetOptionManager().otherLayer = OTHERLAYER_EDIT;
    tool.SelectAll(&document);
    EXPECT_EQ(tool.GetPickCount(), 2);
}

TEST_F(SelectToolTest, ModeCommandsToggleAndTick) {
    struct Case {
        int command;
        std::function<bool()> isOn;
    };
    // Each entry reads the state the command should toggle, so the loop can compare the command's
    // effect with the tick shown in the menu.
    const Case cases[] = {
        {ID_SELECT_MOVE_BY_HANDLE, [] { return IsHandleDragMoveMode(); }},
        {ID_SELECT_POINT_EDIT, [this] { return tool.GetPointEditMode() != 0; }},
        {ID_SELECT_BAND_CROSSING,
         [this] { return (tool.GetSelectFlags() & SELECT_BAND_CROSSING) != 0; }},
        {ID_SELECT_CHAIN, [this] { return (tool.GetSelectFlags() & SELECT_CHAIN) != 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(tool.HasCommandHandler(c.command));
        // Depends on the fixture having switched the global modes off beforehand.
        EXPECT_FALSE(c.isOn());
        EXPECT_EQ(tool.OnCommand(&document, c.command), 1);
        EXPECT_TRUE(c.isOn());
        plat::CommandUI ui;
        EXPECT_EQ(tool.OnUpdateCommand(c.command, ui), 1);
        EXPECT_TRUE(ui.IsEnabled());
        // A check state that was not set at all reads as 0 and fails as well.
        EXPECT_EQ(ui.GetCheck().value_or(0), 1);
        // The second call must switch the mode off again, which also leaves the shared tool as it
        // was for the next case.
        tool.OnCommand(&document, c.command);
        EXPECT_FALSE(c.isOn());
    }
    plat::CommandUI moveHere;
    tool.OnUpdateCommand(ID_SELECT_MOVE_HERE, moveHere);
    // Nothing is selected in this test, so there is nothing to move to the clicked place.
    EXPECT_FALSE(moveHere.IsEnabled());
}

TEST_F(SelectToolTest, ContextMenuDependsOnTheSelectionAndHasNoFinishItems) {
    // Flattens the menu and one level of sub-menus, so a command is found wherever it is placed
    // within those two levels.
    const auto commands = [](const CToolContextMenu& menu) {
        std::vector<int> ids;
        for (const CToolMenuItem& item : menu.items) {
            ids.push_back(item.commandId);
            for (const CToolMenuItem& sub : item.subItems)
                ids.push_back(sub.commandId);
        }
        return ids;
    };
    const auto has = [](const std::vector<int>& ids, int id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    CCadShape* polyline = document.AddPolygon({{10, 10}, {30, 10}, {30, 30}}, false);
    CToolContextMenu empty;
    tool.FillContextMenu(proxy, empty, 0, 0);
    EXPECT_FALSE(has(commands(empty), ID_SELECT_MOVE_HERE));
    tool.AddSelection(&document, document.LocationOf(polyline, document.CurrentLayer()), {});
    CToolContextMenu picked;
    tool.FillContextMenu(proxy, picked, 0, 0);
    EXPECT_TRUE(has(commands(picked), ID_SELECT_MOVE_HERE));
    // A vertex can be edited just in point-edit mode, so its items are still absent here.
    EXPECT_FALSE(has(commands(picked), ID_EDIT_ADD_VERTEX));
    EXPECT_FALSE(has(commands(picked), ID_TOOL_CANCEL));
    tool.SetPointEditMode(1);
    // The second vertex of the polyline; with the mode on and the snap point there, the vertex
    // items come first in the menu.
    CCadTool::GetSnapPoint().position = {30, 10};
    CToolContextMenu vertex;
    tool.FillContextMenu(proxy, vertex, 0, 0);
    EXPECT_EQ(vertex.items.at(0).commandId, ID_EDIT_ADD_VERTEX);
    EXPECT_EQ(vertex.items.at(1).commandId, ID_EDIT_DELETE_VERTEX);
}

TEST_F(SelectToolTest, DoubleClickWithoutAnEditDialogChangesNothing) {
    document.AddLine({10, 20}, {30, 20});
    Drag({20, 20}, {20, 20});
    // Returns 0 for a shape that has no dialog to edit it, and the zero counts below show that no
    // half-started replacement is left behind.
    EXPECT_EQ(tool.FinishOnDblClk(proxy), 0);
    EXPECT_EQ(tool.GetPendingCount(), 0);
    EXPECT_EQ(tool.GetDeleteCount(), 0);
}

} // namespace
