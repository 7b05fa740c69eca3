/*
 * Implements the ellipse geometry, as free functions on an EllipseRecord, and the circle shape
 * built on them. A record is a centre, a radius R, a flatness F that makes the second semi-axis R
 * F, and an angle in degrees; points are computed in the ellipse's own frame and then turned and
 * shifted to paper. Drawing fills a buffer of table points per thread, while vertex arrays,
 * polygons and exploded lines use evenly spaced parameters. Changes to the shape's record are
 * followed by InvalidateCache, because the extent is derived from it.
 */
#include "shapes/CircleShape.h"

#include "core/Arrays.h"
#include "core/CadDocument.h"
#include "core/DispColorManager.h"
#include "core/FaceColor.h"
#include "core/FloatCompare.h"
#include "core/Geometry.h"
#include "core/ObjectManager.h"
#include "core/OptionManager.h"
#include "core/PluginValues.h"
#include "core/SinCosTable.h"
#include "core/SnapPoint.h"
#include "core/TextArchive.h"
#include "core/ToolServices.h"
#include "core/ViewProxy.h"
#include "shapes/LineShape.h"
#include "shapes/LineStyle.h"
#include "shapes/ShapeArchiveHelpers.h"
#include "shapes/ShapeConstruction.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kCentreSnap = 0;
// The centre at index 0 and the four axis ends at 1 to 4.
constexpr int kCircleSnapCount = 5;
constexpr int kAxisHandleCount = 4;
// The vertices of the outline in GetVertexArray and in an exploded circle.
constexpr int kOutlineVertexCount = 8;
// How much finer than the chord error the drawing polygon is made: the tolerated error is
// this many pixel diagonals.
constexpr double kDrawErrorPixels = 4;
constexpr double kDrawStepMargin = 1.1;

