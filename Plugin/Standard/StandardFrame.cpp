/*
 * Connects the tools' callbacks to the host: it builds the entry table, creates the Qt option
 * panels and routes the messages that the tools have in common. StandardInitPlugin hands over the
 * entries and fills in their captions. After that, a tool's callback passes its messages to
 * AnswerToolMessage with a fixed StandardTool description. Attaching stores the tool handle and
 * activation applies the settings; for other messages the tool's own handler comes first, and the
 * shared image, panel and option answers are the fallback. Panels and option variables meet only
 * through control ids, so the ids in the tables here must match the constants in the tool files.
 */
#include "StandardFrame.h"

#include "PluginFrame.h"
#include "PluginWidgets.h"
#include "StandardText.h"
#include "StandardTools.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QWidget>

#include <algorithm>
#include <span>
#include <vector>

// Qt resources of a static library are registered by hand.
static void InitStandardResources() {
    // The macro must not be used inside a namespace, which is why this wrapper stands outside the
    // unnamed one.
    Q_INIT_RESOURCE(Standard);
}

namespace {

struct EntryRow {
    const char* name;
    int kind;
    // Passed to StandardString to get the caption text when the plug-in is initialized.
    int captionId;
    PluginCallback callback;
};

// A row's position links it to its entry and its caption buffer. A surplus row does not compile,
// but a missing one would leave an empty row with null pointers, so change kStandardEntryCount
// together with the table.
constexpr EntryRow kEntryRows[kStandardEntryCount] = {
    {"Chamfer", PLUGIN_KIND_SHAPING, 1, ChamferCallback},
    {"Round", PLUGIN_KIND_SHAPING, 10, RoundCallback},
    {"LineExtension", PLUGIN_KIND_SHAPING, 6, LineExtensionCallback},
    {"LineLineCut", PLUGIN_KIND_SHAPING, 8, LineLineCutCallback},
    {"Erase", PLUGIN_KIND_SHAPING, 4, EraseCallback},
    {"Trim", PLUGIN_KIND_SHAPING, 13, TrimCallback},
    {"HalfCircle", PLUGIN_KIND_ARC, 15, HalfCircleCallback},
    {"QuadCircle", PLUGIN_KIND_ARC, 17, QuadCircleCallback},
    {"Stretch", PLUGIN_KIND_SHAPING, 19, StretchCallback},
    {"TangentialLine", PLUGIN_KIND_LINE, 22, TangentialLineCallback},
    {"PararellLine", PLUGIN_KIND_LINE, 25, ParallelLineCallback},
    {"CircleCircleLine", PLUGIN_KIND_LINE, 28, CircleCircleLineCallback},
    {"TangentialCircle1", PLUGIN_KIND_CIRCLE, 29, TangentialCircle1Callback},
    {"TangentialCircle2", PLUGIN_KIND_CIRCLE, 32, TangentialCircle2Callback},
    {"TangentialCircle3", PLUGIN_KIND_CIRCLE, 35, TangentialCircle3Callback},
    {"VMark", PLUGIN_KIND_OTHER, 39, VMarkCallback},
    {"Measure", PLUGIN_KIND_MEASURE, 40, MeasureCallback},
    {"CopyCircle", PLUGIN_KIND_MOVE_COPY, 42, CopyCircleCallback},
    {"BooleanOperation", PLUGIN_KIND_SHAPING, 45, BooleanOperationCallback},
    {"N-Polygon", PLUGIN_KIND_POLYGON, 47, NPolygonCallback},
    {"DuplicateLine", PLUGIN_KIND_MOVE_COPY, 49, DuplicateLineCallback},
    {"FreeRotate", PLUGIN_KIND_MOVE_COPY, 52, FreeRotateCallback},
    {"2Line", PLUGIN_KIND_LINE, 55, TwoLineCallback},
    {"MidLine", PLUGIN_KIND_LINE, 57, MidLineCallback},
    {"CircleCenter", PLUGIN_KIND_LINE, 60, CircleCenterCallback},
    {"PerpLine", PLUGIN_KIND_LINE, 63, PerpLineCallback},
    {"FontOutline", PLUGIN_KIND_TEXT, 66, FontOutlineCallback},
    {"ReduceLine", PLUGIN_KIND_SHAPING, 67, ReduceLineCallback},
    {"MeasureAngle", PLUGIN_KIND_MEASURE, 69, MeasureAngleCallback},
    {"SlopeCorrect", PLUGIN_KIND_MOVE_COPY, 71, SlopeCorrectCallback},
    {"2LineAngle", PLUGIN_KIND_FIXED_FORM, 74, TwoLineAngleCallback},
};

// The entries point into these buffers, which therefore have to last as long as the plug-in. They
// are empty until StandardInitPlugin loads the texts.
char g_captions[kStandardEntryCount][plugin_frame::kCaptionSize];

PluginEntry* MakeEntries() {
    static PluginEntry entries[kStandardEntryCount];
    for (int i = 0; i < kStandardEntryCount; ++i)
        entries[i] = {
            kEntryRows[i].name, g_captions[i], kEntryRows[i].kind, 0, kEntryRows[i].callback, 0};
    return entries;
}

// --- Panels --------------------------------------------------------------------------------

using plugin_widgets::PanelControl;
using plugin_widgets::PanelKind;

struct PanelRow {
    int id;
    // Only a view; the control arrays below are constants with static storage, so it stays valid.
    std::span<const PanelControl> controls;
};

using K = PanelKind;
// The order within an array is the order from left to right in the panel. Ids are only meaningful
// within one panel: 1000 is the chamfer switch here and the line style switch in the line cleanup
// panel.
constexpr PanelControl kChamferPanel[] = {{K::Check, 1000, "面取り"}, {K::Value, 1001, nullptr}};
constexpr PanelControl kRoundPanel[] = {{K::Check, 1000, "丸め"}, {K::Value, 1001, nullptr}};
constexpr PanelControl kTrimPanel[] = {{K::Check, 1000, "同じ線種"},
                                       {K::Check, 1001, "同じレイヤー"}};
// The ids match kColorCheck and kStyleCheck in ReduceLine.cpp; changing one side alone would cut
// the box off from its variable.
constexpr PanelControl kReduceLinePanel[] = {{K::Check, 1039, "同線色"},
                                             {K::Check, 1000, "同線種"}};
constexpr PanelControl kSlopeCorrectPanel[] = {{K::Check, 1010, "垂直"}};
constexpr PanelControl kStretchPanel[] = {{K::Check, 1001, "ポイント編集"}};
constexpr PanelControl kErasePanel[] = {{K::Check, 1042, "中を残す"}};
// The quarter-circle tool uses this panel too, since its panel id is also 180.
constexpr PanelControl kHalfCirclePanel[] = {{K::Check, 1005, "半径"},
                                             {K::Value, 1027, nullptr},
                                             {K::Check, 1008, "角度"},
                                             {K::Value, 1031, nullptr},
                                             {K::Check, 1006, "扇形"}};
constexpr PanelControl kMeasurePanel[] = {
    {K::Radio, 1012, "長さ", true}, {K::Radio, 1013, "面積"},         {K::Label, 0, "計測結果"},
    {K::Value, 1011, nullptr},      {K::Radio, 1010, "mm,mm2", true}, {K::Radio, 1015, "m,m2"}};
constexpr PanelControl kCopyCirclePanel[] = {{K::Label, 0, "複写数"},   {K::Value, 1121, nullptr},
                                             {K::Check, 1124, "回転"},  {K::Check, 1005, "半径"},
                                             {K::Value, 1027, nullptr}, {K::Check, 1008, "角度"},
                                             {K::Value, 1031, nullptr}, {K::Check, 1026, "コピー"}};
constexpr PanelControl kBooleanPanel[] = {
    {K::Radio, 1015, "AND", true}, {K::Radio, 1016, "OR"}, {K::Radio, 1017, "SUB"}};
constexpr PanelControl kNPolygonPanel[] = {{K::Label, 0, "角数"},    {K::Value, 1018, nullptr},
                                           {K::Check, 1005, "半径"}, {K::Value, 1027, nullptr},
                                           {K::Check, 1008, "角度"}, {K::Value, 1031, nullptr},
                                           {K::Check, 1040, "外接"}};
constexpr PanelControl kDuplicateLinePanel[] = {{K::Check, 1005, "間隔"},
                                                {K::Value, 1024, nullptr},
                                                {K::Check, 1026, "コピー"},
                                                {K::Check, 1000, "書式コピー"},
                                                {K::Button, 1041, "再実行"}};
constexpr PanelControl kFreeRotatePanel[] = {{K::Check, 1026, "コピー"},
                                             {K::Check, 1008, "角度"},
                                             {K::Value, 1031, nullptr},
                                             {K::Check, 1000, "書式コピー"}};
constexpr PanelControl kTwoLinePanel[] = {{K::Check, 1003, "辺長(xxx,xxx)"},
                                          {K::Value, 1004, nullptr}};
constexpr PanelControl kMidLinePanel[] = {{K::Check, 1003, "長さ"}, {K::Value, 1004, nullptr}};
constexpr PanelControl kCircleCenterPanel[] = {
    {K::Check, 1000, "比率"}, {K::Value, 1001, nullptr}, {K::Label, 0, "%"}};
constexpr PanelControl kFontOutlinePanel[] = {{K::Value, 1036, nullptr}};
constexpr PanelControl kMeasureAnglePanel[] = {{K::Label, 0, "計測結果"},
                                               {K::Value, 1011, nullptr}};
constexpr PanelControl kTwoLineAnglePanel[] = {{K::Check, 1044, "文字中央"}};
constexpr PanelControl kTangentLinePanel[] = {{K::Check, 1002, "円上始点"},
                                              {K::Check, 1008, "角度"},
                                              {K::Value, 1031, nullptr},
                                              {K::Check, 1003, "長さ"},
                                              {K::Value, 1004, nullptr}};
constexpr PanelControl kParallelLinePanel[] = {{K::Check, 1003, "長さ"},
                                               {K::Value, 1004, nullptr},
                                               {K::Check, 1005, "間隔"},
                                               {K::Value, 1024, nullptr}};
constexpr PanelControl kTangentCircle1Panel[] = {{K::Check, 1005, "半径"},
                                                 {K::Value, 1027, nullptr}};
constexpr PanelControl kTangentCircle2Panel[] = {
    {K::Check, 1006, "中心指定"}, {K::Check, 1005, "半径"}, {K::Value, 1027, nullptr}};
constexpr PanelControl kPerpLinePanel[] = {{K::Check, 1003, "長さ"}, {K::Value, 1004, nullptr}};

// Looked up by id, so the order of the rows does not matter, but each id should appear once:
// COptionDialog::Create keeps the last match.
constexpr PanelRow kPanels[] = {
    {103, kChamferPanel},      {278, kErasePanel},          {180, kHalfCirclePanel},
    {118, kMeasurePanel},      {267, kCopyCirclePanel},     {268, kBooleanPanel},
    {269, kNPolygonPanel},     {270, kDuplicateLinePanel},  {271, kFreeRotatePanel},
    {272, kTwoLinePanel},      {282, kMidLinePanel},        {273, kCircleCenterPanel},
    {275, kFontOutlinePanel},  {279, kMeasureAnglePanel},   {281, kTwoLineAnglePanel},
    {104, kRoundPanel},        {181, kStretchPanel},        {280, kSlopeCorrectPanel},
    {276, kReduceLinePanel},   {105, kTrimPanel},           {182, kTangentLinePanel},
    {183, kParallelLinePanel}, {184, kTangentCircle1Panel}, {185, kTangentCircle2Panel},
    {274, kPerpLinePanel},
};

} // namespace

