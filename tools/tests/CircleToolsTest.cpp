// The constructions of the circle, ellipse and arc tools, driven through the tool base's
// paper-level input: each click is a press and a release at the same point.

#include "tools/tests/ToolBaseTestSupport.h"

#include "core/ScreenViewProxy.h"
#include "shapes/CircleArcShape.h"
#include "shapes/CircleShape.h"
#include "tools/ArcTool.h"
#include "tools/CircleTool.h"
#include "tools/EllipseTool.h"
#include "tools/ToolOption.h"
#include "tools/ToolOptionBar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs the circle, ellipse and arc tools on an in-memory drawing and checks the shapes they leave
// there. The main test walks a table of cases: it sets the options on a new tool, clicks through
// the points and hands the resulting shape to one comparison helper. Nothing may reach the drawing
// before the last click, and the tool must be back at its first step afterwards. The other tests
// look at the pending shape between clicks, the base point, which option values are accepted, and
// the options with their bars.
OptionValue Number(double value) {
    OptionValue record;
    record.SetValue(value);
    record.valid = 1;
    return record;
}

// An option value together with the check that makes it count. The value is what a user would
// type: lengths are in paper units, so 50 at scale 0.02 gives a radius of 1, flatness is in
// percent and angles are in degrees.
struct Fixed {
    int valueId;
    int checkId;
    double value;
};

// The members are built in the order they are declared and destroyed in reverse. The view needs
// the document and the proxy needs the view's address, so this order must stay.
struct Drawing {
    explicit Drawing(double paperScale = 1) : document(paperScale) {}

    ToolTestDocument document;
    ToolImageView view{document};
    CScreenViewProxy proxy{&view, nullptr};
};

// Press and release use the same point and no key flags, so the tool sees neither a drag nor a
// modifier key.
void Click(CCadTool& tool, CScreenViewProxy& proxy, const CFloatPoint& point) {
    tool.ButtonDownAt(proxy, 0, point);
    tool.ButtonUpAt(proxy, 0, point);
}

using ToolFactory = std::function<std::unique_ptr<CCadTool>()>;

// Returns a factory, not a tool, so that each table row can build its own instance and no option
// or pending shape carries over from one row to the next.
template <class Tool>
ToolFactory Make() {
    return [] { return std::make_unique<Tool>(); };
}

// What the construction leaves in the drawing: nothing, a circle or an arc.
struct Expected {
    // An ellipse is also expected as Circle: the ellipse tools produce a CCircleShape whose
    // flatness differs from 1.
    enum Kind { None, Circle, Arc } kind;
    CFloatPoint centre;
    double radius = 0;
    // Ratio of the second radius to the first. The three-click ellipse has radius 20 and a last
    // click 5 away from the axis, which gives 5 / 20 = 0.25.
    double flatness = 1;
    double angle = 0;
    // Both angles are in degrees, are compared for arcs only and are not reduced to 0..360: an arc
    // 90 wide about the direction 30 is expected as -15 to 75.
    double start = 0;
    double end = 0;
    int flag = 0;
};

// The table fills this by position, so a change in the order of the fields has to be made in each
// row as well.
struct Construction {
    const char* name;
    ToolFactory make;
    // Drawing units per paper unit. It scales fixed lengths but neither the clicked points nor
    // angles: at 0.5 a fixed radius of 8 becomes 4, while the fixed 90 and 45 still give an arc
    // from 90 to 135.
    double paperScale;
    // Each value fixed here can save a click. The free circle arc takes four clicks (centre,
    // radius, start, end), two with angle and width fixed, and one when the radius is fixed too.
    std::vector<Fixed> fixed;
    // Options that are plain on/off switches. With IDC_ARC_CENTERBASE the angle is the middle of
    // the arc, so angle 30 and width 60 give 0 to 60; without it the angle is the start and the
    // same values give 30 to 90.
    std::vector<int> switches;
    std::vector<CFloatPoint> clicks; // the last one finishes
    Expected expected;
};

