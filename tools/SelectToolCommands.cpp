// The selection tool's editing commands. Every command that changes the drawing follows one
// pattern: copies of the picked shapes are changed and made pending at the shapes' places,
// the shapes go on the delete list, and one commit makes the whole change one undo step.

#include "tools/SelectToolCommands.h"
#include "tools/SelectTool.h"
#include "tools/SelectToolClipboard.h"

#include "core/Arrays.h"
#include "core/CadDocument.h"
#include "core/CadLayer.h"
#include "core/CadSheet.h"
#include "core/FloatCompare.h"
#include "core/Geometry.h"
#include "core/ObjectCopy.h"
#include "core/ObjectManager.h"
#include "core/OptionManager.h"
#include "core/ShapeList.h"
#include "core/SnapPoint.h"
#include "platform/CommandRouter.h"
#include "platform/StringTable.h"
#include "shapes/GroupShape.h"
#include "shapes/LineShape.h"
#include "shapes/PolygonShape.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Not owned. While it is null, the commands that need a dialog end without changing anything, and
// messages are kept in g_lastMessage instead of being shown.
CSelectCommandHost* g_host = nullptr;
// Written only when there is no host, so it does not hold messages that a host has shown.
QString g_lastMessage;

// How many picked shapes a command needs.
struct CommandRow {
    int id;
    int minPicks;
};
// This table decides what counts as an editing command, for running it and for its menu state. A
// new id needs a row here and a case in OnEditCommand; without the case it falls into the default
// branch, which takes it for an alignment.
constexpr CommandRow kCommands[] = {
    {ID_SELECT_MIRROR_LEFT_RIGHT, 1},
    {ID_SELECT_MIRROR_TOP_BOTTOM, 1},
    {ID_SELECT_ROTATE_LEFT, 1},
    {ID_SELECT_ROTATE_RIGHT, 1},
    {ID_SELECT_GROUP, 1},
    {ID_SELECT_UNGROUP, 1},
    {ID_SELECT_DELETE, 1},
    {ID_SELECT_JOIN_POLYLINES, 1},
    {ID_SELECT_BREAK_LINES, 1},
    {ID_SELECT_ROTATE_ANGLE, 1},
    {ID_SELECT_MOVE_OFFSET, 1},
    {ID_SELECT_SCALE, 1},
    {ID_SELECT_TO_BACK, 1},
    {ID_SELECT_TO_FRONT, 1},
    {ID_SELECT_MOVE_TO_LAYER, 1},
    {ID_SELECT_ADD_PARTS, 1},
    {ID_SELECT_ROTATE_LEFT_AT_POINT, 1},
    {ID_SELECT_ROTATE_RIGHT_AT_POINT, 1},
    {ID_SELECT_ROTATE_ANGLE_AT_POINT, 1},
    {ID_SELECT_MIRROR_COPY_LINE, 1},
    {ID_SELECT_DISTRIBUTE_HORZ, 3},
    {ID_SELECT_DISTRIBUTE_VERT, 3},
    {ID_SELECT_ALIGN_LEFT, 2},
    {ID_SELECT_ALIGN_RIGHT, 2},
    {ID_SELECT_ALIGN_TOP, 2},
    {ID_SELECT_ALIGN_BOTTOM, 2},
    {ID_SELECT_ALIGN_HORZ_CENTER, 2},
    {ID_SELECT_ALIGN_VERT_CENTER, 2},
    {ID_EDIT_COPY, 1},
    {ID_EDIT_CUT, 1},
};

const CommandRow* FindCommand(int id) {
    const auto* row = std::ranges::find(kCommands, id, &CommandRow::id);
    return row == std::end(kCommands) ? nullptr : row;
}

// The weights with which an aligned copy's box edges move to the selection's edges.
struct AlignWeights {
    int id;
    double left, right, top, bottom;
};
// Each row moves a copy along one axis, and its weights add up to 1. Two weights of 0.5 average
// the distances of two opposite edges, which brings the centres together.
constexpr AlignWeights kAlignWeights[] = {
    {ID_SELECT_ALIGN_LEFT, 1, 0, 0, 0},
    {ID_SELECT_ALIGN_RIGHT, 0, 1, 0, 0},
    {ID_SELECT_ALIGN_TOP, 0, 0, 1, 0},
    {ID_SELECT_ALIGN_BOTTOM, 0, 0, 0, 1},
    {ID_SELECT_ALIGN_HORZ_CENTER, 0.5, 0.5, 0, 0},
    {ID_SELECT_ALIGN_VERT_CENTER, 0, 0, 0.5, 0.5},
};

