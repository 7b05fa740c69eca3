// Searches through the shape lists' spatial indexes answer exactly what a walk of every shape
// answers: snapping, hit testing, band picking and drawing, on random drawings of many kinds
// of shapes over several layers and sheets, and again after moves, undo and redo.

#include "DocumentTestSupport.h"
#include "RandomShapes.h"

#include "app/DocumentDrawing.h"
#include "core/CadPage.h"
#include "core/ObjectCopy.h"
#include "core/ScreenViewProxy.h"
#include "core/SnapPoint.h"
#include "core/tests/IndexedListMinimum.h"
#include "platform/Dc.h"
#include "tools/CadTool.h"

#include <QImage>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <random>
#include <vector>

namespace {

// The drawing has two sheets of three layers, so the six lists hold 3600 shapes in all.
constexpr int kShapesPerList = 600;
constexpr int kPointersPerRound = 120;
constexpr int kBandsPerRound = 24;
constexpr uint32_t kAllPointKinds =
    kSnapEndPoint | kSnapMidPoint | kSnapCenter | kSnapCross | kSnapExtendedCrossing;

// Answers the question once through the indexes and once by walking every list, which must
// agree.
template <class Answer>
void ExpectIndexedAsWalked(const std::function<Answer()>& ask) {
    // Declared outside the block so that the first guard is gone before the second is made. The
    // type needs a default constructor and an equality operator.
    Answer indexed;
    {
        const IndexedListMinimum everyList(0);
        indexed = ask();
    }
    // No list can be longer than INT_MAX, so this second run walks the shapes.
    const IndexedListMinimum noList(INT_MAX);
    // The question is asked twice, so it must neither change the document nor draw random numbers;
    // callers choose their pointer or band before they build the lambda.
    EXPECT_EQ(indexed, ask());
}

// Shapes are compared by address, which works because both runs search the same unchanged
// document. The raw pointers own nothing and are only compared.
struct SnapAnswer {
    int found = 0;
    CFloatPoint point;
    uint32_t kind = 0;
    const CCadShape* shape = nullptr;
    const CCadShape* second = nullptr;
    bool operator==(const SnapAnswer&) const = default;
};

SnapAnswer AnswerOf(int found, const CSnapPoint& snap) {
    return {found, snap.position, snap.kind, snap.shape.Get(), snap.secondShape.Get()};
}

class BandPicker : public CCadTool {
public:
    BandPicker() : CCadTool(0) {}
};

// Every random choice comes from one generator in call order, so an added or reordered draw
// changes all that follow. The document is held by reference and must outlive this object.
class RandomDrawing {
public:
    explicit RandomDrawing(CBrivelDoc& document) : m_document(document) {}

    double Real(double low, double high) { return m_shapes.Real(low, high); }
    int Integer(int low, int high) { return m_shapes.Integer(low, high); }
    // Reaches 10 units past each edge, so some shapes and pointers fall off the paper: on a width
    // of 297, x runs from -10 to 307. The braces fix the order of the draws, x before y.
    CFloatPoint PaperPoint() {
        const CFloatPoint paper = m_document.GetPaperExtent();
        return {Real(-10, paper.x + 10), Real(-10, paper.y + 10)};
    }

    // Lines and polylines take two of the eight numbers each, the other kinds one. Callers put the
    // result in a CObjectPtr at once.
    CCadShape* MakeShape() {
        const CFloatPoint at = PaperPoint();
        switch (Integer(0, 7)) {
        case 0:
        case 1:
            return m_shapes.Line(at);
        case 2:
            return m_shapes.Circle(at);
        case 3:
            return m_shapes.Arc(at);
        case 4:
        case 5:
            return m_shapes.Polyline(at);
        case 6:
            return m_shapes.Text(at);
        default:
            return m_shapes.Group(at);
        }
    }