// The table is built on the first call, and later calls return the same array, so the pointers
// given to the host stay valid.
PluginEntry* StandardEntries() {
    static PluginEntry* entries = MakeEntries();
    return entries;
}

int StandardInitPlugin(const char*, PluginInfo* info) {
    // A host that is not accepted gets 0 before any entry or caption is prepared.
    if (!plugin_frame::AcceptsHost(info))
        return 0;
    PluginEntry* entries = StandardEntries();
    plugin_frame::Describe(info, kStandardDescription, entries, kStandardEntryCount);
    // Entries and rows share their index, so each caption lands beside the callback it belongs to.
    for (int i = 0; i < kStandardEntryCount; ++i)
        plugin_frame::LoadCaption(entries[i].caption, StandardString(kEntryRows[i].captionId));
    return 1;
}

intptr_t AnswerToolImage(int imageId, void* data) {
    // The resources have to be registered before the lookup. Image id 174, the line cleanup
    // tool's, leads to :/standard/icons/174.xpm.
    InitStandardResources();
    return plugin_widgets::AnswerResourceImage(
        QStringLiteral(":/standard/icons/%1.xpm").arg(imageId), data);
}

// Must be called before Create, which copies the handlers into the button connections. A second
// handler for the same id replaces the first.
void COptionDialog::SetCommandHandler(int id, std::function<void()> handler) {
    m_handlers[id] = std::move(handler);
}

