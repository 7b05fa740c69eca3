/*
 * Implements a linear dimension as a line from p0 to p1, a direction v0, and two signed legs that
 * lead from the line ends to the measured points. The measured points are not stored but worked
 * out from these whenever they are needed. The visible parts, meaning the text, the dimension
 * line, the extension lines and the arrowheads, are child shapes that BuildChildren makes on
 * demand and keeps. Setters and transformations therefore clear the children when they change the
 * data, and the next build starts afresh. Dragging a handle recomputes ends and legs together, so
 * that points not being dragged stay where they are.
 */
#include "shapes/SizeShape.h"

#include "core/CadDocument.h"
#include "core/FloatCompare.h"
#include "core/Geometry.h"
#include "core/ObjectManager.h"
#include "core/SnapPoint.h"
#include "core/TextArchive.h"
#include "shapes/DialogParent.h"
#include "shapes/DimensionTextDialog.h"
#include "shapes/LineShape.h"
#include "shapes/ShapeArchiveHelpers.h"
#include "shapes/TextShape.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The two line ends, the two measured points and the text point, as served by GetDefinitionPoint.
constexpr int kDefinitionPointCount = 5;
constexpr int kSnapPointCount = 4;

// Checks only that the numbers are finite; a zero direction or coinciding ends still pass. IsValid
// is what tests the ends.
bool IsFinite(const SizeShapeData& data) {
    return IsFinitePoint(data.p0) && IsFinitePoint(data.p1) && IsFinitePoint(data.v0) &&
           std::isfinite(data.leg0) && std::isfinite(data.leg1) && std::isfinite(data.textPos);
}

// The signed length of the leg from foot to point along direction.
double SignedLength(const CFloatPoint& point, const CFloatPoint& foot,
                    const CFloatPoint& direction) {
    // Only the sign of the dot product is used, so direction need not be a unit vector. With foot
    // (0, 0) and direction (0, 1), the point (0, -3) gives -3.
    const CFloatPoint leg = point - foot;
    const double length = leg.Length();
    return DotProduct(leg, direction) < 0 ? -length : length;
}

} // namespace

CSizeShape::CSizeShape() {
    SetPoint(0, {0, 0});
    SetPoint(1, {0, 0});
    SetVector({0, 1});
    SetLeg(0, 0);
    SetLeg(1, 0);
    // Half way along the line; 0 is p0 and 1 is p1.
    SetTextPos(0.5);
    SetFlag(0);
    // A new shape starts with the document-independent current style and format, and ReadAttr or
    // SetProperty may replace them later.
    m_style = CurrentAttributeObject<CSizeStyle>(PROP_SIZE_STYLE);
    m_format = CurrentAttributeObject<CFormatStyle>(PROP_SIZE_FORMAT);
}

CSizeShape::~CSizeShape() = default;

const char* CSizeShape::GetTypeName() const {
    return TypeNameOf(kTypeSize);
}

int CSizeShape::GetTypeId() const {
    return kTypeSize;
}

int CSizeShape::GetProperty(int id, PropValue* out) const {
    return GetStyleProperty(id, out, PROP_SIZE_STYLE, m_style.Get(), PROP_SIZE_FORMAT,
                            m_format.Get());
}

int CSizeShape::SetProperty(int id, const PropValue* value) {
    // Passes the setters and not the members, so that a property change also drops the built
    // children.
    return SetStyleProperty(id, value, PROP_SIZE_STYLE, &CSizeShape::SetSizeStyle, PROP_SIZE_FORMAT,
                            &CSizeShape::SetFormatStyle);
}

int CSizeShape::GetDataSize() const {
    return sizeof(SizeShapeData);
}

void* CSizeShape::GetDataPtr() {
    return &m_data;
}

int CSizeShape::SetData(int size, const void* data) {
    return SetCheckedData(size, data, m_data, IsFinite);
}

// Style and format come from the current attributes through the constructor, not from this shape;
// Clone is the method that carries them over.
CCadObject* CSizeShape::CreateNew(int size, const void* data) const {
    auto* shape = new CSizeShape;
    shape->SetData(size, data);
    return shape;
}

CCadObject* CSizeShape::Clone() const {
    auto* shape = new CSizeShape;
    // Assigning the data directly skips the setters' clearing, which a newly constructed shape
    // with no children does not need.
    shape->m_data = m_data;
    shape->m_style = m_style;
    shape->m_format = m_format;
    CopyFormAttributesInto(*shape);
    return shape;
}

