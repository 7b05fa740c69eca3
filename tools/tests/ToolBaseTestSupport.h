/*
 * Gives the tool tests a document, a view and a host that work without a window and keep a record
 * of what the tools did to them. Input goes from a tool through a proxy to the image view, which
 * leads on to its document; the document holds real pages, sheets, layers and shape lists and
 * counts the changes made inside undo packs. The host stands apart: it registers itself globally
 * for its lifetime and logs messages, menus and progress. The document must outlive the view, and
 * the view any proxy made on it.
 */
#pragma once
// A document with one page, sheet and layer that records undo packs the way the program's
// document does (a pack that recorded nothing is dropped), and a windowless view over an
// image, for the tests of the tool base.

#include "core/CadLayer.h"
#include "core/CadPage.h"
#include "core/CadSheet.h"
#include "core/ShapeList.h"
#include "core/ViewProxy.h"
#include "core/tests/TestDocument.h"
#include "platform/Dc.h"
#include "shapes/LineShape.h"
#include "tools/CadTool.h"

#include <QImage>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class ToolTestDocument : public CScaleTestDocument {
public:
    // The sheet is made current before the layer is added, so that the page already has a current
    // sheet at that point. Here() later needs all three parts to find the shape list.
    explicit ToolTestDocument(double paperScale = 1)
        : CScaleTestDocument(paperScale), m_page(new CCadPage("Page1", 3)) {
        m_page->AddNewSheet(this, nullptr, nullptr);
        m_page->SetCurrentSheet(m_page->GetFirstSheet());
        m_page->AddNewLayer(this, nullptr, nullptr, kDefaultLayerFlag);
    }

    // May stay empty. UpdateAllViews tests it first, since calling an empty std::function throws.
    std::function<void(int hint)> listener;
    // Set to false, it makes GetCurrentLayer return null to the tool. Here, List and Shapes go on
    // using the page's real layer, so a test can still look at what is in it.
    bool hasLayer = true;
    // Counts the outermost packs that closed with at least one recorded change; nodesInLastPack
    // keeps its value when an empty pack is dropped.
    int packs = 0;
    int nodesInLastPack = 0;
    bool modified = false;

    CObjectPtr<CCadPage> GetCurrentPage() const override { return m_page; }
    CObjectPtr<CCadSheet> GetCurrentSheet() const override { return m_page->GetCurrentSheet(); }
    CObjectPtr<CCadLayer> GetCurrentLayer() const override {
        return hasLayer ? m_page->GetCurrentLayer() : nullptr;
    }
    void UpdateAllViews(const void*, int hint, const CHintObject&) override {
        if (listener)
            listener(hint);
    }
    void SetModifiedFlag(bool value) override { modified = value; }
    CFloatPoint gridOrigin;
    CFloatPoint GetGridOrigin() const override { return gridOrigin; }
    void SetGridOrigin(const CFloatPoint& origin) override { gridOrigin = origin; }
    bool IsModified() const override { return modified; }

    // Packs nest, and only the outermost one resets the count. Begin, Begin, AddShape, End, End
    // gives one pack with one node.
    void BeginUndoPack() override {
        if (m_depth++ == 0)
            m_nodes = 0;
    }
    void EndUndoPack() override {
        // An End without a Begin is ignored, and testing for zero before the decrement keeps the
        // depth from going negative. An inner End only lowers the depth.
        if (m_depth == 0 || --m_depth > 0)
            return;
        if (m_nodes > 0) {
            ++packs;
            nodesInLastPack = m_nodes;
        }
    }
    // A shape added outside a pack is inserted all the same but not counted, and a failed
    // insertion, which gives an empty location, counts nowhere.
    CShapeLocation AddShape(const CShapeLocation& location, CCadShape* shape) override {
        CShapeLocation inserted = location.InsertShape(this, shape);
        if (!inserted.IsEmpty() && m_depth > 0)
            ++m_nodes;
        return inserted;
    }
    // On failure result keeps its old value. On success it becomes the location that RemoveShape
    // hands back, not the one that was removed.
    int RemoveShape(CShapeLocation& result, const CShapeLocation& location) override {
        CShapeLocation following = location.RemoveShape(this);
        if (following.IsEmpty())
            return 0;
        if (m_depth > 0)
            ++m_nodes;
        result = following;
        return 1;
    }

    // The current layer is the only one searched.
    int LocateShape(const CCadShape* shape, SheetScope, CShapeLocation& result,
                    LayerScope) override {
        // The null test comes first, so the list is never searched for a null shape.
        if (!shape || !List()->Contains(shape))
            return 0;
        result = CShapeLocation(Here(), const_cast<CCadShape*>(shape));
        return 1;
    }
    // The first shape of the current layer drawn within 3 pixels of the point.
    int HitTestShape(CViewProxy& proxy, const CFloatPoint& point, CShapeLocation& result,
                     int searchFlag, LayerScope) override {
        // The point is converted to pixels once and the shapes are tested in pixels, so the
        // tolerance of 3 stays the same on screen at any zoom.
        const QPoint pixel = proxy.PaperToLP(point);
        for (CCadShape* shape : Shapes()) {
            // A searchFlag of 0 matches nothing, whatever lies under the point; result is then
            // left alone.
            if (searchFlag && shape->HitTestPixel(proxy, pixel.x(), pixel.y(), 3)) {
                result = CShapeLocation(Here(), shape);
                return 1;
            }
        }
        return 0;
    }

    CLayerLocation Here() const {
        return {m_page.Get(), m_page->GetCurrentSheet(), m_page->GetCurrentLayer()};
    }
    CObjectPtr<CShapeList> List() const { return Here().GetShapeList(); }
    // Takes a snapshot in list order, which is why tests can index it. The pointers are not
    // owning, so a shape removed from the list must not be used through an older snapshot.
    std::vector<CCadShape*> Shapes() const {
        std::vector<CCadShape*> shapes;
        for (CCadShape* shape = List()->GetHead(); shape; shape = shape->GetNext())
            shapes.push_back(shape);
        return shapes;
    }
    // A line appended to the layer outside any pack.
    CShapeLocation AddLine(const CFloatPoint& from, const CFloatPoint& to) {
        // Inserts directly and not through AddShape, so the line is never counted, even while a
        // pack is open.
        return CShapeLocation(Here(), nullptr).InsertShape(this, MakeLine(from, to));
    }

    // The new line has no owner yet; the caller has to hand it to a list, a tool or a CObjectPtr.
    static CCadShape* MakeLine(const CFloatPoint& from, const CFloatPoint& to) {
        auto* line = new CLineShape;
        line->SetPoint(0, from);
        line->SetPoint(1, to);
        return line;
    }

