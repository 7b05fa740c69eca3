#pragma once
// What every Standard tool shares: the entry table, the tool images, the option panels and
// the helpers for the value, check and string messages.

#include "StandardApi.h"

#include <QPointer>
#include <QWidget>

#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <span>

inline constexpr int kStandardEntryCount = 31;
inline constexpr char kStandardDescription[] = "Standard tool ver 0.8";

// The entry table, its caption buffers filled by StandardInitPlugin.
PluginEntry* StandardEntries();
// OnInitPlugin's work.
int StandardInitPlugin(const char* hostPath, PluginInfo* info);

// Message 204: the image of the id into the record; 0 for an unknown id or no record.
intptr_t AnswerToolImage(int imageId, void* data);

// The option panel of a tool: a plain widget built in code from the panel's table of
// controls, each carrying its control id in the dynamic property "controlId" so that the
// host's bar reads and writes it by id. The host's bar owns the widget; this object only
// watches it.
class COptionDialog {
public:
    explicit COptionDialog(int panelId) : m_panelId(panelId) {}

    // A click on the push button of the id runs the handler (replacing one of the same id).
    void SetCommandHandler(int id, std::function<void()> handler);
    // Message 207: a new panel with the parent (the host's QWidget*, may be null); the
    // panel's address, or 0 when the panel id has no table.
    intptr_t Create(void* parent);
    QWidget* GetWindow() const { return m_window.data(); }
    int GetPanelId() const { return m_panelId; }

private:
    int m_panelId;
    std::map<int, std::function<void()>> m_handlers;
    QPointer<QWidget> m_window;
};

// --- Message helpers -----------------------------------------------------------------------

inline int ControlIdOf(void* data) {
    return static_cast<int>(reinterpret_cast<intptr_t>(data));
}
inline const PluginToolRef* ToolRefOf(void* data) {
    return static_cast<const PluginToolRef*>(data);
}
// The tool handle of an attach or activate message.
inline CPluginTool* ToolOf(void* data) {
    const PluginToolRef* ref = ToolRefOf(data);
    return ref ? ref->tool : nullptr;
}
inline PluginValueData* ValuesOf(void* data) {
    return static_cast<PluginValueData*>(data);
}
inline bool IsFiniteRecord(const OptionValue& record) {
    return record.valid != 0 && std::isfinite(record.GetValue());
}
// Every given record finite and accepted by the predicate; 0 for no record.
template <class Accept>
int AllValuesValid(const PluginValueData* values, Accept accept) {
    if (!values || !values->values || values->count < 1)
        return 0;
    for (int i = 0; i < values->count; ++i)
        if (!IsFiniteRecord(values->values[i]) || !accept(values->values[i].GetValue()))
            return 0;
    return 1;
}
// The first record finite and accepted.
template <class Accept>
int FirstValueValid(const PluginValueData* values, Accept accept) {
    if (!values || !values->values || values->count < 1)
        return 0;
    return IsFiniteRecord(values->values[0]) && accept(values->values[0].GetValue()) ? 1 : 0;
}
// Message 209 for a one-number option: the number into the first record; 1.
inline int ReportValue(PluginValueData* values, double value) {
    if (!values || !values->values || values->count < 1)
        return 0;
    values->values[0].SetValue(value);
    values->count = 1;
    return 1;
}
// Message 210 for a one-number option: the first record's value.
inline int StoreValue(const PluginValueData* values, double& value) {
    if (!values || !values->values || values->count < 1)
        return 0;
    value = values->values[0].GetValue();
    return 1;
}
// Message 209 for a two-number option; answers 2.
inline int ReportTwoValues(PluginValueData* values, double first, double second) {
    if (!values || !values->values || values->count < 2)
        return ReportValue(values, first);
    values->values[0].SetValue(first);
    values->values[1].SetValue(second);
    values->count = 2;
    return 2;
}
// Message 210 for a two-number option: the records in order; one record sets both.
inline int StoreTwoValues(const PluginValueData* values, double& first, double& second) {
    if (!values || !values->values || values->count < 1)
        return 0;
    first = values->values[0].GetValue();
    second = values->count >= 2 ? values->values[1].GetValue() : first;
    return 1;
}
// Message 212: the state through the int* of param.
inline int ReportInt(intptr_t param, int value) {
    if (!param)
        return 0;
    *reinterpret_cast<int*>(param) = value;
    return 1;
}

// A check or radio state a tool keeps, by control id.
struct IntControl {
    int id;
    int* value;
};
// Messages 211 and 212 over the tool's table of states; 0 for another id.
intptr_t AnswerIntControls(std::span<const IntControl> controls, int message, void* data,
                           intptr_t param);

