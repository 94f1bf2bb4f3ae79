/*
 * Runs the render command inside the test process, with string streams for its input and both
 * outputs, and checks the exit status, the messages and the PNG files left behind. Apart from the
 * test of the help text, the tests create an OutputDirectory, hand its path to run() and then look
 * at the Outcome and the files. Status 0 stands for a finished render, 1 for a document or package
 * that cannot be rendered and 2 for a wrong command line. Pixels are compared singly, with golden
 * images or with a second render.
 */
#include "tools/tavelo/Info.hpp"
#include "tools/tavelo/Render.hpp"
#include "tools/tavelo/Tool.hpp"

#include "support/ImageCompare.hpp"

#include "platform/dispatch/MediaClock.hpp"
#include "support/ZipWriter.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// The arguments are views, so the strings behind them must live until this returns. Temporaries
// written inside the call's braces do, because they last to the end of the full expression.
// `input` is what the command reads when FILE is "-"; left out, standard input is empty.
Outcome run(std::vector<std::string_view> arguments, std::string input = {}) {
    std::ostringstream out, err;
    std::istringstream in(input);
    const int status = render(arguments, out, err, in);
    return {status, out.str(), err.str()};
}

std::string fixture(std::string_view name) { return std::string(TAVELO_SOURCE_DIR) + "/fixtures/" + std::string(name); }

