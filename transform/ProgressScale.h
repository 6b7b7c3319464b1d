#pragma once
// Progress as a share of a scale (bytes of a file, percent, a progress bar's
// range). done * scale overflows 64 bits once both pass about 3 GB, which a
// large picture's bytes do, so the product is never formed.
#include <cstdint>

// done of total, as a part of scale rounded down: within [0, scale] for any
// arguments. done is taken within [0, total]; a total or scale of 0 or less
// gives 0.
int64_t ScaleProgress(int64_t done, int64_t total, int64_t scale);
