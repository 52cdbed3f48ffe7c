#include "app/SoakDriver.h"

#include <algorithm>
#include <typeinfo>
#include <vector>

#include "app/ScreenProbe.h"
#include "base/TDLog.h"
#include "base/TDTime.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDScene.h"
#include "engine/platform/TDEGLView.h"
#include "shell/kit/AlertDialog.h"
#include "shell/kit/GameLayer.h"

namespace {

// The finger the walk touches with; the player's own (SDL) fingers are numbered from 0.
constexpr int kSoakFinger = 1;
// Of a hundred actions: presses of named buttons (most roads run through them), taps and drags
// anywhere (a list's rows, a map, what no table names), and waits (replies, timelines, timers).
constexpr unsigned int kPressShare = 55;
constexpr unsigned int kTapShare = 15;
constexpr unsigned int kDragShare = 10;
// A drag from a flick to a slow pull, and a wait of up to a second and a half.
constexpr unsigned int kMostDragFrames = 20;
constexpr unsigned int kMostWaitFrames = 45;
// A game that shows no button for five minutes of play is stuck (a battle, a loading screen
// with late replies and the server's retries last far less).
constexpr unsigned int kMostFramesWithoutButtons = 9000;
// After the last action: timelines and transitions end first, then a screen with buttons must
// show within a minute.
constexpr unsigned int kSettleFirstFrames = 90;
constexpr unsigned int kMostSettleFrames = 1800;
// While settling on a screen without a named button, a tap this often.
constexpr unsigned int kSettleTapFrames = 60;
// A run in one place is told past this share of the walk's actions (in percent).
constexpr unsigned int kMostStayShare = 20;
// A dialog is told apart by its text; this much of it names it.
constexpr std::size_t kDialogTextShown = 80;

std::string classOf(tide::TDNode* node)
{
    return node != nullptr ? screen_detail::typeName(typeid(*node)) : std::string("nothing");
}

// Seconds of the game's clock since then.
double gameSecondsSince(const struct timeval& then)
{
    struct timeval now;
    tide::getTimeOfDay(&now, nullptr);
    return static_cast<double>(now.tv_sec - then.tv_sec) + static_cast<double>(now.tv_usec - then.tv_usec) / 1e6;
}

long clockSecond()
{
    struct timeval now;
    tide::getTimeOfDay(&now, nullptr);
    return static_cast<long>(now.tv_sec);
}

// Where the walk is: the open dialog with its text, the topmost screen, or the scene when no
// screen shows.
std::string placeOf(tide::TDNode* screen)
{
    if (auto* dialog = dynamic_cast<AlertDialog*>(screen)) {
        std::string text = dialog->getMessageLabel() != nullptr ? dialog->getMessageLabel()->getString() : "";
        if (text.size() > kDialogTextShown) {
            text = text.substr(0, kDialogTextShown) + "...";
        }
        return "AlertDialog \"" + text + "\"";
    }
    if (screen != nullptr) {
        return classOf(screen);
    }
    return "no screen (the scene is a " + classOf(tide::TDDirector::peekSharedDirector()->getRunningScene()) + ")";
}

unsigned int totalFrames()
{
    tide::TDDirector* director = tide::TDDirector::peekSharedDirector();
    return director != nullptr ? director->getTotalFrames() : 0;
}

void touch(void (tide::TDEGLViewProtocol::*phase)(int, int[], float[], float[]), const tide::TDPoint& at)
{
    int id = kSoakFinger;
    float xs[] = {at.x};
    float ys[] = {at.y};
    (tide::TDEGLView::sharedOpenGLView()->*phase)(1, &id, xs, ys);
}

}  // namespace

SoakDriver::SoakDriver(std::uint32_t seed, unsigned int actions, bool skipDrawing)
    : m_random(seed), m_actions(actions), m_skipDrawing(skipDrawing)
{
    tide::getTimeOfDay(&m_start, nullptr);
    tide::logMessage("soak: seed %u, %u actions (the same seed replays the walk)", seed, actions);
    if (tide::TDDirector* director = tide::TDDirector::peekSharedDirector(); director != nullptr && m_skipDrawing) {
        director->setDrawingSkipped(true);
    }
}

SoakDriver::SoakDriver(bool skipDrawing) : m_actions(0), m_skipDrawing(skipDrawing)
{
    tide::getTimeOfDay(&m_start, nullptr);
    tide::logMessage("soak: the game must settle on a screen that answers");
    if (tide::TDDirector* director = tide::TDDirector::peekSharedDirector(); director != nullptr && m_skipDrawing) {
        director->setDrawingSkipped(true);
    }
}

SoakDriver::~SoakDriver()
{
    if (tide::TDDirector* director = tide::TDDirector::peekSharedDirector(); director != nullptr && m_skipDrawing) {
        director->setDrawingSkipped(false);
    }
}

unsigned int SoakDriver::below(unsigned int bound)
{
    return bound == 0 ? 0 : static_cast<unsigned int>(m_random() % bound);
}

tide::TDPoint SoakDriver::randomPoint()
{
    const tide::TDSize& view = tide::TDEGLView::sharedOpenGLView()->getFrameSize();
    const auto x = static_cast<float>(below(static_cast<unsigned int>(view.width)));
    return tide::TDPoint(x, static_cast<float>(below(static_cast<unsigned int>(view.height))));
}

bool SoakDriver::fail(const std::string& why)
{
    tide::logMessage("soak: failed after %u actions: %s", m_done, why.c_str());
    m_failed = true;
    m_phase = Phase::Done;
    return false;
}

