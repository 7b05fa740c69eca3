// What a user types into the editable fields of the running program is what the program
// keeps: typed into the real field and left by Enter, by moving the focus elsewhere or by
// choosing another tool, the value is shown as typed, used, and kept in the settings; a tool
// keeps a confirmed value through Esc, Undo and a restart of the program.

#include "DialogTestSupport.h"
#include "RunningAppFixture.h"

#include "app/AttributeControls.h"
#include "app/CommandIds.h"
#include "app/ToolDialogs.h"
#include "core/ModuleProfile.h"
#include "platform/Number.h"
#include "platform/TextCodec.h"
#include "shapes/PolygonShape.h"
#include "tools/CircleTool.h"
#include "tools/CopyLineTool.h"
#include "tools/CurrentAttributes.h"
#include "tools/LineTool.h"
#include "tools/RectTool.h"
#include "tools/SelectTool.h"
#include "tools/ToolCommands.h"
#include "tools/ToolOption.h"
#include "tools/ToolOptionBar.h"
#include "tools/ToolTable.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

// How the user is done with a typed value.
enum class Leave { Enter, FocusAway, OtherTool };
constexpr std::array kLeaves = {Leave::Enter, Leave::FocusAway, Leave::OtherTool};

const char* NameOf(Leave leave) {
    switch (leave) {
    case Leave::Enter:
        return "Enter";
    case Leave::FocusAway:
        return "focus moved away";
    case Leave::OtherTool:
        return "another tool chosen";
    }
    return "";
}

// A current attribute as the text "%g" of its number.
std::function<QString()> AttributeText(int index) {
    return [index] {
        PropValue value;
        if (!GetCurrentAttribute(index, &value))
            return QStringLiteral("none");
        return QString::fromStdString(plat::FormatG(value.GetDouble()));
    };
}

class TypedFields : public RunningAppTest {
protected:
    void SetUp() override {
        RunningAppTest::SetUp();
        if (HasFatalFailure())
            return;
        QApplication::setActiveWindow(m_app->GetMainFrame());
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_app->GetMainFrame()));
    }

    void Route(int commandId) const { ASSERT_TRUE(m_app->GetCommandRouter().Route(commandId)); }

    // Clicks into the field, selects its text and types over it; the keys go where the
    // keyboard sends them, to the widget with the focus.
    static void TypeInto(QComboBox& combo, const QString& text) {
        combo.setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(combo.hasFocus());
        combo.lineEdit()->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), text);
    }

    // The user is done with the field; the tool chosen meanwhile is chosen again.
    void LeaveField(Leave leave) const {
        switch (leave) {
        case Leave::Enter:
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            break;
        case Leave::FocusAway:
            View()->setFocus(Qt::MouseFocusReason);
            ASSERT_TRUE(View()->hasFocus());
            break;
        case Leave::OtherTool: {
            const int current = GetCurrentTool()->GetCommandId();
            Route(current == ID_TOOL_SELECT ? ID_TOOL_LINE : ID_TOOL_SELECT);
            Route(current);
            break;
        }
        }
    }

    // The tool of the command current again after another, so that its bar is new and its
    // options come from the settings file.
    CCadTool* ChooseAgain(int commandId) const {
        Route(commandId == ID_TOOL_SELECT ? ID_TOOL_LINE : ID_TOOL_SELECT);
        Route(commandId);
        return GetCurrentTool();
    }
};

// --- The main window's fields ----------------------------------------------------------------

struct WindowField {
    int commandId;
    const char* typed; // mostly the start of a longer preset, which Qt would complete it to
    std::function<QString()> inForce;
};

