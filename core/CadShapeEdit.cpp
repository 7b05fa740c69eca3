// The geometric side of the shape base: snapping, handles, hit testing, drawing entry points,
// the intersection test and the conversion of arrowheads into shapes.

#include "core/Arrays.h"
#include "core/CadShape.h"
#include "core/CrossPoint.h"
#include "core/FloatCompare.h"
#include "core/PaperPicture.h"
#include "core/SnapPoint.h"
#include "core/ViewProxy.h"
#include "platform/Dc.h"
#include "platform/InkedPixels.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace {

ArrowExplodeFunction g_arrowExplodeFunction = nullptr;

// Where handle i sits on the bounding rectangle: x = left wx + right (1 - wx), y = top wy +
// bottom (1 - wy).
struct HandleWeights {
    double wx;
    double wy;
};
constexpr HandleWeights kBoxHandleWeights[kBoxHandleCount] = {
    {1, 1}, {0, 1}, {0, 0}, {1, 0}, {0.5, 1}, {0, 0.5}, {0.5, 0}, {1, 0.5},
};
// The handle that takes a handle's place when the box flips.
constexpr int kHandleFlippedInX[kBoxHandleCount] = {1, 0, 3, 2, 4, 7, 6, 5};
constexpr int kHandleFlippedInY[kBoxHandleCount] = {3, 2, 1, 0, 6, 5, 4, 7};

// The largest pixel tolerance HitTestPixel draws for; beyond it the image would be huge.
constexpr int kMaxHitTestPixels = 1024;

bool IsBoxHandle(int index) {
    return index >= 0 && index < kBoxHandleCount;
}

// The paper length of one logical unit of the proxy's view.
double PaperPerPixel(const CViewProxy& proxy) {
    return std::abs(proxy.LPToPaper(QPoint(1, 0)).x - proxy.LPToPaper(QPoint(0, 0)).x);
}

} // namespace

void SetArrowExplodeFunction(ArrowExplodeFunction function) {
    g_arrowExplodeFunction = function;
}

ArrowExplodeFunction GetArrowExplodeFunction() {
    return g_arrowExplodeFunction;
}

int CCadShape::IntersectsShape(CCadDocument* document, CCadShape& other) {
    return ShapesIntersect(document, *this, other);
}

double CCadShape::FindSnapPoint(CViewProxy& proxy, CSnapPoint& best, const CFloatPoint& from,
                                const CFloatRect& searchRect, uint32_t kindMask,
                                double bestDistance) {
    CCadDocument* document = proxy.GetDocument();
    // An overlap that is exactly the all-zero rectangle counts as none, so a shape collapsed
    // onto the origin offers no snap points; drawings rely on that behaviour staying.
    if ((GetBoundRect(document) & searchRect).IsRectNull())
        return bestDistance;
    const int count = GetSnapCount(document);
    for (int index = 0; index < count; ++index) {
        CFloatPoint point;
        const uint32_t kind = GetSnapPoint(document, index, point);
        if (!(kind & kindMask) || !searchRect.PtInRect(point))
            continue;
        const double distance = (point - from).Length();
        if (bestDistance > distance) {
            best = CSnapPoint(point, kind, this);
            bestDistance = distance;
        }
    }
    return bestDistance;
}

uint32_t CCadShape::GetPerpPoint(CCadDocument* document, const CFloatPoint& from,
                                 CFloatPoint& point, int queryFlags) const {
    return 0;
}

int CCadShape::GetHandleCount() const {
    return kBoxHandleCount;
}

int CCadShape::GetHandlePoint(CCadDocument* document, int index, CFloatPoint& point) const {
    if (index < 0 || index >= GetHandleCount() || !IsBoxHandle(index))
        return 0;
    const CFloatRect box = GetBoundRect(document);
    const HandleWeights& weights = kBoxHandleWeights[index];
    point = {box.left * weights.wx + box.right * (1 - weights.wx),
             box.top * weights.wy + box.bottom * (1 - weights.wy)};
    return 1;
}

void CCadShape::DragHandle(CCadDocument* document, int& index, const CFloatPoint& point,
                           AspectMode aspect) {
    if (index < 0 || index >= GetHandleCount() || !IsBoxHandle(index))
        return;
    InvalidateCache();
    const CFloatRect box = GetBoundRect(document);
    const HandleWeights& weights = kBoxHandleWeights[index];
    const CFloatPoint anchor(box.left * (1 - weights.wx) + box.right * weights.wx,
                             box.top * (1 - weights.wy) + box.bottom * weights.wy);
    const double width = box.right - box.left;
    const double height = box.top - box.bottom;
    double rx = 1;
    double ry = 1;
    double dx = 0;
    double dy = 0;
    if (weights.wx != 0.5 && !FloatEq(width, 0)) {
        dx = (1 - 2 * weights.wx) * (point.x - anchor.x);
        rx = dx / width;
    }
    if (weights.wy != 0.5 && !FloatEq(height, 0)) {
        dy = (1 - 2 * weights.wy) * (point.y - anchor.y);
        ry = -dy / height;
    }
    if (aspect == AspectMode::Keep) {
        if (std::abs(dy) > std::abs(dx))
            rx = ry;
        else
            ry = rx;
    }
    if (FloatEq(rx, 0) || FloatEq(ry, 0))
        return;
    Scale(anchor, rx, ry);
    if (rx < 0)
        index = kHandleFlippedInX[index];
    if (ry < 0)
        index = kHandleFlippedInY[index];
}

