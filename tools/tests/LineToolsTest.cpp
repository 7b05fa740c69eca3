// The constructions of the line, polygon and rectangle tools, driven through the tool base's
// input at paper level (press, move, release) or, where snapping and constraints matter,
// at pixel level.

#include "tools/tests/ToolBaseTestSupport.h"

#include "core/Geometry.h"
#include "core/ScreenViewProxy.h"
#include "core/SnapPoint.h"
#include "shapes/CircleShape.h"
#include "shapes/PolygonShape.h"
#include "tools/LineTool.h"
#include "tools/PolygonTool.h"
#include "tools/RectTool.h"
#include "tools/ToolOption.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Points = std::vector<CFloatPoint>;

// The end points of a line, or the vertices of a polygon.
Points PointsOf(const CCadShape& shape) {
    // A polygon gives its stored vertices, without repeating the first for a closed one. Other
    // shapes are read through handles 0 and 1, which suits lines only.
    if (const auto* polygon = dynamic_cast<const CPolygonShape*>(&shape))
        return polygon->GetVertices();
    Points ends(2);
    shape.GetHandlePoint(nullptr, 0, ends[0]);
    shape.GetHandlePoint(nullptr, 1, ends[1]);
    return ends;
}

// The sizes are compared first because the loop indexes both lists. A fatal failure leaves only
// this helper, and the calling test goes on. The tolerance absorbs rounding from sines and
// cosines.
void ExpectPoints(const Points& actual, const Points& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-9) << "point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-9) << "point " << i;
    }
}

// The valid mark matters: a record without it is refused whatever its number, as the validity test
// below shows.
OptionValue Number(double value) {
    OptionValue record;
    record.SetValue(value);
    record.valid = 1;
    return record;
}

// A number typed into a value control with its box ticked, as the option bar hands it over.
void FixValue(CCadTool& tool, int valueId, int checkId, double value) {
    // Follows the order of real input: the value is checked, then stored, then its box is ticked.
    // Storing a value alone does not constrain anything.
    OptionValue record = Number(value);
    ASSERT_EQ(tool.IsValidValue(valueId, &record, 1), 1);
    ASSERT_EQ(tool.SetValue(valueId, &record, 1), 1);
    tool.SetInt(checkId, 1);
}

// A document of one layer with a view on it.
struct Drawing {
    // The scale is paper size over drawing size: 0.5 is 1:2, so a length of 50 is drawn 25 long.
    explicit Drawing(double paperScale = 1) : document(paperScale) {}

    ToolTestDocument document;
    ToolImageView view{document};
    CScreenViewProxy proxy{&view, nullptr};
};

// The drawing is held as one member, and the two references give the tests short names for its
// parts. They are declared after it because they bind to its members.
class LineTools : public ::testing::Test {
protected:
    // The snap mode is static and shared by the tools, so a test that changes it must not pass the
    // change on.
    ~LineTools() override { CCadTool::SetSnapMode(m_savedSnapMode); }

    // Paper-level input, without snapping.
    void Press(CCadTool& tool, const CFloatPoint& point, unsigned flags = 0) {
        tool.ButtonDownAt(proxy, flags, point);
    }
    void Move(CCadTool& tool, const CFloatPoint& point, unsigned flags = 0) {
        tool.DragAt(proxy, flags, point);
    }
    void Release(CCadTool& tool, const CFloatPoint& point, unsigned flags = 0) {
        tool.ButtonUpAt(proxy, flags, point);
    }
    // A press and a release at one point with no move between them, for steps that do not depend
    // on dragging.
    void Click(CCadTool& tool, const CFloatPoint& point, unsigned flags = 0) {
        Press(tool, point, flags);
        Release(tool, point, flags);
    }
    // Copies the points out, so the result stays usable whatever happens to the document
    // afterwards.
    std::vector<Points> Committed() const {
        std::vector<Points> shapes;
        for (const CCadShape* shape : document.Shapes())
            shapes.push_back(PointsOf(*shape));
        return shapes;
    }

