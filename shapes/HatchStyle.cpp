#include "shapes/HatchStyle.h"

#include "core/Arrays.h"
#include "core/CrossPoint.h"
#include "core/Geometry.h"
#include "core/ObjectCopy.h"
#include "platform/Dc.h"
#include "shapes/GroupShape.h"
#include "shapes/LineShape.h"
#include "shapes/PolygonShape.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <numbers>
#include <optional>
#include <utility>

namespace {

constexpr double kPi = std::numbers::pi;
// The crossing flags that put a crossing on the boundary shape; the hatch line itself counts
// as unbounded, so its own flags are not looked at.
constexpr uint32_t kOnBoundaryFlags = kCrossInsideSecond | kCrossAtSecondStart | kCrossAtSecondEnd;
// At most this many hatch lines per sweep, tiles per row and rows: a pitch that is tiny for
// the region would otherwise stall the program. (Steps between a distant origin and the
// region are passed over, not counted.)
constexpr long long kMaxSweepSteps = 1'000'000;
// Beyond this many groups between the origin and the region, lines one pitch apart no
// longer have distinct positions in doubles: such a sweep generates nothing.
constexpr double kMaxSkippedGroups = 1e15;
// Progress range of one brick joint sweep.
constexpr int kProgressUpper = 100;

// Sample geometry in device pixels.
constexpr int kSampleLineGap = 3;
constexpr int kSampleGroupGap = 8;
constexpr int kSampleGroupStart = 11;
constexpr int kBrickCell = 8;
constexpr int kBrickOffset = 4;

HatchingProgress g_progress;

CFloatPoint UnitAt(double angle) {
    return {std::cos(angle), std::sin(angle)};
}

// A piece no longer than the tolerance is left out: it is where a hatch line only touches
// the boundary (a tangent to a circle or an arc, a line through a corner), not a line.
void AddLine(CGroupShape& group, const CFloatPoint& from, const CFloatPoint& to) {
    if (FloatEq((to - from).Length(), 0))
        return;
    const CObjectPtr<CLineShape> line(new CLineShape);
    line->SetPoint(0, from);
    line->SetPoint(1, to);
    group.AddChild(line.Get());
}

bool HasShapes(const CShapeArray* shapes) {
    return shapes && shapes->GetCount() > 0;
}

// Calls back each inside span (pairs of crossings) of the line through point at angle.
template <class SpanFn>
void ForEachSpan(const CShapeArray* boundary, const CFloatPoint& point, double angle,
                 std::vector<CFloatPoint>& crossings, SpanFn&& onSpan) {
    HatchLineCrossings(boundary, &point, angle, crossings);
    for (size_t i = 0; i + 1 < crossings.size(); i += 2)
        onSpan(crossings[i], crossings[i + 1]);
    crossings.clear();
}

// The point of the line through point at angle nearest to target. Crossings worked out
// through it are as exact for a line given by a distant point as for one given next to the
// region.
CFloatPoint PointOfLineNear(const CFloatPoint& point, double angle, const CFloatPoint& target) {
    const CFloatPoint direction = UnitAt(angle);
    return point + direction * DotProduct(target - point, direction);
}

// The index of the first of the steps k = 0, 1, ... (step k lying k stepLength farther out
// than step 0) that may reach an area whose near edge lies nearEdge beyond step 0: the steps
// before it fall short of the area, so that a sweep from a distant origin starts next to it.
// Empty when the area lies so far away that steps no longer have distinct positions in
// doubles.
std::optional<long long> FirstStepNear(double nearEdge, double stepLength) {
    const double skipped = std::floor(nearEdge / stepLength) - 1;
    if (skipped > kMaxSkippedGroups)
        return std::nullopt;
    return skipped > 0 ? static_cast<long long>(skipped) : 0;
}

// Lines at the offsets i pitch + j secondPitch (j below linesPerGroup) from the origin across
// the angle (degrees), over the box, each clipped to its spans.
void SweepLines(CGroupShape& group, const CShapeArray* boundary, const CFloatRect& box,
                const CFloatPoint& origin, double angle, double pitch, double secondPitch,
                int linesPerGroup) {
    const double theta = DegToRad(angle);
    CFloatRect rotated = box;
    rotated.RotateAbout(origin, -theta);
    const CFloatPoint normal = UnitAt(theta + kPi / 2);
    const CFloatPoint groupStep = normal * pitch;
    const CFloatPoint lineStep = normal * secondPitch;
    std::vector<CFloatPoint> crossings;
    const CFloatPoint centre = box.CenterPoint();
    const auto spansOf = [&](const CFloatPoint& q) {
        ForEachSpan(boundary, PointOfLineNear(q, theta, centre), theta, crossings,
                    [&](const CFloatPoint& a, const CFloatPoint& b) { AddLine(group, a, b); });
    };

    // Each position is worked out from the origin and its offset, so that the distance
    // grows with every line even where a step is too small to move a far position. A sweep
    // stops at the first line farther from the origin than its limit. Lines nearer to the
    // origin than the box's near edge cannot meet the boundary: whole groups of them are
    // passed over, so that a distant origin costs no empty lines.
    const int perGroup = std::max(linesPerGroup, 1);
    const double groupReach = (perGroup - 1) * std::abs(secondPitch);
    const auto sweep = [&](long long direction, double nearEdge, double limit) {
        const std::optional<long long> first = FirstStepNear(nearEdge - groupReach, pitch);
        if (!first)
            return;
        long long lines = 0;
        for (long long k = *first;; ++k) {
            const long long g = direction > 0 ? k : -1 - k;
            for (int j = 0; j < perGroup; ++j) {
                // Upwards a group's lines run outwards from its first; downwards from its last.
                const int line = direction > 0 ? j : perGroup - 1 - j;
                const CFloatPoint offset =
                    groupStep * static_cast<double>(g) + lineStep * static_cast<double>(line);
                if (!(offset.Length() <= limit) || ++lines > kMaxSweepSteps)
                    return;
                spansOf(origin + offset);
            }
        }
    };
    sweep(1, rotated.bottom - origin.y, rotated.top - origin.y);
    sweep(-1, origin.y - rotated.top, origin.y - rotated.bottom);
}

// Destroys an empty group and answers null; otherwise hands the group to the caller.
CGroupShape* GroupOrNull(std::unique_ptr<CGroupShape> group) {
    if (group->GetChildArray()->GetCount() == 0)
        return nullptr;
    return group.release();
}

// The joint pieces of one span: along the joint line the lattice points S + j p cut it into
// course segments, segment j drawn when parity + j is even; each drawn segment contributes
// its part within the span.
void AddJointPieces(CGroupShape& group, CFloatPoint p1, CFloatPoint p2, const CFloatPoint& start,
                    const CFloatPoint& course, long long parity) {
    if (DotProduct(p2 - p1, course) < 0)
        std::swap(p1, p2);
    const double courseLength2 = DotProduct(course, course);
    const double courseLength = std::sqrt(courseLength2);
    // Lattice coordinate along the joint line, snapped to a lattice point within the tolerance
    // so that a span ending on a course gives no sliver.
    const auto latticeOf = [&](const CFloatPoint& x) {
        const double t = DotProduct(x - start, course) / courseLength2;
        const double whole = std::round(t);
        return FloatEq(t * courseLength, whole * courseLength) ? whole : t;
    };
    const double t1 = latticeOf(p1);
    const double t2 = latticeOf(p2);
    const auto drawn = [&](long long j) { return ((parity + j) & 1) == 0; };
    const auto lattice = [&](long long j) { return start + course * static_cast<double>(j); };
    const auto addPiece = [&](const CFloatPoint& a, const CFloatPoint& b) {
        if (!(a == b))
            AddLine(group, a, b);
    };
    const double first = std::ceil(t1);
    if (!(first <= t2)) {
        if (drawn(static_cast<long long>(std::floor(t1))))
            addPiece(p1, p2);
        return;
    }
    const auto startIndex = static_cast<long long>(first);
    long long j = startIndex;
    for (; static_cast<double>(j + 1) <= t2; ++j)
        if (drawn(j))
            addPiece(lattice(j), lattice(j + 1));
    if (drawn(j) && static_cast<double>(j) < t2)
        addPiece(lattice(j), p2);
    if (drawn(startIndex - 1) && t1 < static_cast<double>(startIndex))
        addPiece(lattice(startIndex), p1);
}

// One sweep of joint lines from sweepStart by step; nearEdge and limit are the distances of
// the region's near and far edges from the origin along the step, centre the middle of the
// region. Joint lines short of the near edge are passed over, keeping their count for the
// parity, so that a distant origin costs no empty lines.
void SweepJoints(CGroupShape& group, const CShapeArray* boundary, const CFloatPoint& origin,
                 const CFloatPoint& sweepStart, const CFloatPoint& step, const CFloatPoint& course,
                 double jointAngle, double nearEdge, double limit, const CFloatPoint& centre) {
    const CFloatPoint firstOffset = sweepStart - origin;
    const double stepLength = step.Length();
    const std::optional<long long> first =
        FirstStepNear(nearEdge - DotProduct(firstOffset, step) / stepLength, stepLength);
    if (!first)
        return;
    if (g_progress.begin)
        g_progress.begin(0, kProgressUpper, 1);
    std::vector<CFloatPoint> crossings;
    for (long long k = *first; k < *first + kMaxSweepSteps; ++k) {
        const CFloatPoint offset = firstOffset + step * static_cast<double>(k);
        if (!(offset.Length() <= limit))
            break;
        const CFloatPoint s = origin + offset;
        if (g_progress.step)
            g_progress.step();
        ForEachSpan(boundary, PointOfLineNear(s, jointAngle, centre), jointAngle, crossings,
                    [&](const CFloatPoint& a, const CFloatPoint& b) {
                        AddJointPieces(group, a, b, s, course, k);
                    });
    }
    if (g_progress.end)
        g_progress.end();
}

// Saves the device context and clips it to the sample rectangle for the life of the guard.
class SampleClip {
public:
    SampleClip(plat::Dc& dc, const plat::PixelRect& rect) : m_dc(dc), m_saved(dc.SaveDC()) {
        dc.IntersectClipRect(rect);
    }
    ~SampleClip() { m_dc.RestoreDC(m_saved); }
    SampleClip(const SampleClip&) = delete;
    SampleClip& operator=(const SampleClip&) = delete;

private:
    plat::Dc& m_dc;
    int m_saved;
};

int ToPixel(double value) {
    return static_cast<int>(value + 0.5);
}

// --- Pattern hatching -------------------------------------------------------------------------

using Piece = std::pair<CFloatPoint, CFloatPoint>;

// The part of the edge h-s inside the span c-f (oriented along the edge), if any.
std::optional<Piece> ClipEdgeToSpan(const CFloatPoint& h, const CFloatPoint& s, CFloatPoint c,
                                    CFloatPoint f) {
    if (DotProduct(f - c, s - h) < 0)
        std::swap(c, f);
    const CFloatPoint span = f - c;
    const double length2 = DotProduct(span, span);
    if (FloatEq(length2, 0))
        return std::nullopt;
    const double th = DotProduct(h - c, span) / length2;
    const double ts = DotProduct(s - c, span) / length2;
    if (FloatGe(th, 0) && FloatLe(th, 1) && FloatGe(ts, 0) && FloatLe(ts, 1))
        return Piece{h, s};
    if (FloatGe(th, 0) && FloatLe(th, 1) && FloatGe(ts, 1))
        return Piece{h, f};
    if (FloatLe(th, 0) && FloatLe(ts, 1) && FloatGe(ts, 0))
        return Piece{c, s};
    if (FloatLe(th, 0) && FloatGe(ts, 1))
        return Piece{c, f};
    return std::nullopt;
}

void AddChain(CGroupShape& group, std::deque<CFloatPoint>& chain, bool closed) {
    if (chain.size() < 2)
        return;
    if (chain.size() == 2) {
        AddLine(group, chain.front(), chain.back());
        return;
    }
    const CObjectPtr<CPolygonShape> polygon(new CPolygonShape);
    polygon->SetLoop(closed ? 1 : 0);
    for (const CFloatPoint& point : chain)
        polygon->AddVertex(point);
    group.AddChild(polygon.Get());
}

// Joins pieces that meet end to end into polylines, starting each chain with the last piece
// left; a chain whose ends meet is closed.
void ChainPieces(CGroupShape& group, std::vector<Piece>& pieces) {
    while (!pieces.empty()) {
        std::deque<CFloatPoint> chain{pieces.back().second, pieces.back().first};
        pieces.pop_back();
        for (bool joined = true; joined;) {
            joined = false;
            for (auto it = pieces.begin(); it != pieces.end(); ++it) {
                const auto [a, b] = *it;
                if (a == chain.front())
                    chain.push_front(b);
                else if (a == chain.back())
                    chain.push_back(b);
                else if (b == chain.front())
                    chain.push_front(a);
                else if (b == chain.back())
                    chain.push_back(a);
                else
                    continue;
                pieces.erase(it);
                joined = true;
                break;
            }
        }
        bool closed = false;
        if (chain.size() >= 2 && chain.front() == chain.back()) {
            chain.pop_back();
            closed = true;
        }
        AddChain(group, chain, closed);
    }
}

// One tile: each working pattern shape moved by offset, its edges clipped to the region.
void PlaceTile(CGroupShape& group, const CShapeArray* boundary, const CShapeArray& working,
               const CFloatPoint& offset) {
    std::vector<CFloatPoint> crossings;
    std::vector<Piece> pieces;
    for (int i = 0; i < working.GetCount(); ++i) {
        CCadShape* shape = nullptr;
        if (!working.GetAt(i, shape) || !shape)
            continue;
        const CObjectPtr<CCadShape> moved = CopyOf(*shape);
        if (!moved)
            continue;
        moved->Move(offset);
        const CObjectPtr<CVertexArray> vertices(moved->GetVertexArray());
        if (!vertices)
            continue;
        pieces.clear();
        CFloatPoint h;
        for (int v = 0; v + 1 < vertices->GetCount(); ++v) {
            CFloatPoint s;
            vertices->GetAt(v, h);
            vertices->GetAt(v + 1, s);
            if (h == s)
                continue;
            ForEachSpan(boundary, h, (s - h).GetAngle(), crossings,
                        [&](const CFloatPoint& c, const CFloatPoint& f) {
                            if (auto piece = ClipEdgeToSpan(h, s, c, f))
                                pieces.push_back(*piece);
                        });
        }
        ChainPieces(group, pieces);
    }
}

} // namespace

