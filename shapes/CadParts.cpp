/*
 * Keeps reusable parts, each a shape held as block text with a name, an insertion point and a
 * black-and-white icon, and reads and writes groups of them as text files. SetShape turns a shape
 * into text, CreateShape parses that text into a new shape on each call, and MakeIcon draws such a
 * shape, so the text must be set before the icon is made. When a group is read, malformed content
 * is thrown from deep inside the parts and caught in ReadFile, which keeps it as the read error.
 * The dialog for names is one callback shared by the whole program.
 */
#include "shapes/CadParts.h"

#include "core/BrivelLex.h"
#include "core/CadDocument.h"
#include "core/CadShape.h"
#include "core/FaceColor.h"
#include "core/ObjectManager.h"
#include "core/PaperPicture.h"
#include "core/ScreenViewProxy.h"
#include "core/TextArchive.h"
#include "core/UpdateHint.h"
#include "platform/Dc.h"
#include "platform/StringTable.h"
#include "shapes/Dib.h"
#include "shapes/TextShapeBase.h"

#include <QImage>

#include <cstring>
#include <span>

namespace {

// Null until SetPartsNameEditor is called; EditName answers 0 without it.
PartsNameEditor g_nameEditor = nullptr;

constexpr uint32_t kIconBlackEntry = 0x00000000;
constexpr uint32_t kIconWhiteEntry = 0x00FFFFFF;
constexpr uint8_t kIconBlackIndex = 0;
constexpr uint8_t kIconWhiteIndex = 1;
// Colours for shape properties, apart from the icon's colour table above. Black and white read the
// same whichever way red and blue are ordered.
constexpr int kWhiteColor = 0xFFFFFF;
constexpr int kBlackColor = 0;

// The shape's block: type name, "(", body, ")" and the line end.
std::string ShapeBlockText(CCadDocument* document, const CCadShape& shape, LineEnd lineEnd) {
    // The type name goes in front because ReadShapeObject, which reads this text back, starts from
    // it.
    plat::Archive archive = plat::Archive::StoreMemory();
    WriteBlockBegin(archive, shape.GetTypeName(), LineEnd::None);
    shape.WriteText(document, archive);
    WriteBlockEnd(archive, lineEnd);
    return archive.GetStoredBytes();
}

// A 32 x 32, 4-bit icon with colour 0 black and colour 1 white, every pixel white.
CObjectPtr<CDib> MakeBlankIcon() {
    CObjectPtr<CDib> icon(new CDib(kPartsIconSize, kPartsIconSize, kPartsIconBitCount));
    icon->SetColorEntry(kIconBlackIndex, kIconBlackEntry);
    icon->SetColorEntry(kIconWhiteIndex, kIconWhiteEntry);
    std::uint8_t* bits = icon->CreateSection();
    // A byte holds two 4-bit pixels, so the white index 1 is put in both halves: 1 << 4 | 1 =
    // 0x11.
    std::memset(bits, kIconWhiteIndex << 4 | kIconWhiteIndex, icon->GetImageSize());
    return icon;
}

// Whether a pixel is nearer to white than to black.
bool IsNearerWhite(QRgb pixel) {
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    const int toBlack = r * r + g * g + b * b;
    const int toWhite = (255 - r) * (255 - r) + (255 - g) * (255 - g) + (255 - b) * (255 - b);
    // The squares cancel, leaving a test on the sum r + g + b: 383 and more is white. Grey 127
    // (sum 381) becomes black, grey 128 (sum 384) white. A tie cannot occur, as it would need a
    // sum of 382.5.
    return toWhite < toBlack;
}

// The image as an icon: each pixel the nearer of black and white.
CObjectPtr<CDib> IconFromImage(const QImage& image) {
    // The image must be at least kPartsIconSize pixels each way, since the loops read that square
    // from its top left corner.
    CObjectPtr<CDib> icon = MakeBlankIcon();
    for (int y = 0; y < kPartsIconSize; ++y) {
        for (int x = 0; x < kPartsIconSize; ++x) {
            // The icon counts its rows from the bottom, the image from the top.
            icon->SetPixelValue(x, kPartsIconSize - 1 - y,
                                IsNearerWhite(image.pixel(x, y)) ? kIconWhiteIndex
                                                                 : kIconBlackIndex);
        }
    }
    return icon;
}

// The colours of an icon: a filled face becomes white, lines and text black.
void PaintForIcon(CCadShape& shape) {
    PropValue face;
    // Only a face that is there is replaced, so a shape without one does not gain a white filling
    // that could cover what lies behind it.
    if (shape.GetProperty(PROP_FACE_COLOR, &face) && face.kind == PROP_TYPE_OBJECT &&
        face.GetObject()) {
        const CObjectPtr<CFaceColor> white(new CFaceColor(static_cast<uint32_t>(kWhiteColor)));
        const PropValue value = PropValue::FromObject(white.Get());
        shape.SetProperty(PROP_FACE_COLOR, &value);
    }
    const PropValue black = PropValue::FromInt(kBlackColor);
    shape.SetProperty(PROP_LINE_COLOR, &black);
    shape.SetProperty(PROP_TEXT_COLOR, &black);
}

// Returns only when the bracket was there; otherwise the exception ends the whole read.
void RequireOpen(plat::Archive& archive, CBrivelLex& lexer) {
    if (lexer.NextToken(archive) != TOKEN_OPEN)
        lexer.ThrowMalformed();
}

} // namespace

