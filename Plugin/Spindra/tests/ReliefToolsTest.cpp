// The relief tools: the row of bend-relief holes and the corner notches, computed on their
// own and driven through the host, with their option panels.

#include "ToolTestSupport.h"

#include "shapes/CircleShape.h"
#include "tools/ToolOptionBar.h"

#include <QCheckBox>

#include <chrono>
#include <cmath>

namespace {

constexpr unsigned kShift = 0x4;
// A circle of radius r touching both sides of a right angle stops r * (sqrt(2) - 1) short of the
// corner, measured along the diagonal. For radius 1 the notch therefore has to reach 0.4142.
const double kNotch = std::sqrt(2.0) - 1;

// The expected points come from square roots and cosines, so each axis allows for rounding. A NaN
// coordinate fails the comparison.
bool Near(CFloatPoint a, CFloatPoint b) {
    return std::abs(a.x - b.x) < 1e-9 && std::abs(a.y - b.y) < 1e-9;
}

TEST(BendHoleOffsets, CentreTheRowOnTheFreeSpan) {
    // Half of what the whole spacings leave over goes in front of the first hole: 92 holds 11
    // spacings of 8, the remaining 4 gives a first offset of 2, and 12 holes end at 90. The exact
    // multiple 80 expects offsets 0 to 72 and none at 80. The cap is met at 10,000 spacings, where
    // the row is empty rather than shortened.
    const struct {
        double span, spacing;
        size_t count;
        double first;
    } cases[] = {
        {92, 8, 12, 2}, // L 100 less two margins of 4: holes at 6, 14, ... 94
        {80, 8, 10, 0}, // an exact multiple: k holes from the start of the span
        {5, 8, 1, 2.5}, // shorter than one spacing: one hole in the middle
        {0, 8, 0, 0},   // no free span
        {-4, 8, 0, 0},        {92, 0, 0, 0}, {92, 1e-9, 0, 0}, // far past the cap
        {92, 92 / 1e4, 0, 0},                                  // at the cap
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.span << " / " << c.spacing);
        const std::vector<double> offsets = spindra::BendHoleOffsets(c.span, c.spacing);
        ASSERT_EQ(offsets.size(), c.count);
        for (size_t i = 0; i < offsets.size(); ++i)
            EXPECT_NEAR(offsets[i], c.first + static_cast<double>(i) * c.spacing, 1e-9);
    }
}

