/*
 * Checks how the drawing view maps paper to pixels, scrolls, zooms, repaints and prints. Most
 * tests put the view in a known state with ShowAt, which takes a zoom and a scroll position, then
 * send it input or a document hint and compare the zoom, the scroll position or the pixels of the
 * back buffer. Paper coordinates are millimetres with y pointing up from the bottom left corner,
 * client coordinates are pixels with y pointing down, so the top left corner of an A4 sheet is (0,
 * 297). The zoom is read from the document, the scroll position from the view. Options and the
 * tool manager are global, so tests set the options they depend on.
 */
#include "ViewTestSupport.h"

#include "core/SnapPoint.h"
#include "core/ToolServices.h"
#include "tools/CadTool.h"

#include <QPageLayout>
#include <QPrinter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// Colours as QImage::pixel returns them, in the order alpha, red, green, blue. Alpha is FF because
// an RGB32 image reports its pixels as opaque.
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kWhite = 0xFFFFFFFF;
// The same red as plat::RGB(255, 0, 0), which the repaint test writes through a device context.
constexpr QRgb kMarker = 0xFFFF0000;
// The paper length of one screen pixel (96 pixels per inch) at a zoom.
double PixelMm(double zoom) {
    // An inch has 25.4 mm, so a pixel covers about 0.265 mm at zoom 1 and 0.212 mm at zoom 1.25.
    return 25.4 / 96 / zoom;
}

double Distance(const CFloatPoint& a, const CFloatPoint& b) {
    return (a - b).Length();
}

// Draws a line in XOR from where the left button went down to the pointer, as a rubber band.
class RubberBandTool : public CCadTool {
public:
    static constexpr int kCommandId = 50900;
    RubberBandTool() : CCadTool(kCommandId) {}

    // Both ends start at the pressed point, so the band has no length until the pointer moves.
    void ButtonDownAt(CViewProxy&, unsigned, const CFloatPoint& point) override {
        m_anchor = point;
        m_end = point;
        m_active = true;
    }
    // Just records the new end. Nothing is drawn here; the line appears through DrawOverlay.
    void DragAt(CViewProxy&, unsigned, const CFloatPoint& point) override { m_end = point; }
    // Drawing the same line twice in XOR brings back the pixels beneath it, so one routine can
    // serve to show and to remove the band. The result depends on both calls using the same end
    // points.
    void DrawOverlay(CViewProxy& proxy, plat::Dc& dc) override {
        if (!IsOverlayShown() || !m_active)
            return;
        const plat::RasterOp oldRop = dc.SetROP2(plat::R2_XORPEN);
        // XOR with white inverts: on the white page the band looks black, and over a black line it
        // looks white.
        const plat::Pen oldPen = dc.SelectPen({plat::PS_SOLID, 0, plat::RGB(255, 255, 255)});
        const QPoint from = proxy.PaperToLP(m_anchor);
        const QPoint to = proxy.PaperToLP(m_end);
        dc.MoveTo(from.x(), from.y());
        dc.LineTo(to.x(), to.y());
        // The device context belongs to the caller, so the pen and the raster operation are put
        // back for whatever is drawn next.
        dc.SelectPen(oldPen);
        dc.SetROP2(oldRop);
    }

private:
    CFloatPoint m_anchor;
    CFloatPoint m_end;
    bool m_active = false;
};

// The tool manager is shared by the tests in this process, so the tool is added just once and
// found again on later calls. The result is null if the selected tool is not a RubberBandTool.
RubberBandTool* SelectRubberBandTool(CBrivelDoc& document) {
    CCadToolManager& manager = GetToolManager();
    if (!manager.FindTool(RubberBandTool::kCommandId))
        manager.AddTool(std::make_unique<RubberBandTool>());
    return dynamic_cast<RubberBandTool*>(manager.SelectTool(&document, RubberBandTool::kCommandId));
}

} // namespace

using BrivelView = ViewTest;