void SetPartsNameEditor(PartsNameEditor editor) {
    g_nameEditor = editor;
}

// A std::string must not be built from a null pointer, so null becomes the empty name.
CCadParts::CCadParts(const char* name) : m_name(name ? name : "") {}

CCadParts::CCadParts(const CCadParts& other)
    : CCadObject(other), m_data(other.m_data), m_name(other.m_name),
      m_shapeText(other.m_shapeText) {
    // Copying the pointer would leave both parts sharing one bitmap; the clone gives the copy its
    // own.
    if (other.m_icon)
        m_icon = static_cast<CDib*>(other.m_icon->Clone());
}

CCadParts::~CCadParts() = default;

const char* CCadParts::GetTypeName() const {
    return TypeNameOf(kTypeParts);
}

int CCadParts::GetTypeId() const {
    return kTypeParts;
}

int CCadParts::GetDataSize() const {
    return sizeof(PartsData);
}

void* CCadParts::GetDataPtr() {
    return &m_data;
}

CCadObject* CCadParts::CreateNew(int size, const void* data) const {
    // Only the data block is filled from data; name, icon and shape text start empty.
    auto* part = new CCadParts;
    part->SetData(size, data);
    return part;
}

CCadObject* CCadParts::Clone() const {
    return new CCadParts(*this);
}

void CCadParts::WriteText(CCadDocument* document, plat::Archive& archive) const {
    WriteBlockBegin(archive, "PARAM", LineEnd::None);
    WriteParam(document, archive);
    WriteBlockEnd(archive, LineEnd::None);
    WriteBlockBegin(archive, "ATTR", LineEnd::None);
    WriteAttr(document, archive);
    WriteBlockEnd(archive, LineEnd::None);
    WriteExtra(document, archive);
}

void CCadParts::ReadText(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    // Blocks are told apart by key, so they need not come in the order WriteText gives them. The
    // callback answers whether it has dealt with the key; DIB and SHAPE are left to ReadExtra.
    ReadBlock(archive, lexer, [&](const std::string& key) {
        if (key == "PARAM")
            ReadParam(document, archive, lexer);
        else if (key == "ATTR")
            ReadAttr(document, archive, lexer);
        else
            return ReadExtra(document, archive, lexer) != 0;
        return true;
    });
}

int CCadParts::EditName(CCadDocument* document, int notify) {
    if (!g_nameEditor)
        return 0;
    // The editor works on a copy, so any result other than kPartsDialogOk leaves the part's name
    // as it was.
    std::string name = m_name;
    const int result = g_nameEditor(document, *this, name);
    if (result == kPartsDialogOk) {
        m_name = std::move(name);
        if (notify && document)
            document->UpdateAllViews(nullptr, HINT_PARTS, {});
    }
    return result;
}

void CCadParts::WriteExtra(CCadDocument* document, plat::Archive& archive) const {
    // A part read without a DIB block has no icon; a blank one keeps the block readable.
    (m_icon ? m_icon : MakeBlankIcon())->WriteDibBlock(archive);
    // A part without a shape gets no SHAPE block at all, because ReadShapeBlock demands a shape
    // inside one.
    if (m_shapeText.empty())
        return;
    WriteBlockBegin(archive, "SHAPE", LineEnd::None);
    archive.WriteString(m_shapeText);
    WriteBlockEnd(archive, LineEnd::None);
}

