#pragma once
// Small modal dialogs on the drawing structure: the page name, the sheet name, a layer's name
// and flags, and the layer before which a layer is moved or copied. They only carry values
// in and out; the document's commands check the result and apply it with undo. A name
// dialog may be given a check that keeps it open while the name typed is refused.
//
// Names are the drawing's CP932 bytes.

#include <QDialog>

#include <functional>
#include <string>
#include <utility>

class CCadLayer;
class CCadPage;
class QCheckBox;
class QComboBox;
class QLineEdit;

// A dialog with one name field.
class CStructureNameDialog : public QDialog {
public:
    // Answers whether the name may be taken; it tells the user why not itself.
    using NameCheck = std::function<bool(const std::string& name)>;

    void SetName(const std::string& name);
    std::string GetName() const;
    QLineEdit* GetNameEdit() const { return m_name; }
    // OK closes the dialog only when the check takes the name; otherwise the dialog stays
    // open with the name as typed.
    void SetNameCheck(NameCheck check) { m_check = std::move(check); }

    void accept() override;

protected:
    CStructureNameDialog(const QString& caption, const QString& label, QWidget* parent);

private:
    QLineEdit* m_name;
    NameCheck m_check;
};

// "ページ設定": the page name, empty after construction.
class CCadPageDialog : public CStructureNameDialog {
public:
    explicit CCadPageDialog(QWidget* parent = nullptr);
};

// "シート設定": the sheet name, empty after construction.
class CSheetSetupDialog : public CStructureNameDialog {
public:
    explicit CSheetSetupDialog(QWidget* parent = nullptr);
};

// "レイヤー設定": a layer's name and its show, print and select flags.
class CLayerSetupDialog : public QDialog {
public:
    // The layer's name and flags.
    explicit CLayerSetupDialog(const CCadLayer& layer, QWidget* parent = nullptr);
    // A new layer: the name, and all three flags on.
    explicit CLayerSetupDialog(const std::string& name, QWidget* parent = nullptr);

    std::string GetName() const;
    // flag with its show, print and select bits set from the boxes; other bits kept.
    int ComposeFlag(int flag) const;
    // The layer takes the edited name and ComposeFlag of its flag.
    void ApplyTo(CCadLayer& layer) const;

    QLineEdit* GetNameEdit() const { return m_name; }
    QCheckBox* GetShowBox() const { return m_show; }
    QCheckBox* GetPrintBox() const { return m_print; }
    QCheckBox* GetSelectBox() const { return m_select; }

private:
    CLayerSetupDialog(const std::string& name, int flag, QWidget* parent);

    QLineEdit* m_name;
    QCheckBox* m_show;
    QCheckBox* m_print;
    QCheckBox* m_select;
};

// "レイヤー移動・コピー": the layer of the page before which to insert.
class CLayerMoveDialog : public QDialog {
public:
    // Lists the page's layers, its current layer chosen. The page must outlive the dialog.
    explicit CLayerMoveDialog(CCadPage& page, QWidget* parent = nullptr);

    // The layer chosen when OK was pressed; null before or when the list is empty.
    CCadLayer* GetLayer() const { return m_chosen; }
    QComboBox* GetLayerCombo() const { return m_layers; }

    void accept() override;

private:
    QComboBox* m_layers;
    CCadLayer* m_chosen = nullptr;
};

// Adds an entry per layer of the page, first to last: the layer's name, with the layer as
// item data. The page's current layer is selected.
void FillLayerComboBox(const CCadPage& page, QComboBox& combo);
// The layer an entry of such a combo box stands for; null for an index out of range.
CCadLayer* LayerOfEntry(const QComboBox& combo, int index);
