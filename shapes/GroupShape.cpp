/*
 * Implements a shape that holds other shapes and answers for them: drawing, transforms, property
 * and hit queries walk the member array and combine what the members answer. Members gives such a
 * walk a list that holds references, while ForEachDrawnMember borrows the entries during redraws.
 * Methods that add, replace or transform members end in InvalidateCache, which also empties the
 * snap cache and restarts its rebuild. Snap queries then refill it through RebuildSnapCacheStep,
 * which keeps its position in mutable fields between calls; FindSnapPoint searches the members
 * directly instead. Code that draws calls EnsureChildren first, so that derived shapes can
 * generate their members.
 */
#include "shapes/GroupShape.h"

#include "core/CadDocument.h"
#include "core/CrossPoint.h"
#include "core/ObjectManager.h"
#include "core/PluginValues.h"
#include "core/SnapPoint.h"
#include "core/TextArchive.h"
#include "core/UnknownShape.h"
#include "core/Utility.h"
#include "core/ViewProxy.h"
#include "platform/Dc.h"
#include "shapes/ShapeArchiveHelpers.h"

#include <QCursor>
#include <QGuiApplication>

#include <cmath>
#include <unordered_set>
#include <utility>

namespace {

// The snap search looks at members within this many pixel diagonals of the pointer.
constexpr double kSnapNearPixelDiagonals = 5;
// Asked together with kSnapCross: every crossing of two members counts, also one that lies
// beyond a member's segment, and is reported with this bit added to its kind.
constexpr uint32_t kSnapAllCrossings = 0x10000;
// A crossing that lies inside both members.
constexpr uint32_t kCrossInsideBoth = kCrossInsideFirst | kCrossInsideSecond;

// The pointer position on the screen. Without a GUI application there is no pointer; a fixed
// position keeps every rebuild and search going to its end.
QPoint CursorScreenPosition() {
    return qGuiApp ? QCursor::pos() : QPoint();
}

void SaveCursorHere() {
    const QPoint position = CursorScreenPosition();
    SaveCursorPos(position.x(), position.y());
}

// Compares against the spot last stored by SaveCursorHere, so a search has to store one before its
// first test. The loops below use this as a condition and stop with what they have.
bool IsCursorStillNear() {
    const QPoint position = CursorScreenPosition();
    return IsCursorNearSaved(position.x(), position.y());
}

// The shape a plug-in hands over, when it is one of the drawing's shape types.
CCadShape* AsDrawingShape(void* data) {
    if (!data)
        return nullptr;
    // A void pointer carries no type, so this cast adjusts nothing: data must already be the
    // address of the CCadObject base.
    auto* object = static_cast<CCadObject*>(data);
    const int typeId = object->GetTypeId();
    // Both ends of the range are accepted, and a group's own id lies within it, so groups can be
    // nested this way.
    if (typeId < kTypeLine || typeId > kTypeMark)
        return nullptr;
    return dynamic_cast<CCadShape*>(object);
}

// The union of the rectangles rectOf gives for the members; all zeros without members. A
// kept block of an unknown type has no extent and is passed over.
template <class RectOf>
CFloatRect UnionOf(const std::vector<CObjectPtr<CCadShape>>& members, RectOf&& rectOf) {
    CFloatRect result;
    // The first rectangle is copied rather than joined, which keeps the zero starting rectangle
    // out of the union. Rectangles (5,5)-(6,6) and (8,5)-(9,7) give (5,5)-(9,7).
    bool first = true;
    for (const CObjectPtr<CCadShape>& member : members) {
        if (IsUnknownShape(member.Get()))
            continue;
        const CFloatRect rect = rectOf(*member);
        if (first)
            result = rect;
        else
            result |= rect;
        first = false;
    }
    return result;
}

} // namespace

// The array exists from here on and SetChildArray replaces null with an empty one, so the other
// methods use m_children without a null test.
CGroupShape::CGroupShape() : m_children(new CShapeArray) {
    SetCenter({0, 0});
}

CGroupShape::~CGroupShape() = default;

// The containment test has to come before the shape is added: the recursive walks over members,
// such as Draw or Move, would not end in a group that holds itself.
int CGroupShape::AddChild(CCadShape* shape) {
    if (!shape || WouldContainItself(shape))
        return 0;
    m_children->Add(shape);
    InvalidateCache();
    return 1;
}

