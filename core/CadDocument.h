#pragma once
// What the object model asks of the document that holds a drawing. The program's document
// implements it; the object model reaches the document only through this interface, because
// the document lives in a higher layer.
//
// Lengths: the drawing holds paper millimetres; a file holds real lengths, the paper lengths
// divided by the paper-scale factor of the current sheet.

#include "core/CadObject.h"
#include "core/FloatPoint.h"
#include "core/UpdateHint.h"

#include <string>

class CCadLayer;
class CCadPage;
class CCadSheet;

// Whether a change of the current object is announced to the views.
enum class ViewNotify { No, Yes };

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
