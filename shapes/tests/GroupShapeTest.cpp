/*
 * Checks a group shape from its text form down to its pixels, with members that are lines,
 * circles, polygons, unknown types and further groups. Small builders make the shapes and hand
 * them to a group, and the reading and writing helpers pass whole blocks through the archive under
 * a chosen paper scale. The tests then go through the group's own interface and look at the
 * members to see what arrived there. Much of the state under test is cached in the group, namely
 * its box and its snap points, so several tests fill a cache before they change a member. The snap
 * cache is built in steps that a moving pointer can interrupt, which is why some tests ask for the
 * count repeatedly.
 */
#include "shapes/GroupShape.h"

#include "core/Arrays.h"
#include "core/FaceColor.h"
#include "core/ObjectManager.h"
#include "core/SnapPoint.h"
#include "core/UnknownShape.h"
#include "core/tests/TestDocument.h"
#include "core/tests/TextArchiveTestSupport.h"
#include "platform/Dc.h"
#include "shapes/CircleShape.h"
#include "shapes/LineShape.h"
#include "shapes/PolygonShape.h"
#include "shapes/tests/StyleTestSupport.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QImage>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Red sits in the low byte and blue in the third, so the text form, which writes colours in
// decimal, shows them as LC(255) and LC(16711680).
constexpr int kRed = 0x0000FF;
constexpr int kBlue = 0xFF0000;

// The colour is set even when the caller gives none, so the attribute block of such a line is
// known to be LC(0).
CObjectPtr<CLineShape> MakeLine(const CFloatPoint& p0, const CFloatPoint& p1, int color = 0) {
    CObjectPtr<CLineShape> line(new CLineShape);
    line->SetPoint(0, p0);
    line->SetPoint(1, p1);
    line->SetLineColor(color);
    return line;
}

CObjectPtr<CCircleShape> MakeCircle(const CFloatPoint& centre, double radius) {
    CObjectPtr<CCircleShape> circle(new CCircleShape);
    circle->SetCenterPoint(centre);
    circle->SetRadius(radius);
    return circle;
}

// The loop flag closes the outline, so the edge from (10, 5) back to (0, 0) counts as well; the
// explode test relies on getting three edges from these three vertices.
CObjectPtr<CPolygonShape> MakeTriangle() {
    CObjectPtr<CPolygonShape> polygon(new CPolygonShape);
    for (const CFloatPoint& vertex : {CFloatPoint{0, 0}, CFloatPoint{10, 0}, CFloatPoint{10, 5}})
        polygon->AddVertex(vertex);
    polygon->SetLoop(1);
    return polygon;
}

// Names the base type so that lines and circles can stand in one braced list of members. The
// result points at the same object and makes no copy.
template <class T>
CObjectPtr<CCadShape> AsShape(const CObjectPtr<T>& shape) {
    return shape.Get();
}

// Takes raw pointers so that callers can pass temporaries straight from the builders. Those live
// until the end of the full expression, and by then the group holds a reference of its own to each
// member. A refused member fails the test here, before a later check could mislead.
CObjectPtr<CGroupShape> MakeGroup(std::initializer_list<CCadShape*> members) {
    CObjectPtr<CGroupShape> group(new CGroupShape);
    for (CCadShape* member : members)
        EXPECT_EQ(group->AddChild(member), 1);
    return group;
}

// Two lines crossing at (5, 5), inside both.
CObjectPtr<CGroupShape> MakeCross() {
    // The diagonals y = x and y = 10 - x meet where x = 5, which is the middle of both lines.
    return MakeGroup({MakeLine({0, 0}, {10, 10}).Get(), MakeLine({0, 10}, {10, 0}).Get()});
}

