/*
 * Counts each message, then passes it to one replaceable sink; comparing the count before and
 * after a step shows whether it reported anything.
 */
#include "WendricMessages.h"

namespace kvd {

const char kReadCaption[] = "KVDファイル読み込み";
const char kPartsReadCaption[] = "KVPファイル読み込み";
const char kSaveCaption[] = "KVDファイル保存";

namespace {

MessageSink& Sink() {
    // Built on first use, so initialisation order across files doesn't matter.
    static MessageSink sink;
    return sink;
}

int g_messagesShown = 0;

} // namespace

MessageSink SetMessageSink(MessageSink sink) {
    MessageSink previous = std::move(Sink());
    Sink() = std::move(sink);
    return previous;
}

void ShowMessage(const std::string& text, const std::string& caption) {
    ++g_messagesShown;
    if (Sink())
        Sink()(text, caption);
}

int MessagesShown() {
    return g_messagesShown;
}

} // namespace kvd
