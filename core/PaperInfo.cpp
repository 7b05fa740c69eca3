/*
 * Turns text records into named paper sizes and scales, keeps them in two lists and picks the
 * entry nearest to given sides or to a given factor. LoadLists splits its text at line feeds and
 * hands each line to the Parse of a new entry; the lookups by index and by nearness then read the
 * lists. The free functions at the end work on one shared manager, whose lists stay empty until
 * LoadLists has run. WriteText and ReadText carry single entries to and from a text archive
 * without touching the lists.
 */
#include "core/PaperInfo.h"

#include "core/BrivelLex.h"
#include "core/FloatCompare.h"
#include "core/TextArchive.h"
#include "core/Token.h"
#include "platform/Number.h"
#include "platform/StringTable.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr int kPaperSizeListStringId = 172;
constexpr int kPaperScaleListStringId = 174;
// "(%gX%g)": the name of a custom paper, from its long and short side.
constexpr int kCustomPaperNameStringId = 236;

// The longest prefix of name that fits the field with its terminating zero and does not
// end halfway through a double-byte character.
void CopyName(char (&field)[kPaperNameSize], std::string_view name) {
    // One byte is kept for the terminating zero. With a limit of 255, a double-byte character
    // starting at offset 254 would end at 256, so it is left out whole and 254 bytes are copied.
    const size_t limit = kPaperNameSize - 1;
    size_t length = 0;
    while (length < name.size()) {
        // A lead byte at the very end of name has no second byte and counts as a single one;
        // otherwise the copy would read past the view.
        const bool doubleByte =
            plat::IsLeadByte(static_cast<unsigned char>(name[length])) && length + 1 < name.size();
        const size_t next = length + (doubleByte ? 2 : 1);
        if (next > limit)
            break;
        length = next;
    }
    // An empty view may hold a null pointer, which memcpy must not be given even for a length of
    // 0.
    if (length > 0)
        std::memcpy(field, name.data(), length);
    field[length] = '\0';
}

// Each field becomes a string of its own, which gives LoadLists a zero-terminated line to pass to
// Parse.
std::vector<std::string> SplitFields(std::string_view text, std::string_view separator) {
    std::vector<std::string> fields;
    CToken token(text);
    token.SetSeparator(separator);
    while (token.HasMoreTokens())
        fields.push_back(token.NextToken());
    return fields;
}

// Makes comparisons independent of orientation: 210 by 297 comes back as 297 by 210 under the same
// name.
CPaperSizeInfo LongSideFirst(const CPaperSizeInfo& size) {
    return CPaperSizeInfo(size.m_name, std::max(size.m_width, size.m_height),
                          std::min(size.m_width, size.m_height));
}

// The size must come from LongSideFirst, or unlike sides are compared. For sides of 300 and 200, a
// size of 297 by 210 gives 9 + 100 = 109; the root is not needed to rank distances.
double SquaredSideDistance(const CPaperSizeInfo& longFirst, double longSide, double shortSide) {
    const double longDifference = longFirst.m_width - longSide;
    const double shortDifference = longFirst.m_height - shortSide;
    return longDifference * longDifference + shortDifference * shortDifference;
}

} // namespace

// The pattern is walked here and not given to a printf function, so a third %g or another
// directive reads no missing argument and is copied as plain text. With the pattern (%gX%g), sides
// of 500 and 300 give (500X300).
std::string FormatCustomPaperName(double longSide, double shortSide) {
    const std::string format = plat::LoadStringCp932(kCustomPaperNameStringId);
    const double values[] = {longSide, shortSide};
    size_t nextValue = 0;
    std::string name;
    for (size_t i = 0; i < format.size(); ++i) {
        // Looking at single bytes is enough in CP932: the second byte of a double-byte character
        // is 0x40 or higher, so it cannot be a percent sign. A percent sign that ends the pattern
        // is copied as it is.
        const bool directive = format[i] == '%' && i + 1 < format.size();
        if (directive && format[i + 1] == 'g' && nextValue < std::size(values)) {
            name += plat::FormatG(values[nextValue++]);
            ++i;
        } else if (directive && format[i + 1] == '%') {
            name += '%';
            ++i;
        } else {
            name += format[i];
        }
    }
    return name;
}

CPaperSizeInfo::CPaperSizeInfo() = default;

// NaN fails the comparisons and infinity exceeds the upper end, so no separate test for finite
// values is needed. Both ends belong to the range.
bool IsPaperLength(double value) {
    return value >= kMinPaperLength && value <= kMaxPaperLength;
}

CPaperSizeInfo::CPaperSizeInfo(std::string_view name, double width, double height)
    : m_width(width), m_height(height) {
    SetName(name);
}

CPaperSizeInfo::~CPaperSizeInfo() = default;

