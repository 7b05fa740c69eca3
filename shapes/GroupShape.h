#pragma once
// The group: an ordered list of member shapes treated as one shape. Drawing, hit testing,
// snapping, transforms, attribute queries and exploding go to the members; the group adds a
// reference point of its own and a cache of snap points that also holds the crossings between
// its members. The cache is built a little at a time on snap queries and gives up as soon as
// the mouse moves away, so that a large group never makes snapping lag behind the pointer.
//
// The dimension shapes derive from the group: their members are generated from their own
// data by BuildChildren and thrown away by ClearChildren.

#include "core/Arrays.h"
#include "core/CadShape.h"
#include "core/FloatPoint.h"
#include "core/Geometry.h"

#include <cstdint>
#include <vector>

class CGroupShape : public CCadShape {
public:
    // No members; a reference point of its own at (0, 0).
    CGroupShape();
    ~CGroupShape() override;
    CGroupShape(const CGroupShape&) = delete;
    CGroupShape& operator=(const CGroupShape&) = delete;

    // Appends the shape as the last member (the group takes its own reference). Refuses with
    // 0 null, the group itself and any group that holds this group among its members at any
    // depth, which would make the group its own member.
    int AddChild(CCadShape* shape);
    // Member index; empty for an index outside the members.
    CObjectPtr<CCadShape> GetChild(int index) const;
    // The member array itself, shared with the caller.
    CObjectPtr<CShapeArray> GetChildArray() const;
    // Adopts the array itself (shared with the caller); null gives an empty one.
    void SetChildArray(CShapeArray* children);
    // Restarts the snap cache's rebuild from the first member; a dirty cache is emptied.
    void SetSnapCacheDirty(bool dirty);

    // The group keeps its members; the dimension shapes generate theirs here.
    virtual void BuildChildren(CCadDocument* document);
    // Removes every member.
    virtual void ClearChildren();
    // Bit kGroupOwnReferencePoint; any other value than 0 counts as having the point.
    virtual int GetGroupFlags() const;
    virtual void SetGroupFlags(int flags);

    // "GROUP", 1029.
    const char* GetTypeName() const override;
    int GetTypeId() const override;
    // OBJPI_GROUP_COUNT; OBJPI_GROUP_ADD with data a shape of a drawing type (ids 1024 to
    // 1040) that AddChild accepts, 1, else 0; OBJPI_GROUP_GET with param an index: the
    // member, borrowed, or 0 outside the members. Other codes go to the shape base.
    intptr_t ParametersInfo(int code, void* data, intptr_t param) override;
    // The value the members agree on: 1 when at least one member answers and every member
    // that answers gives an equal value; 0, with out untouched, when none answers or two
    // differ.
    int GetProperty(int id, PropValue* out) const override;
    // Set on every member; 1 when any member took it.
    int SetProperty(int id, const PropValue* value) override;
    // 20 bytes, the GroupShapeData.
    int GetDataSize() const override;
    void* GetDataPtr() override;
    // Copies at most min(size, 20) bytes over the block; a block that would then hold a point
    // that is not finite is refused with 0, changing nothing. Otherwise answers 20.
    int SetData(int size, const void* data) override;
    CCadObject* CreateNew(int size, const void* data) const override;
    // The data block and a clone of every member.
    CCadObject* Clone() const override;

    // The extent and the snap cache.
    void InvalidateCache() override;
    // P0, the reference point divided by the paper-scale factor, while the group flags are
    // not 0.
    void WriteParam(CCadDocument* document, plat::Archive& archive) const override;
    // P0 (which gives the group its own reference point) and the member block SHAPES; a point
    // that becomes non-finite is malformed.
    int ReadParam(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) override;
    // A group has no attributes of its own: its ATTR block is empty.
    void WriteAttr(CCadDocument* document, plat::Archive& archive) const override;
    int ReadAttr(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) override;
    // SHAPES( LF, every member's block, ")".
    void WriteExtra(CCadDocument* document, plat::Archive& archive) const override;
    // SHAPE, an older name of the member block.
    int ReadExtra(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) override;
    int IsSnapCacheDirty() const override;
    // With kExplodeKeepGroups: one new group of the members' exploded shapes, answering 1.
    // Otherwise the members' exploded shapes themselves, answering how many.
    int Explode(CCadDocument* document, CShapeArray& target, int flags) override;
    // The first answer other than 0 of the members asked in order.
    int DoCommand(CCadDocument* document, int code, intptr_t param) override;
    // Gives the group its own reference point.
    void SetCenter(const CFloatPoint& center) override;
    // The own reference point; without one the mean of the members' centres, (0, 0) for no
    // members.
    void GetCenter(CFloatPoint& center) const override;
    // 1 when the boxes overlap and a member intersects other.
    int IntersectsShape(CCadDocument* document, CCadShape& other) override;
    // The union of the members' rectangles; all zeros without members.
    CFloatRect CalcBoundRect(CCadDocument* document) const override;
    CFloatRect CalcDrawRect(CCadDocument* document) const override;

