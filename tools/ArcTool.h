#pragma once
// The arc tools: an arc from its centre, radius, start angle and end angle (or width), and
// an arc from a start point to an end point through a third point. Either may be a sector
// ("FAN").

#include "tools/EllipseTool.h"

class CCircleArcShape;

inline constexpr int ID_TOOL_CIRCLE_ARC = 37210;
inline constexpr int ID_TOOL_3P_ARC = 37279;
// The controls of the arc tools' bars ("角度", "角幅", "中心", "扇形"); the radius is
// IDC_RADIUS.
inline constexpr int IDC_ARC_ANGLE = 1031;
inline constexpr int IDC_ARC_ANGLE_CHECK = 1008;
inline constexpr int IDC_ARC_WIDTH = 1029;
inline constexpr int IDC_ARC_WIDTH_CHECK = 1009;
inline constexpr int IDC_ARC_CENTERBASE = 1028;
inline constexpr int IDC_ARC_FAN = 1006;

inline constexpr double kDefaultArcRadius = 10.0;
// The end angle of a new arc of the centre-and-angles tool: all but a sliver of a turn.
inline constexpr double kNewArcEnd = 359.99;

class CCircleArcTool : public CCentredTool {
public:
    // Declares RADIUS (10), ANGLE (0), ANGLEWIDTH (0), CENTERBASE and FAN; all free and off.
    CCircleArcTool();

    bool IsCenterBase() const { return m_switches[kCenterBase].value != 0; }
    bool IsFan() const { return m_switches[kFan].value != 0; }

    // A new arc (radius 0, start 0, end 359.99); the kept angle and width go back to 0.
    int CreateShape(CCadDocument* document) override;
    // Centre, radius, start (or, with CENTERBASE, middle) angle, end angle (or width); each
    // fixed value skips its click, so one click places an arc with all three fixed.
    int Step(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags, int phase) override;

private:
    static constexpr size_t kRadius = 0;
    static constexpr size_t kAngle = 1;
    static constexpr size_t kWidth = 2;
    static constexpr size_t kCenterBase = 0;
    static constexpr size_t kFan = 1;

    // START and END from the kept angle and width.
    void SetSpan(CCircleArcShape& arc) const;
    void ShowGuideTo(const CFloatPoint& centre, const CFloatPoint& point);

    std::array<CFixedValue, 3> m_fields{{
        {IDC_RADIUS, IDC_RADIUS_CHECK, kDefaultArcRadius, 0, true},
        {IDC_ARC_ANGLE, IDC_ARC_ANGLE_CHECK, 0.0, 0, false},
        {IDC_ARC_WIDTH, IDC_ARC_WIDTH_CHECK, 0.0, 0, false},
    }};
    std::array<CToolSwitch, 2> m_switches{{{IDC_ARC_CENTERBASE}, {IDC_ARC_FAN}}};
    // The start (or middle) angle and the width of the arc being drawn, degrees.
    double m_angle = 0;
    double m_width = 0;
};

class C3PArcTool : public CFixedValueTool {
public:
    // Declares RADIUS (100, free) and FAN (off).
    C3PArcTool();

    bool IsFan() const { return m_switches[0].value != 0; }

    int CreateShape(CCadDocument* document) override;
    // Start point, end point, then a point the arc passes through; the third release
    // finishes.
    int Step(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags, int phase) override;

private:
    std::array<CFixedValue, 1> m_fields{{
        {IDC_RADIUS, IDC_RADIUS_CHECK, kDefaultCircleRadius, 0, true},
    }};
    std::array<CToolSwitch, 1> m_switches{{{IDC_ARC_FAN}}};
    CThreeClicks m_clicks;
};
