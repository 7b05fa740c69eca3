/*
 * Checks how a grid is painted, when it counts as visible and where it snaps points, by drawing
 * into a small in-memory image and reading pixels back. The fixture tests start from known global
 * grid options, change the few they need, then draw or snap through one proxy shared by the
 * helpers. That proxy keeps the last zoom it was given, so an expected pixel position has to be
 * computed after rendering at the zoom in question. The options are global state, which is why the
 * fixture restores them after each test.
 */
#include "core/CadGrid.h"
#include "core/DispColorManager.h"
#include "core/OptionManager.h"
#include "core/ViewProxy.h"
#include "core/tests/TestDocument.h"
#include "platform/Dc.h"

#include <QImage>
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <ostream>

namespace {

// Red, green and blue are equal in each of these colours, so comparisons hold in whichever order a
// colour format stores its channels.
constexpr plat::COLORREF kWhite = 0xFFFFFF;
constexpr plat::COLORREF kBlack = 0x000000;
constexpr plat::COLORREF kGridGray = 0xC0C0C0;
constexpr plat::COLORREF kSubGridGray = 0xE0E0E0;
constexpr plat::COLORREF kSubDotGray = 0xA0A0A0;
// What the image holds before the grid paints: any pixel still this colour was not touched.
constexpr QRgb kUntouched = 0xFF336699;
// At zoom 8 a millimetre is about 30.2 pixels, so the image spans some 8.5 mm and ends near paper
// x 3.47. Whole-pitch nodes of a 1 mm grid are then in view only up to i = 2.
constexpr int kImageSize = 256;
// Paper point shown at logical pixel (0, 0): 5 mm left of and above the paper's top-left
// corner, so the image shows the paper's corner with a band outside it.
constexpr CFloatPoint kViewOrigin{-5, 302};
// Half a millimetre inside the paper's corner, so that the first nodes fall on paper and not on
// its edge. At zoom 2 node (0, 0) is 5.5 mm from the view origin, about 41.6 pixels.
constexpr CFloatPoint kGridOrigin{0.5, 296.5};

// A view whose document has a 420 x 297 mm paper; it has no window.
class PaperView : public CProxyOwner {
public:
    CCadDocument* GetDocument() const override { return &m_document; }
    QSize GetClientSize() const override { return {}; }
    std::unique_ptr<plat::Dc> CreateClientDC() override { return nullptr; }
    void OnPrepareDC(plat::Dc&) override {}
    void InvalidateDeviceRect(const plat::PixelRect&) override {}

private:
    // Mutable because GetDocument() is const but hands out a non-const pointer to it.
    mutable CScaleTestDocument m_document;
};

// Drops the alpha byte so that the result compares with the COLORREF constants. kUntouched is a
// QRgb with alpha, so compare it with image.pixel() directly.
plat::COLORREF ColorAt(const QImage& image, QPoint pixel) {
    const QRgb rgb = image.pixel(pixel);
    return plat::RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

// Sets the grid options for one test and puts the program's values back afterwards.
class GridTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The copy has to come before the first change below. TearDown() also runs when an ASSERT
        // has ended the test body early, so the values are put back then too.
        m_saved = GetOptionManager();
        COptionManager& options = GetOptionManager();
        options.gridShow = 1;
        options.subGridOn = 0;
        options.gridDiv = 5;
        options.gridType = GRIDTYPE_DOT;
        options.gridMode = GRIDMODE_ALWAYS;
        options.dispColorInvert = 0;
    }
    void TearDown() override { GetOptionManager() = m_saved; }

    // The main view's proxy at a zoom on a 96 pixels-per-inch screen.
    const CViewProxy& ProxyAt(double zoom) {
        // The one-pixel image only serves to make a screen device for SetScale(). The reference
        // returned is to the shared m_proxy, so a later call with another zoom also changes what
        // an earlier caller holds.
        QImage device(1, 1, QImage::Format_RGB32);
        m_proxy.SetScale(plat::Dc(device, plat::DeviceKind::Screen), zoom);
        m_proxy.SetOrigin(kViewOrigin);
        return m_proxy;
    }