TEST(CornerDents, OnlyRightAnglesOnTheMaterialSideAreNotched) {
    // Listed clockwise on purpose: the expected result begins at (10, 0), the last point here,
    // which shows that the direction is normalised before the corners are judged.
    const std::vector<CFloatPoint> clockwise = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    const std::vector<CFloatPoint> lShape = {{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}};
    // Every corner of the hexagon is 120 degrees, so even as a cut-out it has nothing to notch.
    std::vector<CFloatPoint> hexagon;
    for (int i = 0; i < 6; ++i)
        hexagon.push_back({10 * std::cos(i * M_PI / 3), 10 * std::sin(i * M_PI / 3)});
    // A concave corner of 120 degrees between right angles.
    const std::vector<CFloatPoint> notch = {
        {0, 0}, {20, 0}, {20, 10}, {10, 10 - 10 / std::sqrt(3.0)}, {0, 10}};
    // The diagonal reach split over x and y, 0.2929 on each axis for radius 1.
    const double d = kNotch / std::sqrt(2.0);
    // A notched corner becomes three points, the vertex, the tip and the vertex again, so the
    // rectangle grows from 4 to 12 points and the L, with its single concave corner, from 6 to 8.
    // The last case has a right angle at the origin but only three distinct points, and is left
    // alone for that. The points are held by reference, so the vectors above must outlive this
    // table.
    const struct {
        const char* name;
        const std::vector<CFloatPoint>& points;
        bool outline;
        std::vector<CFloatPoint> expected; // empty: no relief
    } cases[] = {
        {"cut-out rectangle",
         clockwise,
         false,
         // reversed to run counter-clockwise
         {{10, 0},
          {10 + d, -d},
          {10, 0},
          {10, 10},
          {10 + d, 10 + d},
          {10, 10},
          {0, 10},
          {-d, 10 + d},
          {0, 10},
          {0, 0},
          {-d, -d},
          {0, 0}}},
        {"outline rectangle", clockwise, true, {}},
        {"outline L",
         lShape,
         true,
         {{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5 - d, 5 - d}, {5, 5}, {5, 10}, {0, 10}}},
        {"cut-out hexagon", hexagon, false, {}},
        {"outline with a 120 degree bay", notch, true, {}},
        {"three distinct points", {{0, 0}, {10, 0}, {10, 0}, {0, 10}}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CFloatPoint> out;
        EXPECT_EQ(spindra::AddCornerDents(c.points, out, 1, c.outline), !c.expected.empty());
        // When nothing is notched only the return value counts; the contents of the output are
        // left unchecked.
        if (c.expected.empty())
            continue;
        ASSERT_EQ(out.size(), c.expected.size());
        for (size_t i = 0; i < out.size(); ++i)
            EXPECT_TRUE(Near(out[i], c.expected[i])) << i << ": " << out[i].x << ", " << out[i].y;
    }
}

class ReliefTool : public SpindraToolTest {
protected:
    // Returns a value, so it cannot use the fatal ASSERT macros. A shape that is no circle is
    // reported and then skipped before it could be dereferenced.
    std::vector<CFloatPoint> HoleCentres() const {
        std::vector<CFloatPoint> centres;
        for (CCadShape* shape : Shapes()) {
            auto* circle = dynamic_cast<CCircleShape*>(shape);
            EXPECT_NE(circle, nullptr);
            if (!circle)
                continue;
            EXPECT_DOUBLE_EQ(circle->GetRadius(), 1);
            centres.push_back(circle->GetCenterPoint());
        }
        return centres;
    }
    // The value is stored only if the tool first accepts it, so a refused number leaves the option
    // as it was.
    bool SetNumber(int controlId, double value) {
        OptionValue record;
        record.valid = 1;
        record.SetValue(value);
        return m_tool->IsValidValue(controlId, &record, 1) &&
               m_tool->SetValue(controlId, &record, 1);
    }
    // Answers message boxes for as long as the fixture lives; without it a tool's message would
    // wait for a user.
    ModalScript m_script;
};

TEST_F(ReliefTool, BendHolesAreCentredOnTheLineAndCommittedAsOneStep) {
    Use("BendHole");
    DrawLine({0, 0}, {100, 0});
    std::vector<CFloatPoint> expected;
    for (int i = 0; i < 12; ++i)
        expected.push_back({6.0 + 8 * i, 0});
    const std::vector<CFloatPoint> centres = HoleCentres();
    ASSERT_EQ(centres.size(), expected.size());
    for (size_t i = 0; i < centres.size(); ++i)
        EXPECT_TRUE(Near(centres[i], expected[i])) << i;
    EXPECT_EQ(m_tool->GetStepCount(), 0);
    // A single undo must take back all twelve holes.
    EXPECT_EQ(UndoAll(), 1);
    EXPECT_TRUE(Shapes().empty());

    // Shift keeps the row horizontal from the start point.
    DrawLine({0, 0}, {100, 7}, kShift);
    // The end point is projected to (100, 0). Keeping the drawn length of 100.24 instead would put
    // the last hole at 94.12.
    const std::vector<CFloatPoint> shifted = HoleCentres();
    ASSERT_EQ(shifted.size(), 12u);
    EXPECT_TRUE(Near(shifted.back(), {94, 0}));
}

TEST_F(ReliefTool, BendHoleStepsFinishWithoutHolesWhereNoneFitOrTooManyWould) {
    Use("BendHole");
    // The spacing must be above zero, while the margin may be zero but not negative.
    EXPECT_FALSE(SetNumber(1024, 0));
    EXPECT_FALSE(SetNumber(1038, -1));
    EXPECT_TRUE(SetNumber(1038, 0));
    EXPECT_TRUE(SetNumber(1038, 4));
    DrawLine({0, 0}, {8, 0}); // not longer than two margins
    EXPECT_TRUE(Shapes().empty());
    EXPECT_EQ(m_tool->GetStepCount(), 0);

    // The free span of 92 would need about 9.2e10 holes, so the tool has to refuse by arithmetic
    // and not by listing them; the time limit below checks that.
    ASSERT_TRUE(SetNumber(1024, 1e-9));
    const auto begin = std::chrono::steady_clock::now();
    // The gesture is written out instead of using DrawLine, so that the preview can be counted
    // between press and release.
    Press({0, 0});
    Release({0, 0});
    Press({100, 0});
    EXPECT_EQ(m_tool->GetPendingCount(), 0); // nothing previewed
    Release({100, 0});
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(2));
    EXPECT_TRUE(Shapes().empty());
    EXPECT_EQ(m_tool->GetStepCount(), 0);
    // Puts back the spacing of 8 that the panel test expects to find in this control.
    ASSERT_TRUE(SetNumber(1024, 8));
}

