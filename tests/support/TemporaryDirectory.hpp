/*
 * Gives a running test a scratch folder and deletes it with the owning object. The constructor
 * builds the folder's path from the prefix, the process id and the test's name and starts it
 * empty; write() then puts files below it, and the destructor removes them all.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

namespace tavelo::testing {

// A directory of its own for the running test, removed with the object.
class TemporaryDirectory {
public:
    explicit TemporaryDirectory(std::string_view prefix = "tavelo") {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        _path = std::filesystem::temp_directory_path() /
                (std::string(prefix) + "-" + std::to_string(::getpid()) + "-" + (test ? test->name() : "none"));
        // Clears what an earlier run with the same path may have left. Two objects with one prefix
        // in the same test share the path, so the second empties the first's folder.
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    ~TemporaryDirectory() {
        // With an error_code a failed removal does not throw out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::filesystem::path& path() const noexcept { return _path; }

    // Writes `contents` to the relative path, making its folders.
    std::filesystem::path write(const std::filesystem::path& relative, std::string_view contents) const {
        const std::filesystem::path file = _path / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << contents;
        return file;
    }

private:
    std::filesystem::path _path;
};

} // namespace tavelo::testing
