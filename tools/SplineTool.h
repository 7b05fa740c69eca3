#pragma once
// The spline tool: a smooth curve through any number of clicked points, open or closed
// ("LOOP"). The last point follows the pointer; each click fixes it and starts the next one;
// a double click or the finish command ends the curve, Esc takes the last click back.

#include "tools/FixedValueTool.h"

#include <array>

class CSplineShape;

inline constexpr int ID_TOOL_SPLINE = 37256;
// The check box "閉じる" of the spline tool's bar.
inline constexpr int IDC_SPLINE_LOOP = 1058;

class CSplineTool : public CFixedValueTool {
public:
    // Declares LOOP, off.
    CSplineTool();

    bool IsLoop() const { return m_switches[0].value != 0; }

    // A new empty spline, pending with the current attributes.
    int CreateShape(CCadDocument* document) override;
    // A release appends the point as a new moving vertex; a press or a move puts the moving
    // vertex there. Never finishes the curve: 0.
    int Step(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags, int phase) override;

    // FinishSpline dropping the vertex the double click's first click added.
    int FinishOnDblClk(CViewProxy& proxy) override;
    // A pending spline with at least 2 vertices.
    int CanFinish() override;
    // Ends the curve at the moving vertex and commits it.
    void Finish(CCadDocument* document) override;
    // Takes back the last click while the spline has more than 2 vertices; with 1 or 2 the
    // curve is abandoned; with nothing pending nothing happens.
    void Cancel(CCadDocument* document) override;

    // Ends the curve: 1 when it may be committed (at least 2 vertices left after dropping the
    // last one when asked).
    virtual int FinishSpline(CCadDocument* document, int dropLastPoint);

private:
    CSplineShape* PendingSpline() const;

    std::array<CToolSwitch, 1> m_switches{{{IDC_SPLINE_LOOP}}};
};