void CSizeShape::WriteParam(CCadDocument* document, plat::Archive& archive) const {
    WritePaperPoint(document, archive, "P0", m_data.p0);
    WritePaperPoint(document, archive, "P1", m_data.p1);
    // V0 is a direction and TEXTPOS a fraction of the line, so neither goes through the paper
    // conversion used for the points and legs.
    WriteKeyPoint(archive, "V0", m_data.v0);
    WritePaperLength(document, archive, "LEG0", m_data.leg0);
    WritePaperLength(document, archive, "LEG1", m_data.leg1);
    WriteKeyReal(archive, "TEXTPOS", m_data.textPos);
    WriteKeyInt(archive, "FLAG", m_data.flag);
}

// Handles one key per call and answers 1 when it was used; names not listed here go to the base
// class.
int CSizeShape::ReadParam(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    if (lexer.IsName("P0"))
        SetPoint(0, ReadPaperPoint(document, archive, lexer));
    else if (lexer.IsName("P1"))
        SetPoint(1, ReadPaperPoint(document, archive, lexer));
    else if (lexer.IsName("V0"))
        SetVector(ReadFinitePoint(archive, lexer));
    else if (lexer.IsName("LEG0"))
        SetLeg(0, ReadPaperLength(document, archive, lexer));
    else if (lexer.IsName("LEG1"))
        SetLeg(1, ReadPaperLength(document, archive, lexer));
    else if (lexer.IsName("TEXTPOS"))
        SetTextPos(ReadFiniteReal(archive, lexer));
    else if (lexer.IsName("FLAG"))
        SetFlag(ReadInt(archive, lexer));
    else if (lexer.IsName("ANGLE"))
        ApplyLegacyAngle(ReadFiniteReal(archive, lexer));
    else
        return CCadShape::ReadParam(document, archive, lexer);
    return 1;
}

// Converts a form in which P0 and P1 are the measured points and the line direction, turned by an
// angle, points to the dimension line. It uses the points and legs as they are at that moment, so
// ANGLE has to follow them. With points (0, 0) and (10, 0), legs of 5 and e = (0, 1), the ends
// move to (0, 5) and (10, 5) and v0 becomes (0, -1), which leads back to the original points.
void CSizeShape::ApplyLegacyAngle(double degrees) {
    CFloatPoint e = (m_data.p1 - m_data.p0).GetRotated(DegToRad(degrees));
    e.Normalize();
    SizeShapeData data = m_data;
    data.p0 += e * data.leg0;
    data.p1 += e * data.leg1;
    data.v0 = CFloatPoint() - e;
    CFormShapeBase::SetData(sizeof data, &data);
}

void CSizeShape::WriteAttr(CCadDocument* document, plat::Archive& archive) const {
    CCadShape::WriteAttr(document, archive);
    WriteTextAttributeKeys(document, archive);
    WriteStyleBlocks(document, archive, "SIZESTYLE", m_style.Get(), m_format.Get());
}

int CSizeShape::ReadAttr(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    if (lexer.IsName("SIZESTYLE")) {
        // The local pointer keeps the new style alive while it is being read and until the shape
        // holds it.
        const CObjectPtr<CSizeStyle> style(new CSizeStyle);
        style->ReadText(document, archive, lexer);
        SetSizeStyle(style.Get());
        SetKeepStoredText();
        return 1;
    }
    if (lexer.IsName("FORMATSTYLE")) {
        const CObjectPtr<CFormatStyle> format(new CFormatStyle);
        format->ReadText(document, archive, lexer);
        SetFormatStyle(format.Get());
        return 1;
    }
    // The base class sees the key first; the text attributes are tried only if it declines.
    return CCadShape::ReadAttr(document, archive, lexer) ||
           ReadTextAttributeKey(document, archive, lexer);
}

// A line without length has no direction for the text or arrowheads, so coinciding ends, within
// the float tolerance, make the shape invalid.
int CSizeShape::IsValid() const {
    return FloatEq((m_data.p1 - m_data.p0).Length(), 0) ? 0 : 1;
}

int CSizeShape::Explode(CCadDocument* document, CShapeArray& target, int flags) {
    return ExplodeDimension(document, target, flags, kExplodeKeepLinearDimensions);
}

