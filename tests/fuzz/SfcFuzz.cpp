// The SXF library's reader of SFC files, driven as the SXF import drives it: the file is
// opened, the seven tables read to their end flags, then every composite curve, sub-figure and
// sheet with its features, each record given back, then the file closed and the messages
// popped.

#include "SxfLibrary.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// Large enough for the largest table record.
constexpr std::size_t kTableRecordSize = 512;
constexpr int kTableCount = 7;
constexpr int kAssemblyTypes[] = {3, 2, 1};

// The file each input is written to for the library to open; removed when the run ends.
class InputFile {
public:
    InputFile() {
        char name[] = "/tmp/fuzz-sfc-XXXXXX";
        const int descriptor = mkstemp(name);
        if (descriptor >= 0)
            close(descriptor);
        m_path = name;
    }
    ~InputFile() { std::remove(m_path.c_str()); }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

const std::string& InputPath() {
    static InputFile file;
    return file.Path();
}

bool WriteInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(InputPath().c_str(), "wb");
    if (!file)
        return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

void ReadTables() {
    for (int table = 1; table <= kTableCount; ++table) {
        alignas(double) unsigned char record[kTableRecordSize] = {};
        int end = 0;
        while (!end)
            SXFread_table(table, record, &end);
    }
}

void ReadAssemblies(int type) {
    int end = 0;
    while (!end) {
        void* record = nullptr;
        // An assembly whose head is damaged answers < 0 and still serves its members, as the
        // import reads those of a sheet.
        const int answer = SXFread_assembly_name(type, record, &end);
        if (answer >= 0 && !record)
            continue;
        SXFdelete_assembly(type, record);
        int featureEnd = 0;
        while (!featureEnd) {
            char typeName[64] = {};
            void* feature = nullptr;
            if (SXFread_next_feature(typeName, feature, &featureEnd) > 0)
                SXFdelete_feature(typeName, feature);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!WriteInput(data, size))
        return 0;
    std::string path = InputPath();
    char buffer[4][260] = {};
    if (SXFopen_part21(path.data(), 0, 0.001, 0.001, 0.0, 2, 1, buffer[0], buffer[1], buffer[2],
                       buffer[3]) >= 0) {
        ReadTables();
        for (int type : kAssemblyTypes)
            ReadAssemblies(type);
        SXFclose_part21();
    }
    char* text = nullptr;
    char* token = nullptr;
    int line = 0;
    while (SXFPopMsg(text, &line, token) == 1) {
    }
    return 0;
}
