// Picking texts in the running program. Small texts are drawn with smooth edges, so their
// thin strokes are grey pixels; a click on any pixel a text changes on the screen picks it,
// at the zoom a drawing opens with and at 100 %, on the white and on the black background,
// and a double click opens its dialog. A line beside them is picked as before.

#include "DialogTestSupport.h"
#include "RunningAppFixture.h"

#include "app/CommandIds.h"
#include "core/DispColorManager.h"
#include "core/ShapeCommands.h"
#include "core/UpdateHint.h"
#include "platform/InkedPixels.h"
#include "platform/TextCodec.h"
#include "shapes/MultiTextShape.h"
#include "shapes/TextDialog.h"
#include "shapes/TextShape.h"
#include "tools/SelectTool.h"

#include <QImage>
#include <QTest>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

struct TextCase {
    const char* name;
    std::string text; // CP932
    double height;    // mm
    CFloatPoint at;
};

// How much a pixel changed, by its most changed channel.
int Change(QRgb before, QRgb after) {
    return std::max({std::abs(qRed(after) - qRed(before)), std::abs(qGreen(after) - qGreen(before)),
                     std::abs(qBlue(after) - qBlue(before))});
}

// A pixel the drawing changed, with how far it lies from what was there before.
struct InkedPixel {
    QPoint at;
    int strength;
};

class TextPickGui : public RunningAppTest {
protected:
    // A black text, its box's top-left corner at the point.
    CTextShape* AddText(const TextCase& c) const {
        CObjectPtr<CTextShape> text(new CTextShape);
        text->SetText(c.text.c_str());
        text->DoCommand(&Document(), kCommandRefreshDisplayText, 0);
        text->SetFontHeight(c.height);
        text->SetTextPoint(c.at);
        return dynamic_cast<CTextShape*>(AddToLayer(*text));
    }
    // A black text of three lines, its box's top-left corner at the point.
    CMultiTextShape* AddMultiText(const TextCase& c) const {
        CObjectPtr<CMultiTextShape> text(new CMultiTextShape);
        text->SetText(c.text.c_str());
        text->DoCommand(&Document(), kCommandRefreshDisplayText, 0);
        text->SetFontHeight(c.height);
        text->SetWidth(80);
        text->SetHeight(3 * c.height);
        text->SetTextPoint({c.at.x, c.at.y - 3 * c.height});
        return dynamic_cast<CMultiTextShape*>(AddToLayer(*text));
    }
    // The shape added to the current layer; the shape in the drawing.
    CCadShape* AddToLayer(CCadShape& shape) const {
        const CShapeLocation location(Document().GetCurrentPage().Get(),
                                      Document().GetCurrentSheet().Get(),
                                      Document().GetCurrentLayer().Get(), nullptr);
        return Document().AddShape(location, &shape).m_shape.Get();
    }