CObjectPtr<CCadShape> CGroupShape::GetChild(int index) const {
    CCadShape* child = nullptr;
    m_children->GetAt(index, child);
    return child;
}

// Nothing here notices edits made through the returned array, so a caller that changes it must
// call InvalidateCache afterwards.
CObjectPtr<CShapeArray> CGroupShape::GetChildArray() const {
    return m_children;
}

void CGroupShape::SetChildArray(CShapeArray* children) {
    m_children = children ? CObjectPtr<CShapeArray>(children) : CObjectPtr(new CShapeArray);
    InvalidateCache();
}

// The three position fields go back to their start values in both cases, but the collected points
// are dropped only for a dirty cache. Restarting while keeping old points in a dirty cache would
// collect them twice.
void CGroupShape::SetSnapCacheDirty(bool dirty) {
    m_rebuildChild = 0;
    m_rebuildPartner = 1;
    m_rebuildChildPointsAdded = false;
    m_snapCacheDirty = dirty;
    if (dirty)
        m_snapCache.clear();
}

void CGroupShape::BuildChildren(CCadDocument* document) {}

void CGroupShape::ClearChildren() {
    m_children->RemoveAll();
    InvalidateCache();
}

// HasReferencePoint reads the stored flags directly, so overriding this method does not change
// whether the group counts as having its own point.
int CGroupShape::GetGroupFlags() const {
    return m_data.flags;
}

// Setting 0 leaves the stored coordinates in place, but GetCenter then ignores them and averages
// the members' centres.
void CGroupShape::SetGroupFlags(int flags) {
    m_data.flags = flags;
}

const char* CGroupShape::GetTypeName() const {
    return TypeNameOf(kTypeGroup);
}

int CGroupShape::GetTypeId() const {
    return kTypeGroup;
}

intptr_t CGroupShape::ParametersInfo(int code, void* data, intptr_t param) {
    switch (code) {
    case OBJPI_GROUP_COUNT:
        return m_children->GetCount();
    case OBJPI_GROUP_ADD:
        // AsDrawingShape gives null for unsuitable data and AddChild refuses null, so both kinds
        // of refusal reach the caller as 0.
        return AddChild(AsDrawingShape(data));
    case OBJPI_GROUP_GET: {
        // The range is tested at full width before the cast to int; a large 64-bit param could
        // otherwise be cut down to a valid index.
        if (param < 0 || param >= m_children->GetCount())
            return 0;
        CCadShape* child = nullptr;
        m_children->GetAt(static_cast<int>(param), child);
        // The root class is the shape's first base, so this is the object pointer plug-ins use.
        return ObjectResult(child);
    }
    default:
        return CCadShape::ParametersInfo(code, data, param);
    }
}

// The agreed value is gathered in a local and copied out at the end, which keeps out untouched on
// failure. Members answering 3, nothing and 3 give 3; members answering 3 and 5 give 0.
int CGroupShape::GetProperty(int id, PropValue* out) const {
    if (!out)
        return 0;
    bool answered = false;
    PropValue common;
    for (const CObjectPtr<CCadShape>& member : Members()) {
        PropValue value;
        // A member that does not know the property is passed over and does not count as
        // disagreeing.
        if (!member->GetProperty(id, &value))
            continue;
        if (answered && !IsEqualPropValue(value, common))
            return 0;
        common = value;
        answered = true;
    }
    if (!answered)
        return 0;
    *out = common;
    return 1;
}

int CGroupShape::SetProperty(int id, const PropValue* value) {
    int result = 0;
    // The results are joined without stopping early, so members after the first success still
    // receive the value.
    for (const CObjectPtr<CCadShape>& member : Members())
        result |= member->SetProperty(id, value);
    if (result)
        InvalidateCache();
    return result;
}

int CGroupShape::GetDataSize() const {
    return sizeof m_data;
}

// Writing through this pointer skips the finite test and the cache reset that SetData performs.
void* CGroupShape::GetDataPtr() {
    return &m_data;
}

int CGroupShape::SetData(int size, const void* data) {
    // The bytes go into a copy of the current record, so a short block leaves the remaining fields
    // as they were and a refused one leaves m_data unchanged.
    GroupShapeData record = m_data;
    CopyBlockPrefix(&record, sizeof record, size, data);
    if (!IsFinitePoint({record.x, record.y}))
        return 0;
    m_data = record;
    InvalidateCache();
    return sizeof m_data;
}

