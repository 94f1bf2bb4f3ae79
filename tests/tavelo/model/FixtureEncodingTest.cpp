#include "platform/foundation/Encoder.hpp"
#include "tavelo/model/TaveloAnimation.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tavelo {
namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Every fixture decodes by each strategy to the model it decoded to before the decoders were
// tuned for speed: the encodings of that model are checked in, one per fixture and strategy.
TEST(FixtureEncoding, EveryFixtureEncodesAsBefore) {
    const std::filesystem::path fixtures = std::filesystem::path(TAVELO_SOURCE_DIR) / "fixtures";
    const std::filesystem::path encodings = std::filesystem::path(TAVELO_SOURCE_DIR) / "tests/tavelo/model/encodings";
    std::size_t compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(fixtures)) {
        if (entry.path().extension() != ".json") continue;
        const std::string text = readFile(entry.path());
        const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        for (const auto& [strategy, name] : {std::pair{DecodingStrategy::legacyCodable, "keyed"},
                                             std::pair{DecodingStrategy::dictionaryBased, "dictionary"}}) {
            const std::filesystem::path golden = encodings / (entry.path().stem().string() + "." + name + ".json");
            SCOPED_TRACE(golden.string());
            ASSERT_TRUE(std::filesystem::exists(golden));
            EXPECT_EQ(JSONEncoder::encode(*TaveloAnimation::from(bytes, strategy)), readFile(golden));
            ++compared;
        }
    }
    EXPECT_GE(compared, 32u);
}

} // namespace
} // namespace tavelo
