#include "DocumentTestSupport.h"

#include "core/FaceColor.h"
#include "core/ScreenViewProxy.h"
#include "core/SnapPoint.h"
#include "shapes/CircleShape.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// One pixel per millimetre, y down: pixel distances are paper distances. Paper y 200 is pixel
// row 0, so the pixels of the scenes are positive and round exactly.
class UnitProxy : public CViewProxy {
public:
    explicit UnitProxy(CProxyOwner* owner) : CViewProxy(owner) {
        SetPixelsPerMm(1, -1);
        SetOrigin({0, 200});
    }
    void SetScale(const plat::Dc&, double) override {}
};

// The pointer of every search; it sits exactly on a pixel.
constexpr CFloatPoint kPointer{100, 100};

class DocumentSnap : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        m_document = std::make_unique<CBrivelDoc>();
        m_document->OnNewDocument();
        m_view.SetDocument(m_document.get());
        m_firstSheet = m_document->GetCurrentSheet();
        m_firstLayer = m_document->GetCurrentLayer();
    }
    void TearDown() override {
        m_view.SetDocument(nullptr);
        m_firstSheet = {};
        m_firstLayer = {};
        m_document.reset();
        DocumentTest::TearDown();
    }

    // A line from point straight up, long enough that its other end and its midpoint are far
    // outside every search square.
    CCadShape* AddEndPoint(CCadSheet* sheet, CCadLayer* layer, CFloatPoint point) {
        return AddShape(sheet, layer, MakeLine(point, {point.x, point.y + 40}));
    }
    CCadShape* AddShape(CCadSheet* sheet, CCadLayer* layer, CCadShape* shape) {
        const CObjectPtr<CCadShape> held(shape);
        const CShapeLocation end(m_document->GetCurrentPage().Get(), sheet, layer, nullptr);
        EXPECT_TRUE(m_document->AddShape(end, shape).m_shape);
        return shape;
    }
    CCadShape* AddLineHere(CFloatPoint from, CFloatPoint to) {
        return AddShape(m_firstSheet.Get(), m_firstLayer.Get(), MakeLine(from, to));
    }

    // Made in SetUp, after the options are reset, because it reads them.
    std::unique_ptr<CBrivelDoc> m_document;
    CScreenView m_view;
    UnitProxy m_proxy{&m_view};
    CObjectPtr<CCadSheet> m_firstSheet;
    CObjectPtr<CCadLayer> m_firstLayer;
};

} // namespace

// End points on both layers of both sheets, nearer the further down the search they come: the
// options decide how far the search reaches, sheets without the snap flag and hidden layers
// are never searched, and the current layer is searched even when hidden.
TEST_F(DocumentSnap, TheOptionsDecideWhichSheetsAndLayersAreSearched) {
    CObjectPtr<CCadLayer> secondLayer;
    ASSERT_EQ(m_document->AddLayer(secondLayer, nullptr, "second", kDefaultLayerFlag), 1);
    CObjectPtr<CCadSheet> secondSheet;
    ASSERT_EQ(m_document->AddSheet(secondSheet, nullptr, nullptr, 1), 1);
    ASSERT_TRUE(secondSheet->GetFlag() & SHEET_SNAP);
    CCadShape* firstFirst = AddEndPoint(m_firstSheet.Get(), m_firstLayer.Get(), {103, 100});
    CCadShape* firstSecond = AddEndPoint(m_firstSheet.Get(), secondLayer.Get(), {100, 102});
    CCadShape* secondFirst = AddEndPoint(secondSheet.Get(), m_firstLayer.Get(), {98.5, 100});
    CCadShape* secondSecond = AddEndPoint(secondSheet.Get(), secondLayer.Get(), {100, 99});
    m_document->SetCurrentSheet(m_firstSheet.Get(), ViewNotify::No);

    enum class Change { None, SheetNotSnapped, SecondLayerHidden, HiddenSecondLayerCurrent };
    const struct {
        int otherLayer;
        int otherSheet;
        Change change;
        CCadShape* found;
    } cases[] = {
        {0, 0, Change::None, firstFirst},
        {4, 0, Change::None, firstSecond},
        {3, 0, Change::None, firstFirst},
        {0, 4, Change::None, secondFirst},
        {4, 4, Change::None, secondSecond},
        {4, 4, Change::SheetNotSnapped, firstSecond},
        {4, 4, Change::SecondLayerHidden, secondFirst},
        {0, 0, Change::HiddenSecondLayerCurrent, firstSecond},
        {4, 4, Change::HiddenSecondLayerCurrent, secondSecond},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << "OTHERLAYER " << row.otherLayer << ", OTHERSHEET "
                                        << row.otherSheet << ", change " << int(row.change));
        GetOptionManager().otherLayer = row.otherLayer;
        GetOptionManager().otherSheet = row.otherSheet;
        secondSheet->SetFlag(row.change == Change::SheetNotSnapped ? 0 : kDefaultSheetFlag);
        const bool hidden = row.change == Change::SecondLayerHidden ||
                            row.change == Change::HiddenSecondLayerCurrent;
        secondLayer->SetFlag(hidden ? kDefaultLayerFlag & ~LAYER_SHOW : kDefaultLayerFlag);
        m_document->SetCurrentLayer(
            row.change == Change::HiddenSecondLayerCurrent ? secondLayer.Get() : m_firstLayer.Get(),
            ViewNotify::No);

        const SnapReach reach = GetSnapReach();
        CSnapPoint snap;
        ASSERT_EQ(m_document->SnapToPoint(m_proxy, snap, kPointer, kSnapEndPoint, reach.sheets,
                                          reach.layers),
                  1);
        EXPECT_EQ(snap.kind, kSnapEndPoint);
        EXPECT_EQ(snap.shape.Get(), row.found);
    }
}

