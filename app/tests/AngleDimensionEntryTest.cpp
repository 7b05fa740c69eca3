// Angle dimensions whose directions lie any number of turns away, or are not finite, through
// every way a dimension enters the drawing: a native file, the data block, a paste and a
// plug-in's block. Each comes in normalised, draws, and saves in every exchange format through
// the loaded plug-ins; a loop over turns left anywhere on the way shows as a test that never
// ends.

#include "DocumentTestSupport.h"
#include "RunningAppPluginFixture.h"

#include "BrivelExports.h"
#include "app/ClipboardHost.h"
#include "app/CommandIds.h"
#include "core/FloatCompare.h"
#include "core/ObjectManager.h"
#include "platform/CommandRouter.h"
#include "shapes/AngleShape.h"
#include "tools/SelectTool.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kFarOff[] = {1e20, -1e20, 1e300};
constexpr double kNotFinite[] = {kNaN, kInfinity, -kInfinity};
constexpr double kOrdinary = 30;

struct Directions {
    double start;
    double end;
};

// Each value once as START and once as END, the other direction ordinary.
std::vector<Directions> DirectionsOf(std::initializer_list<const double*> lists) {
    std::vector<Directions> rows;
    for (const double* list : lists)
        for (int i = 0; i < 3; ++i) {
            rows.push_back({list[i], kOrdinary});
            rows.push_back({kOrdinary, list[i]});
        }
    return rows;
}

AngleShapeData BlockOf(const Directions& directions) {
    AngleShapeData block{};
    block.p0 = {50, 50};
    block.radius = 20;
    block.start = directions.start;
    block.end = directions.end;
    block.leg0 = 5;
    block.leg1 = -5;
    block.textPos = 0.5;
    return block;
}

// The far-off values as the native text writes them: each once as START and once as END.
constexpr const char* kFarOffTexts[] = {"1e20", "-1e20", "1e300"};

// The shapes of a layer block in the native text, a dimension per direction and value.
std::string FarOffShapesText() {
    std::string text;
    for (const std::string value : kFarOffTexts)
        for (const std::string& directions :
             {"START(" + value + ")END(30)", "START(30)END(" + value + ")"})
            text += "ANGLE(PARAM(P0(50,50)RADIUS(20)" + directions + "LEG0(5)TEXTPOS(0.5)))\n";
    return text;
}
constexpr size_t kFarOffShapes = 2 * std::size(kFarOffTexts);

std::string DrawingText(const std::string& shapes) {
    return "$$BrivelText$$\nPAGES(\nPAGE(NAME(\"p\")\nLAYERS(LAYER(NAME(\"L\")))\n"
           "SHEETS(SHEET(NAME(\"s\")\nLAYERS(LAYER(NAME(\"L\")SHAPES(\n" +
           shapes + ")))))))\n";
}

class AngleDimensionEntry : public RunningAppWithPlugins {
protected:
    AngleDimensionEntry()
        : RunningAppWithPlugins({"Pallomar.so", "Quenby.so", "Tomberl.so", "Wendric.so"}) {}

    std::vector<CAngleShape*> Dimensions() const {
        std::vector<CAngleShape*> dimensions;
        for (CCadShape* shape : LayerShapes())
            if (auto* dimension = dynamic_cast<CAngleShape*>(shape))
                dimensions.push_back(dimension);
        return dimensions;
    }

    void Add(CCadObject* shape) const {
        const CShapeLocation location(Document().GetCurrentPage().Get(),
                                      Document().GetCurrentSheet().Get(),
                                      Document().GetCurrentLayer().Get(), nullptr);
        Document().AddShape(location, static_cast<CCadShape*>(shape));
    }

    // Every dimension of the layer holds directions within a turn; the drawing is drawn, its
    // layouts built, and it saves in each exchange format.
    void ExpectNormalisedDrawnAndSaved(size_t count) {
        const std::vector<CAngleShape*> dimensions = Dimensions();
        ASSERT_EQ(dimensions.size(), count);
        for (CAngleShape* dimension : dimensions)
            for (double direction : {dimension->GetStartAngle(), dimension->GetEndAngle()}) {
                EXPECT_TRUE(FloatGe(direction, 0)) << direction;
                EXPECT_LT(direction, 360);
                AngleLayout layout;
                dimension->GetLayout(&Document(), &layout);
                EXPECT_TRUE(std::isfinite(layout.text.anchor.x));
                EXPECT_TRUE(std::isfinite(layout.text.angle));
            }
        View()->InvalidateAll();
        View()->UpdateWindow();
        for (const char* extension : {"dxf", "jwc", "sfc", "kvd"}) {
            SCOPED_TRACE(extension);
            const MessageRecorder messages;
            EXPECT_TRUE(Document().OnSaveDocument(Root() + "/saved." + extension));
            EXPECT_TRUE(messages.Texts().empty());
        }
    }
};

} // namespace

