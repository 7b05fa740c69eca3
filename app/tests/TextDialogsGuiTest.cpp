// The text dialogs of the running program open with the text entered last, selected: what the
// user types replaces it, and an arrow key keeps it. A text that shows nothing makes nothing.

#include "DialogTestSupport.h"
#include "RunningAppFixture.h"

#include "app/CommandIds.h"
#include "platform/TextCodec.h"
#include "shapes/TextShapeBase.h"
#include "tools/BalloonTool.h"
#include "tools/LabelTool.h"
#include "tools/MultiTextTool.h"
#include "tools/TextTool.h"
#include "tools/ToolOptionBar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

struct TextTool {
    const char* name;
    int commandId;
    // The clicks that open the dialog, and then as many as placing the text may take.
    std::vector<CFloatPoint> clicks;
};

const TextTool kTextTools[] = {
    {"文字列入力", ID_TOOL_TEXT, {{60, 100}, {80, 120}}},
    {"複数行文字", ID_TOOL_MULTI_TEXT, {{60, 100}, {80, 120}}},
    {"ラベル", ID_TOOL_LABEL, {{60, 100}, {90, 120}, {110, 130}, {120, 130}}},
    {"バルーン", ID_TOOL_BALLOON, {{60, 100}, {90, 120}, {110, 130}}},
};

// What the user does in the dialog, with its text field focused, before OK.
using Typing = std::function<void(QWidget& field)>;

class TextDialogsGui : public RunningAppTest {
protected:
    void SetUp() override {
        RunningAppTest::SetUp();
        if (HasFatalFailure())
            return;
        CCadTool::SetSnapMode(0);
        QApplication::setActiveWindow(m_app->GetMainFrame());
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_app->GetMainFrame()));
    }

    // The tool chosen, its dialog opened by clicks in the view and answered with the typing
    // and OK; the text of the shape made, or nothing when none was made.
    std::optional<std::string> Enter(const TextTool& tool, const Typing& typing) {
        if (!m_app->GetCommandRouter().Route(tool.commandId))
            return std::nullopt;
        if (tool.commandId == ID_TOOL_LABEL) {
            // The label is finished by its dialog when it places its text itself.
            auto* automatic = qobject_cast<QAbstractButton*>(
                GetCurrentTool()->GetOptionBar()->FindControl(IDC_LABEL_AUTO_TEXT));
            if (automatic && !automatic->isChecked())
                QTest::mouseClick(automatic, Qt::LeftButton);
        }
        bool focused = false;
        const DialogSequence dialogs({[&](QDialog& dialog) {
            QApplication::setActiveWindow(&dialog);
            if (QTest::qWaitForWindowActive(&dialog)) {
                QWidget* field = dialog.findChild<QWidget*>(QStringLiteral("1008"));
                focused = field && QApplication::focusWidget() == field;
                if (focused)
                    typing(*field);
            }
            QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                              Qt::LeftButton);
            if (dialog.isVisible())
                dialog.reject();
        }});
        const size_t before = LayerShapes().size();
        for (const CFloatPoint& at : tool.clicks) {
            const bool answered = dialogs.Titles().size() > 0;
            if (answered && (LayerShapes().size() != before || GetCurrentTool()->IsPendingEmpty()))
                break;
            QTest::mouseClick(View(), Qt::LeftButton, {}, ClientPoint(at));
        }
        EXPECT_EQ(dialogs.Titles().size(), 1) << tool.name;
        EXPECT_TRUE(focused) << tool.name << ": the text field has the focus";
        // Whatever the clicks began is dropped.
        QTest::keyClick(View(), Qt::Key_Escape);
        const std::vector<CCadShape*> shapes = LayerShapes();
        if (shapes.size() == before)
            return std::nullopt;
        std::string text;
        shapes.back()->GetText(text);
        return plat::Cp932ToUtf8(text);
    }

    // Typed key by key; a character beyond ASCII comes as the text of a key as an input
    // method gives it.
    static Typing Typed(const char* text) {
        return [text](QWidget& field) {
            for (const QChar character : QString::fromUtf8(text)) {
                if (character.unicode() < 0x80) {
                    QTest::keyClick(&field, character.toLatin1());
                    continue;
                }
                QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character);
                QApplication::sendEvent(&field, &key);
            }
        };
    }
};

} // namespace

