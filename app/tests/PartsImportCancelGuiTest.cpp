// 他形式パーツ読み込み in the running program with its real dialogs: a Cancel of the library
// question (パーツリスト追加) ends the import at once, with no part added, no library file
// written and no further question or message; OK there puts the parts in the new library.

#include "DialogTestSupport.h"
#include "DocumentTestSupport.h"
#include "RunningAppPluginFixture.h"

#include "app/PartsPane.h"
#include "tools/ButtonRows.h"

#include <QFileDialog>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const QString kLibraryQuestion = QString::fromUtf8("パーツリスト追加");

// A parts file with three parts; with a name, the file asks for a library of its own.
std::string KvpFile(bool named) {
    std::string text = "$$CorvanePart$$\n2\n";
    if (named)
        text += "[NAME]\n\tBolts\n[SIZE]\n\t10 10\n";
    for (const char* part : {"first", "second", "third"})
        text += std::string("[PARTS]\n\t") + part + "\n\t0 1\nLINE\n\t0 0 10 2 0 0 0 0 3 0 3\n";
    return text + "[EOF]\n";
}

class PartsImportInTheProgram : public RunningAppWithPlugins {
protected:
    PartsImportInTheProgram() : RunningAppWithPlugins({"Quenby.so", "Wendric.so"}) {}

    void SetUp() override {
        RunningAppWithPlugins::SetUp();
        if (HasFatalFailure())
            return;
        m_folder.emplace(Root());
        std::ofstream(Root() + "/named.kvp", std::ios::binary) << KvpFile(true);
        std::ofstream(Root() + "/plain.kvp", std::ios::binary) << KvpFile(false);
        fs::copy_file(BRIVEL_TEST_DATA_DIR "/fuzz/jwc/seeds/symbol.jwk", Root() + "/valve.jwk");
    }
    void TearDown() override {
        m_folder.reset();
        RunningAppWithPlugins::TearDown();
    }

    // The parts pane's 他形式パーツ読み込み button, the file chosen in its dialog, then the
    // dialogs that follow answered in turn; the titles of those that came up.
    QStringList Import(const std::string& file, std::vector<DialogSequence::Action> answers) {
        answers.insert(answers.begin(), [path = Root() + "/" + file](QDialog& dialog) {
            static_cast<QFileDialog&>(dialog).selectFile(QString::fromStdString(path));
            dialog.accept();
        });
        const DialogSequence dialogs(answers);
        QAction* button = nullptr;
        for (QAction* action : Pane().GetToolBar()->actions())
            if (action->text() == QString::fromUtf8("他形式パーツ読み込み"))
                button = action;
        EXPECT_NE(button, nullptr);
        if (button) {
            m_app->GetCommandRouter().UpdateActions();
            EXPECT_TRUE(button->isEnabled());
            button->trigger();
        }
        // The file dialog of the command comes first.
        return dialogs.Titles().mid(1);
    }
    static void PressEscape(QDialog& dialog) {
        QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_Escape);
    }
    static void PressOk(QDialog& dialog) { dialog.accept(); }
    // Chooses a new library file in the library question.
    DialogSequence::Action NewLibrary(const char* name) const {
        return [path = Root() + "/" + name](QDialog& dialog) {
            static_cast<QFileDialog&>(dialog).selectFile(QString::fromStdString(path));
            dialog.accept();
        };
    }

    CPartsFormView& Pane() const { return *m_app->GetMainFrame()->findChild<CPartsFormView*>(); }
    // The library files in the test's folder.
    std::vector<std::string> LibraryFiles() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(Root()))
            if (entry.path().extension() == ".bvp")
                names.push_back(entry.path().filename().string());
        return names;
    }

private:
    std::optional<CurrentFolderScope> m_folder;
};

} // namespace

// Without a library open, a parts file without a name and a jw_cad symbol ask for one; with one
// open, a named parts file asks for its own. One Esc ends each: the file dialog and the
// question were the only dialogs (the symbol's settings before them), no library is added and
// none is written, the open one keeps its parts and its file.
TEST_F(PartsImportInTheProgram, CancellingTheLibraryQuestionEndsTheImportWithNothingAdded) {
    EXPECT_EQ(Import("plain.kvp", {PressEscape}), QStringList({kLibraryQuestion}));
    EXPECT_EQ(Import("valve.jwk", {PressOk, PressEscape}),
              QStringList({QString::fromUtf8("JWC読み込み設定"), kLibraryQuestion}));
    EXPECT_EQ(Document().GetPartsGroupCount(), 0);
    EXPECT_TRUE(LibraryFiles().empty());

    ASSERT_EQ(Import("valve.jwk", {PressOk, NewLibrary("current.bvp")}).size(), 2);
    ASSERT_EQ(Document().GetPartsGroupCount(), 1);
    const std::string currentBytes = ReadFile(Root() + "/current.bvp");
    EXPECT_EQ(Import("named.kvp", {PressEscape}), QStringList({kLibraryQuestion}));
    ASSERT_EQ(Document().GetPartsGroupCount(), 1);
    EXPECT_EQ(Document().GetCurrentPartsGroup()->GetCount(), 1);
    EXPECT_EQ(ReadFile(Root() + "/current.bvp"), currentBytes);
    EXPECT_EQ(LibraryFiles(), std::vector<std::string>{"current.bvp"});
}

// OK in the question puts every part of the file in the new library, written to its file.
TEST_F(PartsImportInTheProgram, WithOkThePartsGoIntoTheNewLibrary) {
    const struct {
        const char* file;
        std::vector<DialogSequence::Action> answers;
        const char* library;
        int parts;
    } cases[] = {
        {"valve.jwk", {PressOk, NewLibrary("symbols.bvp")}, "symbols.bvp", 1},
        {"named.kvp", {NewLibrary("bolts.bvp")}, "bolts.bvp", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(Import(c.file, c.answers).size(), static_cast<qsizetype>(c.answers.size()));
        const CPartsGroup* library = Document().GetCurrentPartsGroup();
        ASSERT_NE(library, nullptr);
        EXPECT_EQ(library->GetPath(), Root() + "/" + c.library);
        EXPECT_EQ(library->GetCount(), c.parts);
        const std::unique_ptr<CPartsGroup> written =
            Document().OpenPartsGroup(library->GetPath(), "written", false);
        ASSERT_NE(written, nullptr);
        EXPECT_EQ(written->GetCount(), c.parts);
    }
}
