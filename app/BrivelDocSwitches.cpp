// The document's switches and indicators: grid display and the snap kinds, the black
// background, the origin and print-area marks, the display of the other sheets, select all,
// the point-mark setup, and the texts of the page, paper and scale panes.

#include "app/BrivelApp.h"
#include "app/BrivelDoc.h"
#include "app/CommandIds.h"
#include "app/DocumentDrawing.h"
#include "app/MainFrame.h"
#include "core/CadPage.h"
#include "core/CadSheet.h"
#include "core/OptionManager.h"
#include "core/SnapPoint.h"
#include "core/UpdateHint.h"
#include "platform/StringTable.h"
#include "platform/TextCodec.h"
#include "shapes/MarkSetupDialog.h"
#include "tools/CadToolManager.h"
#include "tools/CurrentAttributes.h"
#include "tools/SelectTool.h"

namespace {

// The snap kinds that the "all" commands set and clear.
constexpr int kAllSnapKinds = 0x7F;
constexpr int kOtherSheetsSnap = 0x4;
constexpr int kLandscapeWord = 211;
constexpr int kPortraitWord = 212;

struct SnapSwitch {
    int commandId;
    uint32_t kind;
};

constexpr SnapSwitch kSnapSwitches[] = {
    {ID_SNAP_GRID, kSnapGrid},       {ID_SNAP_END_POINT, kSnapEndPoint},
    {ID_SNAP_MIDDLE, kSnapMidPoint}, {ID_SNAP_CENTER, kSnapCenter},
    {ID_SNAP_CROSSING, kSnapCross},  {ID_SNAP_SURFACE, kSnapOnOutline},
    {ID_SNAP_ANGLE, kSnapAngle},
};

// An option that a command switches between 0 and 1, and the hints that show the change.
struct OptionSwitch {
    int commandId;
    int COptionManager::*option;
    int firstHint;
    int secondHint;
};

constexpr int kNoHint = -1;

constexpr OptionSwitch kOptionSwitches[] = {
    {ID_GRID_SHOW, &COptionManager::gridShow, HINT_REDRAW, kNoHint},
    {ID_BLACK_BACKGROUND, &COptionManager::dispColorInvert, HINT_DISPLAY_MODE, HINT_COLORS},
    {ID_SHOW_ORIGIN, &COptionManager::showOrigin, HINT_REDRAW, kNoHint},
    {ID_SHOW_PRINT_AREA, &COptionManager::showPrintArea, HINT_REDRAW, kNoHint},
};

void CheckWhen(plat::CommandUI& ui, bool checked) {
    ui.Enable();
    ui.SetCheck(checked ? 1 : 0);
}

// Hiding and greying the other sheets exclude each other; either command switches its own
// mode off when it is on.
void ToggleOtherSheetsMode(int mode) {
    int& word = GetOptionManager().otherSheet;
    if (word & mode)
        word &= ~mode;
    else
        word = (word & ~(OTHERSHEET_HIDDEN | OTHERSHEET_GREY)) | mode;
}

QWidget* DialogParent() {
    CBrivelApp* app = GetBrivelApp();
    return app ? app->GetMainFrame() : nullptr;
}

} // namespace

void CBrivelDoc::RegisterSwitchCommands() {
    plat::CommandTarget& target = m_commands;
    for (const SnapSwitch& snap : kSnapSwitches) {
        const int kind = int(snap.kind);
        target.OnCommand(snap.commandId, [kind](int) { GetOptionManager().snapFlag ^= kind; });
        target.OnUpdate(snap.commandId, [kind](int, plat::CommandUI& ui) {
            CheckWhen(ui, (GetOptionManager().snapFlag & kind) != 0);
        });
    }
    target.OnCommand(ID_SNAP_ALL_ON, [](int) { GetOptionManager().snapFlag |= kAllSnapKinds; });
    target.OnCommand(ID_SNAP_ALL_OFF, [](int) { GetOptionManager().snapFlag &= ~kAllSnapKinds; });
    for (const OptionSwitch& option : kOptionSwitches) {
        target.OnCommand(option.commandId, [this, option](int) {
            int& value = GetOptionManager().*option.option;
            value = value ? 0 : 1;
            UpdateAllViews(nullptr, option.firstHint, {});
            if (option.secondHint != kNoHint)
                UpdateAllViews(nullptr, option.secondHint, {});
        });
        target.OnUpdate(option.commandId, [option](int, plat::CommandUI& ui) {
            CheckWhen(ui, GetOptionManager().*option.option != 0);
        });
    }
    RegisterOtherSheetCommands();
    target.OnCommand(ID_EDIT_SELECT_ALL, [this](int) {
        if (auto* tool = dynamic_cast<CSelectTool*>(GetToolManager().ActivateSelectTool(this)))
            tool->SelectAll(this);
    });
    target.OnCommand(ID_MARK_SETUP, [this](int) { OnMarkSetupCommand(); });
    RegisterIndicators();
}

