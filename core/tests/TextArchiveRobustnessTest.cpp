// Feeds the readers damaged archives: every one must either read or fail with the
// malformed-file error (or the end-of-file error of a string left open), without crashing,
// hanging or leaking under the sanitizers.

#include "core/Arrays.h"
#include "core/TextArchive.h"
#include "core/tests/TextArchiveTestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Pseudo-random bytes hardly shrink, so their compressed form fills more than one chunk
// and damage reaches the inflation of a later chunk too.
std::vector<char> IncompressibleBytes() {
    std::vector<char> bytes(kCompressedChunkBytes + 300);
    std::minstd_rand random(5);
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

// Every value form, nested the way drawings nest their blocks.
std::string SampleArchive() {
    return WrittenBytes([](plat::Archive& a) {
        WriteBlockBegin(a, "DOC", LineEnd::Lf);
        for (int shape = 0; shape < 2; ++shape) {
            WriteBlockBegin(a, "BLOCK", LineEnd::None);
            WriteKeyInt(a, "I", shape * 1000 - 7);
            WriteKeyReal(a, "R", 0.1 * shape - 1e-7);
            WriteKeyPoint(a, "P", {shape * 2.5, -1e5});
            WriteKeyString(a, "S", "a\"b\x95\x5c(,)");
            WriteKeyIdSize(a, "ARROW", shape + 1, 2.5);
            const CFloatPoint vertices[] = {{0, 0}, {1, 2}, {3.25, -4}};
            WriteVertexList(a, "VERTEX", vertices, 1);
            WriteBlockBegin(a, "UNKNOWN", LineEnd::None);
            WriteKeyInt(a, "X", 1);
            WriteBlockEnd(a, LineEnd::None);
            WriteBlockEnd(a, LineEnd::Lf);
        }
        std::vector<char> bytes(120);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(i * 7);
        WriteKeyBinary(a, "B", bytes);
        WriteKeyCompressed(a, "Z", "ZLIB", bytes);
        WriteKeyCompressed(a, "Z", "ZLIB", IncompressibleBytes());
        WriteBlockEnd(a, LineEnd::Lf);
    });
}

// Reads a block of any of the sample's keys; unknown keys are skipped.
void ReadAnyBlock(plat::Archive& archive, CBrivelLex& lexer) {
    ReadBlock(archive, lexer, [&](const std::string& key) {
        if (key == "I") {
            ReadInt(archive, lexer);
        } else if (key == "R") {
            ReadReal(archive, lexer);
        } else if (key == "P") {
            ReadPoint(archive, lexer);
        } else if (key == "S") {
            ReadString(archive, lexer);
        } else if (key == "ARROW") {
            int id = 0;
            double size = 0;
            ReadIdSize(archive, lexer, id, size);
        } else if (key == "VERTEX") {
            CVertexArray vertices;
            ReadVertexList(archive, lexer, 1, vertices);
        } else if (key == "B") {
            ReadBinary(archive, lexer);
        } else if (key == "Z") {
            ReadCompressed(archive, lexer);
        } else if (key == "DOC" || key == "BLOCK") {
            ReadAnyBlock(archive, lexer);
        } else {
            return false;
        }
        return true;
    });
}

int ReadArchive(const std::string& text) {
    TextSource source(text);
    return ReadOutcome([&] {
        while (source.lexer.NextToken(source.archive) != TOKEN_END) {
            RequireNameToken(source.lexer);
            ReadAnyBlock(source.archive, source.lexer);
        }
    });
}

bool IsExpectedOutcome(int outcome) {
    return outcome == kReadOk || outcome == plat::ArchiveException::kMalformed ||
           outcome == kEndOfFileError;
}

// Characters that matter to the grammar, so mutations reach past the first token.
constexpr char kGrammarCharacters[] = "()\",.+-#eE0123456789=AZVQ_ \r\n";

char RandomCharacter(std::mt19937& random) {
    if (random() % 4 == 0)
        return static_cast<char>(random());
    return kGrammarCharacters[random() % (sizeof kGrammarCharacters - 1)];
}

std::string Mutated(const std::string& sample, std::mt19937& random) {
    std::string text = sample;
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < edits && !text.empty(); ++i) {
        const size_t at = random() % text.size();
        switch (random() % 4) {
        case 0:
            text[at] = RandomCharacter(random);
            break;
        case 1:
            text.insert(at, 1, RandomCharacter(random));
            break;
        case 2:
            text.erase(at, 1 + random() % 8);
            break;
        default:
            // A copy of another stretch, which nests or repeats blocks.
            text.insert(at, text.substr(random() % text.size(), random() % 64));
            break;
        }
    }
    return text;
}

TEST(TextArchiveRobustnessTest, SampleReadsWhole) {
    const std::string sample = SampleArchive();
    EXPECT_EQ(ReadArchive(sample), kReadOk);
    // A comma at the start of a line separates two compressed chunks.
    EXPECT_NE(sample.find("\"\r\n,\""), std::string::npos) << "no multi-chunk value";
}

TEST(TextArchiveRobustnessTest, EveryTruncationReadsOrFailsCleanly) {
    const std::string sample = SampleArchive();
    for (size_t length = 0; length < sample.size(); ++length) {
        const int outcome = ReadArchive(sample.substr(0, length));
        ASSERT_TRUE(IsExpectedOutcome(outcome)) << length << ": " << outcome;
    }
}

TEST(TextArchiveRobustnessTest, MutatedArchivesReadOrFailCleanly) {
    const std::string sample = SampleArchive();
    std::mt19937 random(20240611);
    int failures = 0;
    for (int i = 0; i < 4000; ++i) {
        const std::string text = Mutated(sample, random);
        const int outcome = ReadArchive(text);
        ASSERT_TRUE(IsExpectedOutcome(outcome)) << "case " << i << ": " << outcome;
        failures += outcome != kReadOk;
    }
    // The mutations must actually break most archives, or this test proves nothing.
    EXPECT_GT(failures, 1000);
}

TEST(TextArchiveRobustnessTest, RandomBytesReadOrFailCleanly) {
    std::mt19937 random(77);
    for (int i = 0; i < 2000; ++i) {
        std::string text(random() % 512, '\0');
        for (char& c : text)
            c = RandomCharacter(random);
        // Most random texts fail at once; a valid key first lets the rest reach the readers.
        if (i % 2)
            text = "DOC(" + text;
        const int outcome = ReadArchive(text);
        ASSERT_TRUE(IsExpectedOutcome(outcome)) << "case " << i << ": " << outcome;
    }
}

} // namespace
