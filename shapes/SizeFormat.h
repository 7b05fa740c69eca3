#pragma once
// The number format of dimensions: how the measured value of a linear, radius, diameter or
// angle dimension becomes its text. The value is rounded to a step, shown with as many
// decimals as the step needs, optionally with thousands separators and trailing zeros, and
// put between a header and a footer ("R" 12.5, 30 "°"). Like the dimension styles, a format
// is replaced whole, never edited in place once a dimension refers to it.

#include "core/ObjectManager.h"
#include "shapes/ShapeStyle.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class CBrivelLex;
class CCadDocument;
namespace plat {
class Archive;
}

// The bits of the format's flag word.
inline constexpr int32_t FORMAT_FLAG_THOUSANDS = 0x1;
inline constexpr int32_t FORMAT_FLAG_KEEP_ZEROS = 0x2;

// The rounding step that stands for a step of 0.
inline constexpr double kFormatFinestStep = 1e-6;

// The format's data block: the rounding step and the flag word, 12 bytes.
#pragma pack(push, 4)
struct FormatStyleData {
    double round = 0;
    int32_t flag = 0;
};
#pragma pack(pop)
static_assert(sizeof(FormatStyleData) == 12);

// The text of value rounded to the nearest multiple of step (halves upwards), with
// ceil(-log10 step) decimals: "," between groups of three integer digits when thousands is
// set; trailing zero decimals, and a "." left without digits, dropped unless keepZeros is
// set. A step of exactly 0, or one that is not finite, stands for kFormatFinestStep; a
// negative step rounds as its magnitude. A value that is not finite is written as printf's "%g"
// writes it; a finite value too large for its step to count is written unrounded.
std::string FormatRoundedNumber(double value, double step, bool thousands, bool keepZeros);

class CFormatStyle final : public CShapeStyle {
public:
    // Step 0, no flags, no header and footer.
    CFormatStyle() = default;
    // Each flag that is not 0 sets its bit. Header and footer are CP932 text.
    CFormatStyle(double round, int thousands, int keepZeros, std::string header,
                 std::string footer);

    const char* GetTypeName() const override { return TypeNameOf(kTypeSizeFormat); }
    int GetTypeId() const override { return kTypeSizeFormat; }
    // OBJPI_FORMAT_VALUE: data is a FormatValueParams; the text of Format(value) is copied
    // into its buffer when the buffer is not null, cut at a whole character to fit the
    // buffer with its zero; answers the whole text's length (0 without a record). Other
    // codes go to the object root.
    intptr_t ParametersInfo(int code, void* data, intptr_t param) override;
    // ROUND, FLAG, HEADER and FOOTER (each unless empty). Not scaled.
    void WriteText(CCadDocument* document, plat::Archive& archive) const override;
    // The same keys in any order; others are skipped.
    void ReadText(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) override;
    // Another format with the same flag word, the same step within the tolerance and the
    // same header and footer.
    int IsEqual(CCadObject* other) const override;
    int GetDataSize() const override { return sizeof(FormatStyleData); }
    void* GetDataPtr() override { return &m_data; }
    // A default format, then SetData(size, data).
    CCadObject* CreateNew(int size, const void* data) const override;
    CCadObject* Clone() const override;
    // Formats have no sample.
    void DrawSample(plat::Dc&, const plat::PixelRect&) const override {}

    // "Round", "Flag", "Header" and "Footer" in the section.
    virtual void SaveProfile(std::string_view section) const;
    // Missing entries give step 0.1, flag 0 and the header and footer given (CP932).
    virtual void LoadProfile(std::string_view section, std::string_view defaultHeader,
                             std::string_view defaultFooter);

    // Header, the number by FormatRoundedNumber with this format's step and flags, footer.
    std::string Format(double value) const;

    double GetRound() const { return m_data.round; }
    int32_t GetFlag() const { return m_data.flag; }
    const std::string& GetHeader() const { return m_header; }
    const std::string& GetFooter() const { return m_footer; }

private:
    FormatStyleData m_data;
    std::string m_header; // CP932
    std::string m_footer; // CP932
};
