#include "DxfImport.h"

#include "Cp932Text.h"
#include "DxfBuilder.h"
#include "DxfParser.h"
#include "DxfWriter.h"
#include "ImportNames.h"
#include "PluginFrame.h"

#include <QMessageBox>
#include <QString>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

namespace dxf {

namespace {

constexpr char kTitle[] = "DXFファイル読み込み";
constexpr char kExportTitle[] = "DXFファイル保存";
constexpr char kScaleQuestion[] = "縮尺を自動で計算しますか？";

QWidget* MainWindow() {
    return reinterpret_cast<QWidget*>(CC_GetMainWindow());
}

ScaleAnswer AskScaleInBox() {
    const auto answer = QMessageBox::question(
        MainWindow(), QString::fromUtf8(kTitle), QString::fromUtf8(kScaleQuestion),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    return answer == QMessageBox::Yes  ? ScaleAnswer::Yes
           : answer == QMessageBox::No ? ScaleAnswer::No
                                       : ScaleAnswer::Cancel;
}

void ReportInBox(const std::string& message) {
    QMessageBox::warning(MainWindow(), QString::fromUtf8(kTitle), QString::fromStdString(message));
}

void TellInBox(const std::string& message) {
    QMessageBox::information(MainWindow(), QString::fromUtf8(kTitle),
                             QString::fromStdString(message));
}

void TellExportedInBox(const std::string& message) {
    QMessageBox::information(MainWindow(), QString::fromUtf8(kExportTitle),
                             QString::fromStdString(message));
}

void ReportExportInBox(const std::string& message) {
    QMessageBox::warning(MainWindow(), QString::fromUtf8(kExportTitle),
                         QString::fromStdString(message));
}

ImportPrompts& Prompts() {
    static ImportPrompts prompts{AskScaleInBox, ReportInBox, ReportExportInBox, TellInBox,
                                 TellExportedInBox};
    return prompts;
}

// Reads up to the end of the file; its size on disk only sizes the first read, as it may
// change while the file is read.
bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    constexpr size_t kFirstRead = 1 << 16;
    std::error_code error;
    const auto onDisk = std::filesystem::file_size(path, error);
    bytes.resize(error ? kFirstRead : static_cast<size_t>(onDisk) + 1);
    size_t read = 0;
    while (file) {
        if (read == bytes.size())
            bytes.resize(bytes.size() * 2);
        file.read(bytes.data() + read, static_cast<std::streamsize>(bytes.size() - read));
        read += static_cast<size_t>(file.gcount());
    }
    bytes.resize(read);
    return !file.bad();
}

// Says why the file cannot be read and marks the status so that the host adds no message of
// its own: 0, the import's answer.
int ReportFailure(const std::filesystem::path& path, const ParseError& error, intptr_t status) {
    Prompts().reportFailure("DXF ファイル " + path.filename().string() + " を読み込めません。\n" +
                            error.message);
    plugin_frame::SetStatus(status, PLUGIN_STATUS_REPORTED);
    return 0;
}

// The record names the import left out, each with its count, for the user.
std::string LeftOutMessage(const LeftOutRecords& leftOut) {
    std::vector<import_names::LeftOutEntry> entries;
    for (const auto& [name, count] : leftOut.byName)
        entries.emplace_back(cp932::ToUtf8(name), count);
    entries.emplace_back("その他の要素", leftOut.others);
    return import_names::LeftOutMessage(entries);
}

// The longest code page name the message repeats, in bytes.
constexpr size_t kMaxCodePageBytes = 32;

// The strings of a file of version AC1021 or later that were no UTF-8 and were read in the code
// page the header names instead, or as CP932 where it names none the reader knows; empty when
// there were none.
std::string CodePageMessage(const Drawing& drawing) {
    const std::string& page = drawing.header.codePage;
    const std::string named = cp932::ToUtf8(cp932::CutToFit(page, kMaxCodePageBytes));
    const std::string heading =
        page.empty() ? "次の文字列は UTF-8 ではないため、シフト JIS (CP932) で読み込みました"
        : IsCp932CodePage(page) ? "次の文字列は UTF-8 ではないため、ヘッダーのコードページ " +
                                      named + " (シフト JIS) で読み込みました"
        : CodePageEncoding(page) ? "次の文字列は UTF-8 ではないため、ヘッダーのコードページ " +
                                       named + " で読み込みました"
                                 : "次の文字列は UTF-8 ではなく、ヘッダーのコードページ " + named +
                                       " は読めないため、シフト JIS (CP932) で読み込みました";
    return import_names::CountsMessage(heading, {{"文字列", drawing.stringsNotUtf8}});
}

// What the import tells once the drawing is in: how strings were read, what was changed to fit
// the drawing, then what was left out.
std::string EndMessage(const Drawing& drawing, const CDXFReader& reader) {
    fit_tally::Tally fitted = drawing.fitted;
    fitted.Add(reader.Fitted());
    std::string message;
    for (const std::string& part :
         {CodePageMessage(drawing), fitted.Message("次のものは図面に合わせて変えて読み込みました"),
          LeftOutMessage(reader.LeftOut())})
        if (!part.empty())
            message += (message.empty() ? "" : "\n") + part;
    return message;
}

// The only writer, from the export's BEGIN to its END.
std::unique_ptr<CDXFWriter>& Writer() {
    static std::unique_ptr<CDXFWriter> writer;
    return writer;
}

// A failed step of the export: the status says so, and a value the file cannot hold is named
// to the user.
void FailExport(const CDXFWriter& writer, intptr_t status) {
    if (!writer.RangeFailure().empty())
        Prompts().reportExportFailure(writer.RangeFailure());
    plugin_frame::SetStatus(status, PLUGIN_STATUS_WRITE_FAILED);
}

intptr_t BeginExport(const PluginExportBegin* begin, intptr_t status) {
    auto& writer = Writer();
    writer = std::make_unique<CDXFWriter>();
    // The host sends no sheet after a failure and ends the export, which reports it.
    if (!begin || !writer->Open(begin->path2)) {
        plugin_frame::SetStatus(status, PLUGIN_STATUS_OPEN_FAILED);
        return 1;
    }
    if (!writer->WriteHeaderAndTables(begin) || !writer->BeginEntities())
        FailExport(*writer, status);
    return 1;
}

int StatusOf(intptr_t status) {
    return status ? *reinterpret_cast<int*>(status) : PLUGIN_STATUS_OK;
}

intptr_t EndExport(intptr_t status) {
    auto& writer = Writer();
    if (!writer)
        return 1;
    const bool complete = StatusOf(status) == PLUGIN_STATUS_OK && writer->EndEntities() &&
                          writer->WriteEOF() && writer->Commit();
    if (!complete) {
        writer->Abandon();
        plugin_frame::SetStatus(status, PLUGIN_STATUS_WRITE_FAILED);
    } else if (const std::string message = writer->FittedMessage(); !message.empty()) {
        Prompts().tellExported(message);
    }
    writer.reset();
    return 1;
}

} // namespace

void SetImportPrompts(ImportPrompts prompts) {
    if (!prompts.askScale)
        prompts = {AskScaleInBox, ReportInBox, {}, {}, {}};
    if (!prompts.reportExportFailure)
        prompts.reportExportFailure = ReportExportInBox;
    if (!prompts.tellLeftOut)
        prompts.tellLeftOut = TellInBox;
    if (!prompts.tellExported)
        prompts.tellExported = TellExportedInBox;
    Prompts() = std::move(prompts);
}

int ImportFile(const char* path, intptr_t status) {
    if (!path)
        return 0;
    const std::filesystem::path file(path);
    std::string bytes;
    if (!ReadWholeFile(file, bytes))
        return ReportFailure(file, {0, "ファイルを開けません"}, status);
    ParseResult parsed = Parse(bytes);
    if (!parsed.drawing)
        return ReportFailure(file, parsed.error, status);
    bytes = {};
    if (const std::optional<ParseError> error = CheckExpansion(*parsed.drawing))
        return ReportFailure(file, *error, status);
    const ScaleAnswer answer = Prompts().askScale();
    if (answer == ScaleAnswer::Cancel) {
        plugin_frame::SetStatus(status, PLUGIN_STATUS_CANCELLED);
        return 0;
    }
    const std::string pageName = import_names::PageNameOf(path);
    CDXFReader reader(*parsed.drawing);
    if (!reader.Build(pageName.empty() ? nullptr : pageName.c_str(), answer == ScaleAnswer::Yes))
        return ReportFailure(file, {0, "ページを作れません"}, status);
    if (parsed.cut)
        Prompts().reportFailure("DXF ファイル " + file.filename().string() +
                                " は途中で切れています。\n" + parsed.cut->message +
                                "\nそこまでの図形を読み込みました。");
    if (const std::string message = EndMessage(*parsed.drawing, reader); !message.empty())
        Prompts().tellLeftOut(message);
    return 1;
}

intptr_t DXFImportCallback(int message, void* data, intptr_t param) {
    switch (message) {
    case PLUGIN_MSG_DESCRIBE:
        return plugin_frame::DescribeFilter(data, "dxf", "dxf file");
    case PLUGIN_MSG_NEEDS_PAPER_SETUP:
        return 1;
    case PLUGIN_MSG_IMPORT:
        return ImportFile(static_cast<const char*>(data), param);
    default:
        return 0;
    }
}

intptr_t DXFExportCallback(int message, void* data, intptr_t param) {
    switch (message) {
    case PLUGIN_MSG_DESCRIBE:
        return plugin_frame::DescribeFilter(data, "dxf", "DXF file");
    case PLUGIN_MSG_EXPORT_QUERY:
        if (!data)
            return 0;
        static_cast<PluginExportQuery*>(data)->kind = PLUGIN_EXPORT_SHAPES;
        return 1;
    case PLUGIN_MSG_EXPORT_BEGIN:
        return BeginExport(static_cast<const PluginExportBegin*>(data), param);
    case PLUGIN_MSG_EXPORT_SHEET: {
        auto& writer = Writer();
        if (!writer)
            plugin_frame::SetStatus(param, PLUGIN_STATUS_WRITE_FAILED);
        else if (!writer->WriteSheet(static_cast<const PluginExportSheet*>(data)))
            FailExport(*writer, param);
        return 1;
    }
    case PLUGIN_MSG_EXPORT_END:
        return EndExport(param);
    default:
        return 0;
    }
}

namespace {

constexpr char kDescription[] = "DXF support ver 0.5";
// "DXFファイル読み込み" and "DXFファイル保存" in CP932.
constexpr char kImportCaption[] =
    "DXF\x83\x74\x83\x40\x83\x43\x83\x8b\x93\xc7\x82\xdd\x8d\x9e\x82\xdd";
constexpr char kExportCaption[] = "DXF\x83\x74\x83\x40\x83\x43\x83\x8b\x95\xdb\x91\xb6";

char g_importCaption[plugin_frame::kCaptionSize];
char g_exportCaption[plugin_frame::kCaptionSize];

PluginEntry g_entries[] = {
    {"DXFImport", g_importCaption, PLUGIN_KIND_IMPORT, 0, DXFImportCallback, 0},
    {"DXFExport", g_exportCaption, PLUGIN_KIND_EXPORT, 0, DXFExportCallback, 0},
};

} // namespace

int InitPlugin(PluginInfo* info) {
    const char* const captions[] = {kImportCaption, kExportCaption};
    return plugin_frame::InitPlugin(info, kDescription, g_entries, 2, captions);
}

} // namespace dxf
