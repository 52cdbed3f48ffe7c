/*
 * Turns the text of a tap script into a list of steps and plays that list against the running
 * director and view. Each line loses its comment, its first word picks the command, and its
 * arguments are checked and stored in a step, so a mistake in writing shows before any frame is
 * played. The runner is then called once a frame and runs the step at m_next, which ends, asks for
 * another frame or fails the run. m_framesOnStep holds a step's progress between those calls and
 * returns to zero when the next step begins. Drawing and the view's present hook are borrowed from
 * the engine, so the runner has to be destroyed before anything else relies on them.
 */
#include "app/TapScript.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <typeinfo>
#include <utility>

#include "app/MemoryReport.h"
#include "app/Screenshot.h"
#include "base/TDLog.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDNode.h"
#include "engine/core/TDScene.h"
#include "engine/platform/TDEGLView.h"
#include "engine/platform/TDGLSurface.h"
#include "json/JsonValue.h"
#include "shell/kit/GameLayer.h"

namespace {

constexpr unsigned int kDefaultWaitFrames = 900;  // 30 s at the game's frame rate
// A label filled by a reply or a timeline: long enough for a reply from a busy machine.
constexpr unsigned int kTextWaitFrames = 300;
constexpr unsigned int kDefaultDragFrames = 10;
// The mistakes reported for frame counts spell this number out, so a change here has to reach
// those texts too.
constexpr unsigned int kMostFrames = 1000000;
// The tap and drag mistakes name this bound as 16384 in their texts.
constexpr float kMostPoint = 16384.0f;
// The script's own finger; the probes use another.
constexpr int kScriptFinger = 1;

// Leaves count untouched when the word is refused, so a default put there beforehand stays.
bool readCount(const std::string& word, unsigned int& count)
{
    // strtoul would skip leading blanks and take a sign: "+5" would pass as 5 without this test.
    if (word.empty() || word[0] < '0' || word[0] > '9') {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(word.c_str(), &end, 10);
    // errno catches a number too large for the type, *end catches trailing characters such as the
    // x of "12x", and 0 is refused because drag divides by the count.
    if (errno != 0 || *end != '\0' || value == 0 || value > kMostFrames) {
        return false;
    }
    count = static_cast<unsigned int>(value);
    return true;
}

// Takes fractions and whatever else strtof reads, so "1e3" is the point 1000. The result is
// written only when the whole word is in range.
bool readPoint(const std::string& word, float& point)
{
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(word.c_str(), &end);
    // strtof also reads "inf" and "nan". A NaN is neither below 0 nor above the bound, so the two
    // comparisons alone would let it through.
    if (word.empty() || errno != 0 || *end != '\0' || !std::isfinite(value) || value < 0.0f || value > kMostPoint) {
        return false;
    }
    point = value;
    return true;
}

// A word of letters, digits, underscores and the extra characters.
bool isWordOf(const std::string& word, const char* extra)
{
    if (word.empty()) {
        return false;
    }
    for (char c : word) {
        // Written out as ranges so that the answer does not hang on the locale, as isalnum's does.
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!letter && c != '_' && std::strchr(extra, c) == nullptr) {
            return false;
        }
    }
    return true;
}

// The colon lets a qualified name such as a::B through.
bool isClassName(const std::string& word)
{
    return isWordOf(word, ":");
}

// A request name as the server takes it: letters, digits, underscores and inner dots.
bool isRequestName(const std::string& word)
{
    // isWordOf has to come first: it refuses the empty word, on which front() and back() are
    // undefined.
    return isWordOf(word, ".") && word.front() != '.' && word.back() != '.';
}

std::string frameCountMistake(const std::string& command)
{
    return command + "'s frame count is a number from 1 to 1000000";
}

// "NAME [FRAMES]" of a waiting command: the name into step.text and the most frames; the
// mistake, or "".
std::string readWaitArguments(const std::string& command, const std::vector<std::string>& args,
                              bool (*isName)(const std::string&), const char* what, TapScriptStep& step)
{
    // Set before the arguments are looked at; readCount writes over it only when a valid second
    // word is there.
    step.frames = kDefaultWaitFrames;
    if (args.empty() || args.size() > 2 || !isName(args[0])) {
        return command + " wants " + what + " and at most a frame count";
    }
    if (args.size() == 2 && !readCount(args[1], step.frames)) {
        return frameCountMistake(command);
    }
    step.text = args[0];
    return std::string();
}

// The line without its comment: from a '#' that starts a word ("\#" is not one).
std::string withoutComment(const std::string& line)
{
    for (std::string::size_type i = 0; i < line.size(); ++i) {
        // Steps over the character after a backslash, so the '#' of "\#" is not looked at. The
        // escape itself stays in the line for unescapeText. In "tip a#b # note" the first '#'
        // follows a letter and is kept, and the cut falls at the second.
        if (line[i] == '\\') {
            ++i;
        } else if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
            return line.substr(0, i);
        }
    }
    return line;
}

