/*
 * Drives layer moves from the view's tab strip with simulated mouse drags and compares the page's
 * layer order, the tab texts, the current layer and the shapes after the drop, after undo and
 * after redo. The fixture builds one page with three layers, and its helpers turn tab corners into
 * mouse points and read the results back. Shape pointers tell whether the same objects are back,
 * while centre positions tell whether the geometry matches. Refused moves are tried directly on
 * the document, and a last test follows the view's registration with the plug-in manager.
 */
#include "ViewTestSupport.h"

#include "app/TabObject.h"
#include "pluginhost/PluginManager.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Walks the sheet's linked list for the layer and keeps its order; a sheet with no list for the
// layer gives an empty vector. The pointers are borrowed, so comparing two results compares
// identity, not geometry.
std::vector<CCadShape*> ShapesOf(const CCadSheet& sheet, const CCadLayer& layer) {
    std::vector<CCadShape*> shapes;
    if (const CObjectPtr<CShapeList> list = sheet.GetShapeList(&layer))
        for (CCadShape* shape = list->GetHead(); shape; shape = shape->GetNext())
            shapes.push_back(shape);
    return shapes;
}

// Lets a test compare geometry where the shape objects may differ.
std::vector<double> CentreXs(const std::vector<CCadShape*>& shapes) {
    std::vector<double> xs;
    for (const CCadShape* shape : shapes) {
        CFloatPoint centre;
        shape->GetCenter(centre);
        xs.push_back(centre.x);
    }
    return xs;
}

// Layer1 with two lines, then Layer2 and Layer3, in the view's tab strip; Layer1 current.
class LayerTabDrop : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        m_page = m_document->GetCurrentPage().Get();
        m_sheet = m_document->GetCurrentSheet().Get();
        m_layer1 = m_document->GetCurrentLayer().Get();
        // The centres lie at x = (10 + 30) / 2 = 20 and (50 + 70) / 2 = 60, the values the tests
        // expect after a move or a copy.
        AddLine(*m_document, m_sheet, m_layer1, {10, 10}, {30, 10});
        AddLine(*m_document, m_sheet, m_layer1, {50, 20}, {70, 20});
        CObjectPtr<CCadLayer> added;
        m_document->AddLayer(added, nullptr, "Layer2", kDefaultLayerFlag);
        m_document->AddLayer(added, nullptr, "Layer3", kDefaultLayerFlag);
        // Tab 0 has to be both Layer1 and the selected tab before a drag starts, whatever adding
        // the layers selected.
        m_document->SetCurrentLayer(m_layer1, ViewNotify::Yes);
        ASSERT_EQ(m_frame->GetCount(), 3);
        ASSERT_EQ(m_frame->GetCurSel(), 0);
    }

    // The x is halfway between corners 1 and 2, the y halfway between corners 0 and 1: corners
    // (0,0), (5,20), (45,20), (50,0) give (25,10).
    QPoint TabCentre(int index) const {
        const auto& corners = m_frame->GetTab(index)->GetCorners();
        return {(corners[1].x() + corners[2].x()) / 2, (corners[0].y() + corners[1].y()) / 2};
    }
    // A point 20 to the right of the last tab's corner 3, level with the tabs, so that the drop
    // lands on no tab.
    QPoint BesideTheTabs() const {
        const auto& corners = m_frame->GetTab(m_frame->GetCount() - 1)->GetCorners();
        return {corners[3].x() + 20, TabCentre(0).y()};
    }
    // Only the release carries the modifiers, so a Ctrl drop is told from a plain one by the keys
    // at the moment of dropping.
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers) {
        QTest::mousePress(m_frame.get(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(m_frame.get(), to);
        QTest::mouseRelease(m_frame.get(), Qt::LeftButton, modifiers, to);
    }
    std::vector<std::string> TabTexts() const {
        std::vector<std::string> texts;
        for (int index = 0; index < m_frame->GetCount(); ++index)
            texts.push_back(m_frame->GetTab(index)->GetText().toStdString());
        return texts;
    }
    std::string SelectedTabText() const {
        return m_frame->GetTab(m_frame->GetCurSel())->GetText().toStdString();
    }

    CCadPage* m_page = nullptr;
    CCadSheet* m_sheet = nullptr;
    CCadLayer* m_layer1 = nullptr;
};

} // namespace

