#pragma once
// The circle tools: a circle from its centre and radius (two clicks, or one with the radius
// fixed on the bar), and a circle through three clicked points. Also the construction the
// three-point circle and arc tools share.

#include "tools/FixedValueTool.h"

#include <array>
#include <optional>

class CCircleShape;
class CViewProxy;

inline constexpr int ID_TOOL_CIRCLE = 32802;
inline constexpr int ID_TOOL_3P_CIRCLE = 32803;
// The radius on the bars of the circle, angle ellipse and arc tools ("半径").
inline constexpr int IDC_RADIUS = 1027;
inline constexpr int IDC_RADIUS_CHECK = 1005;

inline constexpr double kDefaultCircleRadius = 100.0;

// The direction from one point to another, degrees in [0, 360), counter-clockwise.
double DirectionDegrees(const CFloatPoint& from, const CFloatPoint& to);

struct CCircleThrough {
    CFloatPoint centre;
    double radius = 0;
};

// The circle through p1, p2 and p3; for three collinear points the centre is the midpoint of
// p1 and p2. With a fixed radius r, the circle of radius r through p1 and p2 whose centre lies
// on p3's side of the chord; when the chord is longer than the diameter the centre is r from
// the chord's midpoint.
CCircleThrough CircleThroughPoints(const CFloatPoint& p1, const CFloatPoint& p2,
                                   const CFloatPoint& p3, std::optional<double> fixedRadius);

// The three clicked points of a three-point tool: the first click sets all three, the second
// the last two, the third the last one.
struct CThreeClicks {
    std::array<CFloatPoint, 3> points;

    void Take(int step, const CFloatPoint& point);
};

class CCircleTool : public CFixedValueTool {
public:
    // Declares RADIUS (100, free).
    CCircleTool();

    double GetRadius() const { return m_fields[0].value; }
    bool IsRadiusFixed() const { return m_fields[0].fixed != 0; }

    // A new circle (centre (0, 0), radius 0), pending with the current attributes.
    int CreateShape(CCadDocument* document) override;
    // The first click places the centre, the second gives the radius; with the radius fixed
    // the first release finishes.
    int Step(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags, int phase) override;

private:
    std::array<CFixedValue, 1> m_fields{{
        {IDC_RADIUS, IDC_RADIUS_CHECK, kDefaultCircleRadius, 0, true},
    }};
};

class C3PCircleTool : public CFixedValueTool {
public:
    // Declares RADIUS (100, free).
    C3PCircleTool();

    int CreateShape(CCadDocument* document) override;
    // The circle through the clicked points follows the pointer; the third release finishes.
    int Step(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags, int phase) override;

private:
    std::array<CFixedValue, 1> m_fields{{
        {IDC_RADIUS, IDC_RADIUS_CHECK, kDefaultCircleRadius, 0, true},
    }};
    CThreeClicks m_clicks;
};

// A new circle, centre (0, 0), radius 0, flatness 1, angle 0, pending with the current
// attributes (the circle and ellipse tools' CreateShape).
int AddNewCircle(CCadTool& tool, CCadDocument* document);
// The radius field's value in paper mm when it is fixed.
std::optional<double> FixedLength(const CFixedValue& field, CCadDocument* document);
