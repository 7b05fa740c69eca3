// The keyboard in the program's dialogs, driven with real keys: a dialog opens with its first
// field's value selected, so that what is typed replaces it, and Tab goes through the fields in
// the order the dialog shows them, top to bottom and left to right, a group's fields together.

#include "DialogTestSupport.h"
#include "RunningAppPluginFixture.h"

#include "app/AboutDlg.h"
#include "app/GeneralOptionDialog.h"
#include "app/GradationDialog.h"
#include "app/JumpDialog.h"
#include "app/PaperDialogs.h"
#include "app/PartsAddDialog.h"
#include "app/PasteFormatDialog.h"
#include "app/PrintBWDialog.h"
#include "app/SelectDialogs.h"
#include "app/SnapSetupDialog.h"
#include "app/StructureDialogs.h"
#include "app/ToolBarDialog.h"
#include "app/ToolDialogs.h"
#include "pluginhost/PluginTool.h"
#include "shapes/AngleDialog.h"
#include "shapes/AnnotationDialogs.h"
#include "shapes/DimensionTextDialog.h"
#include "shapes/MarkSetupDialog.h"
#include "shapes/SizeSetupPropSheet.h"
#include "shapes/TextDialog.h"
#include "tools/CurrentAttributes.h"
#include "tools/TextTool.h"
#include "tools/ToolCommands.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using DialogMaker = std::function<std::unique_ptr<QDialog>(QWidget* parent)>;

struct NamedDialog {
    const char* name;
    DialogMaker make;
};

template <class D, class... Args>
DialogMaker Maker(Args... args) {
    return [args...](QWidget* parent) -> std::unique_ptr<QDialog> {
        return std::make_unique<D>(args..., parent);
    };
}
template <class D, class... Args>
DialogMaker MakerParentFirst(Args... args) {
    return [args...](QWidget* parent) -> std::unique_ptr<QDialog> {
        return std::make_unique<D>(parent, args...);
    };
}

// Every dialog of the program that can stand alone; page is the drawing's current page.
std::vector<NamedDialog> ProgramDialogs(CCadPage& page) {
    CCadPage* const pagePointer = &page;
    return {
        {"設定", Maker<CGeneralOptionDialog>(GeneralOptions{})},
        {"文字の幅", Maker<CFontWidthDialog>()},
        {"文字列入力", MakerParentFirst<CTextDialog>(static_cast<const CTextShape*>(nullptr))},
        {"複数行文字",
         MakerParentFirst<CMultiTextDialog>(static_cast<const CMultiTextShape*>(nullptr))},
        {"ラベル", MakerParentFirst<CLabelDialog>(std::string("A"))},
        {"バルーン", MakerParentFirst<CBalloonDialog>(std::string("1"))},
        {"印刷",
         [](QWidget* parent) -> std::unique_ptr<QDialog> {
             return std::make_unique<CPrintBWDialog>(PrintDialogMode::Print, parent, 3, 1);
         }},
        {"プリンタの設定",
         [](QWidget* parent) -> std::unique_ptr<QDialog> {
             return std::make_unique<CPrintBWDialog>(PrintDialogMode::Setup, parent);
         }},
        {"グラデーション", Maker<CGradationDialog>()},
        {"ジャンプ", MakerParentFirst<CJumpDialog>(true)},
        {"用紙", MakerParentFirst<CPaperSetupDialog>(CPaperSizeInfo("A4", 297, 210), 0)},
        {"縮尺", MakerParentFirst<CPaperScaleDialog>(CPaperScaleInfo("1:100", -100), true)},
        {"部品", MakerParentFirst<CPartsAddDialog>(std::string("part"))},
        {"貼り付け", Maker<CPasteFormatDialog>(
                         std::vector<PasteFormat>{PasteFormat::Native, PasteFormat::Bitmap})},
        {"回転", Maker<CRotateAnyDialog>(30.0)},
        {"移動", Maker<CSelectMoveDialog>(CSelectMoveValues{})},
        {"倍率", Maker<CSelectMagnifyDialog>(CSelectScaleValues{})},
        {"ページ設定", Maker<CCadPageDialog>()},
        {"シート設定", Maker<CSheetSetupDialog>()},
        {"レイヤーの設定", Maker<CLayerSetupDialog>(std::string("Layer1"))},
        {"レイヤー移動",
         [pagePointer](QWidget* parent) -> std::unique_ptr<QDialog> {
             return std::make_unique<CLayerMoveDialog>(*pagePointer, parent);
         }},
        {"選択図形のレイヤー移動",
         [pagePointer](QWidget* parent) -> std::unique_ptr<QDialog> {
             return std::make_unique<CSelectMoveLayerDialog>(*pagePointer, parent);
         }},
        {"グリッド", MakerParentFirst<CSnapSetupDialog>(SnapSettings{})},
        {"ツールバー", Maker<CToolBarDialog>()},
        {"寸法線設定", MakerParentFirst<CSizeSetupPropSheet>(IDS_SIZE_SETUP, true)},
        {"半径設定", MakerParentFirst<CSizeSetupPropSheet>(IDS_RADIUS_SETUP, true)},
        {"バルーン設定", MakerParentFirst<CSizeSetupPropSheet>(IDS_BALLOON_SETUP, false)},
        {"点", MakerParentFirst<CMarkSetupDialog>(static_cast<CMarkStyle*>(nullptr))},
        {"寸法値", MakerParentFirst<CSizeDialog>(std::string("10"), true)},
        {"半径", MakerParentFirst<CRadiusDialog>(std::string("R5"), false)},
        {"直径", MakerParentFirst<CDiameterDialog>(std::string("10"), true)},
        {"角度", MakerParentFirst<CAngleDialog>(std::string("30"), true)},
        {"バージョン情報", Maker<CAboutDlg>()},
    };
}