// Builds the panel for m_panelId as a child of the host's widget and returns the widget pointer as
// an integer, or 0 when no row has that id.
intptr_t COptionDialog::Create(void* parent) {
    const PanelRow* row = nullptr;
    for (const PanelRow& candidate : kPanels)
        if (candidate.id == m_panelId)
            row = &candidate;
    if (!row)
        return 0;
    // Qt's parent ownership cleans up here: the host's widget deletes the panel, and the panel
    // deletes its layout and controls.
    auto* panel = new QWidget(static_cast<QWidget*>(parent));
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const PanelControl& control : row->controls) {
        QWidget* widget = plugin_widgets::MakePanelControl(control, panel);
        layout->addWidget(widget);
        auto handler = m_handlers.find(control.id);
        if (handler != m_handlers.end())
            if (auto* button = qobject_cast<QPushButton*>(widget))
                QObject::connect(button, &QPushButton::clicked, [run = handler->second] { run(); });
    }
    m_window = panel;
    return reinterpret_cast<intptr_t>(panel);
}

// The frame sends only set and get messages here, so whatever is not a set is answered as a get.
// An id that is not in the table gives 0.
intptr_t AnswerIntControls(std::span<const IntControl> controls, int message, void* data,
                           intptr_t param) {
    const int id = ControlIdOf(data);
    for (const IntControl& control : controls) {
        if (control.id != id)
            continue;
        if (message == PLUGIN_MSG_SET_INT) {
            *control.value = static_cast<int>(param);
            return 1;
        }
        return ReportInt(param, *control.value);
    }
    return 0;
}

