/*
 * Keeps an angle dimension as a small block of parameters and generates the text, arcs and
 * extension lines that draw it. An edit changes the block and drops the generated members; the
 * next BuildChildren makes them afresh and fills m_layout on the way. Handles, snap points and the
 * bounding box are computed straight from the block through GetDefinitionPoint, so they need no
 * members. Directions are in degrees, and wherever a sweep is measured an end below the start is
 * first raised by a turn. Legs are signed lengths measured back from the arc towards the vertex.
 */
#include "shapes/AngleShape.h"

#include "core/CadDocument.h"
#include "core/FloatCompare.h"
#include "core/Geometry.h"
#include "core/ObjectManager.h"
#include "core/SnapPoint.h"
#include "core/TextArchive.h"
#include "shapes/AngleDialog.h"
#include "shapes/CircleArcShape.h"
#include "shapes/DialogParent.h"
#include "shapes/LineShape.h"
#include "shapes/ShapeArchiveHelpers.h"
#include "shapes/TextShape.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace {

// Both counts are limits on AngleDefinitionPoint indices, which go to GetDefinitionPoint
// unchanged. The vertex is numbered last, so 5 handles leave it out and 6 snap points take it in.
// A new definition point must keep that order.
constexpr int kHandleCount = 5;
constexpr int kSnapCount = 6;

// The lengths and places must be finite; the two directions are not checked here, since
// they are normalised on the way in (a non-finite one becomes 0).
bool HasFiniteLengths(const AngleShapeData& data) {
    return std::isfinite(data.p0.x) && std::isfinite(data.p0.y) && std::isfinite(data.radius) &&
           std::isfinite(data.leg0) && std::isfinite(data.leg1) && std::isfinite(data.textPos);
}

// The unit vector of a direction in degrees.
CFloatPoint Direction(double degrees) {
    const double radians = DegToRad(degrees);
    return {std::cos(radians), std::sin(radians)};
}

// The result is between -180 and 180, so callers normalise it, or a difference made from it,
// before comparing it with stored directions.
double DirectionOf(const CFloatPoint& vector) {
    return RadToDeg(std::atan2(vector.y, vector.x));
}

CObjectPtr<CCircleArcShape> MakeArc(const CFloatPoint& centre, double radius, double start,
                                    double end) {
    CObjectPtr<CCircleArcShape> arc(new CCircleArcShape);
    arc->SetCenterPoint(centre);
    arc->SetRadius(radius);
    arc->SetStartAngle(start);
    arc->SetEndAngle(end);
    return arc;
}

} // namespace

CAngleShape::CAngleShape() {
    SetCenterPoint({0, 0});
    SetLeg(0, 0);
    SetLeg(1, 0);
    SetRadius(0);
    SetStartAngle(0);
    SetEndAngle(0);
    SetTextPos(0.5);
    SetFlag(0);
    m_style = CurrentAttributeObject<CAngleStyle>(PROP_ANGLE_STYLE);
    m_format = CurrentAttributeObject<CFormatStyle>(PROP_ANGLE_FORMAT);
}

CAngleShape::~CAngleShape() = default;

const char* CAngleShape::GetTypeName() const {
    return TypeNameOf(kTypeAngle);
}

int CAngleShape::GetTypeId() const {
    return kTypeAngle;
}

int CAngleShape::GetProperty(int id, PropValue* out) const {
    return GetStyleProperty(id, out, PROP_ANGLE_STYLE, m_style.Get(), PROP_ANGLE_FORMAT,
                            m_format.Get());
}

int CAngleShape::SetProperty(int id, const PropValue* value) {
    // The style setters are handed over as member functions, so an object set as a property goes
    // the same way as a direct call and drops the members too.
    return SetStyleProperty(id, value, PROP_ANGLE_STYLE, &CAngleShape::SetAngleStyle,
                            PROP_ANGLE_FORMAT, &CAngleShape::SetFormatStyle);
}

int CAngleShape::GetDataSize() const {
    return sizeof(AngleShapeData);
}

