#pragma once
// The measuring tool: the user drags a line and reads its length (millimetres or metres of
// the model) or its direction in the bar's result field. Nothing is added to the drawing.

#include "tools/CadTool.h"
#include "tools/ToolOptionBar.h"

inline constexpr int ID_TOOL_MEASURE = 37331;

// Controls of the bar: the result field and the unit buttons "mm", "m", "角度".
inline constexpr int IDC_MEASURE_RESULT = 1077;
inline constexpr int IDC_MEASURE_UNIT = 1112;

enum MeasureUnit { MEASURE_MM = 0, MEASURE_M = 1, MEASURE_ANGLE = 2 };

// The measuring bar: its result field only shows.
class CMeasureDialogBar : public CToolOptionDialogBar {
public:
    CMeasureDialogBar(CToolOptionOwner* tool, int templateId);
    void InitControls() override;
};

class CMeasureLengthTool final : public CCadTool {
public:
    CMeasureLengthTool();

    int GetUnit() const { return m_unit; }
    double GetLength() const { return m_length; }
    double GetAngle() const { return m_angle; }

    // The result in the current unit: the length, the length / 1000, or the angle.
    int GetValue(int controlId, OptionValue* values, int count) override;
    // The unit; the result field shows the same measurement in it.
    void SetInt(int controlId, int value) override;
    int GetInt(int controlId, int* value) override;
    std::unique_ptr<CToolOptionDialogBar> CreateOptionBar() override;

    // The measuring line, pending and drawn, with no attributes applied.
    int CreateShape(CCadDocument* document) override;
    // After the first point, Shift holds the line horizontal or vertical.
    void ConstrainPoint(CViewProxy& proxy, CFloatPoint& point, unsigned keyFlags) override;
    // The release of the first click places the start; the end follows the pointer and the
    // bar shows the measure. The release of the second click ends it.
    int Step(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags, int phase) override;
    // Nothing is ever committed: the steps only start again.
    void Commit(CCadDocument* document) override;

private:
    int m_unit = MEASURE_MM;
    double m_length = 0;
    double m_angle = 0;
};