// The axis ends as multiples of (R, R F) in the own frame: the order of the snap points, and
// the order of the point-edit handles (own x axis first).
constexpr std::array<CFloatPoint, 4> kSnapAxisEnds = {{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}};
constexpr std::array<CFloatPoint, 4> kHandleAxisEnds = {{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
// Handles 0 and 1 lie on the own x axis and change the radius; 2 and 3 lie on the own y axis.
constexpr int kFirstYAxisHandle = 2;

// The drawing polygon of every circle drawn on this thread: refilled by each draw, so that
// drawing allocates nothing once it has grown.
std::vector<CFloatPoint>& DrawPointBuffer() {
    // The reference stays valid, but the next circle drawn on this thread overwrites the contents,
    // so a caller must finish with the points before another draw starts.
    thread_local std::vector<CFloatPoint> points;
    return points;
}

CFloatPoint AxisEnd(const EllipseRecord& ellipse, const CFloatPoint& unit) {
    return EllipseFrameToPaper(
        ellipse, {ellipse.radius * unit.x, ellipse.radius * ellipse.flatness * unit.y});
}

// The point of table entry index (parameter index pi / 32).
CFloatPoint TablePoint(const EllipsePlacement& frame, const EllipseRecord& ellipse, int index) {
    // The table index stands for the parameter, not the polar angle: index 16 is a quarter turn
    // and gives (0, R F) in the own frame. The index is not checked, so callers keep it from 0 to
    // below kSinCosSteps.
    const SinCosTables& tables = GetSinCosTables();
    return frame.ToPaper(
        {ellipse.radius * tables.cosine[static_cast<size_t>(index)],
         ellipse.radius * ellipse.flatness * tables.sine[static_cast<size_t>(index)]});
}

// Adds up the chords between neighbouring table points, which gives slightly less than the true
// length. For flatness 1 and radius 1 the 64 chords make 6.2807 instead of 6.2832.
double InscribedPolygonPerimeter(const EllipseRecord& ellipse) {
    double perimeter = 0;
    const EllipsePlacement frame(ellipse);
    CFloatPoint previous = TablePoint(frame, ellipse, 0);
    for (int i = 1; i <= kSinCosSteps; ++i) {
        // The remainder takes the last step back to entry 0, so the closing chord is counted too.
        const CFloatPoint point = TablePoint(frame, ellipse, i % kSinCosSteps);
        perimeter += (point - previous).Length();
        previous = point;
    }
    return perimeter;
}

} // namespace

bool IsFiniteEllipse(const EllipseRecord& ellipse) {
    return IsFiniteRecord(ellipse);
}

void WriteEllipseParams(CCadDocument* document, plat::Archive& archive,
                        const EllipseRecord& ellipse) {
    WritePaperPoint(document, archive, "P0", ellipse.centre);
    WritePaperLength(document, archive, "RADIUS", ellipse.radius);
    // Flatness 1 and angle 0 are left out. The reader sets only the field whose key it meets, so a
    // record must hold these two values before it is read into, or the old ones would remain.
    if (!FloatEq(ellipse.flatness, 1))
        WriteKeyReal(archive, "FLAT", ellipse.flatness);
    if (!FloatEq(ellipse.angle, 0))
        WriteKeyReal(archive, "ANGLE", ellipse.angle);
}

// Takes one key per call and changes one field. False means the key was not one of the four and
// nothing was read, so the caller can offer it elsewhere.
bool ReadEllipseParam(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer,
                      EllipseRecord& ellipse) {
    if (lexer.IsName("P0"))
        ellipse.centre = ReadPaperPoint(document, archive, lexer);
    else if (lexer.IsName("RADIUS"))
        ellipse.radius = ReadPaperLength(document, archive, lexer);
    else if (lexer.IsName("FLAT"))
        ellipse.flatness = std::abs(ReadReal(archive, lexer));
    else if (lexer.IsName("ANGLE"))
        ellipse.angle = ReadReal(archive, lexer);
    else
        return false;
    return true;
}

CFloatPoint EllipseAxisHandle(const EllipseRecord& ellipse, int axisHandle) {
    // The index is checked by at(), which throws for a value outside 0 to 3; a negative one
    // becomes a huge size_t and throws as well.
    return AxisEnd(ellipse, kHandleAxisEnds.at(static_cast<size_t>(axisHandle)));
}

// The sine and cosine of the angle are worked out once here, so a loop over many points pays for
// them only once.
EllipsePlacement::EllipsePlacement(const EllipseRecord& ellipse)
    : m_ellipse(ellipse), m_cosine(std::cos(DegToRad(ellipse.angle))),
      m_sine(std::sin(DegToRad(ellipse.angle))) {}

CFloatPoint EllipsePlacement::ToPaper(const CFloatPoint& own) const {
    return m_ellipse.centre +
           CFloatPoint(own.x * m_cosine - own.y * m_sine, own.x * m_sine + own.y * m_cosine);
}

// t is the ellipse's parameter in radians. With R 10 and F 0.5, a t of 45 degrees gives (7.07,
// 3.54) in the own frame, which is seen from the centre at 26.57 degrees.
CFloatPoint EllipsePlacement::PointAt(double t) const {
    return ToPaper(
        {m_ellipse.radius * std::cos(t), m_ellipse.radius * m_ellipse.flatness * std::sin(t)});
}

CFloatPoint EllipsePoint(const EllipseRecord& ellipse, double t) {
    return EllipsePlacement(ellipse).PointAt(t);
}

CFloatPoint EllipseFrameToPaper(const EllipseRecord& ellipse, const CFloatPoint& own) {
    return EllipsePlacement(ellipse).ToPaper(own);
}

// The larger semi-axis: R 10 gives 20 for flatness 2 and 10 for flatness 0.5.
double EllipseMajorRadius(const EllipseRecord& ellipse) {
    const double radius = std::abs(ellipse.radius);
    return ellipse.flatness > 1 ? radius * ellipse.flatness : radius;
}

// Divides the circumference of the circle around the major radius by the wanted side length.
// Radius 100 and polyLength 10 give 628.3 / 10, so 62 vertices; radius 5 would give 3 and is
// raised to 8.
int EllipsePolygonVertexCount(const EllipseRecord& ellipse) {
    const COptionManager& options = GetOptionManager();
    if (!FloatGt(options.polyLength, 0) || options.polyLengthFlag == 0)
        return kOutlineVertexCount;
    const double count = std::floor(2 * kPi * EllipseMajorRadius(ellipse) / options.polyLength);
    // Written as a negated comparison so that a count that is not a number also ends in the
    // minimum.
    if (!(count > kOutlineVertexCount))
        return kOutlineVertexCount;
    // The limit is applied while the count is still a double, because converting a double beyond
    // the range of int is undefined.
    return static_cast<int>(std::min(count, double{kMaxEllipsePolygonVertices}));
}

// Finds where the ray from the centre through from meets the ellipse. This is the nearest outline
// point only for a circle. With angle 0, R 10, F 0.5 and from at (3, 4) relative to the centre, k
// is 1.170 and the point (3.51, 4.68).
uint32_t EllipseRadialPoint(const EllipseRecord& ellipse, const CFloatPoint& from,
                            CFloatPoint& point) {
    const double angle = DegToRad(ellipse.angle);
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double f = ellipse.flatness;
    const CFloatPoint d = from - ellipse.centre;
    // u and v are the offset in the own frame. A ray of slope v / u meets the outline where tan t
    // = v / (f u), so f u and v divided by their hypotenuse are the cosine and sine of t.
    const double u = c * d.x + s * d.y;
    const double v = c * d.y - s * d.x;
    const double g = std::hypot(v, f * u);
    // This happens at the centre, which has no direction, and on the axis line of a flat ellipse.
    // The point is then left alone and 0 answered.
    if (FloatEq(g, 0))
        return 0;
    // The cosine and sine of the outline's parameter in the direction of d.
    const double p = f * u / g;
    const double q = v / g;
    // k is the outline point's offset divided by d, taken from the y coordinates when d.x is about
    // 0 to avoid dividing by it. Both being exactly 0 was ruled out by the test of g.
    const double k = FloatEq(d.x, 0) ? (f * c * q + p * s) * ellipse.radius / d.y
                                     : (p * c - f * s * q) * ellipse.radius / d.x;
    // The absolute value keeps the result on the same side of the centre as from.
    point = ellipse.centre + d * std::abs(k);
    return kSnapOnOutline;
}

void DragEllipseAxis(EllipseRecord& ellipse, int axisHandle, const CFloatPoint& point,
                     AspectMode aspect) {
    // The pointer is turned into the own frame, where a handle's distance along its axis is the
    // new semi-axis. Signs are dropped, so dragging across the centre gives the same size as on
    // the near side.
    const CFloatPoint local = (point - ellipse.centre).GetRotated(-DegToRad(ellipse.angle));
    if (axisHandle < kFirstYAxisHandle) {
        // A radius of 0 would lose the shape and divide by 0 below, so such a drag leaves the
        // ellipse as it is.
        if (FloatEq(local.x, 0))
            return;
        const double radius = std::abs(local.x);
        // The other semi-axis R F keeps its length: R 10 and F 0.5 dragged to 20 give F 0.25, and
        // R F is still 5. The flatness has to be computed before the old radius is overwritten.
        // With the aspect kept, F stays and both axes grow.
        if (aspect == AspectMode::Free)
            ellipse.flatness = ellipse.flatness * ellipse.radius / radius;
        ellipse.radius = radius;
        return;
    }
    if (FloatEq(ellipse.radius, 0))
        return;
    // With the aspect kept the radius follows from the dragged semi-axis, as R = |y| / F. A flat
    // ellipse has no such radius and does not change.
    if (aspect == AspectMode::Keep) {
        if (!FloatEq(ellipse.flatness, 0))
            ellipse.radius = std::abs(local.y) / ellipse.flatness;
        return;
    }
    ellipse.flatness = std::abs(local.y) / ellipse.radius;
}

// Scales an ellipse along the paper axes and answers the image's radius factor, flatness and angle
// in radians, or nothing when no finite answer comes out. The factor may be negative; a caller
// that treats the ellipse as a whole can take its absolute value, as a half turn maps an ellipse
// onto itself.
std::optional<ScaledEllipseForm> ScaleEllipseForm(double flatness, double angle, double sx,
                                                  double sy, ScaledAngleRange range) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    if (flatness == 0) {
        // A flat ellipse is a segment along its own x axis; its image is the scaled segment.
        // The closed form would reach it only through the root of round-off.
        CFloatPoint axis(c * sx, s * sy);
        double factor = axis.Length();
        // The angle is kept in the right half plane and the reversal moved into the sign of the
        // factor. At 45 degrees with factors -2 and 1 the axis (-1.41, 0.71) becomes (1.41,
        // -0.71): angle -26.57 degrees, factor -1.58.
        if (range == ScaledAngleRange::HalfTurn && axis.x < 0) {
            axis = axis * -1.0;
            factor = -factor;
        }
        // The negated comparison refuses a factor that is not a number as well as 0.
        if (!(std::abs(factor) > 0) || !std::isfinite(factor))
            return {};
        return ScaledEllipseForm{factor, 0, std::atan2(axis.y, axis.x)};
    }
    const double f = flatness;
    const double f2 = f * f;
    // The divisors contain s, c and 1 - f2, so an exact circle or an angle of exactly 0 yields no
    // finite t and gets the empty answer; callers handle those cases beforehand. Flatness 0.5 at
    // 45 degrees with factors 2 and 1 gives k1 1.2, k2 3.33 and t 0.351: an angle of 19.3 degrees,
    // flatness 0.362 and radius factor 1.662.
    const double k1 = (c - f2 * c) * sx / ((f2 * c * c / s + s) * sy);
    const double k2 = (f2 * s * s / c + c) * sx / ((s - f2 * s) * sy);
    const double v = std::sqrt(k1 * k1 * k2 * k2 + 4 * k1 * k1 - 2 * k1 * k2 + 1);
    const double numerator = (v - k1 * k2 + 1) * 0.5;
    const double t = numerator / k1;
    if (t == 0 || !std::isfinite(t))
        return {};
    // t is the tangent of the new angle. atan keeps the result between -90 and 90 degrees, while
    // atan2 uses the signs of both parts and so can answer from the whole turn.
    const double theta =
        range == ScaledAngleRange::HalfTurn ? std::atan(t) : std::atan2(numerator, k1);
    const double bigC = std::cos(theta);
    const double bigS = std::sin(theta);
    // A flat ellipse (flatness 0) has a flat image: the ratio is 0 up to round-off, which
    // must not turn it negative under the root.
    const double newFlatness = std::sqrt(
        std::max(0.0, (k2 * bigC * bigS - bigC * bigC) / (k2 * bigC * bigS + bigS * bigS)));
    // a1 and b1 are the cosine and sine of the parameter of the highest point of the old outline,
    // a2 and b2 those of the new one. Scaling along the axes takes a highest point to a highest
    // or, with a negative sy, a lowest one, so comparing the x offsets of the two gives the radius
    // factor with its sign.
    const double d1 = std::sqrt(f2 * c * c + s * s);
    const double a1 = s / d1;
    const double b1 = f * c / d1;
    const double d2 = std::sqrt(newFlatness * newFlatness * bigC * bigC + bigS * bigS);
    const double a2 = bigS / d2;
    const double b2 = newFlatness * bigC / d2;
    const double factor = (a1 * c - f * b1 * s) * sx / (a2 * bigC - b2 * newFlatness * bigS);
    if (!std::isfinite(factor) || !std::isfinite(newFlatness))
        return {};
    return ScaledEllipseForm{factor, std::abs(newFlatness), theta};
}