void* CAngleShape::GetDataPtr() {
    // This is the live block: a write through the pointer bypasses the setters, which normalise
    // directions and drop the members.
    return &m_data;
}

int CAngleShape::SetData(int size, const void* data) {
    const int result = SetCheckedData(size, data, m_data, HasFiniteLengths);
    // Normalising after the copy keeps the rule that both directions lie within a turn, on which
    // RaisedEnd depends. After a refused block the old values are normalised already, so this
    // changes nothing.
    m_data.start = NormalizeAngle(m_data.start);
    m_data.end = NormalizeAngle(m_data.end);
    return result;
}

CCadObject* CAngleShape::CreateNew(int size, const void* data) const {
    auto* shape = new CAngleShape;
    // The result is not looked at: a refused block leaves the new shape with the constructor's
    // defaults.
    shape->SetData(size, data);
    return shape;
}

CCadObject* CAngleShape::Clone() const {
    auto* shape = new CAngleShape;
    // m_layout is not copied; it is filled when the clone generates its own members.
    shape->m_data = m_data;
    shape->m_style = m_style;
    shape->m_format = m_format;
    CopyFormAttributesInto(*shape);
    return shape;
}

void CAngleShape::WriteParam(CCadDocument* document, plat::Archive& archive) const {
    WritePaperPoint(document, archive, "P0", m_data.p0);
    WritePaperLength(document, archive, "RADIUS", m_data.radius);
    // Directions and the text place do not depend on the paper scale, so they are written as plain
    // numbers, unlike the lengths.
    WriteKeyReal(archive, "START", m_data.start);
    WriteKeyReal(archive, "END", m_data.end);
    WritePaperLength(document, archive, "LEG0", m_data.leg0);
    WritePaperLength(document, archive, "LEG1", m_data.leg1);
    WriteKeyReal(archive, "TEXTPOS", m_data.textPos);
    WriteKeyInt(archive, "FLAG", m_data.flag);
}

int CAngleShape::ReadParam(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    const auto length = [&] { return ReadPaperLength(document, archive, lexer); };
    const auto real = [&] { return ReadFiniteReal(archive, lexer); };
    // Each value goes through its setter, so a direction read from a file is normalised like one
    // set by code. Returning 1 tells the caller the key was consumed; a key not known here is left
    // to the base.
    if (lexer.IsName("P0")) {
        SetCenterPoint(ReadPaperPoint(document, archive, lexer));
    } else if (lexer.IsName("RADIUS")) {
        SetRadius(length());
    } else if (lexer.IsName("START")) {
        SetStartAngle(real());
    } else if (lexer.IsName("END")) {
        SetEndAngle(real());
    } else if (lexer.IsName("LEG0")) {
        SetLeg(0, length());
    } else if (lexer.IsName("LEG1")) {
        SetLeg(1, length());
    } else if (lexer.IsName("LEG")) {
        // Older files: one length for both legs.
        const double both = length();
        SetLeg(0, both);
        SetLeg(1, both);
    } else if (lexer.IsName("TEXTPOS")) {
        SetTextPos(real());
    } else if (lexer.IsName("FLAG")) {
        SetFlag(ReadInt(archive, lexer));
    } else {
        return CCadShape::ReadParam(document, archive, lexer);
    }
    return 1;
}

void CAngleShape::WriteAttr(CCadDocument* document, plat::Archive& archive) const {
    WriteTextAttributeKeys(document, archive);
    CCadShape::WriteAttr(document, archive);
    WriteStyleBlocks(document, archive, "ANGLESTYLE", m_style.Get(), m_format.Get());
}

