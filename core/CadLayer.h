#pragma once
// A layer: a named category of shapes that spans every sheet of a page. The layer holds no
// shapes itself; each sheet keeps one shape list per layer, and the page keeps the ordered
// list of its layers. A layer carries its name (unique within its page, compared byte by
// byte), a flag word and a saved line colour and style that can be put back into the
// current attributes when the layer becomes current.

#include "core/CadObject.h"
#include "core/ObjectManager.h"

#include <cstdint>
#include <functional>
#include <string>

class CCadPage;

// Layer flag bits (LAYER_SHOW, LAYER_PRINT, LAYER_SELECT) are the plug-in contract's; other
// bits are carried unchanged and have no effect.
inline constexpr int kDefaultLayerFlag = LAYER_SHOW | LAYER_PRINT | LAYER_SELECT;

// The tools' current-attribute store, which the object model cannot call directly: the
// tools install it at start-up. Each function follows the store's rule: 1 when the index is
// one the store keeps (and, for set, the value was taken), else 0.
struct CCurrentAttributeAccess {
    int (*get)(int index, PropValue* out) = nullptr;
    int (*set)(int index, const PropValue& value) = nullptr;
};
// Installs the store; an access with null functions removes it.
void SetCurrentAttributeAccess(const CCurrentAttributeAccess& access);
// The access installed; null functions while none is.
const CCurrentAttributeAccess& GetCurrentAttributeAccess();

class CCadLayer : public CCadObject, public CObjListLink<CCadLayer> {
public:
    // Empty name, no page, flag 7, saved colour and style 0.
    CCadLayer() = default;
    explicit CCadLayer(std::string name);
    ~CCadLayer() override;

    const char* GetTypeName() const override;
    int GetTypeId() const override;
    // OBJPI_NEXT_LAYER and OBJPI_PREV_LAYER answer borrowed neighbours, null for a layer in
    // no page list. OBJPI_GET_LAYER_NAME answers the name's length + 1; with a buffer (data)
    // of param bytes it copies what fits of the name, never more than param - 1 bytes and
    // never half a double-byte character, and terminates it.
    intptr_t ParametersInfo(int code, void* data, intptr_t param) override;
    // Only PROP_LAYER_NAME, a string; the name is borrowed. Setting it checks no uniqueness.
    int GetProperty(int id, PropValue* out) const override;
    int SetProperty(int id, const PropValue* value) override;
    // LAYER(NAME("name")FLAG(n)) and a line feed; the saved attributes are not written.
    void WriteText(CCadDocument* document, plat::Archive& archive) const override;
    // Reads a LAYER body after its key: NAME and FLAG, and SHAPES of older files, which go to
    // this layer's list on the page's current sheet (a 1:1 sheet is made when the page has
    // none). A layer in no page skips SHAPES. Other keys are skipped; malformed input raises
    // plat::ArchiveException kMalformed and keeps what was read.
    void ReadText(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) override;
    // Reads a LAYER body as ReadText does, but hands the NAME it gives to takeName, as soon as
    // it is read, instead of taking it: the page names the layers of a file once it has read
    // them all.
    void ReadBody(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer,
                  const std::function<void(std::string name)>& takeName);
    int GetDataSize() const override { return 0; }
    void* GetDataPtr() override { return nullptr; }
    CCadObject* CreateNew(int size, const void* data) const override;
    // The same name, flag and saved attributes; no links, no page, no shapes.
    CCadObject* Clone() const override;

    const std::string& GetName() const { return m_name; }
    // The page the layer is in files it under its new name.
    void SetName(std::string name);
    int GetFlag() const { return m_flag; }
    void SetFlag(int flag) { m_flag = flag; }
    // The owning page, not counted; null until the layer is first inserted into a page.
    CCadPage* GetPage() const { return m_page; }
    void SetPage(CCadPage* page) { m_page = page; }
    int GetSavedColor() const { return m_savedColor; }
    void SetSavedColor(int color) { m_savedColor = color; }
    int GetSavedStyle() const { return m_savedStyle; }
    void SetSavedStyle(int style) { m_savedStyle = style; }

    // Keeps the current line colour and style (attributes 2 and 1) of the attribute store, or
    // puts them back there. Answer 0, changing nothing, while no store is installed.
    int SaveAttributes();
    int RestoreAttributes() const;

private:
    void ReadOlderShapes(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer);

    std::string m_name;
    CCadPage* m_page = nullptr;
    int32_t m_flag = kDefaultLayerFlag;
    int32_t m_savedColor = 0;
    int32_t m_savedStyle = 0;
};

// The prototype maker of the layer, for the factory's registration.
CCadObject* MakeLayerPrototype();
inline constexpr CPrototypeMaker kLayerPrototypeMaker{kTypeLayer, &MakeLayerPrototype};

// The name copy of the plug-in queries: copies what fits of name into a buffer of size
// bytes (nothing for a null buffer or a size below 1), never more than size - 1 bytes and
// never half a double-byte character, and terminates it. Answers the name's length + 1.
intptr_t CopyNameToBuffer(const std::string& name, void* buffer, intptr_t size);
