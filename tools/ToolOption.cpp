/*
 * Ties the controls of a tool's option bar to the tool's values and to the stored settings. A tool
 * registers an info object for each option; a control's change enters at OnOptionChanged, which
 * finds the info claiming that control and lets it pass the bar's value to the tool, while
 * RefreshOptions carries values the other way. Value and text fields give accepted typing to the
 * tool at once, but m_currentText changes only on commit, refresh or load, so a revert has
 * something to return to. DeactivateOptionBar commits, saves and destroys the bar, in that order.
 */
#include "tools/ToolOption.h"

#include "core/ExprEvaluator.h"
#include "core/FloatCompare.h"
#include "core/ModuleProfile.h"
#include "platform/Number.h"
#include "platform/SettingsFolder.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <utility>

namespace {

// Keys of the settings file.
constexpr const char* kKeyHistorySize = "NumData";
constexpr const char* kKeySelect = "Select";
// Used by value fields, text fields and plain check boxes alike; the option's name, passed along
// with the key, keeps their entries apart.
constexpr const char* kKeyCheck = "Check";
constexpr const char* kKeyComboSelection = "Sel";
constexpr const char* kKeyRadio = "Radio";

// The joined text is evaluated again when it is applied, so this has to be a separator the list
// evaluator accepts.
constexpr const char* kValueSeparator = ", ";

// The bar the site shows: only its own tool may take it off the site. A tool that is not
// current (its bar was replaced there, or never shown) leaves the site alone when its bar
// goes.
QPointer<CToolOptionDialogBar> g_shownBar;

std::string HistoryKey(int index) {
    return plat::FormatInt(index);
}

} // namespace

// --- OptionValue --------------------------------------------------------------------------

void SetOptionText(OptionValue& record, std::string_view text) {
    // One byte is held back for the terminator, and the cut falls between characters, so a long
    // text does not end in half a character.
    const size_t length = plat::WholeCharacterPrefixLength(text, sizeof record.text - 1);
    // An empty view may carry a null pointer, which memcpy must not be given even for a length of
    // zero.
    if (length > 0)
        std::memcpy(record.text, text.data(), length);
    // Clears the whole tail, at least one byte, so the text is terminated and nothing of a longer
    // earlier text remains.
    std::memset(record.text + length, 0, sizeof record.text - length);
}

// --- Value lists and the recent values -----------------------------------------------------

int EvaluateValueList(std::string_view text, std::span<OptionValue> records) {
    // Records beyond the numbers found stay invalid with an empty text, so no earlier result
    // passes for a new one.
    for (OptionValue& record : records) {
        record.valid = 0;
        SetOptionText(record, {});
    }
    // The results are fetched by a separate call, so no other evaluation may come between the two.
    ExprEvaluateList(text);
    const std::vector<double>& values = ExprGetValues();
    // Surplus numbers are dropped: three numbers for two records fill both and return 2.
    const size_t count = std::min(values.size(), records.size());
    for (size_t i = 0; i < count; ++i) {
        records[i].SetValue(values[i]);
        // An infinite or NaN result still takes its place and counts in the return value, but is
        // marked invalid so that the tool can refuse it.
        records[i].valid = std::isfinite(values[i]) ? 1 : 0;
        SetOptionText(records[i], plat::FormatG(values[i]));
    }
    return static_cast<int>(count);
}

// Joins the records' texts and returns 1 when at least one record is valid. An invalid record
// keeps its place: 5 followed by an invalid record gives "5, ", an invalid record followed by 5
// gives " , 5". A record's own text is preferred to its formatted number.
int FormatValueList(std::string& text, std::span<const OptionValue> records) {
    text.clear();
    int anyValid = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        const OptionValue& record = records[i];
        if (i > 0)
            text += kValueSeparator;
        if (!record.valid) {
            if (i == 0)
                text += ' ';
            continue;
        }
        anyValid = 1;
        const std::string_view own = record.GetText();
        text += own.empty() ? plat::FormatUpperG(record.GetValue()) : std::string(own);
    }
    return anyValid;
}

void AddComboHistory(CToolOptionDialogBar& bar, int controlId, std::string& text,
                     ComboHistory* history) {
    if (!history)
        return;
    auto& entries = history->entries;
    if (bar.FindComboItem(controlId, text) < 0) {
        if (!entries.front().empty()) {
            // The last slot is about to be overwritten, so its item leaves the combo's list too.
            // It is looked up by its text, as its place in the list need not match the slot.
            const int oldest = bar.FindComboItem(controlId, entries.back());
            if (oldest >= 0)
                bar.DeleteComboItem(controlId, oldest);
        }
        // Shifts the entries one slot down, from the back so that none is overwritten before it
        // has moved. With a, b, c in three slots and d as the new text, the result is d, a, b.
        std::move_backward(entries.begin(), entries.end() - 1, entries.end());
        entries.front() = text;
        bar.InsertComboItem(controlId, 0, text);
    }
    // Last, because changing the list may move the combo's current item into the edit field.
    bar.SetControlText(controlId, text);
}