// The answer of SetData is not passed on: after a refused block the caller still gets a group,
// with the constructor's reference point at (0, 0).
CCadObject* CGroupShape::CreateNew(int size, const void* data) const {
    auto* group = new CGroupShape;
    group->SetData(size, data);
    return group;
}

CCadObject* CGroupShape::Clone() const {
    auto* group = new CGroupShape;
    group->m_data = m_data;
    // The smart pointer holds the cloned array until SetChildArray has taken its own reference. A
    // null result of the cast would give the clone an empty array.
    CObjectPtr<CCadObject> children(m_children->Clone());
    group->SetChildArray(dynamic_cast<CShapeArray*>(children.Get()));
    return group;
}

// Both caches follow from the members, so they are dropped together; any new method that changes
// members should end here.
void CGroupShape::InvalidateCache() {
    CCadShape::InvalidateCache();
    SetSnapCacheDirty(true);
}

void CGroupShape::WriteParam(CCadDocument* document, plat::Archive& archive) const {
    if (!HasReferencePoint())
        return;
    CFloatPoint center;
    GetCenter(center);
    WritePaperPoint(document, archive, "P0", center);
}

int CGroupShape::ReadParam(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    // Going through SetCenter also turns the own reference point on, which WriteParam tests before
    // it writes P0 again.
    if (lexer.IsName("P0")) {
        SetCenter(ReadPaperPoint(document, archive, lexer));
        return 1;
    }
    if (lexer.IsName("SHAPES")) {
        // The reader fills the array directly, without AddChild, so the caches have to be reset
        // afterwards.
        ReadShapeArray(document, archive, lexer, *m_children);
        InvalidateCache();
        return 1;
    }
    return 0;
}

void CGroupShape::WriteAttr(CCadDocument* document, plat::Archive& archive) const {}

int CGroupShape::ReadAttr(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    return 0;
}

void CGroupShape::WriteExtra(CCadDocument* document, plat::Archive& archive) const {
    WriteBlockBegin(archive, "SHAPES", LineEnd::Lf);
    // Members of an unknown type are written like the others, although the extent and the mean
    // centre pass over them.
    for (const CObjectPtr<CCadShape>& member : Members())
        WriteShapeObject(document, archive, member.Get());
    WriteBlockEnd(archive, LineEnd::None);
}

int CGroupShape::ReadExtra(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    if (!lexer.IsName("SHAPE"))
        return 0;
    ReadShapeArray(document, archive, lexer, *m_children);
    InvalidateCache();
    return 1;
}

int CGroupShape::IsSnapCacheDirty() const {
    return m_snapCacheDirty ? 1 : 0;
}

// The flags are handed down, so nested groups follow the same choice. If every plain member yields
// one shape, a group of a line and a group of two lines adds three shapes without
// kExplodeKeepGroups, and one group holding a line and a group with it.
int CGroupShape::Explode(CCadDocument* document, CShapeArray& target, int flags) {
    if (!(flags & kExplodeKeepGroups)) {
        int count = 0;
        for (const CObjectPtr<CCadShape>& member : Members())
            count += member->Explode(document, target, flags);
        return count;
    }
    CObjectPtr<CGroupShape> group(new CGroupShape);
    // Copying the record gives the new group the same flags and reference point, so it keeps the
    // centre of a group that has its own point.
    group->m_data = m_data;
    for (const CObjectPtr<CCadShape>& member : Members()) {
        // A fresh array for each member collects its pieces before AddChild moves them into the
        // new group.
        CShapeArray exploded;
        member->Explode(document, exploded, flags);
        for (int index = 0; index < exploded.GetCount(); ++index) {
            CCadShape* shape = nullptr;
            if (exploded.GetAt(index, shape))
                group->AddChild(shape);
        }
    }
    target.Add(group.Get());
    return 1;
}

int CGroupShape::DoCommand(CCadDocument* document, int code, intptr_t param) {
    // Asking stops at the first answer other than 0, so later members do not see a command that an
    // earlier one answered.
    for (const CObjectPtr<CCadShape>& member : Members())
        if (const int answer = member->DoCommand(document, code, param))
            return answer;
    return 0;
}

