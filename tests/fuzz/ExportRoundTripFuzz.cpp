// Saving a drawing in every exchange format and opening each file again: the input is a
// drawing file the user opens. A drawing that opens is saved as DXF, JWC, SXF and KVD through
// the loaded plug-ins, each into a file that holds an older drawing, and every file saved is
// opened again through its own plug-in. A save may fail (a value the format cannot hold), but
// then the older file must stay as it was; a save that succeeds must give a file its own
// reader takes, and every line, circle, arc, polygon and text the drawing had must come back,
// counted kind by kind, unless the save named what it left out. Any such fault ends the run
// with the format, the counts and the messages shown.

#include "FuzzSupport.h"

#include "app/BrivelApp.h"
#include "app/BrivelDoc.h"
#include "app/MessageBox.h"
#include "core/CadPage.h"
#include "pluginhost/PluginManager.h"
#include "shapes/CircleArcShape.h"
#include "shapes/CircleShape.h"
#include "shapes/GroupShape.h"
#include "tools/CadToolManager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The kinds every exchange format carries, counted apart. Ellipses and their arcs are kinds of
// their own: a format without them writes them as polygons.
enum CarriedKind { kLines, kCircles, kEllipses, kArcs, kEllipticArcs, kPolygons, kTexts, kKinds };
constexpr const char* kKindNames[kKinds] = {"lines",         "circles",  "ellipses", "arcs",
                                            "elliptic arcs", "polygons", "texts"};
using CarriedCounts = std::array<int, kKinds>;

// A kind that a format writes as another: its shapes come back as that kind.
struct KindChange {
    CarriedKind from;
    CarriedKind to;
};

struct ExchangeFormat {
    const char* name;
    const char* plugin;
    const char* file;
    std::span<const KindChange> changes;
};

constexpr KindChange kDxfChanges[] = {{kEllipses, kPolygons}, {kEllipticArcs, kPolygons}};
constexpr KindChange kJwcChanges[] = {{kPolygons, kLines}};
constexpr KindChange kKvdChanges[] = {{kEllipses, kPolygons}, {kEllipticArcs, kPolygons}};

constexpr ExchangeFormat kFormats[] = {
    {"DXF", "Pallomar.so", "round-trip.dxf", kDxfChanges},
    {"JWC", "Quenby.so", "round-trip.jwc", kJwcChanges},
    {"SXF", "Tomberl.so", "round-trip.sfc", {}},
    {"KVD", "Wendric.so", "round-trip.kvd", kKvdChanges},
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

bool IsRound(double flatness) {
    return flatness == 1.0;
}

std::optional<CarriedKind> KindOf(const CCadShape& shape) {
    if (const auto* circle = dynamic_cast<const CCircleShape*>(&shape))
        return IsRound(circle->GetFlatness()) ? kCircles : kEllipses;
    if (const auto* arc = dynamic_cast<const CCircleArcShape*>(&shape))
        return IsRound(arc->GetFlatness()) ? kArcs : kEllipticArcs;
    switch (shape.GetTypeId()) {
    case kTypeLine:
        return kLines;
    case kTypePolygon:
        return kPolygons;
    case kTypeText:
        return kTexts;
    default:
        return std::nullopt;
    }
}

// Lines, circles, arcs, polygons and texts of some extent, also inside groups of any depth (a
// writer flattens what its format cannot nest). Other shapes are left out of the count: an empty
// group or a record the program keeps without understanding it has nothing that a file of
// another program could hold.
void CountCarried(CBrivelDoc& document, CCadShape& top, CarriedCounts& counts) {
    std::vector<CObjectPtr<CCadShape>> pending{CObjectPtr<CCadShape>(&top)};
    while (!pending.empty()) {
        const CObjectPtr<CCadShape> shape = pending.back();
        pending.pop_back();
        if (auto* group = dynamic_cast<CGroupShape*>(shape.Get())) {
            for (int index = 0; index < group->GetChildArray()->GetCount(); ++index)
                if (CObjectPtr<CCadShape> member = group->GetChild(index))
                    pending.push_back(std::move(member));
        } else if (const auto kind = KindOf(*shape)) {
            const CFloatRect bounds = shape->GetBoundRect(&document);
            if (bounds.left != bounds.right || bounds.top != bounds.bottom)
                ++counts[*kind];
        }
    }
}

CarriedCounts Carried(CBrivelDoc& document, const CCadPage& page) {
    CarriedCounts counts{};
    page.VisitAllShapes(
        &document, [&](CCadShape& shape) { CountCarried(document, shape, counts); },
        ListIndexes::Leave);
    return counts;
}

CarriedCounts CurrentPageCarried(CBrivelDoc& document) {
    const CObjectPtr<CCadPage> page = document.GetCurrentPage();
    return page ? Carried(document, *page) : CarriedCounts{};
}

CarriedCounts AllPagesCarried(CBrivelDoc& document) {
    CarriedCounts total{};
    for (int index = 0; index < document.GetPageCount(); ++index)
        if (const CObjectPtr<CCadPage> page = document.GetPage(index)) {
            const CarriedCounts counts = Carried(document, *page);
            for (int kind = 0; kind < kKinds; ++kind)
                total[kind] += counts[kind];
        }
    return total;
}

// The first kind of which fewer shapes came back than were saved, when the format does not
// write that kind as another or fewer came back of the two together.
std::optional<CarriedKind> LostKind(const ExchangeFormat& format, const CarriedCounts& before,
                                    const CarriedCounts& after) {
    for (int kind = 0; kind < kKinds; ++kind) {
        if (after[kind] >= before[kind])
            continue;
        bool changed = false;
        for (const KindChange& change : format.changes)
            changed = changed || (change.from == kind && after[kind] + after[change.to] >=
                                                             before[kind] + before[change.to]);
        if (!changed)
            return static_cast<CarriedKind>(kind);
    }
    return std::nullopt;
}

[[noreturn]] void LostShapes(const ExchangeFormat& format, const CarriedCounts& before,
                             const CarriedCounts& after) {
    for (int kind = 0; kind < kKinds; ++kind)
        std::fprintf(stderr, "%s: %s saved %d, back %d\n", format.name, kKindNames[kind],
                     before[kind], after[kind]);
    Finding(format.name, "shapes were left out without a message");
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
    // Every exchange format holds one page: the current one is written.
    const CarriedCounts before = CurrentPageCarried(document);
    std::string saved[std::size(kFormats)];
    bool namedWhatItLeft[std::size(kFormats)] = {};
    for (std::size_t i = 0; i < std::size(kFormats); ++i) {
        const std::string path =
            WriteInputFile(kFormats[i].file, {kOlderFile.data(), kOlderFile.size()});
        Shown().clear();
        if (document.OnSaveDocument(path))
            saved[i] = path;
        else if (!HoldsOlderFile(path))
            Finding(kFormats[i].name, "a save that failed changed the file");
        namedWhatItLeft[i] = !Shown().isEmpty();
    }
    for (std::size_t i = 0; i < std::size(kFormats); ++i) {
        if (saved[i].empty())
            continue;
        const ExchangeFormat& format = kFormats[i];
        Shown().clear();
        if (!document.OnOpenDocument(saved[i]))
            Finding(format.name, "the file saved does not open again");
        const CarriedCounts after = AllPagesCarried(document);
        if (!namedWhatItLeft[i] && LostKind(format, before, after))
            LostShapes(format, before, after);
    }
    return 0;
}