void ShowCommandMessage(int stringId) {
    const QString text = QString::fromUtf8(plat::LoadStringUtf8(stringId));
    if (g_host)
        g_host->ShowMessage(text);
    else
        g_lastMessage = text;
}

using Points = std::vector<CFloatPoint>;

// The shape's vertices as GetVertexArray gives them; empty when it has none.
std::optional<Points> VertexPointsOf(const CCadShape& shape) {
    const CObjectPtr<CVertexArray> array(shape.GetVertexArray());
    // No array and an empty array are different answers: the callers leave a shape without an
    // array in place.
    if (!array)
        return std::nullopt;
    const std::span<const CFloatPoint> points = PointsOf(*array);
    return Points(points.begin(), points.end());
}

bool Touch(const CFloatPoint& a, const CFloatPoint& b, double radius) {
    // The limit itself counts as touching: (0, 0) and (3, 4) are 5 apart and touch with radius 5.
    // With radius 0 the points must coincide.
    return std::hypot(a.x - b.x, a.y - b.y) <= radius;
}

CObjectPtr<CPolygonShape> PolygonOf(const Points& points, bool closed) {
    CObjectPtr<CPolygonShape> polygon(new CPolygonShape);
    for (const CFloatPoint& point : points)
        polygon->AddVertex(point);
    // Closing is a flag, not a repeated point. Callers therefore drop an end vertex that equals
    // the first one before they ask for a closed polygon.
    polygon->SetLoop(closed ? 1 : 0);
    return polygon;
}

// Joins the first later run that touches an end of the polyline; false when none does.
bool JoinOneRun(Points& line, std::vector<std::optional<Points>>& runs, size_t from,
                double radius) {
    // Takes one run per call, because a join moves an end of the line and a run passed over before
    // may touch the new end. The runs must not be empty, since front and back are read unchecked;
    // the caller stores none with fewer than two points.
    for (size_t i = from; i < runs.size(); ++i) {
        if (!runs[i])
            continue;
        const Points& run = *runs[i];
        const size_t n = run.size();
        if (Touch(line.front(), run.front(), radius)) {
            // Start meets start, so the run is put in front in reverse: line A B C and run A D E
            // give E D A B C. In all four cases the run's touching vertex is left out and the
            // line's own one stands for both.
            for (size_t k = 1; k < n; ++k)
                line.insert(line.begin(), run[k]);
        } else if (Touch(line.back(), run.front(), radius)) {
            // End meets start, so the run follows in its own order: A B C and C D E give A B C D
            // E.
            line.insert(line.end(), run.begin() + 1, run.end());
        } else if (Touch(line.front(), run.back(), radius)) {
            // The run's end meets the line's start: A B C and D E A give D E A B C. Inserting at
            // the front needs the run backwards, from the last but one vertex down to 0; testing
            // before the decrement keeps the unsigned index from being used below 0.
            for (size_t k = n - 1; k-- > 0;)
                line.insert(line.begin(), run[k]);
        } else if (Touch(line.back(), run.back(), radius)) {
            // End meets end, so the run is appended backwards: A B C and E D C give A B C D E.
            for (size_t k = n - 1; k-- > 0;)
                line.push_back(run[k]);
        } else {
            continue;
        }
        // Marks the run as used, so it cannot be joined again or start a polyline of its own.
        runs[i].reset();
        return true;
    }
    return false;
}

} // namespace

bool IsSelectEditCommand(int commandId) {
    return FindCommand(commandId) != nullptr;
}

CSelectMoveValues& SelectMoveValues() {
    // Lives as long as the program and is handed out by reference, so the values of the last
    // confirmed dialog are what the next one starts from.
    static CSelectMoveValues values;
    return values;
}

