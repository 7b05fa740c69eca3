// The selection tool in the running program: a line drawn with the line tool is picked by a
// click in the drawing view, dragged to a new place, turned or mirrored through the context
// menu, and one undo puts it back.

#include "RunningAppFixture.h"

#include "app/BrivelApp.h"
#include "app/BrivelDoc.h"
#include "app/BrivelView.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/ToolHost.h"
#include "core/CadLayer.h"
#include "core/CadSheet.h"
#include "core/OptionManager.h"
#include "core/ShapeCommands.h"
#include "core/ShapeList.h"
#include "core/SnapPoint.h"
#include "shapes/LineShape.h"
#include "shapes/TextShape.h"
#include "tools/CadToolManager.h"
#include "tools/LineTool.h"
#include "tools/SelectTool.h"
#include "tools/SelectToolCommands.h"
#include "tools/ToolCommands.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <cmath>

#include <utility>
#include <vector>

namespace {

using Segment = std::pair<CFloatPoint, CFloatPoint>;

class SelectToolGui : public RunningAppTest {
protected:
    // Snapping to a 10 mm grid from the origin, and to the kinds given.
    void SnapToGrid(uint32_t otherKinds = 0) {
        CCadTool::SetSnapMode(kSnapGrid | otherKinds);
        GetOptionManager().subGridOn = 0;
        GetOptionManager().gridMode = GRIDMODE_ALWAYS;
        Document().GetGrid().SetPitch(10, 10);
        Document().GetGrid().SetOrigin({0, 0});
    }
    // A line drawn with the line tool by two clicks.
    void DrawLine(const CFloatPoint& first, const CFloatPoint& second) {
        ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_TOOL_LINE));
        QTest::mouseClick(View(), Qt::LeftButton, {}, ClientPoint(first));
        QTest::mouseClick(View(), Qt::LeftButton, {}, ClientPoint(second));
    }
    // The selection tool made current, and the shape under the point picked by a click.
    CSelectTool* PickAt(const CFloatPoint& point) {
        if (!m_app->GetCommandRouter().Route(ID_TOOL_SELECT))
            return nullptr;
        auto* tool = dynamic_cast<CSelectTool*>(GetCurrentTool());
        if (tool)
            QTest::mouseClick(View(), Qt::LeftButton, {}, ClientPoint(point));
        return tool;
    }
    // The ends of every line of the current layer.
    std::vector<Segment> Lines() const {
        std::vector<Segment> lines;
        for (CCadShape* shape : LayerShapes()) {
            Segment ends;
            shape->GetHandlePoint(&Document(), 0, ends.first);
            shape->GetHandlePoint(&Document(), 1, ends.second);
            lines.push_back(ends);
        }
        return lines;
    }
    // Whether the current layer holds a line between the points, in either direction.
    bool HasLine(const Segment& expected, double tolerance) const {
        const auto near = [tolerance](const CFloatPoint& a, const CFloatPoint& b) {
            return (a - b).Length() <= tolerance;
        };
        for (const Segment& line : Lines())
            if ((near(line.first, expected.first) && near(line.second, expected.second)) ||
                (near(line.first, expected.second) && near(line.second, expected.first)))
                return true;
        return false;
    }
};

} // namespace

TEST_F(SelectToolGui, AClickPicksALineADragMovesItAndOneUndoPutsItBack) {
    SnapToGrid();
    const CFloatPoint first{50, 100};
    const CFloatPoint second{120, 100};
    DrawLine(first, second);
    ExpectOneLine(first, second);

    // On the line, away from its handles.
    CSelectTool* tool = PickAt({70, 100});
    ASSERT_NE(tool, nullptr);
    ASSERT_EQ(tool->GetPickCount(), 1);
    EXPECT_EQ(tool->GetPickShape(0), LayerShapes().at(0));

    CBrivelView* view = View();
    const QPoint press = ClientPoint({70, 100});
    const QPoint target = ClientPoint({90, 80});
    QTest::mousePress(view, Qt::LeftButton, {}, press);
    QTest::mouseMove(view, (press + target) / 2);
    QTest::mouseMove(view, target);
    QTest::mouseRelease(view, Qt::LeftButton, {}, target);
    // The press on the line is not snapped to the grid: within a pixel of the grid move.
    ExpectOneLine({70, 80}, {140, 80}, 0.5);
    ASSERT_EQ(tool->GetPickCount(), 1);
    EXPECT_EQ(tool->GetPickShape(0), LayerShapes().at(0));

    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_EDIT_UNDO));
    ExpectOneLine(first, second);
}

