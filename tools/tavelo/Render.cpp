#include "tools/tavelo/Render.hpp"

#include "tools/tavelo/Input.hpp"

#include "platform/foundation/JSONDocument.hpp"
#include "platform/quartzcore/CARenderServer.hpp"
#include "platform/quartzcore/CATransaction.hpp"
#include "platform/quartzcore/Screen.hpp"
#include "tavelo/coreanimation/layers/CoreAnimationLayer.hpp"
#include "tavelo/dynamic/DefaultFontProvider.hpp"
#include "tavelo/dynamic/DefaultTextProvider.hpp"
#include "tavelo/dynamic/FilepathImageProvider.hpp"
#include "tavelo/mainthread/MainThreadAnimationLayer.hpp"
#include "tavelo/model/TaveloAnimation.hpp"
#include "tavelo/packages/DotTaveloFile.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tavelo::tool {

namespace {

// Of the output, in points and pixels per point.
constexpr double kMaxSide = 16384;
constexpr double kMaxScale = 16;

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
    if (!from || !to || !step || !(*step > 0)) return std::nullopt;
    return FrameRange{*from, *to, *step};
}

// "WxH", both positive.
std::optional<CGSize> parseSize(std::string_view text) {
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    const auto width = parseNumber(text.substr(0, x));
    const auto height = parseNumber(text.substr(x + 1));
    if (!width || !height || !(*width > 0) || !(*height > 0) || *width > kMaxSide || *height > kMaxSide) {
        return std::nullopt;
    }
    return CGSize{*width, *height};
}

int usageError(std::ostream& err, const std::string& message) {
    err << "tavelo render: " << message << "\n" << renderSyntax.usage();
    return 2;
}

std::string frameFileName(std::size_t index) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05zu.png", index);
    return name;
}

} // namespace

constexpr CommandOption renderOptions[] = {
    {"--frames", {}, "the frames a up to, not including, b, every step frames (default the document's range)",
     "a:b[:step]"},
    {"--scale", {}, "pixels per point of the output (default 1)", "s"},
    {"--size", {}, "the output's size in points, the animation fitted inside (default the document's size)", "WxH"},
    {"--engine", {}, "the engine that plays the document (default coreAnimation)", "coreAnimation|mainThread"},
    {"--animation", {}, "the animation of a package to render, by its id (default the package's first)", "ID"},
};
constexpr std::string_view renderOperands[] = {"FILE", "OUTDIR"};

const CommandSyntax renderSyntax{
    "render",
    renderOperands,
    renderOptions,
    "Plays the animation document in FILE (\"-\" reads standard input) through the Core Animation\n"
    "engine (or the main-thread engine, with --engine mainThread), paused at each frame in turn, and\n"
    "writes one PNG per frame into OUTDIR (created when missing): frame-00000.png, frame-00001.png,\n"
    "... Images are read from FILE's directory. FILE may be a \".tavelo\" package: its animation with\n"
    "the id --animation gives, or its first, with the package's images. A document the Core\n"
    "Animation engine cannot express is reported with its compatibility issues. Exit status 0 on\n"
    "success, 1 when the document does not load or render, 2 for a usage error.",
};

