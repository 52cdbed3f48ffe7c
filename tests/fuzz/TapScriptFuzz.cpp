// The tap script reader on arbitrary text: a script it accepts holds only well-formed steps.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/TapScript.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tide::fuzz::quietLog();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<TapScriptStep> steps;
    std::string error;
    if (!parseTapScript(text, steps, error)) {
        if (!steps.empty() || error.rfind("line ", 0) != 0) {
            std::abort();
        }
        return 0;
    }
    for (const TapScriptStep& step : steps) {
        const bool counted = step.kind != TapScriptStep::Kind::Frames && step.kind != TapScriptStep::Kind::Wait;
        if (step.line < 1 || (!counted && step.frames == 0) || !std::isfinite(step.x) || !std::isfinite(step.y) ||
            ((step.kind == TapScriptStep::Kind::Wait || step.kind == TapScriptStep::Kind::Shot) && step.text.empty())) {
            std::abort();
        }
    }
    return 0;
}
