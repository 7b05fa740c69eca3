#pragma once
// A plug-in entry driven as a tool of the program. The wrapper forwards the tool's
// overridable operations to the entry's callback as the tool messages of the plug-in header;
// where the callback does not handle a message (answers 0) the tool base behaves as for any
// other tool. Everything else (input, snapping, pending shapes and commit, selection, option
// bar, prompts) is the base's, driven by the plug-in through the tool queries with the tool
// handle it receives in the attach and activate messages.
//
// The wrapper answers a few tool queries of its own (settings files, pick-type filter, edit
// bracket, hatching) in AdapterToolInfo; every other query is the base's.

#include "BrivelPlugin.h"
#include "tools/CadTool.h"

#include <memory>
#include <string>
#include <vector>

class CPlugin;

class CPluginTool : public CCadTool {
public:
    // A wrapper of a copy of the entry of plugin (not owned; its path names the settings
    // folder). No message is sent here.
    CPluginTool(CPlugin* plugin, const PluginEntry& entry, int commandId);
    // Sends nothing to the plug-in: the library may already be gone.
    ~CPluginTool() override;

    // Offers the tool to the entry (attach message with the tool handle); non-zero keeps it.
    intptr_t Attach();
    // The types (shape type ids) that CanPickShape accepts when the plug-in does not decide;
    // empty accepts every shape. Null ids empties the list.
    void SetPickTypes(const int* ids, int count);
    const std::vector<int>& GetPickTypes() const { return m_pickTypes; }
    const PluginEntry& GetEntry() const { return m_entry; }
    CPlugin* GetPlugin() const { return m_plugin; }

    // True for the codes that AdapterToolInfo answers.
    static bool IsAdapterToolInfoCode(int code);
    // The wrapper's own tool queries; 0 for any other code. The document is the plug-in
    // manager's current document.
    intptr_t AdapterToolInfo(int code, void* data, intptr_t param);

    // --- Operations forwarded to the plug-in ----------------------------------------------

    int SnapAngle(CCadDocument* document, const CFloatPoint& point, double& angle) override;
    void OnDeactivate(CCadDocument* document) override;
    // The library's file name with its extension.
    std::string GetModuleName() const override;
    CObjectPtr<CCadShape> GetSnapShape(CCadDocument* document) override;
    int IsValidValue(int controlId, OptionValue* values, int count) override;
    int SetValue(int controlId, OptionValue* values, int count) override;
    int GetValue(int controlId, OptionValue* values, int count) override;
    int IsValidString(int controlId, const char* text) override;
    void SetString(int controlId, const char* text) override;
    int GetString(int controlId, char* buffer, int size) override;
    void SetInt(int controlId, int value) override;
    int GetInt(int controlId, int* value) override;
    // The plug-in's option widget, made with the main window as parent, inside a bar without
    // a template; null when the plug-in has none.
    std::unique_ptr<CToolOptionDialogBar> CreateOptionBar() override;
    // Nothing: the plug-in sets its prompts through the tool queries.
    void InitPrompts() override;
    const char* GetToolName() const override;
    // The entry's kind selects the menu (0 to 9); the filters are in none.
    int GetToolGroup() const override;
    // A copy of the image the plug-in answers to the bitmap message; null when it answers
    // none or an image that does not fit its record.
    QImage CreateToolBitmap() const override;
    QString GetDisplayName() const override;
    void OnCommitted(CCadDocument* document) override;
    void OnSelect(CViewProxy& proxy, int pickCode) override;
    int BeginHandleDrag(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags) override;
    void BeginBand(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags) override;
    void EndBand(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags) override;
    void SetPointEditMode(int mode) override;
    void Activate(CCadDocument* document) override;
    int GetHandleCount() override;
    int GetHandlePoint(CCadDocument* document, int index, CFloatPoint& point, int& kind) override;
    int CanPickShape(CCadShape* shape) override;
    int Step(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags, int phase) override;
    void ShowContextMenu(CViewProxy& proxy, const CFloatPoint& point) override;
    int FinishOnDblClk(CViewProxy& proxy) override;
    int CreateShape(CCadDocument* document) override;

private:
    intptr_t Send(int message, void* data = nullptr, intptr_t param = 0) const;
    intptr_t SendPoint(int message, const CFloatPoint& point, intptr_t param);
    intptr_t SendValues(int message, int controlId, OptionValue* values, int count);
    intptr_t ReadSetting(const ToolSettingData& head, void* data);
    intptr_t WriteSetting(const ToolSettingData& head, void* data);
    intptr_t CallEdit(void* data, intptr_t param);

    PluginEntry m_entry;
    CPlugin* m_plugin; // not owned
    std::vector<int> m_pickTypes;
};
