/*
 * Turns a page, sheet, layer and shape held by counted references into edits of the shape list
 * they lead to. GetShapeList looks that list up at each call, and InsertShape and RemoveShape make
 * their checks on it before they touch the shape or the list. Both leave their own location
 * unchanged and answer a new one, so the answer of one can serve as the starting point of the
 * other.
 */
#include "core/ShapeLocation.h"

#include "core/CadLayer.h"
#include "core/CadPage.h"
#include "core/CadSheet.h"
#include "core/ShapeList.h"

// Defaulted here, where the included headers complete the page, sheet and layer types that the
// header only declares.
CLayerLocation::CLayerLocation() = default;

CLayerLocation::CLayerLocation(CCadPage* page, CCadSheet* sheet, CCadLayer* layer)
    : m_page(page), m_sheet(sheet), m_layer(layer) {}

CLayerLocation::CLayerLocation(const CLayerLocation& other) = default;
CLayerLocation& CLayerLocation::operator=(const CLayerLocation& other) = default;
CLayerLocation::~CLayerLocation() = default;

bool CLayerLocation::operator==(const CLayerLocation& other) const {
    return m_page.Get() == other.m_page.Get() && m_sheet.Get() == other.m_sheet.Get() &&
           m_layer.Get() == other.m_layer.Get();
}

CObjectPtr<CShapeList> CLayerLocation::GetShapeList() const {
    if (!m_page)
        return {};
    return GetSheetShapeList(m_sheet.Get(), m_layer.Get());
}

CShapeLocation::CShapeLocation() = default;

CShapeLocation::CShapeLocation(const CLayerLocation& layerLocation, CCadShape* shape)
    : CLayerLocation(layerLocation), m_shape(shape) {}

CShapeLocation::CShapeLocation(CCadPage* page, CCadSheet* sheet, CCadLayer* layer, CCadShape* shape)
    : CLayerLocation(page, sheet, layer), m_shape(shape) {}

CShapeLocation::CShapeLocation(const CShapeLocation& other) = default;
CShapeLocation& CShapeLocation::operator=(const CShapeLocation& other) = default;
CShapeLocation::~CShapeLocation() = default;

bool CShapeLocation::operator==(const CShapeLocation& other) const {
    return CLayerLocation::operator==(other) && m_shape.Get() == other.m_shape.Get();
}

CShapeLocation CShapeLocation::InsertShape(CCadDocument* document, CCadShape* shape) const {
    const CObjectPtr<CShapeList> list = GetShapeList();
    if (!list || !shape || shape->IsInList())
        return {};
    // Tested before the attach: the list would refuse a foreign position too, but by then the
    // shape would already be attached to the document.
    if (m_shape && !list->Contains(m_shape.Get()))
        return {};
    // Held across the attach, which may run code of the shape's own.
    const CObjectPtr<CCadShape> inserted(shape);
    shape->AttachDocument(document, DocumentAttach::Attach);
    list->InsertBefore(m_shape.Get(), shape);
    return CShapeLocation(*this, shape);
}

CShapeLocation CShapeLocation::RemoveShape(CCadDocument* document) const {
    const CObjectPtr<CShapeList> list = GetShapeList();
    if (!list || !list->Contains(m_shape.Get()))
        return {};
    m_shape->AttachDocument(document, DocumentAttach::Detach);
    const CObjectPtr<CCadShape> following = list->Remove(m_shape.Get());
    // Removing B from A, B, C answers C's location, and InsertShape there puts B back before C;
    // removing C answers a null shape, which appends.
    return CShapeLocation(*this, following.Get());
}
