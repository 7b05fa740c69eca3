#pragma once
// The milling plug-in's frame: its entry table, the tool images and the option panels that
// its tools share.

#include "BrivelPlugin.h"

#include <QPointer>
#include <QWidget>

namespace spindra {

inline constexpr int kEntryCount = 3;
inline constexpr char kDescription[] = "mini-CNC tool ver 0.8.1";

// OnInitPlugin's work: 0 for a host of another signature; else the description with the
// entry table, whose captions it fills, and 1.
int InitPlugin(PluginInfo* info);

// Message 204: the image of the id into the record; 0 for an unknown id or no record.
intptr_t AnswerToolImage(int imageId, void* data);

// The tool handle of an attach or activate message.
inline CPluginTool* ToolOf(void* data) {
    const auto* ref = static_cast<const PluginToolRef*>(data);
    return ref ? ref->tool : nullptr;
}

// A tool's option panel: a plain widget built in code, each control carrying its id in the
// dynamic property "controlId" so that the host's bar reads and writes it by id. The bar owns
// the widget; this object only watches it, so that no widget outlives the application.
class COptionDialog {
public:
    explicit COptionDialog(int panelId) : m_panelId(panelId) {}

    // Message 207: a new panel with the parent (the host's QWidget*, may be null); the panel's
    // address, or 0 when the panel id has no table.
    intptr_t Create(void* parent);
    QWidget* GetWindow() const { return m_window.data(); }

private:
    int m_panelId;
    QPointer<QWidget> m_window;
};

} // namespace spindra
