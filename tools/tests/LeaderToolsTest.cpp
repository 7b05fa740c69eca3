// The label and balloon tools: drawing the leader with and without "連続", the text dialog
// (answered through the dialog runner), the abandoned leader, the label's text placement and
// the balloon's radius bounds.

#include "tools/tests/ToolBaseTestSupport.h"

#include "core/ScreenViewProxy.h"
#include "platform/TextCodec.h"
#include "shapes/AnnotationDialogs.h"
#include "shapes/BalloonShape.h"
#include "shapes/LabelShape.h"
#include "tools/BalloonTool.h"
#include "tools/LabelTool.h"

#include <QDialog>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using ToolFactory = std::function<std::unique_ptr<CLeaderTool>()>;

// Wraps the construction in a std::function so that rows for different tool classes have one type
// and fit in one list. Each call of the factory builds a new tool.
template <class Tool>
ToolFactory Make() {
    return [] { return std::make_unique<Tool>(); };
}

class LeaderTools : public ::testing::Test {
protected:
    // Each dialog is answered with the text (UTF-8), or cancelled without one; the text it
    // opened with is recorded.
    void Answer(CToolDialogRunner& tool, std::optional<std::string> text) {
        // The text is captured by value because the runner is called long after Answer has
        // returned. The fixture is reached through this to record what the dialog showed.
        tool.SetDialogRunner([this, text](QDialog& dialog) {
            // The edit field is found by its object name, which is the control id written as a
            // decimal number.
            auto* field = dialog.findChild<QLineEdit*>(QString::number(IDC_ANNOTATION_TEXT));
            // Recorded before the decision to cancel, so cancelled dialogs are counted in shown as
            // well.
            shown.push_back(field ? field->text().toStdString() : "?");
            if (!text)
                return int(QDialog::Rejected);
            field->setText(QString::fromStdString(*text));
            return int(QDialog::Accepted);
        });
    }
    // Sends no move between press and release, so the steps must take their point from the button
    // events themselves.
    void Click(CCadTool& tool, const CFloatPoint& point) {
        tool.ButtonDownAt(proxy, 0, point);
        tool.ButtonUpAt(proxy, 0, point);
    }
    // A shape that is not a leader gives an empty list, so the comparison fails and names the
    // difference instead of following a null pointer.
    static std::vector<CFloatPoint> Vertices(const CCadShape* shape) {
        const auto* leader = dynamic_cast<const CLeaderShapeBase*>(shape);
        return leader ? leader->GetVertices() : std::vector<CFloatPoint>{};
    }

    ToolTestDocument document;
    ToolImageView view{document};
    CScreenViewProxy proxy{&view, nullptr};
    std::vector<std::string> shown;
};

TEST_F(LeaderTools, WithoutContinuousTheSecondReleaseFinishesWithTwoPoints) {
    for (const auto& [name, make] :
         {std::pair{"label", Make<CLabelTool>()}, std::pair{"balloon", Make<CBalloonTool>()}}) {
        SCOPED_TRACE(name);
        // Each tool draws in a document of its own, so the counts of one shape and one undo step
        // hold for both rows.
        ToolTestDocument drawing;
        ToolImageView canvas(drawing);
        CScreenViewProxy drawingProxy(&canvas, nullptr);
        const std::unique_ptr<CLeaderTool> tool = make();
        // The runner has to be in place before the last release, because that is when the dialog
        // asks for the text.
        Answer(*tool, "A1");
        tool->ButtonDownAt(drawingProxy, 0, {10, 10});
        tool->ButtonUpAt(drawingProxy, 0, {10, 10});
        // The move changes only the pending leader. (25,20) must not turn up among the final
        // vertices, which are the two click points.
        tool->DragAt(drawingProxy, 0, {25, 20});
        ASSERT_NE(tool->GetPendingShape(0), nullptr);
        tool->ButtonDownAt(drawingProxy, 0, {30, 20});
        tool->ButtonUpAt(drawingProxy, 0, {30, 20});
        ASSERT_EQ(drawing.Shapes().size(), 1u);
        EXPECT_EQ(drawing.packs, 1);
        EXPECT_EQ(Vertices(drawing.Shapes()[0]), (std::vector<CFloatPoint>{{10, 10}, {30, 20}}));
        std::string text;
        drawing.Shapes()[0]->GetText(text);
        EXPECT_EQ(text, "A1");
        EXPECT_TRUE(tool->IsPendingEmpty());
        EXPECT_EQ(tool->GetStepCount(), 0);
    }
}

