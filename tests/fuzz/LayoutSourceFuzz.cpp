// The layout writer's reading of a source with its fragments: the input is the source, then
// any number of fragments, each after a line "---NAME". Whatever the input, reading ends with a
// document or an error, and a document stays within the writer's bounds and encodes.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "tests/fuzz/FuzzSupport.h"
#include "tools/content/LayoutEncoder.h"
#include "tools/content/LayoutSource.h"

namespace {

size_t nodeCount(const tdbi::Node& node)
{
    size_t count = 1;
    for (const tdbi::Node& child : node.children) {
        count += nodeCount(child);
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tide::fuzz::quietLog();
    if (size > (1u << 18)) {
        return 0;
    }
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string marker = "\n---";
    size_t end = input.find(marker);
    const std::string source = input.substr(0, end);
    std::map<std::string, std::string> fragments;
    while (end != std::string::npos) {
        const size_t nameStart = end + marker.size();
        const size_t nameEnd = input.find('\n', nameStart);
        end = input.find(marker, nameStart);
        const std::string name = input.substr(nameStart, std::min(nameEnd, end) - nameStart);
        fragments[name] = nameEnd < end ? input.substr(nameEnd + 1, end - nameEnd - 1) : std::string();
    }
    const tdbi::FragmentLookup lookup = [&fragments](const std::string& name) -> std::optional<std::string> {
        auto found = fragments.find(name);
        return found != fragments.end() ? std::optional<std::string>(found->second) : std::nullopt;
    };
    const tdbi::SourceResult parsed = tdbi::parseSource(source, lookup);
    if (parsed.ok()) {
        if (nodeCount(parsed.document.root) > tdbi::kMaxSourceNodes) {
            abort();
        }
        tdbi::encode(parsed.document);
    }
    return 0;
}