CSelectScaleValues& SelectScaleValues() {
    static CSelectScaleValues values;
    return values;
}

double& SelectRotateAngle() {
    static double degrees = 0;
    return degrees;
}

void SetSelectCommandHost(CSelectCommandHost* host) {
    g_host = host;
}

CSelectCommandHost* GetSelectCommandHost() {
    return g_host;
}

const QString& LastSelectCommandMessage() {
    return g_lastMessage;
}

std::optional<CScaleFactors> ScaleFactorsOf(const CSelectScaleValues& values,
                                            const CFloatRect& bounds, double paperScale) {
    CScaleFactors f{values.horzPercent * 0.01, values.vertPercent * 0.01};
    if (values.scaleBy == ScaleBy::Ratio) {
        if (values.sameRatio)
            f.sy = f.sx;
    } else {
        const double width = bounds.right - bounds.left;
        const double height = bounds.top - bounds.bottom;
        // Given sizes are real measures and the box is in paper units, hence the paper scale:
        // width 50 at scale 2 on a box 200 wide gives 50 * 2 / 200 = 0.5. A box without extent,
        // such as the height of a horizontal line, keeps factor 1 instead of dividing by zero.
        f.sx = width != 0 ? values.width * paperScale / width : 1;
        f.sy = height != 0 ? values.height * paperScale / height : 1;
        // With one given side the other factor follows it, which keeps the proportions.
        if (values.givenSize == ScaleGivenSize::Width)
            f.sy = f.sx;
        else if (values.givenSize == ScaleGivenSize::Height)
            f.sx = f.sy;
    }
    // A zero factor would flatten the shapes for good. Negative factors pass.
    if (FloatEq(f.sx, 0) || FloatEq(f.sy, 0))
        return std::nullopt;
    return f;
}

// --- The commands --------------------------------------------------------------------------

void CSelectTool::ReplaceEach(CCadDocument* document, const ShapeEdit& edit) {
    // Common path of the commands that turn each shape into one changed copy. The originals are
    // not altered; the copy becomes pending at the original's location and the original goes on
    // the delete list, so that both take effect together.
    BeginEdit(document);
    for (int i = 0; i < GetPickCount(); ++i) {
        const CSelectionEntry entry = GetSelectionEntry(i);
        if (!entry.m_location.m_shape)
            continue;
        const CObjectPtr<CCadShape> copy = CopyOf(*entry.m_location.m_shape);
        // The index is the position in the selection, even when an entry before it was skipped.
        // Distribute looks up its offsets by it.
        edit(*copy, i);
        AddPendingAt(document, entry.m_location, copy.Get(), 0);
        AddDeleteEntry(document, entry.m_location);
    }
    EndEdit(document);
}

CFloatPoint CSelectTool::SelectionCentre(CCadDocument* document) const {
    CFloatRect bounds;
    GetSelectionBounds(document, bounds);
    // Centre of the common box, not the mean of the shapes' centres: boxes from 0 to 10 and from
    // 20 to 100 give x = 50. The shapes then turn or mirror about it as one body.
    return bounds.CenterPoint();
}

void CSelectTool::RotateSelection(CCadDocument* document, const CFloatPoint& centre,
                                  double degrees) {
    const double angle = DegToRad(degrees);
    ReplaceEach(document, [&](CCadShape& shape, int) { shape.Rotate(centre, angle); });
}

void CSelectTool::RotateByDialog(CCadDocument* document, const CFloatPoint& centre) {
    // The dialog edits a local value and the stored angle changes only on confirmation, so
    // cancelling keeps the angle of the last rotation.
    double degrees = SelectRotateAngle();
    if (!g_host || !g_host->RunAngleDialog(degrees))
        return;
    SelectRotateAngle() = degrees;
    RotateSelection(document, centre, degrees);
}

