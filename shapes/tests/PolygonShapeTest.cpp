/*
 * Checks a polygon shape from the outside: the text block it writes and reads, its binary record,
 * its vertex queries, its geometry, its explosion into simpler shapes and the pixels it draws.
 * Most tests are tables of cases run in a loop, with a SCOPED_TRACE naming the row that failed.
 * MakePolygon builds the inputs, and WrittenBlock and ReadBlock carry a shape to text and back.
 * Two pieces of global state are changed along the way, the point-edit mode and the arrow explode
 * hook, and both are put back by a destructor or TearDown so that later tests do not see them.
 */
#include "shapes/PolygonShape.h"

#include "core/Arrays.h"
#include "core/DispColorManager.h"
#include "core/FaceColor.h"
#include "core/ObjectManager.h"
#include "core/SnapPoint.h"
#include "core/ToolServices.h"
#include "core/tests/TestDocument.h"
#include "core/tests/TextArchiveTestSupport.h"
#include "platform/Dc.h"
#include "shapes/LineShape.h"
#include "shapes/ShapePrototypes.h"
#include "shapes/tests/GradationFixture.h"
#include "shapes/tests/StyleTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Colour values keep red in the low byte. The same red therefore appears as 0x0000FF here, as
// LC(255) in a written block and as kRed in a drawn image.
constexpr int kRedValue = 0x0000FF;
constexpr plat::COLORREF kRed = plat::RGB(255, 0, 0);
// Given to SetData and to the vertex queries as a coordinate they must refuse without changing the
// polygon.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using Points = std::vector<CFloatPoint>;

// Builds the shape through its public calls, one AddVertex per point. An empty list is allowed and
// gives a polygon without vertices, which several tests use as their edge case.
CObjectPtr<CPolygonShape> MakePolygon(const Points& vertices, int loop) {
    CObjectPtr<CPolygonShape> polygon(new CPolygonShape);
    for (const CFloatPoint& vertex : vertices)
        polygon->AddVertex(vertex);
    polygon->SetLoop(loop);
    return polygon;
}

// The ASSERT on the sizes keeps the loop from indexing past the shorter list. It leaves this
// helper only, so the calling test goes on after a mismatch. The tolerance of 1e-9 absorbs
// rounding from rotations and scale factors.
void ExpectPoints(const Points& actual, const Points& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-9) << "point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-9) << "point " << i;
    }
}

// A null array yields an empty list, because the loop condition tests the pointer before asking
// for the count.
Points PointsOfArray(CCadArray<CFloatPoint>* array) {
    Points points;
    for (int i = 0; array && i < array->GetCount(); ++i) {
        CFloatPoint point;
        array->GetAt(i, point);
        points.push_back(point);
    }
    return points;
}

// Returns the exact bytes written, so comparisons also cover line ends and key order. The document
// supplies the paper scale that coordinates are divided by.
std::string WrittenBlock(const CCadShape& shape, CCadDocument* document) {
    return WrittenBytes(
        [&](plat::Archive& archive) { WriteShapeObject(document, archive, &shape); });
}

// The prototypes have to be registered first, since the reader finds the class to create by the
// block's name. The lexer is then moved to its first token, because ReadShapeObject starts from
// the current token.
CObjectPtr<CCadShape> ReadBlock(std::string_view text, CCadDocument* document) {
    RegisterShapePrototypes();
    TextSource source(text);
    source.lexer.NextToken(source.archive);
    return ReadShapeObject(document, source.archive, source.lexer);
}

// Starts from -1, which no expected value uses, so a getter that leaves its argument untouched
// shows up as a mismatch.
int ArrowKind(const CCadShape& shape, bool start) {
    int kind = -1;
    if (start)
        shape.GetStartArrowType(kind);
    else
        shape.GetEndArrowType(kind);
    return kind;
}

// The open polyline and the closed polygon of the file tests, with every attribute set: the
// polyline filled in a solid colour, the polygon with a gradation.
CObjectPtr<CPolygonShape> AttributedPolygon(int loop) {
    CObjectPtr<CPolygonShape> polygon = MakePolygon({{0, 0}, {10, 0}, {10, 5}}, loop);
    polygon->SetLineColor(kRedValue);
    polygon->SetLineWidth(0.5);
    polygon->SetLineStyle(3);
    polygon->SetStartArrowType(1);
    polygon->SetStartArrowSize(3);
    // No end size is set, so the end head keeps the default. That is why the expected blocks say
    // SIZE(3) for the start and SIZE(4) for the end.
    polygon->SetEndArrowType(2);
    // The loop value also picks the kind of face, so the two file variants cover both forms:
    // 0x00FF00 is written as SOLID(65280), the gradation as the fixture's own text.
    const CObjectPtr<CFaceColor> face =
        loop ? MakeFixtureGradation() : CObjectPtr<CFaceColor>(new CFaceColor(uint32_t{0x00FF00}));
    // The local holder of the face ends with this function, so the polygon must keep the face
    // alive or copy it for the later writes to work.
    polygon->SetFaceColor(face.Get());
    polygon->SetFillMode(1);
    return polygon;
}

