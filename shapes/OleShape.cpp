/*
 * Keeps an object of another program as an opaque item in a box and draws a placeholder for it.
 * The box lives in m_data, the plain data block, while the item lives apart in m_item and comes in
 * through ReadExtra or SetItemBytes. An item read from a drawing carries the text of its block,
 * which WriteExtra puts back unchanged; setting new bytes drops that text, and the block is then
 * built from the bytes. Snapping, hit testing and drawing start from CalcBoundRect, so negative
 * widths and heights need no special handling there. Methods that edit the box or item of an
 * existing shape call InvalidateCache.
 */
#include "shapes/OleShape.h"

#include "core/CadDocument.h"
#include "core/MemoryBlocks.h"
#include "core/ObjectManager.h"
#include "core/TextArchive.h"
#include "core/ViewProxy.h"
#include "platform/Dc.h"
#include "platform/LogFont.h"
#include "shapes/BoxShapeSupport.h"
#include "shapes/DialogParent.h"
#include "shapes/ShapeArchiveHelpers.h"
#include "shapes/TextShapeBase.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

constexpr const char* kItemBlockKey = "OLECLIENTITEM";
constexpr const char* kItemBytesKey = "OBJECT";

// The placeholder: a red frame with its diagonals, and "OLE" in grey.
constexpr plat::COLORREF kPlaceholderFrameColor = plat::RGB(255, 0, 0);
constexpr plat::COLORREF kPlaceholderTextColor = plat::RGB(128, 128, 128);
constexpr double kPlaceholderTextHeight = 5;
constexpr const char* kPlaceholderFace = "Arial";
constexpr std::uint8_t kSwissFamily = 32;
constexpr const char* kPlaceholderText = "OLE";

// What the edit command tells the user.
constexpr const char* kNotAvailableText =
    "他のプログラムのオブジェクト（OLE）は、このプログラムでは開けません。"
    "ファイルに保存されたオブジェクトはそのまま保たれます。";

} // namespace

// Width and height are kept as given, negative ones included; CalcBoundRect is where the box gets
// its edges in order.
void COleClientShape::SetBox(const CFloatPoint& p0, double width, double height) {
    m_data = {p0, width, height};
    InvalidateCache();
}

std::vector<char> COleClientShape::GetItemBytes() const {
    return m_item ? m_item->bytes : std::vector<char>();
}

void COleClientShape::SetItemBytes(std::vector<char> bytes) {
    // Clearing storedBlock matters: WriteExtra prefers it, so a stale text would be saved in place
    // of the new bytes.
    m_item = Item{std::move(bytes), std::nullopt};
    InvalidateCache();
}

const char* COleClientShape::GetTypeName() const {
    return TypeNameOf(kTypeOle);
}

int COleClientShape::GetTypeId() const {
    return kTypeOle;
}

intptr_t COleClientShape::ParametersInfo(int code, void* data, intptr_t param) {
    switch (code) {
    case OBJPI_OLE_SET_DATA:
        return SetItemFromBlock(data);
    case OBJPI_OLE_GET_DATA:
        return CopyItemToBlock(data);
    default:
        return CCadShape::ParametersInfo(code, data, param);
    }
}

// The block stays the caller's: its bytes are copied once its size is checked.
intptr_t COleClientShape::SetItemFromBlock(const void* data) {
    const auto* block = static_cast<const PluginMemoryBlock*>(data);
    const std::span<const std::uint8_t> bytes =
        block ? BytesOf(*block) : std::span<const std::uint8_t>();
    // The empty test must come first: a null block gives an empty span, and only after that test
    // may block->size be read.
    if (bytes.empty() || block->size > kMaxBlockBytes)
        return 0;
    const auto* first = reinterpret_cast<const char*>(bytes.data());
    SetItemBytes(std::vector<char>(first, first + bytes.size()));
    return 1;
}

intptr_t COleClientShape::CopyItemToBlock(void* data) const {
    auto* block = static_cast<PluginMemoryBlock*>(data);
    // An item can exist with no bytes, for example after SetItemBytes with an empty vector; that
    // answers 0 here just like a missing item, and the caller's block is not touched.
    if (!block || !m_item || m_item->bytes.empty())
        return 0;
    const auto* first = reinterpret_cast<const std::uint8_t*>(m_item->bytes.data());
    return NewBlock({first, m_item->bytes.size()}, *block) ? 1 : 0;
}

