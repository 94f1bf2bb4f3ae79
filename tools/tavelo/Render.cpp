/*
 * Plays an animation frame by frame through an animation layer and writes each frame as a PNG.
 * render checks the options with parseRequest, gets the animation and its images from
 * loadDocument, and builds a Stage, which owns the layer, the render server and the screen.
 * renderFrames then shows, checks and writes one frame at a time, and reportEngine names the
 * engine used. Warnings, assertion failures and compatibility issues collect in the Stage while it
 * plays and are read back to explain a failure or a fallback. placeRoot has to run before the
 * first frame is shown.
 */
#include "tools/tavelo/Render.hpp"

#include "tools/tavelo/DecodeProblem.hpp"
#include "tools/tavelo/Input.hpp"

#include "platform/dispatch/DispatchQueue.hpp"
#include "platform/foundation/JSONDocument.hpp"
#include "platform/quartzcore/CARenderServer.hpp"
#include "platform/quartzcore/Screen.hpp"
#include "tavelo/coreanimation/layers/CoreAnimationLayer.hpp"
#include "tavelo/dynamic/DefaultFontProvider.hpp"
#include "tavelo/dynamic/DefaultTextProvider.hpp"
#include "tavelo/dynamic/FilepathImageProvider.hpp"
#include "tavelo/model/TaveloAnimation.hpp"
#include "tavelo/packages/DotTaveloFile.hpp"
#include "tavelo/playback/TaveloAnimationLayer.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace tavelo::tool {