    // The view drawn anew and grabbed.
    QImage Shown() const {
        Document().UpdateAllViews(nullptr, HINT_REDRAW, {});
        QCoreApplication::processEvents();
        return View()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // The pixels in the shape's box that differ between the two pictures of the view, the
    // faintest first.
    std::vector<InkedPixel> InkedPixels(const QImage& without, const QImage& with,
                                        const CCadShape& shape) const {
        const CFloatRect box = shape.GetDrawRect(&Document());
        const QRect area =
            QRect(ClientPoint({box.left, box.top}), ClientPoint({box.right, box.bottom}))
                .normalized()
                .adjusted(-2, -2, 2, 2) &
            with.rect();
        std::vector<InkedPixel> pixels;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb before = without.pixel(x, y);
                const QRgb after = with.pixel(x, y);
                if (plat::IsInkedPixel(after, before))
                    pixels.push_back({{x, y}, Change(before, after)});
            }
        }
        std::stable_sort(
            pixels.begin(), pixels.end(),
            [](const InkedPixel& a, const InkedPixel& b) { return a.strength < b.strength; });
        return pixels;
    }

    // The faintest pixels, the darkest ones and some between: the ones clicked.
    static std::vector<InkedPixel> Sample(const std::vector<InkedPixel>& pixels) {
        constexpr size_t kEachEnd = 4;
        constexpr size_t kBetween = 6;
        if (pixels.size() <= 2 * kEachEnd + kBetween)
            return pixels;
        std::vector<InkedPixel> sample(pixels.begin(), pixels.begin() + kEachEnd);
        for (size_t i = 1; i <= kBetween; ++i)
            sample.push_back(pixels[i * (pixels.size() - 1) / (kBetween + 1)]);
        sample.insert(sample.end(), pixels.end() - kEachEnd, pixels.end());
        return sample;
    }

    CSelectTool* SelectTool() const { return dynamic_cast<CSelectTool*>(GetCurrentTool()); }

    // Whether a click at the client pixel picks the shape alone; a click on the empty paper
    // afterwards empties the selection again.
    bool ClickPicks(QPoint at, const CCadShape* shape) {
        QTest::mouseClick(View(), Qt::LeftButton, {}, at);
        const bool picked =
            SelectTool()->GetPickCount() == 1 && SelectTool()->GetPickShape(0) == shape;
        QTest::mouseClick(View(), Qt::LeftButton, {}, ClientPoint(kEmpty));
        EXPECT_EQ(SelectTool()->GetPickCount(), 0);
        return picked;
    }

    // Press, release, and the second press as a double click with its release.
    void DoubleClick(QPoint at) {
        QTest::mouseClick(View(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(View(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(View(), Qt::LeftButton, {}, at);
    }

    // The view with the texts and without them, from which the pixels the texts ink follow.
    template <class Text>
    std::pair<QImage, QImage> ShownWithAndWithout(const std::vector<Text*>& texts) const {
        const QImage with = Shown();
        for (Text* text : texts)
            text->SetTextColor(kNoColorValue);
        const QImage without = Shown();
        for (Text* text : texts)
            text->SetTextColor(0);
        Shown();
        return {with, without};
    }

    // Clicks on a sample of the text's inked pixels each pick it alone, and a double click on
    // its faintest pixel opens its dialog.
    template <class Dialog>
    void ExpectClicksPickAndOpen(const std::vector<InkedPixel>& inked, const CCadShape* text) {
        int missed = 0;
        for (const InkedPixel& pixel : Sample(inked)) {
            if (!ClickPicks(pixel.at, text)) {
                ++missed;
                ADD_FAILURE() << "no pick at " << pixel.at.x() << ", " << pixel.at.y()
                              << " of strength " << pixel.strength;
            }
        }
        EXPECT_EQ(missed, 0);
        bool opened = false;
        WhenShown<Dialog>([&opened](Dialog& dialog) {
            opened = true;
            dialog.reject();
        });
        DoubleClick(inked.front().at);
        EXPECT_TRUE(opened);
        QTest::mouseClick(View(), Qt::LeftButton, {}, ClientPoint(kEmpty));
    }

    // Empty paper, in the view at both zooms.
    static constexpr CFloatPoint kEmpty{250, 120};
};

} // namespace

TEST_F(TextPickGui, AClickOnAnyPixelATextInksPicksItAtTheOpeningZoomAndAt100Percent) {
    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_TOOL_SELECT));
    ASSERT_NE(SelectTool(), nullptr);
    const TextCase cases[] = {
        {"5 mm", "Plan 1:50", 5, {180, 175}},
        {"3.5 mm", "Wall", 3.5, {180, 165}},
        {"2.5 mm Japanese", plat::Utf8ToCp932("居間 LDK"), 2.5, {180, 157}},
    };
    std::vector<CTextShape*> texts;
    for (const TextCase& c : cases)
        texts.push_back(AddText(c));
    const CFloatPoint onLine{220, 145};
    CCadShape* line = AddLineShape({180, 145}, {260, 145});

    // A new drawing: A3 across, the whole sheet in the view of the 1024 x 768 main window.
    ASSERT_EQ(m_app->GetMainFrame()->size(), QSize(1024, 768));
    ASSERT_DOUBLE_EQ(Document().GetPaperExtent().x, 420);
    ASSERT_DOUBLE_EQ(Document().GetPaperExtent().y, 297);
    const int defaultSnapMode = CCadTool::GetSnapMode();
    const double openingZoom = Document().GetZoom();
    for (const double zoom : {openingZoom, 1.0}) {
        SCOPED_TRACE(testing::Message() << "zoom " << zoom);
        // 100 % about the paper's centre, which the opening zoom shows in the middle.
        View()->SetZoom(zoom);
        const auto [with, without] = ShownWithAndWithout(texts);

        // The user's snapping, which may also pick a shape through its snap points, and none,
        // with which only the pixels under the pointer pick.
        for (const int snapMode : {defaultSnapMode, 0}) {
            SCOPED_TRACE(testing::Message() << "snap mode " << snapMode);
            CCadTool::SetSnapMode(snapMode);
            for (size_t i = 0; i < texts.size(); ++i) {
                SCOPED_TRACE(cases[i].name);
                const std::vector<InkedPixel> inked = InkedPixels(without, with, *texts[i]);
                ASSERT_GT(inked.size(), 10u);
                // The smooth edges are faint grey; the clicks start with them.
                EXPECT_LT(inked.front().strength, 0x40);
                ExpectClicksPickAndOpen<CTextDialog>(inked, texts[i]);
            }
            // The line within the tolerance of 4 pixels, and not beyond.
            EXPECT_TRUE(ClickPicks(ClientPoint(onLine), line));
            EXPECT_TRUE(ClickPicks(ClientPoint(onLine) + QPoint(0, 3), line));
            EXPECT_FALSE(ClickPicks(ClientPoint(onLine) + QPoint(0, 6), line));
        }
    }
}

