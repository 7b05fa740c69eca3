// The attribute operations of the tool base: new shapes take the current attributes, and a
// change reaches the pending shapes, the store and, when asked, the current layer.

#include "tools/tests/ToolBaseTestSupport.h"

#include "core/ObjectManager.h"
#include "core/OptionManager.h"
#include "platform/Profile.h"
#include "shapes/ShapeStyle.h"
#include "tools/CurrentAttributes.h"
#include "tools/LineTool.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace {

// A size style that counts the copies the tools make of it.
class CountedSizeStyle : public CShapeStyle {
public:
    int GetTypeId() const override { return kTypeSizeStyle; }
    void DrawSample(plat::Dc&, const plat::PixelRect&) const override {}
    int GetDataSize() const override { return 0; }
    void* GetDataPtr() override { return nullptr; }
    CCadObject* CreateNew(int, const void*) const override { return new CountedSizeStyle; }
    CCadObject* Clone() const override {
        auto* copy = new CountedSizeStyle;
        copy->original = this;
        return copy;
    }
    void OnToolCopy(CCadDocument*) override { ++toolCopies; }

    const CountedSizeStyle* original = nullptr;
    int toolCopies = 0;
};

// A line that keeps every size style it is given.
class StyleKeepingLine : public CLineShape {
public:
    int SetProperty(int id, const PropValue* value) override {
        if (id != PROP_SIZE_STYLE)
            return CLineShape::SetProperty(id, value);
        styles.emplace_back(value->GetObject());
        return 1;
    }
    std::vector<CObjectPtr<CCadObject>> styles;
};

class CadToolAttributes : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        plat::SetProfilePath(m_dir.path().toStdString() + "/profile.ini");
        GetCurrentAttributes().Load();
    }
    void TearDown() override {
        GetOptionManager() = m_savedOptions;
        plat::SetProfilePath({});
        GetCurrentAttributes().Load();
    }

    static void Set(int index, const PropValue& value) {
        ASSERT_EQ(SetCurrentAttribute(index, &value), 1) << index;
    }

    ToolTestDocument document;
    CLineTool tool;

private:
    COptionManager m_savedOptions = GetOptionManager();
    QTemporaryDir m_dir;
};

TEST_F(CadToolAttributes, NewShapesTakeTheCurrentAttributes) {
    Set(PROP_LINE_WIDTH, PropValue::FromDouble(0.35));
    Set(PROP_LINE_COLOR, PropValue::FromInt(0x0000ff));
    Set(PROP_LINE_STYLE, PropValue::FromInt(2));
    ASSERT_EQ(tool.CreateShape(&document), 1);
    const CCadShape* line = tool.GetPendingShape(0);

    const struct {
        int index;
        double expected;
    } attributes[] = {{PROP_LINE_WIDTH, 0.35}, {PROP_LINE_COLOR, 0x0000ff}, {PROP_LINE_STYLE, 2}};
    for (const auto& attribute : attributes) {
        PropValue value;
        ASSERT_EQ(line->GetProperty(attribute.index, &value), 1) << attribute.index;
        const double actual =
            value.kind == PROP_TYPE_DOUBLE ? value.GetDouble() : double(value.GetInt());
        EXPECT_EQ(actual, attribute.expected) << attribute.index;
    }
    // Attributes the store does not hold are not answered, so nothing is applied for them.
    PropValue unheld;
    EXPECT_EQ(tool.GetProperty(PROP_HALIGN, &unheld), 0);
}

TEST_F(CadToolAttributes, AChangeReachesThePendingShapesTheStoreAndWhenAskedTheLayer) {
    CCadLayer* layer = document.GetCurrentLayer().Get();
    for (int keepPerLayer : {0, 1}) {
        SCOPED_TRACE(keepPerLayer);
        GetOptionManager().layerSaveColor = keepPerLayer;
        layer->SetSavedColor(0);
        ASSERT_EQ(tool.CreateShape(&document), 1);
        const PropValue red = PropValue::FromInt(0x0000ff);
        EXPECT_EQ(tool.SetProperty(&document, PROP_LINE_COLOR, &red), 1);

        int color = 0;
        ASSERT_EQ(tool.GetPendingShape(0)->GetLineColor(color), 1);
        EXPECT_EQ(color, 0x0000ff);
        PropValue stored;
        ASSERT_EQ(GetCurrentAttribute(PROP_LINE_COLOR, &stored), 1);
        EXPECT_EQ(stored.GetInt(), 0x0000ff);
        EXPECT_EQ(layer->GetSavedColor(), keepPerLayer ? 0x0000ff : 0);
        tool.Reset(&document);
    }
    const PropValue wrongKind = PropValue::FromDouble(1);
    EXPECT_EQ(tool.SetProperty(&document, PROP_LINE_COLOR, &wrongKind), 0);
}

// Shapes never share the store's style: each gets a copy, told it was made by a tool.
TEST_F(CadToolAttributes, StylesReachShapesAsCopiesWhileTheStoreKeepsTheOriginal) {
    const CObjectPtr<CountedSizeStyle> style(new CountedSizeStyle);
    const CObjectPtr<StyleKeepingLine> pending(new StyleKeepingLine);
    ASSERT_EQ(tool.AddNewShape(&document, pending.Get(), 0), 1);

    const PropValue value = PropValue::FromObject(style.Get());
    EXPECT_EQ(tool.SetProperty(&document, PROP_SIZE_STYLE, &value), 1);
    PropValue stored;
    ASSERT_EQ(GetCurrentAttribute(PROP_SIZE_STYLE, &stored), 1);
    EXPECT_EQ(stored.GetObject(), style.Get());
    ASSERT_EQ(pending->styles.size(), 1u);
    const auto* copy = dynamic_cast<const CountedSizeStyle*>(pending->styles[0].Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->original, style.Get());
    EXPECT_EQ(copy->toolCopies, 1);

    // A new shape gets a copy of its own; the previous copy stays with the shape that has it.
    const CObjectPtr<StyleKeepingLine> next(new StyleKeepingLine);
    EXPECT_EQ(tool.ApplyProperties(&document, next.Get()), 1);
    ASSERT_EQ(next->styles.size(), 1u);
    EXPECT_NE(next->styles[0].Get(), pending->styles[0].Get());
    EXPECT_NE(next->styles[0].Get(), style.Get());
    EXPECT_EQ(pending->styles[0]->GetRefCount(), 1);
}

} // namespace
