/*
 * Carries drawing pages through their text form and back. A test makes a page with NewPage and
 * AddTestShape, turns it into PAGE text with WritePage, loads that with ReadPage and looks at the
 * result with ShapesOf and NamesOf. Shape coordinates are divided by the paper scale on writing
 * and multiplied by it on reading, and the scale comes from the current sheet of the current page,
 * so both helpers make their page current first. Prototypes and sheet options live in global
 * managers, so their two setup functions belong ahead of any page work. Page and sheet changes
 * also leave a trail in m_hints that a test can compare with an expected list.
 */
#pragma once
// Fixtures of the drawing-structure tests: a two-point test shape the factory makes, and a
// small document that keeps pages and records the hints it is asked to send.

#include "core/CadDocument.h"
#include "core/CadGrid.h"
#include "core/CadLayer.h"
#include "core/CadPage.h"
#include "core/CadShape.h"
#include "core/CadSheet.h"
#include "core/ObjectManager.h"
#include "core/OptionManager.h"
#include "core/ShapeList.h"
#include "core/ShapeLocation.h"
#include "core/TextArchive.h"
#include "platform/Archive.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace structure_test {

inline constexpr const char* kTestShapeName = "TESTLINE";
inline constexpr int kTestShapeTypeId = 9001;

// A segment from p0 to p1 that writes P0 and P1 as real lengths and counts how often it is
// attached to a document.
class CTestShape : public CCadShape {
public:
    CTestShape() = default;
    CTestShape(CFloatPoint p0, CFloatPoint p1) : m_p0(p0), m_p1(p1) {}

    const char* GetTypeName() const override { return kTestShapeName; }
    int GetTypeId() const override { return kTestShapeTypeId; }
    // With size 0 and a null pointer the shape offers no raw data, so its points travel through
    // the P0 and P1 keys, the copy constructor or the public fields.
    int GetDataSize() const override { return 0; }
    void* GetDataPtr() override { return nullptr; }
    // Ignores size and data, in step with the empty data block: the new shape has default points
    // and an attach count of 0.
    CCadObject* CreateNew(int, const void*) const override { return new CTestShape; }
    // The copy takes m_attached along with the points, so a clone of a shape with count 1 also
    // starts at 1.
    CCadObject* Clone() const override { return new CTestShape(*this); }

    // Converts from drawing units by the inverse factor: at a factor of 50 an x of 100 is written
    // as 2, and ReadParam turns the 2 back into 100. The factor must not be zero.
    void WriteParam(CCadDocument* document, plat::Archive& archive) const override {
        const double factor = PaperScaleFactorOf(document);
        WriteKeyPoint(archive, "P0", m_p0 * (1 / factor));
        WriteKeyPoint(archive, "P1", m_p1 * (1 / factor));
    }
    // Takes one key per call. A result of 1 means the key and its point were consumed; 0 means the
    // name belongs to someone else and no point was read. The keys may come in either order, and a
    // point whose key is absent keeps its value.
    int ReadParam(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) override {
        const double factor = PaperScaleFactorOf(document);
        if (lexer.IsName("P0"))
            m_p0 = ReadPoint(archive, lexer) * factor;
        else if (lexer.IsName("P1"))
            m_p1 = ReadPoint(archive, lexer) * factor;
        else
            return 0;
        return 1;
    }
    // An action other than Attach counts as a detach, so balanced calls bring the count back to
    // where it was and a surplus of detaches shows up as a smaller or negative number.
    void AttachDocument(CCadDocument*, DocumentAttach action) override {
        m_attached += action == DocumentAttach::Attach ? 1 : -1;
    }

    void GetCenter(CFloatPoint& center) const override { center = (m_p0 + m_p1) * 0.5; }
    CFloatRect CalcBoundRect(CCadDocument*) const override {
        CFloatRect rect;
        // SetBounds wants four points and a segment has two, so each is passed twice.
        rect.SetBounds(m_p0, m_p1, m_p0, m_p1);
        return rect;
    }
    int GetSnapCount(CCadDocument*) const override { return 0; }
    uint32_t GetSnapPoint(CCadDocument*, int, CFloatPoint&) const override { return 0; }
    void DrawForHitTest(CViewProxy&, plat::Dc&) const override {}
    void DrawXor(CViewProxy&, plat::Dc&) const override {}
    int DrawShape(CViewProxy&, plat::Dc&) const override { return 0; }
    void Move(const CFloatPoint& offset) override {
        m_p0 += offset;
        m_p1 += offset;
        // The points have changed, so whatever the base class cached from the old ones has to go.
        InvalidateCache();
    }
    // Keeps origin fixed and stretches the distance to it on each axis: with origin.x 10 and sx 2,
    // an x of 14 becomes 10 + 4 * 2 = 18.
    void Scale(const CFloatPoint& origin, double sx, double sy) override {
        for (CFloatPoint* p : {&m_p0, &m_p1})
            *p = {origin.x + (p->x - origin.x) * sx, origin.y + (p->y - origin.y) * sy};
        InvalidateCache();
    }
    // Mirroring and rotating leave the points as they are, so tests of those operations need
    // another shape, such as CTestBoxShape.
    void Mirror(const CFloatPoint&, int) override {}
    void Rotate(const CFloatPoint&, double) override {}