    // The snap cache: every member's snap points once, and the crossings inside both of each
    // pair of members (kSnapCross). While the cache is dirty each call does one rebuild step
    // first, which stops early when the mouse leaves the spot where the step began.
    int GetSnapCount(CCadDocument* document) const override;
    uint32_t GetSnapPoint(CCadDocument* document, int index, CFloatPoint& point) const override;
    // Searches the members near from, and the crossings of pairs of them, without the cache.
    // A point found is reported with the group as its shape.
    double FindSnapPoint(CViewProxy& proxy, CSnapPoint& best, const CFloatPoint& from,
                         const CFloatRect& searchRect, uint32_t kindMask,
                         double bestDistance) override;
    // The nearest of the members' points on their outlines (the first of equal ones).
    uint32_t GetPerpPoint(CCadDocument* document, const CFloatPoint& from, CFloatPoint& point,
                          int queryFlags) const override;
    int HitTestPixel(CViewProxy& proxy, int x, int y, int tolerancePixels) const override;

    // Every member draws itself (with its own visibility test) when the group's drawing
    // rectangle is visible on dc; 1 when any member drew.
    int Draw(CViewProxy& proxy, plat::Dc& dc, DrawMode mode) const override;
    // When every member does; shapes that generate their members on first use never do.
    bool DrawsSideBySide() const override;
    int DrawGreyed(CViewProxy& proxy, plat::Dc& dc) const override;
    void DrawForHitTest(CViewProxy& proxy, plat::Dc& dc) const override;
    void DrawXor(CViewProxy& proxy, plat::Dc& dc) const override;
    int DrawShape(CViewProxy& proxy, plat::Dc& dc) const override;

    // Each member transformed, and the own reference point with them.
    void Move(const CFloatPoint& offset) override;
    void Scale(const CFloatPoint& origin, double sx, double sy) override;
    void Mirror(const CFloatPoint& axis, int flags) override;
    void Rotate(const CFloatPoint& centre, double angle) override;

private:
    // The members that are there (an entry of the array may be empty), each held while the
    // caller works through them.
    std::vector<CObjectPtr<CCadShape>> Members() const;
    template <class Visit>
    void ForEachDrawnMember(Visit&& visit) const;
    bool HasReferencePoint() const { return m_data.flags != 0; }
    CFloatPoint ReferencePoint() const { return {m_data.x, m_data.y}; }
    void StoreReferencePoint(const CFloatPoint& point);
    // Whether shape is this group or holds it among its members at any depth.
    bool WouldContainItself(const CCadShape* shape) const;
    // The drawing and extent operations are const, yet a dimension shape generates its
    // members on their first use; the members are derived from the shape's own data.
    void EnsureChildren(CCadDocument* document) const;

    // One step of the incremental rebuild; answers the number of points it appended.
    int RebuildSnapCacheStep(CCadDocument* document) const;
    // Appends the member's snap points unless its own cache is still dirty; answers whether
    // it appended them.
    bool AppendMemberSnapPoints(CCadDocument* document, CCadShape* member) const;
    void AppendCrossings(CCadShape* first, CCadShape* second) const;

    mutable bool m_snapCacheDirty = true;
    mutable std::vector<CPointFlag> m_snapCache;
    // The member whose snap points and crossings the next rebuild step goes on with, the next
    // partner whose crossings with it are missing, and whether its own points are in already.
    mutable int m_rebuildChild = 0;
    mutable int m_rebuildPartner = 1;
    mutable bool m_rebuildChildPointsAdded = false;
    CObjectPtr<CShapeArray> m_children;
    GroupShapeData m_data{};
};
