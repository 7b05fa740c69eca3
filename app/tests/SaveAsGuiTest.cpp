// 名前を付けて保存 in the running program, driven through its file dialog as a user drives
// it: a name typed without its extension over a file of the chosen type asks before the file
// is replaced, a drawing whose extension is in upper case is written back into itself, and
// the dialog opens where the user works.

#include "DialogTestSupport.h"
#include "DocumentTestSupport.h"
#include "RunningAppPluginFixture.h"

#include "platform/Profile.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kOriginalBytes = "the file as it was\r\n";

class SaveAsGui : public RunningAppWithPlugins {
protected:
    SaveAsGui() : RunningAppWithPlugins({"Pallomar.so"}) {}

    // A new folder under the test's own.
    fs::path MakeFolder(const std::string& name) const {
        const fs::path folder = fs::path(Root()) / name;
        fs::create_directories(folder);
        return folder;
    }
    // Opens a copy of the test drawing made under the path.
    void OpenDrawing(const fs::path& path) {
        fs::copy_file(std::string(BRIVEL_TEST_DATA_DIR) + "/lines.bvx", path);
        ASSERT_TRUE(m_app->OpenDocumentFile(path.string()));
    }

    // 名前を付けて保存 from the menu; act drives the file dialog once it shows and is the
    // active window, as the user's typing needs, and the dialog is cancelled afterwards when it
    // is still open.
    void RunSaveAs(const std::function<void(QFileDialog&)>& act) {
        CBrivelDocManager::SetDialogHook([act](QFileDialog& dialog) {
            QTimer::singleShot(0, &dialog, [act, &dialog] {
                QApplication::setActiveWindow(&dialog);
                EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
                act(dialog);
                if (dialog.isVisible())
                    dialog.reject();
            });
        });
        MenuEntry(ID_FILE_SAVE_AS)->trigger();
        CBrivelDocManager::SetDialogHook({});
    }

    static QLineEdit& NameBox(QFileDialog& dialog) {
        auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        EXPECT_NE(box, nullptr);
        return *box;
    }
    // Chooses the type whose filter names the extension, with the arrow keys in the list of
    // types, as a user does.
    static void ChooseType(QFileDialog& dialog, const QString& extension) {
        auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        int wanted = -1;
        for (int index = 0; index < types->count(); ++index)
            if (types->itemText(index).contains("*." + extension))
                wanted = index;
        ASSERT_GE(wanted, 0) << extension.toStdString();
        types->setFocus();
        while (types->currentIndex() < wanted)
            QTest::keyClick(types, Qt::Key_Down);
        ASSERT_EQ(types->currentIndex(), wanted);
    }
    // Types the name over the proposed one; a character beyond ASCII comes as the text of a
    // key as an input method gives it.
    static void TypeName(QFileDialog& dialog, const QString& name) {
        QLineEdit& box = NameBox(dialog);
        box.setFocus();
        box.selectAll();
        for (const QChar character : name) {
            if (character.unicode() < 0x80) {
                QTest::keyClick(&box, character.toLatin1());
                continue;
            }
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character);
            QApplication::sendEvent(&box, &key);
        }
    }
    // Presses Enter in the name box; a question that comes up is answered with the button,
    // and its text is returned (empty when no question came).
    static QString PressEnter(QFileDialog& dialog, QMessageBox::StandardButton answer) {
        QString question;
        WhenShown<QMessageBox>([answer, &question](QMessageBox& box) {
            question = box.text();
            box.button(answer)->click();
        });
        QTest::keyClick(&NameBox(dialog), Qt::Key_Return);
        return question;
    }
    static QString Canonical(const fs::path& folder) {
        return QDir(QString::fromStdString(folder.string())).canonicalPath();
    }
};

} // namespace

// B.bvx and B.dxf exist; the user opens A.bvx, chooses the type and types "B". Enter asks
// about the file of the chosen type; いいえ leaves it as it was with the dialog still open,
// はい replaces it.
TEST_F(SaveAsGui, ANameTypedWithoutItsExtensionAsksBeforeReplacingTheFileOfTheChosenType) {
    struct Case {
        QString extension;
        std::string written; // what the file holds once replaced
    };
    const Case cases[] = {{"bvx", "$$BrivelText$$"}, {"dxf", "SECTION"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension.toStdString());
        const fs::path folder = MakeFolder(c.extension.toStdString());
        ASSERT_NO_FATAL_FAILURE(OpenDrawing(folder / "A.bvx"));
        const std::string existing = (folder / ("B." + c.extension.toStdString())).string();
        WriteFile(existing, kOriginalBytes);

        bool answered = false;
        RunSaveAs([&](QFileDialog& dialog) {
            ChooseType(dialog, c.extension);
            TypeName(dialog, QStringLiteral("B"));
            const QString question = PressEnter(dialog, QMessageBox::No);
            EXPECT_TRUE(question.contains("B." + c.extension)) << question.toStdString();
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(ReadFile(existing), kOriginalBytes);

            EXPECT_FALSE(PressEnter(dialog, QMessageBox::Yes).isEmpty());
            EXPECT_FALSE(dialog.isVisible());
            answered = true;
        });
        EXPECT_TRUE(answered);
        EXPECT_NE(ReadFile(existing).find(c.written), std::string::npos);
        EXPECT_EQ(FolderListing(folder),
                  (std::vector<std::string>{"A.bvx", "B." + c.extension.toStdString()}));
    }
}