// A fresh output directory, removed after the test.
class OutputDirectory {
public:
    // Only clears what an earlier run left and does not create the directory: the command has to
    // do that itself. The process id keeps parallel test processes apart and the test's name keeps
    // tests apart, so an object can only be made while a test runs, and two alive at once in one
    // test would share a path.
    OutputDirectory()
        : path_(std::filesystem::temp_directory_path() /
                ("tavelo-render-" + std::to_string(::getpid()) + "-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::remove_all(path_);
    }
    ~OutputDirectory() { std::filesystem::remove_all(path_); }
    std::string string() const { return path_.string(); }
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        // A directory that was never created counts as empty, so a test can expect no files
        // whether or not the command got as far as creating it.
        if (!std::filesystem::exists(path_)) return names;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) names.push_back(entry.path().filename());
        // Directory iteration has no fixed order; sorting lets tests compare with a plain list.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

TEST(TaveloRender, WritesOnePNGPerFrame) {
    const OutputDirectory directory;
    const std::string file = fixture("solids.json");
    const std::string output = directory.string();
    // The end of a range is exclusive: 0:30:15 gives frames 0 and 15 but not 30. Files are
    // numbered by their place in the output, so frame-00001.png holds frame 15.
    const Outcome outcome = run({file, output, "--frames", "0:30:15", "--scale", "2"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(directory.files(), (std::vector<std::string>{"frame-00000.png", "frame-00001.png"}));
    // A render this short reports no progress, so the error output stays empty.
    EXPECT_EQ(outcome.err, "");
    // The same pixels as the root shows at frames 0 and 15.
    EXPECT_TRUE(test::matchesGolden(*CGImage::decode(directory / "frame-00001.png"),
                                    "tests/tavelo/coreanimation/goldens/solids-15.png"));
}

TEST(TaveloRender, FitsTheAnimationIntoTheGivenSize) {
    const OutputDirectory directory;
    const std::string file = fixture("solids.json");
    const std::string output = directory.string();
    ASSERT_EQ(run({file, output, "--frames", "0:1", "--size", "128x32"}).status, 0);
    const auto image = CGImage::decode(directory / "frame-00000.png");
    EXPECT_EQ(image->width(), 128u);
    EXPECT_EQ(image->height(), 32u);
    // Fitted to 32 x 32, centred: nothing left of x 48, the red front layer at its top-left.
    EXPECT_EQ(image->pixel(40, 16)[3], 0);
    // The margin is (128 - 32) / 2 = 48 pixels wide, so x 54 is column 6 of the fitted drawing.
    // Index 0 is the red channel and index 3, used above, is alpha.
    EXPECT_EQ(image->pixel(54, 6)[0], 255);
}

// Fitted into a larger size, layers that draw into bitmaps draw at the pixels they cover: the
// text comes out as sharp as the document's own size at the matching scale.
TEST(TaveloRender, FittedRendersDrawAtTheirOutputsResolution) {
    for (const std::string_view engine : {"coreAnimation", "mainThread"}) {
        SCOPED_TRACE(engine);
        const OutputDirectory directory;
        // Both renders come out at 400 x 400 only if this document is 100 x 100, since 400 / 4 =
        // 100. A fixture of another size would fail the sameSize check below.
        const std::string file = fixture("text-edges.json");
        const std::string output = directory.string();
        ASSERT_EQ(run({file, output, "--frames", "0:1", "--size", "400x400", "--engine", engine}).status, 0);
        // Decoded before the second run, which writes its own frame-00000.png to the same path.
        const auto fitted = CGImage::decode(directory / "frame-00000.png");
        ASSERT_EQ(run({file, output, "--frames", "0:1", "--scale", "4", "--engine", engine}).status, 0);
        const auto scaled = CGImage::decode(directory / "frame-00000.png");
        const test::ImageDifference difference = test::compareImages(*fitted, *scaled);
        EXPECT_TRUE(difference.sameSize);
        EXPECT_EQ(difference.mismatches, 0u) << "largest difference " << difference.largest;
    }
}

TEST(TaveloRender, ReportsWhatTheEngineCannotExpress) {
    const OutputDirectory directory;
    const std::string file = fixture("text.json");
    const std::string output = directory.string();
    // Naming the engine rules out the fallback to the main-thread engine: the same document
    // renders when the choice is left to the layer, but here it ends in status 1.
    const Outcome outcome = run({file, output, "--engine", "coreAnimation"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("the Core Animation engine cannot express this animation"), std::string::npos);
    // Text layers are built now; this one changes its text and has animators, which the engine
    // cannot express.
    EXPECT_NE(outcome.err.find("currently doesn't support text animators."), std::string::npos);
    EXPECT_TRUE(directory.files().empty());
}

TEST(TaveloRender, LongRendersReportTheirProgress) {
    const OutputDirectory directory;
    const std::string file = fixture("solids.json");
    const std::string output = directory.string();
    // Without --frames the whole animation is rendered, 30 frames for this document.
    const Outcome outcome = run({file, output});
    ASSERT_EQ(outcome.status, 0);
    EXPECT_EQ(directory.files().size(), 30u);
    // Each report starts with a carriage return, so that a terminal overwrites the one before; the
    // last ends in a newline, which leaves the finished count on its own line.
    EXPECT_NE(outcome.err.find("\rtavelo render: frame 30 of 30\n"), std::string::npos);
}

TEST(TaveloRender, BadArgumentsAreUsageErrors) {
    const OutputDirectory directory;
    const std::string file = fixture("solids.json");
    const std::string output = directory.string();
    // Each line breaks one rule: OUTDIR missing, a range without a colon, a step of zero, a range
    // of 1e9 / 0.001 = 1e12 frames, a scale of zero, not a number or above 16, a size without its
    // height, with a width of zero or above 16384, an option that does not exist, and an engine
    // word in the wrong case. "0x10" is read as 0 by 10, not as a hexadecimal number.
    const std::vector<std::vector<std::string_view>> lines = {
        {file},
        {file, output, "--frames", "5"},
        {file, output, "--frames", "0:10:0"},
        {file, output, "--frames", "0:1e9:0.001"},
        {file, output, "--scale", "0"},
        {file, output, "--scale", "nan"},
        {file, output, "--scale", "17"},
        {file, output, "--size", "10"},
        {file, output, "--size", "0x10"},
        {file, output, "--size", "100000x10"},
        {file, output, "--speed", "2"},
        {file, output, "--engine", "Automatic"},
    };
    for (const auto& line : lines) {
        const Outcome outcome = run(line);
        EXPECT_EQ(outcome.status, 2) << line.back();
        EXPECT_NE(outcome.err.find("usage: tavelo render FILE OUTDIR"), std::string::npos) << outcome.err;
    }
    // One directory serves all the lines, so a single file written by any of them fails the test.
    // Arguments must be checked before output starts.
    EXPECT_TRUE(directory.files().empty());
}

// The messages quote the limits the command holds to, and every engine word it takes.
TEST(TaveloRender, UsageMessagesNameTheirLimits) {
    const OutputDirectory directory;
    const std::string file = fixture("solids.json");
    const std::string output = directory.string();
    // The messages are compared with their numbers written out, so changing a limit in the command
    // means changing these texts too.
    const struct {
        std::vector<std::string_view> line;
        std::string_view message;
    } cases[] = {
        {{file, output, "--scale", "17"}, "'--scale' takes a number above 0 and at most 16, not '17'"},
        {{file, output, "--size", "100000x10"},
         "'--size' takes WxH, two numbers above 0 and at most 16384, not '100000x10'"},
        {{file, output, "--engine", "gpu"}, "'--engine' takes automatic, coreAnimation or mainThread, not 'gpu'"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = run(c.line);
        EXPECT_EQ(outcome.status, 2) << c.message;
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
    }
}

// Said as `tavelo info` says it: the decoder, its line, the key path or the byte offset.
TEST(TaveloRender, ADocumentThatDoesNotDecodeIsReportedAsInfoReportsIt) {
    const OutputDirectory directory;
    const std::string output = directory.string();
    // In turn: layers of the wrong type, JSON that breaks off, and a shape layer without its
    // items.
    for (const std::string input :
         {"{\"layers\": 3}", "{\"v\": ", R"({"fr":30,"ip":0,"op":10,"w":4,"h":4,"layers":[{"ty":4}]})"}) {
        const Outcome outcome = run({"-", output}, input);
        EXPECT_EQ(outcome.status, 1) << input;
        std::ostringstream infoOut, infoErr;
        // A stream can be read only once, so info gets its own over the same text.
        std::istringstream infoIn(input);
        ASSERT_EQ(info(std::vector<std::string_view>{"-"}, infoOut, infoErr, infoIn), 1);
        // Cuts off the command's name, the one part that may differ: "tavelo info: standard input:
        // ..." leaves ": standard input: ...", which must follow "tavelo render" to the last
        // character.
        const std::string said = infoErr.str().substr(std::string_view("tavelo info").size());
        EXPECT_EQ(outcome.err, "tavelo render" + said) << input;
        EXPECT_EQ(outcome.err.find("standard input: InitializableError.invalidInput"), std::string::npos);
    }
    EXPECT_TRUE(directory.files().empty());
}

TEST(TaveloRender, RendersAPackagesAnimationById) {
    std::ifstream file(fixture("solids.json"));
    const std::string solids{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const Data archive = test::makeZip({{"manifest.json", R"({"animations":[{"id":"first"},{"id":"second"}]})"},
                                        {"animations/first.json", solids},
                                        {"animations/second.json", solids}});
    // The archive goes in through standard input, so the command has to recognise a package by its
    // bytes, without a file name to go by.
    const std::string input(archive.begin(), archive.end());
    const OutputDirectory output;
    const Outcome chosen = run({"-", output.string(), "--animation", "second", "--frames", "0:2"}, input);
    ASSERT_EQ(chosen.status, 0) << chosen.err;
    EXPECT_EQ(output.files(), (std::vector<std::string>{"frame-00000.png", "frame-00001.png"}));
    // Without --animation a package still renders; the option is needed only to pick an animation
    // by its id.
    EXPECT_EQ(run({"-", output.string(), "--frames", "0:1"}, input).status, 0);
    // An unknown id is status 1, not a usage error: it can be judged only once the package has
    // been read.
    const Outcome missing = run({"-", output.string(), "--animation", "third"}, input);
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no animation with the id \"third\""), std::string::npos) << missing.err;
    // The bytes that open a zip file, followed by text that is no archive, must be reported as a
    // broken package and not as bad JSON. The literal is split because a hexadecimal escape takes
    // in every hex digit after it: in "\x04broken" the b would become part of the escape.
    const Outcome broken = run({"-", output.string()}, std::string("PK\x03\x04", 4) + "broken");
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.err.find("the package does not load"), std::string::npos) << broken.err;
}

TEST(TaveloRender, IsListedInTheCommandsHelp) {
    std::ostringstream out, err;
    std::istringstream in;
    // This entry point takes the input stream before the two outputs, while render() takes it
    // last.
    ASSERT_EQ(tavelo(std::vector<std::string_view>{"--help"}, in, out, err), 0);
    // The engine choice and, with packages, the animation joined the options.
    EXPECT_NE(out.str().find("  render FILE OUTDIR [--frames a:b[:step]] [--scale s] [--size WxH] [--engine "
                             "automatic|coreAnimation|mainThread] [--animation ID]\n"),
              std::string::npos)
        << out.str();
}

TEST(TaveloRender, TheMainThreadEngineRendersEveryFixture) {
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TAVELO_SOURCE_DIR) + "/fixtures")) {
        if (entry.path().extension() != ".json") continue;
        // Made anew for each fixture: the path is the same every time, and the destructor empties
        // it so that the count of two below holds for this fixture alone.
        const OutputDirectory directory;
        const std::string file = entry.path().string();
        const Outcome outcome = run({file, directory.string(), "--frames", "0:2", "--engine", "mainThread"});
        EXPECT_EQ(outcome.status, 0) << file << ": " << outcome.err;
        EXPECT_EQ(directory.files().size(), 2u) << file;
    }
}

