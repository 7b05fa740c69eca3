/*
 * Builds the row of widgets that shows a tool's options and passes user input on to the tool.
 * CreateBar makes the widgets from a template, or takes over the tagged ones of a ready panel,
 * groups the radio buttons, connects the signals and then lets the tool load its options. From
 * then on typing, leaving a field, list choices and clicks go through OnCommand, which turns them
 * into OnOptionChanged calls with the right commit and check flags. In the other direction the
 * option code reads and writes widgets by control id, and every such access looks the id up in
 * m_controls. That list is filled once in CreateBar, and its order decides which radio buttons
 * belong together.
 */
#include "tools/ToolOptionBar.h"

#include "platform/EditCombo.h"
#include "platform/TextCodec.h"
#include "tools/ToolOption.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Only a borrowed pointer: nothing here deletes the site, and null means there is none.
CToolOptionBarSite* g_optionBarSite = nullptr;

constexpr int kBarMargin = 2;
constexpr int kBarSpacing = 4;

// An unknown template id gives an empty span, so the bar is built without controls instead of
// failing.
std::span<const COptionBarControl> TemplateControls(int templateId) {
    const COptionBarTemplate* found = FindOptionBarTemplate(templateId);
    return found ? found->controls : std::span<const COptionBarControl>();
}

// ShortcutOverride has to be covered as well as KeyPress: Qt sends it first, and accepting it
// keeps the key from triggering a shortcut. Both types are QKeyEvents, which makes the cast after
// the type check valid.
bool IsDialogKey(const QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

bool IsCombo(OptionControlKind kind) {
    return kind == OptionControlKind::EditCombo || kind == OptionControlKind::ListCombo;
}

// Push buttons are left out on purpose of the checks built on this: they have no checked state to
// store, so their clicks go to OnDefaultCommand.
bool IsOptionButton(OptionControlKind kind) {
    return kind == OptionControlKind::CheckBox || kind == OptionControlKind::RadioButton;
}

} // namespace

void SetToolOptionBarSite(CToolOptionBarSite* site) {
    g_optionBarSite = site;
}

CToolOptionBarSite* GetToolOptionBarSite() {
    return g_optionBarSite;
}

CToolOptionDialogBar::CToolOptionDialogBar(CToolOptionOwner* tool, int templateId)
    : CToolOptionDialogBar(tool, templateId, TemplateControls(templateId)) {}

// The definitions are copied, so the span need not outlive the constructor. No widget exists until
// CreateBar runs.
CToolOptionDialogBar::CToolOptionDialogBar(CToolOptionOwner* tool, int templateId,
                                           std::span<const COptionBarControl> controls)
    : m_tool(tool), m_templateId(templateId), m_definitions(controls.begin(), controls.end()) {}

// The panel becomes a child of the bar, which from then on deletes it. m_definitions stays empty
// until AdoptPanelControls fills it from the panel's tagged widgets.
CToolOptionDialogBar::CToolOptionDialogBar(CToolOptionOwner* tool, int templateId, QWidget* panel)
    : m_tool(tool), m_templateId(templateId), m_panel(panel) {
    if (panel)
        panel->setParent(this);
}

// The children outlive this part of the object: they must not call back into it while Qt
// deletes them (a focused edit field reports its focus loss then).
CToolOptionDialogBar::~CToolOptionDialogBar() {
    // With no tool, a command that still arrives ends in OnDefaultCommand, and the Esc callback
    // does nothing.
    m_tool = nullptr;
    for (const Control& control : m_controls) {
        control.widget->disconnect(this);
        control.widget->removeEventFilter(this);
        if (auto* combo = qobject_cast<QComboBox*>(control.widget); combo && combo->lineEdit()) {
            // The line edit is a sender of its own (textEdited), so disconnecting the combo alone
            // would leave that connection in place.
            combo->lineEdit()->disconnect(this);
            plat::ReleaseEditCombo(*combo);
        }
    }
}

