#include "shapes/CircleArcShape.h"

#include "core/Arrays.h"
#include "core/CadDocument.h"
#include "core/DispColorManager.h"
#include "core/FaceColor.h"
#include "core/FloatCompare.h"
#include "core/Geometry.h"
#include "core/ObjectCopy.h"
#include "core/ObjectManager.h"
#include "core/PluginValues.h"
#include "core/SnapPoint.h"
#include "core/TextArchive.h"
#include "core/ToolServices.h"
#include "core/ViewProxy.h"
#include "shapes/ArrowStyle.h"
#include "shapes/LineShape.h"
#include "shapes/LineStyle.h"
#include "shapes/ShapeArchiveHelpers.h"
#include "shapes/ShapeConstruction.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kCentreSnap = 0;
constexpr int kStartSnap = 1;
constexpr int kEndSnap = 2;
constexpr int kMiddleSnap = 3;
constexpr int kArcSnapCount = 4;
constexpr int kStartHandle = 0;
constexpr int kEndHandle = 1;
constexpr int kFirstAxisHandle = 2;
constexpr int kArcHandleCount = 6;
// Steps of GetVertexArray: 45 degrees.
constexpr int kOutlineStepCount = 8;
// The drawing polyline's chord error may reach this many pixel diagonals.
constexpr double kDrawErrorPixels = 2;
constexpr double kCoarsestDrawStep = kPi / 3;
// Closer to 1 than this, the chord error bound no longer chooses a step.
constexpr double kStepBoundEpsilon = std::numeric_limits<float>::epsilon();
// The chords that measure an elliptic arc.
constexpr double kMeasureStep = kPi / 32;

// The drawing polyline of every arc drawn on this thread: refilled by each draw.
std::vector<CFloatPoint>& DrawPointBuffer() {
    thread_local std::vector<CFloatPoint> points;
    return points;
}

bool IsFiniteArc(const ArcShapeData& arc) {
    return IsFiniteEllipse(arc.ellipse) && std::isfinite(arc.start) && std::isfinite(arc.end);
}

bool IsFanRecord(const ArcShapeData& arc) {
    return arc.flag == kArcFlagFan;
}

PolylineClosure ClosureOf(const ArcShapeData& arc) {
    return ::ClosureOf(IsFanRecord(arc));
}

// The parameters of the ends in radians: both normalised, the end raised by a turn when it is
// below the start.
struct Sweep {
    double start;
    double end;
};

Sweep SweepOf(const ArcShapeData& arc) {
    Sweep sweep{DegToRad(NormalizeAngle(arc.start)), DegToRad(NormalizeAngle(arc.end))};
    // Both normalised, they lie within a turn of each other.
    if (sweep.end < sweep.start)
        sweep.end += 2 * kPi;
    return sweep;
}

// The swept angle in degrees, in [0, 360).
double SweepDegrees(const ArcShapeData& arc) {
    double sweep = NormalizeAngle(arc.end) - NormalizeAngle(arc.start);
    if (sweep < 0)
        sweep += 360;
    return sweep;
}

double EllipticArcLength(const ArcShapeData& arc) {
    const Sweep sweep = SweepOf(arc);
    double length = 0;
    CFloatPoint previous = EllipsePoint(arc.ellipse, sweep.start);
    for (int i = 1; sweep.start + i * kMeasureStep < sweep.end; ++i) {
        const CFloatPoint point = EllipsePoint(arc.ellipse, sweep.start + i * kMeasureStep);
        length += (point - previous).Length();
        previous = point;
    }
    return length + (EllipsePoint(arc.ellipse, sweep.end) - previous).Length();
}

// The quarter turn (0 to 3) the angle stands at, when it stands at one.
std::optional<int> AxisQuarter(double angle) {
    const double normalized = NormalizeAngle(angle);
    for (int quarter = 0; quarter < 4; ++quarter)
        if (FloatEq(normalized, 90.0 * quarter))
            return quarter;
    return {};
}

// Where the arrowheads of an exploded arc sit, on the points of its vertex array: at the
// start towards the next point, and at the arc's end towards the point before it. A fan's
// array goes on to the centre and back to the start, so its arc ends two points earlier.
struct ArrowPlaces {
    CFloatPoint startTip;
    CFloatPoint startToward;
    CFloatPoint endTip;
    CFloatPoint endToward;
    // The index of the line (between consecutive points) that ends at the arc's end.
    size_t endLine;
};

