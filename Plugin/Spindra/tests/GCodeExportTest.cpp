// The "GCODE" tool on a running document: the right click, the parameter dialog with its
// defaults, refusals and enable rules, the save dialog, the result and the two settings lines.

#include "SpindraTestSupport.h"
#include "ToolTestSupport.h"

#include <QCheckBox>
#include <QRadioButton>

#include <fstream>

namespace {

using spindra::CGCodeExportDialog;

// Drives the tool from the right click to the finished file, with m_script answering the modal
// windows and logging which ones opened. SetUp leaves one picked 10 by 10 square, so a test stores
// settings or scripts its answers, sends the click, and then compares the order of windows, the
// file, the two settings lines and the picks that remain. The answers must be in the script before
// the click, because the windows run inside it.
class GCodeExport : public SpindraToolTest {
protected:
    void SetUp() override {
        SpindraToolTest::SetUp();
        Use("GCODE");
        Pick(AddPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), {0, 0});
        // A fatal failure in SetUp keeps gtest from running the test body, so no test starts
        // without its one pick.
        ASSERT_EQ(PickCount(), 1);
    }
    std::string Setting(const char* key) { return spindra::ReadRecentSetting(m_tool, key); }
    void SetSetting(const char* key, const std::string& text) {
        spindra::WriteRecentSetting(m_tool, key, text);
    }
    static std::string Text(QDialog& dialog, int id) {
        return ModalScript::Edit(dialog, id)->text().toStdString();
    }
    // Controls carry their numeric id as object name. Searching for QAbstractButton finds check
    // boxes and radio buttons alike; the id must exist, as the result is used without a null test.
    static bool Checked(QDialog& dialog, int id) {
        return dialog.findChild<QAbstractButton*>(QString::number(id))->isChecked();
    }
    static bool Enabled(QDialog& dialog, int id) {
        return ModalScript::Edit(dialog, id)->isEnabled();
    }
    // click() acts like the mouse: it emits the signals and releases the other radio buttons of a
    // group, which the enable rules depend on.
    static void Click(QDialog& dialog, int id) {
        dialog.findChild<QAbstractButton*>(QString::number(id))->click();
    }

    ModalScript m_script;
};

// SetUp has already picked the square, so the selection is emptied first. The result 0 means the
// click was not consumed.
TEST_F(GCodeExport, ARightClickWithoutPicksIsLeftToTheHost) {
    m_tool->ClearSelection(0);
    EXPECT_EQ(SendRightClick({0, 0}), 0);
    EXPECT_TRUE(m_script.windows.empty());
}

TEST_F(GCodeExport, TheDefaultsExportTheSquareAsItsGoldenAndAreSaved) {
    std::map<int, std::string> shown;
    m_script.parameters = [&](CGCodeExportDialog& dialog) {
        for (int id : {1002, 1008, 1006, 1003, 1004, 1013, 1009, 1011, 1015, 1019, 1023})
            shown[id] = Text(dialog, id);
        for (int id : {1007, 1010, 1014, 1012, 1016, 1017, 1018, 1020, 1021, 1022})
            shown[id] = Checked(dialog, id) ? "on" : "off";
        // The enabled state is stored under the negated id, so one map holds both facts about an
        // edit: 1023 maps to "1" and -1023 to "disabled".
        for (int id : {1011, 1019, 1023})
            shown[-id] = Enabled(dialog, id) ? "enabled" : "disabled";
        return ModalScript::ClickOk(dialog);
    };
    // A name without a suffix gets "ncd".
    m_script.savePaths = {FilePath("square")};
    EXPECT_EQ(SendRightClick({0, 0}), 1);

    const std::map<int, std::string> defaults = {
        {1002, "10"},  {1008, "0.8"},      {1006, "1.5"},      {1003, "2"},        {1004, "150"},
        {1013, "150"}, {1009, "1.5"},      {1011, "20"},       {1015, "100"},      {1019, "1"},
        {1023, "1"},   {1007, "on"},       {1010, "off"},      {1014, "off"},      {1012, "off"},
        {1016, "off"}, {1017, "on"},       {1018, "off"},      {1020, "off"},      {1021, "on"},
        {1022, "off"}, {-1011, "enabled"}, {-1019, "enabled"}, {-1023, "disabled"}};
    EXPECT_EQ(shown, defaults);
    EXPECT_EQ(m_script.windows, (std::vector<std::string>{"parameters", "save", "info"}));
    const std::string path = FilePath("square.ncd");
    EXPECT_EQ(ReadFile(path), ReadFile(SpindraData("square.ncd")));
    // The last line of the message is the number of program lines, 26 for three passes at depths
    // 0.4, 1.2 and 1.5.
    EXPECT_EQ(m_script.info, "[保存場所]\r\n" + path + "\r\n[行数]\r\n26");
    EXPECT_EQ(Setting("1"), "10.000000,1.500000,0.800000,2.000000,150.000000,150.000000");
    EXPECT_EQ(Setting("2"), "1,1,20.000000,0,1.500000,1,0,100.000000,1,1.000000,1,1.000000,0");
    EXPECT_EQ(PickCount(), 0);
}

