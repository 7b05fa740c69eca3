// The tangent circle tools through the loaded library, and their candidates over seeded
// random picks.

#include "StandardTestSupport.h"

#include "TangentCircles.h"

#include <optional>
#include <random>

namespace {

// Checks circles drawn tangent to one, two or three lines and circles, first through the tools and
// then by calling the solvers directly. A Given describes each input shape: AddGiven puts it into
// the document for a tool to pick, and ToTangentShape turns it into solver input. The tool tests
// read the candidates while the mouse button is down, release, choose one by a click if needed,
// and compare the circle added. TouchesGiven judges the results by distance alone, so it shares no
// code with the solvers. The random tests draw their shapes from a fixed seed and also require a
// minimum total, since an empty result would pass the other checks.
constexpr int kRadiusCheck = 1005;
// The typed radius counts only while kRadiusCheck is 1: with the check off, a typed 2 still gives
// a circle of radius 4 for a cursor 4 away from the line.
constexpr int kRadius = 1027;
// When set, the cursor places the centre, which is moved onto the nearest point equally far from
// both shapes, instead of lying on the circumference.
constexpr int kCentreCheck = 1006;

// A line given by two points, or a circle by centre and radius.
struct Given {
    // Decides which fields count: a and b for a line, a as centre and radius for a circle.
    bool isLine;
    CFloatPoint a;
    CFloatPoint b;
    double radius = 0;
};
Given L(CFloatPoint a, CFloatPoint b) {
    return {true, a, b};
}
Given C(CFloatPoint centre, double radius) {
    return {false, centre, {}, radius};
}

// Independent of the tools' own test: the distance to the line or the circle.
bool TouchesGiven(CFloatPoint centre, double radius, const Given& g, double tolerance = 1e-6) {
    // The line is taken as endless, so touching beyond its two points counts too. The points must
    // differ, as the direction is divided by its length.
    if (g.isLine) {
        CFloatPoint d = g.b - g.a;
        d = d * (1 / d.Length());
        return std::abs(std::abs(CrossProduct(d, centre - g.a)) - radius) <= tolerance;
    }
    // Touching from outside means the distance equals the sum of the radii, touching from inside
    // their difference, whichever circle is the larger. Beside a circle of radius 5 at the origin,
    // radius 3 fits at (8, 0) as 5 + 3 and at (2, 0) as 5 - 3.
    const double distance = (centre - g.a).Length();
    return std::abs(distance - radius - g.radius) <= tolerance ||
           std::abs(distance - std::abs(radius - g.radius)) <= tolerance;
}

class TangentCircles : public StandardToolTest {
protected:
    CShapeLocation AddGiven(const Given& g) {
        return g.isLine ? AddLine(g.a, g.b) : AddCircle(g.a, g.radius);
    }
    // The circles the tool added after the given shapes.
    std::vector<CircleFields> AddedCircles(size_t given) {
        // Relies on new shapes being listed after the given ones. Shapes of another type are left
        // out, so a wrong type shows up as a missing circle.
        std::vector<CircleFields> circles;
        const std::vector<CCadShape*> shapes = Shapes();
        for (size_t i = given; i < shapes.size(); ++i)
            if (TypeOf(shapes[i]) == kTypeCircle)
                circles.push_back(DataOf<CircleFields>(shapes[i]));
        return circles;
    }
    // Copies the data out, so the candidates can still be compared after the tool has dropped its
    // pending shapes. They are read as circles without a type check.
    std::vector<CircleFields> PendingCircles() {
        std::vector<CircleFields> circles;
        for (int i = 0; i < m_tool->GetPendingCount(); ++i)
            circles.push_back(DataOf<CircleFields>(m_tool->GetPendingShape(i)));
        return circles;
    }
};

TEST_F(TangentCircles, OneShapeCircleTouchesItOrNothingIsAdded) {
    // No expected circle means that nothing may be added. That happens where a fixed radius has no
    // side to go to: the cursor is on the line itself or at the circle's centre. Otherwise the
    // centre lies on the cursor's side: with radius 2 on a circle of radius 5, a cursor at (0, 9)
    // gives the centre (0, 7), as 5 + 2 = 7.
    const struct Case {
        const char* name;
        Given shape;
        CFloatPoint pick;
        int radiusCheck;
        CFloatPoint cursor;
        std::optional<CircleFields> expected;
    } cases[] = {
        {"line, centre at the cursor", L({0, 0}, {10, 0}), {5, 0}, 0, {3, 4}, {{{3, 4}, 4, 1, 0}}},
        {"line, fixed radius on the cursor's side",
         L({0, 0}, {10, 0}),
         {5, 0},
         1,
         {3, -4},
         {{{3, -2}, 2, 1, 0}}},
        {"line, fixed radius, cursor on the line", L({0, 0}, {10, 0}), {5, 0}, 1, {3, 0}, {}},
        {"circle, cursor outside", C({0, 0}, 5), {5, 0}, 0, {8, 0}, {{{8, 0}, 3, 1, 0}}},
        {"circle, cursor inside: touching from inside",
         C({0, 0}, 5),
         {5, 0},
         0,
         {2, 0},
         {{{2, 0}, 3, 1, 0}}},
        {"circle, fixed radius towards the cursor",
         C({0, 0}, 5),
         {0, 5},
         1,
         {0, 9},
         {{{0, 7}, 2, 1, 0}}},
        {"circle, fixed radius, cursor at the centre", C({0, 0}, 5), {0, 5}, 1, {0, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Use("TangentialCircle1");
        m_tool->SetInt(kRadiusCheck, c.radiusCheck);
        ASSERT_EQ(SetNumbers(kRadius, {2}), 1);
        // Picks the shape, clicks there again to finish the pick, then clicks at the cursor to
        // place the circle.
        PickThenClick(AddGiven(c.shape), c.pick, {c.cursor});
        // The tool must return to picking whether or not a circle was added.
        EXPECT_EQ(m_tool->GetSelectMode(), 1);
        const std::vector<CircleFields> circles = AddedCircles(1);
        ASSERT_EQ(circles.size(), c.expected ? 1u : 0u);
        // A failed attempt must leave no empty undo step behind.
        EXPECT_EQ(UndoAll(), c.expected ? 1 : 0);
        if (!c.expected)
            continue;
        EXPECT_TRUE(Near(circles[0].centre, c.expected->centre, 1e-9));
        EXPECT_NEAR(circles[0].radius, c.expected->radius, 1e-9);
        EXPECT_EQ(circles[0].ratio, 1);
    }
}

TEST_F(TangentCircles, OnlyLinesAndRoundCirclesArePicked) {
    for (const char* tool : {"TangentialCircle1", "TangentialCircle2", "TangentialCircle3"}) {
        SCOPED_TRACE(tool);
        Use(tool);
        // AddEllipse builds the same shape class as AddCircle and changes only its data, so the
        // refusal below has to come from the ratio of 0.5, not from the type.
        const CShapeLocation ellipse = AddEllipse({0, 0}, 5, 0.5, 0);
        EXPECT_EQ(m_tool->CanPickShape(AddLine({0, 0}, {1, 1}).m_shape.Get()), 1);
        EXPECT_EQ(m_tool->CanPickShape(AddCircle({0, 0}, 1).m_shape.Get()), 1);
        EXPECT_EQ(m_tool->CanPickShape(ellipse.m_shape.Get()), 0);
        EXPECT_EQ(m_tool->CanPickShape(AddPolygon({{0, 0}, {1, 0}, {1, 1}}).m_shape.Get()), 0);
        m_tool->Deactivate(&m_document);
    }
}

} // namespace

namespace {

// Places the pick on the shape itself, as a user's pick would be. where runs from 0 to 1, along
// the line or once round the circle: 0.25 on a line from (0, 0) to (10, 0) picks (2.5, 0).
TangentShape ToTangentShape(const Given& g, double where) {
    TangentShape shape;
    shape.isLine = g.isLine;
    if (g.isLine) {
        shape.start = g.a;
        shape.end = g.b;
        shape.pick = g.a + (g.b - g.a) * where;
    } else {
        shape.centre = g.a;
        shape.radius = g.radius;
        shape.pick = g.a + CFloatPoint(std::cos(where * 6.28), std::sin(where * 6.28)) * g.radius;
    }
    return shape;
}

// Steps 0 (at the last pick), 1 (at the cursor) and, when the tool is still drawing, 2.
void ExpectEveryTouches(const std::vector<CircleFields>& circles,
                        std::initializer_list<Given> given) {
    // An empty list passes, so callers check the number of candidates separately.
    for (const CircleFields& c : circles)
        for (const Given& g : given)
            EXPECT_TRUE(TouchesGiven(c.centre, c.radius, g))
                << c.centre.x << "," << c.centre.y << " r " << c.radius;
}

TEST_F(TangentCircles, TwoShapesOfferOnlyCirclesTouchingBoth) {
    // The bounds follow from the geometry. For the touching circles of radius 2 and 3 with a fixed
    // radius of 1, centres may lie 3 or 1 from the first and 4 or 2 from the second. With the
    // centres 5 apart, the pair 3 and 4 meets twice, 1 and 4 once at (1, 0), 3 and 2 once at (3,
    // 0), and 1 and 2 not at all, which makes four. Moved 0.5 further apart, only the first pair
    // still meets, so two remain.
    const struct Case {
        const char* name;
        Given a, b;
        CFloatPoint pickA, pickB;
        int centreCheck, radiusCheck;
        double radius;
        CFloatPoint cursor;
        size_t minCandidates, maxCandidates;
        // On the crossing lines, the cursor (3, 1) drops onto the bisector y = x at (2, 2), which
        // is 2 from both lines.
        std::optional<CircleFields> expected; // after a click at the cursor when one remains
    } cases[] = {
        {"crossing lines, centre on the bisector",
         L({0, 0}, {10, 0}),
         L({0, 0}, {0, 10}),
         {5, 0},
         {0, 5},
         1,
         0,
         1,
         {3, 1},
         1,
         1,
         {{{2, 2}, 2, 1, 0}}},
        {"touching circles, fixed radius: no more than four",
         C({0, 0}, 2),
         C({5, 0}, 3),
         {2, 0},
         {2, 0},
         0,
         1,
         1,
         {1, 3},
         3,
         4,
         {}},
        {"circles 0.5 apart, fixed radius",
         C({0, 0}, 2),
         C({5.5, 0}, 3),
         {2, 0},
         {2.5, 0},
         0,
         1,
         1,
         {1, 3},
         2,
         8,
         {}},
        {"parallel lines 4 apart, radius 3: none",
         L({0, 0}, {10, 0}),
         L({0, 4}, {10, 4}),
         {5, 0},
         {5, 4},
         0,
         1,
         3,
         {3, 2},
         0,
         0,
         {}},
        {"parallel lines 4 apart, radius 2",
         L({0, 0}, {10, 0}),
         L({0, 4}, {10, 4}),
         {5, 0},
         {5, 4},
         0,
         1,
         2,
         {3, 1},
         1,
         1,
         {{{3, 2}, 2, 1, 0}}},
        {"line and circle through the cursor, cursor above the centre",
         L({0, 0}, {10, 0}),
         C({5, 5}, 2),
         {1, 0},
         {5, 3},
         0,
         0,
         1,
         {5, 1},
         2,
         4,
         {}},
        {"circle and line, fixed radius",
         C({5, 5}, 2),
         L({0, 0}, {10, 0}),
         {5, 3},
         {1, 0},
         0,
         1,
         2,
         {2, 1},
         2,
         8,
         {}},
        {"circles, through the cursor on their centre line",
         C({0, 0}, 1),
         C({6, 0}, 1),
         {1, 0},
         {5, 0},
         0,
         0,
         1,
         {3, 0},
         1,
         4,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Use("TangentialCircle2");
        m_tool->SetInt(kCentreCheck, c.centreCheck);
        m_tool->SetInt(kRadiusCheck, c.radiusCheck);
        // The radius is typed in each case, but matters only where radiusCheck is 1.
        ASSERT_EQ(SetNumbers(kRadius, {c.radius}), 1);
        Pick(AddGiven(c.a), c.pickA);
        Pick(AddGiven(c.b), c.pickB);
        // Finishes the second pick and switches the tool to drawing, so that the press below sets
        // the cursor point rather than picking.
        Click(c.pickB);
        // The button stays down while the candidates are read, because the release may already
        // settle the result.
        Press(c.cursor);
        const std::vector<CircleFields> candidates = PendingCircles();
        EXPECT_GE(candidates.size(), c.minCandidates);
        EXPECT_LE(candidates.size(), c.maxCandidates);
        ExpectEveryTouches(candidates, {c.a, c.b});
        Release(c.cursor);
        // With one candidate the release has added it, and with none the tool has given up. Only
        // two or more wait for a further click.
        if (candidates.size() >= 2) {
            // A click at a candidate's centre keeps it, though another circumference may be
            // nearer.
            Click(candidates.back().centre);
        }
        EXPECT_EQ(m_tool->GetSelectMode(), 1);
        const std::vector<CircleFields> added = AddedCircles(2);
        ASSERT_EQ(added.size(), candidates.empty() ? 0u : 1u);
        EXPECT_EQ(UndoAll(), candidates.empty() ? 0 : 1);
        if (candidates.empty())
            continue;
        // Without a fixed answer the last candidate is expected: it is either the one clicked
        // above or the only one.
        const CircleFields expected = c.expected ? *c.expected : candidates.back();
        EXPECT_TRUE(Near(added[0].centre, expected.centre, 1e-9));
        EXPECT_NEAR(added[0].radius, expected.radius, 1e-9);
    }
}

TEST_F(TangentCircles, ThreeShapesOfferOnlyCirclesTouchingAll) {
    // Worked cases: the 3-4-5 triangle has the inscribed radius (3 + 4 - 5) / 2 = 1, centred at
    // (1, 1). Between the lines y = 0 and y = 4 the radius must be 2 and the centre on y = 2. The
    // circle of radius 1 at (5, 2) is then touched from outside at distance 3 and from inside at
    // distance 1, so the centres have x = 2, 8, 4 or 6. Three circles in general position allow
    // inside or outside touching for each, 2 x 2 x 2 = 8.
    const struct Case {
        const char* name;
        Given shapes[3];
        CFloatPoint picks[3];
        size_t minCandidates, maxCandidates;
        std::optional<CircleFields> expected;
    } cases[] = {
        {"triangle picked on its inner sides: the inscribed circle",
         {L({0, 0}, {4, 0}), L({4, 0}, {0, 3}), L({0, 3}, {0, 0})},
         {{2, 0}, {2, 1.5}, {0, 1.5}},
         1,
         1,
         {{{1, 1}, 1, 1, 0}}},
        {"parallel lines and a circle between",
         {L({0, 0}, {10, 0}), C({5, 2}, 1), L({0, 4}, {10, 4})},
         {{1, 0}, {5, 3}, {1, 4}},
         2,
         4,
         {}},
        {"three circles in general position",
         {C({0, 0}, 1), C({7, 1}, 2), C({3, 6}, 1.5)},
         {{1, 0}, {5, 1}, {3, 4.5}},
         8,
         8,
         {}},
        {"three circles, centres in a row",
         {C({0, 0}, 1), C({5, 0}, 1.5), C({11, 0}, 1)},
         {{1, 0}, {3.5, 0}, {10, 0}},
         1,
         8,
         {}},
        {"a line and two equal circles on a parallel",
         {L({-5, 0}, {10, 0}), C({0, 3}, 1), C({4, 3}, 1)},
         {{1, 0}, {0, 2}, {4, 2}},
         1,
         8,
         {}},
        {"three parallel lines: none",
         {L({0, 0}, {10, 0}), L({0, 2}, {10, 2}), L({0, 5}, {10, 5})},
         {{1, 0}, {1, 2}, {1, 5}},
         0,
         0,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Use("TangentialCircle3");
        for (int i = 0; i < 3; ++i)
            Pick(AddGiven(c.shapes[i]), c.picks[i]);
        // Pressing at the third pick is enough to get the candidates: three shapes fix the circles
        // without a separate cursor point.
        Press(c.picks[2]);
        const std::vector<CircleFields> candidates = PendingCircles();
        EXPECT_GE(candidates.size(), c.minCandidates);
        EXPECT_LE(candidates.size(), c.maxCandidates);
        ExpectEveryTouches(candidates, {c.shapes[0], c.shapes[1], c.shapes[2]});
        Release(c.picks[2]);
        // The kept candidate is the one whose circumference lies nearest to the cursor: a
        // point just outside the last candidate's circumference.
        const CFloatPoint cursor =
            candidates.empty()
                ? CFloatPoint()
                : candidates.back().centre + CFloatPoint(candidates.back().radius + 1e-3, 0);
        if (!candidates.empty())
            Click(cursor);
        EXPECT_EQ(m_tool->GetSelectMode(), 1);
        const std::vector<CircleFields> added = AddedCircles(3);
        ASSERT_EQ(added.size(), candidates.empty() ? 0u : 1u);
        EXPECT_EQ(UndoAll(), candidates.empty() ? 0 : 1);
        if (candidates.empty())
            continue;
        if (c.expected) {
            EXPECT_TRUE(Near(added[0].centre, c.expected->centre, 1e-9));
            EXPECT_NEAR(added[0].radius, c.expected->radius, 1e-9);
        }
        // Another candidate may pass even closer to the cursor than the last one, so the kept
        // circle is compared with every candidate instead of being assumed to be the last.
        for (const CircleFields& other : candidates)
            EXPECT_LE(std::abs((cursor - added[0].centre).Length() - added[0].radius),
                      std::abs((cursor - other.centre).Length() - other.radius));
    }
}

// Random lines and circles in a 20 mm square.
struct RandomShapes {
    // The fixed seed repeats the same numbers on each run, so a failure can be reproduced. All
    // draws share this engine, so adding or removing one changes every shape after it.
    std::mt19937 random{20261213};
    double U(double low, double high) {
        return std::uniform_real_distribution<>(low, high)(random);
    }
    // Only the centre is confined to the square; a circle of radius up to 5 can reach beyond it.
    Given Make(bool line) {
        if (line)
            return L({U(-10, 10), U(-10, 10)}, {U(-10, 10), U(-10, 10)});
        return C({U(-10, 10), U(-10, 10)}, U(0.5, 5));
    }
};

TEST(TangentCircleCandidates, TwoShapesTouchBothOverRandomPicks) {
    RandomShapes r;
    size_t total = 0;
    // Combination 0 is two lines, 1 a line and a circle, 2 two circles. Mode 0 asks for circles
    // through p, 1 for a centre placed by p, and 2 for a fixed radius. That makes 3 x 3 x 150 =
    // 1350 picks.
    for (int combination = 0; combination < 3; ++combination)
        for (int mode = 0; mode < 3; ++mode)
            for (int trial = 0; trial < 150; ++trial) {
                const Given a = r.Make(combination < 2);
                const Given b = r.Make(combination < 1);
                const CFloatPoint p(r.U(-10, 10), r.U(-10, 10));
                std::optional<double> radius;
                if (mode == 2)
                    radius = r.U(0.5, 6);
                const auto candidates =
                    CirclesTangentToTwo(ToTangentShape(a, r.U(0, 1)), ToTangentShape(b, r.U(0, 1)),
                                        p, mode == 1, radius);
                total += candidates.size();
                for (const TangentCircle& c : candidates) {
                    // Checked apart from touching: where the two shapes cross, a circle of radius
                    // 0 would pass TouchesGiven for both.
                    ASSERT_TRUE(std::isfinite(c.radius) && c.radius > 0);
                    ASSERT_TRUE(TouchesGiven(c.centre, c.radius, a));
                    ASSERT_TRUE(TouchesGiven(c.centre, c.radius, b));
                    if (mode == 2)
                        ASSERT_NEAR(c.radius, *radius, 1e-9);
                    // In this mode p must lie on the circumference, so its distance from the
                    // centre equals the radius.
                    if (mode == 0)
                        ASSERT_NEAR((p - c.centre).Length(), c.radius, 1e-6);
                }
            }
    // Single picks may rightly have no solution, so only the total shows that the solver finds
    // circles at all.
    EXPECT_GT(total, 1000u);
}

TEST(TangentCircleCandidates, ThreeShapesTouchAllOverRandomPicks) {
    RandomShapes r;
    size_t total = 0;
    // lines is the number of lines among the three, placed first: 0 gives three circles, 2 gives
    // two lines and a circle, 3 gives only lines. With 300 trials each, that is 1200 picks.
    for (int lines = 0; lines <= 3; ++lines)
        for (int trial = 0; trial < 300; ++trial) {
            const Given given[3] = {r.Make(lines > 0), r.Make(lines > 1), r.Make(lines > 2)};
            const std::array<TangentShape, 3> shapes = {ToTangentShape(given[0], r.U(0, 1)),
                                                        ToTangentShape(given[1], r.U(0, 1)),
                                                        ToTangentShape(given[2], r.U(0, 1))};
            const auto candidates = CirclesTangentToThree(shapes);
            total += candidates.size();
            for (const TangentCircle& c : candidates) {
                ASSERT_TRUE(std::isfinite(c.radius) && c.radius > 0);
                for (const Given& g : given)
                    ASSERT_TRUE(TouchesGiven(c.centre, c.radius, g));
            }
        }
    EXPECT_GT(total, 1000u);
}

TEST(TangentCircleCandidates, QuadraticRootsIncludeTheLinearCase) {
    // With a = 0 the equation is linear: 2x - 4 = 0 gives the single root 2. A double root is
    // listed once, as -1 for x² + 2x + 1. No real root, or a and b both 0, gives an empty list.
    const struct Case {
        double a, b, c;
        std::vector<double> roots;
    } cases[] = {
        {1, -3, 2, {2, 1}}, {0, 2, -4, {2}}, {1, 2, 1, {-1}}, {1, 0, 1, {}}, {0, 0, 1, {}},
    };
    for (const Case& c : cases) {
        std::vector<double> roots = SolveQuadratic(c.a, c.b, c.c);
        // Both lists are sorted because the order of the roots is not part of what is tested.
        std::sort(roots.begin(), roots.end());
        std::vector<double> expected = c.roots;
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(roots.size(), expected.size()) << c.a << " " << c.b << " " << c.c;
        for (size_t i = 0; i < roots.size(); ++i)
            EXPECT_NEAR(roots[i], expected[i], 1e-12);
    }
}

} // namespace