    // Fills every list of the page: three layers on each of two sheets.
    void Fill() {
        // The layer and sheet the document already has come first in their vectors; the indexes
        // used at the end of this method rely on that.
        std::vector<CObjectPtr<CCadLayer>> layers{m_document.GetCurrentLayer()};
        for (const char* name : {"second", "third"}) {
            CObjectPtr<CCadLayer> layer;
            m_document.AddLayer(layer, nullptr, name, kDefaultLayerFlag);
            layers.push_back(layer);
        }
        std::vector<CObjectPtr<CCadSheet>> sheets{m_document.GetCurrentSheet()};
        CObjectPtr<CCadSheet> sheet;
        m_document.AddSheet(sheet, nullptr, nullptr, 0);
        sheets.push_back(sheet);
        for (const CObjectPtr<CCadSheet>& target : sheets)
            for (const CObjectPtr<CCadLayer>& layer : layers)
                for (int i = 0; i < kShapesPerList; ++i) {
                    const CObjectPtr<CCadShape> shape(MakeShape());
                    m_document.AddShape(CShapeLocation(m_document.GetCurrentPage().Get(),
                                                       target.Get(), layer.Get(), nullptr),
                                        shape.Get());
                }
        // Sets the current pair explicitly, whatever the additions left current: the first sheet
        // and the layer named "second".
        m_document.SetCurrentSheet(sheets[0].Get(), ViewNotify::No);
        m_document.SetCurrentLayer(layers[1].Get(), ViewNotify::No);
    }

    // Pointers at shapes' snap points, a little off, and anywhere on the paper.
    std::vector<CFloatPoint> Pointers() {
        std::vector<CFloatPoint> pointers;
        const std::vector<CCadShape*> shapes = Shapes();
        while (static_cast<int>(pointers.size()) < kPointersPerRound) {
            CFloatPoint point = PaperPoint();
            // Needs at least one shape, or the index range would be 0 to -1.
            const CCadShape* shape =
                shapes[static_cast<size_t>(Integer(0, int(shapes.size()) - 1))];
            const int snaps = shape->GetSnapCount(&m_document);
            // Two draws in three overwrite the point with one of the shape's snap points.
            // Otherwise, or when the shape has none, the random paper point stays.
            if (Integer(0, 2) > 0 && snaps > 0)
                shape->GetSnapPoint(&m_document, Integer(0, snaps - 1), point);
            pointers.push_back({point.x + Real(-0.5, 0.5), point.y + Real(-0.5, 0.5)});
        }
        return pointers;
    }

    // Every shape of the current page, list by list.
    std::vector<CCadShape*> Shapes() const {
        // The pointers are borrowed, so the vector serves only while something else keeps the
        // shapes alive. A sheet without a list for a layer is skipped.
        std::vector<CCadShape*> shapes;
        const CObjectPtr<CCadPage> page = m_document.GetCurrentPage();
        for (CCadSheet* sheet = page->GetFirstSheet(); sheet; sheet = sheet->GetNext())
            for (CCadLayer* layer = page->GetFirstLayer(); layer; layer = layer->GetNext())
                if (const CObjectPtr<CShapeList> list = sheet->GetShapeList(layer))
                    for (CCadShape* shape = list->GetHead(); shape; shape = shape->GetNext())
                        shapes.push_back(shape);
        return shapes;
    }

