// The temporary point tool through the loaded library.

#include "StandardTestSupport.h"

namespace {

using VMark = StandardToolTest;

struct MarkFields {
    CFloatPoint position;
    double angle;
};

TEST_F(VMark, PlacesAMarkInTheCurrentStyleAtEachRelease) {
    Use("VMark");
    // Press and drag must leave the document empty; the mark takes the point of the release, (3,
    // 4), and not that of the press.
    Press({1, 1});
    Drag({2, 2});
    EXPECT_TRUE(Shapes().empty());
    Release({3, 4});
    Click({-5, 6});
    const std::vector<CCadShape*> shapes = Shapes();
    ASSERT_EQ(shapes.size(), 2u);
    PropValue current;
    ASSERT_TRUE(m_tool->GetProperty(PROP_MARK_STYLE, &current));
    const CFloatPoint expected[] = {{3, 4}, {-5, 6}};
    for (size_t i = 0; i < shapes.size(); ++i) {
        EXPECT_EQ(TypeOf(shapes[i]), 1040);
        const MarkFields mark = DataOf<MarkFields>(shapes[i]);
        EXPECT_TRUE(Near(mark.position, expected[i]));
        EXPECT_EQ(mark.angle, 0);
        PropValue style;
        ASSERT_TRUE(CC_ObjectParametersInfo(reinterpret_cast<CCadObject*>(shapes[i]),
                                            OBJPI_GET_PROPERTY, &style, PROP_MARK_STYLE));
        // The style is compared as an object and not by its values: the mark carries the tool's
        // current style object.
        EXPECT_EQ(style.GetObject(), current.GetObject());
    }
    // Each mark is an undo step of its own.
    EXPECT_EQ(UndoAll(), 2);
}

} // namespace
