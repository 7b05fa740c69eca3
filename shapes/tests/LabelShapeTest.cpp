/*
 * Checks a leader label: a run of vertices with text at its end, either standing on a shelf or
 * placed freely, and the style it shares with other labels. Most tests get a label from MakeLabel
 * and pass it to LayoutOf, which returns the computed layout and also makes the label build its
 * two children, the text and the leader polygon. Changes to the geometry drop those children, so a
 * test that needs them lays the label out again. The other tests take the data block, the text
 * format, the profile, the drawing and the edit dialog through a round trip or a refusal.
 */
#include "shapes/LabelShape.h"

#include "core/Arrays.h"
#include "core/SnapPoint.h"
#include "core/tests/TestDocument.h"
#include "platform/Profile.h"
#include "platform/TextCodec.h"
#include "shapes/AnnotationDialogs.h"
#include "shapes/PolygonShape.h"
#include "shapes/TextShape.h"
#include "shapes/tests/TextTestSupport.h"

#include "shapes/tests/DimensionTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace dimension_test;

// Both values differ from what a style loads out of an empty profile (kind 1, size 1.5), so a
// style that was really read back can be told from one that fell back on its defaults.
constexpr int kArrowKind = 2;
constexpr double kArrowSize = 2.5;

// The default gap of 1 is the number behind the "+ 1" in the expected anchors below; change it and
// those expectations must change too.
CObjectPtr<CLabelStyle> MakeStyle(double textGap = 1) {
    LabelStyleData data;
    data.arrowKind = kArrowKind;
    data.arrowSize = kArrowSize;
    data.textGap = textGap;
    data.fontHeight = 3;
    SetStyleFontName(data.fontName, "Arial");
    return CObjectPtr<CLabelStyle>(new CLabelStyle(data));
}

// The style pointer handed to the label is a temporary that ends with its statement, so the label
// itself has to keep the style alive. Without the shelf the flags are cleared altogether, and the
// text point and angle set by the caller count.
CObjectPtr<CLabelShape> MakeLabel(const std::vector<CFloatPoint>& vertices, bool shelf = true) {
    CObjectPtr<CLabelShape> label(new CLabelShape);
    for (const CFloatPoint& vertex : vertices)
        label->AddVertex(vertex);
    label->SetFlag(shelf ? LABEL_FLAG_SHELF : 0);
    label->SetLabelStyle(MakeStyle().Get());
    label->SetText("ABC");
    return label;
}

// Takes a label that is not const because GetLayout does more than compute: afterwards the label
// holds its generated children. Tests therefore call it for that effect alone too, ignoring the
// result.
LabelLayout LayoutOf(CLabelShape& label) {
    LabelLayout layout{};
    label.GetLayout(nullptr, &layout);
    return layout;
}

std::vector<CFloatPoint> PointsOf(const CVertexArray& array) {
    std::vector<CFloatPoint> points(static_cast<size_t>(array.GetCount()));
    for (int i = 0; i < array.GetCount(); ++i)
        array.GetAt(i, points[static_cast<size_t>(i)]);
    return points;
}

// The size check is fatal, yet it leaves only this helper; it keeps the loop from indexing past
// the shorter list, and the calling test goes on.
void ExpectPoints(const std::vector<CFloatPoint>& actual,
                  const std::vector<CFloatPoint>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        ExpectPoint(actual[i], expected[i]);
}