void CSelectTool::MoveByDialog(CCadDocument* document) {
    CSelectMoveValues values = SelectMoveValues();
    if (!g_host || !g_host->RunMoveDialog(values))
        return;
    SelectMoveValues() = values;
    // The dialog takes the offset in real units, while shapes move in paper units.
    const CFloatPoint offset = document->RealToPaper({values.x, values.y});
    BeginEdit(document);
    for (int i = 0; i < GetPickCount(); ++i) {
        const CSelectionEntry entry = GetSelectionEntry(i);
        const CObjectPtr<CCadShape> copy = CopyOf(*entry.m_location.m_shape);
        copy->Move(offset);
        AddPendingAt(document, entry.m_location, copy.Get(), 0);
        // For a copy the originals stay off the delete list, so the moved shapes are added beside
        // them.
        if (!values.copy)
            AddDeleteEntry(document, entry.m_location);
    }
    EndEdit(document);
}

void CSelectTool::ScaleByDialog(CCadDocument* document) {
    CFloatRect bounds;
    if (!GetSelectionBounds(document, bounds))
        return;
    const double paperScale = document->GetPaperScaleFactor();
    CSelectScaleValues values = SelectScaleValues();
    // Width and height are filled in from the current selection, the other values are those last
    // used. ScaleFactorsOf multiplies by the paper scale again, so a size left unchanged gives
    // factor 1: 100 on paper at scale 0.5 shows as 200, and 200 * 0.5 / 100 = 1.
    values.width = (bounds.right - bounds.left) / paperScale;
    values.height = (bounds.top - bounds.bottom) / paperScale;
    if (!g_host || !g_host->RunScaleDialog(values))
        return;
    // Stored before the factors are checked, so the next dialog keeps the choices even when they
    // were refused. The refusal comes before any edit has begun and changes nothing.
    SelectScaleValues() = values;
    const std::optional<CScaleFactors> factors = ScaleFactorsOf(values, bounds, paperScale);
    if (!factors) {
        ShowCommandMessage(IDS_SCALE_ZERO);
        return;
    }
    const CFloatPoint centre = bounds.CenterPoint();
    ReplaceEach(document,
                [&](CCadShape& shape, int) { shape.Scale(centre, factors->sx, factors->sy); });
}

void CSelectTool::MoveToLayerByDialog(CCadDocument* document) {
    CObjectPtr<CCadLayer> layer = document->GetCurrentLayer();
    bool copy = false;
    if (!g_host || !g_host->RunMoveLayerDialog(document, layer, copy) || !layer)
        return;
    BeginEdit(document);
    for (int i = 0; i < GetPickCount(); ++i) {
        const CSelectionEntry entry = GetSelectionEntry(i);
        // A shape already on the target layer is left alone when moving, which also keeps its
        // place in the drawing order. When copying it does get a second copy there.
        if (!copy && entry.m_location.m_layer.Get() == layer.Get())
            continue;
        // The shape keeps its own page and sheet and changes layer. The null shape names no
        // neighbour to insert before, as ChangeDrawingOrder does for moving to the front.
        const CShapeLocation target(entry.m_location.m_page.Get(), entry.m_location.m_sheet.Get(),
                                    layer.Get(), nullptr);
        AddPendingAt(document, target, CopyOf(*entry.m_location.m_shape).Get(), 0);
        if (!copy)
            AddDeleteEntry(document, entry.m_location);
    }
    EndEdit(document);
}

// The mirror image across the line: a reflection about the foot of the perpendicular from
// the shape's centre, which lies on the line, turned to the line's direction.
void CSelectTool::MirrorCopyAcrossLine(CCadDocument* document) {
    // The line is the one under the snap point. At a crossing the snap holds two shapes, and the
    // first one wins if both are lines.
    const CSnapPoint& snap = GetSnapPoint();
    const CCadShape* line = nullptr;
    if (snap.shape && snap.shape->GetTypeId() == kTypeLine)
        line = snap.shape.Get();
    else if (snap.secondShape && snap.secondShape->GetTypeId() == kTypeLine)
        line = snap.secondShape.Get();
    const std::optional<Points> ends = line ? VertexPointsOf(*line) : std::nullopt;
    if (!ends || ends->size() < 2)
        return;
    const CFloatPoint a = ends->front();
    const CFloatPoint b = ends->back();
    const double direction = (b - a).GetAngle();
    BeginEdit(document);
    for (int i = 0; i < GetPickCount(); ++i) {
        const CSelectionEntry entry = GetSelectionEntry(i);
        const CObjectPtr<CCadShape> copy = CopyOf(*entry.m_location.m_shape);
        const CFloatPoint centre = copy->GetBoundRect(document).CenterPoint();
        // Starts at the centre, so the point is defined even if PerpPoint does not set it.
        CFloatPoint foot = centre;
        PerpPoint(a, b, centre, foot);
        copy->Mirror(foot, 1);
        // Mirror with 1 reflects about a vertical axis, and a following turn by t tilts that axis
        // by t / 2. Turning by 2 * direction - pi gives an axis at pi / 2 + direction - pi / 2 =
        // direction. A vertical line needs no turn; for a horizontal one the half turn makes a
        // top-bottom mirror.
        copy->Rotate(foot, 2 * direction - std::numbers::pi);
        // No delete entry follows: the original stays beside its mirror image.
        AddPendingAt(document, entry.m_location, copy.Get(), 0);
    }
    EndEdit(document);
}