    // Read while the fixture is built, before a test body can change the mode.
    int m_savedSnapMode = CCadTool::GetSnapMode();
    Drawing m_drawing;
    ToolTestDocument& document = m_drawing.document;
    CScreenViewProxy& proxy = m_drawing.proxy;
};

TEST_F(LineTools, LineRunsFromTheEndOfTheFirstDragToTheSecondClick) {
    const CFloatPoint a{10, 10}, b{20, 15}, c{40, 30};
    CLineTool tool;
    // The first point is where the button is released, not where it was pressed: a is given up and
    // the line starts at b.
    Press(tool, a);
    Move(tool, b);
    Release(tool, b);
    ASSERT_EQ(tool.GetStepCount(), 1);
    // After the first step both ends lie on b, and the second end follows the pointer from there.
    ExpectPoints(PointsOf(*tool.GetPendingShape(0)), {b, b});
    Press(tool, c);
    // The press already moves the end to c; the release is what commits the line.
    ExpectPoints(PointsOf(*tool.GetPendingShape(0)), {b, c});
    Release(tool, c);

    ASSERT_EQ(Committed().size(), 1u);
    ExpectPoints(Committed()[0], {b, c});
    EXPECT_EQ(document.packs, 1);
    EXPECT_EQ(tool.GetStepCount(), 0);
    EXPECT_TRUE(tool.IsPendingEmpty());
}

