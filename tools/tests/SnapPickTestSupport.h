/*
 * Lets a tool snap and pick among real shapes without a window. A test names a paper point, the
 * proxy turns it into a pixel, and the tool's search reaches the document's overrides, which walk
 * the shape lists of the current sheet and note what each snap search was asked. Document, view
 * and proxy are built in that order, because each refers to the one before. The options are
 * global, so the fixture saves them and puts them back. The undo document adds packs on top: a
 * change is recorded only while a pack is open.
 */
#pragma once
// Fixtures of the snapping and picking tests: a document of one page and sheet with two layers
// whose snap searches and hit test work on the real shapes (in a plain way: every shape of
// the lists searched is asked), a view of 10 pixels per millimetre showing paper (0, 0) to
// (100, 100), and a tool whose snapping and picking hooks the tests set.

#include "core/Arrays.h"
#include "core/CadGrid.h"
#include "core/CadLayer.h"
#include "core/CadPage.h"
#include "core/CadSheet.h"
#include "core/CrossPoint.h"
#include "core/OptionManager.h"
#include "core/ShapeList.h"
#include "core/SnapPoint.h"
#include "core/Undo.h"
#include "core/ViewProxy.h"
#include "core/tests/TestDocument.h"
#include "platform/Dc.h"
#include "shapes/CircleShape.h"
#include "shapes/LineShape.h"
#include "shapes/PolygonShape.h"
#include "shapes/ShapePrototypes.h"
#include "tools/CadTool.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <vector>

namespace snap_pick_test {

inline constexpr double kPixelsPerMm = 10;
inline constexpr int kViewPixels = 1000;
// The searches' reach about the pointer, in pixels, as the program's document has them.
inline constexpr int kPointReachPixels = 5;
inline constexpr int kOutlineReachPixels = 4;
inline constexpr double kHitTolerancePixels = 3;

// What a snap search was asked.
struct SearchCall {
    // One of "point", "surface" and "crossing", after the search that made the entry. The surface
    // and crossing searches take no kinds and note 0; only the crossing search notes a crossing
    // scope it was given, the other two a fixed OnBothShapes.
    const char* name;
    uint32_t kinds;
    SheetScope sheets;
    LayerScope layers;
    CrossingScope crossings;
};

class SnapPickDocument : public CScaleTestDocument {
public:
    // The sheet is made current at once because locations and shape lists are both looked up
    // through the page's current sheet. The layers follow, and the current one is added last.
    SnapPickDocument() : m_page(new CCadPage("Page1", 3)) {
        m_page->AddNewSheet(this, nullptr, nullptr);
        m_page->SetCurrentSheet(m_page->GetFirstSheet());
        m_otherLayer = m_page->AddNewLayer(this, nullptr, nullptr, kDefaultLayerFlag);
        m_currentLayer = m_page->AddNewLayer(this, m_otherLayer.Get(), nullptr, kDefaultLayerFlag);
        m_page->SetCurrentLayer(m_currentLayer.Get());
    }

    CCadGrid grid{5, 5};
    std::vector<SearchCall> calls;

    CCadLayer* CurrentLayer() const { return m_currentLayer.Get(); }
    CCadLayer* OtherLayer() const { return m_otherLayer.Get(); }
    CShapeLocation LocationOf(CCadShape* shape, CCadLayer* layer) const {
        return {m_page.Get(), m_page->GetCurrentSheet(), layer, shape};
    }
    // Appends the shape to the layer's list (the current layer by default).
    CCadShape* Add(CCadShape* shape, CCadLayer* layer = nullptr) {
        // Inserts straight through the location and not through AddShape, so shapes set up this
        // way leave no undo node, even in UndoRecordingDocument. The returned pointer is for the
        // test's use; the list keeps the shape.
        CShapeLocation(LocationOf(nullptr, layer ? layer : CurrentLayer()), nullptr)
            .InsertShape(this, shape);
        return shape;
    }
    CCadShape* AddLine(const CFloatPoint& from, const CFloatPoint& to, CCadLayer* layer = nullptr) {
        auto* line = new CLineShape;
        line->SetPoint(0, from);
        line->SetPoint(1, to);
        return Add(line, layer);
    }
    CCadShape* AddCircle(const CFloatPoint& centre, double radius, CCadLayer* layer = nullptr) {
        auto* circle = new CCircleShape;
        circle->SetCenterPoint(centre);
        circle->SetRadius(radius);
        return Add(circle, layer);
    }
    CCadShape* AddPolygon(std::initializer_list<CFloatPoint> points, bool closed) {
        auto* polygon = new CPolygonShape;
        for (const CFloatPoint& point : points)
            polygon->AddVertex(point);
        polygon->SetLoop(closed ? 1 : 0);
        return Add(polygon);
    }