TEST_F(GCodeExport, OkRefusesWhatIsNoNumberOrOutOfRangeAndKeepsTheDialogOpen) {
    // Each row breaks one field. 3e10 gets the range message, so exponents are read as numbers,
    // while nan and a decimal comma are not. 1023 is greyed out under the defaults, yet its text
    // is still checked.
    const struct {
        int id;
        const char* text;
        const char* message;
    } cases[] = {
        {1008, "0.0005", "0.001 から 1000 までの数字を入力してください。"},
        {1008, "0", "0.001 から 1000 までの数字を入力してください。"},
        {1002, "abc", "数字を入力してください。"},
        {1004, "1,5", "数字を入力してください。"},
        {1009, "nan", "数字を入力してください。"},
        {1006, "1000.5", "0 から 1000 までの数字を入力してください。"},
        {1015, "3e10", "0 から 20000000000 までの数字を入力してください。"},
        {1023, "0", "0.0001 から 20000000000 までの数字を入力してください。"},
        {1011, "-1", "0.01 から 100000 までの数字を入力してください。"},
    };
    m_script.parameters = [&](CGCodeExportDialog& dialog) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.text);
            QLineEdit* edit = ModalScript::Edit(dialog, c.id);
            const QString before = edit->text();
            edit->setText(QString::fromUtf8(c.text));
            EXPECT_NE(ModalScript::ClickOk(dialog), QDialog::Accepted);
            // back() is undefined on an empty vector, so a missing message reads as empty text and
            // fails the comparison.
            EXPECT_EQ(m_script.messages.empty() ? "" : m_script.messages.back(), c.message);
            // The valid text goes back in, so that the next case can be refused only for its own
            // field.
            edit->setText(before);
        }
        EXPECT_EQ(m_script.messages.size(), std::size(cases));
        Click(dialog, 2);
        return dialog.result();
    };
    // Cancelling still returns 1: the tool has consumed the click even though nothing was
    // exported.
    EXPECT_EQ(SendRightClick({0, 0}), 1);
    // Cancel: nothing written or saved, the picks stay.
    EXPECT_EQ(std::count(m_script.windows.begin(), m_script.windows.end(), "save"), 0);
    EXPECT_EQ(Setting("1"), "");
    EXPECT_EQ(PickCount(), 1);
}

