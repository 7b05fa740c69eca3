// The tools that measure or change the view: measuring, the grid origin, the print area and
// the zoom.

#include "tools/tests/ToolBaseTestSupport.h"

#include "core/ScreenViewProxy.h"
#include "tools/MeasureTool.h"
#include "tools/OriginTool.h"
#include "tools/PrintAreaTool.h"
#include "tools/ToolOptionBar.h"
#include "tools/ZoomTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Reads the result through the option interface, where a return of 1 means the one record was
// filled. EXPECT is used because a gtest ASSERT cannot stand in a function that returns a value.
double Result(CMeasureLengthTool& tool) {
    OptionValue record;
    EXPECT_EQ(tool.GetValue(IDC_MEASURE_RESULT, &record, 1), 1);
    return record.GetValue();
}

TEST(MeasureTool, ShowsTheDraggedLineInEachUnitAndAddsNothing) {
    // With 0.5 here, the drawn length of 50 from (0, 0) to (30, 40) is reported as 50 / 0.5 = 100
    // mm.
    ToolTestDocument document(0.5);
    ToolImageView view(document);
    CScreenViewProxy proxy(&view, nullptr);
    CMeasureLengthTool tool;
    tool.SetOptionBar(tool.CreateOptionBar());
    CToolOptionDialogBar* bar = tool.GetOptionBar();
    bar->CreateBar(nullptr);
    tool.ButtonDownAt(proxy, 0, {0, 0});
    tool.ButtonUpAt(proxy, 0, {0, 0});
    // The line takes two clicks: the first press and release fixed the start at (0, 0), and this
    // one ends it at (30, 40).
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
    // The unit changes after the line is finished, so each change must convert the last
    // measurement again and refresh the bar's text. The angle does not depend on the scale, and
    // its text is rounded to 53.1301 while the value is held to 1e-9.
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
    // No second press follows, so the result is read while the end point is still moving.
    tool.DragAt(proxy, 0, {10, -20});
    tool.SetInt(IDC_MEASURE_UNIT, MEASURE_ANGLE);
    // atan2(-30, 0) is -90 degrees; the tool reports angles from 0 upwards, so 270 is expected.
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
    // The press alone leaves the origin where it was; the release moves it.
    EXPECT_EQ(document.gridOrigin, (CFloatPoint{0, 0}));
    tool.ButtonUpAt(proxy, 0, {12, 34});
    EXPECT_EQ(document.gridOrigin, (CFloatPoint{12, 34}));
    EXPECT_NE(std::find(hints.begin(), hints.end(), HINT_REDRAW), hints.end());
    EXPECT_EQ(document.packs, 0);
    EXPECT_TRUE(document.Shapes().empty());
}

// A press places the print area centred on it: the printable size times the magnification
// while it is switched on, whatever MAG holds while it is off; the drawing then prints at
// that scale, and the tool used before returns.
TEST(PrintAreaTool, APressPlacesTheAreaCentredOnIt) {
    struct Case {
        int on;
        double magnification;
        CFloatPoint origin;
        double scale;
    };
    // Half of 190 x 277 is 95 x 138.5, and the origin is the press point less that half times the
    // scale. In the first row the magnification is 2 but the check is off, so the scale stays 1.
    const Case cases[] = {
        {0, 2, {50 - 95, 60 - 138.5}, 1},
        {1, 2, {50 - 190, 60 - 277}, 2},
        {1, 0.5, {50 - 47.5, 60 - 69.25}, 0.5},
    };
    for (const Case& c : cases) {
        ToolTestDocument document;
        document.printableSize = {190, 277};
        ToolImageView view(document);
        CScreenViewProxy proxy(&view, nullptr);
        std::vector<int> hints;
        document.listener = [&](int hint) { hints.push_back(hint); };
        CPrintAreaTool tool;
        tool.SetInt(IDC_PRINT_MAG_CHECK, c.on);
        OptionValue magnification = NumberRecord(c.magnification);
        // The value must be accepted even in the row where the check is off, or that case would
        // not show that it is ignored.
        ASSERT_EQ(tool.SetValue(IDC_PRINT_MAG, &magnification, 1), 1);
        tool.ButtonDownAt(proxy, 0, {50, 60});
        EXPECT_NEAR(document.printOrigin.x, c.origin.x, 1e-9);
        EXPECT_NEAR(document.printOrigin.y, c.origin.y, 1e-9);
        EXPECT_DOUBLE_EQ(document.printScale, c.scale);
        // Exactly two notifications for one press, so an extra or a dropped one fails.
        EXPECT_EQ(std::count(hints.begin(), hints.end(), HINT_PRINT_AREA), 2);
        EXPECT_TRUE(tool.IsPendingEmpty());
        EXPECT_TRUE(document.Shapes().empty());
        EXPECT_EQ(document.packs, 0);
    }
}

