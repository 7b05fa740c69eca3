/*
 * Combines two rings by cutting the edges of each where the other crosses or touches it, judging
 * each piece by its midpoint against the other ring, and joining the accepted pieces end to start
 * into closed rings. The pieces stay in ring order in two lists, and their state field carries the
 * result of one stage to the next. Splitting must come first, then the classing, then the marking
 * of shared edges that run opposite ways; the final walk uses up the states as it goes.
 */
#include "BooleanRings.h"

#include "PluginGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// Where a segment of one ring lies against the other ring.
enum SegmentState : int {
    // Accepted in neither list mode: a piece already walked over, or one taken out of the result
    // beforehand.
    kUsed = -1,
    kOutside = 0,
    kInside = 1,
    kOnEdge = 2,     // inside, on an edge of the other ring
    kSharedBack = 3, // on an edge that the other ring runs the opposite way
};

// A directed piece of a ring's edge. Its neighbour in the list is the next piece along the ring,
// which FollowChain relies on when it steps by index.
struct BooleanSegment {
    CFloatPoint start;
    CFloatPoint end;
    int state = kOutside;
};
using SegmentList = std::vector<BooleanSegment>;

struct Box {
    double left, bottom, right, top;
};

Box BoxOf(const CFloatPoint& a, const CFloatPoint& b) {
    // Widened by the tolerance on each side, so that Apart does not rule out edges that merely
    // touch, or level and upright edges whose box would have no thickness.
    return {std::min(a.x, b.x) - kFloatTolerance, std::min(a.y, b.y) - kFloatTolerance,
            std::max(a.x, b.x) + kFloatTolerance, std::max(a.y, b.y) + kFloatTolerance};
}

bool Apart(const Box& a, const Box& b) {
    return a.right < b.left || b.right < a.left || a.top < b.bottom || b.top < a.bottom;
}

// The point C on the segment S-E, from S up to short of E, as a point of S-E; false when C
// is off it.
bool TouchingPoint(const CFloatPoint& s, const CFloatPoint& e, const CFloatPoint& c,
                   CFloatPoint& out) {
    const CFloatPoint edge = e - s;
    const double lengthSquared = DotProduct(edge, edge);
    if (lengthSquared == 0)
        return false;
    const double length = std::sqrt(lengthSquared);
    double cross = CrossProduct(c - s, edge);
    // Divided by the length, the cross product is the distance of C from the line through S and E,
    // which can be compared with the tolerance.
    if (!CC_FLOAT_EQ(length, 0))
        cross /= length;
    if (!CC_FLOAT_EQ(cross, 0))
        return false;
    // The share of the way from S to E. For S (0,0), E (10,0) and C (4,0) it is 40 / 100 = 0.4. A
    // corner at E is refused here because the next edge finds it at its own start, with t = 0.
    const double t = DotProduct(c - s, edge) / lengthSquared;
    if (!CC_FLOAT_GE(t, 0) || !(t < 1 - kFloatTolerance))
        return false;
    out = s + edge * t;
    return true;
}

