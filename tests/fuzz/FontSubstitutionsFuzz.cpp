// The reader of the glyph substitutions a font states for vertical writing (its GSUB table),
// over the table's bytes as a font file holds them.

#include "FuzzSupport.h"

#include "platform/VerticalForms.h"

#include <QByteArrayView>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const plat::GlyphSubstitutions forms = plat::GlyphSubstitutions::ReadVertical(
        QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    for (std::uint32_t glyph = 0; glyph < 64; ++glyph)
        forms.Substitute(glyph);
    return 0;
}
