/*
 * Keeps a page's ordered sheets and layers, whose shape lists the sheets hold per layer, and reads
 * and writes the page as text. Insertion refuses a name already present, links the object, indexes
 * its name and attaches its shapes to the document; removal reverses this but leaves the shape
 * lists in the sheets, so an object can return with its shapes. Reading adds objects under
 * generated names, and NamesRead settles the final ones once the file's names are known. Reading
 * and writing both switch the current sheet as they go, so the last-used names are written before
 * the sheets and applied after them.
 */
#include "core/CadPage.h"

#include "core/CadDocument.h"
#include "core/OptionManager.h"
#include "core/ShapeList.h"
#include "core/ShapeLocation.h"
#include "core/TextArchive.h"

#include <algorithm>
#include <map>
#include <set>
#include <type_traits>
#include <vector>

namespace {

constexpr const char* kLayerNamePrefix = "Layer";
constexpr const char* kSheetNamePrefix = "sheet";

// The first "<prefix><n>", n from number on, that isTaken refuses; number becomes that n.
template <class IsTaken>
std::string MakeFreeName(const char* prefix, int& number, IsTaken&& isTaken) {
    for (;; ++number) {
        std::string name = prefix + std::to_string(number);
        // The number is not moved past the name answered: a caller that keeps the number for a
        // further search must first make isTaken refuse this name, or it gets the same one again.
        if (!isTaken(name))
            return name;
    }
}

// The elements of a list as counted references, so a walk survives callbacks that change
// the list.
template <class T>
std::vector<CObjectPtr<T>> Snapshot(T* first) {
    std::vector<CObjectPtr<T>> elements;
    for (T* element = first; element; element = element->GetNext())
        elements.emplace_back(element);
    return elements;
}

// The walk of EnumLayers and EnumSheets, with the flags of one of them.
struct EnumFlags {
    int currentFirst;
    int forward;
    int backward;
};

template <class T, class Proc>
int EnumerateList(CCadPage* page, T* first, T* current, int flags, const EnumFlags& kinds,
                  Proc callback, void* a, void* b) {
    // The callback may remove the current element from the page; this reference keeps it alive, so
    // the address compared in the loop below still belongs to it.
    const CObjectPtr<T> heldCurrent(current);
    const bool currentFirst = (flags & kinds.currentFirst) && current;
    if (currentFirst && !callback(page, current, a, b))
        return 0;
    std::vector<CObjectPtr<T>> elements;
    // The snapshot is taken after the callback for the current element, so changes that callback
    // makes to the list are seen. Later changes are not: an element removed during the walk is
    // still visited. With neither direction asked for, the walk ends after the current element.
    if (flags & (kinds.forward | kinds.backward))
        elements = Snapshot(first);
    // Forward wins when both directions are asked for, and the list is walked once.
    if (!(flags & kinds.forward))
        std::reverse(elements.begin(), elements.end());
    for (const CObjectPtr<T>& element : elements) {
        // The current element has had its turn: for the list A, B, C with B current, current first
        // and forward visit B, A, C.
        if (currentFirst && element.Get() == current)
            continue;
        if (!callback(page, element.Get(), a, b))
            return 0;
    }
    return 1;
}

} // namespace

// The naming state of one read of sheets or layers. It has to be made before the first object is
// read, since it tells new objects from old ones by what the list holds at that moment. While
// reading, the page notes the file's names in given, and GiveNames then hands them out.
template <class T>
struct CCadPage::NamesRead {
    explicit NamesRead(const CCadPage& page) : page(page) {
        for (T* element = First(); element; element = element->GetNext())
            before.insert(element);
    }

    T* First() const {
        // The branches return different types, so the choice has to be made at compile time; with
        // a plain if the function would not compile for either type.
        if constexpr (std::is_same_v<T, CCadSheet>)
            return page.GetFirstSheet();
        else
            return page.GetFirstLayer();
    }
    static const char* Prefix() {
        return std::is_same_v<T, CCadSheet> ? kSheetNamePrefix : kLayerNamePrefix;
    }

