/*
 * Checks the small overview of a drawing against the main view it steers, through the hints that
 * both exchange by way of the document. Mouse events sent to the overview become scroll or zoom
 * hints, which a recording view collects; the main view acts on them and reports its visible area,
 * which the overview draws as a red frame. Rendered pixels and recorded paint regions show what is
 * drawn and when. The last two fixtures run the whole application, for the zoom combo and for a
 * change of paper.
 */
#include "DialogTestSupport.h"
#include "RunningAppFixture.h"
#include "ViewTestSupport.h"

#include "app/AttributeControls.h"
#include "app/BrivelApp.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/OverviewFrame.h"
#include "app/OverviewView.h"
#include "app/PaperDialogs.h"
#include "core/DispColorManager.h"
#include "platform/CommandRouter.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Opaque 0xAARRGGBB values, so they compare directly with what QImage::pixel returns.
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kBlack = 0xFF000000;

// The scroll and zoom hints the overview sends, as another view of the document sees them.
class HintRecorder : public CDocumentView {
public:
    // The hint object holds a pointer, so the first dereference takes it out of the variant and
    // the second copies the object it points to. HINT_SCROLL has to carry a CFloatPoint and
    // HINT_ZOOM a CZoomUpdater.
    void OnUpdate(const void*, int hint, const CHintObject& object) override {
        if (hint == HINT_SCROLL)
            scrolls.push_back(**std::get_if<const CFloatPoint*>(&object));
        if (hint == HINT_ZOOM)
            zooms.push_back(**std::get_if<const CZoomUpdater*>(&object));
    }
    std::vector<CFloatPoint> scrolls;
    std::vector<CZoomUpdater> zooms;
};

// The regions a widget paints.
class PaintRecorder : public QObject {
public:
    // Regions add up until the test clears them. Returning false lets the event go on to the
    // widget, which still paints.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
    QRegion painted;
};

// The main view of an A4 drawing with its overview, 200 x 200 pixels, beside it.
class Overview : public ViewTest {
protected:
    // The frame is made taller by the view's own offset in it, so that the view itself is 200 x
    // 200. The recorder joins after the initial update, so its lists hold nothing from that call.
    void SetUp() override {
        ViewTest::SetUp();
        m_overviewFrame = std::make_unique<CGlobalViewFrame>(m_router);
        m_overview = new CGlobalView(*m_document);
        m_overviewFrame->SetView(m_overview);
        m_overviewFrame->resize(200, 200 + m_overview->y());
        m_overviewFrame->show();
        ASSERT_EQ(m_overview->size(), QSize(200, 200));
        m_document->SendInitialUpdate();
        m_document->AddView(&m_hints);
    }
    // Undoes SetUp in reverse: the document lets go of the recorder, and the overview built on the
    // document goes before the base class cleans up.
    void TearDown() override {
        m_document->RemoveView(&m_hints);
        m_overviewFrame.reset();
        ViewTest::TearDown();
    }

    // Where the overview shows a paper point, in client pixels.
    QPoint OverviewPoint(const CFloatPoint& paper) {
        // The proxy's pixels start at the corner of the paper's area; the margins shift them to
        // the widget's corner.
        return m_overview->GetProxy()->PaperToLP(paper) + m_overview->GetMargins();
    }
    // One pixel of the overview on paper.
    double OverviewPixelMm() { return 1 / m_overview->GetProxy()->GetScaleX(); }

    // Follows Qt's convention: a move has no button of its own but lists the left one as held, and
    // a release names the left button but no longer lists it as held.
    void Mouse(QEvent::Type type, QPoint client) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(client), m_overview->mapToGlobal(QPointF(client)), button,
                          held, Qt::NoModifier);
        QCoreApplication::sendEvent(m_overview, &event);
    }
    // Needs at least one point. The release comes at the last point without a further move, so
    // each point after the first gives exactly one move.
    void Drag(const std::vector<QPoint>& points) {
        Mouse(QEvent::MouseButtonPress, points.front());
        for (size_t i = 1; i < points.size(); ++i)
            Mouse(QEvent::MouseMove, points[i]);
        Mouse(QEvent::MouseButtonRelease, points.back());
    }

    // Declared before the frame that is built on it, so it is destroyed after it.
    plat::CommandRouter m_router;
    std::unique_ptr<CGlobalViewFrame> m_overviewFrame;
    CGlobalView* m_overview = nullptr; // owned by its frame
    HintRecorder m_hints;
};

