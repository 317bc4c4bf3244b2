// The shader names of the image effects the window draws for real (an effect's material carries one;
// Graphics::Blit records it). Headless they are only names; in the window each runs its own pass (the
// properties each reads are listed in app/window/EffectShaders.cpp). Any other name runs as a copy.
#pragma once

namespace dl::EffectShaderNames {

inline constexpr const char* kCopy = "Hidden/Copy";
inline constexpr const char* kGrayscale = "Hidden/Grayscale";
/// Rows displaced by thick and fine waves: "_ThickDistort", "_FineDistort".
inline constexpr const char* kBadTV = "Hidden/BadTV";
/// Bleach bypass: "_Strength".
inline constexpr const char* kBleach = "Hidden/Bleach";
/// "_Level" steps a channel.
inline constexpr const char* kPosterize = "Hidden/Posterize";
/// Red and blue sampled apart: "_Amount", "_Speed".
inline constexpr const char* kRGBShift = "Hidden/RGBShift";
/// "_Amount" lines, "_Strength", "_Noise", "_Speed", "_Grayscale".
inline constexpr const char* kScanlines = "Hidden/Scanlines";

}  // namespace dl::EffectShaderNames
