// Saving a drawing in every exchange format and opening each file again: the input is a
// drawing file the user opens. A drawing that opens is saved as DXF, JWC, SXF and KVD through
// the loaded plug-ins, each into a file that holds an older drawing, and every file saved is
// opened again through its own plug-in. A save may fail (a value the format cannot hold), but
// then the older file must stay as it was; a save that succeeds must give a file its own
// reader takes, and a drawing whose current page has lines, circles, arcs, polygons or texts
// must not open again without any. Any such fault ends the run with the format and the messages
// shown.

#include "FuzzSupport.h"

#include "app/BrivelApp.h"
#include "app/BrivelDoc.h"
#include "app/MessageBox.h"
#include "core/CadPage.h"
#include "pluginhost/PluginManager.h"
#include "shapes/GroupShape.h"
#include "tools/CadToolManager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace {

struct ExchangeFormat {
    const char* name;
    const char* plugin;
    const char* file;
};

constexpr ExchangeFormat kFormats[] = {
    {"DXF", "Pallomar.so", "round-trip.dxf"},
    {"JWC", "Quenby.so", "round-trip.jwc"},
    {"SXF", "Tomberl.so", "round-trip.sfc"},
    {"KVD", "Wendric.so", "round-trip.kvd"},
};

// What each file holds before the save: a save that fails must leave it so.
constexpr std::string_view kOlderFile = "older drawing";

// Every message shown since the last Clear: the program's own and the plug-ins' boxes.
QStringList& Shown() {
    static QStringList messages;
    return messages;
}

// Answers every modal window a plug-in shows as a user pressing Enter would: a message box by
// its default button, any other dialog (the import settings) with OK. The answer is queued, so
// that it comes once the window's own event loop runs.
class ModalAnswerer : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (event->type() == QEvent::Show && dialog && dialog->isModal())
            QMetaObject::invokeMethod(
                dialog, [window = QPointer<QDialog>(dialog)] { Answer(window); },
                Qt::QueuedConnection);
        return false;
    }

private:
    static void Answer(QDialog* dialog) {
        if (!dialog || !dialog->isVisible())
            return;
        auto* box = qobject_cast<QMessageBox*>(dialog);
        if (!box) {
            dialog->accept();
            return;
        }
        Shown().push_back(box->text());
        QAbstractButton* button = box->defaultButton();
        if (!button)
            button = box->escapeButton();
        if (!button && !box->buttons().isEmpty())
            button = box->buttons().front();
        if (button)
            button->click();
        else
            box->done(QMessageBox::Ok);
    }
};

[[noreturn]] void Finding(const char* format, const char* fault) {
    std::fprintf(stderr, "%s: %s\n", format, fault);
    for (const QString& message : Shown())
        std::fprintf(stderr, "  message: %s\n", message.toUtf8().constData());
    std::abort();
}

// The exchange plug-ins loaded into the running program, the program's messages recorded as
// they are answered, and the plug-ins' windows answered; once, on the first input.
void PrepareExchange() {
    FuzzApp();
    for (const ExchangeFormat& format : kFormats) {
        const auto path = std::filesystem::path(BRIVEL_PLUGIN_OUTPUT_DIR) / format.plugin;
        if (GetPluginManager().LoadPlugin(path.string(), GetToolManager()) != 1)
            Finding(format.name, "the plug-in does not load");
    }
    static MessageHandler answer;
    answer = SetMessageHandler([](const QString& text, MessageButtons buttons, MessageIcon icon) {
        Shown().push_back(text);
        return answer(text, buttons, icon);
    });
    static ModalAnswerer answerer;
    qApp->installEventFilter(&answerer);
    // A DXF file is read onto the paper the drawing has, without asking.
    CBrivelDoc::SetPaperSetupPrompt([](CPaperSizeInfo&, int&) { return true; });
    // A parts group would ask where to store it; the run stores none.
    CBrivelDoc::SetPartsFilePrompt([](CBrivelDoc::PartsFileDialog, std::string&) { return false; });
}

bool HoldsOlderFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return bytes == kOlderFile;
}

// How many lines, circles, arcs, polygons and texts of some extent the drawing holds, also inside
// groups: what every exchange format carries. A format may split a shape into several or join
// several into one, but a drawing that had such shapes and opens again with none has lost them
// all. Other shapes are left out of the count: an empty group or a record the program keeps
// without understanding it has nothing that a file of another program could hold.
int CarriedShapes(CBrivelDoc& document, CCadShape& shape, int depth) {
    constexpr int kMaxGroupDepth = 256;
    if (auto* group = dynamic_cast<CGroupShape*>(&shape)) {
        int total = 0;
        for (int index = 0; depth < kMaxGroupDepth && index < group->GetChildArray()->GetCount();
             ++index)
            if (const CObjectPtr<CCadShape> member = group->GetChild(index))
                total += CarriedShapes(document, *member, depth + 1);
        return total;
    }
    switch (shape.GetTypeId()) {
    case kTypeLine:
    case kTypeCircle:
    case kTypeArc:
    case kTypePolygon:
    case kTypeText: {
        const CFloatRect bounds = shape.GetBoundRect(&document);
        return bounds.left != bounds.right || bounds.top != bounds.bottom ? 1 : 0;
    }
    default:
        return 0;
    }
}

int CarriedShapes(CBrivelDoc& document, const CCadPage& page) {
    int total = 0;
    page.VisitAllShapes(
        &document, [&](CCadShape& shape) { total += CarriedShapes(document, shape, 0); },
        ListIndexes::Leave);
    return total;
}

// A format that holds one page (DXF, JWC) writes the current one; the others write them all.
bool CurrentPageCarriesShapes(CBrivelDoc& document) {
    const CObjectPtr<CCadPage> page = document.GetCurrentPage();
    return page && CarriedShapes(document, *page) > 0;
}

bool AnyPageCarriesShapes(CBrivelDoc& document) {
    for (int index = 0; index < document.GetPageCount(); ++index)
        if (const CObjectPtr<CCadPage> page = document.GetPage(index);
            page && CarriedShapes(document, *page) > 0)
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool prepared = (PrepareExchange(), true);
    (void)prepared;
    const DocumentInput input;
    CBrivelDoc& document = input.Document();
    const std::string drawing = WriteInputFile("input.bvx", AsChars(data, size));
    if (!FuzzApp().OpenDocumentFile(drawing))
        return 0;
    const bool hadShapes = CurrentPageCarriesShapes(document);
    std::string saved[std::size(kFormats)];
    for (std::size_t i = 0; i < std::size(kFormats); ++i) {
        const std::string path =
            WriteInputFile(kFormats[i].file, {kOlderFile.data(), kOlderFile.size()});
        Shown().clear();
        if (document.OnSaveDocument(path))
            saved[i] = path;
        else if (!HoldsOlderFile(path))
            Finding(kFormats[i].name, "a save that failed changed the file");
    }
    for (std::size_t i = 0; i < std::size(kFormats); ++i) {
        Shown().clear();
        if (!saved[i].empty() && !document.OnOpenDocument(saved[i]))
            Finding(kFormats[i].name, "the file saved does not open again");
        if (!saved[i].empty() && hadShapes && !AnyPageCarriesShapes(document))
            Finding(kFormats[i].name, "the drawing saved opens again without a shape");
    }
    return 0;
}
