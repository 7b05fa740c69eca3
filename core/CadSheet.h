#pragma once
// A sheet: a transparent drawing plane of a page with its own drawing scale. All sheets of a
// page share the page's layers, and a sheet keeps one shape list for every layer. Shapes on
// a sheet are in paper millimetres; the scale turns them into real lengths, and changing it
// rescales the shapes so that their real size stays the same.

#include "core/CadObject.h"
#include "core/CadShape.h"
#include "core/FloatPoint.h"
#include "core/PaperInfo.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

class CCadLayer;
class CCadPage;
class CShapeList;

// The sheet's shapes are snap targets also while another sheet of the page is current.
inline constexpr int SHEET_SNAP = 0x100;
inline constexpr int kDefaultSheetFlag = 0x300;

class CCadSheet : public CCadObject, public CObjListLink<CCadSheet> {
public:
    // Empty name, flag 0x300, scale 1:1, no lists, no page.
    CCadSheet();
    CCadSheet(std::string name, const CPaperScaleInfo& scale, int flag);
    ~CCadSheet() override;

    // The scale codes, OBJPI_GET_SHEET_NAME (as the layer's name query) and
    // OBJPI_GET_FIRST_SHAPE (data = a layer of the page; null for any other). Null records
    // answer 0. OBJPI_SET_SCALE refuses a factor that is not finite and above 0.
    intptr_t ParametersInfo(int code, void* data, intptr_t param) override;
    // SHEET( LF, NAME CR LF unless empty, PAPERSCALE, FLAG CR LF, the LAYERS block with the
    // shapes of every page layer whose list is not empty, ) LF. Nothing without a page.
    void WriteText(CCadDocument* document, plat::Archive& archive) const override;
    // Reads a SHEET body after its key, with the sheet in its page and current. A NAME that
    // another sheet of the page has is not taken, so sheet names stay unique. A LAYERS entry
    // naming a layer the page lacks makes that layer (flags 7) so its shapes are kept; a
    // second entry for the same layer appends its shapes.
    void ReadText(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) override;
    // Reads a SHEET body as ReadText does, but hands the NAME it gives to takeName, as soon as
    // it is read, instead of taking it: the page names the sheets of a file once it has read
    // them all.
    void ReadBody(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer,
                  const std::function<void(std::string name)>& takeName);
    int GetDataSize() const override { return 0; }
    void* GetDataPtr() override { return nullptr; }
    CCadObject* CreateNew(int size, const void* data) const override;
    // The same name, scale and flag; in a page, the same page pointer (not inserted) and a
    // clone of the list of every page layer.
    CCadObject* Clone() const override;

    // Attaches (or detaches) the shapes of the lists of every page layer; nothing without a
    // page.
    virtual void AttachAllShapes(CCadDocument* document, DocumentAttach action);
    // Every shape of the page layers' lists gets ChangePaperScale((0, 0), ratio, ratio).
    virtual void RescaleShapes(double ratio);

    // The sheet's list for layer; empty when it has none.
    CObjectPtr<CShapeList> GetShapeList(const CCadLayer* layer) const;
    // The list becomes the sheet's list for layer, replacing any earlier one.
    void SetShapeList(CCadLayer* layer, CShapeList* list);
    // A new empty list stored for layer (replacing any earlier one) and returned.
    CObjectPtr<CShapeList> CreateShapeList(CCadLayer* layer);

    // Takes a copy of scale and rescales the shapes by the new factor over the old one.
    void SetPaperScale(const CPaperScaleInfo& scale);
    const CPaperScaleInfo& GetPaperScale() const { return m_paperScale; }

    void CommandAllShapes(CCadDocument* document, int code, intptr_t param);
    // The union of the page layers' lists' rectangles; all-zero without a page.
    CFloatRect GetBoundRect(CCadDocument* document) const;

    const std::string& GetName() const { return m_name; }
    // The page the sheet is in files it under its new name.
    void SetName(std::string name);
    int GetFlag() const { return m_flag; }
    void SetFlag(int flag) { m_flag = flag; }
    // The owning page, not counted; null until the sheet is first inserted into a page.
    CCadPage* GetPage() const { return m_page; }
    void SetPage(CCadPage* page) { m_page = page; }

private:
    // The list of a layer found by identity. The entry holds the layer too, so its address
    // is never taken by another layer while the entry lives.
    struct ShapeListEntry {
        CObjectPtr<CCadLayer> layer;
        CObjectPtr<CShapeList> list;
    };

    intptr_t GetScaleParams(void* data) const;
    intptr_t SetScaleFromFactor(const void* data, intptr_t snapToList);
    CShapeList* FindShapeList(const CCadObject* layer) const;
    template <class Visit>
    void ForEachPageList(Visit&& visit) const;
    template <class Visit>
    void ForEachShape(Visit&& visit) const;
    void WriteLayers(CCadDocument* document, plat::Archive& archive) const;
    void ReadName(CCadDocument* document, const std::string& name);
    void ReadLayers(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer);
    void ReadLayerEntry(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer);
    CCadLayer* FindOrMakeLayer(CCadDocument* document, const std::string& name);
    void AppendToLayer(CCadDocument* document, const std::string& name, CShapeList& shapes);
    // The shape list of this sheet for the page's layer of that name, if both exist.
    CObjectPtr<CShapeList> ExistingShapeList(const std::string& layerName) const;
    // Moves the shapes of source from position first on to the end of target, in order.
    static void MoveShapesFrom(CShapeList& source, int first, CShapeList& target);

    std::string m_name;
    int32_t m_flag = kDefaultSheetFlag;
    CPaperScaleInfo m_paperScale;
    std::map<const CCadObject*, ShapeListEntry> m_shapeLists;
    CCadPage* m_page = nullptr;
};

// The sheet's list for the layer; empty for a null sheet.
CObjectPtr<CShapeList> GetSheetShapeList(const CCadSheet* sheet, const CCadLayer* layer);

// The scale a factor asks for, as the plug-in query chooses it: the nearest predefined scale
// when snapToList is set or when its factor matches within a relative tolerance, else an
// unnamed scale of exactly that factor (1:n for factors at or below the tolerance of
// CPaperScaleInfo, so they are not taken as 1:1). False, with out untouched, for a factor that
// is not finite and above 0 or that no scale can represent.
bool ChooseScaleForFactor(double factor, bool snapToList, CPaperScaleInfo& out);
