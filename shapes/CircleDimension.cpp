/*
 * Holds the centre, radius, angle, text position and flag of a dimension laid out from a circle's
 * centre, and derives the line's two ends and the text point from them on demand. The setters,
 * transforms and drags drop the generated members first, since those were built from the old
 * values, then change the block and invalidate the cache. Reading an archive goes through the same
 * setters. A subclass supplies its style through virtual methods and calls AddTextMember for the
 * text. ANGLE is stored in degrees, while the rotation argument and the trigonometry are in
 * radians.
 */
#include "shapes/CircleDimension.h"

#include "core/CadDocument.h"
#include "core/FloatCompare.h"
#include "core/Geometry.h"
#include "core/TextArchive.h"
#include "shapes/DialogParent.h"
#include "shapes/DimensionTextDialog.h"
#include "shapes/ShapeArchiveHelpers.h"
#include "shapes/TextShape.h"

#include <cmath>

namespace {

// The test SetData hands to SetCheckedData. The integer flag needs no check; each real must be
// finite because the end points and the text point are computed from them.
bool IsFinite(const CircleDimensionData& data) {
    return IsFinitePoint(data.p0) && std::isfinite(data.radius) && std::isfinite(data.angle) &&
           std::isfinite(data.textPos);
}

} // namespace

CCircleDimension::CCircleDimension(int stylePropertyId, int formatPropertyId)
    : m_stylePropertyId(stylePropertyId), m_formatPropertyId(formatPropertyId) {
    // Half way between centre and end: with radius 10 and angle 0 the text point lies 5 to the
    // right of the centre.
    SetTextPos(0.5);
    SetRadius(0);
    SetAngle(0);
    SetFlag(0);
    m_format = CurrentAttributeObject<CFormatStyle>(formatPropertyId);
}

CCircleDimension::~CCircleDimension() = default;

int CCircleDimension::GetProperty(int id, PropValue* out) const {
    return GetStyleProperty(id, out, m_stylePropertyId, GetStyleObject(), m_formatPropertyId,
                            m_format.Get());
}

int CCircleDimension::SetProperty(int id, const PropValue* value) {
    return SetStyleProperty(id, value, m_stylePropertyId, &CCircleDimension::SetStyleObject,
                            m_formatPropertyId, &CCircleDimension::SetFormatStyle);
}

int CCircleDimension::GetDataSize() const {
    return sizeof(CircleDimensionData);
}

void* CCircleDimension::GetDataPtr() {
    return &m_data;
}

int CCircleDimension::SetData(int size, const void* data) {
    return SetCheckedData(size, data, m_data, IsFinite);
}

void CCircleDimension::WriteParam(CCadDocument* document, plat::Archive& archive) const {
    WritePaperPoint(document, archive, "P0", m_data.p0);
    WritePaperLength(document, archive, "RADIUS", m_data.radius);
    WriteKeyReal(archive, "ANGLE", m_data.angle);
    WriteKeyReal(archive, "TEXTPOS", m_data.textPos);
    WriteKeyInt(archive, "FLAG", m_data.flag);
}

// Each key is taken on its own, so the keys may come in another order than WriteParam writes them.
// A key that matches none of the five is passed on to CCadShape.
int CCircleDimension::ReadParam(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    if (lexer.IsName("P0")) {
        SetCenterPoint(ReadPaperPoint(document, archive, lexer));
    } else if (lexer.IsName("RADIUS")) {
        SetRadius(ReadPaperLength(document, archive, lexer));
    } else if (lexer.IsName("ANGLE")) {
        SetAngle(ReadFiniteReal(archive, lexer));
    } else if (lexer.IsName("TEXTPOS")) {
        SetTextPos(ReadFiniteReal(archive, lexer));
    } else if (lexer.IsName("FLAG")) {
        SetFlag(ReadInt(archive, lexer));
    } else {
        return CCadShape::ReadParam(document, archive, lexer);
    }
    return 1;
}

void CCircleDimension::WriteAttr(CCadDocument* document, plat::Archive& archive) const {
    CCadShape::WriteAttr(document, archive);
    WriteTextAttributeKeys(document, archive);
    WriteStyleBlocks(document, archive, GetStyleKey(), GetStyleObject(), m_format.Get());
}

