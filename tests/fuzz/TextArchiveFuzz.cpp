// The text archive reader under every native reader: the input is read as an archive of
// blocks whose items take every value form. It must read or fail with the archive's
// malformed-file error (or the end-of-file error of a string left open); anything else is a
// finding.

#include "core/Arrays.h"
#include "core/TextArchive.h"
#include "platform/Archive.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace {

void ReadAnyBlock(plat::Archive& archive, CBrivelLex& lexer) {
    ReadBlock(archive, lexer, [&](const std::string& key) {
        if (key == "I") {
            ReadInt(archive, lexer);
        } else if (key == "R") {
            ReadReal(archive, lexer);
        } else if (key == "P") {
            ReadPoint(archive, lexer);
        } else if (key == "S") {
            ReadString(archive, lexer);
        } else if (key == "RI") {
            double real = 0;
            int integer = 0;
            ReadRealInt(archive, lexer, real, integer);
        } else if (key == "ARROW") {
            int id = 0;
            double size = 0;
            ReadIdSize(archive, lexer, id, size);
        } else if (key == "VERTEX") {
            CVertexArray vertices;
            ReadVertexList(archive, lexer, 0.01, vertices);
        } else if (key == "B") {
            ReadBinary(archive, lexer);
        } else if (key == "Z") {
            ReadCompressed(archive, lexer);
        } else if (key != "SKIP") {
            ReadAnyBlock(archive, lexer);
        } else {
            return false;
        }
        return true;
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plat::Archive archive =
        plat::Archive::LoadMemory(std::span(reinterpret_cast<const char*>(data), size));
    CBrivelLex lexer;
    try {
        while (lexer.NextToken(archive) != TOKEN_END) {
            RequireNameToken(lexer);
            ReadAnyBlock(archive, lexer);
        }
    } catch (const plat::ArchiveException& e) {
        if (e.GetCause() != plat::ArchiveException::kMalformed)
            __builtin_trap();
    } catch (const plat::FileException& e) {
        if (e.GetCause() != plat::FileException::kEndOfFile)
            __builtin_trap();
    }
    return 0;
}
