/*
 * Checks the command line from the outside and the reading of its input. A table of CommandCase
 * values drives tavelo() through help, version, usage errors and the info command, comparing the
 * exit status and pieces of both outputs. The Input tests call readInput(), or info through it, on
 * streams, named pipes, a directory and a missing file. TemporaryFolder and PipeWriter provide the
 * paths: the folder must be declared before the writer, so that the pipe still exists when the
 * writer's destructor opens it.
 */
#include "support/Fixtures.hpp"
#include "tools/tavelo/Input.hpp"
#include "tools/tavelo/Tool.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace tavelo::tool {
namespace {

std::string fixture(std::string_view name) { return std::string(TAVELO_SOURCE_DIR) + "/fixtures/" + std::string(name); }

// One of everything, so that every count of the summary reads in the singular.
constexpr std::string_view kSingulars =
    R"({"v": "5", "ip": 0, "op": 1, "fr": 30, "w": 1, "h": 1,)"
    R"( "layers": [{"ty": 3, "ind": 1, "ip": 0, "op": 1, "st": 0, "ks": {}}],)"
    R"( "assets": [{"id": "i", "w": 1, "h": 1, "p": "a.png", "u": ""}, {"id": "p", "layers": []}],)"
    R"( "markers": [{"cm": "m", "tm": 0, "dr": 1}]})";

// A shape layer without its items: the dictionary decoder names its file and line, the keyed one
// the key path.
constexpr std::string_view kShapeLayerWithoutItems =
    R"({"v": "5", "ip": 0, "op": 1, "fr": 30, "w": 1, "h": 1, "layers": [{"ty": 4, "ind": 1}]})";

// One command line with what it must give. An empty `out` or `err` is itself an expectation:
// nothing at all may be written to that stream.
struct CommandCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string input;
    int status;
    // Texts that the output and the error output hold.
    std::vector<std::string> out;
    std::vector<std::string> err;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.name; }

// Adds nothing to the base; it ties the parameter type to the suite's name for TEST_P and the
// instantiation below.
class TaveloCommand : public testing::TestWithParam<CommandCase> {};

TEST_P(TaveloCommand, ExitStatusAndOutput) {
    const CommandCase& c = GetParam();
    // Views into the case's own strings, which outlive the call.
    const std::vector<std::string_view> arguments(c.arguments.begin(), c.arguments.end());
    std::istringstream in(c.input);
    std::ostringstream out, err;
    EXPECT_EQ(tavelo(arguments, in, out, err), c.status) << err.str();
    for (const std::string& text : c.out) EXPECT_NE(out.str().find(text), std::string::npos) << text << "\n" << out.str();
    for (const std::string& text : c.err) EXPECT_NE(err.str().find(text), std::string::npos) << text << "\n" << err.str();
    // Without this, a case with no expected texts would pass whatever was printed, for instance a
    // usage error that also wrote to standard output.
    if (c.out.empty()) {
        EXPECT_EQ(out.str(), "");
    }
    if (c.err.empty()) {
        EXPECT_EQ(err.str(), "");
    }
}

// Cases that list commands use substr(14), which drops the 14 characters of "usage: tavelo " and
// leaves the synopsis as the general help shows it.
const std::string kInfoUsage = "usage: tavelo info FILE [--strategy dictionary|legacy] [--json]\n";

// Wrong command lines expect status 2 and documents that do not decode expect 1. With --json a
// decoding failure is written to standard output as JSON, and the readable message still goes to
// the error output, so that case expects text in both. The function at the end makes each case's
// name part of the test's name, so names must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, TaveloCommand,
    testing::Values(
        CommandCase{"NoCommand", {}, "", 2, {}, {"usage: tavelo <command>"}},
        CommandCase{"Help", {"--help"}, "", 0, {"usage: tavelo <command>", kInfoUsage.substr(14)}, {}},
        CommandCase{"HelpCommand", {"help"}, "", 0, {"usage: tavelo <command>"}, {}},
        CommandCase{"HelpInfo", {"help", "info"}, "", 0, {kInfoUsage, "options:\n  --strategy"}, {}},
        CommandCase{"InfoHelp", {"info", "--help"}, "", 0, {kInfoUsage, "options:\n  --strategy"}, {}},
        CommandCase{"HelpUnknownCommand", {"help", "paint"}, "", 2, {}, {"tavelo help: unknown command 'paint'"}},
        CommandCase{"HelpExtraArgument", {"help", "info", "now"}, "", 2, {}, {"unexpected argument 'now'"}},
        CommandCase{"UnknownCommand", {"paint"}, "", 2, {}, {"tavelo: unknown command 'paint'"}},
        CommandCase{"Version", {"--version"}, "", 0, {"tavelo "}, {}},
        CommandCase{"VersionExtraArgument", {"--version", "now"}, "", 2, {}, {"unexpected argument 'now'"}},
        CommandCase{"FlagWithoutItsValue", {"info", "-", "--strategy"}, "", 2, {},
                    {"tavelo info: '--strategy' needs a value: dictionary or legacy\n" + kInfoUsage}},
        CommandCase{"FlagWithEquals", {"info", "-", "--strategy=legacy"}, "", 2, {},
                    {"give the value of '--strategy' as the next argument: --strategy legacy"}},
        CommandCase{"UnknownStrategy", {"info", "-", "--strategy", "fast"}, "", 2, {},
                    {"'--strategy' takes dictionary or legacy, not 'fast'"}},
        CommandCase{"UnknownFlag", {"info", "-j", "-"}, "", 2, {}, {"unknown option '-j'"}},
        CommandCase{"ExtraArgument", {"info", "-", "more.json"}, "", 2, {}, {"unexpected argument 'more.json'"}},
        CommandCase{"MissingFile", {"info", "--json"}, "", 2, {}, {"tavelo info: missing FILE\n"}},
        CommandCase{"StandardInput", {"info", "-", "--strategy", "legacy"}, test::fixtureText("shapes.json"), 0,
                    {"file          standard input\n", "strategy      legacy\n"}, {}},
        CommandCase{"StandardInputNotJSON", {"info", "-"}, "{\"v\": ", 1, {}, {"tavelo info: standard input: JSONParseError"}},
        CommandCase{"Singulars", {"info", "-"}, std::string(kSingulars), 0,
                    {"(1 frame)\n", "layers        1 (1 null); 1 in the composition\n",
                     "assets        1 image (0 embedded), 1 precomposition\n", "markers       1: m (0, 1 frame)\n"},
                    {}},
        CommandCase{"Plurals", {"info", fixture("assets.json")}, "", 0,
                    {"(2 images, 2 precompositions, 1 shape)", "assets        2 images (1 embedded), 2 precompositions\n"},
                    {}},
        CommandCase{"DictionaryFailureNamesTheKeyedKeyPath", {"info", "-"}, std::string(kShapeLayerWithoutItems), 1, {},
                    {"InitializableError: invalid input (ShapeLayerModel, line ", "; the keyed decoder stops at \"layers[0]\"\n"}},
        CommandCase{"KeyedKeyPathInJSON", {"info", "-", "--json"}, std::string(kShapeLayerWithoutItems), 1,
                    {"\"kind\":\"InitializableError\"", "\"codingPath\":\"layers[0]\""}, {"the keyed decoder stops"}}),
    [](const testing::TestParamInfo<CommandCase>& info) { return info.param.name; });

