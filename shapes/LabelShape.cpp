/*
 * Turns a leader's vertices, a flag word, a text point, an angle and a style into two members, a
 * text and a leader polygon, which BuildChildren makes on demand. The setters drop the members,
 * store the value and invalidate the cache, so the next build starts from the new state. The
 * vertices, their archive form and their transforms belong to the leader base, which reaches the
 * text point through OwnPoints. With the shelf flag set a build also overwrites the text point and
 * the angle; without it both are only read.
 */
#include "shapes/LabelShape.h"

#include "core/CadDocument.h"
#include "core/FloatCompare.h"
#include "core/Geometry.h"
#include "core/TextArchive.h"
#include "shapes/AnnotationDialogs.h"
#include "shapes/ShapeArchiveHelpers.h"
#include "shapes/TextShape.h"

#include <cmath>

namespace {

bool IsFinite(const CFloatPoint& point) {
    return std::isfinite(point.x) && std::isfinite(point.y);
}

// SetLeaderData's parameter type selects this overload when IsFinite is passed by name. The
// vertices are left out because AdoptCopyOf has the polygon check them.
bool IsFinite(const LabelShapeData& data) {
    return IsFinite(data.textPoint);
}

} // namespace

// The base constructor has already made both arrays, so the two handles can be stored here.
// SetLeaderData refreshes the vertex handle whenever it accepts a block, because adopting a copy
// replaces that array.
CLabelShape::CLabelShape() {
    m_data.vertices = VertexArrayHandle();
    m_layout.leader = LeaderArrayHandle();
}

CLabelShape::~CLabelShape() = default;

const char* CLabelShape::GetTypeName() const {
    return TypeNameOf(kTypeLabel);
}

int CLabelShape::GetTypeId() const {
    return kTypeLabel;
}

int CLabelShape::GetProperty(int id, PropValue* out) const {
    return GetStyleProperty(id, out, PROP_LABEL_STYLE, m_style.Get());
}

int CLabelShape::SetProperty(int id, const PropValue* value) {
    return SetStyleProperty(id, value, PROP_LABEL_STYLE, &CLabelShape::SetLabelStyle);
}

int CLabelShape::GetDataSize() const {
    return sizeof(LabelShapeData);
}

void* CLabelShape::GetDataPtr() {
    return &m_data;
}

int CLabelShape::SetData(int size, const void* data) {
    return SetLeaderData(size, data, m_data, IsFinite);
}

CCadObject* CLabelShape::CreateNew(int size, const void* data) const {
    auto* shape = new CLabelShape;
    shape->SetData(size, data);
    return shape;
}

// The block is copied field by field: assigning it whole would put this shape's vertex array
// address into the clone.
CCadObject* CLabelShape::Clone() const {
    auto* shape = new CLabelShape;
    CopyLeaderInto(*shape);
    shape->m_data.textPoint = m_data.textPoint;
    shape->m_data.flag = m_data.flag;
    shape->m_textAngle = m_textAngle;
    shape->m_style = m_style;
    return shape;
}

void CLabelShape::WriteParam(CCadDocument* document, plat::Archive& archive) const {
    WriteVertices(document, archive);
    WriteKeyInt(archive, "FLAG", m_data.flag);
    WriteKeyPoint(archive, "TEXTPOINT", m_data.textPoint);
}

int CLabelShape::ReadParam(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    if (ReadVertices(document, archive, lexer))
        return 1;
    if (lexer.IsName("FLAG")) {
        SetFlag(ReadInt(archive, lexer));
        return 1;
    }
    if (lexer.IsName("TEXTPOINT")) {
        const CFloatPoint point = ReadPoint(archive, lexer);
        // SetTextPoint would refuse such a point with a mere 0, and reading would go on with the
        // old value, so the lexer throws first.
        if (!IsFinite(point))
            lexer.ThrowMalformed();
        SetTextPoint(point);
        return 1;
    }
    return 0;
}

void CLabelShape::WriteAttr(CCadDocument* document, plat::Archive& archive) const {
    WriteLeaderAttr(document, archive, "LABELSTYLE", m_style.Get());
}

int CLabelShape::ReadAttr(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    return ReadLeaderAttr<CLabelStyle>(document, archive, lexer, "LABELSTYLE",
                                       [this](CLabelStyle* style) { SetLabelStyle(style); });
}

int CLabelShape::Explode(CCadDocument* document, CShapeArray& target, int flags) {
    return ExplodeDimension(document, target, flags, kExplodeKeepLabels);
}

int CLabelShape::DoCommand(CCadDocument* document, int code, intptr_t param) {
    if (code == kCommandEditDialog)
        return EditStoredText<CLabelDialog>(param);
    return CGroupShape::DoCommand(document, code, param);
}