// The rectangle of the widget in the dialog.
QRect InDialog(const QWidget& widget, const QWidget& dialog) {
    return {widget.mapTo(&dialog, QPoint(0, 0)), widget.size()};
}

// Of two widgets, the ancestors (or themselves) just below the nearest one they share: the
// parts of the dialog in which they lie apart.
std::pair<const QWidget*, const QWidget*> PartsApart(const QWidget& a, const QWidget& b) {
    std::vector<const QWidget*> aChain;
    for (const QWidget* w = &a; w; w = w->parentWidget())
        aChain.push_back(w);
    const QWidget* bPart = &b;
    for (const QWidget* w = &b; w; bPart = w, w = w->parentWidget()) {
        for (size_t index = 1; index < aChain.size(); ++index)
            if (aChain[index] == w)
                return {aChain[index - 1], bPart};
    }
    return {&a, &b};
}

// Whether the later part comes after the earlier one in reading order: below it, or beside it
// to its right. A few pixels of overlap between neighbours count as none.
bool ReadsAfter(const QRect& earlier, const QRect& later) {
    constexpr int kSlack = 3;
    if (later.top() >= earlier.bottom() - kSlack)
        return true;
    const bool sideBySide = later.top() <= earlier.bottom() && later.bottom() >= earlier.top();
    return sideBySide && later.left() >= earlier.right() - kSlack;
}

QString Describe(const QWidget& widget) {
    QString text = QString::fromLatin1(widget.metaObject()->className());
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        text += " \"" + button->text() + "\"";
    if (!widget.objectName().isEmpty())
        text += " #" + widget.objectName();
    return text;
}

// The value the field shows, and what of it is selected; empty for a field without a value.
std::pair<std::string, std::string> ValueAndSelection(QWidget& field) {
    QLineEdit* edit = qobject_cast<QLineEdit*>(&field);
    if (auto* combo = qobject_cast<QComboBox*>(&field))
        edit = combo->lineEdit();
    if (edit)
        return {edit->text().toStdString(), edit->selectedText().toStdString()};
    return {};
}

// Whether the widget holds a value the user types or chooses (a tab bar leads to fields, a
// push button acts), can take the focus now, and is not a part of another field.
bool IsFieldTakingFocus(const QWidget& widget) {
    if (!widget.isVisible() || !widget.isEnabled() || !(widget.focusPolicy() & Qt::TabFocus) ||
        widget.focusProxy() || qobject_cast<const QTabBar*>(&widget) ||
        qobject_cast<const QTabWidget*>(&widget))
        return false;
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        return button->isCheckable();
    const QWidget* parent = widget.parentWidget();
    return !qobject_cast<const QComboBox*>(parent) &&
           !qobject_cast<const QAbstractSpinBox*>(parent);
}

// Of the dialog's fields, the one read first: the topmost, and of fields side by side (sharing
// more than half the height of the lower one) the leftmost.
QWidget* FirstFieldAsShown(QDialog& dialog) {
    QWidget* first = nullptr;
    QRect firstRect;
    for (QWidget* widget : dialog.findChildren<QWidget*>()) {
        if (!IsFieldTakingFocus(*widget))
            continue;
        const QRect rect = InDialog(*widget, dialog);
        const int shared =
            std::min(rect.bottom(), firstRect.bottom()) - std::max(rect.top(), firstRect.top());
        const bool sideBySide = shared * 2 > std::min(rect.height(), firstRect.height());
        if (!first ||
            (sideBySide ? rect.left() < firstRect.left() : rect.top() < firstRect.top())) {
            first = widget;
            firstRect = rect;
        }
    }
    return first;
}

