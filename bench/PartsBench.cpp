// Importing a Corvane parts file of 250, 1,000 and 4,000 parts through the built Wendric
// library as the user does, with the parts pane showing the library it fills and the library's
// file written, and adding the library file so written to the list: the time per part stays
// the same whatever their number.

#include "BenchSupport.h"

#include "app/BrivelDoc.h"
#include "app/MessageBox.h"
#include "app/PartsPane.h"
#include "platform/CommandRouter.h"
#include "platform/Profile.h"
#include "pluginhost/PluginManager.h"
#include "shapes/ShapePrototypes.h"
#include "tools/CadToolManager.h"

#include <QCoreApplication>
#include <QListWidget>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

// A file name of this run's own, so that two runs at once keep apart.
std::string ProcessFileName(const std::string& name) {
    return "brivel-" + std::to_string(QCoreApplication::applicationPid()) + "-" + name;
}

// A Corvane parts file of count parts, each one line, as a library of bolts would hold them.
class PartsFile {
public:
    explicit PartsFile(int count) : m_file("brivel-" + std::to_string(count) + ".kvp") {
        std::ofstream out(m_file.GetPath(), std::ios::binary);
        out << "$$CorvanePart$$\n2\n[NAME]\n\tBolts\n[SIZE]\n\t10 10\n";
        for (int index = 0; index < count; ++index) {
            const int x = (index % 100) * 10;
            out << "[PARTS]\n\tM" << index << "\n\t0 2\nLINE\n\t" << x << " 0 " << x
                << " 5 0 0 0 0 3 0 3\n";
        }
    }

    const std::string& GetPath() const { return m_file.GetPath(); }

private:
    TemporaryFile m_file;
};

// The document with its parts pane, the Wendric library loaded, the profile in a file of its
// own, and the file dialogs answered: the import dialog with the parts file, the library
// dialog with a new library file.
class PartsImportSetup {
public:
    // The application object must be there first.
    PartsImportSetup(const std::string& importPath, const std::string& libraryPath)
        : m_profile(ProcessFileName("parts-bench-profile.ini")) {
        RegisterShapePrototypes();
        plat::SetProfilePath(m_profile.GetPath());
        SetMessageHandler([](const QString&, MessageButtons buttons, MessageIcon) {
            return buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::No;
        });
        CBrivelDoc::SetPartsFilePrompt(
            [importPath, libraryPath](CBrivelDoc::PartsFileDialog kind, std::string& path) {
                path = kind == CBrivelDoc::PartsFileDialog::Import ? importPath : libraryPath;
                return true;
            });
        m_document.OnNewDocument();
        GetPluginManager().SetCurrentDocument(&m_document);
        const std::string plugin =
            (std::filesystem::path(BRIVEL_PLUGIN_OUTPUT_DIR) / "Wendric.so").string();
        m_loaded = GetPluginManager().LoadPlugin(plugin, m_tools) == 1;
        m_pane.OnInitialUpdate();
    }
    ~PartsImportSetup() {
        if (m_loaded)
            GetPluginManager().RemoveAllPlugins();
        GetPluginManager().SetCurrentDocument(nullptr);
        CBrivelDoc::SetPartsFilePrompt(nullptr);
        SetMessageHandler(nullptr);
    }
    PartsImportSetup(const PartsImportSetup&) = delete;
    PartsImportSetup& operator=(const PartsImportSetup&) = delete;

    bool IsLoaded() const { return m_loaded; }
    CBrivelDoc& GetDocument() { return m_document; }
    const CPartsFormView& GetPane() const { return m_pane; }

private:
    TemporaryFile m_profile;
    CBrivelDoc m_document;
    CCadToolManager m_tools;
    plat::CommandRouter m_router;
    CPartsFormView m_pane{m_document, m_router};
    bool m_loaded = false;
};

// Each round imports the file into a new library, as the user's 他形式パーツ読み込み does;
// the library leaves the list, and its file the disk, between rounds.
void BM_PartsImport(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    EnsureApplication();
    const PartsFile input(count);
    const TemporaryFile library(ProcessFileName("parts-bench-library.bvp"));
    PartsImportSetup setup(input.GetPath(), library.GetPath());
    if (!setup.IsLoaded()) {
        state.SkipWithError("the Wendric library did not load");
        return;
    }
    CBrivelDoc& document = setup.GetDocument();
    for (auto _ : state) {
        document.OnImportParts();
        state.PauseTiming();
        const CPartsGroup* group = document.GetCurrentPartsGroup();
        if (!group || group->GetCount() != count || setup.GetPane().GetList()->count() != count) {
            state.SkipWithError("the parts were not imported");
            break;
        }
        document.RemoveCurrentPartsGroup();
        std::filesystem::remove(library.GetPath());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// Each round adds the library file that the import wrote, as the user's パーツリスト追加 of an
// existing file does: the file is read and the pane shows its parts; the library leaves the
// list between rounds.
void BM_PartsOpenLibrary(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    EnsureApplication();
    const PartsFile input(count);
    const TemporaryFile library(ProcessFileName("parts-bench-open.bvp"));
    PartsImportSetup setup(input.GetPath(), library.GetPath());
    if (!setup.IsLoaded()) {
        state.SkipWithError("the Wendric library did not load");
        return;
    }
    CBrivelDoc& document = setup.GetDocument();
    document.OnImportParts();
    document.RemoveCurrentPartsGroup();
    for (auto _ : state) {
        document.NewPartsGroup(nullptr);
        state.PauseTiming();
        const CPartsGroup* group = document.GetCurrentPartsGroup();
        if (!group || group->GetCount() != count || setup.GetPane().GetList()->count() != count) {
            state.SkipWithError("the library was not read");
            break;
        }
        document.RemoveCurrentPartsGroup();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

} // namespace

BENCHMARK(BM_PartsImport)
    ->Name("Parts/Import")
    ->Arg(250)
    ->Arg(1000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartsOpenLibrary)
    ->Name("Parts/OpenLibrary")
    ->Arg(1000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond);
