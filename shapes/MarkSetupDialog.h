#pragma once
// The mark setup dialog: the kind of point mark (a combo of the mark registry's samples) and
// its size in mm. It edits a copy: the caller takes the new style from GetMarkStyle after OK.

#include "core/CadObject.h"
#include "shapes/MarkStyle.h"

#include <QDialog>

class CShapeStyleCombo;
class QLineEdit;

// Control ids.
inline constexpr int IDC_MARK_KIND = 1136;
inline constexpr int IDC_MARK_SIZE = 1006;
// The sizes the size field accepts, mm.
inline constexpr double kMarkSizeMin = 0.01;
inline constexpr double kMarkSizeMax = 1000;

class CMarkSetupDialog : public QDialog {
    Q_OBJECT
public:
    // Shows the style's kind and size; without a style a dot of the option "MarkRadius".
    CMarkSetupDialog(QWidget* parent, CMarkStyle* style);

    // A new style (unreferenced) of the chosen kind and size.
    CMarkStyle* GetMarkStyle() const;
    int GetKind() const { return m_kind; }
    double GetSize() const { return m_size; }

    // Takes the size when it is a number from kMarkSizeMin to kMarkSizeMax; otherwise says so
    // and stays open.
    void accept() override;

private:
    // The dot's size is the option's, so its size field is disabled.
    void OnKindChosen(int controlId, int code);

    CObjectPtr<CMarkStyle> m_style;
    int m_kind = kMarkDot;
    double m_size;
    CShapeStyleCombo* m_combo;
    QLineEdit* m_sizeEdit;
};
