#pragma once
// The ellipse tools, each making a circle shape with a flatness: from the centre and the two
// radii, inscribed in the box of two points, and from the centre, the radius, the flatness
// and the tilt. The first and the last take the centre as the base point of angle snapping
// and relative input.

#include "tools/CircleTool.h"

inline constexpr int ID_TOOL_ELLIPSE = 36868;
inline constexpr int ID_TOOL_2P_ELLIPSE = 36869;
inline constexpr int ID_TOOL_ANGLE_ELLIPSE = 36870;
// The controls of the ellipse tool's bar ("横半径", "縦半径").
inline constexpr int IDC_ELLIPSE_RX = 1037;
inline constexpr int IDC_ELLIPSE_RX_CHECK = 1035;
inline constexpr int IDC_ELLIPSE_RY = 1028;
inline constexpr int IDC_ELLIPSE_RY_CHECK = 1036;
// The controls of the angle ellipse tool's bar ("扁平率", "傾き"); the radius is IDC_RADIUS.
inline constexpr int IDC_ELLIPSE_FLAT = 1039;
inline constexpr int IDC_ELLIPSE_FLAT_CHECK = 1038;
inline constexpr int IDC_ELLIPSE_TILT = 1031;
inline constexpr int IDC_ELLIPSE_TILT_CHECK = 1008;

// The tools that take the pending circle's centre as the base point.
class CCentredTool : public CFixedValueTool {
public:
    // The centre of the pending circle or arc; without one the base point stays.
    void SetBasePoint(const CFloatPoint& point) override;

protected:
    using CFixedValueTool::CFixedValueTool;
};

class CEllipseTool : public CCentredTool {
public:
    // Declares RX and RY (100 each, free).
    CEllipseTool();

    int CreateShape(CCadDocument* document) override;
    // Centre, horizontal radius, vertical radius; a fixed radius skips its click, so one
    // click places an ellipse with both fixed.
    int Step(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags, int phase) override;

private:
    static constexpr size_t kRx = 0;
    static constexpr size_t kRy = 1;

    std::array<CFixedValue, 2> m_fields{{
        {IDC_ELLIPSE_RX, IDC_ELLIPSE_RX_CHECK, kDefaultCircleRadius, 0, true},
        {IDC_ELLIPSE_RY, IDC_ELLIPSE_RY_CHECK, kDefaultCircleRadius, 0, true},
    }};
};

class C2PEllipseTool : public CCadTool {
public:
    C2PEllipseTool();

    int CreateShape(CCadDocument* document) override;
    // The ellipse inscribed in the axis-parallel box of the two clicked corners; the second
    // release finishes.
    int Step(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags, int phase) override;

private:
    CFloatPoint m_first;
};

class CAngleEllipseTool : public CCentredTool {
public:
    // Declares RADIUS (100), FLAT (percent, 100) and ANGLE (degrees, 0), all free.
    CAngleEllipseTool();

    int CreateShape(CCadDocument* document) override;
    // Centre, radius, flatness (from the pointer's height over the centre) and tilt (the
    // pointer's direction, shown by the guide); each fixed value skips its click.
    int Step(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags, int phase) override;

private:
    static constexpr size_t kRadius = 0;
    static constexpr size_t kFlat = 1;
    static constexpr size_t kTilt = 2;

    std::array<CFixedValue, 3> m_fields{{
        {IDC_RADIUS, IDC_RADIUS_CHECK, kDefaultCircleRadius, 0, true},
        {IDC_ELLIPSE_FLAT, IDC_ELLIPSE_FLAT_CHECK, 100.0, 0, false, true},
        {IDC_ELLIPSE_TILT, IDC_ELLIPSE_TILT_CHECK, 0.0, 0, false},
    }};
};

// The flatness of an ellipse whose vertical radius the point gives: its height over the
// centre divided by the radius; 1 for a radius of 0.
double FlatnessTowards(const CFloatPoint& centre, double radius, const CFloatPoint& point);
