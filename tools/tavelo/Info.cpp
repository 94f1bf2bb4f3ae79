/*
 * Reads an animation from a file, standard input, a URL or a package and reports what it holds, or
 * why it cannot be read. info picks the route: a URL goes to loadRemote, bytes that begin like a
 * ZIP archive to packageInfo, the rest to decodeDocument. A decoded animation passes through
 * summarize, which copies figures from the model into a Summary; that value is then encoded as
 * JSON or laid out by printText. summarize leaves file and strategy empty, so its callers fill
 * them in. loadRemote and packageInfo pass the strategy through the shared TaveloConfiguration,
 * set before loading.
 */
#include "tools/tavelo/Info.hpp"

#include "tools/tavelo/DecodeProblem.hpp"
#include "tools/tavelo/Input.hpp"

#include "platform/coregraphics/CGImage.hpp"
#include "platform/dispatch/DispatchQueue.hpp"
#include "platform/foundation/Encoder.hpp"
#include "platform/foundation/JSONDocument.hpp"
#include "tavelo/model/Data+DataURL.hpp"
#include "tavelo/model/Group.hpp"
#include "tavelo/api/TaveloAnimationHelpers.hpp"
#include "tavelo/model/ShapeLayerModel.hpp"
#include "tavelo/model/TaveloAnimation.hpp"
#include "tavelo/api/TaveloConfiguration.hpp"
#include "tavelo/packages/DotTaveloFile.hpp"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tavelo::tool {

namespace {

// A document is free to hold any frame rate and range; a duration is only given for rates in
// this range (frames per second) and finite frame counts.
constexpr double kMinFrameRate = 1e-3;
constexpr double kMaxFrameRate = 1e6;

// The names are singular, because counted adds the plural "s", and they double as keys under
// "byType" in the JSON, so renaming one changes both outputs. A value that matches no case still
// gets a name, which keeps the tally's total equal to the number of layers.
std::string_view layerTypeName(LayerType type) {
    switch (type) {
    case LayerType::precomp: return "precomposition";
    case LayerType::solid: return "solid";
    case LayerType::image: return "image";
    case LayerType::null: return "null";
    case LayerType::shape: return "shape";
    case LayerType::text: return "text";
    case LayerType::unknown: return "unknown";
    }
    return "unknown";
}

// Follows the same rules as layerTypeName. ShapeType::shape is reported as "path".
std::string_view shapeTypeName(ShapeType type) {
    switch (type) {
    case ShapeType::ellipse: return "ellipse";
    case ShapeType::fill: return "fill";
    case ShapeType::gradientFill: return "gradient fill";
    case ShapeType::group: return "group";
    case ShapeType::gradientStroke: return "gradient stroke";
    case ShapeType::merge: return "merge";
    case ShapeType::rectangle: return "rectangle";
    case ShapeType::repeater: return "repeater";
    case ShapeType::round: return "rounded corners";
    case ShapeType::shape: return "path";
    case ShapeType::star: return "star";
    case ShapeType::stroke: return "stroke";
    case ShapeType::trim: return "trim";
    case ShapeType::transform: return "transform";
    case ShapeType::unknown: return "unknown";
    }
    return "unknown";
}

// Counts by name, in name order.
struct Tally {
    // Being sorted, the map lists names in an order that does not depend on which layer or item
    // was met first.
    std::map<std::string, std::int64_t> counts;
    std::int64_t total = 0;

    // Raises the name's count and the total together; total stays the sum of the counts only while
    // names enter through here.
    void add(std::string_view name) {
        // A new name starts from the zero that operator[] inserts, so names that do not occur are
        // left out rather than listed as 0.
        ++counts[std::string(name)];
        ++total;
    }

