#pragma once
// What a test plug-in remembers of the host's calls and how it answers, shared by the test
// plug-ins and the tests that load them. A test reaches a loaded plug-in's state through its
// exported TestPluginGetState.

#include <cstdint>

struct TestPluginState {
    static constexpr int kMaxMessages = 256;
    // Every message any entry received, in order, with the entry's index.
    int messages[kMaxMessages];
    int entries[kMaxMessages];
    int messageCount;
    // The tool handle of the last attach and activate message.
    void* attachedTool;
    void* activatedTool;
    // The path of the last import message.
    char importPath[512];
    // Answers to the tool messages that decide something.
    intptr_t canPickHandled;
    int canPickAnswer;
    intptr_t handleCount;
    intptr_t stepAnswer;
    intptr_t rbuttonAnswer;
    // Non-zero: the angle snap answers with the base point (1, 2) and 90 degrees.
    intptr_t snapAngleHandled;
    // The angle snap record as the host sent it.
    double snapAngleStep;
    int snapAngleStepCount;
    // The last set-int message's value, and what get-int gives back.
    int lastSetInt;
    int getIntValue;
    // The host path given to OnInitPlugin.
    char hostPath[512];
};

using TestPluginGetStateFunction = TestPluginState* (*)();