// Coordinates are divided by the paper scale when written and multiplied by it when read. At
// factor 0.5 the vertex (10, 5) becomes V(20,10) and comes back as (10, 5). Line width and arrow
// sizes are not scaled: LW(0.5) and SIZE(3) are the same in both open rows.
TEST(PolygonShapeFileTest, BlocksDivideByThePaperScaleAndReadBackEqual) {
    struct Case {
        const char* name;
        int loop;
        double factor;
        std::string expected;
    };
    const std::string gradation(kFixtureGradationText);
    // The comparison is byte for byte, including the mixed line ends: a vertex ends in \r\n, while
    // the opening of VERTEX, its closing bracket and the whole block end in a bare \n.
    const Case cases[] = {
        {"open 1:1", 0, 1,
         "POLYGON(PARAM(VERTEX(\nV(0,0)\r\nV(10,0)\r\nV(10,5)\r\n)\nLOOP(0))"
         "ATTR(LC(255)LW(0.5)LS(3)FC(SOLID(65280))FM(1)SA(ID(1)SIZE(3))EA(ID(2)SIZE(4))))\n"},
        {"open 1:2", 0, 0.5,
         "POLYGON(PARAM(VERTEX(\nV(0,0)\r\nV(20,0)\r\nV(20,10)\r\n)\nLOOP(0))"
         "ATTR(LC(255)LW(0.5)LS(3)FC(SOLID(65280))FM(1)SA(ID(1)SIZE(3))EA(ID(2)SIZE(4))))\n"},
        // A closed polygon keeps its arrow kinds but never writes them.
        {"closed 1:1", 1, 1,
         "POLYGON(PARAM(VERTEX(\nV(0,0)\r\nV(10,0)\r\nV(10,5)\r\n)\nLOOP(1))"
         "ATTR(LC(255)LW(0.5)LS(3)" +
             gradation + "FM(1)))\n"},
        {"closed 1:2", 1, 0.5,
         "POLYGON(PARAM(VERTEX(\nV(0,0)\r\nV(20,0)\r\nV(20,10)\r\n)\nLOOP(1))"
         "ATTR(LC(255)LW(0.5)LS(3)" +
             gradation + "FM(1)))\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CScaleTestDocument document(c.factor);
        const CObjectPtr<CPolygonShape> polygon = AttributedPolygon(c.loop);
        EXPECT_EQ(WrittenBlock(*polygon, &document), c.expected);
        const CObjectPtr<CCadShape> read = ReadBlock(c.expected, &document);
        // The cast gives null both for a failed read and for a shape of another class, so the
        // ASSERT must come before the first use.
        auto* readPolygon = dynamic_cast<CPolygonShape*>(read.Get());
        ASSERT_NE(readPolygon, nullptr);
        ExpectPoints(readPolygon->GetVertices(), polygon->GetVertices());
        EXPECT_EQ(readPolygon->GetLoop(), c.loop);
        // Writing the shape that was read covers the attributes not compared above, such as
        // colours, fill and line style. For the closed rows it says nothing about the arrows, as
        // these are not in the text.
        EXPECT_EQ(WrittenBlock(*readPolygon, &document), c.expected);
    }
}

// The rows cover LOOP standing before VERTEX, a VERTEX outside PARAM, and unknown keys. XYZ(9)
// between two vertices and ABC(1,2) at the end are skipped together with their brackets, so both
// vertices survive. A missing LOOP leaves the polygon open.
TEST(PolygonShapeFileTest, ReadingToleratesMissingAndReorderedKeys) {
    struct Case {
        const char* text;
        Points vertices;
        int loop;
    };
    const Case cases[] = {
        {"POLYGON(PARAM(LOOP(0))ATTR(LC(0)))", {}, 0},
        {"POLYGON(PARAM(LOOP(1)VERTEX(V(1,2)V(3,4)))ATTR(LC(0)))", {{1, 2}, {3, 4}}, 1},
        {"POLYGON(VERTEX(V(1,2)XYZ(9)V(3,4))ABC(1,2))", {{1, 2}, {3, 4}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Without a document no scale is applied, so V(1,2) gives the point (1, 2).
        const CObjectPtr<CCadShape> read = ReadBlock(c.text, nullptr);
        auto* polygon = dynamic_cast<CPolygonShape*>(read.Get());
        ASSERT_NE(polygon, nullptr);
        ExpectPoints(polygon->GetVertices(), c.vertices);
        EXPECT_EQ(polygon->GetLoop(), c.loop);
    }
    // No vertices: no VERTEX block, but LOOP all the same.
    EXPECT_EQ(WrittenBlock(*MakePolygon({}, 0), nullptr), "POLYGON(PARAM(LOOP(0))ATTR(LC(0)))\n");
}

// Size 0 with null data asks the factory for a shape with default values, in contrast to the
// creation from a record tested further down.
TEST(PolygonShapeTest, TheFactoryMakesAnEmptyOpenPolygon) {
    RegisterShapePrototypes();
    const CObjectPtr<CCadObject> made = GetObjectManager().CreateByName("POLYGON", 0, nullptr);
    auto* polygon = dynamic_cast<CPolygonShape*>(made.Get());
    ASSERT_NE(polygon, nullptr);
    EXPECT_EQ(polygon->GetTypeId(), 1027);
    EXPECT_EQ(polygon->GetVertexCount(), 0);
    EXPECT_EQ(polygon->GetLoop(), 0);
    // Set to 0 beforehand so that the 4.0 can only come from the getter.
    double size = 0;
    polygon->GetEndArrowSize(size);
    EXPECT_EQ(size, 4.0);
    VertexShapeData block;
    // Even without vertices the record carries an array object and not a null address. The ASSERT
    // makes sure the record was filled before the next line follows the pointer.
    ASSERT_EQ(polygon->GetData(sizeof block, &block), int(sizeof block));
    EXPECT_EQ(block.vertices->GetTypeId(), kTypeVertexArray);
}

// The record is an 8-byte address followed by the loop, 16 bytes in all. SetData must use just the
// fields that lie wholly within the given size, and must take the points over by value, not keep
// the caller's array.
TEST(PolygonShapeDataTest, SetDataCopiesTheCallersArrayAndReadsNoFurtherThanTheSize) {
    const CObjectPtr<CVertexArray> given(new CVertexArray);
    given->Add(CFloatPoint(1, 2));
    given->Add(CFloatPoint(3, 4));
    // A plug-in's array from the factory: a generic point array.
    const CObjectPtr<CCadObject> fromFactory = CreateCadObject(kTypeVertexArray, 0, nullptr);
    ASSERT_TRUE(fromFactory);
    CFloatPoint five(5, 5);
    // The factory returns a plain CCadObject, so the point is added through the generic query, the
    // way a caller without the concrete array class would do it.
    fromFactory->ParametersInfo(OBJPI_ARRAY_ADD, &five, 0);
    // Three arrays to be refused: two of the wrong class, and one of the right class that holds a
    // point with a NaN.
    const CObjectPtr<CShapeArray> shapes(new CShapeArray);
    const CObjectPtr<CPointFlagArray> flagged(new CPointFlagArray);
    const CObjectPtr<CVertexArray> notFinite(new CVertexArray);
    notFinite->Add(CFloatPoint(kNaN, 0));

    struct Case {
        const char* name;
        // Borrowed: the holders declared above own these arrays for the length of the test.
        CCadObject* array;
        int size;
        int answer;
        Points vertices;
        int loop;
    };
    // The vertices in place before the call. Rows that expect them back show that nothing was
    // changed.
    const Points before = {{9, 9}, {8, 8}};
    // The answer 16 means accepted, even when fewer bytes were given, and 0 means refused. With
    // size 8 the address is whole but the loop is missing, so the points are copied and the loop
    // stays 0. With size 4 not even the address is whole, so nothing changes and the answer is
    // still 16. A null array is accepted and empties the polygon.
    const Case cases[] = {
        {"whole block", given.Get(), 16, 16, {{1, 2}, {3, 4}}, 1},
        {"factory array", fromFactory.Get(), 16, 16, {{5, 5}}, 1},
        {"null array", nullptr, 16, 16, {}, 1},
        {"address only", given.Get(), 8, 16, {{1, 2}, {3, 4}}, 0},
        {"part of the address", given.Get(), 4, 16, before, 0},
        {"shape array", shapes.Get(), 16, 0, before, 0},
        {"point-flag array", flagged.Get(), 16, 0, before, 0},
        {"point not finite", notFinite.Get(), 16, 0, before, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts open, while the record asks for loop 1, so it is visible whether the loop field
        // was read.
        const CObjectPtr<CPolygonShape> polygon = MakePolygon(before, 0);
        // The record sits at the start of a larger buffer whose tail must stay unread.
        std::array<unsigned char, 32> buffer{};
        const VertexShapeData record{c.array, 1};
        std::memcpy(buffer.data(), &record, sizeof record);
        EXPECT_EQ(polygon->SetData(c.size, buffer.data()), c.answer);
        ExpectPoints(polygon->GetVertices(), c.vertices);
        EXPECT_EQ(polygon->GetLoop(), c.loop);
        VertexShapeData block;
        polygon->GetData(sizeof block, &block);
        // The array handed out is the polygon's own and differs from the caller's. In the null row
        // the same check shows that the polygon still has an array after taking a null one.
        EXPECT_NE(block.vertices, c.array);
    }

    // Later changes to the caller's array do not reach the polygon.
    const CObjectPtr<CPolygonShape> polygon(new CPolygonShape);
    const VertexShapeData record{given.Get(), 0};
    // Copies the two points that are in the array now; the third is added afterwards and must not
    // show up in the count.
    polygon->SetData(sizeof record, &record);
    given->Add(CFloatPoint(7, 7));
    EXPECT_EQ(polygon->GetVertexCount(), 2);
}

// GetData writes no more than the caller's size and answers with the number of bytes. A record
// filled by it can be passed on to the factory to make an equal polygon.
TEST(PolygonShapeDataTest, GetDataAndCreateNewKeepToTheCallersSize) {
    const CObjectPtr<CPolygonShape> polygon = MakePolygon({{1, 1}, {2, 2}}, 1);
    // Size 0 with a null buffer is the way to ask for the full record size.
    EXPECT_EQ(polygon->GetData(0, nullptr), 16);
    std::array<unsigned char, 16> buffer;
    // A non-zero pattern makes a write past the requested 4 bytes visible; byte 4 is the first one
    // that must stay as it is.
    buffer.fill(0xAB);
    EXPECT_EQ(polygon->GetData(4, buffer.data()), 4);
    EXPECT_EQ(buffer[4], 0xAB);

    VertexShapeData record;
    polygon->GetData(sizeof record, &record);
    const CObjectPtr<CCadObject> made = CreateCadObject(kTypePolygon, sizeof record, &record);
    auto* copy = dynamic_cast<CPolygonShape*>(made.Get());
    ASSERT_NE(copy, nullptr);
    ExpectPoints(copy->GetVertices(), {{1, 1}, {2, 2}});
    EXPECT_EQ(copy->GetLoop(), 1);

    // A record with an array of the wrong class makes the creation fail as a whole: the result is
    // null, not an empty polygon.
    const CObjectPtr<CShapeArray> wrongKind(new CShapeArray);
    const VertexShapeData bad{wrongKind.Get(), 0};
    EXPECT_FALSE(CreateCadObject(kTypePolygon, sizeof bad, &bad));
}

// The rows run in order on one polygon, so each starts from the vertices the row before left
// behind. Inserting or removing a row means updating the expected points of those after it.
TEST(PolygonShapeTest, VertexQueries) {
    const CObjectPtr<CPolygonShape> polygon = MakePolygon({{0, 0}, {1, 0}}, 0);
    CFloatPoint point(5, 6);
    CFloatPoint notFinite(kNaN, 1);
    struct Case {
        const char* name;
        int code;
        void* data;
        // As wide as a pointer, which the far-index row relies on. The low 32 bits of 1 << 40 are
        // 0, so an index cut down to an int would overwrite vertex 0 instead of being refused.
        intptr_t param;
        intptr_t answer;
        Points after;
    };
    // Position -1 appends on insertion, but an index equal to the count is refused: with three
    // vertices, inserting at 3 answers 0. Refused calls, such as a null point or a NaN coordinate,
    // also answer 0 and leave the vertices alone.
    const Case cases[] = {
        {"count", OBJPI_VERTEX_COUNT, nullptr, 0, 2, {{0, 0}, {1, 0}}},
        {"insert -1 appends", OBJPI_INSERT_VERTEX, &point, -1, 1, {{0, 0}, {1, 0}, {5, 6}}},
        {"insert at count", OBJPI_INSERT_VERTEX, &point, 3, 0, {{0, 0}, {1, 0}, {5, 6}}},
        {"insert before 0", OBJPI_INSERT_VERTEX, &point, 0, 1, {{5, 6}, {0, 0}, {1, 0}, {5, 6}}},
        {"remove", OBJPI_REMOVE_VERTEX, nullptr, 0, 1, {{0, 0}, {1, 0}, {5, 6}}},
        {"remove beyond", OBJPI_REMOVE_VERTEX, nullptr, 3, 0, {{0, 0}, {1, 0}, {5, 6}}},
        {"set", OBJPI_SET_VERTEX, &point, 1, 1, {{0, 0}, {5, 6}, {5, 6}}},
        {"set not finite", OBJPI_SET_VERTEX, &notFinite, 0, 0, {{0, 0}, {5, 6}, {5, 6}}},
        {"set far index", OBJPI_SET_VERTEX, &point, intptr_t{1} << 40, 0, {{0, 0}, {5, 6}, {5, 6}}},
        {"add null", OBJPI_ADD_VERTEX, nullptr, 0, 0, {{0, 0}, {5, 6}, {5, 6}}},
        {"add", OBJPI_ADD_VERTEX, &point, 0, 1, {{0, 0}, {5, 6}, {5, 6}, {5, 6}}},
        {"set closed", OBJPI_SET_CLOSED, nullptr, 1, 1, {{0, 0}, {5, 6}, {5, 6}, {5, 6}}},
        {"get closed", OBJPI_GET_CLOSED, nullptr, 0, 1, {{0, 0}, {5, 6}, {5, 6}, {5, 6}}},
        {"clear", OBJPI_CLEAR_VERTICES, nullptr, 0, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For changes the answer is 1 for done and 0 for refused. The count and the closed state
        // are returned through the same value, so the first row answers 2.
        EXPECT_EQ(polygon->ParametersInfo(c.code, c.data, c.param), c.answer);
        ExpectPoints(polygon->GetVertices(), c.after);
    }

    // The last row cleared the polygon, so this vertex gets index 0 and index 1 is already out of
    // range.
    polygon->AddVertex({3, 4});
    CFloatPoint out;
    EXPECT_EQ(polygon->ParametersInfo(OBJPI_GET_VERTEX, &out, 0), 1);
    EXPECT_EQ(out.x, 3);
    EXPECT_EQ(polygon->ParametersInfo(OBJPI_GET_VERTEX, &out, 1), 0);
    EXPECT_EQ(polygon->ParametersInfo(OBJPI_GET_VERTEX, nullptr, 0), 0);
}

// The order of snap points is part of what is checked: vertices first, then edge midpoints, then
// the centre. The triangle gives 3 + 3 + 1 points, its centre being (6 / 3, 3 / 3) = (2, 1). A
// closed pair offers neither midpoints nor a centre, although the open pair has a midpoint.
TEST(PolygonShapeTest, SnapPointsOfOpenAndClosedShapes) {
    struct Case {
        const char* name;
        Points vertices;
        int loop;
        std::vector<std::pair<uint32_t, CFloatPoint>> expected;
    };
    const Case cases[] = {
        {"open pair",
         {{0, 0}, {4, 0}},
         0,
         {{kSnapEndPoint, {0, 0}}, {kSnapEndPoint, {4, 0}}, {kSnapMidPoint, {2, 0}}}},
        {"closed pair", {{0, 0}, {4, 0}}, 1, {{kSnapEndPoint, {0, 0}}, {kSnapEndPoint, {4, 0}}}},
        {"closed triangle",
         {{0, 0}, {6, 0}, {0, 3}},
         1,
         {{kSnapEndPoint, {0, 0}},
          {kSnapEndPoint, {6, 0}},
          {kSnapEndPoint, {0, 3}},
          {kSnapMidPoint, {3, 0}},
          {kSnapMidPoint, {3, 1.5}},
          {kSnapMidPoint, {0, 1.5}},
          {kSnapCenter, {2, 1}}}},
        {"single vertex", {{1, 1}}, 0, {{kSnapEndPoint, {1, 1}}}},
        {"none", {}, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CObjectPtr<CPolygonShape> polygon = MakePolygon(c.vertices, c.loop);
        // An ASSERT, because the loop below asks for exactly this many points.
        ASSERT_EQ(polygon->GetSnapCount(nullptr), int(c.expected.size()));
        for (size_t i = 0; i < c.expected.size(); ++i) {
            CFloatPoint point;
            EXPECT_EQ(polygon->GetSnapPoint(nullptr, int(i), point), c.expected[i].first);
            EXPECT_TRUE(point == c.expected[i].second) << "index " << i;
        }
        CFloatPoint point;
        // An index beyond the list or below 0 answers 0 in place of a snap kind.
        EXPECT_EQ(polygon->GetSnapPoint(nullptr, int(c.expected.size()) + 1, point), 0u);
        EXPECT_EQ(polygon->GetSnapPoint(nullptr, -1, point), 0u);
    }
}

// Closing a shape adds the edge from the last vertex to the first: the unit square measures 4
// closed and 3 open. Area needs a closed shape and does not depend on direction: the clockwise
// triangle gives 2 * 3 / 2 = 3, not -3.
TEST(PolygonShapeTest, MeasureLengthAndArea) {
    const Points square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    struct Case {
        const char* name;
        Points vertices;
        int loop;
        int kind;
        int answer;
        double value;
    };
    const Case cases[] = {
        {"closed square length", square, 1, kMeasureLength, 1, 4},
        {"closed square area", square, 1, kMeasureArea, 1, 1},
        {"open square length", square, 0, kMeasureLength, 1, 3},
        {"open square area", square, 0, kMeasureArea, 0, 0},
        {"clockwise triangle area", {{0, 0}, {0, 2}, {3, 0}}, 1, kMeasureArea, 1, 3},
        {"one vertex measures 0", {{5, 5}}, 0, kMeasureLength, 1, 0},
        {"no vertices measure 0", {}, 1, kMeasureLength, 1, 0},
        {"closed without vertices", {}, 1, kMeasureArea, 1, 0},
        {"other kind", square, 1, 99, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at a value no row expects, so the rows answering 0 also show that the result is
        // set to 0 and not left untouched.
        double value = -7;
        EXPECT_EQ(MakePolygon(c.vertices, c.loop)->Measure(c.kind, value), c.answer);
        EXPECT_DOUBLE_EQ(value, c.value);
    }
}

// An edge counts only if the foot falls within it, ends included. From (-3, 13) the foot misses
// both drawn edges; on the diagonal from (10, 10) back to (0, 0) it is (5, 5), which exists only
// when the shape is closed.
TEST(PolygonShapeTest, PerpendicularFootOnTheNearestEdge) {
    const Points corner = {{0, 0}, {10, 0}, {10, 10}};
    struct Case {
        const char* name;
        int loop;
        CFloatPoint from;
        uint32_t answer;
        CFloatPoint foot;
    };
    const Case cases[] = {
        {"below the first edge", 0, {3, -2}, kSnapOnOutline, {3, 0}},
        {"nearer the second edge", 0, {12, 6}, kSnapOnOutline, {10, 6}},
        {"foot at a vertex", 0, {10, -3}, kSnapOnOutline, {10, 0}},
        {"only the closing edge reaches", 0, {-3, 13}, 0, {}},
        {"the closing edge of a closed shape", 1, {-3, 13}, kSnapOnOutline, {5, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFloatPoint foot(-99, -99);
        EXPECT_EQ(MakePolygon(corner, c.loop)->GetPerpPoint(nullptr, c.from, foot, 0), c.answer);
        // When no edge is reached, the content of the foot is left open, so it is not compared.
        if (c.answer) {
            EXPECT_TRUE(foot == c.foot) << foot.x << "," << foot.y;
        }
    }
    CFloatPoint foot;
    // A single vertex has no edge to drop a perpendicular on.
    EXPECT_EQ(MakePolygon({{1, 1}}, 0)->GetPerpPoint(nullptr, {0, 0}, foot, 0), 0u);
}

// One pair of neighbours that differ is enough, so the repeated (1, 1) in the last row does no
// harm. A distance of 0.00005 still counts as the same point, so the third row is not valid.
TEST(PolygonShapeTest, ValidityNeedsTwoDifferentConsecutiveVertices) {
    struct Case {
        Points vertices;
        int valid;
    };
    const Case cases[] = {
        {{}, 0},
        {{{1, 1}}, 0},
        {{{1, 1}, {1.00005, 1}}, 0},
        {{{1, 1}, {1, 1}, {2, 1}}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakePolygon(c.vertices, 1)->IsValid(), c.valid) << c.vertices.size();
}

// Turns the tools' point-edit mode on for one test.
struct PointEditMode {
    PointEditMode() { SetGlobalPointEditMode(1); }
    // The mode is global. Resetting it in the destructor also covers a test left early by a failed
    // ASSERT; otherwise later tests would get vertex handles in place of box handles.
    ~PointEditMode() { SetGlobalPointEditMode(0); }
    void Off() { SetGlobalPointEditMode(0); }
};

// The same handle index means different things in the two modes: a vertex while point editing is
// on, a place on the bounding box when it is off.
TEST(PolygonShapeTest, HandlesAreTheVerticesInPointEditMode) {
    const CObjectPtr<CPolygonShape> polygon = MakePolygon({{0, 0}, {10, 0}, {10, 10}}, 1);
    PointEditMode pointEdit;
    EXPECT_EQ(polygon->GetHandleCount(), 3);
    CFloatPoint point;
    EXPECT_EQ(polygon->GetHandlePoint(nullptr, 2, point), 1);
    EXPECT_TRUE(point == CFloatPoint(10, 10));
    EXPECT_EQ(polygon->GetHandlePoint(nullptr, 3, point), 0);
    int index = 1;
    // Fills the cached extent before the drag. Without this call the check for 20 below would pass
    // even if DragHandle left an old rectangle in place.
    polygon->GetBoundRect(nullptr);
    polygon->DragHandle(nullptr, index, {20, 0}, AspectMode::Free);
    ExpectPoints(polygon->GetVertices(), {{0, 0}, {20, 0}, {10, 10}});
    EXPECT_EQ(polygon->GetBoundRect(nullptr).right, 20);
    // Beyond the three vertices, so the drag must change nothing.
    index = 5;
    polygon->DragHandle(nullptr, index, {30, 30}, AspectMode::Free);
    ExpectPoints(polygon->GetVertices(), {{0, 0}, {20, 0}, {10, 10}});

    pointEdit.Off();
    EXPECT_EQ(polygon->GetHandleCount(), kBoxHandleCount);
    index = 5; // right middle: stretches x about the left edge
    polygon->DragHandle(nullptr, index, {40, 5}, AspectMode::Free);
    // The extent went from 0..20 to 0..40, so x doubles: 20 becomes 40 and 10 becomes 20. The y of
    // the pointer plays no part for this handle.
    ExpectPoints(polygon->GetVertices(), {{0, 0}, {40, 0}, {20, 10}});
}

// Each transform runs on a fresh polygon whose extent has already been computed, so both the new
// vertices and the renewal of the cache are tested.
TEST(PolygonShapeTest, TransformsMapEveryVertexAndRenewTheExtent) {
    const Points start = {{1, 1}, {3, 1}, {3, 2}};
    struct Case {
        const char* name;
        std::function<void(CCadShape&)> transform;
        Points expected;
    };
    const Case cases[] = {
        {"move",
         [](CCadShape& s) {
             s.Move({2, -1});
         },
         {{3, 0}, {5, 0}, {5, 1}}},
        {"scale",
         [](CCadShape& s) {
             // Offsets from (1, 1) are multiplied, and a negative factor flips: (3, 2) has the
             // offset (2, 1), which becomes (4, -1) and gives (5, 0).
             s.Scale({1, 1}, 2, -1);
         },
         {{1, 1}, {5, 1}, {5, 0}}},
        {"mirror x",
         [](CCadShape& s) {
             // The X flag flips the x coordinates, so the mirror line is the vertical one through
             // the given point.
             s.Mirror({0, 0}, kMirrorX);
         },
         {{-1, 1}, {-3, 1}, {-3, 2}}},
        {"mirror both",
         [](CCadShape& s) {
             s.Mirror({1, 1}, kMirrorX | kMirrorY);
         },
         {{1, 1}, {-1, 1}, {-1, 0}}},
        {"rotate",
         [](CCadShape& s) {
             // The angle is in radians and turns counter-clockwise: (3, 2) lies (2, 1) from the
             // centre, which becomes (-1, 2) and gives (0, 3).
             s.Rotate({1, 1}, std::numbers::pi / 2);
         },
         {{1, 1}, {1, 3}, {0, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CObjectPtr<CPolygonShape> polygon = MakePolygon(start, 0);
        // Caches the old extent, which the transform then has to drop.
        polygon->GetBoundRect(nullptr);
        c.transform(*polygon);
        ExpectPoints(polygon->GetVertices(), c.expected);
        CFloatRect box;
        // Starts the box as the first expected point, so that it covers the expected points and
        // nothing else.
        box.SetFromCorners(c.expected[0], c.expected[0]);
        for (const CFloatPoint& p : c.expected)
            box.AddPoint(p);
        const CFloatRect cached = polygon->GetBoundRect(nullptr);
        EXPECT_NEAR(cached.left, box.left, 1e-9);
        EXPECT_NEAR(cached.top, box.top, 1e-9);
        EXPECT_NEAR(cached.right, box.right, 1e-9);
        EXPECT_NEAR(cached.bottom, box.bottom, 1e-9);
    }
}

// The first query caches a rectangle without heads, whose left side is the vertex at 0. Each
// setter must then drop the cache: the head at (0, 0) points left and reaches by its size times
// the factor, first with the default size 4, then with 2.
TEST(PolygonShapeTest, ArrowheadSettersRenewTheCachedDrawingRectangle) {
    const CObjectPtr<CPolygonShape> polygon = MakePolygon({{0, 0}, {10, 0}}, 0);
    EXPECT_EQ(polygon->GetDrawRect(nullptr).left, 0);
    polygon->SetStartArrowType(1);
    EXPECT_DOUBLE_EQ(polygon->GetDrawRect(nullptr).left, -4 * kArrowheadReachFactor);
    polygon->SetStartArrowSize(2);
    EXPECT_DOUBLE_EQ(polygon->GetDrawRect(nullptr).left, -2 * kArrowheadReachFactor);
}

TEST(PolygonShapeTest, CloneAndVertexArrayCopyTheVertices) {
    const CObjectPtr<CPolygonShape> polygon = AttributedPolygon(1);
    const CObjectPtr<CCadObject> clone(polygon->Clone());
    auto* copy = dynamic_cast<CPolygonShape*>(clone.Get());
    ASSERT_NE(copy, nullptr);
    // Changed after cloning: if the clone shared its vertices with the original, it would show
    // (-5, -5) too.
    polygon->SetVertex(0, {-5, -5});
    ExpectPoints(copy->GetVertices(), {{0, 0}, {10, 0}, {10, 5}});
    EXPECT_EQ(copy->GetLoop(), 1);
    // Compared with a newly built polygon, since the original has just been altered.
    EXPECT_EQ(WrittenBlock(*copy, nullptr), WrittenBlock(*AttributedPolygon(1), nullptr));

    // For a closed shape the array repeats the first vertex at the end, so three vertices give
    // four points. With fewer than two vertices, as in the last check, there is no array at all.
    const CObjectPtr<CVertexArray> closedArray(copy->GetVertexArray());
    ExpectPoints(PointsOfArray(closedArray.Get()), {{0, 0}, {10, 0}, {10, 5}, {0, 0}});
    EXPECT_FALSE(MakePolygon({{1, 1}}, 0)->GetVertexArray());
}

// The arguments of one call to the arrow hook that the tests compare. The angle is in radians.
struct ArrowCall {
    int kind;
    CFloatPoint tip;
    double angle;
};
// Global because the hook is a plain function that has no object to record into. It has to be
// emptied before each explosion whose calls are counted.
std::vector<ArrowCall> g_arrowCalls;

// Stands in for the arrow styles: records each head and appends one line for it.
int RecordArrowExplode(CCadDocument*, CShapeArray& target, int, int kind, const CFloatPoint& tip,
                       double angle, double, double, int lineColor) {
    // The line takes over the colour passed in, so the colour check on the exploded shapes holds
    // for heads as well. The returned 1 is the number of shapes added, which Explode includes in
    // its own answer.
    g_arrowCalls.push_back({kind, tip, angle});
    const CObjectPtr<CLineShape> head(new CLineShape);
    head->SetLineColor(lineColor);
    target.Add(head.Get());
    return 1;
}

class PolygonShapeExplodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_arrowCalls.clear();
        SetArrowExplodeFunction(&RecordArrowExplode);
    }
    void TearDown() override { SetArrowExplodeFunction(m_savedHook); }
    // Set when the fixture is constructed, which is before SetUp installs the recorder. Saving it
    // any later would keep the recorder itself, and TearDown would restore the wrong function.
    ArrowExplodeFunction m_savedHook = GetArrowExplodeFunction();
};

// Three vertices give 2 edges open and 3 closed, and each converted head adds 1 shape. Open into
// lines is therefore 2 + 2 = 4, and open kept whole is 1 polygon + 2 heads = 3. Once its heads are
// converted the kept polygon has start kind 0, so they are not drawn twice. The closed one kept
// whole retains kind 1, because nothing was converted.
TEST_F(PolygonShapeExplodeTest, LinesOrOneClosedPolygonWithArrowheadsConverted) {
    struct Case {
        const char* name;
        int loop;
        int flags;
        int answer;
        int lines;
        int polygons;
        int firstStartKind;
        size_t heads;
    };
    // Each head converted adds one line here; a closed shape has no heads.
    const Case cases[] = {
        {"open into lines", 0, 0, 2 + 2, 2 + 2, 0, 0, 2},
        {"open, heads kept", 0, kExplodeKeepArrows, 2, 2, 0, 1, 0},
        {"open kept whole", 0, kExplodeKeepPolygons, 1 + 2, 2, 1, 0, 2},
        {"closed into lines", 1, 0, 3, 3, 0, 0, 0},
        {"closed kept whole", 1, kExplodeKeepPolygons, 1, 0, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp empties the list once per test, but here every row needs its own count.
        g_arrowCalls.clear();
        const CObjectPtr<CPolygonShape> polygon = MakePolygon({{0, 0}, {10, 0}, {10, 10}}, c.loop);
        polygon->SetLineColor(kRedValue);
        polygon->SetStartArrowType(1);
        polygon->SetEndArrowType(3);
        const CObjectPtr<CFaceColor> face(new CFaceColor(uint32_t{0x00FF00}));
        polygon->SetFaceColor(face.Get());
        CShapeArray target;
        EXPECT_EQ(polygon->Explode(nullptr, target, c.flags), c.answer);
        ASSERT_EQ(target.GetCount(), c.answer);
        int lines = 0;
        int polygons = 0;
        for (int i = 0; i < target.GetCount(); ++i) {
            CCadShape* shape = nullptr;
            target.GetAt(i, shape);
            int color = 0;
            shape->GetLineColor(color);
            EXPECT_EQ(color, kRedValue);
            lines += shape->GetTypeId() == kTypeLine;
            polygons += shape->GetTypeId() == kTypePolygon;
            CFaceColor* fill = nullptr;
            // Lines must not inherit the polygon's fill; the kept polygon is left out of this
            // check.
            if (shape->GetTypeId() == kTypeLine) {
                EXPECT_EQ(shape->GetFaceColor(fill), 0);
            }
        }
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(polygons, c.polygons);
        // Edges or the kept polygon come before the converted heads, so index 0 is the shape that
        // would carry the start arrow.
        CCadShape* first = nullptr;
        target.GetAt(0, first);
        EXPECT_EQ(ArrowKind(*first, true), c.firstStartKind);
        ASSERT_EQ(g_arrowCalls.size(), c.heads);
        if (c.heads) {
            // Each head points from its tip along the first or last edge.
            EXPECT_EQ(g_arrowCalls[0].kind, 1);
            EXPECT_TRUE(g_arrowCalls[0].tip == CFloatPoint(0, 0));
            EXPECT_NEAR(g_arrowCalls[0].angle, 0, 1e-12);
            EXPECT_EQ(g_arrowCalls[1].kind, 3);
            EXPECT_TRUE(g_arrowCalls[1].tip == CFloatPoint(10, 10));
            // The last edge runs up from (10, 0) to (10, 10). Seen from the tip it goes straight
            // down, which is 270 degrees, given as 1.5 pi and not as -pi / 2.
            EXPECT_NEAR(g_arrowCalls[1].angle, 1.5 * std::numbers::pi, 1e-12);
        }
    }
    CShapeArray target;
    // A single vertex has no edges: the answer is 0 and the target stays empty.
    EXPECT_EQ(MakePolygon({{1, 1}}, 0)->Explode(nullptr, target, 0), 0);
    EXPECT_EQ(target.GetCount(), 0);
}

// 10 pixels per mm; paper y = 20 mm is pixel row 0.
class PolygonDrawingTest : public ::testing::Test {
protected:
    // Paper y grows upwards and pixel rows downwards, hence the subtraction: the paper point (10,
    // 4) is pixel (100, 160).
    static QPoint Pixel(const CFloatPoint& paper) {
        return {int(paper.x * 10), int((20 - paper.y) * 10)};
    }

    // The triangle (2, 2), (12, 2), (12, 12): its closing edge is the diagonal.
    static CObjectPtr<CPolygonShape> Triangle(int loop, bool filled) {
        CObjectPtr<CPolygonShape> polygon = MakePolygon({{2, 2}, {12, 2}, {12, 12}}, loop);
        const CObjectPtr<CFaceColor> face(new CFaceColor(uint32_t{kRedValue}));
        if (filled)
            polygon->SetFaceColor(face.Get());
        // A filled head at the start, 1 mm: it reaches 3.16 mm along the first edge.
        polygon->SetStartArrowType(2);
        polygon->SetStartArrowSize(1);
        return polygon;
    }

    // Draws on a new white image of 200 by 200 pixels, which is 20 by 20 mm at this scale, so no
    // drawing shows through from an earlier call.
    QImage Draw(const CCadShape& shape, DrawMode mode = DrawMode::Normal) {
        QImage image = WhiteImage(200, 200);
        plat::Dc dc(image);
        shape.Draw(m_proxy, dc, mode);
        return image;
    }

    // These numbers must agree with Pixel, which repeats the same mapping by hand.
    TestProxy m_proxy{10, 20};
    const QPoint m_inside = Pixel({10, 4});
    const QPoint m_diagonal = Pixel({7, 7});
    // Lies beyond the start head, which ends at about 2 + 3.16 = 5.16, so black here comes from
    // the edge itself.
    const QPoint m_bottomEdge = Pixel({8, 2});
    // Inside the start head, on the side of the first edge away from the triangle.
    const QPoint m_inArrowhead = Pixel({4, 1.8});
};

// The closing edge is what tells the two apart: the diagonal is black when closed and stays white
// when open. The start head is set in both cases but is drawn only for the open one.
TEST_F(PolygonDrawingTest, ClosedFilledAgainstOpen) {
    const QImage closed = Draw(*Triangle(1, true));
    EXPECT_EQ(PixelAt(closed, m_inside), kRed);
    EXPECT_EQ(PixelAt(closed, m_diagonal), kBlack);
    EXPECT_EQ(PixelAt(closed, m_bottomEdge), kBlack);
    EXPECT_EQ(PixelAt(closed, m_inArrowhead), kWhite) << "a closed polygon draws no arrowheads";

    const QImage open = Draw(*Triangle(0, false));
    EXPECT_EQ(PixelAt(open, m_inside), kWhite);
    EXPECT_EQ(PixelAt(open, m_diagonal), kWhite);
    EXPECT_EQ(PixelAt(open, m_bottomEdge), kBlack);
    EXPECT_EQ(PixelAt(open, m_inArrowhead), kBlack);
}

TEST_F(PolygonDrawingTest, AFillCoversTheInsideByItsFillRule) {
    // A five-pointed star drawn in one stroke about (10, 10): its middle is enclosed twice.
    Points star;
    // Steps of 144 degrees, starting at the top point (10, 16). Five of them make 720 degrees, two
    // full turns, so the middle is wound around twice.
    for (int i = 0; i < 5; ++i)
        star.push_back(CFloatPoint(10, 10) +
                       CFloatPoint(0, 6).GetRotated(4 * std::numbers::pi * i / 5));
    // Both ends are the same red, so a covered pixel is red wherever it lies along the gradation.
    FaceColorRecord redGradation;
    redGradation.kind = kFaceKindGradation + GRADATION_LINEAR;
    redGradation.color = kRedValue;
    redGradation.endColor = kRedValue;
    struct Case {
        const char* name;
        CObjectPtr<CFaceColor> face;
        plat::COLORREF middle;
    };
    const Case cases[] = {
        // A solid colour fills by the device's alternate rule, leaving the middle out.
        {"solid", new CFaceColor(uint32_t{kRedValue}), kWhite},
        // A gradation is clipped to the polygon's winding region, which holds the middle.
        {"gradation", new CFaceColor(&redGradation, kGradationRecordSize), kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CObjectPtr<CPolygonShape> polygon = MakePolygon(star, 1);
        // Without an outline the pixels read below come from the fill alone.
        polygon->SetLineColor(int(kNoColorValue));
        polygon->SetFaceColor(c.face.Get());
        const QImage image = Draw(*polygon);
        EXPECT_EQ(PixelAt(image, Pixel({10, 10})), c.middle);
        EXPECT_EQ(PixelAt(image, Pixel({10, 15})), kRed) << "a point of the star";
        // Between two points, and beyond the star.
        EXPECT_EQ(PixelAt(image, Pixel({7.65, 13.24})), kWhite);
        // The place before is 4 mm from the middle at 126 degrees, halfway between the points at
        // 90 and 162, where the star reaches only about 2.3 mm. This one is 1 mm above the top
        // point.
        EXPECT_EQ(PixelAt(image, Pixel({10, 17})), kWhite);
    }
}

TEST_F(PolygonDrawingTest, GreyedDrawsTheOutlineOnlyAndNoColourDrawsOnlyTheFill) {
    // The triangle has a fill and a start head, so the white pixels below show that greyed drawing
    // leaves out both.
    const QImage greyed = Draw(*Triangle(0, true), DrawMode::Greyed);
    EXPECT_EQ(PixelAt(greyed, m_bottomEdge), CDispColorManager::GetGrayColor());
    EXPECT_EQ(PixelAt(greyed, m_inside), kWhite);
    EXPECT_EQ(PixelAt(greyed, m_inArrowhead), kWhite);

    // An open shape with a face colour is filled as if closed.
    const CObjectPtr<CPolygonShape> noLine = Triangle(0, true);
    // The head goes with the line colour: its kind is still set, yet the pixel inside it stays
    // white.
    noLine->SetLineColor(int(kNoColorValue));
    const QImage fillOnly = Draw(*noLine);
    EXPECT_EQ(PixelAt(fillOnly, m_inside), kRed);
    EXPECT_EQ(PixelAt(fillOnly, m_inArrowhead), kWhite);
}

// The first point lies 2 pixels below the bottom edge, outside the triangle, and is hit because
// the tolerance is 3. The same inside point is hit only when there is a fill.
TEST_F(PolygonDrawingTest, PixelHitTestOnEdgesAndInsideFills) {
    struct Case {
        const char* name;
        bool filled;
        QPoint at;
        int hit;
    };
    const Case cases[] = {
        {"on the edge", false, m_bottomEdge + QPoint(0, 2), 1},
        {"inside unfilled", false, m_inside, 0},
        {"inside filled", true, m_inside, 1},
        {"far outside", true, {190, 20}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Triangle(1, c.filled)->HitTestPixel(m_proxy, c.at.x(), c.at.y(), 3), c.hit);
    }
}

} // namespace
