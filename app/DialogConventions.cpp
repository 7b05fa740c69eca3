#include "app/DialogConventions.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

#include <algorithm>
#include <tuple>

namespace {

// The program's dialogs, a plug-in's included, derive from QDialog itself; Qt's own dialogs
// from a dialog class of Qt's, whose name, as every name of Qt's classes, begins with a Q.
bool IsProgramDialog(const QObject& object) {
    if (!object.isWidgetType() || !static_cast<const QWidget&>(object).isWindow())
        return false;
    for (const QMetaObject* meta = object.metaObject(); meta; meta = meta->superClass()) {
        if (meta->className()[0] == 'Q')
            return meta == &QDialog::staticMetaObject;
    }
    return false;
}

bool IsInProgramDialog(const QWidget& widget) {
    const QWidget* window = widget.window();
    return window && IsProgramDialog(*window);
}

// A layout item and where the layout shows it.
struct PlacedItem {
    int row;
    int column;
    int index;
    QLayoutItem* item;
};

// The items of the layout top to bottom, left to right. A grid or form layout keeps its items
// in the order they were added, wherever it shows them.
std::vector<QLayoutItem*> ItemsInReadingOrder(QLayout& layout) {
    auto* grid = qobject_cast<QGridLayout*>(&layout);
    auto* form = qobject_cast<QFormLayout*>(&layout);
    std::vector<PlacedItem> placed;
    for (int index = 0; index < layout.count(); ++index) {
        PlacedItem item{0, 0, index, layout.itemAt(index)};
        if (grid) {
            int rowSpan = 0;
            int columnSpan = 0;
            grid->getItemPosition(index, &item.row, &item.column, &rowSpan, &columnSpan);
        } else if (form) {
            QFormLayout::ItemRole role = QFormLayout::LabelRole;
            form->getItemPosition(index, &item.row, &role);
            item.column = int(role);
        }
        placed.push_back(item);
    }
    std::sort(placed.begin(), placed.end(), [](const PlacedItem& a, const PlacedItem& b) {
        return std::tie(a.row, a.column, a.index) < std::tie(b.row, b.column, b.index);
    });
    std::vector<QLayoutItem*> items;
    for (const PlacedItem& item : placed)
        items.push_back(item.item);
    const auto* box = qobject_cast<QBoxLayout*>(&layout);
    if (box && (box->direction() == QBoxLayout::RightToLeft ||
                box->direction() == QBoxLayout::BottomToTop))
        std::reverse(items.begin(), items.end());
    return items;
}

void CollectFields(QWidget& widget, std::vector<QWidget*>& fields);

void CollectFields(QLayout& layout, std::vector<QWidget*>& fields) {
    for (QLayoutItem* item : ItemsInReadingOrder(layout)) {
        if (QWidget* widget = item->widget())
            CollectFields(*widget, fields);
        else if (QLayout* inner = item->layout())
            CollectFields(*inner, fields);
    }
}

// The widget when Tab reaches it, then the fields its layout holds (a tab widget's: those of
// its pages).
void CollectFields(QWidget& widget, std::vector<QWidget*>& fields) {
    if (widget.isWindow())
        return;
    if (widget.focusPolicy() & Qt::TabFocus)
        fields.push_back(&widget);
    if (auto* tabs = qobject_cast<QTabWidget*>(&widget)) {
        for (int index = 0; index < tabs->count(); ++index)
            if (QWidget* page = tabs->widget(index))
                CollectFields(*page, fields);
    } else if (QLayout* layout = widget.layout()) {
        CollectFields(*layout, fields);
    }
}

// Whether the widget holds a value the user types or chooses: a text, a number, a choice, a
// tick. A tab bar leads to fields and a push button acts; neither is a field.
bool IsValueField(const QWidget& widget) {
    if (qobject_cast<const QTabWidget*>(&widget) || qobject_cast<const QTabBar*>(&widget))
        return false;
    const auto* button = qobject_cast<const QAbstractButton*>(&widget);
    return !button || button->isCheckable();
}

// Where the focus starts when the dialog opens: the first field of its layout that can take
// it (a tabbed dialog's: the first of the page it opens on, its first); Qt's own pick when
// there is none.
QWidget* FirstFocus(QDialog& dialog, const std::vector<QWidget*>& fields) {
    for (QWidget* field : fields)
        if (IsValueField(*field) && field->isEnabled() && field->isVisibleTo(&dialog))
            return field;
    if (QWidget* chosen = dialog.focusWidget())
        return chosen;
    for (QWidget* widget = dialog.nextInFocusChain(); widget && widget != &dialog;
         widget = widget->nextInFocusChain()) {
        const QWidget* proxy = widget->focusProxy();
        const QWidget& taker = proxy ? *proxy : *widget;
        if (!widget->isWindow() && (taker.focusPolicy() & Qt::TabFocus) && taker.isEnabled() &&
            widget->isVisibleTo(&dialog) && !(proxy && proxy->isAncestorOf(widget)))
            return widget;
    }
    return nullptr;
}

void SelectValue(QWidget& field) {
    if (auto* edit = qobject_cast<QLineEdit*>(&field))
        edit->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(&field); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(&field))
        spin->selectAll();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(&field); plain && !plain->isReadOnly())
        plain->selectAll();
    else if (auto* rich = qobject_cast<QTextEdit*>(&field); rich && !rich->isReadOnly())
        rich->selectAll();
}

