/* The compatibility interface in C: animation views and their companions behind opaque handles.
 *
 * Rules every function keeps:
 * - Each returns a TaveloStatus and writes its results through out-pointers, which are written
 *   only on TAVELO_STATUS_OK. No exception crosses the interface.
 * - Every call runs on the main thread (the thread that started the program); elsewhere it
 *   changes nothing and answers TAVELO_STATUS_NOT_MAIN_THREAD.
 * - A null handle or pointer answers TAVELO_STATUS_NULL_ARGUMENT, unless the parameter says it
 *   may be null.
 * - Texts are NUL-terminated UTF-8 and are copied: the caller keeps ownership.
 * - Every handle from a create function is the caller's, freed with its release function. A view
 *   keeps what it is given alive, so the caller may release its own handles at once.
 * - Colours are red, green, blue and alpha in sRGB.
 * - Completions run on the main queue, which a C program has no run loop for: call
 *   tavelo_main_queue_drain() to deliver them. A completion's release callback, when given, runs
 *   exactly once: after the completion was called, or when it is dropped unheard (also when the
 *   call that took it fails).
 */
#ifndef TAVELO_UI_COMPATIBLE_API_H
#define TAVELO_UI_COMPATIBLE_API_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef enum TaveloStatus {
    TAVELO_STATUS_OK = 0,
    /* A null handle or pointer where one is needed. */
    TAVELO_STATUS_NULL_ARGUMENT = 1,
    /* A raw value outside its enumeration, or an index past the end. */
    TAVELO_STATUS_OUT_OF_RANGE = 2,
    /* An argument that means nothing: a bundle path naming no directory, a URL that does not
     * parse, a NaN loop count. */
    TAVELO_STATUS_INVALID_ARGUMENT = 3,
    TAVELO_STATUS_NOT_MAIN_THREAD = 4,
    /* Nothing changed: the view has no root animation layer, or no layer at the keypath. */
    TAVELO_STATUS_NOT_APPLIED = 5,
    /* A failure inside the library, caught at the interface. */
    TAVELO_STATUS_INTERNAL_ERROR = 6
} TaveloStatus;

/* The engine choice: 0 the shared configuration, 1 standard (Core Animation), 2 automatic,
 * 3 main thread, 4 Core Animation. */
typedef int64_t TaveloRenderingEngineOption;
/* The background behaviour: 0 stop, 1 pause, 2 pause and restore, 3 force finish, 4 continue
 * playing. */
typedef int64_t TaveloBackgroundMode;

typedef struct TaveloCompatibleAnimationView TaveloCompatibleAnimationView;
typedef struct TaveloCompatibleAnimation TaveloCompatibleAnimation;
typedef struct TaveloCompatibleAnimationKeypath TaveloCompatibleAnimationKeypath;
typedef struct TaveloCompatibleDictionaryTextProvider TaveloCompatibleDictionaryTextProvider;
typedef struct TaveloAnimationSubview TaveloAnimationSubview;

typedef struct TaveloPoint {
    double x;
    double y;
} TaveloPoint;

typedef struct TaveloRect {
    double x;
    double y;
    double width;
    double height;
} TaveloRect;

typedef struct TaveloColorRGBA {
    double red;
    double green;
    double blue;
    double alpha;
} TaveloColorRGBA;

/* What a value query found. Only the payload of the kind is set; the other kinds are named
 * without one. */
typedef enum TaveloValueKind {
    TAVELO_VALUE_NONE = 0,
    TAVELO_VALUE_NUMBER = 1,
    TAVELO_VALUE_VECTOR3 = 2,
    TAVELO_VALUE_COLOR = 3,
    TAVELO_VALUE_PATH = 4,
    TAVELO_VALUE_TEXT_DOCUMENT = 5,
    TAVELO_VALUE_GRADIENT = 6,
    TAVELO_VALUE_NUMBER_LIST = 7
} TaveloValueKind;