namespace {

// Of the output, in points and pixels per point: an image of the largest side at the largest
// scale is still one the screen can allocate.
constexpr double kMaxSide = 16384;
// At both limits a side measures 16384 x 16 = 262144 pixels.
constexpr double kMaxScale = 16;
// A document whose frame rate gives no finite step between frames is ticked at this rate.
constexpr double kFixedTickRate = 60;

// A limit as the messages write it: 16, 16384.
std::string limitText(double limit) {
    // A stream writes 16 as "16", where std::to_string would give "16.000000".
    std::ostringstream text;
    text << limit;
    return text.str();
}

// The whole text has to be a number: "12px", " 12", "+12" and empty text are refused.
// std::from_chars ignores the locale, accepts "1e3", and also reads "inf" and "nan", which the
// isfinite test turns away.
std::optional<double> parseNumber(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

struct FrameRange {
    double from = 0;
    double to = 0;
    double step = 1;
};

// "a:b" or "a:b:step": the frames from a up to, not including, b.
std::optional<FrameRange> parseFrames(std::string_view text) {
    std::vector<std::string_view> parts;
    // Splits at each colon and keeps empty parts, so "0:10:" gives three parts and fails on the
    // last, which is no number, instead of falling back to a step of 1.
    for (std::size_t start = 0;;) {
        const std::size_t colon = text.find(':', start);
        parts.push_back(text.substr(start, colon == std::string_view::npos ? colon : colon - start));
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
    const auto from = parseNumber(parts[0]);
    const auto to = parseNumber(parts[1]);
    const auto step = parts.size() == 3 ? parseNumber(parts[2]) : std::optional<double>(1);
    // A step of 0 or less would never reach the end of the range. A range whose end is not after
    // its start passes here and gives no frames in render.
    if (!from || !to || !step || !(*step > 0)) return std::nullopt;
    return FrameRange{*from, *to, *step};
}

// "WxH", both positive.
std::optional<CGSize> parseSize(std::string_view text) {
    // Splits at the first "x", so "640x480" gives 640 by 480, while a second "x" stays in the
    // height and makes it fail as a number.
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    const auto width = parseNumber(text.substr(0, x));
    const auto height = parseNumber(text.substr(x + 1));
    if (!width || !height || !(*width > 0) || !(*height > 0) || *width > kMaxSide || *height > kMaxSide) {
        return std::nullopt;
    }
    return CGSize{*width, *height};
}

// Returns the status for a usage error, so render can return the call itself. parseRequest ignores
// the value and gives nothing, for which render returns the same 2.
int usageError(std::ostream& err, const std::string& message) {
    err << "tavelo render: " << message << "\n" << renderSyntax.usage();
    return 2;
}

// The index counts written images and is not the frame number: "--frames 10:20:5" writes frames 10
// and 15 to frame-00000.png and frame-00001.png. Five digits are a minimum, so names sort in
// playing order up to index 99999.
std::string frameFileName(std::size_t index) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05zu.png", index);
    return name;
}

// What the command line asks for.
struct RenderRequest {
    // path and animationID are views that own no text, so the arguments they were taken from must
    // outlive the request.
    std::string_view path;
    std::filesystem::path outputDirectory;
    std::optional<FrameRange> frames = {};
    double scale = 1;
    RenderingEngineOption engine = RenderingEngineOption::automatic;
    std::optional<CGSize> size = {};
    std::optional<std::string_view> animationID = {};
};

constexpr std::pair<std::string_view, RenderingEngineOption> kEngineNames[] = {
    {"automatic", RenderingEngineOption::automatic},
    {"coreAnimation", RenderingEngineOption::coreAnimation},
    {"mainThread", RenderingEngineOption::mainThread},
};

// The options' values, checked; a usage error is reported and gives none.
std::optional<RenderRequest> parseRequest(const ParsedArguments& given, std::ostream& err) {
    // Options that are absent keep the defaults of RenderRequest; an empty frames or size stands
    // for the document's own, which is not known until it is loaded.
    RenderRequest request{.path = given.operands[0], .outputDirectory = std::filesystem::path(given.operands[1])};
    if (const auto text = given.value("--frames")) {
        request.frames = parseFrames(*text);
        if (!request.frames) {
            usageError(err, "'--frames' takes a:b or a:b:step, numbers with a positive step, not '" +
                                std::string(*text) + "'");
            return std::nullopt;
        }
    }
    if (const auto text = given.value("--scale")) {
        const auto value = parseNumber(*text);
        if (!value || !(*value > 0) || *value > kMaxScale) {
            usageError(err, "'--scale' takes a number above 0 and at most " + limitText(kMaxScale) + ", not '" +
                                std::string(*text) + "'");
            return std::nullopt;
        }
        request.scale = *value;
    }
    if (const auto text = given.value("--engine")) {
        const auto* named = std::find_if(std::begin(kEngineNames), std::end(kEngineNames),
                                         [&](const auto& entry) { return entry.first == *text; });
        if (named == std::end(kEngineNames)) {
            usageError(err,
                       "'--engine' takes automatic, coreAnimation or mainThread, not '" + std::string(*text) + "'");
            return std::nullopt;
        }
        request.engine = named->second;
    }
    if (const auto text = given.value("--size")) {
        request.size = parseSize(*text);
        if (!request.size) {
            usageError(err, "'--size' takes WxH, two numbers above 0 and at most " + limitText(kMaxSide) + ", not '" +
                                std::string(*text) + "'");
            return std::nullopt;
        }
    }
    // Taken unchecked, because only loadDocument can tell whether the package has an animation
    // with this id.
    request.animationID = given.value("--animation");
    return request;
}

struct Document {
    std::shared_ptr<const TaveloAnimation> animation;
    std::shared_ptr<AnimationImageProvider> imageProvider;
};

// The animation to play and its images: a document, or the chosen animation of a package. A
// failure is reported and gives none.
std::optional<Document> loadDocument(const RenderRequest& request, const std::string& name, std::istream& in,
                                     std::ostream& err) {
    std::string problem;
    const auto text = readInput(request.path, in, kMaxJSONBytes, problem);
    if (!text) {
        err << "tavelo render: " << name << ": " << problem << "\n";
        return std::nullopt;
    }
    if (!isPackage(*text)) {
        DecodeProblem decodeProblem;
        auto animation = decodeDocument(*text, DecodingStrategy::dictionaryBased, decodeProblem);
        if (!animation) {
            reportProblem(err, "render", name, decodeProblem);
            return std::nullopt;
        }
        // The path is made absolute first, because the parent of a bare name like "a.json" is
        // empty. Standard input has no directory, so the current one serves for its images.
        const std::filesystem::path directory = request.path == "-"
                                                    ? std::filesystem::current_path()
                                                    : std::filesystem::absolute(request.path).parent_path();
        return Document{std::move(animation), std::make_shared<FilepathImageProvider>(directory.string())};
    }
    try {
        const DotTaveloFileRef package =
            DotTaveloFile::make(std::span(reinterpret_cast<const std::uint8_t*>(text->data()), text->size()), name);
        // Without "--animation" the id is empty and the package picks the animation; a null result
        // is reported with the id only if one was asked for.
        const DotTaveloFile::Animation* chosen = package->animation(request.animationID);
        if (!chosen) {
            err << "tavelo render: " << name << ": the package has no animation"
                << (request.animationID ? " with the id \"" + std::string(*request.animationID) + "\"" : std::string())
                << "\n";
            return std::nullopt;
        }
        // The Document shares ownership of the animation, so it stays valid after the package goes
        // out of scope here.
        return Document{chosen->animation, chosen->configuration.imageProvider()};
    } catch (const std::exception& error) {
        err << "tavelo render: " << name << ": the package does not load: " << error.what() << "\n";
        return std::nullopt;
    }
}

// What the animation layer tells the tool: its warnings (the fallback's among them) and its
// assertion failures, in order.
struct LayerReports {
    std::vector<std::string> warnings;
    std::vector<std::string> failures;

    // The callbacks hold a pointer to this object, so it must neither move nor be destroyed while
    // a layer may still log through them. Informational messages are dropped.
    std::shared_ptr<TaveloLogger> logger() {
        return TaveloLogger::make(
            [this](TaveloLogger::ConditionProducer condition, TaveloLogger::MessageProducer message, std::string_view,
                   unsigned) {
                // The message is only produced when the condition fails, so assertions that hold
                // cost no text.
                if (!condition()) failures.push_back(message());
            },
            [this](TaveloLogger::MessageProducer message, std::string_view, unsigned) {
                failures.push_back(message());
            },
            [this](TaveloLogger::MessageProducer message, std::string_view, unsigned) {
                warnings.push_back(message());
            },
            [](TaveloLogger::MessageProducer) {});
    }
};

// The issue list of a fallback warning: its lines after the first, up to the explanation.
std::vector<std::string> fallbackReason(const std::string& warning) {
    std::vector<std::string> lines;
    std::istringstream text(warning);
    std::string line;
    std::getline(text, line);
    // A warning of a heading, two issue lines, an empty line and an explanation gives just the two
    // issue lines.
    while (std::getline(text, line) && !line.empty() && !line.starts_with("This animation may have")) {
        lines.push_back(line);
    }
    return lines;
}

// The layer, its root and the screen, and what went wrong while they played.
class Stage {
public:
    // The initialisers rely on the order in which the members are declared: the layer takes its
    // logger from reports_, outputSize_ falls back to animationSize_, and the screen needs
    // outputSize_ and scale_.
    Stage(const RenderRequest& request, const Document& document)
        : engine_(request.engine),
          layer_(TaveloAnimationLayer::make(
              document.animation, document.imageProvider, std::make_shared<DefaultTextProvider>(),
              std::make_shared<DefaultFontProvider>(), TaveloConfiguration(request.engine), reports_.logger())),
          animationSize_(document.animation->size()),
          outputSize_(request.size.value_or(animationSize_)),
          scale_(request.scale),
          screen_(Screen::make(outputSize_, scale_)) {}

    const std::shared_ptr<TaveloAnimationLayer>& layer() const noexcept { return layer_; }
    const LayerReports& reports() const noexcept { return reports_; }
    const std::vector<CompatibilityIssue>& issues() const noexcept { return issues_; }
    CGSize outputSize() const noexcept { return outputSize_; }
    // Also refuses an animation without width or height, by which placeRoot divides. Callers have
    // to ask this before placing the root.
    bool hasScreen() const noexcept { return screen_ && animationSize_.width > 0 && animationSize_.height > 0; }

    // The root fitted inside the output and centred; layers that draw into bitmaps draw at the
    // pixels they cover. A new root (after a fallback) is placed the same way.
    void placeRoot() {
        const auto root = layer_->animationLayer();
        // A root that is already placed is left alone, so show can call this for every frame
        // without attaching the layer again or wrapping the hook below a second time.
        if (!root || root == placed_) return;
        // The smaller ratio keeps the whole animation visible and its proportions intact. An
        // animation of 400 x 200 in an output of 100 x 100 gets min(0.25, 0.5) = 0.25, and at a
        // scale of 2 its layers draw at 2 x 0.25 = 0.5 pixels per point.
        const double fit =
            std::min(outputSize_.width / animationSize_.width, outputSize_.height / animationSize_.height);
        root->setPosition(CGPoint{outputSize_.width / 2, outputSize_.height / 2});
        root->setTransform(CATransform3DMakeScale(fit, fit, 1));
        layer_->setScreenScale(scale_ * fit);
        placed_ = root;
        // The explicit Core Animation engine reports what it cannot express through the
        // layer's hook, which only asserts: the tool lists the issues as well.
        auto* coreAnimation = dynamic_cast<CoreAnimationLayer*>(root.get());
        if (coreAnimation && engine_ == RenderingEngineOption::coreAnimation) {
            // The former hook is captured by value and still called after the issues are copied.
            // The new one holds a pointer to this Stage, so a Stage must stay where it was built.
            coreAnimation->didSetUpAnimation = [this, hook = coreAnimation->didSetUpAnimation](const auto& found) {
                issues_.insert(issues_.end(), found.begin(), found.end());
                if (hook) hook(found);
            };
        }
        server_.attach(layer_);
    }

    // Shows `frame` paused, as the screen would at `now`.
    void show(double frame, double now) {
        // The order matters: the frame is set before the tick that lets the layers act on it, and
        // the main queue is drained so that work posted there is done. placeRoot follows, so that
        // a root brought in by a fallback is fitted before the screen draws it.
        layer_->setCurrentFrame(frame);
        server_.tick(now);
        DispatchQueue::main().drain();
        placeRoot();
        screen_->render(*layer_, now);
    }

    void writePNG(const std::filesystem::path& file) const { screen_->writePNG(file); }

    // A set-up of the explicit Core Animation engine that failed for another reason.
    std::exception_ptr setUpError() const {
        // Gives null for the other engine options, even when the automatic choice is playing a
        // Core Animation root.
        const auto* root = dynamic_cast<const CoreAnimationLayer*>(layer_->animationLayer().get());
        return root && engine_ == RenderingEngineOption::coreAnimation ? root->setUpError() : nullptr;
    }

private:
    RenderingEngineOption engine_;
    // Declared before layer_, so it is built first and destroyed last; the layer's logger writes
    // into it.
    LayerReports reports_;
    std::shared_ptr<TaveloAnimationLayer> layer_;
    CGSize animationSize_;
    CGSize outputSize_;
    double scale_;
    std::unique_ptr<Screen> screen_;
    CARenderServer server_;
    std::shared_ptr<CALayer> placed_;
    std::vector<CompatibilityIssue> issues_;
};

// Whether the frame just shown may be written; what stops the render is reported.
bool frameIsSound(const Stage& stage, const std::string& name, std::ostream& err) {
    // Issues are looked at before the set-up error, so an animation the engine cannot express is
    // reported as a list of issues.
    if (!stage.issues().empty()) {
        err << "tavelo render: " << name << ": the Core Animation engine cannot express this animation:\n";
        for (const CompatibilityIssue& issue : stage.issues()) err << "  " << issue.description() << "\n";
        return false;
    }
    if (const auto failure = stage.setUpError()) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            err << "tavelo render: " << name << ": the animation cannot be set up: " << error.what() << "\n";
        }
        return false;
    }
    return true;
}