// The text of an expect-text: "\n" a line break, "\#" and "\\" themselves; false for another
// escape.
bool unescapeText(const std::string& written, std::string& text)
{
    text.clear();
    for (std::string::size_type i = 0; i < written.size(); ++i) {
        if (written[i] != '\\') {
            text += written[i];
            continue;
        }
        // A backslash that ends the text gets '\0' here and so falls through to the refusal below.
        const char next = i + 1 < written.size() ? written[i + 1] : '\0';
        if (next == 'n') {
            text += '\n';
        } else if (next == '#' || next == '\\') {
            text += next;
        } else {
            return false;
        }
        // Skips the second character of the pair, so the second backslash of "\\" does not open an
        // escape of its own.
        ++i;
    }
    return true;
}

std::string trimmed(const std::string& text)
{
    // '\r' counts as a blank so that a script with CRLF line ends reads the same as one with LF.
    const std::string::size_type first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return std::string();
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// A shown node of the class under node (itself included).
bool showsNodeOfClass(tide::TDNode* node, const std::string& className)
{
    // A hidden node ends the search of its whole branch: a visible child of a hidden parent is not
    // on the screen. A null node, such as a director without a running scene, counts as showing
    // nothing.
    if (node == nullptr || !node->isVisible()) {
        return false;
    }
    // typeid gives the object's own class, so a wait for a base class is not met by a node of a
    // class derived from it.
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

// Reads one command's arguments into step; the mistake, or "" when they are right.
std::string readArguments(const std::string& command, const std::vector<std::string>& args, const std::string& rest,
                          TapScriptStep& step)
{
    using Kind = TapScriptStep::Kind;
    // Words are checked through args. The raw rest of the line is there for type and expect-text,
    // whose texts may hold runs of blanks that splitting would lose. Defaults are set before the
    // optional count is read.
    if (command == "wait") {
        step.kind = Kind::Wait;
        return readWaitArguments(command, args, isClassName, "a class name", step);
    } else if (command == "frames") {
        step.kind = Kind::Frames;
        if (args.size() != 1 || !readCount(args[0], step.frames)) {
            return "frames wants one number from 1 to 1000000";
        }
    } else if (command == "tap") {
        step.kind = Kind::Tap;
        if (args.size() != 2 || !readPoint(args[0], step.x) || !readPoint(args[1], step.y)) {
            return "tap wants two coordinates from 0 to 16384";
        }
    } else if (command == "drag") {
        step.kind = Kind::Drag;
        step.frames = kDefaultDragFrames;
        if (args.size() < 4 || args.size() > 5 || !readPoint(args[0], step.x) || !readPoint(args[1], step.y) ||
            !readPoint(args[2], step.toX) || !readPoint(args[3], step.toY)) {
            return "drag wants four coordinates from 0 to 16384 and at most a frame count";
        }
        if (args.size() == 5 && !readCount(args[4], step.frames)) {
            return frameCountMistake(command);
        }
    } else if (command == "press") {
        step.kind = Kind::Press;
        if (args.size() != 1 || !parseNodeName(args[0], step.node)) {
            return "press wants one name: NAME, Screen.NAME, NAME#TAG or Screen.NAME#TAG";
        }
    } else if (command == "type") {
        step.kind = Kind::Type;
        // Only the blanks around the text are dropped. Those within it are typed as written.
        if (args.empty() || !unescapeText(trimmed(rest), step.text)) {
            return "type wants a text (\\n ends the editing)";
        }
    } else if (command == "expect-text") {
        step.kind = Kind::ExpectText;
        step.frames = kTextWaitFrames;
        if (args.size() < 2 || !parseNodeName(args[0], step.node)) {
            return "expect-text wants a label's name and the text it shows";
        }
        // args[0] is the first word of rest, so the first match is the name itself, even when the
        // text repeats it. From " tip Closed  now " the part after "tip" is trimmed to "Closed
        // now", both inner blanks kept.
        const std::string written = trimmed(rest.substr(rest.find(args[0]) + args[0].size()));
        if (!unescapeText(written, step.text)) {
            return "expect-text's text knows only the escapes \\n, \\# and \\\\";
        }
    } else if (command == "expect-call") {
        step.kind = Kind::ExpectCall;
        return readWaitArguments(command, args, isRequestName, "a request name", step);
    } else if (command == "shot") {
        step.kind = Kind::Shot;
        if (args.size() != 1) {
            return "shot wants one file name without blanks";
        }
        step.text = args[0];
    } else if (command == "memory") {
        // Has no kind of its own: it is a one-frame Frames step with a flag, and runStep logs the
        // report before counting that frame.
        step.kind = Kind::Frames;
        step.frames = 1;
        step.reportsMemory = true;
        if (!args.empty()) {
            return "memory wants nothing after it";
        }
    } else {
        return "unknown command \"" + command + "\"";
    }
    return std::string();
}

}  // namespace

// On a mistake steps is emptied, so the caller is not left with half a script. A text with nothing
// but blanks and comments succeeds with no steps, and a runner given those ends on its first call.
bool parseTapScript(const std::string& text, std::vector<TapScriptStep>& steps, std::string& error)
{
    steps.clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Counted before blank and comment lines are skipped, so that the number is the one an
        // editor shows.
        ++number;
        line = withoutComment(line);
        std::istringstream words(line);
        std::string command;
        if (!(words >> command)) {
            continue;
        }
        std::string rest;
        // Takes what follows the command with its blanks unchanged; rest is empty when nothing
        // follows.
        std::getline(words, rest);
        std::istringstream restWords(rest);
        std::vector<std::string> args;
        for (std::string word; restWords >> word;) {
            args.push_back(word);
        }
        TapScriptStep step;
        step.line = number;
        const std::string mistake = readArguments(command, args, rest, step);
        if (!mistake.empty()) {
            error = "line " + std::to_string(number) + ": " + mistake;
            steps.clear();
            return false;
        }
        steps.push_back(std::move(step));
    }
    return true;
}