// The magnification follows the drawing's print scale when the tool is chosen; MAG refuses
// what is not above 0.
TEST(PrintAreaTool, ChoosingItShowsThePrintScale) {
    // 1.00005 is near enough to 1 to count as no magnification: the check stays off and the value
    // becomes exactly 1, not 1.00005.
    const struct {
        double printScale;
        bool on;
        double magnification;
    } cases[] = {{1.5, true, 1.5}, {1.00005, false, 1}, {1, false, 1}};
    for (const auto& c : cases) {
        ToolTestDocument document;
        document.printScale = c.printScale;
        CPrintAreaTool tool;
        // The tool copies the scale on activation, so printScale has to be set on the document
        // first.
        tool.Activate(&document);
        EXPECT_EQ(tool.IsMagnificationOn(), c.on) << c.printScale;
        EXPECT_DOUBLE_EQ(tool.GetMagnification(), c.magnification);
        tool.Deactivate(&document);
    }
    CPrintAreaTool tool;
    // Zero is refused as well as negative numbers, so the lower limit is exclusive.
    for (const double refused : {0.0, -1.0}) {
        OptionValue record = NumberRecord(refused);
        EXPECT_EQ(tool.IsValidValue(IDC_PRINT_MAG, &record, 1), 0) << refused;
    }
}

// A view showing paper (0, 0) to (200, 100) that records the zooms asked of it.
class ZoomRecordingView : public ToolImageView, public CZoomView {
public:
    using ToolImageView::ToolImageView;

    struct Zoom {
        CFloatPoint point;
        double factor;
    };
    // Calls in the order they arrive; nothing is really zoomed, so the visible rectangle stays the
    // same for the whole test.
    std::vector<Zoom> zooms;

    // The order is left, top, right, bottom with y growing upwards, giving a width of 200 and a
    // height of 100.
    CFloatRect GetVisiblePaperRect() override { return {0, 100, 200, 0}; }
    void ZoomAtRelative(const CFloatPoint& point, double factor) override {
        zooms.push_back({point, factor});
    }
    // Deliberately uneven and non-zero, so a zoom point that misses the offset, or swaps its axes,
    // cannot pass.
    CFloatPoint GetHalfPaperOffset() const override { return {210, -148.5}; }
};

TEST(ZoomTool, BandFillsTheWindowAndARightClickZoomsOut) {
    RecordingToolHost host;
    ToolTestDocument document;
    ZoomRecordingView view(document);
    CScreenViewProxy proxy(&view, nullptr);
    CZoomTool tool;
    // One whole drag; the zoom is expected only once the button is released with a usable band.
    const auto band = [&](const CFloatPoint& from, const CFloatPoint& to) {
        tool.ButtonDownAt(proxy, 0, from);
        tool.DragAt(proxy, 0, to);
        tool.ButtonUpAt(proxy, 0, to);
    };
    // A flat band gives no height to fit to the window, so it must be ignored and not turned into
    // a factor.
    band({10, 20}, {90, 20}); // no height
    EXPECT_TRUE(view.zooms.empty());
    // The band is 400 x 50, so the ratios are 200 / 400 = 0.5 across and 100 / 50 = 2 down. The
    // smaller one wins, which keeps the whole band in view.
    band({0, 10}, {400, 60}); // twice the visible width
    ASSERT_EQ(view.zooms.size(), 1u);
    EXPECT_DOUBLE_EQ(view.zooms[0].factor, 0.5);
    // The band's centre (200, 35) plus the half paper offset (210, -148.5).
    EXPECT_EQ(view.zooms[0].point, (CFloatPoint{410, -113.5}));

    // A right click needs no band: it zooms out by a fixed 0.5 about the clicked point, here (50,
    // 50) plus the same offset.
    tool.RButtonDownAt(proxy, 0, {50, 50});
    ASSERT_EQ(view.zooms.size(), 2u);
    EXPECT_DOUBLE_EQ(view.zooms[1].factor, 0.5);
    EXPECT_EQ(view.zooms[1].point, (CFloatPoint{260, -98.5}));
    // The right button is taken by the zoom, so no context menu may reach the host.
    EXPECT_TRUE(host.menus.empty());
    EXPECT_TRUE(document.Shapes().empty());
}

} // namespace
