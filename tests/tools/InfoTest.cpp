/*
 * Runs the info command inside the test process and checks its exit status, text and JSON summary.
 * Inputs are fixtures from the source tree, or documents and packages written to the temporary
 * directory for one test. The run helper captures both streams; JSON output is parsed again and
 * text is searched for fragments. Status 0 means a summary was written, 1 that the input could not
 * be loaded or decoded, and 2 that the command line was wrong.
 */
#include "tools/tavelo/Info.hpp"

#include "platform/coregraphics/CGImage.hpp"
#include "platform/foundation/Base64.hpp"
#include "platform/foundation/JSONDocument.hpp"
#include "support/ZipWriter.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tavelo::tool {
namespace {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Callers may pass views of temporary strings, since those live until the call's full expression
// ends. The outcome owns copies of both outputs.
Outcome run(std::vector<std::string_view> arguments) {
    std::ostringstream out, err;
    const int status = info(arguments, out, err);
    return {status, out.str(), err.str()};
}

// Existence is not checked, which lets a test name a missing file on purpose.
std::string fixture(std::string_view name) { return std::string(TAVELO_SOURCE_DIR) + "/fixtures/" + std::string(name); }

// A document written to a temporary file for the length of one test.
class TemporaryDocument {
public:
    // The process id keeps test processes running side by side apart. Within one process the path
    // is the same for each object, so a second one replaces the first one's text, and the first
    // must not be read after that.
    explicit TemporaryDocument(std::string_view text)
        : path_((std::filesystem::temp_directory_path() / ("tavelo-info-" + std::to_string(::getpid()) + ".json")).string()) {
        // The unnamed stream closes at the end of this statement, so the text is on disk before a
        // test reads the path.
        std::ofstream(path_) << text;
    }
    // Removing a file that is already gone is no error, so two objects sharing the path can both
    // be destroyed.
    ~TemporaryDocument() { std::filesystem::remove(path_); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

TEST(Info, SummarisesEveryFixtureWithBothStrategies) {
    struct Expected {
        const char* file;
        std::int64_t layers;
        std::int64_t shapeItems;
        std::size_t images, embedded, precompositions, markers, fonts, glyphs;
    };
    // These counts describe the fixture files, so a changed fixture needs its row changed too. For
    // example, assets.json has two images, one of them embedded, and two precompositions.
    const Expected fixtures[] = {
        {"shapes.json", 4, 19, 0, 0, 0, 2, 0, 0},
        {"text.json", 1, 0, 0, 0, 0, 0, 2, 4},
        {"assets.json", 5, 2, 2, 1, 2, 2, 0, 0},
    };
    for (const Expected& expected : fixtures) {
        // Both strategies are held to the same row, so they must agree on each count.
        for (const std::string_view strategy : {"dictionary", "legacy"}) {
            SCOPED_TRACE(std::string(expected.file) + " " + std::string(strategy));
            const std::string path = fixture(expected.file);
            const Outcome result = run({path, "--strategy", strategy, "--json"});
            // Stops before parsing, because output from a failed run would lack the members read
            // below.
            ASSERT_EQ(result.status, 0) << result.err;
            const JSONDocument summary = JSONDocument::parse(result.out);
            const JSONValue root = summary.root();
            EXPECT_EQ(root["strategy"].stringValue(), strategy);
            EXPECT_EQ(root["layers"]["total"].int64Value(), expected.layers);
            EXPECT_EQ(root["shapeItems"]["total"].int64Value(), expected.shapeItems);
            EXPECT_EQ(root["assets"]["images"].uint64Value(), expected.images);
            EXPECT_EQ(root["assets"]["embeddedImages"].uint64Value(), expected.embedded);
            EXPECT_EQ(root["assets"]["precompositions"].uint64Value(), expected.precompositions);
            EXPECT_EQ(root["markers"].elements().size(), expected.markers);
            EXPECT_EQ(root["fonts"].uint64Value(), expected.fonts);
            EXPECT_EQ(root["glyphs"].uint64Value(), expected.glyphs);
            EXPECT_TRUE(root["duration"].isNumber());
            // The text form is only checked for success here.
            EXPECT_EQ(run({path, "--strategy", strategy}).status, 0);
        }
    }
}

// Covers fixtures that have no row in the table above. A document meant to fail therefore cannot
// sit directly in the fixtures folder.
TEST(Info, WorksOnEveryFixture) {
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TAVELO_SOURCE_DIR) + "/fixtures")) {
        if (!entry.is_regular_file()) continue; // the folders hold documents of their own
        for (const std::string_view strategy : {"dictionary", "legacy"}) {
            const Outcome result = run({entry.path().string(), "--strategy", strategy});
            EXPECT_EQ(result.status, 0) << entry.path() << " " << strategy << ": " << result.err;
        }
    }
}

