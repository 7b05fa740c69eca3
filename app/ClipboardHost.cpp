/*
 * Hands a copied selection to the system clipboard and the selection tool's parts to the document.
 * CAppClipboardHost registers itself as the tool's host when built, and SetClipboardData then
 * turns a copy into mime data for Qt. A packed DIB is first wrapped into a BMP file, whose header
 * fields are stored lowest byte first.
 */
#include "app/ClipboardHost.h"

#include "app/BrivelDoc.h"
#include "shapes/CadParts.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstdint>
#include <cstring>

namespace {

constexpr int kBmpFileHeaderBytes = 14;

QByteArray BytesOf(const std::vector<std::uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

// The array must already reach offset + bytes, as nothing is appended: 1078 (0x436) is written as
// 36 04 00 00.
void PutLittleEndian(QByteArray& out, int offset, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::uint32_t ReadLittleEndian(const std::uint8_t* bytes) {
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// A BMP file of a packed DIB: the file header in front; the bits follow the header block and
// its colour table, whose size the DIB's own header gives.
QByteArray BmpFileOf(const std::vector<std::uint8_t>& packed) {
    QByteArray file(kBmpFileHeaderBytes, '\0');
    file[0] = 'B';
    file[1] = 'M';
    const auto total = static_cast<std::uint32_t>(kBmpFileHeaderBytes + packed.size());
    PutLittleEndian(file, 2, total, 4);
    std::uint32_t bitsOffset = kBmpFileHeaderBytes;
    // The fields read below end at byte 36 of the DIB; a block too short for them is not looked
    // into and keeps the offset 14.
    if (packed.size() >= 40) {
        const std::uint32_t headerSize = ReadLittleEndian(packed.data());
        const std::uint32_t bitCount = packed[14] | packed[15] << 8;
        std::uint32_t colours = ReadLittleEndian(packed.data() + 32);
        // A count of zero means the full table at 8 bits or fewer: 8 bits with a 40-byte header
        // give 256 entries and the offset 14 + 40 + 1024 = 1078, while 24 bits give no table and
        // 54.
        if (colours == 0 && bitCount <= 8)
            colours = 1u << bitCount;
        const std::uint32_t compression = ReadLittleEndian(packed.data() + 16);
        const std::uint32_t masks = (compression == 3 && headerSize == 40) ? 12 : 0;
        bitsOffset += headerSize + masks + colours * 4;
    }
    PutLittleEndian(file, 10, bitsOffset, 4);
    file.append(BytesOf(packed));
    return file;
}

} // namespace

QMimeData* CreateSelectionMimeData(const CSelectionClipboardData& data) {
    auto* mime = new QMimeData;
    if (!data.selectText.empty())
        mime->setData(
            kBrivelClipboardMime,
            QByteArray(data.selectText.data(), static_cast<qsizetype>(data.selectText.size())));
    if (!data.metafile.empty())
        mime->setData(kEnhMetafileMime, BytesOf(data.metafile));
    if (!data.packedDib.empty())
        mime->setData(kDibMime, BmpFileOf(data.packedDib));
    if (!data.bitmap.isNull())
        mime->setImageData(data.bitmap);
    return mime;
}

CAppClipboardHost::CAppClipboardHost(QObject* parent) : QObject(parent) {
    SetSelectClipboardHost(this);
}

CAppClipboardHost::~CAppClipboardHost() {
    // Clears only its own registration, so a host installed later stays in place.
    if (GetSelectClipboardHost() == this)
        SetSelectClipboardHost(nullptr);
}

void CAppClipboardHost::SetClipboardData(const CSelectionClipboardData& data) {
    // The clipboard takes the mime data over.
    QGuiApplication::clipboard()->setMimeData(CreateSelectionMimeData(data));
}

bool CAppClipboardHost::AddParts(CCadDocument* document, CCadParts& part) {
    auto* doc = dynamic_cast<CBrivelDoc*>(document);
    // The cast also gives null for a null document, which therefore answers false.
    return doc && doc->AddParts(&part) != nullptr;
}