    // Names the objects of the list that were read (those not there before), so that names
    // stay unique: each takes the name the file gives it unless an object before it in the
    // list already has that name. The rest, those the file leaves unnamed and those whose
    // name was taken, get "sheet<n>" ("Layer<n>") with the smallest n whose name no object
    // has and the file gives none. Answers how many objects lost their name to an earlier one.
    int GiveNames() const {
        std::set<std::string> taken;
        std::vector<T*> read;
        for (T* element = First(); element; element = element->GetNext()) {
            // Objects that were there before keep their names and reserve them ahead of the ones
            // read. The temporary names of the objects read are left out, so they block nobody.
            if (before.contains(element))
                taken.insert(element->GetName());
            else
                read.push_back(element);
        }
        int collisions = 0;
        std::vector<T*> unnamed;
        for (T* element : read) {
            const auto found = given.find(element);
            // The insertion both tests and reserves the name. Suppose the file gives A, A, nothing
            // and Layer1 to four layers: the first takes A, the second finds it taken and counts
            // as a collision, the third goes straight to the unnamed ones, and the fourth takes
            // Layer1. The unnamed pass then gives Layer2 to the second and Layer3 to the third,
            // and the answer is 1.
            if (found != given.end() && taken.insert(found->second).second) {
                element->SetName(found->second);
                continue;
            }
            // An object the file leaves unnamed has lost nothing and is not counted.
            if (found != given.end())
                ++collisions;
            unnamed.push_back(element);
        }
        std::set<std::string> fileNames;
        for (const auto& entry : given)
            fileNames.insert(entry.second);
        // The names only ever grow more taken here, so the search goes on where it stopped.
        int number = 1;
        for (T* element : unnamed) {
            std::string name = MakeFreeName(Prefix(), number, [&](const std::string& candidate) {
                return taken.contains(candidate) || fileNames.contains(candidate);
            });
            // Reserving the name here is what makes the next search move on, as number still
            // stands at the one just used.
            taken.insert(name);
            element->SetName(std::move(name));
        }
        return collisions;
    }

    // Runs read, then names the objects it added and counts the renamed ones in the lexer,
    // also when read fails: names stay unique either way.
    template <class Read>
    void ReadThenName(CBrivelLex& lexer, Read&& read) const {
        try {
            read();
        } catch (...) {
            // A failed read leaves the objects added so far in the page, so they need their final
            // names before the exception goes on to the caller.
            lexer.CountRenamedObjects(GiveNames());
            throw;
        }
        lexer.CountRenamedObjects(GiveNames());
    }

    // The first object read that the file leaves unnamed.
    T* FirstUnnamed() const {
        // It works after GiveNames too, because it asks what the file gave and not what the object
        // is called now. A sheet that lost its name to an earlier one is in given and so does not
        // count as unnamed.
        for (T* element = First(); element; element = element->GetNext()) {
            if (!before.contains(element) && !given.contains(element))
                return element;
        }
        return nullptr;
    }

    const CCadPage& page;
    // Addresses only, without references: they serve to recognise the objects that were in the
    // list at the start.
    std::set<const T*> before;
    // The name the file gives to each object read. An object without an entry is one the file
    // leaves unnamed.
    std::map<const T*, std::string> given;
};

CCadPage::CCadPage(std::string name, int flag)
    : m_name(std::move(name)), m_flag(flag), m_sheetIndex(kSheetNamePrefix),
      m_layerIndex(kLayerNamePrefix) {}

// Sheets and layers that outlive the page (held by undo records or plug-ins) must not point
// at it any more.
CCadPage::~CCadPage() {
    // This runs before the member lists are destroyed, while the links between the elements are
    // still whole.
    for (CCadSheet* sheet = GetFirstSheet(); sheet; sheet = sheet->GetNext())
        sheet->SetPage(nullptr);
    for (CCadLayer* layer = GetFirstLayer(); layer; layer = layer->GetNext())
        layer->SetPage(nullptr);
}

const char* CCadPage::GetTypeName() const {
    return TypeNameOf(kTypePage);
}

int CCadPage::GetTypeId() const {
    return kTypePage;
}

intptr_t CCadPage::ParametersInfo(int code, void* data, intptr_t param) {
    switch (code) {
    case OBJPI_GET_SCALE:
    case OBJPI_GET_SCALE_FACTOR:
    case OBJPI_SET_SCALE:
        // The page has no scale of its own: these codes go to the current sheet and answer 0 when
        // there is none.
        return m_currentSheet ? m_currentSheet->ParametersInfo(code, data, param) : 0;
    case OBJPI_GET_FIRST_SHAPE: {
        // Both objects come from a plug-in: they are compared with this page's own before
        // anything is read through them.
        CCadSheet* sheet = FindSheetByHandle(data);
        // The sheet arrives in data and the second object in param; that one moves into data,
        // where the sheet's own answer to this code takes it.
        return sheet ? sheet->ParametersInfo(code, reinterpret_cast<void*>(param), 0) : 0;
    }
    default:
        return CCadObject::ParametersInfo(code, data, param);
    }
}

