#pragma once
// The value forms of the text archive: the writers that put keys and values into an archive,
// and the readers that take them back through a CBrivelLex.
//
// An item is a key followed by its value in parentheses, as in P0(0,0); a block is a key
// whose value is a sequence of items, as in ATTR(LC(0)LW(0.25)). Writers put no spaces;
// a line feed follows a block written with LineEnd::Lf, and CR LF ends each Base64 line.
// Text is CP932 bytes, written and read without conversion.
//
// Every reader starts at the value's "(" (the caller has read the key) and reads the whole
// value. Malformed input raises plat::ArchiveException with cause kMalformed (5); a quoted
// string left open at the end of the input raises plat::FileException kEndOfFile. Readers
// refuse non-finite reals ("1e999") as malformed, and writers never write one: a non-finite
// real is written as 0, so that a drawing holding one still saves and opens.

#include "core/BrivelLex.h"
#include "core/FloatPoint.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

template <class T>
class CCadArray;

// Whether a line feed follows a block's "(" or ")".
enum class LineEnd { None, Lf };

// Input bytes on each Base64 line.
inline constexpr int kBase64LineBytes = 54;
// Compressed bytes in each chunk of a compressed value: 32 Base64 lines.
inline constexpr int kCompressedChunkBytes = 1728;
// The longest byte block written or read. Readers raise kMalformed beyond it, writers
// kGeneric, so nothing is written that could not be read back.
inline constexpr int kMaxBlockBytes = 256 * 1024 * 1024;
// The one compression method.
inline constexpr std::string_view kCompressionZlib = "ZLIB";

// Writers. Each throws what plat::Archive::Write throws.

void WriteBlockBegin(plat::Archive& archive, std::string_view key, LineEnd lineEnd);
void WriteBlockEnd(plat::Archive& archive, LineEnd lineEnd);
// CR LF.
void WriteLineBreak(plat::Archive& archive);
void WriteKeyInt(plat::Archive& archive, std::string_view key, int value);
// key(%.15g).
void WriteKeyReal(plat::Archive& archive, std::string_view key, double value);
// key(%.15g,%.15g), x then y.
void WriteKeyPoint(plat::Archive& archive, std::string_view key, const CFloatPoint& point);
// key("text") with every quote doubled; all other bytes, line breaks included, unchanged.
void WriteKeyString(plat::Archive& archive, std::string_view key, std::string_view text);
// key(ID(id)SIZE(size)); nothing at all when id is 0.
void WriteKeyIdSize(plat::Archive& archive, std::string_view key, int id, double size);
// key(length, CR LF, the Base64 lines, ")" LF. Throws ArchiveException kGeneric beyond
// kMaxBlockBytes.
void WriteKeyBinary(plat::Archive& archive, std::string_view key, std::span<const char> bytes);
// key(length,"ZLIB", CR LF, the Base64 lines of the deflated bytes in chunks of
// kCompressedChunkBytes separated by ",", ")" LF. Throws ArchiveException kGeneric for
// another method, a zlib failure or more than kMaxBlockBytes.
void WriteKeyCompressed(plat::Archive& archive, std::string_view key, std::string_view method,
                        std::span<const char> bytes);
// Quoted Base64 lines of kBase64LineBytes input bytes (the last holds the rest), each but
// the last followed by ",", each ended by CR LF. Nothing for no bytes.
void WriteBase64Lines(plat::Archive& archive, std::span<const char> bytes);
// The vertex block of the shapes that hold vertex lists: nothing for no vertices; else
// key( LF, one V(x,y) CR LF per vertex divided by paperScaleFactor, ")" LF.
void WriteVertexList(plat::Archive& archive, std::string_view key,
                     std::span<const CFloatPoint> vertices, double paperScaleFactor);

// Base64 of RFC 4648, "=" filling the last group; appended to out.
void EncodeBase64(std::span<const char> bytes, std::string& out);
// Decodes the text's complete groups of four characters into buffer from position on and
// answers the position after the last byte written. Stops when the buffer is full; a group
// that starts with "=" gives nothing; a character outside the alphabet counts as 0.
size_t DecodeBase64(std::string_view text, std::span<char> buffer, size_t position);

// Readers.