// On the black background the screen shows black texts white; the pick does not depend on
// it: a click on any pixel a multi-line text inks picks it, and a double click opens its
// dialog.
TEST_F(TextPickGui, OnTheBlackBackgroundAClickOnAMultiLineTextPicksIt) {
    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_TOOL_SELECT));
    ASSERT_NE(SelectTool(), nullptr);
    QAction* blackBackground = MenuEntry(ID_BLACK_BACKGROUND);
    ASSERT_NE(blackBackground, nullptr);
    blackBackground->trigger();
    ASSERT_TRUE(CDispColorManager::IsBlackBackground());
    const std::string lines = plat::Utf8ToCp932("Kitchen\n台所 W900 D600\n収納");
    const TextCase cases[] = {
        {"5 mm", lines, 5, {60, 230}},
        {"3.5 mm", lines, 3.5, {60, 200}},
        {"2.5 mm", lines, 2.5, {60, 180}},
    };
    std::vector<CMultiTextShape*> texts;
    for (const TextCase& c : cases)
        texts.push_back(AddMultiText(c));
    const auto [with, without] = ShownWithAndWithout(texts);
    for (const int snapMode : {CCadTool::GetSnapMode(), 0}) {
        SCOPED_TRACE(testing::Message() << "snap mode " << snapMode);
        CCadTool::SetSnapMode(snapMode);
        for (size_t i = 0; i < texts.size(); ++i) {
            SCOPED_TRACE(cases[i].name);
            const std::vector<InkedPixel> inked = InkedPixels(without, with, *texts[i]);
            ASSERT_GT(inked.size(), 10u);
            // Light glyphs on the black paper.
            EXPECT_GT(qGray(with.pixel(inked.back().at)), 128);
            ExpectClicksPickAndOpen<CMultiTextDialog>(inked, texts[i]);
        }
    }
}
