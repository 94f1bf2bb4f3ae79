/* Drives the compatibility interface from C: each check prints what failed and where, and the
 * program's status is the number of failures. */
#include "tavelo/ui/CompatibleAPI.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Running total of failed checks for the whole program. CHECK raises it, and main turns any
   non-zero total into exit status 1. */
static int failures = 0;

/* The condition is evaluated exactly once, so calls with side effects can be passed in. A failed
   check is only counted, not returned from, so the rest of the test still runs with whatever
   values it has. The do/while (0) makes the expansion one statement that needs its own semicolon. */
#define CHECK(condition)                                                                 \
    do {                                                                                 \
        if (!(condition)) {                                                              \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            ++failures;                                                                  \
        }                                                                                \
    } while (0)

#define CHECK_STATUS(call, expected) CHECK((call) == (expected))
#define CHECK_OK(call) CHECK_STATUS(call, TAVELO_STATUS_OK)

/* The bytes of the file at `path`; null when it cannot be read. */
static char *readFile(const char *path, size_t *length) {
    FILE *file = fopen(path, "rb");
    if (!file) return NULL;
    char *bytes = NULL;
    if (fseek(file, 0, SEEK_END) == 0) {
        /* ftell gives -1 on failure, which must be ruled out before the cast to size_t turns it
           into a huge length. */
        const long size = ftell(file);
        if (size >= 0 && fseek(file, 0, SEEK_SET) == 0) {
            /* The spare byte keeps the request above zero for an empty file, where malloc(0) could
               return null and look like a failed read. It is never written, so the result is not a
               C string and has to travel with its length. */
            bytes = malloc((size_t)size + 1);
            /* A short read drops the buffer, so a partial document never reaches the tests. The
               length is set even then, so callers must test the pointer, not the length. */
            if (bytes && fread(bytes, 1, (size_t)size, file) != (size_t)size) {
                free(bytes);
                bytes = NULL;
            }
            *length = (size_t)size;
        }
    }
    fclose(file);
    return bytes;
}

/* What a completion heard. */
typedef struct Heard {
    /* Counters rather than flags, so a completion that is called or released twice shows up as 2. */
    int calls;
    int releases;
    /* Holds the flag of the latest call. Tests that expect false start it at true, so an unwritten
       field cannot pass for a right answer. */
    bool finished;
} Heard;

/* The context is the address of a Heard on the test's stack, so that test must not return while a
   completion or release may still come. */
static void heardCompletion(bool finished, void *context) {
    Heard *heard = context;
    ++heard->calls;
    heard->finished = finished;
}

static void heardRelease(void *context) { ++((Heard *)context)->releases; }

/* The caller owns the returned view and releases it. When creation fails the failure is counted
   here and the view may be null. */
static TaveloCompatibleAnimationView *documentView(const char *bytes, size_t length,
                                                   TaveloRenderingEngineOption option) {
    TaveloCompatibleAnimationView *view = NULL;
    CHECK_OK(tavelo_view_create_with_data_and_engine(bytes, length, option, &view));
    CHECK(view != NULL);
    return view;
}

/* The expected numbers are facts about the document named on the command line, so another document
   would fail here. */
static void testDurationAndMarkers(const char *bytes, size_t length) {
    TaveloCompatibleAnimationView *view = documentView(bytes, length, 3);
    /* Starts at a value no check below expects. Each later expected value also differs from the
       one before it (2, 30, 29.5, 0.5, 0), so a call that reports success without writing is
       noticed. */
    double value = -1;
    CHECK_OK(tavelo_view_duration(view, &value));
    CHECK(value == 2);
    CHECK_OK(tavelo_view_frame_time_for_marker(view, "outro", &value));
    CHECK(value == 30);
    CHECK_OK(tavelo_view_duration_frame_time_for_marker(view, "outro", &value));
    CHECK(value == 29.5);
    CHECK_OK(tavelo_view_progress_time_for_marker(view, "outro", &value));
    CHECK(value == 0.5);
    /* An unknown marker is not an error: the status is still OK and the 0.5 left from the previous
       call is overwritten with 0. */
    CHECK_OK(tavelo_view_frame_time_for_marker(view, "unknown", &value));
    CHECK(value == 0);
    CHECK_OK(tavelo_view_release(view));
}