void CCircleShape::SetCenterPoint(const CFloatPoint& centre) {
    m_ellipse.centre = centre;
    InvalidateCache();
}

void CCircleShape::SetRadius(double radius) {
    m_ellipse.radius = radius;
    InvalidateCache();
}

void CCircleShape::SetFlatness(double flatness) {
    m_ellipse.flatness = std::abs(flatness);
    InvalidateCache();
}

void CCircleShape::SetAngle(double angle) {
    m_ellipse.angle = angle;
    InvalidateCache();
}

void CCircleShape::BuildDrawPoints(CViewProxy& proxy, plat::Dc& dc,
                                   std::vector<CFloatPoint>& points) const {
    points.clear();
    if (FloatEq(std::abs(m_ellipse.radius), 0))
        return;
    // The allowed distance between a chord and the curve, in paper units for the current view. The
    // test of the radius above keeps the division by the major radius in the next line away from
    // 0.
    const double tolerance = kDrawErrorPixels * proxy.GetPixelDiagonal();
    // A chord over the angle a leaves a circle of radius r by r (1 - cos(a / 2)), so 1 - tolerance
    // / r is the cosine of half the widest step allowed, and the margin raises it. Tolerance 1 and
    // major radius 4 give 0.75, raised to 0.825.
    const double k = kDrawStepMargin * (1 - tolerance / EllipseMajorRadius(m_ellipse));
    const int step = SinCosStepFor(k);
    const EllipsePlacement frame(m_ellipse);
    // The start point is not repeated at the end; the drawing calls close the outline themselves.
    for (int index = 0; index < kSinCosSteps; index += step)
        points.push_back(TablePoint(frame, m_ellipse, index));
}