CCadObject* CCadPage::CreateNew(int size, const void* data) const {
    // Both arguments are ignored and the answer is null, so a copy of a page has to come from
    // Clone.
    return nullptr;
}

CCadObject* CCadPage::Clone() const {
    // The sheets are copied before the layers, because each layer then files a copy of its shapes
    // in every sheet copy. The copied shapes are attached to no document, and the stack of saved
    // sheets is not copied.
    auto* copy = new CCadPage(m_name, m_flag);
    std::vector<std::pair<CCadSheet*, CCadSheet*>> sheetPairs;
    for (CCadSheet* sheet = GetFirstSheet(); sheet; sheet = sheet->GetNext()) {
        auto* sheetCopy = new CCadSheet(sheet->GetName(), sheet->GetPaperScale(), sheet->GetFlag());
        copy->m_sheets.AddTail(sheetCopy);
        copy->m_sheetIndex.Add(sheetCopy);
        sheetCopy->SetPage(copy);
        // The pairs lead from an original sheet to its copy, so that the layer loop can read from
        // one and write to the other.
        sheetPairs.emplace_back(sheet, sheetCopy);
        if (sheet == GetCurrentSheet())
            copy->m_currentSheet = sheetCopy;
    }
    for (CCadLayer* layer = GetFirstLayer(); layer; layer = layer->GetNext()) {
        auto* layerCopy = static_cast<CCadLayer*>(layer->Clone());
        copy->m_layers.AddTail(layerCopy);
        copy->m_layerIndex.Add(layerCopy);
        layerCopy->SetPage(copy);
        for (const auto& [sheet, sheetCopy] : sheetPairs) {
            // A missing list becomes an empty one, so the copy has a list for each pair of sheet
            // and layer: two sheets and three layers give six.
            const CObjectPtr<CShapeList> list = sheet->GetShapeList(layer);
            sheetCopy->SetShapeList(layerCopy, list ? static_cast<CShapeList*>(list->Clone())
                                                    : new CShapeList);
        }
        if (layer == GetCurrentLayer())
            copy->m_currentLayer = layerCopy;
    }
    return copy;
}

void CCadPage::AttachAllShapes(CCadDocument* document, DocumentAttach action) {
    for (CCadLayer* layer = GetFirstLayer(); layer; layer = layer->GetNext())
        AttachLayerShapes(document, layer, action);
}

// The layer need not be in the page any more: RemoveLayer calls this after unlinking it, and the
// lists are still found because the sheets go on holding them under the layer.
void CCadPage::AttachLayerShapes(CCadDocument* document, CCadLayer* layer, DocumentAttach action) {
    for (CCadSheet* sheet = GetFirstSheet(); sheet; sheet = sheet->GetNext()) {
        if (const CObjectPtr<CShapeList> list = sheet->GetShapeList(layer))
            list->AttachDocument(document, action);
    }
}

void CCadPage::AttachSheetShapes(CCadDocument* document, CCadSheet* sheet, DocumentAttach action) {
    if (!sheet)
        return;
    // The walk goes over the layers now in the page, so lists the sheet still holds for removed
    // layers are left alone.
    for (CCadLayer* layer = GetFirstLayer(); layer; layer = layer->GetNext()) {
        if (const CObjectPtr<CShapeList> list = sheet->GetShapeList(layer))
            list->AttachDocument(document, action);
    }
}

CCadSheet* CCadPage::FindSheetByName(const std::string& name) const {
    return m_sheetIndex.Find(name, GetFirstSheet());
}

CCadLayer* CCadPage::FindLayerByName(const std::string& name) const {
    return m_layerIndex.Find(name, GetFirstLayer());
}

CCadSheet* CCadPage::FindSheetByHandle(const void* handle) const {
    return m_sheetIndex.FindByAddress(handle);
}

CCadLayer* CCadPage::FindLayerByHandle(const void* handle) const {
    return m_layerIndex.FindByAddress(handle);
}

CCadLayer* CCadPage::FindLayerOfShape(const CCadSheet* sheet, const CCadShape* shape) const {
    // Layers are tried in list order and the first whose list on this sheet holds the shape is the
    // answer; null when none does.
    for (CCadLayer* layer = GetFirstLayer(); layer; layer = layer->GetNext()) {
        if (IsShapeInSheetLayer(sheet, layer, shape))
            return layer;
    }
    return nullptr;
}

