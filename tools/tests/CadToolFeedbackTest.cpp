/*
 * Checks what a CCadTool shows its user: shapes drawn over the view, handle hits, the prompt line,
 * the snap status and the context menu. The fixture chains a document, an image view and a screen
 * proxy, so tests give positions in pixels and convert them to paper points. The drawing tests
 * copy the view's image, run a drawing routine through a device context and compare pixels. The
 * last snap point and the options are shared state outside the fixture, so tests set them before
 * the call that reads them.
 */
#include "tools/tests/ToolBaseTestSupport.h"

#include "core/OptionManager.h"
#include "core/ScreenViewProxy.h"
#include "core/SnapPoint.h"
#include "core/ToolServices.h"
#include "platform/StringTable.h"
#include "shapes/CircleShape.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace {

// A tool whose context-menu conditions and single handle the test sets.
class FeedbackTool : public CCadTool {
public:
    FeedbackTool() : CCadTool(50301) {}

    int canFinish = 0;
    int canCancel = 0;
    int canParallel = 0;
    int canPerpendicular = 0;
    bool hasHandle = false;
    CFloatPoint handlePoint;

    int CanFinish() override { return canFinish; }
    int CanCancel() override { return canCancel; }
    int CanParallel() override { return canParallel; }
    int CanPerpendicular() override { return canPerpendicular; }
    int GetHandleCount() override { return hasHandle ? 1 : 0; }
    // Answers only for index 0 and only while hasHandle is set, in step with GetHandleCount. On
    // refusal it returns 0 and leaves point and kind untouched.
    int GetHandlePoint(CCadDocument*, int index, CFloatPoint& point, int& kind) override {
        if (!hasHandle || index != 0)
            return 0;
        point = handlePoint;
        kind = 0;
        return 1;
    }
};

// Keeps an option of the store for the test and puts it back.
class OptionOverride {
public:
    // The initializer list reads the old value before the body overwrites it. The destructor then
    // restores it however the scope is left, so an ASSERT that returns early does not leak the
    // option into later tests.
    OptionOverride(int COptionManager::*field, int value)
        : m_field(field), m_saved(GetOptionManager().*field) {
        GetOptionManager().*field = value;
    }
    ~OptionOverride() { GetOptionManager().*m_field = m_saved; }
    // A copy would write the saved value back a second time, at the end of its own lifetime.
    OptionOverride(const OptionOverride&) = delete;
    OptionOverride& operator=(const OptionOverride&) = delete;

private:
    int COptionManager::*m_field;
    int m_saved;
};

class ToolBaseFeedback : public ::testing::Test {
protected:
    ToolTestDocument document;
    // The document, view and proxy are each built from the member before, so their declaration
    // order must stay as it is.
    ToolImageView view{document};
    CScreenViewProxy proxy{&view, nullptr};
    FeedbackTool tool;

    CFloatPoint Paper(int x, int y) const { return proxy.LPToPaper({x, y}); }
    CCadShape* Line(QPoint from, QPoint to) const {
        return ToolTestDocument::MakeLine(Paper(from.x(), from.y()), Paper(to.x(), to.y()));
    }
    // One drawing routine into the view's back buffer, through a client device context as
    // the view makes it.
    void DrawWith(void (CCadTool::*draw)(CViewProxy&, plat::Dc&)) {
        // The context is destroyed on return, so callers read the image with no context left open
        // on it.
        const std::unique_ptr<plat::Dc> dc = view.CreateClientDC();
        (tool.*draw)(proxy, *dc);
    }
    bool Changed(const QImage& before, int x, int y) {
        return view.Image().pixel(x, y) != before.pixel(x, y);
    }
    // Gives the XOR drawing differing pixels to work on: one colour fills x 0 to 149, the other
    // covers x 60 to 179 for y 60 to 99, and the rest keeps what it had.
    void PaintBackground() {
        QPainter painter(&view.Image());
        painter.fillRect(0, 0, 150, 300, QColor(30, 90, 200));
        painter.fillRect(60, 60, 120, 40, QColor(250, 200, 10));
    }
};

} // namespace

