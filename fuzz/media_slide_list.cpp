// The slide show's list of its slide copies over any bytes: whatever the list says, only the
// slide copies directly inside the user-data folder go, and nothing outside it.

#include "media/slide_show.h"

#include "fuzz_scratch.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const std::string& Root() {
    static const qla::fuzz::CScratchFolder scratch("slides");
    return scratch.Path();
}

void Touch(const std::string& path) {
    std::ofstream(path, std::ios::binary) << "x";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string user = Root() + "user/";
    fs::create_directories(user + "sub");
    Touch(Root() + "04000000.BMP");
    Touch(user + "USER.DAT");
    Touch(user + "sub/04000000.BMP");
    std::ofstream(user + "slides.txt", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    qla::CSlideShow::DeleteSlideCopies(user);
    if (!fs::exists(Root() + "04000000.BMP") || !fs::exists(user + "USER.DAT") ||
        !fs::exists(user + "sub/04000000.BMP") || fs::exists(user + "slides.txt")) {
        std::abort();
    }
    return 0;
}
