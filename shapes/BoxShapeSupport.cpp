/*
 * Turns a corner with a signed width and height into a normalised rectangle and does the shared
 * geometry, drawing and text storage on it. BoxFromCorner makes the rectangle that the snap, hit,
 * intersection and grey drawing functions take. Scaling and the text keys work on the raw corner
 * and size instead, so a negative width or height survives them. Nothing is kept between calls.
 */
#include "shapes/BoxShapeSupport.h"

#include "core/CadDocument.h"
#include "core/CadShape.h"
#include "core/DispColorManager.h"
#include "core/SnapPoint.h"
#include "core/TextArchive.h"
#include "core/ViewProxy.h"
#include "platform/Dc.h"
#include "shapes/CircleShape.h"
#include "shapes/PolygonShape.h"
#include "shapes/ShapeArchiveHelpers.h"

#include <algorithm>
#include <iterator>

namespace {

// A snap point of the box: x = left wx + right (1 - wx), y = top wy + bottom (1 - wy).
struct SnapPlace {
    double wx;
    double wy;
    std::uint32_t kind;
};
// The order fixes the index of each snap point: corners 0 to 3, edge middles 4 to 7, centre 8.
// Index 4, {0.5, 1}, on a box with left 10, right 30 and top 20 gives (20, 20), the middle of the
// top edge.
constexpr SnapPlace kSnapPlaces[] = {
    {1, 1, kSnapEndPoint},   {0, 1, kSnapEndPoint},   {0, 0, kSnapEndPoint},
    {1, 0, kSnapEndPoint},   {0.5, 1, kSnapMidPoint}, {0, 0.5, kSnapMidPoint},
    {0.5, 0, kSnapMidPoint}, {1, 0.5, kSnapMidPoint}, {0.5, 0.5, kSnapCenter},
};
// GetBoxSnapPoint checks its index against kBoxSnapCount, so the table must have exactly that many
// rows.
static_assert(std::size(kSnapPlaces) == kBoxSnapCount);

} // namespace

CFloatRect BoxFromCorner(const CFloatPoint& p0, double width, double height) {
    CFloatRect rect;
    rect.SetFromCorners(p0, p0 + CFloatPoint(width, height));
    // With p0.x 10 and width -4 the corners lie at 10 and 6; this puts the smaller on the left.
    rect.Normalize();
    return rect;
}

uint32_t GetBoxSnapPoint(const CFloatRect& box, int index, CFloatPoint& point) {
    // point is left untouched here, so a caller must look at the answer before using it.
    if (index < 0 || index >= kBoxSnapCount)
        return 0;
    const SnapPlace& place = kSnapPlaces[index];
    point = {box.left * place.wx + box.right * (1 - place.wx),
             box.top * place.wy + box.bottom * (1 - place.wy)};
    return place.kind;
}

int HitTestBoxPixel(CViewProxy& proxy, const CFloatRect& box, int x, int y, int tolerancePixels) {
    // The comparisons below need left <= right and top <= bottom, which a conversion from y-up
    // paper need not give.
    const plat::PixelRect pixels = plat::Normalized(proxy.PaperToLPRect(box));
    const int t = std::max(tolerancePixels, 0);
    // For pixels 100 to 200 across and a tolerance of 3, x hits from 96 to 204.
    return x + t >= pixels.left - 1 && x - t <= pixels.right + 1 && y + t >= pixels.top - 1 &&
                   y - t <= pixels.bottom + 1
               ? 1
               : 0;
}

int BoxIntersectsShape(CCadDocument* document, const CFloatRect& box, CCadShape& other) {
    CObjectPtr<CPolygonShape> outline(new CPolygonShape);
    for (const CFloatPoint& corner :
         {CFloatPoint(box.left, box.top), CFloatPoint(box.left, box.bottom),
          CFloatPoint(box.right, box.bottom), CFloatPoint(box.right, box.top)})
        outline->AddVertex(corner);
    // Closes the outline with the edge from the last corner back to the first, the top one.
    outline->SetLoop(1);
    return CCadShape::ShapesIntersect(document, *outline, other);
}

void DrawBoxWithDiagonals(plat::Dc& dc, const plat::PixelRect& box) {
    dc.Rectangle(box);
    dc.MoveTo(box.left, box.top);
    dc.LineTo(box.right, box.bottom);
    dc.MoveTo(box.left, box.bottom);
    dc.LineTo(box.right, box.top);
}

int DrawBoxGreyed(CViewProxy& proxy, plat::Dc& dc, const CFloatRect& box) {
    const plat::COLORREF grey = CDispColorManager::GetGrayColor();
    const plat::Pen oldPen = dc.SelectPen({plat::PS_SOLID, 1, grey});
    const plat::Brush oldBrush = dc.SelectBrush({plat::BS_HATCHED, grey, plat::HS_BDIAGONAL});
    dc.Rectangle(plat::Normalized(proxy.PaperToLPRect(box)));
    dc.SelectPen(oldPen);
    dc.SelectBrush(oldBrush);
    return 1;
}

void ScaleCornerAndSize(CFloatPoint& p0, double& width, double& height, const CFloatPoint& origin,
                        double sx, double sy) {
    // Moving the corner and multiplying the size scales both edges: about 0 with sx -2, a box from
    // 10 to 15 gets corner -20 and width -10, so it spans -30 to -20.
    p0 = {origin.x + sx * (p0.x - origin.x), origin.y + sy * (p0.y - origin.y)};
    width *= sx;
    height *= sy;
}

void WriteBoxParams(CCadDocument* document, plat::Archive& archive, const CFloatPoint& p0,
                    double width, double height) {
    const double factor = PaperScaleFactorOf(document);
    WriteKeyPoint(archive, "P0", p0 * (1 / factor));
    WriteKeyReal(archive, "WIDTH", width / factor);
    WriteKeyReal(archive, "HEIGHT", height / factor);
}

int ReadBoxParam(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer, CFloatPoint& p0,
                 double& width, double& height) {
    // One key is handled per call, so keys may come in any order and a missing one leaves its
    // variable as it was.
    if (lexer.IsName("P0"))
        p0 = ReadPaperPoint(document, archive, lexer);
    else if (lexer.IsName("WIDTH"))
        width = ReadPaperLength(document, archive, lexer);
    else if (lexer.IsName("HEIGHT"))
        height = ReadPaperLength(document, archive, lexer);
    else
        return 0;
    return 1;
}
