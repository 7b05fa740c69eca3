// The circle tangent line tool through the loaded library.

#include "StandardTestSupport.h"

#include "shapes/CircleShape.h"

#include <random>

namespace {

// Draws tangent lines by picking two round shapes and checks where the lines touch. The fixture
// activates the tool in SetUp, so a test that loops over cases must repeat TearDown and SetUp to
// get an empty drawing with the tool active. The first test compares exact ends, while the others
// also test tangency by distances, which needs no expected coordinates.
class CircleCircleLine : public StandardToolTest {
protected:
    void SetUp() override {
        StandardToolTest::SetUp();
        Use("CircleCircleLine");
    }
    // The line drawn for the two circles picked at the points; null when none.
    std::optional<LineEnds> Tangent(CFloatPoint c0, double r0, CFloatPoint p0, CFloatPoint c1,
                                    double r1, CFloatPoint p1) {
        const CShapeLocation first = AddCircle(c0, r0);
        const CShapeLocation second = AddCircle(c1, r1);
        Pick(first, p0);
        Pick(second, p1);
        // No pick may stay behind, even when the circles have no common tangent.
        EXPECT_EQ(m_tool->GetPickCount(), 0);
        const std::vector<CCadShape*> shapes = Shapes();
        // The two circles are already in the drawing, so a drawn line is the third shape.
        if (shapes.size() != 3)
            return std::nullopt;
        return DataOf<LineEnds>(shapes[2]);
    }
};

// The cross product is the length of the line times the distance, so dividing by the length leaves
// the distance. For the line (0, 1) to (4, 1) and the origin that is 4 / 4 = 1. The line is taken
// as endless and must not have zero length.
double DistanceToLine(CFloatPoint p, const LineEnds& line) {
    const CFloatPoint d = line.end - line.start;
    return std::abs(CrossProduct(d, p - line.start)) / d.Length();
}

// For the crossing tangent of two unit circles 4 apart, the cosine at the centre is (1 + 1) / 4 =
// 0.5. This gives the touching points (0.5, √0.75) and (3.5, -√0.75). In the last case the centres
// are 0.5 apart, less than the difference of the radii, 5 - 1 = 4, so no tangent exists.
TEST_F(CircleCircleLine, TheTangentNearestThePicksIsDrawnInOneStep) {
    const struct Case {
        const char* name;
        double r1;
        CFloatPoint c1, p0, p1;
        std::optional<LineEnds> expected;
    } cases[] = {
        {"both tops", 1, {4, 0}, {0.1, 1.05}, {3.9, 1.05}, LineEnds{{0, 1}, {4, 1}}},
        {"top and bottom",
         1,
         {4, 0},
         {0.1, 1.05},
         {3.9, -1.05},
         LineEnds{{0.5, std::sqrt(0.75)}, {3.5, -std::sqrt(0.75)}}},
        // A pick right on a tangent point of another candidate does not decide alone.
        {"top and bottom, picked exactly",
         1,
         {4, 0},
         {0, 1},
         {4, -1},
         LineEnds{{0.5, std::sqrt(0.75)}, {3.5, -std::sqrt(0.75)}}},
        {"touching, outer offered", 1, {2, 0}, {0, -1}, {2, -1.1}, LineEnds{{0, -1}, {2, -1}}},
        {"one inside the other", 5, {0.5, 0}, {0, 1}, {0.5, 5}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const std::optional<LineEnds> line = Tangent({0, 0}, 1, c.p0, c.c1, c.r1, c.p1);
        // Both sides must agree before either optional is read below.
        ASSERT_EQ(line.has_value(), c.expected.has_value());
        if (!line) {
            EXPECT_EQ(UndoAll(), 0);
            continue;
        }
        EXPECT_TRUE(Near(line->start, c.expected->start, 1e-9));
        EXPECT_TRUE(Near(line->end, c.expected->end, 1e-9));
        EXPECT_EQ(UndoAll(), 1);
    }
}

// The picks are random, so the test does not say which tangent is right, only that the line drawn
// is one.
TEST_F(CircleCircleLine, EveryLineBetweenCirclesTouchesBoth) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-50, 50);
    std::uniform_real_distribution<double> radius(0.5, 10);
    std::uniform_real_distribution<double> turn(0, 6.28318530718);
    int drawn = 0;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        TearDown();
        SetUp();
        const CFloatPoint c0(coordinate(random), coordinate(random));
        const CFloatPoint c1(coordinate(random), coordinate(random));
        const double r0 = radius(random);
        const double r1 = radius(random);
        CFloatPoint p0;
        CFloatPoint p1;
        // Both picks lie exactly on their outlines, at random angles.
        p0.SetPolarAround(c0, r0, turn(random));
        p1.SetPolarAround(c1, r1, turn(random));
        const std::optional<LineEnds> line = Tangent(c0, r0, p0, c1, r1, p1);
        if (!line)
            continue;
        ++drawn;
        // The centre's distance from the line and its distance from the line's end both equal the
        // radius. Together they make that end the tangent point, not just some point of a touching
        // line.
        EXPECT_NEAR(DistanceToLine(c0, *line), r0, 1e-6);
        EXPECT_NEAR(DistanceToLine(c1, *line), r1, 1e-6);
        EXPECT_NEAR((line->start - c0).Length(), r0, 1e-6);
        EXPECT_NEAR((line->end - c1).Length(), r1, 1e-6);
    }
    // Pairs without a line are skipped above, so this keeps the test from passing with hardly any
    // lines drawn.
    EXPECT_GT(drawn, 30);
}

