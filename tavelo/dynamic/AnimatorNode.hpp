#pragma once

#include "tavelo/dynamic/KeypathSearchable.hpp"

namespace tavelo {

// The interface of the main-thread engine's animator nodes. The keypath search only tests
// whether a searchable node is also an animator node; the engine gives it its members.
class AnimatorNode : public KeypathSearchable {};

} // namespace tavelo
