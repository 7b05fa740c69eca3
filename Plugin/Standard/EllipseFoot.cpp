/*
 * Finds the point of a circle or ellipse nearest to a given point, and the curve's normal, in axes
 * centred on the curve. A caller takes its point in with ToLocal, asks NearestPoint and Normal
 * there, and brings a point back with ToDrawing. Normal yields a direction, which ToDrawing would
 * wrongly shift by the centre.
 */
#include "EllipseFoot.h"

#include "StandardFrame.h"

#include <cmath>
#include <numbers>

namespace {

constexpr int kSamples = 720;
constexpr int kBisections = 80;

} // namespace

EllipseFrame::EllipseFrame(const EllipseRecord& curve)
    : m_centre(curve.centre), m_a(std::abs(curve.radius)),
      m_b(std::abs(curve.radius * curve.flatness)), m_rotation(CC_DegToRad(curve.angle)) {}

CFloatPoint EllipseFrame::ToLocal(CFloatPoint p) const {
    return (p - m_centre).GetRotated(-m_rotation);
}

CFloatPoint EllipseFrame::ToDrawing(CFloatPoint p) const {
    return p.GetRotated(m_rotation) + m_centre;
}

std::optional<CFloatPoint> EllipseFrame::NearestPoint(CFloatPoint p) const {
    if (!std::isfinite(m_a) || !std::isfinite(m_b) || !std::isfinite(m_rotation) ||
        !IsFinitePoint(m_centre) || !IsFinitePoint(p) || CC_FLOAT_EQ(m_a, 0) || CC_FLOAT_EQ(m_b, 0))
        return std::nullopt;
    if (m_a == m_b) {
        CFloatPoint radial = p;
        if (!radial.Normalize())
            return std::nullopt;
        return radial * m_a;
    }
    // The squared distance to (a cos t, b sin t) is least where its derivative g turns from
    // negative to positive: found among samples, then bisected to full precision. This holds
    // for every cursor place, the axes of the ellipse included.
    const auto g = [&](double t) {
        return (m_b * m_b - m_a * m_a) * std::sin(t) * std::cos(t) + m_a * p.x * std::sin(t) -
               m_b * p.y * std::cos(t);
    };
    const auto at = [&](double t) { return CFloatPoint(m_a * std::cos(t), m_b * std::sin(t)); };
    const double step = 2 * std::numbers::pi / kSamples;
    int best = 0;
    double bestDistance = (at(0) - p).Length();
    for (int i = 1; i < kSamples; ++i) {
        const double distance = (at(i * step) - p).Length();
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    // One sample either side of the best brackets the minimum, half a degree each way. For best 0
    // low is negative, which sine and cosine accept.
    double low = (best - 1) * step;
    double high = (best + 1) * step;
    // Without the expected change of sign there is nothing to bisect, so the best sample is the
    // answer.
    if (g(low) > 0 || g(high) < 0)
        return at(best * step);
    for (int i = 0; i < kBisections; ++i) {
        const double middle = (low + high) / 2;
        (g(middle) < 0 ? low : high) = middle;
    }
    return at((low + high) / 2);
}

std::optional<CFloatPoint> EllipseFrame::Normal(CFloatPoint p) const {
    // Half the gradient of x²/a² + y²/b², multiplied by a²b²; this form needs no division.
    CFloatPoint n(p.x * m_b * m_b, p.y * m_a * m_a);
    if (!n.Normalize())
        return std::nullopt;
    return n;
}