// Any kind other than Circle is treated as an arc, so the caller has to deal with None first. A
// failed ASSERT here leaves only this helper, and the calling test goes on.
void ExpectShape(const CCadShape* shape, const Expected& e) {
    // Circles and arcs both carry an ellipse record, so one set of comparisons below serves both.
    // The pointer refers into the shape and is valid only while the shape lives.
    const EllipseRecord* ellipse = nullptr;
    if (e.kind == Expected::Circle) {
        const auto* circle = dynamic_cast<const CCircleShape*>(shape);
        ASSERT_NE(circle, nullptr);
        ellipse = &circle->GetEllipse();
    } else {
        const auto* arc = dynamic_cast<const CCircleArcShape*>(shape);
        ASSERT_NE(arc, nullptr);
        ellipse = &arc->GetArc().ellipse;
        EXPECT_NEAR(arc->GetStartAngle(), e.start, 1e-9);
        EXPECT_NEAR(arc->GetEndAngle(), e.end, 1e-9);
        EXPECT_EQ(arc->GetFlag(), e.flag);
    }
    EXPECT_NEAR(ellipse->centre.x, e.centre.x, 1e-9);
    EXPECT_NEAR(ellipse->centre.y, e.centre.y, 1e-9);
    EXPECT_NEAR(ellipse->radius, e.radius, 1e-9);
    EXPECT_NEAR(ellipse->flatness, e.flatness, 1e-9);
    EXPECT_NEAR(ellipse->angle, e.angle, 1e-9);
}

// The point is an offset from the origin, so it gives the wanted direction only in rows whose
// centre is (0, 0). Polar(7, 90) is (0, 7) up to rounding, which the 1e-9 tolerance absorbs.
CFloatPoint Polar(double length, double degrees) {
    const double radians = degrees * std::acos(-1.0) / 180;
    return {length * std::cos(radians), length * std::sin(radians)};
}

