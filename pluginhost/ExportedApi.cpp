// The exported functions through which plug-ins reach objects, the current document and
// tools: references, creation by type id and the three query functions. Everything is a thin
// layer over the object model and the document interface; failures answer 0 or null.

#include "BrivelExports.h"

#include "core/Arrays.h"
#include "core/CadDocument.h"
#include "core/CadPage.h"
#include "core/CadShape.h"
#include "core/ObjectManager.h"
#include "platform/LogFont.h"
#include "pluginhost/PluginManager.h"
#include "shapes/AngleShape.h"
#include "shapes/BalloonShape.h"
#include "shapes/DiameterShape.h"
#include "shapes/FormShapeBase.h"
#include "shapes/LabelShape.h"
#include "shapes/RadiusShape.h"
#include "shapes/SizeShape.h"
#include "shapes/TextShape.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <typeinfo>

namespace {

CCadDocument* CurrentDocument() {
    return GetPluginManager().GetCurrentDocument();
}

// The object as a T, or null. A dynamic_cast walks the object's class tree on every call, and
// the plug-ins ask about object after object on their hottest paths (an export explodes every
// shape of the page), so whether a class is a T is kept for the last few classes asked about
// and only a class not among them costs the walk. Every object class is the program's own,
// so a class's type_info stays where it is.
template <class T>
T* KnownCast(CCadObject* object) {
    struct Answer {
        const std::type_info* type = nullptr;
        bool isT = false;
    };
    constexpr size_t kKeptClasses = 8;
    thread_local std::array<Answer, kKeptClasses> answers{};
    thread_local size_t nextSlot = 0;
    if (!object)
        return nullptr;
    const std::type_info* type = &typeid(*object);
    const auto known = std::find_if(answers.begin(), answers.end(),
                                    [type](const Answer& answer) { return answer.type == type; });
    bool isT = false;
    if (known != answers.end()) {
        isT = known->isT;
    } else {
        isT = dynamic_cast<T*>(object) != nullptr;
        answers[nextSlot] = {type, isT};
        nextSlot = (nextSlot + 1) % kKeptClasses;
    }
    return isT ? static_cast<T*>(object) : nullptr;
}

void WriteRect(const CFloatRect& rect, double* out) {
    out[0] = rect.left;
    out[1] = rect.top;
    out[2] = rect.right;
    out[3] = rect.bottom;
}

// OBJPI_GET_BOUNDS: a shape's bounding rectangle or a page's extent (param: current sheet
// only); 0 for any other object or a null record.
intptr_t GetBounds(CCadObject* object, void* data, intptr_t param) {
    if (!data)
        return 0;
    auto* out = static_cast<double*>(data);
    if (const auto* shape = dynamic_cast<const CCadShape*>(object)) {
        WriteRect(shape->GetBoundRect(CurrentDocument()), out);
        return 1;
    }
    if (const auto* page = dynamic_cast<const CCadPage*>(object)) {
        WriteRect(page->GetBoundingBox(CurrentDocument(), param != 0), out);
        return 1;
    }
    return 0;
}

intptr_t GetHandle(CCadShape& shape, void* data, intptr_t param) {
    if (!data)
        return 0;
    CFloatPoint point;
    if (!shape.GetHandlePoint(CurrentDocument(), static_cast<int>(param), point))
        return 0;
    *static_cast<CFloatPoint*>(data) = point;
    return 1;
}

intptr_t DragHandle(CCadShape& shape, void* data) {
    if (!data)
        return 0;
    auto* params = static_cast<HandleDragParams*>(data);
    int handle = params->handle;
    shape.DragHandle(CurrentDocument(), handle, params->target,
                     params->keepAspect ? AspectMode::Keep : AspectMode::Free);
    params->handle = handle;
    return 1;
}

intptr_t Explode(CCadShape& shape, void* data, intptr_t param) {
    auto* target = KnownCast<CShapeArray>(static_cast<CCadObject*>(data));
    if (!target)
        return 0;
    return shape.Explode(CurrentDocument(), *target, static_cast<int>(param));
}

// OBJPI_GET_TEXT_LAYOUT of a single-line text: the display text is refreshed from the text
// first, then measured. 0 for a record smaller than its size or a text that cannot be
// measured.
intptr_t GetTextLayout(CTextShape& text, void* data) {
    auto* params = static_cast<TextLayoutParams*>(data);
    if (!params || params->size < static_cast<int32_t>(sizeof(TextLayoutParams)))
        return 0;
    CCadDocument* document = CurrentDocument();
    text.DoCommand(document, kCommandRefreshDisplayText, 0);
    plat::LOGFONT font;
    TextBox box;
    if (!text.GetTextBox(document, font, box))
        return 0;
    double angle = 0;
    text.GetTextAngle(angle);
    int vertical = 0;
    text.GetVerticalWriting(vertical);
    params->boxOrigin = box.origin;
    params->textPoint = text.GetTextPoint();
    params->boxSize = box.size;
    params->angle = angle;
    params->vertical = vertical ? 1 : 0;
    return 1;
}

// OBJPI_GET_SHOWN_TEXT: the text the shape shows, made as showing it makes it: a text's
// display text taken from its text, a dimension's or annotation's members generated (which
// shows a stored text the dimension keeps once, as its first drawing would). So the answer is
// the same whether or not a view has drawn the shape, and for a clone as for its original.
// 0 for a shape that shows no text.
intptr_t GetShownText(CCadShape& shape, void* data, intptr_t param) {
    CCadDocument* document = CurrentDocument();
    if (auto* text = dynamic_cast<CTextShapeBase*>(&shape))
        text->DoCommand(document, kCommandRefreshDisplayText, 0);
    else if (auto* form = dynamic_cast<CFormShapeBase*>(&shape))
        static_cast<CGroupShape&>(*form).BuildChildren(document);
    else
        return 0;
    return shape.ParametersInfo(OBJPI_GET_DISPLAY_TEXT, data, param);
}

// OBJPI_SET_TEXT: a text shape shows the text a plug-in gives it from then on, so that the
// shape answers every query (its bounds, handles and layout) as it will on screen, where the
// page hands it its display text only later. An importer that fits its drawing to the paper
// measures it before that. Other shapes take the text as they do.
intptr_t SetText(CCadShape& shape, void* data, intptr_t param) {
    const intptr_t answer = shape.ParametersInfo(OBJPI_SET_TEXT, data, param);
    if (auto* text = dynamic_cast<CTextShapeBase*>(&shape); text && data)
        text->DoCommand(CurrentDocument(), kCommandRefreshDisplayText, 0);
    return answer;
}

// The generated geometry of a dimension of class Shape copied into the caller's Layout
// record, the members built first when needed; 0 for a shape of another class.
template <class Shape, class Layout>
intptr_t CopyLayout(CCadObject& object, void* data) {
    auto* shape = dynamic_cast<Shape*>(&object);
    if (!shape)
        return 0;
    Layout layout{};
    shape->GetLayout(CurrentDocument(), &layout);
    std::memcpy(data, &layout, sizeof layout);
    return 1;
}

// The layout codes, each with the one dimension or annotation class that answers it.
struct LayoutQuery {
    int code;
    intptr_t (*copy)(CCadObject& object, void* data);
};
constexpr LayoutQuery kLayoutQueries[] = {
    {OBJPI_GET_SIZE_LAYOUT, &CopyLayout<CSizeShape, SizeLayout>},
    {OBJPI_GET_RADIUS_LAYOUT, &CopyLayout<CRadiusShape, RadiusLayout>},
    {OBJPI_GET_DIAMETER_LAYOUT, &CopyLayout<CDiameterShape, DiameterLayout>},
    {OBJPI_GET_ANGLE_LAYOUT, &CopyLayout<CAngleShape, AngleLayout>},
    {OBJPI_GET_LABEL_LAYOUT, &CopyLayout<CLabelShape, LabelLayout>},
    {OBJPI_GET_BALLOON_LAYOUT, &CopyLayout<CBalloonShape, BalloonLayout>},
};

bool IsLayoutCode(int code) {
    return code >= OBJPI_GET_SIZE_LAYOUT && code <= OBJPI_GET_BALLOON_LAYOUT;
}

// OBJPI_GET_*_LAYOUT: 1 with the record filled; 0 for a null record or an object that is not
// a dimension of the code's class.
intptr_t GetLayout(CCadObject& object, int code, void* data) {
    if (!data)
        return 0;
    for (const LayoutQuery& query : kLayoutQueries)
        if (query.code == code)
            return query.copy(object, data);
    return 0;
}

// The codes that ShapeQuery answers; every other code goes to the object without the cost of
// finding out whether it is a shape, on the plug-ins' hottest path.
constexpr std::array kShapeQueryCodes = {
    OBJPI_GET_TEXT_LAYOUT, OBJPI_GET_HANDLE_COUNT, OBJPI_GET_HANDLE, OBJPI_DRAG_HANDLE,
    OBJPI_EXPLODE,         OBJPI_GET_SHOWN_TEXT,   OBJPI_SET_TEXT};

bool IsShapeQueryCode(int code) {
    return std::find(kShapeQueryCodes.begin(), kShapeQueryCodes.end(), code) !=
           kShapeQueryCodes.end();
}

// The codes that the exported query answers for shapes itself; -1 for a code it leaves to
// the object.
intptr_t ShapeQuery(CCadShape& shape, int code, void* data, intptr_t param) {
    switch (code) {
    case OBJPI_GET_TEXT_LAYOUT:
        if (auto* text = dynamic_cast<CTextShape*>(&shape))
            return GetTextLayout(*text, data);
        return -1;
    case OBJPI_GET_HANDLE_COUNT:
        return shape.GetHandleCount();
    case OBJPI_GET_HANDLE:
        return GetHandle(shape, data, param);
    case OBJPI_DRAG_HANDLE:
        return DragHandle(shape, data);
    case OBJPI_EXPLODE:
        return Explode(shape, data, param);
    case OBJPI_GET_SHOWN_TEXT:
        return GetShownText(shape, data, param);
    case OBJPI_SET_TEXT:
        return SetText(shape, data, param);
    default:
        return -1;
    }
}

} // namespace