void CBrivelDoc::RegisterOtherSheetCommands() {
    plat::CommandTarget& target = m_commands;
    const auto otherSheets = [] { return GetOptionManager().otherSheet; };
    for (const auto& [id, modeOfId] : {std::pair{ID_OTHER_SHEETS_HIDE, OTHERSHEET_HIDDEN},
                                       std::pair{ID_OTHER_SHEETS_GREY, OTHERSHEET_GREY}}) {
        const auto mode = modeOfId;
        target.OnCommand(id, [this, mode](int) {
            ToggleOtherSheetsMode(mode);
            UpdateAllViews(nullptr, HINT_DISPLAY_MODE, {});
        });
        target.OnUpdate(id, [otherSheets, mode](int, plat::CommandUI& ui) {
            CheckWhen(ui, (otherSheets() & mode) != 0);
        });
    }
    // Snapping to sheets that are not shown would find points the user cannot see.
    target.OnCommand(ID_OTHER_SHEETS_SNAP, [](int) {
        int& word = GetOptionManager().otherSheet;
        if (!(word & OTHERSHEET_HIDDEN))
            word ^= kOtherSheetsSnap;
    });
    target.OnUpdate(ID_OTHER_SHEETS_SNAP, [otherSheets](int, plat::CommandUI& ui) {
        ui.Enable(!(otherSheets() & OTHERSHEET_HIDDEN));
        ui.SetCheck((otherSheets() & kOtherSheetsSnap) ? 1 : 0);
    });
}

void CBrivelDoc::RegisterIndicators() {
    plat::CommandTarget& target = m_commands;
    target.OnUpdate(ID_INDICATOR_PAGE, [this](int, plat::CommandUI& ui) {
        ui.Enable();
        ui.SetText(QString::asprintf("%3d/%d", GetCurrentPageNumber(), GetPageCount()));
    });
    target.OnUpdate(ID_INDICATOR_SCALE, [this](int, plat::CommandUI& ui) {
        const CObjectPtr<CCadSheet> sheet = GetCurrentSheet();
        const CPaperScaleInfo scale =
            sheet ? sheet->GetPaperScale() : GetOptionManager().paperScale;
        ui.Enable();
        ui.SetText(plat::ToQString(scale.m_name) + QString::asprintf(" [%g]", scale.m_factor));
    });
    target.OnUpdate(ID_INDICATOR_PAPER, [this](int, plat::CommandUI& ui) {
        const int word = GetPaperDirect() == 1 ? kLandscapeWord : kPortraitWord;
        ui.Enable();
        ui.SetText(plat::ToQString(GetPaperSize().m_name) + QLatin1Char(' ') +
                   QString::fromUtf8(plat::LoadStringUtf8(word)));
    });
}

// The current tool's mark style when it has one (the selection's, with the select tool), the
// store's otherwise; the new style goes back through the tool, so that it reaches the
// selected marks as well as the store.
void CBrivelDoc::OnMarkSetupCommand() {
    CCadTool* tool = GetToolManager().GetCurrentTool();
    PropValue value;
    if (!tool->GetProperty(PROP_MARK_STYLE, &value) &&
        !GetCurrentAttribute(PROP_MARK_STYLE, &value))
        value = PropValue::FromObject(nullptr);
    auto* style = dynamic_cast<CMarkStyle*>(value.GetObject());
    CMarkSetupDialog dialog(DialogParent(), style);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const CObjectPtr<CMarkStyle> chosen(dialog.GetMarkStyle());
    const PropValue newValue = PropValue::FromObject(chosen.Get());
    tool->SetProperty(this, PROP_MARK_STYLE, &newValue);
}
