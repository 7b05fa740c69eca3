// Importing another format's parts file in the running program, with the Corvane module
// loaded: the group name the file gives (program text) is proposed as the library's file
// name, names the file made on disk and shows in the parts pane.

#include "DialogTestSupport.h"
#include "RunningAppPluginFixture.h"

#include "app/CommandIds.h"
#include "app/PartsPane.h"
#include "app/TabMultiViewFrame.h"
#include "platform/TextCodec.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>

#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace {

// Works in the test's folder, where the library dialog starts, and goes back afterwards.
class PartsImportName : public RunningAppWithPlugins {
protected:
    PartsImportName() : RunningAppWithPlugins({"Wendric.so"}) {}
    void SetUp() override {
        RunningAppWithPlugins::SetUp();
        m_folder.emplace(Root());
    }

    CPartsFormView& Pane() const {
        auto* tabs = m_app->GetMainFrame()->findChild<CTabMultiViewFrame*>();
        auto* pane = m_app->GetMainFrame()->findChild<CPartsFormView*>();
        tabs->GetTabControl()->setCurrentWidget(pane);
        return *pane;
    }

private:
    std::optional<CurrentFolderScope> m_folder;
};

QString FileNameBox(const QDialog& dialog) {
    const auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    return box ? box->text() : QString();
}

} // namespace

TEST_F(PartsImportName, GroupNameOfTheFileNamesTheLibraryFileAndThePane) {
    const QString groupName = QString::fromUtf8("テスト部品");
    const fs::path source = fs::path(BRIVEL_TEST_DATA_DIR) / "kvp" / "cp932-group-name.kvp";
    QString proposed;
    const DialogSequence dialogs({
        [&source](QDialog& dialog) {
            static_cast<QFileDialog&>(dialog).selectFile(QString::fromStdString(source.string()));
            dialog.accept();
        },
        [&proposed](QDialog& dialog) {
            proposed = FileNameBox(dialog);
            dialog.accept();
        },
    });
    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_PARTS_IMPORT));
    ASSERT_EQ(dialogs.Titles().size(), 2);

    EXPECT_EQ(proposed, groupName);
    const fs::path library = fs::path(Root()) / (groupName + ".bvp").toStdString();
    EXPECT_TRUE(fs::exists(library));
    ASSERT_NE(Document().GetCurrentPartsGroup(), nullptr);
    EXPECT_EQ(Document().GetCurrentPartsGroup()->GetPath(), library.string());
    EXPECT_EQ(Pane().GetGroupCombo()->currentText(), groupName);
    ASSERT_EQ(Pane().GetList()->count(), 1);
    EXPECT_EQ(Pane().GetList()->item(0)->text(), QString::fromUtf8("ボルト"));

    // The file on disk names its library in the program's text.
    const std::unique_ptr<CPartsGroup> reread =
        Document().OpenPartsGroup(library.string(), "reread", false);
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->GetName(), plat::FromQString(groupName));
}