    CObjectPtr<CCadPage> GetCurrentPage() const override { return m_page; }
    CObjectPtr<CCadSheet> GetCurrentSheet() const override { return m_page->GetCurrentSheet(); }
    CObjectPtr<CCadLayer> GetCurrentLayer() const override { return m_currentLayer; }
    const CCadGrid& GetGrid() const override { return grid; }

    // Passing 0 as the required flags lets a hidden or locked other layer be searched too, as long
    // as the scope is all layers. The sheet scope is ignored, and result is left untouched when
    // the shape is not found.
    int LocateShape(const CCadShape* shape, SheetScope, CShapeLocation& result,
                    LayerScope layers) override {
        for (CCadLayer* layer : LayersOf(layers, 0)) {
            const CObjectPtr<CShapeList> list = ListOf(layer);
            if (list && list->Contains(const_cast<CCadShape*>(shape))) {
                result = LocationOf(const_cast<CCadShape*>(shape), layer);
                return 1;
            }
        }
        return 0;
    }
    // Walks each list from its tail, so of two overlapping shapes the one added later wins, and
    // any hit on the current layer comes before the other layer. The other layer must be both
    // shown and selectable. A searchFlag of 0 finds nothing.
    int HitTestShape(CViewProxy& proxy, const CFloatPoint& point, CShapeLocation& result,
                     int searchFlag, LayerScope layers) override {
        const double tolerance = kHitTolerancePixels * proxy.GetPixelDiagonal();
        for (CCadLayer* layer : LayersOf(layers, LAYER_SHOW | LAYER_SELECT)) {
            const CObjectPtr<CShapeList> list = ListOf(layer);
            for (CCadShape* shape = list->GetTail(); searchFlag && shape;
                 shape = shape->GetPrev()) {
                if (shape->HitTest(proxy, point, tolerance)) {
                    result = LocationOf(shape, layer);
                    return 1;
                }
            }
        }
        return 0;
    }
    // The nearest shape point of the kinds, or crossing of two shapes of one list.
    int SnapToPoint(CViewProxy& proxy, CSnapPoint& snap, const CFloatPoint& point, uint32_t kinds,
                    SheetScope sheets, LayerScope layers) override {
        calls.push_back({"point", kinds, sheets, layers, CrossingScope::OnBothShapes});
        const CFloatRect square = SquareAround(proxy, point, kPointReachPixels);
        // The best distance runs through all shapes, crossings and layers, so a later candidate
        // must be nearer to replace snap. If it is still the maximum at the end, nothing was
        // found.
        double best = std::numeric_limits<double>::max();
        for (CCadLayer* layer : LayersOf(layers, LAYER_SHOW)) {
            const std::vector<CCadShape*> shapes = ShapesOf(layer);
            for (size_t i = 0; i < shapes.size(); ++i) {
                best = shapes[i]->FindSnapPoint(proxy, snap, point, square, kinds, best);
                // Starting at i + 1 takes each pair once and never a shape with itself: three
                // shapes give 0-1, 0-2 and 1-2. Pairs are formed within one layer, never across
                // two.
                for (size_t j = i + 1; (kinds & kSnapCross) && j < shapes.size(); ++j)
                    TakeNearestCrossing(*shapes[i], *shapes[j], point, square,
                                        CrossingScope::OnBothShapes, best, [&](CFloatPoint c) {
                                            snap = CSnapPoint(c, kSnapCross, shapes[i]);
                                            snap.secondShape = shapes[j];
                                        });
            }
        }
        return best < std::numeric_limits<double>::max() ? 1 : 0;
    }
    // Takes the first shape in list order whose outline point lies in reach, not the nearest one.
    // The square is needed because the foot of a perpendicular can lie far from the pointer.
    int SnapToSurface(CViewProxy& proxy, CSnapPoint& snap, const CFloatPoint& point, int queryFlags,
                      SheetScope sheets, LayerScope layers) override {
        calls.push_back({"surface", 0, sheets, layers, CrossingScope::OnBothShapes});
        const CFloatRect square = SquareAround(proxy, point, kOutlineReachPixels);
        for (CCadLayer* layer : LayersOf(layers, LAYER_SHOW)) {
            for (CCadShape* shape : ShapesOf(layer)) {
                CFloatPoint onOutline;
                const uint32_t kind = shape->GetPerpPoint(this, point, onOutline, queryFlags);
                if (kind && square.PtInRect(onOutline)) {
                    snap = CSnapPoint(onOutline, kind, shape);
                    return 1;
                }
            }
        }
        return 0;
    }
    // The given shape is skipped by address if it is in a list itself; a guide shape that is in
    // none is crossed with every shape searched. The result counts as a point on the other shape's
    // outline, not as a crossing.
    int SnapToCrossingWith(CViewProxy& proxy, CCadShape& shape, CSnapPoint& snap,
                           const CFloatPoint& point, CrossingScope crossings, SheetScope sheets,
                           LayerScope layers) override {
        calls.push_back({"crossing", 0, sheets, layers, crossings});
        const CFloatRect square = SquareAround(proxy, point, kOutlineReachPixels);
        double best = std::numeric_limits<double>::max();
        for (CCadLayer* layer : LayersOf(layers, LAYER_SHOW)) {
            for (CCadShape* other : ShapesOf(layer)) {
                if (other != &shape)
                    TakeNearestCrossing(
                        shape, *other, point, square, crossings, best,
                        [&](CFloatPoint c) { snap = CSnapPoint(c, kSnapOnOutline, other); });
            }
        }
        return best < std::numeric_limits<double>::max() ? 1 : 0;
    }