    // One undoable step: some shapes replaced by moved copies in their places, some removed,
    // some new ones added; then a few moved in place, as a plug-in may move them.
    void Edit() {
        std::vector<CCadShape*> shapes = Shapes();
        std::shuffle(shapes.begin(), shapes.end(), m_shapes.Engine());
        // Relies on at least 120 shapes being there, since a shorter vector would be filled up
        // with null pointers. The first 100 are edited through the document, the last 20 directly.
        shapes.resize(120);
        m_document.BeginUndoPack();
        for (size_t i = 0; i < 100; ++i) {
            CShapeLocation location;
            // The picks come from any list, so the search has to cover all sheets and layers, not
            // just the current ones.
            m_document.LocateShape(shapes[i], SheetScope::AllSheets, location,
                                   LayerScope::AllLayers);
            CShapeLocation following;
            m_document.RemoveShape(following, location);
            // Indexes 0, 4, up to 96 are only removed: 25 shapes go for good and 75 get a copy.
            // With the 30 new ones below, an edit adds five shapes in all.
            if (i % 4 == 0)
                continue;
            // Reads the shape after its removal, so it must still be alive then. The copy moves
            // before it is added and enters the list at its final position.
            const CObjectPtr<CCadShape> moved(CopyOf<CCadShape>(*shapes[i]));
            moved->Move({Real(-50, 50), Real(-50, 50)});
            m_document.AddShape(following, moved.Get());
        }
        const CShapeLocation end(m_document.GetCurrentPage().Get(),
                                 m_document.GetCurrentSheet().Get(),
                                 m_document.GetCurrentLayer().Get(), nullptr);
        for (int i = 0; i < 30; ++i) {
            const CObjectPtr<CCadShape> shape(MakeShape());
            m_document.AddShape(end, shape.Get());
        }
        m_document.EndUndoPack();
        // These moves come after the undo pack is closed and bypass the document: no removal or
        // addition announces them, yet a search must find the shapes at their new positions.
        for (size_t i = 100; i < shapes.size(); ++i)
            shapes[i]->Move({Real(-50, 50), Real(-50, 50)});
    }

    // The order is left, top, right, bottom, with y growing upwards: corner (20, 30), height 40
    // and width 50 give {20, 70, 70, 30}.
    CFloatRect Band() {
        const CFloatPoint corner = PaperPoint();
        return {corner.x, corner.y + Real(1, 120), corner.x + Real(1, 160), corner.y};
    }

private:
    CBrivelDoc& m_document;
    // The fixed seed repeats the same sequence on each run, so a failing pointer or band can be
    // met again.
    RandomShapes m_shapes{20261213};
};

class IndexedSearch : public DocumentTest {
protected:
    // The new document must exist first, because Fill starts from its current page, sheet and
    // layer.
    IndexedSearch() {
        m_document.OnNewDocument();
        m_view.SetDocument(&m_document);
        m_drawing.Fill();
    }
    // Detaches the view while both objects are still whole; the members are destroyed only after
    // this body.
    ~IndexedSearch() override { m_view.SetDocument(nullptr); }

    // The view fits the paper rectangle into 800 x 600 pixels.
    CViewProxy& ViewOf(const CFloatRect& paper) {
        // The same view is refitted each time, so a reference from an earlier call then shows the
        // new rectangle. Callers therefore fit the view right before each use.
        m_view.FitPaperRect({800, 600}, paper);
        return *m_view.GetProxy();
    }

    void ExpectSnapsAndHitsAsWalked(CViewProxy& proxy) {
        for (const CFloatPoint& pointer : m_drawing.Pointers()) {
            SCOPED_TRACE(testing::Message() << pointer.x << ", " << pointer.y);
            ExpectIndexedAsWalked<SnapAnswer>([&] {
                CSnapPoint snap;
                const int found =
                    m_document.SnapToPoint(proxy, snap, pointer, kAllPointKinds,
                                           SheetScope::AllSheets, LayerScope::AllLayers);
                return AnswerOf(found, snap);
            });
            ExpectIndexedAsWalked<SnapAnswer>([&] {
                CSnapPoint snap;
                const int found = m_document.SnapToSurface(
                    proxy, snap, pointer, 0, SheetScope::AllSheets, LayerScope::AllLayers);
                return AnswerOf(found, snap);
            });
            ExpectIndexedAsWalked<const CCadShape*>([&] {
                CShapeLocation found;
                // A miss must be a miss in both runs: the null shapes then compare equal.
                m_document.HitTestShape(proxy, pointer, found, 1, LayerScope::AllLayers);
                return found.m_shape.Get();
            });
        }
        // This shape is never added to the document; it only serves as the partner whose crossings
        // with the drawing are sought.
        const CObjectPtr<CCadShape> crossing(m_drawing.MakeShape());
        for (const CFloatPoint& pointer : m_drawing.Pointers())
            ExpectIndexedAsWalked<SnapAnswer>([&] {
                CSnapPoint snap;
                const int found = m_document.SnapToCrossingWith(
                    proxy, *crossing, snap, pointer, CrossingScope::All, SheetScope::AllSheets,
                    LayerScope::AllLayers);
                return AnswerOf(found, snap);
            });
    }

