#pragma once
// The parts name dialog ("パーツ設定"): one field with the part's name.

#include <QDialog>

#include <string>

class CCadDocument;
class CCadParts;
class QLineEdit;

// Control id.
inline constexpr int IDC_PARTS_NAME = 1116;

class CPartsAddDialog : public QDialog {
public:
    // name is CP932.
    CPartsAddDialog(QWidget* parent, const std::string& name);

    // CP932.
    std::string GetName() const;
    QLineEdit* GetNameEdit() const { return m_name; }

private:
    QLineEdit* m_name;
};

// The program's parts name editor: the dialog over the active window on name, which takes
// the text on OK. Answers kPartsDialogOk on OK, else 0.
int RunPartsNameEditor(CCadDocument* document, const CCadParts& part, std::string& name);