// Writes the records' text into the caller's string, which for the value fields is m_currentText,
// and then shows it.
void AddComboHistoryValues(CToolOptionDialogBar& bar, int controlId, std::string& text,
                           ComboHistory* history, std::span<const OptionValue> records) {
    // With no valid record the field is blanked instead of showing bare separators, and the
    // history is not touched.
    if (!FormatValueList(text, records)) {
        bar.SetControlText(controlId, {});
        return;
    }
    if (!history) {
        bar.SetControlText(controlId, text);
        return;
    }
    AddComboHistory(bar, controlId, text, history);
}

// --- CToolOptionInfo ---------------------------------------------------------------------

CToolOptionInfo::CToolOptionInfo(std::string name) : m_name(std::move(name)) {}

CToolOptionInfo::~CToolOptionInfo() = default;

void CToolOptionInfo::UpdateControl(CToolOptionOwner&) {}

void CToolOptionInfo::RevertControl(CToolOptionOwner&) {}

// Either id leads to the option, so FindOption routes a change of the box and a change of the
// value to the same object.
int CToolOptionInfo::HasControl(CToolOptionOwner&, int controlId) {
    return controlId == GetCheckId() || controlId == GetValueId() ? 1 : 0;
}

int CToolOptionInfo::IsCheckControl(CToolOptionOwner&, int controlId) {
    return controlId == GetCheckId() ? 1 : 0;
}

// The path is module, tool, option name and key. Options of one tool share the same keys, so two
// of them with the same name would overwrite each other's entries.
std::string CToolOptionInfo::ReadString(CToolOptionOwner& tool, std::string_view key,
                                        std::string_view defaultValue) const {
    return GetModuleProfileString(tool.GetModuleName(), tool.GetToolName(), m_name, key,
                                  defaultValue);
}

int CToolOptionInfo::ReadInt(CToolOptionOwner& tool, std::string_view key, int defaultValue) const {
    return GetModuleProfileInt(tool.GetModuleName(), tool.GetToolName(), m_name, key, defaultValue);
}

// Takes the tool's present value as the default, so an entry that was never stored leaves the tool
// as it is. For id 0, or a tool that does not report the value, the default is 0.
int CToolOptionInfo::ReadControlInt(CToolOptionOwner& tool, std::string_view key,
                                    int controlId) const {
    int toolValue = 0;
    // Reset here as well, in case a GetInt that reports failure has written something.
    if (controlId == 0 || !tool.GetInt(controlId, &toolValue))
        toolValue = 0;
    return ReadInt(tool, key, toolValue);
}

void CToolOptionInfo::WriteString(CToolOptionOwner& tool, std::string_view key,
                                  std::string_view value) const {
    WriteModuleProfileString(tool.GetModuleName(), tool.GetToolName(), m_name, key, value);
}

void CToolOptionInfo::WriteInt(CToolOptionOwner& tool, std::string_view key, int value) const {
    WriteModuleProfileInt(tool.GetModuleName(), tool.GetToolName(), m_name, key, value);
}

// --- Value and text fields ---------------------------------------------------------------

CToolOptionValueInfoBase::CToolOptionValueInfoBase(std::string name, int valueControlId,
                                                   int checkControlId, int withHistory)
    : CToolOptionInfo(std::move(name)), m_valueControlId(valueControlId),
      m_checkControlId(checkControlId),
      m_history(withHistory == 1 ? std::make_unique<ComboHistory>() : nullptr) {}

// Reads the slots below the stored count and empties the rest. The count comes from the settings,
// so it is clamped first: a stored 3 reads slots 0 to 2, a negative number reads none.
void CToolOptionValueInfoBase::LoadHistory(CToolOptionOwner& tool) {
    if (!m_history)
        return;
    const int stored = std::clamp(ReadInt(tool, kKeyHistorySize, 0), 0, kComboHistorySize);
    for (int i = 0; i < kComboHistorySize; ++i)
        m_history->entries[i] = i < stored ? ReadString(tool, HistoryKey(i), {}) : std::string();
}

void CToolOptionValueInfoBase::SaveTextAndHistory(CToolOptionOwner& tool) {
    if (m_history) {
        // The full size is written and empty slots are saved too, so entries of an earlier save
        // are overwritten rather than left behind.
        WriteInt(tool, kKeyHistorySize, kComboHistorySize);
        for (int i = 0; i < kComboHistorySize; ++i)
            WriteString(tool, HistoryKey(i), m_history->entries[i]);
    }
    WriteString(tool, kKeySelect, m_currentText);
    // The check state is written only when the tool reports it; otherwise the stored entry stays
    // as it is.
    int check = 0;
    if (tool.GetInt(m_checkControlId, &check))
        WriteInt(tool, kKeyCheck, check);
}

void CToolOptionValueInfoBase::FillHistoryList(CToolOptionDialogBar& bar) {
    if (!m_history)
        return;
    for (const std::string& entry : m_history->entries)
        if (!entry.empty())
            bar.InsertComboItem(m_valueControlId, -1, entry);
}

// Sets the tool's flag and the box together, so that the two agree after a value was accepted or
// refused.
void CToolOptionValueInfoBase::ReportAcceptance(CToolOptionOwner& tool, CToolOptionDialogBar& bar,
                                                int accepted) {
    tool.SetInt(m_checkControlId, accepted);
    bar.CheckButton(m_checkControlId, accepted);
}

