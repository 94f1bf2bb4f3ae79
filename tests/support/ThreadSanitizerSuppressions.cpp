// Cairo recycles its contexts through a lock-free pool of its own, which the thread sanitizer
// cannot see, since Cairo is not built with it: a context freed on one thread and made again on
// another looks like a race on its memory. Contexts are never shared between threads here.
#if defined(__SANITIZE_THREAD__)
extern "C" const char* __tsan_default_suppressions() { return "called_from_lib:libcairo.so.2\n"; }
#endif