CPaperScaleInfo CCadPage::GetPaperScaleInfo() const {
    // Without a current sheet the answer is a default scale, and setting the scale below does
    // nothing.
    return m_currentSheet ? m_currentSheet->GetPaperScale() : CPaperScaleInfo();
}

void CCadPage::SetPaperScaleInfo(const CPaperScaleInfo& scale) {
    if (m_currentSheet)
        m_currentSheet->SetPaperScale(scale);
}

int CCadPage::SetCurrentLayer(CCadLayer* layer) {
    if (!ContainsLayer(layer))
        return 0;
    m_currentLayer = layer;
    return 1;
}

int CCadPage::SetCurrentSheet(CCadSheet* sheet) {
    // Null is accepted and leaves the page without a current sheet, so that a state saved while
    // there was none can be put back.
    if (sheet && !ContainsSheet(sheet))
        return 0;
    m_currentSheet = sheet;
    return 1;
}

void CCadPage::PushCurrentSheet() {
    // The entry is a counted reference, or null when no sheet is current, so a sheet removed in
    // the meantime stays alive until it is popped.
    m_savedSheets.push_back(m_currentSheet);
}

void CCadPage::PopCurrentSheet() {
    if (m_savedSheets.empty())
        return;
    // The entry is dropped only after this call, since it may hold the last reference to the
    // sheet. A sheet that has left the page is refused: the current sheet then stays as it is, and
    // the entry is dropped all the same.
    SetCurrentSheet(m_savedSheets.back().Get());
    m_savedSheets.pop_back();
}

std::string CCadPage::MakeNewLayerName() const {
    return m_layerIndex.MakeFreeName();
}

std::string CCadPage::MakeNewSheetName() const {
    return m_sheetIndex.MakeFreeName();
}

void CCadPage::NoteRenamed(CCadLayer& layer, const std::string& oldName) {
    // Removal does not clear the page pointer of a layer, so a layer outside the list can still
    // lead here. It is not in the index, and InsertLayer will file it under the name it has by
    // then.
    if (ContainsLayer(&layer))
        m_layerIndex.Rename(&layer, oldName);
}

void CCadPage::NoteRenamed(CCadSheet& sheet, const std::string& oldName) {
    if (ContainsSheet(&sheet))
        m_sheetIndex.Rename(&sheet, oldName);
}

CObjectPtr<CCadLayer> CCadPage::CreateLayer(const char* name, int flag) const {
    // Null asks for a generated name, while an empty string is taken as a name like others. The
    // layer is made but not inserted, so nothing reserves its name until InsertLayer runs.
    std::string layerName = name ? std::string(name) : MakeNewLayerName();
    if (FindLayerByName(layerName))
        return {};
    CObjectPtr<CCadLayer> layer(new CCadLayer(std::move(layerName)));
    layer->SetFlag(flag);
    return layer;
}

CObjectPtr<CCadSheet> CCadPage::CreateSheet(const char* name) const {
    std::string sheetName = name ? std::string(name) : MakeNewSheetName();
    if (FindSheetByName(sheetName))
        return {};
    // The scale and flag of a new sheet come from the options in force when it is made; readers
    // replace the scale afterwards.
    const COptionManager& options = GetOptionManager();
    return CObjectPtr<CCadSheet>(
        new CCadSheet(std::move(sheetName), options.paperScale, options.sheetFlag));
}

CObjectPtr<CCadLayer> CCadPage::AddNewLayer(CCadDocument* document, CCadLayer* position,
                                            const char* name, int flag) {
    CObjectPtr<CCadLayer> layer = CreateLayer(name, flag);
    // When insertion is refused, the local reference is the last one and the new layer is
    // destroyed on return.
    if (!layer || !InsertLayer(document, position, layer.Get()))
        return {};
    return layer;
}

CObjectPtr<CCadSheet> CCadPage::AddNewSheet(CCadDocument* document, CCadSheet* position,
                                            const char* name) {
    CObjectPtr<CCadSheet> sheet = CreateSheet(name);
    if (!sheet || !InsertSheet(document, position, sheet.Get()))
        return {};
    return sheet;
}

