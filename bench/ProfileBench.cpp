// Reading the profile at start-up from a profile of 16 MB: the values the program reads
// before its first drawing (recent files, paper and scale lists, options, drawing
// attributes), among many sections of other programs' keys.

#include "BenchSupport.h"

#include "app/RecentFileList.h"
#include "core/OptionManager.h"
#include "core/PaperInfo.h"
#include "platform/Profile.h"
#include "tools/CurrentAttributes.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <fstream>
#include <string>

namespace {

// Just below the largest profile the store reads.
constexpr size_t kProfileBytes = 16'000'000;
constexpr int kRecentFileCount = 4;
constexpr int kStoredMaxUndo = 20;

std::string MakeLargeProfile() {
    std::string text = "[Option]\nSnapFlag=62\nPaperSize=A4,297,210\nMaxUndo=20\n\n";
    for (int section = 0; text.size() < kProfileBytes; ++section) {
        text += "[Other\\Section" + std::to_string(section) + "]\n";
        for (int key = 0; key < 16 && text.size() < kProfileBytes; ++key)
            text += "Key" + std::to_string(key) + "=value of some length " +
                    std::to_string(section * 16 + key) + "\n";
    }
    return text;
}

void ProfileStartup16MB(benchmark::State& state) {
    EnsureApplication();
    QTemporaryDir folder;
    const std::string path = folder.filePath("profile.ini").toStdString();
    const std::string text = MakeLargeProfile();
    std::ofstream(path, std::ios::binary) << text;
    const COptionManager saved = GetOptionManager();
    for (auto _ : state) {
        // A path set anew is parsed anew, as at each start.
        GetOptionManager().maxUndo = 0;
        plat::SetProfilePath(path);
        CRecentFileList recentFiles(kRecentFileCount);
        recentFiles.Load();
        GetPaperInfoManager().LoadLists();
        GetOptionManager().Load();
        GetCurrentAttributes().Load();
        if (GetOptionManager().maxUndo != kStoredMaxUndo) {
            state.SkipWithError("the profile was not read");
            break;
        }
    }
    plat::SetProfilePath({});
    GetOptionManager() = saved;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

} // namespace

BENCHMARK(ProfileStartup16MB)->Name("Profile/Startup16MB")->Unit(benchmark::kMillisecond);