// Key by key; a character beyond ASCII comes as the text of a key, as an input method gives it.
void TypeKeys(QWidget& widget, const QString& text) {
    for (const QChar character : text) {
        if (character.unicode() < 0x80) {
            QTest::keyClick(&widget, character.toLatin1());
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QApplication::sendEvent(&widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QApplication::sendEvent(&widget, &release);
    }
}

// Types into the field with the keyboard, as the user does on opening the dialog: a text or a
// number replaces the field's value, the text of another entry of a list chooses that entry.
// Empty when it did; else what the field shows then. Fields of other kinds (a tick, a text
// that cannot be edited) take no typing.
std::string TypingReplaces(QWidget& field) {
    const QString typed = QStringLiteral("7");
    QLineEdit* edit = qobject_cast<QLineEdit*>(&field);
    auto* combo = qobject_cast<QComboBox*>(&field);
    if (combo && combo->lineEdit())
        edit = combo->lineEdit();
    if (edit && !edit->isReadOnly()) {
        QTest::keyClicks(&field, typed);
        return edit->text() == typed ? std::string() : edit->text().toStdString();
    }
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(&field)) {
        QTest::keyClicks(spin, typed);
        const QString shown = spin->text().remove(spin->locale().groupSeparator()).trimmed();
        return shown.startsWith(typed) ? std::string() : shown.toStdString();
    }
    if (auto* text = qobject_cast<QPlainTextEdit*>(&field); text && !text->isReadOnly()) {
        QTest::keyClicks(text, typed);
        return text->toPlainText() == typed ? std::string() : text->toPlainText().toStdString();
    }
    // A list takes the first word of an entry's text: a space there would tick, not search.
    const auto firstWord = [](const QString& text) { return text.section(QLatin1Char(' '), 0, 0); };
    if (combo && combo->count() > 1) {
        const int other = combo->currentIndex() == combo->count() - 1 ? 0 : combo->count() - 1;
        const QString word = firstWord(combo->itemText(other));
        TypeKeys(*combo, word);
        return combo->currentText().startsWith(word) ? std::string()
                                                     : combo->currentText().toStdString();
    }
    if (auto* list = qobject_cast<QListWidget*>(&field); list && list->count() > 1) {
        const int other = list->currentRow() == list->count() - 1 ? 0 : list->count() - 1;
        const QString word = firstWord(list->item(other)->text());
        TypeKeys(*list, word);
        const QListWidgetItem* chosen = list->currentItem();
        return chosen && chosen->text().startsWith(word) ? std::string()
                                                         : "not " + word.toStdString();
    }
    return {};
}

// The dialog, shown and active: the focus is on the first field as the dialog shows it, and
// typing there replaces the field's value.
void ExpectToOpenOnTheFirstField(QDialog& dialog) {
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QWidget* first = FirstFieldAsShown(dialog);
    if (!first)
        return; // nothing but buttons
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus, first) << Describe(*focus).toStdString() << " instead of "
                            << Describe(*first).toStdString();
    if (focus == first)
        EXPECT_EQ(TypingReplaces(*focus), "") << Describe(*focus).toStdString();
}

class DialogKeysGui : public RunningAppTest {
protected:
    // The widgets the focus visits, from the one it starts in, as Tab is pressed until it
    // comes back to one of them.
    static std::vector<QWidget*> TabCycle(QDialog& dialog) {
        std::vector<QWidget*> cycle;
        for (QWidget* focus = QApplication::focusWidget();
             focus && dialog.isAncestorOf(focus) &&
             std::find(cycle.begin(), cycle.end(), focus) == cycle.end();
             focus = QApplication::focusWidget()) {
            cycle.push_back(focus);
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        return cycle;
    }
};

} // namespace

// 文字の幅 from the menu of the text tool: 80 and Enter give 80 %.
TEST_F(DialogKeysGui, TheCharacterWidthOpensWithItsValueSelected) {
    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_TOOL_TEXT));
    const RefusalCounter refusals;
    bool typed = false;
    WhenShown<CFontWidthDialog>([&typed](CFontWidthDialog& dialog) {
        QApplication::setActiveWindow(&dialog);
        if (!QTest::qWaitForWindowActive(&dialog))
            return dialog.reject();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("80"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        typed = true;
        if (dialog.isVisible())
            dialog.reject();
    });
    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_FONT_WIDTH));
    EXPECT_TRUE(typed);
    EXPECT_EQ(refusals.GetCount(), 0) << refusals.GetLastText().toStdString();
    PropValue width;
    ASSERT_EQ(GetCurrentAttribute(PROP_FONT_WIDTH_SCALE, &width), 1);
    EXPECT_DOUBLE_EQ(width.GetDouble(), 0.8);
}