TEST_F(ReliefTool, CornerDentReplacesThePolygonInOneUndoStepOrDropsThePick) {
    Use("CornerDent");
    const CShapeLocation rectangle = AddPolygon({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    // Outline on: no corner of a rectangle is concave.
    m_tool->SetInt(1011, 1);
    Pick(rectangle, {0, 0});
    EXPECT_EQ(PickCount(), 0);
    EXPECT_EQ(VerticesOf(Shapes().front()).size(), 4u);
    EXPECT_FALSE(m_document.CanUndo());

    m_tool->SetInt(1011, 0);
    Pick(rectangle, {0, 0});
    ASSERT_EQ(Shapes().size(), 1u);
    const std::vector<CFloatPoint> notched = VerticesOf(Shapes().front());
    ASSERT_EQ(notched.size(), 12u);
    // 0.1464 on each axis. The tip is at index 1 because the reversed outline starts with the
    // vertex (10, 0).
    const double d = 0.5 * kNotch / std::sqrt(2.0); // the default radius 0.5
    EXPECT_TRUE(Near(notched[1], {10 + d, -d}));
    EXPECT_EQ(PickCount(), 0);
    EXPECT_EQ(UndoAll(), 1);
    ASSERT_EQ(Shapes().size(), 1u);
    EXPECT_EQ(VerticesOf(Shapes().front()).size(), 4u);

    // An open polygon: a message, and the pick goes.
    const CShapeLocation open = AddPolygon({{20, 0}, {30, 0}, {30, 10}, {20, 10}}, false);
    Pick(open, {20, 0});
    // Comparing the whole list also proves that the two picks on the rectangle showed no message.
    EXPECT_EQ(m_script.messages, (std::vector<std::string>{"図形（ポリゴン）が閉じていません。"}));
    EXPECT_EQ(PickCount(), 0);
    EXPECT_EQ(VerticesOf(Shapes().back()).size(), 4u);
}

TEST_F(ReliefTool, TheOptionPanelsCarryTheDeclaredOptions) {
    const struct {
        const char* tool;
        std::vector<std::pair<int, std::string>> values;
    } panels[] = {
        {"BendHole", {{1027, "1"}, {1024, "8"}, {1038, "4"}}},
        {"CornerDent", {{1027, "0.5"}}},
    };
    for (const auto& panel : panels) {
        SCOPED_TRACE(panel.tool);
        Use(panel.tool);
        CToolOptionDialogBar* bar = m_tool->GetOptionBar();
        ASSERT_NE(bar, nullptr);
        bar->CreateBar(nullptr);
        for (const auto& [id, text] : panel.values)
            EXPECT_EQ(bar->GetControlText(id), text) << id;
        // Leaves no active tool behind before the next round selects its own.
        m_tool->Deactivate(&m_document);
        m_tool = nullptr;
    }
    Use("CornerDent");
    CToolOptionDialogBar* bar = m_tool->GetOptionBar();
    bar->CreateBar(nullptr);
    auto* outline = qobject_cast<QCheckBox*>(bar->FindControl(1011));
    ASSERT_NE(outline, nullptr);
    // The box may start in either state; the test asks only that a click flips it and that the
    // tool sees the change.
    const bool was = outline->isChecked();
    outline->click();
    // Neither 0 nor 1, so a value that GetInt failed to write is noticed.
    int value = -1;
    EXPECT_EQ(m_tool->GetInt(1011, &value), 1);
    EXPECT_EQ(value, was ? 0 : 1);
}

} // namespace
