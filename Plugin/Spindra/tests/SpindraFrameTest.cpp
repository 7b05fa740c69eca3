// The built library as the program loads it: its description, its three entries with their
// captions and menus, and an image for each tool.

#include "ToolTestSupport.h"

#include "Cp932Text.h"

#include <filesystem>

namespace {

using SpindraLibrary = DocumentTest;

TEST_F(SpindraLibrary, OffersItsThreeToolsWithCaptionsAndImages) {
    CCadToolManager tools;
    const std::string path =
        (std::filesystem::path(BRIVEL_PLUGIN_OUTPUT_DIR) / "Spindra.so").string();
    // The library is looked up at index 0 next, so the shared plug-in manager must hold no other
    // plug-in at this point.
    ASSERT_EQ(GetPluginManager().LoadPlugin(path, tools), 1);
    const CPlugin& plugin = *GetPluginManager().GetPlugin(0);
    EXPECT_STREQ(plugin.GetInfo().description, "mini-CNC tool ver 0.8.1");
    const struct {
        const char* name;
        int kind;
        const char* caption;
    } entries[] = {{"GCODE", PLUGIN_KIND_OTHER, "G-CODE"},
                   {"BendHole", PLUGIN_KIND_CIRCLE, "曲げ部分穴"},
                   {"CornerDent", PLUGIN_KIND_OTHER, "へこみ食い込み"}};
    // Both counts are fatal checks because the loop below indexes entries and tools by the same
    // number.
    ASSERT_EQ(plugin.GetEntryCount(), 3);
    ASSERT_EQ(plugin.GetTools().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(entries[i].name);
        const PluginEntry& entry = *plugin.GetEntry(i);
        EXPECT_STREQ(entry.name, entries[i].name);
        EXPECT_EQ(entry.kind, entries[i].kind);
        // The entry holds its caption in code page 932, whereas the expected text is UTF-8.
        EXPECT_EQ(cp932::ToUtf8(entry.caption), entries[i].caption);
        const QImage image = plugin.GetTools()[size_t(i)]->CreateToolBitmap();
        EXPECT_FALSE(image.isNull());
    }
    // The manager outlives this test, so it is emptied here; the plugin reference must not be used
    // afterwards.
    GetPluginManager().RemoveAllPlugins();

    PluginInfo other{};
    // Initialisation must refuse a host that gives a foreign signature.
    other.signature = "Another Plugin";
    EXPECT_EQ(spindra::InitPlugin(&other), 0);
}

} // namespace
