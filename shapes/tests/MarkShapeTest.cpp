/*
 * Checks CMarkShape and CMarkStyle from data to screen: the style registry and its data block,
 * profile storage, geometry, the text archive, exploding into simpler shapes, drawing, and the
 * setup dialog. The shape tests build a mark through MakeMark, send it through one of these paths
 * and compare with coordinates worked out by hand. They name the kinds by plain codes 0 to 6; code
 * 0, the dot, takes its size from the options and not from its style. Several tests write to the
 * shared option manager, so all of them run on a fixture that puts the options back.
 */
#include "shapes/MarkShape.h"

#include "core/Arrays.h"
#include "core/DispColorManager.h"
#include "core/FaceColor.h"
#include "core/ObjectManager.h"
#include "core/OptionManager.h"
#include "core/SnapPoint.h"
#include "core/tests/TestDocument.h"
#include "core/tests/TextArchiveTestSupport.h"
#include "platform/Dc.h"
#include "platform/Profile.h"
#include "shapes/CircleShape.h"
#include "shapes/LineShape.h"
#include "shapes/MarkSetupDialog.h"
#include "shapes/PolygonShape.h"
#include "shapes/ShapePrototypes.h"
#include "shapes/ShapeStyleCombo.h"
#include "shapes/tests/StyleTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Slack for coordinates and angles that pass through scaling or trigonometry, where an exact
// comparison could fail on rounding.
constexpr double kTolerance = 1e-6;
// Red sits in the low byte, so this is 255: the number the archive writes as LC(255), and the
// colour that shows up as kRed when drawn.
constexpr int kRedValue = 0x0000FF;
constexpr plat::COLORREF kRed = plat::RGB(255, 0, 0);

// The angle is in degrees. The CObjectPtr around the new style lives only until the end of its
// statement, so from then on the mark itself has to hold the style.
CObjectPtr<CMarkShape> MakeMark(const CFloatPoint& at, int code, double radius, double angle = 0) {
    CObjectPtr<CMarkShape> mark(new CMarkShape);
    mark->SetPosition(at);
    mark->SetAngle(angle);
    mark->SetMarkStyle(CObjectPtr<CMarkStyle>(new CMarkStyle(code, radius)).Get());
    return mark;
}

void ExpectPoint(const CFloatPoint& actual, const CFloatPoint& expected) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
}

// The document supplies the scale, so one mark gives different coordinates under different
// documents.
std::string WrittenBlock(const CCadShape& shape, CCadDocument* document) {
    return WrittenBytes(
        [&](plat::Archive& archive) { WriteShapeObject(document, archive, &shape); });
}

// The lexer must already stand on the first token when ReadShapeObject starts, hence the NextToken
// call. Malformed text leaves this helper as an archive exception.
CObjectPtr<CCadShape> ReadBlock(std::string_view text, CCadDocument* document) {
    TextSource source(text);
    source.lexer.NextToken(source.archive);
    return ReadShapeObject(document, source.archive, source.lexer);
}

// GetOptionManager returns a reference to shared state. The fixture copies the whole manager
// before each test and assigns it back in TearDown, which runs even when an ASSERT ends the test
// early, so a changed dot radius cannot leak into the next test.
class MarkShapeTest : public ::testing::Test {
protected:
    void SetUp() override { m_savedOptions = GetOptionManager(); }
    void TearDown() override { GetOptionManager() = m_savedOptions; }

    COptionManager m_savedOptions;
};