int render(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err, std::istream& in) {
    const auto parsed = renderSyntax.parse(arguments);
    if (const auto* error = std::get_if<UsageError>(&parsed)) return usageError(err, error->message);
    const auto& given = std::get<ParsedArguments>(parsed);
    if (given.help) {
        out << renderSyntax.help();
        return 0;
    }
    const std::string_view path = given.operands[0];
    const std::filesystem::path outputDirectory(given.operands[1]);

    std::optional<FrameRange> frames;
    if (const auto text = given.value("--frames")) {
        frames = parseFrames(*text);
        if (!frames) return usageError(err, "'--frames' takes a:b or a:b:step, numbers with a positive step, not '" + std::string(*text) + "'");
    }
    double scale = 1;
    if (const auto text = given.value("--scale")) {
        const auto value = parseNumber(*text);
        if (!value || !(*value > 0) || *value > kMaxScale) {
            return usageError(err, "'--scale' takes a number above 0 and at most 16, not '" + std::string(*text) + "'");
        }
        scale = *value;
    }
    bool mainThread = false;
    if (const auto text = given.value("--engine")) {
        if (*text != "coreAnimation" && *text != "mainThread") {
            return usageError(err, "'--engine' takes coreAnimation or mainThread, not '" + std::string(*text) + "'");
        }
        mainThread = *text == "mainThread";
    }
    std::optional<CGSize> size;
    if (const auto text = given.value("--size")) {
        size = parseSize(*text);
        if (!size) return usageError(err, "'--size' takes WxH, two numbers above 0 and at most 16384, not '" + std::string(*text) + "'");
    }

    const std::string name = path == "-" ? "standard input" : std::string(path);
    std::string problem;
    const auto text = readInput(path, in, kMaxJSONBytes, problem);
    if (!text) {
        err << "tavelo render: " << name << ": " << problem << "\n";
        return 1;
    }
    const std::filesystem::path directory =
        path == "-" ? std::filesystem::current_path() : std::filesystem::absolute(std::filesystem::path(path)).parent_path();
    std::shared_ptr<const TaveloAnimation> animation;
    std::shared_ptr<AnimationImageProvider> imageProvider;
    if (isPackage(*text)) {
        const std::optional<std::string_view> id = given.value("--animation");
        try {
            const DotTaveloFileRef package = DotTaveloFile::make(
                std::span(reinterpret_cast<const std::uint8_t*>(text->data()), text->size()), name);
            const DotTaveloFile::Animation* chosen = package->animation(id);
            if (!chosen) {
                err << "tavelo render: " << name << ": the package has no animation"
                    << (id ? " with the id \"" + std::string(*id) + "\"" : std::string()) << "\n";
                return 1;
            }
            animation = chosen->animation;
            imageProvider = chosen->configuration.imageProvider();
        } catch (const std::exception& error) {
            err << "tavelo render: " << name << ": the package does not load: " << error.what() << "\n";
            return 1;
        }
    } else {
        try {
            animation = TaveloAnimation::from(std::span(reinterpret_cast<const std::uint8_t*>(text->data()), text->size()),
                                              DecodingStrategy::dictionaryBased);
        } catch (const std::exception& error) {
            err << "tavelo render: " << name << ": the document does not decode: " << error.what() << "\n";
            return 1;
        }
        imageProvider = std::make_shared<FilepathImageProvider>(directory.string());
    }

    std::shared_ptr<CoreAnimationLayer> coreAnimationRoot;
    std::shared_ptr<MainThreadAnimationLayer> mainThreadRoot;
    try {
        if (mainThread) {
            mainThreadRoot = std::make_shared<MainThreadAnimationLayer>(
                animation, imageProvider, std::make_shared<DefaultTextProvider>(),
                std::make_shared<DefaultFontProvider>(), true, TaveloLogger::shared());
        } else {
            coreAnimationRoot = CoreAnimationLayer::make(animation, imageProvider, std::make_shared<DefaultTextProvider>(),
                                                         std::make_shared<DefaultFontProvider>(), true,
                                                         CompatibilityTracker::Mode::track, TaveloLogger::shared());
        }
    } catch (const std::exception& error) {
        err << "tavelo render: " << name << ": the " << (mainThread ? "main-thread" : "Core Animation")
            << " engine cannot build it: " << error.what() << "\n";
        return 1;
    }
    const std::shared_ptr<CALayer> rootLayer =
        mainThread ? std::static_pointer_cast<CALayer>(mainThreadRoot) : std::static_pointer_cast<CALayer>(coreAnimationRoot);
    RootAnimationLayer& root = mainThread ? static_cast<RootAnimationLayer&>(*mainThreadRoot)
                                          : static_cast<RootAnimationLayer&>(*coreAnimationRoot);

    const FrameRange range = frames.value_or(FrameRange{animation->startFrame, animation->endFrame, 1});
    const double count = range.to > range.from ? std::ceil((range.to - range.from) / range.step) : 0;
    if (count > static_cast<double>(kMaxRenderFrames)) {
        return usageError(err, "more than " + std::to_string(kMaxRenderFrames) +
                                   " frames to render: choose fewer with '--frames'");
    }
    const auto frameCount = static_cast<std::size_t>(count);

    const CGSize animationSize = animation->size();
    const CGSize outputSize = size.value_or(animationSize);
    auto screen = Screen::make(outputSize, scale);
    if (!screen || !(animationSize.width > 0) || !(animationSize.height > 0)) {
        err << "tavelo render: " << name << ": no image of " << outputSize.width << " x " << outputSize.height
            << " points at scale " << scale << " can be made\n";
        return 1;
    }
    // Fitted inside the output, centred.
    const double fit = std::min(outputSize.width / animationSize.width, outputSize.height / animationSize.height);
    rootLayer->setPosition(CGPoint{outputSize.width / 2, outputSize.height / 2});
    rootLayer->setTransform(CATransform3DMakeScale(fit, fit, 1));
    // Layers that draw into bitmaps draw at the pixels they cover on the output.
    root.setRenderScale(scale * fit);

    std::vector<CompatibilityIssue> issues;
    if (coreAnimationRoot) {
        coreAnimationRoot->didSetUpAnimation = [&](const std::vector<CompatibilityIssue>& found) {
            issues.insert(issues.end(), found.begin(), found.end());
        };
    }
    std::error_code created;
    std::filesystem::create_directories(outputDirectory, created);
    if (created) {
        err << "tavelo render: " << outputDirectory.string() << ": " << created.message() << "\n";
        return 1;
    }

    CARenderServer server;
    server.attach(rootLayer);
    const double frameDuration = 1 / animation->framerate;
    for (std::size_t index = 0; index < frameCount; ++index) {
        const double frame = range.from + static_cast<double>(index) * range.step;
        const double now = static_cast<double>(index + 1) * frameDuration;
        // Shown at once: the frame is not eased in from the last one.
        CATransaction::begin();
        CATransaction::setDisableActions(true);
        root.setCurrentFrame(frame);
        CATransaction::commit();
        server.tick(now);
        if (!issues.empty()) {
            err << "tavelo render: " << name << ": the Core Animation engine cannot express this animation:\n";
            for (const CompatibilityIssue& issue : issues) err << "  " << issue.description() << "\n";
            return 1;
        }
        if (const auto failure = coreAnimationRoot ? coreAnimationRoot->setUpError() : nullptr) {
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& error) {
                err << "tavelo render: " << name << ": the animation cannot be set up: " << error.what() << "\n";
            }
            return 1;
        }
        screen->render(*rootLayer, now);
        const std::filesystem::path file = outputDirectory / frameFileName(index);
        try {
            screen->writePNG(file);
        } catch (const std::exception& error) {
            err << "tavelo render: " << file.string() << ": " << error.what() << "\n";
            return 1;
        }
        if (frameCount >= kRenderProgressFrames) {
            err << "\rtavelo render: frame " << index + 1 << " of " << frameCount << (index + 1 == frameCount ? "\n" : "")
                << std::flush;
        }
    }
    out << "rendered " << frameCount << (frameCount == 1 ? " frame" : " frames") << " of " << name << " into "
        << outputDirectory.string() << "\n";
    return 0;
}

} // namespace tavelo::tool
