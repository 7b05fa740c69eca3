// The document's snap searches over the shapes of the current page: the nearest snap point of
// some kinds, the first outline point under the pointer, and the crossings of a given shape
// with the drawing. They run on every mouse move while a tool snaps, so each is bounded by a
// small square about the pointer, looks only at the shapes that the lists' spatial indexes
// find about it, asks a shape for anything expensive only when the shape is near the
// pointer, and gives up as soon as the pointer has moved on.

#include "app/BrivelDoc.h"

#include "core/Arrays.h"
#include "core/CadLayer.h"
#include "core/CadSheet.h"
#include "core/CrossPoint.h"
#include "core/Geometry.h"
#include "core/ShapeList.h"
#include "core/SnapPoint.h"
#include "core/Utility.h"
#include "core/ViewProxy.h"

#include <QCursor>
#include <QElapsedTimer>

#include <algorithm>
#include <limits>
#include <span>
#include <vector>

namespace {

// Half-sides, in pixels, of the squares about the pointer in which a point is taken.
constexpr int kPointSearchPixels = 5;
constexpr int kOutlineSearchPixels = 4;
// A shape is near the pointer within this many pixel diagonals.
constexpr double kNearPixelDiagonals = 5;
// Reading the screen pointer may be a round trip to the display server, so the cursor guard
// looks at it only after this many shapes and this much time since its last look.
constexpr int kShapesPerCursorCheck = 64;
constexpr qint64 kCursorCheckMilliseconds = 2;

constexpr uint32_t kCrossOnBothShapes = kCrossInsideFirst | kCrossInsideSecond;

bool IsNear(CViewProxy& proxy, const CCadShape& shape, const CFloatPoint& point) {
    return shape.HitTest(proxy, point, kNearPixelDiagonals * proxy.GetPixelDiagonal()) != 0;
}

// Where a search about point can find anything: the squares in which points are taken and
// the reach within which a shape is near.
CFloatRect SearchReach(CViewProxy& proxy, const CFloatPoint& point) {
    CFloatRect reach =
        proxy.PixelSquareAround(point, std::max(kPointSearchPixels, kOutlineSearchPixels) + 1);
    const double near = (kNearPixelDiagonals + 1) * proxy.GetPixelDiagonal();
    reach |= CFloatRect(point.x - near, point.y + near, point.x + near, point.y - near);
    return reach;
}

bool IsCrossingTaken(const CPointFlag& crossing, const CFloatRect& square, CrossingScope scope) {
    return square.PtInRect(crossing.point) &&
           (scope == CrossingScope::All ||
            (crossing.flags & kCrossOnBothShapes) == kCrossOnBothShapes);
}

// Ends a search once the screen pointer has left where the search began, so that snapping
// never lags behind the mouse.
class CursorGuard {
public:
    CursorGuard() {
        const QPoint cursor = QCursor::pos();
        SaveCursorPos(cursor.x(), cursor.y());
        m_sinceLook.start();
    }

