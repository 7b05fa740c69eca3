#include "SpindraFrame.h"

#include "GCodeTool.h"
#include "ReliefTools.h"
#include "SpindraText.h"

#include "PluginFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>

#include <map>
#include <span>
#include <vector>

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

// --- Images --------------------------------------------------------------------------------

struct ToolImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

// The image of the resource as straight ARGB pixels; empty when the resource is missing.
const ToolImage& LoadToolImage(int imageId) {
    static std::map<int, ToolImage> images;
    if (auto found = images.find(imageId); found != images.end())
        return found->second;
    InitSpindraResources();
    ToolImage image;
    const QImage loaded = QImage(QStringLiteral(":/spindra/icons/%1.xpm").arg(imageId))
                              .convertToFormat(QImage::Format_ARGB32);
    if (!loaded.isNull()) {
        image.width = loaded.width();
        image.height = loaded.height();
        for (int y = 0; y < image.height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(loaded.constScanLine(y));
            image.pixels.insert(image.pixels.end(), row, row + image.width);
        }
    }
    return images.emplace(imageId, std::move(image)).first->second;
}

// --- Panels --------------------------------------------------------------------------------

enum class PanelKind { Label, Value, Check };

struct PanelControl {
    PanelKind kind;
    int id;              // 0 for a label
    const char* caption; // UTF-8
};

struct PanelRow {
    int id;
    std::span<const PanelControl> controls;
};

using K = PanelKind;
constexpr PanelControl kBendHolePanel[] = {{K::Label, 0, "半径"}, {K::Value, 1027, nullptr},
                                           {K::Label, 0, "間隔"}, {K::Value, 1024, nullptr},
                                           {K::Label, 0, "余白"}, {K::Value, 1038, nullptr}};
constexpr PanelControl kCornerDentPanel[] = {
    {K::Label, 0, "半径"}, {K::Value, 1027, nullptr}, {K::Check, 1011, "外形"}};

constexpr PanelRow kPanels[] = {{kBendHolePanelId, kBendHolePanel},
                                {kCornerDentPanelId, kCornerDentPanel}};

constexpr int kValueFieldWidth = 80;

QWidget* MakePanelControl(const PanelControl& control, QWidget* parent) {
    const QString caption = control.caption ? QString::fromUtf8(control.caption) : QString();
    QWidget* widget = nullptr;
    switch (control.kind) {
    case PanelKind::Label:
        return new QLabel(caption, parent);
    case PanelKind::Value: {
        auto* combo = new QComboBox(parent);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setFixedWidth(kValueFieldWidth);
        widget = combo;
        break;
    }
    case PanelKind::Check:
        widget = new QCheckBox(caption, parent);
        break;
    }
    widget->setProperty("controlId", control.id);
    return widget;
}

} // namespace

int InitPlugin(PluginInfo* info) {
    if (!plugin_frame::AcceptsHost(info))
        return 0;
    PluginEntry* entries = Entries();
    plugin_frame::Describe(info, kDescription, entries, kEntryCount);
    for (int i = 0; i < kEntryCount; ++i)
        plugin_frame::LoadCaption(entries[i].caption, SpindraString(kEntryRows[i].captionId));
    return 1;
}

intptr_t AnswerToolImage(int imageId, void* data) {
    auto* record = static_cast<PluginToolImage*>(data);
    if (!record)
        return 0;
    const ToolImage& image = LoadToolImage(imageId);
    if (image.pixels.empty())
        return 0;
    record->width = image.width;
    record->height = image.height;
    record->stride = image.width * static_cast<int>(sizeof(uint32_t));
    record->pixels = image.pixels.data();
    return 1;
}

intptr_t COptionDialog::Create(void* parent) {
    const PanelRow* row = nullptr;
    for (const PanelRow& candidate : kPanels)
        if (candidate.id == m_panelId)
            row = &candidate;
    if (!row)
        return 0;
    auto* panel = new QWidget(static_cast<QWidget*>(parent));
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const PanelControl& control : row->controls)
        layout->addWidget(MakePanelControl(control, panel));
    m_window = panel;
    return reinterpret_cast<intptr_t>(panel);
}

} // namespace spindra