// Only the presence of each name is checked, not its count; the total is covered by the fixture
// table.
TEST(Info, CountsEveryShapeItemKind) {
    const Outcome result = run({fixture("shapes.json"), "--json"});
    const JSONDocument summary = JSONDocument::parse(result.out);
    const JSONObject byType = summary.root()["shapeItems"]["byType"].members();
    for (const std::string_view name : {"ellipse", "fill", "gradient fill", "group", "gradient stroke", "merge",
                                        "rectangle", "repeater", "rounded corners", "path", "star", "stroke", "trim",
                                        "transform"}) {
        EXPECT_TRUE(byType.contains(name)) << name;
    }
    EXPECT_NE(run({fixture("shapes.json")}).out.find("2 s"), std::string::npos);
}

TEST(Info, ReportsWhereDecodingFails) {
    // Well-formed JSON, so parsing succeeds and the failure comes from decoding: the document has
    // no "v", and its layer has nothing but "ind".
    const TemporaryDocument document("{\"ip\": 0, \"op\": 1, \"fr\": 30, \"w\": 1, \"h\": 1, \"layers\": [{\"ind\": 1}]}");
    const Outcome dictionary = run({document.path()});
    EXPECT_EQ(dictionary.status, 1);
    // The document is a single line, so 54 is not a position in it. This expectation has to follow
    // if the reported number changes.
    EXPECT_NE(dictionary.err.find("TaveloAnimation, line 54"), std::string::npos) << dictionary.err;
    const Outcome legacy = run({document.path(), "--strategy", "legacy", "--json"});
    EXPECT_EQ(legacy.status, 1);
    // With --json the error is written to standard output as an object, so a failed run still
    // gives parseable JSON.
    const JSONDocument error = JSONDocument::parse(legacy.out);
    EXPECT_EQ(error.root()["error"]["kind"].stringValue(), "DecodingError");
    EXPECT_TRUE(error.root()["error"]["codingPath"].isString());

    // The text ends before the member's value, so parsing itself fails, and the error carries an
    // offset. This object reuses the path of the document above, which is no longer needed.
    const TemporaryDocument broken("{\"v\": ");
    const Outcome parse = run({broken.path(), "--json"});
    EXPECT_EQ(parse.status, 1);
    EXPECT_TRUE(JSONDocument::parse(parse.out).root()["error"]["offset"].isNumber());
    // A missing file is a load failure with status 1, not a usage error.
    EXPECT_EQ(run({fixture("no-such-file.json")}).status, 1);
}

// Whole numbers beyond 64 bits are written as digits, which read back as the same doubles.
TEST(Info, WideNumbersReadBack) {
    // 18446744073709551616 is 2^64, one more than an unsigned 64-bit integer holds. Doubles at
    // that size are thousands apart, so the .5 in the width is lost and both members read as
    // exactly 2^64. That is why the checks below can compare for equality.
    const TemporaryDocument document("{\"v\": \"5\", \"ip\": 0, \"op\": 18446744073709551616, \"fr\": 30, "
                                     "\"w\": 18446744073709551616.5, \"h\": 1, \"layers\": []}");
    const Outcome result = run({document.path(), "--json"});
    ASSERT_EQ(result.status, 0) << result.err;
    const JSONDocument summary = JSONDocument::parse(result.out);
    EXPECT_EQ(summary.root()["width"].doubleValue(), 18446744073709551616.0);
    EXPECT_EQ(summary.root()["endFrame"].doubleValue(), 18446744073709551616.0);
}