// Moves no member: only the reference point changes, which is why no cache is reset. The flags are
// replaced as a whole, not combined with their old value.
void CGroupShape::SetCenter(const CFloatPoint& center) {
    SetGroupFlags(kGroupOwnReferencePoint);
    StoreReferencePoint(center);
}

void CGroupShape::GetCenter(CFloatPoint& center) const {
    if (HasReferencePoint()) {
        center = ReferencePoint();
        return;
    }
    CFloatPoint sum;
    int count = 0;
    for (const CObjectPtr<CCadShape>& member : Members()) {
        // Skipped members are left out of the count as well, so they do not pull the mean towards
        // (0, 0). Centres (0, 0) and (4, 2) give (2, 1).
        if (IsUnknownShape(member.Get()))
            continue;
        CFloatPoint memberCenter;
        member->GetCenter(memberCenter);
        sum += memberCenter;
        ++count;
    }
    center = count ? sum * (1.0 / count) : CFloatPoint();
}

int CGroupShape::IntersectsShape(CCadDocument* document, CCadShape& other) {
    // The rectangle test saves asking the members one by one when the extents have nothing in
    // common.
    if ((GetBoundRect(document) & other.GetBoundRect(document)).IsRectNull())
        return 0;
    for (const CObjectPtr<CCadShape>& member : Members())
        if (member->IntersectsShape(document, other))
            return 1;
    return 0;
}

CFloatRect CGroupShape::CalcBoundRect(CCadDocument* document) const {
    return UnionOf(Members(),
                   [&](const CCadShape& member) { return member.CalcBoundRect(document); });
}

// Through the members' own caches, so that a group worked out once draws without working
// out anything, side by side with other shapes.
CFloatRect CGroupShape::CalcDrawRect(CCadDocument* document) const {
    EnsureChildren(document);
    return UnionOf(Members(),
                   [&](const CCadShape& member) { return member.GetDrawRect(document); });
}

// While the cache is dirty the count covers the points collected so far and can grow with the next
// call. IsSnapCacheDirty tells whether it is complete.
int CGroupShape::GetSnapCount(CCadDocument* document) const {
    if (m_snapCacheDirty)
        RebuildSnapCacheStep(document);
    return static_cast<int>(m_snapCache.size());
}

uint32_t CGroupShape::GetSnapPoint(CCadDocument* document, int index, CFloatPoint& point) const {
    if (m_snapCacheDirty)
        RebuildSnapCacheStep(document);
    // The index is tested after the rebuild step, since that step may just have added the point
    // asked for. Outside the range, point is left untouched.
    if (index < 0 || static_cast<size_t>(index) >= m_snapCache.size())
        return 0;
    const CPointFlag& cached = m_snapCache[static_cast<size_t>(index)];
    point = cached.point;
    return cached.flags;
}

