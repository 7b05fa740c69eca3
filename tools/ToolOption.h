#pragma once
// Tool options: the controls of a tool's option bar (a fixed length, an angle, switches, a
// text to place) and how their values travel between the controls, the tool and the tool's
// settings file.
//
// A tool declares each control once, in its constructor, as an option info; the info knows
// the control ids, reads a control into the tool, puts the tool's value back into the
// control and keeps the value in modules/<module>/<tool>.ini from one run to the next, one
// section per option. The tool itself only answers typed questions by control id (is this
// value valid, store it, give it back) and never talks to the controls; its own fields are
// the truth, the controls only mirror them.
//
// Texts are the program's CP932 text throughout.

#include "BrivelTypes.h"
#include "tools/ToolOptionBar.h"

#include <QPointer>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kComboHistorySize = 10;
// A numeric option holds at least one and at most this many numbers.
inline constexpr int kMaxOptionValueCount = 64;
// The longest text a text option takes from its tool.
inline constexpr int kMaxOptionStringLength = 65535;

// The value record of a numeric option (OptionValue) is the plug-in contract's. Copies what
// fits of text into the record's text (never half a double-byte character) and terminates it.
void SetOptionText(OptionValue& record, std::string_view text);

// The recent values of one edit combo, newest first; owned by its option info.
struct ComboHistory {
    std::array<std::string, kComboHistorySize> entries;
};

// The value kind of a plain number field, and whether a field keeps the history of its
// entries in its drop-down list.
inline constexpr int kPlainValueKind = 0;
inline constexpr int kWithHistory = 1;
inline constexpr int kWithoutHistory = 0;

// Evaluates the text with the expression evaluator into the records (value; valid when the
// number is finite; text "%g"), after clearing every record's valid field and text. Answers
// how many records were filled: the count of numbers found, at most the record count.
int EvaluateValueList(std::string_view text, std::span<OptionValue> records);
// The values joined by ", ": a valid record gives its own text, or "%G" of its value when the
// text is empty; an invalid one gives nothing (the first field " "). 1 when any is valid.
int FormatValueList(std::string& text, std::span<const OptionValue> records);
// The recent-value list of an edit combo: with no history nothing happens. Otherwise the
// combo shows the text, and a text that is not yet in the list becomes history entry 0 and
// the list's first item; the oldest entry drops out of the history and, once the history has
// been filled, out of the list.
void AddComboHistory(CToolOptionDialogBar& bar, int controlId, std::string& text,
                     ComboHistory* history);
// text becomes FormatValueList of the records; the combo's text is cleared when no record
// is valid. Without a history the combo only shows the text; with one, as AddComboHistory.
void AddComboHistoryValues(CToolOptionDialogBar& bar, int controlId, std::string& text,
                           ComboHistory* history, std::span<const OptionValue> records);

class CToolOptionOwner;

// One declared control (or pair of controls) of a tool's option bar. The name is also the
// section of the tool's settings file.
class CToolOptionInfo {
public:
    explicit CToolOptionInfo(std::string name);
    virtual ~CToolOptionInfo();
    CToolOptionInfo(const CToolOptionInfo&) = delete;
    CToolOptionInfo& operator=(const CToolOptionInfo&) = delete;

    const std::string& GetName() const { return m_name; }
    // The value control (edit or list combo), 0 when the kind has none.
    virtual int GetValueId() const = 0;
    // The check box, or the first button of a radio group; 0 when the kind has none.
    virtual int GetCheckId() const = 0;
    // Reads the control into the tool; 1 when handled. commit: the edit is final (focus
    // lost, list choice); updateCheck: the check box follows the value's validity.
    virtual int OnControlChanged(CToolOptionOwner& tool, int controlId, int commit,
                                 int updateCheck) = 0;
    // Puts the tool's current value into the controls; nothing here.
    virtual void UpdateControl(CToolOptionOwner& tool);
    // Drops what is typed into the value control (Esc): the option is again as it was before
    // the typing began, the text shown, the tool's value and its check box. Nothing here.
    virtual void RevertControl(CToolOptionOwner& tool);
    // The id is the check control or the value control.
    virtual int HasControl(CToolOptionOwner& tool, int controlId);
    // The id is the check control.
    virtual int IsCheckControl(CToolOptionOwner& tool, int controlId);
    // The settings file into the tool and, when it has its bar, into the controls.
    virtual void LoadProfile(CToolOptionOwner& tool) = 0;
    // The tool's value into the settings file.
    virtual void SaveProfile(CToolOptionOwner& tool) = 0;

protected:
    std::string ReadString(CToolOptionOwner& tool, std::string_view key,
                           std::string_view defaultValue) const;
    int ReadInt(CToolOptionOwner& tool, std::string_view key, int defaultValue) const;
    // The stored int of a check box, list or radio group; without one, the tool's own value of
    // the control (its default on a fresh profile), 0 when the tool gives none.
    int ReadControlInt(CToolOptionOwner& tool, std::string_view key, int controlId) const;
    void WriteString(CToolOptionOwner& tool, std::string_view key, std::string_view value) const;
    void WriteInt(CToolOptionOwner& tool, std::string_view key, int value) const;

private:
    std::string m_name;
};