int CAngleShape::ReadAttr(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    if (CCadShape::ReadAttr(document, archive, lexer))
        return 1;
    if (ReadTextAttributeKey(document, archive, lexer)) {
        // A saved dimension shows the text it was saved with on its first generation.
        SetKeepStoredText();
        return 1;
    }
    if (lexer.IsName("ANGLESTYLE")) {
        // The local pointer holds the new style while its block is read; SetAngleStyle then stores
        // it in m_style, which keeps it after the local one goes.
        const CObjectPtr<CAngleStyle> style(new CAngleStyle);
        style->ReadText(document, archive, lexer);
        SetAngleStyle(style.Get());
        return 1;
    }
    if (lexer.IsName("FORMATSTYLE")) {
        const CObjectPtr<CFormatStyle> format(new CFormatStyle);
        format->ReadText(document, archive, lexer);
        SetFormatStyle(format.Get());
        return 1;
    }
    return 0;
}

int CAngleShape::Explode(CCadDocument* document, CShapeArray& target, int flags) {
    return ExplodeDimension(document, target, flags, kExplodeKeepAngleDimensions);
}

int CAngleShape::DoCommand(CCadDocument* document, int code, intptr_t param) {
    if (code != kCommandEditDialog)
        return CGroupShape::DoCommand(document, code, param);
    std::string text;
    GetText(text);
    // The dialog works on copies of the flag and text, so a cancel leaves the shape as it was.
    int32_t flag = m_data.flag;
    CAngleDialog dialog(DialogParentOf(param), text, (flag & ANGLE_FLAG_OWN_TEXT) != 0);
    if (!RunDimensionTextDialog(dialog, ANGLE_FLAG_OWN_TEXT, flag, text))
        return 0;
    // Other flag bits come back through the same copy. The text is stored only when the own-text
    // bit is set; otherwise the members dropped by SetFlag are generated again with the measured
    // angle.
    SetFlag(flag);
    if (flag & ANGLE_FLAG_OWN_TEXT)
        SetText(text.c_str());
    InvalidateCache();
    return 1;
}

void CAngleShape::GetCenter(CFloatPoint& center) const {
    center = m_data.p0;
}

CFloatRect CAngleShape::CalcBoundRect(CCadDocument*) const {
    CFloatRect box;
    box.SetBounds(GetDefinitionPoint(kAngleA0), GetDefinitionPoint(kAngleA1),
                  GetDefinitionPoint(kAngleD0), GetDefinitionPoint(kAngleD1));
    return box;
}

int CAngleShape::GetSnapCount(CCadDocument*) const {
    return kSnapCount;
}

uint32_t CAngleShape::GetSnapPoint(CCadDocument*, int index, CFloatPoint& point) const {
    if (index < 0 || index >= kSnapCount)
        return 0;
    point = GetDefinitionPoint(index);
    return index == kAngleVertex ? kSnapCenter : kSnapEndPoint;
}

int CAngleShape::GetHandleCount() const {
    return kHandleCount;
}

int CAngleShape::GetHandlePoint(CCadDocument*, int index, CFloatPoint& point) const {
    if (index < 0 || index >= kHandleCount)
        return 0;
    point = GetDefinitionPoint(index);
    return 1;
}

void CAngleShape::DragHandle(CCadDocument*, int& index, const CFloatPoint& point, AspectMode) {
    // A point that is not finite would spoil the radius, leg or text place, so the drag is
    // ignored.
    if (!IsFinitePoint(point))
        return;
    if (index == kAngleA0 || index == kAngleA1)
        DragArcEnd(index - kAngleA0, point);
    else if (index == kAngleD0 || index == kAngleD1)
        DragMeasuredPoint(index - kAngleD0, point);
    else if (index == kAngleTextPoint)
        DragText(point);
    InvalidateCache();
}

void CAngleShape::DragArcEnd(int index, const CFloatPoint& point) {
    // The measured point depends on the radius and the leg, so it must be taken before either is
    // set. With the vertex at 0 and the measured point 4 along the leg, a drag to 10 gives radius
    // 10 and leg 6, and 10 - 6 is 4 again. A drag to 3 puts the arc nearer the vertex than the
    // measured point: the dot product is negative, the leg becomes -1, and 3 + 1 is still 4.
    const CFloatPoint measured = MeasuredPoint(index);
    const CFloatPoint fromMeasured = point - measured;
    const double leg = fromMeasured.Length();
    SetRadius((point - m_data.p0).Length());
    SetLeg(index, FloatLt(DotProduct(fromMeasured, point - m_data.p0), 0) ? -leg : leg);
}

