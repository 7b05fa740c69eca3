// The stretch tool through the loaded library, driven by the host's band, handle grab, drag
// and commit.

#include "StandardTestSupport.h"

#include "shapes/GroupShape.h"

namespace {

// Drives the stretch tool through band, drag and undo, and checks the geometry left in the
// document. A band dragged over empty paper picks the shapes that have handles inside it. A second
// drag starting within that band moves those handles by the distance dragged, and LinesOf or
// DataOf reads the result back. The order matters: DragInBand relies on the band and picks left by
// DragBand. UndoAll then tells how many undo steps the drags made.
class Stretch : public StandardToolTest {
protected:
    // A band dragged over empty paper in picking mode.
    void DragBand(CFloatPoint from, CFloatPoint to) {
        Press(from);
        Drag(to);
        Release(to);
    }
    // The keys go with press, drag and release alike, so a modifier holds for the whole gesture.
    void DragInBand(CFloatPoint from, CFloatPoint to, unsigned keys = 0) {
        Press(from, keys);
        Drag(to, keys);
        Release(to, keys);
    }
    CShapeLocation AddGroup(std::vector<LineEnds> lines) {
        auto* group = new CGroupShape;
        for (const LineEnds& line : lines) {
            const CObjectPtr<CCadShape> member(MakeLine(line.start, line.end));
            group->AddChild(member.Get());
        }
        return AddShape(group);
    }
    // A group yields its children in order until GetChild returns null, and a single line (type
    // 1024) yields itself. Another shape yields nothing, so ExpectLines reports it as a wrong
    // count. Children are read as lines without a type check, so a group passed here may hold only
    // lines.
    std::vector<LineEnds> LinesOf(CCadShape* shape) {
        std::vector<LineEnds> lines;
        if (auto* group = dynamic_cast<CGroupShape*>(shape)) {
            for (int i = 0; group->GetChild(i); ++i)
                lines.push_back(DataOf<LineEnds>(group->GetChild(i).Get()));
        } else if (TypeOf(shape) == 1024) {
            lines.push_back(DataOf<LineEnds>(shape));
        }
        return lines;
    }
    // Hides the inherited ExpectLines, which compares the whole layer; this one compares the lines
    // of one shape.
    void ExpectLines(CCadShape* shape, const std::vector<LineEnds>& expected) {
        const std::vector<LineEnds> lines = LinesOf(shape);
        ASSERT_EQ(lines.size(), expected.size());
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_TRUE(Near(lines[i].start, expected[i].start) &&
                        Near(lines[i].end, expected[i].end))
                << i << ": " << lines[i].start.x << "," << lines[i].start.y << " - "
                << lines[i].end.x << "," << lines[i].end.y;
    }
};

TEST_F(Stretch, MovesTheHandlesInsideTheBand) {
    const struct Case {
        const char* name;
        std::vector<LineEnds> group; // one line, or the members of a group
        unsigned keys;
        std::vector<LineEnds> expected;
    } cases[] = {
        {"a line with one end inside", {{{0, 0}, {10, 0}}}, 0, {{{0, 0}, {13, 1}}}},
        {"Shift keeps the drag level", {{{0, 0}, {10, 0}}}, MK_SHIFT, {{{0, 0}, {13, 0}}}},
        {"a group partly inside",
         {{{0, 0}, {10, 0}}, {{12, 0}, {30, 0}}, {{9, -1}, {11, 1}}},
         0,
         {{{0, 0}, {13, 1}}, {{15, 1}, {30, 0}}, {{12, 0}, {14, 2}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // gtest has already run SetUp once, so each case first tears that down and starts on a new
        // document; the last SetUp is matched by gtest's own TearDown.
        TearDown();
        SetUp();
        Use("Stretch");
        if (c.group.size() == 1)
            AddLine(c.group[0].start, c.group[0].end);
        else
            AddGroup(c.group);
        AddCircle({20, 8}, 1);     // wholly inside: moves as a whole
        AddLine({50, 0}, {60, 0}); // no handle inside: stays, not picked
        // The band spans x 8 to 22 and y -3 to 10, so it holds the line end (10, 0) and the whole
        // circle, but nothing of the line from x = 50.
        DragBand({8, -3}, {22, 10});
        ASSERT_EQ(m_tool->GetPickCount(), 2);
        EXPECT_GT(m_tool->GetHandleCount(), 0);
        // The drag is (3, 1), which takes the end (10, 0) to (13, 1). With Shift only the larger,
        // horizontal part counts, giving (13, 0).
        DragInBand({15, 5}, {18, 6}, c.keys);
        const std::vector<CCadShape*> shapes = Shapes();
        ASSERT_EQ(shapes.size(), 3u);
        ExpectLines(shapes[0], c.expected);
        const CircleFields circle = DataOf<CircleFields>(shapes[1]);
        EXPECT_TRUE(Near(circle.centre, c.keys ? CFloatPoint(23, 8) : CFloatPoint(23, 9)));
        EXPECT_DOUBLE_EQ(circle.radius, 1);
        ExpectLines(shapes[2], {{{50, 0}, {60, 0}}});
        // Both picked shapes are stretched in one undo step, and undoing it brings the first shape
        // back with its old ends.
        EXPECT_EQ(UndoAll(), 1);
        ExpectLines(Shapes()[0], c.group);
    }
}

TEST_F(Stretch, TheBandFollowsAndASecondDragStretchesTheReplacements) {
    Use("Stretch");
    AddLine({0, 0}, {10, 0});
    AddCircle({20, 0}, 1);
    DragBand({8, -2}, {22, 2});
    DragInBand({15, 0}, {18, 1});
    const CFloatRect& band = m_tool->GetBandRect();
    // The band moves with the drag of (3, 1): from (8, -2)-(22, 2) to (11, -1)-(25, 3).
    EXPECT_TRUE(Near({band.left, band.bottom}, {11, -1}) && Near({band.right, band.top}, {25, 3}));
    EXPECT_EQ(m_tool->GetPickCount(), 2); // the replacements
    EXPECT_EQ(m_tool->GetSelectMode(), 1);
    // No new band is drawn: the press at (20, 0) lies in the moved band. The drag of (0, -2) takes
    // the line end from (13, 1) to (13, -1).
    DragInBand({20, 0}, {20, -2});
    std::vector<CCadShape*> shapes = Shapes();
    ASSERT_EQ(shapes.size(), 2u);
    ExpectLines(shapes[0], {{{0, 0}, {13, -1}}});
    EXPECT_TRUE(Near(DataOf<CircleFields>(shapes[1]).centre, {23, -1}));
    EXPECT_EQ(UndoAll(), 2);
    shapes = Shapes();
    ASSERT_EQ(shapes.size(), 2u);
    ExpectLines(shapes[0], {{{0, 0}, {10, 0}}});
    EXPECT_TRUE(Near(DataOf<CircleFields>(shapes[1]).centre, {20, 0}));
}

TEST_F(Stretch, ADragOutsideTheBandStretchesNothing) {
    Use("Stretch");
    AddLine({0, 0}, {10, 0});
    DragBand({8, -2}, {12, 2});
    ASSERT_EQ(m_tool->GetPickCount(), 1);
    // (30, 30) is outside the band, so the press drops the pick and stays in picking mode instead
    // of grabbing handles.
    Press({30, 30});
    EXPECT_EQ(m_tool->GetSelectMode(), 1);
    EXPECT_EQ(m_tool->GetPickCount(), 0);
    Release({30, 30});
    EXPECT_EQ(UndoAll(), 0);
}

// With point editing a polygon's handles are its vertices: only the vertex inside moves.
TEST_F(Stretch, PointEditingDragsAPolygonsVertex) {
    Use("Stretch");
    constexpr int kPointEditCheck = 1001;
    m_tool->SetInt(kPointEditCheck, 1);
    int pointEdit = 0;
    EXPECT_EQ(m_tool->GetInt(kPointEditCheck, &pointEdit), 1);
    EXPECT_EQ(pointEdit, 1);
    EXPECT_EQ(m_tool->GetPointEditMode(), 1);
    AddPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    DragBand({8, 8}, {12, 12});
    // Only (10, 10) lies in the band, and the drag of (2, 3) takes it to (12, 13).
    DragInBand({9, 9}, {11, 12});
    const std::vector<CFloatPoint> expected = {{0, 0}, {10, 0}, {12, 13}, {0, 10}};
    const std::vector<CFloatPoint> vertices = VerticesOf(Shapes()[0]);
    ASSERT_EQ(vertices.size(), expected.size());
    for (size_t i = 0; i < vertices.size(); ++i)
        EXPECT_TRUE(Near(vertices[i], expected[i])) << i;
    m_tool->SetInt(kPointEditCheck, 0);
}

} // namespace
