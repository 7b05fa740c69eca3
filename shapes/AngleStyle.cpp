/*
 * Does an angle style's file, profile and comparison work through a temporary linear style built
 * from its own fields. Calls that only read the fields drop the temporary afterwards; the two that
 * load copy its values back into m_data, without which nothing read would stay.
 */
#include "shapes/AngleStyle.h"

#include <typeinfo>

CObjectPtr<CSizeStyle> CAngleStyle::AsSizeStyle() const {
    return CObjectPtr<CSizeStyle>(new CSizeStyle(m_data));
}

void CAngleStyle::WriteText(CCadDocument* document, plat::Archive& archive) const {
    AsSizeStyle()->WriteText(document, archive);
}

void CAngleStyle::ReadText(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    const CObjectPtr<CSizeStyle> style = AsSizeStyle();
    style->ReadText(document, archive, lexer);
    m_data = style->GetValues();
}

int CAngleStyle::IsEqual(CCadObject* other) const {
    if (other == this)
        return 1;
    // The exact type is checked first, because the cast below is valid only for an angle style.
    if (!other || typeid(*other) != typeid(*this))
        return 0;
    const CObjectPtr<CSizeStyle> theirs = static_cast<const CAngleStyle*>(other)->AsSizeStyle();
    return AsSizeStyle()->IsEqual(theirs.Get());
}

void CAngleStyle::SaveProfile(std::string_view section) const {
    AsSizeStyle()->SaveProfile(section);
}

void CAngleStyle::LoadProfile(std::string_view section) {
    const CObjectPtr<CSizeStyle> style = AsSizeStyle();
    style->LoadProfile(section);
    m_data = style->GetValues();
}