void CToolOptionDialogBar::CreateBar(QWidget* parent) {
    // A second call changes nothing; otherwise every control would be made and connected twice.
    if (m_created)
        return;
    m_created = true;
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(kBarMargin, kBarMargin, kBarMargin, kBarMargin);
    layout->setSpacing(kBarSpacing);
    for (const COptionBarControl& definition : m_definitions) {
        QWidget* widget = MakeControl(definition);
        layout->addWidget(widget);
        m_controls.push_back({definition, widget});
    }
    // For a panel bar the loop above had no definitions to work on; the panel goes in whole and
    // its controls are only registered, keeping the panel's own layout.
    if (m_panel) {
        layout->addWidget(m_panel);
        AdoptPanelControls();
    }
    // The stretch takes the spare width, so the controls stay together at the start of the bar.
    layout->addStretch(1);
    // Needs the complete m_controls, since groups are found by comparing neighbours and stored as
    // indexes into the list.
    AssignGroups();
    for (const Control& control : m_controls)
        ConnectControl(control);
    if (parent)
        setParent(parent);
    // Comes last because the tool loads its options from here and must find every control by id,
    // with its radio group in place.
    OnInitDialog();
}

void CToolOptionDialogBar::InitControls() {}

// InitControls goes before the tool's load, so that list items added there exist when a stored
// index is selected; SetComboSelection ignores an index past the last item.
int CToolOptionDialogBar::OnInitDialog() {
    InitControls();
    if (m_tool)
        m_tool->OnOptionBarInit();
    return 1;
}

// Null makes MakeControl build the standard widget for the definition's kind.
QWidget* CToolOptionDialogBar::MakeOwnControl(const COptionBarControl&) {
    return nullptr;
}

QWidget* CToolOptionDialogBar::MakeControl(const COptionBarControl& definition) {
    // A widget supplied here gets nothing but the fixed width: WatchKeys and SetUpField are not
    // applied to it. ConnectControl still connects it if it is a combo or a button.
    if (QWidget* own = MakeOwnControl(definition)) {
        if (definition.width > 0)
            own->setFixedWidth(definition.width);
        return own;
    }
    const QString caption = definition.caption ? QString::fromUtf8(definition.caption) : QString();
    QWidget* widget = nullptr;
    switch (definition.kind) {
    case OptionControlKind::Label:
        widget = new QLabel(caption, this);
        break;
    case OptionControlKind::EditCombo:
    case OptionControlKind::ListCombo: {
        auto* combo = new QComboBox(this);
        if (definition.kind == OptionControlKind::EditCombo) {
            // The field takes Enter and Esc itself; the bar's filter must not see them first.
            SetUpField(*combo, definition.id);
            if (definition.width > 0)
                combo->setFixedWidth(definition.width);
            return combo;
        }
        widget = combo;
        break;
    }
    case OptionControlKind::CheckBox:
        widget = new QCheckBox(caption, this);
        break;
    case OptionControlKind::RadioButton:
        widget = new QRadioButton(caption, this);
        break;
    case OptionControlKind::PushButton: {
        auto* button = new QPushButton(caption, this);
        // An auto-default button inside a dialog would be pressed by Enter.
        button->setAutoDefault(false);
        widget = button;
        break;
    }
    }
    if (definition.width > 0)
        widget->setFixedWidth(definition.width);
    WatchKeys(widget);
    return widget;
}

namespace {

// The kind of a panel's control by its class; a plain widget counts as a label.
OptionControlKind KindOfPanelControl(QWidget* widget) {
    // Editability is read once, at adoption, so a panel has to make its combos editable before
    // CreateBar.
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->isEditable() ? OptionControlKind::EditCombo : OptionControlKind::ListCombo;
    if (qobject_cast<QCheckBox*>(widget))
        return OptionControlKind::CheckBox;
    if (qobject_cast<QRadioButton*>(widget))
        return OptionControlKind::RadioButton;
    if (qobject_cast<QPushButton*>(widget))
        return OptionControlKind::PushButton;
    return OptionControlKind::Label;
}

} // namespace

