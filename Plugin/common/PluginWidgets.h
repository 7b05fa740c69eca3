#pragma once
// What the plug-ins with tools build the same way in Qt: the tool images they answer from
// their resources, and the controls of their option panels, tagged so that the host's option
// bar finds them by id.

#include "BrivelPlugin.h"

#include <QString>
#include <QWidget>

#include <span>

namespace plugin_widgets {

// Message 204: the image at the Qt resource path (registered by the caller) into the record,
// as straight ARGB pixels that stay valid for the library's life; 0 for no record or a
// resource that is missing or no image.
intptr_t AnswerResourceImage(const QString& path, void* data);

enum class PanelKind { Label, Value, Check, Radio, Button };

// One control of an option panel. Value controls are editable combo boxes.
struct PanelControl {
    PanelKind kind;
    int id;              // 0 for a label
    const char* caption; // UTF-8
    bool groupStart = false;
};

// The control as a new child of parent, its id in the property "controlId" and the start of a
// radio group in "groupStart". Push buttons never act as a dialog's default.
QWidget* MakePanelControl(const PanelControl& control, QWidget* parent);

// A panel of the controls in one row, without margins; parent may be null.
QWidget* MakeOptionPanel(std::span<const PanelControl> controls, QWidget* parent);

} // namespace plugin_widgets
