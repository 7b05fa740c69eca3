/*
 * Tests a balloon: a leader along the given vertices that ends at a circle with text in its
 * centre. MakeBalloon builds one with a fixed style and text, and LayoutOf asks it for its
 * measurements. The tests run the layout before they look at the child shapes, which stand in the
 * order leader, circle, text. Further tests send the balloon or its style through the text block,
 * the profile, the object manager, the explode and the drawing, and compare what comes out.
 */
#include "shapes/BalloonShape.h"

#include "core/Arrays.h"
#include "core/ObjectManager.h"
#include "core/tests/TestDocument.h"
#include "platform/Profile.h"
#include "platform/TextCodec.h"
#include "shapes/AnnotationDialogs.h"
#include "shapes/CircleShape.h"
#include "shapes/LabelShape.h"
#include "shapes/PolygonShape.h"
#include "shapes/TextShape.h"
#include "shapes/tests/TextTestSupport.h"

#include "shapes/tests/DimensionTestSupport.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTemporaryDir>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace dimension_test;

// Both values differ from what an empty profile gives (kind 1, size 1.5), so a round trip that
// lost them would be noticed.
constexpr int kEndMarkKind = 5;
constexpr double kEndMarkSize = 2;

CObjectPtr<CBalloonStyle> MakeStyle() {
    BalloonStyleData data;
    data.arrowKind = kEndMarkKind;
    data.arrowSize = kEndMarkSize;
    data.fontHeight = 3;
    SetStyleFontName(data.fontName, "Arial");
    return CObjectPtr<CBalloonStyle>(new CBalloonStyle(data));
}

CObjectPtr<CBalloonShape> MakeBalloon(const std::vector<CFloatPoint>& vertices) {
    CObjectPtr<CBalloonShape> balloon(new CBalloonShape);
    for (const CFloatPoint& vertex : vertices)
        balloon->AddVertex(vertex);
    // The temporary style pointer ends with this statement; after it the balloon's own hold on the
    // style is what GetBalloonStyle hands out.
    balloon->SetBalloonStyle(MakeStyle().Get());
    balloon->SetText("12");
    return balloon;
}

BalloonLayout LayoutOf(CBalloonShape& balloon) {
    BalloonLayout layout{};
    balloon.GetLayout(nullptr, &layout);
    return layout;
}

