/*
 * Drives a drawing tool with mouse events, typed coordinates and routed commands, and checks which
 * steps reach it and at which points. StepTool records each Step call, and Phases turns the record
 * into digits: 0 for a press, 1 for a move and 2 for a release, so a plain click reads "02".
 * Counters in the same tool tell committing, the notice after it and finishing apart. The last
 * snap point and the last confirmed point are shared between tools, so tests set them before the
 * input that depends on them.
 */
#include "tools/tests/ToolBaseTestSupport.h"

#include "core/ScreenViewProxy.h"
#include "core/SnapPoint.h"
#include "core/ToolServices.h"
#include "platform/CommandRouter.h"
#include "shapes/CircleShape.h"
#include "tools/CadToolManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// A drawing tool that writes down its steps; a release finishes the shape once finishAfter
// releases have been seen (0: never), and a double click finishes it when finishOnDblClk.
class StepTool : public CCadTool {
public:
    StepTool() : CCadTool(50201) {}

    struct Call {
        int phase;
        CFloatPoint point;
    };
    std::vector<Call> steps;
    int finishAfter = 0;
    int finishOnDblClk = 0;
    int commits = 0;
    int committed = 0;
    int finishes = 0;

    // The geometry does not matter; the tests only count the shapes that are pending or have
    // reached the document.
    int CreateShape(CCadDocument* document) override {
        return AddNewShape(document, ToolTestDocument::MakeLine({0, 0}, {1, 1}), 0);
    }
    int Step(CViewProxy&, const CFloatPoint& point, unsigned, int phase) override {
        steps.push_back({phase, point});
        // The step count does not yet include the release being handled, hence the + 1. With
        // finishAfter 2 the first release compares 1 with 2 and goes on, and the second compares 2
        // with 2 and finishes.
        return phase == STEP_RELEASE && finishAfter > 0 && GetStepCount() + 1 >= finishAfter;
    }
    // Counts the call and still runs the base, so pending shapes really move on to the document.
    void Commit(CCadDocument* document) override {
        ++commits;
        CCadTool::Commit(document);
    }
    // Counted apart from Commit, because a double click commits without this call.
    void OnCommitted(CCadDocument*) override { ++committed; }
    int FinishOnDblClk(CViewProxy&) override { return finishOnDblClk; }
    void Finish(CCadDocument*) override { ++finishes; }

    std::string Phases() const {
        std::string phases;
        for (const Call& call : steps)
            phases += char('0' + call.phase);
        return phases;
    }
};

class ToolBaseInput : public ::testing::Test {
protected:
    ToolTestDocument document;
    ToolImageView view{document};
    CScreenViewProxy proxy{&view, nullptr};
    StepTool tool;

    CFloatPoint Paper(int x, int y) const { return proxy.LPToPaper({x, y}); }
};

} // namespace