int CCadPage::InsertLayer(CCadDocument* document, CCadLayer* position, CCadLayer* layer) {
    // The layer has to be free of all lists, this page's or another's, and its name must be unused
    // here. These tests come before any change, so a refusal leaves the page as it was.
    if (!layer || layer->IsInList() || FindLayerByName(layer->GetName()))
        return 0;
    // A position outside this page becomes null and the layer is appended; passed on as it is, it
    // would make the list refuse, and the steps below would then index a layer that was never
    // linked.
    m_layers.InsertBefore(ContainsLayer(position) ? position : nullptr, layer);
    m_layerIndex.Add(layer);
    // An inserted layer becomes the current one at once. InsertSheet leaves the current sheet
    // alone, so its callers choose it themselves.
    m_currentLayer = layer;
    layer->SetPage(this);
    // Only the layer's own lists are attached again: the other shapes of each sheet never
    // left the document.
    for (CCadSheet* sheet = GetFirstSheet(); sheet; sheet = sheet->GetNext()) {
        // A layer coming back after RemoveLayer, or one made by CloneLayer, already has its lists
        // in the sheets; a new layer gets an empty one in each.
        if (const CObjectPtr<CShapeList> list = sheet->GetShapeList(layer))
            list->AttachDocument(document, DocumentAttach::Attach);
        else
            sheet->CreateShapeList(layer);
    }
    return 1;
}

int CCadPage::InsertSheet(CCadDocument* document, CCadSheet* position, CCadSheet* sheet) {
    if (!sheet || sheet->IsInList() || FindSheetByName(sheet->GetName()))
        return 0;
    m_sheets.InsertBefore(ContainsSheet(position) ? position : nullptr, sheet);
    m_sheetIndex.Add(sheet);
    sheet->SetPage(this);
    for (CCadLayer* layer = GetFirstLayer(); layer; layer = layer->GetNext()) {
        // Layers may have been added while the sheet was out of the page, and it has no list for
        // those yet. Lists it already has keep their shapes.
        if (!sheet->GetShapeList(layer))
            sheet->CreateShapeList(layer);
    }
    sheet->AttachAllShapes(document, DocumentAttach::Attach);
    return 1;
}

CObjectPtr<CCadLayer> CCadPage::RemoveLayer(CCadDocument* document, CCadLayer* layer) {
    if (!ContainsLayer(layer))
        return {};
    // The list may hold the last reference to the layer, which is still needed below to find its
    // shapes.
    const CObjectPtr<CCadLayer> removed(layer);
    m_layerIndex.Remove(layer);
    CObjectPtr<CCadLayer> following = m_layers.Remove(layer);
    // The current layer moves to the one that followed or, when the tail was removed, to the new
    // tail. In A, B, C removing a current B makes C current, and removing a current C makes B
    // current; removing the last layer left gives null.
    if (m_currentLayer.Get() == layer)
        m_currentLayer = following ? following.Get() : GetLastLayer();
    // The shapes leave the document, but their lists stay in the sheets under this layer, where
    // InsertLayer finds them again.
    AttachLayerShapes(document, layer, DocumentAttach::Detach);
    return following;
}

CObjectPtr<CCadSheet> CCadPage::RemoveSheet(CCadDocument* document, CCadSheet* sheet) {
    if (!ContainsSheet(sheet))
        return {};
    // As with a layer, the sheet has to outlive its unlinking so that its shapes can still be
    // detached through it.
    const CObjectPtr<CCadSheet> removed(sheet);
    m_sheetIndex.Remove(sheet);
    CObjectPtr<CCadSheet> following = m_sheets.Remove(sheet);
    if (m_currentSheet.Get() == sheet)
        m_currentSheet = following ? following.Get() : GetLastSheet();
    sheet->AttachAllShapes(document, DocumentAttach::Detach);
    return following;
}

CObjectPtr<CCadLayer> CCadPage::CloneLayer(const CCadLayer* layer) {
    if (!layer)
        return {};
    // The copy has the name of the original, so InsertLayer refuses it while the original is in
    // the page, unless it is renamed first.
    CObjectPtr<CCadLayer> copy(static_cast<CCadLayer*>(layer->Clone()));
    for (CCadSheet* sheet = GetFirstSheet(); sheet; sheet = sheet->GetNext()) {
        const CObjectPtr<CShapeList> list = sheet->GetShapeList(layer);
        // The copied lists are filed in the sheets before the copy itself is in the page; they
        // stay unattached until InsertLayer finds them and attaches them.
        sheet->SetShapeList(copy.Get(),
                            list ? static_cast<CShapeList*>(list->Clone()) : new CShapeList);
    }
    return copy;
}