bool CPaperSizeInfo::Parse(const char* text) {
    if (!text)
        return false;
    const std::vector<std::string> fields = SplitFields(text, ",");
    // Fields after the third are ignored.
    if (fields.size() < 3)
        return false;
    const double width = plat::Atof(fields[1]);
    const double height = plat::Atof(fields[2]);
    if (!IsPaperLength(width) || !IsPaperLength(height))
        return false;
    // Stored only after both sides have passed, so a refused record cannot leave a new name beside
    // old sides.
    SetName(fields[0]);
    m_width = width;
    m_height = height;
    return true;
}

void CPaperSizeInfo::SetName(std::string_view name) {
    CopyName(m_name, name);
}

CPaperScaleInfo::CPaperScaleInfo() : CPaperScaleInfo("1:1", 1.0) {}

// The factor is derived through SetScale, so it agrees with the numerator from the start.
CPaperScaleInfo::CPaperScaleInfo(std::string_view name, double numerator) {
    SetName(name);
    SetScale(numerator);
}

CPaperScaleInfo::CPaperScaleInfo(const CPaperScaleInfo& other)
    : CPaperScaleInfo(other.m_name, other.m_numerator) {}

CPaperScaleInfo& CPaperScaleInfo::operator=(const CPaperScaleInfo& other) {
    // Without this test CopyName would copy the field onto itself, and memcpy requires ranges that
    // do not overlap.
    if (this != &other) {
        SetName(other.m_name);
        SetScale(other.m_numerator);
    }
    return *this;
}

CPaperScaleInfo::~CPaperScaleInfo() = default;

// A numerator of -50 (1:50) gives -1 / -50 = 0.02, and 2 (2:1) gives 2. The tolerant tests keep a
// numerator close to 0 out of the division; m_numerator still holds the value as given, although
// the factor is then 1.
void CPaperScaleInfo::SetScale(double numerator) {
    m_numerator = numerator;
    if (FloatLt(numerator, 0))
        m_factor = -1 / numerator;
    else if (FloatGt(numerator, 0))
        m_factor = numerator;
    else
        m_factor = 1;
}

bool CPaperScaleInfo::Parse(const char* text) {
    if (!text)
        return false;
    const std::vector<std::string> fields = SplitFields(text, ",");
    if (fields.size() < 2)
        return false;
    const double numerator = plat::Atof(fields[1]);
    // A non-finite numerator would reach the drawing file.
    if (!std::isfinite(numerator))
        return false;
    // Nothing is stored before the last test has passed. Unlike ReadText, this accepts a numerator
    // of 0, with the factor 1 that SetScale gives it.
    SetScale(numerator);
    SetName(fields[0]);
    return true;
}

void CPaperScaleInfo::SetName(std::string_view name) {
    CopyName(m_name, name);
}

void CPaperSizeInfo::WriteText(CCadDocument* document, plat::Archive& archive) const {
    WriteBlockBegin(archive, "PAPERSIZE", LineEnd::None);
    WriteKeyString(archive, "NAME", m_name);
    WriteKeyReal(archive, "WIDTH", m_width);
    WriteKeyReal(archive, "HEIGHT", m_height);
    WriteBlockEnd(archive, LineEnd::Lf);
}

void CPaperSizeInfo::ReadText(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    // A side out of range is refused and the side keeps its value: one of 0 or less would make
    // every view and print of the drawing degenerate, a huge one every page frame.
    auto readSide = [&](double& side) {
        // The value is read before it is judged, so a refused side is still consumed and the next
        // key can follow.
        const double value = ReadReal(archive, lexer);
        if (IsPaperLength(value))
            side = value;
    };
    // A member whose key does not occur in the block keeps its value. The result false tells
    // ReadBlock that the key does not belong to this record.
    ReadBlock(archive, lexer, [&](const std::string& key) {
        if (key == "NAME")
            SetName(ReadString(archive, lexer));
        else if (key == "WIDTH")
            readSide(m_width);
        else if (key == "HEIGHT")
            readSide(m_height);
        else
            return false;
        return true;
    });
}

// The factor is not written, because SetScale derives it from the numerator again on reading.
void CPaperScaleInfo::WriteText(CCadDocument* document, plat::Archive& archive) const {
    WriteBlockBegin(archive, "PAPERSCALE", LineEnd::None);
    WriteKeyString(archive, "NAME", m_name);
    WriteKeyReal(archive, "NUMERATOR", m_numerator);
    WriteBlockEnd(archive, LineEnd::Lf);
}

void CPaperScaleInfo::ReadText(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    ReadBlock(archive, lexer, [&](const std::string& key) {
        if (key == "NAME") {
            SetName(ReadString(archive, lexer));
        } else if (key == "NUMERATOR" || key == "SCALE") {
            // A numerator of 0 names no scale at all; the sheet keeps the one it has.
            const double numerator = ReadReal(archive, lexer);
            if (!FloatEq(numerator, 0))
                SetScale(numerator);
        } else {
            return false;
        }
        return true;
    });
}

