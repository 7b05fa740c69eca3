#pragma once
// The snap settings dialog ("スナップ設定"): the snap angle step, the grid pitch, whether
// the pitch is a real length, the sub-grid and its divisions, how the grid is drawn and when
// points snap to it. The caller fills the values, shows the dialog and reads them back.

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLineEdit;

// Control ids.
inline constexpr int IDC_SNAP_ANGLE = 1007;
inline constexpr int IDC_GRID_PITCH_X = 1021;
inline constexpr int IDC_GRID_PITCH_Y = 1022;
inline constexpr int IDC_GRID_REAL = 1098;
inline constexpr int IDC_GRID_SUBDIVIDE = 1099;
inline constexpr int IDC_GRID_DIVISIONS = 1023;
inline constexpr int IDC_GRID_DOTS = 1141;
inline constexpr int IDC_GRID_LINES = 1282;
inline constexpr int IDC_GRID_CROSSES = 1283;
inline constexpr int IDC_GRID_SNAP_ALWAYS = 1142;
inline constexpr int IDC_GRID_SNAP_NEAR = 1143;

// The divisions the sub-grid accepts.
inline constexpr int kGridDivisionsMin = 1;
inline constexpr int kGridDivisionsMax = 1000;
// The pitches the grid accepts, mm: a pitch of 0 would leave no grid to draw or snap to.
inline constexpr double kGridPitchMin = 0.001;
inline constexpr double kGridPitchMax = 100000;

struct SnapSettings {
    double angleStep = 0;
    double pitchX = 1;
    double pitchY = 1;
    bool realLengths = false;
    bool subdivide = false;
    int divisions = 5;
    // 0 dots, 1 lines, 2 crosses.
    int drawingStyle = 0;
    // 0 always, 1 near the shown grid.
    int snapBehaviour = 0;
};

class CSnapSetupDialog : public QDialog {
public:
    CSnapSetupDialog(QWidget* parent, const SnapSettings& values);

    // The values as the user confirmed them; valid after OK.
    const SnapSettings& GetValues() const { return m_values; }

    QLineEdit* GetEdit(int id) const;
    QCheckBox* GetSubdivideBox() const { return m_subdivide; }
    QCheckBox* GetRealBox() const { return m_real; }
    QButtonGroup* GetStyleGroup() const { return m_style; }
    QButtonGroup* GetBehaviourGroup() const { return m_behaviour; }

    // Every number is read; one that is not a number or lies outside its range is refused
    // with a message and the dialog stays open.
    void accept() override;

private:
    void OnSubdivideClicked();

    SnapSettings m_values;
    QLineEdit* m_angle;
    QLineEdit* m_pitchX;
    QLineEdit* m_pitchY;
    QLineEdit* m_divisions;
    QCheckBox* m_real;
    QCheckBox* m_subdivide;
    QButtonGroup* m_style;
    QButtonGroup* m_behaviour;
};
