#pragma once
// The tool-bar dialog "ツールバー": one checkable line per tool bar of the main window. The
// caller adds the entries before showing it and reads the visible flags after OK.

#include <QDialog>
#include <QString>

#include <vector>

class QListWidget;

class CToolBarDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kListId = 1085;

    explicit CToolBarDialog(QWidget* parent = nullptr);

    // Appends an entry; only before the dialog is shown.
    void AddEntry(const QString& name, int visible);
    // The entry's visible flag; 0 for an index outside the entries.
    int GetVisible(int index) const;
    QListWidget* GetList() const { return m_list; }

    // Takes each line's check state as its entry's visible flag.
    void accept() override;

private:
    struct Entry {
        QString name;
        int visible;
    };
    std::vector<Entry> m_entries;
    QListWidget* m_list;
};