static void testBadBytes(void) {
    TaveloCompatibleAnimationView *view = NULL;
    /* Bytes that do not parse still give a usable view rather than an error status. The length of
       14 counts the characters without the terminator. */
    CHECK_OK(tavelo_view_create_with_data("not a document", 14, &view));
    CHECK(view != NULL);
    double value = -1;
    CHECK_OK(tavelo_view_duration(view, &value));
    CHECK(value == 0);
    CHECK_OK(tavelo_view_progress_time_for_marker(view, "outro", &value));
    CHECK(value == 0);
    /* No root: a colour is not applied. */
    TaveloCompatibleAnimationKeypath *keypath = NULL;
    CHECK_OK(tavelo_keypath_create("Every shape.Paths.Fill.Color", &keypath));
    const TaveloColorRGBA blue = {0, 0, 1, 1};
    CHECK_STATUS(tavelo_view_set_color_value(view, blue, keypath), TAVELO_STATUS_NOT_APPLIED);
    TaveloAnimationSubview *subview = NULL;
    /* The commas inside the braces do not split the macro's arguments, because they lie within the
       call's own parentheses. */
    CHECK_OK(tavelo_subview_create((TaveloRect){0, 0, 10, 10}, &subview));
    CHECK_STATUS(tavelo_view_add_subview(view, subview, keypath), TAVELO_STATUS_NOT_APPLIED);
    /* A refused add leaves the caller's subview handle valid, and it still has to be released. */
    CHECK_OK(tavelo_subview_release(subview));
    CHECK_OK(tavelo_keypath_release(keypath));
    CHECK_OK(tavelo_view_release(view));
}

static void testLoopCounts(const char *bytes, size_t length) {
    TaveloCompatibleAnimationView *view = documentView(bytes, length, 3);
    /* 2.5 has to stay last, because the check after the refused NaN expects to find it still set.
       All three values are exact in binary, so comparing with == is sound. */
    const double counts[] = {-1, 0, 2.5};
    for (size_t i = 0; i < sizeof counts / sizeof counts[0]; ++i) {
        double read = -2;
        CHECK_OK(tavelo_view_set_loop_animation_count(view, counts[i]));
        CHECK_OK(tavelo_view_loop_animation_count(view, &read));
        CHECK(read == counts[i]);
    }
    /* NaN is refused and the stored count is left alone. Reading it back gives 2.5 from the final
       pass of the loop. */
    CHECK_STATUS(tavelo_view_set_loop_animation_count(view, nan("")), TAVELO_STATUS_INVALID_ARGUMENT);
    double read = -2;
    CHECK_OK(tavelo_view_loop_animation_count(view, &read));
    CHECK(read == 2.5);
    CHECK_OK(tavelo_view_release(view));
}

static void testEngineRawValues(const char *bytes, size_t length) {
    /* Raw values 0 to 4 all create a view; the neighbours on each side, -1 and 5, are refused
       below. */
    for (TaveloRenderingEngineOption option = 0; option <= 4; ++option) {
        TaveloCompatibleAnimationView *view = documentView(bytes, length, option);
        CHECK_OK(tavelo_view_release(view));
    }
    const TaveloRenderingEngineOption outside[] = {-1, 5};
    for (size_t i = 0; i < 2; ++i) {
        TaveloCompatibleAnimationView *view = NULL;
        CHECK_STATUS(tavelo_view_create_with_data_and_engine(bytes, length, outside[i], &view),
                     TAVELO_STATUS_OUT_OF_RANGE);
        /* A refused creation leaves the out-parameter null, so there is no handle to release. */
        CHECK(view == NULL);
    }
}

/* The initial mode depends on the engine: a view made with option 4 starts in mode 4, one made
   with option 3 starts in mode 2. */
static void testBackgroundMode(const char *bytes, size_t length) {
    TaveloCompatibleAnimationView *coreAnimation = documentView(bytes, length, 4);
    TaveloCompatibleAnimationView *mainThread = documentView(bytes, length, 3);
    TaveloBackgroundMode mode = -1;
    CHECK_OK(tavelo_view_background_mode(coreAnimation, &mode));
    CHECK(mode == 4);
    CHECK_OK(tavelo_view_background_mode(mainThread, &mode));
    CHECK(mode == 2);
    /* The loop ends with mode 4 set, which is the value the two refused calls below must leave in
       place. */
    for (TaveloBackgroundMode set = 0; set <= 4; ++set) {
        CHECK_OK(tavelo_view_set_background_mode(coreAnimation, set));
        CHECK_OK(tavelo_view_background_mode(coreAnimation, &mode));
        CHECK(mode == set);
    }
    CHECK_STATUS(tavelo_view_set_background_mode(coreAnimation, 5), TAVELO_STATUS_OUT_OF_RANGE);
    CHECK_STATUS(tavelo_view_set_background_mode(coreAnimation, -1), TAVELO_STATUS_OUT_OF_RANGE);
    CHECK_OK(tavelo_view_background_mode(coreAnimation, &mode));
    CHECK(mode == 4);
    CHECK_OK(tavelo_view_release(coreAnimation));
    CHECK_OK(tavelo_view_release(mainThread));
}

