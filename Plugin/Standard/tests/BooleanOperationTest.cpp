// The Boolean tool through the loaded library: two picks, one undo step, the result rings.

#include "StandardTestSupport.h"

#include "BooleanRings.h"

#include <algorithm>
#include <random>

namespace {

using Ring = std::vector<CFloatPoint>;

// The corners run counter-clockwise from the lower left. Reversing them also changes the first
// corner: Square(1, 1, 3, 3, true) starts at (1, 3), and that is the point Combine picks.
Ring Square(double left, double bottom, double right, double top, bool clockwise = false) {
    Ring ring{{left, bottom}, {right, bottom}, {right, top}, {left, top}};
    if (clockwise)
        std::reverse(ring.begin(), ring.end());
    return ring;
}

// Runs the tool from activation to result. The tests compare what it leaves in the drawing, either
// as areas and corner counts or as positions among other shapes.
class BooleanOperation : public StandardToolTest {
protected:
    // Picks the two rings in the mode; the polygons of the drawing afterwards, as (area,
    // corners) sorted by area.
    std::vector<std::pair<double, size_t>> Combine(const Ring& a, const Ring& b, int mode) {
        CPluginTool& tool = Use("BooleanOperation");
        tool.SetInt(1015, mode);
        const CShapeLocation first = AddPolygon(a);
        const CShapeLocation second = AddPolygon(b);
        // The order of the picks matters for kBooleanSub, which takes the second shape from the
        // first.
        Pick(first, a[0]);
        Pick(second, b[0]);
        // The picks must be used up whether or not the pair gave a result.
        EXPECT_EQ(tool.GetPickCount(), 0);
        std::vector<std::pair<double, size_t>> result;
        // The absolute area makes the comparison independent of the winding of the result, and the
        // sort makes it independent of the order in the drawing.
        for (CCadShape* shape : Shapes())
            result.push_back({std::abs(SignedArea(VerticesOf(shape))), VerticesOf(shape).size()});
        std::sort(result.begin(), result.end());
        return result;
    }
};

// The two squares of area 4 overlap in a unit square, so AND gives 1, OR gives 4 + 4 - 1 = 7 and
// SUB gives 4 - 1 = 3. The clockwise cases expect the same numbers, since winding must not change
// the outcome.
TEST_F(BooleanOperation, CombinesTwoPickedShapesIntoOneUndoStep) {
    using Result = std::vector<std::pair<double, size_t>>;
    // The slot between the arms runs from x = 2 to 4 above y = 2. The bar from y = 3 to 4
    // therefore cuts each arm in a piece 2 wide and 1 high, giving two results of area 2.
    const Ring u{{0, 0}, {6, 0}, {6, 6}, {4, 6}, {4, 2}, {2, 2}, {2, 6}, {0, 6}};
    const struct Case {
        const char* name;
        Ring a;
        Ring b;
        int mode;
        Result expected; // empty: the drawing keeps both shapes, no undo step
    } cases[] = {
        {"AND", Square(0, 0, 2, 2), Square(1, 1, 3, 3), kBooleanAnd, {{1, 4}}},
        {"OR", Square(0, 0, 2, 2), Square(1, 1, 3, 3), kBooleanOr, {{7, 8}}},
        {"SUB", Square(0, 0, 2, 2), Square(1, 1, 3, 3), kBooleanSub, {{3, 6}}},
        {"SUB, second clockwise",
         Square(0, 0, 2, 2),
         Square(1, 1, 3, 3, true),
         kBooleanSub,
         {{3, 6}}},
        {"OR, second clockwise",
         Square(0, 0, 2, 2),
         Square(1, 1, 3, 3, true),
         kBooleanOr,
         {{7, 8}}},
        {"U AND bar", u, Square(-1, 3, 7, 4), kBooleanAnd, {{2, 4}, {2, 4}}},
        {"inside, AND", Square(0, 0, 10, 10), Square(4, 4, 5, 5), kBooleanAnd, {}},
        {"inside, OR", Square(0, 0, 10, 10), Square(4, 4, 5, 5), kBooleanOr, {}},
        {"sharing an edge, AND", Square(0, 0, 2, 2), Square(2, 0, 4, 2), kBooleanAnd, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const Result result = Combine(c.a, c.b, c.mode);
        // Shapes that lie one inside the other or only share an edge are left alone. An undo count
        // of 0 also shows that adding the test polygons makes no undo step.
        if (c.expected.empty()) {
            EXPECT_EQ(result.size(), 2u);
            EXPECT_EQ(UndoAll(), 0);
            continue;
        }
        ASSERT_EQ(result.size(), c.expected.size());
        for (size_t i = 0; i < result.size(); ++i) {
            EXPECT_NEAR(result[i].first, c.expected[i].first, 1e-9);
            EXPECT_EQ(result[i].second, c.expected[i].second);
        }
        EXPECT_EQ(UndoAll(), 1);
        // The one step must bring both picked shapes back.
        EXPECT_EQ(Shapes().size(), 2u);
    }
}

// The drawing order is line, first square, line, second square. The result must stand at index 1
// between the two lines, and the second square's place must vanish.
TEST_F(BooleanOperation, TheResultTakesTheFirstShapesPropertiesAndPlace) {
    Use("BooleanOperation");
    const CShapeLocation before = AddLine({50, 50}, {60, 60});
    const CShapeLocation first = AddPolygon(Square(0, 0, 2, 2));
    // Only the first square gets this width, so finding 0.7 on the result shows whose properties
    // were kept.
    first.m_shape->SetLineWidth(0.7);
    const CShapeLocation after = AddLine({70, 70}, {80, 80});
    const CShapeLocation second = AddPolygon(Square(1, 1, 3, 3));
    Pick(first, {0, 0});
    Pick(second, {3, 3});
    const std::vector<CCadShape*> shapes = Shapes();
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_EQ(shapes[0], before.m_shape.Get());
    EXPECT_EQ(shapes[2], after.m_shape.Get());
    double width = 0;
    ASSERT_TRUE(shapes[1]->GetLineWidth(width));
    EXPECT_DOUBLE_EQ(width, 0.7);
}

// The area of the convex polygon a clipped by the convex polygon b (both counter-clockwise).
double ConvexOverlap(Ring a, const Ring& b) {
    // Each edge of b cuts a down to the part on its left, which is the inner side of a
    // counter-clockwise ring. What is left after the last edge is the overlap.
    for (size_t i = 0; i < b.size() && !a.empty(); ++i) {
        const CFloatPoint p = b[i];
        const CFloatPoint q = b[(i + 1) % b.size()];
        const auto side = [&](CFloatPoint x) { return CrossProduct(q - p, x - p); };
        Ring clipped;
        for (size_t j = 0; j < a.size(); ++j) {
            const CFloatPoint s = a[j];
            const CFloatPoint e = a[(j + 1) % a.size()];
            if (side(s) >= 0)
                clipped.push_back(s);
            // The edge crosses the cutting line where the signed side reaches zero. With sides 3
            // and -1 that is 3 / (3 + 1), three quarters of the way from s to e. The signs differ
            // here, so the divisor is not zero.
            if ((side(s) >= 0) != (side(e) >= 0))
                clipped.push_back(s + (e - s) * (side(s) / (side(s) - side(e))));
        }
        a = clipped;
    }
    return a.size() >= 3 ? SignedArea(a) : 0;
}

Ring RandomConvex(std::mt19937& random, CFloatPoint centre) {
    std::uniform_real_distribution<double> radius(3, 6);
    std::uniform_int_distribution<int> corners(3, 9);
    const int n = corners(random);
    // Each corner stays in the first 80 percent of its own sector, so the angles rise strictly
    // from corner to corner.
    std::uniform_real_distribution<double> jitter(0, 2 * 3.14159265358979 / n * 0.8);
    Ring ring;
    for (int i = 0; i < n; ++i) {
        const double angle = 2 * 3.14159265358979 * i / n + jitter(random);
        ring.push_back({centre.x + radius(random) * std::cos(angle),
                        centre.y + radius(random) * std::sin(angle)});
    }
    return ring;
}

// The sum keeps its signs, so rings of opposite winding count against each other.
double TotalArea(const std::vector<Ring>& rings) {
    double total = 0;
    for (const Ring& ring : rings)
        total += SignedArea(ring);
    return total;
}

TEST_F(BooleanOperation, AreasOfCrossingConvexPairsAgreeWithClipping) {
    // The fixed seed gives the same engine sequence on every run.
    std::mt19937 random(20261212);
    std::uniform_real_distribution<double> offset(-4, 4);
    int checked = 0;
    for (int round = 0; round < 60; ++round) {
        Ring a = RandomConvex(random, {0, 0});
        Ring b = RandomConvex(random, {offset(random), offset(random)});
        // Convexity of the random rings is not guaranteed by the radii; keep convex ones.
        const auto convex = [](const Ring& r) {
            // Every turn must be a clear left turn. That also rejects clockwise rings, which
            // ConvexOverlap could not clip correctly.
            for (size_t i = 0; i < r.size(); ++i)
                if (CrossProduct(r[(i + 1) % r.size()] - r[i],
                                 r[(i + 2) % r.size()] - r[(i + 1) % r.size()]) <= 1e-6)
                    return false;
            return true;
        };
        if (!convex(a) || !convex(b))
            continue;
        const double overlap = ConvexOverlap(a, b);
        const double areaA = SignedArea(a);
        const double areaB = SignedArea(b);
        const std::vector<Ring> both = CombineRings(a, b, kBooleanAnd);
        if (both.empty())
            continue; // apart, or one inside the other
        ++checked;
        SCOPED_TRACE(round);
        EXPECT_NEAR(TotalArea(both), overlap, 1e-6);
        EXPECT_NEAR(TotalArea(CombineRings(a, b, kBooleanOr)), areaA + areaB - overlap, 1e-6);
        // The absolute value accepts the difference in either winding, while the AND and OR sums
        // above must come out positive.
        EXPECT_NEAR(std::abs(TotalArea(CombineRings(a, b, kBooleanSub))), areaA - overlap, 1e-6);
    }
    // Skipped rounds prove nothing, so more than 20 of the 60 must have reached the comparison.
    EXPECT_GT(checked, 20);
}

} // namespace
