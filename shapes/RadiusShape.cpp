/*
 * Draws a radius dimension from the centre, the end point on the circle and the text point, all
 * taken from the base's values. BuildChildren turns these and the style into member shapes and
 * fills m_layout on the way; both are then kept until the children are cleared. SetStyleObject
 * passes through SetRadiusStyle, which clears the children so that the next build sees the new
 * style. Bounds, snap points and handles read the values directly and work without members.
 */
#include "shapes/RadiusShape.h"

#include "core/CadDocument.h"
#include "core/FloatCompare.h"
#include "core/ObjectManager.h"
#include "core/SnapPoint.h"
#include "shapes/DimensionTextDialog.h"
#include "shapes/LineShape.h"

namespace {

// The values are the handle indices that GetHandlePoint and DragHandle compare against, so the
// count has to stay last.
enum RadiusHandle { kRadiusHandleEnd = 0, kRadiusHandleText = 1, kRadiusHandleCount = 2 };
constexpr int kRadiusSnapCount = 2;

} // namespace

CRadiusShape::CRadiusShape()
    : CCircleDimension(PROP_RADIUS_STYLE, PROP_RADIUS_FORMAT),
      m_style(CurrentAttributeObject<CRadiusStyle>(PROP_RADIUS_STYLE)) {}

CRadiusShape::~CRadiusShape() = default;

const char* CRadiusShape::GetTypeName() const {
    return TypeNameOf(kTypeRadius);
}

int CRadiusShape::GetTypeId() const {
    return kTypeRadius;
}

CCadObject* CRadiusShape::CreateNew(int size, const void* data) const {
    auto* shape = new CRadiusShape;
    shape->SetData(size, data);
    return shape;
}

CCadObject* CRadiusShape::Clone() const {
    auto* shape = new CRadiusShape;
    // The constructor has already taken the tools' current style; this replaces it, even with
    // null, so the copy follows its source.
    shape->m_style = m_style;
    CopyDimensionInto(*shape);
    return shape;
}

int CRadiusShape::Explode(CCadDocument* document, CShapeArray& target, int flags) {
    return ExplodeDimension(document, target, flags, kExplodeKeepRadiusDimensions);
}

CFloatRect CRadiusShape::CalcBoundRect(CCadDocument*) const {
    CFloatRect box;
    const CFloatPoint centre = GetValues().p0;
    const CFloatPoint end = GetEndPoint();
    box.SetBounds(centre, end, centre, end);
    return box;
}

int CRadiusShape::GetSnapCount(CCadDocument*) const {
    return kRadiusSnapCount;
}

uint32_t CRadiusShape::GetSnapPoint(CCadDocument*, int index, CFloatPoint& point) const {
    if (index == 0) {
        point = GetValues().p0;
        return kSnapCenter;
    }
    if (index == 1) {
        point = GetEndPoint();
        return kSnapEndPoint;
    }
    return 0;
}

int CRadiusShape::GetHandleCount() const {
    return kRadiusHandleCount;
}

int CRadiusShape::GetHandlePoint(CCadDocument*, int index, CFloatPoint& point) const {
    if (index == kRadiusHandleEnd)
        point = GetEndPoint();
    else if (index == kRadiusHandleText)
        point = GetTextPoint();
    else
        return 0;
    return 1;
}

// The index is left as it came in, so the same handle stays held throughout a drag; an index that
// is neither handle changes nothing.
void CRadiusShape::DragHandle(CCadDocument*, int& index, const CFloatPoint& point, AspectMode) {
    if (index == kRadiusHandleEnd)
        DragEnd(point);
    else if (index == kRadiusHandleText)
        DragText(point, false);
}