void CToolOptionValueInfoBase::ShowToolCheck(CToolOptionOwner& tool, CToolOptionDialogBar& bar) {
    int check = 0;
    if (m_checkControlId != 0 && bar.FindControl(m_checkControlId) &&
        tool.GetInt(m_checkControlId, &check))
        bar.CheckButton(m_checkControlId, check);
}

// Has to run before a typed text is applied. Only the first call of an edit records anything: once
// the tool has seen typing, the flag may have changed and is no longer the one to go back to.
void CToolOptionValueInfoBase::BeginEdit(CToolOptionOwner& tool, CToolOptionDialogBar& bar) {
    if (m_edit.open)
        return;
    m_edit = {.open = true};
    if (m_checkControlId == 0)
        return;
    // A tool that keeps the flag to itself has it shown by the box.
    if (!tool.GetInt(m_checkControlId, &m_edit.check))
        m_edit.check = bar.IsButtonChecked(m_checkControlId);
}

// Typing may have ticked or unticked the box and given the tool another value; all of it goes
// back. The tool is asked to take currentText again only when it took something typed.
void CToolOptionValueInfoBase::RevertControl(CToolOptionOwner& tool) {
    CToolOptionDialogBar* bar = tool.GetOptionBar();
    if (!bar)
        return;
    // Taking the state out closes the edit, so the next typing records a new starting point.
    const Edit edit = std::exchange(m_edit, {});
    if (edit.valueTaken)
        ApplyCurrentText(tool);
    // The flag follows the value, so that the remembered state stands even if taking the value
    // changed it.
    if (edit.open && m_checkControlId != 0) {
        tool.SetInt(m_checkControlId, edit.check);
        bar->CheckButton(m_checkControlId, edit.check);
    }
    bar->SetControlText(m_valueControlId, m_currentText);
}

// When the typing gave the tool nothing, the tool still holds the value the field showed
// before: it is shown again as it stands (a result the tool shows, which it takes from no
// one, included). A refused text that was not typed (loaded, chosen from the list) gives way
// to currentText only when the tool takes that; else the field is cleared.
void CToolOptionValueInfoBase::DropRefusedText(CToolOptionOwner& tool, CToolOptionDialogBar& bar) {
    // Two cases for a field that held 5: typing "x" gives the tool nothing, so 5 is simply shown
    // again; typing "12" and then "12x" has already given it 12, so 5 must be applied again before
    // it is shown.
    const Edit edit = std::exchange(m_edit, {});
    const bool inForce = edit.open && !edit.valueTaken ? true : ApplyCurrentText(tool) != 0;
    bar.SetControlText(m_valueControlId, inForce ? m_currentText : std::string());
}

// Answers true when a commit has nothing to apply: no edit is open, m_currentText is in force and
// the field still shows it. The tool then keeps its exact value instead of one read back from the
// displayed text. With updateCheck set the commit goes on, because the check box has to be
// reported.
bool CToolOptionValueInfoBase::KeepUntouchedValue(CToolOptionDialogBar& bar, int updateCheck) {
    if (updateCheck || m_edit.open || !m_currentInForce ||
        bar.GetControlText(m_valueControlId) != m_currentText)
        return false;
    bar.SetControlText(m_valueControlId, m_currentText);
    return true;
}

// Ticking the box is a request: the tool's flag becomes 1 only when the field's present text
// passes isValid, otherwise the box is unticked again. Unticking needs no test. The text is only
// judged here, not applied.
template <class IsValid>
void CToolOptionValueInfoBase::OnCheckClicked(CToolOptionOwner& tool, CToolOptionDialogBar& bar,
                                              IsValid isValid) {
    if (!bar.IsButtonChecked(m_checkControlId)) {
        tool.SetInt(m_checkControlId, 0);
        return;
    }
    // Without a value control there is no text to judge, and the tool's flag is left alone.
    if (!bar.FindControl(m_valueControlId))
        return;
    if (isValid(bar.GetControlText(m_valueControlId))) {
        tool.SetInt(m_checkControlId, 1);
        return;
    }
    tool.SetInt(m_checkControlId, 0);
    bar.CheckButton(m_checkControlId, 0);
}

// The count is clamped because it sizes the record arrays handed to the tool; zero would leave it
// without a record.
CToolOptionValueInfo::CToolOptionValueInfo(std::string name, int valueControlId, int checkControlId,
                                           int valueKind, int valueCount, int withHistory)
    : CToolOptionValueInfoBase(std::move(name), valueControlId, checkControlId, withHistory),
      m_valueKind(valueKind), m_valueCount(std::clamp(valueCount, 1, kMaxOptionValueCount)) {}

// Callers that parse a text start with invalid records and let the evaluator mark the ones it
// fills. Callers that ask the tool start with valid ones, so the tool needs to clear the flag only
// for values it lacks.
std::vector<OptionValue> CToolOptionValueInfo::MakeRecords(int valid) const {
    std::vector<OptionValue> records(m_valueCount);
    for (OptionValue& record : records) {
        record.kind = m_valueKind;
        record.valid = valid;
    }
    return records;
}

