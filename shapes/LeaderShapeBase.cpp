/*
 * Keeps a leader's vertices in one array shared with an open polygon, m_path, and passes edits,
 * snaps, the bounding box and transforms on to that polygon. Edits also drop the generated members
 * and invalidate the cache, so a subclass rebuilds from the new vertices. A build calls
 * StartLeader, then MakeLeaderMember, then ExtendLeader for any extra points, which keeps the
 * drawn polygon and the computed leader m_leader in step. AdoptCopyOf is the one place that swaps
 * the vertex array, after which a handle fetched earlier is out of date.
 */
#include "shapes/LeaderShapeBase.h"

#include "core/CadDocument.h"
#include "core/TextArchive.h"
#include "shapes/AnnotationDialogs.h"
#include "shapes/ShapeArchiveHelpers.h"

#include <cmath>

namespace {

// Decides which polygon answers make ParametersInfo drop the members. A new editing code has to be
// listed here; IsLeaderVertexCode then picks it up by itself.
bool IsVertexChange(int code) {
    return code == OBJPI_SET_VERTEX || code == OBJPI_ADD_VERTEX || code == OBJPI_REMOVE_VERTEX;
}

bool IsLeaderVertexCode(int code) {
    return code == OBJPI_VERTEX_COUNT || code == OBJPI_GET_VERTEX || IsVertexChange(code);
}

} // namespace

CLeaderShapeBase::CLeaderShapeBase()
    : m_vertices(new CVertexArray), m_path(new CPolygonShape), m_leader(new CVertexArray) {
    // Edits go through m_path while GetVertexCount and GetVertex read m_vertices, so both have to
    // stand on the same array.
    m_path->SetVertexArray(m_vertices.Get());
}

CLeaderShapeBase::~CLeaderShapeBase() = default;

int CLeaderShapeBase::GetVertexCount() const {
    return m_vertices->GetCount();
}

int CLeaderShapeBase::GetVertex(int index, CFloatPoint& point) const {
    return m_vertices->GetAt(index, point);
}

std::vector<CFloatPoint> CLeaderShapeBase::GetVertices() const {
    return m_path->GetVertices();
}

int CLeaderShapeBase::SetVertex(int index, const CFloatPoint& point) {
    // The index is tested before ClearChildren, so a refused call does not cost the shape its
    // members.
    if (index < 0 || index >= GetVertexCount())
        return 0;
    ClearChildren();
    m_path->SetVertex(index, point);
    InvalidateCache();
    return 1;
}

void CLeaderShapeBase::AddVertex(const CFloatPoint& point) {
    ClearChildren();
    m_path->AddVertex(point);
    InvalidateCache();
}

int CLeaderShapeBase::RemoveVertex(int index) {
    if (index < 0 || index >= GetVertexCount())
        return 0;
    ClearChildren();
    m_path->RemoveVertex(index);
    InvalidateCache();
    return 1;
}

void CLeaderShapeBase::ClearVertices() {
    ClearChildren();
    m_path->RemoveAllVertices();
    InvalidateCache();
}

intptr_t CLeaderShapeBase::ParametersInfo(int code, void* data, intptr_t param) {
    if (!IsLeaderVertexCode(code))
        return CFormShapeBase::ParametersInfo(code, data, param);
    const intptr_t answer = m_path->ParametersInfo(code, data, param);
    // Here the polygon edits first and the members go only after it answers success, so a refused
    // edit or a plain query leaves them in place.
    if (answer && IsVertexChange(code)) {
        ClearChildren();
        InvalidateCache();
    }
    return answer;
}

void CLeaderShapeBase::GetCenter(CFloatPoint& center) const {
    center = CFloatPoint();
    GetVertex(0, center);
}

CFloatRect CLeaderShapeBase::CalcBoundRect(CCadDocument* document) const {
    return m_path->CalcBoundRect(document);
}

int CLeaderShapeBase::GetSnapCount(CCadDocument* document) const {
    return m_path->GetSnapCount(document);
}

uint32_t CLeaderShapeBase::GetSnapPoint(CCadDocument* document, int index,
                                        CFloatPoint& point) const {
    return m_path->GetSnapPoint(document, index, point);
}

uint32_t CLeaderShapeBase::GetPerpPoint(CCadDocument* document, const CFloatPoint& from,
                                        CFloatPoint& point, int queryFlags) const {
    return m_path->GetPerpPoint(document, from, point, queryFlags);
}

int CLeaderShapeBase::GetHandleCount() const {
    return GetVertexCount();
}

int CLeaderShapeBase::GetHandlePoint(CCadDocument*, int index, CFloatPoint& point) const {
    return GetVertex(index, point);
}

// The aspect mode plays no part, as the vertex goes to the point itself. The point is checked here
// because SetVertex checks only the index.
void CLeaderShapeBase::DragHandle(CCadDocument*, int& index, const CFloatPoint& point, AspectMode) {
    if (std::isfinite(point.x) && std::isfinite(point.y))
        SetVertex(index, point);
}