// Plays the frames of `range` into OUTDIR; the status of the command.
int renderFrames(Stage& stage, const RenderRequest& request, const TaveloAnimation& animation, const std::string& name,
                 std::size_t frameCount, std::ostream& err) {
    // render works out the same range to get frameCount, so the two expressions must stay alike.
    const FrameRange range = request.frames.value_or(FrameRange{animation.startFrame, animation.endFrame, 1});
    // A rate that is not positive and finite would give the clock no finite step.
    const double rate =
        animation.framerate > 0 && std::isfinite(animation.framerate) ? animation.framerate : kFixedTickRate;
    const double frameDuration = 1 / rate;
    for (std::size_t index = 0; index < frameCount; ++index) {
        // Computed from the index and not by adding the step repeatedly, so rounding errors do not
        // build up over a long range. The clock on the next line moves by one frame duration per
        // image whatever the step: at 30 frames per second the first three images are drawn at
        // 1/30, 2/30 and 3/30 s.
        const double frame = range.from + static_cast<double>(index) * range.step;
        stage.show(frame, static_cast<double>(index + 1) * frameDuration);
        // Checked before writing, so a frame that failed leaves no file; images written for
        // earlier frames stay.
        if (!frameIsSound(stage, name, err)) return 1;
        const std::filesystem::path file = request.outputDirectory / frameFileName(index);
        try {
            stage.writePNG(file);
        } catch (const std::exception& error) {
            err << "tavelo render: " << file.string() << ": " << error.what() << "\n";
            return 1;
        }
        // The carriage return makes each count overwrite the one before on a terminal, and only
        // the last ends the line. Shorter renders print no progress.
        if (frameCount >= kRenderProgressFrames) {
            err << "\rtavelo render: frame " << index + 1 << " of " << frameCount
                << (index + 1 == frameCount ? "\n" : "") << std::flush;
        }
    }
    return 0;
}

