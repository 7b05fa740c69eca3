#pragma once
// The two importers: a Corvane drawing (KVD) into a new page of the current document, and a
// Corvane parts file (KVP) into the host's parts library.

#include "CorvaneReaderBase.h"
#include "FitTally.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Reads one KVD drawing into a new page named pageName (CP932; empty for the host's name).
class CCorvaneReader : public CCorvaneReaderBase {
public:
    explicit CCorvaneReader(kvd::Input& input) : CCorvaneReaderBase(input) {}
    // 1 on success, 0 for another kind of file or a damaged one (the user is told why).
    int Read(const std::string& pageName);

private:
    // The layer that records go to: none before the first one, which a record then makes.
    struct Layer {
        bool made = false;
        std::string name;
        std::optional<int> count; // none when the file's count cannot be read
        int records = 0;          // records of the layer read or left out so far
    };

    int ReadBody();
    // Counts the records that the layer read last holds fewer than its count.
    void FinishLayer();
    void ReadPaper();
    template <class Number, std::size_t Count>
    void ReadValuesOfLine(Number (&values)[Count]);
    void ReadLayer();
    void ReadRecords();

    Layer m_layer;
    int m_shapesRead = 0;
    // The records that were left out, for whatever reason.
    int m_recordsLeftOut = 0;
    // Records read after as many as their layer's count gave, with the first one's layer name.
    SkippedRecords m_beyondCount;
    // Layers that held fewer records than their count, the first one's name, and the records
    // they lacked.
    SkippedRecords m_shortLayers;
    int m_missingRecords = 0;
    // Names cut to what the host takes.
    fit_tally::Tally m_fitted;
};

// What CPartsReader::Read answers when the host took no part because the user cancelled its
// library question: the import ends there, with nothing more said.
inline constexpr int kPartsImportCancelled = -1;

// Reads one KVP parts file: a parts group named after its [NAME], one part per [PARTS] of
// every record under it. Records before the first [PARTS] make a part named fileName (CP932).
class CPartsReader : public CCorvaneReaderBase {
public:
    explicit CPartsReader(kvd::Input& input) : CCorvaneReaderBase(input) {}
    // 1 when read, 0 for another kind of file or a damaged one, kPartsImportCancelled.
    int Read(const std::string& fileName = {});

protected:
    // A part is read as on a sheet of its own scale, whatever sheet is current.
    void ModelToPaper(double* values, int count) override;

private:
    struct Part {
        std::string name;
        int nameLine = 0;
        double scale = 1;
        std::vector<kvd::ObjectRef> shapes;
    };

    // Tells the user that the file is not read, and why (UTF-8): 0.
    static int Refuse(const std::string& fileName, const std::string& why);
    bool FindSection(const char* name);
    void BeginPart();
    void ReadPartRecords();
    // False when the host took no part: it has no library to put it in.
    bool AddPart();
    // The name as the host takes it: cut at a character boundary when it is longer, and
    // counted.
    std::string FittingName(const std::string& name, int line);

    Part m_part;
    SkippedRecords m_cutNames;
};

namespace kvd {

// The whole file at path; nullopt, with errno set, when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Both importers' entry: the file at path read by Reader. 0 without a message when the file
// cannot be opened; a failed system read is reported with the C library's text. ImportParts
// answers kPartsImportCancelled when the user cancelled the host's library question.
int ImportDrawing(const std::string& path);
int ImportParts(const std::string& path);

} // namespace kvd
