// Opening or inserting a DXF or JWC file in the running program, with the DXF and jw_cad
// modules loaded, answering their questions as a user does: a cancelled question leaves the
// drawing that was open as it was, and a completed import replaces it or adds to it.

#include "DialogTestSupport.h"
#include "DocumentTestSupport.h"
#include "RunningAppPluginFixture.h"

#include "core/CadPage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

enum class Button { Ok, Yes, Cancel };

// The dialog's button as a user presses it: the message box's own, else the push button of
// that text.
void Press(QDialog& dialog, Button button) {
    QAbstractButton* pressed = nullptr;
    if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
        pressed = box->button(button == Button::Yes  ? QMessageBox::Yes
                              : button == Button::Ok ? QMessageBox::Ok
                                                     : QMessageBox::Cancel);
    } else {
        const QStringList texts = button == Button::Cancel
                                      ? QStringList{"キャンセル", "ｷｬﾝｾﾙ", "Cancel"}
                                      : QStringList{"OK"};
        for (QPushButton* candidate : dialog.findChildren<QPushButton*>())
            if (texts.contains(candidate->text().remove('&')))
                pressed = candidate;
    }
    if (pressed)
        pressed->click();
    else
        ADD_FAILURE() << "no such button in " << dialog.windowTitle().toStdString();
}

// Presses the buttons in turn, one in each dialog that comes up.
class DialogAnswers : public DialogSequence {
public:
    explicit DialogAnswers(const std::vector<Button>& buttons) : DialogSequence(Actions(buttons)) {}

private:
    static std::vector<Action> Actions(const std::vector<Button>& buttons) {
        std::vector<Action> actions;
        for (const Button button : buttons)
            actions.push_back([button](QDialog& dialog) { Press(dialog, button); });
        return actions;
    }
};

// What the user sees of the drawing.
struct DrawingState {
    std::string path;
    std::string title;
    bool modified = false;
    bool canUndo = false;
    int pages = 0;
    std::vector<CCadShape*> shapes;
    std::string paper;

    bool operator==(const DrawingState&) const = default;
};

class ImportCancel : public RunningAppWithPlugins {
protected:
    ImportCancel() : RunningAppWithPlugins({"Pallomar.so", "Quenby.so"}) {}
    void SetUp() override {
        RunningAppWithPlugins::SetUp();
        if (HasFatalFailure())
            return;
        m_drawing = Root() + "/drawing.bvx";
        fs::copy_file(std::string(BRIVEL_TEST_DATA_DIR) + "/lines.bvx", m_drawing);
        fs::copy_file(std::string(BRIVEL_TEST_DATA_DIR) + "/dxf/one-line.dxf", m_dxf);
        fs::copy_file(std::string(BRIVEL_TEST_DATA_DIR) + "/fuzz/jwc/seeds/drawing-fixed-unit.jwc",
                      m_jwc);
        ASSERT_TRUE(m_app->OpenDocumentFile(m_drawing));
    }

    DrawingState State() const {
        return {Document().GetPathName(),
                Document().GetTitle(),
                Document().IsModified(),
                Document().CanUndo(),
                Document().GetPageCount(),
                Document().GetCurrentSheet() ? LayerShapes() : std::vector<CCadShape*>{},
                Document().GetPaperSize().m_name};
    }

    std::string m_drawing;
    const std::string m_dxf = Root() + "/one-line.dxf";
    const std::string m_jwc = Root() + "/drawing.jwc";
};

struct CancelCase {
    const char* name;
    bool jwc;
    std::vector<Button> buttons;
    QStringList titles;
};

// The paper setup, the DXF scale question and the JWC settings, each cancelled.
const std::vector<CancelCase>& CancelCases() {
    static const std::vector<CancelCase> cases{
        {"DXF paper setup", false, {Button::Cancel}, {"用紙設定"}},
        {"DXF scale question",
         false,
         {Button::Ok, Button::Cancel},
         {"用紙設定", "DXFファイル読み込み"}},
        {"JWC settings", true, {Button::Cancel}, {"JWC読み込み設定"}},
    };
    return cases;
}

} // namespace

TEST_F(ImportCancel, CancelledOpenKeepsTheModifiedDrawing) {
    AddLineShape({0, 0}, {10, 10});
    Document().BeginUndoPack();
    AddLineShape({5, 0}, {5, 10});
    Document().EndUndoPack();
    Document().SetModifiedFlag(true);
    for (const CancelCase& row : CancelCases()) {
        SCOPED_TRACE(row.name);
        const DrawingState before = State();
        ASSERT_TRUE(before.modified);
        MessageRecorder saveQuestion;
        saveQuestion.Answer(MessageAnswer::No);
        const DialogAnswers answers(row.buttons);
        EXPECT_FALSE(m_app->OpenDocumentFile(row.jwc ? m_jwc : m_dxf));
        EXPECT_EQ(answers.Titles(), row.titles);
        EXPECT_EQ(saveQuestion.Texts().size(), 1u);
        EXPECT_TRUE(State() == before);
        EXPECT_EQ(Document().GetPathName(), m_drawing);
    }
}

TEST_F(ImportCancel, CancelledInsertLeavesTheDrawingUnmodified) {
    for (const CancelCase& row : CancelCases()) {
        SCOPED_TRACE(row.name);
        const DrawingState before = State();
        ASSERT_FALSE(before.modified);
        const DialogAnswers answers(row.buttons);
        EXPECT_FALSE(Document().InsertFromFile(row.jwc ? m_jwc : m_dxf));
        EXPECT_EQ(answers.Titles(), row.titles);
        EXPECT_TRUE(State() == before);
        EXPECT_FALSE(Document().CanUndo());
    }
}

// Answered through, the same questions open the file in place of the drawing, or add its page.
TEST_F(ImportCancel, CompletedImportReplacesOrAddsToTheDrawing) {
    const int pages = Document().GetPageCount();
    {
        const DialogAnswers answers({Button::Ok, Button::Yes});
        ASSERT_TRUE(Document().InsertFromFile(m_dxf));
    }
    EXPECT_EQ(Document().GetPageCount(), pages + 1);
    EXPECT_EQ(Document().GetCurrentPage()->GetName(), "one-line");
    EXPECT_EQ(LayerShapes().size(), 1u);
    EXPECT_TRUE(Document().IsModified());
    EXPECT_EQ(Document().GetPathName(), m_drawing);

    MessageRecorder saveQuestion;
    saveQuestion.Answer(MessageAnswer::No);
    const DialogAnswers answers({Button::Ok, Button::Yes});
    ASSERT_TRUE(m_app->OpenDocumentFile(m_dxf));
    EXPECT_EQ(Document().GetPageCount(), 1);
    EXPECT_EQ(Document().GetCurrentPage()->GetName(), "one-line");
    EXPECT_EQ(LayerShapes().size(), 1u);
    EXPECT_TRUE(Document().IsForeign());
    EXPECT_EQ(Document().GetPathName(), "");
}
