// The hatching tool: its options, what it picks, the right click that hatches, the chain pick,
// the re-pick button and the progress of a brick hatching.

#include "tools/tests/ToolBaseTestSupport.h"

#include "core/ScreenViewProxy.h"
#include "shapes/GroupShape.h"
#include "shapes/HatchStyle.h"
#include "shapes/PolygonShape.h"
#include "shapes/RadiusShape.h"
#include "shapes/ShapePrototypes.h"
#include "shapes/ShapeStyleCombo.h"
#include "shapes/SizeShape.h"
#include "shapes/TextShape.h"
#include "tools/CadToolManager.h"
#include "tools/HatchingTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The corners run round from the origin and the loop flag closes the outline, so the first corner
// is not repeated. The new shape is returned raw; the caller puts it in a document or a
// CObjectPtr.
CCadShape* MakeRectangle(double width, double height) {
    auto* polygon = new CPolygonShape;
    polygon->SetLoop(1);
    for (const CFloatPoint& corner : {CFloatPoint{0, 0}, CFloatPoint{width, 0},
                                      CFloatPoint{width, height}, CFloatPoint{0, height}})
        polygon->AddVertex(corner);
    return polygon;
}

// The members are declared in the order they depend on each other: the view needs the document and
// the proxy needs the view. The tool comes last, so it is destroyed first, while the others still
// exist.
class HatchingToolTest : public ::testing::Test {
protected:
    // The hatch lines are clipped with the shapes' crossing functions.
    static void SetUpTestSuite() { RegisterShapePrototypes(); }

    // Inserts at the document's own position and returns the location of the new shape, which Pick
    // and the removal below need.
    CShapeLocation Add(CCadShape* shape) {
        return CShapeLocation(document.Here(), nullptr).InsertShape(&document, shape);
    }
    // Selects directly by location, so a test does not depend on the pointer hitting the shape.
    void Pick(const CShapeLocation& location) { tool.AddSelection(&document, location, {}); }

    RecordingToolHost host;
    ToolTestDocument document;
    ToolImageView view{document};
    CScreenViewProxy proxy{&view, nullptr};
    CHatchingTool tool;
};

TEST_F(HatchingToolTest, PitchesAngleAndStyleOptions) {
    // A single record changes the first pitch and leaves the second at 1; two records set both.
    OptionValue one[] = {NumberRecord(4)};
    ASSERT_EQ(tool.SetValue(IDC_HATCH_PITCH, one, 1), 1);
    EXPECT_EQ(tool.GetPitch(), 4);
    EXPECT_EQ(tool.GetSecondPitch(), 1);
    OptionValue two[] = {NumberRecord(3), NumberRecord(0.5)};
    ASSERT_EQ(tool.SetValue(IDC_HATCH_PITCH, two, 2), 1);
    EXPECT_EQ(tool.GetSecondPitch(), 0.5);
    for (const double bad : {0.0, -1.0}) {
        OptionValue refused[] = {NumberRecord(bad)};
        EXPECT_EQ(tool.IsValidValue(IDC_HATCH_PITCH, refused, 1), 0) << bad;
        // The first number is good here, so the refusal must come from the second: both pitches
        // have to be positive.
        OptionValue secondBad[] = {NumberRecord(2), NumberRecord(bad)};
        EXPECT_EQ(tool.IsValidValue(IDC_HATCH_PITCH, secondBad, 2), 0) << bad;
    }
    // An angle may be negative, unlike a pitch.
    OptionValue angle[] = {NumberRecord(-30)};
    EXPECT_EQ(tool.IsValidValue(IDC_HATCH_ANGLE, angle, 1), 1);

    tool.SetInt(IDC_HATCH_TYPE, 3);
    // A negative index is ignored and the earlier choice of 3 stays.
    tool.SetInt(IDC_HATCH_TYPE, -1);
    EXPECT_EQ(tool.GetStyleIndex(), 3);
    tool.SetInt(IDC_HATCH_CONTLINE, 1);
    // The chain option acts through the select flags, so it has to set the bit and also take it
    // away again.
    EXPECT_NE(tool.GetSelectFlags() & SELECT_CHAIN, 0);
    tool.SetInt(IDC_HATCH_CONTLINE, 0);
    EXPECT_EQ(tool.GetSelectFlags() & SELECT_CHAIN, 0);
}

