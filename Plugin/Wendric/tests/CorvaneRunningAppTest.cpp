// The module in the running program: its filters in the file dialogs, and a drawing opened by
// its extension.

#include "KvdBuilder.h"
#include "RunningAppFixture.h"

#include "app/BrivelDocManager.h"
#include "core/CadPage.h"
#include "pluginhost/PluginManager.h"

#include <filesystem>
#include <fstream>

namespace {

QStringList Captions(const std::vector<FileFilter>& filters) {
    QStringList captions;
    for (const FileFilter& filter : filters)
        captions << filter.caption;
    return captions;
}

class CorvaneInTheProgram : public RunningAppTest {
protected:
    void SetUp() override {
        RunningAppTest::SetUp();
        const auto module = std::filesystem::path(BRIVEL_PLUGIN_OUTPUT_DIR) / "Wendric.so";
        ASSERT_EQ(GetPluginManager().LoadPlugin(module.string(), GetToolManager()), 1);
    }
    void TearDown() override {
        GetPluginManager().RemoveAllPlugins();
        RunningAppTest::TearDown();
    }
};

} // namespace

TEST_F(CorvaneInTheProgram, DialogsListTheCorvaneFilters) {
    const auto listed = [](const QStringList& captions, const char* extension) {
        return captions.filter(QString("Corvane")).filter(QString(extension)).size() == 1;
    };
    EXPECT_TRUE(listed(Captions(CBrivelDocManager::BuildFilters(true)), "kvd"));
    EXPECT_TRUE(listed(Captions(CBrivelDocManager::BuildFilters(false)), "kvd"));
    EXPECT_TRUE(listed(Captions(CBrivelDocManager::BuildPartsFilters()), "kvp"));
}

TEST_F(CorvaneInTheProgram, OpeningADrawingByItsExtensionMakesAPageNamedAfterIt) {
    const std::string path = Root() + "/floor.kvd";
    kvdtest::KvdBuilder file = kvdtest::KvdBuilder::Drawing(kvdtest::LineEnd::CrLf);
    file.Layer("walls", 1).Add("LINE").Data("0 0 100 0 0 0 0.5 0 3 0 3").Add("[EOF]");
    std::ofstream(path, std::ios::binary) << file.Bytes();
    ASSERT_TRUE(m_app->OpenDocumentFile(path));
    EXPECT_EQ(Document().GetCurrentPage()->GetName(), "floor");
    EXPECT_EQ(Document().GetCurrentLayer()->GetName(), "walls");
    EXPECT_EQ(LayerShapes().size(), 1u);
}
