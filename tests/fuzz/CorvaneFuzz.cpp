// Corvane drawings and parts files: the input is read as a KVD drawing into the running
// program's document and then as a KVP parts file. A drawing that reads is drawn, snapped to
// and saved; whatever the input, the readers must end with a result and never a fault.

#include "FuzzSupport.h"

#include "CorvaneImport.h"
#include "WendricMessages.h"

#include "app/BrivelDoc.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const DocumentInput input;
    CBrivelDoc& document = input.Document();
    kvd::SetMessageSink(nullptr);
    // A parts group would ask where to store it; the fuzz run stores none.
    CBrivelDoc::SetPartsFilePrompt([](CBrivelDoc::PartsFileDialog, std::string&) { return false; });
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    kvd::Input drawing(bytes);
    if (CCorvaneReader(drawing).Read("fuzz"))
        DrawSnapAndSave(document);
    kvd::Input parts(bytes);
    CPartsReader(parts).Read();
    return 0;
}
