// The copy-along-a-line tool laid out as a table of cases, its piece count, and the corner
// tool on crossing and parallel lines.

#include "tools/tests/ToolBaseTestSupport.h"

#include "core/ScreenViewProxy.h"
#include "tools/CopyLineTool.h"
#include "tools/CornerTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Exercises the tool that lays out copies of a shape along a line and the tool that joins two
// lines in a corner. Both get their shapes through AddSelection on a small test document, are then
// driven by mouse or selection calls, and are judged by the end points of the lines left in the
// document. Handles 0 and 1 of a line are read as its start and end. The pack count shows whether
// a tool changed the document, and in how many steps.
CFloatPoint End(ToolTestDocument& document, const CCadShape* shape, int index) {
    CFloatPoint point;
    shape->GetHandlePoint(&document, index, point);
    return point;
}

// The tolerance is needed where a copy is rotated: turning (2, 0) by 90 degrees gives an x that is
// zero only up to rounding.
void ExpectNear(const CFloatPoint& actual, const CFloatPoint& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
    EXPECT_TRUE(IsFinitePoint(actual));
}

// Pieces count both ends of the line, so a divided line has pieces - 1 gaps: 3 pieces from x = 10
// to x = 30 stand 20 / 2 = 10 apart.
TEST(CopyLineTool, CopiesAreLaidOutAlongTheLine) {
    // The picked shape is the line (0, 0)-(2, 0) with its reference point at (0, 0); each
    // expected segment is a copy's start and end.
    struct Case {
        const char* name;
        int pieces;
        // Measured on paper: 5 at the document's scale of 0.5 is a step of 2.5, giving x = 10,
        // 12.5 and 15 even though the line drawn ends at 11.
        double spacing; // 0: divide the line
        // Replaces only the direction. The line's length still sets the step, so the 20 long line
        // at angle 90 puts copies at y = 10, 20 and 30.
        double angle;   // NaN: the line's direction
        // With rotate, each copy turns by the line's direction: along a vertical line the picked
        // (2, 0) end points to (0, 2). Without copy, the picked shape itself does not stay in the
        // document.
        bool rotate, copy;
        // Held during the second click only. With shift the end (10, 3) is taken as (10, 0).
        unsigned keys;
        CFloatPoint start, end;
        std::vector<std::pair<CFloatPoint, CFloatPoint>> copies;
    };
    // NaN stands for no angle because every ordinary number, 0 included, is a usable angle. It has
    // to be tested with isnan, since NaN is not equal even to itself.
    const double free = std::nan("");
    const Case cases[] = {
        {"divided",
         3,
         0,
         free,
         false,
         true,
         0,
         {10, 10},
         {30, 10},
         {{{10, 10}, {12, 10}}, {{20, 10}, {22, 10}}, {{30, 10}, {32, 10}}}},
        {"spacing 5 at 1:2, past the end",
         3,
         5,
         free,
         false,
         true,
         0,
         {10, 10},
         {11, 10},
         {{{10, 10}, {12, 10}}, {{12.5, 10}, {14.5, 10}}, {{15, 10}, {17, 10}}}},
        {"angle 90 goes straight up",
         3,
         0,
         90,
         false,
         true,
         0,
         {10, 10},
         {30, 10},
         {{{10, 10}, {12, 10}}, {{10, 20}, {12, 20}}, {{10, 30}, {12, 30}}}},
        {"rotated to the line",
         2,
         0,
         free,
         true,
         true,
         0,
         {0, 0},
         {0, 10},
         {{{0, 0}, {0, 2}}, {{0, 10}, {0, 12}}}},
        {"shift keeps the line horizontal",
         2,
         0,
         free,
         false,
         true,
         MK_SHIFT,
         {0, 0},
         {10, 3},
         {{{0, 0}, {2, 0}}, {{10, 0}, {12, 0}}}},
        {"moved instead of copied",
         2,
         0,
         free,
         false,
         false,
         0,
         {5, 5},
         {15, 5},
         {{{5, 5}, {7, 5}}, {{15, 5}, {17, 5}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows run at scale 0.5, but only a fixed spacing is affected by it; the clicked
        // points are already in drawing units.
        ToolTestDocument document(0.5);
        ToolImageView view(document);
        CScreenViewProxy proxy(&view, nullptr);
        CCopyLineTool tool;
        OptionValue pieces = NumberRecord(c.pieces);
        ASSERT_EQ(tool.SetValue(IDC_COPY_PIECE, &pieces, 1), 1);
        if (c.spacing > 0) {
            OptionValue spacing = NumberRecord(c.spacing);
            ASSERT_EQ(tool.SetValue(IDC_COPY_SPACE, &spacing, 1), 1);
            tool.SetInt(IDC_COPY_SPACE_CHECK, 1);
        }
        if (!std::isnan(c.angle)) {
            OptionValue angle = NumberRecord(c.angle);
            ASSERT_EQ(tool.SetValue(IDC_COPY_ANGLE, &angle, 1), 1);
            tool.SetInt(IDC_COPY_ANGLE_CHECK, 1);
        }
        // Both switches are set in each row, so the results do not depend on the tool's defaults.
        tool.SetInt(IDC_COPY_ROTATE, c.rotate);
        tool.SetInt(IDC_COPY_COPY, c.copy);
        tool.AddSelection(&document, document.AddLine({0, 0}, {2, 0}), {1, 0});
        // The right button ends the selecting. Select mode must be 0 before the clicks below,
        // which then give the start and the end of the line.
        tool.RButtonDownAt(proxy, 0, {0, 0});
        ASSERT_EQ(tool.GetSelectMode(), 0);
        tool.ButtonDownAt(proxy, 0, c.start);
        tool.ButtonUpAt(proxy, 0, c.start);
        tool.ButtonDownAt(proxy, c.keys, c.end);
        tool.DragAt(proxy, c.keys, c.end);
        tool.ButtonUpAt(proxy, c.keys, c.end);

        EXPECT_EQ(document.packs, 1);
        EXPECT_EQ(tool.GetSelectMode(), 1);
        const std::vector<CCadShape*> shapes = document.Shapes();
        const size_t originals = c.copy ? 1 : 0;
        ASSERT_EQ(shapes.size(), c.copies.size() + originals);
        // Three copies beside a kept original make 3 nodes. Moving to two places makes 2 + 1 = 3,
        // one more than the shapes added, as the original leaves the document.
        EXPECT_EQ(document.nodesInLastPack, int(c.copies.size() + 1 - originals));
        // The copies stand before their original, in order along the line.
        for (size_t i = 0; i < c.copies.size(); ++i) {
            ExpectNear(End(document, shapes[i], 0), c.copies[i].first);
            ExpectNear(End(document, shapes[i], 1), c.copies[i].second);
        }
    }
}

// Fractions are cut off, not rounded: 2.9 is accepted and stored as 2, while 1.5 would become 1
// and is refused. 1e12 is refused as well; it is beyond the range of a 32-bit int.
TEST(CopyLineTool, PieceCountIsAWholeNumberOfAtLeastTwo) {
    CCopyLineTool tool;
    const struct {
        double value;
        int valid;
    } rows[] = {{1.5, 0}, {1, 0}, {0, 0}, {-3, 0}, {2, 1}, {2.9, 1}, {1e12, 0}};
    for (const auto& row : rows) {
        OptionValue record = NumberRecord(row.value);
        EXPECT_EQ(tool.IsValidValue(IDC_COPY_PIECE, &record, 1), row.valid) << row.value;
    }
    OptionValue record = NumberRecord(2.9);
    ASSERT_EQ(tool.SetValue(IDC_COPY_PIECE, &record, 1), 1);
    EXPECT_EQ(tool.GetPieceCount(), 2);
    // A refused value must leave the earlier count of 2 in place.
    record = NumberRecord(1.5);
    EXPECT_EQ(tool.SetValue(IDC_COPY_PIECE, &record, 1), 0);
    EXPECT_EQ(tool.GetPieceCount(), 2);
}

TEST(CornerTool, PickedPartsAreKeptAndBothLinesMeetAtTheCrossing) {
    // The horizontal line is picked first, the vertical one second; the lines cross at
    // (10, 0).
    const struct {
        const char* name;
        // The pick decides which side of the crossing survives: at x = 2 the part from 0 to 10 is
        // kept, at x = 12 the part from 10 to 15.
        CFloatPoint horizontalPick, verticalPick;
        CFloatPoint horizontal0, horizontal1, vertical0, vertical1;
    } rows[] = {
        {"picked between start and crossing", {2, 0}, {10, 3}, {0, 0}, {10, 0}, {10, 0}, {10, 5}},
        {"picked beyond the crossing", {12, 0}, {10, 3}, {10, 0}, {15, 0}, {10, 0}, {10, 5}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ToolTestDocument document;
        ToolImageView view(document);
        CScreenViewProxy proxy(&view, nullptr);
        CCornerTool tool;
        const CShapeLocation horizontal = document.AddLine({0, 0}, {15, 0});
        // This line starts at y = 2 and does not reach the crossing, so the tool has to lengthen
        // it down to (10, 0) while it shortens the other.
        const CShapeLocation vertical = document.AddLine({10, 2}, {10, 5});
        tool.AddSelection(&document, horizontal, row.horizontalPick);
        tool.OnSelect(proxy, PICK_SHAPE);
        // One picked line is not enough to act on, so the document must be unchanged until the
        // second is selected.
        EXPECT_TRUE(document.Shapes().size() == 2 && document.packs == 0);
        tool.AddSelection(&document, vertical, row.verticalPick);
        tool.OnSelect(proxy, PICK_SHAPE);
        // Both lines change in a single pack, and the picks are cleared so that the next corner
        // starts afresh.
        EXPECT_EQ(document.packs, 1);
        EXPECT_EQ(tool.GetPickCount(), 0);
        const std::vector<CCadShape*> shapes = document.Shapes();
        ASSERT_EQ(shapes.size(), 2u);
        ExpectNear(End(document, shapes[0], 0), row.horizontal0);
        ExpectNear(End(document, shapes[0], 1), row.horizontal1);
        ExpectNear(End(document, shapes[1], 0), row.vertical0);
        ExpectNear(End(document, shapes[1], 1), row.vertical1);
    }
}

// Lines with no crossing must be left as they are, but the picks are still dropped. The first line
// can then be picked again, so a failed attempt does not block the tool.
TEST(CornerTool, ParallelLinesStayAndTheSelectionIsCleared) {
    ToolTestDocument document;
    ToolImageView view(document);
    CScreenViewProxy proxy(&view, nullptr);
    CCornerTool tool;
    tool.AddSelection(&document, document.AddLine({0, 0}, {10, 0}), {5, 0});
    tool.AddSelection(&document, document.AddLine({0, 5}, {10, 5}), {5, 5});
    tool.OnSelect(proxy, PICK_SHAPE);
    EXPECT_EQ(tool.GetPickCount(), 0);
    EXPECT_EQ(document.packs, 0);
    EXPECT_FALSE(document.modified);
    ExpectNear(End(document, document.Shapes()[0], 1), {10, 0});
    EXPECT_EQ(tool.CanPickShape(document.Shapes()[0]), 1);
}

} // namespace
