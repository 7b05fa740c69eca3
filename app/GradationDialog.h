#pragma once
// The gradation dialog: edits a gradation face colour (type, angle, centre, start and end
// colours and an optional middle colour at a position). A bar shows its 32 colour steps and
// a preview the face colour it would give; the update button hands that face colour to the
// caller while the dialog stays open.

#include "core/CadObject.h"
#include "core/FaceColor.h"
#include "platform/DcTypes.h"

#include <QDialog>
#include <QToolButton>

#include <functional>
#include <optional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QSlider;

// One colour step of the bar: pixels left to right (exclusive) in one colour.
struct GradationBand {
    int left;
    int right;
    plat::COLORREF color;
};

// The bar's 32 steps over width pixels from left: start to end in equal steps, or, with a
// middle colour at position (a fraction), 16 steps from start to the middle colour over
// position of the width and 16 from it to end over the rest.
struct GradationMiddle {
    double position;
    plat::COLORREF color;
};
std::vector<GradationBand> GradationBarBands(int left, int width, plat::COLORREF start,
                                             plat::COLORREF end,
                                             std::optional<GradationMiddle> middle);

// A button that shows a colour and drops down the 64 colours of the palette; a choice
// becomes its colour and is reported with ColorChosen.
class CColorMenuButton : public QToolButton {
    Q_OBJECT

public:
    explicit CColorMenuButton(QWidget* parent = nullptr);

    plat::COLORREF GetColor() const { return m_color; }
    // Shows the colour; reports nothing.
    void SetColor(plat::COLORREF color);
    // Chooses palette entry (0 to 63) as the user does.
    void ChoosePaletteEntry(int entry);

signals:
    void ColorChosen(plat::COLORREF color);

private:
    plat::COLORREF m_color = 0;
};

class CGradationDialog : public QDialog {
public:
    // Starts as a linear gradation from black to white, with a grey middle colour unused.
    explicit CGradationDialog(QWidget* parent = nullptr);

    // Loads a gradation face colour; anything else (null, a solid colour) keeps the presets.
    void SetFaceColor(CFaceColor* faceColor);
    // A new face colour of the record; the caller holds the reference.
    CObjectPtr<CFaceColor> GetFaceColor() const;
    const FaceColorRecord& GetRecord() const { return m_record; }
    // What the update button hands the face colour to; without one the button only checks
    // the fields.
    void SetApplyHandler(std::function<void(CFaceColor*)> apply);

    // Refuses a field that is not a number with a message and stays open.
    void accept() override;

    // The controls, for the tests.
    QLineEdit* GetAngleEdit() const { return m_angle; }
    QLineEdit* GetCenterXEdit() const { return m_centerX; }
    QLineEdit* GetCenterYEdit() const { return m_centerY; }
    QCheckBox* GetMiddleCheck() const { return m_middle; }
    QSlider* GetMiddleSlider() const { return m_slider; }
    CColorMenuButton* GetStartButton() const { return m_startColor; }
    CColorMenuButton* GetEndButton() const { return m_endColor; }
    CColorMenuButton* GetMiddleButton() const { return m_middleColor; }
    QWidget* GetBar() const { return m_bar; }
    QPushButton* GetUpdateButton() const { return m_update; }

private:
    QLayout* CreateButtons();
    void LoadControls();
    void OnAngleEdited();
    void OnCenterEdited();
    void OnMiddleToggled();
    void OnTypeChosen(int type);
    void OnUpdate();
    bool ReadFields();
    void ShowChange();

    FaceColorRecord m_record;
    std::function<void(CFaceColor*)> m_apply;
    QButtonGroup* m_types;
    QLineEdit* m_angle;
    QLineEdit* m_centerX;
    QLineEdit* m_centerY;
    CColorMenuButton* m_startColor;
    CColorMenuButton* m_endColor;
    CColorMenuButton* m_middleColor;
    QCheckBox* m_middle;
    QSlider* m_slider;
    QWidget* m_bar;
    QWidget* m_preview;
    QPushButton* m_update = nullptr;
    bool m_loading = false;
};
