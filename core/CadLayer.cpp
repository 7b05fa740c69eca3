/*
 * Implements the drawing layer: a named object with a flag word and a remembered line colour and
 * line style. Reading a file enters at ReadText, which passes ReadBody a callback that routes the
 * name through SetName, so the owning page hears of the change. Shapes found inside a layer block
 * go to a shape list of the page's current sheet, not into the layer. Saving and restoring
 * attributes goes through one pair of accessors shared by all layers, which must be installed
 * first.
 */
#include "core/CadLayer.h"

#include "core/CadDocument.h"
#include "core/CadPage.h"
#include "core/CadShape.h"
#include "core/ShapeList.h"
#include "core/TextArchive.h"
#include "platform/TextCodec.h"

#include <cstring>
#include <utility>

namespace {

CCurrentAttributeAccess g_attributeAccess;

} // namespace

void SetCurrentAttributeAccess(const CCurrentAttributeAccess& access) {
    g_attributeAccess = access;
}

const CCurrentAttributeAccess& GetCurrentAttributeAccess() {
    return g_attributeAccess;
}

// Answers the bytes the whole name needs with its terminator, even when less or nothing was
// copied, so a caller can ask for the size with a null buffer. For "Wall" and size 3, at most 2
// bytes and a zero are written and the answer is 5. The cut falls between characters, never inside
// a multibyte one.
intptr_t CopyNameToBuffer(const std::string& name, void* buffer, intptr_t size) {
    if (buffer && size > 0) {
        const size_t length = plat::WholeCharacterPrefixLength(name, static_cast<size_t>(size - 1));
        auto* target = static_cast<char*>(buffer);
        std::memcpy(target, name.data(), length);
        target[length] = '\0';
    }
    return static_cast<intptr_t>(name.size()) + 1;
}

CCadLayer::CCadLayer(std::string name) : m_name(std::move(name)) {}

CCadLayer::~CCadLayer() = default;

const char* CCadLayer::GetTypeName() const {
    return TypeNameOf(kTypeLayer);
}

int CCadLayer::GetTypeId() const {
    return kTypeLayer;
}

intptr_t CCadLayer::ParametersInfo(int code, void* data, intptr_t param) {
    switch (code) {
    case OBJPI_NEXT_LAYER:
        return IsInList() ? ObjectResult(GetNext()) : 0;
    case OBJPI_PREV_LAYER:
        return IsInList() ? ObjectResult(GetPrev()) : 0;
    case OBJPI_GET_LAYER_NAME:
        return CopyNameToBuffer(m_name, data, param);
    case OBJPI_GET_LAYER_FLAGS:
        return m_flag;
    default:
        return CCadObject::ParametersInfo(code, data, param);
    }
}

int CCadLayer::GetProperty(int id, PropValue* out) const {
    if (id != PROP_LAYER_NAME || !out)
        return 0;
    *out = PropValue::FromString(m_name.c_str());
    return 1;
}

int CCadLayer::SetProperty(int id, const PropValue* value) {
    if (id != PROP_LAYER_NAME || !value || value->kind != PROP_TYPE_STRING || !value->GetString())
        return 0;
    SetName(value->GetString());
    return 1;
}

// Writes no SHAPES block, although ReadBody still accepts one.
void CCadLayer::WriteText(CCadDocument* document, plat::Archive& archive) const {
    WriteBlockBegin(archive, "LAYER", LineEnd::None);
    WriteKeyString(archive, "NAME", m_name);
    WriteKeyInt(archive, "FLAG", m_flag);
    WriteBlockEnd(archive, LineEnd::Lf);
}

void CCadLayer::ReadText(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    ReadBody(document, archive, lexer, [this](std::string name) { SetName(std::move(name)); });
}

void CCadLayer::ReadBody(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer,
                         const std::function<void(std::string name)>& takeName) {
    ReadBlock(archive, lexer, [&](const std::string& key) {
        if (key == "NAME")
            takeName(ReadString(archive, lexer));
        else if (key == "FLAG")
            m_flag = ReadInt(archive, lexer);
        else if (key == "SHAPES")
            ReadOlderShapes(document, archive, lexer);
        else
            return false;
        return true;
    });
}

// Older files keep a page's shapes in its layers. A file may list them before any sheet
// exists; the shapes then get a 1:1 sheet of their own rather than being lost.
void CCadLayer::ReadOlderShapes(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    // Without a page there is no sheet to hold the shapes, but the block must still be consumed so
    // that reading goes on after it.
    if (!m_page) {
        SkipBlock(archive, lexer);
        return;
    }
    CObjectPtr<CCadSheet> sheet(m_page->GetCurrentSheet());
    if (!sheet) {
        sheet = m_page->AddNewSheet(document, nullptr, nullptr);
        sheet->SetPaperScale(CPaperScaleInfo());
        // Made current so that the next layer with shapes finds this sheet instead of adding
        // another.
        m_page->SetCurrentSheet(sheet.Get());
    }
    CObjectPtr<CShapeList> list = sheet->GetShapeList(this);
    if (!list)
        list = sheet->CreateShapeList(this);
    ReadShapes(document, archive, lexer, *list);
}

void CCadLayer::SetName(std::string name) {
    // The new name is in place before the page is told, so the page sees it on the layer and gets
    // the old one separately.
    const std::string oldName = std::exchange(m_name, std::move(name));
    if (m_page)
        m_page->NoteRenamed(*this, oldName);
}

CCadObject* CCadLayer::CreateNew(int size, const void* data) const {
    return new CCadLayer;
}

CCadObject* CCadLayer::Clone() const {
    // The page is not carried over, and the name goes in through the constructor, so copying
    // notifies no page.
    auto* copy = new CCadLayer(m_name);
    copy->m_flag = m_flag;
    copy->m_savedColor = m_savedColor;
    copy->m_savedStyle = m_savedStyle;
    return copy;
}

int CCadLayer::SaveAttributes() {
    if (!g_attributeAccess.get)
        return 0;
    PropValue value;
    // The kind is tested only after a successful get. An attribute that is unavailable or not an
    // integer keeps its earlier saved value, and the answer is still 1.
    if (g_attributeAccess.get(PROP_LINE_COLOR, &value) && value.kind == PROP_TYPE_INT)
        m_savedColor = value.GetInt();
    if (g_attributeAccess.get(PROP_LINE_STYLE, &value) && value.kind == PROP_TYPE_INT)
        m_savedStyle = value.GetInt();
    return 1;
}

int CCadLayer::RestoreAttributes() const {
    if (!g_attributeAccess.set)
        return 0;
    g_attributeAccess.set(PROP_LINE_COLOR, PropValue::FromInt(m_savedColor));
    g_attributeAccess.set(PROP_LINE_STYLE, PropValue::FromInt(m_savedStyle));
    return 1;
}

CCadObject* MakeLayerPrototype() {
    return new CCadLayer;
}
