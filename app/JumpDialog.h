#pragma once
// The coordinate dialog "座標入力": a point typed as rectangular (x, y) or polar (distance,
// angle in degrees) values, and the reference it is measured from (the grid origin, the last
// confirmed point, or the point the tool passed). The typed values stay for the next use
// during the run; so does the reference of a use without offset, through the tools' shared
// coordinate reference (CCadTool::GetCoordinateReference).

#include "tools/CadTool.h"

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QRadioButton;

class CJumpDialog : public QDialog {
    Q_OBJECT
public:
    // With offset allowed the dialog starts on the offset from the given point; without, on
    // the remembered reference, and the offset cannot be chosen.
    CJumpDialog(QWidget* parent, bool offsetAllowed);

    // The values and reference of the last OK (the program's start values before one).
    CCoordinateInput GetInput() const;

    // Takes the typed values when each is a finite number; otherwise says so, puts the focus
    // on the field and stays open with nothing taken.
    void accept() override;

private:
    QGroupBox* CreateCoordinateGroup();
    QGroupBox* CreateReferenceGroup();
    // After a change of a radio button: the edits of the chosen form enabled, the others
    // disabled; the reference of a use without offset remembered.
    void Refresh();
    CCoordinateInput::Form ChosenForm() const;
    CCoordinateInput::Reference ChosenReference() const;

    bool m_offsetAllowed;
    QButtonGroup* m_form;
    QButtonGroup* m_reference;
    // Children of the dialog.
    QLineEdit* m_x = nullptr;
    QLineEdit* m_y = nullptr;
    QLineEdit* m_angle = nullptr;
    QLineEdit* m_distance = nullptr;
    QRadioButton* m_offset = nullptr;
};