double CGroupShape::FindSnapPoint(CViewProxy& proxy, CSnapPoint& best, const CFloatPoint& from,
                                  const CFloatRect& searchRect, uint32_t kindMask,
                                  double bestDistance) {
    // The tolerance is in drawing units and follows the zoom: a pixel diagonal of 0.2 gives 1.0.
    const double tolerance = kSnapNearPixelDiagonals * proxy.GetPixelDiagonal();
    // A member is near the pointer only inside its extent, and the group's extent holds every
    // member's: a group away from the pointer costs one rectangle test, not a walk.
    if (!CCadShape::HitTest(proxy, from, tolerance))
        return bestDistance;
    SaveCursorHere();
    const std::vector<CObjectPtr<CCadShape>> members = Members();
    // Whether each member is near the pointer, asked once: -1 not asked yet.
    std::vector<int> nearState(members.size(), -1);
    const auto isNear = [&](size_t index) {
        if (nearState[index] < 0)
            nearState[index] = members[index]->HitTest(proxy, from, tolerance);
        return nearState[index] != 0;
    };
    const uint32_t crossingKind =
        (kindMask & kSnapAllCrossings) ? kSnapCross | kSnapAllCrossings : kSnapCross;
    bool found = false;
    for (size_t i = 0; i < members.size() && IsCursorStillNear(); ++i) {
        if (!isNear(i))
            continue;
        // The best distance so far is passed in, so a later member has to beat the earlier ones,
        // and crossings compete on the same terms.
        const double distance =
            members[i]->FindSnapPoint(proxy, best, from, searchRect, kindMask, bestDistance);
        if (distance < bestDistance) {
            bestDistance = distance;
            found = true;
        }
        // Pairs are examined only when crossings are wanted, since their number grows with the
        // square of the nearby members.
        if (!(kindMask & kSnapCross))
            continue;
        // Starting after i visits each pair once and never pairs a member with itself; four nearby
        // members make six pairs.
        for (size_t j = i + 1; j < members.size() && IsCursorStillNear(); ++j) {
            if (!isNear(j))
                continue;
            CPointFlagArray crossings;
            GetCrossPoint(members[i].Get(), members[j].Get(), crossings);
            for (int k = 0; k < crossings.GetCount(); ++k) {
                CPointFlag crossing;
                crossings.GetAt(k, crossing);
                // Without kSnapAllCrossings both inside bits must be set, so a crossing on one
                // segment's extension is dropped.
                const bool counts = (kindMask & kSnapAllCrossings) ||
                                    (crossing.flags & kCrossInsideBoth) == kCrossInsideBoth;
                if (!counts || !searchRect.PtInRect(crossing.point))
                    continue;
                const double crossingDistance = (crossing.point - from).Length();
                if (crossingDistance < bestDistance) {
                    best = CSnapPoint(crossing.point, crossingKind, this);
                    bestDistance = crossingDistance;
                    found = true;
                }
            }
        }
    }
    // The group is what the pointer snapped to, whichever member gave the point.
    if (found) {
        best.shape = this;
        best.secondShape = {};
    }
    return bestDistance;
}

uint32_t CGroupShape::GetPerpPoint(CCadDocument* document, const CFloatPoint& from,
                                   CFloatPoint& point, int queryFlags) const {
    // The flag lets the first candidate in whatever its distance, as nearest starts at 0 and
    // nothing could be smaller. The strict comparison keeps the earlier of two equal candidates.
    bool found = false;
    double nearest = 0;
    for (const CObjectPtr<CCadShape>& member : Members()) {
        CFloatPoint candidate;
        if (!member->GetPerpPoint(document, from, candidate, queryFlags))
            continue;
        const double distance = (candidate - from).Length();
        if (!found || distance < nearest) {
            point = candidate;
            nearest = distance;
            found = true;
        }
    }
    return found ? kSnapOnOutline : 0;
}

int CGroupShape::HitTestPixel(CViewProxy& proxy, int x, int y, int tolerancePixels) const {
    for (const CObjectPtr<CCadShape>& member : Members())
        if (member->HitTestPixel(proxy, x, y, tolerancePixels))
            return 1;
    return 0;
}

// Drawing changes no group's members, so the members are borrowed here: a redraw visits
// thousands of groups, and Members would allocate and count for each.
template <class Visit>
void CGroupShape::ForEachDrawnMember(Visit&& visit) const {
    for (int index = 0; index < m_children->GetCount(); ++index) {
        CCadShape* member = nullptr;
        if (m_children->GetAt(index, member) && member)
            visit(*member);
    }
}

int CGroupShape::Draw(CViewProxy& proxy, plat::Dc& dc, DrawMode mode) const {
    // Members must exist before the rectangle is asked for, because it is made from theirs.
    EnsureChildren(proxy.GetDocument());
    // Grown by a pixel as for every shape: a group of hairlines along one axis has a drawing
    // rectangle without height, and must show all the same.
    if (!dc.IsValid() || !dc.RectVisible(GetDrawPixelRect(proxy)))
        return 0;
    int drawn = 0;
    // Joining with |= draws all members even after one has reported success; a short-circuiting
    // test would leave the rest undrawn.
    ForEachDrawnMember([&](const CCadShape& member) { drawn |= member.Draw(proxy, dc, mode); });
    return drawn;
}

// Answers false until the drawing rectangle has been worked out, since computing it would write to
// the cache during the drawing. A group with a rectangle but no members answers true.
bool CGroupShape::DrawsSideBySide() const {
    if (!HasDrawRect())
        return false;
    bool sideBySide = true;
    ForEachDrawnMember([&](const CCadShape& member) { sideBySide &= member.DrawsSideBySide(); });
    return sideBySide;
}