TEST(CircleTools, ConstructionsFinishAtTheirLastClick) {
    using E = Expected;
    // The three points form a right angle at (0, 0), so the side from (10, 0) to (0, 10) is the
    // diameter: sqrt(200) / 2 = sqrt(50).
    const double r50 = std::sqrt(50.0);
    // Fixed-radius circles through two points: 26 at scale 0.5 is 13, half the chord is 12, so the
    // centre lies sqrt(169 - 144) = 5 off the chord, on the third click's side: (12, -5). A radius
    // of 3 cannot span half a chord of 5, and the centre is then expected 3 off the chord's
    // middle. Collinear clicks give the circle whose diameter is the first two points. In the free
    // arc about the middle the last direction is the whole width: middle 90 and pointer 270 give
    // 90 - 135 = -45 to 225.
    const Construction cases[] = {
        {"circle, radius 50 fixed at 1:50",
         Make<CCircleTool>(),
         0.02,
         {{IDC_RADIUS, IDC_RADIUS_CHECK, 50}},
         {},
         {{10, 10}},
         {E::Circle, {10, 10}, 1}},
        {"circle, two clicks",
         Make<CCircleTool>(),
         1,
         {},
         {},
         {{1, 1}, {4, 5}},
         {E::Circle, {1, 1}, 5}},
        {"circle, zero radius is dropped",
         Make<CCircleTool>(),
         1,
         {},
         {},
         {{1, 1}, {1, 1}},
         {E::None}},
        {"three-point circle",
         Make<C3PCircleTool>(),
         1,
         {},
         {},
         {{0, 0}, {10, 0}, {0, 10}},
         {E::Circle, {5, 5}, r50}},
        {"three-point circle, collinear points",
         Make<C3PCircleTool>(),
         1,
         {},
         {},
         {{0, 0}, {10, 0}, {20, 0}},
         {E::Circle, {5, 0}, 5}},
        {"three-point circle, radius shorter than half the chord",
         Make<C3PCircleTool>(),
         1,
         {{IDC_RADIUS, IDC_RADIUS_CHECK, 3}},
         {},
         {{0, 0}, {10, 0}, {5, 5}},
         {E::Circle, {5, 3}, 3}},
        {"three-point circle, fixed radius, centre on the third point's side",
         Make<C3PCircleTool>(),
         0.5,
         {{IDC_RADIUS, IDC_RADIUS_CHECK, 26}},
         {},
         {{0, 0}, {24, 0}, {12, -1}},
         {E::Circle, {12, -5}, 13}},
        {"three-point circle, fixed radius through one point clicked twice",
         Make<C3PCircleTool>(),
         1,
         {{IDC_RADIUS, IDC_RADIUS_CHECK, 5}},
         {},
         {{0, 0}, {0, 0}, {10, 10}},
         {E::Circle, {-5 / std::sqrt(2.0), 5 / std::sqrt(2.0)}, 5}},
        {"three-point arc over the top",
         Make<C3PArcTool>(),
         1,
         {},
         {},
         {{10, 0}, {-10, 0}, {0, 10}},
         {E::Arc, {0, 0}, 10, 1, 0, 0, 180}},
        {"three-point arc underneath, as a sector",
         Make<C3PArcTool>(),
         1,
         {},
         {IDC_ARC_FAN},
         {{10, 0}, {-10, 0}, {0, -10}},
         {E::Arc, {0, 0}, 10, 1, 0, 180, 0, kArcFlagFan}},
        {"ellipse, both radii fixed at 1:2",
         Make<CEllipseTool>(),
         0.5,
         {{IDC_ELLIPSE_RX, IDC_ELLIPSE_RX_CHECK, 20}, {IDC_ELLIPSE_RY, IDC_ELLIPSE_RY_CHECK, 10}},
         {},
         {{3, 4}},
         {E::Circle, {3, 4}, 10, 0.5}},
        {"ellipse, three clicks",
         Make<CEllipseTool>(),
         1,
         {},
         {},
         {{0, 0}, {20, 0}, {7, -5}},
         {E::Circle, {0, 0}, 20, 0.25}},
        {"ellipse, RX fixed skips the radius click",
         Make<CEllipseTool>(),
         1,
         {{IDC_ELLIPSE_RX, IDC_ELLIPSE_RX_CHECK, 20}},
         {},
         {{0, 0}, {3, 15}},
         {E::Circle, {0, 0}, 20, 0.75}},
        {"ellipse, RY fixed finishes at the radius click",
         Make<CEllipseTool>(),
         1,
         {{IDC_ELLIPSE_RY, IDC_ELLIPSE_RY_CHECK, 5}},
         {},
         {{0, 0}, {0, 20}},
         {E::Circle, {0, 0}, 20, 0.25}},
        {"two-point ellipse",
         Make<C2PEllipseTool>(),
         1,
         {},
         {},
         {{0, 0}, {40, 10}},
         {E::Circle, {20, 5}, 20, 0.25}},
        {"two-point ellipse, vertical drag is dropped",
         Make<C2PEllipseTool>(),
         1,
         {},
         {},
         {{0, 0}, {0, 10}},
         {E::None}},
        {"angle ellipse, all fixed",
         Make<CAngleEllipseTool>(),
         1,
         {{IDC_RADIUS, IDC_RADIUS_CHECK, 10},
          {IDC_ELLIPSE_FLAT, IDC_ELLIPSE_FLAT_CHECK, 50},
          {IDC_ELLIPSE_TILT, IDC_ELLIPSE_TILT_CHECK, 30}},
         {},
         {{1, 2}},
         {E::Circle, {1, 2}, 10, 0.5, 30}},
        {"angle ellipse, tilt fixed",
         Make<CAngleEllipseTool>(),
         1,
         {{IDC_ELLIPSE_TILT, IDC_ELLIPSE_TILT_CHECK, 30}},
         {},
         {{0, 0}, {10, 0}, {3, -5}},
         {E::Circle, {0, 0}, 10, 0.5, 30}},
        {"angle ellipse, radius fixed, tilt from the pointer",
         Make<CAngleEllipseTool>(),
         1,
         {{IDC_RADIUS, IDC_RADIUS_CHECK, 10}},
         {},
         {{0, 0}, {0, 2.5}, {-4, 4}},
         {E::Circle, {0, 0}, 10, 0.25, 135}},
        {"circle arc, angle and width fixed about the middle",
         Make<CCircleArcTool>(),
         1,
         {{IDC_ARC_ANGLE, IDC_ARC_ANGLE_CHECK, 30}, {IDC_ARC_WIDTH, IDC_ARC_WIDTH_CHECK, 60}},
         {IDC_ARC_CENTERBASE},
         {{0, 0}, {10, 0}},
         {E::Arc, {0, 0}, 10, 1, 0, 0, 60}},
        {"circle arc, angle and width fixed from the start",
         Make<CCircleArcTool>(),
         1,
         {{IDC_ARC_ANGLE, IDC_ARC_ANGLE_CHECK, 30}, {IDC_ARC_WIDTH, IDC_ARC_WIDTH_CHECK, 60}},
         {},
         {{0, 0}, {10, 0}},
         {E::Arc, {0, 0}, 10, 1, 0, 30, 90}},
        {"circle arc, negative width",
         Make<CCircleArcTool>(),
         1,
         {{IDC_ARC_ANGLE, IDC_ARC_ANGLE_CHECK, 30}, {IDC_ARC_WIDTH, IDC_ARC_WIDTH_CHECK, -60}},
         {},
         {{0, 0}, {10, 0}},
         {E::Arc, {0, 0}, 10, 1, 0, -30, 30}},
        {"circle arc, all fixed, one click, sector at 1:2",
         Make<CCircleArcTool>(),
         0.5,
         {{IDC_RADIUS, IDC_RADIUS_CHECK, 8},
          {IDC_ARC_ANGLE, IDC_ARC_ANGLE_CHECK, 90},
          {IDC_ARC_WIDTH, IDC_ARC_WIDTH_CHECK, 45}},
         {IDC_ARC_FAN},
         {{5, 5}},
         {E::Arc, {5, 5}, 4, 1, 0, 90, 135, kArcFlagFan}},
        {"circle arc, free, about the middle: the last direction is the width",
         Make<CCircleArcTool>(),
         1,
         {},
         {IDC_ARC_CENTERBASE},
         {{0, 0}, {10, 0}, Polar(5, 30), Polar(7, 90)},
         {E::Arc, {0, 0}, 10, 1, 0, -15, 75}},
        {"circle arc, free, pointer past 180 degrees about the middle",
         Make<CCircleArcTool>(),
         1,
         {},
         {IDC_ARC_CENTERBASE},
         {{0, 0}, {10, 0}, Polar(5, 90), Polar(7, 270)},
         {E::Arc, {0, 0}, 10, 1, 0, -45, 225}},
        {"circle arc, free, from start to end",
         Make<CCircleArcTool>(),
         1,
         {},
         {},
         {{0, 0}, {10, 0}, {0, 3}, {-3, 0}},
         {E::Arc, {0, 0}, 10, 1, 0, 90, 180}},
        {"circle arc, radius and width fixed",
         Make<CCircleArcTool>(),
         1,
         {{IDC_RADIUS, IDC_RADIUS_CHECK, 6}, {IDC_ARC_WIDTH, IDC_ARC_WIDTH_CHECK, 20}},
         {},
         {{0, 0}, {0, -3}},
         {E::Arc, {0, 0}, 6, 1, 0, 270, 290}},
    };
    for (const Construction& c : cases) {
        SCOPED_TRACE(c.name);
        // A new drawing for each row lets the checks below count shapes and packs from zero.
        Drawing canvas(c.paperScale);
        const std::unique_ptr<CCadTool> tool = c.make();
        for (const Fixed& f : c.fixed) {
            OptionValue record = Number(f.value);
            // The value has to be accepted before its check is switched on. An ASSERT directly in
            // the test body ends the whole test, so the rows after a failing one are not run.
            ASSERT_EQ(tool->SetValue(f.valueId, &record, 1), 1);
            tool->SetInt(f.checkId, 1);
        }
        for (int id : c.switches)
            tool->SetInt(id, 1);
        // Writing i + 1 < size() rather than i < size() - 1 avoids unsigned wrap-around for an
        // empty list. With a single click the loop does nothing and that click finishes the shape.
        for (size_t i = 0; i + 1 < c.clicks.size(); ++i)
            Click(*tool, canvas.proxy, c.clicks[i]);
        ASSERT_TRUE(canvas.document.Shapes().empty());
        // The first click already creates the pending shape, so it is missing here only in rows
        // whose sole click is still to come.
        ASSERT_EQ(tool->IsPendingEmpty(), c.clicks.size() == 1);
        Click(*tool, canvas.proxy, c.clicks.back());

        // These three checks also hold for constructions that are dropped: the tool has to be
        // ready for the next shape whether or not this one was kept.
        EXPECT_TRUE(tool->IsPendingEmpty());
        EXPECT_EQ(tool->GetStepCount(), 0);
        EXPECT_EQ(tool->GetStateBits() & TOOL_STATE_GUIDE, 0);
        const std::vector<CCadShape*> shapes = canvas.document.Shapes();
        // Constructions of zero size leave no shape: two clicks on the same point, or a two-point
        // ellipse dragged straight up, whose horizontal radius is 0.
        if (c.expected.kind == Expected::None) {
            EXPECT_TRUE(shapes.empty());
            continue;
        }
        ASSERT_EQ(shapes.size(), 1u);
        ExpectShape(shapes[0], c.expected);
        // The finished shape must arrive as a single pack.
        EXPECT_EQ(canvas.document.packs, 1);
    }
}

