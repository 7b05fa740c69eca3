// The bitmap readers: the input is read as a BMP file (run-length encoded rows included), as
// a packed bitmap, the block a drawing, a paste and a parts library hand over, and as the PNG
// or JPEG file a paste hands over. Each must read or fail cleanly (0 or null, the bitmap
// empty); a bitmap that was read is drawn into an image, turned, mirrored and written again.
// Anything else is a finding.

#include "platform/Archive.h"
#include "shapes/Dib.h"
#include "shapes/PictureFile.h"

#include <QImageReader>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

// A run-length file of a few hundred bytes can stand for a bitmap of tens of millions of pixels:
// converting, turning, mirroring and writing it is work that grows with the picture, not with
// what the reader was given. A larger bitmap has only its corner converted; one within a million
// pixels goes through the whole round, and is turned when its turned square stays within that.
constexpr long long kMostPixelsExercised = 1 << 20;
constexpr int kCornerSide = 128;

// A PNG or JPEG of a few hundred bytes can likewise declare tens of millions of pixels, which Qt
// decodes in full before the reader sees them. Pictures over 16 MB decoded are refused here, so
// that the refusal is tried too and no input waits on a decoder that is not ours.
const bool kPictureBudgetSet = (QImageReader::setAllocationLimit(16), true);

void Exercise(CObjectPtr<CDib> dib) {
    const long long width = dib->GetWidth();
    const long long height = dib->GetHeight();
    if (width * height > kMostPixelsExercised) {
        dib->ToImage(QRect(0, 0, kCornerSide, kCornerSide));
        return;
    }
    dib->ToImage(QRect(0, 0, dib->GetWidth(), dib->GetHeight()));
    const long long side = width + height;
    if (side * side <= kMostPixelsExercised)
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
