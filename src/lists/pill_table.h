#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qla {

// The look of one tablet or capsule product, from "PILLID.MED".
struct PillProduct {
    std::uint16_t drug = 0; // the product's drug record
    std::string label;      // drug name as the lists show it
    std::string generic;
    std::string strength;
    std::string shape;
    std::string colour;
    std::string colour2; // second colour (a capsule's other half), "" for none
    std::string side1;   // imprint as printed
    std::string side2;   // the other side's imprint, "" for none
    std::string picture; // under the multimedia folder, "" for none
    std::string key1;    // ImprintKey of each side
    std::string key2;
    // Places in PillShapes() and PillColours() (colour2: -1 for none), for quick filtering.
    int shapeIndex = 0;
    int colourIndex = 0;
    int colour2Index = -1;
};

// The pill identification table: a variable-length record file whose first record is the
// header "QLA PILLID 1" and whose other records are one product each, ten fields separated by
// tabs (drug number, label, generic, strength, shape, colour, second colour, imprint, second
// imprint, picture path). Absent from older data: the pill finder is then not offered.
class CPillTable {
public:
    enum class State { Missing, Damaged, Ready };

    static constexpr std::string_view kFileName = "PILLID.MED";
    static constexpr std::string_view kHeader = "QLA PILLID 1";

    // Reads the table of a program-data folder.
    bool Load(const std::string& dataFolder);
    // Reads the bytes of the .MED file. A bad header or a record that breaks the layout leaves
    // the table Damaged and empty; a record with an unknown shape or colour is only skipped.
    bool Parse(std::string_view bytes);

    State GetState() const { return m_state; }
    const std::string& Problem() const { return m_problem; }
    const std::vector<PillProduct>& Products() const { return m_products; }

    // The bytes of one product's record, as the data compiler writes it.
    static std::string Record(const PillProduct& product);

private:
    State m_state = State::Missing;
    std::string m_problem;
    std::vector<PillProduct> m_products;
};

} // namespace qla
