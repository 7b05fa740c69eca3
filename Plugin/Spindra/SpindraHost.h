#pragma once
// The thin wrappers through which the milling tools reach the host: one tool, object or
// document query each, answering what the query answers.

#include "BrivelPlugin.h"

namespace spindra {

// Releases the one reference the plug-in holds on an object of the host.
struct ObjectRelease {
    void operator()(CCadObject* object) const { CC_ReleaseObject(object); }
};

inline CCadObject* AsObject(CCadShape* shape) {
    return reinterpret_cast<CCadObject*>(shape);
}
inline CCadShape* AsShape(CCadObject* object) {
    return reinterpret_cast<CCadShape*>(object);
}

inline int GetPickCount(CPluginTool* tool) {
    return static_cast<int>(CC_ToolInfo(tool, TOOLI_GET_PICK_COUNT, nullptr, 0));
}
inline bool GetPick(CPluginTool* tool, int index, PluginSelectionEntry& entry) {
    entry = {};
    return CC_ToolInfo(tool, TOOLI_GET_PICK, &entry, index) != 0;
}
inline void RemovePick(CPluginTool* tool, int index) {
    CC_ToolInfo(tool, TOOLI_REMOVE_PICK, nullptr, index);
}
inline void RemoveAllPending(CPluginTool* tool) {
    for (intptr_t count = CC_ToolInfo(tool, TOOLI_GET_PENDING_COUNT, nullptr, 0); count > 0;
         --count)
        CC_ToolInfo(tool, TOOLI_REMOVE_PENDING, nullptr, 0);
}
// Texts are CP932; null for none.
inline void SetPrompts(CPluginTool* tool, const char* drawPrompts, const char* pickPrompts) {
    ToolPrompts prompts{drawPrompts, pickPrompts};
    CC_ToolInfo(tool, TOOLI_SET_PROMPTS, &prompts, 0);
}
// A one-number option with a history and no check control.
inline void AddValueOption(CPluginTool* tool, const char* name, int controlId) {
    ToolValueOptionDef definition{sizeof(ToolValueOptionDef), name, controlId, 0, 0, 1, 1};
    CC_ToolInfo(tool, TOOLI_ADD_VALUE_OPTION, &definition, 0);
}

// A model length of the current sheet in paper millimetres.
inline double ModelToPaper(double length) {
    CC_DocumentParametersInfo(DOCPI_MODEL_TO_PAPER, &length, 1);
    return length;
}

} // namespace spindra
