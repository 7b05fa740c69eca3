// Opening a drawing file: the input is the file the user opens. A drawing that opens is
// drawn, snapped to and saved again; one that does not must leave a message and the drawing
// the user had.

#include "FuzzSupport.h"

#include "app/BrivelApp.h"
#include "app/BrivelDoc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const DocumentInput input;
    CBrivelDoc& document = input.Document();
    const std::string path = WriteInputFile("input.bvx", AsChars(data, size));
    if (FuzzApp().OpenDocumentFile(path))
        DrawSnapAndSave(document);
    return 0;
}