    void encode(Encoder& encoder) const {
        KeyedEncodingContainer container = encoder.container();
        container.encode("total", total);
        // The counts sit in an object of their own, so no type name can collide with "total".
        KeyedEncodingContainer byType = container.nestedContainer("byType");
        for (const auto& [name, count] : counts) byType.encode(name, count);
    }
};

// Both numbers are in frames, not seconds: summarize copies them from the marker's frameTime and
// durationFrameTime.
struct MarkerSummary {
    std::string name;
    double frame = 0;
    double duration = 0;

    void encode(Encoder& encoder) const {
        KeyedEncodingContainer container = encoder.container();
        container.encode("name", name);
        container.encode("frame", frame);
        container.encode("duration", duration);
    }
};

// An image asset whose "data:" URL the image providers cannot show.
struct UnreadableImage {
    std::string id;
    std::string problem;

    void encode(Encoder& encoder) const {
        KeyedEncodingContainer container = encoder.container();
        container.encode("id", id);
        container.encode("problem", problem);
    }
};

// Why an embedded image would not show, as the image providers read it; none when it would. The
// bundle provider decodes a base64 payload in place; the file provider loads the URL, which also
// reads percent-escaped payloads.
std::optional<std::string> embeddedImageProblem(std::string_view name) {
    std::optional<Data> data = dataFromDataURLString(name);
    // Tried only when the in-place reading gives nothing, so an image is reported as undecodable
    // only after both readings fail.
    if (!data) data = dataFromDataURLString(name, DataURLReadingOptions::alwaysLoadURL);
    if (!data) return "data URL does not decode";
    // The decoded image is dropped, since only whether decoding throws matters here. A
    // CGImageError becomes text for the summary; an exception of another type passes on to the
    // caller.
    try {
        (void)CGImage::decode(*data);
    } catch (const CGImageError& error) {
        return std::string("data URL does not hold a readable image: ") + error.what();
    }
    return std::nullopt;
}

// layers covers the composition and the precomposition assets together, while compositionLayers
// covers the composition alone: 3 layers beside a precomposition of 5 give a layers total of 8 and
// a compositionLayers of 3. frames and duration stay empty when no finite value can be given.
struct Summary {
    std::string file;
    std::string strategy;
    std::string version;
    double width = 0;
    double height = 0;
    double frameRate = 0;
    double startFrame = 0;
    double endFrame = 0;
    std::optional<double> frames;
    std::optional<double> duration;
    std::size_t compositionLayers = 0;
    Tally layers;
    Tally shapeItems;
    std::size_t images = 0;
    // images counts every image asset; one with a "data:" URL is also either counted here or
    // listed in unreadableImages, not both. With 5 images, 2 embedded and 1 unreadable, the other
    // 2 are referred to by name.
    std::size_t embeddedImages = 0;
    std::vector<UnreadableImage> unreadableImages;
    std::size_t precompositions = 0;
    std::vector<MarkerSummary> markers;
    std::size_t fonts = 0;
    std::size_t glyphs = 0;

