// The document's paste commands: the clipboard's own format, else a bitmap (or the one the
// user chooses), handed to the selection tool, which places the pasted shapes where the next
// click goes.

#include "app/BrivelDoc.h"
#include "app/ClipboardHost.h"
#include "app/CommandIds.h"
#include "app/MessageBox.h"
#include "app/PasteFormatDialog.h"

#include "platform/Archive.h"
#include "platform/CommandRouter.h"
#include "platform/StringTable.h"
#include "shapes/Dib.h"
#include "shapes/PictureFile.h"
#include "tools/CadToolManager.h"
#include "tools/SelectTool.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <vector>

namespace {

// The message of a clipboard whose contents cannot be read.
constexpr int IDS_UNEXPECTED_FORMAT = 61728;

// The picture files other programs offer, in the order they are taken: each carries its
// resolution.
constexpr std::array kPictureFileMimes{"image/png", "image/jpeg"};

CSelectTool* CurrentSelectTool(CCadDocument& document) {
    return dynamic_cast<CSelectTool*>(ActivateSelectTool(&document));
}

int PasteDib(CCadDocument& document, const CDib& dib) {
    CSelectTool* tool = CurrentSelectTool(document);
    return tool ? tool->PasteBitmap(&document, dib.CopyToPacked()) : 0;
}

// The first picture file on the clipboard that can be read; null when there is none.
CObjectPtr<CDib> PictureFileOf(const QMimeData& data) {
    for (const char* mime : kPictureFileMimes) {
        if (!data.hasFormat(mime))
            continue;
        const QByteArray file = data.data(mime);
        CObjectPtr<CDib> dib =
            ReadPictureFile({reinterpret_cast<const std::uint8_t*>(file.constData()),
                             static_cast<std::size_t>(file.size())});
        if (dib)
            return dib;
    }
    return {};
}

// Any program may put the private format on the clipboard, so every failure of a reader (a
// malformed text, one that ends inside a string, a block too large to hold) is the
// clipboard's fault and ends in the message, never in the event loop.
template <class Reader>
void ReadClipboard(Reader read) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return;
    try {
        read(*data);
    } catch (const std::exception&) {
        ShowMessage(QString::fromUtf8(plat::LoadStringUtf8(IDS_UNEXPECTED_FORMAT)),
                    MessageButtons::Ok, MessageIcon::Warning);
    }
}

void Paste(CBrivelDoc& document, int intoCurrentLayer) {
    ReadClipboard([&document, intoCurrentLayer](const QMimeData& data) {
        PasteFromMimeData(document, data, intoCurrentLayer);
    });
}

void PasteSpecial(CBrivelDoc& document) {
    const std::vector<PasteFormat> formats =
        PasteFormatsOf(QGuiApplication::clipboard()->mimeData());
    if (formats.empty())
        return;
    CPasteFormatDialog dialog(formats, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const PasteFormat choice = dialog.GetChoice();
    // The clipboard is read again: it may have changed while the dialog was open.
    ReadClipboard([&document, choice](const QMimeData& data) {
        if (choice == PasteFormat::Native)
            PasteNative(document, data, 0);
        else
            PasteBitmap(document, data);
    });
}

} // namespace

bool HasPicture(const QMimeData& data) {
    return data.hasFormat(kDibMime) || data.hasImage() ||
           std::any_of(kPictureFileMimes.begin(), kPictureFileMimes.end(),
                       [&data](const char* mime) { return data.hasFormat(mime); });
}

int CanPaste(const QMimeData* data) {
    if (!data || data->formats().isEmpty())
        return 0;
    return data->hasFormat(kBrivelClipboardMime) || HasPicture(*data) ? 1 : 0;
}

int PasteNative(CCadDocument& document, const QMimeData& data, int intoCurrentLayer) {
    if (!data.hasFormat(kBrivelClipboardMime))
        return 0;
    const QByteArray bytes = data.data(kBrivelClipboardMime);
    CSelectTool* tool = CurrentSelectTool(document);
    if (!tool)
        return 0;
    plat::Archive archive =
        plat::Archive::LoadMemory(std::span<const char>(bytes.constData(), bytes.size()));
    tool->PasteFromArchive(&document, archive, intoCurrentLayer);
    return 1;
}

// The bitmap file is read as a BMP file. When it cannot be read a PNG or JPEG file is
// taken, else the image in any form Qt decodes from the clipboard, and when there is none
// either the user is told why the bitmap file could not be read. Each comes in at the
// resolution it states, the screen's when it states none.
int PasteBitmap(CCadDocument& document, const QMimeData& data) {
    std::string bitmapError;
    if (data.hasFormat(kDibMime)) {
        const QByteArray file = data.data(kDibMime);
        plat::Archive archive =
            plat::Archive::LoadMemory(std::span<const char>(file.constData(), file.size()));
        const CObjectPtr<CDib> dib(new CDib);
        if (dib->ReadBmp(archive, &bitmapError))
            return PasteDib(document, *dib);
    }
    if (const CObjectPtr<CDib> picture = PictureFileOf(data))
        return PasteDib(document, *picture);
    const QImage image = data.hasImage() ? qvariant_cast<QImage>(data.imageData()) : QImage();
    const CObjectPtr<CDib> dib = CDib::FromImage(image);
    if (!dib) {
        if (!bitmapError.empty())
            ShowMessage(QString::fromStdString(bitmapError), MessageButtons::Ok,
                        MessageIcon::Warning);
        return 0;
    }
    // An image handed over inside the program states its resolution with it.
    dib->SetResolution(image.dotsPerMeterX(), image.dotsPerMeterY());
    return PasteDib(document, *dib);
}

int PasteFromMimeData(CCadDocument& document, const QMimeData& data, int intoCurrentLayer) {
    if (data.hasFormat(kBrivelClipboardMime))
        return PasteNative(document, data, intoCurrentLayer);
    return PasteBitmap(document, data);
}

void RegisterPasteCommands(CBrivelDoc& document) {
    plat::CommandTarget& target = document.GetCommandTarget();
    target.OnCommand(ID_EDIT_PASTE, [&document](int) { Paste(document, 0); });
    target.OnCommand(ID_EDIT_PASTE_INTO_LAYER, [&document](int) { Paste(document, 1); });
    const auto update = [](int, plat::CommandUI& ui) {
        ui.Enable(CanPaste(QGuiApplication::clipboard()->mimeData()) == 1);
    };
    target.OnUpdate(ID_EDIT_PASTE, update);
    target.OnUpdate(ID_EDIT_PASTE_INTO_LAYER, update);
    target.OnCommand(ID_EDIT_PASTE_SPECIAL, [&document](int) { PasteSpecial(document); });
    target.OnUpdate(ID_EDIT_PASTE_SPECIAL, update);
}
