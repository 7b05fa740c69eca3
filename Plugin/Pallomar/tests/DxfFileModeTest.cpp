// A DXF file saved by the export gets the permissions a saved drawing gets.

#include "DxfTestSupport.h"
#include "Plugin/common/tests/FileModeCases.h"

#include <filesystem>

namespace {

class DxfFileMode : public DxfTest {};

} // namespace

TEST_F(DxfFileMode, TheFileGetsTheModeASavedFileGets) {
    filemodes::ExpectModes(
        std::filesystem::path(FilePath("x")).parent_path(), "dxf",
        [this](const std::string& path) { return m_document.OnSaveDocument(path); });
}
