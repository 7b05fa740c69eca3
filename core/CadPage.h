#pragma once
// A page of the drawing: an ordered list of sheets and one of layers, with a current sheet
// and a current layer. Every sheet keeps a shape list for every layer, so a shape is located
// by (page, sheet, layer). The page creates and names sheets and layers, inserts and removes
// them keeping the current ones valid, walks them with callbacks, and reads and writes
// itself as the PAGE block of the native file.
//
// Invariants: sheet names are unique within the page and so are layer names (byte-wise,
// case-sensitive); every sheet holds a shape list for every layer; the current sheet and
// layer, when not null, are in the lists.

#include "core/CadLayer.h"
#include "core/CadObject.h"
#include "core/CadShape.h"
#include "core/CadSheet.h"
#include "core/FloatPoint.h"
#include "core/PageMemberIndex.h"
#include "core/PaperInfo.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CShapeLocation;

// Flags of EnumLayers and EnumSheets. Without a direction only the current one is visited
// (with the current-first flag); forward wins over backward.
inline constexpr int ENUM_LAYER_CURRENT_FIRST = 0x1;
inline constexpr int ENUM_LAYER_FORWARD = 0x2;
inline constexpr int ENUM_LAYER_BACKWARD = 0x4;
inline constexpr int ENUM_SHEET_CURRENT_FIRST = 0x100;
inline constexpr int ENUM_SHEET_FORWARD = 0x200;
inline constexpr int ENUM_SHEET_BACKWARD = 0x400;

// Page walks call back with the page, the visited object and the caller's two values; a
// callback answers 0 to stop the walk.
using EnumLayerProc = int (*)(CCadPage* page, CCadLayer* layer, void* a, void* b);
using EnumSheetProc = int (*)(CCadPage* page, CCadSheet* sheet, void* a, void* b);

// Whether a pass over a page's shapes also builds the spatial indexes of its lists.
enum class ListIndexes { Leave, Build };

class CCadPage : public CCadObject {
public:
    using SheetList = CObjPtrList<CObjectPtr<CCadSheet>>;
    using LayerList = CObjPtrList<CObjectPtr<CCadLayer>>;

    CCadPage(std::string name, int flag);
    ~CCadPage() override;

    const char* GetTypeName() const override;
    int GetTypeId() const override;
    // The scale codes for the current sheet (0 without one) and OBJPI_GET_FIRST_SHAPE with
    // data = a sheet of this page and param = a layer of it (null for anything else).
    intptr_t ParametersInfo(int code, void* data, intptr_t param) override;
    int GetDataSize() const override { return 0; }
    void* GetDataPtr() override { return nullptr; }
    // Pages are not made by the factory: null.
    CCadObject* CreateNew(int size, const void* data) const override;
    // Sheets, layers and every shape list copied; the copies of the current sheet and layer
    // are current. The saved-sheet stack is not copied.
    CCadObject* Clone() const override;
    // The PAGE block; the document makes the page current first. The page's current sheet is
    // the same afterwards, also when writing fails.
    void WriteText(CCadDocument* document, plat::Archive& archive) const override;
    // Reads a PAGE body after its key, with the page the document's current page. Sheets and
    // layers keep the names the file gives them; those it leaves unnamed get generated names
    // that it gives no other. Where the file gives one name twice, the later sheet (layer)
    // gets a generated name, and the lexer counts it (CBrivelLex::CountRenamedObjects). The
    // sheet and layer LASTUSED names are current.
    void ReadText(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) override;

    virtual void AttachAllShapes(CCadDocument* document, DocumentAttach action);
    virtual void AttachLayerShapes(CCadDocument* document, CCadLayer* layer, DocumentAttach action);
    virtual void AttachSheetShapes(CCadDocument* document, CCadSheet* sheet, DocumentAttach action);

