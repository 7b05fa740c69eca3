// Curves of DXF files as other programs write them: polylines whose vertices carry bulges come
// in following their arcs within a hundredth of a millimetre, and an arc comes in as a whole
// circle only when its ends are a whole number of turns apart.

#include "DxfTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<int, std::string>>;

constexpr double kWithin = 0.01;       // mm on paper: how close the polygon follows the arcs
constexpr double kOnOutline = 1e-6;    // mm: a vertex lies on the outline
constexpr int kSamplesPerPiece = 2000; // points of each piece checked against the polygon

// A piece of the outline a polyline draws: a straight segment, or an arc about a centre from
// a start angle through a signed sweep (degrees, positive counter-clockwise).
struct Piece {
    CFloatPoint from;
    CFloatPoint to;
    bool arc = false;
    CFloatPoint centre;
    double radius = 0;
    double start = 0;
    double sweep = 0;

    CFloatPoint At(double t) const {
        if (!arc)
            return from + (to - from) * t;
        const double angle = (start + sweep * t) * std::numbers::pi / 180;
        return centre + CFloatPoint(radius * std::cos(angle), radius * std::sin(angle));
    }
};

Piece Straight(CFloatPoint from, CFloatPoint to) {
    return {from, to};
}

Piece Arc(CFloatPoint centre, double radius, double start, double sweep) {
    Piece piece{{}, {}, true, centre, radius, start, sweep};
    piece.from = piece.At(0);
    piece.to = piece.At(1);
    return piece;
}

double DistanceToSegment(CFloatPoint p, CFloatPoint a, CFloatPoint b) {
    const CFloatPoint ab = b - a;
    const double length2 = ab.x * ab.x + ab.y * ab.y;
    double t = length2 > 0 ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return (p - (a + ab * t)).Length();
}

double DistanceToPiece(CFloatPoint p, const Piece& piece) {
    if (!piece.arc)
        return DistanceToSegment(p, piece.from, piece.to);
    // Within the sweep, the distance to the circle; outside it, to the nearer end.
    double along = ((p - piece.centre).GetAngle() * 180 / std::numbers::pi - piece.start) *
                   (piece.sweep < 0 ? -1 : 1);
    along = std::fmod(std::fmod(along, 360) + 360, 360);
    if (along <= std::abs(piece.sweep) + 1e-9)
        return std::abs((p - piece.centre).Length() - piece.radius);
    return std::min((p - piece.from).Length(), (p - piece.to).Length());
}

std::vector<CFloatPoint> Vertices(CCadObject* polygon) {
    std::vector<CFloatPoint> points(
        static_cast<size_t>(CC_ObjectParametersInfo(polygon, OBJPI_VERTEX_COUNT, nullptr, 0)));
    for (size_t i = 0; i < points.size(); ++i)
        CC_ObjectParametersInfo(polygon, OBJPI_GET_VERTEX, &points[i], static_cast<intptr_t>(i));
    return points;
}

// The polygon follows the outline: each vertex lies on it, and each point of it lies within
// kWithin of the polygon's edges. Its first vertex is the first piece's start.
void ExpectFollows(CCadObject* polygon, const std::vector<Piece>& outline, bool closed) {
    ASSERT_TRUE(polygon);
    EXPECT_EQ(CC_ObjectParametersInfo(polygon, OBJPI_GET_CLOSED, nullptr, 0) != 0, closed);
    const std::vector<CFloatPoint> vertices = Vertices(polygon);
    ASSERT_GE(vertices.size(), 2u);
    EXPECT_LT((vertices.front() - outline.front().from).Length(), kOnOutline);
    for (const CFloatPoint& vertex : vertices) {
        double nearest = HUGE_VAL;
        for (const Piece& piece : outline)
            nearest = std::min(nearest, DistanceToPiece(vertex, piece));
        EXPECT_LT(nearest, kOnOutline) << "vertex (" << vertex.x << " " << vertex.y << ")";
    }
    const size_t edges = closed ? vertices.size() : vertices.size() - 1;
    double farthest = 0;
    for (const Piece& piece : outline) {
        for (int i = 0; i <= kSamplesPerPiece; ++i) {
            const CFloatPoint p = piece.At(static_cast<double>(i) / kSamplesPerPiece);
            double nearest = HUGE_VAL;
            for (size_t e = 0; e < edges; ++e)
                nearest = std::min(nearest, DistanceToSegment(p, vertices[e],
                                                              vertices[(e + 1) % vertices.size()]));
            farthest = std::max(farthest, nearest);
        }
    }
    EXPECT_LE(farthest, kWithin);
}

// A real as other programs write it, with all its digits.
std::string Real(double value) {
    std::ostringstream text;
    text << std::setprecision(17) << value;
    return text.str();
}

struct Vertex {
    double x;
    double y;
    double bulge;
};

// An LWPOLYLINE as other programs write it: the count, then each vertex's point with its bulge.
std::string LwPolyline(const std::vector<Vertex>& vertices, bool closed) {
    Pairs pairs = {{0, "LWPOLYLINE"},
                   {8, "A"},
                   {90, std::to_string(vertices.size())},
                   {70, closed ? "1" : "0"}};
    for (const Vertex& v : vertices) {
        pairs.insert(pairs.end(), {{10, std::to_string(v.x)}, {20, std::to_string(v.y)}});
        if (v.bulge != 0)
            pairs.push_back({42, Real(v.bulge)});
    }
    return DxfEntities(pairs);
}

