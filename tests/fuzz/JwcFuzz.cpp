// The jw_cad parsers: the input is read as a drawing and as a symbol. Each must read or fail
// cleanly with an offset inside the input; a drawing that was read is encoded again and must
// read back with the same shape counts. Anything else is a finding.

#include "JwcEncoder.h"
#include "JwcParser.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

void RoundTrip(const jwc::Drawing& drawing) {
    jwc::DrawingImage image;
    image.realScales = drawing.version == jwc::Version::RealScales;
    // The writer's own scale values: the parsed one may be any positive real.
    image.headerScale = 100;
    image.markers = drawing.markers;
    image.shapes = drawing.shapes;
    image.layerNames = drawing.layerNames;
    image.groupNames = drawing.groupNames;
    for (double& scale : image.groupScales)
        scale = 1;
    std::string bytes = jwc::EncodeFirstBlock(image.realScales);
    if (!jwc::EncodeBody(image, bytes))
        return;
    jwc::Drawing again;
    jwc::ParseError error;
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    Check(jwc::ParseDrawing({data, bytes.size()}, again, error));
    Check(again.shapes.lines.size() == drawing.shapes.lines.size());
    Check(again.shapes.texts.size() == drawing.shapes.texts.size());
    Check(again.markers.size() == drawing.markers.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    jwc::Drawing drawing;
    jwc::ParseError error;
    if (jwc::ParseDrawing(bytes, drawing, error)) {
        for (const int group : jwc::UnusableGroupScales(drawing))
            Check(group >= 0 && group < jwc::kGroupCount &&
                  !jwc::IsUsableScale(drawing.groupScales[group]));
        Check(std::isfinite(jwc::ScaleFactorOf(drawing.scale.denominator)));
        RoundTrip(drawing);
    } else {
        Check(error.offset <= size && !error.what.empty());
    }
    jwc::Symbol symbol;
    if (jwc::ParseSymbol(bytes, symbol, error))
        Check(std::isfinite(jwc::ScaleFactorOf(symbol.scale.denominator)));
    else
        Check(error.offset <= size && !error.what.empty());
    return 0;
}
