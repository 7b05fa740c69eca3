// The native drawing file: a header line, then the blocks FILEINFO, PAPER, LASTUSED and
// PAGES in the text format of core/TextArchive.h.

#include "app/BrivelDoc.h"

#include "app/MessageBox.h"
#include "app/ReportedReadFailure.h"
#include "app/UiUtilities.h"
#include "core/BrivelLex.h"
#include "core/CadLayer.h"
#include "core/CadSheet.h"
#include "core/OptionManager.h"
#include "core/ShapeCommands.h"
#include "core/ShapeList.h"
#include "core/TextArchive.h"
#include "core/Utility.h"
#include "platform/Archive.h"
#include "platform/StringTable.h"

namespace {

constexpr int kHeaderString = 169;
constexpr int kLegacyHeaderString = 224;
constexpr int kBadHeaderString = 170;
constexpr int kNewerMajorString = 239;
constexpr int kNewerMinorString = 240;
constexpr std::string_view kEncoding = "SJIS";
// The header is one short line: a longer first line is not one, whatever follows.
constexpr size_t kMaxHeaderLength = 64;

QString Message(int id) {
    return QString::fromUtf8(plat::LoadStringUtf8(id));
}

struct Version {
    int major = 0;
    int minor = 0;
    int build = 0;
};

Version ParseVersionText(std::string_view text) {
    Version version;
    ParseVersion(text, version.major, version.minor, version.build);
    return version;
}

// A file of a newer major version may not read: the user decides; a newer minor version
// reads with a warning. Declining aborts the read like a malformed file, without a further
// message: the user has chosen.
void CheckFileVersion(const std::string& fileVersion, const CBrivelLex& lexer) {
    const Version file = ParseVersionText(fileVersion);
    const Version program = ParseVersionText(GetFormatVersion());
    if (file.major > program.major) {
        if (ShowMessage(Message(kNewerMajorString), MessageButtons::YesNo, MessageIcon::Question) !=
            MessageAnswer::Yes)
            throw ReportedReadFailure(lexer.MakeException(plat::ArchiveException::kMalformed));
    } else if (file.major == program.major && file.minor > program.minor) {
        ShowMessage(Message(kNewerMinorString), MessageButtons::Ok, MessageIcon::Information);
    }
}

// The first line without its line end; false when no line end comes within
// kMaxHeaderLength bytes, so that a large file without line ends is not read whole.
bool ReadHeaderLine(plat::Archive& archive, std::string& line) {
    return archive.ReadShortLine(line, kMaxHeaderLength);
}

bool PageHoldsShapes(const CCadPage& page) {
    for (const CCadSheet* sheet = page.GetFirstSheet(); sheet; sheet = sheet->GetNext()) {
        for (const CCadLayer* layer = page.GetFirstLayer(); layer; layer = layer->GetNext()) {
            const CObjectPtr<CShapeList> list = GetSheetShapeList(sheet, layer);
            if (list && list->GetCount() > 0)
                return true;
        }
    }
    return false;
}

// Keeps a flag set only while a file is read, also when the read fails.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : m_flag(flag) {}
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
};

} // namespace

void CBrivelDoc::Serialize(plat::Archive& archive) {
    if (archive.IsStoring())
        WriteNative(archive);
    else
        ReadNative(archive);
}

void CBrivelDoc::WriteNative(plat::Archive& archive) {
    archive.WriteString(plat::LoadStringCp932(kHeaderString));
    WriteLineBreak(archive);

    WriteBlockBegin(archive, "FILEINFO", LineEnd::None);
    WriteKeyString(archive, "ENCODING", kEncoding);
    WriteKeyString(archive, "GENERATOR", GetGeneratorText());
    WriteKeyString(archive, "BVXVERSION", GetFormatVersion());
    WriteBlockEnd(archive, LineEnd::Lf);

    WriteBlockBegin(archive, "PAPER", LineEnd::Lf);
    GetOptionManager().paperSize.WriteText(this, archive);
    WriteKeyInt(archive, "HORZ", GetOptionManager().paperDirect);
    WriteLineBreak(archive);
    WriteBlockEnd(archive, LineEnd::Lf);

    WriteBlockBegin(archive, "LASTUSED", LineEnd::Lf);
    WriteKeyInt(archive, "PAGEINDEX", GetCurrentPageIndex());
    WriteLineBreak(archive);
    WriteBlockEnd(archive, LineEnd::Lf);

    // Each page writes its lengths through the scale of its own current sheet, so it is made
    // current while it writes; the page that was current is current again afterwards, also
    // when writing fails.
    const CObjectPtr<CCadPage> current = m_currentPage;
    const auto restoreCurrent = [&] {
        if (current)
            SetCurrentPage(current.Get(), ViewNotify::No, PageSwitch::IfChanged);
    };
    WriteBlockBegin(archive, "PAGES", LineEnd::Lf);
    try {
        for (const CObjectPtr<CCadPage>& page : std::vector(m_pages)) {
            SetCurrentPage(page.Get(), ViewNotify::No, PageSwitch::IfChanged);
            page->WriteText(this, archive);
        }
    } catch (...) {
        restoreCurrent();
        throw;
    }
    restoreCurrent();
    WriteBlockEnd(archive, LineEnd::Lf);
}

