// A plug-in for the tests of the plug-in host, built in four variants:
//   1: a tool the host is refused, a tool of menu 5, an import that fails, an export, a parts
//      import and an entry of an unknown kind;
//   2: an import that succeeds (listing the same extension as variant 1's) and declines the
//      tool wrapper;
//   3: lacks OnExitPlugin (it marks the environment when it is initialised all the same);
//   4: answers 0 from OnInitPlugin.

#include "BrivelPlugin.h"
#include "TestPluginState.h"

#include <cstdlib>
#include <cstring>

// Stands in for real plug-ins by logging each message the host sends to an entry and answering
// with values fixed here or set by a test. OnInitPlugin hands the host a table of entries, and the
// host then calls an entry's handler with a message, a data pointer and a parameter. Handlers
// share one state object, which a test reaches through TestPluginGetState. TEST_PLUGIN_VARIANT
// picks the table at build time: variant 1 has the full one, the others a single import.
#define TEST_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Written by the handlers and by the test; each built library has its own.
TestPluginState g_state;

// Logs a message under the entry's place in g_entries. Once the log is full, further messages are
// dropped without notice. A test starts afresh by setting messageCount to 0.
void Record(int entry, int message) {
    if (g_state.messageCount < TestPluginState::kMaxMessages) {
        g_state.messages[g_state.messageCount] = message;
        g_state.entries[g_state.messageCount] = entry;
        ++g_state.messageCount;
    }
}

// Taking the array by reference keeps its size known, so sizeof gives 512. A null path becomes an
// empty string and a longer one is cut to 511 characters.
void CopyPath(char (&target)[512], const char* path) {
    std::strncpy(target, path ? path : "", sizeof(target) - 1);
    // strncpy adds no terminator when the source fills the space.
    target[sizeof(target) - 1] = '\0';
}

// Hands out the pointers without copying, so callers pass literals, which last as long as the
// library is loaded. Several extensions are separated by line breaks.
intptr_t Describe(void* data, const char* extensions, const char* description) {
    auto* info = static_cast<PluginFilterInfo*>(data);
    info->extensions = extensions;
    info->description = description;
    return 1;
}

#if TEST_PLUGIN_VARIANT == 1

char g_captions[5][256];

// Answers 0 even to the attach message, which is how an entry turns down its tool.
intptr_t RefusedTool(int message, void* data, intptr_t param) {
    Record(0, message);
    return 0;
}

intptr_t Tool(int message, void* data, intptr_t param) {
    // Logged before the switch, so messages answered by the default case are seen too.
    Record(1, message);
    switch (message) {
    case PLUGIN_MSG_ATTACH:
        g_state.attachedTool = static_cast<PluginToolRef*>(data)->tool;
        return 1;
    case PLUGIN_MSG_ACTIVATE:
        g_state.activatedTool = static_cast<PluginToolRef*>(data)->tool;
        return 0;
    // The parameter is the address of the answer. It is written even when the message is reported
    // unhandled, so a test can see whether the host ignores it.
    case PLUGIN_MSG_CAN_PICK:
        *reinterpret_cast<int*>(param) = g_state.canPickAnswer;
        return g_state.canPickHandled;
    case PLUGIN_MSG_GET_HANDLE_COUNT:
        return g_state.handleCount;
    case PLUGIN_MSG_STEP:
        return g_state.stepAnswer;
    case PLUGIN_MSG_RBUTTON:
        return g_state.rbuttonAnswer;
    // Saves what the host sent, then fills in a base point and 90 degrees, whether or not the
    // result is reported as handled.
    case PLUGIN_MSG_SNAP_ANGLE: {
        auto* record = static_cast<PluginSnapAngleData*>(data);
        g_state.snapAngleStep = record->angleStep;
        g_state.snapAngleStepCount = record->stepCount;
        record->basePoint = {1, 2};
        record->angle = 90;
        return g_state.snapAngleHandled;
    }
    // Here the parameter is the value itself, while for the get message below it is an address to
    // write to.
    case PLUGIN_MSG_SET_INT:
        g_state.lastSetInt = static_cast<int>(param);
        return 1;
    case PLUGIN_MSG_GET_INT:
        *reinterpret_cast<int*>(param) = g_state.getIntValue;
        return 1;
    default:
        return 0;
    }
}

// Keeps the path before answering 0, so a failed import still shows what it was given.
intptr_t FailingImport(int message, void* data, intptr_t param) {
    Record(2, message);
    switch (message) {
    case PLUGIN_MSG_DESCRIBE:
        return Describe(data, "tst\nTSB", "Test drawing");
    case PLUGIN_MSG_IMPORT:
        CopyPath(g_state.importPath, static_cast<const char*>(data));
        return 0;
    default:
        return 0;
    }
}