// Finds the control by the id in the value record and answers the validity, get or set message for
// it. Null data or an unknown id gives 0.
intptr_t AnswerValueControls(std::span<const ValueControl> controls, int message,
                             PluginValueData* values) {
    if (!values)
        return 0;
    for (const ValueControl& control : controls) {
        if (control.id != values->controlId)
            continue;
        switch (message) {
        case PLUGIN_MSG_IS_VALID_VALUE:
            return FirstValueValid(values, control.accept);
        case PLUGIN_MSG_GET_VALUE:
            // The integer pointer takes precedence; number is only followed when integer is null,
            // so a row needs one of the two.
            return ReportValue(values, control.integer ? *control.integer : *control.number);
        default: {
            // The text is read into a local first, so input that cannot be stored leaves the
            // option as it was.
            double number = 0;
            if (!StoreValue(values, number))
                return 0;
            if (!control.integer) {
                *control.number = number;
                return 1;
            }
            // Checked before the cast, because converting a non-finite or out-of-range double to
            // int is undefined; accept therefore has to keep the value within the range of int.
            // The cast drops the fraction, so an accepted 3.7 is stored as 3.
            if (!std::isfinite(number) || !control.accept(number))
                return 0;
            *control.integer = static_cast<int>(number);
            return 1;
        }
        }
    }
    return 0;
}