// A temporary folder for the length of one test.
class TemporaryFolder {
public:
    // The name depends on the process alone, so only one folder may be alive at a time in a test
    // process.
    TemporaryFolder() : path_(std::filesystem::temp_directory_path() / ("tavelo-tool-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path_);
    }
    ~TemporaryFolder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Writes `text` (less than a pipe's buffer) into a named pipe from another thread, as a shell
// pipeline would.
class PipeWriter {
public:
    // Opening a pipe for writing blocks until someone opens it for reading, so it has to happen on
    // another thread than the code under test. The lambda owns copies of the path and the text. If
    // mkfifo fails, the constructor throws before a thread exists that would need joining.
    PipeWriter(const std::filesystem::path& path, std::string text) : path_(path) {
        if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
        thread_ = std::thread([path, text = std::move(text)] { std::ofstream(path, std::ios::binary) << text; });
    }
    // Opens the pipe once more, so that a writer still waiting for a reader (the code under test
    // never opened it) finishes instead of hanging the test.
    ~PipeWriter() {
        // O_NONBLOCK makes this open return at once even when the writer has already finished and
        // gone; without it, it would wait for a new writer for ever.
        const int reader = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
        // Joined before the reader is closed: closing first could leave the writer with no reader
        // in the middle of its write. Nobody has to read the text, since it fits into the pipe's
        // buffer.
        thread_.join();
        if (reader >= 0) ::close(reader);
    }

private:
    std::filesystem::path path_;
    std::thread thread_;
};

TEST(Input, ReadsNamedPipes) {
    const TemporaryFolder folder;
    // A pipe has no size to ask for in advance, so the reader has to go on until the end of the
    // stream.
    const std::filesystem::path pipe = folder.path() / "document";
    const PipeWriter writer(pipe, test::fixtureText("shapes.json"));
    std::istringstream none;
    std::ostringstream out, err;
    const std::vector<std::string_view> arguments{"info", pipe.native()};
    EXPECT_EQ(tavelo(arguments, none, out, err), 0) << err.str();
    EXPECT_NE(out.str().find("layers        4"), std::string::npos) << out.str();
}

TEST(Input, StreamsAreRefusedPastTheLimit) {
    const std::string text = test::fixtureText("shapes.json");
    std::string problem;
    std::istringstream whole(text);
    // The limit is inclusive: a text of exactly that many bytes is read whole, and one byte less
    // as the limit refuses it.
    EXPECT_EQ(readInput("-", whole, text.size(), problem), text);
    std::istringstream longer(text);
    EXPECT_FALSE(readInput("-", longer, text.size() - 1, problem));
    // The message gives the limit, not the size of the input, which is unknown when reading stops
    // early.
    EXPECT_EQ(problem, "larger than " + std::to_string(text.size() - 1) + " bytes");

    const TemporaryFolder folder;
    const std::filesystem::path pipe = folder.path() / "document";
    // At most PIPE_BUF bytes: written at once, so that the reader's early close cannot break the write.
    const PipeWriter writer(pipe, std::string(1000, ' '));
    std::istringstream none;
    // Cleared so that the text checked below can only come from this call.
    problem.clear();
    EXPECT_FALSE(readInput(pipe.native(), none, 100, problem));
    EXPECT_EQ(problem, "larger than 100 bytes");
}

TEST(Input, NamesWhyAFileCannotBeRead) {
    const TemporaryFolder folder;
    std::istringstream none;
    std::string problem;
    EXPECT_FALSE(readInput(folder.path().native(), none, 100, problem));
    EXPECT_EQ(problem, "is a directory");
    EXPECT_FALSE(readInput((folder.path() / "missing.json").native(), none, 100, problem));
    EXPECT_EQ(problem, "No such file or directory");
    // An input without bytes is a success that holds an empty string, which is different from the
    // empty result of a failure. Callers must test the result and not the text.
    EXPECT_EQ(readInput("/dev/null", none, 100, problem), "");
}

} // namespace
} // namespace tavelo::tool
