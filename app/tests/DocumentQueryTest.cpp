#include "DocumentTestSupport.h"

#include "core/ScreenViewProxy.h"

#include <gtest/gtest.h>

using DocumentQuery = DocumentTest;

TEST_F(DocumentQuery, HitTestFindsTheTopmostShapeOfTheLayersItMaySearch) {
    CBrivelDoc document;
    document.OnNewDocument();
    CCadSheet* sheet = document.GetCurrentSheet().Get();
    const CObjectPtr<CCadLayer> base = document.GetCurrentLayer();
    AddLine(document, sheet, base.Get(), {0, 0}, {50, 50});
    AddLine(document, sheet, base.Get(), {0, 0}, {50, 50});
    CObjectPtr<CCadLayer> other;
    document.AddLayer(other, nullptr, "other", kDefaultLayerFlag);
    AddLine(document, sheet, other.Get(), {0, 40}, {50, 40});
    CObjectPtr<CCadLayer> locked;
    document.AddLayer(locked, nullptr, "locked", LAYER_SHOW | LAYER_PRINT);
    AddLine(document, sheet, locked.Get(), {0, 10}, {50, 10});
    document.SetCurrentLayer(base.Get(), ViewNotify::No);

    CScreenViewProxy proxy(nullptr, nullptr);
    const struct {
        CFloatPoint point;
        int searchFlag;
        LayerScope layers;
        CCadShape* found;
    } cases[] = {
        {{25, 25}, 1, LayerScope::CurrentOnly, GetSheetShapeList(sheet, base.Get())->GetTail()},
        {{25, 25}, 0, LayerScope::AllLayers, nullptr},
        {{25, 40}, 1, LayerScope::CurrentOnly, nullptr},
        {{25, 40}, 1, LayerScope::AllLayers, GetSheetShapeList(sheet, other.Get())->GetHead()},
        {{25, 10}, 1, LayerScope::AllLayers, nullptr},
        {{5, 30}, 1, LayerScope::AllLayers, nullptr},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << row.point.x << "," << row.point.y);
        CShapeLocation found;
        EXPECT_EQ(document.HitTestShape(proxy, row.point, found, row.searchFlag, row.layers),
                  row.found ? 1 : 0);
        EXPECT_EQ(found.m_shape.Get(), row.found);
        if (row.found) {
            EXPECT_EQ(found.m_sheet.Get(), sheet);
        }
    }
}

TEST_F(DocumentQuery, LocateShapeSearchesTheSheetsAndLayersItIsAllowedTo) {
    CBrivelDoc document;
    document.OnNewDocument();
    const CObjectPtr<CCadSheet> first = document.GetCurrentSheet();
    const CObjectPtr<CCadLayer> base = document.GetCurrentLayer();
    CObjectPtr<CCadLayer> other;
    document.AddLayer(other, nullptr, "other", kDefaultLayerFlag);
    CObjectPtr<CCadSheet> second;
    document.AddSheet(second, nullptr, nullptr, 1);
    AddLine(document, second.Get(), other.Get(), {0, 0}, {1, 1});
    const CCadShape* shape = GetSheetShapeList(second.Get(), other.Get())->GetHead();
    document.SetCurrentSheet(first.Get(), ViewNotify::No);
    document.SetCurrentLayer(base.Get(), ViewNotify::No);

    CShapeLocation found;
    EXPECT_EQ(document.LocateShape(shape, SheetScope::CurrentOnly, found, LayerScope::AllLayers),
              0);
    EXPECT_EQ(document.LocateShape(shape, SheetScope::AllSheets, found, LayerScope::CurrentOnly),
              0);
    ASSERT_EQ(document.LocateShape(shape, SheetScope::AllSheets, found, LayerScope::AllLayers), 1);
    EXPECT_EQ(found.m_sheet.Get(), second.Get());
    EXPECT_EQ(found.m_layer.Get(), other.Get());
    EXPECT_EQ(found.m_page.Get(), document.GetCurrentPage().Get());
}

TEST_F(DocumentQuery, PaperAndScaleChangesMarkTheDocumentModified) {
    CBrivelDoc document;
    document.OnNewDocument();
    document.SetPaperDirect(1);
    document.SetPaperSize(document.GetPaperSize());
    EXPECT_FALSE(document.IsModified());
    document.SetPaperDirect(0);
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(document.GetPaperExtent(), CFloatPoint(297, 420));

    document.SetModifiedFlag(false);
    document.SetPaperSize(CPaperSizeInfo("A4", 297, 210));
    EXPECT_TRUE(document.IsModified());

    document.SetModifiedFlag(false);
    document.SetPaperScale(CPaperScaleInfo("1:50", -50));
    EXPECT_TRUE(document.IsModified());
    EXPECT_DOUBLE_EQ(document.GetPaperScaleFactor(), 0.02);
    EXPECT_DOUBLE_EQ(GetOptionManager().paperScale.m_factor, 0.02);
}