static void testPlayStopDrain(const char *bytes, size_t length) {
    TaveloCompatibleAnimationView *view = documentView(bytes, length, 3);
    /* Starting finished at true means the later check for false passes only if the completion
       really wrote it. */
    Heard heard = {0, 0, true};
    CHECK_OK(tavelo_view_play_with_completion(view, heardCompletion, &heard, heardRelease));
    bool playing = false;
    CHECK_OK(tavelo_view_is_animation_playing(view, &playing));
    CHECK(playing);
    CHECK_OK(tavelo_view_stop(view));
    /* The counts are read only after the drain, so they hold even where stopping merely queues the
       completion. */
    CHECK_OK(tavelo_main_queue_drain(NULL));
    CHECK(heard.calls == 1);
    CHECK(!heard.finished);
    CHECK(heard.releases == 1);

    /* A completion dropped unheard is released once: here the call fails. */
    Heard dropped = {0, 0, false};
    /* Handing over the context passes on the duty to release it even when the call fails. The
       release has happened by the time the call returns, with no drain, so a caller must not
       release the context again after an error. */
    CHECK_STATUS(tavelo_view_play_with_marker(view, NULL, heardCompletion, &dropped, heardRelease),
                 TAVELO_STATUS_NULL_ARGUMENT);
    CHECK(dropped.calls == 0 && dropped.releases == 1);
    /* And here the view goes while the playback runs. */
    Heard released = {0, 0, true};
    /* Releasing the view in mid-playback counts as an interruption: the completion hears false
       once and its context is released once. The Heard has to outlive the drain. */
    CHECK_OK(tavelo_view_play_from_marker(view, "intro", "outro", heardCompletion, &released, heardRelease));
    CHECK_OK(tavelo_view_release(view));
    CHECK_OK(tavelo_main_queue_drain(NULL));
    CHECK(released.calls == 1 && !released.finished);
    CHECK(released.releases == 1);
}

static void testColorRoundTrip(const char *bytes, size_t length) {
    TaveloCompatibleAnimationView *view = documentView(bytes, length, 3);
    TaveloCompatibleAnimationKeypath *keypath = NULL;
    CHECK_OK(tavelo_keypath_create("Every shape.Paths.Fill.Color", &keypath));
    /* The channels all differ, so swapped ones would be caught, and each is exact in binary, so ==
       holds even if they pass through a narrower float. */
    const TaveloColorRGBA set = {0.25, 0.5, 0.75, 1};
    CHECK_OK(tavelo_view_set_color_value(view, set, keypath));
    bool hasColor = false;
    TaveloColorRGBA read = {0, 0, 0, 0};
    CHECK_OK(tavelo_view_get_color_value(view, keypath, 0, &hasColor, &read));
    CHECK(hasColor);
    CHECK(read.red == 0.25 && read.green == 0.5 && read.blue == 0.75 && read.alpha == 1);
    TaveloValue value;
    CHECK_OK(tavelo_view_get_value(view, keypath, 0, &value));
    /* The kind is tested first, and && keeps the colour from being read when the value is of
       another kind. */
    CHECK(value.kind == TAVELO_VALUE_COLOR && value.color.blue == 0.75);
    CHECK_OK(tavelo_keypath_release(keypath));
    CHECK_OK(tavelo_view_release(view));
}

static void testKeypathFromDots(void) {
    TaveloCompatibleAnimationKeypath *keypath = NULL;
    /* The trailing dot yields an empty last key, so the string splits into "Layer", "Group" and
       "". */
    CHECK_OK(tavelo_keypath_create("Layer.Group.", &keypath));
    size_t count = 0;
    CHECK_OK(tavelo_keypath_key_count(keypath, &count));
    CHECK(count == 3);
    /* Room for three characters and the terminator, so "Group" comes back as "Gro". The reported
       length is the full 5, which lets a caller see the cut by comparing it with the buffer size. */
    char key[4];
    size_t keyLength = 0;
    CHECK_OK(tavelo_keypath_copy_key(keypath, 1, key, sizeof key, &keyLength));
    CHECK(keyLength == 5 && strcmp(key, "Gro") == 0);
    CHECK_OK(tavelo_keypath_copy_key(keypath, 2, key, sizeof key, &keyLength));
    CHECK(keyLength == 0 && key[0] == '\0');
    /* Indexes run from 0 to 2, so 3 is the first one past the end. */
    CHECK_STATUS(tavelo_keypath_copy_key(keypath, 3, key, sizeof key, &keyLength), TAVELO_STATUS_OUT_OF_RANGE);
    CHECK_OK(tavelo_keypath_release(keypath));
}

