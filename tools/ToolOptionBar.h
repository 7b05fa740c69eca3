#pragma once
// The option bar of a tool: a small strip of controls (value fields, check boxes, radio
// groups, lists) that the main window docks beside the drawing while the tool is current.
// Each control keeps the numeric id of its bar template, and the tool's option infos reach
// the controls only by those ids (ToolOption.h). The bar never closes itself: Enter and Esc
// inside it do nothing, but in an edit field Enter commits the text and Esc puts back the
// value in force.
//
// Control texts are the program's CP932 text; they become Qt text only inside the controls.

#include <QPointer>
#include <QWidget>

#include <span>
#include <string>
#include <vector>

class CToolOptionOwner;
class QButtonGroup;
class QComboBox;

// Notification codes of a control, as the bar routes them (OnCommand).
inline constexpr int OPTION_NOTIFY_CLICKED = 0;     // a check box or button was clicked
inline constexpr int OPTION_NOTIFY_KILL_FOCUS = 4;  // the edit field lost the focus
inline constexpr int OPTION_NOTIFY_EDIT_CHANGE = 5; // the user changed the edit text
inline constexpr int OPTION_NOTIFY_SELECT = 9;      // an item of the list was chosen

// The dynamic properties by which an adopted panel marks its controls.
inline constexpr char kPanelControlIdProperty[] = "controlId";
inline constexpr char kPanelGroupStartProperty[] = "groupStart";

// The commands that Enter and Esc would give in a dialog; the bar swallows both.
inline constexpr int kOptionBarOk = 1;
inline constexpr int kOptionBarCancel = 2;

enum class OptionControlKind {
    Label,       // static text
    EditCombo,   // combo box with an edit field (a value or a text, with its recent values)
    ListCombo,   // drop-down list (the value is the chosen index)
    CheckBox,    // two states
    RadioButton, // one button of a radio group
    PushButton,  // a command button; the bar itself does nothing with it
};

// One control of a bar template. A radio group is a run of radio buttons that starts at one
// marked groupStart and ends before the next so marked or at the first control of another
// kind.
struct COptionBarControl {
    OptionControlKind kind;
    int id;              // the control id; 0 for a label nobody looks up
    const char* caption; // UTF-8; null for none
    bool groupStart = false;
    int width = 0; // pixels; 0 = the control's own width
};

struct COptionBarTemplate {
    int id;
    std::span<const COptionBarControl> controls;
};

// The templates of the program's option bars (ToolOptionBarTemplates.cpp); adding a bar is
// adding a row there.
std::span<const COptionBarTemplate> OptionBarTemplates();
// The template with the id, or null.
const COptionBarTemplate* FindOptionBarTemplate(int templateId);

class CToolOptionDialogBar : public QWidget {
public:
    // The bar of the tool (not owned) on a template of OptionBarTemplates; without such a
    // template the bar has no controls. The controls are made by CreateBar.
    CToolOptionDialogBar(CToolOptionOwner* tool, int templateId);
    // The same on an explicit list of controls.
    CToolOptionDialogBar(CToolOptionOwner* tool, int templateId,
                         std::span<const COptionBarControl> controls);
    // A bar around a panel built elsewhere (a plug-in's): the bar owns the panel from now on.
    // CreateBar takes as the bar's controls the panel's descendants that carry the dynamic
    // property kPanelControlIdProperty (an int id above 0), in creation order; a radio button
    // with kPanelGroupStartProperty set begins a new group.
    CToolOptionDialogBar(CToolOptionOwner* tool, int templateId, QWidget* panel);
    ~CToolOptionDialogBar() override;

    // Makes the controls as children of the bar, puts the bar into parent (null: a window of
    // its own, not shown), then OnInitDialog. Once only; later calls do nothing.
    virtual void CreateBar(QWidget* parent);
    // Called by OnInitDialog before the tool loads its options; a subclass fills its own
    // controls there (a style list, for example). Nothing here.
    virtual void InitControls();
    // InitControls, then the tool's OnOptionBarInit; 1.
    virtual int OnInitDialog();
    bool IsCreated() const { return m_created; }
    // Commits every edit field whose text the user changed since it was last committed, as
    // if it had lost the focus: before the tool lets the bar go or saves its options.
    void CommitEdits();

