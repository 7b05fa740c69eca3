/*
 * Checks the controls that show and edit drawing attributes, first on their own and then in the
 * main window. On their own, controls are driven through ExchangeAttribute: Set pushes a record's
 * value into the control, Get reads it back together with the attribute index the control stands
 * for. In the main window the attributes reach the controls when the router runs UpdateActions, so
 * a test must call it before it looks at a control. In the other direction, a typed width or a
 * colour chosen from the menu changes the current attributes.
 */
#include "ConfigFolderFixture.h"
#include "DialogTestSupport.h"

#include "app/AttributeControls.h"
#include "app/BrivelApp.h"
#include "app/ColorMenu.h"
#include "app/MainFrame.h"
#include "app/ToolDialogs.h"
#include "core/DispColorManager.h"
#include "core/FaceColor.h"
#include "platform/CommandRouter.h"
#include "tools/CurrentAttributes.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// Typing into a size combo and committing, as Enter or leaving the field does.
void Type(CSizeComboBox& combo, const QString& text) {
    // setEditText changes just the visible text. The value is parsed, checked and announced in
    // Commit.
    combo.setEditText(text);
    combo.Commit();
}

TEST(SizeComboBox, CommitKeepsOnlyValuesInRange) {
    struct Case {
        // The text typed, then the value, the text and the notification expected after the commit.
        const char* typed;
        double value;
        const char* shown;
        bool notified;
    };
    const Case cases[] = {
        {"0.3", 0.3, "0.3", true},
        {"100", 0.3, "0.3", true}, // out of range: the committed value is shown again
        {"0.35", 0.35, "0.35", true},
        {"", -1, "", false},
    };
    CLineWidthComboBox combo(0);
    // The arguments after the presets are the attribute index, the smallest and the largest value.
    // A value need not be a preset: 0.3 is not in the list but lies within 0 to 10, so it is
    // taken.
    combo.Fill({0, 0.13, 0.35}, 0, 0, 10);
    QSignalSpy notified(&combo, &CSizeComboBox::Notify);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The spy collects signals over the whole loop, so it is emptied to count those of one
        // case.
        notified.clear();
        Type(combo, QString::fromUtf8(c.typed));
        EXPECT_DOUBLE_EQ(combo.GetValue(), c.value);
        EXPECT_EQ(combo.currentText(), QString::fromUtf8(c.shown));
        EXPECT_EQ(notified.count(), c.notified ? 1 : 0);
    }
    // A value that matches a preset selects its item.
    combo.SetValue(0.35);
    // The list is {0, 0.13, 0.35}, so 0.35 is item 2. The last case had left the combo empty.
    EXPECT_EQ(combo.currentIndex(), 2);

    CSizeComboBox arrowSize(0);
    // The limits are 0.1 and 400: 0.05 lies below and leaves the value at 2, while 400 itself is
    // accepted.
    arrowSize.Fill({2}, 5, 0.1, 400);
    arrowSize.SetValue(2);
    Type(arrowSize, "0.05");
    EXPECT_DOUBLE_EQ(arrowSize.GetValue(), 2);
    Type(arrowSize, "400");
    EXPECT_DOUBLE_EQ(arrowSize.GetValue(), 400);
}

TEST(SizeComboBox, ExchangeWithTheTool) {
    CSizeComboBox combo(0);
    combo.Fill({1, 2}, 9, 0.1, 1000);
    AttributeValueRecord record;
    // A combo that was given no value yet still answers Get, with 0, and fills in the index 9 it
    // got from Fill.
    EXPECT_EQ(combo.ExchangeAttribute(AttributeRequest::Get, &record), 1);
    EXPECT_EQ(record.attributeIndex, 9);
    EXPECT_DOUBLE_EQ(record.value.GetDouble(), 0);

    record.value = PropValue::FromDouble(8);
    EXPECT_EQ(combo.ExchangeAttribute(AttributeRequest::Set, &record), 1);
    EXPECT_EQ(combo.currentText(), "8");

    // Another attribute, or no value: the combo shows nothing and then has no value.
    record.attributeIndex = 5;
    // Index 5 does not match the combo's 9, so Set returns 0 and empties the text. The following
    // Get also returns 0, yet it still writes 9 into the record, so a caller can learn the
    // attribute even when there is no value.
    EXPECT_EQ(combo.ExchangeAttribute(AttributeRequest::Set, &record), 0);
    EXPECT_EQ(combo.currentText(), "");
    EXPECT_EQ(combo.ExchangeAttribute(AttributeRequest::Get, &record), 0);
    EXPECT_EQ(record.attributeIndex, 9);
}