// The value of a number token's text, as the value readers take it (atof's rules).
double NumberOfToken(const std::string& text);

// "(" number ")", as atoi.
int ReadInt(plat::Archive& archive, CBrivelLex& lexer);
// "(" number ")", as atof.
double ReadReal(plat::Archive& archive, CBrivelLex& lexer);
// "(" string ")".
std::string ReadString(plat::Archive& archive, CBrivelLex& lexer);
// "(" x "," y ")", or with a third number, which is read and ignored.
CFloatPoint ReadPoint(plat::Archive& archive, CBrivelLex& lexer);
// "(" real "," integer ")".
void ReadRealInt(plat::Archive& archive, CBrivelLex& lexer, double& real, int& integer);
// "(" items ")" with ID (an integer) and SIZE (a real) in any order; other items are
// skipped. size becomes 0 first; id keeps the caller's value when ID is missing.
void ReadIdSize(plat::Archive& archive, CBrivelLex& lexer, int& id, double& size);
// "(" length { "," string } [","] ")": the Base64 strings decoded one after the other into
// a buffer of exactly length bytes (the "," before ")" is what the writer puts after the
// length of an empty value); decoding stops when it is full, and a tail the strings do
// not reach, however long, is zero. A length that is negative or beyond kMaxBlockBytes is
// malformed.
std::vector<char> ReadBinary(plat::Archive& archive, CBrivelLex& lexer);
// "(" length "," "ZLIB" { "," string } ")": the strings inflated into a buffer of exactly
// length bytes; a tail the data do not reach is zero. Another method, a zlib error, or a
// length that is negative, beyond kMaxBlockBytes or more than the data can inflate to is
// malformed.
std::vector<char> ReadCompressed(plat::Archive& archive, CBrivelLex& lexer);
// Reads over one value "(" ... ")". A name inside must be followed by a value of its own,
// read over the same way; bare parentheses are not counted, so the first ")" that does not
// close a named value ends it. Nesting deeper than kMaxBlockDepth is malformed.
void SkipBlock(plat::Archive& archive, CBrivelLex& lexer);
// Reads over one value as SkipBlock does and answers the bytes between its parentheses
// exactly as the input holds them, for a reader that keeps what it does not understand and
// writes it back as key "(" bytes ")".
std::string ReadRawValue(plat::Archive& archive, CBrivelLex& lexer);
// The bytes between the "(" after any blanks and the last byte, which must be ")" (else
// kMalformed at the lexer's position).
std::string ValueTextBetweenParentheses(const CBrivelLex& lexer, std::string_view recorded);
// Lets readValue read one value with the value readers, as usual, and answers the bytes
// between the value's parentheses as ReadRawValue does, so that a reader can keep a value it
// reads only in part.
template <class ReadValue>
std::string ReadValueKeepingText(CBrivelLex& lexer, ReadValue&& readValue) {
    CLexRecorder recorder(lexer);
    readValue();
    return ValueTextBetweenParentheses(lexer, recorder.Take());
}
// "(" items ")" with items V (a point): appends each point multiplied by paperScaleFactor
// to vertices and answers how many were appended. Other names are skipped, other tokens
// passed over. A point that becomes non-finite is malformed.
int ReadVertexList(plat::Archive& archive, CBrivelLex& lexer, double paperScaleFactor,
                   CCadArray<CFloatPoint>& vertices);

// Reads a block "(" items ")": for each key, readItem(key) reads the item's value and
// answers true, or answers false and the value is skipped. Any token other than a name or
// ")" is malformed. The key is a copy, so it stays valid while the item is read.
template <class ReadItem>
void ReadBlock(plat::Archive& archive, CBrivelLex& lexer, ReadItem&& readItem) {
    if (lexer.NextToken(archive) != TOKEN_OPEN)
        lexer.ThrowMalformed();
    CBlockDepthGuard depth(lexer);
    for (;;) {
        const LexTokenKind kind = lexer.NextToken(archive);
        if (kind == TOKEN_CLOSE)
            return;
        if (kind != TOKEN_NAME)
            lexer.ThrowMalformed();
        const std::string key = lexer.GetTokenText();
        if (!readItem(key))
            SkipBlock(archive, lexer);
    }
}
