/*
 * Builds a balloon from a leader, a circle and a text, and stores and reads its radius bounds and
 * style. The members are made on demand: BuildChildren measures the text, derives the circle's
 * radius from it and places both beyond the leader's last point, recording the result in m_layout.
 * It does nothing while members exist, so the setters here that change a bound or the style clear
 * them first and invalidate the cache. The bounds are held in paper lengths and converted to real
 * ones only in the text form.
 */
#include "shapes/BalloonShape.h"

#include "core/CadDocument.h"
#include "core/FloatCompare.h"
#include "core/TextArchive.h"
#include "shapes/AnnotationDialogs.h"
#include "shapes/CircleShape.h"
#include "shapes/ShapeArchiveHelpers.h"
#include "shapes/TextShape.h"

#include <cmath>
#include <cstring>

namespace {

bool IsFinite(const BalloonShapeData& data) {
    return std::isfinite(data.minRadius) && std::isfinite(data.maxRadius);
}

} // namespace

CBalloonShape::CBalloonShape() {
    // The block's padding goes out with OBJPI_GET_DATA, so it starts as zero bytes too.
    std::memset(&m_data, 0, sizeof m_data);
    // Assigned after the memset, which would otherwise overwrite the handle's initial value with
    // zero bytes.
    m_data.vertices = VertexArrayHandle();
    m_layout.leader = LeaderArrayHandle();
}

CBalloonShape::~CBalloonShape() = default;

const char* CBalloonShape::GetTypeName() const {
    return TypeNameOf(kTypeBalloon);
}

int CBalloonShape::GetTypeId() const {
    return kTypeBalloon;
}

int CBalloonShape::GetProperty(int id, PropValue* out) const {
    return GetStyleProperty(id, out, PROP_BALLOON_STYLE, m_style.Get());
}

int CBalloonShape::SetProperty(int id, const PropValue* value) {
    return SetStyleProperty(id, value, PROP_BALLOON_STYLE, &CBalloonShape::SetBalloonStyle);
}

int CBalloonShape::GetDataSize() const {
    return sizeof(BalloonShapeData);
}

void* CBalloonShape::GetDataPtr() {
    return &m_data;
}

int CBalloonShape::SetData(int size, const void* data) {
    return SetLeaderData(size, data, m_data, IsFinite);
}

CCadObject* CBalloonShape::CreateNew(int size, const void* data) const {
    auto* shape = new CBalloonShape;
    shape->SetData(size, data);
    return shape;
}

// Generated members and m_layout are not copied; the clone builds its own when BuildChildren first
// runs on it.
CCadObject* CBalloonShape::Clone() const {
    auto* shape = new CBalloonShape;
    CopyLeaderInto(*shape);
    shape->m_data.minRadius = m_data.minRadius;
    shape->m_data.maxRadius = m_data.maxRadius;
    shape->m_style = m_style;
    return shape;
}

// Dividing by the paper scale factor turns paper lengths into real ones. A bound of 0 writes no
// key, and a new shape's zeroed block gives the same value back on reading.
void CBalloonShape::WriteParam(CCadDocument* document, plat::Archive& archive) const {
    WriteVertices(document, archive);
    const double factor = PaperScaleFactorOf(document);
    if (m_data.minRadius != 0)
        WriteKeyReal(archive, "MINRADIUS", m_data.minRadius / factor);
    if (m_data.maxRadius != 0)
        WriteKeyReal(archive, "MAXRADIUS", m_data.maxRadius / factor);
}

// Answers 1 once a key has been taken, and 0 for a key that is neither the leader's nor one of the
// two bounds.
int CBalloonShape::ReadParam(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    if (ReadVertices(document, archive, lexer))
        return 1;
    if (lexer.IsName("MINRADIUS"))
        SetMinRadius(ReadPaperLength(document, archive, lexer));
    else if (lexer.IsName("MAXRADIUS"))
        SetMaxRadius(ReadPaperLength(document, archive, lexer));
    else
        return 0;
    return 1;
}

void CBalloonShape::WriteAttr(CCadDocument* document, plat::Archive& archive) const {
    WriteLeaderAttr(document, archive, "BALLOONSTYLE", m_style.Get());
}

int CBalloonShape::ReadAttr(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    return ReadLeaderAttr<CBalloonStyle>(document, archive, lexer, "BALLOONSTYLE",
                                         [this](CBalloonStyle* style) { SetBalloonStyle(style); });
}

