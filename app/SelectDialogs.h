#pragma once
// The dialogs of the selection tool's editing commands: the angle, move, scale and
// move-to-layer dialogs, and the host through which the tool opens them on the main window.

#include "tools/SelectToolCommands.h"

#include <QDialog>

class CCadPage;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;

// "角度入力": the angle in degrees by which the selection turns.
class CRotateAnyDialog : public QDialog {
public:
    CRotateAnyDialog(double degrees, QWidget* parent = nullptr);
    double GetAngle() const;
    QLineEdit* GetAngleEdit() const { return m_angle; }
    // Refuses an angle that is not a number with a message and stays open.
    void accept() override;

private:
    QLineEdit* m_angle;
};

// "移動": the offset in drawing units and the copy flag.
class CSelectMoveDialog : public QDialog {
public:
    CSelectMoveDialog(const CSelectMoveValues& values, QWidget* parent = nullptr);
    CSelectMoveValues GetValues() const;
    QLineEdit* GetXEdit() const { return m_x; }
    QLineEdit* GetYEdit() const { return m_y; }
    // Refuses an offset that is not a number with a message and stays open.
    void accept() override;

private:
    QLineEdit* m_x;
    QLineEdit* m_y;
    QCheckBox* m_copy;
};

// "拡大・縮小": by ratio (percent) or by a target size; the controls that do not apply to the
// chosen mode are disabled.
class CSelectMagnifyDialog : public QDialog {
public:
    CSelectMagnifyDialog(const CSelectScaleValues& values, QWidget* parent = nullptr);
    CSelectScaleValues GetValues() const;
    // Enables the controls for the values the dialog shows.
    void UpdateEnabling();
    // Refuses an enabled field that is not a number with a message and stays open.
    void accept() override;

    QButtonGroup* GetScaleByGroup() const { return m_scaleBy; }
    QButtonGroup* GetGivenSizeGroup() const { return m_givenSize; }
    QCheckBox* GetSameRatioBox() const { return m_sameRatio; }
    QLineEdit* GetHorzEdit() const { return m_horz; }
    QLineEdit* GetVertEdit() const { return m_vert; }
    QLineEdit* GetWidthEdit() const { return m_width; }
    QLineEdit* GetHeightEdit() const { return m_height; }

private:
    QButtonGroup* m_scaleBy;
    QButtonGroup* m_givenSize;
    QCheckBox* m_sameRatio;
    QLineEdit* m_horz;
    QLineEdit* m_vert;
    QLineEdit* m_width;
    QLineEdit* m_height;
};

// "レイヤー移動": a layer of the page (the current one chosen first) and the copy flag (off).
class CSelectMoveLayerDialog : public QDialog {
public:
    // The page must outlive the dialog.
    explicit CSelectMoveLayerDialog(CCadPage& page, QWidget* parent = nullptr);
    CCadLayer* GetLayer() const;
    bool IsCopy() const;
    QComboBox* GetLayerCombo() const { return m_layers; }

private:
    QComboBox* m_layers;
    QCheckBox* m_copy;
};

// The dialogs on the main window. Installs itself as the commands' host while it lives; a
// child of parent, which owns it.
class CAppSelectCommandHost : public QObject, public CSelectCommandHost {
public:
    explicit CAppSelectCommandHost(QWidget& parent);
    ~CAppSelectCommandHost() override;

    bool RunAngleDialog(double& degrees) override;
    bool RunMoveDialog(CSelectMoveValues& values) override;
    bool RunScaleDialog(CSelectScaleValues& values) override;
    bool RunMoveLayerDialog(CCadDocument* document, CObjectPtr<CCadLayer>& layer,
                            bool& copy) override;
    void ShowMessage(const QString& text) override;

private:
    QWidget& m_parent;
};
