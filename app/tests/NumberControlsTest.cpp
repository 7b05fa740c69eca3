// The number controls of the bars and dialogs: a held Enter commits once, the whole-number
// edit, and the character width dialog, which keeps hundredths of a percent.

#include "DialogTestSupport.h"

#include "app/AttributeControls.h"
#include "app/NumberEdit.h"
#include "app/ToolDialogs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// A key press as the keyboard sends it, first or repeated while held.
void Press(QWidget& target, Qt::Key key, bool repeated) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, QString(), repeated);
    QApplication::sendEvent(&target, &event);
}

TEST(SizeComboBox, AHeldEnterCommitsOnce) {
    CLineWidthComboBox combo(0);
    combo.Fill({0, 0.13, 0.35}, 0, 0, 10);
    QSignalSpy notified(&combo, &CSizeComboBox::Notify);
    // Keys typed into the field reach the combo, which its line edit hands the focus to.
    combo.setEditText(QStringLiteral("0.3"));
    Press(combo, Qt::Key_Return, false);
    Press(combo, Qt::Key_Return, true);
    Press(combo, Qt::Key_Return, true);
    EXPECT_EQ(notified.count(), 1);
    EXPECT_DOUBLE_EQ(combo.GetValue(), 0.3);
    // An expression is a number too; text that is not keeps the committed value.
    combo.setEditText(QStringLiteral("1/4"));
    combo.Commit();
    EXPECT_DOUBLE_EQ(combo.GetValue(), 0.25);
    combo.setEditText(QStringLiteral("abc"));
    combo.Commit();
    EXPECT_DOUBLE_EQ(combo.GetValue(), 0.25);
    EXPECT_EQ(combo.currentText(), QStringLiteral("0.25"));
}

TEST(NumberEdit, EnterCommitsAWholeNumberAndEscPutsItBack) {
    struct Case {
        const char* typed;
        int number;
        const char* shown;
        int notifications;
    };
    const Case cases[] = {
        {"12", 12, "12", 1},  {"-5", 12, "12", 1}, // negative: ignored
        {"abc", 12, "12", 1},                      // not a number: ignored
        {"7.9", 7, "7", 1},   {"", -1, "", 0},     // empty: no number, nobody told
    };
    CNumberEdit edit(1050);
    QSignalSpy notified(&edit, &CNumberEdit::Notify);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        notified.clear();
        edit.setText(QString::fromUtf8(c.typed));
        Press(edit, Qt::Key_Return, false);
        Press(edit, Qt::Key_Return, true);
        EXPECT_EQ(edit.GetNumber(), c.number);
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.shown));
        ASSERT_EQ(notified.count(), c.notifications);
        if (c.notifications)
            EXPECT_EQ(notified.at(0).at(0).toInt(), 1050);
    }
    // Esc and leaving the field show the committed number; nothing is committed.
    edit.SetNumber(30);
    edit.setText(QStringLiteral("31"));
    Press(edit, Qt::Key_Escape, false);
    EXPECT_EQ(edit.text(), QStringLiteral("30"));
    edit.setText(QStringLiteral("32"));
    QFocusEvent focusOut(QEvent::FocusOut);
    QApplication::sendEvent(&edit, &focusOut);
    EXPECT_EQ(edit.text(), QStringLiteral("30"));
    EXPECT_EQ(edit.GetNumber(), 30);
}

TEST(FontWidthDialog, KeepsHundredthsAndRefusesWhatIsOutOfRange) {
    struct Case {
        const char* typed;
        bool accepted;
        double percent;
    };
    const Case cases[] = {
        {"33.333", true, 33.33}, {"1", true, 1},    {"1000", true, 1000},   {"0.5", false, 0},
        {"1500", false, 0},      {"abc", false, 0}, {"200/3", true, 66.67},
    };
    RefusalCounter refusals;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CFontWidthDialog dialog;
        dialog.GetCombo()->setEditText(QString::fromUtf8(c.typed));
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        if (c.accepted)
            EXPECT_NEAR(dialog.GetPercent(), c.percent, 1e-9);
    }
    EXPECT_EQ(refusals.GetCount(), 3);
}

} // namespace