int CCadShape::HitTest(CViewProxy& proxy, const CFloatPoint& point, double tolerance) const {
    CFloatRect square;
    square.SetAroundPoint(point, tolerance, tolerance);
    // As for snapping, an overlap that is exactly the all-zero rectangle is no hit.
    return (square & GetDrawRect(proxy.GetDocument())).IsRectNull() ? 0 : 1;
}

int CCadShape::HitTestPixel(CViewProxy& proxy, int x, int y, int tolerancePixels) const {
    const CFloatPoint paperPoint = proxy.LPToPaper(QPoint(x, y));
    if (!HitTest(proxy, paperPoint, tolerancePixels * PaperPerPixel(proxy)))
        return 0;
    const int tolerance = std::min(tolerancePixels, kMaxHitTestPixels);
    if (tolerance <= 0)
        return 0;
    // The hit image is ink on white paper on either background, so a pick does not depend on
    // the display mode, whatever colour a shape draws its hit image in.
    const QImage image = DrawPaperPicture(QSize(2 * tolerance, 2 * tolerance), [&](plat::Dc& dc) {
        dc.SetWindowOrg(x - tolerance, y - tolerance);
        DrawForHitTest(proxy, dc);
    });
    // Any pixel the shape changed, also the faint ones of a smooth edge: a small text may
    // have no pixel of full ink, and a click on what the screen shows of it must still hit.
    return !image.isNull() && plat::HasInkedPixel(image, kPaperPictureWhite) ? 1 : 0;
}

plat::PixelRect CCadShape::GetDrawPixelRect(const CViewProxy& proxy) const {
    const plat::PixelRect rect = Normalized(proxy.PaperToLPRect(GetDrawRect(proxy.GetDocument())));
    return {rect.left - 1, rect.top - 1, rect.right + 1, rect.bottom + 1};
}

int CCadShape::Draw(CViewProxy& proxy, plat::Dc& dc, DrawMode mode) const {
    if (!dc.IsValid() || !dc.RectVisible(GetDrawPixelRect(proxy)))
        return 0;
    return mode == DrawMode::Greyed ? DrawGreyed(proxy, dc) : DrawShape(proxy, dc);
}

int CCadShape::DrawGreyed(CViewProxy& proxy, plat::Dc& dc) const {
    return 0;
}

void CCadShape::InvalidateView(CViewProxy& proxy) const {
    proxy.InvalidatePaperRect(GetDrawRect(proxy.GetDocument()));
}

void CCadShape::ChangePaperScale(const CFloatPoint& origin, double rx, double ry) {
    Scale(origin, rx, ry);
}

int CCadShape::ExplodeStartArrow(CCadDocument* document, CShapeArray& target, int flags,
                                 CCadShape& line, const CFloatPoint& tip,
                                 const CFloatPoint& direction) const {
    return ExplodeArrow(ArrowEnd::Start, document, target, flags, line, tip, direction);
}

int CCadShape::ExplodeEndArrow(CCadDocument* document, CShapeArray& target, int flags,
                               CCadShape& line, const CFloatPoint& tip,
                               const CFloatPoint& direction) const {
    return ExplodeArrow(ArrowEnd::End, document, target, flags, line, tip, direction);
}

int CCadShape::ExplodeArrow(ArrowEnd end, CCadDocument* document, CShapeArray& target, int flags,
                            CCadShape& line, const CFloatPoint& tip,
                            const CFloatPoint& direction) const {
    const bool start = end == ArrowEnd::Start;
    int kind = 0;
    double size = 0;
    if (start) {
        GetStartArrowType(kind);
        GetStartArrowSize(size);
    } else {
        GetEndArrowType(kind);
        GetEndArrowSize(size);
    }
    const auto giveLineArrow = [&](int lineKind, double lineSize) {
        if (start) {
            line.SetStartArrowType(lineKind);
            line.SetStartArrowSize(lineSize);
        } else {
            line.SetEndArrowType(lineKind);
            line.SetEndArrowSize(lineSize);
        }
    };
    // Without the arrow styles an arrowhead cannot become shapes; keeping it on the line
    // loses nothing.
    if ((flags & kExplodeKeepArrows) || (kind != 0 && !g_arrowExplodeFunction)) {
        giveLineArrow(kind, size);
        return 0;
    }
    if (kind == 0)
        return 0;
    // The arrowhead becomes shapes, so the line keeps none; its size no longer matters.
    giveLineArrow(0, size);
    double lineWidth = 0;
    int lineColor = 0;
    GetLineWidth(lineWidth);
    GetLineColor(lineColor);
    return g_arrowExplodeFunction(document, target, flags, kind, tip, (direction - tip).GetAngle(),
                                  size, lineWidth, lineColor);
}

int CCadShape::ShapesIntersect(CCadDocument* document, CCadShape& a, CCadShape& b) {
    const CFloatRect boxA = a.GetBoundRect(document);
    const CFloatRect boxB = b.GetBoundRect(document);
    if (!(boxA & boxB).IsRectNull()) {
        CPointFlagArray crossings;
        GetCrossPoint(&a, &b, crossings);
        for (int i = 0; i < crossings.GetCount(); ++i) {
            CPointFlag crossing;
            if (crossings.GetAt(i, crossing) && crossing.flags == kCrossProper)
                return 1;
        }
    }
    return boxB.ContainsRect(boxA) ? 1 : 0;
}
