#include "app/SelectDialogs.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>

#include <gtest/gtest.h>

// The scale dialog enables only the controls of its mode, and gives back what it shows.
TEST(SelectDialogs, MagnifyDialogEnablesTheControlsOfItsMode) {
    CSelectScaleValues values;
    values.width = 20;
    values.height = 10;
    CSelectMagnifyDialog dialog(values);
    EXPECT_TRUE(dialog.GetHorzEdit()->isEnabled());
    EXPECT_FALSE(dialog.GetVertEdit()->isEnabled()); // same ratio both ways
    EXPECT_FALSE(dialog.GetWidthEdit()->isEnabled());

    dialog.GetScaleByGroup()->button(static_cast<int>(ScaleBy::Size))->click();
    dialog.GetGivenSizeGroup()->button(static_cast<int>(ScaleGivenSize::Width))->click();
    EXPECT_FALSE(dialog.GetHorzEdit()->isEnabled());
    EXPECT_TRUE(dialog.GetWidthEdit()->isEnabled());
    EXPECT_FALSE(dialog.GetHeightEdit()->isEnabled());
    dialog.GetWidthEdit()->setText(QStringLiteral("40"));
    const CSelectScaleValues read = dialog.GetValues();
    EXPECT_EQ(read.scaleBy, ScaleBy::Size);
    EXPECT_EQ(read.givenSize, ScaleGivenSize::Width);
    EXPECT_EQ(read.width, 40);
    EXPECT_EQ(read.height, 10);

    dialog.GetScaleByGroup()->button(static_cast<int>(ScaleBy::Ratio))->click();
    dialog.GetSameRatioBox()->click();
    EXPECT_TRUE(dialog.GetVertEdit()->isEnabled());
}
