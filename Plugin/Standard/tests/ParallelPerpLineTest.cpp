// The parallel and perpendicular line tools through the loaded library.

#include "StandardTestSupport.h"

#include <numbers>

namespace {

constexpr int kLengthCheck = 1003;
constexpr int kLength = 1004;
constexpr int kSpaceCheck = 1005;
constexpr int kSpace = 1024;

// The tests add one reference shape, let the tool draw one line, then check that line and its undo
// step. Both helpers rely on the reference being the first and only other shape.
class ParallelPerpLine : public StandardToolTest {
protected:
    // The one line the tool added after the reference shape, or a line of NaNs.
    LineEnds AddedLine() {
        const std::vector<CCadShape*> shapes = Shapes();
        // A missing or extra shape gives NaNs, which compare false with any number, so the
        // caller's check fails instead of reading past the list.
        if (shapes.size() != 2 || TypeOf(shapes[1]) != kTypeLine)
            return {{NAN, NAN}, {NAN, NAN}};
        return DataOf<LineEnds>(shapes[1]);
    }
    // Pick, two clicks, then: the line as expected, one undo step that removes it.
    void ExpectLine(const LineEnds& expected) {
        // Read before the undo below, which takes the line away again.
        const LineEnds line = AddedLine();
        EXPECT_TRUE(Near(line.start, expected.start, 1e-9) && Near(line.end, expected.end, 1e-9))
            << line.start.x << "," << line.start.y << " - " << line.end.x << "," << line.end.y;
        // After drawing, the tool has let go of the reference and is back in select mode 1.
        EXPECT_EQ(m_tool->GetSelectMode(), 1);
        EXPECT_EQ(m_tool->GetPickCount(), 0);
        EXPECT_EQ(UndoAll(), 1);
        EXPECT_EQ(Shapes().size(), 1u);
    }
};

// The vertex order matters: the closing edge runs from (0,10) to (0,0), along x = 0, and exists
// only when the polygon is closed.
const std::vector<CFloatPoint> kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

// The second click is projected onto the reference's direction, so (8,5) ends the free line at
// (8,2). A set space replaces the start's own distance and keeps only its side: y = -1 becomes -5.
// A set length keeps only the direction: from x = 3 towards 1 with length 4 gives -1.
TEST_F(ParallelPerpLine, ParallelLineFollowsTheReference) {
    const struct Case {
        const char* name;
        bool polygon;
        int lengthCheck, spaceCheck;
        CFloatPoint pick, start, end;
        LineEnds expected;
    } cases[] = {
        {"free", false, 0, 0, {5, 0}, {3, 2}, {8, 5}, {{3, 2}, {8, 2}}},
        {"space, cursor on the line: left of A to B",
         false,
         0,
         1,
         {5, 0},
         {3, 0},
         {7, 9},
         {{3, 5}, {7, 5}}},
        {"space, cursor below", false, 0, 1, {5, 0}, {3, -1}, {7, 9}, {{3, -5}, {7, -5}}},
        {"length towards the projection", false, 1, 0, {5, 0}, {3, 2}, {1, 7}, {{3, 2}, {-1, 2}}},
        {"closed polygon, closing edge", true, 0, 0, {0, 5}, {2, 3}, {4, 8}, {{2, 3}, {2, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Use("PararellLine");
        m_tool->SetInt(kLengthCheck, c.lengthCheck);
        m_tool->SetInt(kSpaceCheck, c.spaceCheck);
        // Both numbers are entered in every case; the two check options decide whether they count.
        ASSERT_EQ(SetNumbers(kLength, {4}), 1);
        ASSERT_EQ(SetNumbers(kSpace, {5}), 1);
        const CShapeLocation ref = c.polygon ? AddPolygon(kSquare) : AddLine({0, 0}, {10, 0});
        PickThenClick(ref, c.pick, {c.start, c.end});
        ExpectLine(c.expected);
    }
}

// The guides the host snaps to: the reference's direction through the start, then the new
// line doubled about its middle; none once the line is drawn.
TEST_F(ParallelPerpLine, SnapShapesFollowTheNewLine) {
    // Turns "no guide" into a line of NaNs, so the checks can tell it from a real one.
    const auto guide = [&] {
        const CObjectPtr<CCadShape> shape = m_tool->GetSnapShape(&m_document);
        return shape ? DataOf<LineEnds>(shape.Get()) : LineEnds{{NAN, NAN}, {NAN, NAN}};
    };
    for (const char* tool : {"PararellLine", "PerpLine"}) {
        SCOPED_TRACE(tool);
        TearDown();
        SetUp();
        Use(tool);
        const bool parallel = std::string(tool) == "PararellLine";
        m_tool->SetInt(kSpaceCheck, 1);
        ASSERT_EQ(SetNumbers(parallel ? kSpace : kLength, {5}), 1);
        Pick(AddLine({0, 0}, {10, 0}), {5, 0});
        // Belongs to the pick and does not set the start: the expected lines begin at x = 3, from
        // the press that follows.
        Click({5, 0});
        // The guide is read while the button is held, before the release settles the point.
        Press({3, 1});
        const LineEnds first = guide();
        // Centred on the start (3,5) and 20 long, twice the reference's length.
        if (parallel)
            EXPECT_TRUE(Near(first.start, {-7, 5}) && Near(first.end, {13, 5}));
        else
            EXPECT_TRUE(std::isnan(first.start.x));
        Release({3, 1});
        Press({8, 7});
        const LineEnds second = guide();
        // The parallel line runs from (3,5) to (8,5), and doubled about its middle x = 5.5 it
        // spans 0.5 to 10.5. The perpendicular one runs from (3,7) to (3,0), and doubled about y =
        // 3.5 it spans 10.5 to -3.5.
        const LineEnds expected =
            parallel ? LineEnds{{0.5, 5}, {10.5, 5}} : LineEnds{{3, 10.5}, {3, -3.5}};
        EXPECT_TRUE(Near(second.start, expected.start) && Near(second.end, expected.end))
            << second.start.x << "," << second.start.y << " - " << second.end.x << ","
            << second.end.y;
        Release({8, 7});
        EXPECT_TRUE(std::isnan(guide().start.x));
    }
}

TEST_F(ParallelPerpLine, ValuesRefuseZeroAndNonFiniteNumbers) {
    for (const char* tool : {"PararellLine", "PerpLine"}) {
        SCOPED_TRACE(tool);
        Use(tool);
        EXPECT_EQ(SetNumbers(kLength, {0}), 0);
        // One bad number refuses the whole list, even after a good one.
        EXPECT_EQ(SetNumbers(kLength, {2, INFINITY}), 0);
        EXPECT_EQ(SetNumbers(kLength, {NAN}), 0);
        // A negative length is accepted; only zero and non-finite values are refused here.
        EXPECT_EQ(SetNumbers(kLength, {-3}), 1);
        m_tool->Deactivate(&m_document);
    }
    Use("PararellLine");
    // For the space, a number this close to zero is refused as well.
    EXPECT_EQ(SetNumbers(kSpace, {0.00001}), 0);
    EXPECT_EQ(SetNumbers(kSpace, {2}), 1);
    EXPECT_EQ(GetNumber(kSpace), 2);
}

// The first click fixes the foot, the second the free end, and the drawn line runs from free end
// to foot. On the circle, length 2 from the foot (0,5) ends at y = 7 or 3, depending on the
// cursor's side. The centre (5,5) is equally far from all four sides of the square, so the order
// of the edges decides: the closing edge wins if there is one, else the edge from (0,0) to (10,0).
TEST_F(ParallelPerpLine, PerpLineStandsOnTheShape) {
    enum Shape { Line, Circle, ClosedSquare, OpenSquare };
    const struct Case {
        const char* name;
        Shape shape;
        int lengthCheck;
        CFloatPoint pick, start, end;
        LineEnds expected;
    } cases[] = {
        {"line", Line, 0, {5, 0}, {3, 4}, {5, 6}, {{3, 6}, {3, 0}}},
        {"line, length to the cursor's side", Line, 1, {5, 0}, {3, 4}, {5, -6}, {{3, -2}, {3, 0}}},
        {"circle, cursor level with the centre",
         Circle,
         0,
         {5, 0},
         {8, 0},
         {9, 1},
         {{9, 0}, {5, 0}}},
        {"circle, cursor above the centre, length outwards",
         Circle,
         1,
         {0, 5},
         {0, 8},
         {0, 9},
         {{0, 7}, {0, 5}}},
        {"circle, cursor inside, length towards the centre",
         Circle,
         1,
         {0, 5},
         {0, 2},
         {0, 1},
         {{0, 3}, {0, 5}}},
        {"closed polygon: the closing edge first",
         ClosedSquare,
         0,
         {0, 5},
         {5, 5},
         {3, 7},
         {{0, 5}, {3, 5}}},
        {"open polyline: no closing edge", OpenSquare, 0, {5, 0}, {5, 5}, {3, 7}, {{5, 0}, {5, 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Use("PerpLine");
        m_tool->SetInt(kLengthCheck, c.lengthCheck);
        ASSERT_EQ(SetNumbers(kLength, {2}), 1);
        // Whatever is neither line nor circle is the square, closed or open by the last argument.
        const CShapeLocation ref = c.shape == Line ? AddLine({0, 0}, {10, 0})
                                   : c.shape == Circle
                                       ? AddCircle({0, 0}, 5)
                                       : AddPolygon(kSquare, c.shape == ClosedSquare);
        PickThenClick(ref, c.pick, {c.start, c.end});
        ExpectLine(c.expected);
    }
}

// Checks the foot by geometry instead of fixed numbers: it must lie on the ellipse, the line must
// follow the normal there, and no sampled point may be nearer to the cursor.
TEST_F(ParallelPerpLine, PerpLineOnAnEllipseRunsAlongItsNormal) {
    const CFloatPoint centre(1, 2);
    const double a = 2, b = 1, rotation = 30;
    const double turn = rotation * std::numbers::pi / 180;
    // Local cursor places; the first two lie on the ellipse's axes.
    const CFloatPoint places[] = {{5, 0},     {0, -3},  {3, 2},      {-1, 0.5},
                                  {0.5, 0.2}, {-4, -4}, {1.9, -0.1}, {-0.3, 1.5}};
    for (const CFloatPoint& local : places) {
        SCOPED_TRACE(testing::Message() << local.x << "," << local.y);
        TearDown();
        SetUp();
        Use("PerpLine");
        // The ellipse takes its second axis as a ratio and its rotation in degrees, whereas
        // GetRotated below works with radians.
        const CShapeLocation ellipse = AddEllipse(centre, a, b / a, rotation);
        const CFloatPoint cursor = local.GetRotated(turn) + centre;
        // Half as far again from the centre, so the second click differs from the first and the
        // line gets a length.
        const CFloatPoint away = (local * 1.5).GetRotated(turn) + centre;
        PickThenClick(ellipse, cursor, {cursor, away});
        const LineEnds line = AddedLine();
        // Turned back into the ellipse's own axes, where the plain equation applies.
        const CFloatPoint foot = (line.end - centre).GetRotated(-turn);
        EXPECT_NEAR(foot.x * foot.x / (a * a) + foot.y * foot.y / (b * b), 1, 1e-9);
        // The gradient (x / a², y / b²) multiplied by a²b², which keeps its direction and avoids
        // the divisions.
        const CFloatPoint normal(foot.x * b * b, foot.y * a * a);
        const CFloatPoint run = (line.start - line.end).GetRotated(-turn);
        // Must stop the test, since the next check divides by this length.
        ASSERT_GT(run.Length(), 1e-6);
        // The quotient is the sine of the angle between the two, so a line running inwards passes
        // as well as one running outwards.
        EXPECT_NEAR(CrossProduct(normal, run) / (normal.Length() * run.Length()), 0, 1e-6);
        // The foot is the nearest point of the ellipse to the cursor.
        double nearest = 1e9;
        // Samples can only overestimate the true distance, so the foot may be nearer than the best
        // of them but not farther.
        for (int i = 0; i < 100000; ++i) {
            const double t = i * 2 * std::numbers::pi / 100000;
            nearest =
                std::min(nearest, (CFloatPoint(a * std::cos(t), b * std::sin(t)) - local).Length());
        }
        EXPECT_LE((foot - local).Length(), nearest + 1e-9);
        EXPECT_EQ(UndoAll(), 1);
    }
}

} // namespace
