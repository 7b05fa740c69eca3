// The tools that measure or change the view: measuring, the grid origin and the zoom.

#include "tools/tests/ToolBaseTestSupport.h"

#include "core/ScreenViewProxy.h"
#include "tools/MeasureTool.h"
#include "tools/OriginTool.h"
#include "tools/ToolOptionBar.h"
#include "tools/ZoomTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

double Result(CMeasureLengthTool& tool) {
    OptionValue record;
    EXPECT_EQ(tool.GetValue(IDC_MEASURE_RESULT, &record, 1), 1);
    return record.GetValue();
}

TEST(MeasureTool, ShowsTheDraggedLineInEachUnitAndAddsNothing) {
    ToolTestDocument document(0.5);
    ToolImageView view(document);
    CScreenViewProxy proxy(&view, nullptr);
    CMeasureLengthTool tool;
    tool.SetOptionBar(tool.CreateOptionBar());
    CToolOptionDialogBar* bar = tool.GetOptionBar();
    bar->CreateBar(nullptr);
    tool.ButtonDownAt(proxy, 0, {0, 0});
    tool.ButtonUpAt(proxy, 0, {0, 0});
    tool.ButtonDownAt(proxy, 0, {30, 40});
    tool.DragAt(proxy, 0, {30, 40});
    tool.ButtonUpAt(proxy, 0, {30, 40});

    const struct {
        int unit;
        double value;
        const char* shown;
    } rows[] = {{MEASURE_M, 0.1, "0.1"},
                {MEASURE_ANGLE, std::atan2(40, 30) * 180 / M_PI, "53.1301"},
                {MEASURE_MM, 100, "100"}};
    for (const auto& row : rows) {
        tool.SetInt(IDC_MEASURE_UNIT, row.unit);
        EXPECT_NEAR(Result(tool), row.value, 1e-9) << row.unit;
        EXPECT_EQ(bar->GetControlText(IDC_MEASURE_RESULT), row.shown);
    }
    EXPECT_TRUE(document.Shapes().empty());
    EXPECT_EQ(document.packs, 0);
    EXPECT_FALSE(document.modified);
    EXPECT_TRUE(tool.IsPendingEmpty());
    EXPECT_EQ(tool.GetStepCount(), 0);

    // Straight down.
    tool.ButtonDownAt(proxy, 0, {10, 10});
    tool.ButtonUpAt(proxy, 0, {10, 10});
    tool.DragAt(proxy, 0, {10, -20});
    tool.SetInt(IDC_MEASURE_UNIT, MEASURE_ANGLE);
    EXPECT_NEAR(Result(tool), 270, 1e-9);
}

TEST(OriginTool, AClickMovesTheGridOriginWithoutAnUndoStep) {
    ToolTestDocument document;
    ToolImageView view(document);
    CScreenViewProxy proxy(&view, nullptr);
    std::vector<int> hints;
    document.listener = [&](int hint) { hints.push_back(hint); };
    COriginTool tool;
    tool.ButtonDownAt(proxy, 0, {12, 34});
    EXPECT_EQ(document.gridOrigin, (CFloatPoint{0, 0}));
    tool.ButtonUpAt(proxy, 0, {12, 34});
    EXPECT_EQ(document.gridOrigin, (CFloatPoint{12, 34}));
    EXPECT_NE(std::find(hints.begin(), hints.end(), HINT_REDRAW), hints.end());
    EXPECT_EQ(document.packs, 0);
    EXPECT_TRUE(document.Shapes().empty());
}

// A view showing paper (0, 0) to (200, 100) that records the zooms asked of it.
class ZoomRecordingView : public ToolImageView, public CZoomView {
public:
    using ToolImageView::ToolImageView;

    struct Zoom {
        CFloatPoint point;
        double factor;
    };
    std::vector<Zoom> zooms;

    CFloatRect GetVisiblePaperRect() override { return {0, 100, 200, 0}; }
    void ZoomAtRelative(const CFloatPoint& point, double factor) override {
        zooms.push_back({point, factor});
    }
    CFloatPoint GetHalfPaperOffset() const override { return {210, -148.5}; }
};

TEST(ZoomTool, BandFillsTheWindowAndARightClickZoomsOut) {
    RecordingToolHost host;
    ToolTestDocument document;
    ZoomRecordingView view(document);
    CScreenViewProxy proxy(&view, nullptr);
    CZoomTool tool;
    const auto band = [&](const CFloatPoint& from, const CFloatPoint& to) {
        tool.ButtonDownAt(proxy, 0, from);
        tool.DragAt(proxy, 0, to);
        tool.ButtonUpAt(proxy, 0, to);
    };
    band({10, 20}, {90, 20}); // no height
    EXPECT_TRUE(view.zooms.empty());
    band({0, 10}, {400, 60}); // twice the visible width
    ASSERT_EQ(view.zooms.size(), 1u);
    EXPECT_DOUBLE_EQ(view.zooms[0].factor, 0.5);
    EXPECT_EQ(view.zooms[0].point, (CFloatPoint{410, -113.5}));

    tool.RButtonDownAt(proxy, 0, {50, 50});
    ASSERT_EQ(view.zooms.size(), 2u);
    EXPECT_DOUBLE_EQ(view.zooms[1].factor, 0.5);
    EXPECT_EQ(view.zooms[1].point, (CFloatPoint{260, -98.5}));
    EXPECT_TRUE(host.menus.empty());
    EXPECT_TRUE(document.Shapes().empty());
}

} // namespace
