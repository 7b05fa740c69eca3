// The selection tool's clipboard: the SELECT text of the picked shapes with the pictures
// offered beside it, the paste entry points that make shapes pending at the pointer, and
// adding the picked shapes to the parts library.

#include "tools/SelectToolClipboard.h"
#include "tools/SelectTool.h"
#include "tools/SelectToolCommands.h"

#include "core/BrivelLex.h"
#include "core/CadDocument.h"
#include "core/CadLayer.h"
#include "core/CadPage.h"
#include "core/ObjectCopy.h"
#include "core/PaperPicture.h"
#include "core/ScreenViewProxy.h"
#include "core/ShapeList.h"
#include "core/TextArchive.h"
#include "core/UpdateHint.h"
#include "platform/Archive.h"
#include "platform/Dc.h"
#include "platform/MetafileDc.h"
#include "platform/Number.h"
#include "platform/StringTable.h"
#include "shapes/BitmapShape.h"
#include "shapes/CadParts.h"
#include "shapes/GroupShape.h"

#include <algorithm>
#include <cmath>

namespace {

// Not owned and null until a host is installed. Copy, Cut and AddSelectionAsParts return at once
// while it is null, so whoever destroys the host must first set it back to null.
CSelectClipboardHost* g_clipboardHost = nullptr;

// The string that names a new part.
constexpr int IDS_NEW_PARTS_NAME = 217;

const CCadLayer* LayerOf(const CSelectionEntry& entry) {
    return entry.m_location.m_layer.Get();
}

// Leaves two blocks open, LAYER and inside it SHAPES, so a CloseLayerBlock has to follow. A null
// layer is written with an empty name, which SelectPasteLayer answers by adding a layer.
void OpenLayerBlock(plat::Archive& archive, const CCadLayer* layer) {
    WriteBlockBegin(archive, "LAYER", LineEnd::None);
    WriteKeyString(archive, "NAME", layer ? layer->GetName() : std::string());
    WriteBlockBegin(archive, "SHAPES", LineEnd::Lf);
}

void CloseLayerBlock(plat::Archive& archive) {
    // The first end closes SHAPES, the second the LAYER around it.
    WriteBlockEnd(archive, LineEnd::Lf);
    WriteBlockEnd(archive, LineEnd::Lf);
}

// The selection's drawn rectangle in logical pixels of proxy, grown by one pixel on every
// side; empty when nothing is drawn.
plat::PixelRect RenderRect(const CViewProxy& proxy, const CFloatRect& bounds) {
    plat::PixelRect rect = plat::Normalized(proxy.PaperToLPRect(bounds));
    // The margin also gives flat shapes some area: a horizontal line with top and bottom both at
    // 40 becomes 39 to 41.
    return {rect.left - 1, rect.top - 1, rect.right + 1, rect.bottom + 1};
}

int HundredthsOfMm(int pixelCount, int millimetres, int devicePixels) {
    // With a device 320 mm and 1280 pixels wide, 100 pixels are 100 * 0.25 * 100 + 0.5 = 2500.5
    // before the conversion to int. The max keeps a device size of 0 from dividing by zero.
    return plat::RealToInt(
        pixelCount * (static_cast<double>(millimetres) / std::max(devicePixels, 1)) * 100 + 0.5);
}

} // namespace

void SetSelectClipboardHost(CSelectClipboardHost* host) {
    g_clipboardHost = host;
}

CSelectClipboardHost* GetSelectClipboardHost() {
    return g_clipboardHost;
}

// --- Copy ------------------------------------------------------------------------------------

void CSelectTool::WriteSelection(CCadDocument* document, plat::Archive& archive) const {
    WriteBlockBegin(archive, "SELECT", LineEnd::Lf);
    // The first block is opened before the loop, so even an empty selection gives well-formed text
    // with one empty LAYER block.
    const CCadLayer* layer = GetPickCount() > 0 ? LayerOf(GetSelectionEntry(0)) : nullptr;
    OpenLayerBlock(archive, layer);
    for (int i = 0; i < GetPickCount(); ++i) {
        const CSelectionEntry& entry = GetSelectionEntry(i);
        // A block ends where the layer changes between neighbours, not once per layer. Picks on
        // layers A, A, B, A give three blocks, A twice, because the text has to keep the selection
        // order.
        if (LayerOf(entry) != layer) {
            layer = LayerOf(entry);
            CloseLayerBlock(archive);
            OpenLayerBlock(archive, layer);
        }
        WriteShapeObject(document, archive, entry.m_location.m_shape.Get());
    }
    CloseLayerBlock(archive);
    WriteBlockEnd(archive, LineEnd::None);
}

