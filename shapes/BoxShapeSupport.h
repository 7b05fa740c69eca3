#pragma once
// What the shapes placed in an axis-parallel box share: the bitmap shape and the OLE shape.
// Such a box is given by a corner and a width and height whose signs may be negative; the
// geometry works on its normalised rectangle (paper mm, y up).

#include "core/FloatPoint.h"
#include "platform/DcTypes.h"

#include <cstdint>

class CBrivelLex;
class CCadDocument;
class CCadShape;
class CViewProxy;
namespace plat {
class Archive;
class Dc;
} // namespace plat

// The normalised rectangle from corner p0 to p0 + (width, height).
CFloatRect BoxFromCorner(const CFloatPoint& p0, double width, double height);

// The nine snap points of a box: its four corners (kSnapEndPoint), the middles of its edges
// (kSnapMidPoint) and its centre (kSnapCenter).
inline constexpr int kBoxSnapCount = 9;
// The kind of snap point index, 0 outside 0..kBoxSnapCount - 1.
uint32_t GetBoxSnapPoint(const CFloatRect& box, int index, CFloatPoint& point);

// 1 when the square of half-side tolerancePixels about pixel (x, y) meets the box grown by
// one pixel.
int HitTestBoxPixel(CViewProxy& proxy, const CFloatRect& box, int x, int y, int tolerancePixels);

// Whether the box's outline, as a closed polygon, meets other (CCadShape::ShapesIntersect).
int BoxIntersectsShape(CCadDocument* document, const CFloatRect& box, CCadShape& other);

// The rectangle and its two diagonals with dc's pen and brush.
void DrawBoxWithDiagonals(plat::Dc& dc, const plat::PixelRect& box);
// The box as a shape drawn greyed shows it: a one-pixel outline and a back-diagonal hatch in
// the grey display colour. Answers 1.
int DrawBoxGreyed(CViewProxy& proxy, plat::Dc& dc, const CFloatRect& box);

// Scales a corner and size about origin; negative factors give a negative width or height.
void ScaleCornerAndSize(CFloatPoint& p0, double& width, double& height, const CFloatPoint& origin,
                        double sx, double sy);

// The keys P0, WIDTH and HEIGHT, divided by the document's paper-scale factor.
void WriteBoxParams(CCadDocument* document, plat::Archive& archive, const CFloatPoint& p0,
                    double width, double height);
// Reads the value of the lexer's current key when it is P0, WIDTH or HEIGHT (multiplied by the
// paper-scale factor) and answers 1; 0, reading nothing, for another key.
int ReadBoxParam(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer, CFloatPoint& p0,
                 double& width, double& height);
