#pragma once
// Every message of the plug-in goes through ShowMessage, so that tests can replace the
// message box and read what the user would have been told.

#include <functional>
#include <string>

namespace kvd {

// Shows a UTF-8 text with a UTF-8 caption.
using MessageSink = std::function<void(const std::string& text, const std::string& caption)>;

// Installs the sink and answers the one it replaces. Without a sink messages are dropped.
MessageSink SetMessageSink(MessageSink sink);
void ShowMessage(const std::string& text, const std::string& caption);
// How many messages have been shown so far, to tell whether a step told the user something.
int MessagesShown();

// The caption of the reading messages, "KVDファイル読み込み".
extern const char kReadCaption[];
// The caption of the messages about parts files, "KVPファイル読み込み".
extern const char kPartsReadCaption[];
// The caption of the saving messages, "KVDファイル保存".
extern const char kSaveCaption[];

} // namespace kvd
