// The document's settings commands: paper setup, the sheet's scale, the snap settings and
// the formats of dimensions and annotations.

#include "app/BrivelApp.h"
#include "app/BrivelDoc.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/PaperDialogs.h"
#include "app/SnapSetupDialog.h"
#include "core/CadSheet.h"
#include "core/OptionManager.h"
#include "core/UpdateHint.h"
#include "shapes/SizeSetupPropSheet.h"
#include "tools/CadTool.h"
#include "tools/CadToolManager.h"
#include "tools/CurrentAttributes.h"
#include "tools/ToolCommands.h"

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

// A format command: the attribute of its style, that of its number format (-1 for none) and
// the caption of its sheet.
struct FormatCommand {
    int id;
    int styleAttribute;
    int formatAttribute;
    int caption;
};

constexpr int kNoFormat = -1;

constexpr FormatCommand kFormatCommands[] = {
    {ID_DIMENSION_FORMAT, PROP_SIZE_STYLE, PROP_SIZE_FORMAT, IDS_SIZE_SETUP},
    {ID_RADIUS_FORMAT, PROP_RADIUS_STYLE, PROP_RADIUS_FORMAT, IDS_RADIUS_SETUP},
    {ID_DIAMETER_FORMAT, PROP_DIAMETER_STYLE, PROP_DIAMETER_FORMAT, IDS_DIAMETER_SETUP},
    {ID_ANGLE_FORMAT, PROP_ANGLE_STYLE, PROP_ANGLE_FORMAT, IDS_ANGLE_SETUP},
    {ID_LEADER_FORMAT, PROP_LABEL_STYLE, kNoFormat, IDS_LABEL_SETUP},
    {ID_BALLOON_FORMAT, PROP_BALLOON_STYLE, kNoFormat, IDS_BALLOON_SETUP},
};

// The tool's object for the attribute (the selection's, with the select tool), else the
// store's; null when neither has one.
CCadObject* CurrentObject(CCadTool& tool, int attribute, PropValue& holder) {
    if (!tool.GetProperty(attribute, &holder) && !GetCurrentAttribute(attribute, &holder))
        return nullptr;
    return holder.GetObject();
}

void LoadStyle(CSizeSetupPropSheet& sheet, int attribute, CCadObject* style) {
    switch (attribute) {
    case PROP_SIZE_STYLE:
        sheet.SetSizeStyle(dynamic_cast<CSizeStyle*>(style));
        break;
    case PROP_RADIUS_STYLE:
        sheet.SetRadiusStyle(dynamic_cast<CRadiusStyle*>(style));
        break;
    case PROP_DIAMETER_STYLE:
        sheet.SetDiameterStyle(dynamic_cast<CDiameterStyle*>(style));
        break;
    case PROP_ANGLE_STYLE:
        sheet.SetAngleStyle(dynamic_cast<CAngleStyle*>(style));
        break;
    case PROP_LABEL_STYLE:
        sheet.SetLabelStyle(dynamic_cast<CLabelStyle*>(style));
        break;
    case PROP_BALLOON_STYLE:
        sheet.SetBalloonStyle(dynamic_cast<CBalloonStyle*>(style));
        break;
    default:
        break;
    }
}

CObjectPtr<CCadObject> BuildStyle(const CSizeSetupPropSheet& sheet, int attribute) {
    switch (attribute) {
    case PROP_SIZE_STYLE:
        return CObjectPtr<CCadObject>(sheet.GetSizeStyle().Get());
    case PROP_RADIUS_STYLE:
        return CObjectPtr<CCadObject>(sheet.GetRadiusStyle().Get());
    case PROP_DIAMETER_STYLE:
        return CObjectPtr<CCadObject>(sheet.GetDiameterStyle().Get());
    case PROP_ANGLE_STYLE:
        return CObjectPtr<CCadObject>(sheet.GetAngleStyle().Get());
    case PROP_LABEL_STYLE:
        return CObjectPtr<CCadObject>(sheet.GetLabelStyle().Get());
    case PROP_BALLOON_STYLE:
        return CObjectPtr<CCadObject>(sheet.GetBalloonStyle().Get());
    default:
        return {};
    }
}

} // namespace

void CBrivelDoc::RegisterSettingsCommands() {
    plat::CommandTarget& target = m_commands;
    for (const int id : {ID_PAPER_SETUP, ID_INDICATOR_PAPER})
        target.OnCommand(id, [this](int) { OnPaperSetupCommand(); });
    for (const int id : {ID_SCALE_SETUP, ID_INDICATOR_SCALE})
        target.OnCommand(id, [this](int) { OnScaleSetupCommand(); });
    target.OnCommand(ID_SNAP_SETTINGS, [this](int) { OnSnapSettingsCommand(); });
    for (const FormatCommand& command : kFormatCommands)
        target.OnCommand(command.id, [this, command](int) {
            OnFormatCommand(command.styleAttribute, command.formatAttribute, command.caption);
        });
}

// The new style and format go through the current tool, so that they reach its pending or
// selected shapes as well as the store; both changes are one undo step.
void CBrivelDoc::OnFormatCommand(int styleAttribute, int formatAttribute, int caption) {
    CCadTool* tool = GetToolManager().GetCurrentTool();
    if (!tool)
        return;
    const bool withFormat = formatAttribute != kNoFormat;
    CSizeSetupPropSheet sheet(DialogParent(), caption, withFormat);
    PropValue style;
    LoadStyle(sheet, styleAttribute, CurrentObject(*tool, styleAttribute, style));
    PropValue format;
    if (withFormat)
        sheet.SetFormatStyle(
            dynamic_cast<CFormatStyle*>(CurrentObject(*tool, formatAttribute, format)));
    if (sheet.exec() != QDialog::Accepted)
        return;
    const CObjectPtr<CCadObject> newStyle = BuildStyle(sheet, styleAttribute);
    const CObjectPtr<CFormatStyle> newFormat = sheet.GetFormatStyle();
    BeginUndoPack();
    const PropValue styleValue = PropValue::FromObject(newStyle.Get());
    tool->SetProperty(this, styleAttribute, &styleValue);
    if (withFormat) {
        const PropValue formatValue = PropValue::FromObject(newFormat.Get());
        tool->SetProperty(this, formatAttribute, &formatValue);
    }
    EndUndoPack();
}

void CBrivelDoc::OnPaperSetupCommand() {
    CPaperSetupDialog dialog(DialogParent(), GetPaperSize(), GetPaperDirect());
    if (dialog.exec() != QDialog::Accepted)
        return;
    SetPaperDirect(dialog.GetDirection());
    SetPaperSize(dialog.GetPaperSize());
    SendPaperChanged();
}

// The view kept its zoom and place for the old paper, which may leave the new one partly out
// of sight or lost in a corner.
void CBrivelDoc::SendPaperChanged() {
    const CCadPageUpdater changed(kPageHintPaperChanged, m_currentPage.Get(), nullptr);
    UpdateAllViews(nullptr, HINT_PAGE, &changed);
    const CZoomUpdater fit(kZoomHintFitPaper);
    UpdateAllViews(nullptr, HINT_ZOOM, &fit);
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