TEST_F(TypedFields, TheMainWindowsFieldsKeepWhatIsTyped) {
    const WindowField fields[] = {
        {ID_LINE_WIDTH, "0.3", AttributeText(PROP_LINE_WIDTH)}, // preset 0.35
        {ID_START_ARROW_SIZE, "1.2", AttributeText(PROP_START_ARROW_SIZE)},
        {ID_END_ARROW_SIZE, "0.7", AttributeText(PROP_END_ARROW_SIZE)},
        {ID_FONT_SIZE, "1", AttributeText(PROP_FONT_HEIGHT)}, // preset 10
        {ID_VIEW_ZOOM_RATIO, "30",
         [this] { // preset 300
             return QString::fromStdString(plat::FormatG(Document().GetZoom() * 100));
         }},
        {ID_FONT_NAME, "IPA",
         [] { // IPAGothic and others
             PropValue value;
             if (!GetCurrentAttribute(PROP_FONT_NAME, &value) || !value.GetString())
                 return QStringLiteral("none");
             return plat::ToQString(value.GetString());
         }},
    };
    for (const WindowField& field : fields) {
        auto* combo =
            m_app->GetMainFrame()->findChild<QComboBox*>(QString::number(field.commandId));
        ASSERT_NE(combo, nullptr) << field.commandId;
        ASSERT_TRUE(combo->isEditable());
        for (Leave leave : kLeaves) {
            SCOPED_TRACE(testing::Message() << field.commandId << ", " << NameOf(leave));
            // Something else first, so that each way of leaving has a change to keep.
            TypeInto(*combo, QStringLiteral("2"));
            LeaveField(Leave::Enter);
            TypeInto(*combo, QString::fromUtf8(field.typed));
            LeaveField(leave);
            View()->setFocus(Qt::MouseFocusReason);
            m_app->GetCommandRouter().UpdateActions();
            EXPECT_EQ(field.inForce(), QString::fromUtf8(field.typed));
            EXPECT_EQ(combo->currentText(), QString::fromUtf8(field.typed));
        }
    }
}

// --- The tools' option bars ------------------------------------------------------------------

// A text the tool takes for the option that differs from what the field shows; empty when
// the tool takes none of the candidates (a result the tool shows, say).
std::string AcceptedText(CCadTool& tool, CToolOptionValueInfoBase& info, const std::string& shown,
                         int round) {
    static const char* const kNumbers[] = {"7", "30", "45", "12", "3", "2.5", "0.5"};
    static const char* const kTexts[] = {"A1", "B22", "C333", "D4444"};
    std::vector<std::string> candidates;
    if (auto* numeric = dynamic_cast<CToolOptionValueInfo*>(&info)) {
        for (const char* number : kNumbers) {
            std::string text = number;
            for (int i = 1; i < numeric->GetValueCount(); ++i)
                text += std::string(", ") + number;
            std::vector<OptionValue> records(size_t(numeric->GetValueCount()));
            const int found = EvaluateValueList(text, records);
            if (tool.IsValidValue(info.GetValueId(), records.data(), found))
                candidates.push_back(text);
        }
    } else {
        for (const char* text : kTexts)
            if (tool.IsValidString(info.GetValueId(), text))
                candidates.push_back(text);
    }
    std::erase(candidates, shown);
    if (candidates.empty())
        return {};
    return candidates[size_t(round) % candidates.size()];
}

// What the tool holds for the option, as the field shows it; empty for a text the tool does
// not give back (the dimension tools keep their own text to themselves).
std::optional<std::string> ToolText(CCadTool& tool, CToolOptionValueInfoBase& info) {
    if (auto* numeric = dynamic_cast<CToolOptionValueInfo*>(&info)) {
        std::vector<OptionValue> records(size_t(numeric->GetValueCount()));
        for (OptionValue& record : records)
            record.valid = 1;
        std::string text;
        if (tool.GetValue(info.GetValueId(), records.data(), numeric->GetValueCount()))
            FormatValueList(text, records);
        return text;
    }
    const int length = tool.GetString(info.GetValueId(), nullptr, 0);
    if (length <= 0)
        return std::nullopt;
    std::vector<char> buffer(size_t(length) + 1, '\0');
    tool.GetString(info.GetValueId(), buffer.data(), int(buffer.size()));
    return std::string(buffer.data());
}

QComboBox* FieldOf(CCadTool& tool, const CToolOptionValueInfoBase& info) {
    return qobject_cast<QComboBox*>(tool.GetOptionBar()->FindControl(info.GetValueId()));
}