// Between the clicks the shape follows the pointer; for the angle tools the guide runs from
// the centre to the pointer.
TEST(CircleTools, ShapesFollowThePointerBetweenClicks) {
    Drawing canvas;
    CCircleArcTool arc;
    Click(arc, canvas.proxy, {0, 0});
    Click(arc, canvas.proxy, {10, 0});
    // With centre and radius given, the pointer now sets the start angle: (0, 4) lies in the
    // direction 90.
    arc.DragAt(canvas.proxy, 0, {0, 4});
    EXPECT_NE(arc.GetStateBits() & TOOL_STATE_GUIDE, 0);
    Click(arc, canvas.proxy, {0, 4});
    // The start is fixed at 90 by the click before. The pointer at (-2, -2) lies in the direction
    // 225, so the pending arc runs from 90 to 225 whatever the pointer's distance from the centre.
    arc.DragAt(canvas.proxy, 0, {-2, -2});
    const auto* pending = dynamic_cast<const CCircleArcShape*>(arc.GetPendingShape(0));
    ASSERT_NE(pending, nullptr);
    EXPECT_NEAR(pending->GetStartAngle(), 90, 1e-9);
    EXPECT_NEAR(pending->GetEndAngle(), 225, 1e-9);

    CCircleTool circle;
    Click(circle, canvas.proxy, {1, 1});
    // The pointer is 3 above the centre (1, 1), so the pending radius is 3.
    circle.DragAt(canvas.proxy, 0, {1, 4});
    EXPECT_NEAR(dynamic_cast<const CCircleShape*>(circle.GetPendingShape(0))->GetRadius(), 3, 1e-9);
}

