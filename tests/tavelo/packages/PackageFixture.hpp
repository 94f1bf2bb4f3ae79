#pragma once

#include "platform/coregraphics/CGImage.hpp"
#include "support/RunMainQueue.hpp"
#include "support/ZipWriter.hpp"
#include "tavelo/packages/DotTaveloCache.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include <unistd.h>

namespace tavelo::test {

// Waits on the main queue for the future, which the package loaders make ready there.
inline DotTaveloFileRef await(std::future<DotTaveloFileRef>&& future) {
    EXPECT_TRUE(testing::runMainQueueUntil(
        [&] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    return future.get();
}

// A document of the given width that decodes with both strategies.
inline std::string animationJSON(int width) {
    return R"({"v":"5.7.4","fr":30,"ip":0,"op":60,"w":)" + std::to_string(width) + R"(,"h":10,"layers":[]})";
}

// The text as the inside of a JSON string.
inline std::string jsonEscaped(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        if (c == '"' || c == '\\') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// The PNG bytes of a width × height opaque image.
inline std::string pngOf(std::size_t width, std::size_t height) {
    const CGImageRef image = CGImage::make(width, height, width * 4, std::vector<std::uint8_t>(width * height * 4, 255));
    const std::vector<std::uint8_t> png = image->pngData();
    return std::string(png.begin(), png.end());
}

// A sandbox folder whose "tmp" is the temporary directory for the test: whatever a load writes
// anywhere in the sandbox, inside or outside its temporary folder, shows in listTree(root).
class PackageSandbox : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::filesystem::temp_directory_path() /
               ("tavelo-pkg-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "tmp");
        const char* saved = std::getenv("TMPDIR");
        savedTMPDIR = saved ? std::optional<std::string>(saved) : std::nullopt;
        ::setenv("TMPDIR", (root / "tmp").c_str(), 1);
        before = listTree(root);
    }
    void TearDown() override {
        if (savedTMPDIR) ::setenv("TMPDIR", savedTMPDIR->c_str(), 1);
        else ::unsetenv("TMPDIR");
        std::filesystem::remove_all(root);
    }

    // Nothing was left behind and nothing was written outside the temporary folder.
    void expectSandboxUnchanged() const { EXPECT_EQ(listTree(root), before); }

    std::filesystem::path root;
    std::vector<std::string> before;
    std::optional<std::string> savedTMPDIR;
};

} // namespace tavelo::test
