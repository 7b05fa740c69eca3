/*
 * Puts flat, C-style calls over ParseSfc and SfcWriter, with one process-wide state behind them.
 * An open moves that state from closed to reading or writing, and the table, assembly and feature
 * calls check the mode before they touch anything. Reading parses the whole file at the open;
 * later calls only move cursors over the result, and features come from the assembly read last.
 * Writing gathers the entries in an SfcWriter, and the close turns them into a file that replaces
 * the target. Failures go to a message queue that outlives the close. The state has no lock, so
 * calls must come one at a time.
 */
#include "SxfLibrary.h"

#include "Cp932Text.h"
#include "SfcFormat.h"
#include "SxfMessages.h"
#include "VariantIndex.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

namespace {

namespace fs = std::filesystem;
using namespace sxf;

// Read and write are the values callers pass to SXFopen_part21; closed is internal, and passing -1
// to the open is refused as a wrong mode.
constexpr int kModeRead = 0;
constexpr int kModeWrite = 1;
constexpr int kModeClosed = -1;
// Files larger than this are refused rather than read whole.
constexpr std::uintmax_t kMaxFileSize = std::uintmax_t(1) << 30;
// The oldest messages are dropped beyond this many.
constexpr size_t kMaxQueuedMessages = 64;
// The size of the caller's typeName buffer with its terminator, so at most 63 bytes of a name are
// handed out.
constexpr size_t kTypeNameSize = 64;

struct Message {
    std::string text;
    int line = 0;
    std::string token;
};

// The file, cursors and current serve reading; the writer and the two paths serve writing.
// CloseState resets all of these but leaves messages and popped, so a failure of the close itself
// can still be fetched.
struct LibraryState {
    int mode = kModeClosed;
    SfcFile file;
    // Index of the next entry to serve, kept apart for each table so that reads of different
    // tables may be interleaved; table n stands at n - 1.
    std::array<size_t, kTableCount> tableCursor{};
    std::array<size_t, kAssemblyTypeCount> assemblyCursor{};
    // Points into file.assemblies, so those vectors must not change while a file is being read.
    // Null means that no assembly is ready to serve features.
    Assembly* current = nullptr;
    size_t featureCursor = 0;
    std::unique_ptr<SfcWriter> writer;
    fs::path target;
    fs::path temporary;
    std::deque<Message> messages;
    // Owns the strings behind the pointers that SXFPopMsg handed out last; they hold until another
    // message is moved in here.
    Message popped;
};

LibraryState& State() {
    static LibraryState state;
    return state;
}

// At 64 waiting messages the oldest makes room for the new one. The text is copied into a
// std::string, so it must not be null.
void Queue(const char* text, int line, std::string token) {
    auto& messages = State().messages;
    if (messages.size() >= kMaxQueuedMessages)
        messages.pop_front();
    messages.push_back({text, line, std::move(token)});
}

// Answers -1 so that a caller can queue the fault and return in one statement.
int Fail(const char* text, int line = 0, std::string token = {}) {
    Queue(text, line, std::move(token));
    return -1;
}

// Answers a damaged table entry or assembly head with the fault the parser found in it.
int FailDamaged(const SfcError& damage) {
    return Fail(damage.message, damage.line, damage.token);
}

// Fails and sets the end flag, as every read does on an error.
int FailRead(int* end, const char* text) {
    if (end)
        *end = 1;
    return Fail(text);
}

void SetEnd(int* end, bool last) {
    if (end)
        *end = last ? 1 : 0;
}

void CloseState() {
    LibraryState& state = State();
    state.mode = kModeClosed;
    // Frees the parsed data still held here. Records already handed out belong to the user and
    // stay valid after the close.
    state.file = SfcFile();
    state.tableCursor = {};
    state.assemblyCursor = {};
    state.current = nullptr;
    state.featureCursor = 0;
    state.writer.reset();
    state.target.clear();
    state.temporary.clear();
}

int OpenForReading(const char* path) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    std::ifstream stream(path, std::ios::binary);
    if (error || !stream)
        return Fail(kMsgCannotOpen, 0, path);
    if (size > kMaxFileSize)
        return Fail(kMsgLimit, 0, path);
    std::string bytes(static_cast<size_t>(size), '\0');
    // Fails when fewer bytes arrive than the size promised. An empty file passes with zero bytes
    // and is left to ParseSfc to judge.
    if (!stream.read(bytes.data(), static_cast<std::streamsize>(size)))
        return Fail(kMsgCannotOpen, 0, path);
    SfcError parseError;
    LibraryState& state = State();
    if (!ParseSfc(bytes, state.file, parseError))
        return Fail(parseError.message, parseError.line, parseError.token);
    // Set only after the parse succeeded, so a refused file leaves the library closed and another
    // open can follow.
    state.mode = kModeRead;
    const SfcError& cut = state.file.cut;
    if (!cut.message)
        return 0;
    // Queued without Fail because the open succeeds: the caller gets 1 and may read on, with the
    // message waiting.
    Queue(cut.message, cut.line, cut.token);
    return 1;
}