typedef struct TaveloValue {
    TaveloValueKind kind;
    double number;
    double vector[3];
    TaveloColorRGBA color;
} TaveloValue;

/* Hears whether the played range finished (false: removed or replaced). */
typedef void (*TaveloCompletionFunction)(bool finished, void *context);
typedef void (*TaveloReleaseFunction)(void *context);

/* One turn of the main run loop: runs the blocks waiting on the main queue (finished downloads),
 * commits the layer changes and delivers the callbacks they left (the completions of stopped
 * playbacks), then runs the main queue again. `ran`, which may be null, receives how many blocks
 * of the main queue ran. */
TaveloStatus tavelo_main_queue_drain(size_t *ran);

/* MARK: animation descriptions */

/* An animation in the bundle at `bundle_path` (a directory); `subdirectory` may be null. */
TaveloStatus tavelo_animation_create(const char *name, const char *subdirectory, const char *bundle_path,
                                     TaveloCompatibleAnimation **out);
/* An animation in the main bundle (the program's directory). */
TaveloStatus tavelo_animation_named(const char *name, TaveloCompatibleAnimation **out);
TaveloStatus tavelo_animation_release(TaveloCompatibleAnimation *animation);

/* MARK: keypaths */

/* Split at every "."; empty pieces stay keys. */
TaveloStatus tavelo_keypath_create(const char *keypath, TaveloCompatibleAnimationKeypath **out);
TaveloStatus tavelo_keypath_create_with_keys(const char *const *keys, size_t count,
                                             TaveloCompatibleAnimationKeypath **out);
TaveloStatus tavelo_keypath_key_count(const TaveloCompatibleAnimationKeypath *keypath, size_t *count);
/* Copies key `index` into `buffer` of `size` bytes, cut short if needed and always
 * NUL-terminated when `size` is not 0; `length` receives the key's full length in bytes. */
TaveloStatus tavelo_keypath_copy_key(const TaveloCompatibleAnimationKeypath *keypath, size_t index, char *buffer,
                                     size_t size, size_t *length);
TaveloStatus tavelo_keypath_release(TaveloCompatibleAnimationKeypath *keypath);

/* MARK: text providers */

/* Replacement texts: values[i] for keys[i]. A later equal key wins. */
TaveloStatus tavelo_text_provider_create(const char *const *keys, const char *const *values, size_t count,
                                         TaveloCompatibleDictionaryTextProvider **out);
TaveloStatus tavelo_text_provider_release(TaveloCompatibleDictionaryTextProvider *provider);

/* MARK: subviews */

TaveloStatus tavelo_subview_create(TaveloRect frame, TaveloAnimationSubview **out);
TaveloStatus tavelo_subview_release(TaveloAnimationSubview *subview);

/* MARK: views */

TaveloStatus tavelo_view_create_with_compatible_animation(const TaveloCompatibleAnimation *animation,
                                                         TaveloCompatibleAnimationView **out);
TaveloStatus tavelo_view_create_with_compatible_animation_and_engine(const TaveloCompatibleAnimation *animation,
                                                                    TaveloRenderingEngineOption option,
                                                                    TaveloCompatibleAnimationView **out);
/* Returns at once; the animation arrives on the main queue when the download ends. */
TaveloStatus tavelo_view_create_with_url(const char *url, TaveloCompatibleAnimationView **out);
TaveloStatus tavelo_view_create_with_url_and_engine(const char *url, TaveloRenderingEngineOption option,
                                                    TaveloCompatibleAnimationView **out);
/* Bytes that are no animation document give a view without an animation, and TAVELO_STATUS_OK.
 * `bytes` may be null when `length` is 0. */
TaveloStatus tavelo_view_create_with_data(const void *bytes, size_t length, TaveloCompatibleAnimationView **out);
TaveloStatus tavelo_view_create_with_data_and_engine(const void *bytes, size_t length,
                                                     TaveloRenderingEngineOption option,
                                                     TaveloCompatibleAnimationView **out);