// P's edges cut where Q's edges cross them or Q's corners touch them; true when any such
// point was found.
bool SplitRing(const std::vector<CFloatPoint>& p, const std::vector<CFloatPoint>& q,
               SegmentList& segments) {
    bool found = false;
    const size_t n = p.size();
    const size_t m = q.size();
    std::vector<Box> qBoxes(m);
    for (size_t j = 0; j < m; ++j)
        qBoxes[j] = BoxOf(q[(j + m - 1) % m], q[j]);
    std::vector<CFloatPoint> cuts;
    for (size_t i = 0; i < n; ++i) {
        // Edge i runs from point i - 1 to point i, so the list begins with the closing edge.
        // RingLocator counts differently: its edge i starts at point i.
        const CFloatPoint s = p[(i + n - 1) % n];
        const CFloatPoint e = p[i];
        const Box box = BoxOf(s, e);
        cuts.assign(1, s);
        for (size_t j = 0; j < m; ++j) {
            if (Apart(box, qBoxes[j]))
                continue;
            const CFloatPoint c = q[(j + m - 1) % m];
            const CFloatPoint d = q[j];
            CFloatPoint point;
            const int flags = CC_CrossLinePoint(&s, &e, &c, &d, &point);
            if ((flags & 0x1) && (flags & 0x8)) {
                cuts.push_back(point);
                found = true;
            } else if (TouchingPoint(s, e, c, point)) {
                cuts.push_back(point);
                found = true;
            }
        }
        cuts.push_back(e);
        // The cuts come in the order of Q's edges; sorted by distance from S they follow the edge,
        // so that neighbours bound one piece.
        SortByDistance(cuts, &s);
        for (size_t k = 1; k < cuts.size(); ++k) {
            const CFloatPoint gap = cuts[k] - cuts[k - 1];
            // A cut found twice, or one lying on S or E, would give a piece without length or
            // direction.
            if (!CC_FLOAT_EQ(gap.Length(), 0))
                segments.push_back({cuts[k - 1], cuts[k], kOutside});
        }
    }
    return found;
}

// Answers whether points lie inside a ring without walking every edge: the edges sit in a
// grid of cells, a point clear of every edge is decided by counting the edges that cross a
// ray to its right, and only a point near an edge is left to the host's test.
class RingLocator {
public:
    // Needs at least one point, and keeps a reference to the ring, which must outlive the locator.
    // CombineRings meets the first need: an empty ring gives no cuts, and it returns before
    // classing.
    explicit RingLocator(const std::vector<CFloatPoint>& ring) : m_ring(ring) {
        m_bounds = {ring[0].x, ring[0].y, ring[0].x, ring[0].y};
        for (const CFloatPoint& p : ring)
            m_bounds = {std::min(m_bounds.left, p.x), std::min(m_bounds.bottom, p.y),
                        std::max(m_bounds.right, p.x), std::max(m_bounds.top, p.y)};
        // About one cell per edge: a ring of 100 points gets 10 by 10 cells. The lower bound on
        // the cell size keeps a ring without width or height from causing a division by zero.
        m_side = std::max(1, static_cast<int>(std::sqrt(double(ring.size()))));
        m_cellWidth = std::max((m_bounds.right - m_bounds.left) / m_side, kNearMargin);
        m_cellHeight = std::max((m_bounds.top - m_bounds.bottom) / m_side, kNearMargin);
        m_cells.resize(size_t(m_side) * size_t(m_side));
        m_stamps.assign(ring.size(), 0);
        for (size_t i = 0; i < ring.size(); ++i) {
            // An edge is entered in every cell that its widened box meets, so all edges within
            // kNearMargin of a point are found in that point's own cell.
            const Box box = BoxOf(ring[i], ring[(i + 1) % ring.size()]);
            for (int row = Row(box.bottom - kNearMargin); row <= Row(box.top + kNearMargin); ++row)
                for (int column = Column(box.left - kNearMargin);
                     column <= Column(box.right + kNearMargin); ++column)
                    m_cells[size_t(row) * size_t(m_side) + size_t(column)].push_back(i);
        }
    }