int CSizeShape::DoCommand(CCadDocument* document, int code, intptr_t param) {
    if (code != kCommandEditDialog)
        return CGroupShape::DoCommand(document, code, param);
    std::string text;
    GetText(text);
    // The dialog works on local copies of the flag and text, so the early return of 0 leaves the
    // shape as it was.
    int32_t flag = m_data.flag;
    CSizeDialog dialog(DialogParentOf(param), text, (flag & SIZE_FLAG_OWN_TEXT) != 0);
    if (!RunDimensionTextDialog(dialog, SIZE_FLAG_OWN_TEXT, flag, text))
        return 0;
    SetFlag(flag);
    // The entered text is stored only when the user chose to have an own text; otherwise the text
    // follows from the measurement.
    if (flag & SIZE_FLAG_OWN_TEXT)
        SetText(text.c_str());
    InvalidateCache();
    return 1;
}

CFloatRect CSizeShape::CalcBoundRect(CCadDocument*) const {
    CFloatRect box;
    // Uses the stored data alone, so it needs no built children and no document.
    box.SetBounds(m_data.p0, m_data.p1, MeasuredPoint(0), MeasuredPoint(1));
    return box;
}

int CSizeShape::GetSnapCount(CCadDocument*) const {
    return kSnapPointCount;
}

uint32_t CSizeShape::GetSnapPoint(CCadDocument*, int index, CFloatPoint& point) const {
    if (index < 0 || index >= kDefinitionPointCount)
        return 0;
    point = GetDefinitionPoint(index);
    return kSnapEndPoint;
}

int CSizeShape::GetHandleCount() const {
    return kDefinitionPointCount;
}

int CSizeShape::GetHandlePoint(CCadDocument*, int index, CFloatPoint& point) const {
    if (index < 0 || index >= kDefinitionPointCount)
        return 0;
    point = GetDefinitionPoint(index);
    return 1;
}

void CSizeShape::DragHandle(CCadDocument*, int& index, const CFloatPoint& point, AspectMode) {
    // A non-finite point would spread into the ends and legs, so the drag is ignored.
    if (!IsFinitePoint(point))
        return;
    if (index == kSizeP0 || index == kSizeP1)
        DragLineEnd(point);
    else if (index == kSizeO0 || index == kSizeO1)
        DragMeasuredPoint(index - kSizeO0, point);
    else if (index == kSizeTextPoint)
        DragText(point);
    // Needed here because DragLineEnd writes its data through the base class and not through the
    // clearing setters.
    ClearChildren();
}

// Slides both ends along their own extension lines to the feet of the perpendiculars from the
// dropped point, then recomputes the legs so the measured points stay put. With ends (0, 0) and
// (10, 0), v0 (0, 1) and legs of 5, a drop at (3, -2) gives ends (0, -2) and (10, -2) and legs of
// 7. Both feet belong to one point, so the line comes out perpendicular to v0.
void CSizeShape::DragLineEnd(const CFloatPoint& point) {
    // Changes go into a copy, because MeasuredPoint in the loop must still see the old ends and
    // legs.
    SizeShapeData data = m_data;
    CFloatPoint* ends[] = {&data.p0, &data.p1};
    double* legs[] = {&data.leg0, &data.leg1};
    for (int k = 0; k < 2; ++k) {
        const CFloatPoint end = *ends[k];
        const CFloatPoint measured = MeasuredPoint(k);
        CFloatPoint foot;
        if (!PerpPoint(end, end + m_data.v0, point, foot))
            foot = end;
        *legs[k] = SignedLength(measured, foot, m_data.v0);
        *ends[k] = foot;
    }
    // When both extension lines coincide, the feet do too; the drag is dropped rather than leaving
    // a line without length.
    if (FloatEq((data.p1 - data.p0).Length(), 0))
        return;
    CFormShapeBase::SetData(sizeof data, &data);
}

// Keeps the dimension line on its course and moves only the end belonging to this point, to where
// a line through the dropped point along v0 crosses it. With ends (0, 0) and (10, 0) and v0 (0,
// 1), dragging the first point to (2, 4) moves p0 to (2, 0) and sets its leg to 4.
void CSizeShape::DragMeasuredPoint(int index, const CFloatPoint& point) {
    const CFloatPoint end = index == 0 ? m_data.p0 : m_data.p1;
    const CFloatPoint other = index == 0 ? m_data.p1 : m_data.p0;
    CFloatPoint crossing;
    // No crossing exists when v0 runs parallel to the dimension line; the shape then stays
    // unchanged.
    if (!CrossLinePoint(end, other, point, point + m_data.v0, crossing))
        return;
    const CFloatPoint newP0 = index == 0 ? crossing : m_data.p0;
    const CFloatPoint newP1 = index == 0 ? m_data.p1 : crossing;
    // Tested before anything is stored, so a drag that would bring the ends together has no
    // effect.
    if (FloatEq((newP1 - newP0).Length(), 0))
        return;
    SetPoint(index, crossing);
    SetLeg(index, SignedLength(point, crossing, m_data.v0));
}