// Answers count + 1 points, the last one equal to the first: a count of 8 gives points 45 degrees
// of parameter apart and then the start again. Users that close the outline on their own must drop
// the last point.
CVertexArray* CCircleShape::CreateVertexArray(int count) const {
    count = std::max(count, 1);
    auto* vertices = new CVertexArray;
    for (int i = 0; i < count; ++i)
        vertices->Add(EllipsePoint(m_ellipse, 2 * kPi * i / count));
    vertices->Add(EllipsePoint(m_ellipse, 0));
    return vertices;
}

const char* CCircleShape::GetTypeName() const {
    return TypeNameOf(kTypeCircle);
}

int CCircleShape::GetTypeId() const {
    return kTypeCircle;
}

int CCircleShape::GetDataSize() const {
    return sizeof m_ellipse;
}

void* CCircleShape::GetDataPtr() {
    return &m_ellipse;
}

int CCircleShape::SetData(int size, const void* data) {
    // The block is laid over a copy of the current record, so a short block keeps the remaining
    // fields and a refused one changes nothing. The answer is the full record size even for a
    // short block.
    EllipseRecord candidate = m_ellipse;
    CopyBlockPrefix(&candidate, sizeof candidate, size, data);
    if (!IsFiniteEllipse(candidate))
        return 0;
    candidate.flatness = std::abs(candidate.flatness);
    m_ellipse = candidate;
    InvalidateCache();
    return sizeof m_ellipse;
}

