#pragma once
// What the line and polygon tools share: a segment drawn from a fixed point towards the
// pointer, whose length and direction the option bar may fix ("LENGTH", "ANGLE"), held
// horizontal or vertical on request, with the guide shape that snapping follows while the
// length or the direction is fixed, and the parallel and perpendicular commands that fix
// the direction from the line the pointer snapped to.

#include "tools/CadTool.h"
#include "tools/FixedValueOption.h"

#include <array>

// The controls of the length and the angle on the line and polygon tools' bars.
inline constexpr int IDC_SEGMENT_LENGTH = 1034;
inline constexpr int IDC_SEGMENT_LENGTH_CHECK = 1003;
inline constexpr int IDC_SEGMENT_ANGLE = 1031;
inline constexpr int IDC_SEGMENT_ANGLE_CHECK = 1008;

inline constexpr double kDefaultSegmentLength = 100.0;

class CSegmentTool : public CCadTool {
public:
    // LENGTH (drawing units of the current sheet, above 0) and ANGLE (degrees, counter-
    // clockwise): both free.
    double GetLength() const { return m_fields[kLength].value; }
    bool IsLengthFixed() const { return m_fields[kLength].fixed != 0; }
    double GetAngleDegrees() const { return m_fields[kAngle].value; }
    bool IsAngleFixed() const { return m_fields[kAngle].fixed != 0; }

    int IsValidValue(int controlId, OptionValue* values, int count) override;
    int SetValue(int controlId, OptionValue* values, int count) override;
    int GetValue(int controlId, OptionValue* values, int count) override;
    void SetInt(int controlId, int value) override;
    int GetInt(int controlId, int* value) override;

    // While a segment is drawn: with a fixed length only, the circle of that length about
    // the segment's fixed end; with a fixed direction only, the line from the fixed end to
    // twice the segment; otherwise none.
    CObjectPtr<CCadShape> GetSnapShape(CCadDocument* document) override;
    // While a segment is drawn, in this order: horizontal or vertical (whichever is nearer;
    // vertical at equal distances), onto the fixed direction (the foot of the perpendicular),
    // to the fixed length along the direction from the fixed end.
    void ConstrainPoint(CViewProxy& proxy, CFloatPoint& point, unsigned keyFlags) override;

    // 1 when a shape of the last snap answers its direction (parallel) or its normal
    // (perpendicular) there; then the commands fix ANGLE to it, the second shape's winning.
    int CanParallel() override;
    void DoParallel(CCadDocument* document) override;
    int CanPerpendicular() override;
    void DoPerpendicular(CCadDocument* document) override;

protected:
    // Declares LENGTH and ANGLE, in that order.
    explicit CSegmentTool(int commandId);

    // The fixed end and the moving end of the segment under construction; false when there
    // is none.
    virtual bool GetSegment(CFloatPoint& fixedEnd, CFloatPoint& movingEnd) const = 0;
    // Whether the segment is held horizontal or vertical: while Shift is held here.
    virtual bool IsHorizontalVertical(unsigned keyFlags) const;

private:
    static constexpr size_t kLength = 0;
    static constexpr size_t kAngle = 1;
    using DirectionQuery = int (CCadShape::*)(CCadDocument*, double&) const;

    // A step has been completed and a shape is pending, and it has a segment.
    bool GetDrawnSegment(CFloatPoint& fixedEnd, CFloatPoint& movingEnd) const;
    int CanTakeDirection(DirectionQuery query);
    void TakeDirection(CCadDocument* document, DirectionQuery query);

    std::array<CFixedValue, 2> m_fields{{
        {IDC_SEGMENT_LENGTH, IDC_SEGMENT_LENGTH_CHECK, kDefaultSegmentLength, 0, true},
        {IDC_SEGMENT_ANGLE, IDC_SEGMENT_ANGLE_CHECK, 0.0, 0, false},
    }};
};