// The engine that drew the frames and, after a fallback, why.
void reportEngine(const Stage& stage, std::ostream& out) {
    const auto engine = stage.layer()->currentRenderingEngine();
    out << "engine: " << (engine ? rawValue(*engine) : std::string_view("none")) << "\n";
    for (const std::string& warning : stage.reports().warnings) {
        // Other warnings may be among those collected, so the fallback is recognised by its
        // wording; if that wording changes in the layer, the reason is no longer printed.
        if (warning.find("Automatically falling back to Main Thread rendering engine") == std::string::npos) continue;
        for (const std::string& line : fallbackReason(warning)) out << "fallback: " << line << "\n";
    }
}

} // namespace

constexpr CommandOption renderOptions[] = {
    {"--frames", {}, "the frames a up to, not including, b, every step frames (default the document's range)",
     "a:b[:step]"},
    {"--scale", {}, "pixels per point of the output (default 1)", "s"},
    {"--size", {}, "the output's size in points, the animation fitted inside (default the document's size)", "WxH"},
    {"--engine", {}, "the engine that plays the document (default automatic)", "automatic|coreAnimation|mainThread"},
    {"--animation", {}, "the animation of a package to render, by its id (default the package's first)", "ID"},
};
constexpr std::string_view renderOperands[] = {"FILE", "OUTDIR"};