int CLabelShape::GetTextAngle(double& angle) const {
    angle = m_textAngle;
    return 1;
}

int CLabelShape::SetTextAngle(double angle) {
    // Tested before ClearChildren, so a refused angle leaves the built members standing. In shelf
    // mode an accepted angle lasts only until the next build, which sets it to 0.
    if (!std::isfinite(angle))
        return 0;
    ClearChildren();
    m_textAngle = angle;
    InvalidateCache();
    return 1;
}

// The angle comes in radians while m_textAngle is in degrees, so pi / 2 adds 90. The text point is
// already turned by the base call.
void CLabelShape::Rotate(const CFloatPoint& centre, double angle) {
    CLeaderShapeBase::Rotate(centre, angle);
    m_textAngle = NormalizeAngle(m_textAngle + RadToDeg(angle));
}

// The span covers the member itself, so the base's transforms write their result straight into the
// block.
std::span<CFloatPoint> CLabelShape::OwnPoints() {
    return {&m_data.textPoint, 1};
}

void CLabelShape::BuildChildren(CCadDocument* document) {
    // Existing members count as up to date, which holds only while every change calls
    // ClearChildren. The test comes first so that StartLeader does not empty the computed leader
    // that belongs to them.
    if (GetChildArray()->GetCount() > 0 || !StartLeader())
        return;
    const LabelStyleData style = m_style ? m_style->GetValues() : LabelStyleData{};
    const CObjectPtr<CPolygonShape> leader = MakeLeaderMember(style.arrowKind, style.arrowSize);
    // The shelf reads away from the leader: a leader arriving from the right (or one that only
    // rises) gets its text on the left.
    const bool leftwards =
        LastLeaderStep([](const CFloatPoint& step) { return !FloatEq(step.x, 0); }).x < 0;
    const bool shelf = (m_data.flag & LABEL_FLAG_SHELF) != 0;
    CFloatPoint last;
    // StartLeader has made sure of at least one vertex, so the index cannot be -1.
    GetVertex(GetVertexCount() - 1, last);

    DimensionTextLayout textLayout{};
    if (shelf) {
        // For vertices (0, 0), (10, 10), (10, 20) the last step has no x extent and is skipped;
        // the one before has x 10, so leftwards is false and the text runs right from x 10. A
        // vertical leader or a single vertex gives x 0 and the same side.
        textLayout.anchor = {last.x, last.y + style.textGap};
        textLayout.horzBase = leftwards ? kTextHorzBaseRight : kTextHorzBaseLeft;
        textLayout.vertBase = kTextVertBaseBottom;
        m_textAngle = 0;
    } else {
        textLayout.anchor = m_data.textPoint;
        textLayout.horzBase = kTextHorzBaseCentre;
        textLayout.vertBase = kTextVertBaseMiddle;
        textLayout.angle = m_textAngle;
    }
    // Must come before the shelf is drawn: the shelf's length is textLayout.size.x, which nothing
    // else in this method sets.
    const CObjectPtr<CTextShape> text =
        MakeStoredTextMember(document, TextSourceOf(&style), textLayout);
    m_layout.text = textLayout;

    if (shelf) {
        // The shelf continues the leader under the whole text.
        const double width = textLayout.size.x;
        const double direction = leftwards ? -1 : 1;
        // With the last vertex at (10, 20) and a text 30 wide, the shelf ends at (40, 20), or at
        // (-20, 20) when leftwards. Only the drawn polygon and the computed leader grow; the
        // stored vertices stay, so a rebuild does not add a second shelf.
        ExtendLeader(*leader, {last.x + direction * width, last.y});
        m_data.textPoint = {last.x + direction * width / 2, last.y + textLayout.size.y / 2};
    }
    AddChild(text.Get());
    AddChild(leader.Get());
    FinishMembers();
}

int CLabelShape::SetFlag(int flag) {
    ClearChildren();
    m_data.flag = flag;
    InvalidateCache();
    return 1;
}

int CLabelShape::SetTextPoint(const CFloatPoint& point) {
    if (!IsFinite(point))
        return 0;
    ClearChildren();
    m_data.textPoint = point;
    InvalidateCache();
    return 1;
}

int CLabelShape::GetLabelStyle(CLabelStyle*& style) const {
    style = m_style.Get();
    return 1;
}

// Null is accepted here and makes the next build use a default LabelStyleData.
int CLabelShape::SetLabelStyle(CLabelStyle* style) {
    ClearChildren();
    m_style = style;
    InvalidateCache();
    return 1;
}

// The copied layout refers to the shape's own computed leader array, which the next build empties
// and refills.
void CLabelShape::GetLayout(CCadDocument* document, LabelLayout* out) {
    BuildChildren(document);
    if (out)
        *out = m_layout;
}