int firstCallExpectation(const std::vector<TapScriptStep>& steps)
{
    for (const TapScriptStep& step : steps) {
        if (step.kind == TapScriptStep::Kind::ExpectCall) {
            return step.line;
        }
    }
    // Line numbers start at 1, which leaves 0 free to mean none.
    return 0;
}

TapScriptRunner::TapScriptRunner(std::vector<TapScriptStep> steps, std::string callLogPath, bool drawShotsOnly)
    : m_steps(std::move(steps)), m_callLogPath(std::move(callLogPath)), m_drawShotsOnly(drawShotsOnly)
{
    // Settles the drawing of the very first frame, before afterFrame has been called once.
    chooseDrawing();
}

TapScriptRunner::~TapScriptRunner()
{
    // Drawing is handed back only if this runner took charge of it. The director is peeked at
    // because it may already be gone.
    if (m_drawShotsOnly) {
        if (tide::TDDirector* director = tide::TDDirector::peekSharedDirector()) {
            director->setDrawingSkipped(false);
        }
    }
    tide::TDEGLView* view = tide::TDEGLView::sharedOpenGLView();
    // The armed hook holds this runner's address; left on the view, it would write into a
    // destroyed object at the next present.
    if (m_shotArmed && view != nullptr) {
        view->setPresentHook(nullptr);
    }
}

