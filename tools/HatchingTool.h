#pragma once
// The hatching tool: the user picks the boundary shapes (lines, circles and ellipses, arcs,
// polygons, splines), then presses the right button where the hatching is to be centred. The
// chosen hatching style builds a group of hatch lines over the picked boundaries, and the group
// goes into the current layer as one undo step. The tool stays in picking mode.
//
// Its bar lists the hatching styles ("TYPE"), and takes the direction ("ANGLE"), the pitches
// ("PITCH": from group to group, and within a group), the chain pick ("CONTLINE") and a
// button that picks the last boundary again ("再選択").

#include "tools/CadTool.h"
#include "tools/ToolOptionBar.h"

inline constexpr int ID_TOOL_HATCHING = 37273;
inline constexpr int IDD_HATCHING_BAR = 212;

// Controls of the hatching bar.
inline constexpr int IDC_HATCH_ANGLE = 1031;
inline constexpr int IDC_HATCH_TYPE = 1081;
inline constexpr int IDC_HATCH_PITCH = 1082;
inline constexpr int IDC_HATCH_RESELECT = 1083;
inline constexpr int IDC_HATCH_CONTLINE = 1096;

// The second pitch, as a share of the pitch, when only one pitch is typed.
inline constexpr double kSecondPitchShare = 0.25;

// The hatching bar: the style list is the hatching registry's, tied to no drawing attribute.
class CHatchingDialogBar : public CToolOptionDialogBar {
public:
    explicit CHatchingDialogBar(CToolOptionOwner* tool);

    // Lists the registry's styles in the style combo.
    void InitControls() override;
    // 再選択: the tool picks again the saved shapes that still exist.
    int OnDefaultCommand(int controlId, int notification) override;

protected:
    // The style combo (CShapeStyleCombo) in place of a plain list.
    QWidget* MakeOwnControl(const COptionBarControl& definition) override;
};

class CHatchingTool final : public CCadTool {
public:
    CHatchingTool();

    int GetStyleIndex() const { return m_styleIndex; }
    double GetAngle() const { return m_angle; }
    double GetPitch() const { return m_pitch; }
    double GetSecondPitch() const { return m_secondPitch; }
    bool IsConnectedPick() const { return m_connected != 0; }

    // ANGLE: a number; PITCH: every value a number above 0.
    int IsValidValue(int controlId, OptionValue* values, int count) override;
    int GetValue(int controlId, OptionValue* values, int count) override;
    // PITCH: one value gives the second pitch as kSecondPitchShare of it.
    int SetValue(int controlId, OptionValue* values, int count) override;
    // TYPE: -1 (nothing chosen) is refused; CONTLINE also switches the chain pick.
    void SetInt(int controlId, int value) override;
    int GetInt(int controlId, int* value) override;
    std::unique_ptr<CToolOptionDialogBar> CreateOptionBar() override;

    // Lines, circles and ellipses, arcs, polygons and splines.
    int CanPickShape(CCadShape* shape) override;
    // With picked shapes: the hatching centred at the point. Otherwise the context menu.
    void ShowContextMenu(CViewProxy& proxy, const CFloatPoint& point) override;

    // The hatching of the picked shapes centred at point, added as one undo step; nothing
    // when the style index is not a style's or the result is empty.
    void Hatch(CCadDocument* document, const CFloatPoint& point);

private:
    int m_styleIndex = 0;
    double m_angle = 45.0;
    double m_pitch = 2.0;
    double m_secondPitch = 0.5;
    int m_connected = 0;
};
