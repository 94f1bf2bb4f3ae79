/*
 * Checks that lists of assets decode alike through the keyed and the dictionary decoder, where
 * they differ, and how a library is encoded again. Library gives both decoders one type to build,
 * so a table row can send the same text through each. A row made with same() expects one outcome
 * from both; a plain row states the keyed outcome first and the dictionary outcome second.
 * Dictionary failures are told apart by a type name and a number, keyed ones by their kind.
 */
#include "ModelTestSupport.hpp"

#include "platform/foundation/JSONDocument.hpp"
#include "tavelo/model/Asset.hpp"

#include <gtest/gtest.h>

namespace tavelo {
namespace {

using testing::Failure;
using testing::same;
using Kind = DecodingError::Kind;

// The library of an "assets" list, as the document hands it over.
struct Library {
    std::shared_ptr<const AssetLibrary> library;

    // The keyed way: the list is decoded as a nested value, so a wrong type fails inside the
    // container.
    explicit Library(const Decoder& decoder) {
        const KeyedDecodingContainer container = decoder.container();
        library = container.decode<std::shared_ptr<AssetLibrary>>("assets");
    }
    // The dictionary way: whatever find() gives for the key goes straight to AssetLibrary, which
    // does the checking itself.
    explicit Library(JSONObject dictionary) : library(std::make_shared<const AssetLibrary>(dictionary.find("assets"))) {}
};

std::string assets(std::string_view list) { return "{'assets': [" + std::string(list) + "]}"; }

// Shares its id with kPrecomp, which the row on two assets of one id depends on.
constexpr std::string_view kImage = "{'id': 'i', 'p': 'a.png', 'u': 'images/', 'w': 100, 'h': 50}";
constexpr std::string_view kPrecomp = "{'id': 'i', 'layers': []}";

using Check = testing::Check<Library>;

Check ids(std::vector<std::string> images, std::vector<std::string> precomps) {
    // Captures by copy, because the check runs after the arguments of ids() are gone.
    return Check([=](const Library& l) {
        std::vector<std::string> imageIDs, precompIDs;
        for (const auto& [id, asset] : l.library->imageAssets) imageIDs.push_back(id);
        for (const auto& [id, asset] : l.library->precompAssets) precompIDs.push_back(id);
        EXPECT_EQ(imageIDs, images);
        EXPECT_EQ(precompIDs, precomps);
    });
}

TEST(AssetLibrary, DecodesByBothDecoders) {
    // Whole-number ids become text, so 12 is stored as "12", while an asset with id 1.5 is
    // skipped. An image without "u" is dropped and its neighbour stays. Where the decoders part,
    // the keyed one keeps what it can: with "layers" a text it falls back to an image if the image
    // keys are there, and a bare number ends the list, losing "j" but keeping "i". The dictionary
    // decoder fails in those rows.
    testing::run<Library>({
        same<Library>("an image", assets(kImage), Check([](const Library& l) {
                          ASSERT_EQ(l.library->imageAssets.count("i"), 1u);
                          const ImageAsset& image = *l.library->imageAssets.at("i");
                          EXPECT_EQ(image.width, 100.0);
                          EXPECT_EQ(image.height, 50.0);
                          EXPECT_EQ(image.directory, "images/");
                          // Compares addresses: both maps must hold the same object, not two equal
                          // ones.
                          EXPECT_EQ(l.library->assets.at("i").get(), &image);
                      })),
        same<Library>("numeric id", assets("{'id': 12, 'layers': []}"), ids({}, {"12"})),
        same<Library>("negative id", assets("{'id': -3, 'p': 'a.png', 'u': '', 'w': 1, 'h': 1}"), ids({"-3"}, {})),
        same<Library>("id with a fraction", assets("{'id': 1.5, 'p': 'a.png', 'u': '', 'w': 1, 'h': 1}"), ids({}, {})),
        same<Library>("image without u", assets("{'id': 'a', 'p': 'a.png', 'w': 1, 'h': 1}, " + std::string(kImage)),
                      ids({"i"}, {})),
        {"layers a text", assets("{'id': 'i', 'layers': 'none', 'p': 'a.png', 'u': '', 'w': 1, 'h': 1}"),
         ids({"i"}, {}), Failure::dictionary("PrecompAsset", 21)},
        {"layers a text and no image keys", assets("{'id': 'i', 'layers': 'none'}"), ids({}, {}),
         Failure::dictionary("PrecompAsset", 21)},
        {"precomposition without id", assets("{'layers': []}"), ids({}, {}), Failure::dictionary("Asset", 30)},
        same<Library>("layers empty", assets(kPrecomp), Check([](const Library& l) {
                          EXPECT_TRUE(l.library->precompAssets.at("i")->layers.empty());
                      })),
        {"a number ends the list", assets(std::string(kImage) + ", 5, {'id': 'j', 'layers': []}"), ids({"i"}, {}),
         Failure::dictionary("AssetLibrary", 43)},
        same<Library>("image then precomposition of one id", assets(std::string(kImage) + ", " + std::string(kPrecomp)),
                      Check([](const Library& l) {
                          // The later asset wins in the common map, yet the image stays in its own
                          // map, so one id can stand for two assets there.
                          EXPECT_EQ(l.library->assets.at("i").get(), l.library->precompAssets.at("i").get());
                          EXPECT_EQ(l.library->imageAssets.count("i"), 1u);
                      })),
        same<Library>("empty", assets(""), Check([](const Library& l) {
                          EXPECT_TRUE(l.library->assets.empty());
                          EXPECT_TRUE(l.library->imageAssets.empty());
                          EXPECT_TRUE(l.library->precompAssets.empty());
                      })),
        {"not a list", "{'assets': {}}", Failure::keyed(Kind::typeMismatch), Failure::dictionary("AssetLibrary", 43)},
    });
}

TEST(ImageAsset, DictionaryFailures) {
    const auto failure = [](std::string_view json) { return testing::failureOf<ImageAsset>(testing::Via::dictionary, json); };
    // The next four lines break one field each: "p" missing, "u" missing, "w" given as text, and
    // "h" missing. Their numbers show which field was refused. A list as the id is reported by
    // Asset instead of ImageAsset.
    EXPECT_EQ(failure("{'id': 'i', 'u': '', 'w': 1, 'h': 1}"), Failure::dictionary("ImageAsset", 33));
    EXPECT_EQ(failure("{'id': 'i', 'p': '', 'w': 1, 'h': 1}"), Failure::dictionary("ImageAsset", 34));
    EXPECT_EQ(failure("{'id': 'i', 'p': '', 'u': '', 'w': '1', 'h': 1}"), Failure::dictionary("ImageAsset", 35));
    EXPECT_EQ(failure("{'id': 'i', 'p': '', 'u': '', 'w': 1}"), Failure::dictionary("ImageAsset", 36));
    EXPECT_EQ(failure("{'id': [1], 'p': '', 'u': '', 'w': 1, 'h': 1}"), Failure::dictionary("Asset", 30));
    // Decoded alone, an image with a fractional id is an error; within a library the same id just
    // drops the asset.
    EXPECT_EQ(testing::failureOf<ImageAsset>(testing::Via::keyed, "{'id': 1.5, 'p': '', 'u': '', 'w': 1, 'h': 1}"),
              Failure::keyed(Kind::dataCorrupted));
}

TEST(AssetLibrary, EncodesEveryAssetOnce) {
    const auto library = testing::decode<Library>(
        testing::Via::dictionary, assets("{'id': 'b', 'layers': []}, " + std::string(kImage)));
    // The library holds an image in two maps, so writing out each map would repeat it. Whole sizes
    // are written without a fraction, 100 rather than 100.0.
    const std::string encoded = testing::encoded(*library->library);
    EXPECT_EQ(encoded, "[{\"id\":\"b\",\"layers\":[]},{\"id\":\"i\",\"p\":\"a.png\",\"u\":\"images/\",\"w\":100,\"h\":50}]");
}

} // namespace
} // namespace tavelo
