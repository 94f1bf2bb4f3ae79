/*
 * Compares rendered images with golden PNGs pixel by pixel and turns the outcome into a test
 * assertion. A pixel's difference is that of its worst channel, and both the counting and the
 * red-marked diff image use it with the same tolerance. In update mode the comparison is skipped:
 * the golden is written, its name goes into a list shared across the run, and a global test
 * environment reports that list after the last test.
 */
#include "support/ImageCompare.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <vector>

namespace tavelo::test {
namespace {

// Fails the run once, at its end, with every golden it wrote.
class WrittenGoldensReport final : public ::testing::Environment {
public:
    // Runs after all the tests, when the list is complete. A failure added here still fails the
    // run as a whole, although no single test owns it.
    void TearDown() override {
        const std::vector<std::string>& written = writtenGoldens();
        if (written.empty()) return;
        std::string list;
        for (const std::string& golden : written) list += "\n  " + golden;
        ADD_FAILURE() << "TAVELO_UPDATE_GOLDENS=1 wrote " << written.size()
                      << " golden images; look at each before committing it:" << list;
    }
};

// Initialising this variable registers the environment before main runs, as GoogleTest needs it
// before RUN_ALL_TESTS. GoogleTest takes ownership of the object, so nothing here deletes it.
[[maybe_unused]] ::testing::Environment* const writtenGoldensReport =
    ::testing::AddGlobalTestEnvironment(new WrittenGoldensReport);

int channelDifference(const CGImage& a, const CGImage& b, std::size_t x, std::size_t y) {
    const auto p = a.pixel(x, y), q = b.pixel(x, y);
    int largest = 0;
    for (int i = 0; i < 4; ++i) largest = std::max(largest, std::abs(int(p[i]) - int(q[i])));
    return largest;
}

} // namespace

// Both images must have the same size: the loops follow the size of actual and read expected at
// the same coordinates. matchesGolden calls this only after checking that.
CGImageRef differenceImage(const CGImage& actual, const CGImage& expected, int tolerance) {
    std::vector<std::uint8_t> bytes(actual.width() * actual.height() * 4);
    for (std::size_t y = 0; y < actual.height(); ++y) {
        for (std::size_t x = 0; x < actual.width(); ++x) {
            std::uint8_t* out = bytes.data() + (y * actual.width() + x) * 4;
            if (channelDifference(actual, expected, x, y) > tolerance) {
                out[0] = 255, out[1] = 0, out[2] = 0, out[3] = 255;
            } else {
                const auto p = actual.pixel(x, y);
                // Dividing the colour sum by 12 leaves a quarter of the average, and transparency
                // adds up to 160. Opaque black gives 40, opaque white 63 + 40 = 103 and a fully
                // transparent pixel 160 + 40 = 200, so the copy stays clear of the pure red marks.
                const auto grey = std::uint8_t((int(p[0]) + p[1] + p[2]) / 12 + 160 * (255 - p[3]) / 255 + 40);
                out[0] = out[1] = out[2] = grey, out[3] = 255;
            }
        }
    }
    return CGImage::make(actual.width(), actual.height(), actual.width() * 4, std::move(bytes));
}

ImageDifference compareImages(const CGImage& actual, const CGImage& expected, int tolerance) {
    ImageDifference result;
    result.sameSize = actual.width() == expected.width() && actual.height() == expected.height();
    if (!result.sameSize) return result;
    for (std::size_t y = 0; y < actual.height(); ++y) {
        for (std::size_t x = 0; x < actual.width(); ++x) {
            const int d = channelDifference(actual, expected, x, y);
            result.largest = std::max(result.largest, d);
            // A difference equal to the tolerance still passes: with a tolerance of 2, a channel
            // that is off by 2 is accepted and one off by 3 counts its pixel once.
            if (d > tolerance) ++result.mismatches;
        }
    }
    return result;
}

std::vector<std::string>& writtenGoldens() {
    static std::vector<std::string> written;
    return written;
}

::testing::AssertionResult matchesGolden(const CGImage& actual, const std::string& golden, int tolerance,
                                         std::size_t allowedMismatches) {
    const std::filesystem::path path = std::filesystem::path(TAVELO_SOURCE_DIR) / golden;
    const char* update = std::getenv("TAVELO_UPDATE_GOLDENS");
    // Only the exact value "1" switches to writing; unset, empty or "0" compares as usual.
    if (update && std::string_view(update) == "1") {
        std::filesystem::create_directories(path.parent_path());
        actual.writePNG(path);
        std::vector<std::string>& written = writtenGoldens();
        // A golden matched several times in one run is rewritten each time but listed once.
        if (std::find(written.begin(), written.end(), golden) == written.end()) written.push_back(golden);
        return ::testing::AssertionFailure() << golden << " written by TAVELO_UPDATE_GOLDENS=1: look at it, then run "
                                             << "again without the switch";
    }
    std::filesystem::create_directories(path.parent_path());
    const std::filesystem::path actualPath = path.string() + ".actual.png";
    const std::filesystem::path diffPath = path.string() + ".diff.png";
    CGImageRef expected;
    try {
        expected = CGImage::decode(path);
    } catch (const CGImageError& error) {
        actual.writePNG(actualPath);
        return ::testing::AssertionFailure() << golden << ": " << error.what()
                                             << " (TAVELO_UPDATE_GOLDENS=1 writes it); actual image in "
                                             << actualPath.string();
    }
    const ImageDifference d = compareImages(actual, *expected, tolerance);
    if (d.sameSize && d.mismatches <= allowedMismatches) {
        // Clears what an earlier failure left behind, so these images exist only for a mismatch.
        // Removing a file that is not there is no error.
        std::filesystem::remove(actualPath);
        std::filesystem::remove(diffPath);
        return ::testing::AssertionSuccess();
    }
    actual.writePNG(actualPath);
    if (!d.sameSize) {
        return ::testing::AssertionFailure() << golden << ": size " << actual.width() << "x" << actual.height()
                                             << ", golden " << expected->width() << "x" << expected->height()
                                             << "; actual image in " << actualPath.string();
    }
    differenceImage(actual, *expected, tolerance)->writePNG(diffPath);
    return ::testing::AssertionFailure() << golden << ": " << d.mismatches << " pixels differ by more than "
                                         << tolerance << " (largest " << d.largest << "); actual "
                                         << actualPath.string() << ", diff " << diffPath.string();
}

} // namespace tavelo::test
