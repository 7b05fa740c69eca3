// Pasting the private clipboard format, which any program may offer: the input is the
// clipboard's block. The paste command must answer with a message or let a click place what
// it read; what was placed is drawn, snapped to and saved.

#include "FuzzSupport.h"

#include "app/BrivelApp.h"
#include "app/BrivelDoc.h"
#include "app/ClipboardHost.h"
#include "app/CommandIds.h"
#include "platform/CommandRouter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const DocumentInput input;
    CBrivelDoc& document = input.Document();
    auto* mime = new QMimeData;
    mime->setData(kBrivelClipboardMime,
                  QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    QGuiApplication::clipboard()->setMimeData(mime);
    FuzzApp().GetCommandRouter().Route(ID_EDIT_PASTE);
    // The pasted shapes follow the pointer until a click in the view puts them down.
    ClickInView();
    DrawSnapAndSave(document);
    return 0;
}
