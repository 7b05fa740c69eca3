#include "SpindraFrame.h"

#include "GCodeTool.h"
#include "ReliefTools.h"
#include "SpindraText.h"

#include "PluginFrame.h"
#include "PluginWidgets.h"

#include <span>

// Qt resources of a static library are registered by hand.
static void InitSpindraResources() {
    Q_INIT_RESOURCE(Spindra);
}

namespace spindra {

namespace {

struct EntryRow {
    const char* name;
    int kind;
    int captionId;
    PluginCallback callback;
};

constexpr EntryRow kEntryRows[kEntryCount] = {
    {"GCODE", PLUGIN_KIND_OTHER, kStringGCodeCaption, GCodeToolProc},
    {"BendHole", PLUGIN_KIND_CIRCLE, kStringBendHoleCaption, BendHoleToolProc},
    {"CornerDent", PLUGIN_KIND_OTHER, kStringCornerDentCaption, CornerDentToolProc},
};

char g_captions[kEntryCount][plugin_frame::kCaptionSize];

PluginEntry* Entries() {
    static PluginEntry entries[kEntryCount];
    for (int i = 0; i < kEntryCount; ++i)
        entries[i] = {
            kEntryRows[i].name, g_captions[i], kEntryRows[i].kind, 0, kEntryRows[i].callback, 0};
    return entries;
}

// --- Panels --------------------------------------------------------------------------------

using plugin_widgets::PanelControl;
using K = plugin_widgets::PanelKind;

struct PanelRow {
    int id;
    std::span<const PanelControl> controls;
};

constexpr PanelControl kBendHolePanel[] = {{K::Label, 0, "半径"}, {K::Value, 1027, nullptr},
                                           {K::Label, 0, "間隔"}, {K::Value, 1024, nullptr},
                                           {K::Label, 0, "余白"}, {K::Value, 1038, nullptr}};
constexpr PanelControl kCornerDentPanel[] = {
    {K::Label, 0, "半径"}, {K::Value, 1027, nullptr}, {K::Check, 1011, "外形"}};

constexpr PanelRow kPanels[] = {{kBendHolePanelId, kBendHolePanel},
                                {kCornerDentPanelId, kCornerDentPanel}};

} // namespace

int InitPlugin(PluginInfo* info) {
    const char* captions[kEntryCount];
    for (int i = 0; i < kEntryCount; ++i)
        captions[i] = SpindraString(kEntryRows[i].captionId);
    return plugin_frame::InitPlugin(info, kDescription, Entries(), kEntryCount, captions);
}

intptr_t AnswerToolImage(int imageId, void* data) {
    InitSpindraResources();
    return plugin_widgets::AnswerResourceImage(
        QStringLiteral(":/spindra/icons/%1.xpm").arg(imageId), data);
}

intptr_t COptionDialog::Create(void* parent) {
    const PanelRow* row = nullptr;
    for (const PanelRow& candidate : kPanels)
        if (candidate.id == m_panelId)
            row = &candidate;
    if (!row)
        return 0;
    QWidget* panel = plugin_widgets::MakeOptionPanel(row->controls, static_cast<QWidget*>(parent));
    m_window = panel;
    return reinterpret_cast<intptr_t>(panel);
}

} // namespace spindra
