// A plug-in built against the public plug-in headers alone, in the running program: its tool
// image shows in the tool menu, and through the exported functions it reads a linear
// dimension's layout and a bitmap's header and bits and gives the bitmap new bits.

#include "RunningAppFixture.h"

#include "core/CadSheet.h"
#include "platform/DynamicLibrary.h"
#include "pluginhost/PluginManager.h"
#include "pluginhost/PluginTool.h"
#include "pluginhost/tests/plugins/ApiProbeState.h"
#include "shapes/BitmapShape.h"
#include "shapes/SizeShape.h"

#include <QMenuBar>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Looks at one level only and compares the whole title, including the "&" of a shortcut. Gives
// null when nothing matches.
QMenu* SubMenu(const QList<QAction*>& actions, const QString& title) {
    for (QAction* action : actions)
        if (action->menu() && action->menu()->title() == title)
            return action->menu();
    return nullptr;
}

// The probe's library is held open here for the whole process, so that its state is one; each
// test loads the plug-in before its main window builds the menus, and frees it afterwards.
ApiProbeState& LoadedProbe() {
    // Both statics last until the process ends. While the state is still null, a later call tries
    // the library again.
    static plat::DynamicLibrary resident;
    static ApiProbeState* state = nullptr;
    if (!state) {
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns a reference. The throw below stops the test instead.
        EXPECT_TRUE(resident.Open(BRIVEL_API_PROBE_PLUGIN)) << resident.LastError();
        auto getState =
            reinterpret_cast<ApiProbeGetStateFunction>(resident.Symbol("ApiProbeGetState"));
        state = getState ? getState() : nullptr;
    }
    if (!state)
        throw std::runtime_error("the API probe plug-in did not load");
    // Needed on each call, although the library stays open: TearDown removes the plug-in from the
    // manager after each test.
    EXPECT_EQ(GetPluginManager().LoadPlugin(BRIVEL_API_PROBE_PLUGIN, GetToolManager()), 1);
    return *state;
}

class PluginApiProbe : public RunningAppTest {
protected:
    void SetUp() override {
        m_probe = &LoadedProbe();
        RunningAppTest::SetUp();
    }
    // Undoes SetUp in reverse: the base class finishes first, while the plug-in is still loaded,
    // and only then is the plug-in removed.
    void TearDown() override {
        RunningAppTest::TearDown();
        GetPluginManager().RemoveAllPlugins();
    }

    CPluginTool& Tool() const { return *m_probe->tool; }
    // Appends the shape to the current layer; the document holds it from then on.
    template <class Shape>
    Shape* Add(Shape* shape) {
        // Holds a reference during the call. Once it is released, the returned pointer is good
        // only as long as the document keeps the shape.
        const CObjectPtr<CCadShape> held(shape);
        CBrivelDoc& document = Document();
        const CShapeLocation end(document.GetCurrentPage().Get(), document.GetCurrentSheet().Get(),
                                 document.GetCurrentLayer().Get(), nullptr);
        EXPECT_TRUE(document.AddShape(end, shape).m_shape);
        return shape;
    }

    ApiProbeState* m_probe = nullptr;
};

TEST_F(PluginApiProbe, TheToolMenuShowsThePluginsImage) {
    ASSERT_NE(m_probe->tool, nullptr);
    CMainFrame* frame = m_app->GetMainFrame();
    QMenu* toolMenu = SubMenu(frame->menuBar()->actions(), QStringLiteral("ツール(&T)"));
    ASSERT_NE(toolMenu, nullptr);
    QMenu* otherMenu = SubMenu(toolMenu->actions(), QStringLiteral("その他..."));
    ASSERT_NE(otherMenu, nullptr);
    QAction* item = nullptr;
    // Found by the tool's command id, so that the item's text can be checked on its own below.
    for (QAction* action : otherMenu->actions())
        if (action->data().toInt() == Tool().GetCommandId())
            item = action;
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("API probe"));
    ASSERT_FALSE(item->icon().isNull());
    // The icon is asked for at the image's own side length and turned into ARGB32, so that single
    // pixels can be compared with the probe's colours.
    const QImage image = item->icon()
                             .pixmap(kApiProbeImageSide, kApiProbeImageSide)
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(kApiProbeImageSide, kApiProbeImageSide));
    EXPECT_EQ(image.pixel(kApiProbeMarkX, kApiProbeMarkY), kApiProbeMarkColor);
    EXPECT_EQ(image.pixel(0, 0), kApiProbeImageColor);
}

