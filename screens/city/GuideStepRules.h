#pragma once

#include <optional>
#include <string>

#include "engine/core/TDGeometry.h"
#include "json/JsonValue.h"
#include "shell/kit/RecordView.h"

// What the guide's overlay decides about a step of the guide table without a node: what the
// step shows, whether it speaks, the box through which touches reach the game below, and what
// its report sends. Reads only its arguments. Main thread.
namespace guide_steps {

// What a step shows, by its "type".
enum class StepKind {
    Message,       // "pop": a message box with a Next button
    Touch,         // "touch": a highlighted box with a tapping hand and a hint
    Drag,          // "drag": a source and a target box with a moving hand
    Conversation,  // "dialog": a story conversation
    Nothing,       // anything else (or no step): the overlay shows no panel
};
StepKind kindOf(const RecordView& step);

// The step plays its voice: it has one ("is_sound" 1) and the guided action allowed it.
bool speaks(const RecordView& step, bool voiceAllowed);

// A "touch" step's highlight frame and tapping hand show only for a box smaller than a screen
// region.
bool touchFrameShown(double boxSize);

// The box of a "touch" or "drag" step in which touches reach the game: "box_size" times the
// highlight frame's scaled size, centred on ("box_x", "box_y"), measured in single precision
// and truncated toward zero. None for another kind.
std::optional<tide::TDRect> touchBoxOf(const RecordView& step, const tide::TDSize& frame, float scaleX, float scaleY);

// Whether a touch at the point reaches the game below the overlay: the guide has a step left
// (progress below stepCount) and the next step is a "touch" or "drag" step whose box holds it.
bool touchReachesGame(int progress, int stepCount, const RecordView& nextStep, const tide::TDSize& frame, float scaleX,
                      float scaleY, const tide::TDPoint& point);

// What "rguide.step" sends for the step of the named guide: the name and the step's
// "per_step". None for no guide or no step: nothing is reported.
std::optional<JsonCore::Array> reportOf(const std::string& guideName, const RecordView& step);

// The progress a skip stands at: the step before the guide's skip step ("max_step").
int progressForSkip(int skipStep);

}  // namespace guide_steps