namespace {

// Draws every picked shape through a 1:1 proxy of reference's resolution into the picture
// that render makes for the pixel rectangle; false when there is nothing to draw.
template <class Render>
bool RenderPicked(CCadDocument* document, const CCadTool& tool, const plat::Resolution& resolution,
                  Render&& render) {
    CFloatRect bounds;
    if (!tool.GetSelectionDrawBounds(document, bounds))
        return false;
    CScreenView view;
    view.SetDocument(document);
    // Nothing is drawn on this single pixel. It gives the reference device context something to
    // stand on, so that the proxy can convert paper to pixels at the wanted resolution before the
    // size of the real picture is known.
    QImage probe(1, 1, QImage::Format_RGB32);
    const plat::Dc referenceDc(probe, plat::DeviceKind::Image, resolution);
    CScreenViewProxy proxy(&view, &referenceDc);
    const plat::PixelRect rect = RenderRect(proxy, bounds);
    if (rect.IsEmpty())
        return false;
    render(rect, [&](plat::Dc& dc) {
        // Moves the rectangle's corner to pixel 0, 0 of the picture: with left at 9, a point at
        // logical x 9 lands in column 0. The callback refers to locals of this function, so render
        // must use it before it returns and must not keep it.
        dc.SetWindowOrg(rect.left, rect.top);
        for (int i = 0; i < tool.GetPickCount(); ++i)
            tool.GetPickShape(i)->DrawShape(proxy, dc);
    });
    return true;
}

std::vector<std::uint8_t> RenderMetafile(CCadDocument* document, const CCadTool& tool) {
    const plat::MetafileReference reference = plat::DefaultMetafileReference();
    std::vector<std::uint8_t> bytes;
    RenderPicked(document, tool, reference.resolution, [&](const plat::PixelRect& rect, auto draw) {
        // Counts the right and bottom pixels as well: left 9 and right 21 give 13.
        const int width = rect.right - rect.left + 1;
        const int height = rect.bottom - rect.top + 1;
        // The frame states the physical size in hundredths of a millimetre, worked out from the
        // same reference device that set the resolution, so pixel size and frame describe one
        // picture.
        const QRect frame(
            0, 0, HundredthsOfMm(width, reference.millimetres.width(), reference.pixels.width()),
            HundredthsOfMm(height, reference.millimetres.height(), reference.pixels.height()));
        plat::MetafileDc dc(reference, QSize(width, height), frame, QStringLiteral("Brivel"));
        draw(dc);
        // Recording ends with Close, so the drawing has to come before it. Without a metafile the
        // bytes stay empty, and the copy then offers no metafile.
        if (const std::unique_ptr<plat::EnhMetafile> metafile = dc.Close())
            bytes = metafile->GetBytes();
    });
    return bytes;
}

// As on paper, whatever background the screen shows.
QImage RenderBitmap(CCadDocument* document, const CCadTool& tool) {
    QImage image;
    RenderPicked(document, tool, plat::Resolution{}, [&](const plat::PixelRect& rect, auto draw) {
        image = DrawPaperPicture(QSize(rect.right - rect.left, rect.bottom - rect.top), draw);
    });
    return image;
}

std::vector<std::uint8_t> PackedDibOfOneBitmap(const CCadTool& tool) {
    // Empty for several picks, for a shape that is no bitmap and for a bitmap shape without a DIB.
    // Copy passes the empty result on as a format that is not offered.
    if (tool.GetPickCount() != 1)
        return {};
    const auto* bitmap = dynamic_cast<const CBitmapShape*>(tool.GetPickShape(0));
    const CObjectPtr<CDib> dib = bitmap ? bitmap->GetDib() : CObjectPtr<CDib>();
    return dib ? dib->CopyToPacked() : std::vector<std::uint8_t>();
}

} // namespace