// The tolerance applies to each axis by itself, not to the distance.
void ExpectNear(const CFloatPoint& actual, const CFloatPoint& expected, double tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST_F(Overview, ShowsTheWholePaperCentredWithTheFrameAndTheSheets) {
    // Paper y grows upwards and pixel y downwards, hence Normalized. The 297 mm height fills 200
    // pixels, so the 210 mm width takes about 141.
    const plat::PixelRect paper =
        Normalized(m_overview->GetProxy()->PaperToLPRect({0, 297, 210, 0}));
    const QPoint margins = m_overview->GetMargins();
    EXPECT_EQ(paper.bottom - paper.top, 200);
    EXPECT_EQ(margins.y(), 0);
    // Compares the gaps on the right and left, about 29 pixels each; an odd pixel left over may go
    // to either side.
    EXPECT_LE(std::abs(200 - (paper.right + margins.x()) - (paper.left + margins.x())), 1);

    const CFloatRect visible(50, 200, 150, 100);
    m_document->UpdateAllViews(m_view, HINT_VISIBLE_AREA, &visible);
    const QImage image = m_overview->grab().toImage();
    const plat::COLORREF paperColor = CDispColorManager::GetPaperColor();
    // The first point is on the paper but above the frame; the second, at x = 2, lies in the left
    // margin.
    EXPECT_EQ(plat::FromQColor(image.pixelColor(OverviewPoint({100, 250}))), paperColor);
    EXPECT_NE(plat::FromQColor(image.pixelColor(2, 100)), paperColor);
    // Middle of the frame's left edge, then of its top edge.
    EXPECT_EQ(image.pixel(OverviewPoint({50, 150})), kRed);
    EXPECT_EQ(image.pixel(OverviewPoint({100, 200})), kRed);

    // A line on a sheet that is not the current one, by the other-sheet mode.
    const CObjectPtr<CCadSheet> first = m_document->GetCurrentSheet();
    CObjectPtr<CCadSheet> second;
    ASSERT_TRUE(m_document->AddSheet(second, nullptr, nullptr, 1));
    // Makes sure the first sheet is current, so that the line goes on another one.
    m_document->SetCurrentSheet(first.Get(), ViewNotify::No);
    AddLine(*m_document, second.Get(), m_document->GetCurrentLayer().Get(), {20, 40}, {190, 40});
    const QPoint onLine = OverviewPoint({100, 40});
    struct Case {
        int otherSheet;
        bool black;
        bool paper;
    };
    // Mode 0 draws the line in black, 2 in a colour that is neither black nor the paper's, and 3
    // leaves the paper showing.
    for (const Case c : {Case{0, true, false}, Case{2, false, false}, Case{3, false, true}}) {
        SCOPED_TRACE(c.otherSheet);
        GetOptionManager().otherSheet = c.otherSheet;
        // A grab renders the widget anew, so the changed option needs no hint.
        const QImage shown = m_overview->grab().toImage();
        EXPECT_EQ(shown.pixel(onLine) == kBlack, c.black);
        EXPECT_EQ(plat::FromQColor(shown.pixelColor(onLine)) == paperColor, c.paper);
    }
}

TEST_F(Overview, DraggingTheFrameScrollsTheMainViewAndAClickDoesNothing) {
    ShowAt(2, {600, 900});
    const CFloatRect frame = m_overview->GetVisibleArea();
    ASSERT_FALSE(frame.IsRectEmpty());
    const CFloatPoint centre = m_view->GetCenterPoint();
    // A press on the edge picks up the frame; the middle of the left edge is used here.
    const QPoint onEdge = OverviewPoint({frame.left, (frame.top + frame.bottom) / 2});

    // Less than 8 pixels is a click.
    Drag({onEdge, onEdge + QPoint(5, 0), onEdge + QPoint(5, 2)});
    EXPECT_TRUE(m_hints.scrolls.empty());
    EXPECT_TRUE(m_hints.zooms.empty());
    ExpectNear(m_view->GetCenterPoint(), centre, 1e-9);

    // One scroll hint per move, each with the offset since the move before.
    Drag({onEdge, onEdge + QPoint(10, 0), onEdge + QPoint(20, 10)});
    const double pixel = OverviewPixelMm();
    ASSERT_EQ(m_hints.scrolls.size(), 2u);
    ExpectNear(m_hints.scrolls[0], {10 * pixel, 0}, 1e-6);
    // The second move goes from (10, 0) to (20, 10), which is 10 pixels right and 10 down, and
    // down is negative on paper. A pixel is about 1.5 mm.
    ExpectNear(m_hints.scrolls[1], {10 * pixel, -10 * pixel}, 1e-6);
    EXPECT_TRUE(m_hints.zooms.empty());
    ExpectNear(m_view->GetCenterPoint() - centre, {20 * pixel, -10 * pixel}, 0.5);
    // The frame follows what the main view reports.
    ExpectNear(m_overview->GetVisibleArea().CenterPoint() - frame.CenterPoint(),
               {20 * pixel, -10 * pixel}, 0.5);
}

TEST_F(Overview, DraggingARectangleZoomsTheMainViewToItUnlessItIsALine) {
    ShowAt(1, {300, 500});
    const double zoom = m_document->GetZoom();
    const CFloatRect saved = m_overview->GetVisibleArea();
    // Away from the frame's edge, so that the drag draws a rectangle instead of moving the frame.
    const QPoint from = OverviewPoint({30, 250});
    // A rectangle on the way does not count when the drag ends on a line.
    Drag({from, from + QPoint(20, 20), from + QPoint(40, 0)});
    // The last point is level with the first, so the rectangle ends with no height; neither the
    // zoom nor the frame may change.
    EXPECT_TRUE(m_hints.zooms.empty());
    EXPECT_DOUBLE_EQ(m_document->GetZoom(), zoom);
    ExpectNear(m_overview->GetVisibleArea().CenterPoint(), saved.CenterPoint(), 1e-9);

    Drag({from, from + QPoint(20, 20), from + QPoint(40, 30)});
    ASSERT_EQ(m_hints.zooms.size(), 1u);
    const CFloatRect target = m_hints.zooms[0].m_rect;
    EXPECT_EQ(m_hints.zooms[0].m_kind, kZoomHintFitRect);
    const double pixel = OverviewPixelMm();
    // The corner is only good to a pixel, because OverviewPoint gives whole pixels. The size is a
    // difference of whole pixels, 40 by 30, and so is held to a much closer tolerance.
    EXPECT_NEAR(target.left, 30, pixel);
    EXPECT_NEAR(target.top, 250, pixel);
    EXPECT_NEAR(target.right - target.left, 40 * pixel, 1e-6);
    EXPECT_NEAR(target.top - target.bottom, 30 * pixel, 1e-6);
    EXPECT_GT(m_document->GetZoom(), zoom);
    // The main view answered with its new area, which holds the rectangle.
    CFloatRect shown = m_overview->GetVisibleArea();
    shown.Normalize();
    shown.Inflate(0.1, 0.1); // a pixel of the main view
    EXPECT_TRUE(shown.ContainsRect(target));
    ExpectNear(shown.CenterPoint(), target.CenterPoint(), 1);
}

TEST_F(Overview, HintsRepaintWhatChangedAndNothingBeforeTheInitialUpdate) {
    PaintRecorder paints;
    m_overview->installEventFilter(&paints);
    // Lets paints still pending from SetUp happen first, then forgets them.
    QCoreApplication::processEvents();
    paints.painted = QRegion();

    // The line is added without a hint; the hint that follows the change draws it.
    const CObjectPtr<CLineShape> line(MakeLine({20, 40}, {190, 40}));
    m_document->AddShape(CShapeLocation(m_document->GetCurrentPage().Get(),
                                        m_document->GetCurrentSheet().Get(),
                                        m_document->GetCurrentLayer().Get(), nullptr),
                         line.Get());
    QCoreApplication::processEvents();
    EXPECT_TRUE(paints.painted.isEmpty());
    // The cast gives the variant the base class pointer, not one to the line's own type.
    m_document->UpdateAllViews(nullptr, HINT_SHAPE, static_cast<const CCadShape*>(line.Get()));
    QCoreApplication::processEvents();
    const QPoint onLine = OverviewPoint({100, 40});
    EXPECT_TRUE(paints.painted.contains(onLine));
    // The line lies near y = 173 in the overview, so y = 20 is far from it; painting there would
    // mean that more than the line was redrawn.
    EXPECT_FALSE(paints.painted.contains(QPoint(100, 20)));
    EXPECT_EQ(m_overview->grab().toImage().pixel(onLine), kBlack);

    // Making another layer current changes nothing in the overview.
    paints.painted = QRegion();
    CObjectPtr<CCadLayer> layer;
    ASSERT_TRUE(m_document->AddLayer(layer, nullptr, nullptr, kDefaultLayerFlag));
    // Paints caused by adding the layer are drained and dropped, so that what is recorded next
    // comes from SetCurrentLayer.
    QCoreApplication::processEvents();
    paints.painted = QRegion();
    m_document->SetCurrentLayer(layer.Get(), ViewNotify::Yes);
    QCoreApplication::processEvents();
    EXPECT_TRUE(paints.painted.isEmpty());

    // This view gets no initial update, so the area hint must leave its visible area null.
    CGlobalView fresh(*m_document);
    const CFloatRect area(10, 20, 30, 0);
    m_document->UpdateAllViews(nullptr, HINT_VISIBLE_AREA, &area);
    EXPECT_TRUE(fresh.GetVisibleArea().IsRectNull());
    EXPECT_FALSE(fresh.IsInitialised());
}

using OverviewInMainWindow = ConfigFolderTest;

// The overview's zoom combo sets the main view's zoom in percent and follows it.
TEST_F(OverviewInMainWindow, ZoomComboSetsAndFollowsTheMainViewZoom) {
    CBrivelApp app;
    ASSERT_TRUE(app.InitInstance({}));
    CMainFrame* frame = app.GetMainFrame();
    // The combo's object name is its command id in decimal.
    auto* combo = frame->findChild<CSizeComboBox*>(QString::number(ID_VIEW_ZOOM_RATIO));
    ASSERT_NE(combo, nullptr);
    ASSERT_NE(frame->findChild<CGlobalView*>(), nullptr);
    CBrivelView* view = frame->GetView();

    combo->lineEdit()->setFocus();
    // With the old text selected, the typed digits replace it instead of joining it.
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), "200");
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(view->GetDocument()->GetZoom(), 2);

    combo->clearFocus();
    // One step up from 2 is 2.5, which the combo shows as 250 once UpdateActions has run.
    view->ZoomIn();
    app.GetCommandRouter().UpdateActions();
    EXPECT_EQ(combo->currentText(), "250");
}