// The constraints act on the pointer before the step sees it: the pixel path runs them.
TEST_F(LineTools, ConstraintsPlaceTheEndPointWhereverThePointerIs) {
    // Snapping is off so that the pointer reaches the constraints exactly where the pixels put it.
    CCadTool::SetSnapMode(0);
    struct Case {
        const char* name;
        double paperScale;
        double length; // 0: not fixed
        double angle;  // NaN: not fixed
        bool xy;
        QPoint pointer; // pixels from the start point
        CFloatPoint endOffset;
    };
    // NaN marks a free angle because 0 is a usable angle. It compares unequal even to itself,
    // hence the isnan tests below.
    const double free = std::nan("");
    const double r30 = DegToRad(30);
    // Length 50 at 1:2 is 25 on paper; at 30 degrees that is an offset of about (21.65, 12.5). The
    // first two rows expect the same end from very different pointers. The XY rows leave their
    // offset at zero, as their end point is worked out from the pointer.
    const Case cases[] = {
        {"length 50 and angle 30 at 1:2",
         0.5,
         50,
         30,
         false,
         {70, -13},
         {25 * std::cos(r30), 25 * std::sin(r30)}},
        {"the same, pointer far off the direction",
         0.5,
         50,
         30,
         false,
         {20, -90},
         {25 * std::cos(r30), 25 * std::sin(r30)}},
        {"XY at equal distances is vertical", 1, 0, free, true, {30, -30}, {0, 0}},
        {"XY nearer horizontal", 1, 0, free, true, {40, -10}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drawing canvas(c.paperScale);
        ToolTestDocument& scaled = canvas.document;
        CScreenViewProxy& scaledProxy = canvas.proxy;
        CLineTool tool;
        if (c.length > 0)
            FixValue(tool, IDC_SEGMENT_LENGTH, IDC_SEGMENT_LENGTH_CHECK, c.length);
        if (!std::isnan(c.angle))
            FixValue(tool, IDC_SEGMENT_ANGLE, IDC_SEGMENT_ANGLE_CHECK, c.angle);
        tool.SetInt(IDC_LINE_XY, c.xy ? 1 : 0);

        const QPoint start(100, 150);
        const QPoint end = start + c.pointer;
        tool.OnLButtonDown(scaledProxy, MK_LBUTTON, start.x(), start.y());
        tool.OnLButtonUp(scaledProxy, 0, start.x(), start.y());
        // With length and angle both fixed, the end point is fully determined and there is no
        // guide left to show.
        if (c.length > 0 && !std::isnan(c.angle)) {
            EXPECT_TRUE(tool.GetSnapShape(&scaled).IsNull());
        }
        tool.OnLButtonDown(scaledProxy, MK_LBUTTON, end.x(), end.y());
        tool.OnLButtonUp(scaledProxy, 0, end.x(), end.y());

        ASSERT_EQ(scaled.Shapes().size(), 1u);
        const Points line = PointsOf(*scaled.Shapes()[0]);
        // The pixels are converted by the same proxy the tool uses, so the expected points do not
        // depend on the view's zoom or origin.
        const CFloatPoint from = scaledProxy.LPToPaper(start);
        const CFloatPoint pointer = scaledProxy.LPToPaper(end);
        CFloatPoint expected = from + c.endOffset;
        if (c.xy) {
            const CFloatPoint d = pointer - from;
            // The comparison is strict, so equal distances go to vertical: a pointer (30,-30) away
            // keeps the start's x. At (40,-10) the horizontal distance is larger and the start's y
            // is kept.
            expected = std::fabs(d.y) < std::fabs(d.x) ? CFloatPoint{pointer.x, from.y}
                                                       : CFloatPoint{from.x, pointer.y};
        }
        ExpectPoints(line, {from, expected});
    }
}

TEST_F(LineTools, GuideShapeFollowsWhatIsFixed) {
    const CFloatPoint a{10, 10}, p{30, 10};
    CLineTool tool;
    Click(tool, a);
    Move(tool, p);
    EXPECT_TRUE(tool.GetSnapShape(&document).IsNull());

    FixValue(tool, IDC_SEGMENT_LENGTH, IDC_SEGMENT_LENGTH_CHECK, 40);
    // The returned pointer is kept for the whole check, since circle below is only a plain pointer
    // into the same object.
    const CObjectPtr<CCadShape> circleGuide = tool.GetSnapShape(&document);
    const auto* circle = dynamic_cast<const CCircleShape*>(circleGuide.Get());
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->GetCenterPoint(), a);
    EXPECT_DOUBLE_EQ(circle->GetRadius(), 40);

    // The length is released before the angle is fixed, because with both fixed there would be no
    // guide at all.
    tool.SetInt(IDC_SEGMENT_LENGTH_CHECK, 0);
    FixValue(tool, IDC_SEGMENT_ANGLE, IDC_SEGMENT_ANGLE_CHECK, 0);
    const CObjectPtr<CCadShape> lineGuide = tool.GetSnapShape(&document);
    ASSERT_NE(dynamic_cast<const CLineShape*>(lineGuide.Get()), nullptr);
    // At angle 0 the guide runs from a along the x axis for 40 units, past the pointer at x = 30.
    ExpectPoints(PointsOf(*lineGuide), {a, {50, 10}});
}

TEST_F(LineTools, LengthMustBePositiveAndAnglesAnyNumber) {
    CLineTool line;
    CRectTool rect;
    const struct {
        CCadTool* tool;
        int id;
        double value;
        int valid;
    } cases[] = {
        {&line, IDC_SEGMENT_LENGTH, 0, 0},   {&line, IDC_SEGMENT_LENGTH, -5, 0},
        {&line, IDC_SEGMENT_LENGTH, 0.1, 1}, {&line, IDC_SEGMENT_ANGLE, -30, 1},
        {&line, IDC_RECT_WIDTH, 10, 0},      {&rect, IDC_RECT_WIDTH, 0, 1},
        {&rect, IDC_RECT_HEIGHT, -20, 1},    {&rect, IDC_SEGMENT_LENGTH, 10, 0},
    };
    for (const auto& c : cases) {
        OptionValue record = Number(c.value);
        EXPECT_EQ(c.tool->IsValidValue(c.id, &record, 1), c.valid) << c.id << " " << c.value;
        // The same number without the valid mark must be refused, including in the rows that were
        // accepted just before.
        record.valid = 0;
        EXPECT_EQ(c.tool->IsValidValue(c.id, &record, 1), 0) << c.id << " " << c.value;
    }
}

