// The offset tool through the loaded library: pick, place by the mouse, repeat.

#include "StandardTestSupport.h"

#include "shapes/CircleArcShape.h"
#include "shapes/CircleShape.h"

#include <QPushButton>

namespace {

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
        auto* button = m_tool->GetOptionBar()->findChild<QPushButton*>();
        ASSERT_NE(button, nullptr);
        button->click();
    }
};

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
        PickThenClick(picked, c.circle ? CFloatPoint(5, 0) : CFloatPoint(2, 0), {c.mouse});
        const std::vector<CCadShape*> shapes = Shapes();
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
        PickThenClick(picked, {1 + 10 * std::cos(0.5236), 2 + 10 * std::sin(0.5236)}, {mouse});
        ASSERT_EQ(Shapes().size(), 2u);
        const CircleFields copy = DataOf<CircleFields>(Shapes()[1]);
        ASSERT_GT(copy.radius, 0);
        CFloatPoint v = mouse - copy.centre;
        v.Rotate(-copy.rotation * std::numbers::pi / 180);
        // The nearest point of the copy's outline, by a fine walk round it.
        double nearest = 1e9;
        for (int i = 0; i < 200000; ++i) {
            const double t = 2 * std::numbers::pi * i / 200000;
            const CFloatPoint on(copy.radius * std::cos(t), copy.radius * copy.ratio * std::sin(t));
            nearest = std::min(nearest, (on - v).Length());
        }
        EXPECT_LT(nearest, 1e-3);
    }
}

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

TEST_F(DuplicateLine, RepeatOffsetsTheLastResultOnceMore) {
    const CShapeLocation line = AddLine({0, 0}, {10, 0});
    PickThenClick(line, {2, 0}, {{5, 3}});
    Repeat();
    const std::vector<CCadShape*> shapes = Shapes();
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_TRUE(Near(DataOf<LineEnds>(shapes[2]).start, {0, 6}));
    EXPECT_EQ(UndoAll(), 2);
}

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

TEST_F(DuplicateLine, ASpacingMustBeAFinitePositiveNumber) {
    EXPECT_EQ(SetNumbers(kSpacing, {0}), 0);
    EXPECT_EQ(SetNumbers(kSpacing, {-1}), 0);
    EXPECT_EQ(SetNumbers(kSpacing, {2.5}), 1);
    EXPECT_EQ(GetNumber(kSpacing), 2.5);
}

} // namespace
