/*
 * Looks up images by name in a temporary bundle on disk, and tells the files apart by their pixel
 * width.
 */
#include "platform/uikit/UIImage.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace fs = std::filesystem;

namespace tavelo {
namespace {

// One row of four-byte pixels, so width * 4 is both the row stride and the whole buffer.
void writePNG(const fs::path& file, std::size_t width) {
    CGImage::make(width, 1, width * 4, std::vector<std::uint8_t>(width * 4, 200))->writePNG(file);
}

// bundle/ { logo.png (2 px), plain (3 px), broken.png, escape.png -> outside/secret.png }
TEST(UIImageNamed, FindsBundleImagesByNameWithOrWithoutExtension) {
    // The process id keeps parallel runs apart, and clearing the folder first removes what an
    // aborted run with the same id left behind.
    const fs::path root = fs::temp_directory_path() / ("tavelo-uiimage-named-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "bundle");
    fs::create_directories(root / "outside");
    writePNG(root / "bundle" / "logo.png", 2);
    writePNG(root / "bundle" / "plain", 3);
    std::ofstream(root / "bundle" / "broken.png") << "not an image";
    writePNG(root / "outside" / "secret.png", 4);
    fs::create_symlink(root / "outside" / "secret.png", root / "bundle" / "escape.png");
    const std::shared_ptr<Bundle> bundle = Bundle::make((root / "bundle").string());
    ASSERT_NE(bundle, nullptr);

    struct Case {
        const char* name;
        std::size_t width; // 0: no image
    };
    // The names "escape" and "../outside/secret" lead to a readable 4 px image outside the bundle,
    // so a null result means the lookup refused it, not that nothing was there.
    const Case cases[] = {
        {"logo", 2}, {"logo.png", 2}, {"plain", 3}, {"broken", 0}, {"missing", 0},
        {"escape", 0}, {"../outside/secret", 0}, {"", 0},
    };
    for (const Case& c : cases) {
        const UIImageRef image = UIImage::named(c.name, *bundle);
        if (c.width == 0) {
            EXPECT_EQ(image, nullptr) << c.name;
        } else {
            ASSERT_NE(image, nullptr) << c.name;
            EXPECT_EQ(image->cgImage()->width(), c.width) << c.name;
        }
    }
    // An absolute path must not get around the bundle folder either.
    EXPECT_EQ(UIImage::named((root / "outside" / "secret").string(), *bundle), nullptr);
    fs::remove_all(root);
}

} // namespace
} // namespace tavelo
