/*
 * Brings animations into the view from packages, URLs and source values, and builds the image
 * providers that go with bundle and file loading. Package forms end in the free loadAnimation
 * functions, which act on the view's layer; plain animations go through setAnimation. For results
 * that arrive later, the handlers keep the view alive, change it first and report afterwards, with
 * a null exception pointer standing for success.
 */
#include "tavelo/playback/TaveloAnimationView.hpp"

#include "tavelo/api/DotTaveloError.hpp"
#include "tavelo/dynamic/BundleImageProvider.hpp"
#include "tavelo/dynamic/FilepathImageProvider.hpp"
#include "tavelo/packages/DotTaveloFileHelpers.hpp"
#include "tavelo/playback/TaveloAnimationLayer+DotTavelo.hpp"
#include "tavelo/playback/TaveloDownloadError.hpp"

namespace tavelo {

// MARK: - Packages

TaveloAnimationView::TaveloAnimationView(DotTaveloFileRef dotTavelo, std::optional<std::string> animationId,
                                         std::shared_ptr<AnimationKeypathTextProvider> textProvider,
                                         std::shared_ptr<AnimationFontProvider> fontProvider,
                                         TaveloConfiguration configuration, std::shared_ptr<TaveloLogger> logger)
    : taveloLayer_(makeTaveloAnimationLayer(dotTavelo, animationId, std::move(textProvider), std::move(fontProvider),
                                            std::move(configuration), logger)),
      logger_(std::move(logger)) {}

// The namespace qualifier below is needed: inside the class the member named loadAnimation hides
// the free function.
void TaveloAnimationView::loadAnimation(std::optional<std::string_view> animationId, const DotTaveloFile& from) {
    tavelo::loadAnimation(*taveloLayer_, animationId, from);
}

void TaveloAnimationView::loadAnimation(std::int64_t atIndex, const DotTaveloFile& from) {
    tavelo::loadAnimation(*taveloLayer_, atIndex, from);
}

// An absent source clears the animation, while a package without a file or without animations
// changes nothing. A usable package shows its animation at index 0.
void TaveloAnimationView::setAnimationSource(const std::optional<TaveloAnimationSource>& source) {
    if (!source) {
        taveloLayer_->setAnimation(nullptr);
    } else if (const auto* package = std::get_if<TaveloAnimationSource::DotTaveloFileCase>(&source->value)) {
        // An empty package leaves the animation there is.
        if (package->file && !package->file->animations().empty())
            tavelo::loadAnimation(*taveloLayer_, 0, *package->file);
    } else {
        taveloLayer_->setAnimation(std::get<TaveloAnimationSource::TaveloAnimationCase>(source->value).animation);
    }
}

// MARK: - Loading forms

std::shared_ptr<AnimationImageProvider> TaveloAnimationView::bundleImageProvider(std::shared_ptr<Bundle> bundle) {
    // No search path is given, and the resize gravity stretches an image to fill its layer without
    // keeping its proportions.
    return std::make_shared<BundleImageProvider>(std::move(bundle), std::nullopt, std::string(kCAGravityResize));
}

// Images are looked for beside the animation file: for /a/b/walk.json that is the folder /a/b.
std::shared_ptr<AnimationImageProvider> TaveloAnimationView::directoryImageProvider(std::string_view filePath) {
    return std::make_shared<FilepathImageProvider>(URL::fileURL(filePath).deletingLastPathComponent().path(),
                                                   std::string(kCAGravityResize));
}

// The callback owns the view, so the view lives at least until the download answers or the
// callback is dropped. A failed download leaves the present animation in place, and an empty
// closure is allowed.
void TaveloAnimationView::loadFromURL(std::shared_ptr<TaveloAnimationView> view, const URL& url,
                                      std::shared_ptr<TaveloURLSession> session, DownloadClosure closure,
                                      std::shared_ptr<AnimationCacheProvider> animationCache) {
    TaveloAnimation::loadedFrom(
        url, session,
        [view = std::move(view), closure = std::move(closure)](std::shared_ptr<const TaveloAnimation> animation) {
            if (animation) {
                // The animation is set before the closure runs, so the closure already finds it in
                // the view.
                view->setAnimation(std::move(animation));
                if (closure) closure(nullptr);
            } else if (closure) {
                closure(std::make_exception_ptr(TaveloDownloadError::downloadFailed()));
            }
        },
        animationCache);
}

SerialQueue& TaveloAnimationView::packageQueue() { return dotTaveloQueue(); }

// Returns null when the package has the animation, otherwise an exception pointer that is handed
// on as a value and not thrown here.
std::exception_ptr TaveloAnimationView::missingAnimationError(const DotTaveloFile& file,
                                                              const std::optional<std::string>& animationId) {
    if (file.animation(animationId)) return nullptr;
    return std::make_exception_ptr(DotTaveloError::animationNotAvailable());
}

// Turns a package result into a change of the view and a report. Both a failed result and a
// missing animation reach the completion as an error and leave the view's animation alone.
DotTaveloResultHandler TaveloAnimationView::packageResultHandler(std::shared_ptr<TaveloAnimationView> view,
                                                                 std::optional<std::string> animationId,
                                                                 PackageCompletion completion) {
    return [view = std::move(view), animationId = std::move(animationId),
            completion = std::move(completion)](DotTaveloResult result) {
        if (!result.isSuccess()) {
            if (completion) completion(*view, result.error());
            return;
        }
        const DotTaveloFile& file = *result.value();
        std::exception_ptr error = missingAnimationError(file, animationId);
        // The id is checked before loading, so a wrong one is reported to the caller instead of
        // being passed to the layer.
        if (!error) view->loadAnimation(animationId, file);
        if (completion) completion(*view, error);
    };
}

} // namespace tavelo
