#pragma once
// The print area tool: one click places the print area, the rectangle of the drawing that a
// printed page shows, centred on the click. The area is the printer's printable size times
// the magnification (1 while the magnification is switched off), and the drawing prints at
// 1 / magnification. Then the tool used before returns.

#include "tools/FixedValueTool.h"

#include <array>

inline constexpr int ID_TOOL_PRINT_AREA = 37262;
inline constexpr int IDC_PRINT_MAG = 1076;
inline constexpr int IDC_PRINT_MAG_CHECK = 1075;

class CPolygonShape;

class CPrintAreaTool final : public CFixedValueTool {
public:
    // Declares MAG (1, switched off).
    CPrintAreaTool();

    double GetMagnification() const { return m_fields[0].value; }
    bool IsMagnificationOn() const { return m_fields[0].fixed != 0; }

    int CreateShape(CCadDocument* document) override;
    // Then the magnification follows the document's print scale: off at 1, else on with it.
    void Activate(CCadDocument* document) override;
    // The frame of the print area follows the point; the first press places the area.
    int Step(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags, int phase) override;

private:
    double Factor() const { return IsMagnificationOn() ? GetMagnification() : 1.0; }
    CPolygonShape* ShowFrame(CCadDocument* document, const CFloatPoint& centre);

    std::array<CFixedValue, 1> m_fields{{
        {IDC_PRINT_MAG, IDC_PRINT_MAG_CHECK, 1.0, 0, true},
    }};
};