// The shelf continues in the horizontal direction in which the leader arrives. When the last
// segment is vertical, the run before it decides: from x = 20 to x = 10 gives a shelf to the left.
// A leader with no horizontal part at all gets its shelf to the right.
TEST(LabelShapeTest, ShelfRunsUnderTheTextAwayFromTheLeader) {
    const struct {
        const char* name;
        std::vector<CFloatPoint> vertices;
        bool leftwards;
    } cases[] = {
        {"arrives from the left", {{0, 0}, {10, 10}, {20, 10}}, false},
        {"arrives from the right", {{0, 0}, {10, 10}, {0, 10}}, true},
        {"last segment vertical", {{20, 0}, {10, 10}, {10, 20}}, true},
        {"wholly vertical", {{0, 0}, {0, 10}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CObjectPtr<CLabelShape> label = MakeLabel(c.vertices);
        // A deliberately wrong angle: text on a shelf lies flat, so both the layout and the label
        // must report 0 afterwards.
        label->SetTextAngle(30);
        const LabelLayout layout = LayoutOf(*label);
        const CFloatPoint last = c.vertices.back();
        const double w = layout.text.size.x;
        const double h = layout.text.size.y;
        ASSERT_GT(w, 0);
        ASSERT_GT(h, 0);
        const double side = c.leftwards ? -1 : 1;

        std::vector<CFloatPoint> drawn = c.vertices;
        // The shelf is one more leader point, a text width beyond the last vertex: from (20, 10)
        // it ends at (20 + w, 10), and for the leftward case ending at (0, 10) it ends at (-w,
        // 10).
        drawn.push_back({last.x + side * w, last.y});
        ExpectPoints(PointsOf(*static_cast<CVertexArray*>(layout.leader)), drawn);
        ExpectPoint(At(layout.text.anchor), {last.x, last.y + 1});
        // The anchor stays above the last vertex and the base tells which edge of the text sits
        // there: the right edge (2) when the text runs left, the left edge (0) when it runs right.
        // Centred text has base 1.
        EXPECT_EQ(layout.text.horzBase, c.leftwards ? 2 : 0);
        EXPECT_EQ(layout.text.vertBase, 2);
        EXPECT_EQ(layout.text.angle, 0);
        // The text point is the middle of the text measured from the shelf line, so the gap is not
        // part of it: the anchor is 1 higher than the last vertex, while this y is exactly half
        // the text height above it.
        ExpectPoint(label->GetTextPoint(), {last.x + side * w / 2, last.y + h / 2});
        // Starts at a value that cannot be the answer, so a getter that wrote nothing would fail
        // the check.
        double angle = -1;
        label->GetTextAngle(angle);
        EXPECT_EQ(angle, 0);

        // The text's foot stands TEXTGAP above the shelf, its near corner over the last point.
        ASSERT_EQ(label->GetChildArray()->GetCount(), 2);
        // The order of the children matters here: the text comes first and the leader second.
        auto* text = dynamic_cast<CTextShape*>(label->GetChild(0).Get());
        ASSERT_NE(text, nullptr);
        TextBoxCorners corners;
        ASSERT_TRUE(text->GetBoxCorners(nullptr, corners));
        // Corners 2 and 3 are the right and left ends of the text's foot; the one nearer the
        // leader depends on the side to which the text runs.
        const CFloatPoint nearFoot = c.leftwards ? corners[2] : corners[3];
        ExpectPoint(nearFoot, {last.x, last.y + 1}, 1e-3);
        auto* leader = dynamic_cast<CPolygonShape*>(label->GetChild(1).Get());
        ASSERT_NE(leader, nullptr);
        // Only the first arrow of the pair gets the style's kind. The shelf end of the polygon
        // stays bare.
        EXPECT_EQ(ArrowsOf(*leader), (Arrows{kArrowKind, 0}));
        ExpectPoints(leader->GetVertices(), drawn);
    }
}

// Without a shelf the text point is the centre of the text and the angle is kept as set. Rotations
// are given in radians, while the text angle is in degrees.
TEST(LabelShapeTest, FreeTextIsCentredAtItsAngleAndTurnsWithTheLabel) {
    const CObjectPtr<CLabelShape> label = MakeLabel({{0, 0}, {10, 0}}, false);
    label->SetTextPoint({5, 5});
    label->SetTextAngle(30);
    LabelLayout layout = LayoutOf(*label);
    ExpectPoint(At(layout.text.anchor), {5, 5});
    EXPECT_EQ(layout.text.horzBase, 1);
    EXPECT_EQ(layout.text.vertBase, 1);
    EXPECT_DOUBLE_EQ(layout.text.angle, 30);
    // No shelf point is appended: the leader has just the two vertices.
    EXPECT_EQ(static_cast<CVertexArray*>(layout.leader)->GetCount(), 2);
    ExpectPoint(label->GetTextPoint(), {5, 5});

    // A quarter turn about the origin takes (5, 5) to (-5, 5) and the vertex (10, 0) to (0, 10),
    // and adds 90 to the angle of 30. The children built above are stale by then and must be gone.
    label->Rotate({0, 0}, std::numbers::pi / 2);
    EXPECT_EQ(label->GetChildArray()->GetCount(), 0);
    ExpectPoint(label->GetTextPoint(), {-5, 5});
    CFloatPoint vertex;
    label->GetVertex(1, vertex);
    ExpectPoint(vertex, {0, 10});
    double angle = 0;
    label->GetTextAngle(angle);
    EXPECT_DOUBLE_EQ(angle, 120);
    layout = LayoutOf(*label);
    EXPECT_DOUBLE_EQ(layout.text.angle, 120);

    // Mirroring moves the text point from (-5, 5) to (5, 5) but leaves the angle at 120, so the
    // text is not turned along with the geometry.
    label->Mirror({0, 0}, kMirrorX);
    ExpectPoint(label->GetTextPoint(), {5, 5});
    label->GetTextAngle(angle);
    EXPECT_DOUBLE_EQ(angle, 120);
    // The order counts: (5, 5) moves to (6, 7), and doubling about the origin then gives (12, 14).
    label->Move({1, 2});
    label->Scale({0, 0}, 2, 2);
    ExpectPoint(label->GetTextPoint(), {12, 14});
}

TEST(LabelShapeTest, WithoutVerticesNothingIsBuiltOrDrawn) {
    const CObjectPtr<CLabelShape> label = MakeLabel({{0, 0}, {10, 0}});
    // Laid out once while there are vertices, to have something to compare with: after clearing,
    // the leader is empty, but the anchor and size of the text still hold the values of this
    // earlier layout.
    const LabelLayout built = LayoutOf(*label);
    label->ClearVertices();
    const LabelLayout layout = LayoutOf(*label);
    EXPECT_EQ(label->GetChildArray()->GetCount(), 0);
    EXPECT_EQ(static_cast<CVertexArray*>(layout.leader)->GetCount(), 0);
    ExpectPoint(At(layout.text.anchor), At(built.text.anchor));
    ExpectPoint(At(layout.text.size), At(built.text.size));
    TestProxy proxy(4, 50);
    QImage image = WhiteImage(100, 100);
    {
        plat::Dc dc(image);
        label->Draw(proxy, dc, DrawMode::Normal);
    }
    EXPECT_EQ(InkTotal(image), 0);
    CShapeArray pieces;
    // With no vertices there are no pieces to generate, so the explode reports 0 and leaves the
    // target array empty.
    EXPECT_EQ(label->Explode(nullptr, pieces, 0), 0);
    EXPECT_EQ(pieces.GetCount(), 0);
    const CFloatRect box = label->CalcBoundRect(nullptr);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 0);
    EXPECT_EQ(label->GetSnapCount(nullptr), 0);
}

// No style is ever set here, so the layout has to manage with a null style pointer and still give
// the text a height and build both children.
TEST(LabelShapeTest, WithoutAStyleItBuildsWithTheStyleDefaults) {
    CObjectPtr<CLabelShape> label(new CLabelShape);
    label->AddVertex({0, 0});
    label->AddVertex({10, 0});
    label->SetText("ABC");
    const LabelLayout layout = LayoutOf(*label);
    EXPECT_EQ(label->GetChildArray()->GetCount(), 2);
    EXPECT_GT(layout.text.size.y, 0);
    EXPECT_EQ(DisplayText(*label), "ABC");
}

TEST(LabelShapeTest, ExplodeKeepsItWholeOrGivesItsPiecesEvenBeforeDrawing) {
    const CObjectPtr<CLabelShape> label = MakeLabel({{0, 0}, {10, 10}, {20, 10}});
    CShapeArray whole;
    // With this flag the label survives as a single copy. The copy carries the vertices and points
    // to the very same style object, but has no children until it is laid out itself.
    EXPECT_EQ(label->Explode(nullptr, whole, kExplodeKeepLabels), 1);
    ASSERT_EQ(whole.GetCount(), 1);
    auto* copy = dynamic_cast<CLabelShape*>(ShapeAt(whole, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetChildArray()->GetCount(), 0);
    EXPECT_EQ(copy->GetVertices().size(), 3u);
    CLabelStyle* style = nullptr;
    CLabelStyle* copyStyle = nullptr;
    label->GetLabelStyle(style);
    copy->GetLabelStyle(copyStyle);
    EXPECT_EQ(copyStyle, style);

    // Never drawn: the pieces are generated for the explode, so nothing is lost.
    CShapeArray pieces;
    // Arrowheads and polygons are kept whole here, which is why the count is exactly 2: the text,
    // then the leader as one polygon.
    EXPECT_EQ(label->Explode(nullptr, pieces, kExplodeKeepArrows | kExplodeKeepPolygons), 2);
    ASSERT_EQ(pieces.GetCount(), 2);
    EXPECT_EQ(ShapeAt(pieces, 0)->GetTypeId(), kTypeText);
    EXPECT_EQ(ShapeAt(pieces, 1)->GetTypeId(), kTypePolygon);
}

TEST(LabelShapeTest, VertexQueriesCheckTheirIndexAndDropTheMembers) {
    const CObjectPtr<CLabelShape> label = MakeLabel({{0, 0}, {10, 0}});
    // Builds the children first, so that the checks below can tell a refused query, which keeps
    // them, from an accepted one, which drops them.
    LayoutOf(*label);
    CFloatPoint point{1, 2};
    EXPECT_EQ(label->ParametersInfo(OBJPI_VERTEX_COUNT, nullptr, 0), 2);
    EXPECT_EQ(label->ParametersInfo(OBJPI_GET_VERTEX, &point, 1), 1);
    ExpectPoint(point, {10, 0});
    EXPECT_EQ(label->ParametersInfo(OBJPI_GET_VERTEX, nullptr, 1), 0);
    const struct {
        int code;
        intptr_t index;
    } refused[] = {
        {OBJPI_GET_VERTEX, 2},
        {OBJPI_GET_VERTEX, -1},
        {OBJPI_SET_VERTEX, 2},
        {OBJPI_SET_VERTEX, -1},
        {OBJPI_REMOVE_VERTEX, 2},
        {OBJPI_REMOVE_VERTEX, -1},
        {OBJPI_SET_VERTEX, std::numeric_limits<intptr_t>::min()},
    };
    // The point passed along is finite, so only the index can cause the refusal. The smallest
    // intptr_t is listed because its low 32 bits are zero where the type has 64: cut down to int
    // before the check, it would pass as index 0.
    for (const auto& r : refused)
        EXPECT_EQ(label->ParametersInfo(r.code, &point, r.index), 0) << r.code << " " << r.index;
    EXPECT_EQ(label->ParametersInfo(OBJPI_ADD_VERTEX, nullptr, 0), 0);
    // Here the index is valid and the value is not: an infinite coordinate must be turned down
    // before anything changes.
    CFloatPoint notFinite{std::numeric_limits<double>::infinity(), 0};
    EXPECT_EQ(label->ParametersInfo(OBJPI_SET_VERTEX, &notFinite, 0), 0);
    EXPECT_EQ(label->GetChildArray()->GetCount(), 2) << "a refused query keeps the members";

    // The accepted edits build on each other: (0, 0), (10, 0) gains (20, 5), then the first vertex
    // becomes (3, 3), and removing index 1 takes out (10, 0).
    CFloatPoint added{20, 5};
    EXPECT_EQ(label->ParametersInfo(OBJPI_ADD_VERTEX, &added, 0), 1);
    EXPECT_EQ(label->GetChildArray()->GetCount(), 0);
    CFloatPoint moved{3, 3};
    EXPECT_EQ(label->ParametersInfo(OBJPI_SET_VERTEX, &moved, 0), 1);
    EXPECT_EQ(label->ParametersInfo(OBJPI_REMOVE_VERTEX, nullptr, 1), 1);
    ExpectPoints(label->GetVertices(), {{3, 3}, {20, 5}});
}

TEST(LabelShapeTest, HandlesSnapPointsAndBoxAreTheVertices) {
    const CObjectPtr<CLabelShape> label = MakeLabel({{0, 0}, {10, 0}, {10, 10}});
    CFloatPoint centre;
    label->GetCenter(centre);
    // The centre of a label is its first vertex, not the middle of its box.
    ExpectPoint(centre, {0, 0});
    EXPECT_EQ(label->GetHandleCount(), 3);
    CFloatPoint point;
    EXPECT_EQ(label->GetHandlePoint(nullptr, 3, point), 0);
    // Three vertices plus the midpoints of two segments. The vertices are numbered first, so index
    // 4 is the middle of the segment from (10, 0) to (10, 10).
    ASSERT_EQ(label->GetSnapCount(nullptr), 5);
    EXPECT_EQ(label->GetSnapPoint(nullptr, 2, point), kSnapEndPoint);
    ExpectPoint(point, {10, 10});
    EXPECT_EQ(label->GetSnapPoint(nullptr, 4, point), kSnapMidPoint);
    ExpectPoint(point, {10, 5});
    EXPECT_EQ(label->GetPerpPoint(nullptr, {4, 3}, point, 0), kSnapOnOutline);
    ExpectPoint(point, {4, 0});
    // The text stays out of the box.
    LayoutOf(*label);
    const CFloatRect box = label->CalcBoundRect(nullptr);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 10);
    // Taking the larger of the two keeps the check independent of which edge holds the greater y.
    EXPECT_EQ(std::max(box.top, box.bottom), 10);

    // The handle index is passed by reference, hence a variable instead of a literal.
    int handle = 2;
    label->DragHandle(nullptr, handle, {12, 12}, AspectMode::Free);
    label->GetVertex(2, point);
    ExpectPoint(point, {12, 12});
    EXPECT_EQ(label->GetChildArray()->GetCount(), 0);
}

// The label copies the points it is given, whereas the block it hands out points to its own array.
// The reserved field goes in as 7 and comes back as 0.
TEST(LabelShapeTest, DataBlockTakesACopyOfTheGivenVertices) {
    const CObjectPtr<CLabelShape> label = MakeLabel({{0, 0}});
    CObjectPtr<CVertexArray> given(new CVertexArray);
    given->Add(CFloatPoint{1, 1});
    given->Add(CFloatPoint{2, 3});
    LabelShapeData block{given.Get(), {4, 5}, 0, 7};
    EXPECT_EQ(label->SetData(sizeof block, &block), int(sizeof block));
    // Added after the call to show the copy: the label must still have two points.
    given->Add(CFloatPoint{9, 9});
    ExpectPoints(label->GetVertices(), {{1, 1}, {2, 3}});
    LabelShapeData out{};
    EXPECT_EQ(label->GetData(sizeof out, &out), int(sizeof out));
    EXPECT_NE(out.vertices, given.Get());
    EXPECT_EQ(out.vertices, label->GetValues().vertices);
    ExpectPoint(out.textPoint, {4, 5});
    EXPECT_EQ(out.flag, 0);
    EXPECT_EQ(out.reserved, 0);

    // Not a point array, or a point that is not finite: refused, nothing changed.
    const CObjectPtr<CLabelShape> other(new CLabelShape);
    // A label in place of the vertex array: the object's type has to be checked, not just the
    // pointer. Both refused blocks carry flag 1, so a half-applied block would show in the flag,
    // which must still be 0.
    LabelShapeData wrong{other.Get(), {0, 0}, 1, 0};
    EXPECT_EQ(label->SetData(sizeof wrong, &wrong), 0);
    LabelShapeData notFinite{nullptr, {std::numeric_limits<double>::quiet_NaN(), 0}, 1, 0};
    EXPECT_EQ(label->SetData(sizeof notFinite, &notFinite), 0);
    EXPECT_EQ(label->GetValues().flag, 0);
    ExpectPoints(label->GetVertices(), {{1, 1}, {2, 3}});

    // A null address keeps the label's own vertices.
    LabelShapeData keep{nullptr, {1, 1}, 1, 0};
    EXPECT_EQ(label->SetData(sizeof keep, &keep), int(sizeof keep));
    EXPECT_EQ(label->GetVertices().size(), 2u);
    EXPECT_EQ(label->GetValues().vertices, out.vertices);

    // The block still points to the given array, which has had its third point since the earlier
    // call, so the new label gets three vertices.
    const CObjectPtr<CCadObject> created(label->CreateNew(sizeof block, &block));
    auto* made = dynamic_cast<CLabelShape*>(created.Get());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetVertices().size(), 3u);
}

