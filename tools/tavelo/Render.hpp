#pragma once

#include "tools/tavelo/CommandSyntax.hpp"

#include <cstddef>
#include <iostream>
#include <span>
#include <string_view>

namespace tavelo::tool {

extern const CommandSyntax renderSyntax;

// The most frames one render writes.
inline constexpr std::size_t kMaxRenderFrames = 100'000;
// Renders of at least this many frames report their progress on the error stream.
inline constexpr std::size_t kRenderProgressFrames = 25;

// `tavelo render FILE OUTDIR [--frames a:b[:step]] [--scale s] [--size WxH]
// [--engine automatic|coreAnimation|mainThread]`: plays the document through an animation layer
// with the chosen engine (by default automatic: Core Animation, falling back to the main-thread
// engine), paused at each frame in turn, and writes one PNG per frame into OUTDIR
// ("frame-00000.png", ...); standard output names the engine that drew them and a fallback's
// reason. Exit status 0 on success (and for "--help"), 1 when the document does not load, no
// engine can build it, the explicit Core Animation engine cannot express it (its compatibility
// issues are listed) or a frame cannot be written, 2 for a usage error.
int render(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err,
           std::istream& in = std::cin);

} // namespace tavelo::tool
