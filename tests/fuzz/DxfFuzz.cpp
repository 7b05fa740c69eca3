// The DXF parser: any bytes either give records (with a message saying where, when the file is
// cut off among its entities, and a bounded count of the records left out) or an error with no
// records. The records' block graph is checked for expansion and their MTEXT strings are
// decoded, as an import does.

#include "DxfParser.h"
#include "DxfText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const dxf::ParseResult result = dxf::Parse(bytes);
    if (!result.drawing) {
        if (result.error.message.empty())
            std::abort();
        return 0;
    }
    if (result.cut && result.cut->message.empty())
        std::abort();
    // The records left out are counted under a bounded number of names.
    if (result.drawing->leftOut.byName.size() > dxf::LeftOutRecords::kMaxLeftOutNames)
        std::abort();
    dxf::CheckExpansion(*result.drawing);
    dxf::CMTextDecoder decoder;
    for (const dxf::Entity& entity : result.drawing->entities)
        decoder.Decode(entity.text);
    return 0;
}