    // Routes a notification of a control to the tool: edit combos report focus loss
    // (commit), edit changes (check only) and list choices (commit and check); check boxes
    // and radio buttons report clicks. kOptionBarOk and kOptionBarCancel do nothing. 1 when
    // handled, else OnDefaultCommand.
    virtual int OnCommand(int controlId, int notification);
    // What the bar does with a notification nobody handled: nothing, 0.
    virtual int OnDefaultCommand(int controlId, int notification);

    // Cuts the bar from its tool: later notifications go nowhere. The tool calls it before
    // it lets the bar go.
    void DetachTool() { m_tool = nullptr; }
    CToolOptionOwner* GetTool() const { return m_tool; }
    int GetTemplateId() const { return m_templateId; }

    // --- Controls by id (nothing happens, and reads give empty answers, for an id the bar
    // does not have or a control of the wrong kind) ---------------------------------------

    QWidget* FindControl(int controlId) const;
    // The edit text of a combo, the caption of any other control.
    std::string GetControlText(int controlId) const;
    void SetControlText(int controlId, const std::string& text);
    // 1 when a check box or radio button is checked.
    int IsButtonChecked(int controlId) const;
    void CheckButton(int controlId, int checked);
    // Combo lists: the chosen index (-1 for none), the items, exact search (-1 when absent),
    // insertion (index -1 appends) and removal.
    int GetComboSelection(int controlId) const;
    void SetComboSelection(int controlId, int index);
    int GetComboCount(int controlId) const;
    std::string GetComboItem(int controlId, int index) const;
    int FindComboItem(int controlId, const std::string& text) const;
    void InsertComboItem(int controlId, int index, const std::string& text);
    void DeleteComboItem(int controlId, int index);
    // The next control of the control's group, after the last the first again; a control in
    // no radio group is its own group. 0 for an id the bar does not have.
    int GetNextGroupItem(int controlId) const;

protected:
    // A control the bar makes itself in place of the template's kind (a style list, for
    // example); null here, so the template's kind is made.
    virtual QWidget* MakeOwnControl(const COptionBarControl& definition);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Control {
        COptionBarControl definition;
        QWidget* widget = nullptr; // a child of the bar
        int groupFirst = 0;        // index of the first control of its group
        int groupSize = 1;
    };
    QWidget* MakeControl(const COptionBarControl& definition);
    void ConnectControl(const Control& control);
    void AssignGroups();
    const Control* FindEntry(int controlId) const;
    void WatchKeys(QWidget* widget);
    void SetUpField(QComboBox& combo, int controlId);
    // The tagged controls of the adopted panel, as if a template had listed them.
    void AdoptPanelControls();

    CToolOptionOwner* m_tool; // not owned
    int m_templateId;
    std::vector<COptionBarControl> m_definitions;
    std::vector<Control> m_controls;
    std::vector<QButtonGroup*> m_radioGroups; // children of the bar
    QPointer<QWidget> m_panel;                // adopted; a child of the bar
    bool m_created = false;
};

// Where the option bars go: the main window docks the current tool's bar. Without a site
// (tests, a program without a main window) bars are not shown.
class CToolOptionBarSite {
public:
    virtual ~CToolOptionBarSite() = default;
    // The widget option bars are created in, until ShowOptionBar docks them.
    virtual QWidget* GetOptionBarParent() = 0;
    // Docks and shows the bar (not owned: the tool keeps it); null removes the bar shown.
    virtual void ShowOptionBar(CToolOptionDialogBar* bar) = 0;
};

// Installs the site (not owned; null removes it).
void SetToolOptionBarSite(CToolOptionBarSite* site);
CToolOptionBarSite* GetToolOptionBarSite();