    // Draws the grid into a fresh image at a zoom.
    QImage Render(const CCadGrid& grid, double zoom) {
        // A new QImage has uninitialised pixels, so the fill is needed both for comparing whole
        // images and for finding pixels the grid left alone.
        QImage image(kImageSize, kImageSize, QImage::Format_RGB32);
        image.fill(kUntouched);
        plat::Dc dc(image, plat::DeviceKind::Screen);
        grid.Draw(ProxyAt(zoom), dc);
        return image;
    }

    static CCadGrid GridWithPitch(double pitchX, double pitchY) {
        CCadGrid grid(pitchX, pitchY);
        grid.SetOrigin(kGridOrigin);
        return grid;
    }

    // The pixel of the grid node i pitches right of and j pitches below the grid origin.
    QPoint NodePixel(double i, double j, double pitch = 1) const {
        // Paper y grows upwards and pixel y downwards, hence the minus for j. Fractions address
        // sub-grid nodes: i = 1.2 at pitch 1 is paper x 1.7. The zoom is that of the last
        // ProxyAt() call, so call Render() first.
        return m_proxy.PaperToLP({kGridOrigin.x + i * pitch, kGridOrigin.y - j * pitch});
    }

private:
    COptionManager m_saved;
    PaperView m_view;
    // Declared after m_view because it is built from that member's address and has to be destroyed
    // before it.
    CBrivelViewProxy m_proxy{&m_view};
};

