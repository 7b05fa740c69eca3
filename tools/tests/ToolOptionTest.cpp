/*
 * Exercises the options bar of a tool from end to end: notifications sent to the bar's OnCommand
 * reach the tool through its Set methods, and the options travel to and from one settings file per
 * tool. The stub tools keep their values in plain members, so a test can compare tool, controls,
 * history and file after a step. The fixture points the profile folder at a temporary directory,
 * which keeps the tests apart from each other and from real settings. Options load when the bar's
 * controls are made, so a test that starts from stored settings writes the file before it opens or
 * reopens the bar.
 */
#include "tools/ToolOption.h"

#include "core/ModuleProfile.h"
#include "platform/TextCodec.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The controls of a linear-dimension-like tool: a length with its check box, a text with
// its check box, and the check box "中央".
constexpr int kLengthCheck = 1060;
constexpr int kLength = 1061;
constexpr int kCentre = 1062;
constexpr int kOwnTextCheck = 1063;
constexpr int kOwnText = 1064;
constexpr int kTemplate = 200;

// The ids must match those SizeLikeTool declares in its constructor, because controls and options
// meet by id alone.
constexpr COptionBarControl kSizeBar[] = {
    {OptionControlKind::CheckBox, kLengthCheck, "長さ"},
    {OptionControlKind::EditCombo, kLength, nullptr},
    {OptionControlKind::CheckBox, kOwnTextCheck, "文字"},
    {OptionControlKind::EditCombo, kOwnText, nullptr},
    {OptionControlKind::CheckBox, kCentre, "中央"},
};

// Shared by the tools' GetModuleName and the fixture's file helpers, so that both sides name the
// same settings file.
constexpr const char* kModule = "Brivel";

// Answers as the linear dimension tool does: lengths of 0 or more, every text; it does not
// answer GetString, nor GetInt for the text's check box.
class SizeLikeTool : public CToolOptionOwner {
public:
    // The order of these declarations fixes the option indices (SIZE 0, TEXT 1, CENTER 2) that
    // GetOption and HistoryOf take, and matches the order of the sections in the golden file.
    SizeLikeTool() {
        AddValueOption("SIZE", kLength, kLengthCheck, 0, 1, 1);
        AddStringOption("TEXT", kOwnText, kOwnTextCheck, 1);
        AddCheckOption("CENTER", kCentre);
    }

    const char* GetToolName() const override { return "SizeTool"; }
    std::string GetModuleName() const override { return kModule; }

    // Tests count before reading values[0], so an empty list is refused without touching it. "-5"
    // evaluates to a number but fails the last condition.
    int IsValidValue(int id, OptionValue* values, int count) override {
        return id == kLength && count >= 1 && values[0].valid && values[0].GetValue() >= 0;
    }
    // Stores the first record without checking it again. A refused "-5" leaves length alone only
    // because the bar asks IsValidValue first.
    int SetValue(int id, OptionValue* values, int) override {
        if (id != kLength)
            return 0;
        length = values[0].GetValue();
        return 1;
    }
    int GetValue(int id, OptionValue* values, int) override {
        if (id != kLength)
            return 0;
        values[0].SetValue(length);
        return 1;
    }
    int IsValidString(int id, const char*) override { return id == kOwnText; }
    void SetString(int id, const char* text) override {
        if (id == kOwnText)
            ownText = text;
    }
    // Records the call before looking at the id, so calls for ids the tool does not store are
    // counted as well.
    void SetInt(int id, int value) override {
        setIntCalls.push_back({id, value});
        if (id == kLengthCheck)
            fixedLength = value;
        else if (id == kCentre)
            centreText = value;
        else if (id == kOwnTextCheck)
            useOwnText = value;
    }
    // Returning 0 leaves *value untouched and means the tool has no answer. For the text's check
    // box this goes with the missing Check line under [TEXT] in the golden file.
    int GetInt(int id, int* value) override {
        if (id == kLengthCheck)
            *value = fixedLength;
        else if (id == kCentre)
            *value = centreText;
        else
            return 0;
        return 1;
    }