    // 1 inside, 0 outside, -1 too near an edge to say.
    int Locate(const CFloatPoint& p) {
        if (p.x < m_bounds.left - kNearMargin || p.x > m_bounds.right + kNearMargin ||
            p.y < m_bounds.bottom - kNearMargin || p.y > m_bounds.top + kNearMargin)
            return 0;
        const int row = Row(p.y);
        const int column = Column(p.x);
        for (size_t i : Cell(row, column))
            if (DistanceToEdge(p, i) <= kNearMargin)
                return -1;
        // An edge may sit in several cells of the row. The stamp of the current query makes it
        // count once; counted twice, it would flip the answer back.
        ++m_stamp;
        bool inside = false;
        for (int c = column; c < m_side; ++c) {
            for (size_t i : Cell(row, c)) {
                if (m_stamps[i] == m_stamp)
                    continue;
                m_stamps[i] = m_stamp;
                const CFloatPoint& a = m_ring[i];
                const CFloatPoint& b = m_ring[(i + 1) % m_ring.size()];
                // Counts an edge when just one end is above the ray. With the ray at y = 5, an
                // edge from 0 to 5 is skipped and the next from 5 to 10 counts, so a corner on the
                // ray is one crossing. Level edges are skipped too, which keeps the division below
                // from having a zero divisor.
                if ((a.y > p.y) == (b.y > p.y))
                    continue;
                const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
                if (x > p.x)
                    inside = !inside;
            }
        }
        return inside ? 1 : 0;
    }

private:
    // Clear of every edge by this much, a point is inside or outside beyond any tolerance.
    static constexpr double kNearMargin = 100 * kFloatTolerance;

    int Row(double y) const {
        return std::clamp(static_cast<int>((y - m_bounds.bottom) / m_cellHeight), 0, m_side - 1);
    }
    int Column(double x) const {
        return std::clamp(static_cast<int>((x - m_bounds.left) / m_cellWidth), 0, m_side - 1);
    }
    const std::vector<size_t>& Cell(int row, int column) const {
        return m_cells[size_t(row) * size_t(m_side) + size_t(column)];
    }
    double DistanceToEdge(const CFloatPoint& p, size_t i) const {
        const CFloatPoint& a = m_ring[i];
        const CFloatPoint edge = m_ring[(i + 1) % m_ring.size()] - a;
        const double lengthSquared = DotProduct(edge, edge);
        // Clamped to the edge's ends, so beyond them the distance is to the nearer corner; an edge
        // of no length is measured from its single point.
        const double t =
            lengthSquared > 0 ? std::clamp(DotProduct(p - a, edge) / lengthSquared, 0.0, 1.0) : 0;
        return (p - (a + edge * t)).Length();
    }

    const std::vector<CFloatPoint>& m_ring;
    Box m_bounds{};
    int m_side = 1;
    double m_cellWidth = 1;
    double m_cellHeight = 1;
    std::vector<std::vector<size_t>> m_cells;
    std::vector<unsigned> m_stamps;
    unsigned m_stamp = 0;
};

// One midpoint can stand for the whole piece because SplitRing has cut at the crossings and
// touching corners. Pieces not found inside keep the kOutside they were made with.
void Classify(SegmentList& segments, const std::vector<CFloatPoint>& ring) {
    const int count = static_cast<int>(ring.size());
    RingLocator locator(ring);
    for (BooleanSegment& segment : segments) {
        const CFloatPoint middle = (segment.start + segment.end) * 0.5;
        const int located = locator.Locate(middle);
        if (located == 0)
            continue;
        if (located == 1) {
            segment.state = kInside;
            continue;
        }
        if (!CC_PtInPolygon(ring.data(), count, &middle))
            continue;
        segment.state = IsPointOnPolygonEdge(ring.data(), count, &middle) ? kOnEdge : kInside;
    }
}

// Needs both lists classed. For two squares side by side, the right edge of one runs up and the
// left edge of the other runs down; both become kSharedBack, which Accepts refuses, so a union has
// no wall between them.
void MarkSharedBackEdges(SegmentList& a, SegmentList& b) {
    for (BooleanSegment& first : a) {
        if (first.state != kOnEdge)
            continue;
        bool matched = false;
        for (BooleanSegment& second : b) {
            if (second.state == kOnEdge && second.end == first.start && second.start == first.end) {
                second.state = kSharedBack;
                matched = true;
            }
        }
        if (matched)
            first.state = kSharedBack;
    }
}

// List mode 0 takes the segments inside the other ring, mode 1 those outside; both take the
// shared edges that run the same way.
bool Accepts(int listMode, int state) {
    return listMode == 0 ? (state == kInside || state == kOnEdge)
                         : (state == kOutside || state == kOnEdge);
}