// The release places the dragged line, moved or copied, though no movement led there.
TEST_F(SelectToolGui, TheReleaseMovesTheDraggedCopiesToItsPoint) {
    const struct Case {
        const char* name;
        Qt::KeyboardModifiers keys;
        size_t lines;
    } cases[] = {{"move", Qt::NoModifier, 1}, {"copy with Control", Qt::ControlModifier, 2}};
    const Segment original{{50, 100}, {120, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        SnapToGrid();
        DrawLine(original.first, original.second);
        CSelectTool* tool = PickAt({70, 100});
        ASSERT_NE(tool, nullptr);
        ASSERT_EQ(tool->GetPickCount(), 1);

        QTest::mousePress(View(), Qt::LeftButton, c.keys, ClientPoint({70, 100}));
        QTest::mouseMove(View(), ClientPoint({80, 90}));
        QTest::mouseRelease(View(), Qt::LeftButton, c.keys, ClientPoint({90, 80}));
        EXPECT_EQ(Lines().size(), c.lines);
        // The press on the line is not snapped to the grid: within a pixel of the grid move.
        EXPECT_TRUE(HasLine({{70, 80}, {140, 80}}, 0.5));
        EXPECT_EQ(HasLine(original, 1e-9), c.lines == 2);
        EXPECT_EQ(tool->GetPickCount(), 1);
    }
}

// The point commands of the context menu turn the picked line about, or mirror it across,
// what the menu was opened on, not where the pointer was before; one undo puts it back.
TEST_F(SelectToolGui, TheContextMenuTurnsAndMirrorsAboutWhereItWasOpened) {
    const Segment picked{{50, 100}, {120, 100}};
    const Segment mirrorLine{{150, 50}, {150, 150}};
    const struct Case {
        const char* name;
        int command;
        CFloatPoint menuAt;
        bool enabled;
        std::vector<Segment> lines; // besides the mirror line
    } cases[] = {
        {"left 90", ID_SELECT_ROTATE_LEFT_AT_POINT, {150, 50}, true, {{{100, -50}, {100, 20}}}},
        {"right 90", ID_SELECT_ROTATE_RIGHT_AT_POINT, {150, 50}, true, {{{200, 150}, {200, 80}}}},
        {"mirror copy",
         ID_SELECT_MIRROR_COPY_LINE,
         {150, 120},
         true,
         {picked, {{250, 100}, {180, 100}}}},
        {"mirror copy off a line", ID_SELECT_MIRROR_COPY_LINE, {100, 60}, false, {picked}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // A press in picking mode snaps to shapes only.
        SnapToGrid(kSnapEndPoint | kSnapOnOutline);
        DrawLine(mirrorLine.first, mirrorLine.second);
        DrawLine(picked.first, picked.second);
        CSelectTool* tool = PickAt({70, 100});
        ASSERT_NE(tool, nullptr);
        ASSERT_EQ(tool->GetPickCount(), 1);

        auto* host = dynamic_cast<CMainToolHost*>(GetToolHost());
        ASSERT_NE(host, nullptr);
        std::vector<int> fromHere;
        bool enabled = false;
        host->SetMenuRunner([&](QMenu& menu, QPoint) {
            for (QAction* entry : menu.actions()) {
                if (!entry->menu() || entry->text() != QStringLiteral("ここを基準に"))
                    continue;
                for (QAction* item : entry->menu()->actions()) {
                    fromHere.push_back(item->data().toInt());
                    if (item->data().toInt() == c.command) {
                        enabled = item->isEnabled();
                        item->trigger();
                    }
                }
            }
        });
        QTest::mouseClick(View(), Qt::RightButton, {}, ClientPoint(c.menuAt));
        EXPECT_EQ(fromHere,
                  (std::vector<int>{ID_SELECT_MOVE_HERE, ID_SELECT_ROTATE_LEFT_AT_POINT,
                                    ID_SELECT_ROTATE_RIGHT_AT_POINT,
                                    ID_SELECT_ROTATE_ANGLE_AT_POINT, ID_SELECT_MIRROR_COPY_LINE}));
        EXPECT_EQ(enabled, c.enabled);
        ASSERT_EQ(Lines().size(), c.lines.size() + 1);
        EXPECT_TRUE(HasLine(mirrorLine, 1e-9));
        for (const Segment& line : c.lines)
            EXPECT_TRUE(HasLine(line, 1e-6));

        if (!c.enabled)
            continue;
        ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_EDIT_UNDO));
        EXPECT_EQ(Lines().size(), 2u);
        EXPECT_TRUE(HasLine(picked, 1e-9));
    }
}

namespace {

// The menu entries under the actions, sub-menus included.
void CollectEntries(const QList<QAction*>& actions, std::vector<QAction*>& entries) {
    for (QAction* action : actions) {
        if (action->menu())
            CollectEntries(action->menu()->actions(), entries);
        else if (!action->isSeparator())
            entries.push_back(action);
    }
}

} // namespace