// The two object blocks are tried first, then the shape attributes, then the text attributes. Only
// a key of the last group reaches SetKeepStoredText, so reading a style or a line attribute alone
// does not make the stored text stay.
int CCircleDimension::ReadAttr(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    if (lexer.IsName(GetStyleKey())) {
        // The new style is read completely before it is handed over. The local pointer holds it
        // meanwhile and lets go of it at the end of the block, so after that it lives only by the
        // reference the dimension took.
        const CObjectPtr<CShapeStyle> style(NewStyle());
        style->ReadText(document, archive, lexer);
        SetStyleObject(style.Get());
        return 1;
    }
    if (lexer.IsName("FORMATSTYLE")) {
        const CObjectPtr<CFormatStyle> format(new CFormatStyle);
        format->ReadText(document, archive, lexer);
        SetFormatStyle(format.Get());
        return 1;
    }
    if (CCadShape::ReadAttr(document, archive, lexer))
        return 1;
    if (!ReadTextAttributeKey(document, archive, lexer))
        return 0;
    SetKeepStoredText();
    return 1;
}

int CCircleDimension::DoCommand(CCadDocument* document, int code, intptr_t param) {
    if (code != kCommandEditDialog)
        return CGroupShape::DoCommand(document, code, param);
    std::string text;
    // Text and flag are edited as local copies, so when the dialog run answers false the dimension
    // is as it was, with its members still in place.
    GetText(text);
    int32_t flag = m_data.flag;
    const std::unique_ptr<CDimensionTextDialog> dialog =
        NewTextDialog(DialogParentOf(param), text, (flag & CIRCLE_DIMENSION_FLAG_OWN_TEXT) != 0);
    if (!RunDimensionTextDialog(*dialog, CIRCLE_DIMENSION_FLAG_OWN_TEXT, flag, text))
        return 0;
    SetFlag(flag);
    // The text is stored only when the own-text bit is set; with the bit off the edited text is
    // dropped and just the flag changes.
    if (flag & CIRCLE_DIMENSION_FLAG_OWN_TEXT)
        SetText(text.c_str());
    InvalidateCache();
    return 1;
}

void CCircleDimension::GetCenter(CFloatPoint& center) const {
    center = m_data.p0;
}

void CCircleDimension::Move(const CFloatPoint& offset) {
    ClearChildren();
    m_data.p0 += offset;
    InvalidateCache();
}

// Centre and end are scaled as points, and the radius and angle are read back from their
// difference, so unequal factors turn the line. Centre (0, 0), radius 10 and angle 45 scaled by 2
// and 1 about the origin put the end at (14.14, 7.07): radius 15.81, angle 26.57.
void CCircleDimension::Scale(const CFloatPoint& origin, double sx, double sy) {
    ClearChildren();
    const auto scaled = [&](const CFloatPoint& point) {
        const CFloatPoint offset = point - origin;
        return origin + CFloatPoint(offset.x * sx, offset.y * sy);
    };
    const CFloatPoint centre = scaled(m_data.p0);
    // GetEndPoint reads m_data, so it must be called before the new centre is stored; afterwards
    // it would start from the moved centre.
    const CFloatPoint radius = scaled(GetEndPoint()) - centre;
    m_data.p0 = centre;
    m_data.radius = radius.Length();
    m_data.angle = NormalizeAngle(RadToDeg(radius.GetAngle()));
    InvalidateCache();
}

// Mirroring in x takes an angle of 30 to 150, mirroring in y takes it to 330. With both flags the
// steps follow one another, 30 to 150 to 210, which is the half turn the two reflections make
// together.
void CCircleDimension::Mirror(const CFloatPoint& axis, int flags) {
    ClearChildren();
    if (flags & kMirrorX) {
        m_data.p0.x = 2 * axis.x - m_data.p0.x;
        m_data.angle = NormalizeAngle(180 - m_data.angle);
    }
    if (flags & kMirrorY) {
        m_data.p0.y = 2 * axis.y - m_data.p0.y;
        m_data.angle = NormalizeAngle(-m_data.angle);
    }
    InvalidateCache();
}

void CCircleDimension::Rotate(const CFloatPoint& centre, double angle) {
    ClearChildren();
    m_data.p0.RotateAround(centre, angle);
    // The argument is in radians and the stored angle in degrees, hence the conversion before
    // adding.
    m_data.angle = NormalizeAngle(m_data.angle + RadToDeg(angle));
    InvalidateCache();
}

void CCircleDimension::ChangePaperScale(const CFloatPoint& origin, double rx, double ry) {
    Scale(origin, rx, ry);
}

void CCircleDimension::SetCenterPoint(const CFloatPoint& point) {
    ClearChildren();
    m_data.p0 = point;
    InvalidateCache();
}

int CCircleDimension::SetRadius(double radius) {
    ClearChildren();
    m_data.radius = radius;
    InvalidateCache();
    return 1;
}

// Stores the degrees as given, without bringing them into [0, 360); the transforms normalise their
// own results.
int CCircleDimension::SetAngle(double degrees) {
    ClearChildren();
    m_data.angle = degrees;
    InvalidateCache();
    return 1;
}