// Embedded images that the image providers could not show are named in the summary.
TEST(Info, ReportsUnreadableEmbeddedImages) {
    // Two pixels in one row, from eight bytes of value 200. The resulting PNG serves the readable
    // rows, and the truncated one after cutting.
    const std::vector<std::uint8_t> png = CGImage::make(2, 1, 8, std::vector<std::uint8_t>(8, 200))->pngData();
    const std::string prefix = "data:image/png;base64,";
    // A base64 payload with an escaped first letter ("i" is %69), which only loading the URL reads.
    const std::string encoded = base64Encode(png);
    // A PNG starts with byte 0x89, whose top six bits are 34, the base64 letter "i". The escape
    // %69 stands for that letter, so the replacement below keeps the payload's meaning only if
    // this holds.
    ASSERT_EQ(encoded[0], 'i');
    const std::string escaped = "%69" + encoded.substr(1);
    // The problem is compared as a prefix, so a message may go on with details. "iVBO RwAA"
    // contains a space, and "iVBORw" has six characters, not a multiple of four. "hi" decodes but
    // is no image. Cutting eight bytes from the PNG leaves only the length field of its closing
    // 12-byte chunk.
    const struct {
        const char* id;
        std::string name;
        const char* problem;  // empty for a readable image or a file
    } cases[] = {
        {"file", "img_0.png", ""},
        {"good", prefix + base64Encode(png), ""},
        {"escaped", prefix + escaped, ""},
        {"characters", prefix + "iVBO RwAA", "data URL does not decode"},
        {"padding", prefix + "iVBORw", "data URL does not decode"},
        {"empty", prefix, "data URL does not hold a readable image: image data is neither PNG nor JPEG (at byte 0)"},
        {"text", prefix + base64Encode(std::vector<std::uint8_t>{'h', 'i'}), "data URL does not hold a readable image: image data is neither PNG nor JPEG (at byte 0)"},
        {"truncated", prefix + base64Encode(std::span(png).first(png.size() - 8)), "data URL does not hold a readable image: PNG data is truncated"},
    };
    std::string assets;
    for (const auto& c : cases) {
        if (!assets.empty()) assets += ", ";
        // Values are inserted without JSON escaping, so ids and names in the table must contain no
        // quotes or backslashes.
        assets += "{\"id\": \"" + std::string(c.id) + "\", \"p\": \"" + c.name + "\", \"u\": \"\", \"w\": 2, \"h\": 1}";
    }
    const TemporaryDocument document("{\"v\": \"5\", \"ip\": 0, \"op\": 1, \"fr\": 30, \"w\": 1, \"h\": 1, \"layers\": [], "
                                     "\"assets\": [" + assets + "]}");
    const Outcome json = run({document.path(), "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    const JSONDocument summary = JSONDocument::parse(json.out);
    const JSONValue root = summary.root()["assets"];
    EXPECT_EQ(root["images"].uint64Value(), std::size(cases));
    // Of the eight images, one is a file and five are unreadable, which leaves "good" and
    // "escaped". Unreadable images still count in the total above.
    EXPECT_EQ(root["embeddedImages"].uint64Value(), 2u);
    std::map<std::string, std::string> reported;
    // Collected by id, so the order in which the summary lists them does not matter.
    for (const JSONValue image : root["unreadableImages"].elements()) {
        reported[std::string(*image["id"].stringValue())] = std::string(*image["problem"].stringValue());
    }
    const Outcome text = run({document.path()});
    ASSERT_EQ(text.status, 0) << text.err;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const std::string problem = c.problem;
        if (problem.empty()) {
            EXPECT_FALSE(reported.contains(c.id));
            continue;
        }
        ASSERT_TRUE(reported.contains(c.id));
        EXPECT_TRUE(reported[c.id].starts_with(problem)) << reported[c.id];
        // The text form must repeat the JSON problem in full, not just the prefix from the table.
        EXPECT_NE(text.out.find("image \"" + std::string(c.id) + "\": " + reported[c.id] + "\n"), std::string::npos)
            << text.out;
    }
}

// Nothing checks the frame rate: the summary gives no duration rather than dividing by it.
TEST(Info, NoDurationWithoutAUsableFrameRate) {
    // With 60 frames these rates would give a division by zero, minus 2 seconds, and 60000000000
    // seconds. Each run must still succeed, with a null duration.
    for (const std::string_view rate : {"0", "-30", "1e-9"}) {
        const TemporaryDocument document("{\"v\": \"5\", \"ip\": 0, \"op\": 60, \"fr\": " + std::string(rate) +
                                         ", \"w\": 1, \"h\": 1, \"layers\": []}");
        const Outcome result = run({document.path(), "--json"});
        ASSERT_EQ(result.status, 0) << rate;
        EXPECT_TRUE(JSONDocument::parse(result.out).root()["duration"].isNull()) << rate;
    }
    // The frame range is 1e308 - (-1e308) = 2e308, above the largest double of about 1.8e308. It
    // overflows to infinity, which JSON has no number for, so null is expected.
    const TemporaryDocument huge("{\"v\": \"5\", \"ip\": -1e308, \"op\": 1e308, \"fr\": 30, \"w\": 1, \"h\": 1, \"layers\": []}");
    const Outcome result = run({huge.path(), "--json"});
    ASSERT_EQ(result.status, 0);
    EXPECT_TRUE(JSONDocument::parse(result.out).root()["frames"].isNull());
}

// A file past the document size limit is refused before it is read (a sparse file: no disk used).
TEST(Info, RefusesFilesPastTheSizeLimit) {
    const TemporaryDocument document("");
    // One byte over the limit. The added bytes read as zeros, which are not JSON either, so the
    // message is checked to show that the size was the reason.
    std::filesystem::resize_file(document.path(), kMaxJSONBytes + 1);
    const Outcome result = run({document.path()});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("larger than"), std::string::npos) << result.err;
}