using PaperChange = RunningAppTest;

// A new paper shows whole at once: the overview fits the portrait A4 that replaces the
// landscape A3 in its window, and the main view, zoomed in on the old paper, shows the new
// one as 全体表示 would.
TEST_F(PaperChange, OverviewAndMainViewShowTheNewPaperWhole) {
    auto* overview = m_app->GetMainFrame()->findChild<CGlobalView*>();
    ASSERT_NE(overview, nullptr);
    // A zoom that does not fit the paper, so that the comparison with 4 below can show that the
    // paper change replaced it.
    View()->SetZoom(4);
    // Set up before the command is routed, since the dialog appears while the command runs.
    WhenShown<CPaperSetupDialog>([](CPaperSetupDialog& dialog) {
        QListWidget& list = *dialog.GetList();
        // The space after A4 keeps out names that go on directly after the 4.
        for (int row = 0; row < list.count(); ++row)
            if (list.item(row)->text().startsWith(QStringLiteral("A4 ")))
                list.setCurrentRow(row);
        dialog.findChild<QRadioButton*>(QStringLiteral("1017"))->click();
        dialog.accept();
    });
    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_PAPER_SETUP));
    QCoreApplication::processEvents();
    const CFloatPoint extent = Document().GetPaperExtent();
    ASSERT_NEAR(extent.x, 210, 1e-9);
    ASSERT_NEAR(extent.y, 297, 1e-9);

    const plat::PixelRect paper =
        Normalized(overview->GetProxy()->PaperToLPRect({0, extent.y, extent.x, 0}));
    const QRect shown =
        QRect(paper.left, paper.top, paper.right - paper.left, paper.bottom - paper.top)
            .translated(overview->GetMargins());
    // Rounding may put an edge one pixel outside the widget. The height must also fill the window
    // to within 2 pixels, so a paper drawn too small fails as well.
    EXPECT_TRUE(overview->rect().adjusted(-1, -1, 1, 1).contains(shown));
    EXPECT_GE(shown.height(), overview->height() - 2);
    EXPECT_NEAR(double(shown.width()) / shown.height(), 210.0 / 297, 0.03);

    const double zoom = Document().GetZoom();
    EXPECT_NE(zoom, 4);
    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_VIEW_FIT_PAPER));
    // Fitting the paper by command leaves the zoom as it was, so the paper change had already
    // fitted it.
    EXPECT_DOUBLE_EQ(Document().GetZoom(), zoom);
    // The overview's frame of the main view's area holds the whole paper.
    const CFloatRect area = overview->GetVisibleArea();
    // Min and max make the check independent of which way round the area's edges are stored.
    EXPECT_LE(std::min(area.left, area.right), 0.5);
    EXPECT_GE(std::max(area.left, area.right), extent.x - 0.5);
    EXPECT_LE(std::min(area.top, area.bottom), 0.5);
    EXPECT_GE(std::max(area.top, area.bottom), extent.y - 0.5);
}

} // namespace
