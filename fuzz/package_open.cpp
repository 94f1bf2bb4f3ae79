// Opens arbitrary bytes as a ".tavelo" package, and checks that, loaded or refused, a package
// leaves nothing behind and writes nothing outside the temporary directory it was given.
#include "tavelo/packages/DotTaveloFile.hpp"

#include "platform/archive/ZipArchive.hpp"

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// root/ { tmp/ } with TMPDIR at root/tmp: after each input, root holds tmp alone and tmp is empty.
struct Fixture {
    fs::path root = fs::temp_directory_path() / ("tavelo-fuzz-package-" + std::to_string(::getpid()));

    Fixture() {
        fs::remove_all(root);
        fs::create_directories(root / "tmp");
        ::setenv("TMPDIR", (root / "tmp").c_str(), 1);
    }

    void check() const {
        for (const auto& entry : fs::directory_iterator(root)) {
            if (entry.path().filename() != "tmp") std::abort(); // written outside
        }
        if (!fs::is_empty(root / "tmp")) std::abort(); // left behind
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Fixture fixture;
    const std::span<const std::uint8_t> bytes(data, size);
    try {
        const tavelo::ZipArchive archive = tavelo::ZipArchive::open(tavelo::Data(bytes.begin(), bytes.end()));
        for (const tavelo::ZipEntry& entry : archive.entries()) {
            if (!entry.isDirectory) archive.contents(entry);
        }
    } catch (const tavelo::ZipArchiveError&) {
    }
    try {
        tavelo::DotTaveloFile::make(bytes, "fuzz.tavelo");
    } catch (const std::exception&) {
    }
    fixture.check();
    return 0;
}
