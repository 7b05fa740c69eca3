#pragma once
// The angle dimension tool. The user clicks the vertex, a point on the first leg, a point on
// the second leg, the radius of the dimension arc and, unless the text is centred, the text's
// place on the arc. The option bar fixes the opening angle ("角度") and centres the text
// ("文字中央").

#include "tools/FixedValueTool.h"

#include <array>

class CAngleShape;

inline constexpr int ID_TOOL_ANGLE = 37254;

// Controls of the angle dimension bar.
inline constexpr int IDC_ANGLE_FIXED = 1008;
inline constexpr int IDC_ANGLE_VALUE = 1031;
inline constexpr int IDC_ANGLE_CENTER = 1062;

inline constexpr double kDefaultDimensionAngle = 100.0;

class CAngleTool final : public CFixedValueTool {
public:
    // Declares ANGLE (100, free) and CENTER (on).
    CAngleTool();

    double GetFixedAngle() const { return m_fields[0].value; }
    bool IsAngleFixed() const { return m_fields[0].fixed != 0; }
    bool IsTextCentred() const { return m_switches[0].value != 0; }

    // A new angle dimension, pending with the current attributes.
    int CreateShape(CCadDocument* document) override;
    // Vertex, first leg, second leg, arc radius and, with the text not centred, the text's
    // place; that release finishes.
    int Step(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags, int phase) override;
    // With a pending dimension, angle snapping steps about its vertex.
    void SetBasePoint(const CFloatPoint& point) override;

private:
    CAngleShape* PendingDimension() const;
    void PlaceLegs(CAngleShape& shape, const CFloatPoint& point, int step);

    std::array<CFixedValue, 1> m_fields{{
        {IDC_ANGLE_VALUE, IDC_ANGLE_FIXED, kDefaultDimensionAngle, 0, false, true},
    }};
    std::array<CToolSwitch, 1> m_switches{{{IDC_ANGLE_CENTER, 1}}};
};
