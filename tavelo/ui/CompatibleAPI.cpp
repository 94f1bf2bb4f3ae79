/*
 * Exposes the animation view and its helper objects to C callers as functions that return a
 * status, write results through out pointers and hand out heap-allocated handles. A typical call
 * tests its pointers for null, enters guarded for the thread check and exception barrier, then
 * unwraps the handle and forwards to the C++ object. The helpers read, change and play hold that
 * path for getters, setters and playback with a completion. Out arguments are written only on the
 * way to success, so a failed call leaves them as they were. A handle given to the caller stays
 * allocated until it goes to its matching release function, once.
 */
#include "tavelo/ui/CompatibleAPI.h"

#include "platform/dispatch/DispatchQueue.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/quartzcore/CATransaction.hpp"
#include "platform/uikit/UIColor.hpp"
#include "tavelo/ui/CompatibleAnimationView.hpp"

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

// Holds one shared reference to the view. Releasing the handle drops that reference only, so the
// view lives on while another owner still keeps one.
struct TaveloCompatibleAnimationView {
    std::shared_ptr<tavelo::CompatibleAnimationView> view;
};
// The animation is const and shared, so several handles and a view can refer to one object without
// copying it. Each handle is still a separate allocation and needs its own release.
struct TaveloCompatibleAnimation {
    std::shared_ptr<const tavelo::CompatibleAnimation> animation;
};
// Holds the keypath by value, unlike the other handles. The view calls take a reference into this
// struct, so the handle must stay alive until such a call returns.
struct TaveloCompatibleAnimationKeypath {
    tavelo::CompatibleAnimationKeypath keypath;
};
struct TaveloCompatibleDictionaryTextProvider {
    std::shared_ptr<const tavelo::CompatibleDictionaryTextProvider> provider;
};
// Shares the subview, so a handle can be released after the subview was added without destroying a
// subview that is still referenced elsewhere.
struct TaveloAnimationSubview {
    std::shared_ptr<tavelo::AnimationSubview> subview;
};

namespace tavelo {
namespace {

// Every entry: the main thread only, and no exception out.
template <class Body>
TaveloStatus guarded(Body&& body) noexcept {
    // Tested before the body runs, so a call from another thread never reaches the view or the
    // handle contents. The entries test for null before they get here, so a null argument from the
    // wrong thread reports the null argument.
    if (!DispatchQueue::isMainThread()) return TAVELO_STATUS_NOT_MAIN_THREAD;
    try {
        // A body without a result counts as success once it returns. A body that returns a status
        // decides the answer itself, which lets an entry report a bad index or URL from inside the
        // guard.
        if constexpr (std::is_void_v<decltype(body())>) {
            body();
            return TAVELO_STATUS_OK;
        } else {
            return body();
        }
    } catch (...) {
        // Catches failed allocations as well as whatever the view throws. An entry that wants a
        // more exact status must catch the exception inside its own body, as
        // tavelo_view_set_loop_animation_count does.
        return TAVELO_STATUS_INTERNAL_ERROR;
    }
}

// Folds the null tests with &&, so a single null pointer gives false. Elements of an array are not
// looked at; entries that take arrays test those separately.
template <class... Pointers>
bool present(const Pointers*... pointers) noexcept {
    return ((pointers != nullptr) && ...);
}

// A C completion, released once when the last copy of the block that carries it goes.
class CCompletion {
public:
    // From here on the object owns the duty to release the context, whether or not the function is
    // ever called.
    CCompletion(TaveloCompletionFunction function, void* context, TaveloReleaseFunction release) noexcept
        : function_(function), context_(context), release_(release) {}
    // A copy would carry the same context and release it a second time, so copying is ruled out
    // and sharing goes through the shared_ptr made in take.
    CCompletion(const CCompletion&) = delete;
    CCompletion& operator=(const CCompletion&) = delete;
    ~CCompletion() {
        // The release function is optional; without one the context is left to the caller. It runs
        // on whichever thread drops the last reference.
        if (release_) release_(context_);
    }