// The pointer's cross-hair drawn over the picked line's handles and then moved on leaves
// nothing in the handles: after the pick, after a handle drag and after the pointer passed
// over the handles, the view is what a repaint of it shows.
TEST_F(SelectToolGui, ThePointerLeavesNoTraceInTheHandles) {
    SnapToGrid(kSnapEndPoint);
    DrawLine({50, 100}, {120, 100});
    // With the grid set above.
    View()->InvalidateAll();
    CSelectTool* tool = PickAt({70, 100});
    ASSERT_NE(tool, nullptr);
    ASSERT_EQ(tool->GetPickCount(), 1);
    EXPECT_EQ(PixelsUnlikeARepaint(), 0) << "after the pick";

    const auto passOverHandles = [this](const CFloatPoint& a, const CFloatPoint& b) {
        for (const CFloatPoint& at : {a, b}) {
            const QPoint handle = ClientPoint(at);
            for (const QPoint step : {QPoint(-3, -2), QPoint(0, 0), QPoint(2, 3), QPoint(4, -1)})
                QTest::mouseMove(View(), handle + step);
        }
        QTest::mouseMove(View(), ClientPoint({90, 140}));
    };
    passOverHandles({50, 100}, {120, 100});
    EXPECT_EQ(PixelsUnlikeARepaint(), 0) << "after the pointer passed over the handles";

    DragInView(ClientPoint({120, 100}), ClientPoint({140, 120}));
    ExpectOneLine({50, 100}, {140, 120});
    EXPECT_EQ(PixelsUnlikeARepaint(), 0) << "after the handle drag";
    passOverHandles({50, 100}, {140, 120});
    EXPECT_EQ(PixelsUnlikeARepaint(), 0) << "after the pointer passed over the handles";
}

// The zoom box zooms the view whatever is picked; the picked shapes stay as they are, and no
// undo step is made.
TEST_F(SelectToolGui, TheZoomBoxZoomsTheViewWithShapesPicked) {
    AddLineShape({40, 100}, {80, 100});
    CObjectPtr<CTextShape> text(new CTextShape);
    text->SetText("ABC");
    text->DoCommand(&Document(), kCommandRefreshDisplayText, 0);
    text->SetFontHeight(5);
    text->SetTextPoint({45, 130});
    const CShapeLocation location(Document().GetCurrentPage().Get(),
                                  Document().GetCurrentSheet().Get(),
                                  Document().GetCurrentLayer().Get(), nullptr);
    ASSERT_TRUE(Document().AddShape(location, text.Get()).m_shape);
    ASSERT_FALSE(Document().CanUndo());

    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_TOOL_SELECT));
    auto* tool = dynamic_cast<CSelectTool*>(GetCurrentTool());
    ASSERT_NE(tool, nullptr);
    DragInView(ClientPoint({20, 160}), ClientPoint({100, 80}));
    ASSERT_EQ(tool->GetPickCount(), 2);
    const std::vector<CCadShape*> picked = {tool->GetPickShape(0), tool->GetPickShape(1)};

    auto* zoom = m_app->GetMainFrame()->findChild<QComboBox*>(QString::number(ID_VIEW_ZOOM_RATIO));
    ASSERT_NE(zoom, nullptr);
    const QString typed =
        std::abs(Document().GetZoom() - 1.5) < 0.01 ? QStringLiteral("100") : QStringLiteral("150");
    QApplication::setActiveWindow(m_app->GetMainFrame());
    zoom->setFocus(Qt::MouseFocusReason);
    zoom->lineEdit()->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), typed);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    m_app->GetCommandRouter().UpdateActions();

    EXPECT_NEAR(Document().GetZoom() * 100, typed.toDouble(), 1e-9);
    EXPECT_EQ(zoom->currentText(), typed);
    EXPECT_FALSE(Document().CanUndo());
    ASSERT_EQ(tool->GetPickCount(), 2);
    EXPECT_EQ((std::vector<CCadShape*>{tool->GetPickShape(0), tool->GetPickShape(1)}), picked);
    EXPECT_EQ(LayerShapes().size(), 2u);
}

// Every shortcut the context menu shows is the shortcut of the main window's entry for the
// same command, so that pressing it does what the menu says.
TEST_F(SelectToolGui, TheContextMenuShowsOnlyShortcutsThatWork) {
    SnapToGrid(kSnapEndPoint);
    DrawLine({50, 100}, {120, 100});
    for (const bool withPick : {false, true}) {
        SCOPED_TRACE(withPick ? "a line picked" : "nothing picked");
        CSelectTool* tool = PickAt(withPick ? CFloatPoint{70, 100} : CFloatPoint{150, 150});
        ASSERT_NE(tool, nullptr);
        ASSERT_EQ(tool->GetPickCount(), withPick ? 1 : 0);
        auto* host = dynamic_cast<CMainToolHost*>(GetToolHost());
        ASSERT_NE(host, nullptr);
        std::vector<std::pair<int, QString>> shown;
        host->SetMenuRunner([&shown](QMenu& menu, QPoint) {
            std::vector<QAction*> entries;
            CollectEntries(menu.actions(), entries);
            for (QAction* entry : entries)
                shown.emplace_back(entry->data().toInt(), entry->text());
        });
        QTest::mouseClick(View(), Qt::RightButton, {}, ClientPoint({150, 150}));
        ASSERT_FALSE(shown.empty());
        size_t withShortcut = 0;
        for (const auto& [commandId, text] : shown) {
            const qsizetype tab = text.indexOf(QLatin1Char('\t'));
            if (tab < 0)
                continue;
            SCOPED_TRACE(text.toStdString());
            ++withShortcut;
            QAction* entry = MenuEntry(commandId);
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->shortcut(), QKeySequence(text.mid(tab + 1)));
        }
        // 貼り付け, 元に戻す and やり直し.
        EXPECT_GE(withShortcut, 3u);
    }
}
