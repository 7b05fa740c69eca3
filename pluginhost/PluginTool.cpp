/*
 * Lets a plug-in entry act as a drawing tool. The overrides of CCadTool pack their arguments into
 * a record or into the two message arguments, pass them through Send to the entry's callback and
 * convert the answer; some run the base's version first, others fall back on it when the plug-in
 * answers 0. Requests the other way, for settings, pick types, hatching or an undoable edit,
 * arrive through AdapterToolInfo. The records sent are locals, so a plug-in may use their
 * addresses only during the call. The document and main window come from the global plug-in
 * manager.
 */
#include "pluginhost/PluginTool.h"

#include "core/CadDocument.h"
#include "core/ModuleProfile.h"
#include "core/OptionManager.h"
#include "core/SnapPoint.h"
#include "core/ViewProxy.h"
#include "platform/TextCodec.h"
#include "pluginhost/PluginManager.h"
#include "shapes/HatchStyle.h"
#include "tools/ToolOptionBar.h"
#include "tools/ToolTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <numbers>

namespace {

intptr_t AsParam(const void* pointer) {
    return reinterpret_cast<intptr_t>(pointer);
}

// Also carries plain numbers, such as a control id or step count, in the data argument; the
// callback has to turn these back into integers and not follow them as pointers.
void* AsData(intptr_t value) {
    return reinterpret_cast<void*>(value);
}

// The text of a plug-in's string, or an empty one for null.
std::string_view TextOf(const char* text) {
    return text ? std::string_view(text) : std::string_view();
}

// Copies text into a buffer of size bytes, cut so that the terminating zero fits.
void CopyCut(const std::string& text, char* buffer, int size) {
    if (!buffer || size <= 0)
        return;
    // With a size of 4, "ABCDE" is cut to 3 bytes and the zero goes to buffer[3].
    const size_t length = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

// A copy of the plug-in's pixels, taken while they are certainly valid; null for a record
// whose sides, stride or pixels cannot describe an image.
QImage CopyToolImage(const PluginToolImage& record) {
    const auto validSide = [](int32_t side) {
        return side >= 1 && side <= kMaxPluginToolImageSide;
    };
    // Computed in 64 bits, as the width has not been checked yet and four times a large one would
    // overflow an int. A width of 10 needs a stride of at least 40.
    const int64_t rowBytes = int64_t{record.width} * int64_t{sizeof(uint32_t)};
    if (!record.pixels || !validSide(record.width) || !validSide(record.height) ||
        record.stride < rowBytes || record.stride % static_cast<int32_t>(sizeof(uint32_t)) != 0)
        return {};
    QImage image(record.width, record.height, QImage::Format_ARGB32);
    const auto* source = reinterpret_cast<const unsigned char*>(record.pixels);
    // Rows are copied one at a time because the plug-in's rows may be padded and QImage has its
    // own line length. With a width of 10 and a stride of 48, 40 bytes are taken from offsets 0,
    // 48, 96 and so on.
    for (int row = 0; row < record.height; ++row)
        std::memcpy(image.scanLine(row), source + int64_t{row} * record.stride,
                    static_cast<size_t>(rowBytes));
    return image;
}

} // namespace

CPluginTool::CPluginTool(CPlugin* plugin, const PluginEntry& entry, int commandId)
    : CCadTool(commandId), m_entry(entry), m_plugin(plugin) {}

CPluginTool::~CPluginTool() = default;

// An entry without a callback answers 0 to every message, which callers read as "not handled";
// Attach then fails and such an entry gets no tool.
intptr_t CPluginTool::Send(int message, void* data, intptr_t param) const {
    return m_entry.callback ? m_entry.callback(message, data, param) : 0;
}

intptr_t CPluginTool::SendPoint(int message, const CFloatPoint& point, intptr_t param) {
    // The callback takes a writable pointer, so it gets a copy; what it changes there does not
    // reach the caller's point.
    CFloatPoint record = point;
    return Send(message, &record, param);
}

intptr_t CPluginTool::SendValues(int message, int controlId, OptionValue* values, int count) {
    // The record refers to the caller's own array, which is how GetValue gets its results back
    // without copying.
    PluginValueData record{controlId, values, count};
    return Send(message, &record);
}

// Sent by RegisterTools before the tool manager owns the tool. After an answer of 0 the tool is
// destroyed, so a plug-in that refuses must not hold on to the pointer it was given.
intptr_t CPluginTool::Attach() {
    PluginToolRef record{sizeof(PluginToolRef), this};
    return Send(PLUGIN_MSG_ATTACH, &record);
}

// Replaces the whole list. A null pointer or a count of 0 or less leaves it empty, which
// CanPickShape takes as no restriction by type.
void CPluginTool::SetPickTypes(const int* ids, int count) {
    m_pickTypes.clear();
    if (ids && count > 0)
        m_pickTypes.assign(ids, ids + count);
}

// --- Tool queries of the wrapper ------------------------------------------------------------

bool CPluginTool::IsAdapterToolInfoCode(int code) {
    // These codes have to stay the same as the cases of AdapterToolInfo; a new request needs an
    // entry in both.
    switch (code) {
    case TOOLI_HATCH_LINES:
    case TOOLI_HATCH_PATTERN:
    case TOOLI_SET_PICK_TYPES:
    case TOOLI_READ_SETTING:
    case TOOLI_WRITE_SETTING:
    case TOOLI_CALL_EDIT:
        return true;
    default:
        return false;
    }
}

// Answers 0 for an unknown code and, for the setting and hatching requests, for a null record. The
// meaning of data and param depends on the code: for the pick types they are the id array and its
// length.
intptr_t CPluginTool::AdapterToolInfo(int code, void* data, intptr_t param) {
    switch (code) {
    case TOOLI_SET_PICK_TYPES:
        SetPickTypes(static_cast<const int*>(data), static_cast<int>(param));
        return 1;
    case TOOLI_READ_SETTING:
    case TOOLI_WRITE_SETTING: {
        if (!data)
            return 0;
        // Only the common head is read here, since its type and size decide which full record data
        // points to. The original pointer is passed on as well, because ReadSetting writes its
        // result there.
        ToolSettingData head;
        std::memcpy(&head, data, sizeof(head));
        return code == TOOLI_READ_SETTING ? ReadSetting(head, data) : WriteSetting(head, data);
    }
    case TOOLI_CALL_EDIT:
        return CallEdit(data, param);
    case TOOLI_HATCH_LINES: {
        if (!data)
            return 0;
        ToolHatchLinesParams record;
        std::memcpy(&record, data, sizeof(record));
        // Copied out to a CFloatPoint of its own, as the call below takes the origin by address.
        const CFloatPoint origin = record.origin;
        CreateSimpleHatching(GetPluginManager().GetCurrentDocument(), record.group, record.boundary,
                             &origin, record.angle, record.pitch, record.secondPitch,
                             record.linesPerGroup, 0);
        return 1;
    }
    case TOOLI_HATCH_PATTERN: {
        if (!data)
            return 0;
        ToolHatchPatternParams record;
        std::memcpy(&record, data, sizeof(record));
        const CFloatPoint origin = record.origin;
        // Each lattice step comes as {pitch, angle}.
        const double pitch[2] = {record.firstStep[0], record.secondStep[0]};
        // The two steps are regrouped by quantity: {4, 0} and {6, 90} become the pitches {4, 6}
        // and the angles {0, 90}.
        const double angle[2] = {record.firstStep[1], record.secondStep[1]};
        CreatePatternHatching(GetPluginManager().GetCurrentDocument(), record.group,
                              record.boundary, &origin, record.pattern, pitch, angle, record.scaleX,
                              record.scaleY, record.rotation);
        return 1;
    }
    default:
        return 0;
    }
}

// Each record is taken only when its size field covers the record of its type, so that a
// short record is never read past its end.
intptr_t CPluginTool::ReadSetting(const ToolSettingData& head, void* data) {
    // The library's file name and the tool's name go with each section and key, so renaming either
    // changes where the settings are looked up. A null section or key is passed as empty text.
    const std::string module = GetModuleName();
    const char* name = GetToolName();
    switch (head.type) {
    case TOOL_SETTING_INT: {
        if (head.size < static_cast<int32_t>(sizeof(ToolSettingInt)))
            return 0;
        auto* record = static_cast<ToolSettingInt*>(data);
        record->value = GetModuleProfileInt(module, name, TextOf(head.section), TextOf(head.key),
                                            record->defaultValue);
        return 1;
    }
    case TOOL_SETTING_DOUBLE: {
        if (head.size < static_cast<int32_t>(sizeof(ToolSettingDouble)))
            return 0;
        auto* record = static_cast<ToolSettingDouble*>(data);
        record->value = GetModuleProfileDouble(module, name, TextOf(head.section), TextOf(head.key),
                                               record->defaultValue);
        return 1;
    }
    case TOOL_SETTING_STRING: {
        if (head.size < static_cast<int32_t>(sizeof(ToolSettingString)))
            return 0;
        auto* record = static_cast<ToolSettingString*>(data);
        // The text goes into the plug-in's own buffer. The answer is 1 even if the text was cut or
        // there is no buffer to take it.
        CopyCut(GetModuleProfileString(module, name, TextOf(head.section), TextOf(head.key),
                                       TextOf(record->defaultValue)),
                record->buffer, record->bufferSize);
        return 1;
    }
    default:
        return 0;
    }
}

// Checks the type and size as ReadSetting does, but passes on the result of the write as its
// answer.
intptr_t CPluginTool::WriteSetting(const ToolSettingData& head, void* data) {
    const std::string module = GetModuleName();
    const char* name = GetToolName();
    switch (head.type) {
    case TOOL_SETTING_INT:
        if (head.size < static_cast<int32_t>(sizeof(ToolSettingInt)))
            return 0;
        return WriteModuleProfileInt(module, name, TextOf(head.section), TextOf(head.key),
                                     static_cast<ToolSettingInt*>(data)->value);
    case TOOL_SETTING_DOUBLE:
        if (head.size < static_cast<int32_t>(sizeof(ToolSettingDouble)))
            return 0;
        return WriteModuleProfileDouble(module, name, TextOf(head.section), TextOf(head.key),
                                        static_cast<ToolSettingDouble*>(data)->value);
    case TOOL_SETTING_STRING:
        if (head.size < static_cast<int32_t>(sizeof(ToolSettingString)))
            return 0;
        // Here the buffer is the source and must end in a zero, since bufferSize is not consulted.
        // A null buffer writes empty text.
        return WriteModuleProfileString(module, name, TextOf(head.section), TextOf(head.key),
                                        TextOf(static_cast<ToolSettingString*>(data)->buffer));
    default:
        return 0;
    }
}

// The plug-in's edit runs with the feedback hidden, and what it put on the pending and delete
// lists is committed as one undo step. Afterwards only what was shown before shows again, as
// the plug-in may ask for the edit from inside one of its steps.
intptr_t CPluginTool::CallEdit(void* data, intptr_t param) {
    CCadDocument* document = GetPluginManager().GetCurrentDocument();
    if (!document)
        return 0;
    // Lives until the function returns, so the feedback is still hidden while Commit changes the
    // drawing.
    const CFeedbackHidden hidden(*this, document,
                                 CFeedbackHidden::kPending | CFeedbackHidden::kSelection |
                                     CFeedbackHidden::kHandles);
    // The answer is kept only to be returned: the commit follows whatever it is, even 0.
    const intptr_t answer = Send(PLUGIN_MSG_EDIT, data, param);
    Commit(document);
    return answer;
}

// --- Forwarded operations -------------------------------------------------------------------

// The plug-in may snap the angle before the first point, so the base's condition of a step
// counter above 0 does not apply to it.
int CPluginTool::SnapAngle(CCadDocument* document, const CFloatPoint& point, double& angle) {
    const double step = GetOptionManager().snapAngleBase;
    // The plug-in is asked only when angle snapping is on, the tool is not in select mode and the
    // step is not 0. In other cases, or when it answers 0, the base decides.
    if ((GetSnapMode() & kSnapAngle) && !GetSelectMode() && step != 0) {
        PluginSnapAngleData record{};
        record.angleStep = step;
        record.stepCount = GetStepCount();
        record.point = point;
        record.basePoint = GetBasePoint();
        record.angle = 0;
        if (Send(PLUGIN_MSG_SNAP_ANGLE, &record)) {
            // The plug-in may move the base point, but the change is taken over only along with an
            // accepted angle.
            SetBasePoint(record.basePoint);
            // The plug-in answers in degrees and the caller gets radians: 90 becomes about 1.571.
            angle = record.angle * std::numbers::pi / 180.0;
            return 1;
        }
    }
    return CCadTool::SnapAngle(document, point, angle);
}

void CPluginTool::OnDeactivate(CCadDocument* document) {
    Send(PLUGIN_MSG_DEACTIVATE);
}

// A path ending in "plugin/Abc.so" gives "Abc.so", with the extension kept. Without a plug-in the
// name is empty.
std::string CPluginTool::GetModuleName() const {
    if (!m_plugin)
        return {};
    return std::filesystem::path(m_plugin->GetPath()).filename().string();
}

// The plug-in hands over one reference of the shape it answers.
CObjectPtr<CCadShape> CPluginTool::GetSnapShape(CCadDocument* document) {
    auto* shape =
        reinterpret_cast<CCadShape*>(Send(PLUGIN_MSG_GET_SNAP_SHAPE, AsData(GetStepCount())));
    CObjectPtr<CCadShape> taken(shape);
    // The reference handed over is given back only after the smart pointer holds the shape; the
    // other way round, the shape could be destroyed before it is returned.
    CCadObject::Release(shape);
    return taken;
}

int CPluginTool::IsValidValue(int controlId, OptionValue* values, int count) {
    return static_cast<int>(SendValues(PLUGIN_MSG_IS_VALID_VALUE, controlId, values, count));
}

int CPluginTool::SetValue(int controlId, OptionValue* values, int count) {
    return static_cast<int>(SendValues(PLUGIN_MSG_SET_VALUE, controlId, values, count));
}

int CPluginTool::GetValue(int controlId, OptionValue* values, int count) {
    return static_cast<int>(SendValues(PLUGIN_MSG_GET_VALUE, controlId, values, count));
}

int CPluginTool::IsValidString(int controlId, const char* text) {
    // The cast is needed because the same record type serves GetString, which has the plug-in
    // write to the buffer. Here the last field is the text's length without its zero, 0 for null
    // text; in GetString it is the size of the buffer.
    PluginStringData record{controlId, const_cast<char*>(text),
                            static_cast<int32_t>(TextOf(text).size())};
    return static_cast<int>(Send(PLUGIN_MSG_IS_VALID_STRING, &record));
}

void CPluginTool::SetString(int controlId, const char* text) {
    PluginStringData record{controlId, const_cast<char*>(text),
                            static_cast<int32_t>(TextOf(text).size())};
    Send(PLUGIN_MSG_SET_STRING, &record);
}

int CPluginTool::GetString(int controlId, char* buffer, int size) {
    PluginStringData record{controlId, buffer, size};
    return static_cast<int>(Send(PLUGIN_MSG_GET_STRING, &record));
}

void CPluginTool::SetInt(int controlId, int value) {
    Send(PLUGIN_MSG_SET_INT, AsData(controlId), value);
}

// The control id takes the data argument, as in SetInt, but param carries the address the plug-in
// writes the value to.
int CPluginTool::GetInt(int controlId, int* value) {
    return static_cast<int>(Send(PLUGIN_MSG_GET_INT, AsData(controlId), AsParam(value)));
}

// The plug-in answers a widget made for the main window; the bar takes it over, with the
// controls the panel tags by id, and the base then loads the options into them.
std::unique_ptr<CToolOptionDialogBar> CPluginTool::CreateOptionBar() {
    // The answer is a number read back as a QWidget address, so the plug-in has to convert its
    // panel to QWidget* before turning it into a number. An answer of 0 means the tool has no
    // option bar.
    auto* widget = reinterpret_cast<QWidget*>(
        Send(PLUGIN_MSG_CREATE_OPTION_DIALOG, GetPluginManager().GetMainFrame()));
    if (!widget)
        return nullptr;
    return std::make_unique<CToolOptionDialogBar>(this, 0, widget);
}

// Empty because the prompts come from the plug-in during Activate.
void CPluginTool::InitPrompts() {}

// Part of every settings lookup as well as a name, so a missing one becomes an empty string and
// not null.
const char* CPluginTool::GetToolName() const {
    return m_entry.name ? m_entry.name : "";
}

int CPluginTool::GetToolGroup() const {
    return ToolGroupOfEntryKind(m_entry.kind);
}

QImage CPluginTool::CreateToolBitmap() const {
    // Zeroed, so a plug-in that answers without filling it leaves null pixels, and the result is a
    // null image.
    PluginToolImage record{};
    if (!Send(PLUGIN_MSG_GET_BITMAP, &record))
        return {};
    return CopyToolImage(record);
}

QString CPluginTool::GetDisplayName() const {
    return plat::ToQString(TextOf(m_entry.caption));
}

void CPluginTool::OnCommitted(CCadDocument* document) {
    Send(PLUGIN_MSG_COMMITTED);
}

void CPluginTool::OnSelect(CViewProxy& proxy, int pickCode) {
    Send(PLUGIN_MSG_ON_SELECT, AsData(pickCode));
}

int CPluginTool::BeginHandleDrag(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags) {
    return static_cast<int>(SendPoint(PLUGIN_MSG_BEGIN_HANDLE_DRAG, point, keyFlags));
}

void CPluginTool::BeginBand(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags) {
    // The base goes first here, in EndBand and in SetPointEditMode, so the plug-in is told once
    // the base has done its part. Its answer is not used.
    CCadTool::BeginBand(proxy, point, keyFlags);
    SendPoint(PLUGIN_MSG_BEGIN_BAND, point, keyFlags);
}

void CPluginTool::EndBand(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags) {
    CCadTool::EndBand(proxy, point, keyFlags);
    SendPoint(PLUGIN_MSG_END_BAND, point, keyFlags);
}

void CPluginTool::SetPointEditMode(int mode) {
    CCadTool::SetPointEditMode(mode);
    Send(PLUGIN_MSG_SET_POINT_EDIT_MODE, AsData(mode));
}

// The plug-in sets its prompts when it is told of the activation, after the base has shown
// the prompt of none: the status line shows the plug-in's first prompt at once.
void CPluginTool::Activate(CCadDocument* document) {
    CCadTool::Activate(document);
    PluginToolRef record{sizeof(PluginToolRef), this};
    Send(PLUGIN_MSG_ACTIVATE, &record);
    UpdatePrompt();
}

int CPluginTool::GetHandleCount() {
    const intptr_t count = Send(PLUGIN_MSG_GET_HANDLE_COUNT);
    // A count of 0 or less does not mean "no handles": the base's count is used instead.
    return count > 0 ? static_cast<int>(count) : CCadTool::GetHandleCount();
}

// Falls back on the base separately from GetHandleCount. A plug-in that gives its own count should
// therefore answer for each index below it, or the base is asked about an index from the plug-in's
// numbering.
int CPluginTool::GetHandlePoint(CCadDocument* document, int index, CFloatPoint& point, int& kind) {
    PluginHandlePoint record{};
    if (Send(PLUGIN_MSG_GET_HANDLE_POINT, &record, index)) {
        point = record.point;
        kind = record.kind;
        return 1;
    }
    return CCadTool::GetHandlePoint(document, index, point, kind);
}

int CPluginTool::CanPickShape(CCadShape* shape) {
    int answer = 0;
    // A nonzero return means the plug-in has decided, and the verdict is what it wrote to answer;
    // if it wrote nothing, the shape is refused. A return of 0 leaves the choice to the list of
    // pick types, where an empty list accepts any shape.
    if (Send(PLUGIN_MSG_CAN_PICK, shape, AsParam(&answer)))
        return answer;
    if (m_pickTypes.empty())
        return 1;
    // A missing shape counts as type 0, so it passes a non-empty list only if that contains 0.
    const int type = shape ? shape->GetTypeId() : 0;
    return std::find(m_pickTypes.begin(), m_pickTypes.end(), type) != m_pickTypes.end() ? 1 : 0;
}

int CPluginTool::Step(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags, int phase) {
    // The counter goes along as it stands before this step, so the plug-in can tell which point of
    // its sequence this is.
    PluginStepData record{point, static_cast<int32_t>(keyFlags), phase, GetStepCount()};
    return static_cast<int>(Send(PLUGIN_MSG_STEP, &record));
}

// The plug-in's own menu, or the base's, with the tool's feedback hidden while it shows.
void CPluginTool::ShowContextMenu(CViewProxy& proxy, const CFloatPoint& point) {
    CCadDocument* document = proxy.GetDocument();
    const CFeedbackHidden hidden(*this, document,
                                 CFeedbackHidden::kPending | CFeedbackHidden::kSelection |
                                     CFeedbackHidden::kHandles);
    // Only a nonzero answer keeps the base's menu from opening, so a plug-in that showed its own
    // must not answer 0.
    if (!SendPoint(PLUGIN_MSG_RBUTTON, point, 0))
        CCadTool::ShowContextMenu(proxy, point);
}

int CPluginTool::FinishOnDblClk(CViewProxy& proxy) {
    return static_cast<int>(Send(PLUGIN_MSG_FINISH_ON_DBLCLK));
}

int CPluginTool::CreateShape(CCadDocument* document) {
    // The plug-in's answer is dropped, and the caller gets 0 in every case.
    Send(PLUGIN_MSG_CREATE_SHAPE);
    return 0;
}