TEST_F(MarkShapeTest, RegistryAndStyleDataBlock) {
    CMarkStyleManager& registry = GetMarkStyleManager();
    ASSERT_EQ(registry.GetCount(), kMarkKindCount);
    EXPECT_EQ(registry.GetAttributeIndex(), PROP_MARK_STYLE);
    // A style's index in the registry is also its code, and each registered style starts with
    // radius 1. The ASSERT stops the test before a failed cast is dereferenced.
    for (int code = 0; code < kMarkKindCount; ++code) {
        const auto style = registry.GetStyle(code);
        const auto* mark = dynamic_cast<const CMarkStyle*>(style.Get());
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->GetCode(), code);
        EXPECT_EQ(mark->GetRadius(), 1);
    }
    const CObjectPtr<CCadObject> made = GetObjectManager().CreateById(kTypeMarkStyle, 0, nullptr);
    ASSERT_TRUE(made);
    EXPECT_STREQ(made->GetTypeName(), "MARKSTYLE");
    const MarkStyleData data{4, 2.5};
    // Both calls answer with the number of bytes handled: 4 for the code and 8 for the radius make
    // 12. With ordinary alignment the struct could be padded to 16, and the sizes would no longer
    // agree.
    EXPECT_EQ(made->SetData(sizeof data, &data), 12);
    MarkStyleData back{};
    EXPECT_EQ(made->GetData(12, &back), 12);
    // The block is packed: its fields are copied out before they are compared.
    const int code = back.code;
    const double radius = back.radius;
    EXPECT_EQ(code, 4);
    EXPECT_EQ(radius, 2.5);
    // A radius that is not a number makes SetData answer 0 and leaves the style as it was, so the
    // 2.5 stored above must still be there.
    const MarkStyleData bad{1, std::nan("")};
    EXPECT_EQ(made->SetData(sizeof bad, &bad), 0);
    EXPECT_EQ(static_cast<CMarkStyle*>(made.Get())->GetRadius(), 2.5);
}

TEST_F(MarkShapeTest, ProfileKeepsCodeAndRadiusWithTheirDefaults) {
    const QTemporaryDir folder;
    const std::string previousPath = plat::GetProfilePath();
    // The profile path is global. Only EXPECT checks stand between this line and the restore at
    // the end, because a failing ASSERT would return early and leave the path pointing into a
    // deleted temporary folder.
    plat::SetProfilePath(folder.filePath("profile.ini").toStdString());
    // The starting values differ from the expected defaults, so the checks below show that loading
    // an absent section overwrites both fields with cross and 1.5 and does not keep what the style
    // held.
    CMarkStyle style(kMarkSquare, 9);
    style.LoadProfile("Test\\EmptyMarkStyle");
    EXPECT_EQ(style.GetCode(), kMarkCross);
    EXPECT_EQ(style.GetRadius(), 1.5);
    const CMarkStyle saved(kMarkTriangle, 2.25);
    saved.SaveProfile("Test\\MarkStyle");
    style.LoadProfile("Test\\MarkStyle");
    EXPECT_EQ(style.GetCode(), kMarkTriangle);
    EXPECT_EQ(style.GetRadius(), 2.25);
    plat::SetProfilePath(previousPath);
}

// The mark's size: the style's radius, except for the dot, whose size is the option's.
TEST_F(MarkShapeTest, BoundsFollowTheStyleOrTheDotOption) {
    // The option differs from each style radius in the table, so a box built from the wrong source
    // would be noticed.
    GetOptionManager().markDotRadius = 0.5;
    struct Case {
        int code;
        double radius;
        double expectedHalf;
    };
    // The dot at (10, 20) has style radius 3 but must span 9.5 to 10.5 in x. The cross with the
    // same radius spans 7 to 13, and the star with radius 2 spans 8 to 12.
    for (const Case& c : {Case{0, 3, 0.5}, Case{1, 3, 3}, Case{6, 2, 2}}) {
        SCOPED_TRACE(c.code);
        const auto mark = MakeMark({10, 20}, c.code, c.radius);
        CScaleTestDocument document;
        const CFloatRect box = mark->GetBoundRect(&document);
        EXPECT_NEAR(box.left, 10 - c.expectedHalf, kTolerance);
        EXPECT_NEAR(box.right, 10 + c.expectedHalf, kTolerance);
        EXPECT_NEAR(box.bottom, 20 - c.expectedHalf, kTolerance);
        EXPECT_NEAR(box.top, 20 + c.expectedHalf, kTolerance);
    }
}