// --- Styles -----------------------------------------------------------------------------------

CHatchingStyle::CHatchingStyle(std::string name) : CShapeStyle(std::move(name)) {}

int CHatchingStyle::GetDataSize() const {
    return 0;
}

void* CHatchingStyle::GetDataPtr() {
    return nullptr;
}

CCadObject* CHatchingStyle::CreateNew(int, const void*) const {
    return nullptr;
}

CCadObject* CHatchingStyle::Clone() const {
    return nullptr;
}

int CHatchingStyle::SetData(int, const void*) {
    return 0;
}

int CHatchingStyle::GetData(int, void*) {
    return 0;
}

CSimpleHatchingStyle::CSimpleHatchingStyle(std::string name, int linesPerGroup, int crossed)
    : CHatchingStyle(std::move(name)), m_linesPerGroup(linesPerGroup), m_crossed(crossed) {}

CGroupShape* CSimpleHatchingStyle::CreateHatching(CCadDocument* document,
                                                  const CShapeArray* boundary,
                                                  const CFloatPoint* origin, double angle,
                                                  double pitch, double secondPitch) const {
    if (FloatLe(pitch, 0) || (m_linesPerGroup > 1 && FloatLe(secondPitch, 0)))
        return nullptr;
    auto group = std::make_unique<CGroupShape>();
    CreateSimpleHatching(document, group.get(), boundary, origin, angle, pitch, secondPitch,
                         m_linesPerGroup, m_crossed);
    return GroupOrNull(std::move(group));
}

