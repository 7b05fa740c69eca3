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

enum class LibraryFile { MadeEachRound, ReadEachRound };

// Rounds of act over a parts file of state.range(0) parts: after each round the library must
// hold every part, and the pane show them; it then leaves the list, and its file the disk when
// each round makes it. A file that each round reads is written once first, by an import.
template <class Act>
void PartsRounds(benchmark::State& state, LibraryFile file, Act&& act) {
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
    if (file == LibraryFile::ReadEachRound) {
        document.OnImportParts();
        document.RemoveCurrentPartsGroup();
    }
    for (auto _ : state) {
        act(document);
        state.PauseTiming();
        const CPartsGroup* group = document.GetCurrentPartsGroup();
        if (!group || group->GetCount() != count || setup.GetPane().GetList()->count() != count) {
            state.SkipWithError("the library does not hold every part");
            break;
        }
        document.RemoveCurrentPartsGroup();
        if (file == LibraryFile::MadeEachRound)
            std::filesystem::remove(library.GetPath());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// The user's 他形式パーツ読み込み into a new library.
void BM_PartsImport(benchmark::State& state) {
    PartsRounds(state, LibraryFile::MadeEachRound,
                [](CBrivelDoc& document) { document.OnImportParts(); });
}

// The user's パーツリスト追加 of the library file an import wrote.
void BM_PartsOpenLibrary(benchmark::State& state) {
    PartsRounds(state, LibraryFile::ReadEachRound,
                [](CBrivelDoc& document) { document.NewPartsGroup(nullptr); });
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
