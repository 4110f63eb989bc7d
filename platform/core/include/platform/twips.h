#pragma once
// Twips and pixels: 15 twips per pixel at 96 dots per inch.

namespace platform {

constexpr int kTwipsPerPixel = 15;

constexpr double pixelsFromTwips(double twips) { return twips / kTwipsPerPixel; }
constexpr double twipsFromPixels(double pixels) { return pixels * kTwipsPerPixel; }

} // namespace platform
