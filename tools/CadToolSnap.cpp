// Snapping: how a pointer position becomes the paper point a tool works with. The searches run
// in a fixed order, each only while nothing earlier has snapped: the shapes' own points, their
// outlines (or the crossings with the tool's guide shape or angle ray), the grid, then the
// angle steps seen from the base point; none runs while the user has suspended snapping. The
// tool's own constraint comes last.

#include "tools/CadTool.h"
#include "tools/ToolSnap.h"

#include "core/Arrays.h"
#include "core/CadDocument.h"
#include "core/CadGrid.h"
#include "core/CrossPoint.h"
#include "core/FloatCompare.h"
#include "core/Geometry.h"
#include "core/OptionManager.h"
#include "core/SnapPoint.h"
#include "core/ToolServices.h"
#include "core/ViewProxy.h"
#include "platform/Dc.h"
#include "shapes/LineShape.h"

#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

namespace {

// The bit of the option "OTHERSHEET" that hides the other sheets; hidden sheets are never
// snapped to.
constexpr int kOtherSheetHiddenBit = 0x1;

double g_snapAngleDegrees = 0;

// The searches' reach: other sheets when "OTHERSHEET" asks for them and does not hide them,
// other layers when SnapOtherLayers allows it.
SnapReach ToolSnapReach() {
    const int otherSheet = GetOptionManager().otherSheet;
    const bool allSheets = (otherSheet & kSnapToOthersBit) && !(otherSheet & kOtherSheetHiddenBit);
    return {allSheets ? SheetScope::AllSheets : SheetScope::CurrentOnly,
            CCadTool::SnapOtherLayers() ? LayerScope::AllLayers : LayerScope::CurrentOnly};
}

CrossingScope CrossingScopeOfMode(int mode) {
    return (mode & kSnapExtendedCrossing) ? CrossingScope::All : CrossingScope::OnBothShapes;
}

// The point at distance 1 from origin in the direction angle (radians).
CFloatPoint PointInDirection(const CFloatPoint& origin, double angle) {
    return origin + CFloatPoint(std::cos(angle), std::sin(angle));
}

CObjectPtr<CCadShape> MakeLine(const CFloatPoint& from, const CFloatPoint& to) {
    CObjectPtr<CLineShape> line(new CLineShape);
    line->SetPoint(0, from);
    line->SetPoint(1, to);
    return CObjectPtr<CCadShape>(line.Get());
}

// The crossing of shape with the line through a and b nearest to point among those on the
// shape and inside square.
std::optional<CFloatPoint> NearestCrossingOnShape(CCadShape& shape, const CFloatPoint& a,
                                                  const CFloatPoint& b, const CFloatPoint& point,
                                                  const CFloatRect& square) {
    const CObjectPtr<CCadShape> line = MakeLine(a, b);
    CPointFlagArray crossings;
    GetCrossPoint(&shape, line.Get(), crossings);
    std::optional<CFloatPoint> nearest;
    double nearestDistance = std::numeric_limits<double>::max();
    for (int index = 0; index < crossings.GetCount(); ++index) {
        CPointFlag crossing;
        crossings.GetAt(index, crossing);
        const double distance = (crossing.point - point).Length();
        if ((crossing.flags & kCrossInsideFirst) && square.PtInRect(crossing.point) &&
            distance < nearestDistance) {
            nearest = crossing.point;
            nearestDistance = distance;
        }
    }
    return nearest;
}

// How the angle step ended.
enum class AngleSnap { None, OnRay, OnGuideShape };

// One run of the snap searches for one pointer position. Each stage answers true when it
// snapped; it then has made its result the global snap point and the run's point.
class SnapRun {
public:
    SnapRun(CCadTool& tool, CViewProxy& proxy, const plat::Dc* dc, const CFloatPoint& point)
        : m_tool(tool), m_proxy(proxy), m_dc(dc), m_document(proxy.GetDocument()),
          m_mode(CCadTool::GetSnapMode()), m_reach(ToolSnapReach()), m_point(point) {
        CCadTool::GetSnapPoint() = CSnapPoint(point, 0, nullptr);
    }

    const CFloatPoint& Point() const { return m_point; }

    // End points, midpoints, centres and crossings of the shapes, the nearest within reach.
    bool SnapToShapePoints() {
        if (!Searches() || !(m_mode & ~(kSnapGrid | kSnapOnOutline)))
            return false;
        CSnapPoint result;
        return m_document->SnapToPoint(m_proxy, result, m_point, m_mode & ~kSnapGrid,
                                       m_reach.sheets, m_reach.layers) &&
               Take(result);
    }