// A name with a dot inside takes the chosen type's extension as any other name does: Enter
// asks about the file of that name when it exists, and はい writes the drawing into it. "plan."
// is plan.bvx.
TEST_F(SaveAsGui, ANameWithADotInsideTakesTheChosenTypesExtension) {
    struct Case {
        QString typed;
        QString extension;
        std::string written;
        bool exists;
    };
    const Case cases[] = {
        {"my.plan", "bvx", "my.plan.bvx", false},
        {"my.plan", "bvx", "my.plan.bvx", true},
        {"A-101 rev.2", "bvx", "A-101 rev.2.bvx", true},
        {"A-101 rev.2", "dxf", "A-101 rev.2.dxf", false},
        {"1F設備図 Ver.3", "bvx", "1F設備図 Ver.3.bvx", false},
        {"plan.", "bvx", "plan.bvx", false},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written + (c.exists ? " (there)" : ""));
        const fs::path folder = MakeFolder("dotted" + std::to_string(index++));
        ASSERT_NO_FATAL_FAILURE(OpenDrawing(folder / "A.bvx"));
        const fs::path written = folder / c.written;
        if (c.exists)
            WriteFile(written.string(), kOriginalBytes);

        const MessageRecorder messages;
        QString question;
        RunSaveAs([&](QFileDialog& dialog) {
            ChooseType(dialog, c.extension);
            TypeName(dialog, c.typed);
            if (c.exists)
                question = PressEnter(dialog, QMessageBox::Yes);
            else
                QTest::keyClick(&NameBox(dialog), Qt::Key_Return);
            EXPECT_FALSE(dialog.isVisible());
        });
        EXPECT_EQ(question.contains(QString::fromStdString(c.written)), c.exists)
            << question.toStdString();
        EXPECT_TRUE(messages.Texts().empty());
        std::vector<std::string> expected{"A.bvx", c.written};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(FolderListing(folder), expected);
        const std::string header = c.extension == "dxf" ? "SECTION" : "$$BrivelText$$";
        EXPECT_NE(ReadFile(written.string()).find(header), std::string::npos);
    }
}

// PLAN.BVX is proposed whole, in its folder; Enter asks, as the file exists, and はい writes
// the drawing into it: no PLAN.bvx appears beside it.
TEST_F(SaveAsGui, ADrawingWhoseExtensionIsUpperCaseIsSavedAsProposedIntoItself) {
    const fs::path folder = MakeFolder("upper");
    const fs::path path = folder / "PLAN.BVX";
    ASSERT_NO_FATAL_FAILURE(OpenDrawing(path));
    const std::string before = ReadFile(path.string());
    AddLineShape({10, 10}, {50, 30});

    QString question;
    RunSaveAs([&](QFileDialog& dialog) {
        EXPECT_EQ(NameBox(dialog).text(), QStringLiteral("PLAN.BVX"));
        EXPECT_EQ(dialog.directory().canonicalPath(), Canonical(folder));
        question = PressEnter(dialog, QMessageBox::Yes);
    });
    EXPECT_TRUE(question.contains(QStringLiteral("PLAN.BVX"))) << question.toStdString();
    EXPECT_EQ(FolderListing(folder), std::vector<std::string>{"PLAN.BVX"});
    EXPECT_NE(ReadFile(path.string()), before);
    EXPECT_EQ(Document().GetPathName(), path.string());
}

// The program runs in a folder of its own. A new drawing's dialog opens in the folder of the
// drawing opened last; after a DXF export to another folder, the next dialog opens there, for
// the exported drawing and for a new one alike.
TEST_F(SaveAsGui, TheDialogOpensInTheFolderLastUsed) {
    const CurrentFolderScope start(MakeFolder("start"));
    const fs::path opened = MakeFolder("opened");
    const fs::path exported = MakeFolder("exported");
    plat::WriteProfileString("FILEPATH", "LASTOPEN", (opened / "old.bvx").string());

    const auto expectFolder = [this](const fs::path& folder) {
        QString shown;
        RunSaveAs([&shown](QFileDialog& dialog) { shown = dialog.directory().canonicalPath(); });
        EXPECT_EQ(shown, Canonical(folder));
    };
    expectFolder(opened);

    RunSaveAs([&](QFileDialog& dialog) {
        ChooseType(dialog, QStringLiteral("dxf"));
        TypeName(dialog, QString::fromStdString((exported / "plan").string()));
        QTest::keyClick(&NameBox(dialog), Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible());
    });
    ASSERT_TRUE(fs::exists(exported / "plan.dxf"));
    expectFolder(exported);

    Document().SetModifiedFlag(false);
    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_FILE_NEW));
    expectFolder(exported);
}