// Returns 1 whenever there is a bar, also for a refused text: the result does not tell whether the
// tool accepted the value.
int CToolOptionValueInfo::OnControlChanged(CToolOptionOwner& tool, int controlId, int commit,
                                           int updateCheck) {
    CToolOptionDialogBar* bar = tool.GetOptionBar();
    if (!bar)
        return 0;
    if (controlId == m_valueControlId) {
        OnValueChanged(tool, *bar, commit, updateCheck);
    } else if (controlId == m_checkControlId && m_checkControlId != 0) {
        // Every record goes to the tool, however many numbers the text gave: a tool refuses
        // records that are not valid, and so an empty field unticks the box.
        OnCheckClicked(tool, *bar, [&](const std::string& text) {
            std::vector<OptionValue> records = MakeRecords(0);
            EvaluateValueList(text, records);
            return tool.IsValidValue(m_valueControlId, records.data(), m_valueCount) != 0;
        });
    }
    return 1;
}

// A tool may keep a number otherwise than typed (a count drops its fraction): the records
// then show what the tool keeps, so that the field shows what is used.
int CToolOptionValueInfo::ApplyText(CToolOptionOwner& tool, const std::string& text,
                                    std::vector<OptionValue>& records) const {
    // Parses into fresh records, asks the tool and only then hands the values over. The result is
    // how many numbers were taken, or 0 when the text gave none or the tool refused them; SetValue
    // is not called then.
    records = MakeRecords(0);
    const int found = EvaluateValueList(text, records);
    if (found <= 0 || !tool.IsValidValue(m_valueControlId, records.data(), found))
        return 0;
    tool.SetValue(m_valueControlId, records.data(), found);
    // Asks back what was kept. For a typed 3.7 a tool that counts in whole numbers may answer 3,
    // and the record and its text then become 3. A tool that gives no answer leaves the records as
    // parsed.
    std::vector<OptionValue> kept = MakeRecords(1);
    if (!tool.GetValue(m_valueControlId, kept.data(), m_valueCount))
        return found;
    for (int i = 0; i < found; ++i) {
        const double value = kept[size_t(i)].GetValue();
        // An invalid or non-finite answer is ignored, and one that FloatEq takes as equal leaves
        // the parsed number and its text in place.
        if (kept[size_t(i)].valid && std::isfinite(value) &&
            !FloatEq(value, records[size_t(i)].GetValue())) {
            records[size_t(i)].SetValue(value);
            SetOptionText(records[size_t(i)], plat::FormatG(value));
        }
    }
    return found;
}

// A committed text the tool refuses does not stay in the field: the value in force comes
// back, and the check box reports the refusal.
void CToolOptionValueInfo::OnValueChanged(CToolOptionOwner& tool, CToolOptionDialogBar& bar,
                                          int commit, int updateCheck) {
    if (commit && KeepUntouchedValue(bar, updateCheck))
        return;
    if (!commit)
        BeginEdit(tool, bar);
    std::vector<OptionValue> records;
    // Typed text goes to the tool just as committed text does, but m_currentText and the history
    // wait for the commit. Typing 1 and then 12 gives the tool both, while only 12 enters the
    // history.
    const int taken = ApplyText(tool, bar.GetControlText(m_valueControlId), records);
    const int accepted = taken > 0 ? 1 : 0;
    if (accepted && !commit)
        NoteTypedValueTaken();
    if (accepted && commit) {
        // Only the numbers found go into the text, so a single 5 in a field for two values is
        // shown as "5" and not as "5, ".
        AddComboHistoryValues(bar, m_valueControlId, m_currentText, m_history.get(),
                              std::span(records).first(taken));
        NoteCurrentInForce(true);
        EndEdit();
    }
    // An accepted value ticks the box only when the caller asks for it; a refused one unticks it
    // either way.
    if (updateCheck || !accepted)
        ReportAcceptance(tool, bar, accepted);
    if (!accepted && commit)
        DropRefusedText(tool, bar);
}

// Gives the tool the last committed text once more. The records are discarded, so m_currentText
// stays as it was even if the tool keeps another number.
int CToolOptionValueInfo::ApplyCurrentText(CToolOptionOwner& tool) {
    std::vector<OptionValue> records;
    if (ApplyText(tool, m_currentText, records) <= 0)
        return 0;
    NoteCurrentInForce(true);
    return 1;
}

// Carries the tool's value to the bar, the reverse of OnValueChanged. A record the tool marks
// invalid shows as a gap in the text. If the tool gives no value, only the check box is refreshed.
void CToolOptionValueInfo::UpdateControl(CToolOptionOwner& tool) {
    CToolOptionDialogBar* bar = tool.GetOptionBar();
    if (!bar)
        return;
    std::vector<OptionValue> records = MakeRecords(1);
    if (tool.GetValue(m_valueControlId, records.data(), m_valueCount)) {
        AddComboHistoryValues(*bar, m_valueControlId, m_currentText, m_history.get(), records);
        NoteCurrentInForce(true);
    }
    ShowToolCheck(tool, *bar);
}

// Supplies the default for LoadProfile; the text stays empty when the tool gives no value.
std::string CToolOptionValueInfo::ToolValueText(CToolOptionOwner& tool) const {
    std::vector<OptionValue> records = MakeRecords(1);
    std::string text;
    if (tool.GetValue(m_valueControlId, records.data(), m_valueCount))
        FormatValueList(text, records);
    return text;
}

