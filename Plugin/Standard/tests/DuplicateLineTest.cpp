// The offset tool through the loaded library: pick, place by the mouse, repeat.

#include "StandardTestSupport.h"

#include "core/CadSheet.h"
#include "core/PaperInfo.h"
#include "shapes/CircleArcShape.h"
#include "shapes/CircleShape.h"

#include <QPushButton>

#include <numbers>
#include <string>

namespace {

// Picks one shape, gives a side or distance with the mouse, and checks the offset copy it leaves.
// Simple shapes are compared with exact numbers. Ellipses and relieved outlines are tested by
// properties instead: passing through the mouse, growing or shrinking, and not crossing
// themselves. Every test starts with the tool active, and those that loop over cases rebuild the
// fixture so that the shape counts hold.
constexpr int kSpacing = 1024;
constexpr int kSpacingCheck = 1005;
constexpr int kCopyCheck = 1026;

class DuplicateLine : public StandardToolTest {
protected:
    void SetUp() override {
        StandardToolTest::SetUp();
        Use("DuplicateLine");
    }
    void Repeat() {
        // The search is by type alone, so it relies on the repeat button being the push button
        // that the bar yields.
        auto* button = m_tool->GetOptionBar()->findChild<QPushButton*>();
        // A failure here leaves only this helper; the test that called it carries on without the
        // repeat.
        ASSERT_NE(button, nullptr);
        button->click();
    }
};

// Without the check the mouse gives the distance, so a click 3 from the circle's centre makes a
// radius of 3. With it the mouse only chooses the side: a spacing of 2 inside the radius 5 gives 5
// - 2 = 3. A spacing of 7 would go past the centre, and nothing is drawn.
TEST_F(DuplicateLine, LinesAndCirclesAreCopiedAtTheMouseOrTheSpacing) {
    const struct Case {
        const char* name;
        bool circle;
        int spacingCheck;
        double spacing;
        CFloatPoint mouse;
        LineEnds line; // expected for the line
        double radius; // expected for the circle of radius 5 at (0, 0)
    } cases[] = {
        {"line, mouse", false, 0, 10, {5, 3}, {{0, 3}, {10, 3}}, 0},
        {"line, spacing", false, 1, 1, {5, 3}, {{0, 1}, {10, 1}}, 0},
        {"line, spacing below", false, 1, 1, {5, -3}, {{0, -1}, {10, -1}}, 0},
        {"circle, 2 inside", true, 0, 10, {3, 0}, {}, 3},
        {"circle, centre", true, 0, 10, {0, 0}, {}, 0},
        {"circle, spacing inside", true, 1, 2, {1, 1}, {}, 3},
        {"circle, spacing beyond the centre", true, 1, 7, {1, 1}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        m_tool->SetInt(kSpacingCheck, c.spacingCheck);
        ASSERT_EQ(SetNumbers(kSpacing, {c.spacing}), 1);
        const CShapeLocation picked = c.circle ? AddCircle({0, 0}, 5) : AddLine({0, 0}, {10, 0});
        // The pick lies on the outline itself, at (5, 0) for the circle and (2, 0) for the line.
        PickThenClick(picked, c.circle ? CFloatPoint(5, 0) : CFloatPoint(2, 0), {c.mouse});
        const std::vector<CCadShape*> shapes = Shapes();
        // For a circle, an expected radius of 0 stands for no result. The line cases also carry 0
        // there, hence the second condition.
        if (c.radius == 0 && c.circle) {
            // A circle of no size is no shape: nothing is added, and no step is made.
            EXPECT_EQ(shapes.size(), 1u);
            EXPECT_EQ(UndoAll(), 0);
            continue;
        }
        ASSERT_EQ(shapes.size(), 2u);
        if (c.circle) {
            EXPECT_NEAR(DataOf<CircleFields>(shapes[1]).radius, c.radius, 1e-9);
        } else {
            const LineEnds ends = DataOf<LineEnds>(shapes[1]);
            EXPECT_TRUE(Near(ends.start, c.line.start) && Near(ends.end, c.line.end));
        }
        EXPECT_EQ(UndoAll(), 1);
        EXPECT_EQ(Shapes().size(), 1u);
    }
}

// Only the part of the mouse's offset across the line counts, so a click at (5, 4) moves the start
// from (0, 0) to (0, 4) without a shift along the line.
TEST_F(DuplicateLine, WithoutCopyThePickedShapeMovesInOneStep) {
    m_tool->SetInt(kCopyCheck, 0);
    const CShapeLocation line = AddLine({0, 0}, {10, 0});
    PickThenClick(line, {2, 0}, {{5, 4}});
    const std::vector<CCadShape*> shapes = Shapes();
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_TRUE(Near(DataOf<LineEnds>(shapes[0]).start, {0, 4}));
    EXPECT_EQ(UndoAll(), 1);
    ASSERT_EQ(Shapes().size(), 1u);
    EXPECT_TRUE(Near(DataOf<LineEnds>(Shapes()[0]).start, {0, 0}));
}

TEST_F(DuplicateLine, AnEllipseCopyPassesThroughTheMouse) {
    for (const CFloatPoint mouse : {CFloatPoint(13, 9), CFloatPoint(2, 1), CFloatPoint(-4, 12)}) {
        SCOPED_TRACE(mouse.x);
        TearDown();
        SetUp();
        auto* ellipse = new CCircleShape;
        ellipse->SetCenterPoint({1, 2});
        ellipse->SetRadius(10);
        ellipse->SetFlatness(0.5);
        ellipse->SetAngle(30);
        const CShapeLocation picked = AddShape(ellipse);
        // 0.5236 is 30 degrees in radians, so the pick is the end of the ellipse's long axis.
        PickThenClick(picked, {1 + 10 * std::cos(0.5236), 2 + 10 * std::sin(0.5236)}, {mouse});
        ASSERT_EQ(Shapes().size(), 2u);
        const CircleFields copy = DataOf<CircleFields>(Shapes()[1]);
        ASSERT_GT(copy.radius, 0);
        // Moves the mouse into the copy's own frame, with the centre at the origin and the long
        // axis along x, so that the outline below needs no rotation.
        CFloatPoint v = mouse - copy.centre;
        v.Rotate(-copy.rotation * std::numbers::pi / 180);
        // The nearest point of the copy's outline, by a fine walk round it.
        double nearest = 1e9;
        // The walk must be finer than the tolerance. At a radius of 20 the steps are about 0.0006
        // long, below the 0.001 allowed.
        for (int i = 0; i < 200000; ++i) {
            const double t = 2 * std::numbers::pi * i / 200000;
            const CFloatPoint on(copy.radius * std::cos(t), copy.radius * copy.ratio * std::sin(t));
            nearest = std::min(nearest, (on - v).Length());
        }
        EXPECT_LT(nearest, 1e-3);
    }
}

// The mouse at (1, 10) is 8 from the centre and so outside the arc. The spacing of 2 makes the
// radius 5 + 2 = 7, while the centre and both angles stay.
TEST_F(DuplicateLine, AnArcCopyKeepsItsSpanOnTheGrownCircle) {
    m_tool->SetInt(kSpacingCheck, 1);
    ASSERT_EQ(SetNumbers(kSpacing, {2}), 1);
    auto* arc = new CCircleArcShape;
    arc->SetCenterPoint({1, 2});
    arc->SetRadius(5);
    arc->SetStartAngle(30);
    arc->SetEndAngle(120);
    const CShapeLocation picked = AddShape(arc);
    PickThenClick(picked, {1, 7}, {{1, 10}});
    const std::vector<CCadShape*> shapes = Shapes();
    ASSERT_EQ(shapes.size(), 2u);
    const ArcShapeData copy = DataOf<ArcShapeData>(shapes[1]);
    EXPECT_TRUE(Near(copy.ellipse.centre, {1, 2}));
    EXPECT_NEAR(copy.ellipse.radius, 7, 1e-9);
    EXPECT_NEAR(copy.start, 30, 1e-9);
    EXPECT_NEAR(copy.end, 120, 1e-9);
}

// The repeat starts from the copy at y = 3, not from the picked line, and puts the next one at y =
// 6. Each offset is an undo step of its own.
TEST_F(DuplicateLine, RepeatOffsetsTheLastResultOnceMore) {
    const CShapeLocation line = AddLine({0, 0}, {10, 0});
    PickThenClick(line, {2, 0}, {{5, 3}});
    Repeat();
    const std::vector<CCadShape*> shapes = Shapes();
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_TRUE(Near(DataOf<LineEnds>(shapes[2]).start, {0, 6}));
    EXPECT_EQ(UndoAll(), 2);
}

// The same square is offset at two origins, and the results are compared after the origin is taken
// off again. Each offset of 2 adds 4 to the side, so 10 becomes 14 and then 18.
TEST_F(DuplicateLine, RepeatOfAPolygonDoesNotDependOnWhereTheOriginLies) {
    std::vector<std::vector<CFloatPoint>> relative;
    for (const CFloatPoint origin : {CFloatPoint(0, 0), CFloatPoint(-500, 300)}) {
        TearDown();
        SetUp();
        const auto at = [&](double x, double y) { return CFloatPoint(origin.x + x, origin.y + y); };
        const CShapeLocation square = AddPolygon({at(0, 0), at(10, 0), at(10, 10), at(0, 10)});
        PickThenClick(square, at(5, 0), {at(5, -2)});
        Repeat();
        const std::vector<CCadShape*> shapes = Shapes();
        ASSERT_EQ(shapes.size(), 3u);
        std::vector<CFloatPoint> points = VerticesOf(shapes[2]);
        // Taking the origin off makes the two runs comparable vertex by vertex.
        for (CFloatPoint& point : points)
            point -= origin;
        relative.push_back(points);
    }
    ASSERT_EQ(relative[0].size(), 4u);
    ASSERT_EQ(relative[1].size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(Near(relative[0][i], relative[1][i], 1e-6));
    EXPECT_NEAR(std::abs(SignedArea(relative[0])), 18 * 18, 1e-6);
}

// An outline with corner reliefs as the relief tool makes them: at each right-angled corner
// that turns the relieved way (right for an outside contour, left for a cut-out) the corner, a
// point (√2 - 1) radius into the material along the bisector, and the corner again.
std::vector<CFloatPoint> Relieved(const std::vector<CFloatPoint>& ccw, double radius,
                                  bool outside) {
    std::vector<CFloatPoint> points;
    for (size_t i = 0; i < ccw.size(); ++i) {
        const CFloatPoint previous = ccw[(i + ccw.size() - 1) % ccw.size()];
        const CFloatPoint next = ccw[(i + 1) % ccw.size()];
        CFloatPoint in = ccw[i] - previous;
        CFloatPoint out = next - ccw[i];
        // The corners run counter-clockwise, so a positive value is a left turn at a protruding
        // corner and a negative one is a right turn at a notch.
        const double turn = CrossProduct(in, out);
        points.push_back(ccw[i]);
        // An outside contour gets reliefs only at its right turns and a cut-out only at its left
        // turns. A straight corner, with a turn of 0, gets none either way.
        if (outside ? turn >= 0 : turn <= 0)
            continue;
        in.Normalize();
        out.Normalize();
        // Points away from the outline at a protruding corner and into it at a notch. At the
        // rectangle's corner (40, 0) it is (1, 0) - (0, 1) = (1, -1), outward. At the L's notch
        // (20, 20) it is (-1, 0) - (0, 1) = (-1, -1), inward.
        CFloatPoint bisector = in - out;
        bisector.Normalize();
        points.push_back(ccw[i] + bisector * ((std::numbers::sqrt2 - 1) * radius));
        // The corner stands on both sides of the relief point, and SpikeCount recognises a spike
        // by exactly that.
        points.push_back(ccw[i]);
    }
    return points;
}

// The spikes of the outline: points where it runs out and straight back.
int SpikeCount(const std::vector<CFloatPoint>& ring) {
    int spikes = 0;
    // A vertex is the tip of a spike when its two neighbours coincide.
    for (size_t i = 0; i < ring.size(); ++i)
        spikes += Near(ring[(i + ring.size() - 1) % ring.size()], ring[(i + 1) % ring.size()]);
    return spikes;
}

// The pairs of edges of the closed outline that cross, other than neighbours.
std::vector<std::string> SelfCrossings(const std::vector<CFloatPoint>& ring) {
    // Gives the side of the line a-b on which p lies, with 0 for a point on it within the
    // tolerance.
    const auto side = [](CFloatPoint a, CFloatPoint b, CFloatPoint p) {
        const double cross = CrossProduct(b - a, p - a);
        return cross > 1e-9 ? 1 : cross < -1e-9 ? -1 : 0;
    };
    std::vector<std::string> crossings;
    const size_t n = ring.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j) {
            // The first and the last edge meet at the start of the ring, so they are neighbours
            // too.
            if (i == 0 && j == n - 1)
                continue;
            const CFloatPoint a = ring[i], b = ring[(i + 1) % n];
            const CFloatPoint c = ring[j], d = ring[(j + 1) % n];
            // Each edge must have its ends strictly on opposite sides of the other. A side of 0
            // makes the product 0, so edges that only touch, as at the foot of a spike, are not
            // counted.
            if (side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0)
                crossings.push_back(std::to_string(i) + " x " + std::to_string(j));
        }
    return crossings;
}

// Relieved outlines (a relief radius of 3) offset by a fixed spacing to either side, on sheets
// of 1:1 and 1:2: the copy never crosses itself, and keeps each relief as a spike unless the
// offset moves into the relief by its radius or more, which closes it.
TEST_F(DuplicateLine, AnOffsetOfRelievedOutlinesNeverCrossesItself) {
    constexpr double kReliefRadius = 3;
    // Only the corner at (20, 20) turns right. That makes 1 relief for the outside contour and 5
    // for the cut-out.
    const std::vector<CFloatPoint> lShape = {{0, 0},   {40, 0},  {40, 20},
                                             {20, 20}, {20, 40}, {0, 40}};
    const std::vector<CFloatPoint> rectangle = {{0, 0}, {40, 0}, {40, 30}, {0, 30}};
    const struct Outline {
        const char* name;
        const std::vector<CFloatPoint>& corners;
        bool outside; // reliefs of an outside contour, else of a cut-out
        int reliefs;
    } outlines[] = {
        {"L, outside", lShape, true, 1},
        {"L, cut-out", lShape, false, 5},
        {"rectangle, cut-out", rectangle, false, 4},
    };
    for (const Outline& outline : outlines)
        for (const double scale : {1.0, 2.0})
            for (const double spacing : {1.0, 3.0, 4.0})
                for (const bool outward : {true, false}) {
                    SCOPED_TRACE(std::string(outline.name) + ", 1:" + std::to_string(int(scale)) +
                                 ", " + std::to_string(spacing) +
                                 (outward ? " outward" : " inward"));
                    TearDown();
                    SetUp();
                    // The scale is given as 1 for 1:1 and as -2 for 1:2. On the second sheet the
                    // relief radius of 3 is drawn as 1.5.
                    m_document.GetCurrentSheet()->SetPaperScale(
                        CPaperScaleInfo("", scale == 1 ? 1 : -scale));
                    m_tool->SetInt(kSpacingCheck, 1);
                    ASSERT_EQ(SetNumbers(kSpacing, {spacing}), 1);
                    const std::vector<CFloatPoint> relieved =
                        Relieved(outline.corners, kReliefRadius / scale, outline.outside);
                    // Checks the helper's own outline first, since the count of spikes in the copy
                    // means nothing if the reliefs were not there to begin with.
                    ASSERT_EQ(SpikeCount(relieved), outline.reliefs);
                    const CShapeLocation picked = AddPolygon(relieved);
                    // The pick lies on the bottom edge that both outlines share. With the spacing
                    // fixed, the mouse one unit below or above it only chooses outward or inward.
                    PickThenClick(picked, {10, 0}, {{10, outward ? -1.0 : 1.0}});
                    const std::vector<CCadShape*> shapes = Shapes();
                    ASSERT_EQ(shapes.size(), 2u);
                    const std::vector<CFloatPoint> copy = VerticesOf(shapes[1]);
                    // Grown outward, shrunk inward.
                    EXPECT_EQ(std::abs(SignedArea(copy)) > std::abs(SignedArea(relieved)), outward);
                    // Comparing with an empty list makes a failure print the edges that cross.
                    EXPECT_EQ(SelfCrossings(copy), std::vector<std::string>{});
                    // The reliefs of a cut-out lie outside its outline, so an outward offset moves
                    // into them. That of an outside contour lies inside, so there the inward
                    // offset does. In that direction a spacing of 1 keeps the spikes, while 3 and
                    // 4 close them.
                    const bool intoTheReliefs = outward != outline.outside;
                    EXPECT_EQ(SpikeCount(copy),
                              intoTheReliefs && spacing >= kReliefRadius ? 0 : outline.reliefs);
                }
}

// Zero is refused like a negative number, and 2.5 is kept without rounding.
TEST_F(DuplicateLine, ASpacingMustBeAFinitePositiveNumber) {
    EXPECT_EQ(SetNumbers(kSpacing, {0}), 0);
    EXPECT_EQ(SetNumbers(kSpacing, {-1}), 0);
    EXPECT_EQ(SetNumbers(kSpacing, {2.5}), 1);
    EXPECT_EQ(GetNumber(kSpacing), 2.5);
}

} // namespace