void CToolOptionDialogBar::AdoptPanelControls() {
    WatchKeys(m_panel);
    // The search covers nested widgets at any depth, and the order of the result becomes the order
    // of m_controls, which AssignGroups relies on.
    for (QWidget* widget : m_panel->findChildren<QWidget*>()) {
        bool tagged = false;
        const int id = widget->property(kPanelControlIdProperty).toInt(&tagged);
        // Widgets without a numeric id property are skipped, as are ids of 0 or less; FindEntry
        // treats 0 as no control.
        if (!tagged || id <= 0)
            continue;
        COptionBarControl definition{KindOfPanelControl(widget), id, nullptr};
        // Without the property this is false, and a radio button then joins the radio button
        // registered just before it.
        definition.groupStart = widget->property(kPanelGroupStartProperty).toBool();
        m_definitions.push_back(definition);
        m_controls.push_back({definition, widget});
        WatchKeys(widget);
        // Set up after the bar's filter, so that the field sees Enter and Esc first.
        if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->isEditable())
            SetUpField(*combo, id);
        // A button that would be the default of a dialog must not take Enter either.
        if (auto* button = qobject_cast<QPushButton*>(widget))
            button->setAutoDefault(false);
    }
}

// Enter and leaving the field commit as a focus loss does; a pick from the recent values is
// a list choice; Esc puts back the value in force.
void CToolOptionDialogBar::SetUpField(QComboBox& combo, int controlId) {
    // Commit and pick go through OnCommand and so reach OnOptionChanged; Esc goes straight to
    // RevertOption, as there is no new value to read. The callbacks hold the id and look the
    // control up again when they run.
    plat::SetUpEditCombo(combo, plat::EditCommit::Immediately,
                         {[this, controlId] { OnCommand(controlId, OPTION_NOTIFY_KILL_FOCUS); },
                          [this, controlId] {
                              if (m_tool)
                                  m_tool->RevertOption(controlId);
                          },
                          [this, controlId](int) { OnCommand(controlId, OPTION_NOTIFY_SELECT); }});
}

void CToolOptionDialogBar::CommitEdits() {
    plat::CommitPendingEdits(*this);
}

void CToolOptionDialogBar::WatchKeys(QWidget* widget) {
    widget->installEventFilter(this);
}

void CToolOptionDialogBar::ConnectControl(const Control& control) {
    const int id = control.definition.id;
    if (auto* combo = qobject_cast<QComboBox*>(control.widget)) {
        // An edit field reports its choices through SetUpField.
        if (QLineEdit* edit = combo->lineEdit())
            connect(edit, &QLineEdit::textEdited, this,
                    [this, id](const QString&) { OnCommand(id, OPTION_NOTIFY_EDIT_CHANGE); });
        else
            connect(combo, &QComboBox::activated, this,
                    [this, id](int) { OnCommand(id, OPTION_NOTIFY_SELECT); });
        return;
    }
    // clicked is not emitted by setChecked, so CheckButton does not call back into the tool.
    // Labels match neither branch and stay unconnected.
    if (auto* button = qobject_cast<QAbstractButton*>(control.widget))
        connect(button, &QAbstractButton::clicked, this,
                [this, id] { OnCommand(id, OPTION_NOTIFY_CLICKED); });
}