int CBalloonShape::Explode(CCadDocument* document, CShapeArray& target, int flags) {
    return ExplodeDimension(document, target, flags, kExplodeKeepBalloons);
}

int CBalloonShape::DoCommand(CCadDocument* document, int code, intptr_t param) {
    if (code == kCommandEditDialog)
        return EditStoredText<CBalloonDialog>(param);
    return CGroupShape::DoCommand(document, code, param);
}

// A box of 30 by 40 has a diagonal of 50 and so a radius of 25. A minimum of 28 raises it to 28,
// and a maximum of 20 then lowers it to 20. Zero or negative bounds have no effect.
double CBalloonShape::CircleRadius(double width, double height, double minRadius,
                                   double maxRadius) {
    double radius = std::hypot(width, height) / 2;
    if (minRadius > 0 && minRadius > radius)
        radius = minRadius;
    if (maxRadius > 0 && maxRadius < radius)
        radius = maxRadius;
    return radius;
}

void CBalloonShape::BuildChildren(CCadDocument* document) {
    if (GetChildArray()->GetCount() > 0 || !StartLeader())
        return;
    const BalloonStyleData style = m_style ? m_style->GetValues() : BalloonStyleData{};
    const CObjectPtr<CPolygonShape> leader = MakeLeaderMember(style.arrowKind, style.arrowSize);
    // Steps without length are passed over, so a repeated last vertex does not cost the leader its
    // direction.
    CFloatPoint direction =
        LastLeaderStep([](const CFloatPoint& step) { return !FloatEq(step.Length(), 0); });
    CFloatPoint last;
    GetVertex(GetVertexCount() - 1, last);

    DimensionTextLayout textLayout{};
    textLayout.anchor = last;
    textLayout.horzBase = kTextHorzBaseCentre;
    textLayout.vertBase = kTextVertBaseMiddle;
    // The text is made before the circle because its measured size gives the radius. It stands on
    // the leader's last point until the centre is known and is then moved there.
    const CObjectPtr<CTextShape> text =
        MakeStoredTextMember(document, TextSourceOf(&style), textLayout);
    // The circle carries the fill.
    text->SetFaceColor(nullptr);

    const double radius =
        CircleRadius(textLayout.size.x, textLayout.size.y, m_data.minRadius, m_data.maxRadius);
    // The leader meets the circle's outline in the direction it arrives from; a leader
    // without length leaves the circle centred on its last point.
    direction.Normalize();
    // With the last point at (10, 0), a unit direction of (1, 0) and a radius of 5, the centre is
    // (15, 0) and the outline passes through (10, 0).
    const CFloatPoint centre = last + direction * radius;
    textLayout.anchor = centre;
    text->SetTextPoint(centre);
    m_layout.text = textLayout;
    m_layout.circleCentre = centre;
    m_layout.circleRadius = radius;

    const CObjectPtr<CCircleShape> circle(new CCircleShape);
    circle->SetCenterPoint(centre);
    circle->SetRadius(radius);
    circle->CopyFaceAttributes(*this);
    AddChild(leader.Get());
    AddChild(circle.Get());
    AddChild(text.Get());
    FinishMembers();
}

// The value is checked before anything changes, so a refused radius leaves the members standing.
// Clearing them is what makes the next BuildChildren compute the circle with the new bound.
int CBalloonShape::SetRadiusBound(double& bound, double radius) {
    if (!std::isfinite(radius))
        return 0;
    ClearChildren();
    bound = radius;
    InvalidateCache();
    return 1;
}

int CBalloonShape::SetMinRadius(double radius) {
    return SetRadiusBound(m_data.minRadius, radius);
}

int CBalloonShape::SetMaxRadius(double radius) {
    return SetRadiusBound(m_data.maxRadius, radius);
}

int CBalloonShape::GetBalloonStyle(CBalloonStyle*& style) const {
    style = m_style.Get();
    return 1;
}

// Null is accepted here and makes the next build use the default style values.
int CBalloonShape::SetBalloonStyle(CBalloonStyle* style) {
    ClearChildren();
    m_style = style;
    InvalidateCache();
    return 1;
}

// Building first matters, since m_layout is filled only while the members are generated.
void CBalloonShape::GetLayout(CCadDocument* document, BalloonLayout* out) {
    BuildChildren(document);
    if (out)
        *out = m_layout;
}
