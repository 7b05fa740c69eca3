// The module in the running program: its filters in the file dialogs, and a drawing opened by
// its extension.

#include "DocumentTestSupport.h"
#include "KvdBuilder.h"
#include "RunningAppPluginFixture.h"

#include "app/BrivelDocManager.h"
#include "core/CadPage.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <fstream>

namespace {

QStringList Captions(const std::vector<FileFilter>& filters) {
    QStringList captions;
    for (const FileFilter& filter : filters)
        captions << filter.caption;
    return captions;
}

// Closes every message box the module shows while it lives, keeping their texts.
class ModuleBoxCloser {
public:
    ModuleBoxCloser() {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                m_texts.push_back(box->text());
                box->done(QMessageBox::Ok);
            }
        });
        m_timer.start();
    }
    const QStringList& Texts() const { return m_texts; }

private:
    QTimer m_timer;
    QStringList m_texts;
};

class CorvaneInTheProgram : public RunningAppWithPlugins {
protected:
    CorvaneInTheProgram() : RunningAppWithPlugins({"Wendric.so"}) {}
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

// A file whose name the system spells in UTF-8 names its page in CP932, as the program holds
// names.
TEST_F(CorvaneInTheProgram, APageIsNamedAfterTheFileInCp932) {
    ASSERT_TRUE(
        m_app->OpenDocumentFile(std::string(BRIVEL_TEST_DATA_DIR) + "/corvane/図面テスト.kvd"));
    EXPECT_EQ(Document().GetCurrentPage()->GetName(), "\x90\x7d\x96\xca\x83\x65\x83\x58\x83\x67");
    EXPECT_EQ(LayerShapes().size(), 1u);
}

// The user hears once why a drawing did not open: from the module when it read the file and
// found it damaged, from the program when the file is no Corvane drawing at all.
TEST_F(CorvaneInTheProgram, AFailedOpenIsReportedOnce) {
    const struct {
        const char* name;
        std::string bytes;
        const char* moduleSays;
        bool programSays;
    } cases[] = {
        {"damaged block",
         "$$CorvaneText$$\n1\n[LAYER]\n\tL\n\t7\n\t1\nOLE2\n\t0 0 1 1\n"
         "\t3 BASE64 0\n\tAAAAAAAA\n",
         "最初は 10 行目", false},
        {"not a Corvane drawing", "$$Other$$\n", nullptr, true},
    };
    const std::string path = Root() + "/failing.kvd";
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << row.bytes;
        const ModuleBoxCloser moduleBoxes;
        const MessageRecorder programBoxes;
        EXPECT_FALSE(m_app->OpenDocumentFile(path));
        ASSERT_EQ(moduleBoxes.Texts().size(), row.moduleSays ? 1 : 0);
        if (row.moduleSays)
            EXPECT_TRUE(moduleBoxes.Texts().front().contains(QString::fromUtf8(row.moduleSays)));
        EXPECT_EQ(programBoxes.Texts().size(), row.programSays ? 1u : 0u);
        if (row.programSays)
            EXPECT_TRUE(programBoxes.Shown(QString::fromUtf8("認識できないファイル形式です")));
    }
}

// A drawing with one damaged binary block opens with every other record; one whose layer holds
// more records than its count says opens with all of them. Either way the module tells the user
// once what it left out or read past the count, and the program adds no message of its own.
TEST_F(CorvaneInTheProgram, ADamagedOrMiscountedDrawingOpensWithWhatItHoldsAndOneMessage) {
    const struct {
        const char* file;
        const char* moduleSays;
    } cases[] = {
        {"damaged-block-short.kvd", "壊れたバイナリデータを含む 1 個のレコード"},
        {"layer-count-short.kvd", "レイヤーのレコード数を超える 1 個のレコードも読み込みました"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.file);
        // Each file opens in a program of its own, as at a start.
        TearDown();
        SetUp();
        const ModuleBoxCloser moduleBoxes;
        const MessageRecorder programBoxes;
        ASSERT_TRUE(m_app->OpenDocumentFile(std::string(BRIVEL_TEST_DATA_DIR) +
                                            "/fuzz/corvane/malformed/" + row.file));
        EXPECT_EQ(LayerShapes().size(), 3u);
        ASSERT_EQ(moduleBoxes.Texts().size(), 1);
        EXPECT_TRUE(moduleBoxes.Texts().front().contains(QString::fromUtf8(row.moduleSays)));
        EXPECT_TRUE(programBoxes.Texts().empty());
    }
}
