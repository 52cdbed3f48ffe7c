#pragma once

#include <cstddef>

namespace tide {

// The five PNG row filters: None, Sub, Up, Average, Paeth.
constexpr int kPngFilterTypes = 5;

// Undoes a PNG row filter in place. row holds length bytes (the filter byte not included),
// previous the row above already unfiltered, or null for the first row (read as zeros);
// bytesPerPixel is 1 to 8. False, with the row untouched, for a filter type past Paeth.
bool unfilterPngRow(int filterType, unsigned char* row, const unsigned char* previous, size_t length,
                    int bytesPerPixel);

}  // namespace tide
