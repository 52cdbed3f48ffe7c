/*
 * Turns a parsed rig into a sheet description, its PNG picture and an animation document. writeRig
 * settles the layout first and hands the same one to the painter and to rigSheetXml, so the
 * rectangles match the pixels. For the animation, AnimationBaker works out a pose for every part
 * at every frame, and layerKeysXml then folds runs of those poses back into tweened key frames.
 * Items, symbols and elements refer to pictures by their index in the rig, so that order must be
 * kept throughout. Problems travel back as text, empty on success.
 */
#include "tools/content/RigWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "engine/core/linux/TDAtomicWrite.h"
#include "engine/core/linux/TDPlatformPaths.h"
#include "engine/platform/linux/TDImageCodecs.h"

namespace art {

namespace {

constexpr float kDegrees = 3.14159265358979f / 180.0f;
// The longest tween written: a key at least this often keeps the writer's search short.
constexpr int kMaxTweenFrames = 32;

// What one part shows at one frame, in the figure's frame (y down, turns clockwise).
struct PartPose {
    // Set by posesAt after the parent's values are multiplied in, so a part also vanishes when its
    // parent fades out or shrinks to nothing. Mirrored parts, with a negative scale, still count
    // as shown.
    bool shown = false;
    int picture = 0;
    float x = 0, y = 0, turn = 0, scaleX = 1, scaleY = 1, alpha = 1;
    float red = 1, green = 1, blue = 1;
};

// A 2-D affine transform: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    // Composes two transforms: inner is applied first, then this one. With a parent at (10, 0)
    // turned 90 degrees (a 0, b 1, c -1, d 0) and a child placed at (5, 0), the result has tx 10
    // and ty 5, so the child hangs below the parent's pivot.
    Affine then(const Affine& inner) const
    {
        return {a * inner.a + c * inner.b, b * inner.a + d * inner.b,        a * inner.c + c * inner.d,
                b * inner.c + d * inner.d, a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }
};

float smooth(float t)
{
    return t * t * (3 - 2 * t);
}

// The keys of one channel of one part within an animation, by frame; of two keys on one frame
// the later line wins.
using ChannelKeys = std::vector<RigKey>;

// Needs the keys sorted by frame with at most one per frame, which the AnimationBaker constructor
// sees to. With rest 0 and a single key of 20 at frame 10, frame 5 gives 10 and frame 15 holds 20.
float channelAt(const ChannelKeys& keys, float rest, int frame)
{
    if (keys.empty()) {
        return rest;
    }
    // Before its first key a channel moves from its rest value at the animation's start.
    RigKey before{0, 0, keys.front().channel, rest, false};
    for (const RigKey& key : keys) {
        if (key.frame == frame) {
            return key.value;
        }
        if (key.frame > frame) {
            // Picture indices are switched, not blended: between a key of 2 and a key of 6 the
            // part keeps picture 2 until the second key's own frame.
            if (key.channel == RigChannel::kShow) {
                return before.value;
            }
            const float span = static_cast<float>(key.frame - before.frame);
            // Frames count from 0 and earlier keys have been passed, so before.frame <= frame <
            // key.frame and t stays below 1.
            float t = span > 0 ? static_cast<float>(frame - before.frame) / span : 1.0f;
            t = key.ease ? smooth(t) : t;
            return before.value + (key.value - before.value) * t;
        }
        before = key;
    }
    return keys.back().value;
}

// Answers what the parts look like at a frame of one animation. It copies the animation's keys but
// keeps only a reference to the rig, which must outlive it.
class AnimationBaker {
public:
    AnimationBaker(const Rig& rig, const RigAnimation& animation) : m_rig(rig), m_order(rig.partsParentsFirst())
    {
        for (const RigKey& key : animation.keys) {
            // A later key replaces an earlier one on the same frame. channelAt stops at the first
            // match and std::sort does not keep equal elements in order, so keeping both would
            // leave the winner undecided.
            ChannelKeys& keys = m_keys[{key.part, key.channel}];
            const auto same =
                std::find_if(keys.begin(), keys.end(), [&key](const RigKey& k) { return k.frame == key.frame; });
            if (same != keys.end()) {
                *same = key;
            } else {
                keys.push_back(key);
            }
        }
        for (auto& [channel, keys] : m_keys) {
            std::sort(keys.begin(), keys.end(), [](const RigKey& a, const RigKey& b) { return a.frame < b.frame; });
        }
    }