bool SoakDriver::afterFrame()
{
    if (m_phase == Phase::Done || tide::TDDirector::peekSharedDirector() == nullptr ||
        tide::TDEGLView::sharedOpenGLView() == nullptr) {
        return false;
    }
    ++m_framesWalked;
    if (m_phase == Phase::Settling) {
        return settle();
    }
    if (m_frames > 0 && !stepAction()) {
        return true;
    }
    if (m_done == m_actions) {
        endStay();
        m_phase = Phase::Settling;
        return true;
    }
    startAction();
    return !m_failed;
}

void SoakDriver::notePlace()
{
    const std::string place = placeOf(topmostScreen());
    if (place == m_stayPlace) {
        ++m_stayActions;
        return;
    }
    endStay();
    m_stayPlace = place;
    m_stayFrom = m_done;
    m_stayActions = 1;
    m_stayClock = clockSecond();
}

void SoakDriver::endStay()
{
    const unsigned int most = std::max(kLeastStay, m_actions * kMostStayShare / 100);
    if (m_stayActions > most) {
        tide::logMessage("soak: stayed in %s for %u of %u actions (actions %u to %u, game clock %ld to %ld)",
                         m_stayPlace.c_str(), m_stayActions, m_actions, m_stayFrom, m_stayFrom + m_stayActions - 1,
                         m_stayClock, clockSecond());
    }
    m_stayActions = 0;
}

void SoakDriver::startAction()
{
    ++m_done;
    m_frame = 0;
    m_frames = 1;
    notePlace();
    const unsigned int roll = below(100);
    if (roll < kPressShare) {
        tide::TDNode* screen = topmostScreen();
        const std::vector<ShownButton> buttons = shownButtons(screen);
        if (!buttons.empty()) {
            m_lastFrameWithButtons = m_framesWalked;
            const ShownButton& button = buttons[below(static_cast<unsigned int>(buttons.size()))];
            tide::logMessage("soak: %u: press %s of %s", m_done, button.name.c_str(), classOf(screen).c_str());
            m_kind = Kind::Press;
            tapView(button.at);
            return;
        }
        if (m_framesWalked - m_lastFrameWithButtons > kMostFramesWithoutButtons) {
            fail("no button has shown for " + std::to_string(kMostFramesWithoutButtons) + " frames (the scene is a " +
                 classOf(tide::TDDirector::peekSharedDirector()->getRunningScene()) + ")");
            return;
        }
        // Nothing to press: a finger anywhere instead.
    }
    m_from = randomPoint();
    if (roll < kPressShare + kTapShare) {
        tide::logMessage("soak: %u: tap %.0f %.0f", m_done, m_from.x, m_from.y);
        m_kind = Kind::Tap;
        tapView(m_from);
    } else if (roll < kPressShare + kTapShare + kDragShare) {
        m_to = randomPoint();
        m_frames = 2 + below(kMostDragFrames - 1);
        tide::logMessage("soak: %u: drag %.0f %.0f to %.0f %.0f over %u frames", m_done, m_from.x, m_from.y, m_to.x,
                         m_to.y, m_frames);
        m_kind = Kind::Drag;
        touch(&tide::TDEGLViewProtocol::handleTouchesBegin, m_from);
    } else {
        m_frames = 1 + below(kMostWaitFrames);
        tide::logMessage("soak: %u: wait %u frames", m_done, m_frames);
        m_kind = Kind::Wait;
    }
}

bool SoakDriver::stepAction()
{
    ++m_frame;
    if (m_kind == Kind::Drag) {
        const float share = static_cast<float>(m_frame) / static_cast<float>(m_frames);
        const tide::TDPoint at(m_from.x + (m_to.x - m_from.x) * share, m_from.y + (m_to.y - m_from.y) * share);
        if (m_frame < m_frames) {
            touch(&tide::TDEGLViewProtocol::handleTouchesMove, at);
        } else {
            touch(&tide::TDEGLViewProtocol::handleTouchesEnd, at);
        }
    }
    return m_frame >= m_frames;
}

bool SoakDriver::settle()
{
    if (m_settlingFrames == 0 && m_skipDrawing) {
        // The last picture shows where the walk ended.
        tide::TDDirector::peekSharedDirector()->setDrawingSkipped(false);
    }
    if (++m_settlingFrames < kSettleFirstFrames) {
        return true;
    }
    tide::TDNode* screen = topmostScreen();
    const std::vector<ShownButton> buttons = shownButtons(screen);
    const std::vector<std::string> dead = unansweredControls(screen);
    if (!buttons.empty() && dead.empty()) {
        tide::logMessage("soak: done: %u actions in %u frames (%.0f s of game time); %s answers (buttons: %zu)", m_done,
                         totalFrames(), gameSecondsSince(m_start), classOf(screen).c_str(), buttons.size());
        m_phase = Phase::Done;
        return false;
    }
    if (m_settlingFrames < kMostSettleFrames) {
        if (buttons.empty() && m_settlingFrames % kSettleTapFrames == 0) {
            // A screen that waits for a choice among rows no table names (a sort menu, a list)
            // stays until touched: a player taps, and so does the walk.
            const tide::TDPoint at = randomPoint();
            tide::logMessage("soak: settling: tap %.0f %.0f", at.x, at.y);
            tapView(at);
        }
        return true;
    }
    std::string why = buttons.empty() ? "no button shows" : "buttons of " + classOf(screen) + " take no touch:";
    for (const std::string& line : dead) {
        why += " " + line + ";";
    }
    return fail("the game did not settle on a screen that answers: " + why + " (the scene is a " +
                classOf(tide::TDDirector::peekSharedDirector()->getRunningScene()) + ")");
}