// A one-number option of a tool: its value control, where the number is kept (a double, or an
// int that a stored number is truncated to) and which finite numbers the tool takes.
struct ValueControl {
    int id;
    double* number;
    int* integer;
    bool (*accept)(double);
};
// Messages 208 to 210 over the tool's one-number options: 208 answers whether the first
// record is finite and accepted, 209 reports the number, 210 stores the first record (an int
// only when accepted); 0 for another id.
intptr_t AnswerValueControls(std::span<const ValueControl> controls, int message,
                             PluginValueData* values);

// Messages 208 to 210 for an option of two lengths in one field (a single number sets both):
// 208 answers whether every record is finite and not negative.
intptr_t AnswerLengthPair(int controlId, double& first, double& second, int message,
                          PluginValueData* values);

inline bool AnyNumber(double) {
    return true;
}
inline bool NotNegative(double v) {
    return v >= 0;
}
inline bool Positive(double v) {
    return v > 0;
}

// What a tool answers as every tool of the set does: its image, its panel (null: none), its
// check and radio states and its one-number options.
struct ToolFrame {
    int imageId;
    COptionDialog* panel;
    std::span<const IntControl> ints;
    std::span<const ValueControl> values;
};
// The answer to a message the frame handles; nullopt for the tool's own messages.
std::optional<intptr_t> AnswerFrameMessage(const ToolFrame& frame, int message, void* data,
                                           intptr_t param);

// A step message's record.
inline const PluginStepData* StepOf(void* data) {
    return static_cast<const PluginStepData*>(data);
}
inline constexpr int kStepPress = 0;
inline constexpr int kStepMove = 1;
inline constexpr int kStepRelease = 2;

// Whether every coordinate of the points is finite: nothing non-finite enters a shape.
inline bool IsFinitePoint(const CFloatPoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// --- A tool's messages ---------------------------------------------------------------------

// A message the tool answers itself, with the arguments of the entry's callback.
struct ToolMessage {
    int message;
    PluginCallback answer;
};

// What the tool sets on the host's tool when it becomes current. The prompts are ids of the
// Standard texts (0: none; with both 0 the prompts are not set); a value left unset is not
// set.
struct ToolActivation {
    int selectMode = 1;
    std::optional<int> selectFlags = {};
    std::span<const int> pickTypes = {};
    std::optional<int> auxState = {};
    int drawPrompt = 0;
    int pickPrompt = 0;
    std::optional<int> toolFlags = {};
};

// One tool of the set: the frame's answers, where its handle is kept, what it does once it
// has the handle (declare its options), what it sets when it becomes current and the
// messages it answers itself.
struct StandardTool {
    ToolFrame frame;
    CPluginTool*& tool;
    void (*onAttach)() = nullptr;
    ToolActivation activation;
    std::span<const ToolMessage> messages;
};

// The answer of the tool's entry callback. The attach message keeps the handle and runs
// onAttach, the activation message sets the activation's values, and both then run the
// tool's own answer if it has one; they answer 1. Another message gets the tool's own
// answer, else the frame's, else 0.
intptr_t AnswerToolMessage(const StandardTool& tool, int message, void* data, intptr_t param);

// Answers made of the tool's functions: a function run for a message answered with 1, the
// step function on the step record, and 1 alone.
template <void (*Run)()>
intptr_t RunAndAnswerOne(int, void*, intptr_t) {
    Run();
    return 1;
}
template <intptr_t (*Step)(const PluginStepData*)>
intptr_t AnswerStep(int, void* data, intptr_t) {
    return Step(StepOf(data));
}
inline intptr_t AnswerOne(int, void*, intptr_t) {
    return 1;
}
// The right click of a tool that turns or copies its picks about a point: with a pick held,
// the clicked point (data) becomes the reference and the tool starts drawing; 1. 0 without a
// pick, so that the host shows its menu.
inline intptr_t TakeReferencePoint(CPluginTool* tool, void* data, CFloatPoint& reference) {
    if (!data || GetToolPickCount(tool) < 1)
        return 0;
    reference = *static_cast<const CFloatPoint*>(data);
    SetToolSelectMode(tool, 0);
    return 1;
}
// The selection message of a tool that starts drawing once it holds count picks (0: at
// once); 1.
inline intptr_t DrawAfterPicks(CPluginTool* tool, int count) {
    if (count <= 0 || GetToolPickCount(tool) >= count)
        SetToolSelectMode(tool, 0);
    return 1;
}