// Without --engine the layer chooses: Core Animation where it can, else the main-thread engine,
// with the fallback's reason on standard output.
TEST(TaveloRender, TheAutomaticEngineRendersEveryFixture) {
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TAVELO_SOURCE_DIR) + "/fixtures")) {
        if (entry.path().extension() != ".json") continue;
        const OutputDirectory directory;
        const std::string file = entry.path().string();
        const Outcome outcome = run({file, directory.string(), "--frames", "0:2"});
        EXPECT_EQ(outcome.status, 0) << file << ": " << outcome.err;
        EXPECT_EQ(directory.files().size(), 2u) << file;
        // rfind with position 0 can match only at the very start, so this asks whether the output
        // begins with the text.
        EXPECT_EQ(outcome.out.rfind("engine: ", 0), 0u) << outcome.out;
    }
    const OutputDirectory directory;
    const Outcome text = run({fixture("text.json"), directory.string(), "--frames", "0:1"});
    // The engine named is the one that drew, and the fallback line gives the layer's name in
    // brackets before the reason.
    EXPECT_EQ(text.out.rfind("engine: Main Thread\nfallback: [Greeting] ", 0), 0u) << text.out;
    const Outcome solids = run({fixture("solids.json"), directory.string(), "--frames", "0:1"});
    // The frame count follows the engine line directly, which shows that no fallback line was
    // written.
    EXPECT_EQ(solids.out.rfind("engine: Core Animation\nrendered 1 frame", 0), 0u) << solids.out;
}

