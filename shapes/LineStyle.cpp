/*
 * Draws polylines in paper millimetres as solid or dashed pixel polylines, and keeps the registry
 * of predefined dash patterns that a line style index selects from. DrawStyledPolyline looks the
 * style up and calls DrawPolyline, which turns the pattern into element lengths, lets WalkDashes
 * cut the polyline and has PixelDashSink collect the dashes as pixels for one PolyPolyline call.
 * When the walk is refused, the same buffers take the undashed polyline instead. Those buffers
 * belong to the thread and must be cleared before each collection. FindNearestLineStyle goes the
 * other way, from a dash pattern to an index in the registry.
 */
#include "shapes/LineStyle.h"

#include "core/CadShape.h"
#include "core/DispColorManager.h"
#include "core/FloatCompare.h"
#include "core/ViewProxy.h"
#include "platform/Dc.h"

#include <QPoint>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <utility>

namespace {

// Lines up to this width (mm) dash as a line of this width.
constexpr double kThinLineDashUnit = 0.5;
// Samples in combos and menus show the pattern at this fraction of its paper size.
constexpr double kSampleSizeFactor = 0.5;

// The pattern does not own its numbers. Their arrays live as long as the namespace-scope table,
// and the manager's constructor copies them into each style.
struct PredefinedLineStyle {
    const char* name;
    std::initializer_list<double> pattern;
};

// The predefined styles in index order; lengths in mm, dashes and gaps alternating.
const std::array<PredefinedLineStyle, 15> kPredefinedLineStyles{{
    {"continuous", {}},
    {"dashed", {6, 1.5}},
    {"dashed spaced", {6, 6}},
    {"long dashed dotted", {12, 1.5, 0.5, 1.5}},
    {"long dashed double-dotted", {12, 1.5, 0.5, 1.5, 0.5, 1.5}},
    {"long dashed triplicate-dotted", {12, 1.5, 0.5, 1.5, 0.5, 1.5, 0.5, 1.5}},
    {"dotted", {0.5, 1.5}},
    {"chain", {12, 1.5, 3.5, 1.5}},
    {"chain double dash", {12, 1.5, 3.5, 1.5, 3.5, 1.5}},
    {"dashed dotted", {6, 1.5, 0.5, 1.5}},
    {"double-dashed dotted", {6, 1.5, 6, 1.5, 0.5, 1.5}},
    {"dashed double-dotted", {6, 1.5, 0.5, 1.5, 0.5, 1.5}},
    {"double-dashed double-dotted", {6, 1.5, 6, 1.5, 0.5, 1.5, 0.5, 1.5}},
    {"dashed triplicate-dotted", {6, 1.5, 0.5, 1.5, 0.5, 1.5, 0.5, 1.5}},
    {"double-dashed triplicate-dotted", {6, 1.5, 6, 1.5, 0.5, 1.5, 0.5, 1.5, 0.5, 1.5}},
}};

// Parity works because the walk wraps its index at the pattern's end, so every repetition of an
// even-sized pattern starts with a dash again.
bool IsDash(size_t element) {
    return element % 2 == 0;
}

// Fraction 0 gives start and 1 gives end. The fraction is not clamped, so callers keep it within
// the segment.
CFloatPoint PointAlong(const CFloatPoint& start, const CFloatPoint& end, double fraction) {
    return start + (end - start) * fraction;
}

// The pixel polylines of one drawing call. Kept for all calls on a thread so that, once
// grown, drawing allocates nothing per dash.
struct PixelPolylines {
    std::vector<QPoint> points;
    // Each entry is the number of consecutive entries in points that form one polyline, so the
    // counts must add up to points.size().
    std::vector<int> counts;
    std::vector<double> elementLengths;

    // Clearing keeps the vectors' capacity. elementLengths is left alone because GetElementLengths
    // empties it before filling it.
    void Clear() {
        points.clear();
        counts.clear();
    }
};

// Every call on a thread returns the same object, so a second drawing started before the first has
// been output would overwrite its points.
PixelPolylines& SharedPolylines() {
    thread_local PixelPolylines polylines;
    return polylines;
}

// Converts the dashes of a walk to logical pixels as they come.
class PixelDashSink : public CDashSink {
public:
    PixelDashSink(const CViewProxy& proxy, PixelPolylines& out) : m_proxy(proxy), m_out(out) {}

