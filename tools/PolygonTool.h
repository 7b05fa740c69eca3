#pragma once
// The polyline/polygon tool: connected segments through any number of clicked points, kept
// as one polygon shape (open, or closed with "LOOP") or, with "POLYGON" off, split into
// separate lines when the run is finished by a double click or the finish command. The
// last vertex follows the pointer; each click fixes it and starts the next one.

#include "tools/SegmentTool.h"

class CPolygonShape;

inline constexpr int ID_TOOL_POLYGON = 37223;
// The check boxes "ポリライン" and "閉じる" of the polygon tool's bar.
inline constexpr int IDC_POLYGON_KEEP = 1045;
inline constexpr int IDC_POLYGON_LOOP = 1058;

class CPolygonTool : public CSegmentTool {
public:
    // Declares LENGTH, ANGLE, POLYGON and LOOP; both switches off.
    CPolygonTool();

    bool IsKeepAsPolygon() const { return m_switches[kKeep].value != 0; }
    bool IsLoop() const { return m_switches[kLoop].value != 0; }
    void SetInt(int controlId, int value) override;
    int GetInt(int controlId, int* value) override;

    // A new empty polygon, pending with the current attributes.
    int CreateShape(CCadDocument* document) override;
    // A release appends the point as a new moving vertex; a press or a move puts the moving
    // vertex there (the first event of a run appends it). Never finishes the run: 0.
    int Step(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags, int phase) override;
    // The segment's constraints; a point they move loses its snap, so no marker shows there.
    void ConstrainPoint(CViewProxy& proxy, CFloatPoint& point, unsigned keyFlags) override;

    // FinishPolygon dropping the vertex the double click's first click added.
    int FinishOnDblClk(CViewProxy& proxy) override;
    // A pending polygon with at least 2 vertices.
    int CanFinish() override;
    // Ends the run at the moving vertex and commits it.
    void Finish(CCadDocument* document) override;
    // Takes back the last click while the polygon has more than 2 vertices; with 1 or 2
    // the shape is abandoned; with nothing pending nothing happens.
    void Cancel(CCadDocument* document) override;

    // Ends the run: 1 when it may be committed (at least 2 vertices left after dropping the
    // last one when asked). With POLYGON off the polygon is replaced in the pending list by
    // one line per segment, and with LOOP one more from the last vertex to the first.
    virtual int FinishPolygon(CCadDocument* document, int dropLastPoint);

protected:
    // The last fixed vertex and the moving one; needs 2 vertices.
    bool GetSegment(CFloatPoint& fixedEnd, CFloatPoint& movingEnd) const override;

private:
    static constexpr size_t kKeep = 0;
    static constexpr size_t kLoop = 1;

    CPolygonShape* PendingPolygon() const;

    std::array<CToolSwitch, 2> m_switches{{{IDC_POLYGON_KEEP}, {IDC_POLYGON_LOOP}}};
};