// The probe does its reading and writing inside the edit call and leaves the answers in its state.
// The test then compares them with what the document's own objects say.
TEST_F(PluginApiProbe, ReadsALayoutAndABitmapAndSetsNewBits) {
    auto* dimension = Add(new CSizeShape);
    // The measured points lie at y = 50 and the vector points to smaller y, so a leg of 10 puts o0
    // at (10, 50 - 10) = (10, 40), as checked below.
    dimension->SetPoint(0, {10, 50});
    dimension->SetPoint(1, {40, 50});
    dimension->SetVector({0, -1});
    dimension->SetLeg(0, 10);
    dimension->SetLeg(1, 10);

    CObjectPtr<CDib> original(new CDib(3, 2, 24));
    original->CreateSection();
    original->SetPixelValue(0, 0, 0x112233);
    auto* bitmap = Add(new CBitmapShape);
    bitmap->SetImage(original);
    bitmap->SetSize(30, 20);

    // The state lives as long as the process and may already hold a count, so only the increase is
    // checked.
    const int edits = m_probe->edits;
    ASSERT_EQ(CC_ToolInfo(&Tool(), TOOLI_CALL_EDIT, nullptr, 0), 1);
    EXPECT_EQ(m_probe->edits, edits + 1);

    SizeLayout expected{};
    dimension->GetLayout(&Document(), &expected);
    ASSERT_EQ(m_probe->sizeLayoutAnswer, 1);
    const SizeLayout& read = m_probe->sizeLayout;
    EXPECT_EQ(CFloatPoint(read.o0), CFloatPoint(10, 40));
    EXPECT_EQ(CFloatPoint(read.p1), CFloatPoint(40, 50));
    EXPECT_EQ(CFloatPoint(read.text.anchor), CFloatPoint(expected.text.anchor));
    EXPECT_EQ(CFloatPoint(read.text.size), CFloatPoint(expected.text.size));
    // The unary plus hands the macro a temporary value, so that no reference is bound to the
    // struct's field.
    EXPECT_GT(+read.text.size.x, 0);
    EXPECT_EQ(+read.text.horzBase, 1);
    EXPECT_EQ(+read.text.vertBase, 2);
    EXPECT_EQ(m_probe->radiusLayoutAnswer, 0);

    ASSERT_EQ(m_probe->getDibAnswer, 1);
    EXPECT_EQ(+m_probe->header.biWidth, 3);
    EXPECT_EQ(+m_probe->header.biHeight, 2);
    EXPECT_EQ(+m_probe->header.biBitCount, 24);
    // Sizes are compared with the image's own, as DIB rows are padded to four bytes: three 24-bit
    // pixels need 9 bytes but take 12.
    EXPECT_EQ(m_probe->headerSize, original->GetBitmapInfoSize());
    EXPECT_EQ(m_probe->bitsSize, original->GetImageSize());
    // A 24-bit pixel is stored with its low byte first, so 0x112233 begins with 0x33 and has 0x11
    // as its third byte.
    EXPECT_EQ(m_probe->firstBits[0], 0x33);
    EXPECT_EQ(m_probe->firstBits[2], 0x11);

    EXPECT_EQ(m_probe->lyingSetAnswer, 0);
    ASSERT_EQ(m_probe->setAnswer, 1);
    // Fetched from the shape again, since the accepted call gives it other bits: the width goes
    // from 3 to 2.
    const CObjectPtr<CDib> now = bitmap->GetDib();
    ASSERT_TRUE(now);
    EXPECT_EQ(now->GetWidth(), 2);
    EXPECT_EQ(now->GetHeight(), 2);
    EXPECT_EQ(now->GetPixelColor(1, 1), kApiProbeNewColor);
}

} // namespace
