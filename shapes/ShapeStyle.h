#pragma once
// Reusable drawing styles and their registries. A style (line type, arrowhead kind, hatching
// pattern, mark kind, dimension style...) is a reference-counted object with a name that can
// draw a sample of itself. The styles a user picks from a fixed list live in a registry, one
// global instance per kind; the registry fills the owner-drawn style menus and combo boxes.

#include "core/CadObject.h"
#include "platform/DcTypes.h"

#include <QPointer>

#include <string>
#include <vector>

class CCadDocument;
class CShapeStyleCombo;
class CShapeStyleMenu;
namespace plat {
class Dc;
}

class CShapeStyle : public CCadObject {
public:
    CShapeStyle() = default;
    // The name is CP932 text, as the drawing stores it.
    explicit CShapeStyle(std::string name);

    // Attribute 35 (style name): a string value that points into this style's own name.
    int GetProperty(int id, PropValue* out) const override;

    // Draws a sample of the style into a device rectangle with the pen selected in dc.
    virtual void DrawSample(plat::Dc& dc, const plat::PixelRect& rect) const = 0;
    // The name's characters, owned by this style; answers 1.
    virtual int GetName(const char** out) const;
    // The name by which registries find the style; a kind may answer a fixed keyword.
    virtual const char* GetStyleName() const;
    // Hooks for the style copies the current tool and the select tool keep.
    virtual void OnToolCopy(CCadDocument* document);
    virtual void OnSelectionCopy(CCadDocument* document);

protected:
    std::string m_name;
};

// A registry of styles in a fixed order; an entry may be empty. Each kind of style has one
// global registry that lives for the whole run, so combos and menus may keep a plain pointer
// to it.
class CShapeStyleManager {
public:
    CShapeStyleManager();
    virtual ~CShapeStyleManager();
    CShapeStyleManager(const CShapeStyleManager&) = delete;
    CShapeStyleManager& operator=(const CShapeStyleManager&) = delete;

    // Appends one owner-drawn item per entry, with command ids from firstId up to lastId
    // (entries beyond lastId get no item), and makes the menu draw this registry's samples.
    // Nothing for a null menu.
    virtual void AppendToMenu(CShapeStyleMenu* menu, int firstId, int lastId);
    // Remembers the combo and, when it is not null, fills it with this registry's entries
    // for the given attribute index (-1: no drawing attribute).
    virtual void AttachCombo(CShapeStyleCombo* combo, int attributeIndex);

    int GetCount() const;
    // A new reference to entry index; empty for an index outside the entries.
    CObjectPtr<CShapeStyle> GetStyle(int index) const;
    // Entry index without a new reference, for drawing, which may run on several threads
    // and so must not count references; null outside the entries.
    const CShapeStyle* StyleAt(int index) const;
    // 1 and out set to entry index; 0 with out unchanged for an index outside the entries.
    int GetAt(int index, CObjectPtr<CShapeStyle>& out) const;
    // The first entry that is not empty and whose GetStyleName equals name byte for byte:
    // 1 and out set, else 0 with out unchanged. A null name finds nothing.
    int FindByName(const char* name, CObjectPtr<CShapeStyle>& out) const;
    // The combo last attached; null when none was or it is gone.
    CShapeStyleCombo* GetCombo() const;

protected:
    // Appends an entry; null appends an empty entry. The registry takes a reference.
    void AddStyle(CShapeStyle* style);

private:
    std::vector<CObjectPtr<CShapeStyle>> m_styles;
    QPointer<CShapeStyleCombo> m_combo;
};

// Draws entry index of a registry for a combo or menu item into sampleRect, with a solid
// one-pixel pen, grey for a disabled item and black otherwise: an empty entry as a
// horizontal line through the middle, any other entry as its sample. An index outside the
// entries draws nothing. The pen selected before is restored.
void DrawStyleEntry(plat::Dc& dc, const CShapeStyleManager& manager, int index,
                    const plat::PixelRect& sampleRect, bool disabled);