// The pointer snapped to a line at 30 degrees: parallel fixes ANGLE at 30, perpendicular
// at 120; on a circle neither is offered.
TEST_F(LineTools, ParallelAndPerpendicularFixTheAngleFromTheSnappedLine) {
    const CObjectPtr<CCadShape> slanted(
        ToolTestDocument::MakeLine({0, 0}, {std::cos(DegToRad(30)), std::sin(DegToRad(30))}));
    const CObjectPtr<CCadShape> circle(new CCircleShape);
    CLineTool tool;
    // The snap point is static and handed out by reference, so the test can place one without
    // moving a pointer. A circle has no direction to be parallel to.
    CCadTool::GetSnapPoint() = CSnapPoint({5, 5}, kSnapOnOutline, circle.Get());
    EXPECT_EQ(tool.CanParallel(), 0);
    EXPECT_EQ(tool.CanPerpendicular(), 0);
    // Called although it is not offered: it must do nothing and leave the angle free.
    tool.DoParallel(&document);
    EXPECT_FALSE(tool.IsAngleFixed());

    // The circle stays as the first shape, so the tool has to look at the second one as well to
    // find a line.
    CCadTool::GetSnapPoint().secondShape = slanted;
    EXPECT_EQ(tool.CanParallel(), 1);
    tool.DoParallel(&document);
    EXPECT_TRUE(tool.IsAngleFixed());
    EXPECT_NEAR(tool.GetAngleDegrees(), 30, 1e-9);
    tool.DoPerpendicular(&document);
    EXPECT_NEAR(tool.GetAngleDegrees(), 120, 1e-9);
    // Emptied because the snap point outlives this test and still refers to its shapes.
    CCadTool::GetSnapPoint() = CSnapPoint();
}

TEST_F(LineTools, PolygonRunEndsWithADoubleClickWithoutItsDuplicateVertex) {
    const CFloatPoint a{0, 0}, b{10, 0}, c{10, 10}, d{0, 10};
    struct Case {
        bool keep;
        bool loop;
        std::vector<Points> shapes;
    };
    // Kept as a polygon, a closed run differs from an open one only in its loop flag, not by a
    // repeated vertex. As separate lines, four points give three lines, and closing adds the
    // fourth from d back to a.
    const Case cases[] = {
        {true, false, {{a, b, c, d}}},
        {true, true, {{a, b, c, d}}},
        {false, false, {{a, b}, {b, c}, {c, d}}},
        {false, true, {{a, b}, {b, c}, {c, d}, {d, a}}},
    };
    for (const Case& run : cases) {
        SCOPED_TRACE(testing::Message() << "POLYGON " << run.keep << " LOOP " << run.loop);
        Drawing canvas;
        ToolTestDocument& drawing = canvas.document;
        CScreenViewProxy& drawingProxy = canvas.proxy;
        CPolygonTool tool;
        tool.SetInt(IDC_POLYGON_KEEP, run.keep);
        tool.SetInt(IDC_POLYGON_LOOP, run.loop);
        for (const CFloatPoint& point : {a, b, c}) {
            tool.DragAt(drawingProxy, 0, point);
            tool.ButtonDownAt(drawingProxy, 0, point);
            tool.ButtonUpAt(drawingProxy, 0, point);
        }
        // A double click is press, release, double click.
        tool.ButtonDownAt(drawingProxy, 0, d);
        // After this click the vertex that follows the pointer lies on d as well. Finishing has to
        // drop it, or the run would end with d twice.
        tool.ButtonUpAt(drawingProxy, 0, d);
        // Ending the run and committing it are separate calls here, so the commit must follow by
        // hand.
        ASSERT_EQ(tool.FinishOnDblClk(drawingProxy), 1);
        tool.Commit(&drawing);

        std::vector<Points> committed;
        for (const CCadShape* shape : drawing.Shapes())
            committed.push_back(PointsOf(*shape));
        ASSERT_EQ(committed.size(), run.shapes.size());
        for (size_t i = 0; i < committed.size(); ++i)
            ExpectPoints(committed[i], run.shapes[i]);
        // Only a kept run can be cast to a polygon; the other rows hold lines.
        if (run.keep) {
            EXPECT_EQ(dynamic_cast<CPolygonShape*>(drawing.Shapes()[0])->GetLoop(), run.loop);
        }
        // One undo step even where the run was split into several lines.
        EXPECT_EQ(drawing.packs, 1);
    }
}