TEST_F(LeaderTools, ContinuousLeaderStepsBackWithEscAndEndsWithADoubleClick) {
    CBalloonTool tool;
    tool.SetInt(IDC_LEADER_CONTINUOUS, 1);
    Answer(tool, "B");
    for (const CFloatPoint& corner : {CFloatPoint{0, 0}, CFloatPoint{10, 0}, CFloatPoint{10, 10}})
        Click(tool, corner);
    // A plain pointer into the tool's pending shape. It stays good through the first two cancels
    // and is not used after the third, which takes the shape away.
    auto* leader = dynamic_cast<CPolygonShape*>(tool.GetPendingShape(0));
    ASSERT_NE(leader, nullptr);
    ASSERT_EQ(leader->GetVertexCount(), 4); // three corners and the one following the pointer
    // Each cancel takes back one vertex, from 4 to 3 to 2.
    tool.Cancel(&document);
    tool.Cancel(&document);
    ASSERT_EQ(leader->GetVertexCount(), 2);
    tool.Cancel(&document); // two left: the whole leader goes
    EXPECT_TRUE(tool.IsPendingEmpty());

    // The same tool is used again, which also shows that the abandoned leader left nothing behind.
    for (const CFloatPoint& corner : {CFloatPoint{0, 0}, CFloatPoint{10, 0}, CFloatPoint{20, 5}})
        Click(tool, corner);
    // The double click adds no point: its position and the vertex that follows the pointer are
    // both left out, so the leader keeps its three clicked corners.
    tool.OnLButtonDblClk(proxy, MK_LBUTTON, 0, 0);
    ASSERT_EQ(document.Shapes().size(), 1u);
    EXPECT_EQ(document.packs, 1);
    EXPECT_EQ(Vertices(document.Shapes()[0]), (std::vector<CFloatPoint>{{0, 0}, {10, 0}, {20, 5}}));
}

// Cancelling the dialog, or a leader of one point, abandons it: nothing is committed or
// marked, the tool is at its first step, and the dialog remembers the last text taken.
TEST_F(LeaderTools, AbandonedLeaderLeavesNothingAndTheDialogRemembersTheLastText) {
    CLabelTool tool;
    tool.Activate(&document);
    // The remembered text is static and shared by the label tools, so text from an earlier test
    // could otherwise appear in the first dialog.
    CLabelTool::RememberedText().clear();
    Answer(tool, "first");
    Click(tool, {0, 0});
    Click(tool, {20, 0});
    ASSERT_EQ(document.Shapes().size(), 1u);
    // The first label has been committed, so the flag is cleared to let the later checks see only
    // what the abandoned leaders do.
    document.modified = false;

    Answer(tool, std::nullopt);
    Click(tool, {0, 30});
    Click(tool, {20, 30});
    // Still the one label and one undo step from before.
    EXPECT_EQ(document.Shapes().size(), 1u);
    EXPECT_EQ(document.packs, 1);
    EXPECT_FALSE(document.modified);
    EXPECT_TRUE(tool.IsPendingEmpty());
    EXPECT_EQ(tool.GetStepCount(), 0);
    // Only the end is compared, as the prompt line may have other text before the step's own
    // prompt.
    EXPECT_TRUE(tool.GetPromptLine().endsWith(tool.GetDrawPrompts()[0]));

    // A double click right after the first click leaves a leader of one point.
    tool.SetInt(IDC_LEADER_CONTINUOUS, 1);
    Click(tool, {0, 60});
    tool.OnLButtonDblClk(proxy, MK_LBUTTON, 0, 0);
    EXPECT_TRUE(tool.IsPendingEmpty());
    EXPECT_EQ(tool.GetStepCount(), 0);
    EXPECT_EQ(document.packs, 1);
    EXPECT_FALSE(document.modified);

    // Three leaders were drawn but only two dialogs opened: the one-point leader is dropped
    // without asking. The second dialog opened with the text taken by the first, and cancelling it
    // did not change what is remembered.
    EXPECT_EQ(shown, (std::vector<std::string>{"", "first"}));
    EXPECT_EQ(CLabelTool::RememberedText(), "first");
    tool.Deactivate(&document);
}