    void ExpectBandsAsWalked(CViewProxy& proxy) {
        for (int i = 0; i < kBandsPerRound; ++i) {
            const CFloatRect band = m_drawing.Band();
            // Odd rounds also pick by crossing, so the 24 bands split into 12 of each sort.
            const int crossing = i % 2 ? SELECT_BAND_CROSSING : 0;
            ExpectIndexedAsWalked<std::vector<const CCadShape*>>([&] {
                // A new picker for each run keeps the indexed run's picks out of the walked one.
                BandPicker picker;
                picker.SetSelectFlags(SELECT_BAND | crossing);
                picker.SetBandRect(band);
                picker.SelectInBand(proxy, 0);
                std::vector<const CCadShape*> picked;
                for (int pick = 0; pick < picker.GetPickCount(); ++pick)
                    picked.push_back(picker.GetPickShape(pick));
                // Vectors compare element by element, so the picks must also come in the same
                // order.
                return picked;
            });
        }
    }

    // The page drawn into a picture of the view's part of the paper.
    void ExpectDrawingAsWalked(const CFloatRect& paper) {
        ExpectIndexedAsWalked<QImage>([&] {
            QImage image(800, 600, QImage::Format_RGB32);
            // A new QImage has undefined pixels; without the fill, spots that nothing is drawn on
            // could differ between the two pictures.
            image.fill(Qt::white);
            CViewProxy& proxy = ViewOf(paper);
            plat::Dc dc(image, plat::DeviceKind::Image);
            DrawCurrentPage(proxy, dc, OTHERLAYER_NORMAL, 1.0, PageOutput::Screen);
            return image;
        });
    }

    void ExpectEverySearchAsWalked() {
        const CFloatPoint paper = m_document.GetPaperExtent();
        const CFloatRect whole(0, paper.y, paper.x, 0);
        // 40 x 30 units have the window's 4:3 shape, which makes 20 pixels per unit. The pointers
        // still come from the whole paper, so many lie outside this view.
        const CFloatRect zoomed(100, 130, 140, 100);
        ExpectSnapsAndHitsAsWalked(ViewOf(whole));
        ExpectSnapsAndHitsAsWalked(ViewOf(zoomed));
        ExpectBandsAsWalked(ViewOf(whole));
        ExpectDrawingAsWalked(whole);
        ExpectDrawingAsWalked(zoomed);
    }

    // Declared first because the drawing binds to it, and destroyed last for the same reason.
    CBrivelDoc m_document;
    CScreenView m_view;
    RandomDrawing m_drawing{m_document};
};

} // namespace

TEST_F(IndexedSearch, AnswersAsTheWalkOfEveryShapeThroughEditsUndoAndRedo) {
    ExpectEverySearchAsWalked();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(testing::Message() << "edit " << round);
        m_drawing.Edit();
        ExpectEverySearchAsWalked();
    }
    // Takes back the second edit's pack only; the redo then applies it again.
    m_document.OnEditUndo();
    ExpectEverySearchAsWalked();
    m_document.OnEditRedo();
    ExpectEverySearchAsWalked();
}

// Opening a drawing builds the indexes of its current page while it hands the shapes over.
TEST_F(IndexedSearch, AnswersAsTheWalkOfEveryShapeOnceTheDrawingIsSavedAndOpened) {
    const std::string path = FilePath("indexed.bvx");
    ASSERT_TRUE(m_document.OnSaveDocument(path));
    {
        // With a minimum of 0 during the load, no list is too short for an index. The searches
        // afterwards set their own minimum for each question.
        const IndexedListMinimum everyList(0);
        ASSERT_TRUE(m_document.OnOpenDocument(path));
    }
    ExpectEverySearchAsWalked();
}