int CCadPage::EnumLayers(int flags, EnumLayerProc callback, void* a, void* b) {
    // Without a callback the answer is the same as for a walk that ran to its end; 0 is kept for a
    // walk the callback stopped.
    if (!callback)
        return 1;
    constexpr EnumFlags kLayerFlags{ENUM_LAYER_CURRENT_FIRST, ENUM_LAYER_FORWARD,
                                    ENUM_LAYER_BACKWARD};
    return EnumerateList(this, GetFirstLayer(), GetCurrentLayer(), flags, kLayerFlags, callback, a,
                         b);
}

int CCadPage::EnumSheets(int flags, EnumSheetProc callback, void* a, void* b) {
    if (!callback)
        return 1;
    constexpr EnumFlags kSheetFlags{ENUM_SHEET_CURRENT_FIRST, ENUM_SHEET_FORWARD,
                                    ENUM_SHEET_BACKWARD};
    return EnumerateList(this, GetFirstSheet(), GetCurrentSheet(), flags, kSheetFlags, callback, a,
                         b);
}

void CCadPage::CommandAllShapes(CCadDocument* document, int code, intptr_t param) {
    VisitAllShapes(
        document, [&](CCadShape& shape) { shape.DoCommand(document, code, param); },
        ListIndexes::Leave);
}

void CCadPage::VisitAllShapes(CCadDocument* document, const ShapeVisit& visit,
                              ListIndexes indexes) const {
    // The lists are gathered with references first, sheet by sheet and layer by layer within each,
    // so a visit may change the page's sheets and layers without disturbing this walk.
    std::vector<CObjectPtr<CShapeList>> lists;
    for (const CCadSheet* sheet = GetFirstSheet(); sheet; sheet = sheet->GetNext())
        for (const CCadLayer* layer = GetFirstLayer(); layer; layer = layer->GetNext())
            if (CObjectPtr<CShapeList> list = sheet->GetShapeList(layer))
                lists.push_back(std::move(list));
    if (indexes == ListIndexes::Build) {
        // These pointers are borrowed; the references in lists keep them valid during the call.
        std::vector<const CShapeList*> listed;
        for (const CObjectPtr<CShapeList>& list : lists)
            listed.push_back(list.Get());
        CShapeList::BuildIndexes(document, listed, visit);
        return;
    }
    // This test stands after the index branch on purpose: indexes can be built without a visit.
    if (!visit)
        return;
    for (const CObjectPtr<CShapeList>& list : lists)
        for (CCadShape* shape = list->GetHead(); shape; shape = shape->GetNext())
            visit(*shape);
}

CFloatRect CCadPage::GetBoundingBox(CCadDocument* document, bool currentSheetOnly) const {
    CFloatRect bounds;
    // For the current sheet the union is built layer by layer from the page's own layers; for the
    // whole page each sheet answers for itself. Without a current sheet, or without sheets, the
    // default rectangle is returned.
    if (currentSheetOnly) {
        if (m_currentSheet) {
            for (CCadLayer* layer = GetFirstLayer(); layer; layer = layer->GetNext()) {
                if (const CObjectPtr<CShapeList> list = m_currentSheet->GetShapeList(layer))
                    bounds.UniteBounds(list->GetBoundRect(document));
            }
        }
        return bounds;
    }
    for (CCadSheet* sheet = GetFirstSheet(); sheet; sheet = sheet->GetNext())
        bounds.UniteBounds(sheet->GetBoundRect(document));
    return bounds;
}

void CCadPage::WriteText(CCadDocument* document, plat::Archive& archive) const {
    // Writing switches the current sheet so that each sheet's shapes write their lengths
    // through its own scale; the page's state is put back afterwards.
    auto& page = const_cast<CCadPage&>(*this);
    const CurrentSheetRestorer restorer(page);
    WriteBlockBegin(archive, "PAGE", LineEnd::None);
    WriteKeyString(archive, "NAME", m_name);
    WriteKeyInt(archive, "FLAG", m_flag);
    WriteLineBreak(archive);
    // This has to come before the sheets are written, because WriteSheets makes each sheet current
    // in turn and the real last-used one would be lost.
    WriteLastUsed(archive);
    WriteBlockBegin(archive, "LAYERS", LineEnd::Lf);
    // The layers go ahead of the sheets, since the sheets' entries refer to them by name when the
    // file is read.
    for (const CCadLayer* layer = GetFirstLayer(); layer; layer = layer->GetNext())
        layer->WriteText(document, archive);
    WriteBlockEnd(archive, LineEnd::Lf);
    if (GetFirstSheet())
        page.WriteSheets(document, archive);
    WriteBlockEnd(archive, LineEnd::Lf);
}