// The result of SetData is not passed on: a refused block still gives a circle, with its default
// values.
CCadObject* CCircleShape::CreateNew(int size, const void* data) const {
    auto* circle = new CCircleShape;
    circle->SetData(size, data);
    return circle;
}

CCadObject* CCircleShape::Clone() const {
    auto* circle = new CCircleShape;
    circle->m_ellipse = m_ellipse;
    circle->CopyLineAttributes(*this);
    circle->CopyFaceAttributes(*this);
    return circle;
}

void CCircleShape::WriteParam(CCadDocument* document, plat::Archive& archive) const {
    WriteEllipseParams(document, archive, m_ellipse);
}

int CCircleShape::ReadParam(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    if (!ReadEllipseParam(document, archive, lexer, m_ellipse))
        return 0;
    InvalidateCache();
    return 1;
}

int CCircleShape::IsValid() const {
    return FloatGt(m_ellipse.radius, 0) ? 1 : 0;
}

// The length is exact for a circle and a sum of chords otherwise; the area, pi times R times R F,
// is exact for both. R 10 and F 0.5 give an area of 157.08. Another kind answers 0 and leaves
// value alone.
int CCircleShape::Measure(int kind, double& value) const {
    const double radius = m_ellipse.radius;
    if (kind == kMeasureLength) {
        value = FloatEq(m_ellipse.flatness, 1) ? 2 * kPi * radius
                                               : InscribedPolygonPerimeter(m_ellipse);
        return 1;
    }
    if (kind == kMeasureArea) {
        value = kPi * radius * (m_ellipse.flatness * radius);
        return 1;
    }
    return 0;
}

CCadShape* CCircleShape::ToPolygon() const {
    const int count = EllipsePolygonVertexCount(m_ellipse);
    // The span below points into this array, so the pointer has to hold it until the polygon is
    // made.
    CObjectPtr<CVertexArray> vertices(CreateVertexArray(count));
    const std::span<const CFloatPoint> points = PointsOf(*vertices);
    // Leaves out the repeated start point, because the polygon is made closed and would otherwise
    // have an edge of length 0.
    return MakePolygonShape(*this, points.first(std::min<size_t>(points.size(), count)), true);
}