TEST(RoundToInt, RoundsHalfAwayFromZeroAndClamps) {
    // Converting NaN or a double beyond the int range to int is undefined in C++, so the last
    // three cases fix the results such input must give.
    const struct {
        double value;
        int expected;
    } cases[] = {{0.5, 1},   {-0.5, -1}, {1.49, 1},        {-1.49, -1},       {2.5, 3},
                 {-2.5, -3}, {0, 0},     {1e300, INT_MAX}, {-1e300, INT_MIN}, {std::nan(""), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundToInt(c.value), c.expected) << c.value;
}

struct VisibilityCase {
    const char* name;
    double pitchX;
    double pitchY;
    double zoom;
    int gridShow;
    bool visible;
    // Expected with the sub-grid option on; gridDiv is 5, so a 1 mm pitch has a sub-pitch of 0.2
    // mm.
    bool subGridVisible;
};

// GoogleTest finds this overload by the argument's type and uses it to show the case name instead
// of the raw bytes of the struct.
void PrintTo(const VisibilityCase& c, std::ostream* os) {
    *os << c.name;
}

// 1 mm is 3.78 pixels at zoom 1 on a 96 pixels-per-inch screen.
const VisibilityCase kVisibilityCases[] = {
    {"1 mm at zoom 1 spans 4 pixels", 1, 1, 1, 1, false, false},
    {"1 mm at zoom 2 spans 8 pixels", 1, 1, 2, 1, true, false},
    {"0.2 mm sub-pitch at zoom 7.2 spans 5 pixels", 1, 1, 7.2, 1, true, false},
    {"0.2 mm sub-pitch at zoom 7.3 spans 6 pixels", 1, 1, 7.3, 1, true, true},
    {"GridShow 0 hides the grid", 1, 1, 8, 0, false, false},
    {"zero pitch x", 0, 1, 8, 1, false, false},
    {"zero pitch y", 1, 0, 8, 1, false, false},
    {"only the x pitch counts: 2 x 1 mm at zoom 1", 2, 1, 1, 1, true, false},
    {"only the x pitch counts: 1 x 2 mm at zoom 1", 1, 2, 1, 1, false, false},
    {"a tiny pitch y leaves the grid shown", 1, 1e-9, 8, 1, true, true},
    {"a tiny pitch x is not drawn", 1e-9, 1, 8, 1, false, false},
    {"negative pitches count by their size", -1, -1, 7.3, 1, true, true},
};

class GridVisibility : public GridTest, public ::testing::WithParamInterface<VisibilityCase> {};

// The sub-grid cases straddle the limit: 0.2 x 3.78 x 7.2 is 5.44 pixels, which rounds to 5 and
// stays hidden, while zoom 7.3 gives 5.52, which rounds to 6 and is shown.
TEST_P(GridVisibility, FollowsThePixelSpanOfThePitchX) {
    const VisibilityCase& c = GetParam();
    GetOptionManager().gridShow = c.gridShow;
    GetOptionManager().subGridOn = 1;
    const CCadGrid grid = GridWithPitch(c.pitchX, c.pitchY);
    EXPECT_EQ(grid.IsVisible(ProxyAt(c.zoom)), c.visible);
    EXPECT_EQ(grid.IsSubGridVisible(ProxyAt(c.zoom)), c.subGridVisible);
}

INSTANTIATE_TEST_SUITE_P(Cases, GridVisibility, ::testing::ValuesIn(kVisibilityCases));

TEST_F(GridTest, DotsSitOnTheNodePixelsAndThePaperIsFilled) {
    // Switched on although no sub-dot may appear: 0.2 mm is only 1.5 pixels at zoom 2, and the
    // check at node (3.2, 5) would catch one.
    GetOptionManager().subGridOn = 1;
    const QImage image = Render(GridWithPitch(1, 1), 2);
    for (const QPoint node : {NodePixel(0, 0), NodePixel(3, 5), NodePixel(10, 10)})
        EXPECT_EQ(ColorAt(image, node), kBlack) << node.x() << "," << node.y();
    // Between the nodes lies bare paper: the 0.2 mm sub-grid is too fine at zoom 2.
    EXPECT_EQ(ColorAt(image, NodePixel(3, 5) + QPoint(3, 3)), kWhite);
    EXPECT_EQ(ColorAt(image, NodePixel(3.2, 5)), kWhite);
    // The paper starts at pixel 38; the fill reaches one pixel beyond it and no further.
    EXPECT_EQ(image.pixel(36, 36), kUntouched);
    EXPECT_EQ(ColorAt(image, {37, 37}), kWhite);
}

TEST_F(GridTest, OneMillimetreGridIsNotDrawnAtZoomOne) {
    const QImage image = Render(GridWithPitch(1, 1), 1);
    // The paper's left edge is 5 x 3.78 = 18.9 pixels from the view origin, so the scan starts at
    // 19.
    for (int x = 19; x < kImageSize; ++x)
        ASSERT_EQ(ColorAt(image, {x, 60}), kWhite) << x;
}

TEST_F(GridTest, SubDotsFillTheGapsWithoutCoveringMainDots) {
    GetOptionManager().subGridOn = 1;
    const QImage image = Render(GridWithPitch(1, 1), 8);
    EXPECT_EQ(ColorAt(image, NodePixel(1, 1)), kBlack);
    // The sub-pitch is about 6 pixels here. This node lies on a main row and the next one on a
    // main column, yet both need a sub-dot; (1.1, 1.1) is the middle of a sub-cell and stays bare.
    EXPECT_EQ(ColorAt(image, NodePixel(1.2, 1)), kSubDotGray);
    EXPECT_EQ(ColorAt(image, NodePixel(1, 1.4)), kSubDotGray);
    EXPECT_EQ(ColorAt(image, NodePixel(1.6, 1.4)), kSubDotGray);
    EXPECT_EQ(ColorAt(image, NodePixel(1.1, 1.1)), kWhite);
}

TEST_F(GridTest, BlackBackgroundSwapsPaperAndDots) {
    GetOptionManager().dispColorInvert = 1;
    const QImage image = Render(GridWithPitch(1, 1), 2);
    EXPECT_EQ(ColorAt(image, NodePixel(2, 2)), kWhite);
    EXPECT_EQ(ColorAt(image, NodePixel(2, 2) + QPoint(3, 3)), kBlack);
}

TEST_F(GridTest, LinesRunThroughTheNodesWithSubLinesBetween) {
    GetOptionManager().gridType = GRIDTYPE_LINE;
    GetOptionManager().subGridOn = 1;
    const QImage image = Render(GridWithPitch(1, 1), 8);
    const QPoint node = NodePixel(1, 1);
    EXPECT_EQ(ColorAt(image, node), kGridGray);
    // Halfway between sub-columns on a main row, so only the main line can colour this pixel. The
    // sub-line checks below likewise pick points that lie on one line and between the crossing
    // ones.
    EXPECT_EQ(ColorAt(image, NodePixel(1.1, 1)), kGridGray);
    EXPECT_EQ(ColorAt(image, NodePixel(1, 1.5)), kGridGray);
    EXPECT_EQ(ColorAt(image, NodePixel(1.1, 1.2)), kSubGridGray);
    EXPECT_EQ(ColorAt(image, NodePixel(1.4, 1.5)), kSubGridGray);
    EXPECT_EQ(ColorAt(image, NodePixel(1.1, 1.1)), kWhite);
}

TEST_F(GridTest, CrossesSpanSevenPixelsAroundEachNode) {
    GetOptionManager().gridType = GRIDTYPE_CROSS;
    const QImage image = Render(GridWithPitch(1, 1), 4);
    const QPoint node = NodePixel(2, 2);
    for (const QPoint arm :
         {QPoint(0, 0), QPoint(-3, 0), QPoint(3, 0), QPoint(0, -3), QPoint(0, 3)})
        EXPECT_EQ(ColorAt(image, node + arm), kGridGray) << arm.x() << "," << arm.y();
    // One pixel past each arm, and one diagonal pixel to show that the arms are a single pixel
    // wide. Nodes are 15 pixels apart at zoom 4, so no neighbouring cross reaches these points.
    for (const QPoint gap :
         {QPoint(-4, 0), QPoint(4, 0), QPoint(0, -4), QPoint(0, 4), QPoint(1, 1)})
        EXPECT_EQ(ColorAt(image, node + gap), kWhite) << gap.x() << "," << gap.y();
}

// A repaint of part of the view, as a band of it, shows the arms that reach into it of the
// crosses whose nodes lie outside it.
TEST_F(GridTest, CrossesDrawnPartByPartLeaveThePixelsOfDrawingThemWhole) {
    GetOptionManager().gridType = GRIDTYPE_CROSS;
    const CCadGrid grid = GridWithPitch(1, 1);
    const QImage whole = Render(grid, 4);
    const QPoint node = NodePixel(2, 2);
    const QRegion all(0, 0, kImageSize, kImageSize);
    // Both splits cut off one arm tip. The first band ends at row node.y() - 3, so it holds the
    // upper tip but not the node; the second ends at column node.x() + 2, so the right tip falls
    // into the remainder.
    for (const QRect& first :
         {QRect(0, 0, kImageSize, node.y() - 2), QRect(0, 0, node.x() + 3, kImageSize)}) {
        QImage parts(kImageSize, kImageSize, QImage::Format_RGB32);
        parts.fill(kUntouched);
        for (const QRegion& part : {QRegion(first), all - first}) {
            // A fresh Dc for each part starts without the previous clip region, while both draw
            // into the same image.
            plat::Dc dc(parts, plat::DeviceKind::Screen);
            dc.SelectClipRgn(part);
            grid.Draw(ProxyAt(4), dc);
        }
        EXPECT_TRUE(parts == whole) << first.width() << " x " << first.height();
    }
}

TEST_F(GridTest, SubCrossesLeaveTheMainCrossesAlone) {
    GetOptionManager().gridType = GRIDTYPE_CROSS;
    GetOptionManager().subGridOn = 1;
    const QImage image = Render(GridWithPitch(1, 1), 8);
    EXPECT_EQ(ColorAt(image, NodePixel(1, 1)), kGridGray);
    // A sub-node is 6 pixels from its main node, beyond the 3-pixel arm of the main cross, so this
    // colour can only come from a sub-cross.
    EXPECT_EQ(ColorAt(image, NodePixel(1.2, 1)), kSubGridGray);
    EXPECT_EQ(ColorAt(image, NodePixel(1, 1.2)), kSubGridGray);
}

TEST_F(GridTest, PitchYFinerThanTheMinimumSpacingIsDrawnRowByRow) {
    // 2 x 1 mm at zoom 1: columns 8 pixels apart, rows 4.
    QImage image = Render(GridWithPitch(2, 1), 1);
    // NodePixel() counts in millimetres here because its pitch stays 1: i = 2 is the first column
    // right of the origin, and i = 3 below is midway between two columns.
    EXPECT_EQ(ColorAt(image, NodePixel(2, 3)), kBlack);
    EXPECT_EQ(ColorAt(image, NodePixel(2, 4)), kBlack);
    EXPECT_EQ(ColorAt(image, NodePixel(3, 3)), kWhite);
    // Rows closer than a pixel make each node column solid, and only the node columns.
    image = Render(GridWithPitch(2, 0.01), 1);
    // A pitch of 0.01 mm is 0.04 pixel, so some 26 rows share each pixel and none of the 40 may be
    // skipped.
    for (int row = 0; row < 40; ++row)
        ASSERT_EQ(ColorAt(image, NodePixel(4, 10) + QPoint(0, row)), kBlack) << row;
    EXPECT_EQ(ColorAt(image, NodePixel(4, 10) + QPoint(1, 0)), kWhite);
}

TEST_F(GridTest, GridShowOffStillFillsThePaper) {
    GetOptionManager().gridShow = 0;
    const QImage image = Render(GridWithPitch(1, 1), 2);
    EXPECT_EQ(ColorAt(image, NodePixel(2, 2)), kWhite);
    EXPECT_EQ(image.pixel(36, 36), kUntouched);
}

TEST_F(GridTest, NegativePitchesDrawTheSameLattice) {
    for (const int type : {GRIDTYPE_DOT, GRIDTYPE_LINE, GRIDTYPE_CROSS}) {
        GetOptionManager().gridType = type;
        // The nodes extend both ways from the origin, so changing the sign of a pitch only
        // renumbers them and the images must match exactly.
        EXPECT_EQ(Render(GridWithPitch(-1, -2), 4), Render(GridWithPitch(1, 2), 4)) << type;
    }
}

TEST_F(GridTest, DegeneratePitchesFillThePaperOnly) {
    const struct {
        double pitchX;
        double pitchY;
    } cases[] = {{0, 1}, {1, 0}, {1, 1e-12}, {1e-12, 1}, {1, std::nan("")}};
    for (const auto& c : cases) {
        const QImage image = Render(GridWithPitch(c.pitchX, c.pitchY), 8);
        EXPECT_EQ(ColorAt(image, NodePixel(1, 1)), kWhite) << c.pitchX << " x " << c.pitchY;
    }
}

TEST_F(GridTest, OriginFarAwayStillDrawsInBoundedTime) {
    CCadGrid grid(1, 1);
    // Doubles near 1e17 are 16 apart, so adding a 1 mm pitch there changes nothing, and a loop
    // stepping from the origin towards the paper would never arrive.
    grid.SetOrigin({1e17, -1e17});
    const QImage image = Render(grid, 8);
    EXPECT_EQ(image.pixel(36, 36), kUntouched);
}

struct SnapCase {
    const char* name;
    CFloatPoint pitch;
    CFloatPoint point;
    CFloatPoint expected;
};

void PrintTo(const SnapCase& c, std::ostream* os) {
    *os << c.name;
}

// Grid origin (10, 20).
const SnapCase kSnapCases[] = {
    {"half-way above the origin goes up", {2, 5}, {11, 22.5}, {12, 25}},
    {"half-way below the origin goes down", {2, 5}, {9, 17.5}, {8, 15}},
    {"nearest node", {2, 5}, {10.9, 22.6}, {10, 25}},
    {"far from the origin", {2, 5}, {-101.1, 1002.4}, {-102, 1000}},
    {"negative pitches snap alike", {-2, -5}, {9, 17.5}, {8, 15}},
    {"a tiny pitch snaps at once", {1e-9, 1e-9}, {10.5, 20.5}, {10.5, 20.5}},
};

class GridSnap : public GridTest, public ::testing::WithParamInterface<SnapCase> {};

// The offset from the origin is divided by the pitch and rounded half away from zero: (9 - 10) / 2
// = -0.5 becomes -1, giving 10 - 2 = 8. For x = -101.1 the quotient -55.55 becomes -56, giving
// -102.
TEST_P(GridSnap, ModeZeroSnapsToTheNearestNode) {
    const SnapCase& c = GetParam();
    CCadGrid grid(c.pitch.x, c.pitch.y);
    grid.SetOrigin({10, 20});
    CFloatPoint point = c.point;
    ASSERT_TRUE(grid.SnapPoint(ProxyAt(1), point));
    EXPECT_NEAR(point.x, c.expected.x, 1e-9);
    EXPECT_NEAR(point.y, c.expected.y, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, GridSnap, ::testing::ValuesIn(kSnapCases));

TEST_F(GridTest, ModeZeroUsesTheSubGridEvenWhenNothingIsDrawn) {
    GetOptionManager().subGridOn = 1;
    const CCadGrid grid(1, 1);
    CFloatPoint point{0.33, -0.33};
    // At zoom 1 the pitch is too fine to draw, but this mode snaps regardless: 0.33 / 0.2 = 1.65
    // rounds to 2, giving 0.4.
    ASSERT_TRUE(grid.SnapPoint(ProxyAt(1), point));
    EXPECT_NEAR(point.x, 0.4, 1e-9);
    EXPECT_NEAR(point.y, -0.4, 1e-9);

    // Zero divisions cannot yield a sub-pitch, so snapping falls back to the 1 mm pitch and 0.33
    // goes to 0.
    GetOptionManager().gridDiv = 0;
    point = {0.33, -0.33};
    ASSERT_TRUE(grid.SnapPoint(ProxyAt(1), point));
    EXPECT_NEAR(point.x, 0, 1e-9);
    EXPECT_NEAR(point.y, 0, 1e-9);
}

TEST_F(GridTest, ModeOneSnapsOnlyToDrawnNodesNearThePointer) {
    GetOptionManager().gridMode = GRIDMODE_VISIBLE;
    GetOptionManager().subGridOn = 1;
    const CCadGrid grid(1, 1);
    // At zoom 4 the 0.2 mm sub-pitch is only 3 pixels and not drawn, so 5.2 goes to the main node
    // 5 rather than staying on a sub-node. A refused snap has to leave the point as it was.
    const struct {
        double zoom;
        CFloatPoint point;
        bool snaps;
        CFloatPoint expected;
    } cases[] = {
        {1, {5.3, 7.3}, false, {5.3, 7.3}},  // 4-pixel grid: not drawn
        {2, {5.3, 7.3}, true, {5, 7}},       // 2.3 pixels away
        {4, {5.4, 7.0}, false, {5.4, 7.0}},  // 6 pixels away
        {4, {5.2, 7.0}, true, {5, 7}},       // 3 pixels away
        {8, {5.27, 7.27}, true, {5.2, 7.2}}, // the sub-grid is drawn at zoom 8
    };
    for (const auto& c : cases) {
        CFloatPoint point = c.point;
        EXPECT_EQ(grid.SnapPoint(ProxyAt(c.zoom), point), c.snaps) << c.zoom;
        EXPECT_NEAR(point.x, c.expected.x, 1e-9) << c.zoom;
        EXPECT_NEAR(point.y, c.expected.y, 1e-9) << c.zoom;
    }
}

TEST_F(GridTest, ZeroPitchNeverSnaps) {
    for (const CFloatPoint pitch : {CFloatPoint{0, 1}, CFloatPoint{1, 0}}) {
        const CCadGrid grid(pitch.x, pitch.y);
        CFloatPoint point{0.4, 0.4};
        // Zoom 8 would show a 1 mm grid, so the refusal comes from the zero pitch alone; the exact
        // comparisons below require an unmodified point.
        EXPECT_FALSE(grid.SnapPoint(ProxyAt(8), point));
        EXPECT_EQ(point.x, 0.4);
        EXPECT_EQ(point.y, 0.4);
    }
}

} // namespace
