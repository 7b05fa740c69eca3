#include "shapes/SplineShape.h"

#include "core/Arrays.h"
#include "core/ObjectCopy.h"
#include "core/ObjectManager.h"

#include <algorithm>
#include <cmath>

namespace {

bool AllFinite(std::span<const CFloatPoint> points) {
    return std::all_of(points.begin(), points.end(), IsFinitePoint);
}

// The lengths h[i] = t[i + 1] - t[i] of the spans in the parameter and the slopes
// (K[i + 1] - K[i]) / h[i] of the chords between the knots.
struct SpanTerms {
    std::vector<double> lengths;
    std::vector<CFloatPoint> slopes;
};

SpanTerms SpanTermsOf(std::span<const CFloatPoint> knots, std::span<const double> parameters) {
    SpanTerms terms;
    for (size_t i = 0; i + 1 < knots.size(); ++i) {
        const double length = parameters[i + 1] - parameters[i];
        terms.lengths.push_back(length);
        terms.slopes.push_back((knots[i + 1] - knots[i]) * (1 / length));
    }
    return terms;
}

// The coefficients z (second derivative / 6) of a spline with natural ends: z at both ends is
// 0, and for each inner knot i
//   h[i-1] z[i-1] + 2 (h[i-1] + h[i]) z[i] + h[i] z[i+1] = slope[i] - slope[i-1],
// a tridiagonal system solved by forward elimination and back substitution.
std::vector<CFloatPoint> SolveNaturalSpline(const SpanTerms& terms) {
    const std::vector<double>& h = terms.lengths;
    const std::vector<CFloatPoint>& slope = terms.slopes;
    const size_t knotCount = h.size() + 1;
    std::vector<CFloatPoint> z(knotCount);
    if (knotCount < 3)
        return z;
    const size_t last = knotCount - 2;
    std::vector<double> diagonal(knotCount);
    std::vector<CFloatPoint> rhs(knotCount);
    for (size_t i = 1; i <= last; ++i) {
        diagonal[i] = 2 * (h[i - 1] + h[i]);
        rhs[i] = slope[i] - slope[i - 1];
        if (i > 1) {
            const double factor = h[i - 1] / diagonal[i - 1];
            diagonal[i] -= factor * h[i - 1];
            rhs[i] -= rhs[i - 1] * factor;
        }
    }
    for (size_t i = last; i >= 1; --i)
        z[i] = (rhs[i] - z[i + 1] * h[i]) * (1 / diagonal[i]);
    return z;
}

// The coefficients of a periodic spline over m = h.size() spans whose last knot is the first:
// the rows of the natural spline for i = 1..m with indices taken round (z[m] = z[0],
// z[m+1] = z[1], h[m] = h[0], slope[m] = slope[0]). Unknown z[m] is kept as a border column
// while rows 1..m-1 are eliminated, so each z[i] becomes p[i] + q[i] z[m]; row m then gives
// z[m].
std::vector<CFloatPoint> SolvePeriodicSpline(const SpanTerms& terms) {
    const std::vector<double>& h = terms.lengths;
    const std::vector<CFloatPoint>& slope = terms.slopes;
    const size_t m = h.size();
    std::vector<CFloatPoint> z(m + 1);
    if (m < 2)
        return z;
    std::vector<double> diagonal(m);
    std::vector<double> border(m);
    std::vector<CFloatPoint> rhs(m);
    for (size_t i = 1; i < m; ++i) {
        diagonal[i] = 2 * (h[i - 1] + h[i]);
        border[i] = (i == 1 ? h[0] : 0) + (i == m - 1 ? h[m - 1] : 0);
        rhs[i] = slope[i] - slope[i - 1];
        if (i > 1) {
            const double factor = h[i - 1] / diagonal[i - 1];
            diagonal[i] -= factor * h[i - 1];
            border[i] -= factor * border[i - 1];
            rhs[i] -= rhs[i - 1] * factor;
        }
    }
    std::vector<CFloatPoint> p(m);
    std::vector<double> q(m);
    p[m - 1] = rhs[m - 1] * (1 / diagonal[m - 1]);
    q[m - 1] = -border[m - 1] / diagonal[m - 1];
    for (size_t i = m - 2; i >= 1; --i) {
        p[i] = (rhs[i] - p[i + 1] * h[i]) * (1 / diagonal[i]);
        q[i] = (-border[i] - h[i] * q[i + 1]) / diagonal[i];
    }
    const double lastDiagonal = 2 * (h[m - 1] + h[0]) + h[m - 1] * q[m - 1] + h[0] * q[1];
    const CFloatPoint lastRhs = slope[0] - slope[m - 1] - p[m - 1] * h[m - 1] - p[1] * h[0];
    const CFloatPoint zm = lastRhs * (1 / lastDiagonal);
    for (size_t i = 1; i < m; ++i)
        z[i] = p[i] + zm * q[i];
    z[0] = zm;
    z[m] = zm;
    return z;
}

} // namespace

const char* CSplineShape::GetTypeName() const {
    return TypeNameOf(kTypeSpline);
}

int CSplineShape::GetTypeId() const {
    return kTypeSpline;
}

CCadObject* CSplineShape::CreateNew(int size, const void* data) const {
    auto* spline = new CSplineShape;
    if (!spline->SetData(size, data)) {
        Release(spline);
        return nullptr;
    }
    return spline;
}

CCadObject* CSplineShape::Clone() const {
    auto* spline = new CSplineShape;
    spline->CopyVertexShape(*this);
    return spline;
}