CVertexArray* CCircleShape::GetVertexArray() const {
    return CreateVertexArray(kOutlineVertexCount);
}

// The flags are tried from the closest copy to the coarsest: the ellipse itself, an unrotated
// ellipse, a circle, a polygon, and last the eight lines. An ellipse not standing at a multiple of
// 90 degrees passes the second choice and ends as a polygon or lines.
int CCircleShape::Explode(CCadDocument* document, CShapeArray& target, int flags) {
    const auto cloneOf = [this] { return static_cast<CCircleShape*>(Clone()); };
    if (flags & kExplodeKeepEllipses)
        return ExplodeIntoShape(target, cloneOf());
    const bool circular = FloatEq(m_ellipse.flatness, 1);
    // A circle is handled further down. A flat ellipse is kept out because the exchange of axes
    // divides by the flatness.
    if ((flags & kExplodeUnrotateEllipses) && !circular && !FloatEq(m_ellipse.flatness, 0)) {
        const double angle = NormalizeAngle(m_ellipse.angle);
        for (int quarter = 0; quarter < 4; ++quarter) {
            if (!FloatEq(angle, 90.0 * quarter))
                continue;
            CCircleShape* clone = cloneOf();
            clone->SetAngle(0);
            // A quarter turn exchanges the axes: the same ellipse, unrotated.
            if (quarter % 2 == 1) {
                // R 10 and F 0.5 at 90 degrees become R 5 and F 2 at angle 0: the semi-axis along
                // x is 5 and the one along y 10, as before.
                clone->SetRadius(m_ellipse.radius * m_ellipse.flatness);
                clone->SetFlatness(1 / m_ellipse.flatness);
            }
            return ExplodeIntoShape(target, clone);
        }
    }
    if ((flags & (kExplodeUnrotateEllipses | kExplodeKeepCircles)) && circular)
        return ExplodeIntoShape(target, cloneOf());
    if (flags & kExplodeCurvesToPolygon)
        return ExplodeIntoShape(target, ToPolygon());
    CObjectPtr<CVertexArray> vertices(GetVertexArray());
    int count = 0;
    for (const CObjectPtr<CLineShape>& line : MakeOutlineLines(*this, PointsOf(*vertices)))
        count += target.Add(line.Get()) ? 1 : 0;
    return count;
}

void CCircleShape::GetCenter(CFloatPoint& center) const {
    center = m_ellipse.centre;
}

CFloatRect CCircleShape::CalcBoundRect(CCadDocument* document) const {
    const EllipseRecord& e = m_ellipse;
    const double angle = DegToRad(e.angle);
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double r = e.radius;
    const double f = e.flatness;
    double halfWidth = r;
    double halfHeight = f * r;
    // With the own x axis upright the semi-axes change places. This case and the test of s also
    // keep the divisions below away from 0; at angle 0 the starting values are already right.
    if (FloatEq(c, 0)) {
        halfWidth = f * r;
        halfHeight = r;
    } else if (!FloatEq(s, 0)) {
        // The parameters where the outline is furthest left or right, and up or down.
        const double tx = std::atan(-f * s / c);
        const double ty = std::atan(f * c / s);
        // The x coordinate of the outline at its extreme parameter, relative to the centre. R 10
        // and F 0.5 at 45 degrees give 7.91 for both half sizes. Either half can come out
        // negative, which Normalize then puts in order.
        halfWidth = r * (std::cos(tx) * c - std::sin(tx) * f * s);
        halfHeight = r * (std::cos(ty) * s + std::sin(ty) * f * c);
    }
    CFloatRect rect(e.centre.x - halfWidth, e.centre.y + halfHeight, e.centre.x + halfWidth,
                    e.centre.y - halfHeight);
    rect.Normalize();
    return rect;
}

int CCircleShape::GetSnapCount(CCadDocument* document) const {
    return kCircleSnapCount;
}

