// Parts added together (an import of another format's parts file) join their library at once,
// while its file is written and the parts pane rebuilt once, when the batch ends: also when
// the batch ends with a failure, so that nothing added is lost. The pane then shows exactly
// what the library file holds, each part with its own icon.

#include "DialogTestSupport.h"
#include "DocumentTestSupport.h"
#include "PartsFileAnswers.h"
#include "RunningAppPluginFixture.h"

#include "app/PartsPane.h"
#include "core/UpdateHint.h"
#include "platform/CommandRouter.h"
#include "platform/TextCodec.h"
#include "shapes/Dib.h"

#include <QFileDialog>
#include <QListWidget>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Counts the writes of one file: each write puts a new file in its place.
class WriteCounter {
public:
    explicit WriteCounter(const fs::path& file)
        : m_name(file.filename().string()), m_watch(inotify_init1(IN_NONBLOCK)) {
        inotify_add_watch(m_watch, file.parent_path().c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~WriteCounter() { ::close(m_watch); }
    WriteCounter(const WriteCounter&) = delete;
    WriteCounter& operator=(const WriteCounter&) = delete;

    int Count() {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t size = ::read(m_watch, buffer, sizeof buffer);
            if (size <= 0)
                break;
            for (ssize_t at = 0; at < size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && m_name == event->name)
                    ++m_count;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return m_count;
    }

private:
    std::string m_name;
    int m_watch;
    int m_count = 0;
};

class HintCounter : public CDocumentView {
public:
    void OnUpdate(const void*, int hint, const CHintObject&) override {
        if (hint == HINT_PARTS)
            ++partsHints;
    }
    int partsHints = 0;
};

QImage ImageOf(const CDib* icon) {
    return icon ? icon->ToImage(QRect(0, 0, icon->GetWidth(), icon->GetHeight()))
                      .convertToFormat(QImage::Format_RGB32)
                : QImage();
}

QImage ImageOf(const QListWidgetItem* item) {
    return item->icon()
        .pixmap(kPartsIconSize, kPartsIconSize)
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QStringList ItemTexts(const QListWidget& list) {
    QStringList texts;
    for (int row = 0; row < list.count(); ++row)
        texts << list.item(row)->text();
    return texts;
}

QStringList PartNames(const CPartsGroup& group) {
    QStringList names;
    for (int index = 0; index < group.GetCount(); ++index)
        names << plat::ToQString(group.GetParts(index)->GetName());
    return names;
}

// The pane shows the library's parts in order, each with its part's own icon, the library's
// selected part selected.
void ExpectPaneShows(const QListWidget& list, const CPartsGroup& group) {
    ASSERT_EQ(ItemTexts(list), PartNames(group));
    for (int row = 0; row < list.count(); ++row) {
        const QImage icon = ImageOf(group.GetParts(row)->GetIcon());
        ASSERT_FALSE(icon.isNull()) << row;
        EXPECT_EQ(ImageOf(list.item(row)), icon) << row;
        EXPECT_EQ(list.item(row)->isSelected(), row == group.GetCurrentIndex()) << row;
    }
}

// A Corvane parts file whose parts are lines of four directions, so that neighbours' icons
// differ.
std::string PartsFileText(int count) {
    static const char* const kLines[] = {"0 0 10 0", "0 0 0 10", "0 0 10 10", "0 10 10 0"};
    std::string text = "$$CorvanePart$$\n2\n[NAME]\n\tvalves\n";
    for (int index = 0; index < count; ++index)
        text += "[PARTS]\n\tv" + std::to_string(index) + "\n\t0 1\nLINE\n\t" + kLines[index % 4] +
                " 0 0 0 0 3 0 3\n";
    return text;
}

class PartsImportBatch : public RunningAppWithPlugins {
protected:
    PartsImportBatch() : RunningAppWithPlugins({"Wendric.so"}) {}

    CPartsFormView& Pane() const { return *m_app->GetMainFrame()->findChild<CPartsFormView*>(); }
};

} // namespace

// The import of six parts through the command, its file and library dialogs answered as a
// user does: the library is written when it is made and once more with all six parts; the
// pane is rebuilt once and shows them with their icons, which the file holds too.
TEST_F(PartsImportBatch, ImportWritesTheLibraryOnceAndThePaneShowsIt) {
    constexpr int kParts = 6;
    const fs::path source = fs::path(Root()) / "valves.kvp";
    std::ofstream(source) << PartsFileText(kParts);
    const fs::path library = fs::path(Root()) / "valves.bvp";
    WriteCounter writes(library);
    HintCounter hints;
    Document().AddView(&hints);
    const auto choose = [](const fs::path& path) {
        return [path](QDialog& dialog) {
            static_cast<QFileDialog&>(dialog).selectFile(QString::fromStdString(path.string()));
            dialog.accept();
        };
    };
    {
        const DialogSequence dialogs({choose(source), choose(library)});
        ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_PARTS_IMPORT));
        ASSERT_EQ(dialogs.Titles().size(), 2);
    }
    Document().RemoveView(&hints);