void CAngleShape::DragMeasuredPoint(int index, const CFloatPoint& point) {
    // Only the leg's length changes; radius and direction stay. With radius 10, a point 13 out
    // along the leg lies 3 beyond the arc, so the dot product is negative and the leg is stored as
    // -3.
    const CFloatPoint arcEnd = GetDefinitionPoint(index == 0 ? kAngleA0 : kAngleA1);
    const double leg = (arcEnd - point).Length();
    SetLeg(index, DotProduct(point - m_data.p0, arcEnd - point) < 0 ? -leg : leg);
}

void CAngleShape::DragText(const CFloatPoint& point) {
    SetTextPos(TextPosAt(m_data.start, m_data.end, DirectionOf(point - m_data.p0)));
}

double CAngleShape::TextPosAt(double start, double end, double direction) {
    // From 350 to 30 the end is raised to 390. A pointer at 10 gives phi 370 and the place 20 / 40
    // = 0.5. Equal directions return early, since the sweep is the divisor below.
    const double s = NormalizeAngle(start);
    const double normalizedEnd = NormalizeAngle(end);
    const double e = normalizedEnd < s ? normalizedEnd + 360 : normalizedEnd;
    if (FloatEq(e, s))
        return 0.5;
    // The turn of the direction that lies from s up to a turn beyond it.
    const double phi = s + NormalizeAngle(direction - s);
    const double t = (phi - s) / (e - s);
    if (t > 1) {
        // Past the end: the text goes to whichever side of the arc is nearer.
        const double before = (phi - 360 - s) / (e - s);
        if (std::fabs(before) < t - 1)
            return before;
    }
    return t;
}

void CAngleShape::Move(const CFloatPoint& offset) {
    ClearChildren();
    m_data.p0 += offset;
    InvalidateCache();
}

void CAngleShape::Scale(const CFloatPoint& origin, double sx, double sy) {
    ClearChildren();
    const auto scaled = [&](const CFloatPoint& point) {
        const CFloatPoint offset = point - origin;
        return origin + CFloatPoint(offset.x * sx, offset.y * sy);
    };
    const double s = m_data.start;
    const double e = RaisedEnd();
    // Every point is taken from the old block before the first write below, because ArcPoint and
    // MeasuredPoint read the vertex and radius from it.
    const CFloatPoint vertex = scaled(m_data.p0);
    const CFloatPoint middle = scaled(ArcPoint(s + (e - s) / 2));
    const CFloatPoint arcEnds[] = {scaled(ArcPoint(s)), scaled(ArcPoint(e))};
    const CFloatPoint measured[] = {scaled(MeasuredPoint(0)), scaled(MeasuredPoint(1))};
    m_data.p0 = vertex;
    // Unequal factors would turn the arc into an ellipse; the scaled middle of the arc decides the
    // new radius. An arc from 0 to 90 with radius 10, scaled by 2 and 1, has its middle at about
    // (14.14, 7.07), so the radius becomes about 15.81.
    m_data.radius = (middle - vertex).Length();
    double directions[2];
    double legs[2];
    for (int k = 0; k < 2; ++k) {
        const CFloatPoint leg = measured[k] - vertex;
        // A measured point on the vertex has no direction: the leg's arc end keeps it.
        directions[k] =
            NormalizeAngle(DirectionOf(FloatEq(leg.Length(), 0) ? arcEnds[k] - vertex : leg));
        // Signed, so that a measured point beyond the arc stays beyond it.
        legs[k] = m_data.radius - leg.Length();
    }
    m_data.leg0 = legs[0];
    m_data.leg1 = legs[1];
    // A flip in one axis reverses the turning sense: directions 30 and 90 become 150 and 90 under
    // sx = -1, and the swap restores a counter-clockwise arc from 90 to 150. Two negative factors
    // are a half turn, and the two swaps cancel out.
    if (FloatLt(sx, 0))
        std::swap(directions[0], directions[1]);
    if (FloatLt(sy, 0))
        std::swap(directions[0], directions[1]);
    m_data.start = directions[0];
    m_data.end = directions[1];
    InvalidateCache();
}