// The steps from Scale to DragHandle act on one mark in sequence, so each expected value builds on
// the one before; inserting or removing a step changes all that follow.
TEST_F(MarkShapeTest, LineAttributesAndTransforms) {
    const auto mark = MakeMark({10, 0}, 4, 1, 30);
    // A mark refuses line width and line style: the setters answer 0. The getters still answer 1
    // and overwrite the caller's variables with the fixed values 0.1 and 0.
    EXPECT_EQ(mark->SetLineWidth(2), 0);
    EXPECT_EQ(mark->SetLineStyle(3), 0);
    double width = 0;
    int style = 5;
    EXPECT_EQ(mark->GetLineWidth(width), 1);
    EXPECT_EQ(width, 0.1);
    EXPECT_EQ(mark->GetLineStyle(style), 1);
    EXPECT_EQ(style, 0);

    // Scaling moves the position from (10, 0) to (100, 0) but leaves the radius at 1, since the
    // symbol's size belongs to the style.
    mark->Scale({0, 0}, 10, 10);
    ExpectPoint(mark->GetPosition(), {100, 0});
    EXPECT_EQ(mark->GetMarkRadius(), 1);
    // Reflected about x = 50, the position becomes 2 * 50 - 100 = 0 and the angle 180 - 30 = 150.
    mark->Mirror({50, 0}, kMirrorX);
    ExpectPoint(mark->GetPosition(), {0, 0});
    EXPECT_NEAR(mark->GetAngle(), 150, kTolerance);
    // Reflected about y = 5, the position becomes 2 * 5 - 0 = 10 and the angle 360 - 150 = 210.
    mark->Mirror({0, 5}, kMirrorY);
    ExpectPoint(mark->GetPosition(), {0, 10});
    EXPECT_NEAR(mark->GetAngle(), 210, kTolerance);
    // Rotate takes radians while the stored angle is in degrees: a counterclockwise quarter turn
    // sends (0, 10) to (-10, 0) and adds 90 to 210.
    mark->Rotate({0, 0}, std::numbers::pi / 2);
    ExpectPoint(mark->GetPosition(), {-10, 0});
    EXPECT_NEAR(mark->GetAngle(), 300, kTolerance);

    CFloatPoint point;
    // The single snap point is the position itself and is reported as an end point. Dragging
    // handle 0 moves the whole mark there.
    EXPECT_EQ(mark->GetSnapCount(nullptr), 1);
    EXPECT_EQ(mark->GetSnapPoint(nullptr, 0, point), kSnapEndPoint);
    ExpectPoint(point, {-10, 0});
    int handle = 0;
    mark->DragHandle(nullptr, handle, {3, 4}, AspectMode::Free);
    ExpectPoint(mark->GetPosition(), {3, 4});

    // Attribute 30 shares the style object.
    const CObjectPtr<CMarkStyle> star(new CMarkStyle(6, 2));
    const PropValue value = PropValue::FromObject(star.Get());
    EXPECT_EQ(mark->SetProperty(PROP_MARK_STYLE, &value), 1);
    PropValue out;
    EXPECT_EQ(mark->GetProperty(PROP_MARK_STYLE, &out), 1);
    EXPECT_EQ(out.GetObject(), star.Get());
    // Cloning does not copy the style: the clone returns the same object, so a change made to that
    // style in place would show in both marks.
    const CObjectPtr<CMarkShape> clone(static_cast<CMarkShape*>(mark->Clone()));
    EXPECT_EQ(clone->GetProperty(PROP_MARK_STYLE, &out), 1);
    EXPECT_EQ(out.GetObject(), star.Get());
}

