/*
 * Holds the process-wide configuration and the default URL session in two independent locked
 * slots, each created on first use. Readers of the configuration get a copy, while readers of the
 * session share the object itself. Equality and hashing cover the same four parts of a
 * configuration.
 */
#include "tavelo/api/TaveloConfiguration.hpp"

#include "tavelo/api/SharedSlot.hpp"
#include "tavelo/api/TaveloURLSession.hpp"
#include "platform/foundation/Hasher.hpp"

#include <memory>
#include <utility>

namespace tavelo {

namespace {

// The shared configuration holds reference-counted parts: readers copy an immutable value that an
// assignment replaces as a whole, so that no reader sees a half-assigned one.
SharedSlot<const TaveloConfiguration>& sharedSlot() {
    static SharedSlot<const TaveloConfiguration> slot{std::make_shared<const TaveloConfiguration>()};
    return slot;
}

SharedSlot<TaveloURLSession>& sessionSlot() {
    static SharedSlot<TaveloURLSession> slot{std::make_shared<SystemURLSession>(URLSession::make(
        URLSessionConfiguration{.timeoutIntervalForResource = TaveloConfiguration::kDefaultURLResourceTimeout}))};
    return slot;
}

} // namespace

TaveloConfiguration::TaveloConfiguration(RenderingEngineOption renderingEngine, DecodingStrategy decodingStrategy,
                                         CGColorSpaceRef colorSpace, ReducedMotionOption reducedMotionOption)
    : renderingEngine(renderingEngine),
      decodingStrategy(decodingStrategy),
      reducedMotionOption(std::move(reducedMotionOption)),
      colorSpace(std::move(colorSpace)) {}

// The loaded reference keeps the value alive while it is copied, even if another thread replaces
// it meanwhile.
TaveloConfiguration TaveloConfiguration::shared() { return *sharedSlot().load(); }

// Changing one field takes a read, an edit and this call; an assignment by another thread in
// between is overwritten.
void TaveloConfiguration::setShared(TaveloConfiguration configuration) {
    sharedSlot().store(std::make_shared<const TaveloConfiguration>(std::move(configuration)));
}

std::shared_ptr<TaveloURLSession> TaveloConfiguration::defaultURLSession() { return sessionSlot().load(); }

// Loads already begun keep the session they were given. With null here, a URL load given that
// session ends with a warning and a null animation.
void TaveloConfiguration::setDefaultURLSession(std::shared_ptr<TaveloURLSession> session) {
    sessionSlot().store(std::move(session));
}

bool operator==(const TaveloConfiguration& a, const TaveloConfiguration& b) {
    return a.renderingEngine.description() == b.renderingEngine.description() &&
           a.decodingStrategy == b.decodingStrategy && a.reducedMotionOption == b.reducedMotionOption &&
           CGColorSpaceEqualToColorSpace(a.colorSpace, b.colorSpace);
}

} // namespace tavelo

// A part added to the comparison may be added here too, but one that equality ignores must not be,
// or equal configurations would hash differently. A null colour space counts as 0.
std::size_t std::hash<tavelo::TaveloConfiguration>::operator()(const tavelo::TaveloConfiguration& configuration) const {
    return tavelo::Hasher()
        .combineHash(std::hash<std::string_view>{}(configuration.renderingEngine.description()))
        .combineHash(std::hash<tavelo::DecodingStrategy>{}(configuration.decodingStrategy))
        .combineHash(std::hash<tavelo::ReducedMotionOption>{}(configuration.reducedMotionOption))
        .combineHash(configuration.colorSpace ? configuration.colorSpace->hash() : 0)
        .finalize();
}