TEST_F(BrivelView, A4AtZoomOneHasTheScrollCanvasAndMarginsOfItsPaper) {
    ShowAt(1, {100, 200});
    EXPECT_DOUBLE_EQ(m_document->GetZoom(), 1);
    const plat::PixelRect paper = m_view->GetProxy()->PaperToLPRect({0, 297, 210, 0});
    // 210 mm are 210 / 25.4 * 96 = 793.7 pixels and 297 mm are 1122.5, rounded to 794 and 1123.
    EXPECT_EQ(paper, (plat::PixelRect{0, 0, 794, 1123}));
    // The canvas is twice the paper, computed before rounding: 2 * 793.7 gives 1587, not 2 * 794 =
    // 1588. The margins are half the paper on each side, 397 and 561.
    EXPECT_EQ(m_view->GetTotalSize(), QSize(1587, 2245));
    EXPECT_EQ(m_view->GetMargins(), QPoint(397, 561));
    EXPECT_EQ(m_view->GetScrollPosition(), QPoint(100, 200));
    // A paper corner lands at the margin minus the scroll position, here (297, 361).
    EXPECT_EQ(ClientPoint({0, 297}), QPoint(397 - 100, 561 - 200));
}

TEST_F(BrivelView, PaperInAWindowTwiceItsSizeIsCentredAndDoesNotScroll) {
    // The client area is larger than the 1587 by 2245 canvas in both directions, so the requested
    // scroll position (100, 100) is dropped.
    ResizeClient({2000, 2400});
    ShowAt(1, {100, 100});
    EXPECT_EQ(m_view->GetScrollPosition(), QPoint(0, 0));
    // The space left over is split evenly: (2000 - 794) / 2 = 603 at the sides. Of the 2400 - 1123
    // = 1277 rows left, 638 go above the paper and 639 below.
    EXPECT_EQ(ClientPoint({0, 297}), QPoint(603, 638));
    EXPECT_EQ(ClientPoint({210, 0}), QPoint(2000 - 603, 2400 - 639));
}

// One halving is enough here: 300 becomes 150, where the canvas is about 2245 * 150 pixels high.
TEST_F(BrivelView, ZoomTooLargeForTheCanvasIsHalvedUntilItFits) {
    m_view->SetZoom(300);
    EXPECT_DOUBLE_EQ(m_document->GetZoom(), 150);
    EXPECT_LE(m_view->GetTotalSize().height(), kMaxCanvasPixels);
}

