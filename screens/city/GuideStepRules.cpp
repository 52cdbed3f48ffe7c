/*
 * Turns a single guide step into plain answers for the overlay. kindOf is the gate: touchBoxOf
 * asks it whether the step has a box and under which member, and touchReachesGame asks touchBoxOf
 * in turn, so a new step kind with a box has to be known to both. The report and the skip progress
 * stand apart from that chain.
 */
#include "screens/city/GuideStepRules.h"

#include <cmath>

namespace guide_steps {

namespace {

// A "touch" step's box size from which the frame and the hand stay hidden (a box as wide as a
// screen region).
constexpr double kHiddenFrameBoxSize = 10.0;

}  // namespace

StepKind kindOf(const RecordView& step)
{
    const std::string type = step["type"].asText();
    if (type == "pop") {
        return StepKind::Message;
    }
    if (type == "touch") {
        return StepKind::Touch;
    }
    if (type == "drag") {
        return StepKind::Drag;
    }
    if (type == "dialog") {
        return StepKind::Conversation;
    }
    return StepKind::Nothing;
}

bool speaks(const RecordView& step, bool voiceAllowed)
{
    return step["is_sound"].asInt() == 1 && voiceAllowed;
}

bool touchFrameShown(double boxSize)
{
    // The bound is exclusive: a box size of 9.9 shows the frame, 10 hides it.
    return boxSize < kHiddenFrameBoxSize;
}

std::optional<tide::TDRect> touchBoxOf(const RecordView& step, const tide::TDSize& frame, float scaleX, float scaleY)
{
    const StepKind kind = kindOf(step);
    if (kind != StepKind::Touch && kind != StepKind::Drag) {
        return std::nullopt;
    }
    const RecordView area = step[kind == StepKind::Touch ? "touch" : "drag"];
    // Single precision, truncated toward zero, as the box has always been measured.
    const float boxSize = static_cast<float>(area["box_size"].asDouble());
    // The cast drops the fraction: a size of 0.5 on a frame 101 wide at scale 1 gives 50.5, hence
    // a width of 50.
    const int width = static_cast<int>(boxSize * (frame.width * scaleX));
    const int height = static_cast<int>(boxSize * (frame.height * scaleY));
    // Works from the width already cut to an integer. With box_x 100 and width 51 the edge is
    // 74.5, cut to 74; with box_x 10 it is -15.5, cut to -15 and not -16.
    const int x = static_cast<int>(std::trunc(area["box_x"].asInt() - width * 0.5));
    const int y = static_cast<int>(std::trunc(area["box_y"].asInt() - height * 0.5));
    return tide::TDRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                        static_cast<float>(height));
}

bool touchReachesGame(int progress, int stepCount, const RecordView& nextStep, const tide::TDSize& frame, float scaleX,
                      float scaleY, const tide::TDPoint& point)
{
    // Once progress equals stepCount the last step is done, so the step passed in is not looked
    // at.
    if (progress >= stepCount) {
        return false;
    }
    const std::optional<tide::TDRect> box = touchBoxOf(nextStep, frame, scaleX, scaleY);
    return box.has_value() && box->containsPoint(point);
}

std::optional<JsonCore::Array> reportOf(const std::string& guideName, const RecordView& step)
{
    if (guideName.empty() || step.isNull()) {
        return std::nullopt;
    }
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(guideName));
    params.pushBack(JsonCore::Value(step["per_step"].asInt()));
    return params;
}

int progressForSkip(int skipStep)
{
    return skipStep - 1;
}

}  // namespace guide_steps