    // The block for the view; none without a function, and then the context is released at once.
    static CompatibleAnimationView::Completion take(TaveloCompletionFunction function, void* context,
                                                    TaveloReleaseFunction release) {
        // The holder is made before the function is tested. On the early return below it is the
        // only reference, so leaving the scope destroys it and runs the release function.
        auto held = std::make_shared<CCompletion>(function, context, release);
        if (!function) return {};
        // The block captures the shared holder, so copying the block adds a reference, not a
        // second release, and the context stays alive as long as some copy could still call the
        // function.
        return [held = std::move(held)](bool finished) { held->function_(finished, held->context_); };
    }

private:
    TaveloCompletionFunction function_;
    void* context_;
    TaveloReleaseFunction release_;
};

// The caller receives a new handle that it must release. The handle is allocated before the
// pointer is stored, so a failed allocation leaves the out argument untouched.
TaveloStatus viewOut(std::shared_ptr<CompatibleAnimationView> view, TaveloCompatibleAnimationView** out) {
    *out = new TaveloCompatibleAnimationView{std::move(view)};
    return TAVELO_STATUS_OK;
}

// Turns the raw C number into the enum and rejects numbers the parser does not know. The option is
// assigned only on success, so callers must return on failure instead of using their default.
TaveloStatus engineOption(TaveloRenderingEngineOption raw, CompatibleRenderingEngineOption& option) {
    const auto parsed = compatibleRenderingEngineOptionFromRaw(raw);
    if (!parsed) return TAVELO_STATUS_OUT_OF_RANGE;
    option = *parsed;
    return TAVELO_STATUS_OK;
}

// Shared by the release entries, with Handle deduced from the argument. A refusal off the main
// thread deletes nothing, so the caller still owns the handle and has to release it again from the
// main thread.
template <class Handle>
TaveloStatus release(Handle* handle) {
    // Null is reported as an error here, unlike delete or free, which accept it silently.
    if (!handle) return TAVELO_STATUS_NULL_ARGUMENT;
    return guarded([&] { delete handle; });
}

CGRect rectOf(const TaveloRect& rect) { return CGRect(rect.x, rect.y, rect.width, rect.height); }

// Flattens the variant into the C struct: kind tells which payload field to read. Numbers,
// three-part vectors and colors carry their components; paths, text documents, gradients and
// number lists report their kind only.
TaveloValue valueOf(const std::optional<AnyValue>& value) {
    // Zeroes the kind and the payload first, so a missing value and the fields a branch does not
    // set come out as zeros, not leftover memory.
    TaveloValue out{};
    if (!value) return out;
    std::visit(
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, TaveloVector1D>) {
                out.kind = TAVELO_VALUE_NUMBER;
                out.number = v.value;
            } else if constexpr (std::is_same_v<V, TaveloVector3D>) {
                out.kind = TAVELO_VALUE_VECTOR3;
                out.vector[0] = v.x;
                out.vector[1] = v.y;
                out.vector[2] = v.z;
            } else if constexpr (std::is_same_v<V, TaveloColor>) {
                out.kind = TAVELO_VALUE_COLOR;
                out.color = {v.r, v.g, v.b, v.a};
            } else if constexpr (std::is_same_v<V, BezierPath>) {
                out.kind = TAVELO_VALUE_PATH;
            } else if constexpr (std::is_same_v<V, TextDocument>) {
                out.kind = TAVELO_VALUE_TEXT_DOCUMENT;
            } else if constexpr (std::is_same_v<V, std::vector<double>>) {
                out.kind = TAVELO_VALUE_GRADIENT;
            } else {
                // Stops the build when the variant gains a type that no branch above handles;
                // otherwise that type would be reported as a number list.
                static_assert(std::is_same_v<V, std::vector<TaveloVector1D>>);
                out.kind = TAVELO_VALUE_NUMBER_LIST;
            }
        },
        *value);
    return out;
}

// Reads a value of the view into `out`.
template <class Out, class Read>
TaveloStatus read(const TaveloCompatibleAnimationView* view, Out* out, Read&& get) {
    // Only the view and the output are tested here. An entry with further pointer arguments has to
    // test those itself, as markerQuery does with its marker.
    if (!present(view, out)) return TAVELO_STATUS_NULL_ARGUMENT;
    // The getter runs before the assignment, so if it throws the output keeps its old content. The
    // cast turns C++ enums into the C type of the output, as for the content mode. A const handle
    // still yields a mutable view through its shared_ptr, so getters take the view by const
    // reference to stay read-only.
    return guarded([&] { *out = static_cast<Out>(get(*view->view)); });
}

// Changes the view.
template <class Change>
TaveloStatus change(TaveloCompatibleAnimationView* view, Change&& apply) {
    if (!view) return TAVELO_STATUS_NULL_ARGUMENT;
    // The result of the callback is discarded, so a setter that returns reports success. Entries
    // whose view call answers yes or no use guarded directly to pass that answer on.
    return guarded([&] { apply(*view->view); });
}

