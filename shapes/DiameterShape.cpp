/*
 * Draws a dimension across a circle: a line through the centre between two opposite outline
 * points, with twice the radius as its text. The circle values come from the base class, while the
 * style is held here and may be null. BuildChildren turns both into child lines and text and
 * records the positions used in m_layout. It works only while there are no children, so a change
 * to what they show has to clear them first, as SetDiameterStyle does.
 */
#include "shapes/DiameterShape.h"

#include "core/CadDocument.h"
#include "core/FloatCompare.h"
#include "core/ObjectManager.h"
#include "core/SnapPoint.h"
#include "shapes/DimensionTextDialog.h"
#include "shapes/LineShape.h"

namespace {

enum DiameterHandle {
    kDiameterHandleOpposite = 0,
    kDiameterHandleEnd = 1,
    kDiameterHandleText = 2,
    kDiameterHandleCount = 3
};
constexpr int kDiameterSnapCount = 3;

} // namespace

CDiameterShape::CDiameterShape()
    : CCircleDimension(PROP_DIAMETER_STYLE, PROP_DIAMETER_FORMAT),
      m_style(CurrentAttributeObject<CDiameterStyle>(PROP_DIAMETER_STYLE)) {}

CDiameterShape::~CDiameterShape() = default;

const char* CDiameterShape::GetTypeName() const {
    return TypeNameOf(kTypeDiameter);
}

int CDiameterShape::GetTypeId() const {
    return kTypeDiameter;
}

CCadObject* CDiameterShape::CreateNew(int size, const void* data) const {
    auto* shape = new CDiameterShape;
    shape->SetData(size, data);
    return shape;
}

CCadObject* CDiameterShape::Clone() const {
    auto* shape = new CDiameterShape;
    // Replaces the current style that the constructor picked, so the copy points to the same style
    // object as this shape.
    shape->m_style = m_style;
    CopyDimensionInto(*shape);
    return shape;
}

int CDiameterShape::Explode(CCadDocument* document, CShapeArray& target, int flags) {
    return ExplodeDimension(document, target, flags, kExplodeKeepDiameterDimensions);
}

CFloatRect CDiameterShape::CalcBoundRect(CCadDocument*) const {
    CFloatRect box;
    const CFloatPoint opposite = GetOppositePoint();
    const CFloatPoint end = GetEndPoint();
    // SetBounds takes four points, so the two ends are passed twice.
    box.SetBounds(opposite, end, opposite, end);
    return box;
}

int CDiameterShape::GetSnapCount(CCadDocument*) const {
    return kDiameterSnapCount;
}

// The order differs from the handles: the centre comes first, and index 1 is the end, index 2 the
// opposite point.
uint32_t CDiameterShape::GetSnapPoint(CCadDocument*, int index, CFloatPoint& point) const {
    switch (index) {
    case 0:
        point = GetValues().p0;
        return kSnapCenter;
    case 1:
        point = GetEndPoint();
        return kSnapEndPoint;
    case 2:
        point = GetOppositePoint();
        return kSnapEndPoint;
    default:
        return 0;
    }
}

int CDiameterShape::GetHandleCount() const {
    return kDiameterHandleCount;
}

int CDiameterShape::GetHandlePoint(CCadDocument*, int index, CFloatPoint& point) const {
    switch (index) {
    case kDiameterHandleOpposite:
        point = GetOppositePoint();
        return 1;
    case kDiameterHandleEnd:
        point = GetEndPoint();
        return 1;
    case kDiameterHandleText:
        point = GetTextPoint();
        return 1;
    default:
        return 0;
    }
}

void CDiameterShape::DragHandle(CCadDocument*, int& index, const CFloatPoint& point, AspectMode) {
    if (index == kDiameterHandleOpposite || index == kDiameterHandleEnd)
        DragEnd(point);
    else if (index == kDiameterHandleText)
        DragText(point, true);
}

