// The measuring tools through the loaded library: the result field is pulled by the bar.

#include "StandardTestSupport.h"

#include <QRadioButton>

#include <numbers>

namespace {

constexpr int kResult = 1011;
constexpr int kKind = 1012;
constexpr int kArea = 1013;
constexpr int kUnit = 1010;

using Measure = StandardToolTest;

// Lengths are divided by the sheet scale and areas by its square: 50 / 0.01 = 5000 mm, or 5 m, and
// 10 x 20 / 0.01² = 2000000 mm², or 2 m².
TEST_F(Measure, LengthAndAreaInDrawingUnits) {
    const struct Case {
        const char* name;
        bool rectangle;
        int kind;
        int unit;
        double expected;
    } cases[] = {
        {"line, mm", false, 0, 0, 5000},
        {"line, m", false, 0, 1, 5},
        {"rectangle, mm2", true, 1, 0, 2000000},
        {"rectangle, m2", true, 1, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        SetSheetScale(0.01);
        Use("Measure");
        m_tool->SetInt(kKind, c.kind);
        m_tool->SetInt(kUnit, c.unit);
        const CShapeLocation shape = c.rectangle ? AddPolygon({{0, 0}, {10, 0}, {10, 20}, {0, 20}})
                                                 : AddLine({0, 0}, {50, 0});
        // The point (0,0) is an end of the line and a corner of the rectangle, so one pick serves
        // both shapes.
        Pick(shape, {0, 0});
        EXPECT_NEAR(GetNumber(kResult), c.expected, 1e-6);
        // Measuring must not touch the document, so there is nothing to undo.
        EXPECT_EQ(UndoAll(), 0);
    }
}

TEST_F(Measure, TheBarShowsTheOtherMeasureAtOnceAndRefusesTyping) {
    Use("Measure");
    CToolOptionDialogBar* bar = m_tool->GetOptionBar();
    ASSERT_NE(bar, nullptr);
    bar->CreateBar(nullptr);
    const CShapeLocation square = AddPolygon({{0, 0}, {3, 0}, {3, 3}, {0, 3}});
    Pick(square, {0, 0});
    // The 3 x 3 square has a perimeter of 12 and an area of 9; the different numbers show which
    // measure is on display.
    EXPECT_EQ(bar->GetControlText(kResult), "12");
    // A real button click switches the measure, and the shape already picked is measured again
    // without a new pick.
    static_cast<QRadioButton*>(bar->FindControl(kArea))->click();
    EXPECT_EQ(bar->GetControlText(kResult), "9");
    // Plays typing followed by leaving the field; the tool must keep the measured 9 and not take
    // over the 5.
    bar->SetControlText(kResult, "5");
    bar->OnCommand(kResult, OPTION_NOTIFY_EDIT_CHANGE);
    bar->OnCommand(kResult, OPTION_NOTIFY_KILL_FOCUS);
    EXPECT_EQ(GetNumber(kResult), 9);
    EXPECT_EQ(m_tool->IsValidValue(kResult, nullptr, 0), 0);
}

// The picks choose which arms of the crossing lines are meant. In the last case the arms point to
// 0 and 210 degrees, and 360 - 210 gives 150.
TEST_F(Measure, AngleBetweenTwoLinesIsNeverMoreThanAHalfTurn) {
    const double c30 = std::cos(std::numbers::pi / 6);
    const double s30 = std::sin(std::numbers::pi / 6);
    const struct Case {
        const char* name;
        CFloatPoint pick1, pick2;
        double expected;
    } cases[] = {
        {"acute", {5, 0}, {5 * c30, 5 * s30}, 30},
        {"acute, other order", {-5 * c30, -5 * s30}, {-5, 0}, 30},
        {"obtuse", {-5, 0}, {5 * c30, 5 * s30}, 150},
        {"obtuse past a half turn", {5, 0}, {-5 * c30, -5 * s30}, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Use("MeasureAngle");
        // Both lines pass through the origin, the second at 30 degrees, so the picks lie on arms
        // from that crossing.
        const CShapeLocation first = AddLine({-10, 0}, {10, 0});
        const CShapeLocation second = AddLine({-10 * c30, -10 * s30}, {10 * c30, 10 * s30});
        Pick(first, c.pick1);
        // One line gives no angle yet, so the result stays at 0.
        EXPECT_EQ(GetNumber(kResult), 0);
        Pick(second, c.pick2);
        EXPECT_NEAR(GetNumber(kResult), c.expected, 1e-9);
        // The second pick ends the measurement and releases both lines.
        EXPECT_EQ(m_tool->GetPickCount(), 0);
    }
}

} // namespace
