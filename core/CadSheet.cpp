#include "core/CadSheet.h"

#include "core/CadDocument.h"
#include "core/CadLayer.h"
#include "core/CadPage.h"
#include "core/ShapeList.h"
#include "core/TextArchive.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

// Two scale factors are the same scale when they differ by at most this part of the larger:
// factors span many orders of magnitude, so an absolute tolerance would take 1:1100 for
// 1:1000.
constexpr double kRelativeScaleTolerance = 1e-4;

bool FactorsMatch(double a, double b) {
    return std::fabs(a - b) <= kRelativeScaleTolerance * std::max(std::fabs(a), std::fabs(b));
}

} // namespace

bool ChooseScaleForFactor(double factor, bool snapToList, CPaperScaleInfo& out) {
    if (!std::isfinite(factor) || factor <= 0)
        return false;
    CPaperScaleInfo nearest;
    if (FindNearestPaperScale(factor, &nearest) &&
        (snapToList || FactorsMatch(nearest.m_factor, factor))) {
        out = nearest;
        return true;
    }
    // A numerator this close to 0 would be read as 1:1; the same factor as 1:n is exact.
    if (factor > kFloatTolerance) {
        out = CPaperScaleInfo("", factor);
        return true;
    }
    const double denominator = 1 / factor;
    if (!std::isfinite(denominator))
        return false;
    out = CPaperScaleInfo("", -denominator);
    return true;
}

CObjectPtr<CShapeList> GetSheetShapeList(const CCadSheet* sheet, const CCadLayer* layer) {
    return sheet ? sheet->GetShapeList(layer) : CObjectPtr<CShapeList>();
}

CCadSheet::CCadSheet() = default;

CCadSheet::CCadSheet(std::string name, const CPaperScaleInfo& scale, int flag)
    : m_name(std::move(name)), m_flag(flag), m_paperScale(scale) {}

CCadSheet::~CCadSheet() = default;

intptr_t CCadSheet::ParametersInfo(int code, void* data, intptr_t param) {
    switch (code) {
    case OBJPI_GET_SCALE:
        return GetScaleParams(data);
    case OBJPI_GET_SCALE_FACTOR:
        if (!data)
            return 0;
        std::memcpy(data, &m_paperScale.m_factor, sizeof(double));
        return 1;
    case OBJPI_SET_SCALE:
        return SetScaleFromFactor(data, param);
    case OBJPI_GET_SHEET_NAME:
        return CopyNameToBuffer(m_name, data, param);
    case OBJPI_GET_FIRST_SHAPE: {
        const CShapeList* list = FindShapeList(static_cast<const CCadObject*>(data));
        return list ? ObjectResult(list->GetHead()) : 0;
    }
    default:
        return CCadObject::ParametersInfo(code, data, param);
    }
}

intptr_t CCadSheet::GetScaleParams(void* data) const {
    if (!data)
        return 0;
    auto* params = static_cast<ScaleParams*>(data);
    CopyNameToBuffer(m_paperScale.m_name, params->name, sizeof params->name);
    params->factor = m_paperScale.m_factor;
    return 1;
}

intptr_t CCadSheet::SetScaleFromFactor(const void* data, intptr_t snapToList) {
    if (!data)
        return 0;
    double factor = 0;
    std::memcpy(&factor, data, sizeof factor);
    CPaperScaleInfo scale;
    if (!ChooseScaleForFactor(factor, snapToList != 0, scale))
        return 0;
    SetPaperScale(scale);
    return 1;
}

CShapeList* CCadSheet::FindShapeList(const CCadObject* layer) const {
    const auto found = m_shapeLists.find(layer);
    return found == m_shapeLists.end() ? nullptr : found->second.list.Get();
}

void CCadSheet::SetName(std::string name) {
    const std::string oldName = std::exchange(m_name, std::move(name));
    if (m_page)
        m_page->NoteRenamed(*this, oldName);
}

CObjectPtr<CShapeList> CCadSheet::GetShapeList(const CCadLayer* layer) const {
    return CObjectPtr<CShapeList>(FindShapeList(layer));
}

