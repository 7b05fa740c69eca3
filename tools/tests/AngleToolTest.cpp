// The angle dimension tool: its clicks, the fixed opening angle, the legs' inner ends and
// the text's place on the arc.

#include "tools/tests/ToolBaseTestSupport.h"

#include "core/Geometry.h"
#include "core/ScreenViewProxy.h"
#include "shapes/AngleShape.h"
#include "tools/AngleTool.h"
#include "tools/ToolTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// GoogleTest builds a new fixture for each test, so no click or option carries over. Members are
// constructed in declaration order: the view takes the document and the proxy takes the view's
// address, so keep them in this order.
class AngleToolTest : public ::testing::Test {
protected:
    // One step of the tool is a press and a release at the same point; the tests use DragAt for
    // moves between steps.
    void Click(const CFloatPoint& point) {
        tool.ButtonDownAt(proxy, 0, point);
        tool.ButtonUpAt(proxy, 0, point);
    }
    // Null when nothing is pending or the shape is of another class, so a test asserts on it
    // before its first use.
    CAngleShape* Pending() const { return dynamic_cast<CAngleShape*>(tool.GetPendingShape(0)); }

    ToolTestDocument document;
    ToolImageView view{document};
    CScreenViewProxy proxy{&view, nullptr};
    CAngleTool tool;
};

// The first click is the vertex, the next two give the legs at 0 and 90 degrees, and the fourth
// sets the radius, hypot(30, 30). Without centring, a fifth click places the text.
TEST_F(AngleToolTest, CentredFinishesAfterFourClicksAndFreeAfterFive) {
    const std::vector<CFloatPoint> clicks{{0, 0}, {10, 0}, {0, 20}, {30, 30}, {0, 30}};
    for (const bool centred : {true, false}) {
        SCOPED_TRACE(centred ? "centred" : "free");
        ToolTestDocument drawing;
        ToolImageView canvas(drawing);
        CScreenViewProxy drawingProxy(&canvas, nullptr);
        CAngleTool angle;
        angle.SetInt(IDC_ANGLE_CENTER, centred ? 1 : 0);
        const size_t needed = centred ? 4 : 5;
        for (size_t i = 0; i < needed; ++i) {
            // Checked before each press: nothing may enter the drawing until the last needed
            // click.
            EXPECT_TRUE(drawing.Shapes().empty());
            angle.ButtonDownAt(drawingProxy, 0, clicks[i]);
            angle.ButtonUpAt(drawingProxy, 0, clicks[i]);
        }
        ASSERT_EQ(drawing.Shapes().size(), 1u);
        EXPECT_EQ(drawing.packs, 1);
        EXPECT_EQ(angle.GetStateBits() & TOOL_STATE_GUIDE, 0);
        auto* shape = dynamic_cast<CAngleShape*>(drawing.Shapes()[0]);
        ASSERT_NE(shape, nullptr);
        EXPECT_DOUBLE_EQ(shape->GetStartAngle(), 0);
        EXPECT_DOUBLE_EQ(shape->GetEndAngle(), 90);
        EXPECT_NEAR(shape->GetRadius(), std::hypot(30, 30), 1e-9);
        // The fifth click, (0, 30), lies at 90 degrees, the end of the 0 to 90 sweep, hence
        // fraction 1. Centred text stays at 0.5.
        EXPECT_NEAR(shape->GetTextPos(), centred ? 0.5 : 1, 1e-9);
    }
}

TEST_F(AngleToolTest, BothLegsKeepTheirInnerEndsWhileTheRadiusChanges) {
    Click({0, 0});
    Click({10, 0});
    EXPECT_NE(tool.GetStateBits() & TOOL_STATE_GUIDE, 0);
    tool.DragAt(proxy, 0, {0, 20});
    ASSERT_NE(Pending(), nullptr);
    EXPECT_DOUBLE_EQ(Pending()->GetRadius(), 20);
    // A leg's length is the radius less the distance of its click from the vertex: 20 - 10 = 10.
    EXPECT_DOUBLE_EQ(Pending()->GetLeg(0), 10);
    // Dragging on to 25 before clicking at 20 shows that the click, not the last drag, fixes the
    // second inner end.
    tool.DragAt(proxy, 0, {0, 25});
    Click({0, 20});
    // Radius 5 lies inside both inner ends, so the leg lengths turn negative: 5 - 10 = -5 and 5 -
    // 20 = -15.
    for (const double radius : {30.0, 5.0}) {
        tool.DragAt(proxy, 0, {radius, 0});
        EXPECT_DOUBLE_EQ(Pending()->GetRadius(), radius);
        EXPECT_DOUBLE_EQ(radius - Pending()->GetLeg(0), 10);
        EXPECT_DOUBLE_EQ(radius - Pending()->GetLeg(1), 20);
    }
    EXPECT_EQ(tool.GetStateBits() & TOOL_STATE_GUIDE, 0);
}