    // The reach is measured in whole pixels and then taken back to paper. With TestProxy, (50, 50)
    // is pixel (500, 500), and 5 pixels around it run from (495, 495) to (505, 505), which is
    // paper (49.5, 50.5) to (50.5, 49.5). The y axis flips on the way, so the edges must be put in
    // order before a point is tested against them.
    static CFloatRect SquareAround(const CViewProxy& proxy, const CFloatPoint& point, int pixels) {
        const QPoint pixel = proxy.PaperToLP(point);
        CFloatRect square = proxy.LPToPaperRect(
            {pixel.x() - pixels, pixel.y() - pixels, pixel.x() + pixels, pixel.y() + pixels});
        square.Normalize();
        return square;
    }

private:
    CObjectPtr<CShapeList> ListOf(const CCadLayer* layer) const {
        return m_page->GetCurrentSheet()->GetShapeList(layer);
    }
    std::vector<CCadShape*> ShapesOf(const CCadLayer* layer) const {
        std::vector<CCadShape*> shapes;
        const CObjectPtr<CShapeList> list = ListOf(layer);
        for (CCadShape* shape = list ? list->GetHead() : nullptr; shape; shape = shape->GetNext())
            shapes.push_back(shape);
        return shapes;
    }
    // The current layer, then (all layers) the other layers that have every bit of
    // otherLayerFlags.
    std::vector<CCadLayer*> LayersOf(LayerScope scope, int otherLayerFlags) const {
        // The current layer is searched first and whatever its own flags are; only the other layer
        // is filtered.
        std::vector<CCadLayer*> layers{CurrentLayer()};
        if (scope == LayerScope::AllLayers &&
            (OtherLayer()->GetFlag() & otherLayerFlags) == otherLayerFlags)
            layers.push_back(OtherLayer());
        return layers;
    }
    // Calls take for each crossing nearer than best and lowers best with it, so the last call
    // holds the nearest: crossings at 0.3 and then 0.2 call it twice, in the other order once.
    // Since best belongs to the caller, the comparison carries on over many pairs. Of equal
    // distances the first stays. Unless the scope is All, the crossing must lie inside both
    // shapes, not on an extension of either.
    template <class Take>
    static void TakeNearestCrossing(CCadShape& a, CCadShape& b, const CFloatPoint& point,
                                    const CFloatRect& square, CrossingScope scope, double& best,
                                    Take take) {
        constexpr uint32_t kOnBoth = kCrossInsideFirst | kCrossInsideSecond;
        CPointFlagArray crossings;
        GetCrossPoint(&a, &b, crossings);
        for (int index = 0; index < crossings.GetCount(); ++index) {
            CPointFlag crossing;
            crossings.GetAt(index, crossing);
            const double distance = (crossing.point - point).Length();
            if (square.PtInRect(crossing.point) && distance < best &&
                (scope == CrossingScope::All || (crossing.flags & kOnBoth) == kOnBoth)) {
                best = distance;
                take(crossing.point);
            }
        }
    }

    CObjectPtr<CCadPage> m_page;
    CObjectPtr<CCadLayer> m_otherLayer;
    CObjectPtr<CCadLayer> m_currentLayer;
};

// 10 pixels per millimetre, paper (0, 100) at logical pixel (0, 0), y up.
class TestProxy : public CViewProxy {
public:
    // The negative y scale turns paper upwards into pixels downwards: paper (0, 0) is pixel (0,
    // 1000) and (100, 100) is (1000, 0).
    explicit TestProxy(CProxyOwner* owner) : CViewProxy(owner) {
        SetPixelsPerMm(kPixelsPerMm, -kPixelsPerMm);
        SetOrigin({0, 100});
    }
    void SetScale(const plat::Dc&, double) override {}
};

// A view without a window: device pixels are logical pixels.
class TestView : public CProxyOwner {
public:
    explicit TestView(CCadDocument& document) : m_document(document) {}