// Each field that keeps recent values is typed into and left one of the three ways, taken in
// turn; the tool chosen again shows, uses and has saved every typed value.
TEST_F(TypedFields, EveryToolsOptionFieldsKeepWhatIsTyped) {
    struct Typed {
        int option;
        std::string text;
        Leave leave;
    };
    size_t fieldsTried = 0;
    for (const BuiltinToolInfo& row : BuiltinTools()) {
        if (!row.create || !m_app->GetCommandRouter().Route(row.commandId))
            continue;
        CCadTool* tool = GetCurrentTool();
        std::vector<Typed> typedFields;
        for (int i = 0; tool->GetOptionBar() && i < tool->GetOptionCount(); ++i) {
            auto* info = dynamic_cast<CToolOptionValueInfoBase*>(tool->GetOption(i));
            if (!info || !info->GetHistory())
                continue;
            QComboBox* combo = FieldOf(*tool, *info);
            ASSERT_NE(combo, nullptr) << row.name << " " << info->GetName();
            const Typed typed{i,
                              AcceptedText(*tool, *info, plat::FromQString(combo->currentText()),
                                           int(fieldsTried % 3)),
                              kLeaves[fieldsTried % kLeaves.size()]};
            if (typed.text.empty())
                continue;
            ++fieldsTried;
            TypeInto(*combo, plat::ToQString(typed.text));
            LeaveField(typed.leave);
            typedFields.push_back(typed);
        }
        if (typedFields.empty())
            continue;
        tool = ChooseAgain(row.commandId);
        for (const Typed& typed : typedFields) {
            auto* info = dynamic_cast<CToolOptionValueInfoBase*>(tool->GetOption(typed.option));
            SCOPED_TRACE(testing::Message() << row.name << " " << info->GetName() << " "
                                            << typed.text << ", " << NameOf(typed.leave));
            EXPECT_EQ(plat::FromQString(FieldOf(*tool, *info)->currentText()), typed.text);
            if (const std::optional<std::string> used = ToolText(*tool, *info))
                EXPECT_EQ(*used, typed.text);
            EXPECT_EQ(GetModuleProfileString(tool->GetModuleName(), tool->GetToolName(),
                                             info->GetName(), "Select", ""),
                      typed.text);
        }
    }
    // The line, rectangle, circle, arc, dimension, hatching and copy tools among others.
    EXPECT_GT(fieldsTried, 20u);
}

// A value the tool refuses does not stay in the field: the value in force comes back, and
// the tool keeps it. Esc drops what is typed.
TEST_F(TypedFields, ARefusedOrAbandonedValueGivesWayToTheValueInForce) {
    Route(ID_TOOL_CIRCLE);
    CCadTool* tool = GetCurrentTool();
    auto* radius = qobject_cast<QComboBox*>(tool->GetOptionBar()->FindControl(IDC_RADIUS));
    ASSERT_NE(radius, nullptr);
    TypeInto(*radius, "25");
    LeaveField(Leave::Enter);
    for (const char* typed : {"-3", "abc", "0"}) {
        SCOPED_TRACE(typed);
        TypeInto(*radius, typed);
        LeaveField(Leave::FocusAway);
        EXPECT_EQ(radius->currentText(), "25");
        auto* info = dynamic_cast<CToolOptionValueInfoBase*>(tool->FindOption(IDC_RADIUS));
        EXPECT_EQ(ToolText(*tool, *info), std::string("25"));
    }
    TypeInto(*radius, "40");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(GetCurrentTool(), tool);
    EXPECT_EQ(radius->currentText(), "25");
    EXPECT_EQ(
        ToolText(*tool, *dynamic_cast<CToolOptionValueInfoBase*>(tool->FindOption(IDC_RADIUS))),
        std::string("25"));

    // A number the tool keeps otherwise (a count drops its fraction) is shown as kept.
    Route(ID_TOOL_COPY_LINE);
    tool = GetCurrentTool();
    auto* pieces = qobject_cast<QComboBox*>(tool->GetOptionBar()->FindControl(IDC_COPY_PIECE));
    ASSERT_NE(pieces, nullptr);
    TypeInto(*pieces, "4.5");
    LeaveField(Leave::Enter);
    EXPECT_EQ(pieces->currentText(), "4");
    EXPECT_EQ(
        ToolText(*tool, *dynamic_cast<CToolOptionValueInfoBase*>(tool->FindOption(IDC_COPY_PIECE))),
        std::string("4"));
}

