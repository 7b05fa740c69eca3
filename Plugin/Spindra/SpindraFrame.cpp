/*
 * Connects the milling tools with the host: it supplies the entry table with its captions, the
 * tool images and the option panels. InitPlugin hands the table and the CP932 captions to the
 * shared frame code, and COptionDialog::Create picks a control table by panel id and has a widget
 * built from it.
 */
#include "SpindraFrame.h"

#include "GCodeTool.h"
#include "ReliefTools.h"
#include "SpindraText.h"

#include "PluginFrame.h"
#include "PluginWidgets.h"

#include <span>

// Qt resources of a static library are registered by hand.
static void InitSpindraResources() {
    // The macro declares a function of its own and must be expanded outside any namespace, so this
    // helper stands before spindra opens.
    Q_INIT_RESOURCE(Spindra);
}

namespace spindra {

namespace {

// Writable storage that the entries below point into, one row per entry.
char g_captions[kEntryCount][plugin_frame::kCaptionSize];

// The entry table; the captions are filled when the host is accepted.
PluginEntry g_entries[kEntryCount] = {
    {"GCODE", g_captions[0], PLUGIN_KIND_OTHER, 0, GCodeToolProc, 0},
    {"BendHole", g_captions[1], PLUGIN_KIND_CIRCLE, 0, BendHoleToolProc, 0},
    {"CornerDent", g_captions[2], PLUGIN_KIND_OTHER, 0, CornerDentToolProc, 0},
};
// Must follow the order of g_entries, because captions are matched to entries by index alone.
constexpr int kCaptionIds[kEntryCount] = {kStringGCodeCaption, kStringBendHoleCaption,
                                          kStringCornerDentCaption};

// --- Panels --------------------------------------------------------------------------------

using plugin_widgets::PanelControl;
using K = plugin_widgets::PanelKind;

constexpr PanelControl kBendHolePanel[] = {{K::Label, 0, "半径"}, {K::Value, 1027, nullptr},
                                           {K::Label, 0, "間隔"}, {K::Value, 1024, nullptr},
                                           {K::Label, 0, "余白"}, {K::Value, 1038, nullptr}};
constexpr PanelControl kCornerDentPanel[] = {
    {K::Label, 0, "半径"}, {K::Value, 1027, nullptr}, {K::Check, 1011, "外形"}};

// The controls of the panel; none for an unknown panel id.
std::span<const PanelControl> PanelControls(int panelId) {
    switch (panelId) {
    case kBendHolePanelId:
        return kBendHolePanel;
    case kCornerDentPanelId:
        return kCornerDentPanel;
    default:
        return {};
    }
}

} // namespace

int InitPlugin(PluginInfo* info) {
    const char* captions[kEntryCount];
    for (int i = 0; i < kEntryCount; ++i)
        captions[i] = SpindraString(kCaptionIds[i]);
    return plugin_frame::InitPlugin(info, kDescription, g_entries, kEntryCount, captions);
}

intptr_t AnswerToolImage(int imageId, void* data) {
    InitSpindraResources();
    return plugin_widgets::AnswerResourceImage(
        QStringLiteral(":/spindra/icons/%1.xpm").arg(imageId), data);
}

intptr_t COptionDialog::Create(void* parent) {
    const std::span<const PanelControl> controls = PanelControls(m_panelId);
    if (controls.empty())
        return 0;
    // Kept only as a QPointer, which turns null by itself when the widget is deleted.
    m_window = plugin_widgets::MakeOptionPanel(controls, static_cast<QWidget*>(parent));
    return reinterpret_cast<intptr_t>(m_window.data());
}

} // namespace spindra
