#pragma once
// The line tool: one straight line from a start point to an end point, by a drag or by two
// clicks. Its bar fixes the length and the direction (SegmentTool.h) and holds the line
// horizontal or vertical ("XY").

#include "tools/SegmentTool.h"

class CLineShape;

inline constexpr int ID_TOOL_LINE = 32801;
// The check box "縦横" of the line tool's bar.
inline constexpr int IDC_LINE_XY = 1001;

class CLineTool : public CSegmentTool {
public:
    // Declares LENGTH, ANGLE and XY; XY off.
    CLineTool();

    bool IsXYOn() const { return m_switches[0].value != 0; }
    void SetInt(int controlId, int value) override;
    int GetInt(int controlId, int* value) override;

    // A new line, pending with the current attributes.
    int CreateShape(CCadDocument* document) override;
    // Before the first release both ends follow the point (a drag moves the start); then
    // the end does, and the release of the second step finishes the line.
    int Step(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags, int phase) override;

protected:
    bool GetSegment(CFloatPoint& fixedEnd, CFloatPoint& movingEnd) const override;
    // With XY on, or while Shift is held.
    bool IsHorizontalVertical(unsigned keyFlags) const override;

private:
    CLineShape* PendingLine() const;

    std::array<CToolSwitch, 1> m_switches{{{IDC_LINE_XY}}};
};