// Runs transform once on the vertices and, if the subclass has points of its own, a second time on
// a temporary polygon, so transform must do the same on both calls. Moving a label by (5, 0) takes
// its text point from (10, 20) to (15, 20) this way.
template <class Transform>
void CLeaderShapeBase::TransformPoints(Transform transform) {
    ClearChildren();
    transform(*m_path);
    // The subclass's points take the same transform as the vertices, through a polygon of
    // their own.
    const std::span<CFloatPoint> own = OwnPoints();
    if (!own.empty()) {
        const CObjectPtr<CPolygonShape> points(new CPolygonShape);
        for (const CFloatPoint& point : own)
            points->AddVertex(point);
        transform(*points);
        // Results are matched by index, which relies on the transform keeping the number and order
        // of the vertices.
        for (size_t i = 0; i < own.size(); ++i)
            points->GetVertex(static_cast<int>(i), own[i]);
    }
    InvalidateCache();
}

void CLeaderShapeBase::Move(const CFloatPoint& offset) {
    TransformPoints([&](CCadShape& points) { points.Move(offset); });
}

void CLeaderShapeBase::Scale(const CFloatPoint& origin, double sx, double sy) {
    TransformPoints([&](CCadShape& points) { points.Scale(origin, sx, sy); });
}

void CLeaderShapeBase::Mirror(const CFloatPoint& axis, int flags) {
    TransformPoints([&](CCadShape& points) { points.Mirror(axis, flags); });
}

void CLeaderShapeBase::Rotate(const CFloatPoint& centre, double angle) {
    TransformPoints([&](CCadShape& points) { points.Rotate(centre, angle); });
}

void CLeaderShapeBase::ChangePaperScale(const CFloatPoint& origin, double rx, double ry) {
    Scale(origin, rx, ry);
}

// SetLeaderData calls this as the last of its checks, because success already replaces the
// vertices and could not be undone by a later refusal.
bool CLeaderShapeBase::AdoptCopyOf(CCadObject& source) {
    // The polygon checks the array and copies it; its copy becomes the VERTEX array.
    VertexShapeData record{&source, 0};
    if (!m_path->SetData(sizeof record, &record))
        return false;
    // The polygon now stands on a new array. Without this step GetVertexCount and the block's
    // handle would stay with the old one.
    m_vertices =
        static_cast<CVertexArray*>(static_cast<VertexShapeData*>(m_path->GetDataPtr())->vertices);
    return true;
}

void CLeaderShapeBase::CopyLeaderInto(CLeaderShapeBase& copy) const {
    const std::vector<CFloatPoint> points = GetVertices();
    copy.ClearVertices();
    // Added through the copy's polygon, since ClearVertices has already dropped the members and
    // AddVertex would repeat that for each point.
    for (const CFloatPoint& point : points)
        copy.m_path->AddVertex(point);
    CopyFormAttributesInto(copy);
}

void CLeaderShapeBase::WriteVertices(CCadDocument* document, plat::Archive& archive) const {
    const std::vector<CFloatPoint> points = GetVertices();
    WriteVertexList(archive, "VERTEX", points, PaperScaleFactorOf(document));
}

int CLeaderShapeBase::ReadVertices(CCadDocument* document, plat::Archive& archive,
                                   CBrivelLex& lexer) {
    if (!lexer.IsName("VERTEX"))
        return 0;
    ClearVertices();
    ReadVertexList(archive, lexer, PaperScaleFactorOf(document), *m_vertices);
    // The points were read straight into the array, past m_path, so the polygon has to be told
    // that its cache is stale. The array object stays the same, and so does the address in the
    // subclass's block.
    m_path->InvalidateCache();
    return 1;
}

void CLeaderShapeBase::WriteLeaderAttr(CCadDocument* document, plat::Archive& archive,
                                       const char* styleKey, const CCadObject* style) const {
    WriteTextAttributeKeys(document, archive);
    // The qualified name matters: a virtual call would land in the subclass's WriteAttr, which
    // calls this method again without end.
    CCadShape::WriteAttr(document, archive);
    WriteStyleBlocks(document, archive, styleKey, style, nullptr);
}

// Not part of the EditStoredText template, so the header manages with a forward declaration of the
// dialog class.
int CLeaderShapeBase::RunTextDialog(CAnnotationTextDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    SetText(dialog.GetText().c_str());
    return 1;
}

bool CLeaderShapeBase::StartLeader() {
    // Emptied before the count is tested, so a shape that has lost its vertices does not keep the
    // leader of its last build.
    m_leader->RemoveAll();
    return GetVertexCount() > 0;
}

// StartLeader has to run first, or the points would be appended to those of the previous build in
// m_leader.
CObjectPtr<CPolygonShape> CLeaderShapeBase::MakeLeaderMember(int arrowKind, double arrowSize) {
    CObjectPtr<CPolygonShape> leader(new CPolygonShape);
    for (const CFloatPoint& point : GetVertices())
        ExtendLeader(*leader, point);
    SetStartArrow(*leader, arrowKind, arrowSize);
    return leader;
}

void CLeaderShapeBase::ExtendLeader(CPolygonShape& leader, const CFloatPoint& point) {
    leader.AddVertex(point);
    m_leader->Add(point);
}