// A value or text field with its check box: keys "NumData", "0".."9" (the history, when
// there is one), "Select" (the text shown) and "Check".
class CToolOptionValueInfoBase : public CToolOptionInfo {
public:
    // A history is kept only when withHistory is 1.
    CToolOptionValueInfoBase(std::string name, int valueControlId, int checkControlId,
                             int withHistory);

    int GetValueId() const override { return m_valueControlId; }
    int GetCheckId() const override { return m_checkControlId; }
    const std::string& GetCurrentText() const { return m_currentText; }
    // Null when the option keeps no history.
    const ComboHistory* GetHistory() const { return m_history.get(); }

    void RevertControl(CToolOptionOwner& tool) override;

protected:
    // The tool takes currentText again as its value; 1 when it did.
    virtual int ApplyCurrentText(CToolOptionOwner& tool) = 0;
    // Typing into the field goes to the tool at once (and ticks or unticks the check box):
    // the first keystroke of an edit notes the tool's check flag, to be put back by Esc.
    void BeginEdit(CToolOptionOwner& tool, CToolOptionDialogBar& bar);
    // The tool took a typed text during the edit.
    void NoteTypedValueTaken() {
        m_edit.valueTaken = true;
        m_currentInForce = false;
    }
    // A commit the tool took: the edit is over.
    void EndEdit() { m_edit = {}; }
    // Whether the tool holds the value currentText shows: so after the tool showed its value
    // or took currentText; not so for a text loaded and not yet judged, nor once the tool took
    // a typed value instead.
    void NoteCurrentInForce(bool inForce) { m_currentInForce = inForce; }
    // A commit of the text the field was given, with nothing typed since, when that text is
    // the value in force: there is nothing new for the tool to judge (a result it shows, which
    // it would refuse to take, included). The field shows it again from its first character;
    // true when so. A choice from the list (updateCheck set) is always judged.
    bool KeepUntouchedValue(CToolOptionDialogBar& bar, int updateCheck);
    // A committed text the tool refused: the value in force comes back into the tool and the
    // field; the check box keeps reporting the refusal.
    void DropRefusedText(CToolOptionOwner& tool, CToolOptionDialogBar& bar);
    void LoadHistory(CToolOptionOwner& tool);
    void SaveTextAndHistory(CToolOptionOwner& tool);
    // The history's non-empty entries become the combo's list, newest first.
    void FillHistoryList(CToolOptionDialogBar& bar);
    // After a control change: the tool's check flag, and the box, follow acceptance.
    void ReportAcceptance(CToolOptionOwner& tool, CToolOptionDialogBar& bar, int accepted);
    // The check box shows the tool's check flag when the tool answers for it.
    void ShowToolCheck(CToolOptionOwner& tool, CToolOptionDialogBar& bar);
    // After a click on the check box: cleared at once, or validated by isValid (the edit
    // text valid: 1) when set; a refused value unchecks the box.
    template <class IsValid>
    void OnCheckClicked(CToolOptionOwner& tool, CToolOptionDialogBar& bar, IsValid isValid);

    int m_valueControlId;
    int m_checkControlId;
    std::string m_currentText;
    std::unique_ptr<ComboHistory> m_history;

private:
    // The typing since the last commit, if any.
    struct Edit {
        bool open = false;
        bool valueTaken = false; // the tool holds a typed value, no longer currentText
        int check = 0;           // the tool's check flag before the first keystroke
    };
    Edit m_edit;
    bool m_currentInForce = false;
};

// A numeric field holding valueCount numbers (arithmetic allowed).
class CToolOptionValueInfo : public CToolOptionValueInfoBase {
public:
    // valueCount is kept within 1 .. kMaxOptionValueCount.
    CToolOptionValueInfo(std::string name, int valueControlId, int checkControlId, int valueKind,
                         int valueCount, int withHistory);

