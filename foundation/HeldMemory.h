#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// What the program's own pieces hold in memory, where they have no accounting of their own (the
// design tables, the reply declarations): the in-use bytes of the allocators, read before and
// after the piece is built, the difference kept under the piece's name. Main thread only.
namespace HeldMemory {

// The holders measured so: the design tables (the text map at start, each loading stage, a
// purge) and the reply declarations.
constexpr char kDesignTables[] = "design tables";
constexpr char kReplyDeclarations[] = "reply declarations";

// Bytes handed out and not given back: the general allocator's (every arena, and the large
// blocks it maps apart) and the calling thread's JSON pool's (cut from its slabs, less the
// freed blocks waiting to be taken again).
long long bytesInUse();

// Runs build and adds what it left in use to what `holder` was counted before.
void measure(const std::string& holder, const std::function<void()>& build);

// Each holder measured so far, in the order first met, with its bytes.
const std::vector<std::pair<std::string, long long>>& measured();

}  // namespace HeldMemory