void CSelectTool::Copy(CCadDocument* document) {
    if (!document || GetPickCount() == 0 || !g_clipboardHost)
        return;
    // Everything is built before the clipboard is touched: a failure leaves it as it was.
    CSelectionClipboardData data;
    plat::Archive archive = plat::Archive::StoreMemory();
    WriteSelection(document, archive);
    data.selectText = archive.GetStoredBytes();
    data.metafile = RenderMetafile(document, *this);
    data.packedDib = PackedDibOfOneBitmap(*this);
    data.bitmap = RenderBitmap(document, *this);
    g_clipboardHost->SetClipboardData(data);
}

void CSelectTool::Cut(CCadDocument* document) {
    // Repeats the tests of Copy, because Copy does not report whether it did anything. Without the
    // host test, a missing host would let the deletion run with nothing put on the clipboard.
    if (!document || GetPickCount() == 0 || !g_clipboardHost)
        return;
    Copy(document);
    OnEditCommand(document, ID_SELECT_DELETE);
}

void CSelectTool::Cancel(CCadDocument* document) {
    // The base class cancels first. Then the grabbed handle and the reference point of a handle
    // move are forgotten, so that the next press does not start from them, and mode 1 returns the
    // tool to picking.
    CCadTool::Cancel(document);
    m_draggedHandle = -1;
    m_moveReference.reset();
    SetSelectMode(1);
}

// --- Paste -----------------------------------------------------------------------------------

void CSelectTool::BeginPaste(CCadDocument* document) {
    // Handles, selection and pending shapes are hidden while the lists still name them, since
    // Reset empties those lists. The handles are hidden once more afterwards, so that they are off
    // whatever Reset leaves.
    SetHandlesVisible(document, 0);
    SetSelectionVisible(document, 0);
    SetPendingVisible(document, 0);
    Reset(document);
    SetHandlesVisible(document, 0);
}

// The pending shapes move with the pointer from the current point on, as after "move here".
void CSelectTool::EndPaste(CCadDocument* document) {
    // Needs the new shapes on the pending list already, so each paste path adds them before this
    // runs. They are shown last, when they have reached their place.
    MovePendingToCurrentPoint(document);
    m_draggedHandle = -1;
    m_moveReference.reset();
    // Tool point and press point both start at the current point, so the first movement is
    // measured from where the shapes were just put and they do not jump.
    SetToolPoint(GetCurrentPoint());
    m_pressPoint = GetCurrentPoint();
    SetSelectMode(0);
    SetPendingVisible(document, 1);
}

namespace {

// Makes the layer of the block's name current, or adds it (an empty name lets the page
// choose one).
void SelectPasteLayer(CCadDocument* document, const std::string& name) {
    const CObjectPtr<CCadPage> page = document->GetCurrentPage();
    if (!page)
        return;
    // With a known name the existing layer is reused, so pasting twice does not add a second layer
    // of that name.
    if (!name.empty())
        if (CCadLayer* layer = page->FindLayerByName(name)) {
            document->SetCurrentLayer(layer, ViewNotify::Yes);
            return;
        }
    CObjectPtr<CCadLayer> added;
    document->AddLayer(added, nullptr, name.empty() ? nullptr : name.c_str(), kDefaultLayerFlag);
}

} // namespace