TEST_F(ToolBaseInput, APointerDragsFromEightPixelsAwayFromThePress) {
    struct Case {
        int dx;
        int dy;
        bool drags;
    };
    // The distance is measured in a straight line: 5 and 6 give 25 + 36 = 61, below 8 * 8 = 64,
    // while 6 and 6 give 72 and drag. Neither offset of that last case reaches 8 by itself.
    const Case cases[] = {{7, 0, false}, {8, 0, true}, {0, -8, true}, {5, 6, false}, {6, 6, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        // Drag state and recorded steps belong to the tool, so each case needs a new one.
        StepTool stepTool;
        stepTool.OnLButtonDown(proxy, MK_LBUTTON, 100, 100);
        stepTool.OnMouseMove(proxy, MK_LBUTTON, 100 + c.dx, 100 + c.dy);
        EXPECT_EQ(stepTool.Phases(), c.drags ? "01" : "0");
        EXPECT_EQ(stepTool.IsDragging(), c.drags);
    }
}

TEST_F(ToolBaseInput, AClickStepsAtPressAndReleaseAndASecondPressIsIgnored) {
    tool.OnLButtonDown(proxy, MK_LBUTTON, 100, 100);
    // This press at another place must add no step and must not move the press point, which is why
    // both steps below are expected at (100, 100).
    tool.OnLButtonDown(proxy, MK_LBUTTON, 150, 150);
    tool.OnLButtonUp(proxy, 0, 100, 100);
    ASSERT_EQ(tool.Phases(), "02");
    EXPECT_EQ(tool.steps[0].point, tool.steps[1].point);
    EXPECT_EQ(tool.steps[0].point, Paper(100, 100));
    // One click counts as one step: the count goes up at the release, not at the press.
    EXPECT_EQ(tool.GetStepCount(), 1);
    EXPECT_EQ(CCadTool::GetLastConfirmedPoint(), Paper(100, 100));

    // After the release the shape follows the pointer once it leaves the last press point.
    tool.OnMouseMove(proxy, 0, 104, 104);
    tool.OnMouseMove(proxy, 0, 120, 100);
    EXPECT_EQ(tool.Phases(), "021");
    EXPECT_EQ(tool.steps.back().point, Paper(120, 100));
}

TEST_F(ToolBaseInput, AFinishingReleaseCommitsAndRestartsTheStepCount) {
    tool.finishAfter = 2;
    // Both clicks belong to one shape: the first release only raises the step count, the second
    // finishes. The document therefore gains a single shape, and the count is back at 0 for the
    // next one.
    for (int click = 0; click < 2; ++click) {
        tool.OnLButtonDown(proxy, MK_LBUTTON, 10 + 20 * click, 10);
        tool.OnLButtonUp(proxy, 0, 10 + 20 * click, 10);
    }
    EXPECT_EQ(tool.commits, 1);
    EXPECT_EQ(tool.committed, 1);
    EXPECT_EQ(tool.GetStepCount(), 0);
    EXPECT_EQ(document.List()->GetCount(), 1);
}

// Qt delivers the second click of a double click as a double click in place of its press;
// the release that follows must not start a step of the next shape. Either order of events
// commits exactly once, without OnCommitted.
TEST_F(ToolBaseInput, ADoubleClickThatFinishesCommitsOnce) {
    struct Case {
        const char* name;
        bool secondPress;
    };
    for (const Case& c : {Case{"press, release, double click, release", false},
                          Case{"press, release, press, double click, release", true}}) {
        SCOPED_TRACE(c.name);
        // Each event order gets its own document and tool, so that the counts below belong to that
        // order alone.
        ToolTestDocument doc;
        ToolImageView image(doc);
        CScreenViewProxy viewProxy(&image, nullptr);
        StepTool polygon;
        polygon.finishOnDblClk = 1;

        polygon.OnLButtonDown(viewProxy, MK_LBUTTON, 50, 50);
        polygon.OnLButtonUp(viewProxy, 0, 50, 50);
        if (c.secondPress)
            polygon.OnLButtonDown(viewProxy, MK_LBUTTON, 50, 50);
        polygon.OnLButtonDblClk(viewProxy, MK_LBUTTON, 50, 50);
        polygon.OnLButtonUp(viewProxy, 0, 50, 50);

        EXPECT_EQ(polygon.commits, 1);
        EXPECT_EQ(polygon.committed, 0);
        EXPECT_EQ(doc.packs, 1);
        // Only the extra press leaves a trace, its own 0. Neither the double click nor the release
        // after it adds a step.
        EXPECT_EQ(polygon.Phases(), c.secondPress ? "020" : "02");
        EXPECT_EQ(polygon.GetStepCount(), 0);
        EXPECT_TRUE(polygon.IsPendingEmpty());
    }
}

TEST_F(ToolBaseInput, ADoubleClickOnAToolThatDoesNotFinishCommitsNothing) {
    tool.OnLButtonDown(proxy, MK_LBUTTON, 50, 50);
    tool.OnLButtonUp(proxy, 0, 50, 50);
    tool.OnLButtonDblClk(proxy, MK_LBUTTON, 50, 50);
    tool.OnLButtonUp(proxy, 0, 50, 50);
    // The first click's shape is still pending and its step count is still 1, so the double click
    // and its release did not count as another click.
    EXPECT_EQ(tool.commits, 0);
    EXPECT_EQ(tool.GetPendingCount(), 1);
    EXPECT_EQ(tool.GetStepCount(), 1);
}

TEST_F(ToolBaseInput, InMidpointModeAPressAndReleaseClickAtTheMidpoint) {
    GetLastSnapPoint() = CSnapPoint(Paper(20, 40), 0, nullptr);
    tool.BeginMidpointInput(&document);
    tool.OnLButtonDown(proxy, MK_LBUTTON, 100, 100);
    tool.OnLButtonUp(proxy, 0, 60, 80);

    // The two ends are the snap at pixel (20, 40) and the release at (60, 80), which puts the
    // midpoint at pixel (40, 60). The press at (100, 100) plays no part.
    const CFloatPoint midpoint = (Paper(20, 40) + Paper(60, 80)) * 0.5;
    // Even the press step lies at the midpoint, which is known only at the release, so the whole
    // click is played then.
    ASSERT_EQ(tool.Phases(), "012");
    EXPECT_EQ(tool.steps[0].point, midpoint);
    EXPECT_EQ(tool.steps[2].point, midpoint);
    EXPECT_FALSE(tool.IsMidpointMode());
}

TEST_F(ToolBaseInput, ShiftRightClickTypesAPointRelativeToTheClick) {
    RecordingToolHost host;
    host.dialogInput = {CCoordinateInput::Form::Rectangular, 10, 0,
                        CCoordinateInput::Reference::GivenPoint};
    tool.OnRButtonDown(proxy, MK_RBUTTON | MK_SHIFT, 100, 100);

    EXPECT_TRUE(host.lastAllowOffset);
    // The typed point is played as a drag: pressed at the click and released at the click plus the
    // typed offset of (10, 0).
    ASSERT_EQ(tool.Phases(), "012");
    EXPECT_EQ(tool.steps[0].point, Paper(100, 100));
    EXPECT_EQ(tool.steps[2].point, Paper(100, 100) + CFloatPoint(10, 0));

    // A cancelled dialog must add nothing, so the three steps from the first input remain the only
    // ones.
    host.dialogAnswersOk = false;
    tool.OnRButtonDown(proxy, MK_RBUTTON | MK_SHIFT, 100, 100);
    EXPECT_EQ(tool.steps.size(), 3u);
}

TEST_F(ToolBaseInput, APolarInputIsScaledToPaperFromTheLastConfirmedPoint) {
    RecordingToolHost host;
    ToolTestDocument halfScale(0.5);
    ToolImageView image(halfScale);
    CScreenViewProxy halfProxy(&image, nullptr);
    CCadTool::SetLastConfirmedPoint({5, 5});
    host.dialogInput = {CCoordinateInput::Form::Polar, 20, 90,
                        CCoordinateInput::Reference::LastConfirmedPoint};
    tool.OnRButtonDown(halfProxy, MK_RBUTTON | MK_SHIFT, 10, 10);

    ASSERT_EQ(tool.Phases(), "012");
    // The length 20 at scale 0.5 becomes 10 on paper, and 90 degrees points along positive y, so
    // (5, 5) leads to (5, 15). The clicked pixel (10, 10) does not enter into it.
    EXPECT_EQ(tool.steps[2].point, CFloatPoint(5, 15));
}

// The context-menu commands of the tool base, routed as a chosen menu item is, on a tool
// that has one click of a shape behind it and the pointer snapped to the crossing of two
// circles.
TEST_F(ToolBaseInput, TheBaseCommandsActThroughTheCommandChain) {
    const CFloatPoint leftCentre(40, -50);
    const CFloatPoint rightCentre(60, -50);
    struct Case {
        int command;
        const char* phasesAfterClick; // the steps the command adds
        std::vector<CFloatPoint> releases;
        bool midpointMode;
        int finishes;
        int pending;
        int stepCount;
    };
    // The centre command plays a full click at each circle's centre, so the step count goes from 1
    // to 3. The midpoint command only switches the mode on, finishing calls Finish without
    // committing, and cancelling drops the pending shape and the count.
    const Case cases[] = {
        {ID_SNAP_CENTER_POINT, "012012", {leftCentre, rightCentre}, false, 0, 1, 3},
        {ID_SNAP_MIDPOINT, "", {}, true, 0, 1, 1},
        {ID_TOOL_FINISH, "", {}, false, 1, 1, 1},
        {ID_TOOL_CANCEL, "", {}, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ToolTestDocument doc;
        ToolImageView image(doc);
        CScreenViewProxy viewProxy(&image, nullptr);
        RecordingToolHost host;
        // A routed command carries only its id, so the host is given the proxy of the view in use.
        host.currentProxy = &viewProxy;
        CCadToolManager manager;
        manager.AddTool(std::make_unique<StepTool>());
        plat::CommandRouter router;
        manager.AttachCommands(router, &doc);
        auto* stepTool = dynamic_cast<StepTool*>(manager.SelectTool(&doc, 50201));
        ASSERT_NE(stepTool, nullptr);
        stepTool->OnLButtonDown(viewProxy, MK_LBUTTON, 10, 10);
        stepTool->OnLButtonUp(viewProxy, 0, 10, 10);
        ASSERT_EQ(stepTool->Phases(), "02");

        CObjectPtr<CCircleShape> left(new CCircleShape);
        CObjectPtr<CCircleShape> right(new CCircleShape);
        left->SetCenterPoint(leftCentre);
        right->SetCenterPoint(rightCentre);
        left->SetRadius(15);
        right->SetRadius(15);
        // The centres are 20 apart, so the crossing lies 10 from each along x; with radius 15 its
        // height above them is the root of 225 - 100, about 11.18.
        const CFloatPoint crossing(50, -50 + std::sqrt(15.0 * 15.0 - 10.0 * 10.0));
        CSnapPoint snap(crossing, kSnapCross, left.Get());
        snap.secondShape = right.Get();
        GetLastSnapPoint() = snap;

        EXPECT_TRUE(router.Route(c.command));
        EXPECT_EQ(stepTool->Phases(), std::string("02") + c.phasesAfterClick);
        std::vector<CFloatPoint> releases;
        // Starts at 2 to skip the press and release of the click made before the command.
        for (size_t i = 2; i < stepTool->steps.size(); ++i)
            if (stepTool->steps[i].phase == STEP_RELEASE)
                releases.push_back(stepTool->steps[i].point);
        EXPECT_EQ(releases, c.releases);
        EXPECT_EQ(stepTool->IsMidpointMode(), c.midpointMode);
        if (c.midpointMode)
            EXPECT_EQ(stepTool->GetMidpointFirst(), crossing);
        EXPECT_EQ(stepTool->finishes, c.finishes);
        EXPECT_EQ(stepTool->GetPendingCount(), c.pending);
        EXPECT_EQ(stepTool->GetStepCount(), c.stepCount);
        EXPECT_EQ(stepTool->commits, 0);
        EXPECT_EQ(doc.packs, 0);
        // Clears the shared snap point before the circles it names go out of scope at the end of
        // this pass.
        GetLastSnapPoint() = CSnapPoint();
    }
}