    // Every part's pose at the frame, parents first (a parent comes before its children).
    std::vector<PartPose> posesAt(int frame) const
    {
        std::vector<PartPose> poses(m_rig.parts.size());
        std::vector<Affine> frames(m_rig.parts.size());
        // Parents must come first: a child reads poses and frames at its parent's index, which
        // hold only defaults until the parent has been visited.
        for (int index : m_order) {
            const size_t i = static_cast<size_t>(index);
            const RigPart& part = m_rig.parts[i];
            const float turn = value(index, RigChannel::kTurn, frame);
            const float scaleX = value(index, RigChannel::kScaleX, frame);
            const float scaleY = value(index, RigChannel::kScaleY, frame);
            Affine local;
            // The local transform scales first, then turns, then moves. With y growing downwards a
            // positive turn is clockwise: at 90 degrees and scale 1 the x axis (a, b) becomes (0,
            // 1), pointing down.
            local.a = std::cos(turn * kDegrees) * scaleX;
            local.b = std::sin(turn * kDegrees) * scaleX;
            local.c = -std::sin(turn * kDegrees) * scaleY;
            local.d = std::cos(turn * kDegrees) * scaleY;
            local.tx = part.place.x + value(index, RigChannel::kX, frame);
            local.ty = part.place.y + value(index, RigChannel::kY, frame);

            PartPose pose;
            pose.picture = static_cast<int>(std::lround(value(index, RigChannel::kShow, frame)));
            pose.turn = turn;
            pose.scaleX = scaleX;
            pose.scaleY = scaleY;
            pose.alpha = value(index, RigChannel::kAlpha, frame);
            pose.red = value(index, RigChannel::kTintRed, frame);
            pose.green = value(index, RigChannel::kTintGreen, frame);
            pose.blue = value(index, RigChannel::kTintBlue, frame);
            frames[i] = local;
            if (part.parent >= 0) {
                // The place goes through the parent's full transform, while turns add and scales,
                // opacity and tints multiply: under a parent turned 30 degrees at opacity 0.5, a
                // child turned 15 at 0.5 ends at 45 degrees and 0.25. The picture is not
                // inherited, so a part hanging on a bare pivot is still drawn.
                const PartPose& parent = poses[static_cast<size_t>(part.parent)];
                frames[i] = frames[static_cast<size_t>(part.parent)].then(local);
                pose.turn += parent.turn;
                pose.scaleX *= parent.scaleX;
                pose.scaleY *= parent.scaleY;
                pose.alpha *= parent.alpha;
                pose.red *= parent.red;
                pose.green *= parent.green;
                pose.blue *= parent.blue;
            }
            pose.x = frames[i].tx;
            pose.y = frames[i].ty;
            // A part at no opacity, or scaled to nothing, is left out rather than drawn unseen.
            pose.shown = pose.picture >= 0 && pose.alpha > 0.002f && std::fabs(pose.scaleX) > 1e-4f &&
                         std::fabs(pose.scaleY) > 1e-4f;
            poses[i] = pose;
        }
        return poses;
    }

private:
    float value(int part, RigChannel channel, int frame) const
    {
        const float rest = m_rig.parts[static_cast<size_t>(part)].rest[static_cast<int>(channel)];
        const auto found = m_keys.find({part, channel});
        return found != m_keys.end() ? channelAt(found->second, rest, frame) : rest;
    }

