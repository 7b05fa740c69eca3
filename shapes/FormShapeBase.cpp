/*
 * Holds the text and attributes a dimension's members are generated from, and supplies the steps a
 * generation uses: making lines, choosing and placing the text, and handing on the line
 * attributes. Setters drop the generated members before they store a new value, so the next
 * generation starts from current data. Two flags decide whether that generation shows the stored
 * text or a freshly formatted value; the stored text is therefore both an input and a result.
 */
#include "shapes/FormShapeBase.h"

#include "core/ObjectCopy.h"
#include "core/ObjectManager.h"
#include "core/TextArchive.h"
#include "core/ToolServices.h"
#include "platform/LogFont.h"
#include "shapes/LineShape.h"
#include "shapes/SizeFormat.h"
#include "shapes/TextShape.h"

#include <cmath>
#include <utility>

// Virtual calls made during construction resolve to this class, so SetTextStyle and the
// ClearChildren inside it never reach an override in a subclass that is not built yet.
CFormShapeBase::CFormShapeBase() {
    SetTextStyle(0);
}

CFormShapeBase::~CFormShapeBase() = default;

intptr_t CFormShapeBase::ParametersInfo(int code, void* data, intptr_t param) {
    if (code == OBJPI_GET_DISPLAY_TEXT) {
        const CObjectPtr<CShapeArray> members = GetChildArray();
        for (int index = 0; index < members->GetCount(); ++index) {
            CCadShape* member = nullptr;
            if (members->GetAt(index, member) && member && member->GetTypeId() == kTypeText)
                return member->ParametersInfo(code, data, param);
        }
        return 0;
    }
    if (code == OBJPI_USE_OWN_TEXT) {
        // Members that already exist stay as they are; the flag takes effect when the text is next
        // generated.
        SetKeepStoredText();
        return 1;
    }
    // The members are generated and thrown away with every change: one added from outside
    // would be lost, so a dimension takes none.
    if (code == OBJPI_GROUP_ADD)
        return 0;
    return CGroupShape::ParametersInfo(code, data, param);
}

int CFormShapeBase::SetData(int size, const void* data) {
    // The members were built from the old block. Dropping them also lowers the keep-until-changed
    // flag, so a clone measures again after new data.
    ClearChildren();
    return CCadShape::SetData(size, data);
}

int CFormShapeBase::GetLineStyle(int& style) const {
    // Naming CCadShape passes over the group and face-filled layers, so the answer does not depend
    // on members that may not be generated yet.
    return CCadShape::GetLineStyle(style);
}

int CFormShapeBase::GetLineWidth(double& width) const {
    return CCadShape::GetLineWidth(width);
}

void CFormShapeBase::WriteExtra(CCadDocument* document, plat::Archive& archive) const {
    WriteTextBlock(document, archive);
}

int CFormShapeBase::ReadExtra(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    return ReadTextBlock(document, archive, lexer);
}

int CFormShapeBase::GetTextStyle(int& style) const {
    style = m_textStyle;
    return 1;
}

int CFormShapeBase::SetTextStyle(int style) {
    ClearChildren();
    m_textStyle = style;
    InvalidateCache();
    return 1;
}

int CFormShapeBase::IsSnapCacheDirty() const {
    return 0;
}

int CFormShapeBase::GetLineColor(int& color) const {
    return CCadShape::GetLineColor(color);
}

int CFormShapeBase::SetLineColor(int color) {
    ClearChildren();
    return CCadShape::SetLineColor(color);
}

int CFormShapeBase::SetLineStyle(int style) {
    ClearChildren();
    return CCadShape::SetLineStyle(style);
}

int CFormShapeBase::SetLineWidth(double width) {
    ClearChildren();
    return CCadShape::SetLineWidth(width);
}

int CFormShapeBase::SetFaceColor(CFaceColor* faceColor) {
    ClearChildren();
    // The base's answer is not passed on; this setter answers 1 in every case, also for a null
    // face colour.
    CFaceFilledShape::SetFaceColor(faceColor);
    InvalidateCache();
    return 1;
}

int CFormShapeBase::GetTextColor(int& color) const {
    color = m_textColor;
    return 1;
}