void CRadiusShape::BuildChildren(CCadDocument* document) {
    // Existing members mean m_layout is filled too. Whatever changes an input of the build must
    // clear the children first, or this return keeps the old drawing.
    if (GetChildArray()->GetCount() > 0)
        return;
    const CircleDimensionData& data = GetValues();
    const RadiusStyleData* style = m_style ? &m_style->GetValues() : nullptr;
    const RadiusStyleData values = style ? *style : RadiusStyleData{};
    // Without a style the jut is 0 whatever the defaults in values hold.
    const double jut = style ? values.lineJut : 0;
    const CFloatPoint centre = data.p0;
    const CFloatPoint end = GetEndPoint();
    m_layout.start = centre;
    m_layout.end = end;
    m_layout.outer = end;

    // The text comes first because the branch below needs its measured size. The radius is in
    // paper mm, so dividing gives the real length: 50 mm at a factor of 0.5 reads 100.
    AddTextMember(document, TextSourceOf(style), data.radius / PaperScaleFactorOf(document),
                  m_layout.text);

    // A text position of exactly 1 still takes the plain branch with a single line.
    if (data.textPos > 1) {
        // The text stands beyond the circle: the line runs out under it with the arrowhead
        // pointing in at E. Inside the circle the style's flag keeps the whole radius line,
        // otherwise only a stub of the jut's length is left.
        CFloatPoint w = end - centre;
        w.Normalize();
        // As w has length 1, adding half the text's width carries the line that many mm past the
        // text point. With the centre at (0, 0), radius 10, text point (15, 0) and a text 6 wide,
        // the outer line runs from 10 to 18; a jut of 4 starts the stub at 6.
        const CFloatPoint textEnd = GetTextPoint() + w * (m_layout.text.size.x / 2);
        m_layout.outer = textEnd;
        const bool fromCentre = (values.flag & RADIUS_STYLE_FLAG_BIT0) != 0;
        m_layout.start = fromCentre ? centre : end - w * jut;
        // A stub with a jut of 0 would have no length, so it is left out; the full line from the
        // centre is added whatever the jut.
        if (fromCentre || !FloatEq(jut, 0))
            AddChild(MakeMemberLine(m_layout.start, end).Get());
        const CObjectPtr<CLineShape> outer = MakeMemberLine(end, textEnd);
        // This line runs outward from E, so the arrowhead at E is its start arrow; in the other
        // branch E is the line's end.
        SetStartArrow(*outer, values.arrowKind, values.arrowSize);
        AddChild(outer.Get());
    } else {
        const CObjectPtr<CLineShape> line = MakeMemberLine(centre, end);
        SetEndArrow(*line, values.arrowKind, values.arrowSize);
        AddChild(line.Get());
    }
    FinishMembers();
}

int CRadiusShape::GetRadiusStyle(CRadiusStyle*& style) const {
    style = m_style.Get();
    return 1;
}

// Null is accepted and makes the next build fall back to default values.
int CRadiusShape::SetRadiusStyle(CRadiusStyle* style) {
    ClearChildren();
    m_style = style;
    InvalidateCache();
    return 1;
}

void CRadiusShape::GetLayout(CCadDocument* document, RadiusLayout* out) {
    BuildChildren(document);
    if (out)
        *out = m_layout;
}

CShapeStyle* CRadiusShape::GetStyleObject() const {
    return m_style.Get();
}

// Null or an object of another type answers 0 and leaves the style and members as they are, so the
// style can't be removed this way.
int CRadiusShape::SetStyleObject(CCadObject* object) {
    auto* style = dynamic_cast<CRadiusStyle*>(object);
    return style ? SetRadiusStyle(style) : 0;
}

const char* CRadiusShape::GetStyleKey() const {
    return "RADIUSSTYLE";
}

CShapeStyle* CRadiusShape::NewStyle() const {
    return new CRadiusStyle;
}

std::unique_ptr<CDimensionTextDialog>
CRadiusShape::NewTextDialog(QWidget* parent, const std::string& text, bool ownText) const {
    return std::make_unique<CRadiusDialog>(parent, text, ownText);
}
