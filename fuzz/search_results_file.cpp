// The results-file loader over any bytes: the checks of a load with their messages, the header
// and list block decoding, and a save of what was loaded reading back the same.

#include "search/search_results_file.h"
#include "base/user_prompts.h"
#include "search/search_results_model.h"

#include "fuzz_scratch.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

class CQuietPrompts : public qla::CUserPrompts {
public:
    qla::PromptAnswer ShowMessage(int, qla::PromptButtons, qla::PromptIcon) override {
        return qla::PromptAnswer::Cancel;
    }
    qla::PromptAnswer ShowText(std::string_view, qla::PromptButtons, qla::PromptIcon) override {
        return qla::PromptAnswer::Cancel;
    }
};

const std::string& Folder() {
    static const qla::fuzz::CScratchFolder scratch("srl");
    return scratch.Path();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string path = Folder() + "input.SRL";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) {
        return 0;
    }
    std::fwrite(input.data(), 1, input.size(), out);
    std::fclose(out);

    CQuietPrompts prompts;
    qla::CSearchResultsModel model;
    if (!model.Load(path, prompts)) {
        return 0;
    }
    // What loaded must encode to a file that loads back to the same header fields and list.
    const qla::SearchResultsFile& loaded = model.GetFile();
    std::string again = loaded.Encode();
    qla::SearchResultsFile decoded;
    if (!qla::SearchResultsFile::Decode(again, decoded) || decoded.results != loaded.results ||
        decoded.title != loaded.title || decoded.terms != loaded.terms ||
        decoded.flags != loaded.flags || decoded.sections != loaded.sections) {
        std::abort();
    }
    // The strings a result hands to the drug information window come from the loaded terms.
    (void)model.GetSearchTermsString();
    (void)model.GetSectionMasksString();
    (void)model.BuildTitle();
    return 0;
}