    // Look-up. Pointers are borrowed.
    CCadSheet* GetFirstSheet() const { return m_sheets.GetHead(); }
    CCadSheet* GetLastSheet() const { return m_sheets.GetTail(); }
    int GetSheetCount() const { return m_sheets.GetCount(); }
    CCadLayer* GetFirstLayer() const { return m_layers.GetHead(); }
    CCadLayer* GetLastLayer() const { return m_layers.GetTail(); }
    int GetLayerCount() const { return m_layers.GetCount(); }
    CCadSheet* FindSheetByName(const std::string& name) const;
    CCadLayer* FindLayerByName(const std::string& name) const;
    bool ContainsSheet(const CCadSheet* sheet) const { return m_sheets.Contains(sheet); }
    bool ContainsLayer(const CCadLayer* layer) const { return m_layers.Contains(layer); }
    // The sheet (layer) of the page at the address a plug-in passed, else null: the handle is
    // compared with the page's own before anything is read through it.
    CCadSheet* FindSheetByHandle(const void* handle) const;
    CCadLayer* FindLayerByHandle(const void* handle) const;
    // The first layer whose list on sheet holds the shape, else null.
    CCadLayer* FindLayerOfShape(const CCadSheet* sheet, const CCadShape* shape) const;
    CCadSheet* GetCurrentSheet() const { return m_currentSheet.Get(); }
    CCadLayer* GetCurrentLayer() const { return m_currentLayer.Get(); }
    // The current sheet's scale; 1:1 without a current sheet.
    CPaperScaleInfo GetPaperScaleInfo() const;
    // The current sheet's SetPaperScale; nothing without a current sheet.
    void SetPaperScaleInfo(const CPaperScaleInfo& scale);

    // 0, changing nothing, for a layer not in the list (null included); else 1.
    int SetCurrentLayer(CCadLayer* layer);
    // Null clears the current sheet (1); a sheet not in the list gives 0.
    int SetCurrentSheet(CCadSheet* sheet);
    // Code that switches the current sheet for a while brackets its work with these.
    void PushCurrentSheet();
    void PopCurrentSheet();

    // "Layer%d" and "sheet%d" with the smallest number from 1 that no layer (sheet) has.
    std::string MakeNewLayerName() const;
    std::string MakeNewSheetName() const;
    // A layer (sheet) tells its page that its name changed from oldName; the page files it
    // under the new one when it is in the page's list.
    void NoteRenamed(CCadLayer& layer, const std::string& oldName);
    void NoteRenamed(CCadSheet& sheet, const std::string& oldName);

    // A new layer (sheet) named name, or the next free name for null; not inserted. Empty
    // when the name exists. A new sheet gets the options' paper scale and sheet flag.
    CObjectPtr<CCadLayer> CreateLayer(const char* name, int flag) const;
    CObjectPtr<CCadSheet> CreateSheet(const char* name) const;
    // Create, then insert; empty when the name exists.
    CObjectPtr<CCadLayer> AddNewLayer(CCadDocument* document, CCadLayer* position, const char* name,
                                      int flag);
    CObjectPtr<CCadSheet> AddNewSheet(CCadDocument* document, CCadSheet* position,
                                      const char* name);
    // Links the layer before position (at the end for null or a position not in the page),
    // makes it current and gives every sheet a list for it; a sheet that kept its list (a
    // layer put back by undo) attaches that list's shapes again. 0, changing nothing, for a
    // null layer, one already in a list, or a name that another layer has.
    int InsertLayer(CCadDocument* document, CCadLayer* position, CCadLayer* layer);
    // Links the sheet before position (as for layers), gives it a list for every layer it
    // lacks and attaches its shapes. The current sheet does not change. 0 as for layers.
    int InsertSheet(CCadDocument* document, CCadSheet* position, CCadSheet* sheet);
    // Unlinks the layer (a current one is followed by the next layer, or the last when it
    // was last) and detaches its shapes; the sheets keep its lists for putting it back.
    // Answers the layer that followed it (null for the last, and null, changing nothing,
    // for a layer not in the page).
    CObjectPtr<CCadLayer> RemoveLayer(CCadDocument* document, CCadLayer* layer);
    CObjectPtr<CCadSheet> RemoveSheet(CCadDocument* document, CCadSheet* sheet);
    // A clone of the layer with a clone of its list on every sheet; not inserted, same name.
    CObjectPtr<CCadLayer> CloneLayer(const CCadLayer* layer);

