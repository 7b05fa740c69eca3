#pragma once
// What the object model asks of the document that holds a drawing. The program's document
// implements it; the object model reaches the document only through this interface, because
// the document lives in a higher layer.
//
// Lengths: the drawing holds paper millimetres; a file holds real lengths, the paper lengths
// divided by the paper-scale factor of the current sheet.

#include "core/CadObject.h"
#include "core/FloatPoint.h"
#include "core/OptionManager.h"
#include "core/PaperInfo.h"
#include "core/ShapeLocation.h"
#include "core/UpdateHint.h"

#include <cstdint>
#include <string>

class CCadGrid;
class CCadLayer;
class CCadPage;
class CCadShape;
class CCadSheet;
class CViewProxy;
struct CSnapPoint;

// Whether a change of the current object is announced to the views.
enum class ViewNotify { No, Yes };
// Whether making the current page current again runs the change anyway.
enum class PageSwitch { IfChanged, Always };
// Where a shape is looked for: in the current layer only, or in the other layers too.
enum class LayerScope { CurrentOnly, AllLayers };
// Where a shape is looked for: in the current sheet only, or in every sheet of the page.
enum class SheetScope { CurrentOnly, AllSheets };
// Which crossings of two shapes a snap takes: those on both shapes, or also those on the
// extension of either.
enum class CrossingScope { OnBothShapes, All };

// A kind of SnapToPoint beside kSnapCross: crossings on the extension of either shape count
// too, and the snap point answers it in its kind together with kSnapCross.
inline constexpr uint32_t kSnapExtendedCrossing = 0x10000;

// The bit of the options "OTHERLAYER" and "OTHERSHEET" that lets the tools snap to the layers
// (sheets) other than the current one.
inline constexpr int kSnapToOthersBit = 0x4;

// How far the tools' snap searches reach, as the options choose it.
struct SnapReach {
    SheetScope sheets;
    LayerScope layers;
};
inline SnapReach GetSnapReach() {
    const COptionManager& options = GetOptionManager();
    return {
        (options.otherSheet & kSnapToOthersBit) ? SheetScope::AllSheets : SheetScope::CurrentOnly,
        (options.otherLayer & kSnapToOthersBit) ? LayerScope::AllLayers : LayerScope::CurrentOnly};
}

class CCadDocument {
public:
    virtual ~CCadDocument() = default;

    // The paper length per real length of the current page's current sheet; 1 without a
    // current page. Always above 0.
    virtual double GetPaperScaleFactor() const = 0;

    // Both coordinates divided by the paper-scale factor.
    CFloatPoint PaperToReal(const CFloatPoint& point) const {
        const double factor = GetPaperScaleFactor();
        return {point.x / factor, point.y / factor};
    }
    // Both coordinates multiplied by the paper-scale factor.
    CFloatPoint RealToPaper(const CFloatPoint& point) const {
        const double factor = GetPaperScaleFactor();
        return {point.x * factor, point.y * factor};
    }

    // What the drawing structure (pages, sheets, layers, shape lists) and undo ask of the
    // document while they read, write and restore the drawing.

    // The paper width and height in mm as drawn (turned by the orientation).
    virtual CFloatPoint GetPaperExtent() const = 0;
    // True while a file that began with the older header line is read: the shapes read are
    // moved up by the paper height.
    virtual bool IsLegacyHeader() const = 0;
    // The current page's current layer; empty without a current page.
    virtual CObjectPtr<CCadLayer> GetCurrentLayer() const = 0;
    // Makes the sheet current, making its page current first when it is not. Answers 0 when
    // the page cannot be made current, else 1.
    virtual int SetCurrentSheet(CCadSheet* sheet, ViewNotify notify) = 0;
    // Renames, marks the document modified and tells the views and the shapes.
    virtual void SetPageName(CCadPage* page, const std::string& name) = 0;
    virtual void SetSheetName(CCadSheet* sheet, const std::string& name) = 0;
    // Adds a sheet to the current page before position (at the end for null) under name (the
    // page's next free name for null) and makes it current; flag chooses the hint kind (1
    // added, 0 added quietly). Answers 1 with result set, or 0 when the name exists.
    virtual int AddSheet(CObjectPtr<CCadSheet>& result, CCadSheet* position, const char* name,
                         int flag) = 0;
    // Removes the page from the drawing; result becomes the page that followed it (empty for
    // the last). Answers 0, changing nothing, for a page that is not in the drawing.
    virtual int RemovePage(CObjectPtr<CCadPage>& result, CCadPage* page) = 0;
    // Inserts the page before position (at the end when position is not in the drawing) and
    // makes it current. Answers 1 when inserted.
    virtual int InsertPage(CCadPage* position, CCadPage* page) = 0;
    // Sends the hint to every view of the document but sender (null: every view). The sender
    // is compared by identity only.
    virtual void UpdateAllViews(const void* sender, int hint, const CHintObject& object) = 0;

    // What the tools and the plug-in host ask of the document while they edit the drawing.

    // Undo packs. Every user action that changes the drawing brackets its changes with
    // BeginUndoPack and EndUndoPack, so that the action is one undo step; changes made
    // without an open pack are not recorded. A nested Begin joins the open pack and only the
    // outermost End closes it; End without an open pack does nothing. A closed pack that
    // recorded nothing is dropped. Beginning a pack empties the redo ring.
    virtual void BeginUndoPack() = 0;
    virtual void EndUndoPack() = 0;