void CSizeShape::DragText(const CFloatPoint& point) {
    const CFloatPoint o0 = MeasuredPoint(0);
    const CFloatPoint span = MeasuredPoint(1) - o0;
    const double lengthSquared = DotProduct(span, span);
    if (FloatEq(std::sqrt(lengthSquared), 0))
        return;
    // Projects the point on the span between the measured points and does not clamp the result.
    // For a span from (0, 5) to (10, 5), a drop at (12, 0) gives 120 / 100 = 1.2, which puts the
    // text outside beyond p1.
    SetTextPos(DotProduct(point - o0, span) / lengthSquared);
}

void CSizeShape::Move(const CFloatPoint& offset) {
    ClearChildren();
    // Legs and direction are relative to the ends, so the measured points follow without being
    // touched.
    m_data.p0 += offset;
    m_data.p1 += offset;
    InvalidateCache();
}

void CSizeShape::Scale(const CFloatPoint& origin, double sx, double sy) {
    ClearChildren();
    for (CFloatPoint* point : {&m_data.p0, &m_data.p1}) {
        const CFloatPoint offset = *point - origin;
        *point = origin + CFloatPoint(offset.x * sx, offset.y * sy);
    }
    InvalidateCache();
}

void CSizeShape::Mirror(const CFloatPoint& axis, int flags) {
    ClearChildren();
    // Both flags may be set at once. Reflecting at axis.x = 5 takes x = 2 to 8; the direction only
    // changes sign, and the legs keep theirs.
    if (flags & kMirrorX) {
        m_data.p0.x = 2 * axis.x - m_data.p0.x;
        m_data.p1.x = 2 * axis.x - m_data.p1.x;
        m_data.v0.x = -m_data.v0.x;
    }
    if (flags & kMirrorY) {
        m_data.p0.y = 2 * axis.y - m_data.p0.y;
        m_data.p1.y = 2 * axis.y - m_data.p1.y;
        m_data.v0.y = -m_data.v0.y;
    }
    InvalidateCache();
}

void CSizeShape::Rotate(const CFloatPoint& centre, double angle) {
    ClearChildren();
    m_data.p0.RotateAround(centre, angle);
    m_data.p1.RotateAround(centre, angle);
    // The direction turns about its own origin, not about centre, as it has no position.
    m_data.v0.Rotate(angle);
    InvalidateCache();
}

void CSizeShape::ChangePaperScale(const CFloatPoint& origin, double rx, double ry) {
    Scale(origin, rx, ry);
}

