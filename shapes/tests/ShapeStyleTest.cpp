/*
 * Checks how a list of shape styles is looked up, offered in a combo box or a menu, and painted
 * there. Most tests build a small manager whose styles paint plain blue, attach it to a combo or
 * append it to a menu, and then read back indexes, answers or single pixels. The position of a
 * style in the manager is the value that runs through all of it: it is the item data of combo and
 * menu, the integer exchanged with a tool, and the number a dialog loads and saves. Drawing is
 * checked on small white images whose item rectangle is known, so expected pixels follow by
 * arithmetic.
 */
#include "shapes/ShapeStyle.h"

#include "platform/Dc.h"
#include "shapes/LineStyle.h"
#include "shapes/ShapeStyleCombo.h"
#include "shapes/ShapeStyleMenu.h"
#include "shapes/tests/StyleTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>

namespace {

// Blue differs from the black, white and grey of frames, lines and background, so a blue pixel can
// only come from a sample.
constexpr plat::COLORREF kSampleBlue = plat::RGB(0, 0, 255);
constexpr plat::COLORREF kGrey = plat::RGB(128, 128, 128);

// A style whose sample fills its rectangle, so that tests can see where samples go.
class BoxStyle : public CShapeStyle {
public:
    using CShapeStyle::CShapeStyle;
    void DrawSample(plat::Dc& dc, const plat::PixelRect& rect) const override {
        dc.FillRect(rect, kSampleBlue);
    }
    // The style carries no data and gives no copies; the tests here need just its name, its sample
    // and its identity.
    int GetDataSize() const override { return 0; }
    void* GetDataPtr() override { return nullptr; }
    CCadObject* CreateNew(int, const void*) const override { return nullptr; }
    CCadObject* Clone() const override { return nullptr; }
};

// Seven entries, the first one empty.
class BoxStyleManager : public CShapeStyleManager {
public:
    // The null entry takes index 0 and counts like the others, so each name stands at its own
    // number: "three" is entry 3 and the last valid index is 6.
    BoxStyleManager() {
        AddStyle(nullptr);
        for (const char* name : {"one", "two", "three", "four", "five", "six"})
            AddStyle(new BoxStyle(name));
    }
};

// GetStyle answers null both for an index outside 0 to 6 and for the empty entry 0, so its result
// alone does not tell the two apart. GetAt does, by its return value.
TEST(ShapeStyleManagerTest, LooksUpEntriesByIndex) {
    BoxStyleManager manager;
    ASSERT_EQ(manager.GetCount(), 7);
    EXPECT_FALSE(manager.GetStyle(-1));
    EXPECT_FALSE(manager.GetStyle(7));
    EXPECT_FALSE(manager.GetStyle(0));
    ASSERT_TRUE(manager.GetStyle(2));
    EXPECT_STREQ(manager.GetStyle(2)->GetStyleName(), "two");

    // The output starts as entry 1 to show that a refused index leaves it alone. Index 0 is a
    // success: the answer is 1 and the output becomes null.
    CObjectPtr<CShapeStyle> kept = manager.GetStyle(1);
    CObjectPtr<CShapeStyle> out = kept;
    EXPECT_EQ(manager.GetAt(-1, out), 0);
    EXPECT_EQ(manager.GetAt(7, out), 0);
    EXPECT_EQ(out.Get(), kept.Get());
    EXPECT_EQ(manager.GetAt(0, out), 1);
    EXPECT_FALSE(out);
    EXPECT_EQ(manager.GetAt(3, out), 1);
    EXPECT_STREQ(out->GetStyleName(), "three");
}

TEST(ShapeStyleManagerTest, FindsByExactName) {
    BoxStyleManager manager;
    CObjectPtr<CShapeStyle> found;
    EXPECT_EQ(manager.FindByName("four", found), 1);
    EXPECT_EQ(found.Get(), manager.GetStyle(4).Get());

    // Case and trailing blanks count in a name. A failed search must keep what the caller already
    // had, which a null starting value would not show.
    CObjectPtr<CShapeStyle> untouched = manager.GetStyle(1);
    for (const char* name : {"Four", "four ", "", "seven"}) {
        CObjectPtr<CShapeStyle> out = untouched;
        EXPECT_EQ(manager.FindByName(name, out), 0) << '"' << name << '"';
        EXPECT_EQ(out.Get(), untouched.Get());
    }
    EXPECT_EQ(manager.FindByName(nullptr, found), 0);
}

// The value starts as the integer 7, so an attribute the style does not know can be seen to leave
// it unchanged. A null value pointer is answered with 0 even for attribute 35.
TEST(ShapeStyleTest, AnswersItsNameAsAttribute35Only) {
    CObjectPtr<CShapeStyle> style = new BoxStyle("名前");
    PropValue value = PropValue::FromInt(7);
    EXPECT_EQ(style->GetProperty(0, &value), 0);
    EXPECT_EQ(value.GetInt(), 7);
    ASSERT_EQ(style->GetProperty(35, &value), 1);
    EXPECT_EQ(value.kind, PROP_TYPE_STRING);
    EXPECT_EQ(std::string(value.GetString()), "名前");
    EXPECT_EQ(style->GetProperty(35, nullptr), 0);
}

// Both ends of the id range are included: 100 to 102 takes the first three of seven entries. An
// item keeps its command id as object name and its entry index as data, so id 101 carries index 1.
TEST(ShapeStyleManagerTest, AppendsMenuItemsUpToTheLastId) {
    BoxStyleManager manager;
    CShapeStyleMenu menu;
    manager.AppendToMenu(&menu, 100, 102);
    EXPECT_EQ(menu.GetManager(), &manager);
    const QList<QAction*> items = menu.actions();
    ASSERT_EQ(items.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(items[i]->objectName(), QString::number(100 + i));
        EXPECT_EQ(items[i]->data().toInt(), i);
    }
    // A null menu has to be accepted without effect; the test passes this line by returning from
    // it.
    manager.AppendToMenu(nullptr, 100, 102);

    // Here the range has 101 ids for seven entries, so the entries end the list and not the last
    // id.
    CShapeStyleMenu all;
    manager.AppendToMenu(&all, 100, 200);
    EXPECT_EQ(all.actions().size(), 7);
}

TEST(ShapeStyleManagerTest, AttachingAComboListsTheEntries) {
    BoxStyleManager manager;
    CShapeStyleCombo combo;
    EXPECT_EQ(combo.GetAttributeIndex(), -1);
    manager.AttachCombo(&combo, 30);
    EXPECT_EQ(manager.GetCombo(), &combo);
    EXPECT_EQ(combo.GetManager(), &manager);
    EXPECT_EQ(combo.GetAttributeIndex(), 30);
    ASSERT_EQ(combo.count(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(combo.itemData(i).toInt(), i);
    EXPECT_EQ(combo.currentIndex(), 0);

    // Attaching the same combo again refills it and does not append, or the count would be 14.
    // Attaching null makes the manager forget its combo.
    manager.AttachCombo(&combo, 30);
    EXPECT_EQ(combo.count(), 7);
    manager.AttachCombo(nullptr, 1);
    EXPECT_EQ(manager.GetCombo(), nullptr);
}

TEST(ShapeStyleComboTest, SelectsSafely) {
    BoxStyleManager manager;
    CShapeStyleCombo combo;
    manager.AttachCombo(&combo, 1);
    combo.SetCurSelSafe(3);
    EXPECT_EQ(combo.currentIndex(), 3);
    EXPECT_EQ(combo.GetCurSelOrZero(), 3);
    for (int outside : {7, 100, -1, -5}) {
        // Entry 3 is selected anew in each round, so that the -1 below comes from the outside
        // index and not from the round before. GetCurSelOrZero turns "no selection" into 0, the
        // same answer as for the first entry.
        combo.SetCurSelSafe(3);
        combo.SetCurSelSafe(outside);
        EXPECT_EQ(combo.currentIndex(), -1) << outside;
        EXPECT_EQ(combo.GetCurSelOrZero(), 0);
    }
}

TEST(ShapeStyleComboTest, ExchangesTheSelectedIndexWithTheTool) {
    BoxStyleManager manager;
    CShapeStyleCombo combo;
    manager.AttachCombo(&combo, 1);

    combo.SetCurSelSafe(4);
    AttributeValueRecord record;
    // The 99 is a wrong index on purpose: Get has to overwrite it with the combo's own attribute,
    // 1.
    record.attributeIndex = 99;
    ASSERT_EQ(combo.ExchangeAttribute(AttributeRequest::Get, &record), 1);
    EXPECT_EQ(record.attributeIndex, 1);
    EXPECT_EQ(record.value.kind, PROP_TYPE_INT);
    EXPECT_EQ(record.value.GetInt(), 4);

    // Without a selection Get answers 0, yet it still writes the attribute index, so a caller must
    // go by the answer and not by the record.
    combo.SetCurSelSafe(-1);
    record = {PropValue::FromDouble(2.5), 99};
    EXPECT_EQ(combo.ExchangeAttribute(AttributeRequest::Get, &record), 0);
    EXPECT_EQ(record.attributeIndex, 1);
    EXPECT_EQ(combo.ExchangeAttribute(AttributeRequest::Get, nullptr), 0);

    struct SetCase {
        const char* what;
        AttributeValueRecord record;
        bool useNull;
        int expectedAnswer;
        int expectedSelection;
    };
    const SetCase cases[] = {
        {"an item of this attribute", {PropValue::FromInt(5), 1}, false, 1, 5},
        {"the last item", {PropValue::FromInt(6), 1}, false, 1, 6},
        {"another attribute", {PropValue::FromInt(5), 2}, false, 0, -1},
        {"not an integer", {PropValue::FromDouble(5), 1}, false, 0, -1},
        {"past the items", {PropValue::FromInt(7), 1}, false, 0, -1},
        {"negative", {PropValue::FromInt(-2), 1}, false, 0, -1},
        {"no record", {}, true, 0, -1},
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from entry 2 shows that a refused Set does not keep the old selection but
        // clears it to -1. An accepted one moves it, as from 2 to 5 in the first case.
        combo.SetCurSelSafe(2);
        AttributeValueRecord given = c.record;
        EXPECT_EQ(combo.ExchangeAttribute(AttributeRequest::Set, c.useNull ? nullptr : &given),
                  c.expectedAnswer);
        EXPECT_EQ(combo.currentIndex(), c.expectedSelection);
    }
}

TEST(ShapeStyleComboTest, NotifiesItsOwnerOnlyOfAChoiceWithASelection) {
    BoxStyleManager manager;
    CShapeStyleCombo combo;
    // The object name holds the control id as digits; the combo reads it back as the first
    // argument of its notification.
    combo.setObjectName("32780");
    manager.AttachCombo(&combo, 1);
    QSignalSpy spy(&combo, &CShapeStyleCombo::Notify);

    // Selecting from code does not emit activated in Qt, so the user's choice is played by
    // emitting it by hand.
    combo.SetCurSelSafe(2);
    emit combo.activated(2);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toInt(), 32780);
    EXPECT_EQ(spy[0][1].toInt(), NM_RETURN);

    // The signal still says 2, but the combo has no selection, and it is the combo's state that
    // decides: the count stays at 1.
    combo.SetCurSelSafe(-1);
    emit combo.activated(2);
    EXPECT_EQ(spy.count(), 1);
}

TEST(ShapeStyleComboTest, DialogExchangeLoadsAndSaves) {
    BoxStyleManager manager;
    QDialog dialog;
    auto* combo = new CShapeStyleCombo(&dialog);
    // The exchange finds its control by this name, the id 1136 in digits.
    combo->setObjectName("1136");
    manager.AttachCombo(combo, -1);

    int index = 5;
    EXPECT_TRUE(DDX_StyleCombo(dialog, DataExchangeDirection::Load, 1136, index));
    EXPECT_EQ(combo->currentIndex(), 5);
    combo->SetCurSelSafe(3);
    EXPECT_TRUE(DDX_StyleCombo(dialog, DataExchangeDirection::Save, 1136, index));
    EXPECT_EQ(index, 3);
    // Saving without a selection stores 0 and still succeeds, so the dialog's variable does not
    // receive -1.
    combo->SetCurSelSafe(-1);
    EXPECT_TRUE(DDX_StyleCombo(dialog, DataExchangeDirection::Save, 1136, index));
    EXPECT_EQ(index, 0);
}

TEST(ShapeStyleComboTest, DialogExchangeWithAnotherControlFailsWithAMessage) {
    QDialog dialog;
    (new QLineEdit(&dialog))->setObjectName("1137");
    // Id 1137 belongs to a line edit and 4242 to no control at all; both must end in the same
    // message.
    for (int controlId : {1137, 4242}) {
        SCOPED_TRACE(controlId);
        QString shown;
        // The message box runs its own event loop inside the call below. This timer is queued
        // beforehand, fires in that loop, notes the text and closes the box; without it the test
        // would wait for a user.
        QTimer::singleShot(0, [&shown] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->text();
                box->accept();
            }
        });
        int index = 2;
        EXPECT_FALSE(DDX_StyleCombo(dialog, DataExchangeDirection::Save, controlId, index));
        EXPECT_EQ(shown, "not style combo");
        EXPECT_EQ(index, 2);
    }
}