    void AddPoint(const CFloatPoint& point) override {
        m_out.points.push_back(m_proxy.PaperToLP(point));
        ++m_pendingPoints;
    }
    // Closes the polyline made of the points added since the last call. Without pending points
    // nothing is recorded, so no polyline of zero points reaches the device.
    void EndDash() override {
        if (m_pendingPoints > 0)
            m_out.counts.push_back(m_pendingPoints);
        m_pendingPoints = 0;
    }

private:
    const CViewProxy& m_proxy;
    PixelPolylines& m_out;
    int m_pendingPoints = 0;
};

// Expects cleared buffers: both the closing point and the count are taken from the whole of
// out.points. A closed polyline of 4 points gives 5 pixel points and the single count 5.
void CollectSolidPolyline(const CViewProxy& proxy, std::span<const CFloatPoint> points,
                          PolylineClosure closure, PixelPolylines& out) {
    if (points.size() < 2)
        return;
    for (const CFloatPoint& point : points)
        out.points.push_back(proxy.PaperToLP(point));
    if (closure == PolylineClosure::Closed)
        out.points.push_back(out.points.front());
    out.counts.push_back(static_cast<int>(out.points.size()));
}

void DrawCollected(plat::Dc& dc, const PixelPolylines& polylines) {
    if (!polylines.counts.empty())
        dc.PolyPolyline(polylines.points, polylines.counts);
}

// The length of the walk in elements, estimated from the polyline's length and the pattern's
// period; every segment may add one partly walked element.
double EstimateWalkSteps(std::span<const CFloatPoint> points, size_t segments,
                         std::span<const double> elementLengths) {
    double polylineLength = 0;
    for (size_t i = 0; i < segments; ++i)
        polylineLength += (points[(i + 1) % points.size()] - points[i]).Length();
    double period = 0;
    for (double length : elementLengths)
        period += length;
    return polylineLength / period * static_cast<double>(elementLengths.size()) +
           static_cast<double>(segments);
}

// A zero length would let the walk loop without advancing, and an empty pattern has no first
// element to start with.
bool AreWalkableLengths(std::span<const double> elementLengths) {
    return !elementLengths.empty() &&
           std::all_of(elementLengths.begin(), elementLengths.end(),
                       [](double length) { return length > 0 && std::isfinite(length); });
}

// The norm of the first m elements of a pattern repeated.
double RepeatedNorm(std::span<const double> pattern, size_t m) {
    double sum = 0;
    for (size_t j = 0; j < m; ++j) {
        const double value = pattern[j % pattern.size()];
        sum += value * value;
    }
    return std::sqrt(sum);
}

} // namespace