void CCadPage::WriteLastUsed(plat::Archive& archive) const {
    WriteBlockBegin(archive, "LASTUSED", LineEnd::None);
    // With nothing current the key is left out, and reading then has no sheet or layer to look
    // for.
    if (m_currentSheet)
        WriteKeyString(archive, "SHEET", m_currentSheet->GetName());
    if (m_currentLayer)
        WriteKeyString(archive, "LAYER", m_currentLayer->GetName());
    WriteBlockEnd(archive, LineEnd::Lf);
}

void CCadPage::WriteSheets(CCadDocument* document, plat::Archive& archive) const {
    auto& page = const_cast<CCadPage&>(*this);
    WriteBlockBegin(archive, "SHEETS", LineEnd::Lf);
    for (CCadSheet* sheet = GetFirstSheet(); sheet; sheet = sheet->GetNext()) {
        // With a document the switch goes through it, so that document and page agree on the
        // sheet, and it is told not to notify the views of this passing change.
        if (document)
            document->SetCurrentSheet(sheet, ViewNotify::No);
        else
            page.SetCurrentSheet(sheet);
        sheet->WriteText(document, archive);
    }
    WriteBlockEnd(archive, LineEnd::Lf);
}

// The sheets are named once the page is read whole: the file's names are then all known, so
// a generated name never takes one of them.
void CCadPage::ReadText(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    // Shapes of older files go to the current sheet. Clearing it keeps them off a sheet that was
    // in the page before; one is made for them instead.
    m_currentSheet = nullptr;
    SheetNamesRead sheetNames(*this);
    LastUsedNames lastUsed;
    sheetNames.ReadThenName(lexer,
                            [&] { ReadBody(document, archive, lexer, sheetNames, lastUsed); });
    // The last-used names are looked up when the final names are in place, although their block
    // stands ahead of the layers and sheets in the file. When reading fails, the exception passes
    // this by.
    MakeLastUsedCurrent(lastUsed, sheetNames);
}

void CCadPage::ReadBody(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer,
                        SheetNamesRead& sheetNames, LastUsedNames& lastUsed) {
    ReadBlock(archive, lexer, [&](const std::string& key) {
        if (key == "NAME") {
            const std::string name = ReadString(archive, lexer);
            if (document)
                document->SetPageName(this, name);
            else
                m_name = name;
        } else if (key == "FLAG") {
            m_flag = ReadInt(archive, lexer);
        } else if (key == "LAYERS") {
            ReadLayers(document, archive, lexer);
        } else if (key == "SHEETS") {
            ReadSheets(document, archive, lexer, sheetNames);
        } else if (key == "LASTUSED") {
            // The names are only noted here, as the objects they mean have usually not been read
            // yet.
            ReadBlock(archive, lexer, [&](const std::string& item) {
                if (item == "SHEET")
                    lastUsed.sheet = ReadString(archive, lexer);
                else if (item == "LAYER")
                    lastUsed.layer = ReadString(archive, lexer);
                else
                    return false;
                return true;
            });
        } else if (key == "PAPERSCALE") {
            ReadOlderPaperScale(document, archive, lexer);
        } else {
            // False hands a key this block does not know back to ReadBlock.
            return false;
        }
        return true;
    });
}

// A name the page does not have leaves the current object as reading left it. The empty
// sheet name is that of the sheet the file leaves unnamed, which has a generated name now.
void CCadPage::MakeLastUsedCurrent(const LastUsedNames& lastUsed, const SheetNamesRead& names) {
    CCadSheet* sheet = nullptr;
    // A missing SHEET entry and an empty one differ: the first chooses nothing, the second means
    // the unnamed sheet. After a collision, a name finds the sheet that kept it.
    if (lastUsed.sheet)
        sheet = lastUsed.sheet->empty() ? names.FirstUnnamed() : FindSheetByName(*lastUsed.sheet);
    if (sheet)
        SetCurrentSheet(sheet);
    // For the layer an empty name counts as no entry. The last layer read then stays current,
    // because InsertLayer made it so.
    if (CCadLayer* layer = FindLayerByName(lastUsed.layer); layer && !lastUsed.layer.empty())
        SetCurrentLayer(layer);
}

