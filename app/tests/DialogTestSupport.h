#pragma once
// Answering the modal dialogs of the running program from a test: WhenShown acts on the
// next dialog of a type once it is the modal window (another dialog is cancelled), and
// RefusalCounter counts the refusals of number fields instead of showing their message.

#include "shapes/NumberField.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>

#include <functional>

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