int CCadParts::ReadExtra(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    if (lexer.IsName("DIB")) {
        const CObjectPtr<CDib> icon(new CDib);
        icon->ReadDibBlock(archive, lexer);
        // Stored only after the block has been read, so an exception leaves the former icon in
        // place.
        m_icon = icon;
        return 1;
    }
    if (lexer.IsName("SHAPE"))
        return ReadShapeBlock(document, archive, lexer);
    return 0;
}

void CCadParts::WriteParam(CCadDocument* document, plat::Archive& archive) const {
    // The point is written as held, without the division by the paper-scale factor that
    // WriteBoxParams makes.
    WriteKeyPoint(archive, "P0", m_data.insertionPoint);
    WriteKeyReal(archive, "SCALE", m_data.scale);
    WriteKeyInt(archive, "FLAG", m_data.flag);
}

void CCadParts::ReadParam(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    // A key the block lacks leaves its field at the value it had before.
    ReadBlock(archive, lexer, [&](const std::string& key) {
        if (key == "P0")
            m_data.insertionPoint = ReadPoint(archive, lexer);
        else if (key == "FLAG")
            m_data.flag = ReadInt(archive, lexer);
        else if (key == "SCALE")
            m_data.scale = ReadReal(archive, lexer);
        else
            return false;
        return true;
    });
}

void CCadParts::WriteAttr(CCadDocument* document, plat::Archive& archive) const {
    WriteKeyString(archive, "NAME", m_name);
}

void CCadParts::ReadAttr(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    ReadBlock(archive, lexer, [&](const std::string& key) {
        if (key != "NAME")
            return false;
        m_name = ReadString(archive, lexer);
        return true;
    });
}

int CCadParts::ReadShapeBlock(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    RequireOpen(archive, lexer);
    CBlockDepthGuard depth(lexer);
    // Steps onto the type name, where ReadShapeObject expects the lexer to stand. Exactly one
    // shape may follow, as the next token after it must be the closing bracket.
    lexer.NextToken(archive);
    const CObjectPtr<CCadShape> shape = ReadShapeObject(document, archive, lexer);
    if (!shape || lexer.NextToken(archive) != TOKEN_CLOSE)
        lexer.ThrowMalformed();
    // Written again, so the text is this program's own form of the shape whatever the file
    // held.
    m_shapeText = ShapeBlockText(document, *shape, LineEnd::Lf);
    return 1;
}

void CCadParts::SetShape(CCadDocument* document, const CCadShape& shape) {
    // The insertion point becomes the centre of the bounds: (10, 20) to (30, 60) gives (20, 40).
    // Only text is kept of the shape, so later changes to it do not reach the part. The icon is
    // not redrawn here; MakeIcon does that.
    m_data.insertionPoint = shape.GetBoundRect(document).CenterPoint();
    m_shapeText = ShapeBlockText(document, shape, LineEnd::None);
}

CObjectPtr<CCadShape> CCadParts::CreateShape(CCadDocument* document) const {
    if (m_shapeText.empty())
        return {};
    plat::Archive archive =
        plat::Archive::LoadMemory(std::span<const char>(m_shapeText.data(), m_shapeText.size()));
    CBrivelLex lexer;
    // ReadShapeObject needs the type name as the current token, as in ReadShapeBlock.
    lexer.NextToken(archive);
    return ReadShapeObject(document, archive, lexer);
}

void CCadParts::MakeIcon(CCadDocument* document) {
    // A shape of its own, so the icon colours set below do not reach the stored text. Without
    // shape text the present icon stays.
    const CObjectPtr<CCadShape> shape = CreateShape(document);
    if (!shape)
        return;
    // Comes before CalcDrawRect, so that the view is fitted to the texts as they will be drawn.
    shape->DoCommand(document, kCommandRefreshDisplayText, 0);
    CScreenView view;
    view.SetDocument(document);
    const QSize size(kPartsIconSize, kPartsIconSize);
    view.FitPaperRect(size, shape->CalcDrawRect(document));
    PaintForIcon(*shape);
    // Black on white whatever the screen shows.
    const QImage image =
        DrawPaperPicture(size, [&](plat::Dc& dc) { shape->DrawShape(*view.GetProxy(), dc); });
    // The view is local, so it lets go of the document before it is destroyed.
    view.SetDocument(nullptr);
    // A failed drawing gives a null image and keeps the former icon.
    if (!image.isNull())
        m_icon = IconFromImage(image);
}