// The layers are named at the end of their block, before the sheets' entries look them up by
// name.
void CCadPage::ReadLayers(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    // The state belongs to this one block: if a page has a second LAYERS block, the layers of the
    // first count as already there and keep their names.
    LayerNamesRead names(*this);
    names.ReadThenName(lexer, [&] {
        ReadBlock(archive, lexer, [&](const std::string& key) {
            if (key != "LAYER")
                return false;
            ReadLayer(document, archive, lexer, names);
            return true;
        });
    });
}

// The layer enters the page under a generated name before its body is read, so that older
// files' SHAPES find it in place; the name the file gives it is noted for later.
void CCadPage::ReadLayer(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer,
                         LayerNamesRead& names) {
    const CObjectPtr<CCadLayer> layer = AddNewLayer(document, nullptr, nullptr, kDefaultLayerFlag);
    if (!layer) {
        // The body still has to be consumed, or its keys would be taken for keys of the enclosing
        // block.
        SkipBlock(archive, lexer);
        return;
    }
    layer->ReadBody(document, archive, lexer,
                    [&](std::string name) { names.given[layer.Get()] = std::move(name); });
}

void CCadPage::ReadSheets(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer,
                          SheetNamesRead& names) {
    ReadBlock(archive, lexer, [&](const std::string& key) {
        if (key != "SHEET")
            return false;
        ReadSheet(document, archive, lexer, names);
        return true;
    });
}

// The writer leaves out the NAME of a sheet without a name: an empty NAME leaves it unnamed
// too.
void CCadPage::ReadSheet(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer,
                         SheetNamesRead& names) {
    const CObjectPtr<CCadSheet> sheet = AddSheetForReading(document);
    // The sheet is made current before its body is read, as WriteSheets does before writing it, so
    // its shapes are read and written with the same sheet current.
    SetCurrentSheet(sheet.Get());
    sheet->ReadBody(document, archive, lexer, [&](std::string name) {
        if (name.empty())
            names.given.erase(sheet.Get());
        else
            names.given[sheet.Get()] = std::move(name);
    });
}

// The document adds the sheet (it may tell the views); a page read outside a document, or
// one that is not the document's current page, adds it itself.
CObjectPtr<CCadSheet> CCadPage::AddSheetForReading(CCadDocument* document) {
    CObjectPtr<CCadSheet> sheet;
    if (document && document->AddSheet(sheet, nullptr, nullptr, 1) && ContainsSheet(sheet.Get()))
        return sheet;
    return AddNewSheet(document, nullptr, nullptr);
}

// Files of the older format have one scale per page and no sheets: the scale becomes that
// of a sheet of its own, which the layers' shapes then fill.
void CCadPage::ReadOlderPaperScale(CCadDocument* document, plat::Archive& archive,
                                   CBrivelLex& lexer) {
    const CObjectPtr<CCadSheet> sheet = AddNewSheet(document, nullptr, nullptr);
    // InsertSheet does not change the current sheet, so this call is what directs the shapes that
    // follow to the new one.
    SetCurrentSheet(sheet.Get());
    CPaperScaleInfo scale;
    scale.ReadText(document, archive, lexer);
    // This replaces the scale from the options that CreateSheet gave the sheet. No name is noted
    // for it, so GiveNames gives it a generated one.
    sheet->SetPaperScale(scale);
}

int IsShapeInSheetLayer(const CCadSheet* sheet, const CCadLayer* layer, const CCadShape* shape) {
    const CObjectPtr<CShapeList> list = GetSheetShapeList(sheet, layer);
    // A missing list and a null shape both answer 0, so callers need not test for them.
    return list && shape ? list->Contains(shape) : 0;
}

int IsShapeLocationValid(const CShapeLocation& location) {
    // The three parts have to agree: the sheet has a list for the layer, and that list holds the
    // shape.
    return IsShapeInSheetLayer(location.m_sheet.Get(), location.m_layer.Get(),
                               location.m_shape.Get());
}

bool IsNameOfAnotherSheet(const CCadPage& page, const CCadSheet& sheet, const std::string& name) {
    const CCadSheet* holder = page.FindSheetByName(name);
    // The sheet's own name is no conflict, so renaming a sheet to the name it already has is
    // allowed.
    return holder && holder != &sheet;
}
