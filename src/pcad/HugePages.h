#pragma once

#include <cstddef>

namespace velmora::pcad {

// Asks the system to back the whole 2 MB blocks inside [data, data + bytes)
// with huge pages, where it offers them on request (Linux): a large buffer that
// is filled once then costs one page fault per 2 MB instead of one per 4 KB.
// Only a hint; does nothing elsewhere, for small buffers, or when refused.
void AdviseHugePages(const void* data, std::size_t bytes);

}  // namespace velmora::pcad
