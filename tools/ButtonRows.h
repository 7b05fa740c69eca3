#pragma once
// A strip of command buttons that wraps into as many rows as its width needs, so that every
// button stays visible in a narrow pane or bar (a tool bar would hide the ones that do not
// fit behind its overflow arrow). Each button shows one action: its picture, or its text when
// it has none, and its tool tip; the actions belong to the strip and are its actions().
// A field (a combo box, say) may stand among the buttons and wraps with them.
// The strip answers its height for a width; a layout that asks (a box layout) gives it that.

#include <QWidget>

#include <vector>

class QAction;
class QIcon;
class QToolButton;

class CButtonRows : public QWidget {
    Q_OBJECT

public:
    explicit CButtonRows(QWidget* parent = nullptr);

    // A new button at the end, for a new action of the strip with the text and picture.
    QAction* AddButton(const QString& text, const QIcon& picture = {});
    // A field at the end, which becomes a child of the strip; it has no action of the strip.
    void AddField(QWidget* field);
    // A gap at the end that starts a new group of buttons.
    void AddSeparator();
    // The button that shows the action, or null.
    QToolButton* ButtonFor(const QAction* action) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Places the buttons in rows within the width; the height used. Moves them only when
    // place is set.
    int LayOut(int width, bool place) const;

    std::vector<QWidget*> m_items; // buttons and fields; null: a separator
};