void CSelectTool::GroupSelection(CCadDocument* document) {
    // Members are copies, added in selection order, so the originals remain whole for undo. Entry
    // 0 is read below without a check; OnEditCommand has already turned away an empty selection.
    const CObjectPtr<CGroupShape> group(new CGroupShape);
    BeginEdit(document);
    for (int i = 0; i < GetPickCount(); ++i) {
        const CSelectionEntry& entry = GetSelectionEntry(i);
        group->AddChild(CopyOf(*entry.m_location.m_shape).Get());
        AddDeleteEntry(document, entry.m_location);
    }
    // The group takes the first picked shape's place, on that shape's layer.
    AddPendingAt(document, GetSelectionEntry(0).m_location, group.Get(), 0);
    EndEdit(document);
}

void CSelectTool::UngroupSelection(CCadDocument* document) {
    BeginEdit(document);
    for (int i = 0; i < GetPickCount(); ++i) {
        const CSelectionEntry entry = GetSelectionEntry(i);
        // Picks that are no groups are passed over and stay as they are, so a mixed selection can
        // be ungrouped.
        const auto* group = dynamic_cast<const CGroupShape*>(entry.m_location.m_shape.Get());
        // A group without members (a dimension not built yet) would vanish: it stays.
        if (!group || !group->GetChild(0))
            continue;
        // The members go to the group's own place in child order. One level is opened: a group
        // inside the group comes out as a group.
        for (int k = 0; const CObjectPtr<CCadShape> child = group->GetChild(k); ++k)
            AddPendingAt(document, entry.m_location, CopyOf(*child).Get(), 0);
        AddDeleteEntry(document, entry.m_location);
    }
    EndEdit(document);
}

void CSelectTool::BreakIntoLines(CCadDocument* document) {
    BeginEdit(document);
    for (int i = 0; i < GetPickCount(); ++i) {
        const CSelectionEntry entry = GetSelectionEntry(i);
        const CCadShape& shape = *entry.m_location.m_shape;
        const std::optional<Points> points = VertexPointsOf(shape);
        if (!points)
            continue;
        // Each pair of neighbouring vertices gives one line, so four vertices give three. Writing
        // k + 1 on the left avoids size() - 1, which would wrap around for an empty list.
        for (size_t k = 0; k + 1 < points->size(); ++k) {
            const CObjectPtr<CLineShape> line(new CLineShape);
            line->SetPoint(0, (*points)[k]);
            line->SetPoint(1, (*points)[k + 1]);
            line->CopyLineAttributes(shape);
            AddPendingAt(document, entry.m_location, line.Get(), 0);
        }
        AddDeleteEntry(document, entry.m_location);
    }
    EndEdit(document);
}

