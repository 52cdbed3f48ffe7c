#include "app/TapScript.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <typeinfo>
#include <utility>

#include "app/Screenshot.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDNode.h"
#include "engine/core/TDScene.h"
#include "engine/platform/TDEGLView.h"
#include "engine/platform/TDGLSurface.h"
#include "engine/platform/TDLog.h"
#include "engine/render/TDTransitionScene.h"
#include "shell/kit/GameLayer.h"

namespace {

constexpr unsigned int kDefaultWaitFrames = 900;  // 30 s at the game's frame rate
constexpr unsigned int kMostFrames = 1000000;
constexpr float kMostPoint = 16384.0f;

bool readCount(const std::string& word, unsigned int& count)
{
    if (word.empty() || word[0] < '0' || word[0] > '9') {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(word.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value == 0 || value > kMostFrames) {
        return false;
    }
    count = static_cast<unsigned int>(value);
    return true;
}

bool readPoint(const std::string& word, float& point)
{
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(word.c_str(), &end);
    if (word.empty() || errno != 0 || *end != '\0' || !std::isfinite(value) || value < 0.0f || value > kMostPoint) {
        return false;
    }
    point = value;
    return true;
}

bool isClassName(const std::string& word)
{
    if (word.empty()) {
        return false;
    }
    for (char c : word) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!letter && c != '_' && c != ':') {
            return false;
        }
    }
    return true;
}

// A shown node of the class under node (itself included).
bool showsNodeOfClass(tide::TDNode* node, const std::string& className)
{
    if (node == nullptr || !node->isVisible()) {
        return false;
    }
    if (screen_detail::typeName(typeid(*node)) == className) {
        return true;
    }
    if (tide::TDArray* children = node->getChildren()) {
        for (tide::TDObject* child : *children) {
            if (showsNodeOfClass(static_cast<tide::TDNode*>(child), className)) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

bool parseTapScript(const std::string& text, std::vector<TapScriptStep>& steps, std::string& error)
{
    steps.clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        const std::string::size_type comment = line.find('#');
        if (comment != std::string::npos) {
            line.erase(comment);
        }
        std::istringstream words(line);
        std::string command;
        if (!(words >> command)) {
            continue;
        }
        std::vector<std::string> args;
        for (std::string word; words >> word;) {
            args.push_back(word);
        }
        TapScriptStep step;
        step.line = number;
        std::string mistake;
        if (command == "wait") {
            step.kind = TapScriptStep::Kind::Wait;
            step.frames = kDefaultWaitFrames;
            if (args.empty() || args.size() > 2 || !isClassName(args[0])) {
                mistake = "wait wants a class name and at most a frame count";
            } else if (args.size() == 2 && !readCount(args[1], step.frames)) {
                mistake = "wait's frame count is a number from 1 to 1000000";
            } else {
                step.text = args[0];
            }
        } else if (command == "frames") {
            step.kind = TapScriptStep::Kind::Frames;
            if (args.size() != 1 || !readCount(args[0], step.frames)) {
                mistake = "frames wants one number from 1 to 1000000";
            }
        } else if (command == "tap") {
            step.kind = TapScriptStep::Kind::Tap;
            if (args.size() != 2 || !readPoint(args[0], step.x) || !readPoint(args[1], step.y)) {
                mistake = "tap wants two coordinates from 0 to 16384";
            }
        } else if (command == "shot") {
            step.kind = TapScriptStep::Kind::Shot;
            if (args.size() != 1) {
                mistake = "shot wants one file name without blanks";
            } else {
                step.text = args[0];
            }
        } else {
            mistake = "unknown command \"" + command + "\"";
        }
        if (!mistake.empty()) {
            error = "line " + std::to_string(number) + ": " + mistake;
            steps.clear();
            return false;
        }
        steps.push_back(std::move(step));
    }
    return true;
}

TapScriptRunner::TapScriptRunner(std::vector<TapScriptStep> steps) : m_steps(std::move(steps)) {}

bool TapScriptRunner::fail(const TapScriptStep& step, const std::string& why)
{
    tide::logMessage("tap script: line %d: %s", step.line, why.c_str());
    m_failed = true;
    return false;
}

bool TapScriptRunner::afterFrame()
{
    tide::TDDirector* director = tide::TDDirector::peekSharedDirector();
    tide::TDEGLView* view = tide::TDEGLView::sharedOpenGLView();
    if (m_failed || m_next >= m_steps.size() || director == nullptr || view == nullptr) {
        return false;
    }
    const TapScriptStep& step = m_steps[m_next];
    switch (step.kind) {
        case TapScriptStep::Kind::Tap: {
            int id = 1;
            float xs[] = {step.x};
            float ys[] = {step.y};
            view->handleTouchesBegin(1, &id, xs, ys);
            view->handleTouchesEnd(1, &id, xs, ys);
            break;
        }
        case TapScriptStep::Kind::Frames:
            if (++m_framesOnStep < step.frames) {
                return true;
            }
            break;
        case TapScriptStep::Kind::Wait: {
            tide::TDScene* scene = director->getRunningScene();
            // A scene on its way in is not shown yet.
            const bool settled = scene != nullptr && dynamic_cast<tide::TDTransitionScene*>(scene) == nullptr;
            if (settled && showsNodeOfClass(scene, step.text)) {
                break;
            }
            if (++m_framesOnStep > step.frames) {
                return fail(step, "no " + step.text + " shown after " + std::to_string(step.frames) + " frames");
            }
            return true;
        }
        case TapScriptStep::Kind::Shot:
            if (!m_shotArmed) {
                // Captured while the next frame is presented.
                m_shotArmed = true;
                m_shotWritten = false;
                const std::string path = step.text;
                view->setPresentHook([this, path]() {
                    tide::TDEGLView* current = tide::TDEGLView::sharedOpenGLView();
                    tide::TDGLSurface* surface = current != nullptr ? current->getSurface() : nullptr;
                    m_shotWritten =
                        surface != nullptr && writeScreenshot(path, surface->getWidth(), surface->getHeight());
                });
                return true;
            }
            m_shotArmed = false;
            if (!m_shotWritten) {
                return fail(step, "the picture " + step.text + " was not written");
            }
            tide::logMessage("tap script: picture written to %s", step.text.c_str());
            break;
    }
    // The next command starts on the frame after this one.
    ++m_next;
    m_framesOnStep = 0;
    return true;
}

TapScriptRunner::~TapScriptRunner()
{
    tide::TDEGLView* view = tide::TDEGLView::sharedOpenGLView();
    if (m_shotArmed && view != nullptr) {
        view->setPresentHook(nullptr);
    }
}