// What an option with a check box is at one moment: the field's text, the box, and the
// tool's value and check flag.
struct CheckedOptionState {
    std::string shown;
    bool boxTicked = false;
    std::optional<std::string> value;
    std::optional<int> flag;
    bool operator==(const CheckedOptionState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const CheckedOptionState& state) {
    return out << "'" << state.shown << "' box " << state.boxTicked << " value '"
               << state.value.value_or("none") << "' flag " << state.flag.value_or(-1);
}

// The handle points of a shape, to compare two drawn shapes.
std::vector<CFloatPoint> HandlesOf(CCadDocument& document, const CCadShape& shape) {
    std::vector<CFloatPoint> points;
    for (int i = 0; i < shape.GetHandleCount(); ++i) {
        CFloatPoint point;
        if (shape.GetHandlePoint(&document, i, point))
            points.push_back(point);
    }
    return points;
}

class TypedThenEscaped : public TypedFields {
protected:
    CheckedOptionState StateOf(CCadTool& tool, CToolOptionValueInfoBase& info) const {
        CToolOptionDialogBar& bar = *tool.GetOptionBar();
        CheckedOptionState state;
        state.shown = bar.GetControlText(info.GetValueId());
        state.boxTicked = bar.IsButtonChecked(info.GetCheckId()) == 1;
        state.value = ToolText(tool, info);
        int flag = 0;
        if (tool.GetInt(info.GetCheckId(), &flag))
            state.flag = flag;
        return state;
    }
    // Clicks the box until it shows ticked; false when the tool will not have it so.
    static bool SetBox(CToolOptionDialogBar& bar, int checkId, bool ticked) {
        auto* box = qobject_cast<QAbstractButton*>(bar.FindControl(checkId));
        if (box->isChecked() != ticked)
            QTest::mouseClick(box, Qt::LeftButton);
        return box->isChecked() == ticked;
    }
    // Two clicks in the drawing; the handles of the one shape they drew, undone again.
    std::vector<CFloatPoint> DrawAndUndo() {
        const size_t before = LayerShapes().size();
        QTest::mouseClick(View(), Qt::LeftButton, {}, ClientPoint({50, 100}));
        QTest::mouseClick(View(), Qt::LeftButton, {}, ClientPoint({90, 120}));
        const std::vector<CCadShape*> shapes = LayerShapes();
        if (shapes.size() != before + 1)
            return {};
        std::vector<CFloatPoint> handles = HandlesOf(Document(), *shapes.back());
        Route(ID_EDIT_UNDO);
        // Whatever the clicks began beyond the shape is dropped.
        QTest::keyClick(View(), Qt::Key_Escape);
        return handles;
    }
};

bool SamePoints(const std::vector<CFloatPoint>& a, const std::vector<CFloatPoint>& b) {
    return std::ranges::equal(a, b, [](const CFloatPoint& p, const CFloatPoint& q) {
        return std::abs(p.x - q.x) < 1e-9 && std::abs(p.y - q.y) < 1e-9;
    });
}

// Every built-in tool's option with a check box, its box ticked or not: a value typed (which
// ticks the box) or a text the tool refuses (which unticks it), then Esc, leaves the field,
// the box, the tool's value and its check flag as they were before the typing. The tools that
// draw with two clicks draw the same shape as before the typing.
TEST_F(TypedThenEscaped, EveryCheckedOptionIsAsBeforeTheTyping) {
    const std::set<int> drawsWithTwoClicks = {ID_TOOL_LINE, ID_TOOL_CIRCLE, ID_TOOL_RECT};
    CCadTool::SetSnapMode(0);
    size_t rounds = 0;
    size_t drawn = 0;
    for (const BuiltinToolInfo& row : BuiltinTools()) {
        if (!row.create || !m_app->GetCommandRouter().Route(row.commandId))
            continue;
        CCadTool* tool = GetCurrentTool();
        for (int i = 0; tool->GetOptionBar() && i < tool->GetOptionCount(); ++i) {
            auto* info = dynamic_cast<CToolOptionValueInfoBase*>(tool->GetOption(i));
            if (!info || info->GetCheckId() == 0 || !FieldOf(*tool, *info) ||
                !tool->GetOptionBar()->FindControl(info->GetCheckId()))
                continue;
            const bool numeric = dynamic_cast<CToolOptionValueInfo*>(info) != nullptr;
            for (const bool ticked : {false, true}) {
                if (!SetBox(*tool->GetOptionBar(), info->GetCheckId(), ticked))
                    continue;
                const CheckedOptionState before = StateOf(*tool, *info);
                const std::vector<CFloatPoint> shapeBefore =
                    drawsWithTwoClicks.contains(row.commandId) ? DrawAndUndo()
                                                               : std::vector<CFloatPoint>();
                std::vector<std::string> typings = {
                    AcceptedText(*tool, *info, before.shown, int(rounds % 3))};
                if (numeric)
                    typings.emplace_back("abc");
                for (const std::string& typed : typings) {
                    if (typed.empty())
                        continue;
                    SCOPED_TRACE(testing::Message() << row.name << " " << info->GetName() << " "
                                                    << (ticked ? "ticked" : "unticked") << ", '"
                                                    << typed << "' typed");
                    ++rounds;
                    TypeInto(*FieldOf(*tool, *info), plat::ToQString(typed));
                    EXPECT_NE(StateOf(*tool, *info), before) << "the typing changes nothing";
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                    EXPECT_EQ(StateOf(*tool, *info), before);
                    if (!shapeBefore.empty()) {
                        ++drawn;
                        EXPECT_TRUE(SamePoints(DrawAndUndo(), shapeBefore));
                    }
                    View()->setFocus(Qt::MouseFocusReason);
                    EXPECT_EQ(StateOf(*tool, *info), before) << "after the focus moved away";
                }
            }
        }
    }
    // The lengths, angles, radii, sizes and dimension texts of the drawing tools.
    EXPECT_GT(rounds, 40u);
    EXPECT_GE(drawn, 10u);
}

using PassedThrough = TypedThenEscaped;

// A field the user only passes through changes nothing. Every built-in tool's number option
// with a check box: a value confirmed with Enter ticks the box, a refused text unticks it, and
// then a click into the field and Tab out of it leave the box unticked, though the field
// shows a value of its own list. The line tool then draws a line of the pointer's length.
TEST_F(PassedThrough, AFieldPassedThroughWithTabLeavesItsBoxAsItWas) {
    CCadTool::SetSnapMode(0);
    size_t rounds = 0;
    for (const BuiltinToolInfo& row : BuiltinTools()) {
        if (!row.create || !m_app->GetCommandRouter().Route(row.commandId))
            continue;
        CCadTool* tool = GetCurrentTool();
        for (int i = 0; tool->GetOptionBar() && i < tool->GetOptionCount(); ++i) {
            auto* info = dynamic_cast<CToolOptionValueInfo*>(tool->GetOption(i));
            if (!info || info->GetCheckId() == 0 || !FieldOf(*tool, *info) ||
                !tool->GetOptionBar()->FindControl(info->GetCheckId()))
                continue;
            QComboBox& field = *FieldOf(*tool, *info);
            const std::string accepted =
                AcceptedText(*tool, *info, plat::FromQString(field.currentText()), int(rounds));
            if (accepted.empty())
                continue;
            SCOPED_TRACE(testing::Message()
                         << row.name << " " << info->GetName() << " '" << accepted << "'");
            ++rounds;
            TypeInto(field, plat::ToQString(accepted));
            LeaveField(Leave::Enter);
            ASSERT_TRUE(StateOf(*tool, *info).boxTicked);
            TypeInto(field, QStringLiteral("abc"));
            LeaveField(Leave::Enter);
            const CheckedOptionState refused = StateOf(*tool, *info);
            ASSERT_FALSE(refused.boxTicked);
            ASSERT_EQ(refused.shown, accepted);

            View()->setFocus(Qt::MouseFocusReason);
            QTest::mouseClick(field.lineEdit(), Qt::LeftButton);
            ASSERT_TRUE(field.hasFocus());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_FALSE(field.hasFocus());
            EXPECT_EQ(StateOf(*tool, *info), refused);
        }
    }
    // The lengths, angles, radii and sizes of the drawing tools.
    EXPECT_GT(rounds, 15u);

    Route(ID_TOOL_LINE);
    CCadTool* line = GetCurrentTool();
    EXPECT_FALSE(line->GetOptionBar()->IsButtonChecked(IDC_SEGMENT_LENGTH_CHECK));
    QTest::mouseClick(View(), Qt::LeftButton, {}, ClientPoint({50, 100}));
    QTest::mouseClick(View(), Qt::LeftButton, {}, ClientPoint({80, 140}));
    const std::vector<CCadShape*> shapes = LayerShapes();
    ASSERT_FALSE(shapes.empty());
    const std::vector<CFloatPoint> ends = HandlesOf(Document(), *shapes.back());
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_NEAR((ends[1] - ends[0]).Length(), 50, 0.5);
}

using FreshProfile = TypedThenEscaped;

// On a fresh profile every check box of a built-in tool's bar shows the tool's own default,
// and the tool works with it: 線上複写 starts with コピー ticked, and copies. The tools of the
// running program keep their values for the run, so the boxes are read from new tools.
TEST_F(FreshProfile, EveryBoxStartsAtItsToolsDefault) {
    CCadTool::SetSnapMode(0);
    size_t ticked = 0;
    for (const BuiltinToolInfo& row : BuiltinTools()) {
        if (!row.create)
            continue;
        const std::unique_ptr<CCadTool> untouched = row.create();
        const std::unique_ptr<CCadTool> tool = row.create();
        tool->SetOptionBar(tool->CreateOptionBar());
        CToolOptionDialogBar* bar = tool->GetOptionBar();
        if (!bar)
            continue;
        bar->CreateBar(m_app->GetMainFrame());
        for (int i = 0; i < tool->GetOptionCount(); ++i) {
            CToolOptionInfo& info = *tool->GetOption(i);
            const int box = info.GetCheckId();
            int expected = 0;
            if (dynamic_cast<CToolOptionRadioInfo*>(&info) || box == 0 || !bar->FindControl(box) ||
                !untouched->GetInt(box, &expected))
                continue;
            SCOPED_TRACE(testing::Message() << row.name << " " << info.GetName());
            int used = -1;
            EXPECT_EQ(tool->GetInt(box, &used), 1);
            EXPECT_EQ(used, expected);
            EXPECT_EQ(bar->IsButtonChecked(box), expected);
            ticked += expected ? 1 : 0;
        }
    }
    // コピー, the dimensions' 中央, the label's 文字配置自動 among them.
    EXPECT_GE(ticked, 4u);

    const CCadShape* original = AddLineShape({40, 100}, {60, 100});
    Route(ID_TOOL_COPY_LINE);
    QTest::mouseClick(View(), Qt::LeftButton, {}, ClientPoint({50, 100}));
    ASSERT_EQ(GetCurrentTool()->GetPickCount(), 1);
    QTest::mouseClick(View(), Qt::RightButton, {}, ClientPoint({50, 100}));
    QTest::mouseClick(View(), Qt::LeftButton, {}, ClientPoint({80, 100}));
    QTest::mousePress(View(), Qt::LeftButton, {}, ClientPoint({100, 100}));
    QTest::mouseMove(View(), ClientPoint({120, 100}));
    QTest::mouseRelease(View(), Qt::LeftButton, {}, ClientPoint({120, 100}));
    OptionValue pieces;
    pieces.valid = 1;
    ASSERT_EQ(GetCurrentTool()->GetValue(IDC_COPY_PIECE, &pieces, 1), 1);
    const std::vector<CCadShape*> shapes = LayerShapes();
    EXPECT_EQ(shapes.size(), size_t(pieces.GetValue()) + 1) << "the line and its copies";
    EXPECT_NE(std::ranges::find(shapes, original), shapes.end());
}

// The rectangle's width confirmed with Enter and used to draw stays the tool's width after
// Esc and after Undo and Redo, and the next rectangle has it too.
TEST_F(TypedFields, AConfirmedValueOutlivesEscUndoAndRedo) {
    Route(ID_TOOL_RECT);
    // Drawn as one polygon, whose width is easy to read.
    QTest::mouseClick(GetCurrentTool()->GetOptionBar()->FindControl(IDC_RECT_KEEP), Qt::LeftButton);
    auto* width =
        qobject_cast<QComboBox*>(GetCurrentTool()->GetOptionBar()->FindControl(IDC_RECT_WIDTH));
    ASSERT_NE(width, nullptr);
    TypeInto(*width, "40");
    LeaveField(Leave::Enter);

    const double scale = PaperScaleFactorOf(&Document());
    const auto drawnWidth = [&] {
        QTest::mouseClick(View(), Qt::LeftButton, {}, ClientPoint({50, 100}));
        QTest::mouseClick(View(), Qt::LeftButton, {}, ClientPoint({70, 80}));
        const std::vector<CCadShape*> shapes = LayerShapes();
        auto* polygon = shapes.empty() ? nullptr : dynamic_cast<CPolygonShape*>(shapes.back());
        if (!polygon)
            return -1.0;
        double low = 1e300;
        double high = -1e300;
        for (int i = 0; i < polygon->GetVertexCount(); ++i) {
            CFloatPoint point;
            polygon->GetVertex(i, point);
            low = std::min(low, point.x);
            high = std::max(high, point.x);
        }
        return (high - low) / scale;
    };
    EXPECT_NEAR(drawnWidth(), 40, 1e-6);

    const std::function<void()> steps[] = {
        [this] { QTest::keyClick(View(), Qt::Key_Escape); },
        [this] { Route(ID_EDIT_UNDO); },
        [this] { Route(ID_EDIT_REDO); },
    };
    for (const auto& step : steps) {
        step();
        width =
            qobject_cast<QComboBox*>(GetCurrentTool()->GetOptionBar()->FindControl(IDC_RECT_WIDTH));
        EXPECT_EQ(width->currentText(), "40");
    }
    EXPECT_NEAR(drawnWidth(), 40, 1e-6);
}

// The options of the tool that is current when the program closes are there after a
// restart, the value typed last included.
TEST_F(TypedFields, TheCurrentToolsOptionsOutliveARestart) {
    Route(ID_TOOL_RECT);
    CToolOptionDialogBar* bar = GetCurrentTool()->GetOptionBar();
    auto* keep = qobject_cast<QAbstractButton*>(bar->FindControl(IDC_RECT_KEEP));
    ASSERT_NE(keep, nullptr);
    // The tool keeps its values for the run: an earlier test may have ticked the box.
    if (!keep->isChecked())
        QTest::mouseClick(keep, Qt::LeftButton);
    ASSERT_TRUE(keep->isChecked());
    TypeInto(*qobject_cast<QComboBox*>(bar->FindControl(IDC_RECT_HEIGHT)), "35");

    ASSERT_TRUE(m_app->GetMainFrame()->close());
    m_app.reset();
    m_app = std::make_unique<CBrivelApp>();
    ASSERT_TRUE(m_app->InitInstance({}));

    Route(ID_TOOL_RECT);
    bar = GetCurrentTool()->GetOptionBar();
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(bar->FindControl(IDC_RECT_KEEP))->isChecked());
    EXPECT_EQ(qobject_cast<QComboBox*>(bar->FindControl(IDC_RECT_HEIGHT))->currentText(), "35");
    EXPECT_EQ(GetModuleProfileInt(GetCurrentTool()->GetModuleName(),
                                  GetCurrentTool()->GetToolName(), "POLYGON", "Check", 0),
              1);
}