// Angle snapping and relative input start from the centre, not from the last click.
TEST(CircleTools, CentredToolsTakeTheCentreAsTheBasePoint) {
    Drawing canvas;
    const CFloatPoint centre{5, 5}, radiusPoint{25, 5};
    // After centre and radius the ellipse still needs its flatness, so it is in mid-construction
    // and its base point has to be the centre, not the radius click.
    CEllipseTool ellipse;
    Click(ellipse, canvas.proxy, centre);
    Click(ellipse, canvas.proxy, radiusPoint);
    EXPECT_EQ(ellipse.GetBasePoint(), centre);
    CCircleArcTool arc;
    Click(arc, canvas.proxy, centre);
    Click(arc, canvas.proxy, radiusPoint);
    EXPECT_EQ(arc.GetBasePoint(), centre);
    // The second click completes this circle, so the base point is that last click again and no
    // longer the centre.
    CCircleTool circle;
    Click(circle, canvas.proxy, centre);
    Click(circle, canvas.proxy, radiusPoint);
    EXPECT_EQ(circle.GetBasePoint(), radiusPoint);
}

TEST(CircleTools, RadiiMustBePositiveFlatnessNotNegativeAnglesAnything) {
    CCircleTool circle;
    CEllipseTool ellipse;
    CAngleEllipseTool angleEllipse;
    CCircleArcTool arc;
    // The table points at the four tools above, so a value accepted in one row is still stored
    // when a later row uses the same tool.
    const struct {
        CCadTool* tool;
        int id;
        double value;
        int valid;
    } cases[] = {
        {&circle, IDC_RADIUS, 0, 0},
        {&circle, IDC_RADIUS, 0.5, 1},
        {&ellipse, IDC_ELLIPSE_RX, -1, 0},
        {&ellipse, IDC_ELLIPSE_RY, 0, 0},
        {&angleEllipse, IDC_ELLIPSE_FLAT, 0, 1},
        {&angleEllipse, IDC_ELLIPSE_FLAT, -1, 0},
        {&angleEllipse, IDC_ELLIPSE_TILT, -30, 1},
        {&arc, IDC_ARC_WIDTH, -60, 1},
        {&arc, IDC_ARC_ANGLE, 400, 1},
        {&arc, IDC_ELLIPSE_FLAT, 50, 0},
    };
    for (const auto& c : cases) {
        OptionValue record = Number(c.value);
        // The check and the setter must give the same answer, so that a value reported as invalid
        // can never be stored. The last row is refused although 50 is a possible flatness, because
        // the arc tool declares no such option.
        EXPECT_EQ(c.tool->IsValidValue(c.id, &record, 1), c.valid) << c.id << " " << c.value;
        EXPECT_EQ(c.tool->SetValue(c.id, &record, 1), c.valid) << c.id << " " << c.value;
        // A record not marked valid is refused whatever number it holds, including the numbers
        // just accepted.
        record.valid = 0;
        EXPECT_EQ(c.tool->IsValidValue(c.id, &record, 1), 0) << c.id << " " << c.value;
    }
    // The flatness rows set 0 first and then try -1. Reading back 0 shows that zero was stored and
    // that the refused value did not replace it.
    OptionValue stored;
    ASSERT_EQ(angleEllipse.GetValue(IDC_ELLIPSE_FLAT, &stored, 1), 1);
    EXPECT_EQ(stored.GetValue(), 0);
}