int CGroupShape::DrawGreyed(CViewProxy& proxy, plat::Dc& dc) const {
    EnsureChildren(proxy.GetDocument());
    int drawn = 0;
    ForEachDrawnMember([&](const CCadShape& member) { drawn |= member.DrawGreyed(proxy, dc); });
    return drawn;
}

void CGroupShape::DrawForHitTest(CViewProxy& proxy, plat::Dc& dc) const {
    EnsureChildren(proxy.GetDocument());
    for (const CObjectPtr<CCadShape>& member : Members())
        member->DrawForHitTest(proxy, dc);
}

void CGroupShape::DrawXor(CViewProxy& proxy, plat::Dc& dc) const {
    EnsureChildren(proxy.GetDocument());
    for (const CObjectPtr<CCadShape>& member : Members())
        member->DrawXor(proxy, dc);
}

int CGroupShape::DrawShape(CViewProxy& proxy, plat::Dc& dc) const {
    EnsureChildren(proxy.GetDocument());
    int drawn = 0;
    ForEachDrawnMember([&](const CCadShape& member) { drawn |= member.DrawShape(proxy, dc); });
    return drawn;
}

void CGroupShape::Move(const CFloatPoint& offset) {
    for (const CObjectPtr<CCadShape>& member : Members())
        member->Move(offset);
    // Without an own point nothing needs moving here, as GetCenter then follows the moved members.
    if (HasReferencePoint())
        SetCenter(ReferencePoint() + offset);
    InvalidateCache();
}

void CGroupShape::Scale(const CFloatPoint& origin, double sx, double sy) {
    for (const CObjectPtr<CCadShape>& member : Members())
        member->Scale(origin, sx, sy);
    if (HasReferencePoint()) {
        const CFloatPoint reference = ReferencePoint();
        // The distance from the origin is scaled, not the coordinate itself: origin x 1, reference
        // x 3 and sx 2 give 1 + 2 * 2 = 5.
        SetCenter(
            {origin.x + (reference.x - origin.x) * sx, origin.y + (reference.y - origin.y) * sy});
    }
    InvalidateCache();
}

void CGroupShape::Mirror(const CFloatPoint& axis, int flags) {
    for (const CObjectPtr<CCadShape>& member : Members())
        member->Mirror(axis, flags);
    if (HasReferencePoint()) {
        CFloatPoint reference = ReferencePoint();
        if (flags & kMirrorX)
            reference.x = 2 * axis.x - reference.x;
        if (flags & kMirrorY)
            reference.y = 2 * axis.y - reference.y;
        SetCenter(reference);
    }
    InvalidateCache();
}

void CGroupShape::Rotate(const CFloatPoint& centre, double angle) {
    for (const CObjectPtr<CCadShape>& member : Members())
        member->Rotate(centre, angle);
    if (HasReferencePoint()) {
        CFloatPoint reference = ReferencePoint();
        reference.RotateAround(centre, angle);
        SetCenter(reference);
    }
    InvalidateCache();
}

// The list is separate from the array and holds a reference to each member, so a call that alters
// the array cannot upset the caller's loop or free a member in use.
std::vector<CObjectPtr<CCadShape>> CGroupShape::Members() const {
    std::vector<CObjectPtr<CCadShape>> members;
    members.reserve(static_cast<size_t>(m_children->GetCount()));
    for (int index = 0; index < m_children->GetCount(); ++index) {
        CCadShape* member = nullptr;
        if (m_children->GetAt(index, member) && member)
            members.emplace_back(member);
    }
    return members;
}

void CGroupShape::StoreReferencePoint(const CFloatPoint& point) {
    m_data.x = point.x;
    m_data.y = point.y;
}

// Walks the nested groups with a stack of its own instead of recursion. If A holds B, then adding
// A to B starts at A, meets B among its members and answers true.
bool CGroupShape::WouldContainItself(const CCadShape* shape) const {
    if (shape == this)
        return true;
    std::vector<const CGroupShape*> pending;
    std::unordered_set<const CGroupShape*> visited;
    if (const auto* group = dynamic_cast<const CGroupShape*>(shape))
        pending.push_back(group);
    while (!pending.empty()) {
        const CGroupShape* group = pending.back();
        pending.pop_back();
        // A group reachable by several paths is searched once, which also makes the walk end if
        // the groups already form a ring.
        if (!visited.insert(group).second)
            continue;
        for (const CObjectPtr<CCadShape>& member : group->Members()) {
            if (member.Get() == this)
                return true;
            if (const auto* inner = dynamic_cast<const CGroupShape*>(member.Get()))
                pending.push_back(inner);
        }
    }
    return false;
}