TEST_F(LineTools, PolygonEscTakesBackTheLastClickAndAbandonsAFirstOne) {
    const CFloatPoint a{0, 0}, b{10, 0}, c{10, 10}, pointer{5, 20};
    CPolygonTool tool;
    EXPECT_EQ(tool.CanFinish(), 0);
    for (const CFloatPoint& point : {a, b, c})
        Click(tool, point);
    tool.Cancel(&document);
    // Three clicks leave four vertices, the last two both on c. The cancel removes one, so three
    // remain and c is no longer fixed.
    ExpectPoints(PointsOf(*tool.GetPendingShape(0)), {a, b, c});
    // The taken-back point follows the pointer again.
    Move(tool, pointer);
    ExpectPoints(PointsOf(*tool.GetPendingShape(0)), {a, b, pointer});

    CPolygonTool single;
    Click(single, a);
    EXPECT_EQ(single.CanFinish(), 1);
    // With a single clicked point there is nothing to step back to, so the whole run goes. A
    // further cancel on the idle tool must be harmless.
    single.Cancel(&document);
    EXPECT_TRUE(single.IsPendingEmpty());
    single.Cancel(&document);
    EXPECT_TRUE(document.Shapes().empty());
}

TEST_F(LineTools, PolygonFinishCommandEndsTheRunAtTheMovingVertex) {
    const CFloatPoint a{0, 0}, pointer{7, 3};
    CPolygonTool tool;
    tool.SetInt(IDC_POLYGON_KEEP, 1);
    Click(tool, a);
    // The pointer position was never clicked, but the finish command takes the moving vertex as
    // the last point of the run.
    Move(tool, pointer);
    ASSERT_EQ(tool.CanFinish(), 1);
    tool.Finish(&document);
    ASSERT_EQ(Committed().size(), 1u);
    ExpectPoints(Committed()[0], {a, pointer});
    EXPECT_EQ(tool.CanFinish(), 0);
}

// A constrained moving vertex has no snap marker: the snap result is emptied.
TEST_F(LineTools, PolygonConstraintMovesFromTheLastFixedVertexAndDropsTheSnap) {
    const CFloatPoint a{0, 0}, b{10, 0}, pointer{14, 9};
    CPolygonTool tool;
    Click(tool, a);
    Click(tool, b);
    // ConstrainPoint is called directly, so the snap result that the pointer input would have left
    // is put in place by hand.
    CCadTool::GetSnapPoint() = CSnapPoint(pointer, kSnapEndPoint, nullptr);
    CFloatPoint point = pointer;
    tool.ConstrainPoint(proxy, point, MK_SHIFT);
    // The last fixed vertex is b at (10,0) and the pointer is (4,9) away from it. The vertical
    // distance is larger, so x goes back to 10 and y stays 9.
    EXPECT_EQ(point, (CFloatPoint{10, 9}));
    EXPECT_EQ(CCadTool::GetSnapPoint().kind, 0u);

    CCadTool::GetSnapPoint() = CSnapPoint(pointer, kSnapEndPoint, nullptr);
    point = pointer;
    // Without shift nothing constrains the vertex, so both the point and its snap marker must be
    // left as they were.
    tool.ConstrainPoint(proxy, point, 0);
    EXPECT_EQ(point, pointer);
    EXPECT_EQ(CCadTool::GetSnapPoint().kind, kSnapEndPoint);
    CCadTool::GetSnapPoint() = CSnapPoint();
}