// Two counters carry the state across corners: the current element and how much of it is left.
// With elements 6 and 1.5 on a first segment of 10 mm, a dash covers 0 to 6, a gap runs to 7.5,
// and the next dash starts there with 2.5 mm used. The remaining 3.5 mm are then drawn from the
// corner along the next segment. All checks come before the first call to the sink, so a refused
// walk leaves it untouched.
bool WalkDashes(std::span<const CFloatPoint> points, PolylineClosure closure,
                std::span<const double> elementLengths, CDashSink& sink) {
    if (points.size() < 2)
        return true;
    if (!AreWalkableLengths(elementLengths))
        return false;
    // A closed polyline has one segment more, from the last point to the first; the modulo on the
    // end index below supplies it.
    const size_t segments = closure == PolylineClosure::Closed ? points.size() : points.size() - 1;
    // Written so that a length that is not a number refuses the walk too.
    if (!(EstimateWalkSteps(points, segments, elementLengths) <= kMaxDashWalkSteps))
        return false;

    size_t element = 0;
    double elementLeft = elementLengths[0];
    bool walkedAny = false;
    CFloatPoint position;
    for (size_t i = 0; i < segments; ++i) {
        const CFloatPoint& start = points[i];
        const CFloatPoint& end = points[(i + 1) % points.size()];
        const double length = (end - start).Length();
        // Skipping here avoids dividing by a zero length below and leaves the current element as
        // it was.
        if (!(length > 0))
            continue;
        walkedAny = true;
        double travelled = 0;
        double segmentLeft = length;
        // An element that ends exactly at the segment's end is finished here, and the following
        // one starts with its full length. Each pass uses up a positive length, so the loop ends.
        while (elementLeft <= segmentLeft) {
            // For a dash carried over from the previous segment, travelled is still 0, so this
            // point is the corner itself and joins both parts into one polyline.
            const CFloatPoint from = PointAlong(start, end, travelled / length);
            travelled += elementLeft;
            segmentLeft -= elementLeft;
            if (IsDash(element)) {
                sink.AddPoint(from);
                sink.AddPoint(PointAlong(start, end, travelled / length));
                sink.EndDash();
            }
            element = (element + 1) % elementLengths.size();
            elementLeft = elementLengths[element];
        }
        // The segment ends inside the element: a dash goes on round the corner.
        if (IsDash(element))
            sink.AddPoint(PointAlong(start, end, travelled / length));
        // The loop ended with elementLeft greater than segmentLeft, so a positive remainder goes
        // on to the next segment.
        elementLeft -= segmentLeft;
        position = end;
    }
    // A dash still open at the end of the polyline has its start and corners in the sink but no
    // end point yet. The last position reached supplies it.
    if (walkedAny && elementLeft > 0 && IsDash(element)) {
        sink.AddPoint(position);
        sink.EndDash();
    }
    return true;
}

CLineStyle::CLineStyle(std::string name, std::vector<double> pattern, double scale)
    : CShapeStyle(std::move(name)), m_pattern(std::move(pattern)), m_scale(scale) {}

// Pattern elements are multiples of the line width. Before the proxy's factor and at scale 1, the
// pattern 6, 1.5 gives 12 and 3 mm for a 2 mm line, but 3 and 0.75 mm for a 0.3 mm line, which
// uses the 0.5 mm unit.
void CLineStyle::GetElementLengths(const CViewProxy& proxy, double lineWidth,
                                   std::vector<double>& lengths) const {
    const int pixelWidth = proxy.PaperToLPSize(CFloatPoint(lineWidth, lineWidth)).width();
    const double width = pixelWidth <= 0 ? 0.0 : lineWidth;
    const double unit = FloatLe(width, kThinLineDashUnit) ? kThinLineDashUnit : width;
    lengths.clear();
    for (double element : m_pattern) {
        const double length = proxy.ScaleLength(element) * m_scale * unit;
        // A length of 0 would also make WalkDashes refuse the whole pattern, so it is replaced
        // here.
        lengths.push_back(FloatEq(length, 0) ? proxy.GetPixelDiagonal() : length);
    }
}

void CLineStyle::DrawPolyline(const CViewProxy& proxy, plat::Dc& dc,
                              std::span<const CFloatPoint> points, double lineWidth,
                              plat::COLORREF color, PolylineClosure closure) const {
    PixelPolylines& polylines = SharedPolylines();
    polylines.Clear();
    bool dashed = false;
    // A single element has no gap, so it is drawn solid like an empty pattern.
    if (m_pattern.size() >= 2) {
        GetElementLengths(proxy, lineWidth, polylines.elementLengths);
        PixelDashSink sink(proxy, polylines);
        // The walk reads elementLengths while the sink appends to points and counts. These are
        // separate vectors, so their growth does not invalidate the lengths being read.
        dashed = WalkDashes(points, closure, polylines.elementLengths, sink);
    }
    // A refused walk has added nothing, so the solid polyline still starts from empty buffers.
    // Fewer than 2 points count as walked and end at the return below, before any pen is selected.
    if (!dashed)
        CollectSolidPolyline(proxy, points, closure, polylines);
    if (polylines.counts.empty())
        return;
    const int pixelWidth = proxy.PaperToLPSize(CFloatPoint(lineWidth, lineWidth)).width();
    const plat::Pen previous = dc.SelectPen({plat::PS_SOLID, std::max(pixelWidth, 0), color});
    DrawCollected(dc, polylines);
    dc.SelectPen(previous);
}