// Starts a playback form with its C completion, which is taken before any check so that a call
// that fails still drops it, and releases its context, once.
template <class Play>
TaveloStatus play(TaveloCompatibleAnimationView* view, bool argumentsPresent, TaveloCompletionFunction function,
                  void* context, TaveloReleaseFunction releaseFunction, Play&& start) {
    // From this line the local variable owns the C context. An early return, or a change that
    // never reaches the start callback, destroys it, so the release function runs without the
    // completion being called.
    auto completion = CCompletion::take(function, context, releaseFunction);
    // The entry computes this flag and passes it in, instead of returning by itself, because an
    // early return there would skip the line above and leave the context unreleased.
    if (!argumentsPresent) return TAVELO_STATUS_NULL_ARGUMENT;
    // The completion is moved into the start callback, which runs at most once. After that its
    // lifetime depends on what the view does with the block.
    return change(view, [&](CompatibleAnimationView& v) { start(v, std::move(completion)); });
}

// Tests the marker first, because building a string_view from a null pointer is undefined. The
// view of the text borrows the caller's string and is good only for the duration of the query.
template <class Query>
TaveloStatus markerQuery(const TaveloCompatibleAnimationView* view, const char* marker, double* out, Query&& query) {
    if (!marker) return TAVELO_STATUS_NULL_ARGUMENT;
    return read(view, out, [&](const CompatibleAnimationView& v) { return query(v, std::string_view(marker)); });
}

} // namespace
} // namespace tavelo

using namespace tavelo;