// Each dialog opens on the text entered last: typed over, it is replaced; after an arrow key,
// what is typed goes on from its end.
TEST_F(TextDialogsGui, TypingReplacesTheRememberedTextAndAnArrowKeyKeepsIt) {
    for (const TextTool& tool : kTextTools) {
        SCOPED_TRACE(tool.name);
        EXPECT_EQ(Enter(tool, Typed("ABC")), std::optional<std::string>("ABC"));
        EXPECT_EQ(Enter(tool, Typed("XYZ")), std::optional<std::string>("XYZ"));
        EXPECT_EQ(Enter(tool,
                        [](QWidget& field) {
                            QTest::keyClick(&field, Qt::Key_Right);
                            QTest::keyClicks(&field, QStringLiteral("1"));
                        }),
                  std::optional<std::string>("XYZ1"));
    }
}

// OK on a text of nothing, or of blanks only, makes no text, no bare leader or empty balloon,
// and no undo step; the dialog still offers the text entered last.
TEST_F(TextDialogsGui, AnEmptyTextMakesNothing) {
    for (const TextTool& tool : kTextTools) {
        SCOPED_TRACE(tool.name);
        ASSERT_EQ(Enter(tool, Typed("ABC")), std::optional<std::string>("ABC"));
        const size_t shapes = LayerShapes().size();
        Document().SetModifiedFlag(false);
        for (const char* blank : {"", " 　 "}) {
            SCOPED_TRACE(testing::Message() << "'" << blank << "'");
            EXPECT_EQ(Enter(tool,
                            [blank](QWidget& field) {
                                QTest::keyClick(&field, Qt::Key_Delete);
                                Typed(blank)(field);
                            }),
                      std::nullopt);
            EXPECT_EQ(LayerShapes().size(), shapes);
            EXPECT_TRUE(GetCurrentTool()->IsPendingEmpty());
            EXPECT_FALSE(Document().IsModified());
        }
        EXPECT_EQ(Enter(tool, [](QWidget& field) { QTest::keyClick(&field, Qt::Key_End); }),
                  std::optional<std::string>("ABC"));
    }
}

// In 複数行文字 Tab goes on to 角度, as in every dialog: the text, Tab, Ctrl+A and an angle
// give that text at that angle. Ctrl+Tab types a tab into the text.
TEST_F(TextDialogsGui, TabLeavesTheMultiLineTextAndCtrlTabTypesATab) {
    const TextTool& tool = kTextTools[1];
    QString angleField;
    EXPECT_EQ(Enter(tool,
                    [&angleField](QWidget& field) {
                        QTest::keyClicks(&field, QStringLiteral("AB"));
                        QTest::keyClick(&field, Qt::Key_Tab);
                        QWidget* angle = QApplication::focusWidget();
                        angleField = angle->objectName();
                        QTest::keyClick(angle, Qt::Key_A, Qt::ControlModifier);
                        QTest::keyClicks(angle, QStringLiteral("30"));
                    }),
              std::optional<std::string>("AB"));
    EXPECT_EQ(angleField, QStringLiteral("1007"));
    double angle = 0;
    ASSERT_FALSE(LayerShapes().empty());
    LayerShapes().back()->GetTextAngle(angle);
    EXPECT_DOUBLE_EQ(angle, 30);

    EXPECT_EQ(Enter(tool,
                    [](QWidget& field) {
                        QTest::keyClicks(&field, QStringLiteral("A"));
                        QTest::keyClick(&field, Qt::Key_Tab, Qt::ControlModifier);
                        QTest::keyClicks(&field, QStringLiteral("B"));
                    }),
              std::optional<std::string>("A\tB"));
}