    // Answer 0 when a callback answered 0, else 1.
    int EnumLayers(int flags, EnumLayerProc callback, void* a, void* b);
    int EnumSheets(int flags, EnumSheetProc callback, void* a, void* b);

    // DoCommand on every shape, sheets first to last, layers first to last, head to tail.
    void CommandAllShapes(CCadDocument* document, int code, intptr_t param);
    // Calls visit (when given) on every shape, sheets first to last, layers first to last,
    // head to tail. With ListIndexes::Build the lists get their spatial indexes on the way
    // (CShapeList::BuildIndexes), each shape filed right after its visit: the drawing of a
    // page just read is about to be searched, and one pass over its shapes does both.
    void VisitAllShapes(CCadDocument* document, const ShapeVisit& visit, ListIndexes indexes) const;
    // Over the current sheet's lists, or over all sheets; all-zero when there is nothing.
    CFloatRect GetBoundingBox(CCadDocument* document, bool currentSheetOnly) const;

    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    int GetFlag() const { return m_flag; }
    void SetFlag(int flag) { m_flag = flag; }

private:
    // The names a file gives the sheets or layers read from it, by object (none for one it
    // leaves unnamed), and the ones the page had before.
    template <class T>
    struct NamesRead;
    using SheetNamesRead = NamesRead<CCadSheet>;
    using LayerNamesRead = NamesRead<CCadLayer>;
    // The current sheet and layer LASTUSED names; no sheet key and an empty sheet key differ.
    struct LastUsedNames {
        std::optional<std::string> sheet;
        std::string layer;
    };

    void WriteLastUsed(plat::Archive& archive) const;
    void WriteSheets(CCadDocument* document, plat::Archive& archive) const;
    void ReadBody(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer,
                  SheetNamesRead& sheetNames, LastUsedNames& lastUsed);
    void MakeLastUsedCurrent(const LastUsedNames& lastUsed, const SheetNamesRead& names);
    void ReadLayers(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer);
    void ReadLayer(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer,
                   LayerNamesRead& names);
    void ReadSheets(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer,
                    SheetNamesRead& names);
    void ReadSheet(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer,
                   SheetNamesRead& names);
    void ReadOlderPaperScale(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer);
    CObjectPtr<CCadSheet> AddSheetForReading(CCadDocument* document);

    std::string m_name;
    int32_t m_flag;
    SheetList m_sheets;
    LayerList m_layers;
    CPageMemberIndex<CCadSheet> m_sheetIndex;
    CPageMemberIndex<CCadLayer> m_layerIndex;
    CObjectPtr<CCadSheet> m_currentSheet;
    CObjectPtr<CCadLayer> m_currentLayer;
    std::vector<CObjectPtr<CCadSheet>> m_savedSheets;
};

// Puts the page's current sheet back when it goes, also by an exception: code that makes
// other sheets current for a while (to write, draw or export them) holds one meanwhile. The
// sheet comes back as the page's own, without a word to the views, which were never told of
// the others.
class CurrentSheetRestorer {
public:
    explicit CurrentSheetRestorer(CCadPage& page) : m_page(page) { m_page.PushCurrentSheet(); }
    ~CurrentSheetRestorer() { m_page.PopCurrentSheet(); }
    CurrentSheetRestorer(const CurrentSheetRestorer&) = delete;
    CurrentSheetRestorer& operator=(const CurrentSheetRestorer&) = delete;

private:
    CCadPage& m_page;
};

// 1 when the sheet's list for the layer holds the shape.
int IsShapeInSheetLayer(const CCadSheet* sheet, const CCadLayer* layer, const CCadShape* shape);
// The same for a location's sheet, layer and shape; 0 for a location without a shape.
int IsShapeLocationValid(const CShapeLocation& location);
// Whether a sheet of the page other than the one given is named name (byte-wise): sheet
// names are unique within a page.
bool IsNameOfAnotherSheet(const CCadPage& page, const CCadSheet& sheet, const std::string& name);