void CSelectTool::JoinIntoPolylines(CCadDocument* document) {
    const int count = GetPickCount();
    BeginEdit(document);
    // With a single pick there is nothing to join, so the shape is converted to a polygon. If it
    // has no polygon form it stays.
    if (count == 1) {
        const CSelectionEntry entry = GetSelectionEntry(0);
        const CObjectPtr<CCadShape> polygon(entry.m_location.m_shape->ToPolygon());
        if (polygon) {
            AddPendingAt(document, entry.m_location, polygon.Get(), 0);
            AddDeleteEntry(document, entry.m_location);
        }
        EndEdit(document);
        return;
    }
    const double radius = GetOptionManager().touchRadius;
    // Indexed like the selection. An entry stays empty for a shape that takes no part in the
    // joining.
    std::vector<std::optional<Points>> runs(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const CSelectionEntry entry = GetSelectionEntry(i);
        const CCadShape& shape = *entry.m_location.m_shape;
        const CObjectPtr<CCadShape> polygon(shape.ToPolygon());
        const auto* vertices = dynamic_cast<const CVertexListShape*>(polygon.Get());
        // An outline that is already closed has no ends to join at; it is replaced by its polygon
        // form on its own.
        if (vertices && vertices->IsClosed()) {
            AddPendingAt(document, entry.m_location, polygon.Get(), 0);
            AddDeleteEntry(document, entry.m_location);
            continue;
        }
        std::optional<Points> run = polygon ? VertexPointsOf(*polygon) : VertexPointsOf(shape);
        if (!run)
            continue;
        AddDeleteEntry(document, entry.m_location);
        if (run->size() < 2)
            continue;
        // Four vertices are the least for a closed outline with a repeated start: a triangle is A
        // B C A. An exact repeat is dropped, while an end that is merely within the radius stays
        // as a vertex and the closing edge bridges the gap.
        if (run->size() >= 4 && Touch(run->front(), run->back(), radius)) {
            if (run->front() == run->back())
                run->pop_back();
            const CObjectPtr<CPolygonShape> closed = PolygonOf(*run, true);
            // The source is still part of the drawing here, so CopyProperties must do no more than
            // read it.
            closed->CopyProperties(const_cast<CCadShape*>(&shape));
            AddPendingAt(document, entry.m_location, closed.Get(), 0);
            continue;
        }
        runs[static_cast<size_t>(i)] = std::move(run);
    }
    // Each run not yet used starts a polyline and gathers later runs. Earlier ones need no second
    // look: they are used up, or their line grew until no remaining run touched it.
    for (size_t d = 0; d < runs.size(); ++d) {
        if (!runs[d])
            continue;
        Points line = std::move(*runs[d]);
        // Moving the points out leaves the optional engaged, so it has to be reset to count as
        // used.
        runs[d].reset();
        bool closed = false;
        // A closed outline has no free end left to join at.
        while (d + 1 < runs.size() && !closed && JoinOneRun(line, runs, d + 1, radius)) {
            // Tested after each join. Runs A B, B C and C A grow to A B C and then A B C A; the
            // last vertex is dropped and the triangle A B C becomes a closed polygon.
            if (line.size() > 2 && Touch(line.front(), line.back(), radius)) {
                line.pop_back();
                closed = true;
            }
        }
        // The polyline takes the place and attributes of the run it started from, which is the
        // earliest picked of those joined. A run that found no partner is replaced too, as a
        // polygon of its own.
        const CSelectionEntry entry = GetSelectionEntry(static_cast<int>(d));
        const CObjectPtr<CPolygonShape> polygon = PolygonOf(line, closed);
        polygon->CopyProperties(entry.m_location.m_shape.Get());
        AddPendingAt(document, entry.m_location, polygon.Get(), 0);
    }
    EndEdit(document);
}

void CSelectTool::ChangeDrawingOrder(CCadDocument* document, bool toFront) {
    // The first shape of each list as it is now: the copies go in front of it in their
    // selection order.
    std::vector<std::pair<CLayerLocation, CObjectPtr<CCadShape>>> heads;
    // Remembers one head per layer list, so the copies from one layer share the same anchor. The
    // pointer is returned by value, because growing the vector would invalidate a reference into
    // it.
    const auto headOf = [&](const CLayerLocation& layer) {
        for (const auto& [where, head] : heads)
            if (where == layer)
                return head;
        const CObjectPtr<CShapeList> list = layer.GetShapeList();
        heads.emplace_back(layer, CObjectPtr<CCadShape>(list ? list->GetHead() : nullptr));
        return heads.back().second;
    };
    BeginEdit(document);
    for (int i = 0; i < GetPickCount(); ++i) {
        const CSelectionEntry entry = GetSelectionEntry(i);
        const CLayerLocation layer = entry.m_location;
        // Lists are drawn from head to end. Picking B and then C in A B C D gives A D B C for the
        // front and B C A D for the back. The head may itself be a picked shape and so also be on
        // the delete list.
        const CShapeLocation target(layer, toFront ? nullptr : headOf(layer).Get());
        AddPendingAt(document, target, CopyOf(*entry.m_location.m_shape).Get(), 0);
        AddDeleteEntry(document, entry.m_location);
    }
    EndEdit(document);
}