int OpenForWriting(const char* path, const char* author, const char* organisation) {
    LibraryState& state = State();
    state.target = path;
    state.temporary = state.target;
    // Appended to the whole name, so "a.sfc" gets "a.sfc.sxf-partial" in the same folder, which
    // lets the close put it in place by a rename.
    state.temporary += ".sxf-partial";
    // The temporary file is made now, so that a target that cannot be written fails the open.
    std::ofstream probe(state.temporary, std::ios::binary | std::ios::trunc);
    if (!probe) {
        CloseState();
        return Fail(kMsgCannotOpen, 0, path);
    }
    state.writer =
        std::make_unique<SfcWriter>(author ? author : "", organisation ? organisation : "");
    state.mode = kModeWrite;
    return 0;
}

// The time of writing as the file header gives it, UTC: 2026-01-31T12:00:00.
std::string CurrentTimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    // The stamp takes 19 characters and a terminator, well within the buffer.
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
    return text;
}

// Takes the writer and paths out of the state and closes it before writing. The library is
// therefore closed whatever the outcome: a failed write cannot be retried by a second close, but a
// new open is possible.
int CloseWriting() {
    LibraryState& state = State();
    const std::unique_ptr<SfcWriter> writer = std::move(state.writer);
    const fs::path target = state.target;
    const fs::path temporary = state.temporary;
    CloseState();
    std::error_code error;
    {
        std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
        // The file's texts are CP932; the name is given as the system spells it.
        writer->WriteTo(stream, cp932::FromUtf8(target.filename().string()), CurrentTimeStamp());
        // Closing flushes the last buffered bytes and marks the stream when that fails, so the
        // test below must come after it; otherwise a full disk could go unnoticed and an
        // incomplete file replace the target.
        stream.close();
        if (stream)
            fs::rename(temporary, target, error);
        else
            error = std::make_error_code(std::errc::io_error);
    }
    if (error) {
        // The rename is the only step that touches the target, so after a failure it is still as
        // it was. This reuses error, and a failed removal is not reported.
        fs::remove(temporary, error);
        return Fail(kMsgWriteFailed, 0, target.string());
    }
    return 0;
}

// Copies a record of the variant's alternative at index from the caller's memory.
template <class Variant>
bool RecordFrom(const void* record, int number, Variant& out) {
    // Numbers count from 1 as in the public calls: assembly type 2 selects index 1,
    // SubFigureRecord. An unknown feature name arrives as -1 + 1 = 0 and is refused here.
    if (!record || number < 1 || !EmplaceIndex(out, static_cast<size_t>(number - 1)))
        return false;
    // The cast trusts the number alone, so the caller's pointer must really be to a record of that
    // type.
    std::visit(
        [&](auto& fields) { fields = *static_cast<const std::decay_t<decltype(fields)>*>(record); },
        out);
    return true;
}

// Allocates the copy as its own record type, not as the variant, because SXFdelete_assembly later
// deletes it as that type.
template <class Variant>
void* NewRecord(const Variant& record) {
    return std::visit(
        [](const auto& fields) -> void* { return new std::decay_t<decltype(fields)>(fields); },
        record);
}

WriteRefusalHook& RefusalHook() {
    static WriteRefusalHook hook = nullptr;
    return hook;
}

// True when the test seam of SxfLibrary.h refuses this call.
bool Refused(std::string_view function, const std::string& kind) {
    return RefusalHook() && RefusalHook()(function, kind);
}

bool IsReading() {
    return State().mode == kModeRead;
}
bool IsWriting() {
    return State().mode == kModeWrite;
}
// Meant for use after a mode check has failed: a file that is open then must be open in the other
// mode.
const char* ModeMessage() {
    return State().mode == kModeClosed ? kMsgNotOpen : kMsgWrongMode;
}

} // namespace