TEST_F(MarkShapeTest, RoundTripAtScalesOneAndOneToTwo) {
    const auto mark = MakeMark({10, 20}, 2, 1.5, 45);
    mark->SetLineColor(kRedValue);
    struct Case {
        double factor;
        const char* expected;
    };
    // Coordinates are divided by the document's factor on writing: at 0.5, P0 (10, 20) is stored
    // as (20, 40). The angle and the style radius stay as they are at both scales.
    const Case cases[] = {
        {1, "MARK(PARAM(P0(10,20)ANGLE(45))ATTR(LC(255)MARKSTYLE(CODE(2)RADIUS(1.5))\n))\n"},
        {0.5, "MARK(PARAM(P0(20,40)ANGLE(45))ATTR(LC(255)MARKSTYLE(CODE(2)RADIUS(1.5))\n))\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        CScaleTestDocument document(c.factor);
        const std::string written = WrittenBlock(*mark, &document);
        EXPECT_EQ(written, c.expected);
        const CObjectPtr<CCadShape> read = ReadBlock(written, &document);
        ASSERT_TRUE(read);
        const auto* back = dynamic_cast<const CMarkShape*>(read.Get());
        ASSERT_NE(back, nullptr);
        ExpectPoint(back->GetPosition(), {10, 20});
        EXPECT_EQ(back->GetAngle(), 45);
        EXPECT_EQ(back->GetMarkCode(), 2);
        EXPECT_EQ(back->GetMarkRadius(), 1.5);
        // Writing the shape again after reading must reproduce the text exactly, which catches a
        // scale applied in one direction only or an attribute lost on the way.
        EXPECT_EQ(WrittenBlock(*read, &document), written);
    }
    CScaleTestDocument document;
    // The style block accepts CODE but not SIZE, so reading ends with the malformed error and no
    // shape.
    const int outcome = ReadOutcome(
        [&] { ReadBlock("MARK(PARAM(P0(1,2))ATTR(MARKSTYLE(CODE(1)SIZE(2))))", &document); });
    EXPECT_EQ(outcome, plat::ArchiveException::kMalformed);
}

TEST_F(MarkShapeTest, ExplodeGivesTheDrawnSymbolAsShapes) {
    CScaleTestDocument document;
    {
        const auto square = MakeMark({5, 5}, 4, 1);
        CShapeArray target;
        // With polygons kept, the square comes out as one closed polygon and not as separate
        // lines.
        EXPECT_EQ(square->Explode(&document, target, kExplodeKeepPolygons), 1);
        CCadShape* shape = nullptr;
        target.GetAt(0, shape);
        const auto* polygon = dynamic_cast<const CPolygonShape*>(shape);
        ASSERT_NE(polygon, nullptr);
        EXPECT_EQ(polygon->GetLoop(), 1);
        // With centre (5, 5) and radius 1, the half side equals the radius. The corners run
        // counterclockwise from the upper left, and the order is part of the check.
        const CFloatPoint corners[] = {{4, 6}, {4, 4}, {6, 4}, {6, 6}};
        ASSERT_EQ(polygon->GetVertexCount(), 4);
        for (int i = 0; i < 4; ++i) {
            CFloatPoint p;
            polygon->GetVertex(i, p);
            ExpectPoint(p, corners[i]);
        }
    }
    {
        const auto triangle = MakeMark({0, 0}, 5, 2);
        CShapeArray target;
        EXPECT_EQ(triangle->Explode(&document, target, kExplodeKeepPolygons), 1);
        CCadShape* shape = nullptr;
        target.GetAt(0, shape);
        CFloatPoint apex;
        static_cast<CPolygonShape*>(shape)->GetVertex(1, apex);
        // The apex is vertex 1 and lies one full radius above the centre.
        ExpectPoint(apex, {0, 2});
    }
    {
        const auto star = MakeMark({0, 0}, 6, 1);
        CShapeArray target;
        // With no keep flags the symbol falls apart into its strokes: three for the star, two for
        // the plus.
        EXPECT_EQ(star->Explode(&document, target, 0), 3);
        const auto plus = MakeMark({0, 0}, 2, 1, 90);
        CShapeArray plusTarget;
        EXPECT_EQ(plus->Explode(&document, plusTarget, 0), 2);
        CCadShape* shape = nullptr;
        plusTarget.GetAt(0, shape);
        const CObjectPtr<CVertexArray> ends(shape->GetVertexArray());
        CFloatPoint start;
        ends->GetAt(0, start);
        // The mark's angle is applied to the exploded lines: the quarter turn brings the end at
        // (1, 0) to (0, 1).
        ExpectPoint(start, {0, 1});
    }
    {
        const auto dot = MakeMark({1, 1}, 0, 9);
        dot->SetLineColor(kRedValue);
        CShapeArray target;
        // The dot becomes a filled circle. Its radius comes from the options, so the style's 9
        // must not appear, and the face colour must be set or the circle would be a mere outline.
        EXPECT_EQ(dot->Explode(&document, target, kExplodeKeepCircles), 1);
        CCadShape* shape = nullptr;
        target.GetAt(0, shape);
        const auto* circle = dynamic_cast<const CCircleShape*>(shape);
        ASSERT_NE(circle, nullptr);
        EXPECT_EQ(circle->GetRadius(), GetOptionManager().markDotRadius);
        CFaceColor* face = nullptr;
        EXPECT_EQ(circle->GetFaceColor(face), 1);
        EXPECT_NE(face, nullptr);
        CShapeArray kept;
        // This flag leaves the mark whole: the target receives one shape that is still a mark.
        EXPECT_EQ(dot->Explode(&document, kept, kExplodeKeepMarks), 1);
        kept.GetAt(0, shape);
        EXPECT_EQ(shape->GetTypeId(), kTypeMark);
    }
}

// Drawing at 10 pixels per mm; paper y = 20 mm on pixel row 0.
class MarkShapeDrawingTest : public MarkShapeTest {
protected:
    // 200 pixels at 10 per mm show 20 by 20 mm of paper, so the point (10, 10) falls in the middle
    // of the image.
    MarkShapeDrawingTest() : m_image(WhiteImage(200, 200)), m_proxy(10, 20) {}

    plat::COLORREF At(const CFloatPoint& paper) const {
        return PixelAt(m_image, m_proxy.PaperToLP(paper));
    }
    // The Dc lives for this one call, so a test can replace m_image between draws without a device
    // context still attached to it.
    void Draw(const CCadShape& shape, DrawMode mode = DrawMode::Normal) {
        plat::Dc dc(m_image);
        shape.Draw(m_proxy, dc, mode);
    }

    QImage m_image;
    TestProxy m_proxy;
};

TEST_F(MarkShapeDrawingTest, EachKindDrawsItsSymbolAboutThePosition) {
    // The dot gets radius 1 here while its style says 5: (10.5, 10) must be painted and (12, 10)
    // must stay blank.
    GetOptionManager().markDotRadius = 1;
    const CFloatPoint centre(10, 10);
    const double r = 5;
    // The factor is the cosine of 45 degrees. With r = 5 a diagonal arm ends about 3.54 from the
    // centre on each axis, and the cross is sampled halfway along it, near (11.77, 11.77).
    const double k = r * 0.70710678;
    struct Case {
        const char* what;
        int code;
        std::vector<CFloatPoint> marked;
        std::vector<CFloatPoint> blank;
    };
    // The blank points tell similar kinds apart: the circle, square and triangle are outlines with
    // an empty centre, and the star has a vertical stroke but no horizontal one. The triangle's
    // base lies half a radius below the centre, at y = 7.5.
    const Case cases[] = {
        {"dot", 0, {{10, 10}, {10.5, 10}}, {{12, 10}}},
        {"cross", 1, {{10 + k / 2, 10 + k / 2}, {10 - k / 2, 10 + k / 2}}, {{12, 10}, {10, 12}}},
        {"plus", 2, {{10, 14}, {14, 10}, {6, 10}}, {{12, 12}}},
        {"circle", 3, {{15, 10}, {10, 5}}, {{10, 10}}},
        {"square", 4, {{15, 12}, {5, 8}, {12, 15}}, {{10, 10}}},
        {"triangle", 5, {{10, 15}, {10, 7.5}}, {{10, 10}, {14, 14}}},
        {"star", 6, {{10, 14}, {10, 6}}, {{14, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each kind starts on a fresh image; otherwise strokes of the previous symbol could fill
        // the points expected to be blank.
        m_image = WhiteImage(200, 200);
        const auto mark = MakeMark(centre, c.code, r);
        mark->SetLineColor(kRedValue);
        Draw(*mark);
        for (const CFloatPoint& p : c.marked)
            EXPECT_EQ(At(p), kRed) << p.x << "," << p.y;
        for (const CFloatPoint& p : c.blank)
            EXPECT_EQ(At(p), kWhite) << p.x << "," << p.y;
    }
}

TEST_F(MarkShapeDrawingTest, GreyedXorAndHitTestForms) {
    const auto mark = MakeMark({10, 10}, 2, 5);
    mark->SetLineColor(kRedValue);
    // Greyed mode overrides the red line colour set on the mark.
    Draw(*mark, DrawMode::Greyed);
    EXPECT_EQ(At({10, 14}), CDispColorManager::GetGrayColor());

    m_image = WhiteImage(200, 200);
    {
        plat::Dc dc(m_image);
        // DrawXor relies on the raster mode and pen the caller has selected. A white pen on white
        // paper gives black, and a second identical pass flips each touched pixel back, so the
        // image must end up exactly blank.
        dc.SetROP2(plat::R2_XORPEN);
        dc.SelectPen({plat::PS_SOLID, 0, kWhite});
        mark->DrawXor(m_proxy, dc);
        EXPECT_EQ(At({10, 14}), kBlack);
        mark->DrawXor(m_proxy, dc);
    }
    EXPECT_EQ(m_image, WhiteImage(200, 200));

    EXPECT_TRUE(mark->HitTestPixel(m_proxy, m_proxy.PaperToLP({10, 14}).x(),
                                   m_proxy.PaperToLP({10, 14}).y(), 1));
    // (13, 13) lies 3 mm, or 30 pixels, from both arms of the plus, far beyond a reach of 1. It is
    // still inside the bounding box, so the test must follow the strokes and not the box.
    EXPECT_FALSE(mark->HitTestPixel(m_proxy, m_proxy.PaperToLP({13, 13}).x(),
                                    m_proxy.PaperToLP({13, 13}).y(), 1));
}

TEST_F(MarkShapeDrawingTest, StyleSamplesDrawTheirSymbol) {
    for (int code = 0; code < kMarkKindCount; ++code) {
        SCOPED_TRACE(code);
        QImage image = WhiteImage(60, 20);
        {
            plat::Dc dc(image);
            GetMarkStyleManager().GetStyle(code)->DrawSample(dc, {0, 0, 60, 20});
        }
        // Centre (20, 10), r = 9: every kind marks something near the centre column.
        int black = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 10; x <= 30; ++x)
                black += PixelAt(image, {x, y}) == kBlack ? 1 : 0;
        EXPECT_GT(black, 0);
        // With the centre at x = 20 and radius 9 the symbol ends at 29, so the right part of the
        // sample must stay white.
        EXPECT_EQ(PixelAt(image, {50, 10}), kWhite);
    }
}

} // namespace

namespace {

// Accepts the dialog after setting the size text; answers the message shown, if any.
QString AcceptWithSize(CMarkSetupDialog& dialog, const QString& size) {
    dialog.findChild<QLineEdit*>(QString::number(IDC_MARK_SIZE))->setText(size);
    QString shown;
    // The guard cancels the timer when no message box ran it.
    const QObject guard;
    // The callback writes to a local variable by reference, so it must not run after this function
    // returns.
    QTimer::singleShot(0, &guard, [&shown] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    dialog.accept();
    return shown;
}

TEST_F(MarkShapeTest, SetupDialogEditsKindAndSizeWithinRange) {
    GetOptionManager().markRadius = 1.25;
    CMarkSetupDialog fresh(nullptr, nullptr);
    // Without a style to edit, the dialog starts on the dot and takes its size from the options.
    EXPECT_EQ(fresh.GetKind(), kMarkDot);
    EXPECT_EQ(fresh.GetSize(), 1.25);

    const CObjectPtr<CMarkStyle> square(new CMarkStyle(kMarkSquare, 2));
    CMarkSetupDialog dialog(nullptr, square.Get());
    auto* combo = dialog.findChild<CShapeStyleCombo*>(QString::number(IDC_MARK_KIND));
    auto* size = dialog.findChild<QLineEdit*>(QString::number(IDC_MARK_SIZE));
    ASSERT_NE(combo, nullptr);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(combo->count(), kMarkKindCount);
    EXPECT_EQ(combo->GetCurSelOrZero(), kMarkSquare);
    EXPECT_TRUE(size->isEnabled());
    EXPECT_EQ(size->text(), "2");

    // Choosing the dot disables the size; another kind enables it again.
    combo->SetCurSelSafe(kMarkDot);
    // The dialog reacts to the combo's Notify signal, so the test raises it by hand after setting
    // the selection.
    emit combo->Notify(IDC_MARK_KIND, NM_RETURN);
    EXPECT_FALSE(size->isEnabled());
    combo->SetCurSelSafe(kMarkStar);
    emit combo->Notify(IDC_MARK_KIND, NM_RETURN);
    EXPECT_TRUE(size->isEnabled());

    // Zero, a value above the range, text that is no number and an empty field each bring up a
    // message and leave the dialog unaccepted. These cases must come before the valid size,
    // because the result stays Accepted afterwards.
    for (const char* refused : {"0", "1001", "abc", ""}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(AcceptWithSize(dialog, refused).isEmpty());
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    }
    EXPECT_TRUE(AcceptWithSize(dialog, "0.5").isEmpty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const CObjectPtr<CMarkStyle> chosen(dialog.GetMarkStyle());
    // The star chosen in the combo earlier must have survived the four refused attempts.
    EXPECT_EQ(chosen->GetCode(), kMarkStar);
    EXPECT_EQ(chosen->GetRadius(), 0.5);
}

} // namespace