// Item rectangle 60 x 20 pixels at (10, 10) of a white image.
constexpr plat::PixelRect kItemRect{10, 10, 70, 30};

QImage DrawComboItem(CShapeStyleCombo& combo, int index, const StyleItemState& state) {
    QImage image = WhiteImage(80, 40);
    plat::Dc dc(image);
    combo.DrawItem(dc, index, kItemRect, state);
    return image;
}

TEST(ShapeStyleComboTest, DrawsTheSampleInsideTheItemWithItsFrames) {
    BoxStyleManager manager;
    CShapeStyleCombo combo;
    manager.AttachCombo(&combo, -1);

    // Right and bottom edges are exclusive. The item from (10, 10) to (70, 30) shrinks by 2 on
    // each side to (12, 12) to (68, 28), so the last blue pixel is (67, 27).
    const QImage box = DrawComboItem(combo, 1, {});
    EXPECT_EQ(PixelAt(box, {12, 12}), kSampleBlue);
    EXPECT_EQ(PixelAt(box, {67, 27}), kSampleBlue);
    EXPECT_NE(PixelAt(box, {11, 11}), kSampleBlue);
    EXPECT_NE(PixelAt(box, {68, 28}), kSampleBlue);

    // The empty entry is a line through the middle of the shrunk rectangle, grey when the
    // item is disabled.
    const QImage empty = DrawComboItem(combo, 0, {});
    EXPECT_EQ(PixelAt(empty, {12, 20}), kBlack);
    EXPECT_EQ(PixelAt(empty, {67, 20}), kBlack);
    EXPECT_EQ(PixelAt(empty, {40, 19}), kWhite);
    StyleItemState disabled;
    disabled.disabled = true;
    EXPECT_EQ(PixelAt(DrawComboItem(combo, 0, disabled), {40, 20}), kGrey);

    // Index 7 lies past the last entry and leaves the item white, unlike the empty entry 0, which
    // draws its line.
    const QImage beyond = DrawComboItem(combo, 7, {});
    EXPECT_EQ(PixelAt(beyond, {40, 20}), kWhite);

    // The selection frame runs on the outermost pixels of the item, 10 to 69 across and 10 to 29
    // down, outside the sample. The focus frame lies one pixel further in, hence row 11 below.
    StyleItemState selected;
    selected.selected = true;
    const QImage framed = DrawComboItem(combo, 1, selected);
    EXPECT_EQ(PixelAt(framed, {10, 20}), kBlack);
    EXPECT_EQ(PixelAt(framed, {69, 29}), kBlack);
    EXPECT_EQ(PixelAt(framed, {70, 30}), kWhite);

    StyleItemState focused;
    focused.focused = true;
    EXPECT_EQ(PixelAt(DrawComboItem(combo, 1, focused), {40, 11}), kGrey);
}