void CDiameterShape::BuildChildren(CCadDocument* document) {
    if (GetChildArray()->GetCount() > 0)
        return;
    const CircleDimensionData& data = GetValues();
    const DiameterStyleData* style = m_style ? &m_style->GetValues() : nullptr;
    // Without a style the arrowheads use the default values, but the jut is 0, so no outer arrow
    // lines appear.
    const DiameterStyleData values = style ? *style : DiameterStyleData{};
    const double jut = style ? values.lineJut : 0;
    const CFloatPoint opposite = GetOppositePoint();
    const CFloatPoint end = GetEndPoint();
    // The outer points start on S and E and move only when the text stands beyond an end.
    m_layout.outerS = opposite;
    m_layout.s = opposite;
    m_layout.e = end;
    m_layout.outerE = end;

    // This runs before the lines because the width of the text is needed below. A radius of 25 at
    // a paper-scale factor of 0.5 gives the value 100.
    AddTextMember(document, TextSourceOf(style), 2 * data.radius / PaperScaleFactorOf(document),
                  m_layout.text);
    const CObjectPtr<CLineShape> line = MakeMemberLine(opposite, end);
    AddChild(line.Get());

    bool arrowsOnLine = true;
    if (data.textPos > 1 || data.textPos < -1) {
        // The text stands beyond an end: a line runs out under it, and with a jut the
        // arrowheads move onto outer lines pointing in at S and E.
        const bool beyondEnd = data.textPos > 1;
        CFloatPoint w = end - data.p0;
        w.Normalize();
        const double halfWidth = m_layout.text.size.x / 2;
        // The line under the text runs on past the text point by half the text's width, away from
        // the centre.
        const CFloatPoint textEnd = GetTextPoint() + w * (beyondEnd ? halfWidth : -halfWidth);
        (beyondEnd ? m_layout.outerE : m_layout.outerS) = textEnd;
        // With textPos 1.5 and jut 0, one plain line runs from E to textEnd and the arrowheads
        // stay on the main line. With jut 2, outerS also moves 2 out beyond S, and both outer
        // lines carry the arrowheads.
        if (FloatEq(jut, 0)) {
            AddChild((beyondEnd ? MakeMemberLine(end, textEnd) : MakeMemberLine(textEnd, opposite))
                         .Get());
        } else {
            if (beyondEnd)
                m_layout.outerS = opposite - w * jut;
            else
                m_layout.outerE = end + w * jut;
            // Both outer lines start at the circle and run outwards, so a start arrow on each sits
            // at S or E.
            const CObjectPtr<CLineShape> startSide = MakeMemberLine(opposite, m_layout.outerS);
            const CObjectPtr<CLineShape> endSide = MakeMemberLine(end, m_layout.outerE);
            SetStartArrow(*startSide, values.startArrowKind, values.startArrowSize);
            SetStartArrow(*endSide, values.endArrowKind, values.endArrowSize);
            AddChild(startSide.Get());
            AddChild(endSide.Get());
            arrowsOnLine = false;
        }
    }
    // Settled last, since only the branch above knows whether the outer lines took the arrowheads.
    if (arrowsOnLine) {
        SetStartArrow(*line, values.startArrowKind, values.startArrowSize);
        SetEndArrow(*line, values.endArrowKind, values.endArrowSize);
    }
    FinishMembers();
}

int CDiameterShape::GetDiameterStyle(CDiameterStyle*& style) const {
    style = m_style.Get();
    return 1;
}

int CDiameterShape::SetDiameterStyle(CDiameterStyle* style) {
    // The children carry the old style's arrowheads and jut; left in place, they would make
    // BuildChildren return early.
    ClearChildren();
    m_style = style;
    InvalidateCache();
    return 1;
}

void CDiameterShape::GetLayout(CCadDocument* document, DiameterLayout* out) {
    // m_layout is filled only by the build, so that comes first; with a null out the call just
    // builds.
    BuildChildren(document);
    if (out)
        *out = m_layout;
}

CShapeStyle* CDiameterShape::GetStyleObject() const {
    return m_style.Get();
}

int CDiameterShape::SetStyleObject(CCadObject* object) {
    // Null or an object of another class gives 0 and keeps the present style.
    auto* style = dynamic_cast<CDiameterStyle*>(object);
    return style ? SetDiameterStyle(style) : 0;
}

const char* CDiameterShape::GetStyleKey() const {
    return "DIAMETERSTYLE";
}

CShapeStyle* CDiameterShape::NewStyle() const {
    return new CDiameterStyle;
}

std::unique_ptr<CDimensionTextDialog>
CDiameterShape::NewTextDialog(QWidget* parent, const std::string& text, bool ownText) const {
    return std::make_unique<CDiameterDialog>(parent, text, ownText);
}