    void encode(Encoder& encoder) const {
        KeyedEncodingContainer container = encoder.container();
        container.encode("file", file);
        container.encode("strategy", strategy);
        container.encode("version", version);
        container.encode("width", width);
        container.encode("height", height);
        container.encode("frameRate", frameRate);
        container.encode("startFrame", startFrame);
        container.encode("endFrame", endFrame);
        container.encode("frames", frames);
        container.encode("duration", duration);
        container.encode("compositionLayers", compositionLayers);
        container.encode("layers", layers);
        container.encode("shapeItems", shapeItems);
        // The asset fields lie flat in the struct and are grouped only here, under "assets".
        KeyedEncodingContainer assets = container.nestedContainer("assets");
        assets.encode("images", images);
        assets.encode("embeddedImages", embeddedImages);
        assets.encode("precompositions", precompositions);
        assets.encode("unreadableImages", unreadableImages);
        container.encode("markers", markers);
        container.encode("fonts", fonts);
        container.encode("glyphs", glyphs);
    }
};

// Walks the list depth first into one tally. A group counts as an item itself and so do its
// contents: a group holding a path and a fill adds 3. The pointers are followed unchecked, so the
// list must hold no null items.
void countItems(const ShapeItemList& items, Tally& tally) {
    for (const auto& item : items) {
        tally.add(shapeTypeName(item->type));
        if (const auto* group = dynamic_cast<const Group*>(item.get())) countItems(group->items, tally);
    }
}

// Adds to what the summary already holds, so summarize can call it once for the composition and
// once for each precomposition. Shape items are gathered from shape layers only, though every
// layer is counted by its type.
void countLayers(const LayerModelList& layers, Summary& summary) {
    for (const auto& layer : layers) {
        summary.layers.add(layerTypeName(layer->type));
        if (const auto* shapes = dynamic_cast<const ShapeLayerModel*>(layer.get())) countItems(shapes->items, summary.shapeItems);
    }
}

// Turns infinity and NaN into an empty value, so that the summary shows a missing figure instead
// of a number that JSON has no notation for.
std::optional<double> finite(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

// Fills everything but file and strategy, which the animation itself does not know. It also
// decodes each embedded image to test it, so its cost grows with the images as well as with the
// layers.
Summary summarize(const TaveloAnimation& animation) {
    Summary summary;
    summary.version = animation.version;
    summary.width = animation.width;
    summary.height = animation.height;
    summary.frameRate = animation.framerate;
    summary.startFrame = animation.startFrame;
    summary.endFrame = animation.endFrame;
    summary.frames = finite(animation.endFrame - animation.startFrame);
    // Both limits are allowed. Frames 0 to 90 at a rate of 30 give 90 frames and 3 seconds; a rate
    // of 0, a negative one or NaN fails the comparisons, which also keeps the division below from
    // dividing by zero.
    if (summary.frames && animation.framerate >= kMinFrameRate && animation.framerate <= kMaxFrameRate) {
        // Checked for finiteness again, because a finite frame count can still overflow when
        // divided by a rate below 1: 1e308 frames at 0.001 exceed the range of a double.
        summary.duration = finite(*summary.frames / animation.framerate);
    }
    summary.compositionLayers = animation.layers.size();
    countLayers(animation.layers, summary);
    if (animation.assetLibrary) {
        for (const auto& [id, image] : animation.assetLibrary->imageAssets) {
            ++summary.images;
            // An embedded image carries its whole data URL in name. Any other name is counted as
            // an image and left untested, so a missing image file does not show in the summary.
            if (!image->name.starts_with("data:")) continue;
            if (auto problem = embeddedImageProblem(image->name)) summary.unreadableImages.push_back({id, *problem});
            else ++summary.embeddedImages;
        }
        // Precomposition layers are counted from the asset list and not by following the layers
        // that use them, so a precomposition used three times is counted once and one that is not
        // used is counted too.
        for (const auto& [id, precomposition] : animation.assetLibrary->precompAssets) {
            ++summary.precompositions;
            countLayers(precomposition->layers, summary);
        }
    }
    if (animation.markers) {
        for (const auto& marker : *animation.markers) {
            summary.markers.push_back({marker->name, marker->frameTime, marker->durationFrameTime});
        }
    }
    if (animation.fonts) summary.fonts = animation.fonts->fonts.size();
    if (animation.glyphs) summary.glyphs = animation.glyphs->size();
    return summary;
}

// "%g" keeps six significant digits and drops trailing zeros: 30 stays "30", 29.97 stays "29.97"
// and 1234567 becomes "1.23457e+06". Only the text output is rounded this way; the JSON encodes
// the doubles themselves.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// "1 image", "2 images"; names that end in "s" ("rounded corners") stay as they are.
std::string counted(std::string_view count, bool one, std::string_view name) {
    std::string text = std::string(count) + " " + std::string(name);
    if (!one && !name.ends_with('s')) text += 's';
    return text;
}

// For whole counts. Fractional values, such as frame counts, are turned into text by number first
// and use the overload above, telling it separately whether the value is one.
std::string counted(std::int64_t count, std::string_view name) { return counted(std::to_string(count), count == 1, name); }

// Two fills and one group give "3 (1 group, 2 fills)" in name order only if the names sort that
// way; as "fill" precedes "group", the text is "3 (2 fills, 1 group)". An empty tally gives a bare
// "0" without brackets.
std::string counts(const Tally& tally) {
    std::string text = std::to_string(tally.total);
    if (tally.counts.empty()) return text;
    text += " (";
    bool first = true;
    for (const auto& [name, count] : tally.counts) {
        if (!first) text += ", ";
        first = false;
        text += counted(count, name);
    }
    return text + ")";
}

// Labels are padded to 14 columns, and the lines for unreadable images are indented by the same
// width, so a new label has to keep to it for the values to line up.
void printText(const Summary& s, std::ostream& out) {
    out << "file          " << s.file << "\n";
    out << "strategy      " << s.strategy << "\n";
    out << "version       " << s.version << "\n";
    out << "size          " << number(s.width) << " x " << number(s.height) << "\n";
    out << "frame rate    " << number(s.frameRate) << " fps\n";
    out << "frames        " << number(s.startFrame) << " to " << number(s.endFrame);
    if (s.frames) out << " (" << counted(number(*s.frames), *s.frames == 1, "frame") << ")";
    out << "\n";
    out << "duration      ";
    if (s.duration) out << number(*s.duration) << " s\n";
    else out << "unknown (the frame rate or range cannot give one)\n";
    out << "layers        " << counts(s.layers) << "; " << s.compositionLayers << " in the composition\n";
    out << "shape items   " << counts(s.shapeItems) << "\n";
    out << "assets        " << counted(s.images, "image") << " (" << s.embeddedImages << " embedded), "
        << counted(s.precompositions, "precomposition") << "\n";
    for (const UnreadableImage& image : s.unreadableImages) {
        out << "              image \"" << image.id << "\": " << image.problem << "\n";
    }
    out << "markers       " << s.markers.size();
    // Two markers read "2: intro (0, 1 frame), loop (30, 10 frames)": the colon comes before the
    // first only, so a document without markers shows a bare 0.
    for (std::size_t i = 0; i < s.markers.size(); ++i) {
        out << (i == 0 ? ": " : ", ") << s.markers[i].name << " (" << number(s.markers[i].frame) << ", "
            << counted(number(s.markers[i].duration), s.markers[i].duration == 1, "frame") << ")";
    }
    out << "\n";
    out << "fonts         " << s.fonts << "\n";
    out << "glyphs        " << s.glyphs << "\n";
}

// Only the two repeat modes carry a count, so mode.count() is read in those cases alone; repeating
// 3 times reads "repeat(3)".
std::string loopModeName(const TaveloLoopMode& mode) {
    switch (mode.kind()) {
    case TaveloLoopMode::Case::playOnce: return "playOnce";
    case TaveloLoopMode::Case::loop: return "loop";
    case TaveloLoopMode::Case::autoReverse: return "autoReverse";
    case TaveloLoopMode::Case::repeat: return "repeat(" + number(mode.count()) + ")";
    case TaveloLoopMode::Case::repeatBackwards: return "repeatBackwards(" + number(mode.count()) + ")";
    }
    return "unknown";
}

// Pairs the playback settings the package gives an animation with the animation's own summary,
// which goes under the key "animation".
struct PackagedSummary {
    std::string id;
    std::string loopMode;
    double speed = 1;
    Summary summary;

    void encode(Encoder& encoder) const {
        KeyedEncodingContainer container = encoder.container();
        container.encode("id", id);
        container.encode("loopMode", loopMode);
        container.encode("speed", speed);
        container.encode("animation", summary);
    }
};

struct PackageSummary {
    std::string file;
    std::string strategy;
    std::vector<PackagedSummary> animations;

    void encode(Encoder& encoder) const {
        KeyedEncodingContainer container = encoder.container();
        container.encode("file", file);
        container.encode("strategy", strategy);
        container.encode("animations", animations);
    }
};

// The package's animations, each with its settings and summary; or why it does not load.
int packageInfo(const std::string& name, std::string_view bytes, DecodingStrategy strategy, bool json,
                std::ostream& out, std::ostream& err) {
    // DotTaveloFile::make is given no strategy, so the choice is placed in the shared
    // configuration before the package is loaded.
    TaveloConfiguration configuration = TaveloConfiguration::shared();
    configuration.decodingStrategy = strategy;
    TaveloConfiguration::setShared(configuration);
    DotTaveloFileRef package;
    try {
        package = DotTaveloFile::make(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), name);
    } catch (const std::exception& error) {
        err << "tavelo info: " << name << ": the package does not load: " << error.what() << "\n";
        // The failure takes the shape of a DecodeProblem, so a reader of the JSON finds kind and
        // message here as for a single document. The plain message has already gone to the error
        // stream.
        if (json) out << JSONEncoder::encode(DecodeProblem{.kind = "PackageError", .message = error.what()}) << "\n";
        return 1;
    }
    PackageSummary summary{name, strategy == DecodingStrategy::legacyCodable ? "legacy" : "dictionary", {}};
    for (const DotTaveloFile::Animation& animation : package->animations()) {
        PackagedSummary entry{animation.configuration.id, loopModeName(animation.configuration.loopMode),
                              animation.configuration.speed, summarize(*animation.animation)};
        // Each entry is labelled with the package and its id, as in "pack.tavelo: intro", so its
        // summary can be told apart when printed among others.
        entry.summary.file = name + ": " + entry.id;
        entry.summary.strategy = summary.strategy;
        summary.animations.push_back(std::move(entry));
    }
    // JSON output is one object for the whole package, while the text output prints a heading and
    // then one block per animation.
    if (json) {
        out << JSONEncoder::encode(summary) << "\n";
        return 0;
    }
    out << "package       " << name << ": " << counted(static_cast<std::int64_t>(summary.animations.size()), "animation")
        << "\n";
    for (const PackagedSummary& entry : summary.animations) {
        out << "\nanimation     " << entry.id << ": loop mode " << entry.loopMode << ", speed " << number(entry.speed)
            << "\n";
        printText(entry.summary, out);
    }
    return 0;
}

// The match is on the lower-case prefix; anything else is taken for a path or "-".
bool isRemote(std::string_view file) { return file.starts_with("http://") || file.starts_with("https://"); }

// Through the library's URL loader with the default session, decoding with `strategy`. The
// loader only tells whether an animation came; a warning it logs (an HTTP error status) says why not.
std::shared_ptr<const TaveloAnimation> loadRemote(const std::string& text, DecodingStrategy strategy, std::string& problem) {
    const std::optional<URL> url = URL::string(text);
    // Checked before the shared configuration and logger are replaced, so this return has nothing
    // to restore.
    if (!url) {
        problem = "not a URL";
        return nullptr;
    }
    const TaveloConfiguration saved = TaveloConfiguration::shared();
    TaveloConfiguration configuration = saved;
    configuration.decodingStrategy = strategy;
    TaveloConfiguration::setShared(configuration);
    const auto logger = TaveloLogger::shared();
    std::string warning;
    // For the length of the load the shared logger is one that keeps warnings and drops the rest.
    // Each warning overwrites the one before, so the last is reported. The lambda refers to the
    // local variable warning, so the former logger must be back in place before this function
    // returns.
    TaveloLogger::setShared(TaveloLogger::make(
        [](TaveloLogger::ConditionProducer, TaveloLogger::MessageProducer, std::string_view, unsigned) {},
        [](TaveloLogger::MessageProducer, std::string_view, unsigned) {},
        [&warning](TaveloLogger::MessageProducer message, std::string_view, unsigned) { warning = message(); },
        [](TaveloLogger::MessageProducer) {}));
    auto loading = TaveloAnimation::loadedFrom(*url, TaveloConfiguration::defaultURLSession(), nullptr);
    // The result arrives through the main queue, which this thread runs meanwhile.
    while (loading.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) DispatchQueue::main().drain();
    // The loop above ended because the future is ready, so get does not block. Blocking earlier
    // would stop this thread from draining the main queue that delivers the result.
    auto animation = loading.get();
    TaveloLogger::setShared(logger);
    TaveloConfiguration::setShared(saved);
    if (!animation) problem = warning.empty() ? "the load failed, or the answer is not an animation document" : warning;
    return animation;
}

} // namespace