// An ellipse of half axes 4 and 2 about the origin and a circle of radius 1 (radius 2 for the
// vertical tangent), picked near the tangent points that are expected.
TEST_F(CircleCircleLine, AnEllipseAndACircleGetACommonTangent) {
    const struct Case {
        const char* name;
        CFloatPoint circleCentre;
        double circleRadius;
        CFloatPoint ellipsePick, circlePick;
        std::optional<LineEnds> expected;
    } cases[] = {
        {"side by side, tops", {10, 0}, 1, {0, 2}, {10, 1}, std::nullopt},
        // The centres stand one above the other: the solver's quartic is a square.
        {"circle above, outer",
         {0, 10},
         1,
         {3.9, 0.4},
         {1, 10.3},
         LineEnds{{3.955725, 0.296751}, {0.957807, 10.287411}}},
        {"circle below, inner",
         {0, -10},
         1,
         {3.8, -0.6},
         {-0.9, -9.5},
         LineEnds{{3.868136, -0.509295}, {-0.884794, -9.534017}}},
        // The tangent point on the ellipse is the end of its long axis.
        {"vertical tangent", {6, 5}, 2, {4, 0.1}, {4.1, 5}, LineEnds{{4, 0}, {4, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        auto* ellipse = new CCircleShape;
        ellipse->SetCenterPoint({0, 0});
        ellipse->SetRadius(4);
        // The flatness scales the second half axis: 4 · 0.5 = 2.
        ellipse->SetFlatness(0.5);
        const CShapeLocation first = AddShape(ellipse);
        const CShapeLocation second = AddCircle(c.circleCentre, c.circleRadius);
        Pick(first, c.ellipsePick);
        Pick(second, c.circlePick);
        EXPECT_EQ(m_tool->GetPickCount(), 0);
        const std::vector<CCadShape*> shapes = Shapes();
        ASSERT_EQ(shapes.size(), 3u);
        const LineEnds line = DataOf<LineEnds>(shapes[2]);
        EXPECT_NEAR(DistanceToLine(c.circleCentre, line), c.circleRadius, 1e-3);
        // The line a x + b y = d touches x²/16 + y²/4 = 1 when 16 a² + 4 b² = d².
        const CFloatPoint normal(line.start.y - line.end.y, line.end.x - line.start.x);
        const double d = DotProduct(normal, line.start);
        // For the vertical tangent from (4, 0) to (4, 5) the normal is (-5, 0) and d is -20, so
        // both sides are 400. The tolerance is scaled by d² to make it relative.
        EXPECT_NEAR(16 * normal.x * normal.x + 4 * normal.y * normal.y, d * d, 1e-3 * d * d);
        // The line starts on the shape picked first, so its start must satisfy the ellipse's
        // equation.
        EXPECT_NEAR(line.start.x * line.start.x / 16 + line.start.y * line.start.y / 4, 1, 1e-3);
        // A missing expectation here means that only tangency is checked; a line must still have
        // been drawn.
        if (c.expected) {
            EXPECT_TRUE(Near(line.start, c.expected->start, 1e-3));
            EXPECT_TRUE(Near(line.end, c.expected->end, 1e-3));
        }
        EXPECT_EQ(UndoAll(), 1);
    }
}

} // namespace