// Returns false so that a step can end with "return fail(...)". runStep then reads as not done,
// and afterFrame tells a failure from mere waiting by m_failed.
bool TapScriptRunner::fail(const TapScriptStep& step, const std::string& why)
{
    tide::logMessage("tap script: line %d: %s", step.line, why.c_str());
    m_failed = true;
    return false;
}

bool TapScriptRunner::afterFrame()
{
    // A director or view that has gone ends the run without marking it failed; finished() then
    // still tells that steps were left.
    if (m_failed || m_next >= m_steps.size() || tide::TDDirector::peekSharedDirector() == nullptr ||
        tide::TDEGLView::sharedOpenGLView() == nullptr) {
        return false;
    }
    const TapScriptStep& step = m_steps[m_next];
    const bool acts = step.kind == TapScriptStep::Kind::Tap || step.kind == TapScriptStep::Kind::Drag ||
                      step.kind == TapScriptStep::Kind::Press || step.kind == TapScriptStep::Kind::Type;
    // With a pause of 40, the first 40 calls on the step only count and the action comes on the
    // 41st. The pause has its own counter, so a drag still starts at frame 0 and is held up once,
    // not before each of its moves.
    if (acts && m_pausedOnStep < m_pauseFrames) {
        ++m_pausedOnStep;
        return true;
    }
    if (!runStep(step)) {
        chooseDrawing();
        return !m_failed;
    }
    // The next command starts on the frame after this one.
    ++m_next;
    m_framesOnStep = 0;
    m_pausedOnStep = 0;
    chooseDrawing();
    // True after the last step as well, so one more frame passes before the call that finds no
    // step left and ends the run.
    return true;
}

void TapScriptRunner::chooseDrawing()
{
    tide::TDDirector* director = tide::TDDirector::peekSharedDirector();
    if (!m_drawShotsOnly || director == nullptr) {
        return;
    }
    // m_next stays on a shot while it arms its hook and while the picture is taken, so both of
    // those frames are drawn. After a failure no picture is coming and drawing stays off.
    const bool shotComing = !m_failed && m_next < m_steps.size() && m_steps[m_next].kind == TapScriptStep::Kind::Shot;
    director->setDrawingSkipped(!shotComing);
}

