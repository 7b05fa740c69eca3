#pragma once
// A circle, ellipse or arc in its own frame: centre at the origin, first axis along x. The
// frame only moves and turns, so lengths are the same in both.

#include "StandardApi.h"

#include <optional>

class EllipseFrame {
public:
    explicit EllipseFrame(const EllipseRecord& curve);

    CFloatPoint ToLocal(CFloatPoint p) const;
    CFloatPoint ToDrawing(CFloatPoint p) const;
    // The point of the curve nearest to p (local); nullopt when every point is as near (p at
    // a circle's centre) or the curve has no size or a non-finite field.
    std::optional<CFloatPoint> NearestPoint(CFloatPoint p) const;
    // The unit outward normal at the local point of the curve; nullopt at the centre.
    std::optional<CFloatPoint> Normal(CFloatPoint p) const;

private:
    CFloatPoint m_centre;
    double m_a;
    double m_b;
    double m_rotation; // radians
};
