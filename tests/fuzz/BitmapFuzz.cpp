// Fuzz entry point of the bitmap readers: the input is read as a BMP file and as a packed
// bitmap. Each must read or fail cleanly (0, the bitmap empty); a bitmap that was read is
// drawn into an image, turned, mirrored and written again. Anything else is a finding.
//
// Not part of the build. With clang, from the repository root and a build folder that has
// brivel_shapes, brivel_core and brivel_platform (built with -fsanitize=address,undefined):
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I. \
//       $(pkg-config --cflags Qt6Gui) tests/fuzz/DibFuzz.cpp build/shapes/libbrivel_shapes.a \
//       build/core/libbrivel_core.a build/platform/libbrivel_platform.a -lz \
//       $(pkg-config --libs Qt6Gui) -o dib-fuzz

#include "platform/Archive.h"
#include "shapes/Dib.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

void Exercise(CObjectPtr<CDib> dib) {
    dib->ToImage(QRect(0, 0, dib->GetWidth(), dib->GetHeight()));
    CDib::MirrorTopBottom(CDib::MirrorLeftRight(CDib::RotateDib(dib, 0.5, 0xFFFFFF)));
    plat::Archive archive = plat::Archive::StoreMemory();
    dib->WriteBmp(archive);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    CObjectPtr<CDib> file(new CDib);
    plat::Archive archive = plat::Archive::LoadMemory({reinterpret_cast<const char*>(data), size});
    if (file->ReadBmp(archive))
        Exercise(file);
    else if (!file->IsEmpty())
        std::abort();
    CObjectPtr<CDib> packed(new CDib);
    if (packed->AttachPacked(bytes))
        Exercise(packed);
    else if (!packed->IsEmpty())
        std::abort();
    return 0;
}