    // Asked once for every shape the search visits; false from the first look that finds the
    // pointer gone.
    bool IsPointerNear() {
        if (!m_near || ++m_shapesSinceLook < kShapesPerCursorCheck)
            return m_near;
        m_shapesSinceLook = 0;
        if (m_sinceLook.elapsed() < kCursorCheckMilliseconds)
            return true;
        m_sinceLook.restart();
        const QPoint cursor = QCursor::pos();
        m_near = IsCursorNearSaved(cursor.x(), cursor.y());
        return m_near;
    }

private:
    QElapsedTimer m_sinceLook;
    int m_shapesSinceLook = 0;
    bool m_near = true;
};

// Visits the shape lists of the page a search covers, in search order: the current sheet,
// then (AllSheets) the other sheets that are snap targets; in each, the current layer's list,
// then (AllLayers) the lists of the other shown layers. Of each list visit gets the shapes
// that may lie within reach, in drawing order; it answers false to end the search. The walk
// answers false when it was ended.
template <class Visit>
bool ForEachSearchedList(CCadDocument* document, const CCadPage& page, const CFloatRect& reach,
                         SheetScope sheets, LayerScope layers, Visit&& visit) {
    CCadSheet* currentSheet = page.GetCurrentSheet();
    CCadLayer* currentLayer = page.GetCurrentLayer();
    std::vector<CCadShape*> shapes;
    const auto visitList = [&](const CCadSheet& sheet, const CCadLayer* layer) {
        const CObjectPtr<CShapeList> list = sheet.GetShapeList(layer);
        if (!list)
            return true;
        list->CollectShapesMeeting(document, reach, shapes);
        return visit(std::span<CCadShape* const>(shapes));
    };
    const auto visitSheet = [&](const CCadSheet& sheet) {
        if (currentLayer && !visitList(sheet, currentLayer))
            return false;
        if (layers == LayerScope::CurrentOnly)
            return true;
        for (CCadLayer* layer = page.GetFirstLayer(); layer; layer = layer->GetNext()) {
            if (layer != currentLayer && (layer->GetFlag() & LAYER_SHOW) &&
                !visitList(sheet, layer))
                return false;
        }
        return true;
    };
    if (currentSheet && !visitSheet(*currentSheet))
        return false;
    if (sheets == SheetScope::CurrentOnly)
        return true;
    for (CCadSheet* sheet = page.GetFirstSheet(); sheet; sheet = sheet->GetNext()) {
        if (sheet != currentSheet && (sheet->GetFlag() & SHEET_SNAP) && !visitSheet(*sheet))
            return false;
    }
    return true;
}

// The nearest snap point over every list searched. The best distance carries from list to
// list, and a point replaces the best one only when it is strictly nearer, so of equally near
// points the first found stays.
class NearestPointSearch {
public:
    NearestPointSearch(CViewProxy& proxy, CSnapPoint& snap, const CFloatPoint& point,
                       uint32_t kinds)
        : m_proxy(proxy), m_snap(snap), m_point(point), m_kinds(kinds),
          m_square(proxy.PixelSquareAround(point, kPointSearchPixels)),
          m_crossingKind(kSnapCross | (kinds & kSnapExtendedCrossing)),
          m_crossingScope((kinds & kSnapExtendedCrossing) ? CrossingScope::All
                                                          : CrossingScope::OnBothShapes) {}

    // Top shape first. Each shape offers its own snap points; with crossings wanted, a shape
    // near the pointer is also crossed with every near shape below it in the list. False
    // when the pointer moved on.
    bool SearchList(std::span<CCadShape* const> shapes) {
        if ((m_kinds & kSnapCross) && !CollectNearShapes(shapes))
            return false;
        size_t nextNear = 0;
        for (CCadShape* shape : TopFirst(shapes)) {
            if (!m_guard.IsPointerNear())
                return false;
            m_bestDistance =
                shape->FindSnapPoint(m_proxy, m_snap, m_point, m_square, m_kinds, m_bestDistance);
            if (nextNear < m_nearShapes.size() && m_nearShapes[nextNear] == shape) {
                ++nextNear;
                if (!SearchCrossings(*shape, std::span(m_nearShapes).subspan(nextNear)))
                    return false;
            }
        }
        return true;
    }

    bool Found() const { return m_bestDistance < kNothingFound; }

private:
    static constexpr double kNothingFound = std::numeric_limits<double>::max();

    // The list's shapes near the pointer, top first. Found once per list rather than again
    // for every shape above them, which would make a crowded list quadratic.
    bool CollectNearShapes(std::span<CCadShape* const> shapes) {
        m_nearShapes.clear();
        for (CCadShape* shape : TopFirst(shapes)) {
            if (!m_guard.IsPointerNear())
                return false;
            if (IsNear(m_proxy, *shape, m_point))
                m_nearShapes.push_back(shape);
        }
        return true;
    }

    bool SearchCrossings(CCadShape& shape, std::span<CCadShape* const> nearShapesBelow) {
        for (CCadShape* other : nearShapesBelow) {
            if (!m_guard.IsPointerNear())
                return false;
            m_crossings.RemoveAll();
            GetCrossPoint(&shape, other, m_crossings);
            for (int index = 0; index < m_crossings.GetCount(); ++index) {
                CPointFlag crossing;
                m_crossings.GetAt(index, crossing);
                if (IsCrossingTaken(crossing, m_square, m_crossingScope))
                    TakeCrossing(crossing.point, shape, *other);
            }
        }
        return true;
    }

    void TakeCrossing(const CFloatPoint& crossing, CCadShape& shape, CCadShape& other) {
        const double distance = (crossing - m_point).Length();
        if (!(m_bestDistance > distance))
            return;
        m_snap = CSnapPoint(crossing, m_crossingKind, &shape);
        m_snap.secondShape = &other;
        m_bestDistance = distance;
    }