    CFloatPoint m_p0;
    CFloatPoint m_p1;
    // Attaches minus detaches.
    int m_attached = 0;
};

// Reading a page creates objects from registered prototypes, so call this before ReadPage meets a
// test shape or a layer.
inline void RegisterStructurePrototypes() {
    GetObjectManager().Register(new CTestShape);
    const CPrototypeMaker makers[] = {kLayerPrototypeMaker};
    GetObjectManager().RegisterPrototypes(makers);
}

// New sheets take their scale and flag from the options: the tests start from the defaults.
inline void ResetStructureOptions() {
    // Matters only for sheets made afterwards, so it goes ahead of NewPage.
    GetOptionManager().paperScale = CPaperScaleInfo();
    GetOptionManager().sheetFlag = kDefaultSheetFlag;
}

// One entry of CTestDocument::m_hints. The defaulted comparison lets a test check entries, or a
// whole vector of them, with ==.
struct RecordedHint {
    int hint;
    int kind;
    bool operator==(const RecordedHint&) const = default;
};

// A document with an ordered set of pages, as the program's document keeps them.
class CTestDocument : public CCadDocument {
public:
    // Follows m_current, so switching the page or its sheet changes the numbers shapes write.
    // Without a current page or sheet the factor is 1 and coordinates pass unchanged.
    double GetPaperScaleFactor() const override {
        CCadSheet* sheet = m_current ? m_current->GetCurrentSheet() : nullptr;
        return sheet ? sheet->GetPaperScale().m_factor : 1.0;
    }
    CFloatPoint GetPaperExtent() const override { return {420, 297}; }
    bool IsLegacyHeader() const override { return m_legacyHeader; }
    CObjectPtr<CCadLayer> GetCurrentLayer() const override {
        return CObjectPtr<CCadLayer>(m_current ? m_current->GetCurrentLayer() : nullptr);
    }
    // Refuses a null sheet and a sheet whose page is not in m_pages, leaving the state and the
    // hints alone. Otherwise the sheet's page becomes current too, so one call can switch both.
    int SetCurrentSheet(CCadSheet* sheet, ViewNotify notify) override {
        if (!sheet || IndexOf(sheet->GetPage()) < 0)
            return 0;
        m_current = sheet->GetPage();
        m_current->SetCurrentSheet(sheet);
        if (notify == ViewNotify::Yes)
            m_hints.push_back({HINT_SHEET, kSheetHintCurrentChanged});
        return 1;
    }
    void SetPageName(CCadPage* page, const std::string& name) override { page->SetName(name); }
    void SetSheetName(CCadSheet* sheet, const std::string& name) override { sheet->SetName(name); }
    // Needs a current page, because m_current is used unchecked. The new sheet becomes current on
    // success; flag is not passed on.
    int AddSheet(CObjectPtr<CCadSheet>& result, CCadSheet* position, const char* name,
                 int flag) override {
        result = m_current->AddNewSheet(this, position, name);
        if (!result)
            return 0;
        m_current->SetCurrentSheet(result.Get());
        return 1;
    }
    int RemovePage(CObjectPtr<CCadPage>& result, CCadPage* page) override {
        const int index = IndexOf(page);
        if (index < 0)
            return 0;
        // Keeps the page alive until the function ends, even if the list held the last other
        // reference.
        const CObjectPtr<CCadPage> removed(page);
        page->AttachAllShapes(this, DocumentAttach::Detach);
        m_pages.erase(m_pages.begin() + index);
        // After the erase, index names the page that followed the removed one. Removing B from A,
        // B, C yields C; removing C yields an empty pointer.
        result = index < PageCount() ? m_pages[index] : CObjectPtr<CCadPage>();
        // Only the loss of the current page moves the selection: to the following page, else to
        // the new last one, else to none.
        if (m_current.Get() == page)
            m_current = result ? result : (m_pages.empty() ? nullptr : m_pages.back());
        m_hints.push_back({HINT_PAGE, kPageHintRemoved});
        return 1;
    }
    // Inserts before position, or at the end when position is null or unknown. Passing the result
    // of RemovePage as position therefore puts a page back in its old place: B goes before C, and
    // C, whose result was empty, goes last. The attach call balances the detach made on removal.
    int InsertPage(CCadPage* position, CCadPage* page) override {
        const int index = IndexOf(position);
        m_pages.insert(index < 0 ? m_pages.end() : m_pages.begin() + index,
                       CObjectPtr<CCadPage>(page));
        page->AttachAllShapes(this, DocumentAttach::Attach);
        m_current = page;
        m_hints.push_back({HINT_PAGE, kPageHintInserted});
        return 1;
    }
    void UpdateAllViews(const void*, int hint, const CHintObject& object) override {
        // The kind stays -1 when the hint object is neither a layer nor a sheet updater, so such
        // hints are still recorded.
        int kind = -1;
        if (auto layer = std::get_if<const CLayerUpdater*>(&object))
            kind = (*layer)->GetKind();
        else if (auto sheet = std::get_if<const CSheetUpdater*>(&object))
            kind = (*sheet)->GetKind();
        m_hints.push_back({hint, kind});
    }
    // The editing interface is not used by these tests: it answers "nothing there".
    void BeginUndoPack() override {}
    void EndUndoPack() override {}
    CShapeLocation AddShape(const CShapeLocation& location, CCadShape* shape) override {
        return {};
    }
    int RemoveShape(CShapeLocation& result, const CShapeLocation& location) override { return 0; }
    int LocateShape(const CCadShape* shape, SheetScope sheets, CShapeLocation& result,
                    LayerScope layers) override {
        return 0;
    }
    int HitTestShape(CViewProxy& proxy, const CFloatPoint& point, CShapeLocation& result,
                     int searchFlag, LayerScope layers) override {
        return 0;
    }
    int SnapToPoint(CViewProxy& proxy, CSnapPoint& snap, const CFloatPoint& point, uint32_t kinds,
                    SheetScope sheets, LayerScope layers) override {
        return 0;
    }
    int SnapToSurface(CViewProxy& proxy, CSnapPoint& snap, const CFloatPoint& point, int queryFlags,
                      SheetScope sheets, LayerScope layers) override {
        return 0;
    }
    int SnapToCrossingWith(CViewProxy& proxy, CCadShape& shape, CSnapPoint& snap,
                           const CFloatPoint& point, CrossingScope crossings, SheetScope sheets,
                           LayerScope layers) override {
        return 0;
    }
    CObjectPtr<CCadPage> GetCurrentPage() const override { return m_current; }
    CObjectPtr<CCadSheet> GetCurrentSheet() const override {
        return CObjectPtr<CCadSheet>(m_current ? m_current->GetCurrentSheet() : nullptr);
    }
    // Reports 0 and leaves m_current alone; a test switches pages through SetCurrentSheet or by
    // setting m_current.
    int SetCurrentPage(CCadPage* page, ViewNotify notify, PageSwitch mode) override { return 0; }
    int SetCurrentLayer(CCadLayer* layer, ViewNotify notify) override { return 0; }
    int AddLayer(CObjectPtr<CCadLayer>& result, CCadLayer* position, const char* name,
                 int flags) override {
        return 0;
    }
    void SetModifiedFlag(bool modified) override {}
    bool IsModified() const override { return false; }
    CPaperSizeInfo GetPaperSize() const override { return {"A3", 420, 297}; }
    void SetPaperSize(const CPaperSizeInfo& paper) override {}
    int GetPaperDirect() const override { return 1; }
    void SetPaperDirect(int direction) override {}
    CFloatPoint GetGridOrigin() const override { return {}; }
    void SetGridOrigin(const CFloatPoint& origin) override {}
    const CCadGrid& GetGrid() const override { return m_grid; }
    bool IsSnapSuspended() const override { return false; }
    CFloatPoint GetPrintableSize() const override { return printableSize; }
    double GetPrintScale() const override { return printScale; }
    CFloatPoint GetPrintOrigin() const override { return printOrigin; }
    // Unlike most setters around it this one stores its values, so print placement can be read
    // back.
    void SetPrintPlacement(const CFloatPoint& origin, double scale) override {
        printOrigin = origin;
        printScale = scale;
    }
    CFloatPoint printableSize;
    double printScale = 1;
    CFloatPoint printOrigin;
    intptr_t ParametersInfo(int code, void* data, intptr_t count) override { return 0; }