    CCadDocument* GetDocument() const override { return &m_document; }
    QSize GetClientSize() const override { return {kViewPixels, kViewPixels}; }
    // There is nothing to draw on, so code run against this view has to do without a client
    // context.
    std::unique_ptr<plat::Dc> CreateClientDC() override { return nullptr; }
    void OnPrepareDC(plat::Dc&) override {}
    void InvalidateDeviceRect(const plat::PixelRect&) override {}

private:
    CCadDocument& m_document;
};

// A tool whose guide shape and constraint the tests choose, and which writes down its picks.
class SnapPickTool : public CCadTool {
public:
    SnapPickTool() : CCadTool(50002) {}

    CObjectPtr<CCadShape> guideShape;
    std::function<void(CFloatPoint&)> constraint;
    // Counts calls even while no constraint is set, so a test can tell whether the tool was asked
    // at all.
    int constraintCalls = 0;
    std::vector<int> pickCodes;

    CObjectPtr<CCadShape> GetSnapShape(CCadDocument*) override { return guideShape; }
    void ConstrainPoint(CViewProxy&, CFloatPoint& point, unsigned) override {
        ++constraintCalls;
        if (constraint)
            constraint(point);
    }
    void OnSelect(CViewProxy&, int pickCode) override { pickCodes.push_back(pickCode); }
};

// Restores the options after each test and starts from the values the tests assume: no
// sub-grid, snapping always to the grid, no beeps.
class SnapPickTest : public ::testing::Test {
protected:
    // The members are initialised before this body runs, so m_savedOptions already holds the
    // values from before the changes below, and the destructor can restore them.
    SnapPickTest() {
        RegisterShapePrototypes();
        COptionManager& options = GetOptionManager();
        options.snapAngleBase = 45;
        options.subGridOn = 0;
        options.gridMode = 0;
        options.otherLayer = 0;
        options.otherSheet = 0;
        options.touchRadius = 0.1;
        options.selectErrorBeep = 0;
    }
    ~SnapPickTest() override { GetOptionManager() = m_savedOptions; }

    // The logical pixel of a paper point.
    QPoint Pixel(const CFloatPoint& point) const { return proxy.PaperToLP(point); }
    // Snaps the pixel of a paper point with the mode; answers the kind, point the result.
    uint32_t SnapAt(const CFloatPoint& paper, int mode, CFloatPoint& point) {
        CCadTool::SetSnapMode(mode);
        const QPoint pixel = Pixel(paper);
        return tool.SnapToWorld(proxy, nullptr, pixel.x(), pixel.y(), point, 0);
    }

    COptionManager m_savedOptions = GetOptionManager();
    SnapPickDocument document;
    TestView view{document};
    TestProxy proxy{&view};
    SnapPickTool tool;
};

// A SnapPickDocument whose commits record undo packs that Undo runs back; packs counts the
// packs that changed something.
class UndoRecordingDocument : public SnapPickDocument {
public:
    int packs = 0;

    // Packs nest by depth and only the outermost pair opens and closes one: two begins and two
    // ends take the depth through 1, 2, 1, 0, and the pack is closed at the last. An end without a
    // begin is ignored.
    void BeginUndoPack() override {
        if (m_depth++ == 0)
            m_open = std::make_unique<CUndoPack>();
    }
    void EndUndoPack() override {
        if (m_depth == 0 || --m_depth > 0)
            return;
        // A pack in which nothing changed is dropped, so it neither counts nor takes up an undo
        // step.
        if (!m_open->IsEmpty()) {
            m_done.push_back(std::move(m_open));
            ++packs;
        }
        m_open.reset();
    }
    // The shape goes in first, because the node needs the location it really got. Outside a pack
    // the change is made but cannot be undone.
    CShapeLocation AddShape(const CShapeLocation& location, CCadShape* shape) override {
        const CShapeLocation added = location.InsertShape(this, shape);
        if (!added.IsEmpty() && m_open)
            m_open->AddNode(std::make_unique<CUndoAddShapeNode>(added));
        return added;
    }
    int RemoveShape(CShapeLocation& result, const CShapeLocation& location) override {
        // Holds the shape through its removal from the list, since the undo node built afterwards
        // still needs it to put it back.
        const CObjectPtr<CCadShape> shape = location.m_shape;
        result = location.RemoveShape(this);
        if (result.IsEmpty())
            return 0;
        if (m_open)
            m_open->AddNode(std::make_unique<CUndoRemoveShapeNode>(result, shape.Get()));
        return 1;
    }
    // Runs back the newest pack and forgets it, so there is no redo. The count in packs is not
    // lowered. Calling it with nothing recorded fails the test.
    void Undo() {
        ASSERT_FALSE(m_done.empty());
        m_done.back()->Execute(this);
        m_done.pop_back();
    }

private:
    int m_depth = 0;
    std::unique_ptr<CUndoPack> m_open;
    std::vector<std::unique_ptr<CUndoPack>> m_done;
};

} // namespace snap_pick_test