TaveloStatus tavelo_view_create_with_frame(TaveloRect frame, TaveloCompatibleAnimationView **out);
TaveloStatus tavelo_view_release(TaveloCompatibleAnimationView *view);

/* Properties. The animation getter gives a new handle, or null when the view has none; a null
 * animation or text provider for the setters removes it. */
TaveloStatus tavelo_view_compatible_animation(const TaveloCompatibleAnimationView *view,
                                              TaveloCompatibleAnimation **out);
TaveloStatus tavelo_view_set_compatible_animation(TaveloCompatibleAnimationView *view,
                                                  const TaveloCompatibleAnimation *animation);
/* -1 loops for ever, other numbers repeat that many times; NaN is an invalid argument. */
TaveloStatus tavelo_view_loop_animation_count(const TaveloCompatibleAnimationView *view, double *out);
TaveloStatus tavelo_view_set_loop_animation_count(TaveloCompatibleAnimationView *view, double count);
TaveloStatus tavelo_view_set_compatible_dictionary_text_provider(
    TaveloCompatibleAnimationView *view, const TaveloCompatibleDictionaryTextProvider *provider);
/* The platform's content modes, 0 scale to fill to 12 bottom right. */
TaveloStatus tavelo_view_content_mode(const TaveloCompatibleAnimationView *view, int64_t *out);
TaveloStatus tavelo_view_set_content_mode(TaveloCompatibleAnimationView *view, int64_t mode);
TaveloStatus tavelo_view_should_rasterize_when_idle(const TaveloCompatibleAnimationView *view, bool *out);
TaveloStatus tavelo_view_set_should_rasterize_when_idle(TaveloCompatibleAnimationView *view, bool rasterize);
TaveloStatus tavelo_view_current_progress(const TaveloCompatibleAnimationView *view, double *out);
TaveloStatus tavelo_view_set_current_progress(TaveloCompatibleAnimationView *view, double progress);
/* Seconds; 0 without an animation. */
TaveloStatus tavelo_view_duration(const TaveloCompatibleAnimationView *view, double *out);
TaveloStatus tavelo_view_current_time(const TaveloCompatibleAnimationView *view, double *out);
TaveloStatus tavelo_view_set_current_time(TaveloCompatibleAnimationView *view, double time);
TaveloStatus tavelo_view_current_frame(const TaveloCompatibleAnimationView *view, double *out);
TaveloStatus tavelo_view_set_current_frame(TaveloCompatibleAnimationView *view, double frame);
TaveloStatus tavelo_view_realtime_animation_frame(const TaveloCompatibleAnimationView *view, double *out);
TaveloStatus tavelo_view_realtime_animation_progress(const TaveloCompatibleAnimationView *view, double *out);
TaveloStatus tavelo_view_animation_speed(const TaveloCompatibleAnimationView *view, double *out);
TaveloStatus tavelo_view_set_animation_speed(TaveloCompatibleAnimationView *view, double speed);
TaveloStatus tavelo_view_respect_animation_frame_rate(const TaveloCompatibleAnimationView *view, bool *out);
TaveloStatus tavelo_view_set_respect_animation_frame_rate(TaveloCompatibleAnimationView *view, bool respect);
TaveloStatus tavelo_view_is_animation_playing(const TaveloCompatibleAnimationView *view, bool *out);
/* The effective behaviour: until one is set, 4 on the Core Animation engine, 2 on the main
 * thread one. */
TaveloStatus tavelo_view_background_mode(const TaveloCompatibleAnimationView *view, TaveloBackgroundMode *out);
TaveloStatus tavelo_view_set_background_mode(TaveloCompatibleAnimationView *view, TaveloBackgroundMode mode);

/* Playback. `completion` may be null, and so may `release`; `context` is handed to both. The
 * range forms play with the view's loop mode. */