TEST_F(BrivelView, ZoomRefusesFactorsThatAreNotPositiveAndFinite) {
    ShowAt(2, {300, 700});
    // 0.00005 is positive but still refused, so there is a lower bound above zero. Both SetZoom
    // and ZoomAt must leave the zoom at 2.
    for (double factor : {0.0, 0.00005, -1.0, std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(factor);
        m_view->SetZoom(factor);
        m_view->ZoomAt({0, 0}, factor, ZoomMode::Relative);
        EXPECT_DOUBLE_EQ(m_document->GetZoom(), 2);
    }
    // The factor itself is finite, but 2 times the largest double overflows to infinity, so the
    // result has to be checked as well as the argument.
    m_view->ZoomAt({0, 0}, std::numeric_limits<double>::max(), ZoomMode::Relative);
    EXPECT_DOUBLE_EQ(m_document->GetZoom(), 2);
}

TEST_F(BrivelView, ZoomInThenOutKeepsThePointAtTheWindowCentre) {
    ShowAt(1, {300, 700});
    const CFloatPoint centre = PaperPoint(ClientCenter());
    m_view->ZoomIn();
    EXPECT_DOUBLE_EQ(m_document->GetZoom(), 1.25);
    // Scroll positions are whole pixels, so the centre cannot be kept exactly. Zooming in may
    // shift it by less than one pixel; after zooming out again it must lie within half a pixel of
    // the start.
    EXPECT_LT(Distance(PaperPoint(ClientCenter()), centre), PixelMm(1.25));
    m_view->ZoomOut();
    EXPECT_DOUBLE_EQ(m_document->GetZoom(), 1);
    EXPECT_LT(Distance(PaperPoint(ClientCenter()), centre), PixelMm(1) / 2);
}

TEST_F(BrivelView, FitPaperShowsTheWholePaperCentred) {
    ShowAt(3, {500, 500});
    m_view->FitPaper();
    const QPoint topLeft = ClientPoint({0, 297});
    const QPoint bottomRight = ClientPoint({210, 0});
    EXPECT_GE(topLeft.y(), 0);
    EXPECT_LE(bottomRight.y(), 700);
    EXPECT_NEAR(topLeft.y(), 700 - bottomRight.y(), 2);
    EXPECT_NEAR(topLeft.x(), 1000 - bottomRight.x(), 2);
    // The height decides: 700 / 1123 is about 0.62, while the width would allow 1000 / 794, about
    // 1.26. The 2 pixel tolerance above leaves room for rounding when the paper is centred.
    EXPECT_NEAR(m_document->GetZoom(), 700.0 / 1123, 0.01);
}

TEST_F(BrivelView, PaperIsFittedOnceAViewMadeHiddenFirstShows) {
    CTabFrame frame;
    auto* view = new CBrivelView(*m_document);
    frame.SetView(view);
    // The difference between frame and view is the room taken by the frame's other parts. Adding
    // it gives the view itself 1000 by 700 pixels.
    frame.resize(QSize(1000, 700) + (frame.size() - view->size()));
    frame.show();
    // The expected zoom rests on this size, so the test stops here if the layout gave the view
    // another one.
    ASSERT_EQ(view->size(), QSize(1000, 700));
    EXPECT_NEAR(m_document->GetZoom(), 700.0 / 1123, 0.01);
}

struct WheelCase {
    // Cases start at zoom 1, so zoomFactor is also the zoom expected afterwards. scrollY is the
    // change of the vertical scroll position in pixels, negative towards the top.
    const char* name;
    int wheelMode;
    Qt::KeyboardModifiers modifiers;
    int delta;
    double zoomFactor;
    int scrollY;
};

// A notch is a delta of 120. Notches in one event do not compound: two up give 1.2 * 2 = 2.4, not
// 1.44, and two down give 0.8 / 2 = 0.4. Without Ctrl a notch scrolls 16 pixels, and a delta of 60
// does not zoom.
const WheelCase kWheelCases[] = {
    {"Ctrl and one notch up", 0, Qt::ControlModifier, 120, 1.2, 0},
    {"Ctrl and two notches up", 0, Qt::ControlModifier, 240, 2.4, 0},
    {"Ctrl and one notch down", 0, Qt::ControlModifier, -120, 0.8, 0},
    {"Ctrl and two notches down", 0, Qt::ControlModifier, -240, 0.4, 0},
    {"one notch up scrolls a line up", 0, Qt::NoModifier, 120, 1, -16},
    {"two notches down scroll two lines", 0, Qt::NoModifier, -240, 1, 32},
    {"less than a notch", 0, Qt::ControlModifier, 60, 1, 0},
    {"zoom mode needs no Ctrl", 1, Qt::NoModifier, 120, 1.2, 0},
    {"wheel off", 2, Qt::ControlModifier, 120, 1, 0},
    {"wheel off does not scroll", 2, Qt::NoModifier, 120, 1, 0},
};

TEST_F(BrivelView, WheelZoomsOrScrollsByTheWheelMode) {
    for (const WheelCase& c : kWheelCases) {
        SCOPED_TRACE(c.name);
        GetOptionManager().wheelMode = c.wheelMode;
        // The previous case may have changed the zoom or the scroll position, so the start state
        // is set again.
        ShowAt(1, {300, 700});
        const QPointF position(ClientCenter());
        // The empty point is the pixel delta, so the view has to work from the angle delta that
        // follows it.
        QWheelEvent event(position, m_view->mapToGlobal(position), QPoint(), QPoint(0, c.delta),
                          Qt::NoButton, c.modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_view, &event);
        EXPECT_NEAR(m_document->GetZoom(), c.zoomFactor, 1e-9);
        // Zooming moves the scroll position too, so it is compared just for the cases that leave
        // the zoom alone.
        if (c.zoomFactor == 1) {
            EXPECT_EQ(m_view->GetScrollPosition(), QPoint(300, 700 + c.scrollY));
        }
    }
}

struct MiddleButtonCase {
    // scrollChange is added to the start position (300, 700).
    const char* name;
    int wheelMode;
    QPoint scrollChange;
};

// The press is 100 pixels right of and 50 above the centre; the pointer then moves 30
// pixels left and 20 down before the release.
const MiddleButtonCase kMiddleButtonCases[] = {
    {"default: the pressed point comes to the centre", 0, {100, -50}},
    {"zoom mode: the drawing follows the pointer", 1, {30, -20}},
    {"wheel off", 2, {0, 0}},
};

// In the default mode the scroll position goes to (400, 650), the offset of the pressed point from
// the centre, and the movement before the release adds nothing. In zoom mode the movement (-30,
// 20) is subtracted, which gives (330, 680).
TEST_F(BrivelView, MiddleButtonCentresPansOrDoesNothingByTheWheelMode) {
    for (const MiddleButtonCase& c : kMiddleButtonCases) {
        SCOPED_TRACE(c.name);
        GetOptionManager().wheelMode = c.wheelMode;
        ShowAt(1, {300, 700});
        const QPoint press = ClientCenter() + QPoint(100, -50);
        const QPoint release = press + QPoint(-30, 20);
        QTest::mousePress(m_view, Qt::MiddleButton, Qt::NoModifier, press);
        // The event is built by hand so that it reports the middle button as held during the move.
        QMouseEvent move(QEvent::MouseMove, QPointF(release), m_view->mapToGlobal(release),
                         Qt::NoButton, Qt::MiddleButton, Qt::NoModifier);
        QApplication::sendEvent(m_view, &move);
        QTest::mouseRelease(m_view, Qt::MiddleButton, Qt::NoModifier, release);
        EXPECT_EQ(m_view->GetScrollPosition(), QPoint(300, 700) + c.scrollChange);
        EXPECT_DOUBLE_EQ(m_document->GetZoom(), 1);
    }
}

TEST_F(BrivelView, LinesAppearWhereTheProxyPutsThem) {
    CCadSheet* sheet = m_document->GetCurrentSheet().Get();
    CCadLayer* layer = m_document->GetCurrentLayer().Get();
    AddLine(*m_document, sheet, layer, {20, 150}, {190, 150});
    AddLine(*m_document, sheet, layer, {105, 40}, {105, 260});
    // A vertical scroll of 561 equals the top margin, so the paper's upper edge meets the top of
    // the window and both probed points fall inside it.
    ShowAt(1, {300, 561});
    // Converting to RGB32 makes the pixels comparable with the opaque colour constants.
    const QImage window = m_view->grab().toImage().convertToFormat(QImage::Format_RGB32);

    const QPoint onHorizontal = ClientPoint({60, 150});
    // The lines cross at (105, 150); this point lies away from the crossing, so it tests the
    // vertical line alone.
    const QPoint onVertical = ClientPoint({105, 120});
    EXPECT_EQ(window.pixel(onHorizontal), kBlack);
    EXPECT_EQ(window.pixel(onVertical), kBlack);
    // Three pixels beside the line the page must be white again, so a line that is too thick or
    // misplaced fails.
    EXPECT_EQ(window.pixel(onHorizontal + QPoint(0, 3)), kWhite);
    EXPECT_EQ(window.pixel(onVertical + QPoint(3, 0)), kWhite);
    // Beyond the paper's left edge lies the work area.
    EXPECT_NE(window.pixel(ClientPoint({0, 150}) - QPoint(3, 0)), kWhite);
}

TEST_F(BrivelView, RubberBandDrawnWithXorLeavesThePageAsARepaintWouldShowIt) {
    AddLine(*m_document, m_document->GetCurrentSheet().Get(), m_document->GetCurrentLayer().Get(),
            {20, 150}, {190, 150});
    RubberBandTool* tool = SelectRubberBandTool(*m_document);
    ASSERT_NE(tool, nullptr);
    ShowAt(1, {300, 561});
    // copy() takes the pixels out of the view's buffer, which the drawing below goes on changing.
    const QImage page = m_view->GetBackBuffer().copy();

    const QPoint press = ClientPoint({50, 170});
    QTest::mousePress(m_view, Qt::LeftButton, Qt::NoModifier, press);
    // The second step takes the band across the existing line and the third pulls it back. A band
    // not removed properly would leave traces that the comparison with a full repaint reveals.
    for (const QPoint step : {QPoint(40, 30), QPoint(120, 80), QPoint(60, -40)}) {
        QMouseEvent move(QEvent::MouseMove, QPointF(press + step),
                         m_view->mapToGlobal(press + step), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(m_view, &move);
    }
    const QImage withBand = m_view->GetBackBuffer().copy();
    EXPECT_NE(withBand, page);
    EXPECT_EQ(withBand.pixel(ClientPoint({50, 170})), kBlack);

    // Forces the whole page to be drawn afresh, band included. The result must match the buffer
    // that was updated step by step.
    m_view->InvalidateAll();
    m_view->UpdateWindow();
    EXPECT_EQ(m_view->GetBackBuffer(), withBand);

    // Hiding the band must bring back the page exactly as it was before the press, and showing it
    // again must restore the same band.
    tool->SetOverlayVisible(m_document.get(), 0);
    EXPECT_EQ(m_view->GetBackBuffer(), page);
    tool->SetOverlayVisible(m_document.get(), 1);
    EXPECT_EQ(m_view->GetBackBuffer(), withBand);
}

// Changing the current layer or sheet repaints only when the others look different from it.
struct RepaintCase {
    const char* name;
    // The first two numbers go into the options of the same name. sheetChange picks whether the
    // current sheet or the current layer is switched, and repaints is the expected outcome.
    int otherLayer;
    int otherSheet;
    bool sheetChange;
    bool repaints;
};

const RepaintCase kRepaintCases[] = {
    {"layer, others drawn normally", OTHERLAYER_NORMAL, 0, false, false},
    {"layer, others hidden", OTHERLAYER_HIDDEN, 0, false, true},
    {"layer, others grey", OTHERLAYER_GREY, 0, false, true},
    {"sheet, others drawn normally", OTHERLAYER_NORMAL, 0, true, false},
    {"sheet, others hidden", OTHERLAYER_NORMAL, 1, true, true},
    {"sheet, others grey", OTHERLAYER_NORMAL, 2, true, true},
};

TEST_F(BrivelView, CurrentLayerOrSheetChangeRepaintsOnlyWhenTheDisplayDiffers) {
    const CObjectPtr<CCadLayer> first = m_document->GetCurrentLayer();
    const CObjectPtr<CCadSheet> firstSheet = m_document->GetCurrentSheet();
    CObjectPtr<CCadLayer> second;
    CObjectPtr<CCadSheet> secondSheet;
    ASSERT_TRUE(m_document->AddLayer(second, nullptr, nullptr, kDefaultLayerFlag));
    ASSERT_TRUE(m_document->AddSheet(secondSheet, nullptr, nullptr, 1));
    for (const RepaintCase& c : kRepaintCases) {
        SCOPED_TRACE(c.name);
        GetOptionManager().otherLayer = c.otherLayer;
        GetOptionManager().otherSheet = c.otherSheet;
        // Both second objects are made current before each case, so the switch below is a real
        // change even after the previous case.
        m_document->SetCurrentLayer(second.Get(), ViewNotify::Yes);
        m_document->SetCurrentSheet(secondSheet.Get(), ViewNotify::Yes);
        ShowAt(1, {200, 300});
        // A red pixel put straight into the back buffer works as a probe: a repaint paints over
        // it, and without one it stays.
        m_view->CreateClientDC()->SetPixel(5, 5, plat::RGB(255, 0, 0));
        if (c.sheetChange)
            m_document->SetCurrentSheet(firstSheet.Get(), ViewNotify::Yes);
        else
            m_document->SetCurrentLayer(first.Get(), ViewNotify::Yes);
        // Carries out a pending repaint now, so the probe can be read at once.
        m_view->UpdateWindow();
        EXPECT_EQ(m_view->GetBackBuffer().pixel(5, 5) != kMarker, c.repaints);
        EXPECT_EQ(m_frame->GetCount(), 2);
        // The tabs follow the current sheet. The added sheet sits at tab 0 and the first one at
        // tab 1, so the selection is 1 just when the case went back to the first sheet.
        EXPECT_EQ(m_frame->GetCurSel(), c.sheetChange ? 1 : 0);
    }
}

TEST_F(BrivelView, ScrollHintStopsAtTheEndOfTheScrollRange) {
    ShowAt(1, {300, 700});
    // The hint carries a distance on paper in millimetres. Negative y points down, so this asks
    // for far more than the canvas offers in both directions, and the view stops at canvas size
    // minus window size.
    const CFloatPoint farRightAndDown(5000, -5000);
    m_document->UpdateAllViews(nullptr, HINT_SCROLL, &farRightAndDown);
    const QSize total = m_view->GetTotalSize();
    EXPECT_EQ(m_view->GetScrollPosition(),
              QPoint(total.width() - m_view->width(), total.height() - m_view->height()));
    const CFloatPoint tenMillimetresLeft(-10, 0);
    m_document->UpdateAllViews(nullptr, HINT_SCROLL, &tenMillimetresLeft);
    // 10 mm are 37.8 pixels at zoom 1, cut to 37. The step counts from the clamped position, so
    // the excess of the first hint is not remembered.
    EXPECT_EQ(m_view->GetScrollPosition().x(), total.width() - m_view->width() - 37);
}

TEST_F(BrivelView, ZoomHintIsCarriedOutUnlessTheViewSentIt) {
    ShowAt(1, {300, 700});
    CZoomUpdater zoomIn(kZoomHintIn);
    // The view is named as the sender here and so is skipped; with nullptr as sender the hint
    // reaches it and zooms to 1.25.
    m_document->UpdateAllViews(m_view, HINT_ZOOM, &zoomIn);
    EXPECT_DOUBLE_EQ(m_document->GetZoom(), 1);
    m_document->UpdateAllViews(nullptr, HINT_ZOOM, &zoomIn);
    EXPECT_DOUBLE_EQ(m_document->GetZoom(), 1.25);
    // An unknown zoom code leaves the zoom as it is.
    CZoomUpdater unknown(5);
    m_document->UpdateAllViews(nullptr, HINT_ZOOM, &unknown);
    EXPECT_DOUBLE_EQ(m_document->GetZoom(), 1.25);
}

TEST_F(BrivelView, DestroyedViewIsNoLongerCurrentAndHintsPassItBy) {
    EXPECT_EQ(GetCurrentView(), m_view);
    // Destroying the frame destroys the view with it, so the fixture's pointer is cleared by hand
    // to keep it from dangling.
    m_frame.reset();
    m_view = nullptr;
    EXPECT_EQ(GetCurrentView(), nullptr);
    CObjectPtr<CCadLayer> layer;
    CObjectPtr<CCadSheet> sheet;
    CObjectPtr<CCadPage> page;
    // Changes to layers, sheets and pages must still succeed once the view is gone, which requires
    // the document to have dropped its pointer to it.
    EXPECT_TRUE(m_document->AddLayer(layer, nullptr, nullptr, kDefaultLayerFlag));
    EXPECT_TRUE(m_document->AddSheet(sheet, nullptr, nullptr, 1));
    EXPECT_TRUE(m_document->NewPage(page, -1, nullptr));
}

TEST_F(BrivelView, PrintingPrintsTheChosenPagesAndRestoresThePageAndTheScreenScale) {
    CObjectPtr<CCadPage> second;
    CObjectPtr<CCadPage> third;
    ASSERT_TRUE(m_document->NewPage(second, -1, nullptr));
    ASSERT_TRUE(m_document->NewPage(third, -1, nullptr));
    const CObjectPtr<CCadPage> first = m_document->GetPage(0);
    // Three pages exist now. The first is made current, so that printing page 2 has to switch
    // pages and switch back.
    m_document->SetCurrentPage(first.Get(), ViewNotify::Yes, PageSwitch::IfChanged);
    ShowAt(1.5, {0, 0});
    // Printing uses another resolution, so the view's scale has to be put back afterwards; this is
    // the value to compare with.
    const double screenScale = m_view->GetProxy()->GetScaleX();

    // The folder is declared before the printer and so is removed after the printer is destroyed.
    // Output goes to a PDF file, so no real printer is needed.
    QTemporaryDir folder;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath("print.pdf"));
    // Page numbers start at 1 and both ends are included; the result is the number of pages
    // printed. The range 0 to 10 is cut to the three existing pages, and the reversed range 3 to 2
    // prints nothing.
    EXPECT_EQ(m_view->PrintDocument(printer, 2, 2), 1);
    EXPECT_EQ(m_document->GetCurrentPage().Get(), first.Get());
    EXPECT_DOUBLE_EQ(m_view->GetProxy()->GetScaleX(), screenScale);
    EXPECT_EQ(m_view->PrintDocument(printer, 0, 10), 3);
    EXPECT_EQ(m_view->PrintDocument(printer, 3, 2), 0);
    EXPECT_EQ(m_document->GetCurrentPage().Get(), first.Get());
}