// An empty optional means that the message is not one the frame handles, which differs from a
// handled message whose answer is 0.
std::optional<intptr_t> AnswerFrameMessage(const ToolFrame& frame, int message, void* data,
                                           intptr_t param) {
    switch (message) {
    case PLUGIN_MSG_GET_BITMAP:
        return AnswerToolImage(frame.imageId, data);
    case PLUGIN_MSG_CREATE_OPTION_DIALOG:
        return frame.panel ? frame.panel->Create(data) : 0;
    case PLUGIN_MSG_SET_INT:
    case PLUGIN_MSG_GET_INT:
        return AnswerIntControls(frame.ints, message, data, param);
    case PLUGIN_MSG_IS_VALID_VALUE:
    case PLUGIN_MSG_GET_VALUE:
    case PLUGIN_MSG_SET_VALUE:
        // A tool without value controls leaves these messages unanswered, and its data is not even
        // read.
        if (frame.values.empty())
            return std::nullopt;
        return AnswerValueControls(frame.values, message, ValuesOf(data));
    default:
        return std::nullopt;
    }
}

namespace {

const char* PromptText(int stringId) {
    // Id 0 stands for no prompt and becomes null.
    return stringId ? StandardString(stringId) : nullptr;
}

// Applies the settings each time the tool is activated. The select mode is always sent, the other
// settings only when the description gives them, so a missing one leaves the host's state alone.
void Activate(CPluginTool* tool, const ToolActivation& activation) {
    SetToolSelectMode(tool, activation.selectMode);
    if (activation.selectFlags)
        SetToolSelectFlags(tool, *activation.selectFlags);
    if (!activation.pickTypes.empty())
        SetToolPickTypes(tool, activation.pickTypes.data(),
                         static_cast<int>(activation.pickTypes.size()));
    // Tests whether a state was given, not whether it is non-zero: the slope correction tool gives
    // 0, and that is sent.
    if (activation.auxState)
        SetToolAuxState(tool, *activation.auxState);
    // One call sets both prompts, so a tool with only a draw prompt, such as the quarter circle,
    // sends null for the pick prompt.
    if (activation.drawPrompt || activation.pickPrompt)
        SetToolPrompts(tool, PromptText(activation.drawPrompt), PromptText(activation.pickPrompt));
    if (activation.toolFlags)
        SetToolFlags(tool, *activation.toolFlags);
}

} // namespace

intptr_t AnswerToolMessage(const StandardTool& tool, int message, void* data, intptr_t param) {
    // The first row for the message wins, so a second row with the same message would not be
    // reached.
    const auto own = std::ranges::find(tool.messages, message, &ToolMessage::message);
    const bool answersItself = own != tool.messages.end();
    if (message == PLUGIN_MSG_ATTACH || message == PLUGIN_MSG_ACTIVATE) {
        if (message == PLUGIN_MSG_ATTACH) {
            // The handle must be stored before onAttach runs, because the tools' onAttach
            // functions add their options through g_tool. The assignment works on a const
            // description because it goes to the tool file's own variable.
            tool.tool = ToolOf(data);
            if (tool.onAttach)
                tool.onAttach();
        } else {
            Activate(tool.tool, tool.activation);
        }
        // For attach and activate a tool's own handler is an addition: it runs after the shared
        // work and its answer is dropped, the host getting 1 in any case.
        if (answersItself)
            own->answer(message, data, param);
        return 1;
    }
    // For every other message the tool's own handler replaces the shared answer altogether.
    if (answersItself)
        return own->answer(message, data, param);
    return AnswerFrameMessage(tool.frame, message, data, param).value_or(0);
}

// Serves one control whose value is two lengths, such as a pair of side lengths. Validity requires
// both to pass NotNegative, and any message other than validity or get is treated as a set. Null
// data or another control's id gives 0 and changes nothing.
intptr_t AnswerLengthPair(int controlId, double& first, double& second, int message,
                          PluginValueData* values) {
    if (!values || values->controlId != controlId)
        return 0;
    switch (message) {
    case PLUGIN_MSG_IS_VALID_VALUE:
        return AllValuesValid(values, NotNegative);
    case PLUGIN_MSG_GET_VALUE:
        return ReportTwoValues(values, first, second);
    default:
        return StoreTwoValues(values, first, second);
    }
}
