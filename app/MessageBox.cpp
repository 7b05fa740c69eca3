/*
 * Asks the user through a modal Qt message box, or lets an installed handler answer instead.
 * ShowMessage tries the handler first; without one it maps the program's enums to Qt's, runs the
 * box and maps the result back. The handler is a single value shared by the whole program.
 */
#include "app/MessageBox.h"

#include "platform/StringTable.h"

#include <QApplication>
#include <QMessageBox>

#include <utility>

namespace {

constexpr int kDocTemplateString = 128;

// A function-local static is made on first use, so a handler can be set even during static
// initialisation.
MessageHandler& Handler() {
    static MessageHandler handler;
    return handler;
}

QMessageBox::StandardButtons StandardButtonsOf(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MessageButtons::Ok:
        break;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon StandardIconOf(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Warning:
        break;
    }
    return QMessageBox::Warning;
}

MessageAnswer AnswerOf(int button, MessageButtons buttons) {
    switch (button) {
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    case QMessageBox::Ok:
        return MessageAnswer::Ok;
    default:
        break;
    }
    // Reached for Cancel and for codes not listed above. The fallback is an answer the shown
    // buttons allow, so YesNo gives No and not Cancel.
    if (buttons == MessageButtons::YesNo)
        return MessageAnswer::No;
    return buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::Cancel;
}

} // namespace

MessageAnswer ShowMessage(const QString& text, MessageButtons buttons, MessageIcon icon) {
    if (Handler())
        return Handler()(text, buttons, icon);
    const QString title =
        QString::fromUtf8(plat::StringSubField(plat::LoadStringUtf8(kDocTemplateString), 0));
    QMessageBox box(StandardIconOf(icon), title, text, StandardButtonsOf(buttons),
                    QApplication::activeWindow());
    return AnswerOf(box.exec(), buttons);
}

MessageHandler SetMessageHandler(MessageHandler handler) {
    return std::exchange(Handler(), std::move(handler));
}