void CSelectTool::PasteFromArchive(CCadDocument* document, plat::Archive& archive,
                                   int intoCurrentLayer) {
    if (!document)
        return;
    // Empties the old selection before the text is checked, so text that is malformed from its
    // first token still costs the user the selection.
    BeginPaste(document);
    // Whatever was read stays pending, also when the text turns out malformed.
    struct Finish {
        // The destructor runs on the normal return and when the lexer throws, so the tool ends up
        // in drawing mode either way.
        CSelectTool& tool;
        CCadDocument* document;
        ~Finish() { tool.EndPaste(document); }
    } finish{*this, document};
    CBrivelLex lexer;
    if (lexer.NextToken(archive) != TOKEN_NAME || !lexer.IsName("SELECT") ||
        lexer.NextToken(archive) != TOKEN_OPEN)
        lexer.ThrowMalformed();
    CBlockDepthGuard selectDepth(lexer);
    for (;;) {
        const LexTokenKind kind = lexer.NextToken(archive);
        if (kind == TOKEN_CLOSE)
            return;
        RequireNameToken(lexer);
        // Blocks of other names are skipped whole, here and inside LAYER, so text with additional
        // blocks can still be read.
        if (!lexer.IsName("LAYER")) {
            SkipBlock(archive, lexer);
            continue;
        }
        if (lexer.NextToken(archive) != TOKEN_OPEN)
            lexer.ThrowMalformed();
        CBlockDepthGuard layerDepth(lexer);
        // Shapes are collected here first because NAME may come after SHAPES, and the layer has to
        // be chosen before they are added. If the text breaks off inside a LAYER block, that
        // block's shapes are not added; those of finished blocks are.
        CObjectPtr<CShapeList> shapes(new CShapeList);
        std::string name;
        for (;;) {
            const LexTokenKind inner = lexer.NextToken(archive);
            if (inner == TOKEN_CLOSE)
                break;
            RequireNameToken(lexer);
            if (lexer.IsName("SHAPES"))
                ReadShapes(document, archive, lexer, *shapes);
            else if (lexer.IsName("NAME"))
                name = ReadString(archive, lexer);
            else
                SkipBlock(archive, lexer);
        }
        if (!intoCurrentLayer)
            SelectPasteLayer(document, name);
        // GetNext is read after AddNewShape, so that call must leave the shape's link in this list
        // intact.
        for (CCadShape* shape = shapes->GetHead(); shape; shape = shape->GetNext())
            AddNewShape(document, shape, 0);
    }
}

void CSelectTool::PasteShape(CCadDocument* document, CCadShape* shape) {
    if (!document || !shape)
        return;
    BeginPaste(document);
    AddNewShape(document, shape, 0);
    EndPaste(document);
}

int CSelectTool::PasteBitmap(CCadDocument* document, std::span<const std::uint8_t> packedDib) {
    // The bitmap is read before PasteShape begins the paste, so data that cannot be read leaves
    // the selection and the pending shapes as they were.
    CObjectPtr<CBitmapShape> bitmap(new CBitmapShape);
    if (!document || !bitmap->SetFromPackedDib(packedDib))
        return 0;
    PasteShape(document, bitmap.Get());
    return 1;
}

int CSelectTool::PasteDeviceBitmap(CCadDocument* document, const QImage& image) {
    CObjectPtr<CBitmapShape> bitmap(new CBitmapShape);
    if (!document || !bitmap->SetFromImage(image))
        return 0;
    PasteShape(document, bitmap.Get());
    return 1;
}

void CSelectTool::DropShape(CCadDocument* document, CCadShape* shape) {
    if (!document || !shape)
        return;
    BeginPaste(document);
    // Set before the shapes become pending, so that the tool treats the drop as a drag in progress
    // and the release places the shapes without another click.
    SetButtonDown(true);
    AddNewShape(document, shape, 0);
    EndPaste(document);
    document->UpdateAllViews(nullptr, HINT_TOOL_HANDLES, {});
}

// --- Parts -----------------------------------------------------------------------------------

void CSelectTool::AddSelectionAsParts(CCadDocument* document) {
    if (!document || GetPickCount() == 0 || !g_clipboardHost)
        return;
    CObjectPtr<CCadShape> shape;
    // One pick becomes the part's shape directly, several are wrapped in a group because a part
    // holds one shape. Copies are used, so the part shares no shape object with the drawing.
    if (GetPickCount() == 1) {
        shape = CopyOf(*GetPickShape(0));
    } else {
        CObjectPtr<CGroupShape> group(new CGroupShape);
        for (int i = 0; i < GetPickCount(); ++i) {
            CObjectPtr<CCadShape> copy = CopyOf(*GetPickShape(i));
            group->AddChild(copy.Get());
        }
        shape = CObjectPtr<CCadShape>(group.Get());
    }
    CObjectPtr<CCadParts> part(
        new CCadParts(std::string(plat::LoadStringUtf8(IDS_NEW_PARTS_NAME)).c_str()));
    // Shape and scale are set before the icon is made from the part. If the name dialog is not
    // confirmed, the part is simply dropped and the drawing is untouched.
    part->SetShape(document, *shape);
    part->SetScale(document->GetPaperScaleFactor());
    part->MakeIcon(document);
    if (part->EditName(document, 0) == kPartsDialogOk)
        g_clipboardHost->AddParts(document, *part);
}