    const CPartsGroup* group = Document().GetCurrentPartsGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetPath(), library.string());
    EXPECT_EQ(PartNames(*group), QStringList({"v0", "v1", "v2", "v3", "v4", "v5"}));
    EXPECT_EQ(writes.Count(), 2);
    EXPECT_EQ(hints.partsHints, 1);
    ExpectPaneShows(*Pane().GetList(), *group);
    EXPECT_NE(ImageOf(Pane().GetList()->item(0)), ImageOf(Pane().GetList()->item(1)));

    const std::unique_ptr<CPartsGroup> reread =
        Document().OpenPartsGroup(library.string(), "reread", false);
    ASSERT_NE(reread, nullptr);
    ASSERT_EQ(PartNames(*reread), PartNames(*group));
    for (int index = 0; index < kParts; ++index)
        EXPECT_EQ(ImageOf(reread->GetParts(index)->GetIcon()),
                  ImageOf(group->GetParts(index)->GetIcon()))
            << index;
}

namespace {

class PartsBatch : public DocumentTest {
protected:
    void AddLinePart(CBrivelDoc& document, const char* name, const CFloatPoint& end) {
        const CObjectPtr<CLineShape> line(MakeLine({0, 0}, end));
        ASSERT_TRUE(document.CreateParts(name, *line, end * 0.5, 1, 0));
    }

    PartsFileAnswers m_answers;
};

} // namespace

// A batch, with one inside it, that ends with a failure after three parts: the library file
// is written once, when the outer batch ends, with the three parts, and the pane, rebuilt
// once, shows them.
TEST_F(PartsBatch, FailureKeepsThePartsAddedAndEndsTheBatchOnce) {
    const std::string path = FilePath("failed.bvp");
    CBrivelDoc document;
    document.OnNewDocument();
    m_answers.Queue(path);
    document.NewPartsGroup(nullptr);
    plat::CommandRouter router;
    CPartsFormView pane(document, router);
    pane.OnInitialUpdate();
    HintCounter hints;
    document.AddView(&hints);
    WriteCounter writes(path);

    try {
        const CBrivelDoc::PartsBatch batch(document);
        {
            const CBrivelDoc::PartsBatch inner(document);
            AddLinePart(document, "a", {10, 0});
        }
        AddLinePart(document, "b", {0, 10});
        AddLinePart(document, "c", {10, 10});
        EXPECT_EQ(writes.Count(), 0);
        EXPECT_EQ(hints.partsHints, 0);
        throw std::runtime_error("the import failed");
    } catch (const std::runtime_error&) {
    }
    document.RemoveView(&hints);

    EXPECT_EQ(writes.Count(), 1);
    EXPECT_EQ(hints.partsHints, 1);
    const CPartsGroup& group = *document.GetCurrentPartsGroup();
    EXPECT_EQ(PartNames(group), QStringList({"a", "b", "c"}));
    ExpectPaneShows(*pane.GetList(), group);
    const std::unique_ptr<CPartsGroup> reread = document.OpenPartsGroup(path, "reread", false);
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(PartNames(*reread), PartNames(group));

    // Outside a batch each part is written and shown at once, as before.
    AddLinePart(document, "d", {5, 10});
    EXPECT_EQ(writes.Count(), 2);
    ExpectPaneShows(*pane.GetList(), *document.GetCurrentPartsGroup());
}

// A library question of a batch that gives no library ends the batch, for a plug-in that looks
// at the answers or not: whether a library is open or none, the parts that follow go nowhere
// and nothing more is asked; the open library and its file stay as they were. The next batch
// asks again.
TEST_F(PartsBatch, ACancelledLibraryQuestionEndsTheBatch) {
    const std::string open = FilePath("open.bvp");
    CBrivelDoc document;
    document.OnNewDocument();
    m_answers.Queue(open);
    ASSERT_TRUE(document.NewPartsGroup(nullptr));
    const std::string openBytes = ReadFile(open);
    const CObjectPtr<CLineShape> line(MakeLine({0, 0}, {10, 0}));
    const auto importParts = [&](bool namedLibrary) {
        const CBrivelDoc::PartsBatch batch(document);
        if (namedLibrary)
            EXPECT_FALSE(document.NewPartsGroup("bolts", CBrivelDoc::PartsFileDialog::Save));
        for (const char* name : {"a", "b", "c"})
            EXPECT_FALSE(document.CreateParts(name, *line, {5, 0}, 1, 0)) << name;
        EXPECT_FALSE(document.NewPartsGroup("more", CBrivelDoc::PartsFileDialog::Save));
    };
    m_answers.asked = 0;
    importParts(true);
    EXPECT_EQ(m_answers.asked, 1);
    ASSERT_EQ(document.GetPartsGroupCount(), 1);
    EXPECT_EQ(document.GetCurrentPartsGroup()->GetCount(), 0);
    EXPECT_EQ(ReadFile(open), openBytes);

    document.RemoveCurrentPartsGroup();
    importParts(false);
    EXPECT_EQ(m_answers.asked, 2);
    EXPECT_EQ(document.GetPartsGroupCount(), 0);

    m_answers.Queue(FilePath("next.bvp"));
    {
        const CBrivelDoc::PartsBatch batch(document);
        EXPECT_TRUE(document.NewPartsGroup("next", CBrivelDoc::PartsFileDialog::Save));
        EXPECT_TRUE(document.CreateParts("d", *line, {5, 0}, 1, 0));
    }
    EXPECT_EQ(m_answers.asked, 3);
    EXPECT_EQ(document.GetCurrentPartsGroup()->GetCount(), 1);
}
