#pragma once
// The copy-along-a-line tool. The user picks shapes, right-clicks their reference point,
// clicks the start of a line and drags to its end: copies of the picked shapes are laid out
// in equal steps along the line, the first at its start. The bar fixes the number of copies
// ("複写数"), a fixed step ("間隔", model units), a fixed direction ("角度"), turns each copy
// to the line's direction ("回転") and, with "コピー" off, moves the shapes instead.

#include "tools/FixedValueTool.h"

#include <array>

inline constexpr int ID_TOOL_COPY_LINE = 37363;

// Controls of the bar.
inline constexpr int IDC_COPY_ANGLE_CHECK = 1008;
inline constexpr int IDC_COPY_ANGLE = 1031;
inline constexpr int IDC_COPY_COPY = 1109;
inline constexpr int IDC_COPY_PIECE = 1121;
inline constexpr int IDC_COPY_SPACE_CHECK = 1122;
inline constexpr int IDC_COPY_SPACE = 1123;
inline constexpr int IDC_COPY_ROTATE = 1124;

// The number of copies is a whole number in this range: one copy has no step to divide the
// line by, and a huge count would flood the drawing.
inline constexpr int kMinCopyPieces = 2;
inline constexpr int kMaxCopyPieces = 10000;

class CCopyLineTool final : public CFixedValueTool {
public:
    CCopyLineTool();

    int GetPieceCount() const { return int(m_fields[1].value); }
    const CFloatPoint& GetReferencePoint() const { return m_referencePoint; }

    // PIECE: a number whose whole part is kMinCopyPieces to kMaxCopyPieces; SPACE: above 0;
    // ANGLE: any number.
    int IsValidValue(int controlId, OptionValue* values, int count) override;
    // PIECE keeps the whole part only.
    int SetValue(int controlId, OptionValue* values, int count) override;

    // Picking first.
    void Activate(CCadDocument* document) override;
    // With picked shapes: the point is the reference point and the next clicks draw the line.
    // Otherwise the context menu.
    void ShowContextMenu(CViewProxy& proxy, const CFloatPoint& point) override;
    // Lays the copies out along the line from the first press to the pointer; the release
    // of the second click finishes, and the tool picks again.
    int Step(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags, int phase) override;

private:
    bool UsesSpacing() const { return m_fields[0].fixed != 0; }
    bool UsesAngle() const { return m_fields[2].fixed != 0; }
    bool Rotates() const { return m_switches[0].value != 0; }
    bool Copies() const { return m_switches[1].value != 0; }
    void LayOut(CCadDocument* document, const CFloatPoint& start, const CFloatPoint& end);

    std::array<CFixedValue, 3> m_fields{{
        {IDC_COPY_SPACE, IDC_COPY_SPACE_CHECK, 100.0, 0, true, false},
        {IDC_COPY_PIECE, 0, 3.0, 0, false, false},
        {IDC_COPY_ANGLE, IDC_COPY_ANGLE_CHECK, 0.0, 0, false, false},
    }};
    std::array<CToolSwitch, 2> m_switches{{{IDC_COPY_ROTATE, 0}, {IDC_COPY_COPY, 1}}};
    CFloatPoint m_referencePoint;
    CFloatPoint m_start;
};