void CLineStyle::DrawSolidPolyline(const CViewProxy& proxy, plat::Dc& dc,
                                   std::span<const CFloatPoint> points,
                                   PolylineClosure closure) const {
    PixelPolylines& polylines = SharedPolylines();
    polylines.Clear();
    CollectSolidPolyline(proxy, points, closure, polylines);
    DrawCollected(dc, polylines);
}

int CLineStyle::GetPatternCount() const {
    return static_cast<int>(m_pattern.size());
}

void CLineStyle::GetPattern(std::span<double> values) const {
    if (m_pattern.empty())
        return;
    // Wraps round when more values are asked for than the pattern has.
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = m_scale * m_pattern[i % m_pattern.size()];
}

intptr_t CLineStyle::ParametersInfo(int code, void* data, intptr_t param) {
    switch (code) {
    case OBJPI_GET_DASHES:
        if (data) {
            // A param of 0 or below writes nothing. The full element count is returned in any
            // case, so a caller can ask with null data first and size its buffer from the answer.
            const intptr_t wanted = std::min<intptr_t>(param, GetPatternCount());
            if (wanted > 0)
                GetPattern(std::span(static_cast<double*>(data), static_cast<size_t>(wanted)));
        }
        return GetPatternCount();
    case OBJPI_GET_LINE_STYLE_INFO: {
        if (!data)
            return 0;
        auto* params = static_cast<LineStyleParams*>(data);
        // The name and pattern pointers refer to the style's own storage, so they must not be used
        // after the style is gone. The pattern is passed unscaled, with the scale beside it,
        // unlike the values from GetPattern.
        params->name = m_name.c_str();
        params->count = GetPatternCount();
        params->pattern = m_pattern.empty() ? nullptr : m_pattern.data();
        params->scale = m_scale;
        params->reserved = 0;
        return 1;
    }
    default:
        return CShapeStyle::ParametersInfo(code, data, param);
    }
}

int CLineStyle::GetDataSize() const {
    return 0;
}

void* CLineStyle::GetDataPtr() {
    return nullptr;
}

CCadObject* CLineStyle::CreateNew(int, const void*) const {
    return nullptr;
}

CCadObject* CLineStyle::Clone() const {
    return nullptr;
}

void CLineStyle::DrawSample(plat::Dc& dc, const plat::PixelRect& rect) const {
    const int y = (rect.top + rect.bottom) / 2;
    if (m_pattern.empty()) {
        dc.MoveTo(rect.left, y);
        dc.LineTo(rect.right, y);
        return;
    }
    const double pixelsPerMm =
        dc.GetDeviceCaps(plat::LOGPIXELSX) / kMillimetresPerInch * kSampleSizeFactor;
    int x = rect.left;
    while (x < rect.right) {
        for (size_t element = 0; element < m_pattern.size(); ++element) {
            // At least one pixel per element keeps dots visible and makes sure x advances, so the
            // outer loop ends. At 96 dpi a millimetre is about 1.89 pixels here: 6 becomes 11
            // pixels, and 0.5 would be cut to 0 but becomes 1.
            const int advance = std::max(1, static_cast<int>(m_pattern[element] * pixelsPerMm));
            if (IsDash(element)) {
                dc.MoveTo(x, y);
                dc.LineTo(x + advance, y);
            }
            x += advance;
        }
    }
}

// The order of the table fixes the indices, so inserting or moving an entry changes the pattern
// that existing indices select.
CLineStyleManager::CLineStyleManager() {
    for (const PredefinedLineStyle& style : kPredefinedLineStyles)
        AddStyle(new CLineStyle(style.name, std::vector<double>(style.pattern)));
}

int CLineStyleManager::GetAttributeIndex() const {
    return PROP_LINE_STYLE;
}

