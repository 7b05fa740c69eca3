// Loading a parts library: the input is the library file. A library that reads gives each
// part's shape and icon, as the parts pane shows them, and is written back; one that does
// not is refused.

#include "FuzzSupport.h"

#include "app/BrivelDoc.h"
#include "platform/Archive.h"
#include "shapes/CadParts.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const DocumentInput input;
    CBrivelDoc& document = input.Document();
    const std::string path = WriteInputFile("input.bvp", AsChars(data, size));
    const std::unique_ptr<CPartsGroup> group = document.OpenPartsGroup(path, "input", false);
    if (!group)
        return 0;
    for (int index = 0; index < group->GetCount(); ++index) {
        const CObjectPtr<CCadParts> part = group->GetParts(index);
        try {
            part->CreateShape(&document);
        } catch (const plat::ArchiveException&) {
            // A part whose shape text is not one shape block places nothing.
        }
        part->MakeIcon(&document);
    }
    plat::Archive archive = plat::Archive::StoreMemory();
    group->WriteFile(&document, archive);
    return 0;
}
