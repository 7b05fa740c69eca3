// The gradation dialog's colour bar, its palette buttons and its update button.

#include "DialogTestSupport.h"

#include "app/GradationDialog.h"
#include "platform/Dc.h"
#include "tools/ToolCommands.h"

#include <QCheckBox>
#include <QImage>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using plat::RGB;

TEST(GradationBar, ThirtyTwoStepsFromStartToEndOrThroughTheMiddle) {
    // Without a middle colour: 32 equal bands, the first the start colour, the last the end.
    const std::vector<GradationBand> plain =
        GradationBarBands(10, 320, RGB(0, 0, 0), RGB(255, 62, 31), std::nullopt);
    ASSERT_EQ(plain.size(), 32u);
    EXPECT_EQ(plain.front().left, 10);
    EXPECT_EQ(plain.front().right, 20);
    EXPECT_EQ(plain.front().color, RGB(0, 0, 0));
    EXPECT_EQ(plain[1].color, RGB(8, 2, 1));
    EXPECT_EQ(plain.back().right, 330);
    EXPECT_EQ(plain.back().color, RGB(255, 62, 31));

    // A middle colour at a quarter: 16 bands over the first 80 pixels reach it, 16 more over
    // the rest reach the end.
    const std::vector<GradationBand> middle = GradationBarBands(
        0, 320, RGB(0, 0, 0), RGB(255, 255, 255), GradationMiddle{0.25, RGB(150, 0, 0)});
    ASSERT_EQ(middle.size(), 32u);
    EXPECT_EQ(middle[15].right, 80);
    EXPECT_EQ(middle[15].color, RGB(150, 0, 0));
    EXPECT_EQ(middle[16].left, 80);
    EXPECT_EQ(middle[16].color, RGB(150, 0, 0));
    EXPECT_EQ(middle[31].right, 320);
    EXPECT_EQ(middle[31].color, RGB(255, 255, 255));
    for (size_t i = 1; i < middle.size(); ++i)
        EXPECT_EQ(middle[i].left, middle[i - 1].right) << i;
}

// The palette buttons set the colours, which the bar shows as they are; the update button
// hands over the face colour shown, and the dialog stays open.
TEST(GradationDialog, PaletteColoursShowInTheBarAndUpdateHandsTheFaceColourOver) {
    CGradationDialog dialog;
    dialog.GetStartButton()->ChoosePaletteEntry(2);
    dialog.GetEndButton()->ChoosePaletteEntry(1);
    EXPECT_EQ(dialog.GetRecord().color, GetColorTable()[2]);
    EXPECT_EQ(dialog.GetRecord().endColor, GetColorTable()[1]);
    dialog.GetMiddleCheck()->setChecked(false);

    dialog.resize(400, 400);
    QWidget* bar = dialog.GetBar();
    bar->resize(320, 16);
    const QImage shown = bar->grab().toImage();
    EXPECT_EQ(shown.pixelColor(2, 8), plat::ToQColor(GetColorTable()[2]));
    EXPECT_EQ(shown.pixelColor(317, 8), plat::ToQColor(GetColorTable()[1]));

    std::vector<FaceColorRecord> handed;
    dialog.SetApplyHandler([&handed](CFaceColor* face) {
        FaceColorRecord record;
        ASSERT_EQ(face->GetData(sizeof(record), &record), kGradationRecordSize);
        handed.push_back(record);
    });
    dialog.GetUpdateButton()->click();
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].color, GetColorTable()[2]);
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    // A field that is no number is refused before anything is handed over.
    RefusalCounter refusals;
    dialog.GetAngleEdit()->setText("abc");
    dialog.GetUpdateButton()->click();
    EXPECT_EQ(handed.size(), 1u);
    EXPECT_EQ(refusals.GetCount(), 1);
}

} // namespace