int CFormShapeBase::SetTextColor(int color) {
    ClearChildren();
    m_textColor = color;
    InvalidateCache();
    return 1;
}

int CFormShapeBase::GetText(std::string& text) const {
    text = m_text;
    return static_cast<int>(m_text.size());
}

// An empty string is accepted and answers 0 as its length, the same number that refuses null.
int CFormShapeBase::SetText(const char* text) {
    if (!text)
        return 0;
    ClearChildren();
    m_text = text;
    InvalidateCache();
    return static_cast<int>(m_text.size());
}

void CFormShapeBase::ClearChildren() {
    // Only the clone's flag is lowered. m_keepStoredText stays raised, so a request to keep the
    // text outlives an attribute change made before the next generation.
    m_keepStoredTextUntilChanged = false;
    CGroupShape::ClearChildren();
}

double CFormShapeBase::FindSnapPoint(CViewProxy& proxy, CSnapPoint& best, const CFloatPoint& from,
                                     const CFloatRect& searchRect, uint32_t kindMask,
                                     double bestDistance) {
    return CCadShape::FindSnapPoint(proxy, best, from, searchRect, kindMask, bestDistance);
}

int CFormShapeBase::ExplodeDimension(CCadDocument* document, CShapeArray& target, int flags,
                                     int keepBit) {
    // Tested before BuildChildren, so a dimension kept whole is cloned without generating its
    // members. With keepBit 0x4, flags of 0x6 take this branch and flags of 0x2 do not.
    if (flags & keepBit) {
        const CObjectPtr<CCadShape> clone = CopyOf<CCadShape>(*this);
        target.Add(clone.Get());
        return 1;
    }
    BuildChildren(document);
    return CGroupShape::Explode(document, target, flags);
}

// The flags work once. With "12" stored, m_keepStoredText raised and a value that formats as "15",
// the first call answers "12" and lowers the flag; the second answers "15" and overwrites the
// stored "12". With ownText set the stored text is never overwritten, but the flags are lowered
// all the same.
std::string CFormShapeBase::TakeDisplayedText(bool ownText, const CFormatStyle* format,
                                              double value) {
    if (ownText || m_keepStoredText || m_keepStoredTextUntilChanged) {
        m_keepStoredText = 0;
        m_keepStoredTextUntilChanged = false;
        return m_text;
    }
    m_text = format ? format->Format(value) : std::string();
    return m_text;
}

void CFormShapeBase::ApplyLineAttributes(CCadShape& member) const {
    member.CopyLineAttributes(*this);
}

void CFormShapeBase::CopyFormAttributesInto(CFormShapeBase& copy) const {
    copy.m_textStyle = m_textStyle;
    copy.m_textColor = m_textColor;
    copy.m_text = m_text;
    copy.CopyLineAttributes(*this);
    copy.CopyFaceAttributes(*this);
    // Must come before the flag is set below, because ClearChildren lowers it; in the other order
    // the copy would measure anew instead of showing its original's text.
    copy.ClearChildren();
    copy.m_keepStoredText = m_keepStoredText;
    // Generated members show the stored text, whether measured into it or kept.
    copy.m_keepStoredTextUntilChanged = GetChildArray()->GetCount() > 0;
}

// Call this after the last member is added: a member added later would keep its own line
// attributes. Empty slots are skipped.
void CFormShapeBase::FinishMembers() {
    const CObjectPtr<CShapeArray> members = GetChildArray();
    for (int index = 0; index < members->GetCount(); ++index) {
        CCadShape* member = nullptr;
        if (members->GetAt(index, member) && member)
            ApplyLineAttributes(*member);
    }
    InvalidateCache();
}

CObjectPtr<CTextShape> CFormShapeBase::MakeTextMember(CCadDocument* document,
                                                      const DimensionTextSource& source,
                                                      bool ownText, const CFormatStyle* format,
                                                      double value, DimensionTextLayout& layout) {
    // Without a style TakeDisplayedText is not called, so both flags stay raised and the stored
    // text is unchanged for a later generation that has one.
    const std::string shown =
        source.hasStyle ? TakeDisplayedText(ownText, format, value) : std::string();
    // Overwrites whatever bases the caller put in layout, unlike MakeStoredTextMember, which
    // relies on the caller having set them.
    layout.horzBase = kTextHorzBaseCentre;
    layout.vertBase = kTextVertBaseBottom;
    return PlaceTextMember(document, source, shown, layout);
}