void CSelectTool::DeleteSelection(CCadDocument* document) {
    // A deletion has no copies to make pending, so it fills the delete list and commits directly
    // instead of going through ReplaceEach.
    SetHandlesVisible(document, 0);
    for (int i = 0; i < GetPickCount(); ++i)
        AddDeleteEntry(document, GetSelectionEntry(i).m_location);
    Commit(document);
    SetHandlesVisible(document, 1);
}

void CSelectTool::Distribute(CCadDocument* document, bool horizontal) {
    const int count = GetPickCount();
    const auto along = [horizontal](const CCadShape& shape) {
        CFloatPoint centre;
        shape.GetCenter(centre);
        return horizontal ? centre.x : centre.y;
    };
    std::vector<int> order(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        order[static_cast<size_t>(i)] = i;
    // Sorts selection indices by centre, so the picking order does not matter. Shapes with equal
    // centres keep their selection order.
    std::ranges::stable_sort(order, {}, [&](int i) { return along(*GetPickShape(i)); });
    const double first = along(*GetPickShape(order.front()));
    // The outermost centres stay and the others are spread evenly between them: centres 0, 10 and
    // 100 give a step of 50 and offsets 0, 40 and 0. One shape would divide by zero, which the
    // pick count test in OnEditCommand prevents.
    const double step = (along(*GetPickShape(order.back())) - first) / (count - 1);
    std::vector<double> offsets(static_cast<size_t>(count), 0);
    for (int k = 1; k < count; ++k) {
        const int i = order[static_cast<size_t>(k)];
        // Stored under the selection index, not the rank, because ReplaceEach passes the selection
        // index.
        offsets[static_cast<size_t>(i)] = first + k * step - along(*GetPickShape(i));
    }
    ReplaceEach(document, [&](CCadShape& shape, int i) {
        const double offset = offsets[static_cast<size_t>(i)];
        shape.Move(horizontal ? CFloatPoint(offset, 0) : CFloatPoint(0, offset));
    });
}

void CSelectTool::Align(CCadDocument* document, int commandId) {
    CFloatRect selection;
    if (!GetSelectionBounds(document, selection))
        return;
    // The result is used without a test for the end of the table, so just the ids in kAlignWeights
    // may get here.
    const auto* w = std::ranges::find(kAlignWeights, commandId, &AlignWeights::id);
    ReplaceEach(document, [&](CCadShape& shape, int) {
        const CFloatRect r = shape.GetBoundRect(document);
        // The target is the selection's box as measured before any move. Aligning left with the
        // box at 10 and a shape at 25 moves it by -15. Centring a shape from 10 to 30 in a box
        // from 0 to 100 moves it by -10 * 0.5 + 70 * 0.5 = 30, to 40 to 60.
        shape.Move({(selection.left - r.left) * w->left + (selection.right - r.right) * w->right,
                    (selection.bottom - r.bottom) * w->bottom + (selection.top - r.top) * w->top});
    });
}

// --- Command map ---------------------------------------------------------------------------

int CSelectTool::OnEditCommand(CCadDocument* document, int commandId) {
    const CommandRow* row = FindCommand(commandId);
    if (!row)
        return 0;
    // Answers 1 although nothing is done: the id belongs to this tool and needs no other handler.
    if (!document || GetPickCount() == 0)
        return 1;
    // Copied before a command runs, so the centre of a rotation at the point stays the same while
    // the angle dialog is open.
    const CFloatPoint snapPoint = GetSnapPoint().position;
    switch (commandId) {
    case ID_SELECT_MIRROR_LEFT_RIGHT:
    case ID_SELECT_MIRROR_TOP_BOTTOM: {
        const CFloatPoint centre = SelectionCentre(document);
        const int flags = commandId == ID_SELECT_MIRROR_LEFT_RIGHT ? 1 : 2;
        ReplaceEach(document, [&](CCadShape& shape, int) { shape.Mirror(centre, flags); });
        break;
    }
    case ID_SELECT_ROTATE_LEFT:
        RotateSelection(document, SelectionCentre(document), 90);
        break;
    case ID_SELECT_ROTATE_RIGHT:
        RotateSelection(document, SelectionCentre(document), -90);
        break;
    case ID_SELECT_ROTATE_ANGLE:
        RotateByDialog(document, SelectionCentre(document));
        break;
    case ID_SELECT_ROTATE_LEFT_AT_POINT:
        RotateSelection(document, snapPoint, 90);
        break;
    case ID_SELECT_ROTATE_RIGHT_AT_POINT:
        RotateSelection(document, snapPoint, -90);
        break;
    case ID_SELECT_ROTATE_ANGLE_AT_POINT:
        RotateByDialog(document, snapPoint);
        break;
    case ID_SELECT_MOVE_OFFSET:
        MoveByDialog(document);
        break;
    case ID_SELECT_SCALE:
        ScaleByDialog(document);
        break;
    case ID_SELECT_MOVE_TO_LAYER:
        MoveToLayerByDialog(document);
        break;
    case ID_SELECT_MIRROR_COPY_LINE:
        MirrorCopyAcrossLine(document);
        break;
    case ID_SELECT_GROUP:
        GroupSelection(document);
        break;
    case ID_SELECT_UNGROUP:
        UngroupSelection(document);
        break;
    case ID_SELECT_BREAK_LINES:
        BreakIntoLines(document);
        break;
    case ID_SELECT_JOIN_POLYLINES:
        JoinIntoPolylines(document);
        break;
    case ID_SELECT_TO_FRONT:
    case ID_SELECT_TO_BACK:
        ChangeDrawingOrder(document, commandId == ID_SELECT_TO_FRONT);
        break;
    case ID_SELECT_DELETE:
        DeleteSelection(document);
        break;
    case ID_SELECT_ADD_PARTS:
        // Without a clipboard host there is no parts library to add to.
        if (GetSelectClipboardHost())
            AddSelectionAsParts(document);
        else
            ShowCommandMessage(IDS_PARTS_NOT_AVAILABLE);
        break;
    case ID_EDIT_COPY:
        Copy(document);
        break;
    case ID_EDIT_CUT:
        Cut(document);
        break;
    case ID_SELECT_DISTRIBUTE_HORZ:
    case ID_SELECT_DISTRIBUTE_VERT:
        // Checked again here, because the command may arrive without its menu state having been
        // asked for.
        if (GetPickCount() >= row->minPicks)
            Distribute(document, commandId == ID_SELECT_DISTRIBUTE_HORZ);
        break;
    default:
        if (GetPickCount() >= row->minPicks)
            Align(document, commandId);
        break;
    }
    return 1;
}

int CSelectTool::OnUpdateEditCommand(int commandId, plat::CommandUI& ui) {
    const CommandRow* row = FindCommand(commandId);
    if (!row)
        return 0;
    bool enabled = GetPickCount() >= row->minPicks;
    if (commandId == ID_SELECT_UNGROUP) {
        // One group in the selection is enough, since UngroupSelection passes over the rest.
        enabled = false;
        for (int i = 0; i < GetPickCount(); ++i)
            enabled = enabled || dynamic_cast<const CGroupShape*>(GetPickShape(i)) != nullptr;
    } else if (commandId == ID_SELECT_MIRROR_COPY_LINE) {
        const CSnapPoint& snap = GetSnapPoint();
        // The same test by which MirrorCopyAcrossLine finds its line. The two must agree, or the
        // menu would offer a command that does nothing.
        enabled = enabled && ((snap.shape && snap.shape->GetTypeId() == kTypeLine) ||
                              (snap.secondShape && snap.secondShape->GetTypeId() == kTypeLine));
    } else if (commandId == ID_SELECT_ADD_PARTS) {
        enabled = enabled && GetSelectClipboardHost() != nullptr;
    }
    ui.Enable(enabled);
    return 1;
}