    // Inserts the shape before the location's shape (at the end of the location's list when
    // that is null) and attaches it to the document. Answers the location of the inserted
    // shape; an empty location, with nothing changed, when the list refuses.
    virtual CShapeLocation AddShape(const CShapeLocation& location, CCadShape* shape) = 0;
    // Removes the location's shape and detaches it; result becomes the location of the shape
    // that followed it, where the shape would go back. 0, changing nothing, when the shape
    // is not in the location's list.
    virtual int RemoveShape(CShapeLocation& result, const CShapeLocation& location) = 0;
    // Finds the page, sheet and layer of a shape of the current page. 1 with result filled
    // when found, else 0.
    virtual int LocateShape(const CCadShape* shape, SheetScope sheets, CShapeLocation& result,
                            LayerScope layers) = 0;
    // The shape under a paper point of the proxy's view, topmost first: the current layer of
    // the current sheet, then (for LayerScope::AllLayers) the other shown and selectable
    // layers in page order. 0 when nothing is hit or searchFlag is 0.
    virtual int HitTestShape(CViewProxy& proxy, const CFloatPoint& point, CShapeLocation& result,
                             int searchFlag, LayerScope layers) = 0;

    // Snap searches over the current page's shapes, for the tools: paper mm, with tolerances
    // in pixels of the proxy's view. Each searches the current sheet, then (AllSheets) the
    // page's other sheets that carry SHEET_SNAP, in page order; in a sheet the current layer
    // (shown or not), then (AllLayers) the page's other shown layers, in page order; in a
    // list the shape drawn on top first. A shape is near a point when its HitTest answers
    // within 5 pixel diagonals. A search ends early, keeping what it found so far, once the
    // screen pointer is more than 6 pixels from where the search began.

    // The nearest snap point of kinds (the kSnap flags and kSnapExtendedCrossing) within 5
    // pixels of point, over every list searched; of equally near points the first found
    // stays. 1 with snap replaced, else 0 with snap untouched.
    virtual int SnapToPoint(CViewProxy& proxy, CSnapPoint& snap, const CFloatPoint& point,
                            uint32_t kinds, SheetScope sheets, LayerScope layers) = 0;
    // The outline point (GetPerpPoint with queryFlags) of the first shape searched that is
    // near point and whose outline point lies on it within 4 pixels of point. 1 with snap
    // set to it, else 0 with snap untouched.
    virtual int SnapToSurface(CViewProxy& proxy, CSnapPoint& snap, const CFloatPoint& point,
                              int queryFlags, SheetScope sheets, LayerScope layers) = 0;
    // The crossing of shape (usually one being drawn) with the first shape searched that is
    // near point and crosses it within 4 pixels of point; the nearest such crossing, as
    // kSnapOnOutline of that drawing shape. shape itself is never a partner. 1 with snap set,
    // else 0 with snap untouched.
    virtual int SnapToCrossingWith(CViewProxy& proxy, CCadShape& shape, CSnapPoint& snap,
                                   const CFloatPoint& point, CrossingScope crossings,
                                   SheetScope sheets, LayerScope layers) = 0;

    // The current page and its current sheet; empty without a current page.
    virtual CObjectPtr<CCadPage> GetCurrentPage() const = 0;
    virtual CObjectPtr<CCadSheet> GetCurrentSheet() const = 0;
    // Makes a page of the drawing current. 0 for a page that is not in the drawing.
    virtual int SetCurrentPage(CCadPage* page, ViewNotify notify, PageSwitch mode) = 0;
    // Makes the layer current in its own page. 1 when it is in a page, else 0.
    virtual int SetCurrentLayer(CCadLayer* layer, ViewNotify notify) = 0;
    // Adds a layer to the current page before position (at the end for null) under name (the
    // page's next free name for null) with the layer flags, and makes it current. Answers 1
    // with result set, or 0 when the name exists or there is no current page.
    virtual int AddLayer(CObjectPtr<CCadLayer>& result, CCadLayer* position, const char* name,
                         int flags) = 0;

    // Marks the drawing as changed since it was last saved, or as saved.
    virtual void SetModifiedFlag(bool modified) = 0;
    virtual bool IsModified() const = 0;

    // The paper size and orientation (1 as listed, 0 turned) of the drawing. Setting a
    // different value marks the document modified.
    virtual CPaperSizeInfo GetPaperSize() const = 0;
    virtual void SetPaperSize(const CPaperSizeInfo& paper) = 0;
    virtual int GetPaperDirect() const = 0;
    virtual void SetPaperDirect(int direction) = 0;

    // The origin of the drawing grid, paper mm; setting it also makes it the origin of later
    // drawings.
    virtual CFloatPoint GetGridOrigin() const = 0;
    virtual void SetGridOrigin(const CFloatPoint& origin) = 0;
    // The drawing grid that the tools snap to. Owned by the document.
    virtual const CCadGrid& GetGrid() const = 0;
    // True while the user has switched snapping off for the moment: the tools then take the
    // pointer's point as it is, whatever the snap mode asks for.
    virtual bool IsSnapSuspended() const = 0;

    // The print area: the printer's printable size in mm (0 x 0 without a usable printer),
    // the print scale that the area is that size times, and its lower-left corner, paper mm.
    virtual CFloatPoint GetPrintableSize() const = 0;
    virtual double GetPrintScale() const = 0;
    virtual CFloatPoint GetPrintOrigin() const = 0;
    virtual void SetPrintPlacement(const CFloatPoint& origin, double scale) = 0;

    // The document queries of the plug-in interface: 0 for a code the document does not
    // answer.
    virtual intptr_t ParametersInfo(int code, void* data, intptr_t count) = 0;

protected:
    CCadDocument() = default;
    CCadDocument(const CCadDocument&) = default;
    CCadDocument& operator=(const CCadDocument&) = default;
};

// The document's paper-scale factor, or 1 when there is no document (a shape written or read
// outside a drawing, as the clipboard and the tests do).
inline double PaperScaleFactorOf(const CCadDocument* document) {
    return document ? document->GetPaperScaleFactor() : 1.0;
}