void PrepareDialog(QDialog& dialog) {
    const std::vector<QWidget*> fields = CDialogConventions::FieldsInLayoutOrder(dialog);
    for (size_t index = 1; index < fields.size(); ++index)
        QWidget::setTabOrder(fields[index - 1], fields[index]);
    for (QPlainTextEdit* box : dialog.findChildren<QPlainTextEdit*>())
        box->setTabChangesFocus(true);
    for (QTextEdit* box : dialog.findChildren<QTextEdit*>())
        box->setTabChangesFocus(true);
    if (QWidget* first = FirstFocus(dialog, fields)) {
        // Shown but not yet active: the dialog keeps the field as the one to focus when it
        // becomes active, instead of the first widget it made.
        first->setFocus(Qt::OtherFocusReason);
        SelectValue(*first);
    }
}

bool IsCtrlTab(const QKeyEvent& event) {
    return event.key() == Qt::Key_Tab && event.modifiers() == Qt::ControlModifier;
}

// Ctrl+Tab in a text box of several lines that can be edited types a tab; true when it did.
bool TypeTab(QObject& watched, QEvent& event) {
    auto* plain = qobject_cast<QPlainTextEdit*>(&watched);
    auto* rich = qobject_cast<QTextEdit*>(&watched);
    if ((!plain && !rich) || !IsCtrlTab(static_cast<QKeyEvent&>(event)) ||
        !IsInProgramDialog(static_cast<QWidget&>(watched)) ||
        (plain ? plain->isReadOnly() : rich->isReadOnly()))
        return false;
    if (event.type() == QEvent::KeyPress) {
        if (plain)
            plain->insertPlainText(QStringLiteral("\t"));
        else
            rich->insertPlainText(QStringLiteral("\t"));
    }
    event.accept();
    return true;
}

} // namespace

CDialogConventions::CDialogConventions() {
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

CDialogConventions::~CDialogConventions() {
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

std::vector<QWidget*> CDialogConventions::FieldsInLayoutOrder(QDialog& dialog) {
    std::vector<QWidget*> fields;
    if (QLayout* layout = dialog.layout())
        CollectFields(*layout, fields);
    return fields;
}

bool CDialogConventions::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
        if (IsProgramDialog(*watched))
            PrepareDialog(static_cast<QDialog&>(*watched));
        return false;
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
        return TypeTab(*watched, *event);
    default:
        return false;
    }
}
