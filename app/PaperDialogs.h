#pragma once
// The paper dialog ("用紙設定") and the scale dialog ("縮尺設定"): each chooses from the
// predefined lists of the paper information manager or takes free values, and answers its
// choice after OK. Neither changes the document; the commands apply the result.

#include "core/PaperInfo.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QRadioButton;

// Control ids.
inline constexpr int IDC_PAPER_LIST = 1015;
inline constexpr int IDC_PAPER_PORTRAIT = 1017;
inline constexpr int IDC_PAPER_LANDSCAPE = 1018;
inline constexpr int IDC_PAPER_WIDTH = 1135;
inline constexpr int IDC_PAPER_HEIGHT = 1078;
inline constexpr int IDC_SCALE_FREE = 1131;
inline constexpr int IDC_SCALE_VALUE = 1019;
inline constexpr int IDC_SCALE_LIST = 1020;

class CPaperSetupDialog : public QDialog {
public:
    // direction: 0 portrait, 1 landscape.
    CPaperSetupDialog(QWidget* parent, const CPaperSizeInfo& paper, int direction);

    // After OK: the chosen predefined size, or a size named "(WxH)" of the typed sides.
    const CPaperSizeInfo& GetPaperSize() const { return m_paper; }
    int GetDirection() const { return m_direction; }

    QListWidget* GetList() const { return m_list; }
    QLineEdit* GetWidthEdit() const { return m_width; }
    QLineEdit* GetHeightEdit() const { return m_height; }
    QRadioButton* GetLandscapeButton() const { return m_landscape; }

    // Both sides must lie within the paper range; a side outside is refused and the dialog
    // stays open.
    void accept() override;

private:
    void OnListChanged();
    void OnSideEdited();

    CPaperSizeInfo m_paper;
    int m_direction;
    QListWidget* m_list;
    QRadioButton* m_portrait;
    QRadioButton* m_landscape;
    QLineEdit* m_width;
    QLineEdit* m_height;
};

class CPaperScaleDialog : public QDialog {
public:
    // freeValue: whether the "任意" box starts ticked.
    CPaperScaleDialog(QWidget* parent, const CPaperScaleInfo& scale, bool freeValue);

    const CPaperScaleInfo& GetScale() const { return m_scale; }
    bool IsFreeValue() const;

    QCheckBox* GetFreeBox() const { return m_free; }
    QLineEdit* GetValueEdit() const { return m_value; }
    QListWidget* GetList() const { return m_list; }

    // The value must be a number; otherwise the dialog says so and stays open.
    void accept() override;

private:
    void OnFreeClicked();
    void OnListChanged();
    void OnValueEdited();

    CPaperScaleInfo m_scale;
    QCheckBox* m_free;
    QLineEdit* m_value;
    QListWidget* m_list;
};

// The paper dialog over the active window on paper and direction, which take the choice on
// OK; false for Cancel. The program's paper-setup prompt for imports.
bool RunPaperSetupPrompt(CPaperSizeInfo& paper, int& direction);
