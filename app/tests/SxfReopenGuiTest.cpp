// A drawing saved as SXF and opened again in the running program: radius dimensions drawn
// with the radius tool on a fillet, the text inside the arc and beyond it, come back with their
// centre, radius and text, on the sheet that is current after the open, the drawing's only one.

#include "RunningAppPluginFixture.h"

#include "app/CommandIds.h"
#include "core/CadPage.h"
#include "shapes/CircleArcShape.h"
#include "shapes/RadiusShape.h"
#include "shapes/TextShape.h"
#include "tools/RadiusTool.h"

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double kTolerance = 1e-6;

class SxfReopenGui : public RunningAppWithPlugins {
protected:
    SxfReopenGui() : RunningAppWithPlugins({"Tomberl.so"}) {}
    void SetUp() override {
        RunningAppWithPlugins::SetUp();
        if (HasFatalFailure())
            return;
        CCadTool::SetSnapMode(0);
        m_app->GetCommandRouter().UpdateActions();
    }

    // The radius dimensions of the current sheet's current layer.
    std::vector<CRadiusShape*> RadiusDimensions() const {
        std::vector<CRadiusShape*> found;
        for (CCadShape* shape : LayerShapes())
            if (auto* radius = dynamic_cast<CRadiusShape*>(shape))
                found.push_back(radius);
        return found;
    }
    // The text the dimension shows.
    std::string ShownText(CRadiusShape& dimension) const {
        const CObjectPtr<CShapeArray> pieces(new CShapeArray);
        dimension.Explode(&Document(), *pieces, 0);
        for (int index = 0; index < pieces->GetCount(); ++index) {
            CCadShape* piece = nullptr;
            std::string text;
            if (pieces->GetAt(index, piece) && dynamic_cast<CTextShape*>(piece) &&
                piece->GetText(text) > 0)
                return text;
        }
        return {};
    }
};

TEST_F(SxfReopenGui, RadiusDimensionsOfAFilletComeBackOnTheCurrentSheet) {
    // A fillet of R20, a quarter arc about (100, 100).
    const CFloatPoint centre{100, 100};
    constexpr double kRadius = 20;
    CObjectPtr<CCircleArcShape> fillet(new CCircleArcShape);
    fillet->SetCenterPoint(centre);
    fillet->SetRadius(kRadius);
    fillet->SetStartAngle(0);
    fillet->SetEndAngle(90);
    const CShapeLocation location(Document().GetCurrentPage().Get(),
                                  Document().GetCurrentSheet().Get(),
                                  Document().GetCurrentLayer().Get(), nullptr);
    Document().AddShape(location, fillet.Get());
    View()->InvalidateAll();
    View()->UpdateWindow();

    QAction* radiusTool = MenuEntry(ID_TOOL_RADIUS);
    ASSERT_NE(radiusTool, nullptr);
    ASSERT_TRUE(radiusTool->isEnabled());
    radiusTool->trigger();
    ASSERT_EQ(GetCurrentTool()->GetCommandId(), ID_TOOL_RADIUS);
    GetCurrentTool()->SetInt(IDC_CIRCLE_DIM_CENTER, 0); // the text goes where it is clicked
    // Picked on the arc, the text placed at 0.5 and 1.75 times the radius from the centre.
    for (const auto& [angle, distance] : {std::pair{30.0, 10.0}, std::pair{60.0, 35.0}}) {
        const double radians = angle * std::numbers::pi / 180;
        const CFloatPoint along(std::cos(radians), std::sin(radians));
        QTest::mouseClick(View(), Qt::LeftButton, {}, ClientPoint(centre + along * kRadius));
        ASSERT_EQ(GetCurrentTool()->GetSelectMode(), 0) << angle;
        QTest::mouseClick(View(), Qt::LeftButton, {}, ClientPoint(centre + along * distance));
    }
    std::vector<CRadiusShape*> drawn = RadiusDimensions();
    ASSERT_EQ(drawn.size(), 2u);
    std::vector<CircleDimensionData> before;
    std::vector<std::string> texts;
    for (CRadiusShape* dimension : drawn) {
        before.push_back(dimension->GetValues());
        texts.push_back(ShownText(*dimension));
    }
    EXPECT_LT(before[0].textPos, 1);
    EXPECT_GT(before[1].textPos, 1);
    EXPECT_EQ(texts, (std::vector<std::string>{"R20", "R20"}));

    const std::string saved = Root() + "/fillet.sfc";
    SaveAs(saved);
    ASSERT_TRUE(std::filesystem::exists(saved));
    // A drawing saved in another format is still unsaved in its own; the question that asks
    // about it on the reopen is not what this test is about.
    Document().SetModifiedFlag(false);
    ASSERT_TRUE(m_app->OpenDocumentFile(saved));

    std::vector<std::string> sheets;
    for (CCadSheet* sheet = Document().GetCurrentPage()->GetFirstSheet(); sheet;
         sheet = sheet->GetNext())
        sheets.push_back(sheet->GetName());
    EXPECT_EQ(sheets, std::vector<std::string>{"sheet1"});
    const std::vector<CRadiusShape*> reopened = RadiusDimensions();
    ASSERT_EQ(reopened.size(), 2u) << "the current sheet holds the drawing";
    for (size_t i = 0; i < reopened.size(); ++i) {
        SCOPED_TRACE(i);
        const CircleDimensionData& after = reopened[i]->GetValues();
        EXPECT_NEAR(after.p0.x, before[i].p0.x, kTolerance);
        EXPECT_NEAR(after.p0.y, before[i].p0.y, kTolerance);
        EXPECT_NEAR(after.radius, before[i].radius, kTolerance);
        EXPECT_NEAR(after.angle, before[i].angle, kTolerance);
        EXPECT_NEAR(after.textPos, before[i].textPos, kTolerance);
        EXPECT_EQ(ShownText(*reopened[i]), texts[i]);
    }
}

} // namespace