ArrowPlaces ArrowPlacesOf(std::span<const CFloatPoint> points, bool fan) {
    const size_t arcEnd = points.size() - (fan ? 3 : 1);
    return {points[0], points[1], points[arcEnd], points[arcEnd - 1], arcEnd - 1};
}

// The parameter (degrees, in [0, 360)) of the point where the ray from the centre through a
// point of the own frame meets the outline: atan2(y / F, x), written without the division.
// A flat ellipse (F = 0) lies on its own x axis; the axis end on the point's side is taken.
double ParameterTowards(const CFloatPoint& local, double flatness) {
    const double radians =
        flatness > 0 ? std::atan2(local.y, flatness * local.x) : std::atan2(0.0, local.x);
    return NormalizeAngle(RadToDeg(radians));
}

// The new parameter (degrees) of an end at parameter t after a scaling that maps the old own
// frame (angle, flatness) to the new one (newAngle, newFlatness); the radius plays no part.
double ScaledParameter(double t, double flatness, double angle, double sx, double sy,
                       double newAngle, double newFlatness) {
    const double radians = DegToRad(t);
    CFloatPoint point =
        CFloatPoint(std::cos(radians), flatness * std::sin(radians)).GetRotated(angle);
    point = CFloatPoint(point.x * sx, point.y * sy).GetRotated(-newAngle);
    return ParameterTowards(point, newFlatness);
}

// The four parameters (radians) where the outline is furthest left or right, and up or down.
std::array<double, 4> ExtremeParameters(const EllipseRecord& ellipse) {
    const double angle = DegToRad(ellipse.angle);
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double f = ellipse.flatness;
    const double horizontal = std::atan2(-f * s, c);
    const double vertical = std::atan2(f * c, s);
    return {horizontal, horizontal + kPi, vertical, vertical + kPi};
}

bool IsInSweep(const Sweep& sweep, double t) {
    double turned = std::fmod(t - sweep.start, 2 * kPi);
    if (turned < 0)
        turned += 2 * kPi;
    return sweep.start + turned <= sweep.end;
}

constexpr double kNearAxis = kPi / 180;

// Whether the own axes are within about a degree of the paper's axes.
bool IsNearAxis(double angle) {
    const double radians = DegToRad(angle);
    return FloatLt(std::abs(std::cos(radians)), kNearAxis) ||
           FloatLt(std::abs(std::sin(radians)), kNearAxis);
}

// The radius factor (signed), the flatness and the angle (radians) of an ellipse's image under
// the scaling; along the axes when its own axes are near them. Nothing when the closed form has
// no finite answer.
std::optional<ScaledEllipseForm> ScaledArcForm(const EllipseRecord& e, double sx, double sy) {
    const double angle = DegToRad(e.angle);
    if (FloatLt(std::abs(std::cos(angle)), kNearAxis))
        return ScaledEllipseForm{sy, std::abs(e.flatness * sx / sy), angle};
    if (FloatLt(std::abs(std::sin(angle)), kNearAxis))
        return ScaledEllipseForm{sx, std::abs(e.flatness * sy / sx), angle};
    return ScaleEllipseForm(e.flatness, angle, sx, sy, ScaledAngleRange::FullTurn);
}

struct ArcParamReader {
    const char* key;
    void (*read)(CCircleArcShape& arc, CCadDocument* document, plat::Archive& archive,
                 CBrivelLex& lexer);
};

// The keys of the arc beyond its ellipse's.
const ArcParamReader kArcParamReaders[] = {
    {"FLAG", [](CCircleArcShape& arc, CCadDocument*, plat::Archive& archive,
                CBrivelLex& lexer) { arc.SetFlag(ReadInt(archive, lexer)); }},
    {"START", [](CCircleArcShape& arc, CCadDocument*, plat::Archive& archive,
                 CBrivelLex& lexer) { arc.SetStartAngle(ReadReal(archive, lexer)); }},
    {"END", [](CCircleArcShape& arc, CCadDocument*, plat::Archive& archive,
               CBrivelLex& lexer) { arc.SetEndAngle(ReadReal(archive, lexer)); }},
};

} // namespace

void CCircleArcShape::SetCenterPoint(const CFloatPoint& centre) {
    m_arc.ellipse.centre = centre;
    InvalidateCache();
}