CObjectPtr<CTextShape> CFormShapeBase::MakeStoredTextMember(CCadDocument* document,
                                                            const DimensionTextSource& source,
                                                            DimensionTextLayout& layout) {
    return PlaceTextMember(document, source, m_text, layout);
}

CObjectPtr<CTextShape> CFormShapeBase::PlaceTextMember(CCadDocument* document,
                                                       const DimensionTextSource& source,
                                                       const std::string& shown,
                                                       DimensionTextLayout& layout) {
    const CObjectPtr<CTextShape> text(new CTextShape);
    if (source.hasStyle) {
        // fontName is a view and promises no closing zero, so a string is built to supply one.
        text->SetFontName(std::string(source.fontName).c_str());
        text->SetFontHeight(source.fontHeight);
        text->SetFontWidthScale(source.fontWidthScale);
        text->SetTextColor(m_textColor);
        text->SetText(shown.c_str());
    }
    text->CopyFaceAttributes(*this);
    text->SetTextStyle(m_textStyle);
    text->SetHorzBase(layout.horzBase);
    text->SetVertBase(layout.vertBase);
    text->SetTextPoint(layout.anchor);
    text->SetTextAngle(layout.angle);
    // Runs once the text, font and bases are set and before the box is measured, so the size in
    // layout belongs to the refreshed text.
    text->DoCommand(document, kCommandRefreshDisplayText, 0);

    plat::LOGFONT font;
    TextBox box;
    // When the box cannot be measured the size falls back to a default point, and the member is
    // still returned. The font is filled for the call and not used afterwards.
    layout.size = text->GetTextBox(document, font, box) ? box.size : CFloatPoint();
    layout.zero = 0;
    return text;
}

CCadObject* CFormShapeBase::CurrentAttribute(int index) {
    PropValue value;
    // An attribute that cannot be read and one that holds no object both give null, which
    // CurrentAttributeObject passes through its cast as null.
    if (!GetToolCurrentAttribute(index, &value) || value.kind != PROP_TYPE_OBJECT)
        return nullptr;
    return value.GetObject();
}

// The line has no dimension attributes yet; it gets them from FinishMembers once it is among the
// members.
CObjectPtr<CLineShape> CFormShapeBase::MakeMemberLine(const CFloatPoint& start,
                                                      const CFloatPoint& end) {
    CObjectPtr<CLineShape> line(new CLineShape);
    line->SetPoint(0, start);
    line->SetPoint(1, end);
    return line;
}

void CFormShapeBase::SetStartArrow(CCadShape& member, int kind, double size) {
    member.SetStartArrowType(kind);
    member.SetStartArrowSize(size);
}

void CFormShapeBase::SetEndArrow(CCadShape& member, int kind, double size) {
    member.SetEndArrowType(kind);
    member.SetEndArrowSize(size);
}

void CFormShapeBase::WriteStyleBlocks(CCadDocument* document, plat::Archive& archive,
                                      const char* styleKey, const CCadObject* style,
                                      const CCadObject* format) {
    // The order of this array is the order in the file: the style block, then FORMATSTYLE.
    const std::pair<const char*, const CCadObject*> blocks[] = {{styleKey, style},
                                                                {"FORMATSTYLE", format}};
    for (const auto& [key, object] : blocks) {
        if (!object)
            continue;
        // A nested block whose body is the object's own text.
        WriteBlockBegin(archive, key, LineEnd::None);
        object->WriteText(document, archive);
        WriteBlockEnd(archive, LineEnd::None);
    }
}

int CFormShapeBase::GetStyleProperty(int id, PropValue* out, int styleId, CCadObject* style,
                                     int formatId, CCadObject* format) const {
    // The shape base is asked first, so an id it answers never reaches the style or the format.
    if (CCadShape::GetProperty(id, out))
        return 1;
    // The overload without a format passes styleId and the style twice, so only that one id gets
    // through here. A matching id answers 1 even when its object is null.
    if (!out || (id != styleId && id != formatId))
        return 0;
    *out = PropValue::FromObject(id == styleId ? style : format);
    return 1;
}