void CCadSheet::SetShapeList(CCadLayer* layer, CShapeList* list) {
    if (!layer)
        return;
    // The old entry is released only after the new one is in place, in case it holds the
    // last reference to something the new list shares.
    ShapeListEntry replaced = std::exchange(m_shapeLists[layer], ShapeListEntry{layer, list});
}

CObjectPtr<CShapeList> CCadSheet::CreateShapeList(CCadLayer* layer) {
    CObjectPtr<CShapeList> list(new CShapeList);
    SetShapeList(layer, list.Get());
    return list;
}

template <class Visit>
void CCadSheet::ForEachPageList(Visit&& visit) const {
    if (!m_page)
        return;
    for (CCadLayer* layer = m_page->GetFirstLayer(); layer; layer = layer->GetNext()) {
        if (CShapeList* list = FindShapeList(layer))
            visit(*layer, *list);
    }
}

template <class Visit>
void CCadSheet::ForEachShape(Visit&& visit) const {
    ForEachPageList([&](CCadLayer&, CShapeList& list) {
        for (CCadShape* shape = list.GetHead(); shape; shape = shape->GetNext())
            visit(*shape);
    });
}

void CCadSheet::AttachAllShapes(CCadDocument* document, DocumentAttach action) {
    ForEachPageList([&](CCadLayer&, CShapeList& list) { list.AttachDocument(document, action); });
}

void CCadSheet::RescaleShapes(double ratio) {
    ForEachShape(
        [&](CCadShape& shape) { shape.ChangePaperScale(CFloatPoint(0, 0), ratio, ratio); });
}

void CCadSheet::SetPaperScale(const CPaperScaleInfo& scale) {
    const double ratio = scale.m_factor / m_paperScale.m_factor;
    m_paperScale = scale;
    RescaleShapes(ratio);
}

void CCadSheet::CommandAllShapes(CCadDocument* document, int code, intptr_t param) {
    ForEachShape([&](CCadShape& shape) { shape.DoCommand(document, code, param); });
}

CFloatRect CCadSheet::GetBoundRect(CCadDocument* document) const {
    CFloatRect bounds;
    ForEachPageList(
        [&](CCadLayer&, CShapeList& list) { bounds.UniteBounds(list.GetBoundRect(document)); });
    return bounds;
}

CCadObject* CCadSheet::CreateNew(int size, const void* data) const {
    return new CCadSheet;
}

CCadObject* CCadSheet::Clone() const {
    auto* copy = new CCadSheet(m_name, m_paperScale, m_flag);
    if (m_page) {
        copy->m_page = m_page;
        ForEachPageList([&](CCadLayer& layer, CShapeList& list) {
            copy->SetShapeList(&layer, static_cast<CShapeList*>(list.Clone()));
        });
    }
    return copy;
}

void CCadSheet::WriteText(CCadDocument* document, plat::Archive& archive) const {
    if (!m_page)
        return;
    WriteBlockBegin(archive, "SHEET", LineEnd::Lf);
    if (!m_name.empty()) {
        WriteKeyString(archive, "NAME", m_name);
        WriteLineBreak(archive);
    }
    m_paperScale.WriteText(document, archive);
    WriteKeyInt(archive, "FLAG", m_flag);
    WriteLineBreak(archive);
    WriteLayers(document, archive);
    WriteBlockEnd(archive, LineEnd::Lf);
}

void CCadSheet::WriteLayers(CCadDocument* document, plat::Archive& archive) const {
    WriteBlockBegin(archive, "LAYERS", LineEnd::Lf);
    ForEachPageList([&](CCadLayer& layer, CShapeList& list) {
        if (list.GetCount() == 0)
            return;
        WriteBlockBegin(archive, "LAYER", LineEnd::None);
        WriteKeyString(archive, "NAME", layer.GetName());
        list.WriteText(document, archive);
        WriteBlockEnd(archive, LineEnd::Lf);
    });
    WriteBlockEnd(archive, LineEnd::Lf);
}

void CCadSheet::ReadText(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    ReadBody(document, archive, lexer, [&](const std::string& name) { ReadName(document, name); });
}