void CCircleArcShape::SetRadius(double radius) {
    m_arc.ellipse.radius = radius;
    InvalidateCache();
}

void CCircleArcShape::SetFlatness(double flatness) {
    m_arc.ellipse.flatness = std::abs(flatness);
    InvalidateCache();
}

void CCircleArcShape::SetAngle(double angle) {
    m_arc.ellipse.angle = angle;
    InvalidateCache();
}

void CCircleArcShape::SetStartAngle(double start) {
    m_arc.start = start;
    InvalidateCache();
}

void CCircleArcShape::SetEndAngle(double end) {
    m_arc.end = end;
    InvalidateCache();
}

void CCircleArcShape::SetFlag(int flag) {
    m_arc.flag = flag;
    InvalidateCache();
}

void CCircleArcShape::BuildDrawPoints(CViewProxy& proxy, plat::Dc& dc,
                                      std::vector<CFloatPoint>& points) const {
    points.clear();
    if (FloatEq(std::abs(m_arc.ellipse.radius), 0))
        return;
    const double tolerance = kDrawErrorPixels * proxy.GetPixelDiagonal();
    const double k = 1 - tolerance / EllipseMajorRadius(m_arc.ellipse);
    double step = kCoarsestDrawStep;
    if (FloatGt(k, 0) && std::abs(k) > kStepBoundEpsilon)
        while (FloatLt(std::cos(step), k))
            step /= 2;
    const Sweep sweep = SweepOf(m_arc);
    const EllipsePlacement frame(m_arc.ellipse);
    points.push_back(frame.PointAt(sweep.start));
    for (int i = 1; sweep.start + i * step < sweep.end; ++i)
        points.push_back(frame.PointAt(sweep.start + i * step));
    points.push_back(frame.PointAt(sweep.end));
    if (IsFan())
        points.push_back(m_arc.ellipse.centre);
}

CVertexArray* CCircleArcShape::CreateVertexArray(int count) const {
    const double step = 2 * kPi / std::max(count, 1);
    const Sweep sweep = SweepOf(m_arc);
    auto* vertices = new CVertexArray;
    vertices->Add(EllipsePoint(m_arc.ellipse, sweep.start));
    for (int i = 1; sweep.start + i * step < sweep.end; ++i)
        vertices->Add(EllipsePoint(m_arc.ellipse, sweep.start + i * step));
    if (vertices->GetCount() == 1)
        vertices->Add(EllipsePoint(m_arc.ellipse, (sweep.start + sweep.end) / 2));
    vertices->Add(EllipsePoint(m_arc.ellipse, sweep.end));
    if (IsFan()) {
        vertices->Add(m_arc.ellipse.centre);
        vertices->Add(EllipsePoint(m_arc.ellipse, sweep.start));
    }
    return vertices;
}

const char* CCircleArcShape::GetTypeName() const {
    return TypeNameOf(kTypeArc);
}

int CCircleArcShape::GetTypeId() const {
    return kTypeArc;
}

int CCircleArcShape::GetDataSize() const {
    return sizeof m_arc;
}

void* CCircleArcShape::GetDataPtr() {
    return &m_arc;
}

int CCircleArcShape::SetData(int size, const void* data) {
    ArcShapeData candidate = m_arc;
    CopyBlockPrefix(&candidate, sizeof m_arc, size, data);
    if (!IsFiniteArc(candidate))
        return 0;
    candidate.ellipse.flatness = std::abs(candidate.ellipse.flatness);
    m_arc = candidate;
    InvalidateCache();
    return sizeof m_arc;
}

CCadObject* CCircleArcShape::CreateNew(int size, const void* data) const {
    auto* arc = new CCircleArcShape;
    arc->SetData(size, data);
    return arc;
}

CCadObject* CCircleArcShape::Clone() const {
    auto* arc = new CCircleArcShape;
    arc->m_arc = m_arc;
    arc->CopyLineAttributes(*this);
    arc->CopyFaceAttributes(*this);
    arc->CopyArrowAttributes(*this);
    return arc;
}

void CCircleArcShape::WriteParam(CCadDocument* document, plat::Archive& archive) const {
    WriteEllipseParams(document, archive, m_arc.ellipse);
    WriteKeyReal(archive, "START", m_arc.start);
    WriteKeyReal(archive, "END", m_arc.end);
    WriteKeyInt(archive, "FLAG", m_arc.flag);
}