void CToolOptionValueInfo::LoadProfile(CToolOptionOwner& tool) {
    // An edit left open would bring back a check state from before the load.
    EndEdit();
    LoadHistory(tool);
    m_currentText = ReadString(tool, kKeySelect, ToolValueText(tool));
    // The tool has not taken this text yet. If it counted as in force, the commit below would be
    // skipped as untouched, since the field and m_currentText agree.
    NoteCurrentInForce(false);
    // The flag is restored before the text is committed, so that a refusal there can still clear
    // it.
    tool.SetInt(m_checkControlId, ReadControlInt(tool, kKeyCheck, m_checkControlId));
    CToolOptionDialogBar* bar = tool.GetOptionBar();
    if (!bar || !bar->FindControl(m_valueControlId) || !m_history)
        return;
    FillHistoryList(*bar);
    // The commit reads its text from the bar, so the field has to be filled first.
    bar->SetControlText(m_valueControlId, m_currentText);
    // Commits without updateCheck: acceptance leaves the restored flag alone, while a refusal
    // clears it. As m_currentText is then the refused text itself, a tool that turns it down again
    // ends up with an empty field.
    tool.OnOptionChanged(m_valueControlId, 1, 0);
    ShowToolCheck(tool, *bar);
}

void CToolOptionValueInfo::SaveProfile(CToolOptionOwner& tool) {
    SaveTextAndHistory(tool);
}

CToolOptionStringInfo::CToolOptionStringInfo(std::string name, int valueControlId,
                                             int checkControlId, int withHistory)
    : CToolOptionValueInfoBase(std::move(name), valueControlId, checkControlId, withHistory) {}

// Takes the same steps as a value field, but the tool judges the text as a whole. An accepted text
// is kept exactly as typed; the tool is not asked what it made of it.
int CToolOptionStringInfo::OnControlChanged(CToolOptionOwner& tool, int controlId, int commit,
                                            int updateCheck) {
    CToolOptionDialogBar* bar = tool.GetOptionBar();
    if (!bar)
        return 0;
    if (controlId == m_valueControlId) {
        if (commit && KeepUntouchedValue(*bar, updateCheck))
            return 1;
        if (!commit)
            BeginEdit(tool, *bar);
        std::string text = bar->GetControlText(m_valueControlId);
        const int accepted = ApplyText(tool, text);
        if (accepted && !commit)
            NoteTypedValueTaken();
        if (accepted && commit) {
            // The local text can be moved from here because the tool has already been given it and
            // nothing below reads it.
            m_currentText = std::move(text);
            AddComboHistory(*bar, m_valueControlId, m_currentText, m_history.get());
            NoteCurrentInForce(true);
            EndEdit();
        }
        if (updateCheck || !accepted)
            ReportAcceptance(tool, *bar, accepted);
        if (!accepted && commit)
            DropRefusedText(tool, *bar);
    } else if (controlId == m_checkControlId && m_checkControlId != 0) {
        OnCheckClicked(tool, *bar, [&](const std::string& text) {
            return tool.IsValidString(m_valueControlId, text.c_str()) != 0;
        });
    }
    return 1;
}

// The length comes from the tool (a plug-in, perhaps): it is bounded, the buffer is one byte
// longer and terminated whatever the tool wrote.
std::string CToolOptionStringInfo::ToolText(CToolOptionOwner& tool) const {
    const int length =
        std::min(tool.GetString(m_valueControlId, nullptr, 0), kMaxOptionStringLength);
    if (length <= 0)
        return {};
    // For a length of 5 the tool is offered 6 bytes. The result ends at the first null byte, so a
    // text shorter than announced brings no padding along.
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    tool.GetString(m_valueControlId, buffer.data(), length + 1);
    buffer[length] = '\0';
    return std::string(buffer.data());
}

// SetString is reached only after IsValidString has agreed, so a refused text leaves the tool's
// string alone.
int CToolOptionStringInfo::ApplyText(CToolOptionOwner& tool, const std::string& text) const {
    if (!tool.IsValidString(m_valueControlId, text.c_str()))
        return 0;
    tool.SetString(m_valueControlId, text.c_str());
    return 1;
}

int CToolOptionStringInfo::ApplyCurrentText(CToolOptionOwner& tool) {
    if (!ApplyText(tool, m_currentText))
        return 0;
    NoteCurrentInForce(true);
    return 1;
}

// An empty string counts as a value here, so m_currentText is replaced whatever the tool returns,
// unlike in a value field.
void CToolOptionStringInfo::UpdateControl(CToolOptionOwner& tool) {
    CToolOptionDialogBar* bar = tool.GetOptionBar();
    if (!bar)
        return;
    m_currentText = ToolText(tool);
    AddComboHistory(*bar, m_valueControlId, m_currentText, m_history.get());
    NoteCurrentInForce(true);
    ShowToolCheck(tool, *bar);
}

