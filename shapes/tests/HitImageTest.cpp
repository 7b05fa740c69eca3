// Every kind of shape is picked where the screen shows it, on the white and on the black
// background alike: what a shape draws for its hit test is ink on white paper, whatever the
// display shows.

#include "core/DispColorManager.h"
#include "core/PaperPicture.h"
#include "platform/InkedPixels.h"
#include "shapes/tests/EveryShapeKind.h"
#include "shapes/tests/StyleTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using every_shape_kind::kPictureSize;
using every_shape_kind::kPixelsPerMm;
using every_shape_kind::kTopMm;

// The shape as the screen shows it, on the display's paper.
QImage Shown(const CCadShape& shape, CViewProxy& proxy) {
    QImage image(kPictureSize, QImage::Format_RGB32);
    const plat::COLORREF paper = CDispColorManager::GetPaperColor();
    image.fill(qRgb(plat::GetRValue(paper), plat::GetGValue(paper), plat::GetBValue(paper)));
    plat::Dc dc(image, plat::DeviceKind::Screen);
    shape.Draw(proxy, dc, DrawMode::Normal);
    return image;
}

// The pixels the screen inks, a spread from the faintest to the strongest, at most about 40.
std::vector<QPoint> InkedSample(const QImage& shown) {
    const QRgb paper = shown.pixel(0, 0);
    struct Inked {
        QPoint at;
        int strength;
    };
    std::vector<Inked> inked;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (const QRgb pixel = shown.pixel(x, y); plat::IsInkedPixel(pixel, paper))
                inked.push_back({{x, y},
                                 std::max({std::abs(qRed(pixel) - qRed(paper)),
                                           std::abs(qGreen(pixel) - qGreen(paper)),
                                           std::abs(qBlue(pixel) - qBlue(paper))})});
    std::stable_sort(inked.begin(), inked.end(),
                     [](const Inked& a, const Inked& b) { return a.strength < b.strength; });
    std::vector<QPoint> sample;
    const size_t step = std::max<size_t>(1, inked.size() / 40);
    for (size_t i = 0; i < inked.size(); i += step)
        sample.push_back(inked[i].at);
    if (!inked.empty())
        sample.push_back(inked.back().at);
    return sample;
}

class HitImage : public ::testing::Test {
protected:
    void TearDown() override { CDispColorManager::SetBlackBackground(m_wasBlack); }

    TestProxy m_proxy{kPixelsPerMm, kTopMm};

private:
    bool m_wasBlack = CDispColorManager::IsBlackBackground();
};

} // namespace

TEST_F(HitImage, EveryKindIsPickedWhereTheScreenInksItOnEitherBackground) {
    for (const every_shape_kind::ShapeCase& c : every_shape_kind::Cases()) {
        SCOPED_TRACE(c.name);
        const CObjectPtr<CCadShape> shape = c.make();
        ASSERT_TRUE(shape);
        std::vector<QImage> hitImages;
        for (const bool black : {false, true}) {
            SCOPED_TRACE(black ? "on black" : "on white");
            CDispColorManager::SetBlackBackground(black);
            const std::vector<QPoint> sample = InkedSample(Shown(*shape, m_proxy));
            ASSERT_GT(sample.size(), 3u);
            int missed = 0;
            for (const QPoint& at : sample) {
                if (!shape->HitTestPixel(m_proxy, at.x(), at.y(), 1)) {
                    ++missed;
                    ADD_FAILURE() << "no pick at " << at.x() << ", " << at.y();
                }
            }
            EXPECT_EQ(missed, 0);
            hitImages.push_back(DrawPaperPicture(
                kPictureSize, [&](plat::Dc& dc) { shape->DrawForHitTest(m_proxy, dc); }));
        }
        // What the shape draws for its hit test does not depend on the display.
        EXPECT_TRUE(hitImages[0] == hitImages[1]);
    }
}