// A group is a run of neighbouring radio buttons, ended by another kind of control or by
// groupStart. For label, radio (start), radio, radio, check box, radio, groupFirst becomes 0, 1,
// 1, 1, 4, 5. Each run gets its own QButtonGroup, because Qt would otherwise treat radio buttons
// under one parent as a single exclusive set.
void CToolOptionDialogBar::AssignGroups() {
    QButtonGroup* group = nullptr;
    for (size_t i = 0; i < m_controls.size(); ++i) {
        Control& control = m_controls[i];
        const bool radio = control.definition.kind == OptionControlKind::RadioButton;
        const bool continues = radio && !control.definition.groupStart && i > 0 &&
                               m_controls[i - 1].definition.kind == OptionControlKind::RadioButton;
        if (!continues) {
            control.groupFirst = static_cast<int>(i);
            // Forgetting the group makes the next radio button open a new one.
            group = nullptr;
        } else {
            control.groupFirst = m_controls[i - 1].groupFirst;
            ++m_controls[control.groupFirst].groupSize;
        }
        if (!radio)
            continue;
        if (!group) {
            group = new QButtonGroup(this);
            m_radioGroups.push_back(group);
        }
        group->addButton(static_cast<QAbstractButton*>(control.widget));
    }
    // So far only the first member holds the full count; copying it lets GetNextGroupItem start
    // from any member.
    for (Control& control : m_controls)
        control.groupSize = m_controls[control.groupFirst].groupSize;
}

