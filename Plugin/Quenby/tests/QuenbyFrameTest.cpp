// The library's frame: its entries as the host sees them, in process and as the built module.

#include "QuenbyTestSupport.h"

#include "platform/DynamicLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own. The first test uses
// the entries registered by SetUp(), the second loads the module file itself.
class QuenbyFrame : public QuenbyTest {};

} // namespace

TEST_F(QuenbyFrame, DescribesThreeFilterEntries) {
    EXPECT_STREQ(Plugin().GetInfo().description, "JWC support ver 0.5");
    // The rows are in the order of the entry indices, 0 for the drawing import, 1 for the export
    // and 2 for the symbol import.
    const struct {
        const char* name;
        const char* caption; // CP932
        int kind;
        const char* extension;
        const char* fileType;
    } expected[] = {
        {"JWCImport", "JWC\x83\x74\x83\x40\x83\x43\x83\x8b\x93\xc7\x82\xdd\x8d\x9e\x82\xdd",
         PLUGIN_KIND_IMPORT, "jwc", "JWC file"},
        {"JWCExport", "JWC\x83\x74\x83\x40\x83\x43\x83\x8b\x8f\x91\x82\xab\x8d\x9e\x82\xdd",
         PLUGIN_KIND_EXPORT, "jwc", "JWC file"},
        {"JWKImport", "JWK\x83\x74\x83\x40\x83\x43\x83\x8b\x93\xc7\x82\xdd\x8d\x9e\x82\xdd",
         PLUGIN_KIND_PARTS_IMPORT, "jwk", "JWK file"},
    };
    // Must stop the test on a mismatch, since the loop dereferences the entry at each index.
    ASSERT_EQ(Plugin().GetEntryCount(), 3);
    for (int index = 0; index < 3; ++index) {
        const auto& e = expected[index];
        SCOPED_TRACE(e.name);
        const PluginEntry& entry = *Plugin().GetEntry(index);
        EXPECT_STREQ(entry.name, e.name);
        EXPECT_STREQ(entry.caption, e.caption);
        EXPECT_EQ(entry.kind, e.kind);
        PluginFilterInfo filter{};
        EXPECT_TRUE(Plugin().DescribeEntry(index, filter));
        EXPECT_STREQ(filter.extensions, e.extension);
        EXPECT_STREQ(filter.description, e.fileType);
        // The imports need no paper dialog; nothing else is answered.
        EXPECT_EQ(Plugin().SendMessage(index, PLUGIN_MSG_NEEDS_PAPER_SETUP, nullptr, 0), 0);
    }
    // The kind starts at -1, so the check below passes only if the entry really filled it in.
    PluginExportQuery query{sizeof(PluginExportQuery), -1, {}};
    EXPECT_EQ(Plugin().SendMessage(kExport, PLUGIN_MSG_EXPORT_QUERY, &query, 0), 1);
    EXPECT_EQ(query.kind, PLUGIN_EXPORT_SHAPES);
    // Each import entry keeps its tool, for its own settings file.
    EXPECT_EQ(Plugin().GetTools().size(), 2u);
}

TEST_F(QuenbyFrame, BuiltModuleLoadsAndRefusesAnotherHost) {
    const std::string path =
        (std::filesystem::path(BRIVEL_PLUGIN_OUTPUT_DIR) / "Quenby.so").string();
    // Has to stay open while init, exit and the entries in info are used, as they point into the
    // module.
    plat::DynamicLibrary library;
    ASSERT_TRUE(library.Open(path)) << library.LastError();
    auto init = reinterpret_cast<PluginInitFunction>(library.Symbol("OnInitPlugin"));
    auto exit = reinterpret_cast<PluginExitFunction>(library.Symbol("OnExitPlugin"));
    ASSERT_TRUE(init && exit);
    // The mangled C++ name of quenby::InitPlugin must not be found: the module is entered through
    // its two plain names.
    EXPECT_EQ(library.Symbol("_ZN6quenby10InitPluginEP10PluginInfo"), nullptr);
    PluginInfo info{};
    // Another host's signature: the call must answer 0 and leave the entries null.
    info.signature = "Brivel Plugin ";
    EXPECT_EQ(init("/opt/brivel", &info), 0);
    EXPECT_EQ(info.entries, nullptr);
    info.signature = kPluginSignature;
    // The same info is offered again with the right signature, so a refusal must not keep a later
    // attempt from succeeding.
    EXPECT_EQ(init("/opt/brivel", &info), 1);
    EXPECT_EQ(info.entryCount, 3);
    EXPECT_EQ(exit(), 1);
}