TEST(BalloonShapeTest, RadiusFollowsTheTextWithinItsBounds) {
    // An 8 x 6 text box has a diagonal of 10, so the bare radius is 5. A minimum of 6 raises it to
    // 6, a maximum of 4 wins even over that minimum, and a maximum of 7 leaves 5 alone. A maximum
    // of 0 sets no upper limit, or {6, 0} could not give 6.
    const struct {
        double minRadius;
        double maxRadius;
        double radius;
    } cases[] = {{0, 0, 5}, {6, 0, 6}, {6, 4, 4}, {0, 7, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(CBalloonShape::CircleRadius(8, 6, c.minRadius, c.maxRadius), c.radius)
            << c.minRadius << " " << c.maxRadius;

    // The built circle takes that radius from the measured text box.
    const CObjectPtr<CBalloonShape> balloon = MakeBalloon({{0, 0}, {10, 0}});
    // The limit of 30 lies well above the half diagonal of two characters at font height 3, so the
    // measured text decides. The expected radius comes from the layout because text sizes depend
    // on the font.
    balloon->SetMaxRadius(30);
    const BalloonLayout layout = LayoutOf(*balloon);
    EXPECT_DOUBLE_EQ(layout.circleRadius, std::hypot(layout.text.size.x, layout.text.size.y) / 2);
    auto* circle = dynamic_cast<CCircleShape*>(balloon->GetChild(1).Get());
    ASSERT_NE(circle, nullptr);
    EXPECT_DOUBLE_EQ(circle->GetRadius(), layout.circleRadius);
}

TEST(BalloonShapeTest, CircleSitsOnTheLeaderInTheDirectionItArrivesFrom) {
    // The centre lies one radius, 5, beyond the last vertex in the direction of the last segment
    // that has a length: (10, 0) becomes (15, 0), and the bent leader going up to (10, 10) gives
    // (10, 15). Where the last two vertices coincide, the segment before them gives the direction.
    // A single vertex has no direction, so the circle is centred on it.
    const struct {
        const char* name;
        std::vector<CFloatPoint> vertices;
        CFloatPoint centre;
    } cases[] = {
        {"straight", {{0, 0}, {10, 0}}, {15, 0}},
        {"last two coincide", {{0, 0}, {10, 0}, {10, 0}}, {15, 0}},
        {"bent", {{0, 0}, {10, 0}, {10, 10}}, {10, 15}},
        {"one vertex", {{3, 4}}, {3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CObjectPtr<CBalloonShape> balloon = MakeBalloon(c.vertices);
        // Equal limits pin the radius to 5 whatever the text measures, which makes the expected
        // centres independent of the font.
        balloon->SetMinRadius(5);
        balloon->SetMaxRadius(5);
        const BalloonLayout layout = LayoutOf(*balloon);
        ExpectPoint(At(layout.circleCentre), c.centre);
        ExpectPoint(At(layout.text.anchor), c.centre);
        EXPECT_EQ(layout.circleRadius, 5);
        EXPECT_EQ(layout.text.horzBase, 1);
        EXPECT_EQ(layout.text.vertBase, 1);
        // The text stays level even in the bent case, where the leader arrives vertically.
        EXPECT_EQ(layout.text.angle, 0);
        // Coinciding vertices are kept: the second case still has three leader points.
        EXPECT_EQ(static_cast<CVertexArray*>(layout.leader)->GetCount(), int(c.vertices.size()));

        ASSERT_EQ(balloon->GetChildArray()->GetCount(), 3);
        auto* leader = dynamic_cast<CPolygonShape*>(balloon->GetChild(0).Get());
        auto* circle = dynamic_cast<CCircleShape*>(balloon->GetChild(1).Get());
        auto* text = dynamic_cast<CTextShape*>(balloon->GetChild(2).Get());
        // ASSERT leaves the test here if a cast failed, so the pointers can be used below.
        ASSERT_TRUE(leader && circle && text);
        // The style's mark sits at one end of the leader and the other end has 0, no mark.
        EXPECT_EQ(ArrowsOf(*leader), (Arrows{kEndMarkKind, 0}));
        CFloatPoint tip;
        leader->GetVertex(0, tip);
        ExpectPoint(tip, c.vertices.front());
        ExpectPoint(circle->GetCenterPoint(), c.centre);
        ExpectPoint(text->GetTextPoint(), c.centre);
        EXPECT_EQ(DisplayText(*balloon), "12");
    }
}

TEST(BalloonShapeTest, FaceColourFillsTheCircle) {
    const CObjectPtr<CBalloonShape> balloon = MakeBalloon({{0, 0}, {10, 0}});
    const CObjectPtr<CFaceColor> face(new CFaceColor(uint32_t{0x0000FF}));
    balloon->SetFaceColor(face.Get());
    balloon->SetLineColor(0x00FF00);
    LayoutOf(*balloon);
    CFaceColor* circleFace = nullptr;
    balloon->GetChild(1)->GetFaceColor(circleFace);
    // The pointers are compared, not the colours: the circle shares the very object that was set
    // on the balloon.
    EXPECT_EQ(circleFace, face.Get());
    CFaceColor* textFace = nullptr;
    balloon->GetChild(2)->GetFaceColor(textFace);
    EXPECT_EQ(textFace, nullptr);
    // The line colour reaches the three children alike, unlike the face. Starting from 0 makes a
    // child that reports no colour fail.
    for (int i = 0; i < 3; ++i) {
        int color = 0;
        balloon->GetChild(i)->GetLineColor(color);
        EXPECT_EQ(color, 0x00FF00) << i;
    }
}

TEST(BalloonShapeTest, WithoutVerticesNothingIsBuiltOrDrawn) {
    CObjectPtr<CBalloonShape> balloon(new CBalloonShape);
    balloon->SetText("1");
    LayoutOf(*balloon);
    EXPECT_EQ(balloon->GetChildArray()->GetCount(), 0);
    TestProxy proxy(4, 50);
    QImage image = WhiteImage(100, 100);
    {
        // The inner block ends the Dc before the image is read.
        plat::Dc dc(image);
        balloon->Draw(proxy, dc, DrawMode::Normal);
    }
    EXPECT_EQ(InkTotal(image), 0);
    CShapeArray pieces;
    EXPECT_EQ(balloon->Explode(nullptr, pieces, 0), 0);

    // With vertices but never drawn, the explode generates the pieces.
    const CObjectPtr<CBalloonShape> drawnNever = MakeBalloon({{0, 0}, {10, 0}});
    EXPECT_EQ(drawnNever->Explode(nullptr, pieces, kExplodeKeepBalloons), 1);
    // Explode returns the number of pieces it adds, and this call appends to the array of the one
    // before. Keeping balloons whole gave 1 piece, and breaking this one up gives leader, circle
    // and text, so the array holds 4 with the circle at index 2.
    EXPECT_EQ(drawnNever->Explode(nullptr, pieces,
                                  kExplodeKeepArrows | kExplodeKeepPolygons | kExplodeKeepCircles),
              3);
    EXPECT_EQ(pieces.GetCount(), 4);
    EXPECT_EQ(ShapeAt(pieces, 0)->GetTypeId(), kTypeBalloon);
    EXPECT_EQ(ShapeAt(pieces, 2)->GetTypeId(), kTypeCircle);
}

TEST(BalloonShapeTest, TextBlockRoundTripsAndOmitsUnsetRadii) {
    const CObjectPtr<CBalloonShape> plain = MakeBalloon({{0, 0}, {10, 0}});
    // A radius of 0 means unset and is not written; reading a block without the key gives 0 again.
    const std::string plainText = WrittenTextBlock(*plain, nullptr);
    EXPECT_EQ(plainText.find("RADIUS"), std::string::npos) << plainText;
    EXPECT_EQ(plainText.find("TA("), std::string::npos) << plainText;
    const CObjectPtr<CCadShape> plainRead = ReadTextBlock(plainText, nullptr);
    auto& plainCopy = dynamic_cast<CBalloonShape&>(*plainRead);
    EXPECT_EQ(plainCopy.GetMinRadius(), 0);
    EXPECT_EQ(plainCopy.GetMaxRadius(), 0);

    // Lengths are divided by the factor 0.5 on writing: the vertex (10, 20) becomes (20, 40), the
    // radii 4 and 6 become 8 and 12, and the font height 3 becomes 6. The arrow size is not scaled
    // and stays 2.
    CScaleTestDocument half(0.5);
    const CObjectPtr<CBalloonShape> balloon = MakeBalloon({{10, 20}, {30, 20}});
    balloon->SetMinRadius(4);
    balloon->SetMaxRadius(6);
    balloon->SetTextColor(0x00FF00);
    const std::string written = WrittenTextBlock(*balloon, &half);
    EXPECT_NE(written.find("V(20,40)"), std::string::npos) << written;
    EXPECT_NE(written.find("MINRADIUS(8)MAXRADIUS(12)"), std::string::npos) << written;
    EXPECT_NE(written.find("BALLOONSTYLE(FONTNAME(\"Arial\")FONTHEIGHT(6)ARROW(ID(5)SIZE(2)))"),
              std::string::npos)
        << written;
    // Reading needs a document with the same factor, which turns 8 and 12 back into 4 and 6.
    const CObjectPtr<CCadShape> read = ReadTextBlock(written, &half);
    auto* copy = dynamic_cast<CBalloonShape*>(read.Get());
    ASSERT_NE(copy, nullptr) << written;
    EXPECT_EQ(copy->GetMinRadius(), 4);
    EXPECT_EQ(copy->GetMaxRadius(), 6);
    CBalloonStyle* style = nullptr;
    CBalloonStyle* original = nullptr;
    copy->GetBalloonStyle(style);
    balloon->GetBalloonStyle(original);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->IsEqual(original), 1);
    EXPECT_EQ(WrittenTextBlock(*copy, &half), written);

    // A balloon style with a TEXTGAP entry is refused, and so is a radius beyond the range of a
    // double.
    for (const char* text : {"BALLOON(ATTR(BALLOONSTYLE(FONTHEIGHT(3)TEXTGAP(1))))",
                             "BALLOON(PARAM(MINRADIUS(1e999)))"})
        EXPECT_EQ(ReadOutcome([&] { ReadTextBlock(text, nullptr); }),
                  plat::ArchiveException::kMalformed)
            << text;
}

TEST(BalloonShapeTest, StyleProfileDefaultsAndRoundTrip) {
    QTemporaryDir folder;
    const std::string previous = plat::GetProfilePath();
    // The profile path is shared by the whole process. The new folder holds no profile yet, so the
    // first load yields the defaults.
    plat::SetProfilePath(folder.filePath("profile.ini").toStdString());
    const CObjectPtr<CBalloonStyle> fresh(new CBalloonStyle);
    fresh->LoadProfile("Test\\BalloonStyle");
    // The unary plus makes a temporary value, so EXPECT_EQ binds its reference to that and not to
    // the struct member.
    EXPECT_EQ(+fresh->GetValues().fontHeight, 3);
    EXPECT_EQ(fresh->GetValues().arrowKind, 1);
    EXPECT_EQ(+fresh->GetValues().arrowSize, 1.5);
    // Font names are kept in code page 932 while the literal here is UTF-8, hence the conversion.
    EXPECT_EQ(GetStyleFontName(fresh->GetValues().fontName), plat::Utf8ToCp932("ＭＳ ゴシック"));
    const CObjectPtr<CBalloonStyle> style = MakeStyle();
    style->SaveProfile("Test\\BalloonStyle");
    EXPECT_EQ(plat::GetProfileString("Test\\BalloonStyle", "Gaps"), "");
    const CObjectPtr<CBalloonStyle> loaded(new CBalloonStyle);
    loaded->LoadProfile("Test\\BalloonStyle");
    // The path is put back before the last check. The checks above are EXPECTs, which do not leave
    // the test, so this line is reached even when one fails.
    plat::SetProfilePath(previous);
    EXPECT_EQ(loaded->IsEqual(style.Get()), 1);
}

TEST(BalloonShapeTest, FactoryMakesTheAnnotationClassesByIdAndName) {
    // The prototypes must be registered before the manager is asked for a class by id or name.
    RegisterShapePrototypes();
    const struct {
        int id;
        const char* name;
    } types[] = {{kTypeLabel, "LABEL"},
                 {kTypeLabelStyle, "LABELSTYLE"},
                 {kTypeBalloon, "BALLOON"},
                 {kTypeBalloonStyle, "BALLOONSTYLE"}};
    for (const auto& t : types) {
        const CObjectPtr<CCadObject> byId = GetObjectManager().CreateById(t.id, 0, nullptr);
        ASSERT_TRUE(byId) << t.name;
        EXPECT_STREQ(byId->GetTypeName(), t.name);
        const CObjectPtr<CCadObject> byName = GetObjectManager().CreateByName(t.name, 0, nullptr);
        ASSERT_TRUE(byName) << t.name;
        EXPECT_EQ(byName->GetTypeId(), t.id);
    }
    // Passing a data block instead of 0 and nullptr creates the style with those values, so it
    // equals the one the block came from.
    BalloonStyleData data = MakeStyle()->GetValues();
    const CObjectPtr<CCadObject> style =
        GetObjectManager().CreateById(kTypeBalloonStyle, sizeof data, &data);
    EXPECT_EQ(style->IsEqual(MakeStyle().Get()), 1);
}

TEST(BalloonShapeTest, DrawsLeaderCircleAndText) {
    const CObjectPtr<CBalloonShape> balloon = MakeBalloon({{5, 25}, {20, 25}});
    // With radius 8 the centre is (28, 25), 8 beyond the leader's end at x = 20. The circle then
    // reaches up to y = 33 and right to x = 36, the points probed below.
    balloon->SetMinRadius(8);
    TestProxy proxy(4, 50);
    QImage image = WhiteImage(240, 200);
    {
        plat::Dc dc(image);
        EXPECT_EQ(balloon->Draw(proxy, dc, DrawMode::Normal), 1);
    }
    EXPECT_NE(PixelAt(image, proxy.PaperToLP({12, 25})), kWhite) << "leader";
    EXPECT_NE(PixelAt(image, proxy.PaperToLP({28, 33})), kWhite) << "top of the circle";
    EXPECT_NE(PixelAt(image, proxy.PaperToLP({36, 25})), kWhite) << "far side of the circle";
    EXPECT_GT(InkInside(image, proxy, {25, 27, 31, 23}), 0) << "text";
    // The farthest corner of this box, (23, 28), is about 5.8 from the centre. That is inside the
    // radius of 8 and left of the text, so an unfilled circle leaves it white.
    EXPECT_EQ(InkInside(image, proxy, {23, 28, 24, 27}), 0) << "inside the circle";
}

TEST(BalloonShapeTest, DialogHasItsCaptionAndTextControl) {
    CBalloonDialog dialog(nullptr, plat::Utf8ToCp932("番号"));
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("バルーン"));
    EXPECT_EQ(dialog.objectName(), QString::number(IDD_BALLOON));
    // Controls carry their numeric id as object name, which is how the dialog's edit field is
    // found here.
    auto* edit = dialog.findChild<QLineEdit*>(QString::number(IDC_ANNOTATION_TEXT));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QString::fromUtf8("番号"));
    // GetText follows what the control holds now, not the text the dialog was opened with.
    edit->setText("7");
    EXPECT_EQ(dialog.GetText(), "7");
}

} // namespace
