#pragma once
// Answering the modal dialogs of the running program from a test: WhenShown acts on the
// next dialog of a type once it is the modal window (another dialog is cancelled),
// DialogSequence acts on each dialog that comes up in turn (also a dialog that one before it
// leads to), and RefusalCounter counts the refusals of number fields instead of showing their
// message.

#include "shapes/NumberField.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>

#include <functional>
#include <vector>

template <class D>
void WhenShown(std::function<void(D&)> act) {
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (auto* wanted = dynamic_cast<D*>(dialog))
            act(*wanted);
        else if (dialog)
            dialog->reject();
    });
}

// Runs one action on each modal dialog that comes up while it lives, in turn, and keeps the
// dialogs' titles; a dialog past the last action is rejected. An action ends its dialog.
class DialogSequence {
public:
    using Action = std::function<void(QDialog&)>;
    explicit DialogSequence(std::vector<Action> actions) : m_actions(std::move(actions)) {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { ActOnShownDialog(); });
        m_timer.start();
    }
    const QStringList& Titles() const { return m_titles; }

private:
    void ActOnShownDialog() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog == m_done)
            return;
        m_done = dialog;
        const size_t index = static_cast<size_t>(m_titles.size());
        m_titles << dialog->windowTitle();
        if (index < m_actions.size())
            m_actions[index](*dialog);
        else
            dialog->reject();
    }

    std::vector<Action> m_actions;
    QTimer m_timer;
    QStringList m_titles;
    QDialog* m_done = nullptr;
};

// Sets the text as a user's typing does, with its textEdited signal.
inline void TypeInto(QLineEdit& edit, const QString& text) {
    edit.setText(text);
    emit edit.textEdited(text);
}

class RefusalCounter {
public:
    RefusalCounter() : m_previous(SetNumberFieldMessage(&Count)) { s_count = 0; }
    ~RefusalCounter() { SetNumberFieldMessage(m_previous); }
    RefusalCounter(const RefusalCounter&) = delete;
    RefusalCounter& operator=(const RefusalCounter&) = delete;
    int GetCount() const { return s_count; }
    // The message of the last refusal.
    QString GetLastText() const { return s_lastText; }

private:
    static void Count(QWidget*, const QString& text) {
        ++s_count;
        s_lastText = text;
    }
    static inline int s_count = 0;
    static inline QString s_lastText;
    NumberFieldMessage m_previous;
};
