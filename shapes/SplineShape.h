#pragma once
// The spline shape: a smooth curve through its vertices, open or closed. The curve is an
// interpolating cubic spline in the normalised chord-length parameter, natural at the ends of
// an open curve and periodic for a closed one. It is computed whenever the vertices or LOOP
// change and kept as a polyline of samples, which drawing, hit testing, measuring and the
// conversions use; the vertices are the control polygon for snapping and point editing.

#include "shapes/PolygonShape.h"

#include <span>
#include <vector>

class CSplineShape : public CVertexListShape {
public:
    // Samples per span between two knots, counted over the whole curve.
    static constexpr int kStepsPerSpan = 16;

    CSplineShape() = default;

    // "SPLINE", 1038.
    const char* GetTypeName() const override;
    int GetTypeId() const override;
    // A new spline, then SetData.
    CCadObject* CreateNew(int size, const void* data) const override;
    // The vertices (a copy), LOOP and the line, face and arrow attributes.
    CCadObject* Clone() const override;

    // As the polygon's, over the curve, brought up to date first.
    int Measure(int kind, double& value) const override;
    // A polygon of the curve's points with this spline's LOOP and attributes.
    CCadShape* ToPolygon() const override;
    // The curve's points, and the first again when closed with three points or more.
    CVertexArray* GetVertexArray() const override;
    // With kExplodeKeepSplines a clone, else with kExplodeKeepPolygons ToPolygon, else one
    // line per curve segment; an open spline's arrowheads are converted on that shape or on
    // the end lines.
    int Explode(CCadDocument* document, CShapeArray& target, int flags) override;

    // Computes the knots, their parameters, the coefficients and the curve from the vertices
    // and LOOP. The curve is a cache of the vertices, so this may run on a const shape.
    void Recompute() const;

    // The sampled curve, paper mm.
    std::span<const CFloatPoint> GetCurve() const { return m_curve; }
    // The points the curve passes through: the vertices without consecutive duplicates, and
    // for a closed curve the first vertex again at the end.
    std::span<const CFloatPoint> GetKnots() const { return m_knots; }
    // The knots' parameters, from 0 to 1 by cumulative chord length.
    std::span<const double> GetParameters() const { return m_parameters; }

protected:
    std::span<const CFloatPoint> GetOutline() const override { return m_curve; }
    void OnVerticesChanged() override { Recompute(); }

private:
    void ComputeOpenCurve() const;
    void ComputeClosedCurve() const;
    void ComputeKnots(bool closed) const;
    CFloatPoint Evaluate(double t) const;

    mutable std::vector<CFloatPoint> m_curve;
    mutable std::vector<CFloatPoint> m_knots;
    mutable std::vector<double> m_parameters;
    // Per knot: the second derivative of the curve there divided by 6, for x and y.
    mutable std::vector<CFloatPoint> m_coefficients;
};
