#include "platform/EditCombo.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

#include <optional>
#include <utility>
#include <vector>

namespace plat {

namespace {

// The name of the object that watches a set-up combo; CommitPendingEdits finds it by name.
constexpr char kWatcherName[] = "plat.EditComboWatcher";

bool IsEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Watches one combo (its child): its keys and its focus loss. The line edit hands its focus
// to the combo, so both reach the combo, which passes them on to the line edit directly;
// the line edit is watched as well for keys sent to it alone.
class EditComboWatcher : public QObject {
public:
    EditComboWatcher(QComboBox& combo, EditCommit when, EditComboHandlers handlers)
        : QObject(&combo), m_combo(combo), m_when(when), m_handlers(std::move(handlers)) {
        setObjectName(QString::fromLatin1(kWatcherName));
    }

    bool CommitsImmediately() const { return m_when == EditCommit::Immediately; }
    bool HasPendingText() const {
        const QLineEdit* edit = m_combo.lineEdit();
        return edit && edit->isModified();
    }
    // The text counts as taken: a later focus loss commits only what is typed after it.
    void Commit() {
        const bool typed = HasPendingText();
        TakeText();
        if (!m_handlers.commit)
            return;
        if (!typed) {
            m_handlers.commit();
            return;
        }
        // The commit may take the field away, and this watcher with it.
        const QPointer<EditComboWatcher> alive(this);
        m_typedText = m_combo.currentText();
        m_handlers.commit();
        if (alive)
            m_typedText.reset();
    }
    // The owner, committing what the user typed, shows that same text again.
    bool IsCommittingTypedText(const QString& text) const { return m_typedText == text; }
    void Pick(int index) {
        if (index < 0)
            return;
        TakeText();
        if (m_handlers.pick) {
            m_handlers.pick(index);
            return;
        }
        m_combo.setEditText(m_combo.itemText(index));
        Commit();
    }

protected:
    // Only the events it acts on are looked at, and the combo only after: an owner that goes
    // first releases the field (ReleaseEditCombo), but Qt still sends a dying widget events.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!CommitsImmediately())
            return false;
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Enter and Esc belong to the field, not to the window's shortcuts.
            if (IsFieldKey(*static_cast<QKeyEvent*>(event))) {
                event->accept();
                return true;
            }
            return false;
        case QEvent::KeyPress:
            return OnKey(*static_cast<QKeyEvent*>(event));
        case QEvent::FocusOut:
            if (watched == &m_combo &&
                static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason &&
                HasPendingText())
                Commit();
            return false;
        default:
            return false;
        }
    }

private:
    void TakeText() {
        if (QLineEdit* edit = m_combo.lineEdit())
            edit->setModified(false);
    }

    static bool IsFieldKey(const QKeyEvent& event) {
        return IsEnter(event.key()) || event.key() == Qt::Key_Escape;
    }

    bool OnKey(QKeyEvent& event) {
        if (!IsFieldKey(event))
            return false;
        event.accept();
        if (event.isAutoRepeat())
            return true;
        if (IsEnter(event.key())) {
            Commit();
        } else if (m_handlers.revert) {
            // What was typed is given up: the value put back is not typing.
            TakeText();
            m_handlers.revert();
        }
        return true;
    }

    QComboBox& m_combo;
    EditCommit m_when;
    EditComboHandlers m_handlers;
    std::optional<QString> m_typedText; // while the typed text is being committed
};

EditComboWatcher* FindWatcher(QComboBox& combo) {
    return static_cast<EditComboWatcher*>(
        combo.findChild<QObject*>(QString::fromLatin1(kWatcherName), Qt::FindDirectChildrenOnly));
}

void CommitIfPending(QComboBox& combo) {
    EditComboWatcher* watcher = FindWatcher(combo);
    if (watcher && watcher->CommitsImmediately() && watcher->HasPendingText())
        watcher->Commit();
}

} // namespace

void SetUpEditCombo(QComboBox& combo, EditCommit when, EditComboHandlers handlers) {
    combo.setEditable(true);
    combo.setInsertPolicy(QComboBox::NoInsert);
    // Without a completer the field holds exactly what is typed.
    combo.setCompleter(nullptr);
    auto* watcher = new EditComboWatcher(combo, when, std::move(handlers));
    combo.installEventFilter(watcher);
    combo.lineEdit()->installEventFilter(watcher);
    // When the field is left, Qt's combo makes the list entry that equals the text (in any
    // case) current, puts that entry's text in and reports it as picked from the list. Leaving
    // a field is no choice: what was typed is committed as typed, and a field passed through
    // changes nothing.
    QObject::disconnect(combo.lineEdit(), &QLineEdit::editingFinished, &combo, nullptr);
    QObject::connect(&combo, &QComboBox::activated, watcher,
                     [watcher](int index) { watcher->Pick(index); });
}

void ReleaseEditCombo(QComboBox& combo) {
    delete FindWatcher(combo);
}

// A commit may take other fields away (a tool's bar, for one): each is looked at only while
// it still exists.
void SetEditTextFromStart(QComboBox& combo, const QString& text) {
    // A field the user is typing in, or has just confirmed the typed text in, keeps the
    // cursor at the end, where typing goes on. Any other text is the program's: a value it
    // puts back (Esc, a refused text) included.
    QLineEdit* edit = combo.lineEdit();
    const EditComboWatcher* watcher = FindWatcher(combo);
    const bool typing = edit && (combo.hasFocus() || edit->hasFocus()) &&
                        (edit->isModified() || (watcher && watcher->IsCommittingTypedText(text)));
    combo.setEditText(text);
    if (edit && !typing)
        edit->setCursorPosition(0);
}

void CommitPendingEdits(QWidget& root) {
    std::vector<QPointer<QComboBox>> combos;
    if (auto* combo = qobject_cast<QComboBox*>(&root))
        combos.emplace_back(combo);
    for (QComboBox* combo : root.findChildren<QComboBox*>())
        combos.emplace_back(combo);
    for (const QPointer<QComboBox>& combo : combos)
        if (combo)
            CommitIfPending(*combo);
}

void CommitPendingEdits() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    const std::vector<QPointer<QWidget>> kept(windows.begin(), windows.end());
    for (const QPointer<QWidget>& window : kept)
        if (window)
            CommitPendingEdits(*window);
}

} // namespace plat
