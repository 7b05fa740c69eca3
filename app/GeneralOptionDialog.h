#pragma once
// "設定": the general program options (join distance, move display count, undo count, wheel
// mode, beep on a failed pick, and the division length of circles and arcs). The caller
// fills the dialog, shows it and reads the values back after OK.

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class COptionManager;

struct GeneralOptions {
    double touchRadius = 0.1;
    int maxMove = 100;
    int maxUndo = 32;
    int wheelMode = 0;
    int selectErrorBeep = 1;
    double polyLength = 1;
    int polyLengthFlag = 0;

    static GeneralOptions From(const COptionManager& options);
    void StoreInto(COptionManager& options) const;
};

class CGeneralOptionDialog : public QDialog {
public:
    explicit CGeneralOptionDialog(const GeneralOptions& values, QWidget* parent = nullptr);

    // The values as they were when OK was pressed (as given before that).
    const GeneralOptions& GetValues() const { return m_values; }

    // Reads the fields in order; the first that is not a number within its range is
    // refused with a message and gets the focus, and the dialog stays open.
    void accept() override;

    QLineEdit* GetTouchRadiusEdit() const { return m_touchRadius; }
    QLineEdit* GetMaxMoveEdit() const { return m_maxMove; }
    QLineEdit* GetMaxUndoEdit() const { return m_maxUndo; }
    QLineEdit* GetPolyLengthEdit() const { return m_polyLength; }
    QCheckBox* GetPolyLengthBox() const { return m_polyLengthFlag; }

private:
    GeneralOptions m_values;
    QLineEdit* m_touchRadius;
    QLineEdit* m_maxMove;
    QLineEdit* m_maxUndo;
    QButtonGroup* m_wheelMode;
    QCheckBox* m_selectErrorBeep;
    QLineEdit* m_polyLength;
    QCheckBox* m_polyLengthFlag;
};