// A package, written to a temporary file with the ".tavelo" extension.
class TemporaryPackage {
public:
    // Shares the fixed-path scheme of TemporaryDocument, so a second package in the same process
    // replaces the first. The other extension lets a package and a document exist together.
    explicit TemporaryPackage(const Data& archive)
        : path_((std::filesystem::temp_directory_path() / ("tavelo-info-" + std::to_string(::getpid()) + ".tavelo")).string()) {
        // Binary mode keeps the archive's bytes unchanged on platforms that translate line
        // endings.
        std::ofstream(path_, std::ios::binary)
            .write(reinterpret_cast<const char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
    }
    ~TemporaryPackage() { std::filesystem::remove(path_); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

TEST(Info, ListsAPackagesAnimations) {
    const std::string document = R"({"v":"5.7","fr":30,"ip":0,"op":60,"w":20,"h":10,"layers":[]})";
    // The first entry gives no speed, so 1 is expected. The second has speed 2 and direction -1,
    // which combine to -2, and its "bounce" is reported as autoReverse.
    const TemporaryPackage package(test::makeZip(
        {{"manifest.json", R"({"animations":[{"id":"first","loop":true},{"id":"second","mode":"bounce","speed":2,"direction":-1}]})"},
         {"animations/first.json", document},
         {"animations/second.json", document}}));
    const Outcome text = run({package.path()});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find(": 2 animations\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("animation     first: loop mode loop, speed 1\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("animation     second: loop mode autoReverse, speed -2\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("size          20 x 10"), std::string::npos) << text.out;
    const Outcome json = run({package.path(), "--json", "--strategy", "legacy"});
    ASSERT_EQ(json.status, 0) << json.err;
    const JSONDocument parsed = JSONDocument::parse(json.out);
    EXPECT_EQ(parsed.root()["strategy"].stringValue(), "legacy");
    const JSONArray animations = parsed.root()["animations"].elements();
    ASSERT_EQ(animations.size(), 2u);
    // Animations keep the manifest's order, so index 1 is "second". Each entry nests its
    // document's summary under "animation".
    EXPECT_EQ(animations.at(1)["id"].stringValue(), "second");
    EXPECT_EQ(animations.at(1)["speed"].doubleValue(), -2);
    EXPECT_EQ(animations.at(0)["animation"]["width"].doubleValue(), 20);

    // The id contains a path step, and the archive holds no document at all. The message goes to
    // the error stream even with --json, while the error object goes to standard output.
    const TemporaryPackage broken(test::makeZip({{"manifest.json", R"({"animations":[{"id":"../x"}]})"}}));
    const Outcome failed = run({broken.path(), "--json"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.err.find("the package does not load"), std::string::npos) << failed.err;
    EXPECT_EQ(JSONDocument::parse(failed.out).root()["error"]["kind"].stringValue(), "PackageError");
}

// In order: no file, an unknown strategy, a strategy without its value, and two files. The named
// fixtures exist, so status 2 can only come from the arguments.
TEST(Info, UsageErrors) {
    EXPECT_EQ(run({}).status, 2);
    EXPECT_EQ(run({fixture("shapes.json"), "--strategy", "fast"}).status, 2);
    EXPECT_EQ(run({fixture("shapes.json"), "--strategy"}).status, 2);
    EXPECT_EQ(run({fixture("shapes.json"), fixture("text.json")}).status, 2);
}

} // namespace
} // namespace tavelo::tool