    // A bar on the test template, its controls made (which loads the options).
    CToolOptionDialogBar& OpenBar() {
        // The tool takes ownership of the bar, so the returned reference is good only until the
        // bar is replaced or dropped.
        SetOptionBar(std::make_unique<CToolOptionDialogBar>(this, kTemplate, kSizeBar));
        GetOptionBar()->CreateBar(nullptr);
        return *GetOptionBar();
    }

    // A fresh bar shows this value and makes it the first history entry, so the history tests
    // start with "100".
    double length = 100;
    int fixedLength = 0;
    int centreText = 0;
    int useOwnText = 0;
    std::string ownText;
    // Pairs of id and value in call order. A test clears it just before the step whose calls it
    // counts.
    std::vector<std::pair<int, int>> setIntCalls;
};

class ToolOptionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        SetProfileFolder(m_dir.path().toStdString());
    }
    // The profile folder is a setting that outlives a test, while m_dir is destroyed with the
    // fixture after TearDown. Resetting it here keeps a later test from using a directory that is
    // gone.
    void TearDown() override { SetProfileFolder({}); }

    // A file that cannot be opened gives a text of its own, so a failed comparison tells it apart
    // from an empty file. The file is opened without text mode, so line ends are compared as they
    // were written.
    std::string IniText(const char* tool) const {
        QFile file(QString::fromStdString(GetModuleIniPath(kModule, tool)));
        if (!file.open(QIODevice::ReadOnly))
            return "(missing)";
        return file.readAll().toStdString();
    }
    // QFile creates a file but no folders, hence the folder comes first. A failed ASSERT here ends
    // only this helper, not the test that called it.
    void WriteIni(const char* tool, const std::string& text) const {
        ASSERT_TRUE(CreateFolderPath(GetModuleFolder(kModule)));
        QFile file(QString::fromStdString(GetModuleIniPath(kModule, tool)));
        // Write-only mode truncates, so a second WriteIni for the same tool replaces the whole
        // file.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.c_str());
    }

private:
    QTemporaryDir m_dir;
};

// Types text into an edit combo as the user does (a change while typing, then focus loss).
void Type(CToolOptionDialogBar& bar, int id, const char* text) {
    // Replaces the whole text instead of adding to it: after "25*2", typing "50+50" leaves just
    // "50+50".
    bar.SetControlText(id, text);
    bar.OnCommand(id, OPTION_NOTIFY_EDIT_CHANGE);
}
// Kept apart from Type so that a test can look at the state between typing, which stores, and
// leaving the field, which commits.
void LeaveField(CToolOptionDialogBar& bar, int id) {
    bar.OnCommand(id, OPTION_NOTIFY_KILL_FOCUS);
}

// The index is the order of declaration. The cast is unchecked, so the index must belong to an
// option that keeps a history, such as 0 for SIZE; a plain check option would not do.
const ComboHistory& HistoryOf(const CToolOptionOwner& tool, int index) {
    return *static_cast<CToolOptionValueInfoBase*>(tool.GetOption(index))->GetHistory();
}

TEST(OptionValueRecord, TextIsBoundedTerminatedAndWholeCharacters) {
    OptionValue record;
    SetOptionText(record, std::string(300, 'x'));
    EXPECT_EQ(record.GetText(), std::string(255, 'x'));
    EXPECT_EQ(record.text[255], '\0');

    // A double-byte character that would end past byte 255 is left out whole.
    std::string text(254, 'a');
    // This character takes two bytes in CP932: 254 + 2 = 256, one more than the 255 that fit
    // before the terminator. Cutting by bytes alone would leave half a character at the end.
    text += plat::Utf8ToCp932("長");
    SetOptionText(record, text);
    EXPECT_EQ(record.GetText(), std::string(254, 'a'));

    // A plug-in may leave the field unterminated: the text ends with the field.
    std::memset(record.text, 'z', sizeof record.text);
    EXPECT_EQ(record.GetText(), std::string(256, 'z'));
}