TEST_F(LeaderTools, LabelWithoutAutomaticTextIsPlacedThenTurned) {
    CLabelTool tool;
    // With automatic text off, the label needs two clicks more: one places the text and one sets
    // its angle.
    tool.SetInt(IDC_LABEL_AUTO_TEXT, 0);
    Answer(tool, "L");
    Click(tool, {0, 0});
    Click(tool, {20, 0});
    // The leader is complete and its text has been given, but the label must stay pending until
    // the text is placed and turned.
    EXPECT_TRUE(document.Shapes().empty());
    auto* label = dynamic_cast<CLabelShape*>(tool.GetPendingShape(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetValues().flag & LABEL_FLAG_SHELF, 0);
    // The text starts at the end of the leader and follows the pointer from there.
    EXPECT_EQ(label->GetTextPoint(), (CFloatPoint{20, 0}));
    tool.DragAt(proxy, 0, {30, 10});
    EXPECT_EQ(label->GetTextPoint(), (CFloatPoint{30, 10}));
    // This click fixes the text at (30,10) and starts the turning; it must not commit yet.
    Click(tool, {30, 10});
    EXPECT_TRUE(tool.IsTurningText());
    EXPECT_TRUE(document.Shapes().empty());
    // From the text point (30,10) to (30,20) the direction is (0,10), straight along the y axis,
    // which gives 90 degrees.
    Click(tool, {30, 20});
    ASSERT_EQ(document.Shapes().size(), 1u);
    EXPECT_EQ(document.packs, 1);
    double angle = 0;
    document.Shapes()[0]->GetTextAngle(angle);
    EXPECT_DOUBLE_EQ(angle, 90);
    // The guide shown while turning must be switched off again once the label is committed.
    EXPECT_EQ(tool.GetStateBits() & TOOL_STATE_GUIDE, 0);
}

TEST_F(LeaderTools, BalloonRadiusBounds) {
    // No radius is typed in, so 10 and 100 are the tool's own starting values. An unticked bound
    // reaches the balloon as 0.
    const struct {
        const char* name;
        bool useMin, useMax;
        double minRadius, maxRadius;
    } rows[] = {{"min checked", true, false, 10, 0},
                {"unchecked", false, false, 0, 0},
                {"max checked", false, true, 0, 100}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ToolTestDocument drawing;
        ToolImageView canvas(drawing);
        CScreenViewProxy drawingProxy(&canvas, nullptr);
        CBalloonTool tool;
        Answer(tool, "1");
        tool.SetInt(IDC_BALLOON_MIN_CHECK, row.useMin);
        tool.SetInt(IDC_BALLOON_MAX_CHECK, row.useMax);
        for (const CFloatPoint& point : {CFloatPoint{0, 0}, CFloatPoint{20, 20}}) {
            tool.ButtonDownAt(drawingProxy, 0, point);
            tool.ButtonUpAt(drawingProxy, 0, point);
        }
        ASSERT_EQ(drawing.Shapes().size(), 1u);
        auto* balloon = dynamic_cast<CBalloonShape*>(drawing.Shapes()[0]);
        ASSERT_NE(balloon, nullptr);
        EXPECT_EQ(balloon->GetMinRadius(), row.minRadius);
        EXPECT_EQ(balloon->GetMaxRadius(), row.maxRadius);
    }

    CBalloonTool tool;
    OptionValue record;
    record.valid = 1;
    record.SetValue(0);
    // The two bounds differ at zero: the minimum must be above 0, while the maximum accepts 0 and
    // refuses only negative numbers.
    EXPECT_EQ(tool.IsValidValue(IDC_BALLOON_MIN, &record, 1), 0);
    EXPECT_EQ(tool.IsValidValue(IDC_BALLOON_MAX, &record, 1), 1);
    record.SetValue(-1);
    EXPECT_EQ(tool.IsValidValue(IDC_BALLOON_MAX, &record, 1), 0);
}

} // namespace
