// The document's commands that ask the user first: page and sheet names, new layers, layer
// settings, moving and copying a layer, and the general options.

#include "app/BrivelApp.h"
#include "app/BrivelDoc.h"
#include "app/BrivelView.h"
#include "app/CommandIds.h"
#include "app/GeneralOptionDialog.h"
#include "app/MainFrame.h"
#include "app/MainMenus.h"
#include "app/MessageBox.h"
#include "app/StructureDialogs.h"
#include "core/CadLayer.h"
#include "core/CadPage.h"
#include "core/CadSheet.h"
#include "core/OptionManager.h"
#include "core/UpdateHint.h"
#include "platform/StringTable.h"
#include "tools/CadTool.h"
#include "tools/CadToolManager.h"

namespace {

// Binds the document's menu commands to handlers that mostly share one path: fetch the current
// object, run a modal dialog, and change the document only when the dialog is accepted. Objects
// are held in a CObjectPtr while most dialogs are open. A sheet name is checked through a callback
// given to the dialog, a layer name only after the dialog has closed.
constexpr int kLayerNameExistsMessage = 195;
constexpr int kSheetNameExistsMessage = 196;

// Null without an application object, in which case the dialogs open without a parent.
QWidget* DialogParent() {
    CBrivelApp* app = GetBrivelApp();
    return app ? app->GetMainFrame() : nullptr;
}

void ReportLayerNameExists() {
    ShowMessage(QString::fromUtf8(plat::LoadStringUtf8(kLayerNameExistsMessage)));
}

} // namespace

void CBrivelDoc::RegisterDialogCommands() {
    plat::CommandTarget& target = m_commands;
    // Builds an update handler for a minimum layer count. The count is captured by value because
    // the handler runs after this call has returned; the page is looked up at each update, so the
    // answer follows the current page.
    const auto enableWithLayers = [this](int count) {
        return [this, count](int, plat::CommandUI& ui) {
            ui.Enable(m_currentPage && m_currentPage->GetLayerCount() >= count);
        };
    };
    target.OnCommand(ID_PAGE_SETTINGS, [this](int) { OnPageSettingsCommand(); });
    target.OnCommand(ID_SHEET_SETTINGS, [this](int) { OnSheetSettings(); });
    // One handler serves both ids and tells them apart by the id it receives.
    target.OnCommandRange(ID_LAYER_NEW, ID_LAYER_INSERT, [this](int id) { OnNewLayerCommand(id); });
    target.OnCommand(ID_LAYER_SETTINGS, [this](int) { OnLayerSettingsCommand(); });
    target.OnCommand(ID_LAYER_MOVE, [this](int) { OnMoveLayerCommand(LayerMove::Move); });
    target.OnUpdate(ID_LAYER_MOVE, enableWithLayers(2));
    target.OnCommand(ID_LAYER_COPY, [this](int) { OnMoveLayerCommand(LayerMove::Copy); });
    target.OnUpdate(ID_LAYER_COPY, enableWithLayers(1));
    target.OnCommand(ID_GENERAL_OPTIONS, [this](int) { OnGeneralOptionsCommand(); });
}

void CBrivelDoc::OnPageSettingsCommand() {
    if (!m_currentPage)
        return;
    CCadPageDialog dialog(DialogParent());
    dialog.SetName(m_currentPage->GetName());
    if (dialog.exec() == QDialog::Accepted)
        SetPageName(m_currentPage.Get(), dialog.GetName());
}

void CBrivelDoc::OnSheetSettings(CCadSheet* edited) {
    // A sheet passed in wins over the current one. Either must still belong to its page, or the
    // command does nothing.
    const CObjectPtr<CCadSheet> sheet = edited ? CObjectPtr<CCadSheet>(edited) : GetCurrentSheet();
    const CCadPage* page = sheet ? sheet->GetPage() : nullptr;
    if (!page || !page->ContainsSheet(sheet.Get()))
        return;
    CSheetSetupDialog dialog(DialogParent());
    dialog.SetName(sheet->GetName());
    // The callback refers to the local sheet pointer, which is declared before the dialog and so
    // outlives it.
    dialog.SetNameCheck([page, &sheet](const std::string& name) {
        if (!IsNameOfAnotherSheet(*page, *sheet, name))
            return true;
        ShowMessage(QString::fromUtf8(plat::LoadStringUtf8(kSheetNameExistsMessage)));
        return false;
    });
    if (dialog.exec() == QDialog::Accepted)
        SetSheetName(sheet.Get(), dialog.GetName());
}

// New layer (36875) goes after the last layer, insert layer (36876) before the current one.
void CBrivelDoc::OnNewLayerCommand(int id) {
    const CObjectPtr<CCadPage> page = m_currentPage;
    if (!page)
        return;
    CLayerSetupDialog dialog(page->MakeNewLayerName(), DialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const std::string name = dialog.GetName();
    // The dialog is already closed here, so a duplicate name ends the command and nothing is
    // added.
    if (page->FindLayerByName(name)) {
        ReportLayerNameExists();
        return;
    }
    // A null position appends. Inserting on a page without a current layer therefore also appends.
    CCadLayer* position = id == ID_LAYER_INSERT ? page->GetCurrentLayer() : nullptr;
    BeginUndoPack();
    CObjectPtr<CCadLayer> layer;
    AddLayer(layer, position, name.c_str(), dialog.ComposeFlag(0));
    EndUndoPack();
    SetModifiedFlag(true);
}

void CBrivelDoc::OnLayerSettingsCommand() {
    const CObjectPtr<CCadLayer> layer = GetCurrentLayer();
    if (!layer)
        return;
    CLayerSetupDialog dialog(*layer, DialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const CCadLayer* named = m_currentPage->FindLayerByName(dialog.GetName());
    // An unchanged name finds the layer itself and passes: "A" kept as "A" goes on, while "A"
    // renamed to an existing "B" is refused before any setting is applied.
    if (named && named != layer.Get()) {
        ReportLayerNameExists();
        return;
    }
    dialog.ApplyTo(*layer);
    SetModifiedFlag(true);
    // The current layer is drawn and picked whatever its flags: only the picks of a layer
    // that the new flags take out of reach go.
    DropPicksOutOfReach();
    const CLayerUpdater changed(kLayerHintSettingsChanged, layer.Get(), layer.Get());
    UpdateAllViews(nullptr, HINT_LAYER, &changed);
}

void CBrivelDoc::OnMoveLayerCommand(LayerMove mode) {
    const CObjectPtr<CCadPage> page = m_currentPage;
    const CObjectPtr<CCadLayer> layer = GetCurrentLayer();
    if (!page || !layer)
        return;
    CLayerMoveDialog dialog(*page, DialogParent());
    // Accepting without a chosen layer counts as cancelling.
    if (dialog.exec() != QDialog::Accepted || !dialog.GetLayer())
        return;
    MoveLayer(layer.Get(), dialog.GetLayer(), mode);
}

void CBrivelDoc::OnGeneralOptionsCommand() {
    COptionManager& options = GetOptionManager();
    CGeneralOptionDialog dialog(GeneralOptions::From(options), DialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Read before StoreInto overwrites the options, so that the undo limit is reset only on a real
    // change: 50 to 20 calls SetMaxUndo(20), 50 to 50 calls nothing.
    const int previousMaxUndo = options.maxUndo;
    dialog.GetValues().StoreInto(options);
    if (options.maxUndo != previousMaxUndo)
        SetMaxUndo(options.maxUndo);
}
