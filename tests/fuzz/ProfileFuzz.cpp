// Reading the profile at start-up: the input is profile.ini. Every value the program reads
// before its first drawing (recent files, paper and scale lists, options, the drawing
// attributes) is read from it, and the options are written back as at the close.

#include "FuzzSupport.h"

#include "app/RecentFileList.h"
#include "core/OptionManager.h"
#include "core/PaperInfo.h"
#include "platform/Profile.h"
#include "tools/CurrentAttributes.h"

namespace {

constexpr int kRecentFileCount = 4;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzApp();
    const COptionManager saved = GetOptionManager();
    const std::string path = plat::GetProfilePath();
    plat::SetProfilePath(WriteInputFile("profile.ini", AsChars(data, size)));
    CRecentFileList recentFiles(kRecentFileCount);
    recentFiles.Load();
    GetPaperInfoManager().LoadLists();
    GetOptionManager().Load();
    GetCurrentAttributes().Load();
    GetOptionManager().Save();
    recentFiles.Save();
    GetOptionManager() = saved;
    plat::SetProfilePath(path);
    return 0;
}
