#pragma once

// The public interface of the Tavelo library.

#include "tavelo/Version.hpp"
#include "tavelo/core/TaveloLogger.hpp"

// The document model, its two decoders and their errors.
#include "platform/foundation/DecodingError.hpp"
#include "platform/foundation/JSONDocument.hpp"
#include "tavelo/decoding/InitializableError.hpp"
#include "tavelo/model/DecodingStrategy.hpp"
#include "tavelo/model/TaveloAnimation.hpp"

// Keypaths and the providers of values, images, text and fonts.
#include "tavelo/dynamic/AnimationFontProvider.hpp"
#include "tavelo/dynamic/AnimationImageProvider.hpp"
#include "tavelo/dynamic/AnimationKeypath.hpp"
#include "tavelo/dynamic/AnimationKeypathTextProvider.hpp"
#include "tavelo/dynamic/AnyValueProvider.hpp"
#include "tavelo/dynamic/BundleImageProvider.hpp"
#include "tavelo/dynamic/CachedImageProvider.hpp"
#include "tavelo/dynamic/ColorValueProvider.hpp"
#include "tavelo/dynamic/DefaultFontProvider.hpp"
#include "tavelo/dynamic/DefaultTextProvider.hpp"
#include "tavelo/dynamic/DictionaryTextProvider.hpp"
#include "tavelo/dynamic/FilepathImageProvider.hpp"
#include "tavelo/dynamic/FloatValueProvider.hpp"
#include "tavelo/dynamic/GradientValueProvider.hpp"
#include "tavelo/dynamic/PointValueProvider.hpp"
#include "tavelo/dynamic/SizeValueProvider.hpp"
#include "tavelo/dynamic/ValueProvider.hpp"

// Configuration and playback values.
#include "tavelo/api/TaveloBackgroundBehavior.hpp"
#include "tavelo/api/TaveloConfiguration.hpp"
#include "tavelo/api/TaveloPlaybackMode.hpp"
#include "tavelo/api/DefaultAnimationCache.hpp"
#include "tavelo/api/TaveloAnimationCache.hpp"
#include "tavelo/api/TaveloAnimationHelpers.hpp"

// ".tavelo" packages: their loaders, cache, animations and settings.
#include "tavelo/api/DotTaveloError.hpp"
#include "tavelo/packages/DotTaveloCache.hpp"
#include "tavelo/packages/DotTaveloConfigurationComponents.hpp"
#include "tavelo/packages/DotTaveloFileHelpers.hpp"

// The two engines' roots: layers that play a decoded animation, drawn through the compositor.
#include "tavelo/coreanimation/layers/CoreAnimationLayer.hpp"
#include "tavelo/mainthread/MainThreadAnimationLayer.hpp"

// The animation layer: plays an animation through the engine its configuration chooses.
#include "tavelo/playback/TaveloAnimationLayer.hpp"
#include "tavelo/playback/TaveloAnimationLayer+DotTavelo.hpp"

// The animation view: the layer in a view, its layout, its loading forms and packaged animations.
#include "tavelo/playback/AnimationSubview.hpp"
#include "tavelo/playback/TaveloAnimationSource.hpp"
#include "tavelo/playback/TaveloAnimationView.hpp"
#include "tavelo/playback/TaveloAnimationViewBase.hpp"
#include "tavelo/playback/TaveloDownloadError.hpp"

// Declarative hosting: the wrapper that hosts a platform view and the container that measures it.
#include "tavelo/ui/AnyEquatable.hpp"
#include "tavelo/ui/SwiftUIView.hpp"

// The declarative animation view and its modifiers.
#include "tavelo/ui/OnEquatableChange.hpp"
#include "tavelo/ui/TaveloView.hpp"

// Animated controls: a control whose look is an animation, and its button and switch.
#include "tavelo/ui/AnimatedButton.hpp"
#include "tavelo/ui/AnimatedControl.hpp"
#include "tavelo/ui/AnimatedSwitch.hpp"
#include "tavelo/ui/ImpactGenerator.hpp"

// Declarative controls: the animated button and switch hosted by the declarative host.
#include "tavelo/ui/HostedControl.hpp"
#include "tavelo/ui/TaveloButton.hpp"
#include "tavelo/ui/TaveloSwitch.hpp"

// The compatibility view and its companions; C callers use tavelo/ui/CompatibleAPI.h.
#include "tavelo/ui/CompatibleAnimationView.hpp"
