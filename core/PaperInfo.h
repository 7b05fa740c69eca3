#pragma once
// Named paper sizes and drawing scales, and the predefined lists of both that the paper and
// scale dialogs, the option store and the plug-in interface choose from.

#include "BrivelTypes.h"

#include <string>
#include <string_view>
#include <vector>

class CBrivelLex;
class CCadDocument;
namespace plat {
class Archive;
}

// The size of the name fields, terminating zero included, is the plug-in contract's
// kPaperNameSize.
// The range of a paper side in millimetres, the same for the paper dialog, the profile and a
// drawing file: a side outside it is refused wherever it comes from.
inline constexpr double kMinPaperLength = 1;
inline constexpr double kMaxPaperLength = 100000;

// Whether a paper side lies within kMinPaperLength to kMaxPaperLength (so it is finite).
bool IsPaperLength(double value);

// A named paper size in millimetres. The predefined sizes give the long side as width.
class CPaperSizeInfo {
public:
    CPaperSizeInfo();
    CPaperSizeInfo(std::string_view name, double width, double height);
    CPaperSizeInfo(const CPaperSizeInfo&) = default;
    CPaperSizeInfo& operator=(const CPaperSizeInfo&) = default;
    virtual ~CPaperSizeInfo();

    // "name,width,height". Succeeds only with three fields and both sides paper lengths
    // (IsPaperLength); on failure (and for null text) returns false and changes nothing.
    bool Parse(const char* text);
    // Cut at the field's 255 bytes, never inside a double-byte character.
    void SetName(std::string_view name);

    // PAPERSIZE(NAME("name")WIDTH(w)HEIGHT(h)) and a line feed.
    void WriteText(CCadDocument* document, plat::Archive& archive) const;
    // The PAPERSIZE body, after its key. A side that is not a finite length above 0 is
    // refused and the side keeps its value; a malformed body raises the archive exception.
    void ReadText(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer);

    char m_name[kPaperNameSize] = {};
    double m_width = 0;
    double m_height = 0;
};

// A named drawing scale. The numerator is signed: -n means 1:n, n means n:1. The factor is
// paper length per real length, so real length = paper length / factor.
class CPaperScaleInfo {
public:
    // "1:1".
    CPaperScaleInfo();
    CPaperScaleInfo(std::string_view name, double numerator);
    // Copies the name and derives the factor again from the numerator.
    CPaperScaleInfo(const CPaperScaleInfo& other);
    CPaperScaleInfo& operator=(const CPaperScaleInfo& other);
    virtual ~CPaperScaleInfo();

    // Sets the numerator; the factor becomes 1/n for -n, n for n, and 1 for a numerator
    // within the tolerance of 0.
    void SetScale(double numerator);
    // "name,numerator". Succeeds with two fields and a finite number; on failure (and for
    // null text) returns false and changes nothing.
    bool Parse(const char* text);
    // Cut at the field's 255 bytes, never inside a double-byte character.
    void SetName(std::string_view name);

    // PAPERSCALE(NAME("name")NUMERATOR(n)) and a line feed.
    void WriteText(CCadDocument* document, plat::Archive& archive) const;
    // The PAPERSCALE body, after its key; SCALE is an older name of NUMERATOR. A numerator
    // of 0 (within the tolerance) is refused and the scale stays as it was; a malformed body
    // raises the archive exception.
    void ReadText(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer);

    char m_name[kPaperNameSize] = {};
    double m_numerator = 1;
    double m_factor = 1;
};

// The predefined paper sizes and scales, in the order of their resource strings.
class CPaperInfoManager {
public:
    // Fills each list from its resource string, only while that list is empty.
    void LoadLists();
    // The same from texts of one record per line.
    void LoadLists(std::string_view sizeLines, std::string_view scaleLines);

    int GetPaperSizeCount() const;
    int GetPaperScaleCount() const;
    // Copies of the entries; an index outside the list gives a default value.
    CPaperSizeInfo GetPaperSize(int index) const;
    CPaperScaleInfo GetPaperScale(int index) const;

    // See FindNearestPaperScale and FindNearestPaperSize.
    int FindNearestScale(double factor, CPaperScaleInfo* out) const;
    int FindNearestSize(double width, double height, CPaperSizeInfo* out, int allowCustom) const;

private:
    std::vector<CPaperSizeInfo> m_sizes;
    std::vector<CPaperScaleInfo> m_scales;
};

// The name of a paper that is not predefined: resource string 236 ("(%gX%g)") with each
// "%g" filled by the next side in the order given ("%%" is a percent sign). CP932.
std::string FormatCustomPaperName(double first, double second);

// The program's one manager.
CPaperInfoManager& GetPaperInfoManager();

// The predefined scale whose factor is nearest to factor (smallest squared difference, the
// earlier entry on a tie), copied into out. 1 when found; 0 when out is null or the list
// is empty, with out untouched.
int FindNearestPaperScale(double factor, CPaperScaleInfo* out);
// The paper for the sides width and height, in either order, copied into out with the long
// side as width; the caller takes the orientation from its own sides (as listed when width
// >= height, else turned). A standard paper whose long and short sides both match within the
// tolerance is taken; otherwise, when allowCustom is not 0, a custom paper named after the sides
// (resource string 236); otherwise the standard paper with the smallest sum of squared
// differences of the sides, the earlier on a tie. 1 when out was filled; 0 with out
// untouched when out is null, a side is not a finite length above 0, or there is no paper.
int FindNearestPaperSize(double width, double height, CPaperSizeInfo* out, int allowCustom);