    const Rig& m_rig;
    std::vector<int> m_order;
    std::map<std::pair<int, RigChannel>, ChannelKeys> m_keys;
};

// The engine's tween from a to b reproduces middle to within what the eye can tell.
bool tweenHolds(const PartPose& a, const PartPose& b, const PartPose& middle, float t)
{
    auto near = [t](float from, float to, float actual, float tolerance) {
        return std::fabs(from + (to - from) * t - actual) <= tolerance;
    };
    // Only middle's picture and visibility are tested, because layerKeysXml has already matched b
    // against a.
    return middle.shown && middle.picture == a.picture && near(a.x, b.x, middle.x, 0.25f) &&
           near(a.y, b.y, middle.y, 0.25f) && near(a.turn, b.turn, middle.turn, 0.5f) &&
           near(a.scaleX, b.scaleX, middle.scaleX, 0.005f) && near(a.scaleY, b.scaleY, middle.scaleY, 0.005f) &&
           near(a.alpha, b.alpha, middle.alpha, 0.01f) && near(a.red, b.red, middle.red, 0.01f) &&
           near(a.green, b.green, middle.green, 0.01f) && near(a.blue, b.blue, middle.blue, 0.01f);
}

std::string decimal(float value, int places)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", places, static_cast<double>(value));
    std::string out = text;
    if (out.find('.') != std::string::npos) {
        out.erase(out.find_last_not_of('0') + 1);
        if (out.back() == '.') {
            out.pop_back();
        }
    }
    return out == "-0" ? "0" : out;
}

std::string xmlName(const std::string& name)
{
    // Rig names are letters, digits, "_" and "-": nothing to escape.
    return "\"" + name + "\"";
}

std::string elementXml(const PartPose& pose, bool premultiplied)
{
    // Colours by percent only: the battle draws troop figures with premultiplied colours, so
    // their fading parts darken with their opacity as well.
    const float fade = premultiplied ? pose.alpha : 1.0f;
    const std::string turn = decimal(pose.turn, 2);
    // symbolIndex works because rigAnimationXml writes one symbol per picture in the rig's order.
    // The anchor stays at 0 since each item's offset already carries the pivot.
    return "        <Element symbolIndex=\"" + std::to_string(pose.picture) + "\" x=\"" + decimal(pose.x, 2) +
           "\" y=\"" + decimal(pose.y, 2) + "\" anchorX=\"0\" anchorY=\"0\" scaleX=\"" + decimal(pose.scaleX, 3) +
           "\" scaleY=\"" + decimal(pose.scaleY, 3) + "\" rotation=\"" + turn + "\" skewX=\"" + turn + "\" skewY=\"" +
           turn + "\" depth=\"0\" color_alpha_percent=\"" + decimal(pose.alpha, 3) +
           "\" color_alpha_amount=\"0\" color_red_percent=\"" + decimal(pose.red * fade, 3) +
           "\" color_red_amount=\"0\" color_green_percent=\"" + decimal(pose.green * fade, 3) +
           "\" color_green_amount=\"0\" color_blue_percent=\"" + decimal(pose.blue * fade, 3) +
           "\" color_blue_amount=\"0\"/>\n";
}

std::string keyFrameXml(int id, int duration, bool motion, const PartPose* pose, bool premultiplied)
{
    std::string xml = "      <KeyFrame id=\"" + std::to_string(id) + "\" duration=\"" + std::to_string(duration) +
                      "\" isMotion=\"" + (motion ? "true" : "false") + "\">\n";
    if (pose != nullptr) {
        xml += elementXml(*pose, premultiplied);
    }
    return xml + "      </KeyFrame>\n";
}

// The key frames of one part over one animation starting at timeline frame first. A tween key
// spans up to and including the next key's frame, where it shows that key's values, so its
// own frames are retraced and the next key's first frame is shown once.
std::string layerKeysXml(const std::vector<PartPose>& poses, int first, bool premultiplied)
{
    std::string xml;
    const int count = static_cast<int>(poses.size());
    // Each pass moves start forward by at least one frame, so the loop ends. A part moving evenly
    // from x 0 to 20 over frames 0 to 10 and back by frame 20 gets three keys: frame 0 with
    // duration 11, frame 10 with duration 11 and frame 20 with duration 1.
    int start = 0;
    while (start < count) {
        const PartPose& from = poses[static_cast<size_t>(start)];
        int end = start;
        if (!from.shown) {
            while (end + 1 < count && !poses[static_cast<size_t>(end + 1)].shown) {
                ++end;
            }
            xml += keyFrameXml(first + start, end - start + 1, false, nullptr, premultiplied);
            start = end + 1;
            continue;
        }
        // The longest run the tween from `from` retraces.
        for (int candidate = start + 1; candidate < count && candidate - start <= kMaxTweenFrames; ++candidate) {
            const PartPose& to = poses[static_cast<size_t>(candidate)];
            // One element names one picture, so a tween can neither cross a picture change nor run
            // into a hidden frame.
            if (!to.shown || to.picture != from.picture) {
                break;
            }
            // Each frame strictly between the two ends is held against the tween. The very next
            // frame has none in between, so two neighbours with the same picture are joined
            // whatever the jump between them.
            bool holds = true;
            for (int middle = start + 1; middle < candidate && holds; ++middle) {
                const float t = static_cast<float>(middle - start) / static_cast<float>(candidate - start);
                holds = tweenHolds(from, to, poses[static_cast<size_t>(middle)], t);
            }
            // The search stops at the first candidate that fails, so end is the last frame of an
            // unbroken run of good ones.
            if (!holds) {
                break;
            }
            end = candidate;
        }
        if (end > start) {
            // The run's last frame is the next key, the tween's target.
            xml += keyFrameXml(first + start, end - start + 1, true, &from, premultiplied);
            // Not end + 1: the target frame is visited again as the start of the next key, so it
            // gets a key of its own even when it is the last frame.
            start = end;
        } else {
            xml += keyFrameXml(first + start, 1, false, &from, premultiplied);
            start += 1;
        }
    }
    return xml;
}

}  // namespace

