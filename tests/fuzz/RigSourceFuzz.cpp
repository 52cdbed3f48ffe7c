// A rig source as the content maker reads it: whatever the input, reading ends with a rig or a
// message that names the source; a rig's sheet is laid out and painted, and the animation
// document written from it reads back through the engine's reader.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/render/TDHierarchiesSpriteAnimation.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/HierarchiesFuzzFile.h"
#include "tools/content/RigPainter.h"
#include "tools/content/RigSource.h"
#include "tools/content/RigWriter.h"

namespace {

// Painting costs each picture's pixels sixteen samples a shape, which under the sanitizers is
// about a second for a picture at the largest side and three shapes: pictures past a quarter of
// that are laid out and written but not painted. A shape paints alike at any size.
constexpr size_t kPaintedPixels = 1u << 18;
constexpr size_t kLongestSource = 1u << 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tide::fuzz::quietLog();
    // A rig is a page or two of text: a longer input is read only that far.
    const std::string text(reinterpret_cast<const char*>(data), std::min<size_t>(size, kLongestSource));
    const art::RigResult result = art::parseRig(text, "fuzz.rig", "fuzz");
    if (!result.ok()) {
        if (result.error.rfind("fuzz.rig", 0) != 0) {
            abort();
        }
        return 0;
    }
    const art::Rig& rig = result.rig;
    art::RigSheetLayout layout;
    std::string error;
    if (art::layoutRigSheet(rig, layout, error)) {
        size_t work = 0;
        for (const art::RigPicture& picture : rig.pictures) {
            work += static_cast<size_t>(picture.width) * picture.height * (picture.shapes.size() + 1);
        }
        if (work <= kPaintedPixels &&
            art::paintRigSheet(rig, layout).size() != static_cast<size_t>(layout.width) * layout.height * 4) {
            abort();
        }
        art::rigSheetXml(rig, layout);
    } else if (error.empty()) {
        abort();
    }
    const std::string document = art::rigAnimationXml(rig);
    tide::fuzz::FuzzInputFile file(reinterpret_cast<const uint8_t*>(document.data()), document.size(), ".hanims");
    if (file.path().empty()) {
        return 0;
    }
    const tide::extension::TDHierarchiesSpriteAnimation animation(file.path());
    if (animation.isMalformed() || animation.getSymbolCount() != rig.pictures.size()) {
        abort();
    }
    for (const art::RigAnimation& keyed : rig.animations) {
        tide::extension::TDHierarchiesSpriteAnimation::Animation read;
        if (!animation.getAnimation(keyed.name, read) ||
            read.endFrameIndex + 1 - read.startFrameIndex != static_cast<unsigned>(keyed.frames)) {
            abort();
        }
    }
    return 0;
}