void CAngleShape::Mirror(const CFloatPoint& axis, int flags) {
    ClearChildren();
    if (flags & kMirrorX) {
        m_data.p0.x = 2 * axis.x - m_data.p0.x;
        // The old start is saved because the next line overwrites it. Start and end trade places
        // so that the arc stays counter-clockwise: 30 to 90 becomes 90 to 150 here, and 270 to 330
        // in the other axis.
        const double start = m_data.start;
        m_data.start = NormalizeAngle(180 - m_data.end);
        m_data.end = NormalizeAngle(180 - start);
    }
    if (flags & kMirrorY) {
        m_data.p0.y = 2 * axis.y - m_data.p0.y;
        const double start = m_data.start;
        m_data.start = NormalizeAngle(-m_data.end);
        m_data.end = NormalizeAngle(-start);
    }
    InvalidateCache();
}

void CAngleShape::Rotate(const CFloatPoint& centre, double angle) {
    ClearChildren();
    m_data.p0.RotateAround(centre, angle);
    // The angle arrives in radians, as RotateAround gets it, while the block keeps degrees.
    m_data.start = NormalizeAngle(m_data.start + RadToDeg(angle));
    m_data.end = NormalizeAngle(m_data.end + RadToDeg(angle));
    InvalidateCache();
}

void CAngleShape::ChangePaperScale(const CFloatPoint& origin, double rx, double ry) {
    Scale(origin, rx, ry);
}

CObjectPtr<CCadShape> CAngleShape::MakeText(CCadDocument* document, const SizeStyleData& style,
                                            double sweep) {
    const double textGap = style.textGap;
    // The text's direction is the start plus its share of the sweep. At 90 the text has angle 0
    // and stands the gap outside the arc; at 270 it also has angle 0 but stands the gap inside.
    // Directions 0 and 180 count as below.
    const double s = NormalizeAngle(m_data.start);
    const double m = NormalizeAngle(s + m_data.textPos * sweep);
    // Below the vertex the text turns to stand on the vertex side, so it never reads upside
    // down; either way the arc runs past its foot, the text gap away.
    const bool below = FloatLe(std::sin(DegToRad(m)), 0);
    const double r = below ? m_data.radius - textGap : m_data.radius + textGap;

    DimensionTextLayout layout{};
    layout.anchor = m_data.p0 + Direction(m) * r;
    layout.angle = NormalizeAngle(below ? m + 90 : m - 90);
    const CObjectPtr<CTextShape> text =
        MakeTextMember(document, TextSourceOf(&style), (m_data.flag & ANGLE_FLAG_OWN_TEXT) != 0,
                       m_format.Get(), sweep, layout);
    m_layout.text = layout;
    return CObjectPtr<CCadShape>(text.Get());
}

void CAngleShape::AddExtensionLine(int index, double gap, double drop) {
    const double direction = index == 0 ? m_data.start : m_data.end;
    const double leg = index == 0 ? m_data.leg0 : m_data.leg1;
    const CFloatPoint u = Direction(direction);
    const CFloatPoint a = m_data.p0 + u * m_data.radius;
    CFloatPoint measured = a;
    CFloatPoint inner = a;
    CFloatPoint outer = a;
    // With radius 10, leg 6, gap 1 and drop 2, the line runs from 12 out to 5, one gap short of
    // the measured point at 4. With leg -3 the gap and drop turn round: it runs from 8 to 12,
    // short of the measured point at 13. A leg of 0 adds no line and leaves all its layout points
    // on the arc.
    if (!FloatEq(leg, 0)) {
        if (FloatLt(leg, 0)) {
            gap = -gap;
            drop = -drop;
        }
        outer = a + u * drop;
        measured = a - u * leg;
        inner = a - u * (leg - gap);
        AddChild(MakeMemberLine(outer, inner).Get());
    }
    (index == 0 ? m_layout.d0 : m_layout.d1) = measured;
    (index == 0 ? m_layout.i0 : m_layout.i1) = inner;
    (index == 0 ? m_layout.a0 : m_layout.a1) = a;
    (index == 0 ? m_layout.o0 : m_layout.o1) = outer;
    (index == 0 ? m_layout.e0 : m_layout.e1) = a;
}

