// A file that cannot be opened through File Open, in the running program with the DXF module
// loaded: whatever the type chosen in the dialog, the user is told once why.

#include "DialogTestSupport.h"
#include "DocumentTestSupport.h"
#include "RunningAppPluginFixture.h"

#include "app/CommandIds.h"
#include "platform/StringTable.h"

#include <QFileDialog>
#include <QMessageBox>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr int kBadHeaderString = 170;

class FailedOpenMessages : public RunningAppWithPlugins {
protected:
    FailedOpenMessages() : RunningAppWithPlugins({"Pallomar.so"}) {}
    void SetUp() override {
        RunningAppWithPlugins::SetUp();
        if (HasFatalFailure())
            return;
        fs::copy_file(std::string(BRIVEL_TEST_DATA_DIR) + "/dxf/one-line.dxf", m_dxf);
        fs::copy_file(std::string(BRIVEL_TEST_DATA_DIR) + "/dxf/malformed/no_sections.dxf",
                      m_brokenDxf);
    }

    // File Open from the File menu: the dialog gets the file and the type whose
    // patterns hold pattern, then every further dialog is accepted. Answers the titles of the
    // dialogs after the file dialog.
    QStringList OpenThroughTheDialog(const std::string& file, const QString& pattern) {
        const DialogSequence dialogs({[&](QDialog& dialog) {
                                          auto& fileDialog = dynamic_cast<QFileDialog&>(dialog);
                                          for (const QString& filter : fileDialog.nameFilters())
                                              if (filter.contains(pattern))
                                                  fileDialog.selectNameFilter(filter);
                                          fileDialog.selectFile(QString::fromStdString(file));
                                          dialog.accept();
                                      },
                                      [](QDialog& dialog) { dialog.accept(); },
                                      [](QDialog& dialog) { dialog.accept(); },
                                      [](QDialog& dialog) { dialog.accept(); }});
        m_app->GetCommandRouter().UpdateActions();
        QAction* open = MenuEntry(ID_FILE_OPEN);
        if (!open) {
            ADD_FAILURE() << "no File Open in the menus";
            return {};
        }
        open->trigger();
        QStringList titles = dialogs.Titles();
        if (!titles.isEmpty())
            titles.removeFirst();
        return titles;
    }

    const std::string m_dxf = Root() + "/one-line.dxf";
    const std::string m_brokenDxf = Root() + "/broken.dxf";
};

} // namespace

// The Brivel type takes any file for a drawing of its own: a DXF file is not one, which the
// header message says; no second box follows.
TEST_F(FailedOpenMessages, ADxfFileOpenedAsABrivelFileGetsOneMessage) {
    MessageRecorder messages;
    const QStringList dialogs = OpenThroughTheDialog(m_dxf, QStringLiteral("*.bvx"));
    EXPECT_TRUE(dialogs.isEmpty()) << dialogs.join(',').toStdString();
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts().front(), QString::fromUtf8(plat::LoadStringUtf8(kBadHeaderString)));
    EXPECT_EQ(Document().GetPathName(), "");
}

// The DXF type chosen in the dialog: after the paper setup, the module says why the file
// cannot be read, and the program adds no message of its own.
TEST_F(FailedOpenMessages, ADamagedFileOfAModulesTypeGetsTheModulesMessageOnly) {
    MessageRecorder messages;
    const QStringList dialogs = OpenThroughTheDialog(m_brokenDxf, QStringLiteral("*.dxf"));
    ASSERT_EQ(dialogs.size(), 2);
    EXPECT_EQ(dialogs[0], QStringLiteral("用紙設定"));
    EXPECT_EQ(dialogs[1], QStringLiteral("DXFファイル読み込み"));
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front().toStdString();
}