// A layer dropped on a tab goes in front of that tab's layer: Layer1 on the third tab gives
// Layer2, Layer1, Layer3. Dropped beside the tabs, it goes last.
TEST_F(LayerTabDrop, DroppingATabMovesItsLayerAndUndoPutsItBack) {
    const std::vector<CCadShape*> shapes = ShapesOf(*m_sheet, *m_layer1);
    const struct {
        const char* name;
        bool besideTheTabs;
        std::vector<std::string> order;
    } cases[] = {
        {"onto the third tab", false, {"Layer2", "Layer1", "Layer3"}},
        {"beside every tab", true, {"Layer2", "Layer3", "Layer1"}},
    };
    for (const auto& c : cases) {
        Drag(TabCentre(0), c.besideTheTabs ? BesideTheTabs() : TabCentre(2), Qt::NoModifier);
        EXPECT_EQ(LayerNames(*m_page), c.order) << c.name;
        EXPECT_EQ(TabTexts(), c.order) << c.name;
        EXPECT_EQ(SelectedTabText(), "Layer1") << c.name;
        // Fetched afresh and checked by name and centres, so the test doesn't require the moved
        // layer to be the same object as m_layer1.
        const CObjectPtr<CCadLayer> moved = m_document->GetCurrentLayer();
        EXPECT_EQ(moved->GetName(), "Layer1") << c.name;
        EXPECT_EQ(CentreXs(ShapesOf(*m_sheet, *moved)), (std::vector<double>{20, 60})) << c.name;
        EXPECT_TRUE(m_document->IsModified()) << c.name;

        m_document->OnEditUndo();
        EXPECT_EQ(LayerNames(*m_page), (std::vector<std::string>{"Layer1", "Layer2", "Layer3"}))
            << c.name;
        // Undo is held to more than the names: the original layer and shape objects must be back.
        EXPECT_EQ(m_page->GetFirstLayer(), m_layer1) << c.name;
        EXPECT_EQ(ShapesOf(*m_sheet, *m_layer1), shapes) << c.name;
        EXPECT_EQ(TabTexts(), (std::vector<std::string>{"Layer1", "Layer2", "Layer3"})) << c.name;
        // Nothing is left to undo after one step, so the whole drop counts as a single step.
        EXPECT_FALSE(m_document->CanUndo()) << c.name;

        m_document->OnEditRedo();
        EXPECT_EQ(LayerNames(*m_page), c.order) << c.name;
        // Both cases share one document, so the order and the current layer are restored before
        // the next drag from tab 0.
        m_document->OnEditUndo();
        m_document->SetCurrentLayer(m_layer1, ViewNotify::Yes);
    }
}

TEST_F(LayerTabDrop, DroppingWithCtrlCopiesTheShapesUnderANewName) {
    const std::vector<CCadShape*> shapes = ShapesOf(*m_sheet, *m_layer1);
    Drag(TabCentre(0), TabCentre(2), Qt::ControlModifier);
    // The copy lands in front of the tab it was dropped on and takes Layer4, as Layer1 to Layer3
    // are in use.
    EXPECT_EQ(LayerNames(*m_page),
              (std::vector<std::string>{"Layer1", "Layer2", "Layer4", "Layer3"}));
    const CObjectPtr<CCadLayer> copy = m_document->GetCurrentLayer();
    ASSERT_EQ(copy->GetName(), "Layer4");
    EXPECT_EQ(SelectedTabText(), "Layer4");
    const std::vector<CCadShape*> copies = ShapesOf(*m_sheet, *copy);
    EXPECT_EQ(CentreXs(copies), (std::vector<double>{20, 60}));
    // The copy must own new shapes; none may be shared with the source layer.
    for (CCadShape* shape : copies)
        EXPECT_EQ(std::count(shapes.begin(), shapes.end(), shape), 0);
    EXPECT_EQ(ShapesOf(*m_sheet, *m_layer1), shapes);

    m_document->OnEditUndo();
    EXPECT_EQ(LayerNames(*m_page), (std::vector<std::string>{"Layer1", "Layer2", "Layer3"}));
    EXPECT_EQ(ShapesOf(*m_sheet, *m_layer1), shapes);
}

// A move onto the layer itself, or with a layer or position of no page of the drawing,
// changes nothing and records no step.
TEST_F(LayerTabDrop, MovesThatChangeNothingAreRefused) {
    const CObjectPtr<CCadLayer> stranger(new CCadLayer("Other"));
    const struct {
        const char* name;
        CCadLayer* layer;
        CCadLayer* position;
        LayerMove mode;
    } cases[] = {
        {"onto itself", m_layer1, m_layer1, LayerMove::Move},
        {"a layer of no page", stranger.Get(), nullptr, LayerMove::Copy},
        {"a position of no page", m_layer1, stranger.Get(), LayerMove::Move},
        {"no layer", nullptr, nullptr, LayerMove::Move},
    };
    // Cleared first, so that the flag checked at the end can only come from the moves below.
    m_document->SetModifiedFlag(false);
    for (const auto& c : cases) {
        EXPECT_EQ(m_document->MoveLayer(c.layer, c.position, c.mode), 0) << c.name;
        EXPECT_EQ(LayerNames(*m_page), (std::vector<std::string>{"Layer1", "Layer2", "Layer3"}))
            << c.name;
    }
    EXPECT_FALSE(m_document->CanUndo());
    EXPECT_FALSE(m_document->IsModified());
}

using MainViewRegistration = ViewTest;

TEST_F(MainViewRegistration, TheViewIsThePluginHostsMainViewWhileItLives) {
    EXPECT_EQ(GetPluginManager().GetMainView(), static_cast<CProxyOwner*>(m_view));
    // Once the frame is destroyed the manager must return null, not a pointer to the view that
    // went with it.
    m_frame.reset();
    EXPECT_EQ(GetPluginManager().GetMainView(), nullptr);
}
