#pragma once

#include <cstdint>

namespace tk {

// Blurs a block of ARGB32 premultiplied pixels with a Gaussian of standard
// deviation sigma (in pixels), reading src and writing dst (which may be the
// same block). Pixels outside the block are never read: the edges are
// extended, so a uniform block stays uniform. Strides are in pixels.
//
// The Gaussian is approximated by three passes per axis of an extended box
// filter (a box plus fractional taps at both ends). The fraction is chosen so
// that the passes' variances add up to exactly sigma², so the result has the
// requested sigma for any value, small or large, at a cost that does not
// depend on sigma. Plain integer boxes can only hit a few sigmas (three
// boxes of radius 1 give 1.41). Sigmas above 16384 count as 16384.
//
// Uses scratch memory kept per thread; call from one thread at a time per
// thread (the UI thread).
void gaussianBlur(const uint32_t* src, int srcStride, uint32_t* dst, int dstStride, int width,
                  int height, double sigma);

}  // namespace tk