int SXFopen_part21(char path[], int mode, double, double, double, int, int, char[], char text2[],
                   char text3[], char[]) {
    // A second open is refused and leaves the file already open undisturbed.
    if (State().mode != kModeClosed)
        return Fail(kMsgAlreadyOpen, 0, path ? path : "");
    if (!path || !*path)
        return Fail(kMsgCannotOpen);
    if (mode == kModeRead)
        return OpenForReading(path);
    // The author goes first here, hence text3 ahead of text2.
    if (mode == kModeWrite)
        return OpenForWriting(path, text3, text2);
    return Fail(kMsgWrongMode);
}

int SXFclose_part21() {
    if (IsWriting())
        return CloseWriting();
    if (!IsReading())
        return Fail(kMsgNotOpen);
    CloseState();
    return 0;
}

int SXFabandon_part21() {
    if (!IsWriting())
        return Fail(ModeMessage());
    // Copied out first, since CloseState clears the path that the removal needs.
    const fs::path temporary = State().temporary;
    CloseState();
    std::error_code error;
    fs::remove(temporary, error);
    return 0;
}

int SXFread_table(int table, void* record, int* end) {
    if (!IsReading())
        return FailRead(end, ModeMessage());
    if (table < 1 || table > kTableCount || !record)
        return FailRead(end, kMsgUnknownKind);
    LibraryState& state = State();
    const auto& list = state.file.tables[static_cast<size_t>(table - 1)];
    size_t& cursor = state.tableCursor[static_cast<size_t>(table - 1)];
    // Tested ahead of the cursor, since 0 >= 0 would otherwise report an empty table as an error.
    // With three entries, the third read sets end and a fourth fails.
    if (list.empty()) {
        SetEnd(end, true);
        return 0;
    }
    if (cursor >= list.size())
        return FailRead(end, kMsgNoMoreEntries);
    // The cursor moves on before the damage is looked at, so the next call gets past a damaged
    // entry, and end is right even when that entry is the last.
    const TableEntry& entry = list[cursor++];
    SetEnd(end, cursor == list.size());
    if (entry.IsDamaged())
        return FailDamaged(entry.damage);
    std::visit(
        [&](const auto& fields) { *static_cast<std::decay_t<decltype(fields)>*>(record) = fields; },
        entry.record);
    // May be 0 for an entry with an unknown predefined name, whose record has been filled in; a
    // reading loop should stop on end, not on 0.
    return entry.code;
}

int SXFwrite_table(int table, void* record) {
    if (!IsWriting())
        return Fail(ModeMessage());
    if (Refused("SXFwrite_table", std::to_string(table)))
        return Fail(kMsgWriteFailed);
    TableRecord entry;
    // RecordFrom refuses numbers below 1 and a null record.
    if (table > kTableCount || !RecordFrom(record, table, entry))
        return Fail(kMsgUnknownKind);
    const char* message = nullptr;
    const int code = State().writer->AddTable(entry, message);
    return code < 0 ? Fail(message) : code;
}

int SXFread_assembly_name(int type, void*& record, int* end) {
    record = nullptr;
    if (!IsReading())
        return FailRead(end, ModeMessage());
    if (type < 1 || type > kAssemblyTypeCount)
        return FailRead(end, kMsgUnknownKind);
    LibraryState& state = State();
    auto& list = state.file.assemblies[static_cast<size_t>(type - 1)];
    size_t& cursor = state.assemblyCursor[static_cast<size_t>(type - 1)];
    // Dropped before the list is looked at, so that after an empty type or a read past the end,
    // feature reads fail instead of serving the assembly read earlier.
    state.current = nullptr;
    state.featureCursor = 0;
    if (list.empty()) {
        SetEnd(end, true);
        return 0;
    }
    if (cursor >= list.size())
        return FailRead(end, kMsgNoMoreEntries);
    Assembly& assembly = list[cursor++];
    // Set before the damage check, because the members of an assembly with a damaged head are
    // still served.
    state.current = &assembly;
    SetEnd(end, cursor == list.size());
    if (assembly.IsDamaged())
        return FailDamaged(assembly.damage);
    record = NewRecord(assembly.record);
    return assembly.identifier;
}