// Covers the box only. The item is not part of the data block, so a shape made by CreateNew has a
// box but no item until one is set or read.
int COleClientShape::GetDataSize() const {
    return sizeof m_data;
}

void* COleClientShape::GetDataPtr() {
    return &m_data;
}

CCadObject* COleClientShape::CreateNew(int size, const void* data) const {
    auto* shape = new COleClientShape;
    shape->SetData(size, data);
    return shape;
}

// Copies storedBlock along with the bytes, so a copy of an object read from a drawing is saved
// with the same block text as its source.
CCadObject* COleClientShape::Clone() const {
    auto* shape = new COleClientShape;
    shape->m_data = m_data;
    shape->m_item = m_item;
    return shape;
}

// Answers 0 for "no such attribute" and leaves the reference as it was, so callers must give their
// variable a value beforehand.
int COleClientShape::GetLineWidth(double&) const {
    return 0;
}

int COleClientShape::SetLineWidth(double) {
    return 0;
}

int COleClientShape::GetLineColor(int&) const {
    return 0;
}

int COleClientShape::SetLineColor(int) {
    return 0;
}

void COleClientShape::WriteParam(CCadDocument* document, plat::Archive& archive) const {
    WriteBoxParams(document, archive, m_data.p0, m_data.width, m_data.height);
}

int COleClientShape::ReadParam(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    if (!ReadBoxParam(document, archive, lexer, m_data.p0, m_data.width, m_data.height))
        return 0;
    InvalidateCache();
    return 1;
}

void COleClientShape::WriteExtra(CCadDocument* document, plat::Archive& archive) const {
    if (!m_item)
        return;
    // The stored text holds what followed the opening parenthesis, its line breaks included, so
    // the block is opened without a line end. An extra one here would make the text grow by a byte
    // with each load and save.
    if (m_item->storedBlock) {
        WriteBlockBegin(archive, kItemBlockKey, LineEnd::None);
        archive.WriteString(*m_item->storedBlock);
    } else {
        WriteBlockBegin(archive, kItemBlockKey, LineEnd::Lf);
        WriteKeyCompressed(archive, kItemBytesKey, kCompressionZlib, m_item->bytes);
    }
    WriteBlockEnd(archive, LineEnd::Lf);
}

int COleClientShape::ReadExtra(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    if (!lexer.IsName(kItemBlockKey))
        return 0;
    // Filled apart from m_item and moved in at the end, so an earlier item is replaced as a whole,
    // its bytes and text together.
    Item item;
    // One pass does two jobs: the inner ReadBlock unpacks OBJECT into item.bytes, while the
    // surrounding call hands back the text that was read over.
    item.storedBlock = ReadValueKeepingText(lexer, [&] {
        ReadBlock(archive, lexer, [&](const std::string& key) {
            // Other keys are declined and do not reach item.bytes, but they survive saving because
            // they are part of the stored text.
            if (key != kItemBytesKey)
                return false;
            item.bytes = ReadCompressed(archive, lexer);
            return true;
        });
    });
    m_item = std::move(item);
    InvalidateCache();
    return 1;
}

int COleClientShape::DoCommand(CCadDocument* document, int code, intptr_t param) {
    if (code != kCommandEditDialog)
        return CCadShape::DoCommand(document, code, param);
    QMessageBox::information(DialogParentOf(param), QApplication::applicationDisplayName(),
                             QString::fromUtf8(kNotAvailableText));
    return 0;
}

void COleClientShape::GetCenter(CFloatPoint& center) const {
    // Half of a signed size is added, so the centre holds for negative sizes too: P0.x -10 and
    // width -30 give -25, the middle of -40 to -10.
    center = m_data.p0 + CFloatPoint(m_data.width / 2, m_data.height / 2);
}

int COleClientShape::IntersectsShape(CCadDocument* document, CCadShape& other) {
    return BoxIntersectsShape(document, CalcBoundRect(document), other);
}

CFloatRect COleClientShape::CalcBoundRect(CCadDocument*) const {
    return BoxFromCorner(m_data.p0, m_data.width, m_data.height);
}

int COleClientShape::GetSnapCount(CCadDocument*) const {
    return kBoxSnapCount;
}