extern "C" {

// Runs one turn of the main queue for the host and reports how many blocks ran in both passes.
// With 3 blocks in the first pass and 2 posted by delivered callbacks, the count is 5.
TaveloStatus tavelo_main_queue_drain(size_t* ran) {
    return guarded([&] {
        std::size_t count = DispatchQueue::main().drain();
        // The end of a run-loop turn: layer changes are committed, and the callbacks they left
        // (stopped playbacks tell their completions) delivered, which may post more blocks.
        CATransaction::flush();
        // Must follow the flush, which produces the callbacks, and precede the second drain, which
        // runs the blocks those callbacks post. In another order that work would wait for the next
        // call.
        CATransaction::deliverPending();
        count += DispatchQueue::main().drain();
        // The count is optional, and it is stored last, so a block that throws leaves it
        // unwritten.
        if (ran) *ran = count;
    });
}

// MARK: - Animation descriptions

TaveloStatus tavelo_animation_create(const char* name, const char* subdirectory, const char* bundle_path,
                                     TaveloCompatibleAnimation** out) {
    if (!present(name, bundle_path, out)) return TAVELO_STATUS_NULL_ARGUMENT;
    return guarded([&] {
        auto bundle = Bundle::make(bundle_path);
        // A path that yields no bundle is the caller's mistake, so it gets its own status instead
        // of the general internal error.
        if (!bundle) return TAVELO_STATUS_INVALID_ARGUMENT;
        // The subdirectory is the one optional string here, which is why it is absent from the
        // null test above. Null becomes an empty optional, since constructing a std::string from
        // null is undefined.
        auto sub = subdirectory ? std::optional<std::string>(subdirectory) : std::nullopt;
        *out = new TaveloCompatibleAnimation{
            std::make_shared<const CompatibleAnimation>(name, std::move(sub), std::move(bundle))};
        return TAVELO_STATUS_OK;
    });
}

TaveloStatus tavelo_animation_named(const char* name, TaveloCompatibleAnimation** out) {
    if (!present(name, out)) return TAVELO_STATUS_NULL_ARGUMENT;
    return guarded([&] { *out = new TaveloCompatibleAnimation{CompatibleAnimation::named(name)}; });
}

TaveloStatus tavelo_animation_release(TaveloCompatibleAnimation* animation) { return release(animation); }

// MARK: - Keypaths

TaveloStatus tavelo_keypath_create(const char* keypath, TaveloCompatibleAnimationKeypath** out) {
    if (!present(keypath, out)) return TAVELO_STATUS_NULL_ARGUMENT;
    return guarded([&] { *out = new TaveloCompatibleAnimationKeypath{CompatibleAnimationKeypath(keypath)}; });
}

TaveloStatus tavelo_keypath_create_with_keys(const char* const* keys, size_t count,
                                             TaveloCompatibleAnimationKeypath** out) {
    // A null array is accepted when the count is zero. The range is then empty, the test below
    // passes, and the keypath is built from an empty list.
    if (!out || (count > 0 && !keys)) return TAVELO_STATUS_NULL_ARGUMENT;
    // Each element becomes a std::string further down, and that must not be done from a null
    // pointer, so the whole array is checked before anything is allocated.
    if (!std::all_of(keys, keys + count, [](const char* key) { return key != nullptr; }))
        return TAVELO_STATUS_NULL_ARGUMENT;
    return guarded([&] {
        *out = new TaveloCompatibleAnimationKeypath{
            CompatibleAnimationKeypath(std::vector<std::string>(keys, keys + count))};
    });
}

TaveloStatus tavelo_keypath_key_count(const TaveloCompatibleAnimationKeypath* keypath, size_t* count) {
    if (!present(keypath, count)) return TAVELO_STATUS_NULL_ARGUMENT;
    return guarded([&] { *count = keypath->keypath.animationKeypath().keys().size(); });
}

// Copies one key into the caller's buffer, cutting it if needed, and reports the full length
// without the terminator. A caller can pass size 0 with a null buffer to learn the length, then
// call again with length + 1 bytes. A reported length equal to or above the size means the text
// was cut.
TaveloStatus tavelo_keypath_copy_key(const TaveloCompatibleAnimationKeypath* keypath, size_t index, char* buffer,
                                     size_t size, size_t* length) {
    if (!present(keypath, length) || (size > 0 && !buffer)) return TAVELO_STATUS_NULL_ARGUMENT;
    return guarded([&] {
        const auto& keys = keypath->keypath.animationKeypath().keys();
        // Indexes start at zero, so with 3 keys the last valid one is 2. A bad index returns
        // before the buffer or the length is written.
        if (index >= keys.size()) return TAVELO_STATUS_OUT_OF_RANGE;
        const std::string& key = keys[index];
        if (size > 0) {
            // Reserves one byte for the terminator. For the 5-byte key "Layer" and a size of 4,
            // min(5, 3) copies "Lay", the zero goes to index 3 and the length still reads 5. With
            // size 0 the subtraction would wrap around, hence the enclosing test.
            const std::size_t copied = std::min(key.size(), size - 1);
            std::memcpy(buffer, key.data(), copied);
            buffer[copied] = '\0';
        }
        *length = key.size();
        return TAVELO_STATUS_OK;
    });
}

TaveloStatus tavelo_keypath_release(TaveloCompatibleAnimationKeypath* keypath) { return release(keypath); }

// MARK: - Text providers

TaveloStatus tavelo_text_provider_create(const char* const* keys, const char* const* values, size_t count,
                                         TaveloCompatibleDictionaryTextProvider** out) {
    // Both arrays may be null when the count is zero, which creates a provider with no texts.
    if (!out || (count > 0 && !present(keys, values))) return TAVELO_STATUS_NULL_ARGUMENT;
    for (std::size_t i = 0; i < count; ++i) {
        if (!present(keys[i], values[i])) return TAVELO_STATUS_NULL_ARGUMENT;
    }
    return guarded([&] {
        std::map<std::string, std::string> texts;
        // Keys and values are paired by index, and a later duplicate replaces the earlier one:
        // keys a, a with values x, y leave a mapped to y. The strings are copied into the map, so
        // the caller may free its arrays after the call.
        for (std::size_t i = 0; i < count; ++i) texts.insert_or_assign(keys[i], values[i]);
        *out = new TaveloCompatibleDictionaryTextProvider{
            std::make_shared<const CompatibleDictionaryTextProvider>(std::move(texts))};
    });
}

TaveloStatus tavelo_text_provider_release(TaveloCompatibleDictionaryTextProvider* provider) {
    return release(provider);
}

// MARK: - Subviews

TaveloStatus tavelo_subview_create(TaveloRect frame, TaveloAnimationSubview** out) {
    if (!out) return TAVELO_STATUS_NULL_ARGUMENT;
    return guarded([&] { *out = new TaveloAnimationSubview{UIView::make<AnimationSubview>(rectOf(frame))}; });
}

TaveloStatus tavelo_subview_release(TaveloAnimationSubview* subview) { return release(subview); }

// MARK: - Views

TaveloStatus tavelo_view_create_with_compatible_animation(const TaveloCompatibleAnimation* animation,
                                                         TaveloCompatibleAnimationView** out) {
    // The shorter form passes raw option 0, which goes through the same parsing as a number
    // supplied by the caller.
    return tavelo_view_create_with_compatible_animation_and_engine(animation, 0, out);
}

TaveloStatus tavelo_view_create_with_compatible_animation_and_engine(const TaveloCompatibleAnimation* animation,
                                                                    TaveloRenderingEngineOption option,
                                                                    TaveloCompatibleAnimationView** out) {
    if (!present(animation, out)) return TAVELO_STATUS_NULL_ARGUMENT;
    return guarded([&] {
        CompatibleRenderingEngineOption engine{};
        // Relies on the OK status being zero, so that only a failure returns here. It runs before
        // the view is built, so a rejected option creates nothing.
        if (const TaveloStatus status = engineOption(option, engine)) return status;
        return viewOut(CompatibleAnimationView::make(animation->animation, engine), out);
    });
}

TaveloStatus tavelo_view_create_with_url(const char* url, TaveloCompatibleAnimationView** out) {
    return tavelo_view_create_with_url_and_engine(url, 0, out);
}

TaveloStatus tavelo_view_create_with_url_and_engine(const char* url, TaveloRenderingEngineOption option,
                                                    TaveloCompatibleAnimationView** out) {
    if (!present(url, out)) return TAVELO_STATUS_NULL_ARGUMENT;
    return guarded([&] {
        CompatibleRenderingEngineOption engine{};
        // The option is judged before the URL, so a call with both wrong reports the range error.
        if (const TaveloStatus status = engineOption(option, engine)) return status;
        const auto parsed = URL::string(url);
        // The parse result is dereferenced below, so a string that gives no URL must leave here.
        if (!parsed) return TAVELO_STATUS_INVALID_ARGUMENT;
        return viewOut(CompatibleAnimationView::makeFromURL(*parsed, engine), out);
    });
}

TaveloStatus tavelo_view_create_with_data(const void* bytes, size_t length, TaveloCompatibleAnimationView** out) {
    return tavelo_view_create_with_data_and_engine(bytes, length, 0, out);
}

TaveloStatus tavelo_view_create_with_data_and_engine(const void* bytes, size_t length,
                                                     TaveloRenderingEngineOption option,
                                                     TaveloCompatibleAnimationView** out) {
    // Null bytes are accepted together with a length of zero; the view is then made from an empty
    // span.
    if (!out || (length > 0 && !bytes)) return TAVELO_STATUS_NULL_ARGUMENT;
    return guarded([&] {
        CompatibleRenderingEngineOption engine{};
        if (const TaveloStatus status = engineOption(option, engine)) return status;
        const std::span data(static_cast<const std::uint8_t*>(bytes), length);
        return viewOut(CompatibleAnimationView::makeFromData(data, engine), out);
    });
}

TaveloStatus tavelo_view_create_with_frame(TaveloRect frame, TaveloCompatibleAnimationView** out) {
    if (!out) return TAVELO_STATUS_NULL_ARGUMENT;
    return guarded([&] { return viewOut(CompatibleAnimationView::make(rectOf(frame)), out); });
}

TaveloStatus tavelo_view_release(TaveloCompatibleAnimationView* view) { return release(view); }

// MARK: - View properties

TaveloStatus tavelo_view_compatible_animation(const TaveloCompatibleAnimationView* view,
                                              TaveloCompatibleAnimation** out) {
    return read(view, out, [](const CompatibleAnimationView& v) -> TaveloCompatibleAnimation* {
        const auto& animation = v.compatibleAnimation();
        // A view without an animation gives a null handle and still reports success, so callers
        // must test the pointer. Otherwise each call allocates a new handle that the caller has to
        // release.
        return animation ? new TaveloCompatibleAnimation{animation} : nullptr;
    });
}

TaveloStatus tavelo_view_set_compatible_animation(TaveloCompatibleAnimationView* view,
                                                  const TaveloCompatibleAnimation* animation) {
    return change(view, [&](CompatibleAnimationView& v) {
        // A null animation is a valid argument here and passes an empty pointer to the view, so
        // only the view is tested for null.
        v.setCompatibleAnimation(animation ? animation->animation : nullptr);
    });
}

TaveloStatus tavelo_view_loop_animation_count(const TaveloCompatibleAnimationView* view, double* out) {
    return read(view, out, [](const CompatibleAnimationView& v) { return v.loopAnimationCount(); });
}

TaveloStatus tavelo_view_set_loop_animation_count(TaveloCompatibleAnimationView* view, double count) {
    TaveloStatus status = TAVELO_STATUS_OK;
    // The inner catch is needed because guarded would turn a rejected count into an internal
    // error. The callback returns nothing, so the refusal travels out through the captured status.
    const TaveloStatus changed = change(view, [&](CompatibleAnimationView& v) {
        try {
            v.setLoopAnimationCount(count);
        } catch (const std::invalid_argument&) {
            status = TAVELO_STATUS_INVALID_ARGUMENT;
        }
    });
    // A failure of the call itself comes first: null view, wrong thread or another exception. When
    // the setter rejects the count, changed is OK and the captured invalid-argument status is
    // returned.
    return changed != TAVELO_STATUS_OK ? changed : status;
}

TaveloStatus tavelo_view_set_compatible_dictionary_text_provider(
    TaveloCompatibleAnimationView* view, const TaveloCompatibleDictionaryTextProvider* provider) {
    return change(view, [&](CompatibleAnimationView& v) {
        // As with the animation, a null provider is allowed and hands the view an empty pointer.
        v.setCompatibleDictionaryTextProvider(provider ? provider->provider : nullptr);
    });
}

TaveloStatus tavelo_view_content_mode(const TaveloCompatibleAnimationView* view, int64_t* out) {
    return read(view, out, [](const CompatibleAnimationView& v) { return v.contentMode(); });
}

TaveloStatus tavelo_view_set_content_mode(TaveloCompatibleAnimationView* view, int64_t mode) {
    // Modes the platform does not define reach the inner view, whose layout reports them.
    return change(view, [&](CompatibleAnimationView& v) { v.setContentMode(static_cast<UIViewContentMode>(mode)); });
}

TaveloStatus tavelo_view_should_rasterize_when_idle(const TaveloCompatibleAnimationView* view, bool* out) {
    return read(view, out, [](const CompatibleAnimationView& v) { return v.shouldRasterizeWhenIdle(); });
}

TaveloStatus tavelo_view_set_should_rasterize_when_idle(TaveloCompatibleAnimationView* view, bool rasterize) {
    return change(view, [&](CompatibleAnimationView& v) { v.setShouldRasterizeWhenIdle(rasterize); });
}

TaveloStatus tavelo_view_current_progress(const TaveloCompatibleAnimationView* view, double* out) {
    return read(view, out, [](const CompatibleAnimationView& v) { return v.currentProgress(); });
}

TaveloStatus tavelo_view_set_current_progress(TaveloCompatibleAnimationView* view, double progress) {
    return change(view, [&](CompatibleAnimationView& v) { v.setCurrentProgress(progress); });
}

TaveloStatus tavelo_view_duration(const TaveloCompatibleAnimationView* view, double* out) {
    return read(view, out, [](const CompatibleAnimationView& v) { return v.duration(); });
}

TaveloStatus tavelo_view_current_time(const TaveloCompatibleAnimationView* view, double* out) {
    return read(view, out, [](const CompatibleAnimationView& v) { return v.currentTime(); });
}

TaveloStatus tavelo_view_set_current_time(TaveloCompatibleAnimationView* view, double time) {
    return change(view, [&](CompatibleAnimationView& v) { v.setCurrentTime(time); });
}

TaveloStatus tavelo_view_current_frame(const TaveloCompatibleAnimationView* view, double* out) {
    return read(view, out, [](const CompatibleAnimationView& v) { return v.currentFrame(); });
}

TaveloStatus tavelo_view_set_current_frame(TaveloCompatibleAnimationView* view, double frame) {
    return change(view, [&](CompatibleAnimationView& v) { v.setCurrentFrame(frame); });
}

TaveloStatus tavelo_view_realtime_animation_frame(const TaveloCompatibleAnimationView* view, double* out) {
    return read(view, out, [](const CompatibleAnimationView& v) { return v.realtimeAnimationFrame(); });
}

TaveloStatus tavelo_view_realtime_animation_progress(const TaveloCompatibleAnimationView* view, double* out) {
    return read(view, out, [](const CompatibleAnimationView& v) { return v.realtimeAnimationProgress(); });
}

TaveloStatus tavelo_view_animation_speed(const TaveloCompatibleAnimationView* view, double* out) {
    return read(view, out, [](const CompatibleAnimationView& v) { return v.animationSpeed(); });
}

TaveloStatus tavelo_view_set_animation_speed(TaveloCompatibleAnimationView* view, double speed) {
    return change(view, [&](CompatibleAnimationView& v) { v.setAnimationSpeed(speed); });
}

TaveloStatus tavelo_view_respect_animation_frame_rate(const TaveloCompatibleAnimationView* view, bool* out) {
    return read(view, out, [](const CompatibleAnimationView& v) { return v.respectAnimationFrameRate(); });
}

TaveloStatus tavelo_view_set_respect_animation_frame_rate(TaveloCompatibleAnimationView* view, bool respect) {
    return change(view, [&](CompatibleAnimationView& v) { v.setRespectAnimationFrameRate(respect); });
}

TaveloStatus tavelo_view_is_animation_playing(const TaveloCompatibleAnimationView* view, bool* out) {
    return read(view, out, [](const CompatibleAnimationView& v) { return v.isAnimationPlaying(); });
}

TaveloStatus tavelo_view_background_mode(const TaveloCompatibleAnimationView* view, TaveloBackgroundMode* out) {
    return read(view, out, [](const CompatibleAnimationView& v) { return v.backgroundMode(); });
}

TaveloStatus tavelo_view_set_background_mode(TaveloCompatibleAnimationView* view, TaveloBackgroundMode mode) {
    if (!view) return TAVELO_STATUS_NULL_ARGUMENT;
    // The number is parsed before change is entered, so an unknown mode reports the range error
    // even from another thread, while a null view is still reported first.
    const auto behavior = compatibleBackgroundBehaviorFromRaw(mode);
    if (!behavior) return TAVELO_STATUS_OUT_OF_RANGE;
    return change(view, [&](CompatibleAnimationView& v) { v.setBackgroundMode(*behavior); });
}

// MARK: - Playback

TaveloStatus tavelo_view_play(TaveloCompatibleAnimationView* view) {
    return change(view, [](CompatibleAnimationView& v) { v.play(); });
}

TaveloStatus tavelo_view_play_with_completion(TaveloCompatibleAnimationView* view, TaveloCompletionFunction completion,
                                              void* context, TaveloReleaseFunction release) {
    return play(view, true, completion, context, release,
                [](CompatibleAnimationView& v, CompatibleAnimationView::Completion c) { v.play(std::move(c)); });
}

TaveloStatus tavelo_view_play_from_progress(TaveloCompatibleAnimationView* view, double from_progress,
                                            double to_progress, TaveloCompletionFunction completion, void* context,
                                            TaveloReleaseFunction release) {
    return play(view, true, completion, context, release, [&](CompatibleAnimationView& v, auto c) {
        v.playFromProgress(from_progress, to_progress, std::move(c));
    });
}

TaveloStatus tavelo_view_play_from_frame(TaveloCompatibleAnimationView* view, double from_frame, double to_frame,
                                         TaveloCompletionFunction completion, void* context,
                                         TaveloReleaseFunction release) {
    return play(view, true, completion, context, release,
                [&](CompatibleAnimationView& v, auto c) { v.playFromFrame(from_frame, to_frame, std::move(c)); });
}

TaveloStatus tavelo_view_play_from_marker(TaveloCompatibleAnimationView* view, const char* from_marker,
                                          const char* to_marker, TaveloCompletionFunction completion, void* context,
                                          TaveloReleaseFunction release) {
    // Both markers are tested up front but reported through play, so a missing one still releases
    // the context. The pointers are then used only inside the start callback, which runs before
    // this call returns.
    return play(view, present(from_marker, to_marker), completion, context, release,
                [&](CompatibleAnimationView& v, auto c) { v.playFromMarker(from_marker, to_marker, std::move(c)); });
}

TaveloStatus tavelo_view_play_with_marker(TaveloCompatibleAnimationView* view, const char* marker,
                                          TaveloCompletionFunction completion, void* context,
                                          TaveloReleaseFunction release) {
    return play(view, marker != nullptr, completion, context, release,
                [&](CompatibleAnimationView& v, auto c) { v.playMarker(marker, std::move(c)); });
}

TaveloStatus tavelo_view_stop(TaveloCompatibleAnimationView* view) {
    return change(view, [](CompatibleAnimationView& v) { v.stop(); });
}

TaveloStatus tavelo_view_pause(TaveloCompatibleAnimationView* view) {
    return change(view, [](CompatibleAnimationView& v) { v.pause(); });
}

TaveloStatus tavelo_view_reload_images(TaveloCompatibleAnimationView* view) {
    return change(view, [](CompatibleAnimationView& v) { v.reloadImages(); });
}

TaveloStatus tavelo_view_force_display_update(TaveloCompatibleAnimationView* view) {
    return change(view, [](CompatibleAnimationView& v) { v.forceDisplayUpdate(); });
}

// MARK: - Keypath queries and changes

TaveloStatus tavelo_view_get_value(TaveloCompatibleAnimationView* view, const TaveloCompatibleAnimationKeypath* keypath,
                                   double frame, TaveloValue* out) {
    // Goes to guarded directly because the keypath is a third pointer that read would not test.
    if (!present(view, keypath, out)) return TAVELO_STATUS_NULL_ARGUMENT;
    return guarded([&] { *out = valueOf(view->view->getValue(keypath->keypath, frame)); });
}

TaveloStatus tavelo_view_log_hierarchy_keypaths(TaveloCompatibleAnimationView* view) {
    return change(view, [](CompatibleAnimationView& v) { v.logHierarchyKeypaths(); });
}

TaveloStatus tavelo_view_set_color_value(TaveloCompatibleAnimationView* view, TaveloColorRGBA color,
                                         const TaveloCompatibleAnimationKeypath* keypath) {
    if (!present(view, keypath)) return TAVELO_STATUS_NULL_ARGUMENT;
    return guarded([&] {
        const auto platformColor = UIColor::make(color.red, color.green, color.blue, color.alpha);
        // A false answer from the view is no exception and no bad argument, so it gets a status of
        // its own that callers can tell apart from a failure.
        return view->view->setColorValue(*platformColor, keypath->keypath) ? TAVELO_STATUS_OK
                                                                            : TAVELO_STATUS_NOT_APPLIED;
    });
}

TaveloStatus tavelo_view_get_color_value(TaveloCompatibleAnimationView* view,
                                         const TaveloCompatibleAnimationKeypath* keypath, double frame,
                                         bool* has_color, TaveloColorRGBA* color) {
    if (!present(view, keypath, has_color, color)) return TAVELO_STATUS_NULL_ARGUMENT;
    return guarded([&] {
        const UIColorRef found = view->view->getColorValue(keypath->keypath, frame);
        TaveloColorRGBA components{};
        // No color found is a success with has_color false and zeroed components. A color that
        // cannot be expressed as red, green, blue and alpha is an error, and returning here keeps
        // both outputs unwritten.
        if (found && !found->getRed(components.red, components.green, components.blue, components.alpha))
            return TAVELO_STATUS_INTERNAL_ERROR;
        *has_color = found != nullptr;
        *color = components;
        return TAVELO_STATUS_OK;
    });
}

TaveloStatus tavelo_view_add_subview(TaveloCompatibleAnimationView* view, TaveloAnimationSubview* subview,
                                     const TaveloCompatibleAnimationKeypath* keypath) {
    if (!present(view, subview, keypath)) return TAVELO_STATUS_NULL_ARGUMENT;
    return guarded([&] {
        // The view is given the shared subview, not the handle, so the caller still has to release
        // its handle whichever status comes back.
        return view->view->addSubview(subview->subview, keypath->keypath) ? TAVELO_STATUS_OK
                                                                           : TAVELO_STATUS_NOT_APPLIED;
    });
}

TaveloStatus tavelo_view_convert_rect(TaveloCompatibleAnimationView* view, TaveloRect rect,
                                      const TaveloCompatibleAnimationKeypath* keypath, TaveloRect* out) {
    if (!present(view, out)) return TAVELO_STATUS_NULL_ARGUMENT;
    return guarded([&] {
        // The keypath is optional, so it is missing from the null test and passed on as a pointer.
        // For a given handle that pointer refers to the keypath inside it.
        const CGRect converted = view->view->convert(rectOf(rect), keypath ? &keypath->keypath : nullptr);
        *out = {converted.origin.x, converted.origin.y, converted.size.width, converted.size.height};
    });
}

TaveloStatus tavelo_view_convert_point(TaveloCompatibleAnimationView* view, TaveloPoint point,
                                       const TaveloCompatibleAnimationKeypath* keypath, TaveloPoint* out) {
    if (!present(view, out)) return TAVELO_STATUS_NULL_ARGUMENT;
    return guarded([&] {
        const CGPoint converted = view->view->convert(CGPoint(point.x, point.y), keypath ? &keypath->keypath : nullptr);
        *out = {converted.x, converted.y};
    });
}

// MARK: - Markers

TaveloStatus tavelo_view_progress_time_for_marker(const TaveloCompatibleAnimationView* view, const char* marker,
                                                  double* out) {
    // The marker, the view and the output are tested by markerQuery and read, in that order, so
    // the lambda only has to pick the query.
    return markerQuery(view, marker, out,
                       [](const CompatibleAnimationView& v, std::string_view name) { return v.progressTime(name); });
}

TaveloStatus tavelo_view_frame_time_for_marker(const TaveloCompatibleAnimationView* view, const char* marker,
                                               double* out) {
    return markerQuery(view, marker, out,
                       [](const CompatibleAnimationView& v, std::string_view name) { return v.frameTime(name); });
}

TaveloStatus tavelo_view_duration_frame_time_for_marker(const TaveloCompatibleAnimationView* view, const char* marker,
                                                        double* out) {
    return markerQuery(view, marker, out, [](const CompatibleAnimationView& v, std::string_view name) {
        return v.durationFrameTime(name);
    });
}

} // extern "C"