TEST_F(AngleDimensionEntry, FarOffDirectionsInANativeFile) {
    const std::string path = Root() + "/far.bvx";
    std::ofstream(path, std::ios::binary) << DrawingText(FarOffShapesText());
    const MessageRecorder messages;
    ASSERT_TRUE(m_app->OpenDocumentFile(path));
    for (const QString& text : messages.Texts())
        ADD_FAILURE() << text.toStdString();
    ExpectNormalisedDrawnAndSaved(kFarOffShapes);
}

// The fuzzing finding: START 1e20 once kept the Corvane writer adding turns for ever. The file
// ends inside its page list, so it opens with the message that says where, keeping its page.
TEST_F(AngleDimensionEntry, FoundDrawingWithAFarOffStartSavesInEveryFormat) {
    const MessageRecorder messages;
    m_app->OpenDocumentFile(std::string(BRIVEL_TEST_DATA_DIR) +
                            "/fuzz/native-drawing/malformed/kvd-angle-start-loop.bvx");
    EXPECT_EQ(messages.Texts().size(), 1u);
    ExpectNormalisedDrawnAndSaved(1);
}

TEST_F(AngleDimensionEntry, DirectionsOfADataBlock) {
    const std::vector<Directions> rows = DirectionsOf({kFarOff, kNotFinite});
    for (const Directions& row : rows) {
        CObjectPtr<CAngleShape> dimension(new CAngleShape);
        const AngleShapeData block = BlockOf(row);
        ASSERT_EQ(dimension->SetData(sizeof block, &block), int(sizeof block));
        Add(dimension.Get());
    }
    ExpectNormalisedDrawnAndSaved(rows.size());
    // A direction that is not finite becomes 0; the rest of the block is kept.
    const CAngleShape& first = *Dimensions()[6];
    EXPECT_EQ(first.GetStartAngle(), 0);
    EXPECT_EQ(first.GetEndAngle(), kOrdinary);
    EXPECT_EQ(first.GetLeg(1), -5);
}

TEST_F(AngleDimensionEntry, DirectionsOfAPluginBlock) {
    const std::vector<Directions> rows = DirectionsOf({kFarOff, kNotFinite});
    for (const Directions& row : rows) {
        AngleShapeData block = BlockOf(row);
        CCadObject* dimension = CC_CreateObject(kTypeAngle, nullptr, 0);
        ASSERT_NE(dimension, nullptr);
        EXPECT_NE(CC_ObjectParametersInfo(dimension, OBJPI_SET_DATA, &block, sizeof block), 0);
        Add(dimension);
        CC_ReleaseObject(dimension);
    }
    ExpectNormalisedDrawnAndSaved(rows.size());
}

TEST_F(AngleDimensionEntry, FarOffDirectionsPasted) {
    auto* mime = new QMimeData;
    mime->setData(kBrivelClipboardMime,
                  QByteArray::fromStdString("SELECT(LAYER(NAME(\"L\")SHAPES(\n" +
                                            FarOffShapesText() + ")))"));
    QGuiApplication::clipboard()->setMimeData(mime);
    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_TOOL_SELECT));
    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_EDIT_PASTE));
    QTest::mouseMove(View(), ClientPoint({100, 80}));
    QTest::mouseClick(View(), Qt::LeftButton, {}, ClientPoint({120, 60}));
    ExpectNormalisedDrawnAndSaved(kFarOffShapes);
}

// The text of a native file holds no value beyond a double: such a file does not open, and
// says so.
TEST_F(AngleDimensionEntry, DirectionBeyondADoubleInANativeFileIsRefused) {
    const std::string path = Root() + "/beyond.bvx";
    std::ofstream(path, std::ios::binary)
        << DrawingText("ANGLE(PARAM(P0(50,50)RADIUS(20)START(1e999)END(30)))\n");
    const MessageRecorder messages;
    EXPECT_FALSE(m_app->OpenDocumentFile(path));
    EXPECT_FALSE(messages.Texts().empty());
}
