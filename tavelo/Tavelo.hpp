#pragma once

// The public interface of the Tavelo library.

#include "tavelo/Version.hpp"
#include "tavelo/core/TaveloLogger.hpp"
