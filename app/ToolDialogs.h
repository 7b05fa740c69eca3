#pragma once
// The dialogs of the tool commands: the colour dialog with its custom colours kept in the
// profile and the character width dialog (the gradation dialog has its own file); and the
// host through which the tools open them.

#include "app/GradationDialog.h"
#include "core/CadObject.h"
#include "core/FaceColor.h"
#include "tools/ToolCommands.h"

#include <QDialog>

#include <cstdint>

class CSizeComboBox;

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

// The tools' dialogs on the main window, and the screen's pixels.
class CAppToolCommandHost : public QObject, public CToolCommandHost {
public:
    // Installs itself as the tools' host (and the size lists as their presets) while it
    // lives; a child of parent, which owns it.
    explicit CAppToolCommandHost(QWidget& parent);
    ~CAppToolCommandHost() override;

    bool RunColorDialog(uint32_t& color) override;
    CObjectPtr<CFaceColor> RunGradationDialog(CFaceColor* faceColor,
                                              const ApplyFaceColor& apply) override;
    bool RunFontWidthDialog(double& percent) override;
    uint32_t GetScreenPixel(int screenX, int screenY) override;

private:
    QWidget& m_parent;
};
