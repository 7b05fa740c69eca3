/*
 * Checks the proxies that convert between paper positions in millimetres, with y pointing up, and
 * device pixels, with y pointing down. A proxy first gets its scale from a device resolution and a
 * zoom or fit, then an origin, and after that converts points, sizes and rectangles. The main view
 * follows the zoom, the screen view is fixed when built, and the overview fits the paper into its
 * client area. Small owner classes stand in for windows, lending a document and client size and
 * recording repaint requests.
 */
#include "core/ViewProxy.h"
#include "core/GlobalViewProxy.h"
#include "core/ScreenViewProxy.h"
#include "core/tests/TestDocument.h"
#include "platform/Dc.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr double kScaleTolerance = 1e-9;
constexpr plat::DeviceKind kScreen = plat::DeviceKind::Screen;
constexpr plat::DeviceKind kImage = plat::DeviceKind::Image;
constexpr plat::DeviceKind kPrinter = plat::DeviceKind::Printer;

// A device context of the given kind and resolution over a small image; only its
// resolution and origins matter to a proxy.
class TestDevice {
public:
    TestDevice(plat::DeviceKind kind, int dpi)
        : m_image(4, 4, QImage::Format_RGB32), m_dc(m_image, kind, {dpi, dpi}) {}
    const plat::Dc& Dc() const { return m_dc; }

private:
    // Must stay before m_dc, which is built over this image and so needs it constructed first and
    // destroyed last.
    QImage m_image;
    plat::Dc m_dc;
};

std::unique_ptr<CBrivelViewProxy> MainViewProxy(plat::DeviceKind kind, int dpi, double zoom,
                                                CFloatPoint origin) {
    auto proxy = std::make_unique<CBrivelViewProxy>(nullptr);
    // The device is gone at the end of this statement, so the proxy has to take the resolution
    // from it during the call.
    proxy->SetScale(TestDevice(kind, dpi).Dc(), zoom);
    proxy->SetOrigin(origin);
    return proxy;
}

