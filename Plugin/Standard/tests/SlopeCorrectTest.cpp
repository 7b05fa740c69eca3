// The slope correction tool through the loaded library: the picked shapes turn about the
// right-clicked centre so that the reference line drawn next lies level (or upright).

#include "StandardTestSupport.h"

#include <numbers>

namespace {

// Turns a picked line about a right-clicked centre by the angle that brings a drawn reference line
// level or upright. The order is pick, right click for the centre, then two clicks for the
// reference, after which the tool is back in picking mode. A right click with nothing picked is
// reported as not handled.
constexpr int kVerticalCheck = 1010;

using SlopeCorrect = StandardToolTest;

CFloatPoint Polar(double length, double degrees) {
    const double radians = degrees * std::numbers::pi / 180;
    return {length * std::cos(radians), length * std::sin(radians)};
}

// The reference has no direction, so the nearest level counts: 150 degrees turns by +30 to 180,
// not by -150. In upright mode 190 turns by +80 to 270. The tie at 90 goes to +90.
TEST_F(SlopeCorrect, TurnsByAtMostAQuarterTurn) {
    const struct Case {
        double reference; // degrees
        int vertical;
        double rotation; // degrees
        double length = 10;
    } cases[] = {
        {30, 0, -30}, {150, 0, 30}, {330, 0, 30}, {80, 1, 10},   {100, 1, -10},
        {270, 1, 0},  {90, 0, 90},  {190, 1, 80}, {45, 0, 0, 0}, // a reference of no length turns
                                                                 // nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.reference << (c.vertical ? " vertical" : ""));
        TearDown();
        SetUp();
        Use("SlopeCorrect");
        m_tool->SetInt(kVerticalCheck, c.vertical);
        const CShapeLocation line = AddLine({0, 0}, {10, 0});
        Pick(line, {5, 0});
        RightClick({0, 0});
        ASSERT_EQ(m_tool->GetSelectMode(), 0);
        // The reference is drawn away from the centre, as its angle matters and its place does
        // not.
        const CFloatPoint from{20, 20};
        Click(from);
        Click(from + Polar(c.length, c.reference));
        EXPECT_EQ(m_tool->GetSelectMode(), 1);
        const std::vector<CCadShape*> shapes = Shapes();
        ASSERT_EQ(shapes.size(), 1u);
        const LineEnds turned = DataOf<LineEnds>(shapes[0]);
        EXPECT_TRUE(Near(turned.start, {0, 0}));
        EXPECT_TRUE(Near(turned.end, Polar(10, c.rotation))) << turned.end.x << "," << turned.end.y;
        // One undo step is expected even where the turn is zero.
        EXPECT_EQ(UndoAll(), 1);
        EXPECT_TRUE(Near(DataOf<LineEnds>(Shapes()[0]).end, {10, 0}));
    }
}

TEST_F(SlopeCorrect, ARightClickWithoutPicksIsLeftToTheHost) {
    Use("SlopeCorrect");
    CFloatPoint point{1, 1};
    EXPECT_EQ(m_tool->GetEntry().callback(PLUGIN_MSG_RBUTTON, &point, 0), 0);
    EXPECT_EQ(m_tool->GetSelectMode(), 1);
}

} // namespace
