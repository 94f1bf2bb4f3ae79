// The pixels both engines draw stay exactly what they were: every frame of every document in
// fixtures/, drawn by each engine at kSide x kSide points, hashed byte for byte. Work on the speed
// of drawing must leave kExpected as it is; a change meant to draw differently updates it (the
// failure prints the new value) and says why.
#include "support/EnginePlayer.hpp"
#include "support/Fixtures.hpp"
#include "support/TestNames.hpp"

#include "tavelo/dynamic/FilepathImageProvider.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace tavelo::test {
namespace {

constexpr CGFloat kSide = 256;

const std::filesystem::path kFixtures = std::filesystem::path(TAVELO_SOURCE_DIR) / "fixtures";

// FNV-1a, 64 bits: the same value on every build, so that the table holds across flavours.
struct FrameHash {
    std::uint64_t value = 14695981039346656037ull;
    void add(std::span<const std::uint8_t> bytes) {
        for (const std::uint8_t b : bytes) value = (value ^ b) * 1099511628211ull;
    }
};

struct Expected {
    std::uint64_t coreAnimation;
    std::uint64_t mainThread;
};

// As the compositor drew them before the work on its speed, but for the Core Animation engine's
// gradient fills (marked): their group under the shape's mask now covers only the mask, and Cairo
// fixes its fixed-point gradient transform about the centre of the area it paints, so the colours
// of gradient pixels move by up to 4/255 (at most 2% of a frame's pixels, all on gradients).
const std::map<std::string, Expected> kExpected = {
    {"assets", {15410758468466806260ull, 15410758468466806260ull}},
    {"decoder-differences", {9649565254838918101ull, 16814757650068083565ull}},
    // Gradient fills redrawn; the Core Animation engine drew 8955584430049644165ull before.
    {"gradient-edges", {15956551746035150949ull, 9164812105731415861ull}},
    // Gradient fills redrawn; the Core Animation engine drew 206604184234771049ull before.
    {"gradients", {12984609106352196824ull, 16641718256518823514ull}},
    // Gradient fills redrawn; the Core Animation engine drew 6932275367194135493ull before.
    {"gradients-turned", {14108647458910338029ull, 12326713011102198605ull}},
    {"image", {7732907530750275617ull, 7732907530750275617ull}},
    {"masks", {18271943991870345073ull, 18271943991870345073ull}},
    {"mattes", {9346861146938454821ull, 9346861146938454821ull}},
    {"mattes-luma", {5233255132635876520ull, 2005006223710044071ull}},
    {"parent-cycles", {12934933855836772381ull, 12934933855836772381ull}},
    {"precomposition", {18307792013081857829ull, 18307792013081857829ull}},
    {"position-motion-path", {500807134727954155ull, 17953666010954810644ull}},
    {"position-motion-path-mirrored", {4993305331542478803ull, 16494335356441867241ull}},
    {"position-tangents-on-a-line", {14638752133840152029ull, 14638752133840152029ull}},
    {"shadow-turning", {10786451279341128242ull, 16560813530553707664ull}},
    // Gradient fills redrawn, on a path now followed by arc length: the Core Animation engine drew
    // 15465543728188449906ull before both.
    {"shapes", {17327976082901319768ull, 9563785366505320915ull}},
    {"shapes-fills", {9382852795915833541ull, 9382852795915833541ull}},
    {"shapes-masks", {16558060968563528417ull, 15050186782881143865ull}},
    // Gradient fills redrawn; the Core Animation engine drew 12714243689063603806ull before.
    {"shapes-paints", {6828281789310295293ull, 684673272412403272ull}},
    {"shapes-repeater", {5705016113955335669ull, 17681403951261810589ull}},
    {"shapes-rounded", {1686243775926315293ull, 851474174386292965ull}},
    {"shapes-strokes", {428901856803976545ull, 428901856803976545ull}},
    {"shapes-trims", {11423380901003316692ull, 16808614993756976461ull}},
    {"solids", {16857463995885635560ull, 16857463995885635560ull}},
    {"text", {3728772071231385765ull, 17930588942309601989ull}},
    {"text-box", {3993949848830548940ull, 13627656887300076429ull}},
    {"text-edges", {9511553280661295733ull, 294023947910129361ull}},
    {"text-layers", {11475412745963441669ull, 4301100998138023233ull}},
};

// Every frame of the document, one after another, hashed into one value.
std::uint64_t hashFrames(Engine engine, const std::string& name) {
    const auto animation = decodeDocument(fixtureText(name + ".json"));
    EnginePlayer player(engine, animation, std::make_shared<FilepathImageProvider>(kFixtures.string()), kSide);
    FrameHash hash;
    for (int frame = int(std::ceil(animation->startFrame)); frame < animation->endFrame; ++frame) {
        hash.add(player.show(frame).image()->bytes());
    }
    return hash.value;
}

class FrameHashes : public ::testing::TestWithParam<std::string> {};

TEST_P(FrameHashes, EveryFrameIsDrawnAsBefore) {
    const std::string& name = GetParam();
    const auto expected = kExpected.find(name);
    const std::uint64_t coreAnimation = hashFrames(Engine::coreAnimation, name);
    const std::uint64_t mainThread = hashFrames(Engine::mainThread, name);
    ASSERT_NE(expected, kExpected.end())
        << "{\"" << name << "\", {" << coreAnimation << "ull, " << mainThread << "ull}},";
    EXPECT_EQ(coreAnimation, expected->second.coreAnimation) << name << " through the Core Animation engine";
    EXPECT_EQ(mainThread, expected->second.mainThread) << name << " through the main-thread engine";
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FrameHashes, ::testing::ValuesIn(fixtureNames()), FixtureTestName());

} // namespace
} // namespace tavelo::test
