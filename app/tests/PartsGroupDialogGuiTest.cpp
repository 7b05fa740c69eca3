// The library dialog that a plug-in asks for in the running program: a save dialog that
// proposes the plug-in's name and starts in the folder "parts" under the current folder
// when there is one, else in the current folder.

#include "DialogTestSupport.h"
#include "RunningAppFixture.h"

#include "BrivelExports.h"
#include "shapes/CadParts.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>

#include <filesystem>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

// Works in the test's folder and goes back to the folder it started in.
class PluginPartsDialog : public RunningAppTest {
protected:
    void SetUp() override {
        RunningAppTest::SetUp();
        m_folder.emplace(Root());
    }

private:
    std::optional<CurrentFolderScope> m_folder;
};

// What the dialog showed when it came up.
struct DialogVisit {
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    bool confirmsOverwrite = true;
    QString folder;
    QString proposedName;
};

QString Canonical(const fs::path& folder) {
    return QDir(QString::fromStdString(folder.string())).canonicalPath();
}

} // namespace

TEST_F(PluginPartsDialog, SaveDialogProposesTheNameInThePartsFolder) {
    const fs::path partsFolder = fs::path(Root()) / "parts";
    const struct {
        const char* name;
        bool folderExists;
        fs::path shownFolder;
    } cases[] = {{"extra", true, partsFolder}, {"other", false, Root()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.folderExists)
            fs::create_directories(partsFolder);
        else
            fs::remove_all(partsFolder);
        const fs::path chosen = fs::path(Root()) / (std::string(c.name) + ".bvp");
        DialogVisit visit;
        WhenShown<QFileDialog>([&](QFileDialog& dialog) {
            const auto* nameBox = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            visit = {dialog.acceptMode(), !dialog.testOption(QFileDialog::DontConfirmOverwrite),
                     dialog.directory().canonicalPath(), nameBox ? nameBox->text() : QString()};
            dialog.selectFile(QString::fromStdString(chosen.string()));
            static_cast<QDialog&>(dialog).accept();
        });
        PartsGroupParams record{sizeof(PartsGroupParams), c.name, 0};
        EXPECT_EQ(CC_DocumentParametersInfo(DOCPI_NEW_PARTS_GROUP, &record, 0), 1);
        EXPECT_EQ(visit.mode, QFileDialog::AcceptSave);
        EXPECT_FALSE(visit.confirmsOverwrite);
        EXPECT_EQ(visit.folder, Canonical(c.shownFolder));
        EXPECT_EQ(visit.proposedName, QString::fromUtf8(c.name));
        ASSERT_NE(Document().GetCurrentPartsGroup(), nullptr);
        EXPECT_EQ(Document().GetCurrentPartsGroup()->GetPath(), chosen.string());
    }
}
