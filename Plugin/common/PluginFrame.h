#pragma once
// What every plug-in library does the same way: accept the host by its signature, describe
// itself and its entries, describe a filter, and report an export status.

#include "BrivelPlugin.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>

// The two functions a plug-in library exports; everything else it defines stays hidden.
#define BRIVEL_PLUGIN_ENTRY_POINT extern "C" BRIVEL_EXPORT

namespace plugin_frame {

// Size of an entry's caption buffer.
inline constexpr int kCaptionSize = 256;

// 1 when the record carries the host's signature, byte for byte.
inline int AcceptsHost(const PluginInfo* info) {
    return info && info->signature && std::strcmp(info->signature, kPluginSignature) == 0 ? 1 : 0;
}

// Fills the description record with the static entry table.
inline void Describe(PluginInfo* info, const char* description, PluginEntry* entries, int count) {
    info->description = description;
    info->entryCount = count;
    info->entries = entries;
    info->reserved2 = 0;
}

// Copies a caption text (CP932) into an entry's buffer, cut to fit with its zero byte.
inline void LoadCaption(char* buffer, const char* text) {
    std::strncpy(buffer, text, kCaptionSize - 1);
    buffer[kCaptionSize - 1] = '\0';
}

// OnInitPlugin's work: 0 for a host of another signature; otherwise the description record is
// filled with the static entry table, each entry's caption buffer gets its text, and 1.
inline int InitPlugin(PluginInfo* info, const char* description, PluginEntry* entries, int count,
                      const char* const* captions) {
    if (!AcceptsHost(info))
        return 0;
    Describe(info, description, entries, count);
    for (int i = 0; i < count; ++i)
        LoadCaption(entries[i].caption, captions[i]);
    return 1;
}

// Message 100: the filter's extensions and file type; the texts stay the plug-in's.
inline intptr_t DescribeFilter(void* data, const char* extensions, const char* description) {
    auto* filter = static_cast<PluginFilterInfo*>(data);
    if (!filter)
        return 0;
    filter->extensions = extensions;
    filter->description = description;
    return 1;
}

// Writes the status of an export message through the callback's third argument, when the
// host passed one.
inline void SetStatus(intptr_t param, int status) {
    if (param)
        *reinterpret_cast<int*>(param) = status;
}

// An export entry that writes a rendering of the current page made by the host.
struct RenderingExport {
    const char* extensions;
    const char* fileType;
    int exportKind; // written into the export query
    int message;    // the message that brings the rendering
    // Writes the message's record; a PLUGIN_STATUS_* value.
    int (*write)(const void* record);
};

// The callback of such an entry: it describes its filter, asks for its kind of rendering and
// writes it. A failure is reported through the status; the message counts as handled.
inline intptr_t AnswerRenderingExport(const RenderingExport& entry, int message, void* data,
                                      intptr_t param) {
    if (message == PLUGIN_MSG_DESCRIBE)
        return DescribeFilter(data, entry.extensions, entry.fileType);
    if (message == PLUGIN_MSG_EXPORT_QUERY && data) {
        static_cast<PluginExportQuery*>(data)->kind = entry.exportKind;
        return 1;
    }
    if (message != entry.message)
        return 0;
    const int status = entry.write(data);
    if (status != PLUGIN_STATUS_OK)
        SetStatus(param, status);
    return 1;
}

// A run of bytes to write.
struct FileChunk {
    const void* bytes;
    size_t size;
};

// Replaces the file at path with the chunks in order. False when the file cannot be created
// or a write fails; a partly written file stays.
inline bool WriteFileChunks(const char* path, std::initializer_list<FileChunk> chunks) {
    const auto close = [](std::FILE* file) { std::fclose(file); };
    std::unique_ptr<std::FILE, decltype(close)> file(path ? std::fopen(path, "wb") : nullptr,
                                                     close);
    if (!file)
        return false;
    for (const FileChunk& chunk : chunks)
        if (chunk.size > 0 && std::fwrite(chunk.bytes, 1, chunk.size, file.get()) != chunk.size)
            return false;
    return std::fclose(file.release()) == 0;
}

} // namespace plugin_frame
