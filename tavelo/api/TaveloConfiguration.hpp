#pragma once

#include "platform/coregraphics/CGColorSpace.hpp"
#include "tavelo/api/ReducedMotionOption.hpp"
#include "tavelo/api/RenderingEngineOption.hpp"
#include "tavelo/model/DecodingStrategy.hpp"

#include <cstddef>
#include <functional>
#include <memory>

namespace tavelo {

class TaveloURLSession;

// How animation layers and views are built: the engine, the decoder of documents, reduced
// motion and the colour space that colours are made in. A value; copies are independent.
struct TaveloConfiguration {
    // The parameters come in another order than the fields: colour space before reduced motion.
    // With no arguments the configuration equals the shared default (with a colour space of its own).
    explicit TaveloConfiguration(RenderingEngineOption renderingEngine = RenderingEngineOption::automatic,
                                 DecodingStrategy decodingStrategy = DecodingStrategy::dictionaryBased,
                                 CGColorSpaceRef colorSpace = CGColorSpaceCreateDeviceRGB(),
                                 ReducedMotionOption reducedMotionOption = ReducedMotionOption::systemReducedMotionToggle());

    RenderingEngineOption renderingEngine;
    DecodingStrategy decodingStrategy;
    ReducedMotionOption reducedMotionOption;
    CGColorSpaceRef colorSpace;

    // The process-wide default, used wherever a caller gives none and read directly by the
    // loaders and by colour conversions. Created on first use; reads and assignments are safe
    // from any thread (a read takes a copy), and an assignment reaches every later reader.
    static TaveloConfiguration shared();
    static void setShared(TaveloConfiguration configuration);

    // The seconds a load through the library's default session may take in all: a body that
    // trickles in ends in an error rather than never (the platform's own default is 7 days). Five
    // minutes bring the largest document a session accepts over a link of a few megabytes a second.
    static constexpr double kDefaultURLResourceTimeout = 300;

    // The session URL loaders use by default: at first a platform session of the default
    // configuration but for its overall deadline, kDefaultURLResourceTimeout; a session made with
    // another configuration replaces it. Safe from any thread like shared().
    static std::shared_ptr<TaveloURLSession> defaultURLSession();
    static void setDefaultURLSession(std::shared_ptr<TaveloURLSession> session);

    // Engines by their descriptions, then strategies, reduced motion, and colour spaces as the
    // spaces they stand for (two device RGB spaces are equal).
    friend bool operator==(const TaveloConfiguration& a, const TaveloConfiguration& b);
};

} // namespace tavelo

template <>
struct std::hash<tavelo::TaveloConfiguration> {
    std::size_t operator()(const tavelo::TaveloConfiguration& configuration) const;
};
