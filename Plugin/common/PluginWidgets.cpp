/*
 * Answers image requests from Qt resources and builds option panels from tables of controls. An
 * image is decoded on its first request and kept in a cache, and the record handed out points into
 * that cache. A panel is built by making each control in table order as a child of the panel,
 * tagged with properties instead of being returned separately.
 */
#include "PluginWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <map>
#include <vector>

namespace plugin_widgets {

namespace {

struct ToolImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

// The image of the resource; empty when the resource is missing. Loaded once per path.
const ToolImage& LoadToolImage(const QString& path) {
    // Entries must never be erased or changed: AnswerResourceImage hands out pointers to their
    // pixels. Adding to a std::map leaves its existing elements where they are.
    static std::map<QString, ToolImage> images;
    if (auto found = images.find(path); found != images.end())
        return found->second;
    ToolImage image;
    const QImage loaded = QImage(path).convertToFormat(QImage::Format_ARGB32);
    // A failed load is cached too, as an empty image, so the path is not tried again.
    if (!loaded.isNull()) {
        image.width = loaded.width();
        image.height = loaded.height();
        for (int y = 0; y < image.height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(loaded.constScanLine(y));
            image.pixels.insert(image.pixels.end(), row, row + image.width);
        }
    }
    return images.emplace(path, std::move(image)).first->second;
}

constexpr int kValueFieldWidth = 80;

} // namespace

intptr_t AnswerResourceImage(const QString& path, void* data) {
    auto* record = static_cast<PluginToolImage*>(data);
    if (!record)
        return 0;
    const ToolImage& image = LoadToolImage(path);
    if (image.pixels.empty())
        return 0;
    record->width = image.width;
    record->height = image.height;
    // The stride is in bytes: a width of 16 gives 64.
    record->stride = image.width * static_cast<int>(sizeof(uint32_t));
    record->pixels = image.pixels.data();
    return 1;
}

QWidget* MakePanelControl(const PanelControl& control, QWidget* parent) {
    const QString caption = control.caption ? QString::fromUtf8(control.caption) : QString();
    QWidget* widget = nullptr;
    switch (control.kind) {
    case PanelKind::Label:
        widget = new QLabel(caption, parent);
        break;
    case PanelKind::Value: {
        auto* combo = new QComboBox(parent);
        combo->setEditable(true);
        // Typed values are not added to the drop-down list.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setFixedWidth(kValueFieldWidth);
        widget = combo;
        break;
    }
    case PanelKind::Check:
        widget = new QCheckBox(caption, parent);
        break;
    case PanelKind::Radio:
        widget = new QRadioButton(caption, parent);
        break;
    case PanelKind::Button: {
        auto* button = new QPushButton(caption, parent);
        // Inside a dialog a push button is auto-default unless told otherwise, and Enter could
        // then press it.
        button->setAutoDefault(false);
        button->setDefault(false);
        widget = button;
        break;
    }
    }
    // An id of 0 or less leaves the property unset.
    if (control.id > 0)
        widget->setProperty("controlId", control.id);
    if (control.groupStart)
        widget->setProperty("groupStart", true);
    return widget;
}

QWidget* MakeOptionPanel(std::span<const PanelControl> controls, QWidget* parent) {
    auto* panel = new QWidget(parent);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    // The panel owns its controls as their parent, so deleting it deletes them.
    for (const PanelControl& control : controls)
        layout->addWidget(MakePanelControl(control, panel));
    return panel;
}

} // namespace plugin_widgets
