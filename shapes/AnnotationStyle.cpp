/*
 * Writes, reads and compares the styles of labels and balloons, in drawing files and in the
 * profile. One template serves both; kHasTextGap decides at compile time whether the gap takes
 * part, so the balloon's data needs no such field. Font and arrowhead go through helpers, and
 * loading fills m_data in place.
 */
#include "shapes/AnnotationStyle.h"

#include "platform/Profile.h"
#include "shapes/ArrowStyle.h"
#include "shapes/BalloonStyle.h"
#include "shapes/LabelStyle.h"
#include "shapes/ShapeArchiveHelpers.h"
#include "shapes/StyleFields.h"

#include <string>

namespace {

constexpr const char* kKeyGaps = "Gaps";
constexpr const char* kEntryArrow = "Arrow";

} // namespace

template <class Style, class Data, int TypeId>
void CAnnotationStyleKind<Style, Data, TypeId>::WriteText(CCadDocument* document,
                                                          plat::Archive& archive) const {
    const Data& data = this->m_data;
    if constexpr (kHasTextGap)
        WritePaperLength(document, archive, "TEXTGAP", data.textGap);
    WriteFontKeys(document, archive, data);
    WriteKeyIdSize(archive, "ARROW", data.arrowKind, data.arrowSize);
}

// Each field is stored as its key arrives, and a key absent from the block leaves its field as it
// was before the read. The font keys are tried last, so a key they do not take is the one reported
// as malformed.
template <class Style, class Data, int TypeId>
void CAnnotationStyleKind<Style, Data, TypeId>::ReadText(CCadDocument* document,
                                                         plat::Archive& archive,
                                                         CBrivelLex& lexer) {
    Data& data = this->m_data;
    ReadBlock(archive, lexer, [&](const std::string& key) {
        if (key == "ARROW") {
            const StyleArrowhead head = ReadStyleArrowhead(archive, lexer, data.arrowKind);
            data.arrowKind = head.kind;
            data.arrowSize = head.size;
            return true;
        }
        if constexpr (kHasTextGap) {
            if (key == "TEXTGAP") {
                data.textGap = ReadPaperLength(document, archive, lexer);
                return true;
            }
        }
        if (!ReadFontKey(key, data, document, archive, lexer))
            lexer.ThrowMalformed();
        return true;
    });
}

// Kinds must match exactly, while sizes and gaps pass through FloatEq. The same object is equal to
// itself without any look at its fields.
template <class Style, class Data, int TypeId>
int CAnnotationStyleKind<Style, Data, TypeId>::IsEqual(CCadObject* other) const {
    if (other == this)
        return 1;
    const auto* style = SameStyleClass(static_cast<const Style&>(*this), other);
    if (!style)
        return 0;
    const Data& a = this->m_data;
    const Data& b = style->GetValues();
    bool equal =
        a.arrowKind == b.arrowKind && FloatEq(a.arrowSize, b.arrowSize) && FontFieldsEqual(a, b);
    if constexpr (kHasTextGap)
        equal = equal && FloatEq(a.textGap, b.textGap);
    return equal ? 1 : 0;
}

template <class Style, class Data, int TypeId>
void CAnnotationStyleKind<Style, Data, TypeId>::SaveProfile(std::string_view section) const {
    const Data& data = this->m_data;
    if constexpr (kHasTextGap)
        WriteProfileDouble(section, kKeyGaps, data.textGap);
    SaveFontProfile(section, data);
    SaveArrowProfile(section, kEntryArrow, data.arrowKind, data.arrowSize);
}

// Unlike ReadText, this does not keep present values for missing entries: the gap falls back to 0
// and the arrowhead to the fixed default kind, whatever the style held before.
template <class Style, class Data, int TypeId>
void CAnnotationStyleKind<Style, Data, TypeId>::LoadProfile(std::string_view section) {
    Data& data = this->m_data;
    if constexpr (kHasTextGap)
        data.textGap = GetProfileDouble(section, kKeyGaps, 0);
    LoadFontProfile(section, data);
    const StyleArrowhead head =
        LoadStyleArrowProfile(section, kEntryArrow, kAnnotationProfileArrowKind);
    data.arrowKind = head.kind;
    data.arrowSize = head.size;
}

// The member bodies exist only in this source file, so each style class built on the template
// needs its instantiation here to link.
template class CAnnotationStyleKind<CLabelStyle, LabelStyleData, kTypeLabelStyle>;
template class CAnnotationStyleKind<CBalloonStyle, BalloonStyleData, kTypeBalloonStyle>;
