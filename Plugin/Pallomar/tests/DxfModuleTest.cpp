// The library as the program loads it: Pallomar.so resolves what it needs and describes its
// two entries.

#include "BrivelPlugin.h"
#include "platform/DynamicLibrary.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The calls follow the order a host needs: open, resolve both symbols, init, the callbacks, exit
// last. An ASSERT guards each step whose failure would make a later line use a null pointer or an
// unfilled entry.
TEST(DxfModule, LoadedLibraryDescribesItsImportAndExportEntries) {
    plat::DynamicLibrary library;
    ASSERT_TRUE(library.Open(std::string(BRIVEL_PLUGIN_OUTPUT_DIR) + "/Pallomar.so"))
        << library.LastError();
    const auto init = reinterpret_cast<PluginInitFunction>(library.Symbol("OnInitPlugin"));
    const auto exit = reinterpret_cast<PluginExitFunction>(library.Symbol("OnExitPlugin"));
    ASSERT_TRUE(init && exit);
    PluginInfo info{};
    // Any signature but kPluginSignature must be refused with 0. The same info is then offered
    // again, so a refusal must not spoil a later init.
    info.signature = "Another Plugin";
    EXPECT_EQ(init("/opt/brivel", &info), 0);
    info.signature = kPluginSignature;
    ASSERT_EQ(init("/opt/brivel", &info), 1);
    EXPECT_STREQ(info.description, "DXF support ver 0.5");
    ASSERT_EQ(info.entryCount, 2);
    // Rows stand in the order of info.entries, import first, because the loop pairs them by index.
    // The two file types differ in case, and EXPECT_STREQ tells them apart.
    const struct {
        const char* name;
        const char* caption; // CP932
        int kind;
        const char* fileType;
    } expected[] = {
        {"DXFImport", "DXF\x83\x74\x83\x40\x83\x43\x83\x8b\x93\xc7\x82\xdd\x8d\x9e\x82\xdd",
         PLUGIN_KIND_IMPORT, "dxf file"},
        {"DXFExport", "DXF\x83\x74\x83\x40\x83\x43\x83\x8b\x95\xdb\x91\xb6", PLUGIN_KIND_EXPORT,
         "DXF file"},
    };
    for (int i = 0; i < 2; ++i) {
        const PluginEntry& entry = info.entries[i];
        EXPECT_STREQ(entry.name, expected[i].name);
        EXPECT_STREQ(entry.caption, expected[i].caption);
        EXPECT_EQ(entry.kind, expected[i].kind);
        PluginFilterInfo filter{};
        EXPECT_EQ(entry.callback(PLUGIN_MSG_DESCRIBE, &filter, 0), 1);
        EXPECT_STREQ(filter.extensions, "dxf");
        EXPECT_STREQ(filter.description, expected[i].fileType);
        EXPECT_EQ(entry.callback(PLUGIN_MSG_ATTACH, nullptr, 0), 0);
    }
    EXPECT_EQ(info.entries[0].callback(PLUGIN_MSG_NEEDS_PAPER_SETUP, nullptr, 0), 1);
    // The kind starts at -1 so that the check after the call sees what the callback wrote.
    PluginExportQuery query{sizeof query, -1, {}};
    EXPECT_EQ(info.entries[1].callback(PLUGIN_MSG_EXPORT_QUERY, &query, 0), 1);
    EXPECT_EQ(query.kind, PLUGIN_EXPORT_SHAPES);
    EXPECT_EQ(exit(), 1);
}

} // namespace
