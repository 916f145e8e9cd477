/*
 * Turns the bytes of the pill file into product rows, and a product back into record text. Load
 * finds and reads the file, then hands its bytes to Parse, which walks the length-prefixed
 * records, checks the header in the first and makes products of the others. A layout error leaves
 * through one exit that empties the list, so products are held only in the Ready state. Shape and
 * colour words are resolved to positions here, once, so that a later filter can compare integers.
 */
#include "lists/pill_table.h"

#include "data/file_utils.h"
#include "data/record_writer.h"
#include "lists/pill_attributes.h"

#include <charconv>

namespace qla {

namespace {

constexpr std::size_t kFields = 10;

// Empty fields are kept, so n tabs give n + 1 fields: "7\tA\t" gives "7", "A" and "". The views
// point into text and last only as long as its bytes.
std::vector<std::string_view> SplitTabs(std::string_view text) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = text.find('\t', start);
        fields.push_back(text.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos) {
            return fields;
        }
        start = tab + 1;
    }
}

} // namespace

// Joins the fields in the order Parse reads them. The result is the text alone, without the
// two-byte length and closing NUL that Parse expects around it.
std::string CPillTable::Record(const PillProduct& p) {
    std::string r = std::to_string(p.drug);
    for (const std::string* f : {&p.label, &p.generic, &p.strength, &p.shape, &p.colour, &p.colour2,
                                 &p.side1, &p.side2, &p.picture}) {
        r += '\t';
        r += *f;
    }
    return r;
}

bool CPillTable::Load(const std::string& dataFolder) {
    m_products.clear();
    m_problem.clear();
    const std::string path = ResolveFileName(dataFolder, std::string(kFileName));
    std::string bytes;
    // A file that is absent and one that cannot be read both end as Missing, with no problem text.
    if (GetFileSizeByName(path) < 0 || !ReadFileBytes(path, bytes)) {
        m_state = State::Missing;
        return false;
    }
    return Parse(bytes);
}

bool CPillTable::Parse(std::string_view bytes) {
    m_products.clear();
    m_problem.clear();
    auto damaged = [&](std::string why) {
        m_products.clear();
        m_problem = std::move(why);
        m_state = State::Damaged;
        return false;
    };
    std::size_t at = 0;
    int record = 0;
    while (at < bytes.size()) {
        if (bytes.size() - at < 2) {
            return damaged("the last record is cut short");
        }
        // Low byte first: 0D 00 is 13, the header's 12 characters and its NUL. The unsigned casts
        // keep bytes from 0x80 up from turning negative.
        const std::size_t length =
            static_cast<unsigned char>(bytes[at]) |
            static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
        at += 2;
        // The first two tests must come first: they keep the index of the third inside the record.
        if (length == 0 || length > bytes.size() - at || bytes[at + length - 1] != '\0') {
            return damaged("record " + std::to_string(record + 1) + " is damaged");
        }
        const std::string_view text = bytes.substr(at, length - 1);
        at += length;
        ++record;
        if (record == 1) {
            if (text != kHeader) {
                return damaged("the file does not begin with its header");
            }
            continue;
        }
        const auto f = SplitTabs(text);
        if (f.size() != kFields) {
            return damaged("record " + std::to_string(record) + " does not have ten fields");
        }
        PillProduct p;
        unsigned drug = 0;
        const auto [end, ec] = std::from_chars(f[0].data(), f[0].data() + f[0].size(), drug);
        // The number must fill its field, so "12x" is refused, and it must fit the 16 bits it is
        // cast to below.
        if (ec != std::errc() || end != f[0].data() + f[0].size() || drug == 0 || drug > 65535) {
            return damaged("record " + std::to_string(record) + " has no drug number");
        }
        p.drug = static_cast<std::uint16_t>(drug);
        p.label = f[1];
        p.generic = f[2];
        p.strength = f[3];
        p.shape = f[4];
        p.colour = f[5];
        p.colour2 = f[6];
        p.side1 = f[7];
        p.side2 = f[8];
        p.picture = f[9];
        // A word newer than this program knows cannot be filtered on; the rest still can.
        if (!FindPillShape(p.shape) || !FindPillColour(p.colour) ||
            (!p.colour2.empty() && !FindPillColour(p.colour2))) {
            // The skipped record has already been counted, so problem texts keep giving places in
            // the file, with the header as record 1.
            continue;
        }
        p.shapeIndex = static_cast<int>(FindPillShape(p.shape) - PillShapes().data());
        p.colourIndex = static_cast<int>(FindPillColour(p.colour) - PillColours().data());
        p.colour2Index = p.colour2.empty()
                             ? -1
                             : static_cast<int>(FindPillColour(p.colour2) - PillColours().data());
        p.key1 = ImprintKey(p.side1);
        p.key2 = ImprintKey(p.side2);
        m_products.push_back(std::move(p));
    }
    // Reached only when there were no bytes at all; a header alone makes a Ready table without
    // products.
    if (record == 0) {
        return damaged("the file is empty");
    }
    m_state = State::Ready;
    return true;
}

} // namespace qla
