// The tap script reader on arbitrary text: a script it accepts holds only well-formed steps.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/TapScript.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

using Kind = TapScriptStep::Kind;

// Checks one accepted step against what its kind promises; the first broken promise gives false.
bool wellFormed(const TapScriptStep& step)
{
    // Line numbers count from 1. The coordinates must be finite for every kind, even those that do
    // not use them.
    if (step.line < 1 || !std::isfinite(step.x) || !std::isfinite(step.y) || !std::isfinite(step.toX) ||
        !std::isfinite(step.toY)) {
        return false;
    }
    switch (step.kind) {
        case Kind::Wait:
        case Kind::ExpectCall:
        case Kind::ExpectText:
        case Kind::Shot:
        case Kind::Type:
            // ExpectText may have an empty text, because it also carries a node name, which is
            // checked further down.
            if (step.text.empty() && step.kind != Kind::ExpectText) {
                return false;
            }
            break;
        case Kind::Frames:
        case Kind::Drag:
            break;
        case Kind::Tap:
            return true;
        case Kind::Press:
            break;
    }
    // Kinds that carry a frame count must not have it at zero.
    const bool counted = step.kind == Kind::Frames || step.kind == Kind::Wait || step.kind == Kind::Drag ||
                         step.kind == Kind::ExpectText || step.kind == Kind::ExpectCall;
    if (counted && step.frames == 0) {
        return false;
    }
    if (step.kind == Kind::Press || step.kind == Kind::ExpectText) {
        // The name reads back as it was parsed.
        NodeName again;
        // Compared as text: the name is printed, parsed and printed again, and both prints must
        // match.
        return !step.node.name.empty() && parseNodeName(nodeNameText(step.node), again) &&
               nodeNameText(again) == nodeNameText(step.node);
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tide::fuzz::quietLog();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<TapScriptStep> steps;
    std::string error;
    if (!parseTapScript(text, steps, error)) {
        // A refused script must leave no steps behind, and its message must begin with "line ".
        if (!steps.empty() || error.rfind("line ", 0) != 0) {
            std::abort();
        }
        return 0;
    }
    for (const TapScriptStep& step : steps) {
        if (!wellFormed(step)) {
            // Aborting is how a broken promise reaches the fuzzer as a finding.
            std::abort();
        }
    }
    return 0;
}