// Showing and hiding feedback is the same XOR drawing done twice; it must give back the
// picture under it exactly.
TEST_F(ToolBaseFeedback, DrawingAPartTwiceRestoresTheBackBuffer) {
    PaintBackground();
    for (int i = 0; i < 5; ++i)
        tool.AddNewShape(&document, Line({10 + 20 * i, 20}, {60 + 20 * i, 250}), 0);
    tool.AddSelection(&document, document.AddLine(Paper(5, 5), Paper(200, 120)), {});
    tool.BeginBand(proxy, Paper(30, 40), 0);
    CFloatRect band;
    band.SetFromCorners(Paper(30, 40), Paper(170, 140));
    band.Normalize();
    tool.SetBandRect(band);
    // The two-point line runs from the snapped point at the command to the pointer.
    GetLastSnapPoint() = CSnapPoint(Paper(20, 200), 0, nullptr);
    tool.BeginMidpointInput(&document);
    tool.OnMouseMove(proxy, 0, 250, 260);
    // Two equal ends would leave the two-point line without length, and the check that drawing it
    // changes the image would then say little.
    ASSERT_NE(tool.GetMidpointSecond(), tool.GetMidpointFirst());
    // Replaced only now, because BeginMidpointInput has already taken the earlier snap as the
    // line's first end. The overlay below is drawn from this one.
    GetLastSnapPoint() = CSnapPoint(Paper(80, 70), kSnapEndPoint, nullptr);
    tool.SetGuide(Paper(0, 0), Paper(10, 30), 1);
    tool.ShowGuide(1);

    struct Part {
        const char* name;
        void (CCadTool::*draw)(CViewProxy&, plat::Dc&);
    };
    const Part parts[] = {{"pending", &CCadTool::DrawPending},
                          {"selection", &CCadTool::DrawSelection},
                          {"band", &CCadTool::DrawBand},
                          {"two-point line", &CCadTool::DrawTwoPointLine},
                          {"overlay", &CCadTool::DrawOverlay}};
    for (const Part& part : parts) {
        SCOPED_TRACE(part.name);
        // Taken anew for each part, as a deep copy that later drawing cannot alter.
        const QImage before = view.Image().copy();
        DrawWith(part.draw);
        // Without this check a routine that draws nothing would pass the restore check below.
        EXPECT_NE(view.Image(), before);
        DrawWith(part.draw);
        EXPECT_EQ(view.Image(), before);
    }
}

TEST_F(ToolBaseFeedback, MorePendingShapesThanMaxMoveDrawOneRectangle) {
    // Pins the limit so that 100 shapes are still drawn one by one and 101 are the first to
    // collapse into a rectangle. The lines lie on even rows from y 10: index 50 is at y 110, while
    // row 111 falls between two lines and changes only through the rectangle's edge.
    const OptionOverride maxMove(&COptionManager::maxMove, 100);
    for (const int count : {100, 101}) {
        SCOPED_TRACE(count);
        // Pending shapes pile up in a tool, so each count starts with a new one.
        FeedbackTool moving;
        view.Image().fill(Qt::white);
        for (int i = 0; i < count; ++i)
            moving.AddNewShape(&document, Line({20, 10 + 2 * i}, {60, 10 + 2 * i}), 0);
        const QImage before = view.Image().copy();
        {
            const std::unique_ptr<plat::Dc> dc = view.CreateClientDC();
            moving.DrawPending(proxy, *dc);
        }
        const bool asRectangle = count > 100;
        // A line in the middle, and the rectangle's left edge between two lines.
        EXPECT_EQ(Changed(before, 40, 110), !asRectangle);
        EXPECT_EQ(Changed(before, 20, 111), asRectangle);
        // Row 9 lies just above both the first line and the rectangle's top at y 10, so it stays
        // unchanged in either case.
        EXPECT_EQ(Changed(before, 40, 9), false);
    }
}

TEST_F(ToolBaseFeedback, APureGridSnapHasAMarkerOnlyInGridModeButAlwaysTheCrosshair) {
    const QPoint at(100, 100);
    for (const int gridMode : {0, 1}) {
        SCOPED_TRACE(gridMode);
        const OptionOverride mode(&COptionManager::gridMode, gridMode);
        view.Image().fill(Qt::white);
        GetLastSnapPoint() = CSnapPoint(Paper(at.x(), at.y()), kSnapGrid, nullptr);
        const QImage before = view.Image().copy();
        DrawWith(&CCadTool::DrawOverlay);

        // Counts changed pixels in the 13 by 13 square around the snap, x and y 94 to 106, leaving
        // out the snap's own row and column. The crosshair runs through those two, so what remains
        // can only come from the marker.
        int offCrosshair = 0;
        for (int y = at.y() - 6; y <= at.y() + 6; ++y)
            for (int x = at.x() - 6; x <= at.x() + 6; ++x)
                offCrosshair += x != at.x() && y != at.y() && Changed(before, x, y);
        EXPECT_EQ(offCrosshair > 0, gridMode != 0);
        // Both probes lie far outside the square scanned above, so the marker cannot satisfy them
        // in place of the crosshair.
        EXPECT_TRUE(Changed(before, 0, at.y()));
        EXPECT_TRUE(Changed(before, at.x(), 299));
    }
}