int CSplineShape::Measure(int kind, double& value) const {
    Recompute();
    return CVertexListShape::Measure(kind, value);
}

CCadShape* CSplineShape::ToPolygon() const {
    Recompute();
    auto* polygon = new CPolygonShape;
    polygon->SetVertexArray(MakeVertexArray(m_curve, false));
    polygon->SetLoop(GetLoop());
    polygon->CopyLineAttributes(*this);
    polygon->CopyFaceAttributes(*this);
    polygon->CopyArrowAttributes(*this);
    return polygon;
}

CVertexArray* CSplineShape::GetVertexArray() const {
    Recompute();
    return MakeVertexArray(m_curve, IsClosed() && m_curve.size() >= 3);
}

int CSplineShape::Explode(CCadDocument* document, CShapeArray& target, int flags) {
    const CObjectPtr<CVertexArray> outline(GetVertexArray());
    const std::span<const CFloatPoint> points = PointsOf(*outline);
    CObjectPtr<CCadShape> whole;
    if (flags & kExplodeKeepSplines)
        whole = CopyOf<CCadShape>(*this);
    else if (flags & kExplodeKeepPolygons)
        whole = ToPolygon();
    else
        return ExplodeIntoLines(document, target, flags, points);
    target.Add(whole.Get());
    return 1 + ExplodeArrowsOnto(document, target, flags, *whole, points);
}

void CSplineShape::Recompute() const {
    m_curve.clear();
    m_coefficients.clear();
    if (IsClosed())
        ComputeClosedCurve();
    else
        ComputeOpenCurve();
    // Vertices far beyond any drawing can overflow the arithmetic; their knots joined by
    // straight segments are still something the drawing can show and the user can edit.
    if (!AllFinite(m_curve))
        m_curve = m_knots;
}

void CSplineShape::ComputeKnots(bool closed) const {
    m_knots.clear();
    m_parameters.clear();
    const std::span<const CFloatPoint> vertices = GetVertexSpan();
    if (vertices.empty())
        return;
    // One allocation each at the first computation; a closed list adds its first knot again.
    const size_t mostKnots = vertices.size() + (closed ? 1 : 0);
    m_knots.reserve(mostKnots);
    m_parameters.reserve(mostKnots);
    m_knots.push_back(vertices.front());
    for (const CFloatPoint& vertex : vertices.subspan(1))
        if ((vertex - m_knots.back()).Length() != 0)
            m_knots.push_back(vertex);
    if (closed && (vertices.back() - vertices.front()).Length() != 0)
        m_knots.push_back(vertices.front());
    m_parameters.push_back(0);
    for (size_t i = 1; i < m_knots.size(); ++i)
        m_parameters.push_back(m_parameters.back() + (m_knots[i] - m_knots[i - 1]).Length());
    const double total = m_parameters.back();
    if (total > 0)
        for (double& parameter : m_parameters)
            parameter /= total;
}

void CSplineShape::ComputeOpenCurve() const {
    ComputeKnots(false);
    if (m_knots.size() < 2)
        return;
    m_coefficients = SolveNaturalSpline(SpanTermsOf(m_knots, m_parameters));
    const int sampleCount = kStepsPerSpan * static_cast<int>(m_knots.size() - 1);
    m_curve.reserve(static_cast<size_t>(sampleCount) + 1);
    for (int k = 0; k <= sampleCount; ++k)
        m_curve.push_back(Evaluate(static_cast<double>(k) / sampleCount));
}

void CSplineShape::ComputeClosedCurve() const {
    ComputeKnots(true);
    const std::span<const CFloatPoint> vertices = GetVertexSpan();
    if (vertices.size() == 2) {
        m_curve.assign(vertices.begin(), vertices.end());
        return;
    }
    // A closed knot list ends with its first knot, so fewer than three knots span nothing.
    if (m_knots.size() < 3)
        return;
    m_coefficients = SolvePeriodicSpline(SpanTermsOf(m_knots, m_parameters));
    const int spanCount = static_cast<int>(m_knots.size() - 1);
    const int sampleCount = kStepsPerSpan * spanCount - 1;
    m_curve.reserve(static_cast<size_t>(sampleCount));
    for (int k = 0; k < sampleCount; ++k)
        m_curve.push_back(Evaluate(static_cast<double>(k) / sampleCount));
}

CFloatPoint CSplineShape::Evaluate(double t) const {
    const std::vector<double>& parameters = m_parameters;
    const double first = parameters.front();
    const double period = parameters.back() - first;
    if (IsClosed() && period > 0 && (t < first || t > parameters.back())) {
        t = first + std::fmod(t - first, period);
        if (t < first)
            t += period;
    }
    size_t low = 0;
    size_t high = parameters.size() - 1;
    while (high - low > 1) {
        const size_t middle = (low + high) / 2;
        if (t < parameters[middle])
            high = middle;
        else
            low = middle;
    }
    const double u = t - parameters[low];
    const double h = parameters[low + 1] - parameters[low];
    const CFloatPoint& z0 = m_coefficients[low];
    const CFloatPoint& z1 = m_coefficients[low + 1];
    const CFloatPoint slope = (m_knots[low + 1] - m_knots[low]) * (1 / h);
    return m_knots[low] + (slope - (z0 * 2 + z1) * h) * u + z0 * (3 * u * u) +
           (z1 - z0) * (u * u * u / h);
}