extern "C" {

CCadObject* CC_AddObjectRef(CCadObject* obj) {
    return CCadObject::AddRef(obj);
}

void CC_ReleaseObject(CCadObject* obj) {
    CCadObject::Release(obj);
}

CCadObject* CC_CreateObject(int typeId, const void* data, int size) {
    // The caller's reference outlives the factory's pointer.
    const CObjectPtr<CCadObject> object = CreateCadObject(typeId, size, data);
    return CCadObject::AddRef(object.Get());
}

intptr_t CC_ObjectParametersInfo(CCadObject* obj, unsigned code, void* data, intptr_t param) {
    if (!obj || code > static_cast<unsigned>(INT32_MAX))
        return 0;
    const int query = static_cast<int>(code);
    if (query == OBJPI_GET_BOUNDS)
        return GetBounds(obj, data, param);
    if (IsLayoutCode(query))
        return GetLayout(*obj, query, data);
    if (auto* shape = IsShapeQueryCode(query) ? KnownCast<CCadShape>(obj) : nullptr) {
        const intptr_t answer = ShapeQuery(*shape, query, data, param);
        if (answer >= 0)
            return answer;
    }
    return obj->ParametersInfo(query, data, param);
}

intptr_t CC_DocumentParametersInfo(unsigned code, void* data, intptr_t count) {
    CCadDocument* document = CurrentDocument();
    if (!document || code > static_cast<unsigned>(INT32_MAX))
        return 0;
    return document->ParametersInfo(static_cast<int>(code), data, count);
}

intptr_t CC_GetMainWindow() {
    return reinterpret_cast<intptr_t>(GetPluginManager().GetMainFrame());
}

} // extern "C"