// Vertices are divided by the document's factor, 10 / 0.5 = 20, but the text point is written as
// it stands at either factor. The children are left out of the text, since they can be generated
// again.
TEST(LabelShapeTest, TextBlockRoundTripsAtBothScales) {
    for (const double factor : {1.0, 0.5}) {
        SCOPED_TRACE(factor);
        CScaleTestDocument document(factor);
        const CObjectPtr<CLabelShape> label = MakeLabel({{10, 20}, {30, 20}}, false);
        label->SetTextPoint({15, 25});
        label->SetTextAngle(45);
        label->SetLineColor(0x0000FF);
        label->SetTextColor(0x00FF00);
        const std::string written = WrittenTextBlock(*label, &document);
        const std::string vertex = factor == 1 ? "V(10,20)" : "V(20,40)";
        EXPECT_NE(written.find(vertex), std::string::npos) << written;
        EXPECT_NE(written.find("FLAG(0)TEXTPOINT(15,25)"), std::string::npos) << written;
        EXPECT_NE(written.find("TA(45)"), std::string::npos) << written;
        EXPECT_NE(written.find("LABELSTYLE("), std::string::npos) << written;
        EXPECT_NE(written.find("TEXT(SRC(\"ABC\"))"), std::string::npos) << written;
        EXPECT_EQ(written.find("SHAPES"), std::string::npos);

        const CObjectPtr<CCadShape> read = ReadTextBlock(written, &document);
        auto* copy = dynamic_cast<CLabelShape*>(read.Get());
        ASSERT_NE(copy, nullptr) << written;
        ExpectPoints(copy->GetVertices(), label->GetVertices());
        ExpectPoint(copy->GetTextPoint(), {15, 25});
        CLabelStyle* style = nullptr;
        CLabelStyle* original = nullptr;
        copy->GetLabelStyle(style);
        label->GetLabelStyle(original);
        ASSERT_NE(style, nullptr);
        // The style is read into an object of its own, so it is compared by value and not by
        // pointer.
        EXPECT_EQ(style->IsEqual(original), 1);
        EXPECT_EQ(WrittenTextBlock(*copy, &document), written);
    }
    // A drawn shelf label saves where its text was drawn, at angle 0.
    const CObjectPtr<CLabelShape> shelf = MakeLabel({{0, 0}, {10, 0}});
    // Laying out the shelf label replaces this angle by 0, and it is the replaced value that gets
    // written.
    shelf->SetTextAngle(30);
    const LabelLayout layout = LayoutOf(*shelf);
    const std::string written = WrittenTextBlock(*shelf, nullptr);
    EXPECT_NE(written.find("TA(0)"), std::string::npos) << written;
    const CObjectPtr<CCadShape> read = ReadTextBlock(written, nullptr);
    ExpectPoint(dynamic_cast<CLabelShape&>(*read).GetTextPoint(),
                {10 + layout.text.size.x / 2, layout.text.size.y / 2});
}