// Test names may hold just letters, digits and underscores, so other characters become
// underscores. Descriptions in one table must still differ after that, as duplicate names are
// rejected. The cast keeps isalnum defined for bytes above 127.
std::string TestName(const char* description) {
    std::string name;
    for (const char* p = description; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

struct ConversionCase {
    const char* name;
    plat::DeviceKind kind;
    int dpi;
    double zoom;
    CFloatPoint origin;
    CFloatPoint paper;
    QPoint expected;
};

// 254 pixels per inch make exactly 10 pixels per mm, so the products below are the ones named.
const ConversionCase kConversionCases[] = {
    {"A4 top-left, zoom 1", kScreen, 96, 1, {0, 297}, {0, 297}, {0, 0}},
    {"A4 bottom-right, zoom 1", kScreen, 96, 1, {0, 297}, {210, 0}, {794, 1123}},
    {"A4 top-left, zoom 2", kScreen, 96, 2, {0, 297}, {0, 297}, {0, 0}},
    {"A4 bottom-right, zoom 2", kScreen, 96, 2, {0, 297}, {210, 0}, {1587, 2245}},
    {"A4 top-left, zoom 0.3", kScreen, 96, 0.3, {0, 297}, {0, 297}, {0, 0}},
    {"A4 bottom-right, 600 dpi printer", kPrinter, 600, 1, {0, 297}, {210, 0}, {4961, 7016}},
    {"printer at half zoom", kPrinter, 600, 0.5, {0, 297}, {210, 0}, {2480, 3508}},
    {"96 dpi: 1.70 pixels round to 2", kScreen, 96, 1, {0, 0}, {0.45, -0.45}, {2, 2}},
    {"96 dpi: -1.70 pixels round to -1", kScreen, 96, 1, {0, 0}, {-0.45, 0.45}, {-1, -1}},
    {"96 dpi: -0.70 pixels round to 0", kScreen, 96, 1, {0, 0}, {-0.185, 0.185}, {0, 0}},
    {"-1.7 gives -1", kImage, 254, 1, {0, 0}, {-0.17, 0.17}, {-1, -1}},
    {"-2.5 gives -2", kImage, 254, 1, {0, 0}, {-0.25, 0.25}, {-2, -2}},
    {"-2.6 gives -2", kImage, 254, 1, {0, 0}, {-0.26, 0.26}, {-2, -2}},
    {"2.5 gives 3", kImage, 254, 1, {0, 0}, {0.25, -0.25}, {3, 3}},
    {"origin subtracted", kImage, 254, 1, {100, 50}, {99.83, 50.17}, {-1, -1}},
};

// Found by the test framework through its name, so a failing case prints its description instead
// of raw bytes.
void PrintTo(const ConversionCase& c, std::ostream* os) {
    *os << c.name;
}

class ProxyConversion : public ::testing::TestWithParam<ConversionCase> {};

// The pixel is the distance from the origin times the scale, plus 0.5, with the fraction cut off
// toward zero. At 96 dpi 210 mm are 793.7 pixels and give 794. Below zero the result leans right:
// -2.6 becomes -2.1 and then -2.
TEST_P(ProxyConversion, PaperToLPAddsHalfAndTruncates) {
    const ConversionCase& c = GetParam();
    const auto proxy = MainViewProxy(c.kind, c.dpi, c.zoom, c.origin);
    EXPECT_EQ(proxy->PaperToLP(c.paper), c.expected);
}

TEST_P(ProxyConversion, RectangleCornersConvertLikePoints) {
    const ConversionCase& c = GetParam();
    const auto proxy = MainViewProxy(c.kind, c.dpi, c.zoom, c.origin);
    // The second corner is the origin itself, which lands on pixel (0, 0), so just the first
    // corner varies with the case.
    const CFloatRect paper{c.paper.x, c.paper.y, c.origin.x, c.origin.y};
    const plat::PixelRect expected{c.expected.x(), c.expected.y(), 0, 0};
    EXPECT_EQ(proxy->PaperToLPRect(paper), expected);
    EXPECT_EQ(proxy->PaperToLPRectOriginScale(paper), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProxyConversion, ::testing::ValuesIn(kConversionCases),
                         [](const auto& info) { return TestName(info.param.name); });

TEST(ViewProxy, MainViewScaleFollowsResolutionAndZoom) {
    struct Case {
        int dpi;
        double zoom;
        double lineFactor;
    };
    // Below zoom 1 the line factor is the inverse of the zoom, 4 at 0.25, and from zoom 1 upwards
    // it stays at 1. ScaleLength(3) is therefore 12 in the second case.
    for (const Case& c : {Case{96, 1, 1}, Case{96, 0.25, 4}, Case{96, 4, 1}, Case{600, 0.5, 2}}) {
        const auto proxy = MainViewProxy(kPrinter, c.dpi, c.zoom, {0, 0});
        const double pixelsPerMm = c.dpi / 25.4 * c.zoom;
        EXPECT_NEAR(proxy->GetScaleX(), pixelsPerMm, kScaleTolerance);
        EXPECT_NEAR(proxy->GetScaleY(), -pixelsPerMm, kScaleTolerance);
        // The diagonal of one pixel measured on paper, in mm: about 0.374 at 96 dpi and zoom 1.
        EXPECT_NEAR(proxy->GetPixelDiagonal(), std::sqrt(2.0) / pixelsPerMm, kScaleTolerance);
        EXPECT_DOUBLE_EQ(proxy->ScaleLength(3), 3 * c.lineFactor);
    }
}

TEST(ViewProxy, PaperToLPSizeIgnoresTheOriginAndFlipsY) {
    const auto proxy = MainViewProxy(plat::DeviceKind::Screen, 96, 1, {50, 80});
    // 37.8 pixels either way: +0.5 truncates to 38 one way and to -37 the other.
    EXPECT_EQ(proxy->PaperToLPSize({10, 10}), QSize(38, -37));
    EXPECT_EQ(proxy->PaperToLPSize({-10, -10}), QSize(-37, 38));
}

TEST(ViewProxy, RectangleIsNotNormalised) {
    const auto proxy = MainViewProxy(plat::DeviceKind::Image, 254, 1, {0, 100});
    // First corner bottom-right, second top-left.
    const CFloatRect paper{5, 2, 1, 8};
    // The corners keep their order: x gives 5 * 10 = 50 and 1 * 10 = 10, y gives (2 - 100) * -10 =
    // 980 and (8 - 100) * -10 = 920. Left stays greater than right.
    EXPECT_EQ(proxy->PaperToLPRect(paper), (plat::PixelRect{50, 980, 10, 920}));
}

TEST(ViewProxy, PixelRectangleBackToPaper) {
    const auto proxy = MainViewProxy(plat::DeviceKind::Image, 254, 1, {10, 100});
    // The way back divides by the scale and adds the origin, without any rounding: -5 / 10 + 10 =
    // 9.5 across and 20 / -10 + 100 = 98 down.
    const plat::PixelRect pixels{-5, 20, 15, -40};
    for (const CFloatRect& paper :
         {proxy->LPToPaperRect(pixels), proxy->LPToPaperRectOriginScale(pixels)}) {
        EXPECT_NEAR(paper.left, 9.5, kScaleTolerance);
        EXPECT_NEAR(paper.top, 98, kScaleTolerance);
        EXPECT_NEAR(paper.right, 11.5, kScaleTolerance);
        EXPECT_NEAR(paper.bottom, 104, kScaleTolerance);
    }
}

TEST(ViewProxy, RoundTrips) {
    for (int dpi : {96, 600}) {
        const auto proxy = MainViewProxy(kPrinter, dpi, 1.25, {-20, 297});
        // How far the pixel lies from the exact position, in pixels: within half a pixel
        // at and right of -0.5, and half to one and a half pixels toward zero left of it.
        for (double x = -40; x <= 40; x += 3.7) {
            // With the origin at (-20, 297) the exact positions are x + 20 and x mm times the
            // scale, so both axes run from negative to positive pixels.
            const CFloatPoint paper{x, 297 - x};
            const QPoint pixel = proxy->PaperToLP(paper);
            const CFloatPoint back = proxy->LPToPaper(pixel);
            const double offsets[] = {(back.x - paper.x) * proxy->GetScaleX(),
                                      (back.y - paper.y) * proxy->GetScaleY()};
            const int pixels[] = {pixel.x(), pixel.y()};
            for (int axis = 0; axis < 2; ++axis) {
                // The offset is pixel minus exact position, so this recovers the unrounded value,
                // whose side of -0.5 decides which range applies. An exact 1.7 gives pixel 2 and
                // offset 0.3, an exact -1.7 gives pixel -1 and offset 0.7.
                const double exact = pixels[axis] - offsets[axis];
                const double low = exact >= -0.5 ? -0.5 : 0.5;
                EXPECT_GT(offsets[axis], low - kScaleTolerance) << dpi << " dpi, x " << x;
                EXPECT_LE(offsets[axis], low + 1 + kScaleTolerance) << dpi << " dpi, x " << x;
            }
        }
        for (int pixel : {0, 1, 17, 4000}) {
            // From zero upwards the added half leaves the pixel unchanged and absorbs the tiny
            // error of the division and multiplication.
            EXPECT_EQ(proxy->PaperToLP(proxy->LPToPaper({pixel, pixel})), QPoint(pixel, pixel));
        }
        // Truncation after adding 0.5 moves negative pixels one to the right on the way back.
        for (int pixel : {-1, -17, -4000}) {
            // For -17 the sum is -16.5, which is cut to -16.
            EXPECT_EQ(proxy->PaperToLP(proxy->LPToPaper({pixel, pixel})),
                      QPoint(pixel + 1, pixel + 1));
        }
    }
}

TEST(ViewProxy, FarPointsAreClampedAndNaNGivesZero) {
    const auto proxy = MainViewProxy(plat::DeviceKind::Screen, 96, 1000, {0, 0});
    // Y is negated by the scale, so the same huge paper value ends at the upper limit for x and at
    // the lower one for y.
    EXPECT_EQ(proxy->PaperToLP({1e12, 1e12}),
              QPoint(kMaxLogicalCoordinate, -kMaxLogicalCoordinate));
    // Converting NaN or an out-of-range double to an integer is undefined in C++, so such values
    // have to be caught before the conversion.
    EXPECT_EQ(proxy->PaperToLP({NAN, -1e300}), QPoint(0, kMaxLogicalCoordinate));
}

// A view whose client device context is prepared with a scroll position and a margin, and
// which records what it is asked to repaint.
class RecordingView : public CProxyOwner {
public:
    // When false, CreateClientDC returns null, as for a view whose window doesn't exist.
    bool hasWindow = true;
    QPoint scrollPosition{100, 200};
    QPoint margin{397, 561};
    std::vector<plat::PixelRect> invalidated;

    CCadDocument* GetDocument() const override { return nullptr; }
    QSize GetClientSize() const override { return {1000, 700}; }
    std::unique_ptr<plat::Dc> CreateClientDC() override {
        if (!hasWindow)
            return nullptr;
        return std::make_unique<plat::Dc>(m_buffer, plat::DeviceKind::Screen);
    }
    // Device position is logical position minus window origin plus viewport origin. With the
    // values above that shifts by 397 - 100 = 297 across and 561 - 200 = 361 down.
    void OnPrepareDC(plat::Dc& dc) override {
        dc.SetViewportOrg(-scrollPosition.x(), -scrollPosition.y());
        dc.SetWindowOrg(-margin.x(), -margin.y());
    }
    void InvalidateDeviceRect(const plat::PixelRect& rect) override { invalidated.push_back(rect); }

private:
    QImage m_buffer{8, 8, QImage::Format_RGB32};
};

TEST(ViewProxy, InvalidatePaperRectNormalisesPreparesAndWidens) {
    RecordingView view;
    CBrivelViewProxy proxy(&view);
    proxy.SetScale(TestDevice(plat::DeviceKind::Screen, 254).Dc(), 1);
    proxy.SetOrigin({0, 100});
    // Logical {50, 980, 10, 920}; normalised, shifted by margin - scroll, then 2 more pixels.
    proxy.InvalidatePaperRect({5, 2, 1, 8});
    ASSERT_EQ(view.invalidated.size(), 1u);
    // Sorted, the rectangle is {10, 920, 50, 980}, after the shift {307, 1281, 347, 1341}, and 2
    // pixels more on each side give the expected numbers. Sorting has to come before widening, or
    // the swapped sides would move inwards.
    EXPECT_EQ(view.invalidated[0], (plat::PixelRect{305, 1279, 349, 1343}));

    // A degenerate rectangle (an edge of a frame) still repaints a band 4 pixels wide.
    proxy.InvalidatePaperRect({1, 2, 1, 8});
    ASSERT_EQ(view.invalidated.size(), 2u);
    // Both vertical sides fall on 307 here, so without the widening the area would have no width
    // and the edge would not be repainted.
    EXPECT_EQ(view.invalidated[1], (plat::PixelRect{305, 1279, 309, 1343}));

    view.hasWindow = false;
    proxy.InvalidatePaperRect({5, 2, 1, 8});
    // Without a device context the shift is unknown, so no request reaches the view and the count
    // stays at 2.
    EXPECT_EQ(view.invalidated.size(), 2u);
}

TEST(ScreenViewProxy, TrueSizeForTheDeviceOrTheScreen) {
    // With neither owner nor device context the proxy falls back to the screen resolution of 96
    // dpi.
    const CScreenViewProxy screen(nullptr, nullptr);
    EXPECT_NEAR(screen.GetScaleX(), 96 / 25.4, kScaleTolerance);
    EXPECT_NEAR(screen.GetScaleY(), -96 / 25.4, kScaleTolerance);
    EXPECT_EQ(screen.GetOrigin(), CFloatPoint(0, 0));

    const TestDevice printer(kPrinter, 600);
    CScreenViewProxy proxy(nullptr, &printer.Dc());
    EXPECT_NEAR(proxy.GetScaleX(), 600 / 25.4, kScaleTolerance);
    EXPECT_NEAR(proxy.GetPixelDiagonal(), std::sqrt(2.0) * 25.4 / 600, kScaleTolerance);
    // The scale is fixed at construction.
    proxy.SetScale(TestDevice(plat::DeviceKind::Screen, 96).Dc(), 3);
    EXPECT_NEAR(proxy.GetScaleX(), 600 / 25.4, kScaleTolerance);
    EXPECT_DOUBLE_EQ(proxy.ScaleLength(2), 2);
}

// One fit of a paper rectangle into a picture. The corners are the pixels of the paper's first and
// second corner, and centre is the pixel of its middle.
struct FitCase {
    const char* name;
    int dpi; // 0: no device context, the screen
    QSize pixels;
    CFloatRect paper;
    double pixelsPerMm;
    QPoint firstCorner;
    QPoint secondCorner;
    QPoint centre;
};

constexpr double kTrueSizeAt96 = 96 / 25.4;

const FitCase kFitCases[] = {
    {"10 mm square shrinks", 0, {32, 32}, {0, 10, 10, 0}, 3.1, {0, 0}, {31, 31}, {16, 16}},
    {"5 mm square stays 1:1", 0, {32, 32}, {0, 5, 5, 0}, kTrueSizeAt96, {6, 6}, {25, 25}, {16, 16}},
    {"wide, limited by width", 0, {32, 32}, {0, 5, 20, 0}, 1.55, {0, 12}, {31, 19}, {16, 16}},
    {"tall, limited by height", 0, {32, 32}, {0, 20, 5, 0}, 1.55, {12, 0}, {19, 31}, {16, 16}},
    {"wide picture", 0, {65, 32}, {0, 10, 9, 0}, 3.1, {18, 0}, {46, 31}, {32, 16}},
    {"negative coordinates", 0, {32, 32}, {-30, -10, -20, -20}, 3.1, {0, 0}, {31, 31}, {16, 16}},
    {"600 dpi device", 600, {101, 101}, {0, 10, 10, 0}, 10, {0, 0}, {100, 100}, {50, 50}},
    // A picture without extent sets no limit: 1:1 with the centre on its only pixel.
    {"one pixel", 0, {1, 1}, {0, 10, 10, 0}, kTrueSizeAt96, {-18, -18}, {19, 19}, {0, 0}},
    {"no pixels", 0, {0, 0}, {0, 10, 10, 0}, kTrueSizeAt96, {-18, -18}, {19, 19}, {0, 0}},
};

void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.name;
}

class ScreenViewFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(ScreenViewFit, MapsTheRectangleIntoThePicture) {
    const FitCase& c = GetParam();
    const TestDevice device(kPrinter, c.dpi ? c.dpi : plat::kScreenDpi);
    // The device is built in each case, but a dpi of 0 passes null instead, which selects the
    // screen resolution.
    const CScreenViewProxy proxy(nullptr, c.dpi ? &device.Dc() : nullptr, c.pixels, c.paper);
    EXPECT_NEAR(proxy.GetScaleX(), c.pixelsPerMm, kScaleTolerance);
    EXPECT_NEAR(proxy.GetScaleY(), -c.pixelsPerMm, kScaleTolerance);
    // The pixel diagonal follows the fitted scale instead of staying at 1 mm.
    EXPECT_NEAR(proxy.GetPixelDiagonal(), std::sqrt(2.0) / c.pixelsPerMm, kScaleTolerance);
    // Lengths stay unscaled even when the fit shrinks the paper.
    EXPECT_DOUBLE_EQ(proxy.ScaleLength(1), 1);
    const plat::PixelRect corners = proxy.PaperToLPRect(c.paper);
    EXPECT_EQ(QPoint(corners.left, corners.top), c.firstCorner);
    EXPECT_EQ(QPoint(corners.right, corners.bottom), c.secondCorner);
    EXPECT_EQ(proxy.PaperToLP(c.paper.CenterPoint()), c.centre);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScreenViewFit, ::testing::ValuesIn(kFitCases),
                         [](const auto& info) { return TestName(info.param.name); });

TEST(ScreenView, LendsItsDocumentAndReplacesItsProxy) {
    CScreenView view;
    // The view has no proxy until the first fit, so callers have to expect null before that.
    EXPECT_EQ(view.GetProxy(), nullptr);
    view.FitPaperRect({32, 32}, {0, 10, 10, 0});
    ASSERT_NE(view.GetProxy(), nullptr);
    EXPECT_EQ(view.GetProxy()->GetOwner(), &view);
    EXPECT_NEAR(view.GetProxy()->GetScaleX(), 3.1, kScaleTolerance);

    // Only the address matters: the checks compare the pointer, and the 16 zero bytes hold no real
    // document, so calling a method on it would be undefined.
    alignas(16) unsigned char documentStandIn[16] = {};
    auto* document = reinterpret_cast<CCadDocument*>(documentStandIn);
    view.SetDocument(document);
    // The document was set after the proxy was made, so the proxy has to ask its owner at each
    // call and not keep a copy from construction.
    EXPECT_EQ(view.GetProxy()->GetDocument(), document);

    view.FitPaperRect({32, 32}, {0, 5, 5, 0});
    // The proxy is fetched again after each fit, because a pointer obtained earlier may belong to
    // the replaced one.
    EXPECT_NEAR(view.GetProxy()->GetScaleX(), 96 / 25.4, kScaleTolerance);
    // Without a window there is nothing to repaint.
    view.GetProxy()->InvalidatePaperRect({0, 5, 5, 0});
    view.SetDocument(nullptr);
    EXPECT_EQ(view.GetProxy()->GetDocument(), nullptr);
    // Without an owner there is nobody to ask, and the answer is null.
    EXPECT_EQ(CScreenViewProxy(nullptr, nullptr).GetDocument(), nullptr);
}

// The overview: its owner has a client area and a document whose paper it must show whole.
class OverviewStandIn : public CProxyOwner {
public:
    // Replaces the paper extent alone, so each case can set the size the overview has to fit.
    class PaperDocument : public CScaleTestDocument {
    public:
        CFloatPoint paper;
        CFloatPoint GetPaperExtent() const override { return paper; }
    };

    PaperDocument document;
    QSize client;
    bool hasDocument = true;

    CCadDocument* GetDocument() const override {
        // The interface asks for a mutable document from a const method. The cast is allowed
        // because the test creates the owner, and with it the document, as non-const.
        return hasDocument ? const_cast<PaperDocument*>(&document) : nullptr;
    }
    QSize GetClientSize() const override { return client; }
    std::unique_ptr<plat::Dc> CreateClientDC() override { return nullptr; }
    void OnPrepareDC(plat::Dc&) override {}
    void InvalidateDeviceRect(const plat::PixelRect&) override {}
};

// The fit takes true size in pixels per mm and multiplies both axes by the smaller ratio of client
// size to paper size. For 254 by 127 dpi, 100 mm square paper is 1000 by 500 pixels, the ratios in
// a 500 pixel square are 0.5 and 1, and 0.5 gives 5 and 2.5 pixels per mm. Unlike the screen view,
// this one may enlarge.
TEST(GlobalViewProxy, FitsThePaperIntoTheClientAreaAtAnyZoom) {
    struct Case {
        const char* name;
        plat::Resolution dpi;
        QSize client;
        CFloatPoint paper;       // (0, 0): no document
        CFloatPoint pixelsPerMm; // (0, 0): nothing to fit, the scale stays at 1
        QPoint paperBottomRight;
    };
    // 254 pixels per inch make 10 pixels per mm at true size, 127 make 5.
    const Case cases[] = {
        {"limited by height", {96, 96}, {840, 297}, {420, 297}, {1, 1}, {420, 297}},
        {"limited by width", {254, 254}, {420, 1000}, {210, 297}, {2, 2}, {420, 594}},
        {"enlarges beyond true size", {254, 254}, {8400, 5940}, {210, 297}, {20, 20}, {4200, 5940}},
        {"unequal resolutions keep the aspect",
         {254, 127},
         {500, 500},
         {100, 100},
         {5, 2.5},
         {500, 250}},
        {"no client area", {96, 96}, {0, 0}, {420, 297}, {0, 0}, {}},
        {"no paper", {96, 96}, {840, 297}, {0, 297}, {0, 0}, {}},
        {"no document", {96, 96}, {840, 297}, {}, {0, 0}, {}},
    };
    for (const Case& c : cases) {
        // The expected values don't contain the zoom, so the three rounds have to give the same
        // scale.
        for (double zoom : {0.25, 1.0, 8.0}) {
            SCOPED_TRACE(testing::Message() << c.name << ", zoom " << zoom);
            OverviewStandIn overview;
            overview.client = c.client;
            overview.document.paper = c.paper;
            // Paper of size (0, 0) marks the case without a document, whereas the case without
            // paper has a document whose width is zero.
            overview.hasDocument = c.paper != CFloatPoint(0, 0);
            CGlobalViewProxy proxy(&overview);
            QImage image(4, 4, QImage::Format_RGB32);
            proxy.SetScale(plat::Dc(image, kScreen, c.dpi), zoom);
            const bool fits = c.pixelsPerMm.x != 0;
            EXPECT_NEAR(proxy.GetScaleX(), fits ? c.pixelsPerMm.x : 1, kScaleTolerance);
            // With nothing to fit, both scales are 1, and y is positive there, not flipped as in a
            // fitted view.
            EXPECT_NEAR(proxy.GetScaleY(), fits ? -c.pixelsPerMm.y : 1, kScaleTolerance);
            EXPECT_DOUBLE_EQ(proxy.GetLineFactor(), 1);
            if (!fits)
                continue;
            // The two scales can differ, so the diagonal comes from both pixel sides: 0.2 and 0.4
            // mm give about 0.447 in the unequal case.
            EXPECT_NEAR(proxy.GetPixelDiagonal(),
                        std::hypot(1 / c.pixelsPerMm.x, 1 / c.pixelsPerMm.y), kScaleTolerance);
            // The origin is the paper's top left corner, which puts it on pixel (0, 0) and the
            // opposite corner at the fitted size.
            proxy.SetOrigin({0, c.paper.y});
            EXPECT_EQ(proxy.PaperToLP({0, c.paper.y}), QPoint(0, 0));
            EXPECT_EQ(proxy.PaperToLP({c.paper.x, 0}), c.paperBottomRight);
        }
    }
}

} // namespace