// The registry is built on the first call, and the language guarantees that this happens once even
// when threads call at the same time.
CLineStyleManager& GetLineStyleManager() {
    static CLineStyleManager manager;
    return manager;
}

CObjectPtr<CLineStyle> GetLineStyleByIndex(int index) {
    // The line style registry holds nothing but line styles.
    return static_cast<CLineStyle*>(GetLineStyleManager().GetStyle(index).Get());
}

// Compares shapes by dividing each pattern by its norm, so size drops out: 12, 3 and 6, 1.5 both
// become about 0.970, 0.243. The error is the sum of squared differences, here 0, which selects
// index 1.
int FindNearestLineStyle(const double* values, int count) {
    if (!values || count < 1)
        return 0;
    const std::span<const double> given(values, static_cast<size_t>(count));
    int bestIndex = 0;
    double bestError = std::numeric_limits<double>::max();
    double bestNormDifference = std::numeric_limits<double>::max();
    const CLineStyleManager& manager = GetLineStyleManager();
    std::vector<double> pattern;
    for (int index = 0; index < manager.GetCount(); ++index) {
        const CObjectPtr<CLineStyle> style = GetLineStyleByIndex(index);
        const int n = style ? style->GetPatternCount() : 0;
        // A continuous style has no elements to compare. It is index 0, which is also the starting
        // value of bestIndex.
        if (n <= 0)
            continue;
        pattern.resize(static_cast<size_t>(n));
        style->GetPattern(pattern);
        // The shorter pattern is repeated up to the longer one's size, and both norms cover the
        // same m elements, so the two sides stay comparable.
        const size_t m = std::max(given.size(), pattern.size());
        const double givenNorm = RepeatedNorm(given, m);
        const double patternNorm = RepeatedNorm(pattern, m);
        double error = 0;
        for (size_t j = 0; j < m; ++j) {
            const double difference =
                given[j % given.size()] / givenNorm - pattern[j % pattern.size()] / patternNorm;
            error += difference * difference;
        }
        const double normDifference = std::abs(givenNorm - patternNorm);
        const bool betterShape = error < bestError;
        // Size decides only between errors that are equal within the tolerance.
        const bool sameShapeNearerSize =
            FloatEq(error, bestError) && normDifference < bestNormDifference;
        if (betterShape || sameShapeNearerSize) {
            bestIndex = index;
            bestError = error;
            bestNormDifference = normDifference;
        }
    }
    return bestIndex;
}

void DrawStyledPolyline(const CViewProxy& proxy, plat::Dc& dc, std::span<const CFloatPoint> points,
                        int styleIndex, double lineWidth, std::uint32_t colorValue,
                        PolylineClosure closure) {
    const plat::COLORREF color = CDispColorManager::MapColor(dc, colorValue);
    // The registry holds nothing but line styles; the style is not counted, as shapes may
    // draw on several threads at once.
    const CLineStyleManager& styles = GetLineStyleManager();
    const CShapeStyle* style = styles.StyleAt(styleIndex);
    // Style 0 exists because the manager's constructor adds the whole table, so the fallback needs
    // no further check.
    if (!style)
        style = styles.StyleAt(0);
    static_cast<const CLineStyle*>(style)->DrawPolyline(proxy, dc, points, lineWidth, color,
                                                        closure);
}

void DrawXorStyledPolyline(const CViewProxy& proxy, plat::Dc& dc,
                           std::span<const CFloatPoint> points, int styleIndex,
                           PolylineClosure closure) {
    if (points.size() < 2)
        return;
    // Closed, two points would give the same segment there and back within a single call.
    if (points.size() == 2)
        closure = PolylineClosure::Open;
    // The pattern has no influence on the result, since DrawSolidPolyline ignores it; the style is
    // needed only for the virtual call.
    CObjectPtr<CLineStyle> style = GetLineStyleByIndex(styleIndex);
    if (!style)
        style = GetLineStyleByIndex(0);
    style->DrawSolidPolyline(proxy, dc, points, closure);
}