// Each dialog shown on the main window: its first field shows its value selected, and each
// Tab leads to a field below the last one or beside it to its right, but for the one from the
// last field back to the first.
TEST_F(DialogKeysGui, TabFollowsTheLayoutAndTheFirstValueIsSelected) {
    for (const NamedDialog& named : ProgramDialogs(*Document().GetCurrentPage())) {
        SCOPED_TRACE(named.name);
        const std::unique_ptr<QDialog> dialog = named.make(m_app->GetMainFrame());
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        QWidget* first = QApplication::focusWidget();
        ASSERT_NE(first, nullptr);
        const auto [value, selected] = ValueAndSelection(*first);
        EXPECT_EQ(selected, value) << Describe(*first).toStdString();

        // Once round, the only step back to the top is the one from the last field to the first.
        const std::vector<QWidget*> cycle = TabCycle(*dialog);
        std::vector<std::string> stepsBack;
        for (size_t index = 0; index < cycle.size() && cycle.size() > 1; ++index) {
            const QWidget& from = *cycle[index];
            const QWidget& to = *cycle[(index + 1) % cycle.size()];
            // A group's own check box comes before the fields inside it.
            if (from.isAncestorOf(&to))
                continue;
            const auto [earlier, later] = PartsApart(from, to);
            if (!ReadsAfter(InDialog(*earlier, *dialog), InDialog(*later, *dialog)))
                stepsBack.push_back(Describe(from).toStdString() + " -> " +
                                    Describe(to).toStdString());
        }
        EXPECT_LE(stepsBack.size(), 1u) << testing::PrintToString(stepsBack);
        dialog->reject();
    }
}

// Each dialog of the program opens with the focus on the first field it shows (a tabbed
// dialog: on its first page, not on the tab bar), and a value typed at once goes into it.
TEST_F(DialogKeysGui, EachDialogOpensOnItsFirstField) {
    for (const NamedDialog& named : ProgramDialogs(*Document().GetCurrentPage())) {
        SCOPED_TRACE(named.name);
        const std::unique_ptr<QDialog> dialog = named.make(m_app->GetMainFrame());
        dialog->show();
        ExpectToOpenOnTheFirstField(*dialog);
        dialog->reject();
    }
}

// The plug-ins' dialogs, opened as the user opens them: JWC読み込み設定 by inserting a jw_cad
// drawing, the G-code tool's パラメータ by a right click with a line picked.
class PluginDialogKeysGui : public RunningAppWithPlugins {
protected:
    PluginDialogKeysGui() : RunningAppWithPlugins({"Quenby.so", "Spindra.so"}) {}
    static CPluginTool* ToolNamed(const char* name) {
        for (int index = 0; index < GetPluginManager().GetPluginCount(); ++index)
            for (CPluginTool* tool : GetPluginManager().GetPlugin(index)->GetTools())
                if (std::string(tool->GetToolName()) == name)
                    return tool;
        return nullptr;
    }
};

TEST_F(PluginDialogKeysGui, EachDialogOpensOnItsFirstField) {
    const auto check = [](QDialog& dialog) {
        ExpectToOpenOnTheFirstField(dialog);
        dialog.reject();
    };
    {
        const DialogSequence dialogs({check});
        EXPECT_FALSE(Document().InsertFromFile(std::string(BRIVEL_TEST_DATA_DIR) +
                                               "/fuzz/jwc/seeds/drawing-fixed-unit.jwc"));
        EXPECT_EQ(dialogs.Titles(), QStringList{QString::fromUtf8("JWC読み込み設定")});
    }
    {
        CPluginTool* tool = ToolNamed("GCODE");
        ASSERT_NE(tool, nullptr);
        ASSERT_TRUE(m_app->GetCommandRouter().Route(tool->GetCommandId()));
        AddLineShape({40, 100}, {80, 100});
        QTest::mouseClick(View(), Qt::LeftButton, {}, ClientPoint({60, 100}));
        ASSERT_EQ(tool->GetPickCount(), 1);
        const DialogSequence dialogs({check});
        QTest::mouseClick(View(), Qt::RightButton, {}, ClientPoint({20, 20}));
        EXPECT_EQ(dialogs.Titles(), QStringList{QString::fromUtf8("パラメータ")});
    }
}