    // A page with one sheet and one layer, appended and made current.
    CCadPage* NewPage(const std::string& name) {
        CObjectPtr<CCadPage> page(new CCadPage(name, 3));
        // The page is listed and current before its sheet and layer are made, since both calls
        // receive this document and its answers depend on m_current.
        m_pages.push_back(page);
        m_current = page;
        page->AddNewSheet(this, nullptr, nullptr);
        page->SetCurrentSheet(page->GetFirstSheet());
        page->AddNewLayer(this, nullptr, nullptr, kDefaultLayerFlag);
        // The raw pointer stays valid because m_pages still holds the page.
        return page.Get();
    }
    // Compares addresses, not names. Callers read -1 as a refusal, except InsertPage, which takes
    // it as "append".
    int IndexOf(const CCadPage* page) const {
        for (int index = 0; index < PageCount(); ++index) {
            if (m_pages[index].Get() == page)
                return index;
        }
        return -1;
    }
    int PageCount() const { return static_cast<int>(m_pages.size()); }

    std::vector<CObjectPtr<CCadPage>> m_pages;
    CObjectPtr<CCadPage> m_current;
    // In order of arrival. Nothing here empties it, so a test interested in one action should
    // clear it first.
    std::vector<RecordedHint> m_hints;
    bool m_legacyHeader = false;
    CCadGrid m_grid;
};

