#pragma once

#include "platform/coregraphics/CGGeometry.hpp"
#include "platform/foundation/Decoder.hpp"
#include "platform/foundation/Encoder.hpp"
#include "platform/foundation/JSONValue.hpp"
#include "tavelo/model/Asset.hpp"
#include "tavelo/model/CoordinateSpace.hpp"
#include "tavelo/model/DecodingStrategy.hpp"
#include "tavelo/model/Font.hpp"
#include "tavelo/model/Glyph.hpp"
#include "tavelo/model/LayerModel.hpp"
#include "tavelo/model/Marker.hpp"

#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace tavelo {

class AnimationCacheProvider;
class Bundle;
class TaveloURLSession;
class URL;
class URLSessionDataTask;

// One decoded animation document. Nothing checks the frame rate or the frame range: code that
// divides by them or walks them guards itself.
class TaveloAnimation {
public:
    explicit TaveloAnimation(const Decoder& decoder);
    // File TaveloAnimation.
    explicit TaveloAnimation(JSONObject dictionary);

    // The keys in document order; "chars", "fonts", "assets" and "markers" only when present.
    void encode(Encoder& encoder) const;

    // The document in `data` by the decoder that `strategy` names. Throws JSONParseError for text
    // that is not JSON, and otherwise that decoder's errors: InitializableError (a top level that
    // is not an object: file TaveloAnimationHelpers, line 157) or DecodingError.
    static std::shared_ptr<const TaveloAnimation> from(std::span<const std::uint8_t> data, DecodingStrategy strategy);

    // The loaders (defined with the playback API, in tavelo/api/TaveloAnimationHelpers.cpp). Each
    // asks the cache it is given (none: no caching) under a key of the source first and stores
    // what it decoded there; each decodes with the shared configuration's strategy of the moment.
    // The bundle, path and asset loaders warn through the shared logger on failure and give null;
    // a null bundle has no resources and no assets.

    // The bundle resource "<name>.json" in the subdirectory (a ".json" suffix of the name is
    // dropped first), else the data asset "<subdirectory>/<name>" or "<name>". Cached under the
    // bundle path, "/" and the subdirectory when one is given, "/" and the name as passed.
    static std::shared_ptr<const TaveloAnimation> named(std::string_view name, const std::shared_ptr<const Bundle>& bundle,
                                                        std::optional<std::string_view> subdirectory,
                                                        const std::shared_ptr<AnimationCacheProvider>& animationCache);
    // The file at the path, cached under the path as passed.
    static std::shared_ptr<const TaveloAnimation> filepath(std::string_view filepath,
                                                           const std::shared_ptr<AnimationCacheProvider>& animationCache);
    // The bundle's data asset of exactly that name, cached under the bundle path, "/" and the name.
    static std::shared_ptr<const TaveloAnimation> asset(std::string_view name, const std::shared_ptr<const Bundle>& bundle,
                                                        const std::shared_ptr<AnimationCacheProvider>& animationCache);

    // The document at the URL, cached under its absolute string. A cache hit calls `closure` at
    // once and gives no task; otherwise the session's task is started and returned, the body is
    // decoded on the session's thread, and the cache store and then `closure` run on the main
    // queue. Every failure (an error, a missing task, an HTTP status outside 200...299, a body
    // that does not decode) gives `closure` null on the main queue and, but for a cancellation, is
    // warned with its cause.
    static std::shared_ptr<URLSessionDataTask> loadedFrom(const URL& url, const std::shared_ptr<TaveloURLSession>& session,
                                                          std::function<void(std::shared_ptr<const TaveloAnimation>)> closure,
                                                          const std::shared_ptr<AnimationCacheProvider>& animationCache);
    // The same load as a future, ready with the cached animation at once or when the completion
    // above would run (on the main queue: a caller on the main thread keeps draining it while it
    // waits). A stop request cancels the load, also one made before the load's task exists: the
    // result is then null.
    static std::future<std::shared_ptr<const TaveloAnimation>> loadedFrom(
        const URL& url, const std::shared_ptr<TaveloURLSession>& session,
        const std::shared_ptr<AnimationCacheProvider>& animationCache, std::stop_token cancellation = {});

    // The name of every marker in document order (none gives an empty list).
    std::vector<std::string> markerNames() const;

    // Time, progress and marker queries. With s the start frame, e the end frame and r the frame
    // rate, they are plain floating-point arithmetic: a frame rate of 0 gives infinite or NaN
    // times, and callers that divide by the rate or the range check them first.
    // Seconds: (e - s) / r.
    double duration() const noexcept { return (endFrame - startFrame) / framerate; }
    // Origin (0, 0), size (width, height).
    CGRect bounds() const noexcept { return CGRect(0, 0, width, height); }
    CGSize size() const noexcept { return CGSize{width, height}; }
    // s + progress * (e - s), not clamped.
    CGFloat frameTimeForProgress(CGFloat progress) const noexcept;
    // (frame - s) / (e - s), or 0 when the range is exactly 0; with `clamped`, limited to 0...1
    // (a NaN comes back unchanged).
    CGFloat progressTimeForFrame(CGFloat frame, bool clamped = true) const noexcept;
    // seconds * r + s.
    CGFloat frameTimeForTime(double time) const noexcept { return time * framerate + startFrame; }
    // (frame - s) / r.
    double timeForFrame(CGFloat frame) const noexcept { return (frame - startFrame) / framerate; }
    // The marker of exactly this name: its start frame's progress (always clamped), its start
    // frame, its length in frames; none without such a marker.
    std::optional<CGFloat> progressTimeForMarker(std::string_view named) const;
    std::optional<CGFloat> frameTimeForMarker(std::string_view named) const;
    std::optional<CGFloat> durationFrameTimeForMarker(std::string_view named) const;

    CGFloat startFrame = 0;
    CGFloat endFrame = 0;
    double framerate = 0;
    std::string version;
    CoordinateSpace type = CoordinateSpace::type2d;
    double width = 0;
    double height = 0;
    LayerModelList layers;
    std::optional<std::vector<std::shared_ptr<const Glyph>>> glyphs;
    std::shared_ptr<const FontList> fonts;
    std::shared_ptr<const AssetLibrary> assetLibrary;
    std::optional<std::vector<std::shared_ptr<const Marker>>> markers;
    // Markers by name, the later of two with one name winning; none exactly when `markers` is.
    std::optional<std::map<std::string, std::shared_ptr<const Marker>>> markerMap;

private:
    void buildMarkerMap();
    const Marker* marker(std::string_view named) const;
};

} // namespace tavelo