TEST(OptionValueList, EvaluatesArithmeticIntoRecords) {
    struct Case {
        const char* text;
        // How many records the caller offers. "10, 2*3, 7" has three values for two records, so
        // the 7 is dropped and the result is 2.
        size_t records;
        std::vector<double> values;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"50+50", 1, {100}, {"100"}},
        {"garbage", 1, {}, {}},
        {"", 1, {}, {}},
        {"1/3", 1, {1.0 / 3}, {"0.333333"}},
        {"10, 2*3", 2, {10, 6}, {"10", "6"}},
        {"10, 2*3, 7", 2, {10, 6}, {"10", "6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<OptionValue> records(c.records);
        // Both fields start out dirty, so the rows "garbage" and "" prove that a record without a
        // value is cleared and not just skipped.
        records[0].valid = 1;
        SetOptionText(records[0], "stale");
        ASSERT_EQ(EvaluateValueList(c.text, records), static_cast<int>(c.values.size()));
        for (size_t i = 0; i < c.records; ++i) {
            const bool filled = i < c.values.size();
            EXPECT_EQ(records[i].valid, filled ? 1 : 0);
            EXPECT_EQ(records[i].GetText(), filled ? c.texts[i] : "");
            if (filled)
                EXPECT_DOUBLE_EQ(records[i].GetValue(), c.values[i]);
        }
    }
    // An infinity fills its record, but the record is not valid, so no tool takes it.
    std::vector<OptionValue> records(2);
    // The result counts the filled records, including the invalid one, so a caller must look at
    // each record's valid flag and not rely on the count.
    ASSERT_EQ(EvaluateValueList("1/0, 2", records), 2);
    EXPECT_EQ(records[0].valid, 0);
    EXPECT_EQ(records[1].valid, 1);
}

TEST(OptionValueList, FormatsOwnTextOrUpperG) {
    std::vector<OptionValue> records(3);
    records[0].valid = 1;
    // A record without a text of its own is formatted from its number, here with an upper-case
    // exponent: 1.5e-7 becomes "1.5E-07". Record 1 has a text, which is used as it stands.
    records[0].SetValue(1.5e-7);
    records[1].valid = 1;
    SetOptionText(records[1], "12.5");
    records[2].valid = 1;
    records[2].SetValue(3);
    std::string text;
    EXPECT_EQ(FormatValueList(text, records), 1);
    EXPECT_EQ(text, "1.5E-07, 12.5, 3");

    // Invalid records still keep their commas, so 12.5 remains the second of three values. The
    // result is 1 as long as at least one record is valid.
    records[0].valid = 0;
    records[2].valid = 0;
    EXPECT_EQ(FormatValueList(text, records), 1);
    EXPECT_EQ(text, " , 12.5, ");

    records[1].valid = 0;
    EXPECT_EQ(FormatValueList(text, records), 0);
}

TEST_F(ToolOptionTest, TypedArithmeticIsStoredCheckedAndEntersTheHistoryOnFocusLoss) {
    SizeLikeTool tool;
    CToolOptionDialogBar& bar = tool.OpenBar();
    // A fresh bar shows the tool's own value, which is the first history entry.
    EXPECT_EQ(bar.GetControlText(kLength), "100");
    ASSERT_EQ(bar.GetComboCount(kLength), 1);

    // 25*2 is evaluated at once: the tool gets 50 and the length's box is ticked. The history does
    // not change yet, because only leaving the field commits.
    Type(bar, kLength, "25*2");
    EXPECT_EQ(tool.length, 50);
    EXPECT_EQ(tool.fixedLength, 1);
    EXPECT_EQ(bar.IsButtonChecked(kLengthCheck), 1);
    EXPECT_EQ(bar.GetControlText(kLength), "25*2"); // not rewritten while typing
    EXPECT_EQ(bar.GetComboCount(kLength), 1);

    Type(bar, kLength, "50+50");
    LeaveField(bar, kLength);
    EXPECT_EQ(tool.length, 100);
    EXPECT_EQ(bar.GetControlText(kLength), "100");
    EXPECT_EQ(HistoryOf(tool, 0).entries[0], "100");
    // "100" was in the list already: committing it again adds nothing.
    EXPECT_EQ(bar.GetComboCount(kLength), 1);

    // The newest entry goes to the front, so "7" pushes "100" to index 1. The 50 from the first
    // step is in neither place, since it was typed over before it was committed.
    Type(bar, kLength, "7");
    LeaveField(bar, kLength);
    EXPECT_EQ(bar.GetComboItem(kLength, 0), "7");
    EXPECT_EQ(HistoryOf(tool, 0).entries[1], "100");
}

// A refused text unchecks the box while it is typed; when the field is left, the committed
// value comes back and is the tool's again. A committed text the tool refuses (one read from
// the settings file) leaves the field empty.
TEST_F(ToolOptionTest, InvalidTextUnchecksAtOnceAndGivesWayToTheCommittedValue) {
    SizeLikeTool tool;
    CToolOptionDialogBar& bar = tool.OpenBar();
    // Commits 30, the value that both rounds of the loop must fall back to.
    Type(bar, kLength, "30");
    LeaveField(bar, kLength);
    ASSERT_EQ(bar.IsButtonChecked(kLengthCheck), 1);

    // Two ways to be refused: "abc" evaluates to no value at all, while "-5" is a number that the
    // tool's IsValidValue turns down.
    for (const char* text : {"abc", "-5"}) {
        SCOPED_TRACE(text);
        // Gives the tool a value that is stored but not committed. The refused text then leaves 40
        // in place, and leaving the field has to bring back 30, not 40.
        Type(bar, kLength, "40");
        Type(bar, kLength, text);
        EXPECT_EQ(tool.fixedLength, 0);
        EXPECT_EQ(bar.IsButtonChecked(kLengthCheck), 0);
        EXPECT_EQ(tool.length, 40); // not stored
        LeaveField(bar, kLength);
        EXPECT_EQ(bar.GetControlText(kLength), "30");
        EXPECT_EQ(tool.length, 30);
    }

    WriteIni("SizeTool", "[SIZE]\nSelect=-7\n");
    // A length that is in neither the file nor an earlier step, so that 12 at the end proves the
    // load stored nothing.
    tool.length = 12;
    // Dropping the bar this way must not save, or the -7 just written would be replaced by the
    // committed 30 before the bar is opened again.
    tool.SetOptionBar(nullptr);
    CToolOptionDialogBar& reopened = tool.OpenBar();
    EXPECT_EQ(reopened.GetControlText(kLength), "");
    EXPECT_EQ(tool.length, 12);
}

TEST_F(ToolOptionTest, CheckingWithAnEmptyFieldUnchecksAgain) {
    SizeLikeTool tool;
    CToolOptionDialogBar& bar = tool.OpenBar();
    bar.SetControlText(kLength, "");
    bar.CheckButton(kLengthCheck, 1);
    // Opening the bar may already have called SetInt, and only the calls caused by the click are
    // of interest.
    tool.setIntCalls.clear();
    bar.OnCommand(kLengthCheck, OPTION_NOTIFY_CLICKED);
    EXPECT_EQ(bar.IsButtonChecked(kLengthCheck), 0);
    // A single call with 0: the tool is never told that the box was ticked, even for a moment.
    ASSERT_EQ(tool.setIntCalls.size(), 1u);
    EXPECT_EQ(tool.setIntCalls[0], std::make_pair(kLengthCheck, 0));

    bar.SetControlText(kLength, "12");
    bar.CheckButton(kLengthCheck, 1);
    bar.OnCommand(kLengthCheck, OPTION_NOTIFY_CLICKED);
    EXPECT_EQ(tool.fixedLength, 1);
    EXPECT_EQ(tool.length, 100); // the check path stores no value
}

TEST_F(ToolOptionTest, EleventhDistinctValueDropsTheOldest) {
    SizeLikeTool tool;
    CToolOptionDialogBar& bar = tool.OpenBar();
    // The fresh bar's "100" is the first value; ten more follow.
    for (int value = 1; value <= 10; ++value) {
        Type(bar, kLength, std::to_string(value).c_str());
        LeaveField(bar, kLength);
    }
    const ComboHistory& history = HistoryOf(tool, 0);
    // Eleven values went in (100, then 1 to 10) and the history holds ten. The newest, 10, is at
    // index 0 and 1 is at index 9, so 100 is the one that fell out.
    EXPECT_EQ(history.entries[0], "10");
    EXPECT_EQ(history.entries[9], "1");
    EXPECT_EQ(bar.GetComboCount(kLength), 10);
    EXPECT_EQ(bar.FindComboItem(kLength, "100"), -1);
    // The drop-down list and the history are two stores that must agree item by item.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(bar.GetComboItem(kLength, i), history.entries[i]);

    // Choosing an item of the list commits it like a typed value, without a new entry.
    bar.SetComboSelection(kLength, 4);
    // From 10 at index 0 the list runs 10, 9, 8, 7, 6, so the selected index 4 is the length 6.
    bar.OnCommand(kLength, OPTION_NOTIFY_SELECT);
    EXPECT_EQ(tool.length, 6);
    EXPECT_EQ(bar.GetComboCount(kLength), 10);
}

// The file after one use of the tool in which the user kept the length 100 and ticked
// "中央", exactly as the program writes it.
constexpr const char* kGoldenSizeToolIni = "[SIZE]\n"
                                           "NumData=10\n"
                                           "0=100\n"
                                           "1=\n2=\n3=\n4=\n5=\n6=\n7=\n8=\n9=\n"
                                           "Select=100\n"
                                           "Check=0\n"
                                           "[TEXT]\n"
                                           "NumData=10\n"
                                           "0=\n1=\n2=\n3=\n4=\n5=\n6=\n7=\n8=\n9=\n"
                                           "Select=\n"
                                           "[CENTER]\n"
                                           "Check=1\n";

TEST_F(ToolOptionTest, WritesTheSettingsFileAfterOneUse) {
    SizeLikeTool tool;
    CToolOptionDialogBar& bar = tool.OpenBar();
    bar.CheckButton(kCentre, 1);
    bar.OnCommand(kCentre, OPTION_NOTIFY_CLICKED);
    // Saves the options and then drops the bar, so the reference bar must not be used after this
    // call.
    tool.DeactivateOptionBar();
    EXPECT_EQ(tool.GetOptionBar(), nullptr);
    EXPECT_EQ(IniText("SizeTool"), kGoldenSizeToolIni);
}

TEST_F(ToolOptionTest, ReadsTheSettingsFileIntoToolAndControls) {
    WriteIni("SizeTool", kGoldenSizeToolIni);
    {
        SizeLikeTool tool;
        // Differs from the 100 in the file. With the default of 100, the check below would pass
        // even if nothing had been loaded.
        tool.length = 5;
        CToolOptionDialogBar& bar = tool.OpenBar();
        EXPECT_EQ(tool.length, 100);
        EXPECT_EQ(tool.centreText, 1);
        EXPECT_EQ(bar.IsButtonChecked(kCentre), 1);
        EXPECT_EQ(bar.GetControlText(kLength), "100");
        // The file lists ten entries, but nine are empty, and empty entries do not become items of
        // the list.
        EXPECT_EQ(bar.GetComboCount(kLength), 1);
        tool.DeactivateOptionBar();
    }
    // Loading and saving again without a change keeps the file as it was.
    EXPECT_EQ(IniText("SizeTool"), kGoldenSizeToolIni);

    // A short history, a stored selection and a ticked box.
    WriteIni("SizeTool", "[SIZE]\nNumData=2\n0=40\n1=30\n2=20\nSelect=12.5\nCheck=1\n");
    SizeLikeTool tool;
    CToolOptionDialogBar& bar = tool.OpenBar();
    // Select decides the current value, not entry 0 of the stored history, which is 40.
    EXPECT_EQ(tool.length, 12.5);
    EXPECT_EQ(tool.fixedLength, 1);
    EXPECT_EQ(bar.IsButtonChecked(kLengthCheck), 1);
    const ComboHistory& history = HistoryOf(tool, 0);
    // The selection 12.5 is not among the stored entries, so it goes in at the front and moves 40
    // and 30 down by one. NumData=2 stops the reading before "2=20", which leaves three items in
    // the list.
    EXPECT_EQ(history.entries[0], "12.5");
    EXPECT_EQ(history.entries[1], "40");
    EXPECT_EQ(history.entries[2], "30");
    EXPECT_EQ(history.entries[3], ""); // beyond NumData
    EXPECT_EQ(bar.GetComboCount(kLength), 3);
}

TEST_F(ToolOptionTest, WithoutABarNothingLoadsButSavingStillWrites) {
    SizeLikeTool tool;
    EXPECT_EQ(tool.LoadOptions(), 0);
    EXPECT_EQ(tool.OnOptionChanged(kLength, 1, 1), 0);
    // Set directly in the tool, with no control involved: saving asks the tool for its state
    // through GetInt.
    tool.centreText = 1;
    tool.SaveOptions();
    EXPECT_NE(IniText("SizeTool").find("[CENTER]\nCheck=1\n"), std::string::npos);
}

TEST_F(ToolOptionTest, SecondDeclarationForAControlReplacesTheFirstInPlace) {
    SizeLikeTool tool;
    // An option is identified by its control and not by its name. The new declaration takes over
    // index 0 and the count stays 3, so the indices of the other options do not move.
    tool.AddValueOption("LENGTH2", kLength, kLengthCheck, 0, 1, 0);
    tool.AddCheckOption("CENTRE2", kCentre);
    ASSERT_EQ(tool.GetOptionCount(), 3);
    EXPECT_EQ(tool.GetOption(0)->GetName(), "LENGTH2");
    EXPECT_EQ(tool.GetOption(1)->GetName(), "TEXT");
    EXPECT_EQ(tool.GetOption(2)->GetName(), "CENTRE2");
    // A value option is found by the id of its check box as well as by that of its field.
    EXPECT_EQ(tool.FindOption(kLengthCheck), tool.GetOption(0));
}

// A plug-in tool may claim more text than it writes and leave it unterminated.
class CarelessTextTool : public SizeLikeTool {
public:
    // Fills the whole buffer without a terminator and then claims 4 characters. A null buffer is
    // answered with the length alone.
    int GetString(int id, char* buffer, int size) override {
        if (id != kOwnText)
            return 0;
        if (buffer)
            std::memset(buffer, 'q', static_cast<size_t>(size));
        return 4;
    }
};

TEST_F(ToolOptionTest, TextFromTheToolIsBoundedAndTerminated) {
    CarelessTextTool tool;
    CToolOptionDialogBar& bar = tool.OpenBar();
    tool.RefreshOptions(kOwnText);
    // Only the 4 claimed characters are taken, although the tool filled the buffer to its end.
    EXPECT_EQ(bar.GetControlText(kOwnText), "qqqq");
}

constexpr int kFirstRadio = 1100;
// The trailing true starts a new group: ids 1100 to 1102 belong together, and 1103 stands alone.
constexpr COptionBarControl kRadioBar[] = {
    {OptionControlKind::Label, 0, "向き"},
    {OptionControlKind::RadioButton, kFirstRadio, "上", true},
    {OptionControlKind::RadioButton, kFirstRadio + 1, "中"},
    {OptionControlKind::RadioButton, kFirstRadio + 2, "下"},
    {OptionControlKind::RadioButton, kFirstRadio + 3, "別", true},
};

class RadioTool : public CToolOptionOwner {
public:
    // Only the first button is declared. The others belong to the option through the group the bar
    // finds from that id.
    RadioTool() { AddRadioOption("ALIGN", kFirstRadio); }
    const char* GetToolName() const override { return "RadioTool"; }
    std::string GetModuleName() const override { return kModule; }
    void SetInt(int id, int value) override {
        if (id == kFirstRadio)
            align = value;
    }
    int GetInt(int id, int* value) override {
        if (id != kFirstRadio)
            return 0;
        *value = align;
        return 1;
    }
    // Zero-based index of the checked button within its group. The start value -1 matches no
    // button, so any loaded index shows.
    int align = -1;
};

TEST_F(ToolOptionTest, RadioGroupStoresTheCheckedIndexAndEndsWhenNoneIsChecked) {
    // Index 2 counts from 0, so it means the third button, id 1102.
    WriteIni("RadioTool", "[ALIGN]\nRadio=2\n");
    RadioTool tool;
    tool.SetOptionBar(std::make_unique<CToolOptionDialogBar>(&tool, kTemplate, kRadioBar));
    CToolOptionDialogBar& bar = *tool.GetOptionBar();
    bar.CreateBar(nullptr);
    EXPECT_EQ(tool.align, 2);
    EXPECT_EQ(bar.IsButtonChecked(kFirstRadio + 2), 1);
    // The fourth button starts a group of its own.
    EXPECT_EQ(bar.GetNextGroupItem(kFirstRadio + 2), kFirstRadio);
    // The option ends where the next group starts, so the fourth button belongs to no option.
    EXPECT_EQ(tool.FindOption(kFirstRadio + 3), nullptr);

    bar.CheckButton(kFirstRadio + 1, 1);
    bar.OnCommand(kFirstRadio + 1, OPTION_NOTIFY_CLICKED);
    EXPECT_EQ(tool.align, 1);
    EXPECT_EQ(bar.IsButtonChecked(kFirstRadio + 2), 0);

    bar.CheckButton(kFirstRadio + 1, 0);
    // A value no button could give. If the change were passed on with nothing checked, SetInt
    // would overwrite the 7.
    tool.align = 7;
    EXPECT_EQ(tool.OnOptionChanged(kFirstRadio, 1, 1), 0);
    EXPECT_EQ(tool.align, 7);
}

// Enter and Esc never reach the window's shortcuts nor close the bar; in a field Enter
// commits what is typed and Esc puts back the committed value.
TEST_F(ToolOptionTest, EnterCommitsAndEscPutsBackWithoutLeavingTheBar) {
    QMainWindow window;
    int escapes = 0;
    auto* cancel = new QAction(&window);
    // Both keys trigger a window action, so a key press that got past the bar would show up in
    // escapes.
    cancel->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::Key_Return)});
    window.addAction(cancel);
    QObject::connect(cancel, &QAction::triggered, [&] { ++escapes; });

    SizeLikeTool tool;
    tool.SetOptionBar(std::make_unique<CToolOptionDialogBar>(&tool, kTemplate, kSizeBar));
    CToolOptionDialogBar& bar = *tool.GetOptionBar();
    bar.CreateBar(&window);
    window.setCentralWidget(&bar);
    window.show();
    // The key presses below depend on focus, which needs a window that is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    auto* combo = static_cast<QComboBox*>(bar.FindControl(kLength));
    combo->setEditText(QStringLiteral("100"));
    combo->setFocus();
    // The keys land after the existing text: "100" followed by "12" makes 10012.
    QTest::keyClicks(combo, "12");
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_EQ(tool.length, 10012);
    EXPECT_EQ(combo->itemText(0), "10012"); // committed: the newest of the list
    // Typing stores 100129 in the tool at once but does not commit it, so Esc returns both the
    // field and the tool to 10012.
    QTest::keyClicks(combo, "9");
    EXPECT_EQ(tool.length, 100129);
    QTest::keyClick(combo, Qt::Key_Escape);
    EXPECT_EQ(combo->currentText(), "10012");
    EXPECT_EQ(tool.length, 10012);
    EXPECT_EQ(escapes, 0);
    EXPECT_TRUE(bar.isVisible());
    // The bar answers its OK and Cancel ids as handled, so neither command goes any further.
    EXPECT_EQ(bar.OnCommand(kOptionBarOk, 0), 1);
    EXPECT_EQ(bar.OnCommand(kOptionBarCancel, 0), 1);
    // The window owns its central widget, and the tool holds the same bar in a unique_ptr.
    // Deleting the bar while the window still lives takes it out of the window's children, so it
    // is deleted only once.
    tool.SetOptionBar(nullptr);
}

