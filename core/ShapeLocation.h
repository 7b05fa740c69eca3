#pragma once
// Records that name a place in the drawing by counted references: a layer location {page,
// sheet, layer} and a shape location, which adds a shape of that layer's list on that sheet.
// The document, the undo records and the tools insert and remove shapes through them.

#include "core/CadObject.h"
#include "core/CadShape.h"
#include "core/FloatPoint.h"

class CCadDocument;
class CCadLayer;
class CCadPage;
class CCadSheet;
class CShapeList;

struct CLayerLocation {
    CLayerLocation();
    CLayerLocation(CCadPage* page, CCadSheet* sheet, CCadLayer* layer);
    CLayerLocation(const CLayerLocation& other);
    CLayerLocation& operator=(const CLayerLocation& other);
    ~CLayerLocation();

    // Same page, sheet and layer objects.
    bool operator==(const CLayerLocation& other) const;
    // The sheet's list for the layer; empty without a page or sheet.
    CObjectPtr<CShapeList> GetShapeList() const;

    CObjectPtr<CCadPage> m_page;
    CObjectPtr<CCadSheet> m_sheet;
    CObjectPtr<CCadLayer> m_layer;
};

struct CShapeLocation : CLayerLocation {
    CShapeLocation();
    CShapeLocation(const CLayerLocation& layerLocation, CCadShape* shape);
    CShapeLocation(CCadPage* page, CCadSheet* sheet, CCadLayer* layer, CCadShape* shape);
    CShapeLocation(const CShapeLocation& other);
    CShapeLocation& operator=(const CShapeLocation& other);
    ~CShapeLocation();

    bool operator==(const CShapeLocation& other) const;
    // A location that names no place (no page): what a refused insert or remove answers.
    bool IsEmpty() const { return !m_page; }

    // Attaches shape to the document and inserts it before this location's shape (at the end
    // when that is null); answers the location of the inserted shape. Refused, with nothing
    // changed and an empty location answered, when there is no list, the shape is null or
    // already in a list, or this location's shape is not in the list.
    CShapeLocation InsertShape(CCadDocument* document, CCadShape* shape) const;
    // Detaches this location's shape and removes it from the list; answers the location of
    // the shape that followed it (its shape null for the last), where the same shape can be
    // put back. Refused, answering an empty location, when the shape is not in the list.
    CShapeLocation RemoveShape(CCadDocument* document) const;

    // Null stands for the end of the list when the location is an insert position.
    CObjectPtr<CCadShape> m_shape;
};

// Where a tool's new shape goes (its shape is the shape to be replaced or the insert
// position), and the new shape.
struct CPendingEntry {
    CShapeLocation m_location;
    CObjectPtr<CCadShape> m_newShape;
};

// A picked shape and the picked point in paper mm.
struct CSelectionEntry {
    CShapeLocation m_location;
    CFloatPoint m_point;
};
