// Snapping as the user meets it in the running program: the snap bar's button that suspends
// snapping for the moment, and a grid whose rows lie closer than its columns.

#include "RunningAppFixture.h"

#include "app/CommandIds.h"
#include "app/CommandTable.h"
#include "core/CadGrid.h"
#include "core/SnapPoint.h"
#include "platform/CommandRouter.h"
#include "tools/LineTool.h"

#include <QToolBar>

#include <cmath>

namespace {

constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kWhite = 0xFFFFFFFF;

class SnapGui : public RunningAppTest {
protected:
    plat::CommandRouter& Router() const { return m_app->GetCommandRouter(); }
    void Idle() const {
        Router().UpdateActions();
        QCoreApplication::processEvents();
    }
    QAction* SnapButton(int id) const {
        for (QAction* action : m_app->GetMainFrame()->GetToolBar(MainToolBar::Snap)->actions())
            if (action->data().toInt() == id)
                return action;
        return nullptr;
    }
    void ClickSnapButton(int id) const {
        QAction* action = SnapButton(id);
        ASSERT_NE(action, nullptr) << id;
        QWidget* button =
            m_app->GetMainFrame()->GetToolBar(MainToolBar::Snap)->widgetForAction(action);
        ASSERT_NE(button, nullptr) << id;
        Idle();
        QTest::mouseClick(button, Qt::LeftButton);
        Idle();
    }
    // The paper point under a client pixel, unsnapped.
    CFloatPoint PaperAt(QPoint client) const {
        const std::unique_ptr<plat::Dc> dc = View()->CreateClientDC();
        View()->OnPrepareDC(*dc);
        return View()->GetProxy()->LPToPaper(dc->DPtoLP(client));
    }
    // Two clicks of the line tool at the client pixels; the ends of the line they drew.
    std::pair<CFloatPoint, CFloatPoint> DrawLine(QPoint first, QPoint second) const {
        const size_t before = LayerShapes().size();
        EXPECT_TRUE(Router().Route(ID_TOOL_LINE));
        QTest::mouseClick(View(), Qt::LeftButton, {}, first);
        QTest::mouseClick(View(), Qt::LeftButton, {}, second);
        std::pair<CFloatPoint, CFloatPoint> ends;
        const std::vector<CCadShape*> shapes = LayerShapes();
        EXPECT_EQ(shapes.size(), before + 1);
        if (shapes.size() == before + 1) {
            shapes.back()->GetHandlePoint(&Document(), 0, ends.first);
            shapes.back()->GetHandlePoint(&Document(), 1, ends.second);
        }
        return ends;
    }
};

void ExpectNear(const CFloatPoint& actual, const CFloatPoint& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-6) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-6) << what;
}

} // namespace

// While the suspend button is checked neither the shapes' points nor the grid pull a click;
// clicking it again brings both back.
TEST_F(SnapGui, SuspendButtonStopsEverySnapUntilClickedAgain) {
    CCadTool::SetSnapMode(kSnapGrid | kSnapEndPoint);
    GetOptionManager().subGridOn = 0;
    GetOptionManager().gridMode = GRIDMODE_ALWAYS;
    Document().GetGrid().SetPitch(10, 10);
    Document().GetGrid().SetOrigin({0, 0});
    const CFloatPoint endPoint{33, 77};
    AddLineShape(endPoint, {47, 91});
    const CFloatPoint node{120, 60};
    const QPoint nearEnd = ClientPoint(endPoint) + QPoint(3, 0);
    const QPoint nearNode = ClientPoint(node) + QPoint(3, 0);

    ClickSnapButton(ID_SNAP_SUSPEND);
    EXPECT_TRUE(Document().IsSnapSuspended());
    EXPECT_TRUE(SnapButton(ID_SNAP_SUSPEND)->isChecked());
    auto [first, second] = DrawLine(nearEnd, nearNode);
    ExpectNear(first, PaperAt(nearEnd), "suspended: off the end point");
    ExpectNear(second, PaperAt(nearNode), "suspended: off the grid node");
    EXPECT_GT(std::abs(second.x - node.x), 0.5);
    ASSERT_TRUE(Router().Route(ID_EDIT_UNDO));

    ClickSnapButton(ID_SNAP_SUSPEND);
    EXPECT_FALSE(Document().IsSnapSuspended());
    EXPECT_FALSE(SnapButton(ID_SNAP_SUSPEND)->isChecked());
    std::tie(first, second) = DrawLine(nearEnd, nearNode);
    ExpectNear(first, endPoint, "on the end point");
    ExpectNear(second, node, "on the grid node");
}

// A 2 x 1 mm grid at zoom 1: the columns lie 8 pixels apart, the rows 4. The grid is drawn
// and, in the mode that snaps only to drawn nodes, a click near a node lands on it.
TEST_F(SnapGui, GridWithRowsCloserThanItsColumnsIsShownAndSnappedTo) {
    CCadTool::SetSnapMode(kSnapGrid);
    GetOptionManager().gridShow = 1;
    GetOptionManager().subGridOn = 0;
    GetOptionManager().gridType = GRIDTYPE_DOT;
    GetOptionManager().gridMode = GRIDMODE_VISIBLE;
    Document().GetGrid().SetPitch(2, 1);
    Document().GetGrid().SetOrigin({0, 0});
    View()->SetZoom(1);
    View()->InvalidateAll();
    View()->UpdateWindow();

    // Two nodes about the middle of the window.
    const CFloatPoint centre = PaperAt(View()->rect().center());
    const CFloatPoint first{2 * std::round(centre.x / 2) - 20, std::round(centre.y) + 10};
    const CFloatPoint second{first.x + 20, first.y - 39};
    const QImage window = View()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(window.pixel(ClientPoint(first)), kBlack);
    EXPECT_EQ(window.pixel(ClientPoint({first.x + 1, first.y})), kWhite);

    const auto [start, end] =
        DrawLine(ClientPoint(first) + QPoint(3, 0), ClientPoint(second) + QPoint(-3, 1));
    ExpectNear(start, first, "first node");
    ExpectNear(end, second, "second node");
}
