#pragma once

#include "mkdata/source_model.h"

#include <string>
#include <vector>

namespace qla::mkdata {

// Reads a data-set source folder (YAML) into SourceData and checks every reference between its
// files. Each problem is reported as "file: field: what is wrong".
class CSourceLoader {
public:
    bool Load(const std::string& folder, SourceData& data);
    const std::vector<std::string>& Errors() const { return m_errors; }

private:
    void LoadFile(const std::string& path, const std::string& shown, SourceData& data);
    void CheckReferences(SourceData& data);
    void CheckProductDose(const SourceGeneric& g, const SourceProduct& p,
                          const std::vector<SourceForm>& forms);
    void Error(const std::string& where, const std::string& message);

    std::vector<std::string> m_errors;
};

} // namespace qla::mkdata