TEST_F(HatchingToolTest, BoundariesArePickedButTextsAndDimensionsAreNot) {
    const struct {
        const char* name;
        // Each row owns its shape. CanPickShape is asked directly, so none of them has to be in a
        // document.
        CObjectPtr<CCadShape> shape;
        int accepted;
    } rows[] = {
        {"line", CObjectPtr<CCadShape>(ToolTestDocument::MakeLine({0, 0}, {1, 1})), 1},
        {"polygon", CObjectPtr<CCadShape>(MakeRectangle(10, 10)), 1},
        {"text", CObjectPtr<CCadShape>(new CTextShape), 0},
        {"linear dimension", CObjectPtr<CCadShape>(new CSizeShape), 0},
        {"radius dimension", CObjectPtr<CCadShape>(new CRadiusShape), 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(tool.CanPickShape(row.shape.Get()), row.accepted) << row.name;
}

TEST_F(HatchingToolTest, RightClickHatchesThePickedOutlineAsOneUndoStep) {
    tool.RButtonDownAt(proxy, 0, {20, 10});
    EXPECT_EQ(host.menus.size(), 1u); // nothing picked: the ordinary menu

    Pick(Add(MakeRectangle(40, 20)));
    // The same click as before, but now something is picked: the menu count stays at 1 because the
    // click hatches and opens no second menu.
    tool.RButtonDownAt(proxy, 0, {20, 10});
    EXPECT_EQ(host.menus.size(), 1u);
    // The rectangle stays and the hatching is added behind it, which is why the group is looked up
    // at index 1.
    ASSERT_EQ(document.Shapes().size(), 2u);
    EXPECT_EQ(document.packs, 1);
    // The hatch lines are children of one group, so the undo step holds a single entry however
    // many lines there are.
    EXPECT_EQ(document.nodesInLastPack, 1);
    auto* group = dynamic_cast<CGroupShape*>(document.Shapes()[1]);
    ASSERT_NE(group, nullptr);
    EXPECT_GT(group->GetChildArray()->GetCount(), 0);
    EXPECT_TRUE(tool.IsPendingEmpty());
    EXPECT_EQ(tool.GetSelectMode(), 1);

    // A single line encloses nothing: no group, no undo step, and the edit is closed.
    Pick(Add(ToolTestDocument::MakeLine({0, 40}, {40, 40})));
    tool.RButtonDownAt(proxy, 0, {20, 40});
    // Rectangle, group and the new line make three. A fourth shape would mean that an empty
    // hatching was inserted.
    EXPECT_EQ(document.Shapes().size(), 3u);
    EXPECT_EQ(document.packs, 1);
    EXPECT_TRUE(tool.IsPendingShown());
    EXPECT_TRUE(tool.IsSelectionShown());
}

TEST_F(HatchingToolTest, ChainPickTakesTheWholeClosedChain) {
    // Four separate lines that share only their end points. The index wraps, so the last one runs
    // from (10,30) back to (10,10).
    const std::vector<CFloatPoint> corners{{10, 10}, {40, 10}, {40, 30}, {10, 30}};
    for (size_t i = 0; i < corners.size(); ++i)
        document.AddLine(corners[i], corners[(i + 1) % corners.size()]);
    // It starts at x = 60, 20 units from the nearest corner at x = 40, so following end points
    // cannot reach it.
    document.AddLine({60, 10}, {80, 10}); // not joined
    tool.SetInt(IDC_HATCH_CONTLINE, 1);
    // The click lands in the middle of the bottom line, which runs from x = 10 to 40. One click
    // has to give four picks out of five shapes.
    tool.ButtonDownAt(proxy, 0, {25, 10});
    tool.ButtonUpAt(proxy, 0, {25, 10});
    EXPECT_EQ(tool.GetPickCount(), 4);
}

TEST_F(HatchingToolTest, ReselectPicksOnlySavedShapesThatStillExist) {
    // The button command below carries no proxy, unlike the mouse calls, so the host is given one.
    host.currentProxy = &proxy;
    const CShapeLocation kept = Add(MakeRectangle(40, 20));
    const CShapeLocation removed = document.AddLine({0, 50}, {40, 50});
    Pick(kept);
    Pick(removed);
    // Both shapes are picked when the selection is cleared, and one is removed only afterwards.
    // The reselect therefore meets one entry that still exists and one that does not.
    tool.ClearSelection(1);
    CShapeLocation following;
    ASSERT_EQ(document.RemoveShape(following, removed), 1);

    // The tool gets its bar first, and the controls are looked up only after CreateBar.
    tool.SetOptionBar(tool.CreateOptionBar());
    CToolOptionDialogBar* bar = tool.GetOptionBar();
    bar->CreateBar(nullptr);
    auto* styles = dynamic_cast<CShapeStyleCombo*>(bar->FindControl(IDC_HATCH_TYPE));
    ASSERT_NE(styles, nullptr);
    // The combo must offer exactly the styles that can be reached by index, since its position is
    // used as the style index.
    EXPECT_EQ(styles->count(), GetHatchingStyleCount());
    EXPECT_EQ(styles->GetAttributeIndex(), -1);
    EXPECT_EQ(bar->OnCommand(IDC_HATCH_RESELECT, OPTION_NOTIFY_CLICKED), 1);
    ASSERT_EQ(tool.GetPickCount(), 1);
    EXPECT_EQ(tool.GetPickShape(0), kept.m_shape.Get());
}

TEST_F(HatchingToolTest, BrickHatchingShowsProgressPerJointSweep) {
    GetToolManager(); // the manager installs the progress hook
    int brick = -1;
    // The style is found by its class, so the test does not depend on its place in the list.
    for (int i = 0; i < GetHatchingStyleCount(); ++i) {
        CObjectPtr<CShapeStyle> style;
        GetHatchingStyleByIndex(i, style);
        if (dynamic_cast<CBrickHatchingStyle*>(style.Get()))
            brick = i;
    }
    // Stops here if there is no brick style: the tool ignores a negative index and would go on
    // with another style.
    ASSERT_GE(brick, 0);
    tool.SetInt(IDC_HATCH_TYPE, brick);
    Pick(Add(MakeRectangle(40, 20)));
    tool.RButtonDownAt(proxy, 0, {20, 10});
    ASSERT_EQ(document.Shapes().size(), 2u);

    // Folding keeps the check independent of how many steps a sweep takes: begin, step, step, end
    // becomes begin, steps, end.
    std::vector<std::string> sweeps; // the calls with the steps of each sweep folded
    for (const std::string& call : host.progress)
        if (call != "step" || sweeps.empty() || sweeps.back() != "steps")
            sweeps.push_back(call == "step" ? "steps" : call);
    // Two sweeps are expected, each closed before the next begins and each reporting at least one
    // step.
    EXPECT_EQ(sweeps, (std::vector<std::string>{"begin 0 100 1", "steps", "end", "begin 0 100 1",
                                                "steps", "end"}));
}

} // namespace