TEST_F(LineTools, RectangleConstructions) {
    const CFloatPoint base{10, 20};
    struct Case {
        const char* name;
        double paperScale;
        double width; // 0: free
        double height;
        bool centered;
        unsigned flags;
        // A rectangle with both sizes fixed needs one click; the other cases need a second one to
        // give the free sizes.
        std::vector<CFloatPoint> clicks;
        Points vertices;
    };
    // Fixed 30 by 10 at 1:2 is 15 by 5 on paper, from (10,20) to (25,25). About the centre at full
    // scale it reaches 15 and 5 to each side. A fixed width runs to the right even if the pointer
    // is on the left. Shift takes the larger offset, so (3,-5) becomes a square of side 5. A free
    // size about the centre is twice the offset: (2,1) gives 4 by 2.
    const Case cases[] = {
        {"two clicks", 1, 0, 0, false, 0, {base, {40, 35}}, {base, {40, 20}, {40, 35}, {10, 35}}},
        {"both sizes fixed, one click",
         0.5,
         30,
         10,
         false,
         0,
         {base},
         {base, {25, 20}, {25, 25}, {10, 25}}},
        {"both fixed about the centre",
         1,
         30,
         10,
         true,
         0,
         {base},
         {{-5, 15}, {25, 15}, {25, 25}, {-5, 25}}},
        {"width fixed", 1, 30, 0, false, 0, {base, {0, 5}}, {base, {40, 20}, {40, 5}, {10, 5}}},
        {"shift makes a square right and down",
         1,
         0,
         0,
         false,
         MK_SHIFT,
         {base, {13, 15}},
         {base, {15, 20}, {15, 15}, {10, 15}}},
        {"centre doubles the free sizes",
         1,
         0,
         0,
         true,
         0,
         {base, {12, 21}},
         {{8, 19}, {12, 19}, {12, 21}, {8, 21}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drawing canvas(c.paperScale);
        ToolTestDocument& drawing = canvas.document;
        CScreenViewProxy& drawingProxy = canvas.proxy;
        CRectTool tool;
        // Kept as a polygon, so the result is one shape whose vertices can be compared in order.
        tool.SetInt(IDC_RECT_KEEP, 1);
        tool.SetInt(IDC_RECT_CENTER, c.centered);
        if (c.width != 0)
            FixValue(tool, IDC_RECT_WIDTH, IDC_RECT_WIDTH_CHECK, c.width);
        if (c.height != 0)
            FixValue(tool, IDC_RECT_HEIGHT, IDC_RECT_HEIGHT_CHECK, c.height);
        for (const CFloatPoint& click : c.clicks) {
            tool.ButtonDownAt(drawingProxy, c.flags, click);
            tool.ButtonUpAt(drawingProxy, c.flags, click);
        }
        ASSERT_EQ(drawing.Shapes().size(), 1u);
        ExpectPoints(PointsOf(*drawing.Shapes()[0]), c.vertices);
        EXPECT_EQ(dynamic_cast<CPolygonShape*>(drawing.Shapes()[0])->GetLoop(), 1);
        // Also shows that the one-click cases do not leave a second rectangle started.
        EXPECT_TRUE(tool.IsPendingEmpty());
    }
}

TEST_F(LineTools, RectangleAsLinesGoesBottomRightTopLeft) {
    const CFloatPoint a{10, 20}, b{40, 35};
    CRectTool tool;
    // Lines are the starting setting; if that changed, the test would stop here and not at a
    // puzzling count.
    ASSERT_FALSE(tool.IsKeepAsPolygon());
    Click(tool, a);
    Move(tool, b);
    Click(tool, b);
    const std::vector<Points> lines = Committed();
    ASSERT_EQ(lines.size(), 4u);
    // Each line starts where the previous one ended, and the index wraps so that the last runs
    // from (10,35) back to a.
    const Points corners = {a, {40, 20}, b, {10, 35}};
    for (size_t i = 0; i < 4; ++i)
        ExpectPoints(lines[i], {corners[i], corners[(i + 1) % 4]});
    EXPECT_EQ(document.packs, 1);
}

} // namespace