// Appends a test shape to the sheet's list for the layer.
inline CTestShape* AddTestShape(CCadSheet* sheet, CCadLayer* layer, CFloatPoint p0,
                                CFloatPoint p1) {
    auto* shape = new CTestShape(p0, p1);
    sheet->GetShapeList(layer)->AddTail(shape);
    return shape;
}

// The page as its PAGE block, written while it is the document's current page.
inline std::string WritePage(CTestDocument& document, CCadPage& page) {
    // The page stays current after the call. m_current is an owning pointer, so page must be an
    // object that CObjectPtr can manage, not a local variable.
    document.m_current = &page;
    plat::Archive archive = plat::Archive::StoreMemory();
    page.WriteText(&document, archive);
    return archive.GetStoredBytes();
}

// Reads a PAGE block (with its key) into a new page of the document; renamed, when given,
// receives the number of sheets and layers the reader renamed.
inline CCadPage* ReadPage(CTestDocument& document, std::string_view text, int* renamed = nullptr) {
    CObjectPtr<CCadPage> page(new CCadPage("", 3));
    // Listed before it is read, so after a failed read the partly filled page is still in the
    // document and current.
    document.m_pages.push_back(page);
    document.m_current = page;
    plat::Archive archive =
        plat::Archive::LoadMemory(std::span<const char>(text.data(), text.size()));
    CBrivelLex lexer;
    // ReadText is called with the PAGE key already taken from the archive, so the key is read and
    // checked here. Text that starts otherwise throws before renamed is written.
    lexer.NextToken(archive);
    if (!lexer.IsName("PAGE"))
        lexer.ThrowMalformed();
    const auto noteRenamed = [&] {
        if (renamed)
            *renamed = lexer.GetRenamedObjectCount();
    };
    try {
        page->ReadText(&document, archive, lexer);
    } catch (...) {
        // Stores the count on failure as well, then passes the same exception on, so a test can
        // check both.
        noteRenamed();
        throw;
    }
    noteRenamed();
    return page.Get();
}

// The shapes of the sheet's list for the layer, head to tail.
inline std::vector<CTestShape*> ShapesOf(const CCadSheet* sheet, const CCadLayer* layer) {
    std::vector<CTestShape*> shapes;
    // A missing list gives an empty vector. Holding the pointer keeps the list alive during the
    // walk.
    const CObjectPtr<CShapeList> list = GetSheetShapeList(sheet, layer);
    for (CCadShape* shape = list ? list->GetHead() : nullptr; shape; shape = shape->GetNext())
        shapes.push_back(static_cast<CTestShape*>(shape));
    return shapes;
}

// Works on any chain with GetNext and GetName, such as sheets from GetFirstSheet. A null start
// gives an empty vector.
template <class T>
std::vector<std::string> NamesOf(T* first) {
    std::vector<std::string> names;
    for (T* element = first; element; element = element->GetNext())
        names.push_back(element->GetName());
    return names;
}

} // namespace structure_test