CPartsGroup::CPartsGroup(std::string path, std::string name)
    : m_path(std::move(path)), m_name(std::move(name)) {}

CPartsGroup::~CPartsGroup() = default;

CObjectPtr<CCadParts> CPartsGroup::GetParts(int index) const {
    if (index < 0 || index >= GetCount())
        return {};
    return m_parts[static_cast<size_t>(index)];
}

// The new part goes to the end and becomes the current one: the third part added answers 2. Null
// answers -1 and leaves the current index alone.
int CPartsGroup::AddParts(CCadParts* part) {
    if (!part)
        return -1;
    m_parts.emplace_back(part);
    m_currentIndex = GetCount() - 1;
    return m_currentIndex;
}

void CPartsGroup::RemoveParts(int index) {
    if (index < 0 || index >= GetCount())
        return;
    m_parts.erase(m_parts.begin() + index);
    // Later parts have moved down by one, so an old index could point at the wrong part. The
    // selection is dropped even when another part was removed.
    m_currentIndex = -1;
}

void CPartsGroup::WriteFile(CCadDocument* document, plat::Archive& archive) const {
    // Must be the first line, since ReadFile compares that line with the same string before it
    // reads anything else.
    archive.WriteString(plat::LoadStringCp932(IDS_PARTS_FILE_HEADER));
    WriteLineBreak(archive);
    WriteKeyInt(archive, "VER", kPartsFileVersion);
    WriteKeyInt(archive, "SUBVER", kPartsFileSubVersion);
    WriteKeyString(archive, "NAME", m_name);
    WriteLineBreak(archive);
    WriteBlockBegin(archive, "PARTSGROUP", LineEnd::Lf);
    for (const CObjectPtr<CCadParts>& part : m_parts) {
        WriteBlockBegin(archive, part->GetTypeName(), LineEnd::Lf);
        part->WriteText(document, archive);
        WriteBlockEnd(archive, LineEnd::Lf);
    }
    WriteBlockEnd(archive, LineEnd::Lf);
}

int CPartsGroup::ReadFile(CCadDocument* document, plat::Archive& archive) {
    // Clears the error of an earlier read, so that after success none is left.
    m_readError.reset();
    std::string header;
    // The header is one short line, so a file whose first line never ends is not read whole.
    constexpr std::size_t kMaxHeaderLength = 64;
    if (!archive.ReadShortLine(header, kMaxHeaderLength) ||
        header != plat::LoadStringCp932(IDS_PARTS_FILE_HEADER)) {
        m_readError =
            plat::ArchiveException(plat::ArchiveException::kMalformed, archive.GetFilePath(), 0, 1);
        return 0;
    }
    try {
        // Parts are appended to those already in the group, and the ones completed before an error
        // stay in it even though the answer is 0.
        ReadContent(document, archive);
        return 1;
    } catch (const plat::ArchiveException& e) {
        m_readError = e;
    } catch (const plat::FileException& e) {
        // A file that ends inside a string is cut short: malformed like any other.
        if (e.GetCause() != plat::FileException::kEndOfFile)
            throw;
        // Other file failures have been thrown on to the caller by now, with no read error
        // recorded.
        m_readError = archive.MakeException(plat::ArchiveException::kMalformed);
    }
    return 0;
}

void CPartsGroup::ReadContent(CCadDocument* document, plat::Archive& archive) {
    CBrivelLex lexer;
    for (;;) {
        const LexTokenKind kind = lexer.NextToken(archive);
        if (kind == TOKEN_END)
            return;
        // The top level is a run of keys, each followed by its value or block; anything else in a
        // key's place is malformed. Unknown keys are skipped, and VER and SUBVER go that way too.
        if (kind != TOKEN_NAME)
            lexer.ThrowMalformed();
        if (lexer.IsName("NAME"))
            m_name = ReadString(archive, lexer);
        else if (lexer.IsName("PARTSGROUP"))
            ReadPartsList(document, archive, lexer);
        else
            SkipBlock(archive, lexer);
    }
}

void CPartsGroup::ReadPartsList(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    ReadBlock(archive, lexer, [&](const std::string& key) {
        if (key != TypeNameOf(kTypeParts))
            return false;
        const CObjectPtr<CCadParts> part(new CCadParts);
        part->ReadText(document, archive, lexer);
        // Added only once its text has been read in full, so a malformed part does not enter the
        // group. After the list the last part read is the current one.
        AddParts(part.Get());
        return true;
    });
}