// The tolerance absorbs rounding, for instance from a rotation by pi / 2, whose cosine is not
// exactly zero in floating point.
void ExpectPoint(const CFloatPoint& actual, const CFloatPoint& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

CFloatPoint CenterOf(const CCadShape& shape) {
    CFloatPoint center;
    shape.GetCenter(center);
    return center;
}

// Reads an end through the handle interface, which a line reached as a plain CCadShape also
// offers: handle 0 is its first end and handle 1 its second. An index the line refuses fails the
// test.
CFloatPoint LineEnd(const CCadShape& line, int index) {
    CFloatPoint point;
    EXPECT_EQ(line.GetHandlePoint(nullptr, index, point), 1);
    return point;
}

// The document supplies the paper scale that the coordinates are divided by; with a null document
// they are written unscaled.
std::string WrittenBlock(const CCadShape& shape, CCadDocument* document) {
    return WrittenBytes(
        [&](plat::Archive& archive) { WriteShapeObject(document, archive, &shape); });
}

// The lexer has to stand on the first token, the type keyword, before the object reader is called,
// hence the NextToken call up front.
CObjectPtr<CCadShape> ReadShape(std::string_view text, CCadDocument* document) {
    TextSource source(text);
    source.lexer.NextToken(source.archive);
    return ReadShapeObject(document, source.archive, source.lexer);
}

// Gives null when the block holds some other kind of shape or nothing was read, so callers assert
// on the result before they use it.
CObjectPtr<CGroupShape> ReadGroup(std::string_view text, CCadDocument* document) {
    const CObjectPtr<CCadShape> shape = ReadShape(text, document);
    return CObjectPtr<CGroupShape>(dynamic_cast<CGroupShape*>(shape.Get()));
}

struct SnapEntry {
    CFloatPoint point;
    uint32_t kind;
};

// Runs rebuild steps until the cache is clean (at most a few), then lists it.
std::vector<SnapEntry> SnapCacheOf(const CGroupShape& group) {
    // Each count query on a dirty cache runs one rebuild step. The limit of eight lets a cache
    // that stays dirty fail the test's expectations instead of hanging it.
    for (int step = 0; step < 8 && group.IsSnapCacheDirty(); ++step)
        group.GetSnapCount(nullptr);
    std::vector<SnapEntry> entries;
    // Asked again after the loop because the calls above drop their result, and a cache that was
    // clean from the start has not been counted at all.
    const int count = group.GetSnapCount(nullptr);
    for (int index = 0; index < count; ++index) {
        SnapEntry entry;
        entry.kind = group.GetSnapPoint(nullptr, index, entry.point);
        entries.push_back(entry);
    }
    return entries;
}

// Compares the whole kind value and not single bits, so an entry that carries an extra bit beside
// its kind is not counted.
int CountOfKind(const std::vector<SnapEntry>& entries, uint32_t kind) {
    int count = 0;
    for (const SnapEntry& entry : entries)
        count += entry.kind == kind ? 1 : 0;
    return count;
}

// Whether the crossing functions are there: two lines crossing inside both.
// A shape with one snap point whose snap query moves the pointer far away the first time, as a
// user moving the mouse while a large group collects its snap points.
class PointerMovingShape : public CCadShape {
public:
    void GetCenter(CFloatPoint& center) const override { center = {}; }
    CFloatRect CalcBoundRect(CCadDocument*) const override { return {}; }
    // Moves the pointer on the first call only; a shape that moved it every time would interrupt
    // each new rebuild step and the cache could not become complete. The flag is mutable because
    // the query is const.
    int GetSnapCount(CCadDocument*) const override {
        if (!m_moved)
            QCursor::setPos(QCursor::pos() + QPoint(100, 100));
        m_moved = true;
        return 1;
    }
    uint32_t GetSnapPoint(CCadDocument*, int index, CFloatPoint& point) const override {
        // The point lies off the lines used beside this shape, which run along y = 0 from x = 0
        // upwards. An index other than 0 answers 0, meaning no snap point.
        point = {-1, -1};
        return index == 0 ? kSnapEndPoint : 0;
    }
    void DrawForHitTest(CViewProxy&, plat::Dc&) const override {}
    void DrawXor(CViewProxy&, plat::Dc&) const override {}
    int DrawShape(CViewProxy&, plat::Dc&) const override { return 0; }
    void Move(const CFloatPoint&) override {}
    void Scale(const CFloatPoint&, double, double) override {}
    void Mirror(const CFloatPoint&, int) override {}
    void Rotate(const CFloatPoint&, double) override {}
    int GetDataSize() const override { return 0; }
    void* GetDataPtr() override { return nullptr; }
    CCadObject* CreateNew(int, const void*) const override { return new PointerMovingShape; }
    // A copy starts with its flag cleared, so it would move the pointer once again.
    CCadObject* Clone() const override { return new PointerMovingShape; }

private:
    mutable bool m_moved = false;
};

// Writes a group, reads the expected text back, and writes the result again. The second writing
// catches values that the reader drops or scales wrongly but that the single checks do not look
// at.
TEST(GroupShapeFileTest, BlocksOfSeveralMemberKindsRoundTripAtTwoScales) {
    struct Case {
        const char* scale;
        double factor;
        const char* expected;
    };
    // The comparison is byte for byte, including the mixed line ends inside VERTEX. At factor 0.5
    // each length is divided by 0.5: the reference point (2, 4) becomes (4, 8) and the radius 3
    // becomes 6, while colours and the LOOP flag stay as they are.
    const Case cases[] = {
        {"1:1", 1,
         "GROUP(PARAM(P0(2,4))ATTR()SHAPES(\n"
         "LINE(PARAM(P0(0,0)P1(10,10))ATTR(LC(255)))\n"
         "CIRCLE(PARAM(P0(5,5)RADIUS(3))ATTR(LC(0)))\n"
         "POLYGON(PARAM(VERTEX(\nV(0,0)\r\nV(10,0)\r\nV(10,5)\r\n)\nLOOP(1))ATTR(LC(0)))\n"
         "GROUP(PARAM(P0(-1,0.5))ATTR()SHAPES(\n"
         "LINE(PARAM(P0(0,10)P1(10,0))ATTR(LC(16711680)))\n"
         "))\n"
         "))\n"},
        {"1:2", 0.5,
         "GROUP(PARAM(P0(4,8))ATTR()SHAPES(\n"
         "LINE(PARAM(P0(0,0)P1(20,20))ATTR(LC(255)))\n"
         "CIRCLE(PARAM(P0(10,10)RADIUS(6))ATTR(LC(0)))\n"
         "POLYGON(PARAM(VERTEX(\nV(0,0)\r\nV(20,0)\r\nV(20,10)\r\n)\nLOOP(1))ATTR(LC(0)))\n"
         "GROUP(PARAM(P0(-2,1))ATTR()SHAPES(\n"
         "LINE(PARAM(P0(0,20)P1(20,0))ATTR(LC(16711680)))\n"
         "))\n"
         "))\n"},
    };
    const CObjectPtr<CGroupShape> nested = MakeGroup({MakeLine({0, 10}, {10, 0}, kBlue).Get()});
    // The nested group gets a reference point unlike the outer one, so mixing up the two P0
    // entries would show in the text.
    nested->SetCenter({-1, 0.5});
    const CObjectPtr<CGroupShape> group =
        MakeGroup({MakeLine({0, 0}, {10, 10}, kRed).Get(), MakeCircle({5, 5}, 3).Get(),
                   MakeTriangle().Get(), nested.Get()});
    group->SetCenter({2, 4});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        CScaleTestDocument document(c.factor);
        EXPECT_EQ(WrittenBlock(*group, &document), c.expected);
        const CObjectPtr<CGroupShape> read = ReadGroup(c.expected, &document);
        ASSERT_TRUE(read);
        ASSERT_EQ(read->GetChildArray()->GetCount(), 4);
        // Members have to come back in the order they were written.
        const int expectedTypes[] = {kTypeLine, kTypeCircle, kTypePolygon, kTypeGroup};
        for (int index = 0; index < 4; ++index)
            EXPECT_EQ(read->GetChild(index)->GetTypeId(), expectedTypes[index]);
        // These are model values and so are the same at both scales: a P0 of (4, 8) read at factor
        // 0.5 gives (2, 4) again.
        ExpectPoint(CenterOf(*read), {2, 4});
        ExpectPoint(LineEnd(*read->GetChild(0), 1), {10, 10});
        EXPECT_EQ(WrittenBlock(*read, &document), c.expected);
    }
}