// With a fixed opening of 45 degrees the second leg follows from the first, so no click is spent
// on it.
TEST_F(AngleToolTest, FixedAngleSetsTheSecondLegFromTheFirstPress) {
    OptionValue record;
    record.valid = 1;
    record.SetValue(45);
    ASSERT_EQ(tool.SetValue(IDC_ANGLE_VALUE, &record, 1), 1);
    tool.SetInt(IDC_ANGLE_FIXED, 1);
    tool.ButtonDownAt(proxy, 0, {0, 0});
    ASSERT_NE(Pending(), nullptr);
    EXPECT_DOUBLE_EQ(Pending()->GetStartAngle(), 0);
    EXPECT_DOUBLE_EQ(Pending()->GetEndAngle(), 45);
    EXPECT_DOUBLE_EQ(Pending()->GetRadius(), 0);
    tool.ButtonUpAt(proxy, 0, {0, 0});
    Click({0, 10});
    // The click at (0, 10) turns the first leg to 90 degrees, and 90 + 45 = 135. The drag that
    // follows changes the radius but not the angles.
    EXPECT_DOUBLE_EQ(Pending()->GetEndAngle(), 135);
    tool.DragAt(proxy, 0, {-20, 0});
    EXPECT_DOUBLE_EQ(Pending()->GetEndAngle(), 135);
    EXPECT_DOUBLE_EQ(Pending()->GetRadius(), 20);

    record.SetValue(-1);
    EXPECT_EQ(tool.IsValidValue(IDC_ANGLE_VALUE, &record, 1), 0);
    record.SetValue(0);
    EXPECT_EQ(tool.IsValidValue(IDC_ANGLE_VALUE, &record, 1), 1);
}

TEST_F(AngleToolTest, TextFractionAlongTheArc) {
    const struct {
        double start, end, pointer;
        double low, high;
    } rows[] = {
        {0, 90, 45, 0.5, 0.5},
        {350, 10, 5, 0.75, 0.75},
        {350, 10, 11, 1.0001, 1.1},    // just past END
        {350, 10, 349, -0.1, -0.0001}, // just before START
        {0, 0, 30, 0.5, 0.5},          // no sweep
        // Far-off and non-finite directions count in their turn (non-finite as 0).
        {1e20, 1e20, 30, 0.5, 0.5},
        {-1e300, -1e300, 30, 0.5, 0.5},
        {NAN, 90, 45, 0.5, 0.5},
        {-INFINITY, 90, 45, 0.5, 0.5},
        {0, INFINITY, 30, 0.5, 0.5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pointer);
        // From 350 to 10 the sweep is 20 degrees across zero: pointer 5 gives 15 / 20 = 0.75, 11
        // gives 21 / 20 = 1.05 and 349 gives -1 / 20 = -0.05. The result is not clamped to 0..1.
        const double t = CAngleShape::TextPosAt(row.start, row.end, row.pointer);
        EXPECT_GE(t, row.low - 1e-12);
        EXPECT_LE(t, row.high + 1e-12);
    }
}

TEST_F(AngleToolTest, TextIsPlacedByTheFifthClick) {
    // Centring must be off, or the fourth click would already finish the shape.
    tool.SetInt(IDC_ANGLE_CENTER, 0);
    for (const CFloatPoint& click :
         {CFloatPoint{0, 0}, CFloatPoint{10, 0}, CFloatPoint{0, 10}, CFloatPoint{20, 0}})
        Click(click);
    // The pointer is 1 from the vertex while the radius is 20: its direction alone decides the
    // fraction, about 17.19 / 90 = 0.19.
    tool.DragAt(proxy, 0, {std::cos(0.3), std::sin(0.3)});
    EXPECT_NEAR(Pending()->GetTextPos(), RadToDeg(0.3) / 90, 1e-9);
    const BuiltinToolInfo* info = FindBuiltinTool(ID_TOOL_ANGLE);
    ASSERT_NE(info, nullptr);
    EXPECT_NE(info->create, nullptr);
    tool.InitPrompts();
    EXPECT_EQ(tool.GetDrawPrompts().size(), 5u);
}

} // namespace