// A number such as 1e999 overflows a double and so is not finite. The last two fail inside the
// style block: one has a key that the label style does not take, the other lacks the opening
// parenthesis.
TEST(LabelShapeTest, BadValuesInTheFileAreMalformed) {
    for (const char* text :
         {"LABEL(PARAM(TEXTPOINT(1e999,0)))", "LABEL(PARAM(VERTEX(V(1e999,0))))",
          "LABEL(ATTR(LABELSTYLE(TEXTGAP(1)LINEJUT(2))))", "LABEL(ATTR(LABELSTYLE TEXTGAP(1)))"})
        EXPECT_EQ(ReadOutcome([&] { ReadTextBlock(text, nullptr); }),
                  plat::ArchiveException::kMalformed)
            << text;
}

TEST(LabelShapeTest, StyleKeysProfileAndFontNameField) {
    LabelStyleData data = MakeStyle(1.5)->GetValues();
    data.fontWidthScale = 0.8;
    const CObjectPtr<CLabelStyle> style(new CLabelStyle(data));
    CScaleTestDocument half(0.5);
    const std::string body =
        WrittenBytes([&](plat::Archive& archive) { style->WriteText(&half, archive); });
    // At factor 0.5 the gap of 1.5 is written as 3 and the font height of 3 as 6. The width scale
    // is a ratio and stays as it is, and so does the arrow size.
    EXPECT_EQ(body, "TEXTGAP(3)FONTNAME(\"Arial\")FONTHEIGHT(6)FONTWIDTHSCALE(0.8)"
                    "ARROW(ID(2)SIZE(2.5))");
    const CObjectPtr<CLabelStyle> read(new CLabelStyle);
    // WriteText gives only the inside of the block, while ReadText expects the parentheses around
    // it.
    TextSource source("(" + body + ")");
    EXPECT_EQ(ReadOutcome([&] { read->ReadText(&half, source.archive, source.lexer); }), kReadOk);
    EXPECT_EQ(read->IsEqual(style.Get()), 1);
    const CObjectPtr<CCadObject> clone(style->Clone());
    EXPECT_EQ(style->IsEqual(clone.Get()), 1);
    // The two differ in the font width scale alone, so the comparison must include it.
    EXPECT_EQ(style->IsEqual(MakeStyle(1.5).Get()), 0);

    QTemporaryDir folder;
    // The profile path is shared by the whole process and is put back below. Only non-fatal checks
    // stand in between; a fatal one would leave the test early, with later tests pointed at the
    // removed folder.
    const std::string previous = plat::GetProfilePath();
    plat::SetProfilePath(folder.filePath("profile.ini").toStdString());
    const CObjectPtr<CLabelStyle> fresh(new CLabelStyle);
    fresh->LoadProfile("Test\\LabelStyle");
    // The unary plus passes the number as a copy, so the macro binds no reference to the member
    // itself.
    EXPECT_EQ(+fresh->GetValues().textGap, 0);
    EXPECT_EQ(+fresh->GetValues().fontHeight, 3);
    EXPECT_EQ(fresh->GetValues().arrowKind, 1);
    EXPECT_EQ(+fresh->GetValues().arrowSize, 1.5);
    EXPECT_EQ(GetStyleFontName(fresh->GetValues().fontName), plat::Utf8ToCp932("ＭＳ ゴシック"));
    style->SaveProfile("Test\\LabelStyle");
    EXPECT_EQ(plat::GetProfileString("Test\\LabelStyle", "Gaps"), "1.5");
    const CObjectPtr<CLabelStyle> loaded(new CLabelStyle);
    loaded->LoadProfile("Test\\LabelStyle");
    plat::SetProfilePath(previous);
    // The profile does not carry the width scale: the saved style had 0.8, and the loaded one has
    // 0.
    EXPECT_EQ(+loaded->GetValues().fontWidthScale, 0);
    EXPECT_EQ(+loaded->GetValues().textGap, 1.5);
    EXPECT_EQ(loaded->GetValues().arrowKind, kArrowKind);
    EXPECT_EQ(GetStyleFontName(loaded->GetValues().fontName), "Arial");
}