void CPaperInfoManager::LoadLists() {
    LoadLists(plat::LoadStringCp932(kPaperSizeListStringId),
              plat::LoadStringCp932(kPaperScaleListStringId));
}

// Each list has its own guard, so a repeated call adds no entry twice, while a list that stayed
// empty because no line parsed is tried again.
void CPaperInfoManager::LoadLists(std::string_view sizeLines, std::string_view scaleLines) {
    // A line that does not parse is left out rather than listed as a half-set value.
    if (m_sizes.empty()) {
        for (const std::string& line : SplitFields(sizeLines, "\n")) {
            CPaperSizeInfo size;
            if (size.Parse(line.c_str()))
                m_sizes.push_back(size);
        }
    }
    if (m_scales.empty()) {
        for (const std::string& line : SplitFields(scaleLines, "\n")) {
            CPaperScaleInfo scale;
            if (scale.Parse(line.c_str()))
                m_scales.push_back(scale);
        }
    }
}

int CPaperInfoManager::GetPaperSizeCount() const {
    return static_cast<int>(m_sizes.size());
}

int CPaperInfoManager::GetPaperScaleCount() const {
    return static_cast<int>(m_scales.size());
}

// The default value has an empty name and sides of 0. Listed sizes have passed Parse with sides of
// at least 1, so a caller can tell the two apart by the sides.
CPaperSizeInfo CPaperInfoManager::GetPaperSize(int index) const {
    if (index < 0 || index >= GetPaperSizeCount())
        return {};
    return m_sizes[static_cast<size_t>(index)];
}

// The default value is the usable scale 1:1, so the result alone does not show that index was out
// of range; GetPaperScaleCount does.
CPaperScaleInfo CPaperInfoManager::GetPaperScale(int index) const {
    if (index < 0 || index >= GetPaperScaleCount())
        return {};
    return m_scales[static_cast<size_t>(index)];
}

int CPaperInfoManager::FindNearestScale(double factor, CPaperScaleInfo* out) const {
    // With at least one entry the loop sets nearest, so it can be dereferenced below without a
    // test.
    if (!out || m_scales.empty())
        return 0;
    const CPaperScaleInfo* nearest = nullptr;
    double nearestDistance = 0;
    for (const CPaperScaleInfo& scale : m_scales) {
        // Factors are compared by difference, not by ratio: between 0.01 and 0.02, a factor of
        // 0.014 goes to 0.01, being 0.004 away from it and 0.006 from the other.
        const double difference = scale.m_factor - factor;
        const double distance = difference * difference;
        if (!nearest || distance < nearestDistance) {
            nearest = &scale;
            nearestDistance = distance;
        }
    }
    *out = *nearest;
    return 1;
}

int CPaperInfoManager::FindNearestSize(double width, double height, CPaperSizeInfo* out,
                                       int allowCustom) const {
    if (!out || !IsPaperLength(width) || !IsPaperLength(height))
        return 0;
    const double longSide = std::max(width, height);
    const double shortSide = std::min(width, height);
    CPaperSizeInfo nearest;
    bool found = false;
    double nearestDistance = 0;
    for (const CPaperSizeInfo& listed : m_sizes) {
        const CPaperSizeInfo size = LongSideFirst(listed);
        // A match within the tolerance ends the search, even when a custom paper is allowed, and
        // gives the listed sides rather than the requested ones.
        if (FloatEq(size.m_width, longSide) && FloatEq(size.m_height, shortSide)) {
            *out = size;
            return 1;
        }
        const double distance = SquaredSideDistance(size, longSide, shortSide);
        if (!found || distance < nearestDistance) {
            nearest = size;
            nearestDistance = distance;
            found = true;
        }
    }
    // Reached only when no listed size matched, which includes an empty list. With allowCustom
    // set, valid sides therefore always get a paper, and the nearest one found is not used.
    if (allowCustom) {
        *out = CPaperSizeInfo(FormatCustomPaperName(longSide, shortSide), longSide, shortSide);
        return 1;
    }
    if (!found)
        return 0;
    *out = nearest;
    return 1;
}

// Built on the first call with both lists empty; nothing here fills them.
CPaperInfoManager& GetPaperInfoManager() {
    static CPaperInfoManager manager;
    return manager;
}

int FindNearestPaperScale(double factor, CPaperScaleInfo* out) {
    return GetPaperInfoManager().FindNearestScale(factor, out);
}

int FindNearestPaperSize(double width, double height, CPaperSizeInfo* out, int allowCustom) {
    return GetPaperInfoManager().FindNearestSize(width, height, out, allowCustom);
}
