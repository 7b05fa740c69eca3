// A JWC file saved by the export gets the permissions a saved drawing gets.

#include "Plugin/common/tests/FileModeCases.h"
#include "QuenbyTestSupport.h"

#include <filesystem>

namespace {

class JwcFileMode : public QuenbyTest {};

} // namespace

TEST_F(JwcFileMode, TheFileGetsTheModeASavedFileGets) {
    filemodes::ExpectModes(
        std::filesystem::path(FilePath("x")).parent_path(), "jwc",
        [this](const std::string& path) { return m_document.OnSaveDocument(path); });
}