void CToolOptionStringInfo::LoadProfile(CToolOptionOwner& tool) {
    EndEdit();
    LoadHistory(tool);
    m_currentText = ReadString(tool, kKeySelect, ToolText(tool));
    // As in a value field, this makes the commit below reach the tool instead of being skipped as
    // untouched.
    NoteCurrentInForce(false);
    tool.SetInt(m_checkControlId, ReadControlInt(tool, kKeyCheck, m_checkControlId));
    CToolOptionDialogBar* bar = tool.GetOptionBar();
    if (!bar || !bar->FindControl(m_valueControlId))
        return;
    FillHistoryList(*bar);
    bar->SetControlText(m_valueControlId, m_currentText);
    tool.OnOptionChanged(m_valueControlId, 1, 0);
    ShowToolCheck(tool, *bar);
}

void CToolOptionStringInfo::SaveProfile(CToolOptionOwner& tool) {
    SaveTextAndHistory(tool);
}

// --- Lists, check boxes and radio groups -------------------------------------------------

CToolOptionComboInfo::CToolOptionComboInfo(std::string name, int controlId)
    : CToolOptionInfo(std::move(name)), m_controlId(controlId) {}

// The commit and check arguments are ignored: a selection is complete once made, so there is no
// half-typed state to keep apart.
int CToolOptionComboInfo::OnControlChanged(CToolOptionOwner& tool, int controlId, int, int) {
    CToolOptionDialogBar* bar = tool.GetOptionBar();
    if (!bar || controlId != m_controlId)
        return 0;
    tool.SetInt(m_controlId, bar->GetComboSelection(m_controlId));
    return 1;
}

int CToolOptionComboInfo::HasControl(CToolOptionOwner&, int controlId) {
    return controlId == m_controlId ? 1 : 0;
}

void CToolOptionComboInfo::LoadProfile(CToolOptionOwner& tool) {
    tool.SetInt(m_controlId, ReadControlInt(tool, kKeyComboSelection, m_controlId));
    CToolOptionDialogBar* bar = tool.GetOptionBar();
    // The tool is asked again after the load, so the list shows the selection it kept, which may
    // differ from the stored one.
    int selection = 0;
    if (bar && bar->FindControl(m_controlId) && tool.GetInt(m_controlId, &selection))
        bar->SetComboSelection(m_controlId, selection);
}

void CToolOptionComboInfo::SaveProfile(CToolOptionOwner& tool) {
    int selection = 0;
    if (tool.GetInt(m_controlId, &selection))
        WriteInt(tool, kKeyComboSelection, selection);
}

CToolOptionCheckInfo::CToolOptionCheckInfo(std::string name, int controlId)
    : CToolOptionInfo(std::move(name)), m_controlId(controlId) {}

int CToolOptionCheckInfo::OnControlChanged(CToolOptionOwner& tool, int controlId, int, int) {
    CToolOptionDialogBar* bar = tool.GetOptionBar();
    if (!bar || controlId != m_controlId)
        return 0;
    // Only state 1 counts as checked; another one, such as that of a half-checked box, reaches the
    // tool as 0.
    tool.SetInt(m_controlId, bar->IsButtonChecked(m_controlId) == 1 ? 1 : 0);
    return 1;
}

// Goes through IsCheckControl, which the radio group replaces, so that there each button of the
// group leads to the option.
int CToolOptionCheckInfo::HasControl(CToolOptionOwner& tool, int controlId) {
    return IsCheckControl(tool, controlId);
}

void CToolOptionCheckInfo::LoadProfile(CToolOptionOwner& tool) {
    tool.SetInt(m_controlId, ReadControlInt(tool, kKeyCheck, m_controlId));
    CToolOptionDialogBar* bar = tool.GetOptionBar();
    int check = 0;
    if (bar && bar->FindControl(m_controlId) && tool.GetInt(m_controlId, &check))
        bar->CheckButton(m_controlId, check);
}

void CToolOptionCheckInfo::SaveProfile(CToolOptionOwner& tool) {
    int check = 0;
    if (tool.GetInt(m_controlId, &check))
        WriteInt(tool, kKeyCheck, check);
}

CToolOptionRadioInfo::CToolOptionRadioInfo(std::string name, int firstButtonId)
    : CToolOptionCheckInfo(std::move(name), firstButtonId) {}

// The walk ends when it comes back to the first button, so a group in which no button is
// checked, or whose first button the bar lacks, is walked once at most.
std::vector<int> CToolOptionRadioInfo::GroupButtons(const CToolOptionDialogBar& bar) const {
    std::vector<int> buttons;
    if (m_controlId == 0 || !bar.FindControl(m_controlId))
        return buttons;
    // With buttons 11, 12 and 13 the walk collects them in that order and stops when 11 comes
    // round again. A button's position in this vector is the index the tool receives and the
    // settings store.
    int id = m_controlId;
    do {
        buttons.push_back(id);
        id = bar.GetNextGroupItem(id);
    } while (id != m_controlId && id != 0);
    return buttons;
}

// Ignores which button reported and looks for the checked one: with the second of three checked
// the tool gets 1. When none is checked the tool's index stays and the result is 0.
int CToolOptionRadioInfo::OnControlChanged(CToolOptionOwner& tool, int, int, int) {
    CToolOptionDialogBar* bar = tool.GetOptionBar();
    if (!bar)
        return 0;
    const std::vector<int> buttons = GroupButtons(*bar);
    for (size_t index = 0; index < buttons.size(); ++index) {
        if (bar->IsButtonChecked(buttons[index])) {
            tool.SetInt(m_controlId, static_cast<int>(index));
            return 1;
        }
    }
    return 0;
}

