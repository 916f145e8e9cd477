// The table file readers over arbitrary file bytes: the header, every directory entry, the data
// of every table, and a list's three tables read into trees' filters.
#include "data/mem_record_file.h"
#include "lists/table_file.h"

#include "fuzz_scratch.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

std::size_t g_sink = 0;

namespace {

// One folder serves the whole process; every input writes to the same file name in it.
const std::string& Folder() {
    static const qla::fuzz::CScratchFolder scratch("table");
    return scratch.Path();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = Folder() + "LIST.QLA";
    {
        // The inner scope closes the stream, so all bytes are in the file before the readers open
        // it by path.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    g_sink += qla::IsTableFile(path);
    g_sink += static_cast<std::size_t>(qla::GetTableFileVersion(path) + 1);
    std::int64_t count = qla::GetTableCount(path);
    // Tries an index on each side of the valid ones: a count of 3 gives -1 to 3. The limit of 8
    // stops a large claimed count from running long, and a count of -1 still tries index -1.
    for (int i = -1; i <= 8 && i <= count; ++i) {
        qla::CTableInfo info;
        if (qla::GetTableInfo(path, i, info)) {
            g_sink += info.name.size() + static_cast<std::size_t>(info.count) + info.recordLength;
        }
        g_sink += static_cast<std::size_t>(qla::GetTableOffset(path, i) + 1);
        if (auto bytes = qla::ReadTableData(path, i)) {
            for (char c : *bytes) {
                g_sink += static_cast<unsigned char>(c);
            }
        }
        if (auto table = qla::ReadTable(path, i)) {
            // A count of 10 gives n from 0 to 11, so numbers beyond the last record are asked for
            // too.
            for (std::int32_t n = 0; n <= table->GetCount() + 1 && n < 5000; ++n) {
                std::uint32_t value = 0;
                g_sink += table->ReadLong(n, value) ? value : 0;
                g_sink += table->GetRecordBytes(n).size();
            }
        }
    }
    std::vector<std::unique_ptr<qla::CMemRecordFile>> tables;
    // Asks for three tables at once, whatever the single reads above returned.
    g_sink += qla::ReadTables(path, tables, 3, path);
    g_sink += tables.size();
    return 0;
}