void CSizeShape::BuildChildren(CCadDocument* document) {
    // Existing children count as up to date, which is why a change to the data, style or format
    // has to clear them first.
    if (GetChildArray()->GetCount() > 0)
        return;
    const SizeStyleData style = m_style ? m_style->GetValues() : SizeStyleData{};
    const double gap = m_style ? style.lineGap : 0;
    const double jut = m_style ? style.lineJut : 0;
    const double drop = m_style ? style.lineDrop : 0;
    const double textGap = m_style ? style.textGap : 0;
    const CFloatPoint v = UnitVector();

    // Extension lines start gap short of the measured point and run drop past the line.
    const CFloatPoint ends[] = {m_data.p0, m_data.p1};
    const double legs[] = {m_data.leg0, m_data.leg1};
    CFloatPoint outer[2];
    CFloatPoint inner[2];
    for (int i = 0; i < 2; ++i) {
        // A zero leg means the end is itself the measured point, so its extension line shrinks to
        // a point and gets neither gap nor drop.
        if (FloatEq(legs[i], 0)) {
            outer[i] = inner[i] = ends[i];
        } else if (FloatLt(legs[i], 0)) {
            // The drop always goes away from the measured point and the gap towards the line, so
            // the signs depend on the leg. With gap 1 and drop 2, a leg of -5 runs from -4 to 2
            // along v, and a leg of 5 from 4 to -2.
            outer[i] = ends[i] + v * drop;
            inner[i] = ends[i] + v * (legs[i] + gap);
        } else {
            outer[i] = ends[i] - v * drop;
            inner[i] = ends[i] + v * (legs[i] - gap);
        }
    }
    m_layout.o0 = MeasuredPoint(0);
    m_layout.o1 = MeasuredPoint(1);
    m_layout.b0 = inner[0];
    m_layout.b1 = inner[1];
    m_layout.p0 = m_data.p0;
    m_layout.p1 = m_data.p1;
    m_layout.a0 = outer[0];
    m_layout.a1 = outer[1];
    m_layout.x0 = m_data.p0;
    m_layout.x1 = m_data.p1;

    const CFloatPoint d = m_data.p1 - m_data.p0;
    const double measured = d.Length() / PaperScaleFactorOf(document);
    const CFloatPoint textPoint = m_data.p0 + d * m_data.textPos;

    // Texts read left to right, and vertical ones bottom to top.
    CFloatPoint e = d;
    // A line drawn from right to left is turned round for the text only; d itself keeps its
    // direction for the arrowheads.
    if (e.x < 0)
        e = CFloatPoint() - e;
    // Near-vertical lines may have a tiny x of either sign, so their y is made positive to read
    // upwards in both cases.
    if (FloatEq(e.x, 0))
        e.y = std::fabs(e.y);
    const double angle = e.GetAngle();
    e.Normalize();
    CFloatPoint n = e;
    n.Perpendicular();
    // fmod keeps the sign of its argument, so -45 stays -45 and needs the added turn to become
    // 315.
    double textAngle = std::fmod(RadToDeg(angle), 360.0);
    if (textAngle < 0)
        textAngle += 360;
    DimensionTextLayout textLayout{};
    // The text gap moves the anchor perpendicular to the line, and a negative gap puts it on the
    // other side.
    textLayout.anchor = textPoint + n * textGap;
    textLayout.angle = textAngle;
    const CObjectPtr<CTextShape> text = MakeTextMember(
        document, TextSourceOf(m_style ? &style : nullptr), (m_data.flag & SIZE_FLAG_OWN_TEXT) != 0,
        m_format.Get(), measured, textLayout);
    // Copied after MakeTextMember has run, because the call also completes the layout with the
    // text size that width is taken from below.
    m_layout.text = textLayout;

    const CObjectPtr<CLineShape> dimensionLine = MakeMemberLine(m_data.p0, m_data.p1);
    AddChild(text.Get());
    AddChild(dimensionLine.Get());
    AddChild(MakeMemberLine(inner[0], outer[0]).Get());
    AddChild(MakeMemberLine(inner[1], outer[1]).Get());

    const double width = m_layout.text.size.x;

    bool arrowsOutside = false;
    CFloatPoint u = d;
    // Fails for a line without length; the arrowheads then stay on the dimension line and no outer
    // lines are made.
    if (u.Normalize()) {
        if (m_data.textPos < 0 || m_data.textPos > 1) {
            // The text stands outside: a line runs under it from the nearer end, and with a
            // jut the arrowheads move onto outer lines pointing in from both sides.
            const bool beforeStart = m_data.textPos < 0;
            const CFloatPoint nearEnd = beforeStart ? m_data.p0 : m_data.p1;
            const CFloatPoint farEnd = beforeStart ? m_data.p1 : m_data.p0;
            const CFloatPoint outward = beforeStart ? CFloatPoint() - u : u;
            // Carries the line half the text width beyond the text point. For a line from (0, 0)
            // to (10, 0), textPos 1.5 and width 4, it runs from (10, 0) to (17, 0).
            const CFloatPoint textEnd = textPoint + outward * (width / 2);
            const CObjectPtr<CLineShape> underText = MakeMemberLine(nearEnd, textEnd);
            AddChild(underText.Get());
            (beforeStart ? m_layout.x0 : m_layout.x1) = textEnd;
            if (!FloatEq(jut, 0)) {
                // Points away from the text side: in the same example a jut of 3 ends at (-3, 0).
                const CFloatPoint jutEnd = farEnd - outward * jut;
                const CObjectPtr<CLineShape> jutLine = MakeMemberLine(farEnd, jutEnd);
                AddChild(jutLine.Get());
                (beforeStart ? m_layout.x1 : m_layout.x0) = jutEnd;
                // The start arrow must remain at p0 whichever side the text is on. Both outer
                // lines begin at an end of the dimension line, so each carries its arrowhead at
                // its own start.
                const CObjectPtr<CLineShape>& startSide = beforeStart ? underText : jutLine;
                const CObjectPtr<CLineShape>& endSide = beforeStart ? jutLine : underText;
                SetStartArrow(*startSide, style.startArrowKind, style.startArrowSize);
                SetStartArrow(*endSide, style.endArrowKind, style.endArrowSize);
                arrowsOutside = true;
            }
        }
    }
    // Also the case for outside text with a zero jut, as there is then no second outer line to
    // hold an arrowhead.
    if (!arrowsOutside) {
        SetStartArrow(*dimensionLine, style.startArrowKind, style.startArrowSize);
        SetEndArrow(*dimensionLine, style.endArrowKind, style.endArrowSize);
    }

    FinishMembers();
}