    int OnControlChanged(CToolOptionOwner& tool, int controlId, int commit,
                         int updateCheck) override;
    void UpdateControl(CToolOptionOwner& tool) override;
    void LoadProfile(CToolOptionOwner& tool) override;
    void SaveProfile(CToolOptionOwner& tool) override;
    int GetValueKind() const { return m_valueKind; }
    int GetValueCount() const { return m_valueCount; }

protected:
    int ApplyCurrentText(CToolOptionOwner& tool) override;

private:
    // valueCount records of the option's kind, valid as given.
    std::vector<OptionValue> MakeRecords(int valid) const;
    void OnValueChanged(CToolOptionOwner& tool, CToolOptionDialogBar& bar, int commit,
                        int updateCheck);
    // The numbers of text into records; the count the tool took as its value (SetValue), 0
    // when it refused them or the text has none.
    int ApplyText(CToolOptionOwner& tool, const std::string& text,
                  std::vector<OptionValue>& records) const;
    // FormatValueList of the tool's current values; empty when it does not answer.
    std::string ToolValueText(CToolOptionOwner& tool) const;

    int m_valueKind;
    int m_valueCount;
};

// A text field.
class CToolOptionStringInfo : public CToolOptionValueInfoBase {
public:
    CToolOptionStringInfo(std::string name, int valueControlId, int checkControlId,
                          int withHistory);

    int OnControlChanged(CToolOptionOwner& tool, int controlId, int commit,
                         int updateCheck) override;
    void UpdateControl(CToolOptionOwner& tool) override;
    void LoadProfile(CToolOptionOwner& tool) override;
    void SaveProfile(CToolOptionOwner& tool) override;

protected:
    int ApplyCurrentText(CToolOptionOwner& tool) override;

private:
    // The text into the tool (SetString) when it takes it; 1 when it did.
    int ApplyText(CToolOptionOwner& tool, const std::string& text) const;
    // The tool's current text, copied with bounds.
    std::string ToolText(CToolOptionOwner& tool) const;
};

// A drop-down list; the value is the chosen index. Key "Sel".
class CToolOptionComboInfo : public CToolOptionInfo {
public:
    CToolOptionComboInfo(std::string name, int controlId);

    int GetValueId() const override { return m_controlId; }
    int GetCheckId() const override { return 0; }
    int OnControlChanged(CToolOptionOwner& tool, int controlId, int commit,
                         int updateCheck) override;
    int HasControl(CToolOptionOwner& tool, int controlId) override;
    void LoadProfile(CToolOptionOwner& tool) override;
    void SaveProfile(CToolOptionOwner& tool) override;

private:
    int m_controlId;
};

// A check box; the value is 0 or 1. Key "Check".
class CToolOptionCheckInfo : public CToolOptionInfo {
public:
    CToolOptionCheckInfo(std::string name, int controlId);

    int GetValueId() const override { return 0; }
    int GetCheckId() const override { return m_controlId; }
    int OnControlChanged(CToolOptionOwner& tool, int controlId, int commit,
                         int updateCheck) override;
    int HasControl(CToolOptionOwner& tool, int controlId) override;
    void LoadProfile(CToolOptionOwner& tool) override;
    void SaveProfile(CToolOptionOwner& tool) override;

protected:
    int m_controlId;
};

// A radio group named by its first button; the value is the index of the checked button.
// Key "Radio".
class CToolOptionRadioInfo : public CToolOptionCheckInfo {
public:
    CToolOptionRadioInfo(std::string name, int firstButtonId);

    // Stores the checked button's index; 0, storing nothing, when no button is checked.
    int OnControlChanged(CToolOptionOwner& tool, int controlId, int commit,
                         int updateCheck) override;
    // The id is a button of the group (without the bar: the first button).
    int IsCheckControl(CToolOptionOwner& tool, int controlId) override;
    void LoadProfile(CToolOptionOwner& tool) override;
    void SaveProfile(CToolOptionOwner& tool) override;

private:
    // The group's buttons from the first, each once.
    std::vector<int> GroupButtons(const CToolOptionDialogBar& bar) const;
};

// The option side of a tool: the declared option infos, the option bar and the typed
// questions by control id that the infos ask. CCadTool is one; the value questions answer
// 0 (not the tool's control) until a tool overrides them.
class CToolOptionOwner {
public:
    CToolOptionOwner();
    virtual ~CToolOptionOwner();
    CToolOptionOwner(const CToolOptionOwner&) = delete;
    CToolOptionOwner& operator=(const CToolOptionOwner&) = delete;

