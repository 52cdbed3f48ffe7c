// The content maker's scan of its sources: the first byte chooses the reader (a layout source,
// the table-columns list, a design table scanned by a fixed list of columns, or the list of
// files named in code), the rest is the text. Whatever the text, every path the scan wishes
// for must stay inside the resource root, since the maker writes there.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/fuzz/FuzzSupport.h"
#include "tools/content/ContentScan.h"

namespace {

template <typename Map>
void checkPaths(const Map& wishes)
{
    for (const auto& entry : wishes) {
        if (!art::isSafeContentPath(entry.first)) {
            abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tide::fuzz::quietLog();
    if (size < 1 || size > (1u << 18)) {
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    art::ContentWishes wishes;
    switch (data[0] % 4) {
        case 0:
            art::scanLayoutSource(text, "fuzz.json", wishes);
            break;
        case 1:
            art::readTableColumns(text, "fuzz columns", wishes.problems);
            break;
        case 2: {
            std::vector<std::string> problems;
            const std::vector<art::TableColumn> columns = art::readTableColumns(
                "card.xml pic picture char/\n*.xml sound sound res/sound/\nt*.xml s sheet a/\nx.xml f font f/\n"
                "t*.xml r rig r/\n",
                "columns", problems);
            art::scanTable(text, "card.xml", columns, wishes);
            art::scanTable(text, "troop.xml", columns, wishes);
            break;
        }
        default:
            art::readNamedList(text, "fuzz list", wishes);
            break;
    }
    checkPaths(wishes.pictures);
    checkPaths(wishes.sheets);
    checkPaths(wishes.fonts);
    checkPaths(wishes.sounds);
    checkPaths(wishes.rigs);
    checkPaths(wishes.rigPictures);
    return 0;
}