// Runs on each drawing call and again when the drawing rectangle is computed, so an override of
// BuildChildren must cope with being called when its members already exist.
void CGroupShape::EnsureChildren(CCadDocument* document) const {
    // Shapes live on the heap and are never const objects, so casting the constness away
    // here is sound.
    const_cast<CGroupShape*>(this)->BuildChildren(document);
}

// With members A, B and C the order is A's points, AB, AC, B's points, BC, C's points. If the
// mouse leaves after AB, the fields say child 0, partner 2, points added, and the next call goes
// on with AC.
int CGroupShape::RebuildSnapCacheStep(CCadDocument* document) const {
    const size_t before = m_snapCache.size();
    const int count = m_children->GetCount();
    // Nothing to collect: an empty member would otherwise keep every group holding it dirty,
    // and the snap points of the members after it would never be collected.
    if (count == 0) {
        m_snapCacheDirty = false;
        return 0;
    }
    const auto memberAt = [&](int index) {
        CCadShape* member = nullptr;
        m_children->GetAt(index, member);
        return member;
    };
    SaveCursorHere();
    // The last member has no partner after it, so the loop ends before it and its points are added
    // below.
    while (m_rebuildChild < count - 1 && IsCursorStillNear()) {
        CCadShape* child = memberAt(m_rebuildChild);
        // A step that resumes after an interruption must not add the member's points again.
        if (!m_rebuildChildPointsAdded) {
            // A member whose own cache is unfinished ends the step with the position unchanged, so
            // the next call asks that same member again.
            if (!AppendMemberSnapPoints(document, child))
                break;
            m_rebuildChildPointsAdded = true;
        }
        for (; m_rebuildPartner < count && IsCursorStillNear(); ++m_rebuildPartner)
            AppendCrossings(memberAt(m_rebuildPartner), child);
        // Partners left over mean the mouse moved away; going on to the next child would lose
        // their crossings.
        if (m_rebuildPartner < count)
            break;
        ++m_rebuildChild;
        m_rebuildPartner = m_rebuildChild + 1;
        m_rebuildChildPointsAdded = false;
    }
    // This state is reached after the last pair, and a group of one member starts in it: child 0,
    // partner 1. The cache becomes clean only once the last member's points are in, so a nested
    // group that is still dirty keeps this one dirty too.
    if (m_rebuildChild == count - 1 && m_rebuildPartner == count &&
        AppendMemberSnapPoints(document, memberAt(count - 1))) {
        m_snapCacheDirty = false;
        m_rebuildChild = 0;
        m_rebuildPartner = 1;
        m_rebuildChildPointsAdded = false;
    }
    return static_cast<int>(m_snapCache.size() - before);
}

// An empty entry answers true because it has nothing to add; answering false would hold the
// rebuild at that entry.
bool CGroupShape::AppendMemberSnapPoints(CCadDocument* document, CCadShape* member) const {
    if (!member)
        return true;
    // A nested group advances its own cache here.
    const int count = member->GetSnapCount(document);
    // Points of a cache still being built would come again, complete, on a later step.
    if (member->IsSnapCacheDirty())
        return false;
    // The member's cache is complete here, so the count stays valid for the loop.
    for (int index = 0; index < count; ++index) {
        CPointFlag snap;
        snap.flags = member->GetSnapPoint(document, index, snap.point);
        m_snapCache.push_back(snap);
    }
    return true;
}

// The inside bits serve only as a filter; the cached point carries kSnapCross, so GetSnapPoint
// answers a snap kind for crossings.
void CGroupShape::AppendCrossings(CCadShape* first, CCadShape* second) const {
    CPointFlagArray crossings;
    GetCrossPoint(first, second, crossings);
    for (int index = 0; index < crossings.GetCount(); ++index) {
        CPointFlag crossing;
        if (crossings.GetAt(index, crossing) &&
            (crossing.flags & kCrossInsideBoth) == kCrossInsideBoth)
            m_snapCache.push_back({crossing.point, kSnapCross});
    }
}