uint32_t CCircleShape::GetSnapPoint(CCadDocument* document, int index, CFloatPoint& point) const {
    if (index == kCentreSnap) {
        point = m_ellipse.centre;
        return kSnapCenter;
    }
    // The axis ends start at index 1, so the table is entered with index - 1, and its unchecked
    // access relies on this test.
    if (index < 1 || index >= kCircleSnapCount)
        return 0;
    point = AxisEnd(m_ellipse, kSnapAxisEnds[static_cast<size_t>(index - 1)]);
    return kSnapMidPoint;
}

uint32_t CCircleShape::GetPerpPoint(CCadDocument* document, const CFloatPoint& from,
                                    CFloatPoint& point, int queryFlags) const {
    return EllipseRadialPoint(m_ellipse, from, point);
}

int CCircleShape::GetHandleCount() const {
    // The number depends on the global edit mode, so an index is meaningful only in the mode it
    // was obtained in. The two methods below check against the current count, which also keeps the
    // index within the table of four handles.
    return GetGlobalPointEditMode() ? kAxisHandleCount : CCadShape::GetHandleCount();
}

int CCircleShape::GetHandlePoint(CCadDocument* document, int index, CFloatPoint& point) const {
    if (index < 0 || index >= GetHandleCount())
        return 0;
    if (!GetGlobalPointEditMode())
        return CCadShape::GetHandlePoint(document, index, point);
    point = EllipseAxisHandle(m_ellipse, index);
    return 1;
}

void CCircleShape::DragHandle(CCadDocument* document, int& index, const CFloatPoint& point,
                              AspectMode aspect) {
    if (index < 0 || index >= GetHandleCount())
        return;
    if (!GetGlobalPointEditMode()) {
        CCadShape::DragHandle(document, index, point, aspect);
        return;
    }
    DragEllipseAxis(m_ellipse, index, point, aspect);
    InvalidateCache();
}

int CCircleShape::DrawGreyed(CViewProxy& proxy, plat::Dc& dc) const {
    int color = 0;
    // Without a line colour nothing is drawn and 0 answered. The colour's value is not used, as
    // grey replaces it.
    if (!GetLineColor(color))
        return 0;
    std::vector<CFloatPoint>& points = DrawPointBuffer();
    BuildDrawPoints(proxy, dc, points);
    int style = 0;
    GetLineStyle(style);
    DrawOutline(proxy, dc, points, style, static_cast<int>(CDispColorManager::GetGrayColor()));
    return 1;
}

void CCircleShape::DrawForHitTest(CViewProxy& proxy, plat::Dc& dc) const {
    std::vector<CFloatPoint>& points = DrawPointBuffer();
    BuildDrawPoints(proxy, dc, points);
    if (!points.empty())
        FillFaceForHitTest(proxy, dc, points);
    int color = 0;
    GetLineColor(color);
    // An outline whose colour would not show on dc cannot be hit either. Style and colour are
    // passed as 0 instead of the shape's own; the line width is still the shape's.
    if (IsColorVisible(dc, color))
        DrawOutline(proxy, dc, points, 0, 0);
}

void CCircleShape::DrawXor(CViewProxy& proxy, plat::Dc& dc) const {
    std::vector<CFloatPoint>& points = DrawPointBuffer();
    BuildDrawPoints(proxy, dc, points);
    if (points.empty())
        return;
    int style = 0;
    GetLineStyle(style);
    DrawXorStyledPolyline(proxy, dc, points, style, PolylineClosure::Closed);
}

int CCircleShape::DrawShape(CViewProxy& proxy, plat::Dc& dc) const {
    std::vector<CFloatPoint>& points = DrawPointBuffer();
    BuildDrawPoints(proxy, dc, points);
    // The face goes first so that the outline is drawn over its edge.
    if (!points.empty())
        FillFace(proxy, dc, points);
    int color = 0;
    GetLineColor(color);
    if (IsColorVisible(dc, color)) {
        int style = 0;
        GetLineStyle(style);
        DrawOutline(proxy, dc, points, style, color);
    }
    return 1;
}

void CCircleShape::Move(const CFloatPoint& offset) {
    InvalidateCache();
    SetCenterPoint(m_ellipse.centre + offset);
}