TEST(ColorButton, ExchangeWithTheTool) {
    CColorButton line(0, PROP_LINE_COLOR, nullptr);
    AttributeValueRecord record;
    // A new button has no colour yet, so Get returns 0 but still names its attribute.
    EXPECT_EQ(line.ExchangeAttribute(AttributeRequest::Get, &record), 0);
    EXPECT_EQ(record.attributeIndex, PROP_LINE_COLOR);

    // Colours are unsigned 32-bit values while the property value holds a signed integer, hence
    // the cast here and the cast back where a colour is read from the attributes.
    record.value = PropValue::FromInt(int32_t(kAuxiliaryColorValue));
    EXPECT_EQ(line.ExchangeAttribute(AttributeRequest::Set, &record), 1);
    EXPECT_FALSE(line.IsUndetermined());
    EXPECT_EQ(line.GetColor(), kAuxiliaryColorValue);

    // The text colour is not this button's: ignored, but answered.
    record.attributeIndex = PROP_TEXT_COLOR;
    record.value = PropValue::FromInt(0x123456);
    EXPECT_EQ(line.ExchangeAttribute(AttributeRequest::Set, &record), 1);
    EXPECT_EQ(line.GetColor(), kAuxiliaryColorValue);
    // A null record means that no single colour applies: the button becomes undetermined and still
    // answers 1.
    EXPECT_EQ(line.ExchangeAttribute(AttributeRequest::Set, nullptr), 1);
    EXPECT_TRUE(line.IsUndetermined());

    CColorButton face(0, PROP_FACE_COLOR, nullptr);
    CObjectPtr<CFaceColor> red(new CFaceColor(plat::RGB(255, 0, 0)));
    // The record's members are the value first and the attribute index second.
    AttributeValueRecord faceRecord{PropValue::FromObject(red.Get()), PROP_FACE_COLOR};
    EXPECT_EQ(face.ExchangeAttribute(AttributeRequest::Set, &faceRecord), 1);
    EXPECT_EQ(face.GetFaceColor(), red.Get());
    faceRecord.attributeIndex = PROP_LINE_COLOR;
    faceRecord.value = PropValue::FromInt(0);
    // A face button ignores a line colour the way a line button ignores a text colour: it answers
    // 1 and keeps the red face.
    EXPECT_EQ(face.ExchangeAttribute(AttributeRequest::Set, &faceRecord), 1);
    EXPECT_EQ(face.GetFaceColor(), red.Get());
}

TEST(GradationDialog, AngleIsClampedAndTheMiddleColourFollowsTheCheckBox) {
    CGradationDialog dialog;
    // Starting from the dialog's own record leaves the fields not set below at the dialog's
    // values.
    FaceColorRecord record = dialog.GetRecord();
    record.kind = kFaceKindGradation | GRADATION_LINEAR;
    record.middleFlag = 1;
    // The slider works in whole percent, so 0.333 becomes position 33 and is read back as 0.33.
    record.middlePosition = 0.333;
    CObjectPtr<CFaceColor> face(new CFaceColor(&record, kGradationRecordSize));
    dialog.SetFaceColor(face.Get());
    EXPECT_EQ(dialog.GetMiddleSlider()->value(), 33);
    EXPECT_DOUBLE_EQ(dialog.GetRecord().middlePosition, 0.33);

    // The edit corrects itself while the text changes: 1500 is replaced by 999. The value 1000 is
    // still taken as typed, so the replacement is not the largest accepted angle.
    dialog.GetAngleEdit()->setText("1500");
    EXPECT_EQ(dialog.GetAngleEdit()->text(), "999");
    EXPECT_DOUBLE_EQ(dialog.GetRecord().angle, 999);
    dialog.GetAngleEdit()->setText("1000");
    EXPECT_DOUBLE_EQ(dialog.GetRecord().angle, 1000);
    // Text that is no number leaves the centre as it was, and OK refuses it.
    dialog.GetCenterXEdit()->setText("25");
    dialog.GetCenterXEdit()->setText("abc");
    // The field is in percent: 25 gives 0.25. The later "abc" changes neither the record nor this
    // value.
    EXPECT_DOUBLE_EQ(dialog.GetRecord().centerX, 0.25);
    {
        RefusalCounter refusals;
        dialog.accept();
        EXPECT_EQ(refusals.GetCount(), 1);
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    }
    dialog.GetCenterXEdit()->setText("25");

    // Clearing the box disables the slider and sets the flag to 0, while the kind of gradation
    // stays as it was in the resulting face colour.
    dialog.GetMiddleCheck()->setChecked(false);
    EXPECT_FALSE(dialog.GetMiddleSlider()->isEnabled());
    EXPECT_EQ(dialog.GetRecord().middleFlag, 0);
    const CObjectPtr<CFaceColor> result = dialog.GetFaceColor();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->GetFill()->GetKind(), kFaceKindGradation | GRADATION_LINEAR);
}

