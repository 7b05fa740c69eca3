#pragma once
// The running program with a new drawing in its shown main window, in a fresh configuration
// folder. The options, the snap mode and the current tool are put back afterwards, so that
// one test's choices do not reach the next.

#include "ConfigFolderFixture.h"

#include "app/BrivelApp.h"
#include "app/BrivelDoc.h"
#include "app/BrivelView.h"
#include "app/MainFrame.h"
#include "app/TabFrame.h"
#include "app/TabObject.h"
#include "core/CadSheet.h"
#include "core/OptionManager.h"
#include "core/ShapeList.h"
#include "core/ShapeLocation.h"
#include "core/ViewProxy.h"
#include "platform/Dc.h"
#include "shapes/LineShape.h"
#include "tools/CadTool.h"
#include "tools/CadToolManager.h"

#include <QAction>
#include <QEventLoop>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <vector>

// The entry of the command in the menus under the actions, searched through sub-menus; null
// when there is none.
inline QAction* FindMenuEntry(const QList<QAction*>& actions, int commandId) {
    for (QAction* action : actions) {
        if (action->menu()) {
            if (QAction* found = FindMenuEntry(action->menu()->actions(), commandId))
                return found;
        } else if (action->data().toInt() == commandId) {
            return action;
        }
    }
    return nullptr;
}

