// The document's settings commands: paper setup, the sheet's scale and the snap settings.

#include "app/BrivelApp.h"
#include "app/BrivelDoc.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/PaperDialogs.h"
#include "app/SnapSetupDialog.h"
#include "core/CadSheet.h"
#include "core/OptionManager.h"
#include "core/UpdateHint.h"

namespace {

QWidget* DialogParent() {
    CBrivelApp* app = GetBrivelApp();
    return app ? app->GetMainFrame() : nullptr;
}

// The scale factor that turns the real lengths of the current sheet into paper lengths.
double CurrentScaleFactor(const CBrivelDoc& document) {
    const double factor = document.GetPaperScaleFactor();
    return factor > 0 ? factor : 1;
}

} // namespace

void CBrivelDoc::RegisterSettingsCommands() {
    plat::CommandTarget& target = m_commands;
    for (const int id : {ID_PAPER_SETUP, ID_INDICATOR_PAPER})
        target.OnCommand(id, [this](int) { OnPaperSetupCommand(); });
    for (const int id : {ID_SCALE_SETUP, ID_INDICATOR_SCALE})
        target.OnCommand(id, [this](int) { OnScaleSetupCommand(); });
    target.OnCommand(ID_SNAP_SETTINGS, [this](int) { OnSnapSettingsCommand(); });
}

void CBrivelDoc::OnPaperSetupCommand() {
    CPaperSetupDialog dialog(DialogParent(), GetPaperSize(), GetPaperDirect());
    if (dialog.exec() != QDialog::Accepted)
        return;
    SetPaperDirect(dialog.GetDirection());
    SetPaperSize(dialog.GetPaperSize());
    const CCadPageUpdater changed(kPageHintPaperChanged, m_currentPage.Get(), nullptr);
    UpdateAllViews(nullptr, HINT_PAGE, &changed);
}

// The new scale rescales the sheet's shapes; that is one step that undo takes back.
void CBrivelDoc::OnScaleSetupCommand() {
    const CObjectPtr<CCadSheet> sheet = GetCurrentSheet();
    COptionManager& options = GetOptionManager();
    CPaperScaleDialog dialog(DialogParent(), sheet ? sheet->GetPaperScale() : options.paperScale,
                             options.userScale != 0);
    if (dialog.exec() != QDialog::Accepted)
        return;
    options.userScale = dialog.IsFreeValue() ? 1 : 0;
    BeginUndoPack();
    SetPaperScale(dialog.GetScale());
    EndUndoPack();
}

// With "GridReal" the pitch is shown and typed as a real length of the current sheet.
void CBrivelDoc::OnSnapSettingsCommand() {
    COptionManager& options = GetOptionManager();
    const double factor = options.gridReal ? CurrentScaleFactor(*this) : 1;
    SnapSettings values;
    values.angleStep = options.snapAngleBase;
    values.pitchX = options.gridWidth / factor;
    values.pitchY = options.gridHeight / factor;
    values.realLengths = options.gridReal != 0;
    values.subdivide = options.subGridOn != 0;
    values.divisions = options.gridDiv;
    values.drawingStyle = options.gridType;
    values.snapBehaviour = options.gridMode;
    CSnapSetupDialog dialog(DialogParent(), values);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const SnapSettings& chosen = dialog.GetValues();
    options.snapAngleBase = chosen.angleStep;
    options.gridReal = chosen.realLengths ? 1 : 0;
    const double storeFactor = options.gridReal ? CurrentScaleFactor(*this) : 1;
    options.gridWidth = chosen.pitchX * storeFactor;
    options.gridHeight = chosen.pitchY * storeFactor;
    options.subGridOn = chosen.subdivide ? 1 : 0;
    options.gridDiv = chosen.divisions;
    options.gridType = chosen.drawingStyle;
    options.gridMode = chosen.snapBehaviour;
    m_grid.SetPitch(options.gridWidth, options.gridHeight);
    UpdateAllViews(nullptr, HINT_REDRAW, {});
}
