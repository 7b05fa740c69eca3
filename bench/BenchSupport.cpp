/*
 * Gives the benchmarks a temporary path that cleans up after itself, a Qt application made on
 * demand, and a fixed drawing to work on. The drawing gets its page first, then its sheets and
 * layers, and last the shapes, whose kind, position, sheet and layer all follow from a running
 * index, so each build has the same content.
 */
#include "BenchSupport.h"

#include "app/BrivelDoc.h"
#include "core/CadLayer.h"
#include "core/CadSheet.h"
#include "shapes/LineShape.h"
#include "shapes/PolygonShape.h"

#include <QApplication>

#include <filesystem>
#include <system_error>

// Only composes the path; creating the file is left to the user of the object.
TemporaryFile::TemporaryFile(const std::string& name)
    : m_path((std::filesystem::temp_directory_path() / name).string()) {}

TemporaryFile::~TemporaryFile() {
    std::error_code error;
    // With an error code the call reports failure without throwing, and a file that was never
    // written is no error.
    std::filesystem::remove(m_path, error);
}

void EnsureApplication() {
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to argc and argv, so they have to live as long as it does.
    static int argc = 1;
    static char name[] = "brivel-bench";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
}

namespace {

constexpr int kLayerCount = 8;
constexpr int kSheetCount = 2;
constexpr int kPolylineVertices = 6;

// Index 1003 gives column 203 and row 2, so x = 253.75 and y = 1.5, and 1003 % 4 = 3 makes it a
// polyline.
CCadShape* MakeShape(int index) {
    const double x = (index % 400) * 1.25;
    const double y = (index / 400) * 0.75;
    if (index % 4 == 3) {
        auto* polyline = new CPolygonShape;
        for (int vertex = 0; vertex < kPolylineVertices; ++vertex)
            polyline->AddVertex({x + vertex * 0.5, y + (vertex % 2) * 0.3});
        return polyline;
    }
    auto* line = new CLineShape;
    line->SetPoint(0, {x, y});
    line->SetPoint(1, {x + 1.125, y + 0.5});
    line->SetLineWidth(0.25);
    return line;
}

} // namespace

void BuildLinesAndPolylines(CBrivelDoc& document) {
    CObjectPtr<CCadPage> page;
    document.NewPage(page, -1, nullptr);
    CObjectPtr<CCadSheet> sheets[kSheetCount];
    for (CObjectPtr<CCadSheet>& sheet : sheets)
        document.AddSheet(sheet, nullptr, nullptr, 1);
    CObjectPtr<CCadLayer> layers[kLayerCount];
    for (CObjectPtr<CCadLayer>& layer : layers)
        document.AddLayer(layer, nullptr, nullptr, kDefaultLayerFlag);
    for (int index = 0; index < kLinesAndPolylinesCount; ++index) {
        // Two divides eight, so even layers are used with the first sheet and odd ones with the
        // second; the polylines all fall on the second sheet, on layers 3 and 7.
        const CShapeLocation end(page.Get(), sheets[index % kSheetCount].Get(),
                                 layers[index % kLayerCount].Get(), nullptr);
        const CObjectPtr<CCadShape> shape(MakeShape(index));
        document.AddShape(end, shape.Get());
    }
}