void CSimpleHatchingStyle::DrawSample(plat::Dc& dc, const plat::PixelRect& rect) const {
    const SampleClip clip(dc, rect);
    const double reach = std::hypot(rect.right - rect.left, rect.bottom - rect.top) / 2;
    const CFloatPoint middle((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    const auto drawLine = [&](const CFloatPoint& at, const CFloatPoint& half) {
        dc.MoveTo(ToPixel(at.x + half.x), ToPixel(at.y + half.y));
        dc.LineTo(ToPixel(at.x - half.x), ToPixel(at.y - half.y));
    };
    // Draws lines from start stepping by sign * n, groups of linesPerGroup, while the
    // distance counter stays below the reach.
    const auto drawHalf = [&](CFloatPoint at, double counter, const CFloatPoint& half,
                              const CFloatPoint& normal, double sign) {
        if (!(reach > counter))
            return;
        int k = 0;
        do {
            drawLine(at, half);
            if (++k < m_linesPerGroup) {
                at += normal * (sign * kSampleLineGap);
                counter += kSampleLineGap;
            } else {
                k = 0;
                at += normal * (sign * kSampleGroupGap);
                counter += kSampleGroupGap;
            }
        } while (counter < reach);
    };
    const int directionCount = m_crossed ? 2 : 1;
    for (int d = 0; d < directionCount; ++d) {
        const double phi = -DegToRad(d == 0 ? 45 : 135);
        const CFloatPoint half = UnitAt(phi) * reach;
        const CFloatPoint normal(-std::sin(phi), std::cos(phi));
        drawHalf(middle, 0, half, normal, 1);
        drawHalf(middle - normal * kSampleGroupGap,
                 kSampleGroupStart - kSampleLineGap * m_linesPerGroup, half, normal, -1);
    }
}

CBrickHatchingStyle::CBrickHatchingStyle(std::string name) : CHatchingStyle(std::move(name)) {}

CGroupShape* CBrickHatchingStyle::CreateHatching(CCadDocument* document,
                                                 const CShapeArray* boundary,
                                                 const CFloatPoint* origin, double angle,
                                                 double pitch, double secondPitch) const {
    if (FloatLe(secondPitch, 0) || FloatLe(pitch, 0))
        return nullptr;
    auto group = std::make_unique<CGroupShape>();
    const CFloatPoint start = origin ? *origin : CFloatPoint();
    const CFloatRect box = boundary ? boundary->GetBoundingBox(document) : CFloatRect();
    SweepLines(*group, boundary, box, start, angle, secondPitch, 0, 1);

    const double jointAngle = DegToRad(angle + 90);
    CFloatRect rotated = box;
    rotated.RotateAbout(start, -jointAngle);
    const CFloatPoint course = UnitAt(jointAngle) * secondPitch;
    const CFloatPoint halfBrick = UnitAt(jointAngle + kPi / 2) * (pitch / 2);
    SweepJoints(*group, boundary, start, start, halfBrick, course, jointAngle,
                rotated.bottom - start.y, rotated.top - start.y, box.CenterPoint());
    SweepJoints(*group, boundary, start, start - halfBrick + course, CFloatPoint() - halfBrick,
                course, jointAngle, start.y - rotated.top, start.y - rotated.bottom,
                box.CenterPoint());
    return GroupOrNull(std::move(group));
}

void CBrickHatchingStyle::DrawSample(plat::Dc& dc, const plat::PixelRect& rect) const {
    const SampleClip clip(dc, rect);
    for (int y = rect.top - kBrickOffset; y < rect.bottom; y += kBrickCell) {
        dc.MoveTo(rect.left, y);
        dc.LineTo(rect.right, y);
    }
    int column = 0;
    for (int x = rect.left; x < rect.right; x += kBrickCell, ++column) {
        const int first = column % 2 == 0 ? rect.top + kBrickOffset : rect.top - kBrickOffset;
        for (int y = first; y < rect.bottom; y += 2 * kBrickCell) {
            dc.MoveTo(x, y);
            dc.LineTo(x, y + kBrickCell);
        }
    }
}

CHatchingStyleManager::CHatchingStyleManager() {
    AddStyle(new CSimpleHatchingStyle("one", 1, 0));
    AddStyle(new CSimpleHatchingStyle("cross", 1, 1));
    AddStyle(new CSimpleHatchingStyle("two", 2, 0));
    AddStyle(new CSimpleHatchingStyle("three", 3, 0));
    AddStyle(new CBrickHatchingStyle("brick"));
}

CHatchingStyleManager& GetHatchingStyleManager() {
    static CHatchingStyleManager manager;
    return manager;
}

int GetHatchingStyleByIndex(int index, CObjectPtr<CShapeStyle>& out) {
    return GetHatchingStyleManager().GetAt(index, out);
}

int FindHatchingStyleByName(const char* name, CObjectPtr<CShapeStyle>& out) {
    return GetHatchingStyleManager().FindByName(name, out);
}

int GetHatchingStyleCount() {
    return GetHatchingStyleManager().GetCount();
}

void SetHatchingProgress(const HatchingProgress& progress) {
    g_progress = progress;
}

const HatchingProgress& GetHatchingProgress() {
    return g_progress;
}

// --- Generators -------------------------------------------------------------------------------

void HatchLineCrossings(const CShapeArray* boundary, const CFloatPoint* point, double angle,
                        std::vector<CFloatPoint>& out) {
    if (!boundary || !point)
        return;
    const CFloatPoint direction = UnitAt(angle);
    const CObjectPtr<CLineShape> line(new CLineShape);
    line->SetPoint(0, *point);
    line->SetPoint(1, *point + direction);
    const CObjectPtr<CPointFlagArray> records(new CPointFlagArray);
    for (int i = 0; i < boundary->GetCount(); ++i) {
        CCadShape* shape = nullptr;
        if (boundary->GetAt(i, shape) && shape)
            GetCrossPoint(line.Get(), shape, *records);
    }
    std::vector<std::pair<double, CFloatPoint>> found;
    for (int i = 0; i < records->GetCount(); ++i) {
        CPointFlag record;
        records->GetAt(i, record);
        if (record.flags & kOnBoundaryFlags)
            found.emplace_back(DotProduct(record.point - *point, direction), record.point);
    }
    std::ranges::stable_sort(found, {}, &std::pair<double, CFloatPoint>::first);
    for (const auto& [along, crossing] : found)
        out.push_back(crossing);
}

void CreateSimpleHatching(CCadDocument* document, CGroupShape* group, const CShapeArray* boundary,
                          const CFloatPoint* origin, double angle, double pitch, double secondPitch,
                          int linesPerGroup, int crossed) {
    if (!group || !HasShapes(boundary) || FloatLe(pitch, 0) ||
        (linesPerGroup > 1 && FloatLe(secondPitch, 0)))
        return;
    const CFloatPoint start = origin ? *origin : CFloatPoint();
    const CFloatRect box = boundary->GetBoundingBox(document);
    SweepLines(*group, boundary, box, start, angle, pitch, secondPitch, linesPerGroup);
    if (crossed)
        SweepLines(*group, boundary, box, start, angle + 90, pitch, secondPitch, linesPerGroup);
}

void CreatePatternHatching(CCadDocument* document, CGroupShape* group, const CShapeArray* boundary,
                           const CFloatPoint* origin, const CShapeArray* pattern,
                           const double pitch[2], const double angle[2], double scaleX,
                           double scaleY, double rotation) {
    if (!group || !HasShapes(boundary) || !HasShapes(pattern) || !pitch || !angle ||
        FloatLe(pitch[0], 0) || FloatLe(pitch[1], 0))
        return;
    const CFloatPoint patternCentre = pattern->GetBoundingBox(document).CenterPoint();
    const CObjectPtr<CShapeArray> working(new CShapeArray);
    for (int i = 0; i < pattern->GetCount(); ++i) {
        CCadShape* shape = nullptr;
        if (!pattern->GetAt(i, shape) || !shape)
            continue;
        const CObjectPtr<CCadShape> clone = CopyOf(*shape);
        if (!clone)
            continue;
        clone->Scale(patternCentre, scaleX, scaleY);
        clone->Rotate(patternCentre, DegToRad(rotation));
        working->Add(clone.Get());
    }
    const CFloatRect tileBox = working->GetBoundingBox(document);
    CFloatRect region = boundary->GetBoundingBox(document);
    region.Inflate(tileBox.right - tileBox.left, tileBox.top - tileBox.bottom);
    const CFloatPoint tileCentre = tileBox.CenterPoint();

    const CFloatPoint d1 = UnitAt(DegToRad(angle[0])) * pitch[0];
    const CFloatPoint d2 = UnitAt(DegToRad(angle[1])) * pitch[1];
    if (FloatEq(d1.y * d2.x - d2.y * d1.x, 0))
        return;
    const double det = CrossProduct(d1, d2);
    const auto latticeOf = [&](const CFloatPoint& x) {
        return CFloatPoint(CrossProduct(x, d2) / det, CrossProduct(d1, x) / det);
    };
    CFloatRect bounds;
    bounds.SetBounds(latticeOf({region.left, region.bottom}),
                     latticeOf({region.right, region.bottom}),
                     latticeOf({region.right, region.top}), latticeOf({region.left, region.top}));
    // The tiles stand on the lattice through the origin; the walk starts at the lattice step
    // nearest the middle of the region, so that a distant origin costs no empty tiles.
    const auto nearestStep = [](double from, double low, double high) {
        return from + std::round((low + high) / 2 - from);
    };
    const CFloatPoint lattice = latticeOf(origin ? *origin : CFloatPoint());
    const CFloatPoint start(nearestStep(lattice.x, bounds.left, bounds.right),
                            nearestStep(lattice.y, bounds.bottom, bounds.top));
    const auto tooMany = [](double low, double high) { return !(high - low < kMaxSweepSteps); };
    // So far out that a step of one no longer changes a lattice coordinate, the walk would
    // not advance: tiles there have no distinct places, and none are made.
    const auto tooFar = [](double low, double high) {
        return !(std::max(std::abs(low), std::abs(high)) < kMaxSkippedGroups);
    };
    if (tooMany(bounds.left, bounds.right) || tooMany(bounds.bottom, bounds.top) ||
        tooFar(bounds.left, bounds.right) || tooFar(bounds.bottom, bounds.top))
        return;

    const auto place = [&](double u, double v) {
        PlaceTile(*group, boundary, *working, d1 * u + d2 * v - tileCentre);
    };
    const auto row = [&](double v) {
        for (double u = start.x; FloatLt(u, bounds.right); u += 1)
            if (u > bounds.left)
                place(u, v);
        for (double u = start.x - 1; FloatGt(u, bounds.left); u -= 1)
            if (u < bounds.right)
                place(u, v);
    };
    for (double v = start.y; FloatLt(v, bounds.top); v += 1)
        row(v);
    for (double v = start.y - 1; FloatGt(v, bounds.bottom); v -= 1)
        row(v);
}