// A red 16 x 16 solid over two frames whose frame rate is zero, so that a frame's duration, 1 /
// fr, has no finite value.
constexpr std::string_view kWithoutFrameRate = R"({"v":"5.7.4","fr":0,"ip":0,"op":2,"w":16,"h":16,"layers":[
    {"ind":1,"ty":1,"nm":"Solid","sc":"#ff0000","sw":16,"sh":16,"ip":0,"op":2,"st":0,"ks":{}}]})";

TEST(TaveloRender, ADocumentNoEngineCanBuildWritesNothing) {
    const OutputDirectory directory;
    // No engine is named here. The same document renders when the main-thread engine is asked for,
    // as the next test shows.
    const Outcome outcome = run({"-", directory.string()}, std::string(kWithoutFrameRate));
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("Encountered unexpected error The animation's frame rate (0.000000) must be positive"),
              std::string::npos)
        << outcome.err;
    EXPECT_TRUE(directory.files().empty());
}

// The main-thread engine draws it; the clock steps at a fixed interval, not by 1 / 0.
TEST(TaveloRender, AFrameRateWithoutAStepIsTickedAtAFixedInterval) {
    const OutputDirectory directory;
    const Outcome outcome = run({"-", directory.string(), "--engine", "mainThread"}, std::string(kWithoutFrameRate));
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // Frames are counted from ip 0 to op 2, which does not depend on the frame rate.
    ASSERT_EQ(directory.files().size(), 2u);
    EXPECT_EQ(CGImage::decode(directory / "frame-00001.png")->pixel(8, 8)[0], 255);
    // The last tick's time is where the clock stands.
    EXPECT_TRUE(std::isfinite(MediaClock::now())) << MediaClock::now();
}

TEST(TaveloRender, BothEnginesDrawTheSolidsAlike) {
    const OutputDirectory directory;
    const std::string output = directory.string();
    ASSERT_EQ(
        run({fixture("solids.json"), output, "--frames", "15:16", "--scale", "2", "--engine", "mainThread"}).status, 0);
    EXPECT_TRUE(test::matchesGolden(*CGImage::decode(directory / "frame-00000.png"),
                                    "tests/tavelo/coreanimation/goldens/solids-15.png"));
}

} // namespace
} // namespace tavelo::tool
