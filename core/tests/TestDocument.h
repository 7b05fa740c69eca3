/*
 * Lets a shape be written, read, measured or drawn against a document that contributes little more
 * than one number, the factor given to the constructor. There are no pages, sheets or layers
 * behind it: the current-object queries return empty pointers, and the editing and search calls
 * return 0 or an empty location without touching their result arguments. Print placement is the
 * exception, being stored and handed back.
 */
#pragma once
// A document for the tests of what reads and writes shapes: it has a paper-scale factor and
// answers the rest of the document interface with "nothing there".

#include "core/CadDocument.h"
#include "core/CadGrid.h"
#include "core/CadLayer.h"
#include "core/CadPage.h"

class CScaleTestDocument : public CCadDocument {
public:
    // The factor is fixed for the life of the object, so a test that writes at one scale and reads
    // at another uses two documents. The default of 1 leaves coordinates unchanged; with 50, a box
    // corner at x 100 is written as 2.
    explicit CScaleTestDocument(double factor = 1) : m_factor(factor) {}

    double GetPaperScaleFactor() const override { return m_factor; }
    // The same 420 by 297 that GetPaperSize reports.
    CFloatPoint GetPaperExtent() const override { return {420, 297}; }
    bool IsLegacyHeader() const override { return false; }
    CObjectPtr<CCadLayer> GetCurrentLayer() const override { return {}; }
    int SetCurrentSheet(CCadSheet* sheet, ViewNotify notify) override { return 0; }
    void SetPageName(CCadPage* page, const std::string& name) override {}
    void SetSheetName(CCadSheet* sheet, const std::string& name) override {}
    int AddSheet(CObjectPtr<CCadSheet>& result, CCadSheet* position, const char* name,
                 int flag) override {
        return 0;
    }
    int RemovePage(CObjectPtr<CCadPage>& result, CCadPage* page) override { return 0; }
    int InsertPage(CCadPage* position, CCadPage* page) override { return 0; }
    // Drops the hint; a test that wants to see hints needs CTestDocument, which records them.
    void UpdateAllViews(const void* sender, int hint, const CHintObject& object) override {}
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
    CObjectPtr<CCadPage> GetCurrentPage() const override { return {}; }
    CObjectPtr<CCadSheet> GetCurrentSheet() const override { return {}; }
    int SetCurrentPage(CCadPage* page, ViewNotify notify, PageSwitch mode) override { return 0; }
    int SetCurrentLayer(CCadLayer* layer, ViewNotify notify) override { return 0; }
    int AddLayer(CObjectPtr<CCadLayer>& result, CCadLayer* position, const char* name,
                 int flags) override {
        return 0;
    }
    void SetModifiedFlag(bool modified) override {}
    // Stays false even after SetModifiedFlag(true), so it cannot show whether an operation marked
    // the document.
    bool IsModified() const override { return false; }
    CPaperSizeInfo GetPaperSize() const override { return {"A3", 420, 297}; }
    void SetPaperSize(const CPaperSizeInfo& paper) override {}
    int GetPaperDirect() const override { return 1; }
    void SetPaperDirect(int direction) override {}
    CFloatPoint GetGridOrigin() const override { return {}; }
    void SetGridOrigin(const CFloatPoint& origin) override {}
    // Returned by reference, so the grid is a member that lives as long as the document.
    const CCadGrid& GetGrid() const override { return m_grid; }
    bool IsSnapSuspended() const override { return false; }
    CFloatPoint GetPrintableSize() const override { return printableSize; }
    double GetPrintScale() const override { return printScale; }
    CFloatPoint GetPrintOrigin() const override { return printOrigin; }
    // Origin and scale are stored together, unchecked, and come back through GetPrintOrigin and
    // GetPrintScale.
    void SetPrintPlacement(const CFloatPoint& origin, double scale) override {
        printOrigin = origin;
        printScale = scale;
    }
    // The interface functions shown here only read this size, so a test assigns the field
    // directly.
    CFloatPoint printableSize;
    double printScale = 1;
    CFloatPoint printOrigin;
    intptr_t ParametersInfo(int code, void* data, intptr_t count) override { return 0; }

private:
    double m_factor;
    CCadGrid m_grid;
};