// The group can be walked only on a bar, so without one just the first button is recognised. That
// is enough for AddRadioOption, which searches by the first button.
int CToolOptionRadioInfo::IsCheckControl(CToolOptionOwner& tool, int controlId) {
    CToolOptionDialogBar* bar = tool.GetOptionBar();
    if (!bar)
        return controlId == m_controlId ? 1 : 0;
    return std::ranges::count(GroupButtons(*bar), controlId) > 0 ? 1 : 0;
}

void CToolOptionRadioInfo::LoadProfile(CToolOptionOwner& tool) {
    tool.SetInt(m_controlId, ReadControlInt(tool, kKeyRadio, m_controlId));
    CToolOptionDialogBar* bar = tool.GetOptionBar();
    int index = 0;
    if (!bar || m_controlId == 0 || !tool.GetInt(m_controlId, &index))
        return;
    const std::vector<int> buttons = GroupButtons(*bar);
    // A stored index may not fit the group; one outside it checks no button.
    if (index >= 0 && index < static_cast<int>(buttons.size()))
        bar->CheckButton(buttons[index], 1);
}

// Stores the position in the group, not a control id: ids may be renumbered freely, but reordering
// the buttons changes what a stored index selects.
void CToolOptionRadioInfo::SaveProfile(CToolOptionOwner& tool) {
    int index = 0;
    if (tool.GetInt(m_controlId, &index))
        WriteInt(tool, kKeyRadio, index);
}

// --- CToolOptionOwner --------------------------------------------------------------------

CToolOptionOwner::CToolOptionOwner() = default;

// The bar goes while m_options and the other members still exist. Nothing is saved here; that is
// left to DeactivateOptionBar.
CToolOptionOwner::~CToolOptionOwner() {
    DestroyOptionBar();
}

// The program's file name, read once: it is asked for every key a tool reads or writes.
std::string CToolOptionOwner::GetModuleName() const {
    static const std::string programName =
        std::filesystem::path(plat::ExecutablePath()).filename().string();
    return programName;
}

// This and the defaults below refuse or ignore what they are given. A tool with a value field has
// to override them, or the field's texts are all turned down.
int CToolOptionOwner::IsValidValue(int, OptionValue*, int) {
    return 0;
}

int CToolOptionOwner::SetValue(int, OptionValue*, int) {
    return 0;
}

int CToolOptionOwner::GetValue(int, OptionValue*, int) {
    return 0;
}

int CToolOptionOwner::IsValidString(int, const char*) {
    return 0;
}

void CToolOptionOwner::SetString(int, const char*) {}

int CToolOptionOwner::GetString(int, char*, int) {
    return 0;
}

void CToolOptionOwner::SetInt(int, int) {}

// Returning 0 tells the options that the tool does not report this value: BeginEdit then reads the
// box instead, and saving writes no entry for it.
int CToolOptionOwner::GetInt(int, int*) {
    return 0;
}

// Replaces the first option that the predicate matches, or appends the new one. Replacement
// happens in place, so the other options keep their index and registering a control again does not
// leave two options competing for it.
template <class Matches>
void CToolOptionOwner::AddOption(std::unique_ptr<CToolOptionInfo> info, Matches claims) {
    auto found = std::ranges::find_if(
        m_options, [&](const std::unique_ptr<CToolOptionInfo>& old) { return claims(*old); });
    if (found != m_options.end())
        *found = std::move(info);
    else
        m_options.push_back(std::move(info));
}

void CToolOptionOwner::AddValueOption(std::string name, int valueControlId, int checkControlId,
                                      int valueKind, int valueCount, int withHistory) {
    AddOption(std::make_unique<CToolOptionValueInfo>(std::move(name), valueControlId,
                                                     checkControlId, valueKind, valueCount,
                                                     withHistory),
              [&](CToolOptionInfo& old) { return old.HasControl(*this, valueControlId); });
}

void CToolOptionOwner::AddStringOption(std::string name, int valueControlId, int checkControlId,
                                       int withHistory) {
    AddOption(std::make_unique<CToolOptionStringInfo>(std::move(name), valueControlId,
                                                      checkControlId, withHistory),
              [&](CToolOptionInfo& old) { return old.HasControl(*this, valueControlId); });
}

void CToolOptionOwner::AddComboOption(std::string name, int controlId) {
    AddOption(std::make_unique<CToolOptionComboInfo>(std::move(name), controlId),
              [&](CToolOptionInfo& old) { return old.HasControl(*this, controlId); });
}

void CToolOptionOwner::AddCheckOption(std::string name, int controlId) {
    AddOption(std::make_unique<CToolOptionCheckInfo>(std::move(name), controlId),
              [&](CToolOptionInfo& old) { return old.IsCheckControl(*this, controlId); });
}

void CToolOptionOwner::AddRadioOption(std::string name, int firstButtonId) {
    AddOption(std::make_unique<CToolOptionRadioInfo>(std::move(name), firstButtonId),
              [&](CToolOptionInfo& old) { return old.IsCheckControl(*this, firstButtonId); });
}

