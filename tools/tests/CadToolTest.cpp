/*
 * Checks the tool base class and the tool manager without a real window. A document passes on the
 * repaint hints, a view paints into an image, and a tool writes down its paper-level events. With
 * these the tests follow a visibility change from the setter to the hint, and a mouse message from
 * client pixels to ButtonDownAt, DragAt or ButtonUpAt. The manager tests then check which tool is
 * current, which is previous, and how often a tool is started and stopped.
 */
#include "tools/CadTool.h"
#include "core/CadLayer.h"
#include "core/ScreenViewProxy.h"
#include "core/ToolServices.h"
#include "core/tests/TestDocument.h"
#include "platform/Dc.h"
#include "tools/CadToolManager.h"
#include "tools/SelectTool.h"
#include "tools/ToolTable.h"

#include <QImage>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A document with a current layer (or none) that reports every hint to a listener.
class HintDocument : public CScaleTestDocument {
public:
    std::function<void(int hint)> listener;
    // When false, GetCurrentLayer returns a null pointer, and the tool must then ignore the mouse.
    bool hasLayer = true;

    CObjectPtr<CCadLayer> GetCurrentLayer() const override {
        return hasLayer ? m_layer : CObjectPtr<CCadLayer>();
    }
    // The listener runs inside the call, so it sees the tool's flags as a view would while
    // drawing. Without a listener the hints are dropped.
    void UpdateAllViews(const void*, int hint, const CHintObject&) override {
        if (listener)
            listener(hint);
    }

private:
    CObjectPtr<CCadLayer> m_layer{new CCadLayer("Layer1")};
};

// A windowless view over an image: client pixels are logical pixels.
class ImageView : public CProxyOwner {
public:
    explicit ImageView(CCadDocument& document) : m_document(document) {}

    CCadDocument* GetDocument() const override { return &m_document; }
    QSize GetClientSize() const override { return m_image.size(); }
    // Each call makes a new Dc over the same image, so the view must outlive the Dc it hands out.
    std::unique_ptr<plat::Dc> CreateClientDC() override {
        return std::make_unique<plat::Dc>(m_image, plat::DeviceKind::Screen);
    }
    void OnPrepareDC(plat::Dc&) override {}
    void InvalidateDeviceRect(const plat::PixelRect&) override {}

private:
    CCadDocument& m_document;
    QImage m_image{200, 200, QImage::Format_RGB32};
};

// A tool that writes down the paper-level events it receives.
class RecordingTool : public CCadTool {
public:
    // The default id is the one the manager tests pass to SelectTool to find this tool.
    explicit RecordingTool(int commandId = 50001) : CCadTool(commandId) {}

    std::vector<std::string> events;
    CFloatPoint lastPoint;
    int activations = 0;
    int deactivations = 0;

    // Counts the call and then lets the base class do its work, so the tool still behaves like a
    // normal one.
    void Activate(CCadDocument* document) override {
        ++activations;
        CCadTool::Activate(document);
    }
    void Deactivate(CCadDocument* document) override {
        ++deactivations;
        CCadTool::Deactivate(document);
    }
    void ButtonDownAt(CViewProxy&, unsigned, const CFloatPoint& point) override {
        Record("down", point);
    }
    void DragAt(CViewProxy&, unsigned, const CFloatPoint& point) override { Record("drag", point); }
    // Only the release goes on to the base class, so the base's own handling of it still runs;
    // presses and drags are just recorded.
    void ButtonUpAt(CViewProxy& proxy, unsigned flags, const CFloatPoint& point) override {
        Record("up", point);
        CCadTool::ButtonUpAt(proxy, flags, point);
    }

private:
    void Record(const char* event, const CFloatPoint& point) {
        events.emplace_back(event);
        lastPoint = point;
    }
};

struct FeedbackPart {
    const char* name;
    int hint;
    // Returns the state before the call: 1 if the part was shown, 0 if it was hidden.
    int (CCadTool::*set)(CCadDocument*, int);
    bool (CCadTool::*shown)() const;
};

