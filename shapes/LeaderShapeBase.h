#pragma once
// What the leader label and the balloon share: a leader polyline of vertices in paper mm whose
// first point carries an arrowhead, and one text they always show as stored. The vertices are
// the shape's defining points: its handles, snap points, bounding box and transforms are
// theirs, and plug-ins edit them through the vertex queries. The members (the leader polygon,
// the text and, for the balloon, its circle) are generated from them by BuildChildren.
//
// The vertex array lives in an array object whose address the subclass's plain data block
// carries, as the polygon's does; the address is the shape's own array, borrowed.

#include "core/Arrays.h"
#include "core/BrivelLex.h"
#include "shapes/DialogParent.h"
#include "shapes/FormShapeBase.h"
#include "shapes/PolygonShape.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

class CAnnotationTextDialog;
class QWidget;

class CLeaderShapeBase : public CFormShapeBase {
public:
    ~CLeaderShapeBase() override;

    int GetVertexCount() const;
    // 0 for an index outside the vertices.
    int GetVertex(int index, CFloatPoint& point) const;
    std::vector<CFloatPoint> GetVertices() const;
    // Each change drops the members. An index outside the vertices changes nothing and
    // answers 0.
    int SetVertex(int index, const CFloatPoint& point);
    void AddVertex(const CFloatPoint& point);
    int RemoveVertex(int index);
    void ClearVertices();

    // OBJPI_VERTEX_COUNT, OBJPI_GET_VERTEX, OBJPI_SET_VERTEX, OBJPI_ADD_VERTEX and
    // OBJPI_REMOVE_VERTEX (data a CFloatPoint, param the index): 1 on success; an index outside
    // 0 .. count - 1 (negative ones included), null data and a point that is not finite are
    // refused with 0. Other codes go to the dimension base.
    intptr_t ParametersInfo(int code, void* data, intptr_t param) override;
    // The first vertex; (0, 0) without vertices.
    void GetCenter(CFloatPoint& center) const override;
    // The box around the vertices (the text and the circle left out); all zeros without them.
    CFloatRect CalcBoundRect(CCadDocument* document) const override;
    // 2n - 1 for n vertices: the vertices (kSnapEndPoint), then the segments' midpoints
    // (kSnapMidPoint).
    int GetSnapCount(CCadDocument* document) const override;
    uint32_t GetSnapPoint(CCadDocument* document, int index, CFloatPoint& point) const override;
    // The nearest foot of a perpendicular from from on a leader segment (kSnapOnOutline).
    uint32_t GetPerpPoint(CCadDocument* document, const CFloatPoint& from, CFloatPoint& point,
                          int queryFlags) const override;
    // One handle per vertex; a drag moves that vertex.
    int GetHandleCount() const override;
    int GetHandlePoint(CCadDocument* document, int index, CFloatPoint& point) const override;
    void DragHandle(CCadDocument* document, int& index, const CFloatPoint& point,
                    AspectMode aspect) override;

    // The vertices and the subclass's own points; each drops the members first.
    void Move(const CFloatPoint& offset) override;
    void Scale(const CFloatPoint& origin, double sx, double sy) override;
    void Mirror(const CFloatPoint& axis, int flags) override;
    void Rotate(const CFloatPoint& centre, double angle) override;
    // As Scale; the style's lengths stay.
    void ChangePaperScale(const CFloatPoint& origin, double rx, double ry) override;

protected:
    // A new empty vertex array and a new empty computed leader.
    CLeaderShapeBase();

    // The VERTEX array, for the subclass's block.
    CCadObject* VertexArrayHandle() const { return m_vertices.Get(); }
    // The leader as last built, for the subclass's layout.
    CVertexArray* LeaderArrayHandle() const { return m_leader.Get(); }
    // Points besides the vertices that the transforms move with them.
    virtual std::span<CFloatPoint> OwnPoints() { return {}; }