int SXFwrite_assembly_name(int type, void* record) {
    if (!IsWriting())
        return Fail(ModeMessage());
    AssemblyRecord assembly;
    if (type > kAssemblyTypeCount || !RecordFrom(record, type, assembly))
        return Fail(kMsgUnknownKind);
    // Null for the other types; a sub-figure of type 3 is asked about first as "2" and then as
    // "2/3".
    const auto* subFigure = std::get_if<SubFigureRecord>(&assembly);
    if (Refused("SXFwrite_assembly_name", std::to_string(type)) ||
        (subFigure && Refused("SXFwrite_assembly_name",
                              std::to_string(type) + "/" + std::to_string(subFigure->type))))
        return Fail(kMsgWriteFailed);
    const char* message = nullptr;
    const int identifier = State().writer->BeginAssembly(assembly, message);
    return identifier < 0 ? Fail(message) : identifier;
}

int SXFread_next_feature(char typeName[64], void*& record, int* end) {
    record = nullptr;
    if (!IsReading())
        return FailRead(end, ModeMessage());
    LibraryState& state = State();
    if (!state.current)
        return FailRead(end, kMsgNoAssembly);
    auto& members = state.current->members;
    if (members.empty()) {
        SetEnd(end, true);
        return 0;
    }
    if (state.featureCursor >= members.size())
        return FailRead(end, kMsgNoMoreEntries);
    // Each member is served once, so its record is handed over rather than copied.
    StoredFeature& member = members[state.featureCursor++];
    // strncpy leaves no terminator when the name fills the space, so the last byte is set by hand.
    if (typeName) {
        std::strncpy(typeName, member.TypeName(), kTypeNameSize - 1);
        typeName[kTypeNameSize - 1] = '\0';
    }
    // Null for an unknown or damaged feature, while the answer stays positive; a null record alone
    // does not mean the end.
    record = member.Release();
    SetEnd(end, state.featureCursor == members.size());
    // The cursor has already moved on, so it equals the ordinal counted from 1: the first member
    // answers 1.
    return static_cast<int>(state.featureCursor);
}

int SXFwrite_next_feature(char* typeName, void* record) {
    if (!IsWriting())
        return Fail(ModeMessage());
    if (typeName && Refused("SXFwrite_next_feature", typeName))
        return Fail(kMsgWriteFailed, 0, typeName);
    FeatureRecord feature;
    // A null or unknown name gives -1, which becomes number 0 below and is refused; "LINE" is kind
    // 4 and goes in as number 5.
    const int kind = typeName ? FeatureKindOf(typeName) : -1;
    if (!RecordFrom(record, kind + 1, feature))
        return Fail(kMsgUnknownKind, 0, typeName ? typeName : "");
    const char* message = nullptr;
    return State().writer->AddFeature(feature, message) ? 0 : Fail(message, 0, typeName);
}

// Needs no open file, so records can be given back after the close. The type must be the one the
// record was read with, as the pointer itself cannot tell. A refused call leaves record as it was.
int SXFdelete_assembly(int type, void*& record) {
    if (!record)
        return 0;
    if (type < 1 || !DeleteAsAlternative<AssemblyRecord>(record, static_cast<size_t>(type - 1)))
        return Fail(kMsgUnknownKind);
    record = nullptr;
    return 0;
}

int SXFdelete_feature(char* typeName, void*& record) {
    // Comes before the name is looked up, so the null record of an unknown feature is accepted
    // under a name that has no kind.
    if (!record)
        return 0;
    const int kind = typeName ? FeatureKindOf(typeName) : -1;
    if (kind < 0 || !DeleteAsAlternative<FeatureRecord>(record, static_cast<size_t>(kind)))
        return Fail(kMsgUnknownKind, 0, typeName ? typeName : "");
    record = nullptr;
    return 0;
}

int SXFPopMsg(char*& text, int* number, char*& text2) {
    LibraryState& state = State();
    if (state.messages.empty())
        return 0;
    // Moved out of the queue before the pointers are taken, since pop_front destroys the queued
    // element.
    state.popped = std::move(state.messages.front());
    state.messages.pop_front();
    text = state.popped.text.data();
    if (number)
        *number = state.popped.line;
    text2 = state.popped.token.data();
    return 1;
}

// Replaces the hook set before; null turns refusals off.
void SetWriteRefusalHook(WriteRefusalHook hook) {
    RefusalHook() = hook;
}