bool TapScriptRunner::runStep(const TapScriptStep& step)
{
    switch (step.kind) {
        case TapScriptStep::Kind::Tap:
            tapView(tide::TDPoint(step.x, step.y));
            return true;
        case TapScriptStep::Kind::Frames:
            if (step.reportsMemory && m_framesOnStep == 0) {
                logMemoryReport();
            }
            // Counts this frame first: "frames 30" ends on its 30th call, and "frames 1" on its
            // first.
            return ++m_framesOnStep >= step.frames;
        case TapScriptStep::Kind::Wait: {
            tide::TDScene* scene = tide::TDDirector::peekSharedDirector()->getRunningScene();
            // A scene on its way in, behind its fade or its own entrance, is not shown yet.
            const std::string covering = sceneChangeUnderWay();
            // Both must hold on the same frame: a node that is already in the scene does not count
            // while a scene change covers it.
            if (covering.empty() && showsNodeOfClass(scene, step.text)) {
                // Logged as the frame that shows it is presented: when a player first sees it.
                const unsigned int frames = m_framesOnStep + 1;
                tide::logMessage("tap script: %s shown (line %d, after %u frame%s)", step.text.c_str(), step.line,
                                 frames, frames == 1 ? "" : "s");
                return true;
            }
            // The count is passed rather than reached, so a limit of 900 gives 901 looks, the last
            // of which fails.
            if (++m_framesOnStep > step.frames) {
                // Naming the scene change that still runs tells a transition that hangs from a
                // node that never appeared.
                return fail(step, "no " + step.text + " shown after " + std::to_string(step.frames) + " frames" +
                                      (covering.empty() ? "" : " (" + covering + " still runs)"));
            }
            return false;
        }
        case TapScriptStep::Kind::Drag:
            return drag(step);
        case TapScriptStep::Kind::Press: {
            std::string error;
            // Looked up once, with no waiting: a button that is not there yet fails the run, so a
            // script waits for its screen first.
            tide::TDNode* node = findNamedNode(step.node, error);
            if (node == nullptr) {
                return fail(step, error);
            }
            if (!isShown(node)) {
                return fail(step, nodeNameText(step.node) + " is hidden");
            }
            // The lookup and the tap fall in the same call, so the node pointer is not kept past
            // this frame.
            tapView(viewCentreOf(node));
            return true;
        }
        case TapScriptStep::Kind::Type:
            typeText(step.text);
            return true;
        case TapScriptStep::Kind::ExpectText:
            return expectText(step);
        case TapScriptStep::Kind::ExpectCall:
            return expectCall(step);
        case TapScriptStep::Kind::Shot:
            return shot(step);
    }
    return true;
}

// Cuts the text at its line breaks and sends each break as an insertion of its own. "ab\n" gives
// "ab", then the break, then an empty piece that ends the loop.
void TapScriptRunner::typeText(const std::string& text)
{
    // Into the text field being edited, as the keyboard types: the Return key alone.
    tide::TDEGLView* view = tide::TDEGLView::sharedOpenGLView();
    std::size_t start = 0;
    while (start <= text.size()) {
        // find gives npos when no break is left; min turns that into the end of the text.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        view->insertText(text.c_str() + start, static_cast<int>(end - start));
        if (end == text.size()) {
            break;
        }
        view->insertText("\n", 1);
        start = end + 1;
    }
}

bool TapScriptRunner::drag(const TapScriptStep& step)
{
    tide::TDEGLView* view = tide::TDEGLView::sharedOpenGLView();
    int id = kScriptFinger;
    // Runs from 0 to 1 over the move. The division holds because the parser gives a drag either
    // its default count or one of at least 1.
    const float share = static_cast<float>(m_framesOnStep) / static_cast<float>(step.frames);
    float xs[] = {step.x + (step.toX - step.x) * share};
    float ys[] = {step.y + (step.toY - step.y) * share};
    if (m_framesOnStep == 0) {
        view->handleTouchesBegin(1, &id, xs, ys);
    } else {
        view->handleTouchesMove(1, &id, xs, ys);
    }
    // A move over 20 frames takes 21 calls: from x 100 to 500 the finger goes down at 100, is at
    // 300 on the 11th call, and on the 21st moves to 500 and is lifted there.
    if (m_framesOnStep++ < step.frames) {
        return false;
    }
    view->handleTouchesEnd(1, &id, xs, ys);
    return true;
}

bool TapScriptRunner::expectText(const TapScriptStep& step)
{
    std::string shown;
    std::string error;
    // A name not found is not yet a failure, unlike in a press: the screen or label may still come
    // within the frames allowed.
    const bool found = shownText(step.node, shown, error);
    if (found && shown == step.text) {
        return true;
    }
    if (++m_framesOnStep <= step.frames) {
        return false;
    }
    if (!found) {
        return fail(step, error);
    }
    return fail(step, nodeNameText(step.node) + " shows \"" + shown + "\", not \"" + step.text + "\"");
}