TEST(ShapeStyleComboTest, PaintsTheSelectedLineStyleInItsField) {
    CShapeStyleCombo combo;
    GetLineStyleManager().AttachCombo(&combo, 1);
    combo.resize(160, 24);
    const QImage continuous = combo.grab().toImage();
    combo.SetCurSelSafe(-1);
    const QImage nothing = combo.grab().toImage();

    // Counts the black pixels of one row. The two middle rows are added up because the line may
    // fall on either when the height is even: for 24 rows these are 11 and 12.
    const auto blackPixelsInRow = [](const QImage& image, int row) {
        int count = 0;
        for (int x = 0; x < image.width(); ++x)
            count += PixelAt(image, {x, row}) == kBlack ? 1 : 0;
        return count;
    };
    int middle = continuous.height() / 2;
    EXPECT_GT(blackPixelsInRow(continuous, middle) + blackPixelsInRow(continuous, middle - 1), 60);
    EXPECT_LT(blackPixelsInRow(nothing, middle) + blackPixelsInRow(nothing, middle - 1), 20);
}

TEST(ShapeStyleComboTest, TheListDrawsItemsThroughTheCombo) {
    BoxStyleManager manager;
    CShapeStyleCombo combo;
    manager.AttachCombo(&combo, -1);
    QImage image = WhiteImage(100, 30);
    {
        // The painter lives in its own block so that it has ended before the image is read.
        // Calling the delegate directly draws a list row without opening the list.
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 100, 30);
        option.state = QStyle::State_Enabled;
        combo.itemDelegate()->paint(&painter, option, combo.model()->index(2, 0));
    }
    EXPECT_EQ(PixelAt(image, {50, 15}), kSampleBlue);
    EXPECT_EQ(combo.itemDelegate()->sizeHint({}, combo.model()->index(2, 0)).height(),
              combo.GetItemHeight());
}

