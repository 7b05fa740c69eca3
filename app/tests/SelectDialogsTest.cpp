/*
 * Builds the rotate, move and magnify dialogs directly, without the running program, and drives
 * their fields and buttons through the accessors. One test follows which fields are enabled as the
 * mode buttons are clicked, the other calls accept() on bad and good text. Answers are read back
 * through the dialogs' getters, so each check depends on the widget state left by the steps before
 * it.
 */
#include "DialogTestSupport.h"

#include "app/SelectDialogs.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>

// The scale dialog enables only the controls of its mode, and gives back what it shows.
TEST(SelectDialogs, MagnifyDialogEnablesTheControlsOfItsMode) {
    CSelectScaleValues values;
    values.width = 20;
    values.height = 10;
    CSelectMagnifyDialog dialog(values);
    EXPECT_TRUE(dialog.GetHorzEdit()->isEnabled());
    EXPECT_FALSE(dialog.GetVertEdit()->isEnabled()); // same ratio both ways
    EXPECT_FALSE(dialog.GetWidthEdit()->isEnabled());

    // The groups look a button up by id, and the ids are the enum values, so the enums and the
    // dialog's ids have to stay in step.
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
    // Only the width was typed. The height keeps the 10 it was built with and is not scaled along
    // with the width from 20 to 40.
    EXPECT_EQ(read.height, 10);

    dialog.GetScaleByGroup()->button(static_cast<int>(ScaleBy::Ratio))->click();
    // The box starts ticked, so this click clears it and frees the vertical ratio.
    dialog.GetSameRatioBox()->click();
    EXPECT_TRUE(dialog.GetVertEdit()->isEnabled());
}

// Every number field reads a number or an expression; text that is not one is refused with
// a message and the dialog stays open. A disabled field is not read.
TEST(SelectDialogs, NumberFieldsRefuseTextThatIsNoNumber) {
    RefusalCounter refusals;
    CRotateAnyDialog rotate(0);
    CSelectMoveDialog move({});
    CSelectMagnifyDialog magnify({});
    struct Case {
        QDialog& dialog;
        QLineEdit& edit;
        std::function<double()> read;
    };
    const Case cases[] = {
        {rotate, *rotate.GetAngleEdit(), [&rotate] { return rotate.GetAngle(); }},
        {move, *move.GetYEdit(), [&move] { return move.GetValues().y; }},
        {magnify, *magnify.GetHorzEdit(), [&magnify] { return magnify.GetValues().horzPercent; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog.windowTitle().toStdString());
        // The counter runs on through all the cases, so each one compares with the count at its
        // own start.
        const int before = refusals.GetCount();
        c.edit.setText(QStringLiteral("abc"));
        c.dialog.accept();
        EXPECT_EQ(refusals.GetCount(), before + 1);
        EXPECT_NE(c.dialog.result(), QDialog::Accepted);
        c.edit.setText(QStringLiteral("2*3"));
        c.dialog.accept();
        EXPECT_EQ(c.dialog.result(), QDialog::Accepted);
        EXPECT_DOUBLE_EQ(c.read(), 6);
    }
    // The dialog is still in ratio mode, where the width is disabled. The total therefore stays at
    // 3, one refusal for each case above.
    magnify.GetWidthEdit()->setText(QStringLiteral("abc"));
    ASSERT_FALSE(magnify.GetWidthEdit()->isEnabled());
    magnify.accept();
    EXPECT_EQ(refusals.GetCount(), 3);
}