// A panel as a plug-in builds it: plain widgets tagged with their ids, inside a layout of its
// own. The bar finds them, loads the options into them and routes their notifications.
TEST_F(ToolOptionTest, AdoptedPanelControlsAreTheBarsByTheirIds) {
    // The sections are not in the order in which the tool declares its options, and [SIZE] has no
    // NumData: they are looked up by name, and Select alone is enough to set the value.
    WriteIni("SizeTool", "[CENTER]\nCheck=1\n[SIZE]\nSelect=25\nCheck=1\n");
    WriteIni("RadioTool", "[ALIGN]\nRadio=1\n");
    // Returns the widget so that tagging can be written inside the list handed to makePanel.
    const auto tag = [](QWidget* widget, int id, bool groupStart = false) {
        widget->setProperty(kPanelControlIdProperty, id);
        if (groupStart)
            widget->setProperty(kPanelGroupStartProperty, true);
        return widget;
    };
    // Puts the controls one level below the panel, so the bar has to search the whole tree and not
    // just the panel's direct children. The panel has no parent until a bar adopts it.
    const auto makePanel = [&](std::vector<QWidget*> controls) {
        auto* panel = new QWidget;
        auto* inner = new QWidget(panel);
        for (QWidget* control : controls)
            control->setParent(inner);
        return panel;
    };

    // The tool also declares TEXT, for which the panel has no controls; the options that do have
    // controls must still load.
    SizeLikeTool sizeTool;
    auto* length = new QComboBox;
    length->setEditable(true);
    // A QPointer turns null when its widget is destroyed, which lets the end of the test see
    // whether the panel went with its bar.
    QPointer<QWidget> sizePanel =
        makePanel({tag(new QCheckBox("長さ"), kLengthCheck), tag(length, kLength),
                   tag(new QCheckBox("中央"), kCentre)});
    sizeTool.SetOptionBar(std::make_unique<CToolOptionDialogBar>(&sizeTool, 0, sizePanel.data()));
    CToolOptionDialogBar& bar = *sizeTool.GetOptionBar();
    // The constructor adopts the panel, so this holds even before CreateBar.
    EXPECT_EQ(sizePanel->parent(), &bar);
    bar.CreateBar(nullptr);
    EXPECT_EQ(bar.FindControl(kLength), length);
    EXPECT_EQ(sizeTool.length, 25);
    EXPECT_EQ(bar.IsButtonChecked(kCentre), 1);
    EXPECT_EQ(bar.GetControlText(kLength), "25");
    Type(bar, kLength, "3*4");
    LeaveField(bar, kLength);
    EXPECT_EQ(sizeTool.length, 12);
    // A real click on the widget, with no OnCommand from the test: the bar must have connected
    // itself to the adopted control. The file ticked the box, so the click clears it.
    static_cast<QCheckBox*>(bar.FindControl(kCentre))->click();
    EXPECT_EQ(sizeTool.centreText, 0);

    RadioTool radioTool;
    QPointer<QWidget> radioPanel = makePanel({tag(new QRadioButton("上"), kFirstRadio, true),
                                              tag(new QRadioButton("中"), kFirstRadio + 1),
                                              tag(new QRadioButton("別"), kFirstRadio + 2, true)});
    radioTool.SetOptionBar(
        std::make_unique<CToolOptionDialogBar>(&radioTool, 0, radioPanel.data()));
    CToolOptionDialogBar& radioBar = *radioTool.GetOptionBar();
    radioBar.CreateBar(nullptr);
    EXPECT_EQ(radioTool.align, 1);
    EXPECT_EQ(radioBar.IsButtonChecked(kFirstRadio + 1), 1);
    EXPECT_EQ(radioBar.GetNextGroupItem(kFirstRadio + 1), kFirstRadio);
    // The third button starts a group and is its only member, so the next item is the button
    // itself.
    EXPECT_EQ(radioBar.GetNextGroupItem(kFirstRadio + 2), kFirstRadio + 2);
    static_cast<QRadioButton*>(radioBar.FindControl(kFirstRadio))->click();
    EXPECT_EQ(radioTool.align, 0);

    // The bar owns the panels.
    sizeTool.SetOptionBar(nullptr);
    radioTool.SetOptionBar(nullptr);
    EXPECT_TRUE(sizePanel.isNull());
    EXPECT_TRUE(radioPanel.isNull());
}

} // namespace
