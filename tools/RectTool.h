#pragma once
// The rectangle tool: an axis-parallel rectangle from a corner (or, with "CENTER", the
// centre) to the opposite corner, by a drag or two clicks, or by one click when both sizes
// are fixed on the bar. Shift makes a square on the larger side. It is kept as one closed
// polygon ("POLYGON") or split into four lines: bottom, right, top, left for a rectangle
// drawn up and to the right.

#include "tools/CadTool.h"
#include "tools/FixedValueOption.h"

#include <array>

class CPolygonShape;

inline constexpr int ID_TOOL_RECT = 37231;
// The controls of the rectangle tool's bar.
inline constexpr int IDC_RECT_WIDTH = 1046;
inline constexpr int IDC_RECT_WIDTH_CHECK = 1043;
inline constexpr int IDC_RECT_HEIGHT = 1028;
inline constexpr int IDC_RECT_HEIGHT_CHECK = 1044;
inline constexpr int IDC_RECT_CENTER = 1062;
inline constexpr int IDC_RECT_KEEP = 1045;

inline constexpr double kDefaultRectSize = 100.0;

class CRectTool : public CCadTool {
public:
    // Declares WIDTH, HEIGHT, CENTER and POLYGON; sizes 100 and free, both switches off.
    CRectTool();

    // Drawing units of the current sheet; any finite number, 0 and negatives included.
    double GetWidth() const { return m_fields[kWidth].value; }
    double GetHeight() const { return m_fields[kHeight].value; }
    bool IsCentered() const { return m_switches[kCenter].value != 0; }
    bool IsKeepAsPolygon() const { return m_switches[kKeep].value != 0; }

    int IsValidValue(int controlId, OptionValue* values, int count) override;
    int SetValue(int controlId, OptionValue* values, int count) override;
    int GetValue(int controlId, OptionValue* values, int count) override;
    void SetInt(int controlId, int value) override;
    int GetInt(int controlId, int* value) override;

    // A new closed polygon of four vertices at (0, 0), pending with the current attributes;
    // the base point goes back to (0, 0).
    int CreateShape(CCadDocument* document) override;
    // The first click places the base point; afterwards the pointer gives the free sizes.
    // The rectangle is finished at the release of the second click, or of the first when
    // both sizes are fixed.
    int Step(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags, int phase) override;

private:
    static constexpr size_t kWidth = 0;
    static constexpr size_t kHeight = 1;
    static constexpr size_t kCenter = 0;
    static constexpr size_t kKeep = 1;

    CPolygonShape* PendingPolygon() const;
    // With POLYGON off, the polygon is replaced in the pending list by its four sides.
    void SplitIntoLines(CCadDocument* document, const std::array<CFloatPoint, 4>& corners);

    std::array<CFixedValue, 2> m_fields{{
        {IDC_RECT_WIDTH, IDC_RECT_WIDTH_CHECK, kDefaultRectSize, 0, false},
        {IDC_RECT_HEIGHT, IDC_RECT_HEIGHT_CHECK, kDefaultRectSize, 0, false},
    }};
    std::array<CToolSwitch, 2> m_switches{{{IDC_RECT_CENTER}, {IDC_RECT_KEEP}}};
    CFloatPoint m_rectBase;
};
