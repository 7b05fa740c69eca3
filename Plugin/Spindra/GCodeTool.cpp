/*
 * Answers the host's messages for the milling export tool. A right click with picks runs the
 * parameter dialog, the save dialog, the file export and the result dialog in turn; the settings
 * are read before this and written back afterwards. The tool pointer is stored on attaching and
 * used by the later messages, so attaching has to come first.
 */
#include "GCodeTool.h"

#include "SpindraDialogs.h"
#include "SpindraFrame.h"
#include "SpindraHost.h"
#include "SpindraText.h"

#include <QString>

namespace spindra {

namespace {

constexpr int kImage = 121;
// Picking: single shapes and a band.
constexpr int kSelectModePicking = 1;
constexpr int kSelectFlagsShapesAndBand = 3;
constexpr int kSettingSize = 256;

CPluginTool* g_tool = nullptr;

std::string ResultText(const std::filesystem::path& path, int lines) {
    return QString::fromUtf8(SpindraStringUtf8(kStringExportResult))
        .replace(QStringLiteral("%s"), QString::fromStdString(path.string()))
        .replace(QStringLiteral("%d"), QString::number(lines))
        .toStdString();
}

// The right click with picks: the dialog, the export, the settings written back and the
// picks cleared. Cancel leaves everything as it was.
void ExportPicks(CPluginTool* tool, CFloatPoint reference) {
    // Absent keys come back as empty texts, which parse to the default of every field, so a first
    // run needs no special case.
    ExportParameters parameters = ParseSettings(ReadRecentSetting(tool, kSettingsKey1),
                                                ReadRecentSetting(tool, kSettingsKey2));
    CGCodeExportDialog dialog(MainWindow());
    dialog.SetParameters(parameters);
    if (RunModal(dialog) != QDialog::Accepted)
        return;
    parameters = dialog.GetParameters();
    ExportGCode(tool, reference, parameters.cut);
    WriteRecentSetting(tool, kSettingsKey1, FormatSettingsLine1(parameters));
    WriteRecentSetting(tool, kSettingsKey2, FormatSettingsLine2(parameters));
    CC_ToolInfo(tool, TOOLI_CLEAR_PICKS, nullptr, 1);
}

} // namespace

std::string ReadRecentSetting(CPluginTool* tool, const char* key) {
    // Zeroed at the start and terminated again after the call, so the text ends within the buffer
    // whatever was written to it; at most 255 characters survive.
    char buffer[kSettingSize] = {};
    ToolSettingString setting{sizeof(ToolSettingString),
                              kSettingsSection,
                              key,
                              TOOL_SETTING_STRING,
                              buffer,
                              kSettingSize,
                              ""};
    if (!CC_ToolInfo(tool, TOOLI_READ_SETTING, &setting, 0))
        return {};
    buffer[kSettingSize - 1] = '\0';
    return buffer;
}

void WriteRecentSetting(CPluginTool* tool, const char* key, const std::string& text) {
    // The setting record takes a pointer to writable characters, so the constant text is copied
    // first.
    std::string value = text;
    ToolSettingString setting{sizeof(ToolSettingString),
                              kSettingsSection,
                              key,
                              TOOL_SETTING_STRING,
                              value.data(),
                              static_cast<int32_t>(value.size() + 1),
                              ""};
    CC_ToolInfo(tool, TOOLI_WRITE_SETTING, &setting, 0);
}

int ExportGCode(CPluginTool* tool, CFloatPoint reference, const CutSettings& settings) {
    // Checked before the save dialog, so a step that counts as zero ends the export without asking
    // for a path.
    if (CC_FLOAT_EQ(settings.step, 0))
        return 0;
    const std::optional<std::filesystem::path> path = AskSavePath();
    if (!path)
        return 0;
    const std::optional<int> lines = ExportProgramToFile(
        *path, settings, reference, [tool](std::ostream& out, CCNCPlotter& plotter, double depth) {
            CutPass(tool, out, plotter, depth);
        });
    // An empty result stands for a program without passes as well as for a failed write, so both
    // show the same message.
    if (!lines) {
        ShowMessage(SpindraStringUtf8(kStringExportFailed));
        return 0;
    }
    CGCodeInfoDialog info(ResultText(*path, *lines), MainWindow());
    RunModal(info);
    return 1;
}

intptr_t GCodeToolProc(int message, void* data, intptr_t) {
    switch (message) {
    case PLUGIN_MSG_ACTIVATE:
        CC_ToolInfo(g_tool, TOOLI_SET_SELECT_MODE, nullptr, kSelectModePicking);
        CC_ToolInfo(g_tool, TOOLI_SET_SELECT_FLAGS, nullptr, kSelectFlagsShapesAndBand);
        SetPrompts(g_tool, nullptr, SpindraString(kStringGCodePrompt));
        return 1;
    case PLUGIN_MSG_GET_BITMAP:
        return AnswerToolImage(kImage, data);
    case PLUGIN_MSG_ATTACH:
        g_tool = ToolOf(data);
        return 1;
    case PLUGIN_MSG_RBUTTON:
        // The data of this message is the clicked point, which becomes the program's reference
        // point. Without a point or picks the click is answered with 0 and no dialog opens.
        if (!data || GetPickCount(g_tool) <= 0)
            return 0;
        ExportPicks(g_tool, *static_cast<const CFloatPoint*>(data));
        return 1;
    default:
        return 0;
    }
}

} // namespace spindra