// The search square reaches 5 pixels from the pointer's pixel on every side, corners
// included; a point outside it is not found and the caller's record stays as it was.
TEST_F(DocumentSnap, OnlyPointsWithinFivePixelsAreFound) {
    const struct {
        CFloatPoint endPoint;
        int found;
    } cases[] = {
        {{105, 100}, 1}, {{95, 100}, 1}, {{104, 96}, 1}, {{106, 100}, 0}, {{100, 94}, 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << row.endPoint.x << ", " << row.endPoint.y);
        m_document->OnNewDocument();
        m_firstSheet = m_document->GetCurrentSheet();
        m_firstLayer = m_document->GetCurrentLayer();
        AddEndPoint(m_firstSheet.Get(), m_firstLayer.Get(), row.endPoint);
        CSnapPoint snap({1, 2}, kSnapGrid, nullptr);
        EXPECT_EQ(m_document->SnapToPoint(m_proxy, snap, kPointer, kSnapEndPoint,
                                          SheetScope::AllSheets, LayerScope::AllLayers),
                  row.found);
        EXPECT_EQ(snap.position, row.found ? row.endPoint : CFloatPoint(1, 2));
        EXPECT_EQ(snap.kind, row.found ? kSnapEndPoint : kSnapGrid);
    }
}

// Of equally near points the first found stays: the upper of two in a list, and the current
// layer's before another layer's.
TEST_F(DocumentSnap, OfEquallyNearPointsTheFirstFoundStays) {
    CObjectPtr<CCadLayer> otherLayer;
    ASSERT_EQ(m_document->AddLayer(otherLayer, nullptr, "other", kDefaultLayerFlag), 1);
    m_document->SetCurrentLayer(m_firstLayer.Get(), ViewNotify::No);
    AddEndPoint(m_firstSheet.Get(), m_firstLayer.Get(), {102, 100});
    CCadShape* upper = AddEndPoint(m_firstSheet.Get(), m_firstLayer.Get(), {98, 100});
    AddEndPoint(m_firstSheet.Get(), otherLayer.Get(), {100, 98});

    CSnapPoint snap;
    ASSERT_EQ(m_document->SnapToPoint(m_proxy, snap, kPointer, kSnapEndPoint, SheetScope::AllSheets,
                                      LayerScope::AllLayers),
              1);
    EXPECT_EQ(snap.shape.Get(), upper);
}

// A small scene around the pointer with one point of every kind at a different distance.
class DocumentSnapKinds : public DocumentSnap {
protected:
    void SetUp() override {
        DocumentSnap::SetUp();
        m_endLine = AddLineHere({102, 100}, {130, 100});
        m_midLine = AddLineHere({90, 97}, {110, 97});
        auto* circle = new CCircleShape;
        circle->SetCenterPoint({100, 104});
        circle->SetRadius(30);
        m_circle = AddShape(m_firstSheet.Get(), m_firstLayer.Get(), circle);
        m_crossLine = AddLineHere({101, 80}, {101, 140});
    }

    CSnapPoint SnapTo(uint32_t kinds) {
        CSnapPoint snap;
        EXPECT_EQ(m_document->SnapToPoint(m_proxy, snap, kPointer, kinds, SheetScope::CurrentOnly,
                                          LayerScope::CurrentOnly),
                  1);
        return snap;
    }

    CCadShape* m_endLine = nullptr;
    CCadShape* m_midLine = nullptr;
    CCadShape* m_circle = nullptr;
    CCadShape* m_crossLine = nullptr;
};

