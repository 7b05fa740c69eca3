// The bitmap readers: the input is read as a BMP file (run-length encoded rows included), as
// a packed bitmap, the block a drawing, a paste and a parts library hand over, and as the PNG
// or JPEG file a paste hands over. Each must read or fail cleanly (0 or null, the bitmap
// empty); a bitmap that was read is drawn into an image, turned, mirrored and written again.
// Anything else is a finding.

#include "platform/Archive.h"
#include "shapes/Dib.h"
#include "shapes/PictureFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

// The most pixels a bitmap may have for the target to turn it: a run-length file of a
// thousand bytes can stand for a tall strip whose turned square has tens of millions of
// pixels, work that grows with the picture, not with what the reader was given.
constexpr long long kMostPixelsTurned = 1 << 20;

void Exercise(CObjectPtr<CDib> dib) {
    dib->ToImage(QRect(0, 0, dib->GetWidth(), dib->GetHeight()));
    const long long width = dib->GetWidth();
    const long long height = dib->GetHeight();
    const long long side = width + height;
    if (side * side <= kMostPixelsTurned)
        dib = CDib::RotateDib(dib, 0.5, 0xFFFFFF);
    CDib::MirrorTopBottom(CDib::MirrorLeftRight(dib));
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
    if (const CObjectPtr<CDib> picture = ReadPictureFile(bytes))
        Exercise(picture);
    return 0;
}
