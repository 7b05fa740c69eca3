// The document queries of the plug-in interface (CC_DocumentParametersInfo): import filters
// build drawings with them and export filters read the structure. Every change goes through
// the document's structural operations, so it records undo nodes only while an undo pack is
// open and sends the usual hints.
//
// A plug-in passes objects as raw handles. A handle is compared by address with the objects
// of the drawing before anything is read through it, so a stale pointer, an object of
// another document or an object of the wrong kind answers 0 instead of being used. Names
// from plug-ins are read up to kMaxNameBytes; a longer one (or one without its terminator)
// is refused.

#include "app/BrivelDoc.h"

#include "BrivelExports.h"
#include "core/CadLayer.h"
#include "core/CadSheet.h"
#include "core/DispColorManager.h"
#include "core/FloatCompare.h"
#include "core/OptionManager.h"
#include "core/PaperInfo.h"
#include "core/ShapeList.h"
#include "core/UpdateHint.h"
#include "platform/Dc.h"
#include "shapes/ArrowStyle.h"
#include "shapes/LineStyle.h"

#include <QImage>

#include <climits>
#include <cmath>
#include <cstring>
#include <optional>
#include <span>
#include <string>

namespace {

// The longest name a plug-in may pass, terminator excluded.
constexpr size_t kMaxNameBytes = 255;

struct QueryCall {
    CBrivelDoc& document;
    void* data;
    intptr_t count;
};

using QueryHandler = intptr_t (*)(const QueryCall& call);

struct QueryRow {
    int code;
    QueryHandler handler;
};

bool IsHandleOf(const CCadObject* object, const void* handle) {
    return handle && static_cast<const void*>(object) == handle;
}

// The element of a shape list that the handle names.
template <class T>
T* FindInChain(T* first, const void* handle) {
    for (T* element = first; element; element = element->GetNext()) {
        if (IsHandleOf(element, handle))
            return element;
    }
    return nullptr;
}

CCadSheet* FindSheetInDocument(const CBrivelDoc& document, const void* handle) {
    for (int index = 0; index < document.GetPageCount(); ++index) {
        if (CCadSheet* sheet = document.GetPage(index)->FindSheetByHandle(handle))
            return sheet;
    }
    return nullptr;
}

CCadLayer* FindLayerInDocument(const CBrivelDoc& document, const void* handle) {
    for (int index = 0; index < document.GetPageCount(); ++index) {
        if (CCadLayer* layer = document.GetPage(index)->FindLayerByHandle(handle))
            return layer;
    }
    return nullptr;
}

CCadLayer* FindLayerInCurrentPage(const CBrivelDoc& document, const void* handle) {
    const CObjectPtr<CCadPage> page = document.GetCurrentPage();
    return page ? page->FindLayerByHandle(handle) : nullptr;
}

// A name passed by a plug-in: null stays null (the host names the object), a name without a
// terminator within kMaxNameBytes + 1 bytes is refused (nullopt).
std::optional<const char*> ReadName(const void* data) {
    const auto* name = static_cast<const char*>(data);
    if (name && strnlen(name, kMaxNameBytes + 1) > kMaxNameBytes)
        return std::nullopt;
    return name;
}

// An index or colour word in the count argument; nullopt outside the int range.
std::optional<int> CountAsInt(intptr_t count) {
    if (count < INT_MIN || count > INT_MAX)
        return std::nullopt;
    return static_cast<int>(count);
}

// The count doubles at data, or nothing for a null pointer with values to change or a
// negative count.
std::optional<std::span<double>> Values(const QueryCall& call) {
    if (call.count < 0 || (call.count > 0 && !call.data))
        return std::nullopt;
    return std::span<double>(static_cast<double*>(call.data), static_cast<size_t>(call.count));
}

// ---- Pages, sheets and layers ----

intptr_t NewPage(const QueryCall& call) {
    const std::optional<const char*> name = ReadName(call.data);
    if (!name)
        return 0;
    CObjectPtr<CCadPage> page;
    if (!call.document.NewPage(page, -1, *name))
        return 0;
    return ObjectResult(page.Get());
}

// A new layer at position of the current page (at the end for null), made current.
intptr_t AddLayerAt(const QueryCall& call, CCadLayer* position) {
    const std::optional<const char*> name = ReadName(call.data);
    const std::optional<int> flags = CountAsInt(call.count);
    if (!name || !flags)
        return 0;
    CObjectPtr<CCadLayer> layer;
    if (!call.document.AddLayer(layer, position, *name, *flags))
        return 0;
    return ObjectResult(layer.Get());
}

intptr_t NewLayer(const QueryCall& call) {
    return AddLayerAt(call, nullptr);
}

intptr_t InsertLayer(const QueryCall& call) {
    return AddLayerAt(call, call.document.GetCurrentLayer().Get());
}

intptr_t GetPage(const QueryCall& call) {
    return ObjectResult(call.document.GetCurrentPage().Get());
}

intptr_t GetLayer(const QueryCall& call) {
    return ObjectResult(call.document.GetCurrentLayer().Get());
}

// A new sheet at position of the current page (at the end for null), made current with
// notification.
intptr_t AddSheetAt(const QueryCall& call, CCadSheet* position) {
    const std::optional<const char*> name = ReadName(call.data);
    if (!name)
        return 0;
    CObjectPtr<CCadSheet> sheet;
    if (!call.document.AddSheet(sheet, position, *name, 1))
        return 0;
    return ObjectResult(sheet.Get());
}

intptr_t NewSheet(const QueryCall& call) {
    return AddSheetAt(call, nullptr);
}

intptr_t InsertSheet(const QueryCall& call) {
    return AddSheetAt(call, call.document.GetCurrentSheet().Get());
}

ViewNotify NotifyOf(intptr_t count) {
    return count ? ViewNotify::Yes : ViewNotify::No;
}

intptr_t SetSheet(const QueryCall& call) {
    CCadSheet* sheet = FindSheetInDocument(call.document, call.data);
    if (!sheet)
        return 0;
    if (!call.document.SetCurrentSheet(sheet, NotifyOf(call.count)))
        return 0;
    // A switch the views are not told of restarts no tool: the picks left on the sheet go.
    call.document.DropPicksOutOfReach();
    return 1;
}

intptr_t FindSheet(const QueryCall& call) {
    const std::optional<const char*> name = ReadName(call.data);
    const CObjectPtr<CCadPage> page = call.document.GetCurrentPage();
    if (!name || !*name || !page)
        return 0;
    return ObjectResult(page->FindSheetByName(*name));
}

// The page member of the record is not read: the sheet and the layer say where the shape is.
intptr_t ContainsShape(const QueryCall& call) {
    const auto* record = static_cast<const PluginShapeLocation*>(call.data);
    if (!record)
        return 0;
    const CCadSheet* sheet = FindSheetInDocument(call.document, record->sheet);
    if (!sheet)
        return 0;
    const CCadLayer* layer = sheet->GetPage()->FindLayerByHandle(record->layer);
    const CObjectPtr<CShapeList> list = layer ? GetSheetShapeList(sheet, layer) : nullptr;
    if (!list)
        return 0;
    return FindInChain(list->GetHead(), record->shape) ? 1 : 0;
}

// ---- Parts libraries ----

// A part made from the record's shape or group, added to the current library (one is asked
// for when there is none) whose file is written anew; the library keeps the part. The shape
// and the base point come as on a sheet of the record's scale.
intptr_t NewParts(const QueryCall& call) {
    const auto* record = static_cast<const PartsParams*>(call.data);
    if (!record || record->size < static_cast<int32_t>(sizeof(PartsParams)))
        return 0;
    const std::optional<const char*> name = ReadName(record->name);
    const auto* shape = dynamic_cast<const CCadShape*>(record->object);
    if (!name || !shape || !std::isfinite(record->scale) || record->scale <= 0)
        return 0;
    const CObjectPtr<CCadParts> part =
        call.document.CreateParts(*name, *shape, record->base, record->scale, record->reserved);
    return ObjectResult(part.Get());
}

// Asks for a parts file in a save dialog, proposing the record's name, and adds its library;
// 0 when the user cancelled or the library could not be added.
intptr_t NewPartsGroup(const QueryCall& call) {
    const auto* record = static_cast<const PartsGroupParams*>(call.data);
    if (!record || record->size < static_cast<int32_t>(sizeof(PartsGroupParams)))
        return 0;
    const std::optional<const char*> name = ReadName(record->name);
    if (!name)
        return 0;
    return call.document.NewPartsGroup(*name, CBrivelDoc::PartsFileDialog::Save) ? 1 : 0;
}

// ---- Paper and scale ----

intptr_t GetPaper(const QueryCall& call) {
    auto* out = static_cast<PaperParams*>(call.data);
    if (!out)
        return 0;
    const CPaperSizeInfo paper = call.document.GetPaperSize();
    CopyNameToBuffer(paper.m_name, out->name, sizeof(out->name));
    out->width = paper.m_width;
    out->height = paper.m_height;
    out->orientation = call.document.GetPaperDirect();
    return 1;
}

intptr_t GetPaperSize(const QueryCall& call) {
    auto* out = static_cast<double*>(call.data);
    if (!out)
        return 0;
    const CFloatPoint extent = call.document.GetPaperExtent();
    out[0] = extent.x;
    out[1] = extent.y;
    return 1;
}

intptr_t SetPaper(const QueryCall& call) {
    const auto* sides = static_cast<const double*>(call.data);
    if (!sides)
        return 0;
    CPaperSizeInfo paper;
    if (!FindNearestPaperSize(sides[0], sides[1], &paper, call.count != 0 ? 1 : 0))
        return 0;
    return call.document.SetPaperFromParam(paper, sides[0] >= sides[1] ? 1 : 0);
}

intptr_t FixedToPaper(const QueryCall&) {
    return 1;
}

// Multiplies or divides the values by the current sheet's scale factor.
template <bool ToPaper>
intptr_t ConvertModelPaper(const QueryCall& call) {
    const std::optional<std::span<double>> values = Values(call);
    if (!values)
        return 0;
    const double factor = call.document.GetPaperScaleFactor();
    for (double& value : *values)
        value = ToPaper ? value * factor : value / factor;
    return 1;
}

// The colour the value is drawn with on the screen.
intptr_t MapColor(const QueryCall& call) {
    QImage pixel(1, 1, QImage::Format_RGB32);
    const plat::Dc screen(pixel, plat::DeviceKind::Screen);
    return static_cast<intptr_t>(
        CDispColorManager::MapColor(screen, static_cast<std::uint32_t>(call.count)));
}

// The default drawing scale that new pages and sheets get.
intptr_t GetScale(const QueryCall& call) {
    auto* out = static_cast<ScaleParams*>(call.data);
    if (!out)
        return 0;
    const CPaperScaleInfo& scale = GetOptionManager().paperScale;
    CopyNameToBuffer(scale.m_name, out->name, sizeof(out->name));
    out->factor = scale.m_factor;
    return 1;
}

intptr_t GetScaleFactor(const QueryCall& call) {
    auto* out = static_cast<double*>(call.data);
    if (!out)
        return 0;
    *out = GetOptionManager().paperScale.m_factor;
    return 1;
}

// The listed scale nearest to the factor when asked to snap or when it is that factor, else
// an unnamed scale of the factor (-n for 1:n, n for n:1). The sheets keep their scales.
intptr_t SetScale(const QueryCall& call) {
    const auto* factor = static_cast<const double*>(call.data);
    if (!factor || !std::isfinite(*factor) || *factor <= 0)
        return 0;
    CPaperScaleInfo nearest;
    const bool listed = FindNearestPaperScale(*factor, &nearest) != 0;
    if (listed && (call.count != 0 || FloatEq(nearest.m_factor, *factor))) {
        GetOptionManager().paperScale = nearest;
        return 1;
    }
    GetOptionManager().paperScale = CPaperScaleInfo("", *factor < 1 ? -1 / *factor : *factor);
    return 1;
}

// ---- Styles ----

intptr_t GetLineStyle(const QueryCall& call) {
    const std::optional<int> index = CountAsInt(call.count);
    // The registry keeps its styles for the whole run: the pointer stays valid.
    return index ? ObjectResult(GetLineStyleByIndex(*index).Get()) : 0;
}

intptr_t MatchLineStyle(const QueryCall& call) {
    const std::optional<int> count = CountAsInt(call.count);
    if (!count || *count < 1)
        return 0;
    return FindNearestLineStyle(static_cast<const double*>(call.data), *count);
}

intptr_t GetArrowStyleOfKind(const QueryCall& call) {
    const std::optional<int> kind = CountAsInt(call.count);
    return kind ? ObjectResult(GetArrowStyle(*kind).Get()) : 0;
}

// ---- Layers of the current page, and shapes ----

intptr_t GetFirstLayer(const QueryCall& call) {
    const CObjectPtr<CCadPage> page = call.document.GetCurrentPage();
    return page ? ObjectResult(page->GetFirstLayer()) : 0;
}

intptr_t GetLastLayer(const QueryCall& call) {
    const CObjectPtr<CCadPage> page = call.document.GetCurrentPage();
    return page ? ObjectResult(page->GetLastLayer()) : 0;
}

intptr_t FindLayer(const QueryCall& call) {
    const std::optional<const char*> name = ReadName(call.data);
    const CObjectPtr<CCadPage> page = call.document.GetCurrentPage();
    if (!name || !*name || !page)
        return 0;
    return ObjectResult(page->FindLayerByName(*name));
}

// Answers the layer that followed the removed one: null also when it was the last.
intptr_t RemoveLayer(const QueryCall& call) {
    CCadLayer* layer = FindLayerInDocument(call.document, call.data);
    if (!layer)
        return 0;
    CObjectPtr<CCadLayer> following;
    if (!call.document.RemoveLayer(following, layer))
        return 0;
    return ObjectResult(following.Get());
}

intptr_t SetLayer(const QueryCall& call) {
    CCadLayer* layer = FindLayerInDocument(call.document, call.data);
    if (!layer)
        return 0;
    return call.document.SetCurrentLayer(layer, NotifyOf(call.count));
}

intptr_t GetFirstShape(const QueryCall& call) {
    const CCadLayer* layer = FindLayerInCurrentPage(call.document, call.data);
    if (!layer)
        return 0;
    const CObjectPtr<CShapeList> list =
        GetSheetShapeList(call.document.GetCurrentSheet().Get(), layer);
    return list ? ObjectResult(list->GetHead()) : 0;
}

// The list takes its own reference; a shape already in a list is refused by the insert.
intptr_t AddShape(const QueryCall& call) {
    auto* shape = dynamic_cast<CCadShape*>(static_cast<CCadObject*>(call.data));
    const CBrivelDoc& document = call.document;
    if (!shape || !document.GetCurrentSheet() || !document.GetCurrentLayer())
        return 0;
    const CShapeLocation end(document.GetCurrentPage().Get(), document.GetCurrentSheet().Get(),
                             document.GetCurrentLayer().Get(), nullptr);
    return call.document.AddShape(end, shape).IsEmpty() ? 0 : 1;
}

constexpr QueryRow kQueries[] = {
    {DOCPI_NEW_PAGE, NewPage},
    {DOCPI_NEW_LAYER, NewLayer},
    {DOCPI_GET_PAGE, GetPage},
    {DOCPI_GET_LAYER, GetLayer},
    {DOCPI_INSERT_LAYER, InsertLayer},
    {DOCPI_NEW_SHEET, NewSheet},
    {DOCPI_INSERT_SHEET, InsertSheet},
    {DOCPI_SET_SHEET, SetSheet},
    {DOCPI_FIND_SHEET, FindSheet},
    {DOCPI_CONTAINS_SHAPE, ContainsShape},
    {DOCPI_NEW_PARTS, NewParts},
    {DOCPI_NEW_PARTS_GROUP, NewPartsGroup},
    {DOCPI_GET_PAPER, GetPaper},
    {DOCPI_GET_PAPER_SIZE, GetPaperSize},
    {DOCPI_SET_PAPER, SetPaper},
    {DOCPI_FIXED_TO_PAPER, FixedToPaper},
    {DOCPI_PAPER_TO_FIXED, FixedToPaper},
    {DOCPI_MODEL_TO_PAPER, ConvertModelPaper<true>},
    {DOCPI_PAPER_TO_MODEL, ConvertModelPaper<false>},
    {DOCPI_MAP_COLOR, MapColor},
    {DOCPI_GET_LINE_STYLE, GetLineStyle},
    {DOCPI_MATCH_LINE_STYLE, MatchLineStyle},
    {DOCPI_GET_ARROW_STYLE, GetArrowStyleOfKind},
    {DOCPI_GET_SCALE, GetScale},
    {DOCPI_GET_SCALE_FACTOR, GetScaleFactor},
    {DOCPI_SET_SCALE, SetScale},
    {DOCPI_GET_FIRST_LAYER, GetFirstLayer},
    {DOCPI_GET_LAST_LAYER, GetLastLayer},
    {DOCPI_FIND_LAYER, FindLayer},
    {DOCPI_REMOVE_LAYER, RemoveLayer},
    {DOCPI_SET_LAYER, SetLayer},
    {DOCPI_GET_FIRST_SHAPE, GetFirstShape},
    {DOCPI_ADD_SHAPE, AddShape},
};

} // namespace

int CBrivelDoc::SetPaperFromParam(const CPaperSizeInfo& paper, int direction) {
    const bool changed = std::strcmp(GetPaperSize().m_name, paper.m_name) != 0 ||
                         GetPaperSize().m_width != paper.m_width ||
                         GetPaperSize().m_height != paper.m_height || GetPaperDirect() != direction;
    SetPaperSize(paper);
    SetPaperDirect(direction);
    if (changed && m_currentPage)
        SendPaperChanged();
    return 1;
}

intptr_t CBrivelDoc::ParametersInfo(int code, void* data, intptr_t count) {
    for (const QueryRow& row : kQueries) {
        if (row.code == code)
            return row.handler({*this, data, count});
    }
    return 0;
}
