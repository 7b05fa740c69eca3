// A drawing saved as SXF and opened again in the running program: radius dimensions drawn
// with the radius tool on a fillet, the text inside the arc and beyond it, come back with their
// centre, radius and text, on the sheet that is current after the open, the drawing's only one;
// dimensions of every kind with texts of their own keep them as their own through their
// dialogs.

#include "RunningAppPluginFixture.h"

#include "DialogTestSupport.h"
#include "app/CommandIds.h"
#include "core/CadPage.h"
#include "shapes/AngleShape.h"
#include "shapes/CircleArcShape.h"
#include "shapes/DiameterShape.h"
#include "shapes/DimensionTextDialog.h"
#include "shapes/RadiusShape.h"
#include "shapes/SizeShape.h"
#include "shapes/TextShape.h"
#include "tools/RadiusTool.h"

#include <cmath>
#include <filesystem>
#include <functional>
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
    std::string ShownText(CCadShape& dimension) const {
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

// The flag word of a dimension's block, whose bit 0 says it shows its own text.
template <class Block>
int32_t FlagOf(CCadShape& dimension) {
    Block block{};
    EXPECT_EQ(dimension.GetData(sizeof block, &block), static_cast<int>(sizeof block));
    return block.flag;
}

struct OwnTextCase {
    const char* what;
    int typeId;
    std::string text; // CP932; empty: the dimension shows its measure
    std::function<CObjectPtr<CCadShape>()> make;
    std::function<int32_t(CCadShape&)> flag;
    // A point of the drawn dimension that a click picks it at.
    std::function<CFloatPoint(CCadShape&)> pickAt;
};

template <class Shape, class Block>
std::function<CObjectPtr<CCadShape>()> MakeDimension(Block block, std::string text) {
    return [block, text] {
        CObjectPtr<CCadShape> shape(new Shape);
        Block data = block;
        if (!text.empty())
            data.flag |= 1;
        shape->SetData(sizeof data, &data);
        if (!text.empty())
            shape->SetText(text.c_str());
        return shape;
    };
}

template <class Layout>
std::function<CFloatPoint(CCadShape&)> PickBetween(int code, CFloatPoint Layout::*from,
                                                   CFloatPoint Layout::*to) {
    return [code, from, to](CCadShape& shape) {
        Layout layout{};
        EXPECT_EQ(CC_ObjectParametersInfo(&shape, code, &layout, 0), 1);
        return (layout.*from + layout.*to) * 0.5;
    };
}

// Texts of their own ("5750（内法）" and the like) come back as the dimensions' own after an SXF
// round trip: their dialogs, opened by a double click, show them ticked, and OK without a
// change keeps them. A dimension that shows its measure comes back showing it, unticked.
TEST_F(SxfReopenGui, ADimensionsOwnTextStaysItsOwnThroughItsDialog) {
    SizeShapeData linear;
    linear.p0 = {50, 100};
    linear.p1 = {80, 100};
    linear.v0 = {0, 10};
    SizeShapeData measured = linear;
    measured.p0.y = measured.p1.y = 150;
    CircleDimensionData radius;
    radius.p0 = {150, 100};
    radius.radius = 20;
    radius.angle = 30;
    CircleDimensionData diameter;
    diameter.p0 = {150, 200};
    diameter.radius = 15;
    AngleShapeData angle;
    angle.p0 = {50, 200};
    angle.radius = 25;
    angle.start = 0;
    angle.end = 60;
    const auto sizePick = PickBetween(OBJPI_GET_SIZE_LAYOUT, &SizeLayout::p0, &SizeLayout::p1);
    const std::vector<OwnTextCase> cases = {
        {"linear", kTypeSize, "5750\x81i\x93\xe0\x96@\x81j",
         MakeDimension<CSizeShape>(linear, "5750\x81i\x93\xe0\x96@\x81j"), FlagOf<SizeShapeData>,
         sizePick},
        {"linear showing its measure", kTypeSize, "", MakeDimension<CSizeShape>(measured, ""),
         FlagOf<SizeShapeData>, sizePick},
        {"radius", kTypeRadius, "R20\x81i\x93\xe0\x81j",
         MakeDimension<CRadiusShape>(radius, "R20\x81i\x93\xe0\x81j"), FlagOf<CircleDimensionData>,
         PickBetween(OBJPI_GET_RADIUS_LAYOUT, &RadiusLayout::start, &RadiusLayout::end)},
        {"diameter", kTypeDiameter,
         "\x83\xd3"
         "40\x81i\x8c\x8a\x81j",
         MakeDimension<CDiameterShape>(diameter, "\x83\xd3"
                                                 "40\x81i\x8c\x8a\x81j"),
         FlagOf<CircleDimensionData>,
         PickBetween(OBJPI_GET_DIAMETER_LAYOUT, &DiameterLayout::s, &DiameterLayout::e)},
        {"angle", kTypeAngle, "45\x81\x8b\x81i\x8c\xf9\x94z\x81j",
         MakeDimension<CAngleShape>(angle, "45\x81\x8b\x81i\x8c\xf9\x94z\x81j"),
         FlagOf<AngleShapeData>,
         PickBetween(OBJPI_GET_ANGLE_LAYOUT, &AngleLayout::a0, &AngleLayout::a0)},
    };
    const CShapeLocation location(Document().GetCurrentPage().Get(),
                                  Document().GetCurrentSheet().Get(),
                                  Document().GetCurrentLayer().Get(), nullptr);
    std::vector<std::string> shown;
    for (const OwnTextCase& c : cases) {
        CCadShape* added = Document().AddShape(location, c.make().Get()).m_shape.Get();
        ASSERT_NE(added, nullptr) << c.what;
        shown.push_back(ShownText(*added));
        EXPECT_EQ(shown.back().empty(), false) << c.what;
        if (!c.text.empty())
            EXPECT_EQ(shown.back(), c.text) << c.what;
    }

    const std::string saved = Root() + "/own-texts.sfc";
    SaveAs(saved);
    ASSERT_TRUE(std::filesystem::exists(saved));
    Document().SetModifiedFlag(false);
    ASSERT_TRUE(m_app->OpenDocumentFile(saved));
    View()->InvalidateAll();
    View()->UpdateWindow();

    ASSERT_EQ(LayerShapes().size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const OwnTextCase& c = cases[i];
        SCOPED_TRACE(c.what);
        CCadShape* dimension = LayerShapes()[i];
        ASSERT_EQ(dimension->GetTypeId(), c.typeId);
        EXPECT_EQ(ShownText(*dimension), shown[i]);
        EXPECT_EQ(c.flag(*dimension) & 1, c.text.empty() ? 0 : 1);
        // Picked alone, then opened with a double click; OK without a change.
        QTest::mouseClick(View(), Qt::LeftButton, {}, ClientPoint({5, 5}));
        const QPoint at = ClientPoint(c.pickAt(*dimension));
        bool ticked = !c.text.empty();
        std::string inDialog;
        bool opened = false;
        WhenShown<CDimensionTextDialog>([&](CDimensionTextDialog& dialog) {
            opened = true;
            ticked = dialog.IsOwnText();
            inDialog = dialog.GetText();
            dialog.accept();
        });
        QTest::mouseClick(View(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(View(), Qt::LeftButton, {}, at);
        ASSERT_TRUE(opened);
        EXPECT_EQ(ticked, !c.text.empty());
        EXPECT_EQ(inDialog, shown[i]);
        dimension = LayerShapes()[i];
        EXPECT_EQ(ShownText(*dimension), shown[i]) << "after OK";
        EXPECT_EQ(c.flag(*dimension) & 1, c.text.empty() ? 0 : 1) << "after OK";
    }
}

} // namespace