// Makes a folder the process's current folder while it lives, and goes back to the one it
// found. Dialogs that start in the current folder then start in the test's own.
class CurrentFolderScope {
public:
    explicit CurrentFolderScope(const std::filesystem::path& folder)
        : m_start(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~CurrentFolderScope() { std::filesystem::current_path(m_start); }
    CurrentFolderScope(const CurrentFolderScope&) = delete;
    CurrentFolderScope& operator=(const CurrentFolderScope&) = delete;

private:
    std::filesystem::path m_start;
};

class RunningAppTest : public ConfigFolderTest {
protected:
    void SetUp() override {
        ConfigFolderTest::SetUp();
        m_savedOptions = GetOptionManager();
        m_savedSnapMode = CCadTool::GetSnapMode();
        m_app = std::make_unique<CBrivelApp>();
        ASSERT_TRUE(m_app->InitInstance({}));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_app->GetMainFrame()));
    }
    void TearDown() override {
        if (m_app) {
            ActivateSelectTool(m_app->GetDocument());
            // The tests' drawing modified the document; closing must not ask to save it.
            m_app->GetDocument()->SetModifiedFlag(false);
            m_app->GetMainFrame()->close();
            m_app.reset();
        }
        CCadTool::SetSnapMode(m_savedSnapMode);
        GetOptionManager() = m_savedOptions;
        ConfigFolderTest::TearDown();
    }

    CBrivelDoc& Document() const { return *m_app->GetDocument(); }
    // The entry of the command in the main window's menu bar; null when there is none.
    QAction* MenuEntry(int commandId) const {
        return FindMenuEntry(m_app->GetMainFrame()->menuBar()->actions(), commandId);
    }
    // The program's event loop runs until it has nothing to do: the idle update brings the
    // menu entries and their shortcuts up to date.
    static void LetTheProgramIdle() {
        QEventLoop idle;
        QTimer::singleShot(20, &idle, &QEventLoop::quit);
        idle.exec();
    }
    // The user's choice of the command's menu entry, which must be enabled.
    void TriggerMenuEntry(int commandId) const {
        QAction* entry = MenuEntry(commandId);
        ASSERT_NE(entry, nullptr);
        LetTheProgramIdle();
        ASSERT_TRUE(entry->isEnabled());
        entry->trigger();
    }
    CBrivelView* View() const { return m_app->GetMainFrame()->GetView(); }
    // The strip of layer tabs below the view, and the layer of a tab (null for none).
    CTabFrame& LayerTabs() const { return *qobject_cast<CTabFrame*>(View()->parentWidget()); }
    CCadLayer* TabLayer(int index) const {
        auto* tab = dynamic_cast<CLayerTabObject*>(LayerTabs().GetTab(index));
        return tab ? tab->GetLayer() : nullptr;
    }
    // A point inside the tab, where a click reaches it.
    QPoint TabCentre(int index) const {
        const auto& corners = LayerTabs().GetTab(index)->GetCorners();
        return {(corners[1].x() + corners[2].x()) / 2, (corners[0].y() + corners[1].y()) / 2};
    }
    // The client pixel where the view shows a paper point.
    QPoint ClientPoint(const CFloatPoint& paper) const {
        const std::unique_ptr<plat::Dc> dc = View()->CreateClientDC();
        View()->OnPrepareDC(*dc);
        return dc->LPtoDP(View()->GetProxy()->PaperToLP(paper));
    }

    // A drag in the view with the left button: pressed, moved halfway and on, released.
    void DragInView(QPoint from, QPoint to) const {
        QTest::mousePress(View(), Qt::LeftButton, {}, from);
        QTest::mouseMove(View(), (from + to) / 2);
        QTest::mouseMove(View(), to);
        QTest::mouseRelease(View(), Qt::LeftButton, {}, to);
    }

    // A line added to the current layer of the current sheet; the shape in the drawing.
    CCadShape* AddLineShape(const CFloatPoint& from, const CFloatPoint& to) const {
        CObjectPtr<CLineShape> line(new CLineShape);
        line->SetPoint(0, from);
        line->SetPoint(1, to);
        const CShapeLocation location(Document().GetCurrentPage().Get(),
                                      Document().GetCurrentSheet().Get(),
                                      Document().GetCurrentLayer().Get(), nullptr);
        return Document().AddShape(location, line.Get()).m_shape.Get();
    }

    // The shapes of the current layer on the current sheet.
    std::vector<CCadShape*> LayerShapes() const {
        std::vector<CCadShape*> shapes;
        const CObjectPtr<CShapeList> list =
            Document().GetCurrentSheet()->GetShapeList(Document().GetCurrentLayer().Get());
        for (CCadShape* shape = list ? list->GetHead() : nullptr; shape; shape = shape->GetNext())
            shapes.push_back(shape);
        return shapes;
    }
    // The current layer holds one line, from first to second within tolerance mm.
    void ExpectOneLine(const CFloatPoint& first, const CFloatPoint& second,
                       double tolerance = 1e-6) const {
        const std::vector<CCadShape*> shapes = LayerShapes();
        ASSERT_EQ(shapes.size(), 1u);
        ASSERT_NE(dynamic_cast<CLineShape*>(shapes[0]), nullptr);
        CFloatPoint start;
        CFloatPoint end;
        ASSERT_EQ(shapes[0]->GetHandlePoint(&Document(), 0, start), 1);
        ASSERT_EQ(shapes[0]->GetHandlePoint(&Document(), 1, end), 1);
        EXPECT_NEAR(start.x, first.x, tolerance);
        EXPECT_NEAR(start.y, first.y, tolerance);
        EXPECT_NEAR(end.x, second.x, tolerance);
        EXPECT_NEAR(end.y, second.y, tolerance);
    }

    // The view's buffer, once the areas waiting for a repaint are drawn, against a repaint of
    // the whole view (the drawing with the tool's feedback drawn once): the count of pixels
    // that differ, -1 when the sizes do.
    int PixelsUnlikeARepaint() const {
        CBrivelView& view = *View();
        view.UpdateWindow();
        const QImage shown = view.GetBackBuffer().copy();
        view.InvalidateAll();
        view.UpdateWindow();
        const QImage& repainted = view.GetBackBuffer();
        if (shown.size() != repainted.size())
            return -1;
        int differing = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                differing += shown.pixel(x, y) != repainted.pixel(x, y) ? 1 : 0;
        return differing;
    }

    std::unique_ptr<CBrivelApp> m_app;

private:
    COptionManager m_savedOptions;
    int m_savedSnapMode = 0;
};