// info compares the option with "legacy" alone and takes anything else, or no option, as
// dictionary, so a further name here needs a case there too.
constexpr std::string_view strategyNames[] = {"dictionary", "legacy"};
constexpr CommandOption infoOptions[] = {
    {"--strategy", strategyNames, "the decoder that reads the document (default dictionary)"},
    {"--json", {}, "print the summary, or why the document does not decode, as JSON"},
};
constexpr std::string_view infoOperands[] = {"FILE"};

// A const at namespace scope would be private to this source file; the extern declaration in
// Info.hpp is what lets other files link to it.
const CommandSyntax infoSyntax{
    "info",
    infoOperands,
    infoOptions,
    "Decodes the animation document in FILE (\"-\" reads standard input; an http or https URL is\n"
    "loaded) and summarises it: size, frame rate, frames, duration, layers and shape items by kind,\n"
    "assets, markers, fonts and glyphs; or says why it does not decode (or load). A \".tavelo\"\n"
    "package lists its animations, each with its loop mode, speed and summary. Exit status 0 on\n"
    "success, 1 when the document does not decode (or load), 2 for a usage error.",
};

int info(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err, std::istream& in) {
    const auto parsed = infoSyntax.parse(arguments);
    if (const auto* error = std::get_if<UsageError>(&parsed)) {
        err << "tavelo info: " << error->message << "\n" << infoSyntax.usage();
        return 2;
    }
    const auto& given = std::get<ParsedArguments>(parsed);
    if (given.help) {
        out << infoSyntax.help();
        return 0;
    }
    const std::string_view path = given.operands.front();
    const DecodingStrategy strategy =
        given.value("--strategy") == "legacy" ? DecodingStrategy::legacyCodable : DecodingStrategy::dictionaryBased;
    const bool json = given.has("--json");
    const std::string name = path == "-" ? "standard input" : std::string(path);

    std::string readProblem;
    const bool remote = isRemote(path);
    std::shared_ptr<const TaveloAnimation> animation = remote ? loadRemote(name, strategy, readProblem) : nullptr;
    // For a URL the text stays empty because loadRemote has already decoded the answer. That is
    // why remote is tested before text below: the other way round, a URL that loaded would be
    // reported as a read error.
    const auto text = remote ? std::nullopt : readInput(path, in, kMaxJSONBytes, readProblem);
    // Tested before decoding, since a package is binary data that the document decoder is not
    // meant for.
    if (text && isPackage(*text)) return packageInfo(name, *text, strategy, json, out, err);
    DecodeProblem problem;
    if (remote) {
        if (!animation) problem = {.kind = "LoadError", .message = readProblem};
    } else if (!text) {
        problem = {.kind = "ReadError", .message = readProblem};
    } else {
        animation = decodeDocument(*text, strategy, problem);
    }
    // Load, read and decode failures meet here: the message goes to the error stream, and "--json"
    // adds the same problem on standard output.
    if (!animation) {
        reportProblem(err, "info", name, problem);
        if (json) out << JSONEncoder::encode(problem) << "\n";
        return 1;
    }

    Summary summary = summarize(*animation);
    summary.file = name;
    summary.strategy = strategy == DecodingStrategy::legacyCodable ? "legacy" : "dictionary";
    if (json) out << JSONEncoder::encode(summary) << "\n";
    else printText(summary, out);
    return 0;
}

} // namespace tavelo::tool