const FeedbackPart kFeedbackParts[] = {
    {"overlay", HINT_TOOL_OVERLAY, &CCadTool::SetOverlayVisible, &CCadTool::IsOverlayShown},
    {"pending", HINT_TOOL_PENDING, &CCadTool::SetPendingVisible, &CCadTool::IsPendingShown},
    {"selection", HINT_TOOL_SELECTION, &CCadTool::SetSelectionVisible, &CCadTool::IsSelectionShown},
};

} // namespace

// The views draw a part when it is switched on and once more, which erases it, when it is
// switched off; so the flag is set during both drawings, and a call that changes nothing
// must not draw.
TEST(CadToolFeedback, EachPartIsDrawnOnceWhenShownAndOnceMoreWhenHidden) {
    for (const FeedbackPart& part : kFeedbackParts) {
        SCOPED_TRACE(part.name);
        HintDocument document;
        RecordingTool tool;
        std::vector<bool> flagAtHint;
        // Stores the flag at the moment of each hint, giving one entry per drawing.
        document.listener = [&](int hint) {
            EXPECT_EQ(hint, part.hint);
            flagAtHint.push_back((tool.*part.shown)());
        };

        // The parts start out shown, so showing one again reports 1 and sends no hint.
        EXPECT_EQ((tool.*part.set)(&document, 1), 1);
        EXPECT_TRUE(flagAtHint.empty());

        // Hiding must send the hint before it clears the flag, while showing must set the flag
        // first. That is why both recorded values are true.
        EXPECT_EQ((tool.*part.set)(&document, 0), 1);
        EXPECT_EQ(flagAtHint, std::vector<bool>{true});
        EXPECT_FALSE((tool.*part.shown)());

        EXPECT_EQ((tool.*part.set)(&document, 0), 0);
        EXPECT_EQ(flagAtHint.size(), 1u);

        EXPECT_EQ((tool.*part.set)(&document, 1), 0);
        EXPECT_EQ(flagAtHint, (std::vector<bool>{true, true}));
        EXPECT_TRUE((tool.*part.shown)());
    }
}

TEST(CadToolFeedback, HandlesAreRepaintedOnEveryCall) {
    HintDocument document;
    RecordingTool tool;
    std::vector<int> hints;
    document.listener = [&](int hint) { hints.push_back(hint); };
    EXPECT_EQ(tool.SetHandlesVisible(&document, 1), 1);
    EXPECT_EQ(tool.SetHandlesVisible(&document, 0), 1);
    EXPECT_EQ(tool.SetHandlesVisible(&document, 0), 0);
    // Three calls give three hints, even though the last one changes nothing; the return values
    // still report the earlier state.
    EXPECT_EQ(hints, std::vector<int>(3, HINT_TOOL_HANDLES));
}

TEST(CadToolFeedback, DeactivateHidesEverythingButLeavesTheOverlayShown) {
    HintDocument document;
    RecordingTool tool;
    std::vector<int> hints;
    document.listener = [&](int hint) { hints.push_back(hint); };
    // The overlay hint comes first, when the overlay is hidden, and again at the end, when it is
    // switched back on.
    tool.Deactivate(&document);
    EXPECT_EQ(hints, (std::vector<int>{HINT_TOOL_OVERLAY, HINT_TOOL_HANDLES, HINT_TOOL_PENDING,
                                       HINT_TOOL_SELECTION, HINT_TOOL_OVERLAY}));
    EXPECT_TRUE(tool.IsOverlayShown());
    EXPECT_FALSE(tool.IsPendingShown());
    EXPECT_FALSE(tool.IsSelectionShown());
}