std::string rigSheetXml(const Rig& rig, const RigSheetLayout& layout)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- Written from content/anim/" + rig.name +
                      ".rig by the content maker. -->\n<img name=" + xmlName(rig.name + ".png") + " w=\"" +
                      std::to_string(layout.width) + "\" h=\"" + std::to_string(layout.height) +
                      "\">\n  <definitions>\n";
    for (size_t i = 0; i < rig.pictures.size() && i < layout.places.size(); ++i) {
        const RigPicture& picture = rig.pictures[i];
        xml += "    <spr name=" + xmlName(picture.name) + " x=\"" + std::to_string(layout.places[i].x) + "\" y=\"" +
               std::to_string(layout.places[i].y) + "\" w=\"" + std::to_string(picture.width) + "\" h=\"" +
               std::to_string(picture.height) + "\"/>\n";
    }
    return xml + "  </definitions>\n</img>\n";
}

std::string rigAnimationXml(const Rig& rig)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- Written from content/anim/" + rig.name +
                      ".rig by the content maker. -->\n<Hierarchies version=\"1.0\" frameRate=\"" +
                      std::to_string(rig.frameRate) + "\">\n  <items>\n";
    // An item's offset from its element's place: the element's anchor (0, 0) minus the offset
    // is where the picture's pivot lies, measured from its bottom-left corner upwards.
    for (const RigPicture& picture : rig.pictures) {
        // For a picture 40 high with its pivot at (10, 30) this writes left -10 and bottom 10: the
        // bottom-left corner lies 10 left of the pivot and 10 below it.
        xml += "    <Item name=" + xmlName(picture.name) + " left=\"" + decimal(-picture.pivot.x, 2) + "\" bottom=\"" +
               decimal(static_cast<float>(picture.height) - picture.pivot.y, 2) + "\" dyeingPartItemIndex=\"-1\"/>\n";
    }
    xml += "  </items>\n  <symbols>\n";
    // Symbol i points at item i, both in the order of rig.pictures; reordering either list would
    // make elements show other pictures.
    for (size_t i = 0; i < rig.pictures.size(); ++i) {
        xml +=
            "    <Symbol name=" + xmlName(rig.pictures[i].name) + " defaultItemIndex=\"" + std::to_string(i) + "\"/>\n";
    }
    xml += "  </symbols>\n  <anims>\n";
    int first = 0;
    for (const RigAnimation& animation : rig.animations) {
        xml += "    <Animation name=" + xmlName(animation.name) + " startFrameIndex=\"" + std::to_string(first) +
               "\" endFrameIndex=\"" + std::to_string(first + animation.frames - 1) + "\" loop=\"" +
               (animation.loop ? "true" : "false") + "\"/>\n";
        first += animation.frames;
    }
    xml += "  </anims>\n  <events>\n  </events>\n  <layers>\n";

    // Every part's poses, per animation, worked out once.
    std::vector<std::vector<std::vector<PartPose>>> byAnimation;  // [animation][part][frame]
    for (const RigAnimation& animation : rig.animations) {
        const AnimationBaker baker(rig, animation);
        std::vector<std::vector<PartPose>> parts(rig.parts.size());
        for (int frame = 0; frame < animation.frames; ++frame) {
            const std::vector<PartPose> poses = baker.posesAt(frame);
            for (size_t part = 0; part < poses.size(); ++part) {
                parts[part].push_back(poses[part]);
            }
        }
        byAnimation.push_back(std::move(parts));
    }
    // The engine draws its first layer on top: the rig's last part first. A part that never
    // shows (a pivot only) needs no layer.
    for (size_t layer = rig.parts.size(); layer-- > 0;) {
        // One layer covers the whole timeline, so a part shown in just one animation still needs
        // it, with empty keys through the others.
        bool shows = false;
        for (const auto& parts : byAnimation) {
            for (const PartPose& pose : parts[layer]) {
                shows = shows || pose.shown;
            }
        }
        if (!shows) {
            continue;
        }
        xml += "    <Layer name=" + xmlName(rig.parts[layer].name) + ">\n";
        // Adds up the lengths in the same order as the Animation entries above; if the two sums
        // differed, key frame ids would fall outside their animation's range. Each animation is
        // keyed by its own call, so no tween runs from one into the next.
        int start = 0;
        for (size_t a = 0; a < rig.animations.size(); ++a) {
            xml += layerKeysXml(byAnimation[a][layer], start, rig.premultiplied);
            start += rig.animations[a].frames;
        }
        xml += "    </Layer>\n";
    }
    return xml + "  </layers>\n</Hierarchies>\n";
}

