// Corvane drawings and parts files: the input is read as a KVD drawing into the running
// program's document and then as a KVP parts file. A drawing that reads is drawn, snapped to
// and saved; whatever the input, the readers must end with a result and never a fault.

#include "FuzzSupport.h"

#include "CorvaneImport.h"
#include "WendricMessages.h"

#include "app/BrivelDoc.h"

#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const DocumentInput input;
    CBrivelDoc& document = input.Document();
    kvd::SetMessageSink(nullptr);
    // The parts go to a library in the run's folder, made when the reader asks for one, as
    // the user's import puts them; it is dropped again afterwards, so that inputs stay
    // independent.
    static const std::string library = [] {
        const std::string path = WriteInputFile("fuzz-parts.bvp", {});
        std::filesystem::remove(path);
        return path;
    }();
    CBrivelDoc::SetPartsFilePrompt([](CBrivelDoc::PartsFileDialog, std::string& path) {
        path = library;
        return true;
    });
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    kvd::Input drawing(bytes);
    if (CCorvaneReader(drawing).Read("fuzz"))
        DrawSnapAndSave(document);
    kvd::Input parts(bytes);
    {
        const CBrivelDoc::PartsBatch batch(document);
        CPartsReader(parts).Read();
    }
    for (int index = document.GetPartsGroupCount() - 1; index >= 0; --index) {
        document.SetCurrentPartsGroupIndex(index);
        document.RemoveCurrentPartsGroup();
    }
    std::filesystem::remove(library);
    return 0;
}
