// Enhanced metafile export: the host renders the current page as an enhanced metafile and this
// library writes its bytes, unchanged, to the chosen file. It calls nothing of the host.

#include "PluginFrame.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr char kDescription[] = "EMF support ver 0.5";
// "EMFファイル保存" in CP932.
constexpr char kCaption[] = "EMF\x83\x74\x83\x40\x83\x43\x83\x8b\x95\xdb\x91\xb6";

// The fields of the metafile header that give the metafile's length.
constexpr std::uint32_t kHeaderRecordType = 1;
constexpr std::uint32_t kMetafileSignature = 0x464D4520; // " EMF"
constexpr std::uint32_t kMinHeaderSize = 88;
constexpr size_t kSizeOffset = 4;
constexpr size_t kSignatureOffset = 40;
constexpr size_t kBytesOffset = 48;

char g_caption[plugin_frame::kCaptionSize];

std::uint32_t HeaderField(const std::uint8_t* bytes, size_t offset) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes + offset, sizeof(value));
    return value;
}

// The length of the metafile whose bytes start at metafile, read from its header; 0 when the
// bytes do not start with a metafile header.
std::uint32_t MetafileLength(const std::uint8_t* metafile) {
    if (!metafile || HeaderField(metafile, 0) != kHeaderRecordType)
        return 0;
    const std::uint32_t headerSize = HeaderField(metafile, kSizeOffset);
    if (headerSize < kMinHeaderSize ||
        HeaderField(metafile, kSignatureOffset) != kMetafileSignature)
        return 0;
    const std::uint32_t length = HeaderField(metafile, kBytesOffset);
    return length >= headerSize ? length : 0;
}

// Replaces the file at the record's path with the metafile's bytes; the write-failure status
// when the record holds no metafile or the file cannot be created or written.
int WriteMetafile(const PluginExportMetafile* record) {
    if (!record)
        return PLUGIN_STATUS_WRITE_FAILED;
    const auto* bytes = static_cast<const std::uint8_t*>(record->metafile);
    const std::uint32_t length = MetafileLength(bytes);
    if (length == 0 || !plugin_frame::WriteFileChunks(record->path2, {{bytes, length}}))
        return PLUGIN_STATUS_WRITE_FAILED;
    return PLUGIN_STATUS_OK;
}

constexpr plugin_frame::RenderingExport kExport{
    "emf", "EMF file", PLUGIN_EXPORT_METAFILE, PLUGIN_MSG_EXPORT_METAFILE, [](const void* record) {
        return WriteMetafile(static_cast<const PluginExportMetafile*>(record));
    }};

intptr_t ExportMetafile(int message, void* data, intptr_t param) {
    return plugin_frame::AnswerRenderingExport(kExport, message, data, param);
}

PluginEntry g_entries[] = {
    {"EMFExport", g_caption, PLUGIN_KIND_EXPORT, 0, ExportMetafile, 0},
};

} // namespace

BRIVEL_PLUGIN_ENTRY_POINT int OnInitPlugin(const char* hostPath, PluginInfo* info) {
    const char* const captions[] = {kCaption};
    return plugin_frame::InitPlugin(info, kDescription, g_entries, 1, captions);
}

BRIVEL_PLUGIN_ENTRY_POINT int OnExitPlugin() {
    return 1;
}