// On failure the document is made usable before the exception goes on: the pages read
// before the fault stay, and a drawing without pages gets the default page. A file that ends
// inside a quoted text is cut off: that is malformed, at the line where it ends.
void CBrivelDoc::ReadNative(plat::Archive& archive) {
    const FlagScope legacyHeader(m_legacyHeader);
    const int pagesBefore = GetPageCount();
    int pageIndex = -1;
    m_pagesRead = 0;
    CBrivelLex lexer;
    const auto noteReadCounts = [&] {
        m_unknownBlocksRead = lexer.GetUnknownBlockCount();
        m_renamedObjectsRead = lexer.GetRenamedObjectCount();
    };
    try {
        ReadBody(archive, lexer, pageIndex);
    } catch (const plat::FileException& error) {
        noteReadCounts();
        MakeUsableAfterFailure();
        if (error.GetCause() != plat::FileException::kEndOfFile)
            throw;
        throw lexer.MakeException(plat::ArchiveException::kMalformed);
    } catch (...) {
        noteReadCounts();
        MakeUsableAfterFailure();
        throw;
    }
    noteReadCounts();
    // The index counts the file's own pages: pages the drawing had before (a file inserted
    // into it) are not counted.
    if (pageIndex >= 0 && pageIndex < GetPageCount() - pagesBefore)
        SetCurrentPage(m_pages[static_cast<size_t>(pagesBefore + pageIndex)].Get(), ViewNotify::Yes,
                       PageSwitch::IfChanged);
    if (m_pages.empty())
        MakeDefaultPage();
    m_printScale = 1.0;
    m_printOrigin = {};
}

void CBrivelDoc::ReadBody(plat::Archive& archive, CBrivelLex& lexer, int& pageIndex) {
    std::string header;
    const bool isLine = ReadHeaderLine(archive, header);
    if (isLine && header == plat::LoadStringCp932(kLegacyHeaderString)) {
        m_legacyHeader = true;
    } else if (isLine && header == plat::LoadStringCp932(kHeaderString)) {
        m_legacyHeader = false;
    } else {
        ShowMessage(Message(kBadHeaderString));
        throw ReportedReadFailure(archive.MakeException(plat::ArchiveException::kMalformed));
    }

    for (;;) {
        const LexTokenKind kind = lexer.NextToken(archive);
        if (kind == TOKEN_END)
            return;
        if (kind != TOKEN_NAME)
            lexer.ThrowMalformed();
        const std::string key = lexer.GetTokenText();
        if (key == "PAGES" || key == "SHEETS") {
            ReadPages(archive, lexer);
        } else if (key == "PAPER") {
            ReadPaper(archive, lexer);
        } else if (key == "LASTUSED") {
            ReadBlock(archive, lexer, [&](const std::string& item) {
                if (item != "PAGEINDEX")
                    return false;
                pageIndex = ReadInt(archive, lexer);
                return true;
            });
        } else if (key == "FILEINFO") {
            ReadFileInfo(archive, lexer);
        } else {
            SkipBlock(archive, lexer);
        }
    }
}

void CBrivelDoc::ReadPages(plat::Archive& archive, CBrivelLex& lexer) {
    ReadBlock(archive, lexer, [&](const std::string& key) {
        if (key != "PAGE" && key != "SHEET")
            return false;
        CObjectPtr<CCadPage> page;
        NewPage(page, -1, nullptr);
        try {
            page->ReadText(this, archive, lexer);
        } catch (...) {
            KeepOrDropInterruptedPage(page);
            throw;
        }
        FinishReadPage(*page);
        return true;
    });
}

void CBrivelDoc::FinishReadPage(CCadPage& page) {
    if (!page.GetCurrentLayer())
        page.SetCurrentLayer(page.GetFirstLayer());
    // The pages of a reader get the command as they are handed over to the document that
    // opens them (TakePagesOf), in the one pass that moves their shapes.
    if (m_role != Role::Reader)
        page.CommandAllShapes(this, kCommandRefreshDisplayText, 0);
    ++m_pagesRead;
}

// A page whose block breaks off keeps the shapes read before the fault: a drawing cut off
// near its end then loses only its end. Without a shape there is nothing worth keeping.
void CBrivelDoc::KeepOrDropInterruptedPage(const CObjectPtr<CCadPage>& page) {
    if (PageHoldsShapes(*page)) {
        FinishReadPage(*page);
        return;
    }
    CObjectPtr<CCadPage> following;
    RemovePage(following, page.Get());
}

void CBrivelDoc::ReadPaper(plat::Archive& archive, CBrivelLex& lexer) {
    COptionManager& options = GetOptionManager();
    ReadBlock(archive, lexer, [&](const std::string& key) {
        if (key == "PAPERSIZE")
            options.paperSize.ReadText(this, archive, lexer);
        else if (key == "HORZ")
            options.paperDirect = ReadInt(archive, lexer) != 0 ? 1 : 0;
        else
            return false;
        return true;
    });
}

void CBrivelDoc::ReadFileInfo(plat::Archive& archive, CBrivelLex& lexer) {
    std::string fileVersion;
    ReadBlock(archive, lexer, [&](const std::string& key) {
        if (key == "GENERATOR")
            ReadString(archive, lexer);
        else if (key == "BVXVERSION")
            fileVersion = ReadString(archive, lexer);
        else
            return false;
        return true;
    });
    CheckFileVersion(fileVersion, lexer);
}

void CBrivelDoc::MakeUsableAfterFailure() {
    if (m_pages.empty())
        MakeDefaultPage();
    SetCurrentPage(m_pages.front().Get(), ViewNotify::Yes, PageSwitch::IfChanged);
    if (m_currentPage->GetSheetCount() == 0) {
        CObjectPtr<CCadSheet> sheet;
        AddSheet(sheet, nullptr, nullptr, 1);
    }
    if (m_currentPage->GetLayerCount() == 0) {
        CObjectPtr<CCadLayer> layer;
        AddLayer(layer, nullptr, nullptr, kDefaultLayerFlag);
    }
    m_printScale = 1.0;
    m_printOrigin = {};
}
