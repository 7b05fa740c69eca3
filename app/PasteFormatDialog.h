#pragma once
// Paste special: the user chooses in which of the clipboard's formats to paste, the
// program's own shapes or a bitmap.

#include <QDialog>

#include <vector>

class QLabel;
class QListWidget;
class QMimeData;

enum class PasteFormat { Native, Bitmap };

// The formats of data that a paste can read, the program's own first; empty for null.
std::vector<PasteFormat> PasteFormatsOf(const QMimeData* data);

class CPasteFormatDialog : public QDialog {
    Q_OBJECT

public:
    // Lists the formats; the first one is chosen.
    CPasteFormatDialog(const std::vector<PasteFormat>& formats, QWidget* parent = nullptr);

    // The chosen format; the first when nothing is selected.
    PasteFormat GetChoice() const;
    QListWidget* GetList() const { return m_list; }

private:
    void ShowDescription();

    std::vector<PasteFormat> m_formats;
    QListWidget* m_list;
    QLabel* m_description;
};