namespace {

// A click in the view as the window system delivers it, through the main window. The press
// may open a dialog: the button then comes up while the dialog is shown, and the release goes
// to the blocked main window, which drops it, as it goes to the dialog for the user.
class UserClick {
public:
    UserClick(QWidget& view, QPoint clientPoint)
        : m_window(view.window()->windowHandle()), m_at(view.mapTo(view.window(), clientPoint)) {}
    void Press() { QTest::mousePress(m_window, Qt::LeftButton, {}, m_at); }
    void Release() {
        if (m_released)
            return;
        m_released = true;
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, m_at);
    }

private:
    QWindow* m_window;
    QPoint m_at;
    bool m_released = false;
};

} // namespace

// The press that opens the text dialog does not leave the button held: after キャンセル,
// Esc or OK on a blank text, the next click opens the dialog again.
TEST_F(TextDialogsGui, TheClickAfterTheDialogOpensItAgain) {
    const struct Answer {
        const char* name;
        std::function<void(QDialog&)> close;
    } answers[] = {
        {"キャンセル",
         [](QDialog& dialog) {
             QTest::mouseClick(
                 dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel),
                 Qt::LeftButton);
         }},
        {"Esc",
         [](QDialog& dialog) {
             QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_Escape);
         }},
        {"OK on a blank text",
         [](QDialog& dialog) {
             if (QWidget* field = dialog.findChild<QWidget*>(QStringLiteral("1008"))) {
                 field->setFocus();
                 QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
                 QTest::keyClick(field, Qt::Key_Space);
             }
             QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                               Qt::LeftButton);
         }},
    };
    for (const TextTool& tool : {kTextTools[0], kTextTools[1]}) {
        ASSERT_TRUE(m_app->GetCommandRouter().Route(tool.commandId));
        for (const Answer& answer : answers) {
            SCOPED_TRACE(std::string(tool.name) + ", " + answer.name);
            UserClick first(*View(), ClientPoint(tool.clicks[0]));
            bool closed = false;
            {
                const DialogSequence dialogs({[&](QDialog& dialog) {
                    first.Release();
                    answer.close(dialog);
                    closed = !dialog.isVisible();
                    dialog.reject();
                }});
                first.Press();
                first.Release();
                ASSERT_EQ(dialogs.Titles().size(), 1);
            }
            EXPECT_TRUE(closed) << "the answer closes the dialog";
            EXPECT_TRUE(GetCurrentTool()->IsPendingEmpty());
            // One sequence per dialog: the next dialog may come at the same address.
            UserClick second(*View(), ClientPoint(tool.clicks[1]));
            const DialogSequence again({[&](QDialog& dialog) {
                second.Release();
                dialog.reject();
            }});
            second.Press();
            second.Release();
            EXPECT_EQ(again.Titles().size(), 1) << "the click after the dialog";
        }
    }
}

// After OK the new text shows at once where the click opened the dialog, before the pointer
// moves: the text's point is the click's, and the view shows the preview as a repaint does.
TEST_F(TextDialogsGui, TheTextShowsAtThePointerAsSoonAsTheDialogCloses) {
    for (const TextTool& tool : {kTextTools[0], kTextTools[1]}) {
        SCOPED_TRACE(tool.name);
        ASSERT_TRUE(m_app->GetCommandRouter().Route(tool.commandId));
        const CFloatPoint at = tool.clicks[0];
        UserClick click(*View(), ClientPoint(at));
        const DialogSequence dialogs({[&](QDialog& dialog) {
            click.Release();
            if (QWidget* field = dialog.findChild<QWidget*>(QStringLiteral("1008")))
                QTest::keyClicks(field, QStringLiteral("ABC"));
            QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                              Qt::LeftButton);
            if (dialog.isVisible())
                dialog.reject();
        }});
        click.Press();
        click.Release();
        ASSERT_EQ(dialogs.Titles().size(), 1);
        ASSERT_FALSE(GetCurrentTool()->IsPendingEmpty());
        auto* text = dynamic_cast<CTextShapeBase*>(GetCurrentTool()->GetPendingShape(0));
        ASSERT_NE(text, nullptr);
        const CFloatPoint placed = text->GetTextPoint();
        EXPECT_NEAR(placed.x, at.x, 1.0);
        EXPECT_NEAR(placed.y, at.y, 1.0);
        EXPECT_EQ(PixelsUnlikeARepaint(), 0);
        QTest::keyClick(View(), Qt::Key_Escape);
    }
}
