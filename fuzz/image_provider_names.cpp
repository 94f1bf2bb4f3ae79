// Looks up arbitrary image names and directories (as a document may give them) through both
// file-backed providers over a small folder, and checks that no spelling reaches the picture kept
// next to the folder, through links or otherwise.
#include "tavelo/dynamic/BundleImageProvider.hpp"
#include "tavelo/dynamic/FilepathImageProvider.hpp"

#include "platform/foundation/JSONDocument.hpp"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Width is the only mark by which check() knows the outside picture, so it has to differ from the
// widths 2 and 3 used inside the folder.
constexpr std::size_t secretWidth = 9;

void writePNG(const fs::path& file, std::size_t width) {
    fs::create_directories(file.parent_path());
    // One row of four bytes per pixel: a width of 9 needs a row stride and a buffer of 36 bytes.
    tavelo::CGImage::make(width, 1, width * 4, std::vector<std::uint8_t>(width * 4, 1))->writePNG(file);
}

// root/ { secret.png, folder/ { inside.png, sub/inside.png, escape.png -> ../secret.png, away -> .. } }
struct Fixture {
    // The process id keeps fuzzing processes that run side by side from deleting each other's
    // folders.
    fs::path root = fs::temp_directory_path() / ("tavelo-fuzz-image-names-" + std::to_string(::getpid()));
    std::shared_ptr<tavelo::Bundle> bundle;

    Fixture() {
        // A run that aborted never reached the destructor, and creating a link that already exists
        // throws, so leftovers go first.
        fs::remove_all(root);
        writePNG(root / "secret.png", secretWidth);
        writePNG(root / "folder" / "inside.png", 2);
        writePNG(root / "folder" / "sub" / "inside.png", 3);
        // A relative link target is resolved from the link's own folder, so this one leads to
        // root/secret.png. The link below leads to root itself, which makes "away/secret.png"
        // another way out.
        fs::create_symlink("../secret.png", root / "folder" / "escape.png");
        fs::create_symlink("..", root / "folder" / "away");
        bundle = tavelo::Bundle::make((root / "folder").string());
    }
    ~Fixture() { fs::remove_all(root); }
};

// Quotes, backslashes and control bytes are escaped, so the text cannot end the string early and
// add members of its own. Bytes from 0x80 up pass unchanged, which leaves bad UTF-8 for the parser
// to refuse.
std::string jsonString(std::string_view text) {
    static const char hex[] = "0123456789abcdef";
    std::string quoted = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += static_cast<char>(c);
        } else if (c < 0x20) {
            quoted += "\\u00";
            quoted += hex[c >> 4];
            quoted += hex[c & 15];
        } else {
            quoted += static_cast<char>(c);
        }
    }
    return quoted + "\"";
}

// Cuts the first line off input and returns it without its newline. From "a\nb" successive calls
// return "a", then "b", then empty views, so missing lines read as empty.
std::string_view line(std::string_view& input) {
    const std::size_t end = input.find('\n');
    const std::string_view first = input.substr(0, end);
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    return first;
}

void check(const tavelo::CGImageRef& image) {
    // A null image means the provider found nothing, which is as acceptable as a picture from
    // inside the folder.
    if (image && image->width() == secretWidth) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavelo;
    // Built on the first input and shared by later ones, since the lookups only read from the
    // folder.
    static const Fixture fixture;
    // Lines: name, directory, search path. Embedded images never touch the disk.
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string_view name = line(input);
    const std::string_view directory = line(input);
    const std::string_view searchPath = line(input);
    if (name.starts_with("data:")) return 0;
    std::optional<JSONDocument> document;
    try {
        document = JSONDocument::parse("{\"id\": \"0\", \"p\": " + jsonString(name) + ", \"u\": " +
                                       jsonString(directory) + ", \"w\": 1, \"h\": 1}");
    } catch (const JSONParseError&) {
        return 0; // not UTF-8
    }
    // The text parsed above is always one object with escaped strings, so objectValue() has a
    // value here.
    const ImageAsset asset(*document->root().objectValue());
    check(FilepathImageProvider((fixture.root / "folder").string()).imageForAsset(asset));
    check(BundleImageProvider(fixture.bundle, std::nullopt).imageForAsset(asset));
    check(BundleImageProvider(fixture.bundle, std::string(searchPath)).imageForAsset(asset));
    return 0;
}