    // SetData over a block whose first field is the vertex array address: at most the block
    // is copied from data. A block that isFinite refuses, or an address of anything but a
    // point array of finite points, is refused with 0 and changes nothing. A whole address
    // that is not null gives the shape a copy of that array; the block always keeps the
    // shape's own address, and its reserved word stays 0. Answers the block size.
    template <class Block>
    int SetLeaderData(int size, const void* data, Block& block,
                      std::type_identity_t<bool (*)(const Block&)> isFinite) {
        if (!data || size <= 0)
            return sizeof(Block);
        Block candidate = block;
        std::memcpy(&candidate, data, std::min(static_cast<size_t>(size), sizeof candidate));
        const bool wholeAddress = static_cast<size_t>(size) >= sizeof candidate.vertices;
        if (!isFinite(candidate) ||
            (wholeAddress && candidate.vertices && !AdoptCopyOf(*candidate.vertices)))
            return 0;
        ClearChildren();
        candidate.vertices = VertexArrayHandle();
        candidate.reserved = 0;
        block = candidate;
        InvalidateCache();
        return sizeof(Block);
    }
    // Gives copy a copy of this shape's vertices and its form attributes (text, line, face);
    // copy keeps no members.
    void CopyLeaderInto(CLeaderShapeBase& copy) const;

    // VERTEX with one V per vertex divided by the paper-scale factor; nothing without
    // vertices.
    void WriteVertices(CCadDocument* document, plat::Archive& archive) const;
    // The VERTEX block when the lexer stands on it: the vertices become its points multiplied
    // by the paper-scale factor (1); 0 for another key.
    int ReadVertices(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer);

    // Text attribute keys (TA only where the subclass has a text angle), the shape base's
    // keys, then the style block under styleKey when there is a style.
    void WriteLeaderAttr(CCadDocument* document, plat::Archive& archive, const char* styleKey,
                         const CCadObject* style) const;
    // The shape base's keys, the text attribute keys, then the block under styleKey, read
    // into a new Style that takeStyle receives. 0 for any other key.
    template <class Style, class TakeStyle>
    int ReadLeaderAttr(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer,
                       const char* styleKey, TakeStyle takeStyle) {
        if (CCadShape::ReadAttr(document, archive, lexer) ||
            ReadTextAttributeKey(document, archive, lexer))
            return 1;
        if (!lexer.IsName(styleKey))
            return 0;
        const CObjectPtr<Style> style(new Style);
        style->ReadText(document, archive, lexer);
        takeStyle(style.Get());
        return 1;
    }

    // Opens a Dialog (an annotation text dialog) on the stored text, its parent the window
    // the command names when that is a widget of the program (DialogParentOf); after OK the
    // text becomes the edited one (1), after Cancel nothing changes (0).
    template <class Dialog>
    int EditStoredText(intptr_t parent) {
        std::string text;
        GetText(text);
        Dialog dialog(DialogParentOf(parent), text);
        return RunTextDialog(dialog);
    }

    // The first steps of every build: empties the computed leader; false without vertices,
    // when there are no members.
    bool StartLeader();
    // The leader polygon, open, with the arrowhead at its first point; every vertex is
    // appended to it and to the computed leader.
    CObjectPtr<CPolygonShape> MakeLeaderMember(int arrowKind, double arrowSize);
    // Appends point to the leader polygon and the computed leader.
    void ExtendLeader(CPolygonShape& leader, const CFloatPoint& point);
    // The last leader segment (from its first to its second vertex) for which counts is true,
    // scanning from the last segment backwards; the first segment when none counts; (0, 0)
    // with fewer than two vertices.
    template <class Counts>
    CFloatPoint LastLeaderStep(Counts counts) const {
        const std::vector<CFloatPoint> points = GetVertices();
        if (points.size() < 2)
            return {};
        for (size_t i = points.size() - 1; i > 0; --i) {
            const CFloatPoint step = points[i] - points[i - 1];
            if (counts(step))
                return step;
        }
        return points[1] - points[0];
    }

private:
    int RunTextDialog(CAnnotationTextDialog& dialog);
    // The vertices become a copy of the points of source; false, nothing changed, when
    // source is not a point array or holds a point that is not finite.
    bool AdoptCopyOf(CCadObject& source);
    template <class Transform>
    void TransformPoints(Transform transform);

    CObjectPtr<CVertexArray> m_vertices;
    // An open polygon over the same array: the vertex queries, snap points, perpendicular
    // feet and box of the leader are the polyline's.
    CObjectPtr<CPolygonShape> m_path;
    // The leader as drawn.
    CObjectPtr<CVertexArray> m_leader;
};
