// The two-line angle dimension tool through the loaded library, and its text position.

#include "StandardTestSupport.h"

#include "TextPosition.h"

#include <cmath>

namespace {

constexpr int kCentred = 1044;

#pragma pack(push, 4)
// Read straight from the shape's data, so the layout has to match the host's: 8 doubles and a flag
// make 68 bytes, where natural alignment would pad them to 72.
struct AngleFields {
    CFloatPoint centre;
    double radius, start, end, leg0, leg1, textPosition;
    int32_t flag;
};
#pragma pack(pop)

class TwoLineAngle : public StandardToolTest {
protected:
    // The tests that call SetUp again for each case get the tool selected anew as well.
    void SetUp() override {
        StandardToolTest::SetUp();
        Use("2LineAngle");
    }
};

// The mouse at (3, 4) or (-3, -4) is 5 from the crossing, hence the radius. For (-3, -4), at about
// 233 degrees, the arc runs from 90 through 270 to 0. A line that ends at 3 needs a leg of 5 - 3 =
// 2 to reach the arc; one that begins at 7 gets 5 - 7 = -2.
TEST_F(TwoLineAngle, TheMouseChoosesTheSideAndTheLegsReachTheLines) {
    const struct Case {
        const char* name;
        LineEnds first;
        CFloatPoint mouse;
        double start, end, leg0, leg1;
    } cases[] = {
        {"inside the quadrant", {{-10, 0}, {10, 0}}, {3, 4}, 0, 90, 0, 0},
        {"another quadrant", {{-10, 0}, {10, 0}}, {-3, -4}, 90, 0, 0, 0},
        {"line ends short of the arc", {{1, 0}, {3, 0}}, {3, 4}, 0, 90, 2, 0},
        {"line beyond the arc", {{7, 0}, {9, 0}}, {3, 4}, 0, 90, -2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const CShapeLocation first = AddLine(c.first.start, c.first.end);
        const CShapeLocation second = AddLine({0, -10}, {0, 10});
        Pick(first, (c.first.start + c.first.end) * 0.5);
        PickThenClick(second, {0, 5}, {c.mouse});
        // The two lines come first, so the dimension is shape 2.
        ASSERT_EQ(Shapes().size(), 3u);
        EXPECT_EQ(TypeOf(Shapes()[2]), kTypeAngle);
        const AngleFields angle = DataOf<AngleFields>(Shapes()[2]);
        EXPECT_TRUE(Near(angle.centre, {0, 0}, 1e-9));
        EXPECT_NEAR(angle.radius, 5, 1e-9);
        EXPECT_NEAR(angle.start, c.start, 1e-9);
        EXPECT_NEAR(angle.end, c.end, 1e-9);
        EXPECT_NEAR(angle.leg0, c.leg0, 1e-9);
        EXPECT_NEAR(angle.leg1, c.leg1, 1e-9);
        EXPECT_EQ(angle.textPosition, 0.5);
        EXPECT_EQ(m_tool->GetSelectMode(), 1);
        EXPECT_EQ(UndoAll(), 1);
    }
}

// The click that fixes the arc adds no shape yet; the dimension comes with the next click, which
// gives the text its place.
TEST_F(TwoLineAngle, WithoutCentredTextAThirdStepPlacesIt) {
    m_tool->SetInt(kCentred, 0);
    const CShapeLocation first = AddLine({-10, 0}, {10, 0});
    const CShapeLocation second = AddLine({0, -10}, {0, 10});
    Pick(first, {5, 0});
    PickThenClick(second, {0, 5}, {{3, 4}});
    EXPECT_EQ(Shapes().size(), 2u);
    Click({5, 5}); // 45 degrees: the middle of the arc
    ASSERT_EQ(Shapes().size(), 3u);
    EXPECT_NEAR(DataOf<AngleFields>(Shapes()[2]).textPosition, 0.5, 1e-9);
}

// Lines without a crossing give no centre, so the second pick drops both and the tool waits for a
// first line again.
TEST_F(TwoLineAngle, ParallelLinesAreNotDimensioned) {
    const CShapeLocation first = AddLine({0, 0}, {10, 0});
    const CShapeLocation second = AddLine({0, 3}, {10, 3});
    Pick(first, {5, 0});
    Pick(second, {5, 3});
    EXPECT_EQ(m_tool->GetPickCount(), 0);
    EXPECT_EQ(m_tool->GetSelectMode(), 1);
    EXPECT_EQ(UndoAll(), 0);
}

// From 300 to 60 the sweep is 120, so 330 lies at 30 / 120 = 0.25. For 350 on the arc 0 to 90 the
// fraction 350 / 90 is farther off than -10 / 90, which is taken.
TEST(TextPosition, FractionOfTheArcAtTheMouseAngle) {
    const struct Row {
        double start, end, mouse, expected;
    } rows[] = {
        {0, 90, 45, 0.5},
        {0, 90, 0, 0},
        {0, 90, 90, 1},
        {300, 60, 0, 0.5}, // the arc wraps through 0
        {300, 60, 330, 0.25},
        {0, 90, 100, 100.0 / 90}, // just past the end
        {0, 90, 350, -10.0 / 90}, // f > 1, nearer before the start
        {45, 45, 10, 0.5},
        {1e20, 1e20, 10, 0.5},
        {-1e300, -1e300, 10, 0.5}, // far off: no loop over turns
        {NAN, 90, 45, 0.5},
        {0, 90, INFINITY, 0.0},
    };
    // EXPECT_NEAR fails on a NaN, so the rows that are not finite must give a number too.
    for (const Row& row : rows)
        EXPECT_NEAR(TextPositionOnArc(row.start, row.end, row.mouse), row.expected, 1e-12)
            << row.start << " " << row.end << " " << row.mouse;
}

} // namespace
