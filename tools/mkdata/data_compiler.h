#pragma once

#include "mkdata/source_model.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qla::mkdata {

// What a compiled data set holds, for the compiler's report.
struct CompileStats {
    int generics = 0;
    int products = 0;
    int classes = 0;
    int interactions = 0;
    int conditions = 0;
    int foods = 0;
    int labels = 0;
    int allergies = 0;
    int sections = 0;
    int pictures = 0;
    int nameTreeEntries = 0;
    int classTreeEntries = 0;
};

// Compiles a checked source into every table of the program-data folder, and the drug pictures
// into the PILLS folder of a multimedia folder. Problems that only show once record numbers are
// given (a table outgrowing its 16-bit numbers) are reported like source errors.
class CDataCompiler {
public:
    // mediaFolder may be empty: no pictures are written.
    bool Compile(const SourceData& source, const std::string& dataFolder,
                 const std::string& mediaFolder = {});
    const std::vector<std::string>& Errors() const { return m_errors; }
    const CompileStats& Stats() const { return m_stats; }

private:
    std::vector<std::string> m_errors;
    CompileStats m_stats;
};

} // namespace qla::mkdata