// A bad index throws std::out_of_range; a negative one becomes a huge size_t and is caught the
// same way.
CToolOptionInfo* CToolOptionOwner::GetOption(int index) const {
    return m_options.at(static_cast<size_t>(index)).get();
}

int CToolOptionOwner::GetOptionDialogId() const {
    return 0;
}

// Template id 0 stands for a tool without an option bar, so callers have to expect null.
std::unique_ptr<CToolOptionDialogBar> CToolOptionOwner::CreateOptionBar() {
    const int templateId = GetOptionDialogId();
    if (templateId == 0)
        return nullptr;
    return std::make_unique<CToolOptionDialogBar>(this, templateId);
}

void CToolOptionOwner::ActivateOptionBar() {
    // The old bar goes before the new one is built. Its pending edits are neither committed nor
    // saved on this path; DeactivateOptionBar does that.
    DestroyOptionBar();
    SetOptionBar(CreateOptionBar());
    CToolOptionBarSite* site = GetToolOptionBarSite();
    CToolOptionDialogBar* bar = GetOptionBar();
    // Without a site the tool keeps its bar, but the bar is not shown.
    if (!site || !bar)
        return;
    if (!bar->IsCreated())
        bar->CreateBar(site->GetOptionBarParent());
    site->ShowOptionBar(bar);
    // From here on DestroyOptionBar will take this bar off the site. A bar of another tool that
    // was shown before loses that role, though its tool still owns it.
    g_shownBar = bar;
}

void CToolOptionOwner::DeactivateOptionBar() {
    // Typed text that was not committed yet gets its commit here. Saving first would store the
    // earlier text, and destroying the bar first would lose the typing.
    if (CToolOptionDialogBar* bar = GetOptionBar())
        bar->CommitEdits();
    SaveOptions();
    DestroyOptionBar();
}

// Takes over the ownership: once released from the unique_ptr, the bar is deleted by
// DestroyOptionBar.
void CToolOptionOwner::SetOptionBar(std::unique_ptr<CToolOptionDialogBar> bar) {
    DestroyOptionBar();
    m_optionBar = bar.release();
}

// The bar stops reporting before the site lets it go, as hiding it moves the focus away from
// its fields.
void CToolOptionOwner::DestroyOptionBar() {
    CToolOptionDialogBar* bar = m_optionBar.data();
    // Cleared before the teardown starts, so a change reported during it finds no bar and is
    // dropped.
    m_optionBar.clear();
    if (!bar)
        return;
    bar->DetachTool();
    if (bar == g_shownBar.data()) {
        g_shownBar.clear();
        if (CToolOptionBarSite* site = GetToolOptionBarSite())
            site->ShowOptionBar(nullptr);
    }
    // Deleted only after the site was told to let go, so that the site is not left showing a dead
    // bar.
    delete bar;
}

int CToolOptionOwner::OnOptionChanged(int controlId, int commit, int updateCheck) {
    if (!GetOptionBar())
        return 0;
    CToolOptionInfo* info = FindOption(controlId);
    return info ? info->OnControlChanged(*this, controlId, commit, updateCheck) : 0;
}

// The first option that claims the control wins, so the order of registration decides if two claim
// the same one.
CToolOptionInfo* CToolOptionOwner::FindOption(int controlId) {
    for (const std::unique_ptr<CToolOptionInfo>& info : m_options)
        if (info->HasControl(*this, controlId))
            return info.get();
    return nullptr;
}

// Id 0 refreshes all options; an id that no option claims does nothing.
void CToolOptionOwner::RefreshOptions(int controlId) {
    if (controlId != 0) {
        if (CToolOptionInfo* info = FindOption(controlId))
            info->UpdateControl(*this);
        return;
    }
    for (const std::unique_ptr<CToolOptionInfo>& info : m_options)
        info->UpdateControl(*this);
}

void CToolOptionOwner::RevertOption(int controlId) {
    if (CToolOptionInfo* info = FindOption(controlId))
        info->RevertControl(*this);
}

int CToolOptionOwner::LoadOptions() {
    if (!GetOptionBar())
        return 0;
    for (const std::unique_ptr<CToolOptionInfo>& info : m_options)
        info->LoadProfile(*this);
    return 1;
}

// Needs no bar: fields save their own text and history, and the rest comes from the tool.
void CToolOptionOwner::SaveOptions() {
    for (const std::unique_ptr<CToolOptionInfo>& info : m_options)
        info->SaveProfile(*this);
}

void CToolOptionOwner::OnOptionBarInit() {
    LoadOptions();
}

// Builds each tool's bar only to measure it and drops it at the end of the pass. Null tools and
// tools without a bar are skipped; if none is left the height is 0.
int TallestOptionBarHeight(std::span<CToolOptionOwner* const> tools) {
    int tallest = 0;
    for (CToolOptionOwner* tool : tools) {
        const std::unique_ptr<CToolOptionDialogBar> bar = tool ? tool->CreateOptionBar() : nullptr;
        if (!bar)
            continue;
        // Detached before it is created, so that building the controls for a measurement does not
        // reach the tool.
        bar->DetachTool();
        bar->CreateBar(nullptr);
        tallest = std::max(tallest, bar->sizeHint().height());
    }
    return tallest;
}