int CSizeShape::GetPoint(CFloatPoint& point, int index) const {
    // An index other than 0 or 1 is refused before the point is written, so the caller's variable
    // keeps its value.
    if (index != 0 && index != 1)
        return 0;
    point = index == 0 ? m_data.p0 : m_data.p1;
    return 1;
}

int CSizeShape::SetPoint(int index, const CFloatPoint& point) {
    if (index != 0 && index != 1)
        return 0;
    ClearChildren();
    (index == 0 ? m_data.p0 : m_data.p1) = point;
    return 1;
}

int CSizeShape::GetVector(CFloatPoint& vector) const {
    vector = m_data.v0;
    return 1;
}

// Any length is accepted, since UnitVector normalizes the direction when it is used.
int CSizeShape::SetVector(const CFloatPoint& vector) {
    ClearChildren();
    m_data.v0 = vector;
    return 1;
}

int CSizeShape::SetLeg(int index, double length) {
    if (index != 0 && index != 1)
        return 0;
    ClearChildren();
    (index == 0 ? m_data.leg0 : m_data.leg1) = length;
    return 1;
}

// Not limited to 0 to 1; values outside that range place the text beyond an end of the line.
int CSizeShape::SetTextPos(double fraction) {
    ClearChildren();
    m_data.textPos = fraction;
    return 1;
}

int CSizeShape::SetFlag(int flag) {
    ClearChildren();
    m_data.flag = flag;
    return 1;
}

int CSizeShape::GetSizeStyle(CSizeStyle*& style) const {
    // May be null; BuildChildren copes with that by using zero gaps and a default style.
    style = m_style.Get();
    return 1;
}

int CSizeShape::SetSizeStyle(CSizeStyle* style) {
    ClearChildren();
    m_style = style;
    return 1;
}

int CSizeShape::GetFormatStyle(CFormatStyle*& format) const {
    format = m_format.Get();
    return 1;
}

int CSizeShape::SetFormatStyle(CFormatStyle* format) {
    ClearChildren();
    m_format = format;
    return 1;
}

CFloatPoint CSizeShape::GetDefinitionPoint(int index) const {
    switch (index) {
    case kSizeP0:
        return m_data.p0;
    case kSizeP1:
        return m_data.p1;
    case kSizeO0:
        return MeasuredPoint(0);
    case kSizeO1:
        return MeasuredPoint(1);
    // Any other index also yields the text point, so callers check the range first.
    default:
        return m_data.p0 + (m_data.p1 - m_data.p0) * m_data.textPos;
    }
}

void CSizeShape::GetLayout(CCadDocument* document, SizeLayout* out) {
    // Brings m_layout up to date before it is copied; with a null out the call just builds the
    // children.
    BuildChildren(document);
    if (out)
        *out = m_layout;
}

CFloatPoint CSizeShape::UnitVector() const {
    // Normalizes a copy, so the stored v0, which WriteParam saves, stays as it was given.
    CFloatPoint v = m_data.v0;
    v.Normalize();
    return v;
}

CFloatPoint CSizeShape::MeasuredPoint(int index) const {
    const CFloatPoint end = index == 0 ? m_data.p0 : m_data.p1;
    // A leg is a length and not a multiple of v0. With p0 (1, 1), v0 (0, 2) and leg 5, the
    // measured point is (1, 6).
    return end + UnitVector() * (index == 0 ? m_data.leg0 : m_data.leg1);
}