// The property holds the style object itself, not a copy, in both directions. An object of another
// style class is refused, and so is asking a label for the balloon style.
TEST(LabelShapeTest, StyleIsASharedObjectProperty) {
    const CObjectPtr<CLabelShape> label = MakeLabel({{0, 0}, {10, 0}});
    PropValue value;
    ASSERT_EQ(label->GetProperty(PROP_LABEL_STYLE, &value), 1);
    CLabelStyle* style = nullptr;
    label->GetLabelStyle(style);
    EXPECT_EQ(value.GetObject(), style);
    const CObjectPtr<CLabelStyle> other = MakeStyle(2);
    const PropValue set = PropValue::FromObject(other.Get());
    EXPECT_EQ(label->SetProperty(PROP_LABEL_STYLE, &set), 1);
    label->GetLabelStyle(style);
    EXPECT_EQ(style, other.Get());
    const CObjectPtr<CSizeStyle> wrong(new CSizeStyle);
    const PropValue wrongValue = PropValue::FromObject(wrong.Get());
    EXPECT_EQ(label->SetProperty(PROP_LABEL_STYLE, &wrongValue), 0);
    EXPECT_EQ(label->GetProperty(PROP_BALLOON_STYLE, &value), 0);
}

TEST(LabelShapeTest, DrawsLeaderShelfAndText) {
    const CObjectPtr<CLabelShape> label = MakeLabel({{5, 5}, {20, 20}, {30, 20}});
    label->SetText("MMMM");
    const LabelLayout layout = LayoutOf(*label);
    TestProxy proxy(4, 50);
    QImage image = WhiteImage(240, 200);
    {
        plat::Dc dc(image);
        EXPECT_EQ(label->Draw(proxy, dc, DrawMode::Normal), 1);
    }
    EXPECT_NE(PixelAt(image, proxy.PaperToLP({12.5, 12.5})), kWhite) << "leader";
    EXPECT_NE(PixelAt(image, proxy.PaperToLP({30 + layout.text.size.x / 2, 20})), kWhite)
        << "shelf";
    // The text stands on y = 21, the shelf at 20 plus the gap of 1. The searched area starts half
    // a millimetre higher, so ink of the shelf line cannot pass for text.
    EXPECT_GT(InkInside(image, proxy, {30, 21 + layout.text.size.y, 30 + layout.text.size.x, 21.5}),
              0)
        << "text";
    EXPECT_EQ(InkInside(image, proxy, {0, 45, 60, 35}), 0);
}