int CCircleArcShape::ReadParam(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    if (ReadEllipseParam(document, archive, lexer, m_arc.ellipse)) {
        InvalidateCache();
        return 1;
    }
    for (const ArcParamReader& reader : kArcParamReaders) {
        if (lexer.IsName(reader.key)) {
            reader.read(*this, document, archive, lexer);
            return 1;
        }
    }
    return 0;
}

int CCircleArcShape::IsValid() const {
    return FloatGt(m_arc.ellipse.radius, 0) && !FloatEq(NormalizeAngle(m_arc.start - m_arc.end), 0)
               ? 1
               : 0;
}

int CCircleArcShape::Measure(int kind, double& value) const {
    const EllipseRecord& e = m_arc.ellipse;
    const double turns = SweepDegrees(m_arc) / 360;
    if (kind == kMeasureLength) {
        if (FloatEq(e.flatness, 1)) {
            value = 2 * kPi * e.radius * turns + (IsFan() ? 2 * e.radius : 0);
            return 1;
        }
        value = EllipticArcLength(m_arc);
        if (IsFan()) {
            const Sweep sweep = SweepOf(m_arc);
            value += (EllipsePoint(e, sweep.start) - e.centre).Length() +
                     (EllipsePoint(e, sweep.end) - e.centre).Length();
        }
        return 1;
    }
    if (kind == kMeasureArea && IsFan()) {
        value = kPi * e.radius * (e.flatness * e.radius) * turns;
        return 1;
    }
    return 0;
}

CCadShape* CCircleArcShape::ToPolygon() const {
    CObjectPtr<CVertexArray> vertices(CreateVertexArray(EllipsePolygonVertexCount(m_arc.ellipse)));
    std::span<const CFloatPoint> points = PointsOf(*vertices);
    // A closed polygon returns to its first vertex by itself.
    if (IsFan())
        points = points.first(points.size() - 1);
    return MakePolygonShape(*this, points, IsFan());
}

CVertexArray* CCircleArcShape::GetVertexArray() const {
    return CreateVertexArray(kOutlineStepCount);
}

int CCircleArcShape::Explode(CCadDocument* document, CShapeArray& target, int flags) {
    CObjectPtr<CCadShape> whole;
    if (flags & kExplodeKeepArcs)
        whole = CopyOf<CCadShape>(*this);
    else if (CCircleArcShape* unrotated = MakeUnrotatedClone(flags))
        whole = unrotated;
    else if (flags & kExplodeCurvesToPolygon)
        whole = ToPolygon();
    if (!whole)
        return ExplodeIntoLines(document, target, flags);
    if (!target.Add(whole.Get()))
        return 0;
    CObjectPtr<CVertexArray> vertices(GetVertexArray());
    const ArrowPlaces places = ArrowPlacesOf(PointsOf(*vertices), IsFan());
    return 1 +
           ExplodeStartArrow(document, target, flags, *whole, places.startTip, places.startToward) +
           ExplodeEndArrow(document, target, flags, *whole, places.endTip, places.endToward);
}

void CCircleArcShape::GetCenter(CFloatPoint& center) const {
    center = m_arc.ellipse.centre;
}

CFloatRect CCircleArcShape::CalcBoundRect(CCadDocument* document) const {
    CObjectPtr<CVertexArray> vertices(GetVertexArray());
    const std::span<const CFloatPoint> points = PointsOf(*vertices);
    CFloatRect rect(points[0].x, points[0].y, points[0].x, points[0].y);
    for (const CFloatPoint& point : points)
        rect.AddPoint(point);
    // The outline bulges beyond the chords between the 45-degree points: where it is furthest
    // left, right, up or down within the sweep, it widens the box.
    const Sweep sweep = SweepOf(m_arc);
    for (double t : ExtremeParameters(m_arc.ellipse))
        if (IsInSweep(sweep, t))
            rect.AddPoint(EllipsePoint(m_arc.ellipse, t));
    rect.Normalize();
    return rect;
}

int CCircleArcShape::GetSnapCount(CCadDocument* document) const {
    return kArcSnapCount;
}