void CAngleShape::BuildChildren(CCadDocument* document) {
    // Existing members are taken as up to date, so whatever changes a parameter or style has to
    // clear them first.
    if (GetChildArray()->GetCount() > 0)
        return;
    // Without a style the defaults of a new style draw the dimension.
    const SizeStyleData style = m_style ? m_style->GetValues() : SizeStyleData{};
    m_layout.vertex = m_data.p0;

    const double s = NormalizeAngle(m_data.start);
    const double e = NormalizeAngle(m_data.end);
    // Both lie within a turn, so one turn brings the end past the start.
    const double sweep = e < s ? e + 360 - s : e - s;

    // The text comes first because it replaces m_layout.text, whose size the outer arcs use below.
    const CObjectPtr<CCadShape> text = MakeText(document, style, sweep);
    const CObjectPtr<CCircleArcShape> mainArc =
        MakeArc(m_data.p0, m_data.radius, m_data.start, m_data.end);
    AddChild(text.Get());
    AddChild(mainArc.Get());
    // These calls also set e0 and e1 to the arc's ends, so they must come before the outer arcs
    // move those two points outwards.
    AddExtensionLine(0, style.lineGap, style.lineDrop);
    AddExtensionLine(1, style.lineGap, style.lineDrop);

    const double t = m_data.textPos;
    // A place of exactly 0 or 1 counts as outside. The main arc carries arrowheads only when the
    // text is between the legs; with the text outside and radius 0 there are no arrowheads or
    // outer arcs.
    if (t > 0 && t < 1) {
        SetStartArrow(*mainArc, style.startArrowKind, style.startArrowSize);
        SetEndArrow(*mainArc, style.endArrowKind, style.endArrowSize);
    } else if (!FloatEq(m_data.radius, 0)) {
        // The text stands outside the legs: an arc runs from the leg under the text, another
        // juts out beyond the other leg, and the arrowheads point in from both sides.
        const double start = m_data.start;
        const double end = m_data.start > m_data.end ? m_data.end + 360 : m_data.end;
        // Half the text width and the jut are lengths; these turn them into angles seen from the
        // vertex at the arc's radius. A half width of 5 at radius 10 is about 26.6 degrees.
        const double half = RadToDeg(std::atan2(m_layout.text.size.x / 2, m_data.radius));
        const double jut = RadToDeg(std::atan2(style.lineJut, m_data.radius));
        // On an arc from 0 to 90, a place of -0.2 is direction -18: the first arc runs from half a
        // text width before that up to 0, and the second juts out from 90.
        const double textPlace = start + t * (end - start);
        CObjectPtr<CCircleArcShape> first;
        CObjectPtr<CCircleArcShape> second;
        if (t <= 0) {
            first = MakeArc(m_data.p0, m_data.radius, textPlace - half, start);
            SetEndArrow(*first, style.startArrowKind, style.startArrowSize);
            m_layout.e0 = ArcPoint(textPlace - half);
            second = MakeArc(m_data.p0, m_data.radius, end, end + jut);
            SetStartArrow(*second, style.endArrowKind, style.endArrowSize);
            m_layout.e1 = ArcPoint(end + jut);
        } else {
            first = MakeArc(m_data.p0, m_data.radius, end, textPlace + half);
            SetStartArrow(*first, style.endArrowKind, style.endArrowSize);
            m_layout.e1 = ArcPoint(textPlace + half);
            second = MakeArc(m_data.p0, m_data.radius, start - jut, start);
            SetEndArrow(*second, style.startArrowKind, style.startArrowSize);
            m_layout.e0 = ArcPoint(start - jut);
        }
        AddChild(first.Get());
        AddChild(second.Get());
    }

    FinishMembers();
}