enum ChainAnswer { kSwitch = 0, kClosed = 1, kExhausted = 2 };

// Continues the open ring from its last point, or starts a new one at the first unused piece when
// points is empty. Each piece it reaches is used up, even a refused one, which ends the run with
// kSwitch. After a full lap it meets a used piece and stops the same way.
ChainAnswer FollowChain(SegmentList& list, std::vector<CFloatPoint>& points, int listMode) {
    size_t index = 0;
    if (!points.empty()) {
        const CFloatPoint last = points.back();
        const auto found = std::find_if(list.begin(), list.end(), [&](const BooleanSegment& s) {
            return Accepts(listMode, s.state) && s.start == last;
        });
        if (found == list.end())
            return kExhausted;
        index = static_cast<size_t>(found - list.begin());
    }
    while (index < list.size() && list[index].state == kUsed)
        ++index;
    if (index >= list.size())
        return kExhausted;
    for (;;) {
        BooleanSegment& segment = list[index];
        const int state = segment.state;
        segment.state = kUsed;
        if (!Accepts(listMode, state))
            return kSwitch;
        // Both ends are stored, so each joint appears twice until BuildResult removes the
        // duplicates.
        points.push_back(segment.start);
        points.push_back(segment.end);
        if (segment.end == points.front())
            return kClosed;
        index = (index + 1) % list.size();
    }
}

// For squares (0,0)-(2,2) and (1,1)-(3,3) under kBooleanAnd, refused pieces first send the walk
// back and forth. Then b gives (1,2)-(1,1)-(2,1), its next piece lies outside, and a goes on from
// (2,1) through (2,2) to (1,2), which closes the ring.
std::vector<std::vector<CFloatPoint>> BuildResult(SegmentList& a, SegmentList& b, int mode) {
    if (mode == kBooleanSub) {
        // The border of the second shape bounds the difference from the other side, so it must run
        // backwards to join the first ring's pieces end to start. The order is reversed along with
        // the ends, so that index + 1 is still the following piece.
        std::reverse(b.begin(), b.end());
        for (BooleanSegment& segment : b)
            std::swap(segment.start, segment.end);
        for (SegmentList* list : {&b, &a})
            for (BooleanSegment& segment : *list)
                if (segment.state == kOnEdge)
                    segment.state = kUsed;
    }
    const int modeA = mode == kBooleanAnd ? 0 : 1;
    const int modeB = mode == kBooleanOr ? 1 : 0;
    std::vector<std::vector<CFloatPoint>> rings;
    std::vector<CFloatPoint> points;
    bool onA = true;
    // Ends because every answer but kExhausted uses up at least one fresh piece, and the second
    // kExhausted stops the loop. A ring still open then is dropped.
    for (int exhausted = 0; exhausted < 2;) {
        switch (FollowChain(onA ? a : b, points, onA ? modeA : modeB)) {
        case kExhausted:
            ++exhausted;
            onA = !onA;
            break;
        case kSwitch:
            onA = !onA;
            break;
        case kClosed:
            RemoveDuplicatePoints(points);
            if (points.size() >= 3)
                rings.push_back(points);
            points.clear();
            break;
        }
    }
    return rings;
}

} // namespace

std::vector<std::vector<CFloatPoint>> CombineRings(const std::vector<CFloatPoint>& a,
                                                   const std::vector<CFloatPoint>& b, int mode) {
    SegmentList segmentsA;
    SegmentList segmentsB;
    const bool foundA = SplitRing(a, b, segmentsA);
    const bool foundB = SplitRing(b, a, segmentsB);
    if (!foundA && !foundB)
        return {};
    Classify(segmentsA, b);
    Classify(segmentsB, a);
    MarkSharedBackEdges(segmentsA, segmentsB);
    return BuildResult(segmentsA, segmentsB, mode);
}