    // With a tool guide shape, only its crossings with the drawing count. Without one, the
    // crossings of the angle ray with the drawing, then any point on a shape's outline.
    bool SnapToOutlines() {
        if (!Searches() || !(m_mode & kSnapOnOutline))
            return false;
        if (CCadShape* guide = GuideShape()) {
            CSnapPoint result;
            return m_document->SnapToCrossingWith(m_proxy, *guide, result, m_point,
                                                  CrossingScopeOfMode(m_mode), m_reach.sheets,
                                                  m_reach.layers) &&
                   Take(result);
        }
        return SnapAngleRayToDrawing() || SnapToSurface();
    }

    // Drawing mode only: picking must reach the shapes under the pointer, not grid nodes.
    bool SnapToGrid() {
        if (!Searches() || !(m_mode & kSnapGrid) || m_tool.GetSelectMode())
            return false;
        CFloatPoint node = m_point;
        return m_document->GetGrid().SnapPoint(m_proxy, node) &&
               Take(CSnapPoint(node, kSnapGrid, nullptr));
    }

    // Onto the crossing of the angle ray with the tool's guide shape, else onto the ray.
    AngleSnap SnapToAngleStep() {
        double angle = 0;
        if (!Searches() || !m_tool.SnapAngle(m_document, m_point, angle))
            return AngleSnap::None;
        CCadTool::SetSnapAngleDegrees(RadToDeg(angle));
        const CFloatPoint& base = m_tool.GetBasePoint();
        const CFloatPoint rayPoint = PointInDirection(base, angle);
        const CFloatRect square = m_proxy.PixelSquareAround(m_point, kAngleSnapReachPixels);
        if (CCadShape* guide = GuideShape()) {
            if (const auto crossing =
                    NearestCrossingOnShape(*guide, base, rayPoint, m_point, square)) {
                TakeAngleSnap(*crossing);
                return AngleSnap::OnGuideShape;
            }
        }
        CFloatPoint foot;
        if (!PerpPoint(base, rayPoint, m_point, foot) || !square.PtInRect(foot))
            return AngleSnap::None;
        TakeAngleSnap(foot);
        return AngleSnap::OnRay;
    }

private:
    // A drawing to search, and snapping not suspended by the user.
    bool Searches() const { return m_document && !m_document->IsSnapSuspended(); }

    bool Take(const CSnapPoint& result) {
        if (result.kind == 0)
            return false;
        CCadTool::GetSnapPoint() = result;
        m_point = result.position;
        return true;
    }

    bool SnapAngleRayToDrawing() {
        double angle = 0;
        if (!m_tool.SnapAngle(m_document, m_point, angle))
            return false;
        const CFloatPoint& base = m_tool.GetBasePoint();
        const CObjectPtr<CCadShape> ray = MakeLine(base, PointInDirection(base, angle));
        CSnapPoint result;
        // The ray is one millimetre long: its crossings lie on its extension.
        if (!m_document->SnapToCrossingWith(m_proxy, *ray, result, m_point, CrossingScope::All,
                                            m_reach.sheets, m_reach.layers) ||
            result.kind == 0)
            return false;
        result.kind |= kSnapAngle;
        CCadTool::SetSnapAngleDegrees(RadToDeg(angle));
        return Take(result);
    }

    bool SnapToSurface() {
        CSnapPoint result;
        return m_document->SnapToSurface(m_proxy, result, m_point,
                                         static_cast<int>(m_mode & kSnapExtendedCrossing),
                                         m_reach.sheets, m_reach.layers) &&
               Take(result);
    }

    void TakeAngleSnap(const CFloatPoint& point) {
        Take(CSnapPoint(point, kSnapAngle, nullptr));
        m_tool.SetAngleGuideEnd(AngleGuideEnd(m_tool.GetBasePoint(), point, WindowCorners()));
    }

    // The view's client rectangle in paper mm; four times the pointer's point for a view
    // without a window, which leaves the guide end at the point.
    std::array<CFloatPoint, 4> WindowCorners() const {
        const CProxyOwner* owner = m_proxy.GetOwner();
        const QSize size = owner ? owner->GetClientSize() : QSize();
        if (size.isEmpty())
            return {m_point, m_point, m_point, m_point};
        const QPoint device[] = {
            {0, 0}, {size.width(), 0}, {size.width(), size.height()}, {0, size.height()}};
        std::array<CFloatPoint, 4> corners;
        for (size_t i = 0; i < corners.size(); ++i)
            corners[i] = m_proxy.LPToPaper(m_dc ? m_dc->DPtoLP(device[i]) : device[i]);
        return corners;
    }