// Offers shapes as the export kind and accepts each stage, but writes no file.
intptr_t Export(int message, void* data, intptr_t param) {
    Record(3, message);
    switch (message) {
    case PLUGIN_MSG_DESCRIBE:
        return Describe(data, "tst", "Test drawing");
    case PLUGIN_MSG_EXPORT_QUERY:
        static_cast<PluginExportQuery*>(data)->kind = PLUGIN_EXPORT_SHAPES;
        return 1;
    case PLUGIN_MSG_EXPORT_BEGIN:
    case PLUGIN_MSG_EXPORT_SHEET:
    case PLUGIN_MSG_EXPORT_END:
        return 1;
    default:
        return 0;
    }
}

intptr_t PartsImport(int message, void* data, intptr_t param) {
    Record(4, message);
    switch (message) {
    case PLUGIN_MSG_DESCRIBE:
        return Describe(data, "tsp", "Test parts");
    case PLUGIN_MSG_IMPORT:
        CopyPath(g_state.importPath, static_cast<const char*>(data));
        return 1;
    default:
        return 0;
    }
}

// Answers 1 to everything, so it would accept a tool if the host ever offered one.
intptr_t UnknownKind(int message, void* data, intptr_t param) {
    Record(5, message);
    return 1;
}

// The order matters: each handler logs its own position here as a fixed number, and the tests look
// entries up by it.
PluginEntry g_entries[] = {
    {"RefusedTool", g_captions[0], PLUGIN_KIND_OTHER, 0, RefusedTool, 0},
    {"TestTool", g_captions[1], PLUGIN_KIND_FIXED_FORM, 0, Tool, 0},
    {"TestImport", g_captions[2], PLUGIN_KIND_IMPORT, 0, FailingImport, 0},
    {"TestExport", g_captions[3], PLUGIN_KIND_EXPORT, 0, Export, 0},
    {"TestPartsImport", g_captions[4], PLUGIN_KIND_PARTS_IMPORT, 0, PartsImport, 0},
    {"Unknown", nullptr, kPluginKindCount, 0, UnknownKind, 0},
};

// The table already points at these buffers, so filling them before the table is handed over is
// enough.
void FillCaptions() {
    std::strcpy(g_captions[0], "Refused tool");
    std::strcpy(g_captions[1], "Test tool");
    std::strcpy(g_captions[2], "Test import");
    std::strcpy(g_captions[3], "Test export");
    std::strcpy(g_captions[4], "Test parts import");
}

#else

intptr_t SucceedingImport(int message, void* data, intptr_t param) {
    Record(0, message);
    switch (message) {
    case PLUGIN_MSG_DESCRIBE:
        return Describe(data, "tst", "Second test drawing");
    case PLUGIN_MSG_IMPORT:
        CopyPath(g_state.importPath, static_cast<const char*>(data));
        return 1;
    default:
        return 0;
    }
}

// Used by variants 2, 3 and 4, so the handler logs as entry 0.
PluginEntry g_entries[] = {
    {"SecondImport", nullptr, PLUGIN_KIND_IMPORT, 0, SucceedingImport, 0},
};

// Empty, so that OnInitPlugin can call it in each variant.
void FillCaptions() {}

#endif

} // namespace

// C linkage keeps the name unmangled, as the test looks it up by its plain text.
TEST_PLUGIN_EXPORT TestPluginState* TestPluginGetState() {
    return &g_state;
}

TEST_PLUGIN_EXPORT int OnInitPlugin(const char* hostPath, PluginInfo* info) {
#if TEST_PLUGIN_VARIANT == 3
    // Set before the signature check, so that any call leaves a mark. The environment can still be
    // read after the library is unloaded, unlike its state.
    setenv("BRIVEL_TEST_PLUGIN_NO_EXIT_INITIALISED", "1", 1);
#endif
    if (std::strcmp(info->signature, kPluginSignature) != 0)
        return 0;
    CopyPath(g_state.hostPath, hostPath);
    FillCaptions();
    info->description = "Test plug-in";
    // Gives 6 for variant 1 and 1 for the others.
    info->entryCount = static_cast<int32_t>(sizeof(g_entries) / sizeof(g_entries[0]));
    info->entries = g_entries;
    // Variant 4 fills in everything and then refuses, so only the answer tells the host to drop
    // it.
    return TEST_PLUGIN_VARIANT == 4 ? 0 : 1;
}

#if TEST_PLUGIN_VARIANT != 3
TEST_PLUGIN_EXPORT int OnExitPlugin() {
    return 1;
}
#endif