bool TapScriptRunner::expectCall(const TapScriptStep& step)
{
    readCallLog();
    // The search starts after the last match, and calls passed over on the way are spent. With a,
    // b, c logged, expecting b and then a needs a second a after the b.
    for (std::size_t i = m_callsMatched; i < m_calls.size(); ++i) {
        if (m_calls[i] == step.text) {
            m_callsMatched = i + 1;
            return true;
        }
    }
    if (++m_framesOnStep <= step.frames) {
        return false;
    }
    // Lists what did arrive, so the failure shows a call that came under another name or too
    // early.
    std::string since;
    for (std::size_t i = m_callsMatched; i < m_calls.size(); ++i) {
        since += (since.empty() ? "" : ", ") + m_calls[i];
    }
    return fail(step, "no call " + step.text + " in the call log after " + std::to_string(step.frames) +
                          " frames (logged since the last one found: " + (since.empty() ? "none" : since) + ")");
}

bool TapScriptRunner::shot(const TapScriptStep& step)
{
    tide::TDEGLView* view = tide::TDEGLView::sharedOpenGLView();
    // A shot takes two calls: this one arms the hook, the frame presented next runs it, and the
    // following call reads the outcome.
    if (!m_shotArmed) {
        // Captured while the next frame is presented.
        m_shotArmed = true;
        m_shotWritten = false;
        // A copy for the hook, which runs after this call has returned.
        const std::string path = step.text;
        view->setPresentHook([this, path]() {
            tide::TDEGLView* current = tide::TDEGLView::sharedOpenGLView();
            tide::TDGLSurface* surface = current != nullptr ? current->getSurface() : nullptr;
            m_shotWritten = surface != nullptr && writeScreenshot(path, surface->getWidth(), surface->getHeight());
            // Asked as the picture is taken, since by the next call the scene change may be over.
            m_shotCovering = sceneChangeUnderWay();
        });
        return false;
    }
    // Cleared before the result is judged, so that the next shot arms a hook of its own.
    m_shotArmed = false;
    if (!m_shotWritten) {
        return fail(step, "the picture " + step.text + " was not written");
    }
    // A picture taken while a scene comes in shows its curtain more than the scene: said so.
    if (!m_shotCovering.empty()) {
        tide::logMessage("tap script: picture written to %s during %s", step.text.c_str(), m_shotCovering.c_str());
    } else {
        tide::logMessage("tap script: picture written to %s", step.text.c_str());
    }
    return true;
}

void TapScriptRunner::readCallLog()
{
    std::ifstream log(m_callLogPath, std::ios::binary);
    // Opens the log anew and goes on from the byte where the last read stopped. A file that is not
    // there yet is no mistake: the expectation goes on looking until its frames run out.
    if (m_callLogPath.empty() || !log || !log.seekg(m_callLogRead)) {
        return;
    }
    std::string line;
    // A line still being written has no end yet: it is read again next time.
    while (std::getline(log, line) && !log.eof()) {
        // The 1 is the '\n' that getline removed, so a line of 12 characters moves the offset by
        // 13. Binary mode keeps these counts equal to bytes of the file.
        m_callLogRead += static_cast<std::streamoff>(line.size()) + 1;
        JsonCore::Value call;
        call.loadFromString(line);
        // Only an object is asked for a member; any other JSON, or a line that does not read as an
        // object, goes to the message below.
        const JsonCore::Value name = call.getType() == JsonCore::kObject ? call["name"] : JsonCore::Value();
        if (name.isString()) {
            m_calls.push_back(name.getString());
        } else {
            // The offset has already moved past this line, so it is reported once and not on each
            // frame.
            tide::logMessage("tap script: a call log line names no call: %s", line.c_str());
        }
    }
}