// usageError uses this object above its definition, which works through the declaration in
// Render.hpp.
const CommandSyntax renderSyntax{
    "render",
    renderOperands,
    renderOptions,
    "Plays the animation document in FILE (\"-\" reads standard input) through an animation layer,\n"
    "paused at each frame in turn, and writes one PNG per frame into OUTDIR (created when missing):\n"
    "frame-00000.png, frame-00001.png, ... The engine is chosen as --engine says: automatic (the\n"
    "Core Animation engine, falling back to the main-thread engine for what it cannot express),\n"
    "coreAnimation or mainThread. Standard output names the engine that drew the frames and, after\n"
    "a fallback, why. Images are read from FILE's directory. FILE may be a \".tavelo\" package: its\n"
    "animation with the id --animation gives, or its first, with the package's images. A document\n"
    "that does not decode is reported as `tavelo info` reports it; one that --engine coreAnimation\n"
    "cannot express, with its compatibility issues. Exit status 0 on success, 1 when the document\n"
    "does not load or render, 2 for a usage error.",
};

int render(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err, std::istream& in) {
    const auto parsed = renderSyntax.parse(arguments);
    if (const auto* error = std::get_if<UsageError>(&parsed)) return usageError(err, error->message);
    const auto& given = std::get<ParsedArguments>(parsed);
    if (given.help) {
        out << renderSyntax.help();
        return 0;
    }
    const auto request = parseRequest(given, err);
    if (!request) return 2;

    const std::string name = request->path == "-" ? "standard input" : std::string(request->path);
    const auto document = loadDocument(*request, name, in, err);
    if (!document) return 1;
    const TaveloAnimation& animation = *document->animation;

    const FrameRange range = request->frames.value_or(FrameRange{animation.startFrame, animation.endFrame, 1});
    // Rounding up keeps the last partial step: 0 to 10 by 3 gives ceil(3.33) = 4 frames, at 0, 3,
    // 6 and 9, while 0 to 9 by 3 gives 3, as the end is left out. An empty or reversed range gives
    // 0, and so does one with NaN, since the comparison is then false.
    const double count = range.to > range.from ? std::ceil((range.to - range.from) / range.step) : 0;
    // Compared as a double, before the conversion to std::size_t below, because converting a value
    // that does not fit, or infinity, is undefined.
    if (count > static_cast<double>(kMaxRenderFrames)) {
        return usageError(err, "more than " + std::to_string(kMaxRenderFrames) +
                                   " frames to render: choose fewer with '--frames'");
    }

    Stage stage(*request, *document);
    if (!stage.layer()->animationLayer()) {
        // No engine could build it: the layer logged why.
        err << "tavelo render: " << name << ": no engine can build this animation";
        for (const std::string& failure : stage.reports().failures) err << ": " << failure;
        err << "\n";
        return 1;
    }
    // Comes before placeRoot, which divides by the animation's size, and before any frame is drawn
    // on a screen that may be null.
    if (!stage.hasScreen()) {
        err << "tavelo render: " << name << ": no image of " << stage.outputSize().width << " x "
            << stage.outputSize().height << " points at scale " << request->scale << " can be made\n";
        return 1;
    }
    // The first call to show ticks before it places the root, so without this call that tick would
    // run with the layer not yet attached and the issue hook not yet installed.
    stage.placeRoot();
    std::error_code created;
    // Done only after the document has loaded and the stage is usable, so those failures leave no
    // new directory behind. A directory that already exists is not an error.
    std::filesystem::create_directories(request->outputDirectory, created);
    if (created) {
        err << "tavelo render: " << request->outputDirectory.string() << ": " << created.message() << "\n";
        return 1;
    }

    const auto frameCount = static_cast<std::size_t>(count);
    if (const int status = renderFrames(stage, *request, animation, name, frameCount, err)) return status;
    reportEngine(stage, out);
    out << "rendered " << frameCount << (frameCount == 1 ? " frame" : " frames") << " of " << name << " into "
        << request->outputDirectory.string() << "\n";
    return 0;
}

} // namespace tavelo::tool