    CViewProxy& m_proxy;
    CSnapPoint& m_snap;
    const CFloatPoint m_point;
    const uint32_t m_kinds;
    const CFloatRect m_square;
    const uint32_t m_crossingKind;
    const CrossingScope m_crossingScope;
    double m_bestDistance = kNothingFound;
    CursorGuard m_guard;
    std::vector<CCadShape*> m_nearShapes;
    CPointFlagArray m_crossings;
};

// The crossing of shape and other nearest to point among those taken; false when none is.
bool FindNearestCrossing(CCadShape& shape, CCadShape& other, const CFloatPoint& point,
                         const CFloatRect& square, CrossingScope scope, CFloatPoint& nearest) {
    CPointFlagArray crossings;
    GetCrossPoint(&shape, &other, crossings);
    double nearestDistance = std::numeric_limits<double>::max();
    for (int index = 0; index < crossings.GetCount(); ++index) {
        CPointFlag crossing;
        crossings.GetAt(index, crossing);
        const double distance = (crossing.point - point).Length();
        if (IsCrossingTaken(crossing, square, scope) && nearestDistance > distance) {
            nearest = crossing.point;
            nearestDistance = distance;
        }
    }
    return nearestDistance < std::numeric_limits<double>::max();
}

} // namespace

int CBrivelDoc::SnapToPoint(CViewProxy& proxy, CSnapPoint& snap, const CFloatPoint& point,
                            uint32_t kinds, SheetScope sheets, LayerScope layers) {
    if (!m_currentPage)
        return 0;
    NearestPointSearch search(proxy, snap, point, kinds);
    ForEachSearchedList(
        this, *m_currentPage, SearchReach(proxy, point), sheets, layers,
        [&](std::span<CCadShape* const> shapes) { return search.SearchList(shapes); });
    return search.Found() ? 1 : 0;
}

// The first hit in search order wins, not the nearest: the shape drawn on top is the one the
// user sees under the pointer.
int CBrivelDoc::SnapToSurface(CViewProxy& proxy, CSnapPoint& snap, const CFloatPoint& point,
                              int queryFlags, SheetScope sheets, LayerScope layers) {
    if (!m_currentPage)
        return 0;
    const CFloatRect square = proxy.PixelSquareAround(point, kOutlineSearchPixels);
    CursorGuard guard;
    bool found = false;
    ForEachSearchedList(this, *m_currentPage, SearchReach(proxy, point), sheets, layers,
                        [&](std::span<CCadShape* const> shapes) {
                            for (CCadShape* shape : TopFirst(shapes)) {
                                if (!guard.IsPointerNear())
                                    return false;
                                if (!IsNear(proxy, *shape, point))
                                    continue;
                                CFloatPoint onOutline = point;
                                // A point off the shape (kind 0) is no answer: a shape further down
                                // may have one.
                                const uint32_t kind =
                                    shape->GetPerpPoint(this, point, onOutline, queryFlags);
                                if (kind != 0 && square.PtInRect(onOutline)) {
                                    snap = CSnapPoint(onOutline, kind, shape);
                                    found = true;
                                    return false;
                                }
                            }
                            return true;
                        });
    return found ? 1 : 0;
}

int CBrivelDoc::SnapToCrossingWith(CViewProxy& proxy, CCadShape& shape, CSnapPoint& snap,
                                   const CFloatPoint& point, CrossingScope crossings,
                                   SheetScope sheets, LayerScope layers) {
    if (!m_currentPage)
        return 0;
    const CFloatRect square = proxy.PixelSquareAround(point, kOutlineSearchPixels);
    CursorGuard guard;
    bool found = false;
    ForEachSearchedList(
        this, *m_currentPage, SearchReach(proxy, point), sheets, layers,
        [&](std::span<CCadShape* const> shapes) {
            for (CCadShape* other : TopFirst(shapes)) {
                if (!guard.IsPointerNear())
                    return false;
                // A shape edited in place is in the drawing too; its crossings with itself are
                // its own vertices and overlaps, not crossings with another shape.
                if (other == &shape || !IsNear(proxy, *other, point))
                    continue;
                CFloatPoint crossing;
                if (FindNearestCrossing(shape, *other, point, square, crossings, crossing)) {
                    snap = CSnapPoint(crossing, kSnapOnOutline, other);
                    found = true;
                    return false;
                }
            }
            return true;
        });
    return found ? 1 : 0;
}
