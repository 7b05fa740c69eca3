// Bitmap export: the host renders the current page as a 24-bit device-independent bitmap and
// this library writes it as a BMP file, the file header followed by the bitmap's header with
// its colour table and its pixel bits as the host holds them. It reads the bitmap through
// CC_ObjectParametersInfo only.

#include "PluginFrame.h"

#include <cstdint>
#include <limits>

namespace {

constexpr char kDescription[] = "BMP support ver 0.5";
// "BMPファイル保存" in CP932.
constexpr char kCaption[] = "BMP\x83\x74\x83\x40\x83\x43\x83\x8b\x95\xdb\x91\xb6";

constexpr size_t kFileHeaderSize = sizeof(BITMAPFILEHEADER);
constexpr intptr_t kMinInfoHeaderSize = sizeof(BITMAPINFOHEADER);

char g_caption[plugin_frame::kCaptionSize];

// The parts of the bitmap as the host holds them.
struct DibParts {
    const void* header = nullptr;
    size_t headerSize = 0;
    const void* bits = nullptr;
    size_t bitsSize = 0;
};

// False when the bitmap has no header, an impossible size, or is too large for a BMP file,
// whose size fields are 32 bits.
bool QueryDib(CDib* dib, DibParts& parts) {
    auto* object = reinterpret_cast<CCadObject*>(dib);
    if (!object)
        return false;
    const intptr_t headerSize = CC_ObjectParametersInfo(object, OBJPI_DIB_HEADER_SIZE, nullptr, 0);
    const intptr_t bitsSize = CC_ObjectParametersInfo(object, OBJPI_DIB_BITS_SIZE, nullptr, 0);
    parts.header = reinterpret_cast<const void*>(
        CC_ObjectParametersInfo(object, OBJPI_DIB_HEADER, nullptr, 0));
    parts.bits =
        reinterpret_cast<const void*>(CC_ObjectParametersInfo(object, OBJPI_DIB_BITS, nullptr, 0));
    constexpr intptr_t kMaxFileSize = std::numeric_limits<std::uint32_t>::max();
    if (headerSize < kMinInfoHeaderSize || bitsSize < 0 || !parts.header ||
        (bitsSize > 0 && !parts.bits) ||
        bitsSize > kMaxFileSize - static_cast<intptr_t>(kFileHeaderSize) - headerSize)
        return false;
    parts.headerSize = static_cast<size_t>(headerSize);
    parts.bitsSize = static_cast<size_t>(bitsSize);
    return true;
}

// The BMP file header: type, file size, two reserved words, offset of the bits.
BITMAPFILEHEADER FileHeader(const DibParts& parts) {
    const auto bitsOffset = static_cast<std::uint32_t>(kFileHeaderSize + parts.headerSize);
    BITMAPFILEHEADER header{};
    header.bfType = kBmpFileType;
    header.bfSize = bitsOffset + static_cast<std::uint32_t>(parts.bitsSize);
    header.bfOffBits = bitsOffset;
    return header;
}

// Replaces the file at the record's path with the bitmap; the write-failure status when the
// bitmap cannot be read or the file cannot be created or written.
int WriteBitmap(const PluginExportBitmap* record) {
    DibParts parts;
    if (!record || !QueryDib(record->bitmap, parts))
        return PLUGIN_STATUS_WRITE_FAILED;
    const BITMAPFILEHEADER fileHeader = FileHeader(parts);
    const bool written =
        plugin_frame::WriteFileChunks(record->path2, {{&fileHeader, sizeof(fileHeader)},
                                                      {parts.header, parts.headerSize},
                                                      {parts.bits, parts.bitsSize}});
    return written ? PLUGIN_STATUS_OK : PLUGIN_STATUS_WRITE_FAILED;
}

constexpr plugin_frame::RenderingExport kExport{
    "bmp", "Bitmap file", PLUGIN_EXPORT_BITMAP, PLUGIN_MSG_EXPORT_BITMAP,
    [](const void* record) { return WriteBitmap(static_cast<const PluginExportBitmap*>(record)); }};

intptr_t ExportBitmap(int message, void* data, intptr_t param) {
    return plugin_frame::AnswerRenderingExport(kExport, message, data, param);
}

PluginEntry g_entries[] = {
    {"BMPExport", g_caption, PLUGIN_KIND_EXPORT, 0, ExportBitmap, 0},
};

} // namespace

BRIVEL_PLUGIN_ENTRY_POINT int OnInitPlugin(const char* hostPath, PluginInfo* info) {
    const char* const captions[] = {kCaption};
    return plugin_frame::InitPlugin(info, kDescription, g_entries, 1, captions);
}

BRIVEL_PLUGIN_ENTRY_POINT int OnExitPlugin() {
    return 1;
}