// This and the other parameter setters drop the members so that the next generation uses the new
// value. They do not call InvalidateCache themselves; DragHandle and DoCommand do so after their
// last setter.
int CAngleShape::SetCenterPoint(const CFloatPoint& point) {
    ClearChildren();
    m_data.p0 = point;
    return 1;
}

int CAngleShape::SetRadius(double radius) {
    ClearChildren();
    m_data.radius = radius;
    return 1;
}

int CAngleShape::SetStartAngle(double degrees) {
    ClearChildren();
    m_data.start = NormalizeAngle(degrees);
    return 1;
}

int CAngleShape::SetEndAngle(double degrees) {
    ClearChildren();
    m_data.end = NormalizeAngle(degrees);
    return 1;
}

int CAngleShape::SetTextPos(double fraction) {
    ClearChildren();
    // The fraction is not clamped, since values at or beyond 0 and 1 place the text outside the
    // legs.
    m_data.textPos = fraction;
    return 1;
}

int CAngleShape::SetLeg(int index, double length) {
    if (index != 0 && index != 1)
        return 0;
    ClearChildren();
    (index == 0 ? m_data.leg0 : m_data.leg1) = length;
    return 1;
}

int CAngleShape::SetFlag(int flag) {
    ClearChildren();
    // The whole flag word is replaced, so a caller changing one bit has to start from GetFlag.
    m_data.flag = flag;
    return 1;
}

int CAngleShape::GetAngleStyle(CAngleStyle*& style) const {
    // The pointer may be null, and the answer is still 1; BuildChildren then draws with default
    // values.
    style = m_style.Get();
    return 1;
}

int CAngleShape::SetAngleStyle(CAngleStyle* style) {
    ClearChildren();
    m_style = style;
    InvalidateCache();
    return 1;
}

int CAngleShape::GetFormatStyle(CFormatStyle*& format) const {
    format = m_format.Get();
    return 1;
}

int CAngleShape::SetFormatStyle(CFormatStyle* format) {
    ClearChildren();
    m_format = format;
    InvalidateCache();
    return 1;
}

CFloatPoint CAngleShape::GetDefinitionPoint(int index) const {
    const double s = m_data.start;
    // The raised end keeps the text place on the arc: from 350 to 30, a place of 0.5 is 350 + 20 =
    // 370, that is 10. With the end left at 30 it would come out at 190, on the far side.
    const double e = RaisedEnd();
    const CFloatPoint vertex = m_data.p0;
    switch (index) {
    case kAngleA0:
        return ArcPoint(s);
    case kAngleA1:
        return ArcPoint(e);
    case kAngleD0:
        return vertex + Direction(s) * (m_data.radius - m_data.leg0);
    case kAngleD1:
        return vertex + Direction(e) * (m_data.radius - m_data.leg1);
    case kAngleTextPoint:
        return ArcPoint(s + m_data.textPos * (e - s));
    default:
        return vertex;
    }
}

void CAngleShape::GetLayout(CCadDocument* document, AngleLayout* out) {
    // When the members are already there, nothing is generated and m_layout still holds the values
    // from when they were made.
    BuildChildren(document);
    if (out)
        *out = m_layout;
}

double CAngleShape::RaisedEnd() const {
    // Both directions are normalised on the way in, so one turn is enough.
    return m_data.end < m_data.start ? m_data.end + 360 : m_data.end;
}

CFloatPoint CAngleShape::ArcPoint(double degrees) const {
    const CFloatPoint vertex = m_data.p0;
    return vertex + Direction(degrees) * m_data.radius;
}

CFloatPoint CAngleShape::MeasuredPoint(int index) const {
    return GetDefinitionPoint(index == 0 ? kAngleD0 : kAngleD1);
}