static void testNullHandles(void) {
    double value = 0;
    bool flag = false;
    /* Shared by the failing create calls below; the null check after them shows that none of them
       stored a handle. */
    TaveloCompatibleAnimationView *view = NULL;
    CHECK_STATUS(tavelo_view_duration(NULL, &value), TAVELO_STATUS_NULL_ARGUMENT);
    CHECK_STATUS(tavelo_view_is_animation_playing(NULL, &flag), TAVELO_STATUS_NULL_ARGUMENT);
    CHECK_STATUS(tavelo_view_play(NULL), TAVELO_STATUS_NULL_ARGUMENT);
    CHECK_STATUS(tavelo_view_stop(NULL), TAVELO_STATUS_NULL_ARGUMENT);
    CHECK_STATUS(tavelo_view_release(NULL), TAVELO_STATUS_NULL_ARGUMENT);
    CHECK_STATUS(tavelo_view_create_with_compatible_animation(NULL, &view), TAVELO_STATUS_NULL_ARGUMENT);
    CHECK_STATUS(tavelo_view_create_with_data(NULL, 4, &view), TAVELO_STATUS_NULL_ARGUMENT);
    CHECK_STATUS(tavelo_view_create_with_url(NULL, &view), TAVELO_STATUS_NULL_ARGUMENT);
    CHECK_STATUS(tavelo_keypath_create(NULL, NULL), TAVELO_STATUS_NULL_ARGUMENT);
    CHECK_STATUS(tavelo_animation_named(NULL, NULL), TAVELO_STATUS_NULL_ARGUMENT);
    CHECK_STATUS(tavelo_view_set_color_value(NULL, (TaveloColorRGBA){0, 0, 0, 1}, NULL), TAVELO_STATUS_NULL_ARGUMENT);
    CHECK(view == NULL);

    /* A real view, so that the null output, marker or keypath is the only thing wrong in the next
       calls. */
    CHECK_OK(tavelo_view_create_with_frame((TaveloRect){0, 0, 10, 10}, &view));
    CHECK_STATUS(tavelo_view_duration(view, NULL), TAVELO_STATUS_NULL_ARGUMENT);
    CHECK_STATUS(tavelo_view_frame_time_for_marker(view, NULL, &value), TAVELO_STATUS_NULL_ARGUMENT);
    CHECK_STATUS(tavelo_view_get_value(view, NULL, 0, NULL), TAVELO_STATUS_NULL_ARGUMENT);
    CHECK_OK(tavelo_view_release(view));

    /* A bundle path that names no directory is an invalid argument. */
    TaveloCompatibleAnimation *animation = NULL;
    CHECK_STATUS(tavelo_animation_create("shapes", NULL, "/no/such/directory", &animation),
                 TAVELO_STATUS_INVALID_ARGUMENT);
    CHECK(animation == NULL);
}

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s DOCUMENT.json\n", argv[0]);
        return 2;
    }
    /* readFile sets this only once it knows the size; the tests run only if it also returned a
       buffer. */
    size_t length = 0;
    char *bytes = readFile(argv[1], &length);
    if (!bytes) {
        fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 2;
    }
    /* Each test creates and releases its own handles, so none depends on another having run. They
       share the bytes read-only, and the buffer is freed only after the last one. */
    testDurationAndMarkers(bytes, length);
    testBadBytes();
    testLoopCounts(bytes, length);
    testEngineRawValues(bytes, length);
    testBackgroundMode(bytes, length);
    testPlayStopDrain(bytes, length);
    testColorRoundTrip(bytes, length);
    testKeypathFromDots();
    testNullHandles();
    free(bytes);
    if (failures) fprintf(stderr, "%d checks failed\n", failures);
    /* Any number of failed checks gives 1, while 2 is kept for a wrong command line or an
       unreadable document. */
    return failures ? 1 : 0;
}