uint32_t COleClientShape::GetSnapPoint(CCadDocument* document, int index,
                                       CFloatPoint& point) const {
    return GetBoxSnapPoint(CalcBoundRect(document), index, point);
}

int COleClientShape::HitTestPixel(CViewProxy& proxy, int x, int y, int tolerancePixels) const {
    return HitTestBoxPixel(proxy, CalcBoundRect(proxy.GetDocument()), x, y, tolerancePixels);
}

int COleClientShape::DrawGreyed(CViewProxy& proxy, plat::Dc& dc) const {
    return m_item ? DrawBoxGreyed(proxy, dc, CalcBoundRect(proxy.GetDocument())) : 0;
}

void COleClientShape::DrawForHitTest(CViewProxy& proxy, plat::Dc& dc) const {
    // Without an item DrawShape shows nothing, so nothing is put down for hit testing either.
    if (!m_item)
        return;
    const plat::Pen oldPen = dc.SelectPen({plat::PS_SOLID, 1, plat::RGB(0, 0, 0)});
    const plat::Brush oldBrush = dc.SelectBrush({plat::BS_SOLID, plat::RGB(0, 0, 0)});
    dc.Rectangle(plat::Normalized(proxy.PaperToLPRect(CalcBoundRect(proxy.GetDocument()))));
    dc.SelectPen(oldPen);
    dc.SelectBrush(oldBrush);
}

void COleClientShape::DrawXor(CViewProxy& proxy, plat::Dc& dc) const {
    DrawBoxWithDiagonals(dc,
                         plat::Normalized(proxy.PaperToLPRect(CalcBoundRect(proxy.GetDocument()))));
}

int COleClientShape::DrawShape(CViewProxy& proxy, plat::Dc& dc) const {
    if (!m_item)
        return 0;
    const plat::PixelRect box =
        plat::Normalized(proxy.PaperToLPRect(CalcBoundRect(proxy.GetDocument())));
    const plat::Pen oldPen = dc.SelectPen({plat::PS_SOLID, 1, kPlaceholderFrameColor});
    // A null brush leaves the inside of the frame unfilled, so what lies beneath the object stays
    // visible.
    const plat::Brush oldBrush = dc.SelectBrush({plat::BS_NULL});
    DrawBoxWithDiagonals(dc, box);
    dc.SelectPen(oldPen);
    dc.SelectBrush(oldBrush);

    // The conversion may turn the sign of a height, so only its size is used.
    const int textHeight = std::abs(proxy.PaperToLPSize({0, -kPlaceholderTextHeight}).height());
    // Zoomed out far enough, the text rounds to no height and is left out. The answer is still 1
    // because the frame has been drawn.
    if (textHeight == 0)
        return 1;
    plat::LOGFONT font;
    font.lfHeight = textHeight;
    font.lfWeight = plat::FW_NORMAL;
    font.lfPitchAndFamily = kSwissFamily;
    plat::SetFaceName(font, kPlaceholderFace);
    const plat::COLORREF oldColor = dc.SetTextColor(kPlaceholderTextColor);
    plat::DrawTextOutline(dc, box.left, box.top, font, QString::fromLatin1(kPlaceholderText),
                          plat::TA_LEFT | plat::TA_TOP);
    dc.SetTextColor(oldColor);
    return 1;
}

void COleClientShape::Move(const CFloatPoint& offset) {
    m_data.p0 += offset;
    InvalidateCache();
}

void COleClientShape::Scale(const CFloatPoint& origin, double sx, double sy) {
    ScaleCornerAndSize(m_data.p0, m_data.width, m_data.height, origin, sx, sy);
    InvalidateCache();
}

// Reflecting the corner alone would leave the box on the wrong side of it, so the size changes
// sign too. With the axis at x 0, P0.x 10 and width 30 become -10 and -30: the box from 10 to 40
// now spans -40 to -10.
void COleClientShape::Mirror(const CFloatPoint& axis, int flags) {
    if (flags & kMirrorX) {
        m_data.p0.x = 2 * axis.x - m_data.p0.x;
        m_data.width = -m_data.width;
    }
    if (flags & kMirrorY) {
        m_data.p0.y = 2 * axis.y - m_data.p0.y;
        m_data.height = -m_data.height;
    }
    InvalidateCache();
}

void COleClientShape::Rotate(const CFloatPoint&, double) {}
