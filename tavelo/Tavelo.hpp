#pragma once

// The public interface of the Tavelo library.

#include "tavelo/Version.hpp"
#include "tavelo/core/TaveloLogger.hpp"
#include "tavelo/api/TaveloBackgroundBehavior.hpp"
#include "tavelo/api/TaveloConfiguration.hpp"
#include "tavelo/api/TaveloPlaybackMode.hpp"
