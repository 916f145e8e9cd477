// Every way of opening a record file, over arbitrary data and index bytes, then a walk over every
// record number and offset the file claims.
//
// Input: byte 0 selects the open mode, bytes 1-2 the fixed record length, bytes 3-4 where the
// rest splits into the data file and the index file.
#include "data/mem_record_file.h"
#include "data/record_file.h"
#include "data/record_file_set.h"
#include "data/record_writer.h"

#include "fuzz_scratch.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

// Sums of what was read, kept visible so the reads are not optimised away.
std::size_t g_sink = 0;

namespace {

// The static folder is made on the first call and kept until the process exits, so successive
// inputs reuse the same two file names instead of making a folder each.
const std::string& Folder() {
    static const qla::fuzz::CScratchFolder scratch("records");
    return scratch.Path();
}

// Reads every byte of the range, so under a memory checker a pointer or length that reaches too
// far fails here, at the record that was handed out.
void Touch(const char* p, std::size_t n) {
    std::size_t sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sum += static_cast<unsigned char>(p[i]);
    }
    g_sink += sum;
}

// A template because the record file, the in-memory file and the set are all passed in. `fixed`
// decides how far a bare pointer is read: `length` bytes, or up to a zero byte, which variable
// records must therefore have.
template <typename File>
void Walk(File& f, bool fixed, std::uint16_t length) {
    // Larger than 65535, the highest value a 16-bit record length can take, so a whole fixed
    // record fits. The later copy with room for 3 bytes tries the short buffer.
    std::vector<char> buffer(70000);
    const std::int32_t count = f.GetCount();
    // With a count of 10, n runs from 0 to 11, one step past the count. Comparing before adding
    // keeps a huge claimed count from overflowing, and the cap bounds the time spent.
    const std::int32_t last = count < 4000 ? count + 1 : 4000;
    for (std::int32_t n = 0; n <= last; ++n) {
        const char* record = f.GetRecord(n);
        if (record) {
            Touch(record, fixed ? length : std::strlen(record));
        }
        auto bytes = f.GetRecordBytes(n);
        if (bytes.data()) {
            Touch(bytes.data(), bytes.size());
        }
        f.CopyRecord(n, buffer.data(), buffer.size());
        f.CopyRecord(n, buffer.data(), 3);
        // The offset goes straight back into GetRecordAt, even when n was out of range.
        std::int32_t offset = f.GetOffset(n);
        if (const char* at = f.GetRecordAt(offset)) {
            Touch(at, fixed ? length : std::strlen(at));
        }
        std::uint32_t value32;
        std::uint16_t value16;
        f.ReadLong(n, value32);
        f.ReadShort(n, value16);
    }
    const std::int32_t size = f.GetSize();
    const std::int32_t lastOffset = size < 4000 ? size + 1 : 4000;
    for (std::int32_t offset = -1; offset <= lastOffset; ++offset) {
        if (const char* at = f.GetRecordAt(offset)) {
            Touch(at, fixed ? length : std::strlen(at));
        }
        f.CopyRecordAt(offset, buffer.data(), buffer.size());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) {
        return 0;
    }
    // Byte 0 is used three times: the low three bits give the mode, bit 3 the flag for the
    // variable modes, and the top three bits `skip`. 0x69 gives mode 1, flag set, skip 3.
    const unsigned mode = data[0] % 8;
    const std::uint16_t length = static_cast<std::uint16_t>(data[1] | (data[2] << 8));
    std::size_t split = static_cast<std::size_t>(data[3] | (data[4] << 8));
    const char* rest = reinterpret_cast<const char*>(data + 5);
    const std::size_t restSize = size - 5;
    // Without the clamp, restSize - split would wrap. With 10 bytes left and a split of 300, the
    // data file gets all 10 and the index file is empty.
    if (split > restSize) {
        split = restSize;
    }
    const std::string dataPath = Folder() + "F.MED";
    const std::string indexPath = Folder() + "F.MDX";
    qla::WriteFileBytes(dataPath, std::string_view(rest, split));
    qla::WriteFileBytes(indexPath, std::string_view(rest + split, restSize - split));
    const std::uint32_t skip = data[0] >> 5;

    qla::CRecordFile f;
    bool fixed = false;
    switch (mode) {
    case 0:
        f.Load(dataPath, indexPath, skip);
        break;
    case 1:
        f.LoadVariable(dataPath, (data[0] & 8) != 0, skip);
        break;
    case 2:
        f.LoadFixed(dataPath, length, skip);
        fixed = true;
        break;
    case 3:
        f.OpenOnDemand(dataPath, indexPath);
        break;
    case 4:
        f.OpenVariable(dataPath, (data[0] & 8) != 0);
        break;
    case 5:
        f.OpenFixed(dataPath, length);
        fixed = true;
        break;
    case 6:
        f.OpenWithLoadedIndex(dataPath, indexPath);
        break;
    case 7: {
        qla::CMemRecordFile m;
        // Rules out division by zero and ensures at least one whole record. A split of 10 with
        // length 4 gives 2 records and leaves the last 2 bytes out.
        if (length > 0 && length <= split) {
            m.Create(rest, length, static_cast<std::int32_t>(split / length));
            Walk(m, true, length);
            m.WriteShort(1, 0xFFFF);
        }
        return 0;
    }
    }
    if (f.IsDataOnDemand()) {
        f.SetBufferSize(static_cast<std::uint16_t>(data[1]));
    }
    Walk(f, fixed, length);
    // Writes come after the walk, so the walk sees the records as opened. With a count of 0 the
    // second write addresses record 0.
    f.WriteShort(1, 0x1234);
    f.WriteLong(f.GetCount(), 0x12345678);

    // The same file twice as one set: numbers and offsets run on into the second part.
    qla::CRecordFileSet set;
    if (fixed) {
        set.LoadFixed(dataPath, length, skip);
        set.OpenFixed(dataPath, length);
    } else {
        set.Load(dataPath, indexPath, skip);
        set.OpenWithLoadedIndex(dataPath, indexPath);
        set.LoadVariable(dataPath, true, skip);
    }
    Walk(set, fixed, length);
    return 0;
}
