#include "tests/screens/LabelContrast.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "app/ScreenProbe.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDMatrix.h"
#include "engine/core/TDNodeRGBA.h"
#include "engine/platform/TDEGLView.h"
#include "engine/render/TDLabelBMFont.h"
#include "engine/render/TDLabelTTF.h"

namespace tide::test {

namespace {

// A glyph's pixel is one its ink covers at least this much; its soft edges are left out.
constexpr double kGlyphCoverage = 0.6;
// Fewer glyph pixels than this: the label hardly shows (covered, clipped), and is not read.
constexpr size_t kFewestGlyphPixels = 8;
// Where the probe's ink is this close to the ground in every channel, the pixel tells nothing.
constexpr int kLeastProbeReach = 48;

struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    const uint8_t* at(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
};

Frame readFrame()
{
    const TDSize size = TDDirector::sharedDirector()->getOpenGLView()->getFrameSize();
    Frame frame;
    frame.width = static_cast<int>(size.width);
    frame.height = static_cast<int>(size.height);
    frame.pixels.resize(static_cast<size_t>(frame.width) * frame.height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, frame.width, frame.height, GL_RGBA, GL_UNSIGNED_BYTE, frame.pixels.data());
    return frame;
}

double linear(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(int r, int g, int b)
{
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

// A label that shows, with what it looked like before it was measured.
struct ShownLabel {
    TDNode* node = nullptr;
    TDRGBAProtocol* colour = nullptr;
    std::string text;
    tdColor3B ownColour = {255, 255, 255};
    tdColor3B ink = {255, 255, 255};
    double opacity = 1;
    uint8_t ownOpacity = 255;
    // Its box in the frame's pixels, clipped to the frame.
    int left = 0, bottom = 0, right = 0, top = 0;
    tdColor3B probe = {0, 0, 0};
    // It has a size to draw in: a label whose text failed to render has none.
    bool sized = true;
    // A copy of another label's text a point or two off it, drawn first: that one's shadow,
    // which is no text of its own. Drawn first as its sibling, or as its parent.
    bool shadow = false;
    bool shadowHolds = false;
};

// Marks each label that shadows a later one of the same text a point or two away: a sibling,
// or its own child.
void markShadows(std::vector<ShownLabel>& labels)
{
    for (size_t i = 0; i < labels.size(); ++i) {
        for (size_t j = i + 1; j < labels.size(); ++j) {
            if (labels[j].text != labels[i].text) {
                continue;
            }
            const TDPoint b = labels[j].node->getPosition();
            const bool child = labels[j].node->getParent() == labels[i].node;
            const TDPoint a = child ? TDPoint(0, 0) : labels[i].node->getPosition();
            if ((child || labels[j].node->getParent() == labels[i].node->getParent()) && std::fabs(a.x - b.x) <= 3 &&
                std::fabs(a.y - b.y) <= 3) {
                labels[i].shadow = true;
                labels[i].shadowHolds = labels[i].shadowHolds || child;
            }
        }
    }
}

bool isLabel(TDNode* node)
{
    return dynamic_cast<TDLabelTTF*>(node) != nullptr || dynamic_cast<TDLabelBMFont*>(node) != nullptr;
}

bool hasInk(const std::string& text)
{
    return text.find_first_not_of(" \t\n") != std::string::npos;
}

void collectLabels(TDNode* node, const Frame& frame, std::vector<ShownLabel>& labels)
{
    if (node == nullptr || !node->isVisible()) {
        return;
    }
    std::string text;
    if (isLabel(node) && labelText(node, text) && hasInk(text) && isShown(node)) {
        auto* colour = dynamic_cast<TDRGBAProtocol*>(node);
        const TDSize size = node->getContentSize();
        TDEGLView* view = TDDirector::sharedDirector()->getOpenGLView();
        const TDRect port = view->getViewPortRect();
        float left = 1e9f, bottom = 1e9f, right = -1e9f, top = -1e9f;
        for (const TDPoint& corner :
             {TDPoint(0, 0), TDPoint(size.width, 0), TDPoint(0, size.height), TDPoint(size.width, size.height)}) {
            const TDPoint world = node->convertToWorldSpace(corner);
            const float x = port.origin.x + world.x * view->getScaleX();
            const float y = port.origin.y + world.y * view->getScaleY();
            left = std::min(left, x), right = std::max(right, x);
            bottom = std::min(bottom, y), top = std::max(top, y);
        }
        ShownLabel label;
        label.node = node;
        label.colour = colour;
        label.text = text;
        label.left = std::max(0, static_cast<int>(std::floor(left)));
        label.bottom = std::max(0, static_cast<int>(std::floor(bottom)));
        label.right = std::min(frame.width, static_cast<int>(std::ceil(right)));
        label.top = std::min(frame.height, static_cast<int>(std::ceil(top)));
        label.sized = size.width > 0 && size.height > 0;
        // One that has no size is kept wherever it stands: it draws nothing anywhere.
        if (colour != nullptr && colour->getDisplayedOpacity() > 0 &&
            ((label.left < label.right && label.bottom < label.top) || !label.sized)) {
            label.ownColour = colour->getColor();
            label.ink = colour->getDisplayedColor();
            label.opacity = colour->getDisplayedOpacity() / 255.0;
            label.ownOpacity = colour->getOpacity();
            labels.push_back(label);
        }
    }
    if (TDArray* children = node->getChildren()) {
        for (unsigned i = 0; i < children->count(); ++i) {
            collectLabels(static_cast<TDNode*>(children->objectAtIndex(i)), frame, labels);
        }
    }
}

// Whether the label draws a pixel of its own where it stands: drawn alone, in white, over a
// cleared frame, with nothing over it and no parent's clipping. Asked only of the labels whose
// glyphs did not show on the screen's picture, which leaves the frame cleared.
bool drawsAPixel(const ShownLabel& label)
{
    if (!label.sized || label.left >= label.right || label.bottom >= label.top) {
        return false;
    }
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT);
    label.colour->setColor(tdColor3B{255, 255, 255});
    matrixStackPush();
    label.node->transformAncestors();
    label.node->visit();
    matrixStackPop();
    label.colour->setColor(label.ownColour);
    const int width = label.right - label.left;
    const int height = label.top - label.bottom;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(label.left, label.bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    for (size_t i = 0; i < pixels.size(); i += 4) {
        if (pixels[i] != 0 || pixels[i + 1] != 0 || pixels[i + 2] != 0) {
            return true;
        }
    }
    return false;
}

int median(std::vector<int>& values)
{
    if (values.empty()) {
        return 0;
    }
    std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

}  // namespace

double contrastRatio(int r1, int g1, int b1, int r2, int g2, int b2)
{
    const double a = luminance(r1, g1, b1);
    const double b = luminance(r2, g2, b2);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

std::vector<LabelReading> readLabels(TDNode* screen, const std::function<void()>& redraw)
{
    std::vector<ShownLabel> labels;
    collectLabels(screen, readFrame(), labels);
    if (labels.empty()) {
        return {};
    }
    markShadows(labels);

    // What lies under the labels. Clear as well as hidden: a list shows the items in its view
    // again each frame.
    for (ShownLabel& label : labels) {
        label.node->setVisible(false);
        label.colour->setOpacity(0);
    }
    redraw();
    const Frame ground = readFrame();
    // A shadow is left out of the probe, unless its text lies in it.
    for (ShownLabel& label : labels) {
        label.node->setVisible(!label.shadow || label.shadowHolds);
        label.colour->setOpacity(label.ownOpacity);
    }

    // Each label inked black on a light ground, white on a dark one.
    for (ShownLabel& label : labels) {
        if (label.shadow) {
            continue;
        }
        std::vector<int> grounds;
        for (int y = label.bottom; y < label.top; ++y) {
            for (int x = label.left; x < label.right; ++x) {
                const uint8_t* g = ground.at(x, y);
                grounds.push_back(static_cast<int>(1000 * luminance(g[0], g[1], g[2])));
            }
        }
        const bool light = median(grounds) > 180;  // the luminance midway in contrast, of 1000
        label.colour->setColor(light ? tdColor3B{0, 0, 0} : tdColor3B{255, 255, 255});
        label.probe = label.colour->getDisplayedColor();
    }
    redraw();
    const Frame probed = readFrame();
    for (ShownLabel& label : labels) {
        label.colour->setColor(label.ownColour);
        label.node->setVisible(true);
    }

    std::vector<LabelReading> readings;
    for (const ShownLabel& label : labels) {
        if (label.shadow) {
            continue;
        }
        const int probe[3] = {label.probe.r, label.probe.g, label.probe.b};
        const int ink[3] = {label.ink.r, label.ink.g, label.ink.b};
        std::vector<double> ratios;
        std::vector<int> channels[3];
        for (int y = label.bottom; y < label.top; ++y) {
            for (int x = label.left; x < label.right; ++x) {
                const uint8_t* g = ground.at(x, y);
                const uint8_t* p = probed.at(x, y);
                // The channel where the probe stands farthest off the ground measures its cover.
                int channel = 0;
                for (int c = 1; c < 3; ++c) {
                    if (std::abs(probe[c] - g[c]) > std::abs(probe[channel] - g[channel])) {
                        channel = c;
                    }
                }
                const int reach = probe[channel] - g[channel];
                if (std::abs(reach) < kLeastProbeReach) {
                    continue;
                }
                const double cover = static_cast<double>(p[channel] - g[channel]) / reach;
                if (cover < kGlyphCoverage * label.opacity) {
                    continue;
                }
                int shown[3];
                for (int c = 0; c < 3; ++c) {
                    shown[c] = static_cast<int>(std::lround(label.opacity * ink[c] + (1 - label.opacity) * g[c]));
                    channels[c].push_back(g[c]);
                }
                ratios.push_back(contrastRatio(shown[0], shown[1], shown[2], g[0], g[1], g[2]));
            }
        }
        LabelReading reading;
        reading.text = label.text;
        if (ratios.size() < kFewestGlyphPixels) {
            if (!drawsAPixel(label)) {
                reading.blank = true;
                std::copy(ink, ink + 3, reading.ink);
                readings.push_back(reading);
            }
            continue;
        }
        for (int c = 0; c < 3; ++c) {
            reading.ink[c] = ink[c];
            reading.ground[c] = median(channels[c]);
        }
        std::nth_element(ratios.begin(), ratios.begin() + static_cast<long>(ratios.size() / 10), ratios.end());
        reading.contrast = ratios[ratios.size() / 10];
        readings.push_back(reading);
    }
    return readings;
}

std::vector<std::string> unreadableLabels(const std::string& screenName, const std::vector<LabelReading>& readings)
{
    std::vector<std::string> lines;
    for (const LabelReading& reading : readings) {
        if (reading.contrast >= kReadableContrast && !reading.blank) {
            continue;
        }
        std::string text = reading.text;
        std::replace(text.begin(), text.end(), '\n', ' ');
        if (text.size() > 40) {
            text = text.substr(0, 37) + "...";
        }
        char line[256];
        if (reading.blank) {
            std::snprintf(line, sizeof line, "%s: \"%s\" draws no pixel", screenName.c_str(), text.c_str());
        } else {
            std::snprintf(line, sizeof line, "%s: \"%s\" %d,%d,%d on %d,%d,%d: %.1f:1", screenName.c_str(),
                          text.c_str(), reading.ink[0], reading.ink[1], reading.ink[2], reading.ground[0],
                          reading.ground[1], reading.ground[2], reading.contrast);
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace tide::test