TEST(CadToolInput, PointerDragsOnlyFromEightPixelsAwayAndNeedsALayer) {
    HintDocument document;
    ImageView view(document);
    CScreenViewProxy proxy(&view, nullptr);
    RecordingTool tool;

    tool.OnLButtonDown(proxy, MK_LBUTTON, 100, 100);
    // A second press while the button is held is ignored: it gives no event and does not move the
    // point from which the drag distance is measured.
    tool.OnLButtonDown(proxy, MK_LBUTTON, 150, 150);
    // This is 7 pixels from the first press, one short of a drag. Measured from (150, 150) it
    // would be more than 40 and would count.
    tool.OnMouseMove(proxy, MK_LBUTTON, 107, 100);
    EXPECT_EQ(tool.events, std::vector<std::string>{"down"});
    tool.OnMouseMove(proxy, MK_LBUTTON, 100, 108);
    // Only 1 pixel from the press, but once a drag has begun each move is reported, however close.
    tool.OnMouseMove(proxy, MK_LBUTTON, 101, 100);
    EXPECT_EQ(tool.events, (std::vector<std::string>{"down", "drag", "drag"}));
    EXPECT_EQ(tool.lastPoint, proxy.LPToPaper({101, 100}));
    EXPECT_EQ(CCadTool::GetCurrentPoint(), proxy.LPToPaper({101, 100}));

    tool.OnLButtonUp(proxy, 0, 120, 100);
    EXPECT_EQ(tool.events.back(), "up");
    EXPECT_EQ(CCadTool::GetCurrentDelta(), CFloatPoint());
    // A release without a press before it is ignored, so the total stays at four events: down, two
    // drags and up.
    tool.OnLButtonUp(proxy, 0, 120, 100);
    EXPECT_EQ(tool.events.size(), 4u);

    document.hasLayer = false;
    tool.events.clear();
    tool.OnLButtonDown(proxy, MK_LBUTTON, 10, 10);
    tool.OnMouseMove(proxy, MK_LBUTTON, 50, 50);
    tool.OnLButtonUp(proxy, 0, 50, 50);
    EXPECT_TRUE(tool.events.empty());
}

TEST(CadToolManager, SelectingTheCurrentToolRestartsItAndKeepsThePreviousTool) {
    HintDocument document;
    CCadToolManager manager;
    CCadTool* first = manager.GetCurrentTool();
    // A new manager already has a current tool, the first one in the built-in table.
    ASSERT_EQ(first, manager.FindTool(BuiltinTools().front().commandId));
    EXPECT_EQ(manager.GetPreviousTool(), nullptr);
    auto owned = std::make_unique<RecordingTool>();
    // The manager takes over the tool, so this raw pointer is valid only while the manager lives.
    RecordingTool* recording = owned.get();
    manager.AddTool(std::move(owned));
    // A null tool must be accepted and must not disturb the lookups that follow.
    manager.AddTool(nullptr);

    EXPECT_EQ(manager.SelectTool(&document, 50001), recording);
    EXPECT_EQ(manager.GetPreviousTool(), first);
    // Choosing the current tool again stops it and starts it once more, which makes two
    // activations and one deactivation. The previous tool must stay the first one, or going back
    // would lead to the same tool.
    EXPECT_EQ(manager.SelectTool(&document, 50001), recording);
    EXPECT_EQ(recording->activations, 2);
    EXPECT_EQ(recording->deactivations, 1);
    EXPECT_EQ(manager.GetPreviousTool(), first);

    // An unknown id returns null and leaves the current tool running.
    EXPECT_EQ(manager.SelectTool(&document, 49999), nullptr);
    EXPECT_EQ(manager.GetCurrentTool(), recording);
    EXPECT_EQ(manager.SelectTool(&document, first->GetCommandId()), first);
    EXPECT_EQ(manager.GetPreviousTool(), recording);
}

TEST(CadToolManager, ActivatingAToolHandsItsPointEditModeToTheShapes) {
    HintDocument document;
    CCadToolManager manager;
    auto owned = std::make_unique<RecordingTool>();
    // Set while the tool is not current; the global mode changes only once the tool is selected.
    owned->SetPointEditMode(1);
    manager.AddTool(std::move(owned));
    manager.SelectTool(&document, ID_TOOL_SELECT);
    EXPECT_EQ(GetGlobalPointEditMode(), 0);
    manager.SelectTool(&document, 50001);
    EXPECT_EQ(GetGlobalPointEditMode(), 1);
    // Selecting the other tool brings the global mode back to 0, which also keeps it from reaching
    // later tests.
    manager.SelectTool(&document, ID_TOOL_SELECT);
    EXPECT_EQ(GetGlobalPointEditMode(), 0);
}