TEST_F(ToolBaseFeedback, AHandleBoxReachesFourPixelsBeforeAndFourAfterItsPoint) {
    tool.hasHandle = true;
    tool.handlePoint = Paper(100, 100);
    struct Case {
        QPoint pixel;
        int handle;
    };
    // The box spans pixels 96 to 104 on both axes, nine in all. The last two misses leave it on
    // one axis only, so each axis is tested by itself; -1 means that no handle was hit.
    const Case cases[] = {{{100, 100}, 0},  {{104, 104}, 0}, {{96, 96}, 0},
                          {{105, 105}, -1}, {{95, 100}, -1}, {{100, 105}, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pixel.x() << "," << c.pixel.y());
        EXPECT_EQ(tool.HandleFromPoint(proxy, Paper(c.pixel.x(), c.pixel.y())), c.handle);
    }
}

TEST_F(ToolBaseFeedback, ThePromptLineFollowsTheStepOrThePicks) {
    RecordingToolHost host;
    tool.UpdatePrompt();
    EXPECT_EQ(host.message, QString());

    // The text is split at line breaks and the blank line is dropped, so four lines give three
    // prompts.
    tool.SetPrompts(QStringLiteral("一\n\n二\n三"), QString());
    EXPECT_EQ(tool.GetDrawPrompts().size(), 3u);
    EXPECT_TRUE(tool.GetSelectPrompts().empty());
    struct Case {
        int step;
        const char* prompt;
    };
    // The step count picks the prompt from zero: step 2 shows the third, step 5 is past the end
    // and stays on the last, and a negative step clears the line.
    for (const Case& c : {Case{0, "[]:一"}, Case{2, "[]:三"}, Case{5, "[]:三"}, Case{-1, ""}}) {
        tool.SetStepCount(c.step);
        tool.UpdatePrompt();
        EXPECT_EQ(host.message, QString::fromUtf8(c.prompt)) << c.step;
    }

    tool.SetPrompts(QStringLiteral("描く"), QStringLiteral("選ぶ\n次"));
    tool.SetStatusText(QStringLiteral("だめ"));
    // In select mode the number of picks chooses the prompt instead of the step count. No pick
    // shows the first line and two picks show the last, each followed by the status text.
    tool.SetSelectMode(1);
    tool.UpdatePrompt();
    EXPECT_EQ(host.message, QStringLiteral("[]:選ぶ...だめ"));
    tool.AddSelection(&document, {}, {});
    tool.AddSelection(&document, {}, {});
    tool.UpdatePrompt();
    EXPECT_EQ(host.message, QStringLiteral("[]:次...だめ"));
}

TEST_F(ToolBaseFeedback, TheSnapStatusNamesTheKindsInTheirOrder) {
    // The kinds are bits of one value, so the order written here is lost; GetSnapStatusText itself
    // decides the order of the parts. The angle appears as its number of degrees.
    GetLastSnapPoint() = CSnapPoint({}, kSnapCross | kSnapEndPoint | kSnapAngle, nullptr);
    CCadTool::SetSnapAngleDegrees(22.5);
    const QString expected = QString::fromUtf8(plat::LoadStringUtf8(157)) + "+" +
                             QString::fromUtf8(plat::LoadStringUtf8(160)) + "+22.5";
    EXPECT_EQ(tool.GetSnapStatusText(), expected);
    GetLastSnapPoint() = CSnapPoint();
    EXPECT_EQ(tool.GetSnapStatusText(), QString());
}

TEST_F(ToolBaseFeedback, TheContextMenuPutsTheLastAddedGroupFirst) {
    // With no condition set and no snap, this menu is the baseline. The full menu must hold the
    // same number of entries plus the nine in top, with the baseline's first entry right behind
    // them.
    CToolContextMenu plain;
    GetLastSnapPoint() = CSnapPoint();
    tool.FillContextMenu(proxy, plain, 0, 0);
    ASSERT_FALSE(plain.items.empty());
    EXPECT_EQ(plain.items.front().commandId, 57637);
    EXPECT_EQ(plain.items.back().commandId, 37341);

    tool.canFinish = tool.canCancel = tool.canParallel = tool.canPerpendicular = 1;
    CObjectPtr<CCircleShape> circle(new CCircleShape);
    circle->SetRadius(5);
    GetLastSnapPoint() = CSnapPoint({}, kSnapCenter, circle.Get());
    CToolContextMenu full;
    tool.FillContextMenu(proxy, full, 0, 0);

    const std::vector<int> top = {37411, 37412, 0, 37407, 37408, 0, 37277, 37278, 0};
    ASSERT_EQ(full.items.size(), top.size() + plain.items.size());
    for (size_t i = 0; i < top.size(); ++i)
        EXPECT_EQ(full.items[i].commandId, top[i]) << i;
    EXPECT_EQ(full.items[0].text, QStringLiteral("決定"));
    EXPECT_EQ(full.items[3].text, QStringLiteral("中心点"));
    EXPECT_EQ(full.items[top.size()].commandId, 57637);
    // The snap point outlives this test, so it must not go on naming the circle once the test's
    // pointer to it is gone.
    GetLastSnapPoint() = CSnapPoint();
}
