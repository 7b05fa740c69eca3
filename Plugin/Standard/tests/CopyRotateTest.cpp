// The circular copy and free rotate tools through the loaded library.

#include "StandardTestSupport.h"

#include "core/ModuleProfile.h"

#include <numbers>

namespace {

// Drives two tools that share one course: pick shapes, right-click a base point, then click a
// centre and a last point. The results are compared with points computed by Polar about the
// origin. Other tests cover the copy count, from the option bar to the settings file, and a right
// click before anything is picked.
constexpr int kCount = 1121;
constexpr int kRadius = 1027;
constexpr int kRadiusCheck = 1005;
constexpr int kAngle = 1031;
constexpr int kAngleCheck = 1008;
constexpr int kCopyCheck = 1026;

using CopyRotate = StandardToolTest;

// The angle is in degrees, counter-clockwise from the x axis: Polar(10, 60) is (5, 8.66).
CFloatPoint Polar(double radius, double degrees) {
    const double radians = degrees * std::numbers::pi / 180;
    return {radius * std::cos(radians), radius * std::sin(radians)};
}

// Six places 60 degrees apart are expected, although the test sets no count. Without the copy
// check the picked line goes, leaving 6 shapes; with it the line stays as the seventh.
TEST_F(CopyRotate, CopyCircleSetsTurnedCopiesRoundTheCircle) {
    const struct Case {
        const char* name;
        int copyCheck;
        size_t shapesAfter;
    } cases[] = {{"moved", 0, 6}, {"copied", 1, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Use("CopyCircle");
        ASSERT_EQ(SetNumbers(kRadius, {10}), 1);
        ASSERT_EQ(SetNumbers(kAngle, {0}), 1);
        m_tool->SetInt(kRadiusCheck, 1);
        m_tool->SetInt(kAngleCheck, 1);
        m_tool->SetInt(kCopyCheck, c.copyCheck);
        const CShapeLocation line = AddLine({20, 0}, {21, 0});
        Pick(line, {20.5, 0});
        // The right click ends the picking and gives the base point, here the start of the line.
        // That is why the copies start exactly on the circle of radius 10.
        RightClick({20, 0});
        Click({0, 0});
        // Radius and angle are both fixed, so this point only ends the operation.
        Click({3, 3});
        const std::vector<CCadShape*> shapes = Shapes();
        ASSERT_EQ(shapes.size(), c.shapesAfter);
        for (size_t j = 0; j < 6; ++j) {
            const LineEnds ends =
                DataOf<LineEnds>(shapes[j]); // the copies stand before the picked line
            EXPECT_TRUE(Near(ends.start, Polar(10, 60.0 * double(j)), 1e-9)) << j;
            // The copies are turned as well as moved: the line's own direction follows the angle
            // of its place.
            EXPECT_TRUE(Near(ends.end - ends.start, Polar(1, 60.0 * double(j)), 1e-9)) << j;
        }
        EXPECT_EQ(UndoAll(), 1);
        EXPECT_EQ(Shapes().size(), 1u);
    }
}

TEST_F(CopyRotate, CopyCountIsTakenFromTheBarAndKeptInTheToolsFile) {
    Use("CopyCircle");
    CToolOptionDialogBar* bar = m_tool->GetOptionBar();
    ASSERT_NE(bar, nullptr);
    bar->CreateBar(nullptr);
    // Each text is entered as a user would, by a change and then the loss of the focus. Only the
    // value after the last one is checked.
    for (const char* text : {"1.5", "1", "8"}) {
        bar->SetControlText(kCount, text);
        bar->OnCommand(kCount, OPTION_NOTIFY_EDIT_CHANGE);
        bar->OnCommand(kCount, OPTION_NOTIFY_KILL_FOCUS);
    }
    EXPECT_EQ(GetNumber(kCount), 8);
    EXPECT_EQ(SetNumbers(kCount, {2}), 1);
    // The refused number must leave the 2 in place.
    EXPECT_EQ(SetNumbers(kCount, {1e12}), 0);
    EXPECT_EQ(GetNumber(kCount), 2);
    ASSERT_EQ(SetNumbers(kCount, {8}), 1);
    // The file is read only after the tool has been deactivated, and m_tool is cleared because the
    // test has ended the tool itself.
    m_tool->Deactivate(&m_document);
    m_tool = nullptr;
    const std::string ini = ReadFile(GetModuleIniPath("Standard.so", "CopyCircle"));
    EXPECT_NE(ini.find("[PIECE]"), std::string::npos) << ini;
    EXPECT_NE(ini.find("=8"), std::string::npos) << ini;
}

TEST_F(CopyRotate, ARightClickWithNothingPickedShowsTheHostsMenu) {
    RecordingToolHost host;
    Use("CopyCircle");
    RightClick({1, 1});
    EXPECT_EQ(host.menus.size(), 1u);
    EXPECT_EQ(m_tool->GetSelectMode(), 1);
}

// The check decides which angle counts: the mouse at 30 degrees beats the typed 90, and the typed
// 45 beats the mouse at 100. The mouse's distance of 7 has no effect, so the ends stay 10 and 12
// from the centre.
TEST_F(CopyRotate, FreeRotateTurnsByTheMouseOrTheTypedAngle) {
    const struct Case {
        const char* name;
        int angleCheck;
        double angle;
        double mouseDegrees;
        double expectedDegrees;
    } cases[] = {{"mouse 30", 0, 90, 30, 30}, {"typed 45", 1, 45, 100, 45}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Use("FreeRotate");
        ASSERT_EQ(SetNumbers(kAngle, {c.angle}), 1);
        m_tool->SetInt(kAngleCheck, c.angleCheck);
        const CShapeLocation line = AddLine({10, 0}, {12, 0});
        Pick(line, {11, 0});
        RightClick({10, 0});
        Click({0, 0});
        Click(Polar(7, c.mouseDegrees));
        const std::vector<CCadShape*> shapes = Shapes();
        ASSERT_EQ(shapes.size(), 2u);
        const LineEnds ends = DataOf<LineEnds>(shapes[0]); // before the picked line
        EXPECT_TRUE(Near(ends.start, Polar(10, c.expectedDegrees), 1e-9));
        EXPECT_TRUE(Near(ends.end, Polar(12, c.expectedDegrees), 1e-9));
        EXPECT_EQ(UndoAll(), 1);
    }
}

} // namespace