TEST_F(GCodeExport, StoredSettingsFillTheDialogAndItsEditsFollowTheirSwitches) {
    // A non-number reads as 0, a missing field as its default; approach 0, first-cut amount,
    // Z feed off.
    SetSetting("1", "12.5,abc");
    SetSetting("2", "7,0,20,0,1.5,9,0,100,0,1,2,3,0");
    std::vector<std::string> states;
    // Adds one digit each for edits 1011, 1019 and 1023, so "101" means that only the middle one
    // is disabled.
    const auto state = [&](QDialog& dialog) {
        std::string text;
        for (int id : {1011, 1019, 1023})
            text += Enabled(dialog, id) ? "1" : "0";
        states.push_back(text);
    };
    m_script.parameters = [&](CGCodeExportDialog& dialog) {
        EXPECT_EQ(Text(dialog, 1002), "12.5");
        EXPECT_EQ(Text(dialog, 1006), "0");
        EXPECT_EQ(Text(dialog, 1008), "0.8");
        EXPECT_TRUE(Checked(dialog, 1016));
        EXPECT_TRUE(Checked(dialog, 1022));
        state(dialog);
        // 1007 toggles 1011; 1016 disables 1019 while 1017 and 1018 enable it; 1020 and 1021
        // disable 1023 and 1022 enables it. The sequence ends with 1018 and 1022 chosen and 1007
        // off, which is what the saved line must show.
        for (int id : {1007, 1017, 1016, 1018, 1020, 1021, 1022, 1007}) {
            Click(dialog, id);
            state(dialog);
        }
        // The stored depth was read as 0. With 1.5 the first cut of 3 is deeper than the final
        // depth, which leaves a single pass at 1.5.
        ModalScript::Edit(dialog, 1006)->setText("1.5");
        return ModalScript::ClickOk(dialog);
    };
    m_script.savePaths = {FilePath("settings.ncd")};
    EXPECT_EQ(SendRightClick({0, 0}), 1);
    EXPECT_EQ(states, (std::vector<std::string>{"001", "101", "111", "101", "111", "110", "110",
                                                "111", "011"}));
    EXPECT_EQ(Setting("1"), "12.500000,1.500000,0.800000,2.000000,150.000000,150.000000");
    // The reserved fields go back where they came from; the first cut was the amount, 3,
    // cut at the depth.
    EXPECT_EQ(Setting("2"), "7,0,20.000000,0,1.500000,9,0,100.000000,2,1.000000,2,3.000000,0");
    // Takes the text after the last newline, the line count: 14 with one pass, against 26 with the
    // three of the defaults.
    EXPECT_EQ(m_script.info.substr(m_script.info.rfind('\n') + 1), "14");
}

// The folder does not exist, so the write fails after both dialogs were accepted. The picks are
// cleared here just as after a successful export.
TEST_F(GCodeExport, AFileThatCannotBeWrittenIsReportedAndTheSettingsAreStillSaved) {
    m_script.savePaths = {FilePath("missing/out.ncd")};
    EXPECT_EQ(SendRightClick({0, 0}), 1);
    EXPECT_EQ(m_script.windows, (std::vector<std::string>{"parameters", "save", "message"}));
    EXPECT_EQ(m_script.messages, (std::vector<std::string>{"G-CODE出力に失敗しました。"}));
    EXPECT_EQ(Setting("1"), "10.000000,1.500000,0.800000,2.000000,150.000000,150.000000");
    EXPECT_EQ(PickCount(), 0);
}

TEST_F(GCodeExport, AnExistingFileIsReplacedOnlyWhenTheUserAgrees) {
    const std::string path = FilePath("old.ncd");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // export looks at the file.
    std::ofstream(path) << "keep";
    // No: the save dialog comes again, and its cancel writes nothing.
    m_script.savePaths = {path};
    // Only one path is scripted, so when No brings the save dialog back there is no answer left
    // and it is cancelled.
    m_script.questions = {QMessageBox::No};
    EXPECT_EQ(SendRightClick({0, 0}), 1);
    EXPECT_EQ(m_script.windows,
              (std::vector<std::string>{"parameters", "save", "question", "save"}));
    EXPECT_EQ(ReadFile(path), "keep");
    EXPECT_EQ(spindra::ExportGCode(m_tool, {0, 0}, spindra::CutSettings{}), 0);

    // Picks the square already in the drawing instead of adding a second one, since the result is
    // compared with the program of a single square.
    Pick(CShapeLocation(Here(), Shapes().front()), {0, 0});
    // The newer script receives the windows from here on. It has no answer for the question, and
    // the replaced file shows that the default is to agree.
    ModalScript agree;
    agree.savePaths = {path};
    EXPECT_EQ(spindra::ExportGCode(m_tool, {0, 0}, spindra::CutSettings{}), 1);
    EXPECT_EQ(agree.windows, (std::vector<std::string>{"save", "question", "info"}));
    // Default CutSettings give the same program as the untouched dialog, so one golden serves
    // both.
    EXPECT_EQ(ReadFile(path), ReadFile(SpindraData("square.ncd")));
}

} // namespace