private:
    CObjectPtr<CCadPage> m_page;
    int m_depth = 0;
    int m_nodes = 0;
};

// A valid value record holding the number.
inline OptionValue NumberRecord(double value) {
    OptionValue record;
    record.valid = 1;
    record.SetValue(value);
    return record;
}

// A windowless view over an image: client pixels are logical pixels.
class ToolImageView : public CProxyOwner {
public:
    explicit ToolImageView(CCadDocument& document, QSize size = {300, 300})
        : m_document(document), m_image(size, QImage::Format_RGB32) {
        m_image.fill(Qt::white);
    }

    QImage& Image() { return m_image; }
    // Grows with each invalidation and is not cleared here, so a test interested in one step
    // clears it first.
    std::vector<plat::PixelRect> invalidated;

    CCadDocument* GetDocument() const override { return &m_document; }
    QSize GetClientSize() const override { return m_image.size(); }
    // Each context draws on the same image, so drawing adds up over several contexts and can be
    // read back through Image().
    std::unique_ptr<plat::Dc> CreateClientDC() override {
        return std::make_unique<plat::Dc>(m_image, plat::DeviceKind::Screen);
    }
    void OnPrepareDC(plat::Dc&) override {}
    void InvalidateDeviceRect(const plat::PixelRect& rect) override { invalidated.push_back(rect); }

private:
    CCadDocument& m_document;
    QImage m_image;
};

// A host that records the status line and answers the coordinate dialog with a fixed input
// and the current view's proxy with currentProxy.
class RecordingToolHost : public CToolHost {
public:
    // The host is a single global slot, and the destructor sets it to null without restoring an
    // earlier one. Two of these must not be alive at once.
    RecordingToolHost() { SetToolHost(this); }
    ~RecordingToolHost() override { SetToolHost(nullptr); }

    QString message;
    std::vector<CToolContextMenu> menus;
    std::vector<int> boundCommands;
    bool dialogAnswersOk = true;
    CCoordinateInput dialogInput;
    bool lastAllowOffset = false;
    CViewProxy* currentProxy = nullptr;

    void SetMessageText(const QString& text) override { message = text; }
    void TrackPopupMenu(const CToolContextMenu& menu, QPoint) override { menus.push_back(menu); }
    bool RunCoordinateDialog(CCoordinateInput& input, bool allowOffset) override {
        // Recorded before the answer, so a test can check it for a cancelled dialog as well; the
        // input is replaced only on OK.
        lastAllowOffset = allowOffset;
        if (dialogAnswersOk)
            input = dialogInput;
        return dialogAnswersOk;
    }
    CViewProxy* GetCurrentViewProxy() override { return currentProxy; }
    void FocusMainWindow() override {}
    // The progress calls in order: "begin lower upper step", "step", "end".
    std::vector<std::string> progress;
    void BeginProgress(int lower, int upper, int step) override {
        progress.push_back("begin " + std::to_string(lower) + " " + std::to_string(upper) + " " +
                           std::to_string(step));
    }
    int StepProgress() override {
        progress.push_back("step");
        return 0;
    }
    void EndProgress() override { progress.push_back("end"); }
    void BindCommandAction(QAction*, int commandId) override { boundCommands.push_back(commandId); }
};
