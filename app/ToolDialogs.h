#pragma once
// The dialogs of the tool commands: the colour dialog with its custom colours kept in the
// profile, the character width dialog and the gradation dialog; and the host through which
// the tools open them.

#include "core/CadObject.h"
#include "core/FaceColor.h"
#include "tools/ToolCommands.h"

#include <QDialog>

#include <cstdint>

class CSizeComboBox;
class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QSlider;
class QToolButton;

// The colour dialog starting from color; true on OK with the chosen colour. Its 16 custom
// colours are read from the profile section "ColorDialog" (keys "0" to "15", white when
// missing) and written back after it closes.
bool DoColorDialog(QWidget* parent, uint32_t& color);

// The character width in percent, chosen from the presets or typed (1 to 1000).
class CFontWidthDialog : public QDialog {
public:
    explicit CFontWidthDialog(QWidget* parent = nullptr);

    void SetPercent(double percent);
    // The committed percent.
    double GetPercent() const;
    CSizeComboBox* GetCombo() const { return m_combo; }

    void accept() override;

private:
    CSizeComboBox* m_combo;
};

// Edits a gradation face colour: type, angle, centre, start and end colours and an optional
// middle colour at a position. The record, not the fields as typed, is the result.
class CGradationDialog : public QDialog {
public:
    explicit CGradationDialog(QWidget* parent = nullptr);

    // Loads a gradation face colour; anything else (null, a solid colour) keeps the presets:
    // linear, black to white.
    void SetFaceColor(CFaceColor* faceColor);
    // A new face colour of the record; the caller holds the reference.
    CObjectPtr<CFaceColor> GetFaceColor() const;
    const FaceColorRecord& GetRecord() const { return m_record; }

    // The controls, for the tests.
    QLineEdit* GetAngleEdit() const { return m_angle; }
    QLineEdit* GetCenterXEdit() const { return m_centerX; }
    QCheckBox* GetMiddleCheck() const { return m_middle; }
    QSlider* GetMiddleSlider() const { return m_slider; }

private:
    void LoadControls();
    void OnAngleEdited();
    void OnCenterEdited();
    void OnMiddleToggled();
    void OnTypeChosen(int type);
    void ChooseColor(uint32_t& field, QToolButton& button);
    void ShowColor(QToolButton& button, uint32_t color);

    FaceColorRecord m_record;
    QButtonGroup* m_types;
    QLineEdit* m_angle;
    QLineEdit* m_centerX;
    QLineEdit* m_centerY;
    QToolButton* m_startColor;
    QToolButton* m_endColor;
    QToolButton* m_middleColor;
    QCheckBox* m_middle;
    QSlider* m_slider;
    QWidget* m_preview;
    bool m_loading = false;
};

// The tools' dialogs on the main window, and the screen's pixels.
class CAppToolCommandHost : public QObject, public CToolCommandHost {
public:
    // Installs itself as the tools' host (and the size lists as their presets) while it
    // lives; a child of parent, which owns it.
    explicit CAppToolCommandHost(QWidget& parent);
    ~CAppToolCommandHost() override;

    bool RunColorDialog(uint32_t& color) override;
    CObjectPtr<CFaceColor> RunGradationDialog(CFaceColor* faceColor) override;
    bool RunFontWidthDialog(double& percent) override;
    uint32_t GetScreenPixel(int screenX, int screenY) override;

private:
    QWidget& m_parent;
};
