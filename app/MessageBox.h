#pragma once
// The program's message boxes. Every message of the document and the shell goes through
// ShowMessage, so that a test can answer them instead of a user.

#include <QString>

#include <functional>

enum class MessageButtons { Ok, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Yes, No, Cancel };
enum class MessageIcon { Information, Warning, Question };

// Shows text with the buttons over the active window and answers the button chosen; closing
// the box answers Cancel for YesNoCancel, No for YesNo and Ok for Ok.
MessageAnswer ShowMessage(const QString& text, MessageButtons buttons = MessageButtons::Ok,
                          MessageIcon icon = MessageIcon::Warning);

using MessageHandler =
    std::function<MessageAnswer(const QString& text, MessageButtons buttons, MessageIcon icon)>;
// Replaces the message boxes by handler and answers the handler it replaces; an empty
// handler puts the message boxes back.
MessageHandler SetMessageHandler(MessageHandler handler);