TEST(GroupShapeFileTest, ReadingKeepsTheConstructorsPointAndTheOlderMemberKey) {
    // No P0: the group keeps its own reference point (0, 0) and writes it. The older key SHAPE
    // holds members too; attribute keys of the group itself are read over.
    const CObjectPtr<CGroupShape> group = ReadGroup(
        "GROUP(PARAM()ATTR(LC(255))SHAPE(LINE(PARAM(P0(1,1)P1(3,3))ATTR(LC(0)))))", nullptr);
    ASSERT_TRUE(group);
    // The flag is set although the text has no P0, because a missing key leaves the state of a
    // newly made group alone.
    EXPECT_EQ(group->GetGroupFlags(), kGroupOwnReferencePoint);
    ExpectPoint(CenterOf(*group), {0, 0});
    ASSERT_EQ(group->ParametersInfo(OBJPI_GROUP_COUNT, nullptr, 0), 1);
    PropValue color;
    ASSERT_EQ(group->GetProperty(PROP_LINE_COLOR, &color), 1);
    // The line's own colour 0 is the answer. Had LC(255) from the group's ATTR been passed on to
    // the members, this would be 255.
    EXPECT_EQ(color.GetInt(), 0);
    EXPECT_EQ(WrittenBlock(*group, nullptr), "GROUP(PARAM(P0(0,0))ATTR()SHAPES(\n"
                                             "LINE(PARAM(P0(1,1)P1(3,3))ATTR(LC(0)))\n"
                                             "))\n");
    // A reference point that the paper scale makes infinite is malformed.
    CScaleTestDocument huge(2);
    // The largest double is about 1.8e308, so 1e308 times the factor 2 overflows to infinity
    // although the number in the text is itself finite.
    EXPECT_EQ(ReadOutcome([&] { ReadShape("GROUP(PARAM(P0(1e308,0)))", &huge); }),
              plat::ArchiveException::kMalformed);
}

// A member of a type the program does not know is kept and written back in its place; it
// takes no part in the group's box, centre or transforms, and an explode keeps it.
TEST(GroupShapeFileTest, AMemberOfAnUnknownTypeIsKeptWithoutExtent) {
    // The unknown block holds a parenthesis inside a quoted string. Counting it as an opening one
    // would put the end of the block in the wrong place and swallow what follows.
    const std::string text = "GROUP(PARAM(P0(0,0))ATTR()SHAPES(\n"
                             "LINE(PARAM(P0(10,10)P1(20,30))ATTR(LC(0)))\n"
                             "FUTURE(P0(-90,-90)INNER(X(\"(\")))\n"
                             "))\n";
    const CObjectPtr<CGroupShape> group = ReadGroup(text, nullptr);
    ASSERT_TRUE(group);
    ASSERT_EQ(group->GetChildArray()->GetCount(), 2);
    const CObjectPtr<CCadShape> unknown = group->GetChild(1);
    EXPECT_TRUE(IsUnknownShape(unknown.Get()));
    EXPECT_EQ(WrittenBlock(*group, nullptr), text);

    const CObjectPtr<CGroupShape> made =
        MakeGroup({MakeLine({10, 10}, {20, 30}).Get(), unknown.Get()});
    // The same result is wanted from a group read from text and from one filled through AddChild.
    // If the unknown member's P0 counted, the box would reach down to -90.
    for (const CGroupShape* each : {group.Get(), made.Get()}) {
        const CFloatRect box = each->GetBoundRect(nullptr);
        EXPECT_EQ(CFloatPoint(box.left, box.bottom), CFloatPoint(10, 10));
        EXPECT_EQ(CFloatPoint(box.right, box.top), CFloatPoint(20, 30));
    }
    made->SetGroupFlags(0);
    // With the flags cleared the centre is the mean over the members, and the line alone counts:
    // (15, 20). Averaging in a second centre at the origin would give (7.5, 10).
    ExpectPoint(CenterOf(*made), {15, 20});

    group->Move({1, 1});
    // The move shifts the line, but the unknown block has to come out with the very text it was
    // read from.
    EXPECT_NE(WrittenBlock(*group, nullptr).find("\nFUTURE(P0(-90,-90)INNER(X(\"(\")))\n"),
              std::string::npos);
    CShapeArray exploded;
    // One piece from the line and one from the unknown member, which is handed over whole.
    EXPECT_EQ(group->Explode(nullptr, exploded, 0), 2);
    CCadShape* kept = nullptr;
    ASSERT_EQ(exploded.GetAt(1, kept), 1);
    EXPECT_TRUE(IsUnknownShape(kept));
}