namespace {

std::string writePng(const std::vector<uint8_t>& pixels, int width, int height, const std::string& path)
{
    std::string png;
    if (!tide::encodePNG(pixels.data(), width, height, false, false, &png)) {
        return "cannot encode the picture of " + path;
    }
    return tide::writeFileAtomically(path, png) ? "" : "cannot write " + path;
}

}  // namespace

std::string writeRigPicture(const Rig& rig, const std::string& picture, const std::string& path)
{
    const int index = rig.pictureNamed(picture);
    if (index < 0) {
        return rig.name + " has no picture \"" + picture + "\"";
    }
    const size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && !tide::makeDirectories(path.substr(0, slash))) {
        return "cannot make the folder of " + path;
    }
    const RigPicture& drawn = rig.pictures[static_cast<size_t>(index)];
    return writePng(paintRigPicture(drawn), drawn.width, drawn.height, path);
}

std::string writeRig(const Rig& rig, const std::string& folder)
{
    RigSheetLayout layout;
    std::string error;
    // A rig that cannot be laid out fails here, before any folder or file is touched.
    if (!layoutRigSheet(rig, layout, error)) {
        return error;
    }
    if (!tide::makeDirectories(folder)) {
        return "cannot make the folder " + folder;
    }
    if (std::string problem =
            writePng(paintRigSheet(rig, layout), layout.width, layout.height, folder + rig.name + ".png");
        !problem.empty()) {
        return problem;
    }
    // Both documents are built before either is written. A failed write ends the run at once, and
    // files written before it stay.
    const std::pair<std::string, std::string> files[] = {{rig.name + ".sprites", rigSheetXml(rig, layout)},
                                                         {rig.name + ".hanims", rigAnimationXml(rig)}};
    for (const auto& [name, bytes] : files) {
        if (!tide::writeFileAtomically(folder + name, bytes)) {
            return "cannot write " + folder + name;
        }
    }
    return "";
}

}  // namespace art