// Each tool declares its options in order, with their defaults, on controls its bar has.
TEST(CircleTools, OptionsAndTheirBars) {
    const struct {
        ToolFactory make;
        // The position in this list is the option's index in the tool, so the order is tested as
        // well as the names.
        std::vector<std::string> names;
        int valueId;
        double defaultValue;
    } cases[] = {
        {Make<CCircleTool>(), {"RADIUS"}, IDC_RADIUS, 100},
        {Make<C3PCircleTool>(), {"RADIUS"}, IDC_RADIUS, 100},
        {Make<CEllipseTool>(), {"RX", "RY"}, IDC_ELLIPSE_RY, 100},
        {Make<CAngleEllipseTool>(), {"RADIUS", "FLAT", "ANGLE"}, IDC_ELLIPSE_FLAT, 100},
        {Make<CCircleArcTool>(),
         {"RADIUS", "ANGLE", "ANGLEWIDTH", "CENTERBASE", "FAN"},
         IDC_RADIUS,
         10},
        {Make<C3PArcTool>(), {"RADIUS", "FAN"}, IDC_RADIUS, 100},
    };
    for (const auto& c : cases) {
        const std::unique_ptr<CCadTool> tool = c.make();
        SCOPED_TRACE(tool->GetToolName());
        const COptionBarTemplate* bar = FindOptionBarTemplate(tool->GetOptionDialogId());
        ASSERT_NE(bar, nullptr);
        // An id of 0 means that the option has no such control and counts as present; other ids
        // must be found among the template's controls.
        auto onBar = [bar](int id) {
            return id == 0 || std::ranges::any_of(bar->controls, [id](const COptionBarControl& c) {
                       return c.id == id;
                   });
        };
        // This has to stop the test, because the loop below uses the option index to read c.names
        // and would run past its end if the tool had more options.
        ASSERT_EQ(tool->GetOptionCount(), int(c.names.size()));
        for (int i = 0; i < tool->GetOptionCount(); ++i) {
            const CToolOptionInfo* option = tool->GetOption(i);
            EXPECT_EQ(option->GetName(), c.names[size_t(i)]);
            EXPECT_TRUE(onBar(option->GetValueId())) << option->GetName();
            EXPECT_TRUE(onBar(option->GetCheckId())) << option->GetName();
            // An option without a check is itself the switch, so its value id is asked instead.
            // Starting from -1 makes the test fail if GetInt reports success without writing a
            // result. Switches and checks must start off.
            int fixed = -1;
            if (tool->GetInt(option->GetCheckId() ? option->GetCheckId() : option->GetValueId(),
                             &fixed))
                EXPECT_EQ(fixed, 0) << option->GetName();
        }
        OptionValue value;
        ASSERT_EQ(tool->GetValue(c.valueId, &value, 1), 1);
        EXPECT_EQ(value.GetValue(), c.defaultValue);
    }
    // The two-point ellipse has no option bar, so it cannot be a row above, where each tool must
    // have a template.
    EXPECT_EQ(C2PEllipseTool().GetOptionDialogId(), 0);
}

} // namespace