void CCadSheet::ReadBody(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer,
                         const std::function<void(std::string name)>& takeName) {
    ReadBlock(archive, lexer, [&](const std::string& key) {
        if (key == "NAME") {
            takeName(ReadString(archive, lexer));
        } else if (key == "PAPERSCALE") {
            CPaperScaleInfo scale;
            scale.ReadText(document, archive, lexer);
            SetPaperScale(scale);
        } else if (key == "FLAG") {
            m_flag = ReadInt(archive, lexer);
        } else if (key == "LAYERS") {
            ReadLayers(document, archive, lexer);
        } else {
            return false;
        }
        return true;
    });
}

// Sheet names stay unique within the page: a name another sheet has is not taken, and the
// sheet keeps the name the page gave it.
void CCadSheet::ReadName(CCadDocument* document, const std::string& name) {
    if (m_page && IsNameOfAnotherSheet(*m_page, *this, name))
        return;
    if (document)
        document->SetSheetName(this, name);
    else
        SetName(name);
}

void CCadSheet::ReadLayers(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    ReadBlock(archive, lexer, [&](const std::string& key) {
        if (key != "LAYER")
            return false;
        ReadLayerEntry(document, archive, lexer);
        return true;
    });
}

// The entry's shapes are appended to the layer's list, so a second entry for the same layer
// adds to the first one's instead of replacing them. The shapes read before a fault stay
// too, so that a drawing cut off loses only what follows the fault.
void CCadSheet::ReadLayerEntry(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    const CObjectPtr<CShapeList> shapes(new CShapeList);
    std::string name;
    bool named = false;
    // Shapes of a layer that is already there go straight to the end of its list, which is
    // where appending them would put them, without a second walk over them. The list and
    // the count it had before are kept, should a later NAME send the shapes elsewhere.
    CObjectPtr<CShapeList> direct;
    int directStart = 0;
    try {
        ReadBlock(archive, lexer, [&](const std::string& key) {
            if (key == "NAME") {
                name = ReadString(archive, lexer);
                named = true;
                if (direct)
                    MoveShapesFrom(*direct, directStart, *shapes);
                direct = nullptr;
            } else if (key == "SHAPES") {
                if (!direct && named && shapes->GetCount() == 0) {
                    direct = ExistingShapeList(name);
                    directStart = direct ? direct->GetCount() : 0;
                }
                ReadShapes(document, archive, lexer, direct ? *direct : *shapes);
            } else
                return false;
            return true;
        });
    } catch (...) {
        AppendToLayer(document, name, *shapes);
        throw;
    }
    AppendToLayer(document, name, *shapes);
}

CObjectPtr<CShapeList> CCadSheet::ExistingShapeList(const std::string& layerName) const {
    const CCadLayer* layer = m_page ? m_page->FindLayerByName(layerName) : nullptr;
    return layer ? GetShapeList(layer) : nullptr;
}

void CCadSheet::MoveShapesFrom(CShapeList& source, int first, CShapeList& target) {
    CCadShape* shape = source.GetHead();
    for (int i = 0; shape && i < first; ++i)
        shape = shape->GetNext();
    while (shape) {
        const CObjectPtr<CCadShape> moving(shape);
        shape = source.Remove(shape).Get();
        target.AddTail(moving.Get());
    }
}

void CCadSheet::AppendToLayer(CCadDocument* document, const std::string& name, CShapeList& shapes) {
    if (shapes.GetCount() == 0)
        return;
    CCadLayer* layer = FindOrMakeLayer(document, name);
    if (!layer)
        return;
    CObjectPtr<CShapeList> list = GetShapeList(layer);
    if (!list)
        list = CreateShapeList(layer);
    list->AppendFrom(shapes);
}

// A layer the file's page definition lacks is made (shown, printed, selectable) so that its
// shapes are kept; the page's current layer stays what it was.
CCadLayer* CCadSheet::FindOrMakeLayer(CCadDocument* document, const std::string& name) {
    if (!m_page)
        return nullptr;
    if (CCadLayer* layer = m_page->FindLayerByName(name))
        return layer;
    const CObjectPtr<CCadLayer> current(m_page->GetCurrentLayer());
    const CObjectPtr<CCadLayer> made = m_page->AddNewLayer(
        document, nullptr, name.empty() ? nullptr : name.c_str(), kDefaultLayerFlag);
    if (current)
        m_page->SetCurrentLayer(current.Get());
    return made.Get();
}