TaveloStatus tavelo_view_play(TaveloCompatibleAnimationView *view);
TaveloStatus tavelo_view_play_with_completion(TaveloCompatibleAnimationView *view, TaveloCompletionFunction completion,
                                              void *context, TaveloReleaseFunction release);
TaveloStatus tavelo_view_play_from_progress(TaveloCompatibleAnimationView *view, double from_progress,
                                            double to_progress, TaveloCompletionFunction completion, void *context,
                                            TaveloReleaseFunction release);
TaveloStatus tavelo_view_play_from_frame(TaveloCompatibleAnimationView *view, double from_frame, double to_frame,
                                         TaveloCompletionFunction completion, void *context,
                                         TaveloReleaseFunction release);
/* The end marker's frame is played too. */
TaveloStatus tavelo_view_play_from_marker(TaveloCompatibleAnimationView *view, const char *from_marker,
                                          const char *to_marker, TaveloCompletionFunction completion, void *context,
                                          TaveloReleaseFunction release);
TaveloStatus tavelo_view_play_with_marker(TaveloCompatibleAnimationView *view, const char *marker,
                                          TaveloCompletionFunction completion, void *context,
                                          TaveloReleaseFunction release);
TaveloStatus tavelo_view_stop(TaveloCompatibleAnimationView *view);
TaveloStatus tavelo_view_pause(TaveloCompatibleAnimationView *view);
TaveloStatus tavelo_view_reload_images(TaveloCompatibleAnimationView *view);
TaveloStatus tavelo_view_force_display_update(TaveloCompatibleAnimationView *view);

/* Keypath queries and changes. */
TaveloStatus tavelo_view_get_value(TaveloCompatibleAnimationView *view, const TaveloCompatibleAnimationKeypath *keypath,
                                   double frame, TaveloValue *out);
TaveloStatus tavelo_view_log_hierarchy_keypaths(TaveloCompatibleAnimationView *view);
/* TAVELO_STATUS_NOT_APPLIED, storing nothing, without a root animation layer. */
TaveloStatus tavelo_view_set_color_value(TaveloCompatibleAnimationView *view, TaveloColorRGBA color,
                                         const TaveloCompatibleAnimationKeypath *keypath);
/* `has_color` is false when there is no colour (always on the Core Animation engine). */
TaveloStatus tavelo_view_get_color_value(TaveloCompatibleAnimationView *view,
                                         const TaveloCompatibleAnimationKeypath *keypath, double frame,
                                         bool *has_color, TaveloColorRGBA *color);
/* TAVELO_STATUS_NOT_APPLIED, adding nothing, without a root or a layer at the keypath. */
TaveloStatus tavelo_view_add_subview(TaveloCompatibleAnimationView *view, TaveloAnimationSubview *subview,
                                     const TaveloCompatibleAnimationKeypath *keypath);
/* `keypath` may be null; a conversion that finds nothing gives a zero rectangle or point. */
TaveloStatus tavelo_view_convert_rect(TaveloCompatibleAnimationView *view, TaveloRect rect,
                                      const TaveloCompatibleAnimationKeypath *keypath, TaveloRect *out);
TaveloStatus tavelo_view_convert_point(TaveloCompatibleAnimationView *view, TaveloPoint point,
                                       const TaveloCompatibleAnimationKeypath *keypath, TaveloPoint *out);

/* Marker queries: 0 without an animation or such a marker. */
TaveloStatus tavelo_view_progress_time_for_marker(const TaveloCompatibleAnimationView *view, const char *marker,
                                                  double *out);
TaveloStatus tavelo_view_frame_time_for_marker(const TaveloCompatibleAnimationView *view, const char *marker,
                                               double *out);
TaveloStatus tavelo_view_duration_frame_time_for_marker(const TaveloCompatibleAnimationView *view, const char *marker,
                                                        double *out);

#ifdef __cplusplus
}
#endif

#endif
