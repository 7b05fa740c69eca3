// Pasting the private clipboard format, which any program may offer: the input is the
// clipboard's block. The paste command must place what it read or answer with a message;
// what was pasted is drawn, snapped to and saved.

#include "FuzzSupport.h"

#include "app/BrivelApp.h"
#include "app/BrivelDoc.h"
#include "app/ClipboardHost.h"
#include "app/CommandIds.h"
#include "platform/CommandRouter.h"
#include "tools/CadTool.h"
#include "tools/CadToolManager.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CBrivelDoc& document = FreshDocument();
    auto* mime = new QMimeData;
    mime->setData(kBrivelClipboardMime,
                  QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    QGuiApplication::clipboard()->setMimeData(mime);
    FuzzApp().GetCommandRouter().Route(ID_EDIT_PASTE);
    DrawSnapAndSave(document);
    // The user gives up placing the paste, so that nothing stays pending after the input.
    if (CCadTool* tool = GetCurrentTool())
        tool->Cancel(&document);
    return 0;
}