TEST(LabelShapeTest, CommandOpensTheDialogOnTheStoredText) {
    const CObjectPtr<CLabelShape> label = MakeLabel({{0, 0}, {10, 0}});
    const auto answer = [&](bool accept) {
        QString caption;
        QString shown;
        // DoCommand does not return while the dialog is open, so the answer is queued beforehand
        // and runs in the dialog's own event loop. The captured locals are still alive then.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            caption = dialog->windowTitle();
            EXPECT_EQ(dialog->objectName(), QString::number(IDD_LABEL));
            auto* edit = dialog->findChild<QLineEdit*>(QString::number(IDC_ANNOTATION_TEXT));
            ASSERT_NE(edit, nullptr);
            shown = edit->text();
            edit->setText(QString::fromUtf8("注記"));
            accept ? dialog->accept() : dialog->reject();
        });
        const int result = label->DoCommand(nullptr, kCommandEditDialog, 0);
        EXPECT_EQ(caption, QString::fromUtf8("ラベル"));
        EXPECT_EQ(shown, "ABC");
        return result;
    };
    // Cancelling returns 0 and leaves the text alone, although the edit field had already been
    // changed.
    EXPECT_EQ(answer(false), 0);
    std::string text;
    label->GetText(text);
    EXPECT_EQ(text, "ABC");
    label->SetText("ABC");
    EXPECT_EQ(answer(true), 1);
    label->GetText(text);
    // The label stores its text in code page 932, while the dialog works with Unicode, so
    // accepting has to convert.
    EXPECT_EQ(text, plat::Utf8ToCp932("注記"));
}

} // namespace