void CCircleShape::Scale(const CFloatPoint& origin, double sx, double sy) {
    // The cases below divide by sx or sy.
    if (FloatEq(sx, 0) || FloatEq(sy, 0))
        return;
    // Worked out on a copy: without an answer of the closed form nothing changes.
    EllipseRecord scaled = m_ellipse;
    const CFloatPoint offset = scaled.centre - origin;
    scaled.centre = {origin.x + offset.x * sx, origin.y + offset.y * sy};
    // A circle looks the same at any angle. Setting it to 0 sends it to the second case below,
    // where factors 2 and 1 turn radius 10 into radius 20 with flatness 0.5.
    if (FloatEq(scaled.flatness, 1))
        scaled.angle = 0;
    const double angle = DegToRad(scaled.angle);
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // The sine of about one degree: an ellipse that close to a paper axis is scaled as if aligned
    // with it and keeps its angle.
    const double nearAxis = kPi / 180;
    if (FloatLt(std::abs(c), nearAxis)) {
        // The own x axis runs along paper y, so sy acts on the radius and sx on the other
        // semi-axis. R 10 and F 0.5 at 90 degrees with factors 2 and 1 give R 10 and F 1, as the
        // semi-axis 5 became 10.
        scaled.radius = std::abs(scaled.radius * sy);
        scaled.flatness = std::abs(scaled.flatness * sx / sy);
    } else if (FloatLt(std::abs(s), nearAxis)) {
        scaled.radius = std::abs(scaled.radius * sx);
        scaled.flatness = std::abs(scaled.flatness * sy / sx);
    } else {
        // Half a turn of angles is enough, since an ellipse turned by 180 degrees is the same; for
        // that reason the sign of the factor can be dropped below.
        const auto form =
            ScaleEllipseForm(scaled.flatness, angle, sx, sy, ScaledAngleRange::HalfTurn);
        if (!form)
            return;
        scaled.radius = std::abs(scaled.radius * form->radiusFactor);
        scaled.flatness = form->flatness;
        scaled.angle = RadToDeg(form->angle);
    }
    m_ellipse = scaled;
    InvalidateCache();
}

// An angle of 30 becomes 150 in x and 330 in y. With both flags it ends at 210, which is the same
// ellipse as at 30 around the reflected centre.
void CCircleShape::Mirror(const CFloatPoint& axis, int flags) {
    if (flags & kMirrorX) {
        m_ellipse.centre.x = 2 * axis.x - m_ellipse.centre.x;
        m_ellipse.angle = NormalizeAngle(180 - m_ellipse.angle);
        InvalidateCache();
    }
    if (flags & kMirrorY) {
        m_ellipse.centre.y = 2 * axis.y - m_ellipse.centre.y;
        m_ellipse.angle = NormalizeAngle(-m_ellipse.angle);
        InvalidateCache();
    }
}

void CCircleShape::Rotate(const CFloatPoint& centre, double angle) {
    m_ellipse.centre.RotateAround(centre, angle);
    // A circle keeps its stored angle, because turning it about its own centre changes nothing
    // visible. The argument is in radians, the stored angle in degrees.
    if (!FloatEq(m_ellipse.flatness, 1))
        m_ellipse.angle = NormalizeAngle(m_ellipse.angle + RadToDeg(angle));
    InvalidateCache();
}

// The width comes from the shape, while style and colour come from the caller, so that greyed and
// hit-test drawing can replace them. The points must not repeat the start, as the closing side is
// added here.
void CCircleShape::DrawOutline(CViewProxy& proxy, plat::Dc& dc, std::span<const CFloatPoint> points,
                               int styleIndex, int colorValue) const {
    double width = 0;
    GetLineWidth(width);
    DrawStyledPolyline(proxy, dc, points, styleIndex, width, static_cast<uint32_t>(colorValue),
                       PolylineClosure::Closed);
}

int CCircleShape::ExplodeIntoShape(CShapeArray& target, CCadShape* shape) const {
    // Takes a reference to the newly made shape, so that it is released at the end if the target
    // refuses it. A null shape counts as nothing appended.
    const CObjectPtr<CCadShape> held(shape);
    return held && target.Add(held.Get()) ? 1 : 0;
}