TEST_F(DocumentSnapKinds, EachKindFindsItsNearestPoint) {
    const struct {
        uint32_t kinds;
        CFloatPoint position;
        uint32_t kind;
        CCadShape* shape;
    } cases[] = {
        {kSnapEndPoint, {102, 100}, kSnapEndPoint, m_endLine},
        {kSnapMidPoint, {100, 97}, kSnapMidPoint, m_midLine},
        {kSnapCenter, {100, 104}, kSnapCenter, m_circle},
        {kSnapCenter | kSnapMidPoint, {100, 97}, kSnapMidPoint, m_midLine},
        {kSnapEndPoint | kSnapMidPoint | kSnapCenter, {102, 100}, kSnapEndPoint, m_endLine},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << "kinds " << row.kinds);
        const CSnapPoint snap = SnapTo(row.kinds);
        EXPECT_EQ(snap.position, row.position);
        EXPECT_EQ(snap.kind, row.kind);
        EXPECT_EQ(snap.shape.Get(), row.shape);
        EXPECT_TRUE(snap.secondShape.IsNull());
    }
}

TEST_F(DocumentSnapKinds, CrossingsTakeTheUpperShapeFirstAndExtensionsOnlyWhenAsked) {
    const struct {
        uint32_t kinds;
        CFloatPoint position;
        uint32_t kind;
        CCadShape* second;
    } cases[] = {
        // (101, 100) lies on the extension of the end line only.
        {kSnapCross, {101, 97}, kSnapCross, m_midLine},
        {kSnapCross | kSnapExtendedCrossing,
         {101, 100},
         kSnapCross | kSnapExtendedCrossing,
         m_endLine},
        {kSnapCross | kSnapMidPoint, {100, 97}, kSnapMidPoint, nullptr},
        {kSnapCross | kSnapEndPoint, {102, 100}, kSnapEndPoint, nullptr},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << "kinds " << row.kinds);
        const CSnapPoint snap = SnapTo(row.kinds);
        EXPECT_EQ(snap.position, row.position);
        EXPECT_EQ(snap.kind, row.kind);
        if (row.second) {
            EXPECT_EQ(snap.shape.Get(), m_crossLine);
            EXPECT_EQ(snap.secondShape.Get(), row.second);
        }
    }

    // A shape being drawn, crossing the drawing's lines only on its own extension.
    const CObjectPtr<CCadShape> drawn(MakeLine({99.5, 99}, {100.5, 99}));
    for (CrossingScope scope : {CrossingScope::OnBothShapes, CrossingScope::All}) {
        CSnapPoint snap;
        const int found =
            m_document->SnapToCrossingWith(m_proxy, *drawn, snap, kPointer, scope,
                                           SheetScope::CurrentOnly, LayerScope::CurrentOnly);
        EXPECT_EQ(found, scope == CrossingScope::All ? 1 : 0);
        if (found) {
            EXPECT_EQ(snap.position, CFloatPoint(101, 99));
            EXPECT_EQ(snap.kind, kSnapOnOutline);
            EXPECT_EQ(snap.shape.Get(), m_crossLine);
        }
    }
    const CObjectPtr<CCadShape> across(MakeLine({99, 50}, {99, 150}));
    CSnapPoint snap;
    ASSERT_EQ(m_document->SnapToCrossingWith(m_proxy, *across, snap, kPointer,
                                             CrossingScope::OnBothShapes, SheetScope::CurrentOnly,
                                             LayerScope::CurrentOnly),
              1);
    EXPECT_EQ(snap.position, CFloatPoint(99, 97));
    EXPECT_EQ(snap.shape.Get(), m_midLine);
}

// The outline search takes the first shape from the top whose outline point lies within 4
// pixels, not the nearest one; the circle, near by its box, offers a point far away.
TEST_F(DocumentSnapKinds, TheOutlineOfTheUpperShapeWins) {
    CSnapPoint snap;
    ASSERT_EQ(m_document->SnapToSurface(m_proxy, snap, kPointer, 0, SheetScope::CurrentOnly,
                                        LayerScope::CurrentOnly),
              1);
    EXPECT_EQ(snap.position, CFloatPoint(101, 100));
    EXPECT_EQ(snap.kind, kSnapOnOutline);
    EXPECT_EQ(snap.shape.Get(), m_crossLine);

    CCadShape* upperTwin = AddLineHere({101, 80}, {101, 140});
    ASSERT_EQ(m_document->SnapToSurface(m_proxy, snap, kPointer, 0, SheetScope::CurrentOnly,
                                        LayerScope::CurrentOnly),
              1);
    EXPECT_EQ(snap.shape.Get(), upperTwin);

    // Near the pointer, but the foot of its perpendicular lies beyond its end: the shape
    // below answers instead.
    AddLineHere({101, 102}, {101, 130});
    ASSERT_EQ(m_document->SnapToSurface(m_proxy, snap, kPointer, 0, SheetScope::CurrentOnly,
                                        LayerScope::CurrentOnly),
              1);
    EXPECT_EQ(snap.shape.Get(), upperTwin);
    EXPECT_EQ(snap.position, CFloatPoint(101, 100));

    CSnapPoint untouched;
    EXPECT_EQ(m_document->SnapToSurface(m_proxy, untouched, {100, 60}, 0, SheetScope::AllSheets,
                                        LayerScope::AllLayers),
              0);
    EXPECT_EQ(untouched.kind, 0u);
}