// A POLYLINE with its VERTEX records and SEQEND, as release 12 writes it.
std::string Polyline(const std::vector<Vertex>& vertices, bool closed) {
    Pairs pairs = {{0, "POLYLINE"}, {8, "A"},  {66, "1"},
                   {10, "0"},       {20, "0"}, {70, closed ? "1" : "0"}};
    for (const Vertex& v : vertices) {
        pairs.insert(
            pairs.end(),
            {{0, "VERTEX"}, {8, "A"}, {10, std::to_string(v.x)}, {20, std::to_string(v.y)}});
        if (v.bulge != 0)
            pairs.push_back({42, Real(v.bulge)});
    }
    pairs.insert(pairs.end(), {{0, "SEQEND"}, {8, "A"}});
    return DxfEntities(pairs);
}

CCadObject* FirstShape() {
    return Handle(CC_DocumentParametersInfo(
        DOCPI_GET_FIRST_SHAPE, Handle(CC_DocumentParametersInfo(DOCPI_GET_LAYER, nullptr, 0)), 0));
}

TEST_F(DxfTest, BulgedPolylinesFollowTheirArcs) {
    const double quarterBulge = std::tan(std::numbers::pi / 8); // a quarter turn
    const struct {
        const char* name;
        std::vector<Vertex> vertices;
        bool closed;
        std::vector<Piece> outline;
    } cases[] = {
        {"open, a half circle counter-clockwise",
         {{0, 0, 1}, {100, 0, 0}},
         false,
         {Arc({50, 0}, 50, 180, 180)}},
        {"open, a half circle clockwise",
         {{0, 0, -1}, {100, 0, 0}},
         false,
         {Arc({50, 0}, 50, 180, -180)}},
        {"open, a line then a quarter arc",
         {{0, 0, 0}, {100, 0, quarterBulge}, {150, 50, 0}},
         false,
         {Straight({0, 0}, {100, 0}), Arc({100, 50}, 50, -90, 90)}},
        {"closed, the closing segment bulged",
         {{0, 0, 0}, {100, 0, 0}, {100, 100, -quarterBulge}},
         true,
         {Straight({0, 0}, {100, 0}), Straight({100, 0}, {100, 100}), Arc({0, 100}, 100, 0, -90)}},
        {"closed, a slot of two half circles on 100 x 50",
         {{0, 0, 0}, {100, 0, 1}, {100, 50, 0}, {0, 50, 1}},
         true,
         {Straight({0, 0}, {100, 0}), Arc({100, 25}, 25, -90, 180), Straight({100, 50}, {0, 50}),
          Arc({0, 25}, 25, 90, 180)}},
        {"closed, the slot's ends bulged inwards",
         {{0, 0, 0}, {100, 0, -1}, {100, 50, 0}, {0, 50, -1}},
         true,
         {Straight({0, 0}, {100, 0}), Arc({100, 25}, 25, -90, -180), Straight({100, 50}, {0, 50}),
          Arc({0, 25}, 25, 90, -180)}},
        // Its sagitta is 5: the circle of radius 25002.5 about a centre 24997.5 above the chord.
        {"a flat bulge of a large arc",
         {{0, 0, 0.01}, {1000, 0, 0}},
         false,
         {Arc({500, 24997.5}, 25002.5, -90 - 2 * std::atan(0.01) * 180 / std::numbers::pi,
              4 * std::atan(0.01) * 180 / std::numbers::pi)}},
    };
    for (const auto& c : cases) {
        for (const bool lightweight : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (lightweight ? " (LWPOLYLINE)" : " (POLYLINE)"));
            ASSERT_EQ(ImportText(lightweight ? LwPolyline(c.vertices, c.closed)
                                             : Polyline(c.vertices, c.closed)),
                      1);
            ExpectFollows(FirstShape(), c.outline, c.closed);
        }
    }
    EXPECT_TRUE(m_failures.empty());
    EXPECT_TRUE(m_leftOut.empty());
}

// Straight polylines keep their vertices as they are.
TEST_F(DxfTest, PolylinesWithoutBulgesKeepTheirVertices) {
    ASSERT_EQ(ImportText(LwPolyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, true)), 1);
    EXPECT_EQ(Vertices(FirstShape()), (std::vector<CFloatPoint>{{0, 0}, {10, 0}, {10, 10}}));
}

// An ARC comes in as a whole circle only when its ends are a whole number of turns apart; ends
// however close come in as the small arc between them.
TEST_F(DxfTest, ArcIsAWholeCircleOnlyWhenItsEndsAreWholeTurnsApart) {
    const struct {
        const char* start;
        const char* end;
        intptr_t type;
    } cases[] = {
        {"0", "1e-09", kTypeArc},         {"0", "2e-09", kTypeArc},
        {"0", "5e-05", kTypeArc},         {"359.9999999999", "0", kTypeArc},
        {"0", "360.000000001", kTypeArc}, {"0", "360", kTypeCircle},
        {"30", "390", kTypeCircle},       {"10.3", "370.3", kTypeCircle},
        {"-90", "630", kTypeCircle},      {"45", "45", kTypeArc},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " to " + c.end);
        ASSERT_EQ(ImportText(DxfEntities({{0, "ARC"},
                                          {8, "0"},
                                          {10, "50"},
                                          {20, "50"},
                                          {40, "20"},
                                          {50, c.start},
                                          {51, c.end}})),
                  1);
        EXPECT_EQ(CC_ObjectParametersInfo(FirstShape(), OBJPI_GET_TYPE, nullptr, 0), c.type);
    }
}

} // namespace