// The character width dialog: what is typed is what OK takes; a number out of range or no
// number at all is refused with its message and the dialog stays open.
TEST(FontWidthDialogTyping, EnterTakesWhatIsTypedOrRefusesIt) {
    struct Case {
        const char* typed;
        bool accepted;
        double percent;
        const char* message;
    };
    const Case cases[] = {
        {"1", true, 1, ""}, // the preset 150 starts with it
        {"2", true, 2, ""},
        {"1500", false, 0, "1 から 1000 までの数字を入力してください。"},
        {"0.5", false, 0, "1 から 1000 までの数字を入力してください。"},
        {"abc", false, 0, "数字を入力してください。"},
    };
    RefusalCounter refusals;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CFontWidthDialog dialog;
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QComboBox& combo = *dialog.GetCombo();
        combo.setFocus(Qt::MouseFocusReason);
        combo.lineEdit()->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(c.typed));
        const int before = refusals.GetCount();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(dialog.isVisible(), !c.accepted);
        if (c.accepted) {
            EXPECT_DOUBLE_EQ(dialog.GetPercent(), c.percent);
            EXPECT_EQ(refusals.GetCount(), before);
        } else {
            EXPECT_EQ(refusals.GetCount(), before + 1);
            EXPECT_EQ(refusals.GetLastText(), QString::fromUtf8(c.message));
        }
    }
}

} // namespace
