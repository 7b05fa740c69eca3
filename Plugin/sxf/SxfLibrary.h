#pragma once
// The SXF library's functions, under the names and with the arguments that its users know.
// One file is open at a time, for reading (mode 0) or writing (mode 1).
//
// Reading: the open parses the whole file and refuses one whose frame is damaged (its header,
// what follows its data section); a damaged instance (its form broken, or its record not
// readable) costs only itself. A file cut short is read up to the cut (see ParseSfc). Tables,
// assemblies and features are then served in order: every read sets *end when it answers the last
// entry (also when it answers 0 for an empty table or assembly, and on errors other than a damaged
// entry or head, which leave the rest to be read). Assemblies are served by type whatever their
// order in the file, the members of each in file order. Records handed out by SXFread_assembly_name
// and SXFread_next_feature belong to the library's user until they are given back with
// SXFdelete_assembly and SXFdelete_feature.
//
// Writing: records passed in stay the caller's. A feature belongs to the assembly opened
// last; the file is written to a temporary file beside the target at close and only then
// replaces it.
//
// Every failure answers a negative value and queues a message (CP932 text, line number,
// offending token) that SXFPopMsg hands out, the oldest first.
//
// The records are those of SxfRecords.h: table n takes the n-th record of sxf::TableRecord,
// assembly type n the n-th of sxf::AssemblyRecord, and a feature the record of its type name.

#include <string_view>

// Opens path for reading (mode 0) or writing (mode 1): >= 0 on success; 1 for a file cut
// short, which opens with what came whole before the cut and queues a message that says where
// it ends. The reals, the
// integers, text1 and text4 are not used; text3 is the author and text2 the organisation
// written into a new file's header. Null texts are allowed.
int SXFopen_part21(char path[], int mode, double tolerance1, double tolerance2, double angle,
                   int level1, int level2, char text1[], char text2[], char text3[], char text4[]);
// Closes the file; a file being written is completed first. >= 0 on success.
int SXFclose_part21();
// Gives up a file open for writing: nothing is written, the temporary file is removed and the
// target stays as it was. 0, or < 0 when no file is open for writing.
int SXFabandon_part21();

// The next entry of table 1 to 7 copied into record: its code (> 0), 0 when there is no
// entry to give this time (an empty table, an unknown predefined name), < 0 on error. A
// damaged entry (its record could not be read, or its code is beyond what the table holds)
// answers < 0 with its fault queued and record untouched; it still had its place, so the
// entries after it keep their codes.
int SXFread_table(int table, void* record, int* end);
// Writes a table entry: the code it got (>= 1) or < 0.
int SXFwrite_table(int table, void* record);

// The next assembly of type 1 to 3 in a new record: its ordinal within the type (for type 3
// the composite curve's identifier), 0 with a null record when the file has none of the type,
// < 0 on error. Its members are then served by SXFread_next_feature. An assembly whose head
// could not be read answers < 0 with its fault queued and a null record; its members are
// still served, and its ordinal is passed over.
int SXFread_assembly_name(int type, void*& record, int* end);
// Opens a new assembly: its ordinal within its type (>= 1) or < 0.
int SXFwrite_assembly_name(int type, void* record);

// The next member of the assembly read last: its ordinal (> 0) with its type name in
// typeName (64 bytes) and a new record; 0 for an assembly without members; < 0 on error.
// A feature of a name the library does not know comes with the file's name for it in lower
// case ("clothoid_feature"), or sxf::kUnreadableInstance when its name cannot be read, and a
// null record, so that its reader can say what it left out;
// so does a damaged feature (one whose record could not be read, or that followed the last
// sheet or sub-figure), under its own type name ("LINE").
// A visible composite curve that no fill uses as a boundary is also served as copies of its
// members, in the curve's colour, line type and width, ahead of the members of the sheet or
// sub-figure that follows it in the file.
int SXFread_next_feature(char typeName[64], void*& record, int* end);
// Writes one feature of that type into the open assembly: 0, or < 0.
int SXFwrite_next_feature(char* typeName, void* record);

// Give back a record obtained from the read functions; record becomes null. 0, or < 0 for
// a type the record cannot be of.
int SXFdelete_assembly(int type, void*& record);
int SXFdelete_feature(char* typeName, void*& record);

// Hands out the oldest queued failure: 1 with text, number and text2 pointing at the
// message, its line and its token (valid until the next call); 0, the arguments untouched,
// when none is queued.
int SXFPopMsg(char*& text, int* number, char*& text2);

// A seam for tests: a hook that answers true for a write call that is to fail as a refused
// write would. function is the call's name; kind its first argument (the table or assembly
// type) or, for SXFwrite_next_feature, the type name; SXFwrite_assembly_name of type 2 asks
// again with "2/t" for a sub-figure of type t. Without a hook (the program's case) no call is
// refused. Only a test build installs one.
using WriteRefusalHook = bool (*)(std::string_view function, std::string_view kind);
void SetWriteRefusalHook(WriteRefusalHook hook);