CFloatRect CCircleArcShape::GetSearchRect(CCadDocument* document) const {
    CFloatRect rect = CCadShape::GetSearchRect(document);
    rect.AddPoint(m_arc.ellipse.centre);
    return rect;
}

double CCircleArcShape::FindSnapPoint(CViewProxy& proxy, CSnapPoint& best, const CFloatPoint& from,
                                      const CFloatRect& searchRect, uint32_t kindMask,
                                      double bestDistance) {
    CCadDocument* document = proxy.GetDocument();
    // The centre is a snap point outside the arc's own box.
    CFloatRect box = GetBoundRect(document);
    box.AddPoint(m_arc.ellipse.centre);
    if ((box & searchRect).IsRectNull())
        return bestDistance;
    for (int index = 0; index < kArcSnapCount; ++index) {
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

uint32_t CCircleArcShape::GetSnapPoint(CCadDocument* document, int index,
                                       CFloatPoint& point) const {
    switch (index) {
    case kCentreSnap:
        point = m_arc.ellipse.centre;
        return kSnapCenter;
    case kStartSnap:
        point = ParameterPoint(m_arc.start);
        return kSnapEndPoint;
    case kEndSnap:
        point = ParameterPoint(m_arc.end);
        return kSnapEndPoint;
    case kMiddleSnap: {
        // Half way along the sweep: the raw values may lie whole turns apart from the
        // parameters the arc is drawn between.
        const double start = NormalizeAngle(m_arc.start);
        point = ParameterPoint(start + SweepDegrees(m_arc) / 2);
        return kSnapMidPoint;
    }
    default:
        return 0;
    }
}

uint32_t CCircleArcShape::GetPerpPoint(CCadDocument* document, const CFloatPoint& from,
                                       CFloatPoint& point, int queryFlags) const {
    return EllipseRadialPoint(m_arc.ellipse, from, point);
}

int CCircleArcShape::GetHandleCount() const {
    return GetGlobalPointEditMode() ? kArcHandleCount : CCadShape::GetHandleCount();
}

int CCircleArcShape::GetHandlePoint(CCadDocument* document, int index, CFloatPoint& point) const {
    if (index < 0 || index >= GetHandleCount())
        return 0;
    if (!GetGlobalPointEditMode())
        return CCadShape::GetHandlePoint(document, index, point);
    if (index == kStartHandle || index == kEndHandle) {
        point = ParameterPoint(index == kStartHandle ? m_arc.start : m_arc.end);
        return 1;
    }
    point = EllipseAxisHandle(m_arc.ellipse, index - kFirstAxisHandle);
    return 1;
}

void CCircleArcShape::DragHandle(CCadDocument* document, int& index, const CFloatPoint& point,
                                 AspectMode aspect) {
    if (FloatEq(m_arc.ellipse.radius, 0) || index < 0 || index >= GetHandleCount())
        return;
    if (!GetGlobalPointEditMode()) {
        CCadShape::DragHandle(document, index, point, aspect);
        return;
    }
    InvalidateCache();
    if (index >= kFirstAxisHandle) {
        DragEllipseAxis(m_arc.ellipse, index - kFirstAxisHandle, point, aspect);
        InvalidateCache();
        return;
    }
    // The parameter of the outline point on the ray through the pointer, so that the end of
    // an elliptic arc lands under the pointer as that of a circular one does.
    const CFloatPoint local =
        (point - m_arc.ellipse.centre).GetRotated(-DegToRad(m_arc.ellipse.angle));
    const double parameter = ParameterTowards(local, m_arc.ellipse.flatness);
    if (index == kStartHandle)
        SetStartAngle(parameter);
    else
        SetEndAngle(parameter);
}

int CCircleArcShape::DrawGreyed(CViewProxy& proxy, plat::Dc& dc) const {
    int color = 0;
    if (!GetLineColor(color))
        return 0;
    std::vector<CFloatPoint>& points = DrawPointBuffer();
    BuildDrawPoints(proxy, dc, points);
    int style = 0;
    GetLineStyle(style);
    const int grey = static_cast<int>(CDispColorManager::GetGrayColor());
    DrawOutline(proxy, dc, points, style, grey);
    if (!points.empty())
        DrawArrowheads(proxy, dc, grey);
    return 1;
}

void CCircleArcShape::DrawForHitTest(CViewProxy& proxy, plat::Dc& dc) const {
    std::vector<CFloatPoint>& points = DrawPointBuffer();
    BuildDrawPoints(proxy, dc, points);
    if (points.empty())
        return;
    FillFaceForHitTest(proxy, dc, points);
    int color = 0;
    GetLineColor(color);
    if (!IsColorVisible(dc, color))
        return;
    DrawOutline(proxy, dc, points, 0, 0);
    DrawArrowheads(proxy, dc, 0);
}

void CCircleArcShape::DrawXor(CViewProxy& proxy, plat::Dc& dc) const {
    std::vector<CFloatPoint>& points = DrawPointBuffer();
    BuildDrawPoints(proxy, dc, points);
    if (points.empty())
        return;
    int style = 0;
    GetLineStyle(style);
    DrawXorStyledPolyline(proxy, dc, points, style, ClosureOf(m_arc));
}

int CCircleArcShape::DrawShape(CViewProxy& proxy, plat::Dc& dc) const {
    std::vector<CFloatPoint>& points = DrawPointBuffer();
    BuildDrawPoints(proxy, dc, points);
    if (points.empty())
        return 1;
    FillFace(proxy, dc, points);
    int color = 0;
    GetLineColor(color);
    if (IsColorVisible(dc, color)) {
        int style = 0;
        GetLineStyle(style);
        DrawOutline(proxy, dc, points, style, color);
        DrawArrowheads(proxy, dc, color);
    }
    return 1;
}

void CCircleArcShape::Move(const CFloatPoint& offset) {
    InvalidateCache();
    m_arc.ellipse.centre += offset;
}

void CCircleArcShape::Scale(const CFloatPoint& origin, double sx, double sy) {
    if (FloatEq(sx, 0) || FloatEq(sy, 0))
        return;
    // Worked out on a copy: without an answer of the closed form nothing changes.
    ArcShapeData arc = m_arc;
    EllipseRecord& e = arc.ellipse;
    const CFloatPoint offset = e.centre - origin;
    e.centre = {origin.x + offset.x * sx, origin.y + offset.y * sy};
    if (FloatEq(e.flatness, 1) && !IsNearAxis(e.angle)) {
        // The closed form has no answer for a turned circle: the same arc measured from the
        // paper's x axis scales along the axes.
        arc.start += e.angle;
        arc.end += e.angle;
        e.angle = 0;
    }
    const double angle = DegToRad(e.angle);
    const std::optional<ScaledEllipseForm> form = ScaledArcForm(e, sx, sy);
    if (!form)
        return;
    double newAngle = form->angle;
    const double newFlatness = form->flatness;
    double newRadius = e.radius * form->radiusFactor;
    if (newRadius < 0) {
        newAngle += kPi;
        newRadius = -newRadius;
    }
    // A flat arc lies on its own x axis, along which the scaling keeps the parameter of every
    // point; its parameters cannot be recovered from the image, so they are kept as they are.
    if (e.flatness > 0) {
        double first = ScaledParameter(arc.start, e.flatness, angle, sx, sy, newAngle, newFlatness);
        double second = ScaledParameter(arc.end, e.flatness, angle, sx, sy, newAngle, newFlatness);
        // A reflection in one axis turns the sweep clockwise: the ends change places.
        if (sx < 0)
            std::swap(first, second);
        if (sy < 0)
            std::swap(first, second);
        arc.start = first;
        arc.end = second;
    }
    e.radius = newRadius;
    e.flatness = newFlatness;
    e.angle = RadToDeg(newAngle);
    m_arc = arc;
    InvalidateCache();
}

void CCircleArcShape::Mirror(const CFloatPoint& axis, int flags) {
    EllipseRecord& e = m_arc.ellipse;
    const auto reverseSweep = [this] {
        const double oldStart = m_arc.start;
        m_arc.start = NormalizeAngle(-m_arc.end);
        m_arc.end = NormalizeAngle(-oldStart);
    };
    if (flags & kMirrorX) {
        e.centre.x = 2 * axis.x - e.centre.x;
        e.angle = NormalizeAngle(180 - e.angle);
        reverseSweep();
    }
    if (flags & kMirrorY) {
        e.centre.y = 2 * axis.y - e.centre.y;
        e.angle = NormalizeAngle(-e.angle);
        reverseSweep();
    }
    InvalidateCache();
}

void CCircleArcShape::Rotate(const CFloatPoint& centre, double angle) {
    m_arc.ellipse.centre.RotateAround(centre, angle);
    m_arc.ellipse.angle = NormalizeAngle(m_arc.ellipse.angle + RadToDeg(angle));
    InvalidateCache();
}

void CCircleArcShape::DrawOutline(CViewProxy& proxy, plat::Dc& dc,
                                  std::span<const CFloatPoint> points, int styleIndex,
                                  int colorValue) const {
    double width = 0;
    GetLineWidth(width);
    DrawStyledPolyline(proxy, dc, points, styleIndex, width, static_cast<uint32_t>(colorValue),
                       ClosureOf(m_arc));
}

void CCircleArcShape::DrawArrowheads(CViewProxy& proxy, plat::Dc& dc, int colorValue) const {
    if (!HasArrowheads())
        return;
    const EllipseRecord& e = m_arc.ellipse;
    const Sweep sweep = SweepOf(m_arc);
    // Each head sits on a short segment along the tangent, built in the own frame before the
    // flattening, so that it points along the outline.
    const auto onPaper = [&e](double x, double y) {
        return EllipseFrameToPaper(e, {x, e.flatness * y});
    };
    const double r = e.radius;
    const double cs = std::cos(sweep.start);
    const double ss = std::sin(sweep.start);
    const double ce = std::cos(sweep.end);
    const double se = std::sin(sweep.end);
    const std::array<CFloatPoint, 2> startSegment = {onPaper(r * cs, r * ss),
                                                     onPaper(r * cs - ss, r * ss + cs)};
    const std::array<CFloatPoint, 2> endSegment = {onPaper(r * ce + se, r * se - ce),
                                                   onPaper(r * ce, r * se)};
    double width = 0;
    GetLineWidth(width);
    DrawPolylineArrow(proxy, dc, startSegment, GetStartArrow().kind, GetStartArrow().size, width,
                      colorValue, ArrowheadEnd::Start);
    DrawPolylineArrow(proxy, dc, endSegment, GetEndArrow().kind, GetEndArrow().size, width,
                      colorValue, ArrowheadEnd::End);
}

CFloatPoint CCircleArcShape::ParameterPoint(double degrees) const {
    return EllipsePoint(m_arc.ellipse, DegToRad(degrees));
}

CCircleArcShape* CCircleArcShape::MakeUnrotatedClone(int flags) const {
    const EllipseRecord& e = m_arc.ellipse;
    const bool circular = FloatEq(e.flatness, 1);
    double turn = 0;
    bool swapAxes = false;
    if ((flags & kExplodeUnrotateArcs) && !circular && !FloatEq(e.flatness, 0)) {
        const std::optional<int> quarter = AxisQuarter(e.angle);
        if (!quarter)
            return nullptr;
        turn = NormalizeAngle(e.angle);
        swapAxes = *quarter % 2 == 1;
    } else if ((flags & (kExplodeUnrotateArcs | kExplodeUnrotateCircularArcs)) && circular) {
        turn = e.angle;
    } else {
        return nullptr;
    }
    auto* clone = static_cast<CCircleArcShape*>(Clone());
    clone->SetAngle(0);
    clone->SetStartAngle(NormalizeAngle(m_arc.start + turn));
    clone->SetEndAngle(NormalizeAngle(m_arc.end + turn));
    // A quarter turn exchanges the axes: the same arc, unrotated.
    if (swapAxes) {
        clone->SetRadius(e.radius * e.flatness);
        clone->SetFlatness(1 / e.flatness);
    }
    return clone;
}

int CCircleArcShape::ExplodeIntoLines(CCadDocument* document, CShapeArray& target, int flags) {
    CObjectPtr<CVertexArray> vertices(GetVertexArray());
    const std::span<const CFloatPoint> points = PointsOf(*vertices);
    const std::vector<CObjectPtr<CLineShape>> lines = MakeOutlineLines(*this, points);
    int count = 0;
    for (const CObjectPtr<CLineShape>& line : lines)
        count += target.Add(line.Get()) ? 1 : 0;
    const ArrowPlaces places = ArrowPlacesOf(points, IsFan());
    return count +
           ExplodeStartArrow(document, target, flags, *lines.front(), places.startTip,
                             places.startToward) +
           ExplodeEndArrow(document, target, flags, *lines[places.endLine], places.endTip,
                           places.endToward);
}