int CCircleDimension::SetTextPos(double fraction) {
    ClearChildren();
    m_data.textPos = fraction;
    InvalidateCache();
    return 1;
}

int CCircleDimension::SetFlag(int flag) {
    ClearChildren();
    m_data.flag = flag;
    InvalidateCache();
    return 1;
}

int CCircleDimension::GetFormatStyle(CFormatStyle*& format) const {
    format = m_format.Get();
    return 1;
}

int CCircleDimension::SetFormatStyle(CFormatStyle* format) {
    ClearChildren();
    m_format = format;
    InvalidateCache();
    return 1;
}

// Has length 1 whatever the radius is, so a dimension of radius 0 still has a direction for its
// text.
CFloatPoint CCircleDimension::Direction() const {
    const double radians = DegToRad(m_data.angle);
    return {std::cos(radians), std::sin(radians)};
}

CFloatPoint CCircleDimension::GetEndPoint() const {
    return m_data.p0 + Direction() * m_data.radius;
}

CFloatPoint CCircleDimension::GetOppositePoint() const {
    return m_data.p0 - Direction() * m_data.radius;
}

// The position is a fraction of the radius, not a length: 0 is the centre, 1 the end, above 1
// beyond the end, and -1 the opposite end. The text therefore moves along when the radius changes.
CFloatPoint CCircleDimension::GetTextPoint() const {
    return m_data.p0 + (GetEndPoint() - m_data.p0) * m_data.textPos;
}

// The format object is shared with the copy, not duplicated. The two property ids are not copied;
// the copy keeps those it was constructed with.
void CCircleDimension::CopyDimensionInto(CCircleDimension& copy) const {
    copy.m_data = m_data;
    copy.m_format = m_format;
    CopyFormAttributesInto(copy);
}

// The centre stays and the end goes to the point: with the centre at (0, 0), dragging to (3, 4)
// gives radius 5 and angle 53.13. A point that is not finite is ignored before anything is
// cleared.
void CCircleDimension::DragEnd(const CFloatPoint& point) {
    if (!IsFinitePoint(point))
        return;
    const CFloatPoint radius = point - m_data.p0;
    ClearChildren();
    m_data.radius = radius.Length();
    m_data.angle = RadToDeg(radius.GetAngle());
    InvalidateCache();
}

void CCircleDimension::DragText(const CFloatPoint& point, bool allowNegative) {
    if (!IsFinitePoint(point))
        return;
    const CFloatPoint end = GetEndPoint();
    const double length = (end - m_data.p0).Length();
    CFloatPoint foot;
    // Without a line to project on, as when the radius is 0, the centre stands in for the foot,
    // which leads to the fraction 0.
    if (!PerpPoint(m_data.p0, end, point, foot))
        foot = m_data.p0;
    double fraction = FloatEq(length, 0) ? 0 : (foot - m_data.p0).Length() / length;
    // The quotient of two lengths has no sign, so the side comes from the dot product. With centre
    // (0, 0) and end (10, 0), the point (-4, 3) has its foot at (-4, 0) and gives 0.4, turned into
    // -0.4 here; without allowNegative it stays 0.4, on the end's side.
    if (allowNegative && DotProduct(end - m_data.p0, foot - m_data.p0) < 0)
        fraction = -fraction;
    SetTextPos(fraction);
}

void CCircleDimension::AddTextMember(CCadDocument* document, const DimensionTextSource& source,
                                     double measured, DimensionTextLayout& layout) {
    // Texts read left to right, and vertical ones bottom to top.
    CFloatPoint e = Direction();
    // A direction to the left is reversed: an angle of 120 degrees becomes 300, the same line read
    // from left to right.
    if (e.x < 0)
        e = CFloatPoint() - e;
    // The cosine of 90 or 270 degrees comes out as round-off of either sign, so the reversal above
    // may or may not have happened. Taking the absolute value gives 90 degrees in both cases.
    if (FloatEq(e.x, 0))
        e.y = std::fabs(e.y);
    const double textAngle = NormalizeAngle(RadToDeg(e.GetAngle()));
    e.Normalize();
    // Taken from the reversed direction, not from ANGLE, so the gap is on the same side of the
    // text as read, whichever way the line points.
    CFloatPoint n = e;
    n.Perpendicular();

    // Anchor and angle are filled in before layout is passed to MakeTextMember below.
    layout.anchor = GetTextPoint() + n * source.textGap;
    layout.angle = textAngle;
    AddChild(MakeTextMember(document, source, (m_data.flag & CIRCLE_DIMENSION_FLAG_OWN_TEXT) != 0,
                            m_format.Get(), measured, layout)
                 .Get());
}
