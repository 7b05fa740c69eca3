// Corvane drawings (KVD) open and save, Corvane parts files (KVP) import. The logic lives in
// the wendric_kvd library; this module holds the entry table and shows the messages.

#include "Cp932Text.h"
#include "PluginFrame.h"
#include "WendricEntries.h"
#include "WendricMessages.h"

#include <QMessageBox>
#include <QString>
#include <QWidget>

namespace {

constexpr char kDescription[] = "Corvane support ver 1.0";

// The entry table stores pointers into these rows, so they need static storage; row i belongs to
// entry i.
char g_captions[3][plugin_frame::kCaptionSize];

// The order must match the captions in OnInitPlugin, and a new entry also means raising the
// literal 3 passed there and the row count of g_captions.
PluginEntry g_entries[] = {
    {"KVDImport", g_captions[0], PLUGIN_KIND_IMPORT, 0, kvd::KvdImportCallback, 0},
    {"KVDExport", g_captions[1], PLUGIN_KIND_EXPORT, 0, kvd::KvdExportCallback, 0},
    {"KVPImport", g_captions[2], PLUGIN_KIND_PARTS_IMPORT, 0, kvd::KvpImportCallback, 0},
};

// Both strings must be UTF-8, which fromStdString decodes; the call blocks until the user closes
// the box.
void ShowMessageBox(const std::string& text, const std::string& caption) {
    auto* parent = reinterpret_cast<QWidget*>(CC_GetMainWindow());
    QMessageBox::warning(parent, QString::fromStdString(caption), QString::fromStdString(text));
}

} // namespace

BRIVEL_PLUGIN_ENTRY_POINT int OnInitPlugin(const char* hostPath, PluginInfo* info) {
    // Static, so the c_str() pointers handed over below stay valid after this function returns.
    static const std::string captions[] = {cp932::FromUtf8("KVDファイル読み込み"),
                                           cp932::FromUtf8("KVDファイル保存"),
                                           cp932::FromUtf8("KVPファイル読み込み")};
    const char* const texts[] = {captions[0].c_str(), captions[1].c_str(), captions[2].c_str()};
    const int accepted = plugin_frame::InitPlugin(info, kDescription, g_entries, 3, texts);
    // A refused start leaves the sink as it was, so no message box gets installed.
    if (accepted)
        kvd::SetMessageSink(ShowMessageBox);
    return accepted;
}

BRIVEL_PLUGIN_ENTRY_POINT int OnExitPlugin() {
    // Later messages are still counted but no longer reach the message box.
    kvd::SetMessageSink(nullptr);
    return 1;
}