TEST(GroupShapeTest, AttributesAnswerOnlyWhenTheMembersAgree) {
    struct Case {
        const char* what;
        std::vector<CObjectPtr<CCadShape>> members;
        int id;
        int answer;
        int value;
    };
    // An answer of 1 needs at least one member that knows the attribute and no two that differ.
    // Members that do not know it have no say, and a group where nobody answers gives 0.
    const Case cases[] = {
        {"red and blue lines",
         {AsShape(MakeLine({0, 0}, {1, 1}, kRed)), AsShape(MakeLine({0, 0}, {2, 2}, kBlue))},
         PROP_LINE_COLOR,
         0,
         -1},
        {"two red lines",
         {AsShape(MakeLine({0, 0}, {1, 1}, kRed)), AsShape(MakeLine({0, 0}, {2, 2}, kRed))},
         PROP_LINE_COLOR,
         1,
         kRed},
        // Circles have no arrowheads: only the line answers, and its answer stands.
        {"arrowhead of a line beside a circle",
         {AsShape(MakeCircle({0, 0}, 1)), AsShape(MakeLine({0, 0}, {1, 1}))},
         PROP_START_ARROW,
         1,
         0},
        {"font of shapes without text",
         {AsShape(MakeCircle({0, 0}, 1)), AsShape(MakeLine({0, 0}, {1, 1}))},
         PROP_FONT_HEIGHT,
         0,
         -1},
        {"no members", {}, PROP_LINE_COLOR, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CObjectPtr<CGroupShape> group(new CGroupShape);
        for (const CObjectPtr<CCadShape>& member : c.members)
            group->AddChild(member.Get());
        // Starts from -1, a value none of the members holds, so the check below also shows that a
        // refused query leaves the caller's value untouched.
        PropValue value = PropValue::FromInt(-1);
        EXPECT_EQ(group->GetProperty(c.id, &value), c.answer);
        EXPECT_EQ(value.GetInt(), c.value);
    }
}

TEST(GroupShapeTest, SettingAnAttributeReachesEveryMemberThatTakesIt) {
    const CObjectPtr<CLineShape> line = MakeLine({0, 0}, {1, 1});
    const CObjectPtr<CCircleShape> circle = MakeCircle({0, 0}, 1);
    const CObjectPtr<CGroupShape> group = MakeGroup({line.Get(), circle.Get()});
    const PropValue width = PropValue::FromDouble(0.5);
    EXPECT_EQ(group->SetProperty(PROP_LINE_WIDTH, &width), 1);
    double lineWidth = 0;
    double circleWidth = 0;
    line->GetLineWidth(lineWidth);
    circle->GetLineWidth(circleWidth);
    EXPECT_EQ(lineWidth, 0.5);
    EXPECT_EQ(circleWidth, 0.5);
    // Only the line has arrowheads; one member taking the value is enough.
    const PropValue arrow = PropValue::FromInt(2);
    EXPECT_EQ(group->SetProperty(PROP_START_ARROW, &arrow), 1);
    const PropValue font = PropValue::FromDouble(5);
    // Neither a line nor a circle has a font, so no member takes the value and the group reports
    // 0.
    EXPECT_EQ(group->SetProperty(PROP_FONT_HEIGHT, &font), 0);
}

TEST(GroupShapeTest, TheReferencePointIsOwnOrTheMeanOfTheMembers) {
    const CObjectPtr<CGroupShape> group =
        MakeGroup({MakeLine({0, 0}, {2, 0}).Get(), MakeCircle({5, 4}, 1).Get()});
    // A new group has a reference point of its own at the origin, and adding members does not move
    // it; the mean of the members would be (3, 2).
    ExpectPoint(CenterOf(*group), {0, 0});
    group->SetCenter({7, 8});
    ExpectPoint(CenterOf(*group), {7, 8});
    // Flags 0 through the plug-in block: the mean of the members' centres (1, 0) and (5, 4).
    const GroupShapeData noPoint{0, 7, 8};
    EXPECT_EQ(group->SetData(sizeof noPoint, &noPoint), 20);
    ExpectPoint(CenterOf(*group), {3, 2});
    const CObjectPtr<CGroupShape> empty(new CGroupShape);
    empty->SetGroupFlags(0);
    // With no members there is nothing to average; the result has to be the origin and not a
    // division by a count of zero.
    ExpectPoint(CenterOf(*empty), {0, 0});
}

TEST(GroupShapeTest, TransformsMoveTheMembersAndTheReferencePoint) {
    // Being constexpr, it can be used in the lambdas below without a capture. A lambda with a
    // capture would not convert to the plain function pointer in Case.
    constexpr double kPi = std::numbers::pi;
    struct Case {
        const char* what;
        void (*transform)(CCadShape& shape);
        CFloatPoint lineEnd;
        CFloatPoint reference;
    };
    // The line runs from (0, 0) to (4, 2); the reference point is (2, 2).
    const Case cases[] = {
        {"move",
         [](CCadShape& s) {
             s.Move({1, -1});
         },
         {5, 1},
         {3, 1}},
        {"scale",
         [](CCadShape& s) {
             s.Scale({1, 1}, 2, 3);
         },
         {7, 4},
         {3, 4}},
        {"mirror in x",
         [](CCadShape& s) {
             s.Mirror({1, 0}, kMirrorX);
         },
         {-2, 2},
         {0, 2}},
        {"mirror in y",
         [](CCadShape& s) {
             s.Mirror({0, 1}, kMirrorY);
         },
         {4, 0},
         {2, 0}},
        {"rotate",
         [](CCadShape& s) {
             s.Rotate({0, 0}, kPi / 2);
         },
         {-2, 4},
         {-2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CObjectPtr<CGroupShape> group = MakeGroup({MakeLine({0, 0}, {4, 2}).Get()});
        group->SetCenter({2, 2});
        // Fills the cached box before the transform. Without this call the box would first be
        // computed afterwards, and a stale cache could not show.
        group->GetBoundRect(nullptr);
        c.transform(*group);
        ExpectPoint(LineEnd(*group->GetChild(0), 1), c.lineEnd);
        ExpectPoint(CenterOf(*group), c.reference);
        // The cached box follows the members.
        const CFloatRect box = group->GetBoundRect(nullptr);
        // Computed afresh from the member, so it is independent of what the group has cached.
        const CFloatRect memberBox = group->GetChild(0)->CalcBoundRect(nullptr);
        EXPECT_DOUBLE_EQ(box.left, memberBox.left);
        EXPECT_DOUBLE_EQ(box.top, memberBox.top);
        EXPECT_DOUBLE_EQ(box.right, memberBox.right);
        EXPECT_DOUBLE_EQ(box.bottom, memberBox.bottom);
    }
    // Without a reference point of its own none is made up by a transform.
    const CObjectPtr<CGroupShape> plain = MakeGroup({MakeLine({0, 0}, {4, 2}).Get()});
    plain->SetGroupFlags(0);
    plain->Move({1, 1});
    // A transform must not set the own-point flag. The centre still follows, since the line's
    // centre (2, 1) moves to (3, 2) with its member.
    EXPECT_EQ(plain->GetGroupFlags(), 0);
    ExpectPoint(CenterOf(*plain), {3, 2});
}

TEST(GroupShapeTest, BoxesAndHandlesSpanTheMembers) {
    const CObjectPtr<CGroupShape> group =
        MakeGroup({MakeLine({0, 0}, {4, 2}).Get(), MakeCircle({10, 10}, 2).Get()});
    // The line supplies the left and bottom edges at 0, the circle the right and top ones at 10 +
    // 2 = 12.
    const CFloatRect box = group->GetBoundRect(nullptr);
    EXPECT_DOUBLE_EQ(box.left, 0);
    EXPECT_DOUBLE_EQ(box.bottom, 0);
    EXPECT_DOUBLE_EQ(box.right, 12);
    EXPECT_DOUBLE_EQ(box.top, 12);
    EXPECT_EQ(group->GetHandleCount(), 8);
    CFloatPoint handle;
    ASSERT_EQ(group->GetHandlePoint(nullptr, 2, handle), 1);
    ExpectPoint(handle, {12, 0});
    // The eight handles have indices 0 to 7, so 8 is the first one refused.
    EXPECT_EQ(group->GetHandlePoint(nullptr, 8, handle), 0);
    // Dragging the bottom-right handle to (24, 0) doubles the width about the left edge.
    int index = 2;
    // The width goes from 12 to 24, a factor of 2 about x = 0, which takes the line end from x = 4
    // to x = 8. The handle stays at y = 0, so heights do not change.
    group->DragHandle(nullptr, index, {24, 0}, AspectMode::Free);
    ExpectPoint(LineEnd(*group->GetChild(0), 1), {8, 2});
    const CObjectPtr<CGroupShape> empty(new CGroupShape);
    const CFloatRect none = empty->GetBoundRect(nullptr);
    EXPECT_TRUE(none.IsRectNull());
}

TEST(GroupShapeTest, CloneCopiesTheBlockAndEveryMember) {
    const CObjectPtr<CLineShape> line = MakeLine({0, 0}, {1, 1});
    const CObjectPtr<CGroupShape> group = MakeGroup({line.Get()});
    group->SetCenter({3, 4});
    const CObjectPtr<CGroupShape> clone(static_cast<CGroupShape*>(group->Clone()));
    ASSERT_EQ(clone->GetChildArray()->GetCount(), 1);
    // The members are cloned too. If both groups shared the line, moving the clone would shift the
    // original, which the last check of this test looks for.
    EXPECT_NE(clone->GetChild(0).Get(), line.Get());
    ExpectPoint(LineEnd(*clone->GetChild(0), 1), {1, 1});
    ExpectPoint(CenterOf(*clone), {3, 4});
    clone->Move({1, 0});
    ExpectPoint(LineEnd(*line, 1), {1, 1});
}

TEST(GroupShapeExplodeTest, MembersExplodeIntoTheTargetOrIntoOneNewGroup) {
    const CObjectPtr<CGroupShape> group =
        MakeGroup({MakeLine({0, 0}, {1, 1}).Get(), MakeTriangle().Get()});
    group->SetCenter({9, 9});
    // Without the keep-groups flag: the line, and the triangle's three edges.
    CShapeArray loose;
    // One line stays as it is and the closed triangle gives three edges, so the return value 4
    // matches the number of shapes added to the target.
    EXPECT_EQ(group->Explode(nullptr, loose, 0), 4);
    ASSERT_EQ(loose.GetCount(), 4);
    CCadShape* shape = nullptr;
    for (int index = 0; index < 4; ++index) {
        ASSERT_EQ(loose.GetAt(index, shape), 1);
        EXPECT_EQ(shape->GetTypeId(), kTypeLine);
    }
    // With it: exactly one new group holding those shapes, with the reference point.
    CShapeArray kept;
    EXPECT_EQ(group->Explode(nullptr, kept, kExplodeKeepGroups), 1);
    ASSERT_EQ(kept.GetCount(), 1);
    ASSERT_EQ(kept.GetAt(0, shape), 1);
    auto* keptGroup = dynamic_cast<CGroupShape*>(shape);
    ASSERT_NE(keptGroup, nullptr);
    // The source group must not hand itself out as the result; it still has its two unexploded
    // members.
    EXPECT_NE(keptGroup, group.Get());
    EXPECT_EQ(keptGroup->ParametersInfo(OBJPI_GROUP_COUNT, nullptr, 0), 4);
    ExpectPoint(CenterOf(*keptGroup), {9, 9});
    // A nested group stays a group inside.
    const CObjectPtr<CGroupShape> outer = MakeGroup({group.Get()});
    CShapeArray nested;
    // The count is 1 at both levels: one new outer group, and in it one group in place of the
    // nested one. Flattening the nested group would leave four lines in the outer copy.
    EXPECT_EQ(outer->Explode(nullptr, nested, kExplodeKeepGroups), 1);
    ASSERT_EQ(nested.GetAt(0, shape), 1);
    auto* outerCopy = dynamic_cast<CGroupShape*>(shape);
    ASSERT_NE(outerCopy, nullptr);
    ASSERT_EQ(outerCopy->ParametersInfo(OBJPI_GROUP_COUNT, nullptr, 0), 1);
    EXPECT_EQ(outerCopy->GetChild(0)->GetTypeId(), kTypeGroup);
}

TEST(GroupShapePluginTest, AddTakesOnlyDrawingShapesThatCannotHoldTheGroup) {
    const CObjectPtr<CGroupShape> group(new CGroupShape);
    const CObjectPtr<CLineShape> line = MakeLine({0, 0}, {1, 1});
    EXPECT_EQ(group->ParametersInfo(OBJPI_GROUP_ADD, nullptr, 0), 0);
    // The parameter travels as an untyped pointer, so it has to be converted to the CCadObject
    // base first. The address of a derived object need not equal that of its base, and the
    // receiver cannot correct for it.
    EXPECT_EQ(group->ParametersInfo(OBJPI_GROUP_ADD, static_cast<CCadObject*>(line.Get()), 0), 1);
    // One reference belongs to the test's pointer and one to the group.
    EXPECT_EQ(line->GetRefCount(), 2);
    // Objects that are not shapes of a drawing.
    const CObjectPtr<CShapeArray> array(new CShapeArray);
    EXPECT_EQ(group->ParametersInfo(OBJPI_GROUP_ADD, static_cast<CCadObject*>(array.Get()), 0), 0);
    // The group itself, its parent and its grandparent would make it its own member.
    const CObjectPtr<CGroupShape> parent = MakeGroup({group.Get()});
    const CObjectPtr<CGroupShape> grandparent = MakeGroup({parent.Get()});
    // A cycle of counted references would keep its groups alive for good, and a walk down through
    // the members would not end. So the check has to look through every level below the candidate
    // and not just at its direct members.
    for (CGroupShape* cycle : {group.Get(), parent.Get(), grandparent.Get()})
        EXPECT_EQ(group->ParametersInfo(OBJPI_GROUP_ADD, static_cast<CCadObject*>(cycle), 0), 0);
    EXPECT_EQ(group->AddChild(grandparent.Get()), 0);
    // A group beside it is fine.
    const CObjectPtr<CGroupShape> sibling = MakeGroup({MakeLine({2, 2}, {3, 3}).Get()});
    EXPECT_EQ(group->ParametersInfo(OBJPI_GROUP_ADD, static_cast<CCadObject*>(sibling.Get()), 0),
              1);
    // The line and the sibling; none of the refused objects has left an entry behind.
    EXPECT_EQ(group->ParametersInfo(OBJPI_GROUP_COUNT, nullptr, 0), 2);
}

TEST(GroupShapePluginTest, MembersOutsideTheRangeAreNull) {
    const CObjectPtr<CLineShape> line = MakeLine({0, 0}, {1, 1});
    const CObjectPtr<CGroupShape> group = MakeGroup({line.Get()});
    EXPECT_EQ(group->ParametersInfo(OBJPI_GROUP_GET, nullptr, 0),
              reinterpret_cast<intptr_t>(static_cast<CCadObject*>(line.Get())));
    // Asking for a member adds no reference, so the returned pointer is borrowed from the group.
    EXPECT_EQ(line->GetRefCount(), 2);
    // The last index has its low 32 bits all zero. If it were cut down to an int before the range
    // check, it would become 0 and wrongly find the line.
    for (intptr_t index : {intptr_t{-1}, intptr_t{1}, intptr_t{1} << 40})
        EXPECT_EQ(group->ParametersInfo(OBJPI_GROUP_GET, nullptr, index), 0) << index;
    EXPECT_EQ(group->GetChild(0).Get(), line.Get());
    EXPECT_FALSE(group->GetChild(1));
    EXPECT_FALSE(group->GetChild(-1));
}

TEST(GroupShapePluginTest, DataBlocksStayWithinTheSmallerSize) {
    const CObjectPtr<CGroupShape> group(new CGroupShape);
    group->SetCenter({1, 2});
    // A short buffer gets the first bytes only; the guard bytes after them stay.
    unsigned char buffer[24];
    // A fill pattern that the block does not contain at the checked places, so any byte written
    // past the limit is seen.
    std::memset(buffer, 0xAB, sizeof buffer);
    // Six bytes cover the four flag bytes and the first two of x. The return value is the number
    // of bytes copied.
    EXPECT_EQ(group->GetData(6, buffer), 6);
    EXPECT_EQ(buffer[0], kGroupOwnReferencePoint);
    EXPECT_EQ(buffer[6], 0xAB);
    GroupShapeData whole{};
    // The buffer has room for 24 bytes but the block is 4 + 8 + 8 = 20 long, so byte 20 must keep
    // its fill.
    EXPECT_EQ(group->GetData(sizeof buffer, buffer), 20);
    std::memcpy(&whole, buffer, sizeof whole);
    // The doubles follow the 4-byte flags without padding and may be misaligned. They are copied
    // to locals because the test macros bind their arguments to references.
    const double x = whole.x;
    const double y = whole.y;
    EXPECT_EQ(whole.flags, kGroupOwnReferencePoint);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2);
    EXPECT_EQ(buffer[20], 0xAB);
    // A short block replaces only the flags; a larger one is read up to 20 bytes.
    const int32_t flags = 0;
    // The return value is the size of the whole block and not the number of bytes taken from the
    // caller.
    EXPECT_EQ(group->SetData(sizeof flags, &flags), 20);
    EXPECT_EQ(group->GetGroupFlags(), 0);
    unsigned char large[64] = {};
    const GroupShapeData moved{1, 5, 6};
    std::memcpy(large, &moved, sizeof moved);
    EXPECT_EQ(group->SetData(sizeof large, large), 20);
    ExpectPoint(CenterOf(*group), {5, 6});
    // A point that is not finite is refused.
    const GroupShapeData broken{1, std::numeric_limits<double>::infinity(), 0};
    // A refused block changes nothing: the point set before it still stands afterwards.
    EXPECT_EQ(group->SetData(sizeof broken, &broken), 0);
    ExpectPoint(CenterOf(*group), {5, 6});
    const CObjectPtr<CCadObject> made =
        GetObjectManager().CreateById(kTypeGroup, sizeof moved, &moved);
    ASSERT_TRUE(made);
    ExpectPoint(CenterOf(*dynamic_cast<CCadShape*>(made.Get())), {5, 6});
}

TEST(GroupShapeSnapTest, TheCacheHoldsEachMembersPointsOnceAndTheirCrossings) {
    const CObjectPtr<CGroupShape> single = MakeGroup({MakeLine({0, 0}, {2, 0}).Get()});
    // Two end points and the middle. One step is enough here, and the second query must not
    // collect them again.
    EXPECT_EQ(single->GetSnapCount(nullptr), 3);
    EXPECT_EQ(single->IsSnapCacheDirty(), 0);
    EXPECT_EQ(single->GetSnapCount(nullptr), 3);

    const CObjectPtr<CGroupShape> cross = MakeCross();
    const std::vector<SnapEntry> entries = SnapCacheOf(*cross);
    // Three points from each of the two lines and one crossing.
    ASSERT_EQ(entries.size(), 7u);
    EXPECT_EQ(CountOfKind(entries, kSnapEndPoint), 4);
    EXPECT_EQ(CountOfKind(entries, kSnapMidPoint), 2);
    ASSERT_EQ(CountOfKind(entries, kSnapCross), 1);
    // The order is part of the check: the crossing stands at index 3, between the two sets of
    // three points that the lines bring.
    ExpectPoint(entries[3].point, {5, 5});
    EXPECT_EQ(entries[3].kind, kSnapCross);
    // A change through the group starts the cache again.
    cross->Move({1, 0});
    EXPECT_EQ(cross->IsSnapCacheDirty(), 1);
    ExpectPoint(SnapCacheOf(*cross)[3].point, {6, 5});
    // Lines crossing beyond their ends give no crossing point.
    const CObjectPtr<CGroupShape> apart =
        MakeGroup({MakeLine({0, 0}, {1, 1}).Get(), MakeLine({0, 10}, {10, 0}).Get()});
    // Extended, the first line would meet the second at (5, 5), but it ends at (1, 1).
    EXPECT_EQ(CountOfKind(SnapCacheOf(*apart), kSnapCross), 0);
}

TEST(GroupShapeSnapTest, AnInterruptedRebuildDoesNotAddAMembersPointsTwice) {
    const QPoint start(300, 300);
    QCursor::setPos(start);
    // Some platforms ignore requests to place the pointer. Without a real move the rebuild would
    // not be interrupted, and the expected counts would not hold.
    if (QCursor::pos() != start)
        GTEST_SKIP() << "the platform cannot move the pointer";
    CObjectPtr<PointerMovingShape> mover(new PointerMovingShape);
    const CObjectPtr<CGroupShape> group =
        MakeGroup({mover.Get(), MakeLine({0, 0}, {2, 0}).Get(), MakeLine({5, 0}, {7, 0}).Get()});
    // The first step stops when the pointer leaves, after the mover's own point.
    EXPECT_EQ(group->GetSnapCount(nullptr), 1);
    EXPECT_EQ(group->IsSnapCacheDirty(), 1);
    // The next step goes on from the crossings it had not done.
    EXPECT_EQ(group->GetSnapCount(nullptr), 7);
    EXPECT_EQ(group->IsSnapCacheDirty(), 0);
    // The same when the last member is a group whose own rebuild is interrupted: its points
    // come in once, when its cache is complete.
    const CObjectPtr<CGroupShape> nested =
        MakeGroup({CObjectPtr<PointerMovingShape>(new PointerMovingShape).Get(),
                   MakeLine({5, 0}, {7, 0}).Get()});
    const CObjectPtr<CGroupShape> outer = MakeGroup({MakeLine({0, 0}, {2, 0}).Get(), nested.Get()});
    // The outer line's three points are in, but the nested group is still dirty, so its partial
    // list is held back. The next call completes it and adds 1 + 3, which gives 7.
    EXPECT_EQ(outer->GetSnapCount(nullptr), 3);
    EXPECT_EQ(outer->IsSnapCacheDirty(), 1);
    EXPECT_EQ(outer->GetSnapCount(nullptr), 7);
    EXPECT_EQ(outer->IsSnapCacheDirty(), 0);
    QCursor::setPos(start);
}

TEST(GroupShapeSnapTest, NestedAndEmptyGroupsDoNotHoldTheCacheBack) {
    // An empty member group has nothing to collect; the members after it still count.
    const CObjectPtr<CGroupShape> empty(new CGroupShape);
    const CObjectPtr<CGroupShape> group =
        MakeGroup({empty.Get(), MakeLine({0, 0}, {2, 0}).Get(),
                   MakeGroup({MakeLine({5, 0}, {7, 0}).Get()}).Get()});
    const std::vector<SnapEntry> entries = SnapCacheOf(*group);
    EXPECT_EQ(group->IsSnapCacheDirty(), 0);
    // Three points from each of the two lines and none from the empty group. A rebuild that waited
    // for the empty group to deliver something would stay dirty.
    ASSERT_EQ(entries.size(), 6u);
    ExpectPoint(entries[3].point, {5, 0});
    CFloatPoint point;
    // Index 6 is one past the last entry; it and the negative index both answer 0.
    EXPECT_EQ(group->GetSnapPoint(nullptr, 6, point), 0u);
    EXPECT_EQ(group->GetSnapPoint(nullptr, -1, point), 0u);
}

TEST(GroupShapeSnapTest, TheSearchReportsTheGroupForMemberPointsAndCrossings) {
    TestProxy proxy(10);
    const CObjectPtr<CGroupShape> cross = MakeCross();
    CSnapPoint best;
    // The sides are left, top, right and bottom with y pointing up, so top is the larger number.
    // The rectangle covers both lines with a margin of 1.
    CFloatRect search(-1, 11, 11, -1);
    // The end point (10, 10) from close by.
    double distance = cross->FindSnapPoint(proxy, best, {9.9, 9.9}, search, kSnapEndPoint, 1e9);
    EXPECT_NEAR(distance, std::hypot(0.1, 0.1), 1e-9);
    ExpectPoint(best.position, {10, 10});
    EXPECT_EQ(best.shape.Get(), cross.Get());
    // Both lines belong to the group, so the group alone is reported and there is no second shape
    // to name.
    EXPECT_FALSE(best.secondShape);
    // Nothing better: the record stays.
    CSnapPoint unchanged;
    // The end point is about 0.14 away and does not beat 0.01, so the limit itself comes back and
    // the record is left alone.
    EXPECT_EQ(cross->FindSnapPoint(proxy, unchanged, {9.9, 9.9}, search, kSnapEndPoint, 0.01),
              0.01);
    EXPECT_FALSE(unchanged.shape);

    CSnapPoint crossing;
    distance = cross->FindSnapPoint(proxy, crossing, {5.1, 5}, search, kSnapCross, 1e9);
    EXPECT_NEAR(distance, 0.1, 1e-9);
    ExpectPoint(crossing.position, {5, 5});
    EXPECT_EQ(crossing.kind, kSnapCross);
    EXPECT_EQ(crossing.shape.Get(), cross.Get());
    // Lines near the pointer that would cross beyond their ends: only with the bit that asks
    // for every crossing.
    const CObjectPtr<CGroupShape> apart =
        MakeGroup({MakeLine({0, 0}, {4.8, 4.8}).Get(), MakeLine({5.2, 4.8}, {10, 0}).Get()});
    CSnapPoint beyond;
    EXPECT_EQ(apart->FindSnapPoint(proxy, beyond, {5, 4.9}, search, kSnapCross, 1e9), 1e9);
    distance = apart->FindSnapPoint(proxy, beyond, {5, 4.9}, search, kSnapCross | 0x10000, 1e9);
    EXPECT_NEAR(distance, 0.1, 1e-9);
    ExpectPoint(beyond.position, {5, 5});
    // The extra bit is kept in the reported kind, so the caller can tell such a crossing from one
    // that lies on both lines.
    EXPECT_EQ(beyond.kind, kSnapCross | 0x10000u);
    EXPECT_EQ(beyond.shape.Get(), apart.Get());
}

TEST(GroupShapeTest, PerpendicularPointIsTheNearestOnAnyMember) {
    const CObjectPtr<CGroupShape> group =
        MakeGroup({MakeLine({0, 0}, {10, 0}).Get(), MakeLine({0, 2}, {10, 2}).Get()});
    CFloatPoint foot;
    // The feet are (5, 0) at a distance of 1.5 and (5, 2) at 0.5, so the second member has to
    // replace the first one's result.
    EXPECT_EQ(group->GetPerpPoint(nullptr, {5, 1.5}, foot, 0), kSnapOnOutline);
    ExpectPoint(foot, {5, 2});
    // Equally near both: the first member wins.
    EXPECT_EQ(group->GetPerpPoint(nullptr, {5, 1}, foot, 0), kSnapOnOutline);
    ExpectPoint(foot, {5, 0});
    // Both feet would fall at x = 20, beyond the ends at x = 10, so no member has a perpendicular
    // point.
    EXPECT_EQ(group->GetPerpPoint(nullptr, {20, 1}, foot, 0), 0u);
}

TEST(GroupShapeTest, IntersectionNeedsOverlappingBoxesAndAMemberThatIntersects) {
    const CObjectPtr<CGroupShape> group = MakeGroup({MakeLine({0, 0}, {2, 2}).Get()});
    const CObjectPtr<CLineShape> far = MakeLine({10, 10}, {20, 20});
    EXPECT_EQ(group->IntersectsShape(nullptr, *far), 0);
    // A box that holds the member's box counts as intersecting.
    const CObjectPtr<CCircleShape> around = MakeCircle({1, 1}, 5);
    // The circle's outline does not touch the line, whose ends are about 1.41 from the centre with
    // a radius of 5. The answer comes from its box, -4 to 6 both ways, which encloses the line's
    // box.
    EXPECT_EQ(group->IntersectsShape(nullptr, *around), 1);
}

// Drawing at 4 pixels per mm, paper y = 20 mm on pixel row 0.
TEST(GroupShapeDrawingTest, AGroupOfOneHairlineShowsAndHitsByPixels) {
    TestProxy proxy(4, 20);
    // Horizontal and without width: the drawing rectangle has no height.
    const CObjectPtr<CGroupShape> group = MakeGroup({MakeLine({5, 10}, {30, 10}).Get()});
    QImage image = WhiteImage(200, 100);
    {
        // The inner scope ends the drawing on the image before its pixels are read.
        plat::Dc dc(image);
        EXPECT_EQ(group->Draw(proxy, dc, DrawMode::Normal), 1);
    }
    EXPECT_EQ(PixelAt(image, {60, 40}), kBlack);
    EXPECT_EQ(PixelAt(image, {60, 45}), kWhite);
    // Row 41 is one pixel from the line and within the tolerance of 2; row 50 is ten away.
    EXPECT_EQ(group->HitTestPixel(proxy, 60, 41, 2), 1);
    EXPECT_EQ(group->HitTestPixel(proxy, 60, 50, 2), 0);
    // An empty group draws nothing.
    const CObjectPtr<CGroupShape> empty(new CGroupShape);
    plat::Dc dc(image);
    // A return of 0 tells the caller that nothing was drawn, against 1 for the group with the
    // line.
    EXPECT_EQ(empty->Draw(proxy, dc, DrawMode::Normal), 0);
}

} // namespace