bool CToolOptionDialogBar::eventFilter(QObject* watched, QEvent* event) {
    // Enter and Esc would end a dialog; in the bar they do nothing, and they do not reach
    // the main window's shortcuts either.
    if (IsDialogKey(event)) {
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Catches the same keys when the bar itself has the focus or a child passes them up unhandled.
void CToolOptionDialogBar::keyPressEvent(QKeyEvent* event) {
    if (IsDialogKey(event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

int CToolOptionDialogBar::OnCommand(int controlId, int notification) {
    // These two ids count as handled before any lookup, so neither the tool nor OnDefaultCommand
    // sees them.
    if (controlId == kOptionBarOk || controlId == kOptionBarCancel)
        return 1;
    const Control* control = FindEntry(controlId);
    if (!control || !m_tool)
        return OnDefaultCommand(controlId, notification);
    const OptionControlKind kind = control->definition.kind;
    int handled = 0;
    // Leaving a field is a final edit that does not ask for the check box to follow (1, 0); typing
    // is not final but does (0, 1); a list choice or a click is both (1, 1).
    if (IsCombo(kind) && notification == OPTION_NOTIFY_KILL_FOCUS) {
        handled = m_tool->OnOptionChanged(controlId, 1, 0);
    } else if (IsCombo(kind) && notification == OPTION_NOTIFY_EDIT_CHANGE) {
        handled = m_tool->OnOptionChanged(controlId, 0, 1);
    } else if (IsCombo(kind) && notification == OPTION_NOTIFY_SELECT) {
        const int selected = GetComboSelection(controlId);
        if (selected < 0)
            return OnDefaultCommand(controlId, notification);
        // The chosen text must be in the field before the tool is told, because the option reads
        // its value back from the control.
        SetControlText(controlId, GetComboItem(controlId, selected));
        handled = m_tool->OnOptionChanged(controlId, 1, 1);
    } else if (IsOptionButton(kind) && notification == OPTION_NOTIFY_CLICKED) {
        handled = m_tool->OnOptionChanged(controlId, 1, 1);
    }
    return handled ? 1 : OnDefaultCommand(controlId, notification);
}

int CToolOptionDialogBar::OnDefaultCommand(int, int) {
    return 0;
}

const CToolOptionDialogBar::Control* CToolOptionDialogBar::FindEntry(int controlId) const {
    // Option infos use 0 for a control they do not have, so 0 must not match a control that
    // happens to carry that id.
    if (controlId == 0)
        return nullptr;
    for (const Control& control : m_controls)
        if (control.definition.id == controlId)
            return &control;
    return nullptr;
}

QWidget* CToolOptionDialogBar::FindControl(int controlId) const {
    const Control* control = FindEntry(controlId);
    return control ? control->widget : nullptr;
}

std::string CToolOptionDialogBar::GetControlText(int controlId) const {
    QWidget* widget = FindControl(controlId);
    // The casts accept null, so an unknown id falls through to the empty text.
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return plat::FromQString(combo->currentText());
    if (auto* label = qobject_cast<QLabel*>(widget))
        return plat::FromQString(label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return plat::FromQString(button->text());
    return {};
}

void CToolOptionDialogBar::SetControlText(int controlId, const std::string& text) {
    QWidget* widget = FindControl(controlId);
    const QString qtext = plat::ToQString(text);
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        if (combo->isEditable())
            plat::SetEditTextFromStart(*combo, qtext);
        else
            combo->setCurrentIndex(combo->findText(qtext));
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(qtext);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(qtext);
    }
}

int CToolOptionDialogBar::IsButtonChecked(int controlId) const {
    const Control* control = FindEntry(controlId);
    if (!control || !IsOptionButton(control->definition.kind))
        return 0;
    // The cast relies on the definition's kind alone, so a widget from MakeOwnControl for a check
    // box or radio button must be a QAbstractButton.
    return static_cast<QAbstractButton*>(control->widget)->isChecked() ? 1 : 0;
}

// An exclusive group keeps its checked button; it lets go only while not exclusive.
void CToolOptionDialogBar::CheckButton(int controlId, int checked) {
    const Control* control = FindEntry(controlId);
    if (!control || !IsOptionButton(control->definition.kind))
        return;
    auto* button = static_cast<QAbstractButton*>(control->widget);
    QButtonGroup* group = button->group();
    if (group && !checked)
        group->setExclusive(false);
    button->setChecked(checked != 0);
    // Exclusivity returns only after the button is released; the group may then have no checked
    // button until one is chosen.
    if (group && !checked)
        group->setExclusive(true);
}

int CToolOptionDialogBar::GetComboSelection(int controlId) const {
    auto* combo = qobject_cast<QComboBox*>(FindControl(controlId));
    // A missing combo and an empty selection both give -1, so callers need only test for a
    // negative index.
    return combo ? combo->currentIndex() : -1;
}

void CToolOptionDialogBar::SetComboSelection(int controlId, int index) {
    auto* combo = qobject_cast<QComboBox*>(FindControl(controlId));
    // An index of -1 clears the selection; anything else outside the list leaves the current
    // choice alone.
    if (combo && index >= -1 && index < combo->count())
        combo->setCurrentIndex(index);
}

int CToolOptionDialogBar::GetComboCount(int controlId) const {
    auto* combo = qobject_cast<QComboBox*>(FindControl(controlId));
    return combo ? combo->count() : 0;
}

std::string CToolOptionDialogBar::GetComboItem(int controlId, int index) const {
    auto* combo = qobject_cast<QComboBox*>(FindControl(controlId));
    if (!combo || index < 0 || index >= combo->count())
        return {};
    return plat::FromQString(combo->itemText(index));
}

int CToolOptionDialogBar::FindComboItem(int controlId, const std::string& text) const {
    auto* combo = qobject_cast<QComboBox*>(FindControl(controlId));
    return combo ? combo->findText(plat::ToQString(text)) : -1;
}

void CToolOptionDialogBar::InsertComboItem(int controlId, int index, const std::string& text) {
    auto* combo = qobject_cast<QComboBox*>(FindControl(controlId));
    if (!combo)
        return;
    // An index outside 0 to count appends, so -1 can be used to add at the end.
    if (index < 0 || index > combo->count())
        combo->addItem(plat::ToQString(text));
    else
        combo->insertItem(index, plat::ToQString(text));
}

void CToolOptionDialogBar::DeleteComboItem(int controlId, int index) {
    auto* combo = qobject_cast<QComboBox*>(FindControl(controlId));
    if (combo && index >= 0 && index < combo->count())
        combo->removeItem(index);
}

int CToolOptionDialogBar::GetNextGroupItem(int controlId) const {
    const Control* control = FindEntry(controlId);
    if (!control)
        return 0;
    const int index = static_cast<int>(control - m_controls.data());
    // Steps to the next member and wraps to the first. For a group of three starting at index 4,
    // index 5 gives 4 + 2 % 3 = 6, and index 6 gives 4 + 3 % 3 = 4.
    const int next = control->groupFirst + (index - control->groupFirst + 1) % control->groupSize;
    return m_controls[next].definition.id;
}