using AttributeBars = ConfigFolderTest;

// The main window's bars show the current tool's attributes and change them.
TEST_F(AttributeBars, ControlsFollowAndChangeTheCurrentAttributes) {
    CBrivelApp app;
    ASSERT_TRUE(app.InitInstance({}));
    CMainFrame* frame = app.GetMainFrame();
    plat::CommandRouter& router = app.GetCommandRouter();
    // The bar widgets carry their command id, written in decimal, as object name, and that is how
    // they are found here.
    auto* width = frame->findChild<CSizeComboBox*>(QString::number(ID_LINE_WIDTH));
    auto* lineColor = frame->findChild<CColorButton*>(QString::number(ID_LINE_COLOR));
    ASSERT_NE(width, nullptr);
    ASSERT_NE(lineColor, nullptr);

    const PropValue half = PropValue::FromDouble(0.5);
    ASSERT_EQ(SetCurrentAttribute(PROP_LINE_WIDTH, &half), 1);
    // The attribute was set behind the controls' back; this call makes them fetch it.
    router.UpdateActions();
    EXPECT_EQ(width->currentText(), "0.5");
    EXPECT_FALSE(lineColor->IsUndetermined());
    EXPECT_EQ(lineColor->GetColor(), 0u);

    // While its list is down, the combo keeps what it shows.
    width->showPopup();
    ASSERT_TRUE(width->view()->isVisible());
    const PropValue wide = PropValue::FromDouble(0.7);
    SetCurrentAttribute(PROP_LINE_WIDTH, &wide);
    router.UpdateActions();
    EXPECT_EQ(width->currentText(), "0.5");
    width->hidePopup();
    router.UpdateActions();
    EXPECT_EQ(width->currentText(), "0.7");

    // A typed width reaches the attributes through the current tool.
    width->lineEdit()->setFocus();
    // Selecting the old text makes the keys replace "0.7" instead of adding to it, and Return then
    // commits the value.
    width->lineEdit()->selectAll();
    QTest::keyClicks(width->lineEdit(), "0.25");
    QTest::keyClick(width->lineEdit(), Qt::Key_Return);
    PropValue value;
    ASSERT_EQ(GetCurrentAttribute(PROP_LINE_WIDTH, &value), 1);
    EXPECT_DOUBLE_EQ(value.GetDouble(), 0.25);

    // "無色" in the button's menu sets the colour; the button and the menu follow.
    auto* menu = dynamic_cast<CColorMenu*>(lineColor->menu());
    ASSERT_NE(menu, nullptr);
    QAction* noColor = menu->FindCommand(ID_LINE_NO_COLOR);
    ASSERT_NE(noColor, nullptr);
    noColor->trigger();
    // The attribute is already set by the trigger; this call brings the button's colour and the
    // menu's check marks in line with it.
    router.UpdateActions();
    ASSERT_EQ(GetCurrentAttribute(PROP_LINE_COLOR, &value), 1);
    EXPECT_EQ(uint32_t(value.GetInt()), kNoColorValue);
    EXPECT_EQ(lineColor->GetColor(), kNoColorValue);
    EXPECT_TRUE(noColor->isChecked());
    EXPECT_FALSE(menu->FindCommand(ID_LINE_COLOR_FIRST)->isChecked());
}

} // namespace