    // The tool is asked once per run; the shape lives as long as the run.
    CCadShape* GuideShape() {
        if (!m_guideAsked) {
            m_guide = m_tool.GetSnapShape(m_document);
            m_guideAsked = true;
        }
        return m_guide.Get();
    }

    CCadTool& m_tool;
    CViewProxy& m_proxy;
    const plat::Dc* m_dc;
    CCadDocument* m_document;
    const int m_mode;
    const SnapReach m_reach;
    CFloatPoint m_point;
    bool m_guideAsked = false;
    CObjectPtr<CCadShape> m_guide;
};

} // namespace

double RoundDirectionToStep(const CFloatPoint& vector, double stepDegrees) {
    double direction = std::atan2(vector.y, vector.x);
    if (direction < 0)
        direction += 2 * std::numbers::pi;
    const double step = DegToRad(stepDegrees);
    return std::round(direction / step) * step;
}

CFloatPoint AngleGuideEnd(const CFloatPoint& base, const CFloatPoint& point,
                          std::span<const CFloatPoint, 4> windowCorners) {
    CFloatPoint end = point;
    double endDistance = std::numeric_limits<double>::max();
    for (size_t i = 0; i < windowCorners.size(); ++i) {
        CFloatPoint crossing;
        if (!CrossLinePoint(windowCorners[i], windowCorners[(i + 1) % windowCorners.size()], base,
                            point, crossing) ||
            DotProduct(crossing - base, point - base) < 0)
            continue;
        const double distance = (crossing - point).Length();
        if (distance < endDistance) {
            end = crossing;
            endDistance = distance;
        }
    }
    return end;
}

// A snap that stops on the tool's guide shape already satisfies the tool, so its constraint
// does not run; any other result passes through ConstrainPoint, and a point that the
// constraint moves keeps the kind it snapped with.
uint32_t CCadTool::SnapToWorld(CViewProxy& proxy, plat::Dc* dc, int x, int y, CFloatPoint& point,
                               unsigned keyFlags) {
    const QPoint logical = dc ? dc->DPtoLP(QPoint(x, y)) : QPoint(x, y);
    SnapRun run(*this, proxy, dc, proxy.LPToPaper(logical));
    const bool snapped = run.SnapToShapePoints() || run.SnapToOutlines() || run.SnapToGrid();
    if (!snapped && run.SnapToAngleStep() == AngleSnap::OnGuideShape) {
        point = run.Point();
        return kSnapAngle;
    }
    point = run.Point();
    const CSnapPoint beforeConstraint = GetSnapPoint();
    ConstrainPoint(proxy, point, keyFlags);
    if (beforeConstraint.kind != 0 && FloatEq((point - beforeConstraint.position).Length(), 0))
        GetSnapPoint() = beforeConstraint;
    else
        GetSnapPoint().position = point;
    return GetSnapPoint().kind;
}

int CCadTool::SnapAngle(CCadDocument* document, const CFloatPoint& point, double& angle) {
    const double step = GetOptionManager().snapAngleBase;
    if (!(GetSnapMode() & kSnapAngle) || GetSelectMode() || FloatEq(step, 0) ||
        GetStepCount() <= 0 || FloatEq((point - m_basePoint).Length(), 0))
        return 0;
    angle = RoundDirectionToStep(point - m_basePoint, step);
    return 1;
}

CObjectPtr<CCadShape> CCadTool::GetSnapShape(CCadDocument* document) {
    return {};
}

void CCadTool::ConstrainPoint(CViewProxy& proxy, CFloatPoint& point, unsigned keyFlags) {}

void CCadTool::SetBasePoint(const CFloatPoint& point) {
    m_basePoint = point;
}

CSnapPoint& CCadTool::GetSnapPoint() {
    return GetLastSnapPoint();
}

int CCadTool::GetSnapMode() {
    return GetOptionManager().snapFlag;
}

void CCadTool::SetSnapMode(int mode) {
    GetOptionManager().snapFlag = mode;
}

int CCadTool::IsGridSnap() {
    return (GetSnapMode() & kSnapGrid) ? 1 : 0;
}

double CCadTool::GetSnapAngleDegrees() {
    return g_snapAngleDegrees;
}

void CCadTool::SetSnapAngleDegrees(double degrees) {
    g_snapAngleDegrees = degrees;
}
