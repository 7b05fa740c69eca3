// A plug-in built with nothing but the public plug-in headers on its include path. Its one
// tool shows an image of its own in the tool menus, and on each edit message it walks the
// current layer through the exported functions: it reads the first linear dimension's layout,
// reads the first bitmap shape's header and bits, and gives that bitmap new bits (a lying
// header first, which the host must refuse).

#include "ApiProbeState.h"
#include "BrivelPlugin.h"

#include <cstdlib>
#include <cstring>

#define API_PROBE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

ApiProbeState g_state{};
char g_caption[256] = "API probe";
uint32_t g_pixels[kApiProbeImageSide * kApiProbeImageSide];

// A 2 x 2 bitmap at 24 bits per pixel: rows of 6 bytes padded to 8.
constexpr int kNewSide = 2;
constexpr int kNewRowBytes = 8;
constexpr int kNewBitsSize = kNewSide * kNewRowBytes;

CCadObject* AsObject(intptr_t result) {
    return reinterpret_cast<CCadObject*>(result);
}

// The first shape of the type on the current layer, or null.
CCadObject* FindFirst(int typeId) {
    CCadObject* layer = AsObject(CC_DocumentParametersInfo(DOCPI_GET_LAYER, nullptr, 0));
    CCadObject* shape = AsObject(CC_DocumentParametersInfo(DOCPI_GET_FIRST_SHAPE, layer, 0));
    while (shape && CC_ObjectParametersInfo(shape, OBJPI_GET_TYPE, nullptr, 0) != typeId)
        shape = AsObject(CC_ObjectParametersInfo(shape, OBJPI_NEXT, nullptr, 0));
    return shape;
}

void ReadLayout(CCadObject* dimension) {
    g_state.sizeLayoutAnswer =
        CC_ObjectParametersInfo(dimension, OBJPI_GET_SIZE_LAYOUT, &g_state.sizeLayout, 0);
    RadiusLayout radius{};
    g_state.radiusLayoutAnswer =
        CC_ObjectParametersInfo(dimension, OBJPI_GET_RADIUS_LAYOUT, &radius, 0);
}

// The blocks the host answers are the plug-in's to free.
void ReadBitmap(CCadObject* bitmap) {
    PluginDibBlocks blocks{};
    g_state.getDibAnswer = CC_ObjectParametersInfo(bitmap, OBJPI_BITMAP_GET_DIB, &blocks, 0);
    if (!g_state.getDibAnswer)
        return;
    g_state.headerSize = blocks.header.size;
    g_state.bitsSize = blocks.bits.size;
    if (blocks.header.size >= static_cast<int64_t>(sizeof(BITMAPINFOHEADER)))
        std::memcpy(&g_state.header, blocks.header.bytes, sizeof(BITMAPINFOHEADER));
    if (blocks.bits.size >= static_cast<int64_t>(sizeof(g_state.firstBits)))
        std::memcpy(g_state.firstBits, blocks.bits.bytes, sizeof(g_state.firstBits));
    std::free(blocks.header.bytes);
    std::free(blocks.bits.bytes);
}

BITMAPINFOHEADER NewHeader(int height) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = kNewSide;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    return header;
}

void SetBits(CCadObject* bitmap) {
    uint8_t bits[kNewBitsSize] = {};
    for (int row = 0; row < kNewSide; ++row) {
        for (int column = 0; column < kNewSide; ++column) {
            uint8_t* pixel = bits + row * kNewRowBytes + column * 3;
            pixel[0] = static_cast<uint8_t>(kApiProbeNewColor >> 16); // blue
            pixel[1] = static_cast<uint8_t>(kApiProbeNewColor >> 8);  // green
            pixel[2] = static_cast<uint8_t>(kApiProbeNewColor);       // red
        }
    }
    BITMAPINFOHEADER lying = NewHeader(kNewSide * 50);
    PluginDibBlocks blocks{{&lying, sizeof(lying)}, {bits, sizeof(bits)}};
    g_state.lyingSetAnswer = CC_ObjectParametersInfo(bitmap, OBJPI_BITMAP_SET_DIB, &blocks, 0);
    BITMAPINFOHEADER fitting = NewHeader(kNewSide);
    blocks.header.bytes = &fitting;
    g_state.setAnswer = CC_ObjectParametersInfo(bitmap, OBJPI_BITMAP_SET_DIB, &blocks, 0);
}

intptr_t Probe() {
    ++g_state.edits;
    if (CCadObject* dimension = FindFirst(kTypeSize))
        ReadLayout(dimension);
    if (CCadObject* bitmap = FindFirst(kTypeBitmap)) {
        ReadBitmap(bitmap);
        SetBits(bitmap);
    }
    return 1;
}

intptr_t FillImage(void* data) {
    auto* image = static_cast<PluginToolImage*>(data);
    if (!image)
        return 0;
    for (uint32_t& pixel : g_pixels)
        pixel = kApiProbeImageColor;
    g_pixels[kApiProbeMarkY * kApiProbeImageSide + kApiProbeMarkX] = kApiProbeMarkColor;
    *image = {kApiProbeImageSide, kApiProbeImageSide,
              kApiProbeImageSide * static_cast<int32_t>(sizeof(uint32_t)), g_pixels};
    return 1;
}

intptr_t Tool(int message, void* data, intptr_t param) {
    switch (message) {
    case PLUGIN_MSG_ATTACH:
        g_state.tool = static_cast<PluginToolRef*>(data)->tool;
        return 1;
    case PLUGIN_MSG_GET_BITMAP:
        return FillImage(data);
    case PLUGIN_MSG_EDIT:
        return Probe();
    default:
        return 0;
    }
}

PluginEntry g_entries[] = {
    {"ApiProbeTool", g_caption, PLUGIN_KIND_OTHER, 0, Tool, 0},
};

} // namespace

API_PROBE_EXPORT ApiProbeState* ApiProbeGetState() {
    return &g_state;
}

API_PROBE_EXPORT int OnInitPlugin(const char* hostPath, PluginInfo* info) {
    if (std::strcmp(info->signature, kPluginSignature) != 0)
        return 0;
    info->description = "API probe";
    info->entryCount = 1;
    info->entries = g_entries;
    return 1;
}

API_PROBE_EXPORT int OnExitPlugin() {
    return 1;
}