    // The tool's name, which names its settings file.
    virtual const char* GetToolName() const = 0;
    // The file name of the program or plug-in library that brings the tool, which names the
    // folder of its settings file: here the program's.
    virtual std::string GetModuleName() const;

    // --- Typed questions by control id ---------------------------------------------------

    // 1 when the records hold a value the tool takes for the control.
    virtual int IsValidValue(int controlId, OptionValue* values, int count);
    // 1 when the control is the tool's and the value was stored / the records filled.
    virtual int SetValue(int controlId, OptionValue* values, int count);
    virtual int GetValue(int controlId, OptionValue* values, int count);
    virtual int IsValidString(int controlId, const char* text);
    virtual void SetString(int controlId, const char* text);
    // The length of the text; with a buffer, copies what fits of it into size bytes,
    // terminated.
    virtual int GetString(int controlId, char* buffer, int size);
    // Check boxes, lists, radio groups and the check box of a value or text option.
    virtual void SetInt(int controlId, int value);
    // 1 with the value when the control is the tool's.
    virtual int GetInt(int controlId, int* value);

    // --- Declaration (in the constructor; the order is the load, save and refresh order) -

    // Each builds an info of its kind and appends it; an info that already claims the
    // control is deleted and the new one takes its place in the list. valueKind is
    // kPlainValueKind for a plain number; withHistory is kWithHistory or kWithoutHistory.
    void AddValueOption(std::string name, int valueControlId, int checkControlId, int valueKind,
                        int valueCount, int withHistory);
    void AddStringOption(std::string name, int valueControlId, int checkControlId, int withHistory);
    void AddComboOption(std::string name, int controlId);
    void AddCheckOption(std::string name, int controlId);
    void AddRadioOption(std::string name, int firstButtonId);
    int GetOptionCount() const { return static_cast<int>(m_options.size()); }
    CToolOptionInfo* GetOption(int index) const;

    // --- The bar --------------------------------------------------------------------------

    // The template of the tool's bar; 0 = the tool has none.
    virtual int GetOptionDialogId() const;
    // A new bar on GetOptionDialogId; null when that is 0. A tool may return a subclass.
    virtual std::unique_ptr<CToolOptionDialogBar> CreateOptionBar();
    // The bar while the tool is current; null otherwise.
    CToolOptionDialogBar* GetOptionBar() const { return m_optionBar.data(); }
    // When the tool becomes current: an old bar goes, CreateOptionBar makes the new one and,
    // when there is a site, its controls are made there (which loads the options) and the
    // site docks it.
    void ActivateOptionBar();
    // When the tool stops being current: what is typed into the bar is committed,
    // SaveOptions, the site lets the bar go (only when it shows this tool's bar), the bar is
    // deleted.
    void DeactivateOptionBar();
    // Keeps a bar made elsewhere (tests make theirs without a site); the old one goes.
    void SetOptionBar(std::unique_ptr<CToolOptionDialogBar> bar);

    // A control of the bar changed: the owning info reads it into the tool. 0 without a bar
    // or an info.
    virtual int OnOptionChanged(int controlId, int commit, int updateCheck);
    // The first info, in declaration order, that has the control; null when none.
    virtual CToolOptionInfo* FindOption(int controlId);
    // The tool changed a value itself: the control of the id, or with 0 every control,
    // shows the tool's value.
    virtual void RefreshOptions(int controlId);
    // Esc in a field of the bar: RevertControl of the info that has the control.
    void RevertOption(int controlId);
    // Every option from the settings file, only while there is a bar; 1 when loaded.
    virtual int LoadOptions();
    // Every option into the settings file, with or without a bar.
    virtual void SaveOptions();
    // The bar's controls exist: LoadOptions.
    virtual void OnOptionBarInit();

private:
    template <class Matches>
    void AddOption(std::unique_ptr<CToolOptionInfo> info, Matches claims);
    void DestroyOptionBar();

    std::vector<std::unique_ptr<CToolOptionInfo>> m_options;
    // Owned; the pointer also notices when the bar's Qt parent deleted it first.
    QPointer<CToolOptionDialogBar> m_optionBar;
};

// The height of the tallest of the tools' option bars, as each lays itself out on its own.
// Each bar is made for the question apart from its tool (nothing is loaded into it or read
// from it) and let go again; 0 when none of the tools has a bar.
int TallestOptionBarHeight(std::span<CToolOptionOwner* const> tools);