QImage DrawMenuItem(const CShapeStyleMenu& menu, int index, const StyleItemState& state) {
    QImage image = WhiteImage(80, 40);
    plat::Dc dc(image);
    menu.DrawItem(dc, index, kItemRect, state);
    return image;
}

TEST(ShapeStyleMenuTest, DrawsTheCheckSquareThenTheSample) {
    BoxStyleManager manager;
    CShapeStyleMenu menu;
    manager.AppendToMenu(&menu, 100, 106);

    // Square 20 x 20 at the left; the sample area 40 wide, shrunk by 2 and then by a quarter
    // of its height (16 / 4) on the right: x 32 to 64.
    const QImage plain = DrawMenuItem(menu, 1, {});
    EXPECT_EQ(PixelAt(plain, {31, 20}), kWhite);
    EXPECT_EQ(PixelAt(plain, {32, 20}), kSampleBlue);
    EXPECT_EQ(PixelAt(plain, {63, 20}), kSampleBlue);
    EXPECT_EQ(PixelAt(plain, {64, 20}), kWhite);

    // Looks at 11 to 28 both ways, one pixel inside the square from 10 to 30, so that ink on its
    // border does not count as a check mark.
    const auto inkInSquare = [](const QImage& image) {
        int count = 0;
        for (int y = 11; y < 29; ++y) {
            for (int x = 11; x < 29; ++x)
                count += PixelAt(image, {x, y}) == kBlack ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(inkInSquare(plain), 0);
    StyleItemState checked;
    checked.checked = true;
    EXPECT_GT(inkInSquare(DrawMenuItem(menu, 1, checked)), 10);

    const QImage empty = DrawMenuItem(menu, 0, {});
    EXPECT_EQ(PixelAt(empty, {45, 20}), kBlack);
}

TEST(ShapeStyleMenuTest, ItemsAreSixMenuHeightsWideAndShowTheirSamples) {
    BoxStyleManager manager;
    CShapeStyleMenu menu;
    manager.AppendToMenu(&menu, 100, 106);
    const QSize item = menu.MeasureItem();
    EXPECT_EQ(item.width(), 6 * item.height());
    EXPECT_GT(item.height(), 0);

    // The menu is given its full size before it is grabbed, so that the geometry asked for below
    // matches the picture. The second item is used because the first is the empty entry and has no
    // blue.
    menu.resize(menu.sizeHint());
    const QImage shown = menu.grab().toImage();
    const QRect second = menu.actionGeometry(menu.actions()[1]);
    EXPECT_EQ(second.size(), item);
    EXPECT_EQ(PixelAt(shown, second.center()), kSampleBlue);
}

} // namespace
