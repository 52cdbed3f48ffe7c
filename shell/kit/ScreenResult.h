#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/core/TDObject.h"
#include "engine/core/TDWeakRef.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/GameLayer.h"

// The one road from an opened screen back to its opener. The opener says, when it opens the
// screen, which of its handlers takes the screen's result; the screen hands the result over with
// handResult, wherever the kit placed it (on its opener, on the scene's interface, after a
// frame closed) and whoever its parent is:
//
//     class EvolutionAnimationLayer : public GameLayer<EvolutionAnimationLayer>,
//                                     public HandsResult<EvolutionEnsured> { ... };
//     openForResult<EvolutionAnimationLayer>(this, args, resultTo(this, &EvolutionLayer::onEnsured));
//     handResult(EvolutionEnsured{});      // in the screen: EvolutionLayer::onEnsured runs
//
// A screen of another library is opened by name: openNamedForResult(name, parent, args, road),
// its Result declared where both libraries see it (shell/common/ScreenResults.h).
// The result reaches the opener only while it lives and stays on the scene: an opener that has
// closed (or was destroyed) hears nothing, and handing a result to it is not an error. Main
// thread only.

namespace screen_result_detail {
// Whether a result may go to the opener: it lives and, when it is a node, is on the scene.
bool openerReachable(tide::TDObject* opener);
// One log line: the screen of that name hands no result of the type the opener waits for.
void logNoSuchResult(const std::string& screen, const std::type_info& result);
}  // namespace screen_result_detail

// Where a screen's result goes: a handler of its opener, held without keeping the opener alive.
// A plain value: a screen may hand it on to what outlives it (a dialog's answer after the screen
// closed). Empty by default (the result goes nowhere).
template <typename Result>
class ResultRoad {
public:
    ResultRoad() = default;
    // The handler of opener (a TDObject: a screen, a node) takes the result.
    template <typename Opener>
    ResultRoad(Opener* opener, void (Opener::*handler)(const Result&)) : m_opener(static_cast<tide::TDObject*>(opener))
    {
        static_assert(std::is_base_of_v<tide::TDObject, Opener>, "a result goes to a TDObject (a screen or a node)");
        if (opener != nullptr && handler != nullptr) {
            m_call = [handler](tide::TDObject* target, const Result& result) {
                (static_cast<Opener*>(target)->*handler)(result);
            };
        }
    }

    // Whether a result handed now reaches the opener: one was set, it lives and, a node, is
    // still on the scene.
    bool reachesOpener() const { return m_call && screen_result_detail::openerReachable(m_opener.get()); }

    // Calls the opener's handler with the result; false (nothing called) when it does not reach
    // it. The opener is held through the call, so a handler that closes it is safe.
    bool deliver(const Result& result) const
    {
        if (!reachesOpener()) {
            return false;
        }
        tide::TDObject* opener = m_opener.get();
        opener->retain();
        m_call(opener, result);
        opener->release();
        return true;
    }

private:
    tide::TDWeakRef m_opener;
    std::function<void(tide::TDObject*, const Result&)> m_call;
};

// The road to (opener->*handler), its result type read from the handler.
template <typename Opener, typename Result>
ResultRoad<Result> resultTo(Opener* opener, void (Opener::*handler)(const Result&))
{
    return ResultRoad<Result>(opener, handler);
}

// What a screen that hands a result back derives from, beside its GameLayer: Result is the
// type its opener's handler takes.
template <typename ResultType>
class HandsResult {
public:
    using Result = ResultType;
    virtual ~HandsResult() = default;

    // Set by openForResult and openNamedForResult before the screen is placed.
    void setResultRoad(ResultRoad<Result> road) { m_road = std::move(road); }
    // The road itself, for an answer that comes after the screen closed.
    const ResultRoad<Result>& resultRoad() const { return m_road; }

protected:
    // Hands the result to the opener: false when it was opened for none or the opener has gone.
    // The screen stays alive to the end of the frame, so it may go on after an opener's handler
    // that closed it (and the screen with it).
    bool handResult(const Result& result)
    {
        if (auto* self = dynamic_cast<tide::TDObject*>(this)) {
            self->retain();
            self->autorelease();
        }
        return m_road.deliver(result);
    }

private:
    ResultRoad<Result> m_road;
};

namespace screen_result_detail {

template <typename Screen>
Screen* placeForResult(Screen* screen, tide::TDNode* parent, const OpenOptions& options,
                       ResultRoad<typename Screen::Result> road)
{
    if (screen == nullptr) {
        return nullptr;
    }
    screen->setResultRoad(std::move(road));
    return placeScreen(screen, parent, options) ? screen : nullptr;
}

}  // namespace screen_result_detail

// Opens a screen of this library as openScreen does, its result going down the road (typed: the
// screen's Result is the handler's). The screen, or null when it did not open.
template <typename Screen>
Screen* openForResult(tide::TDNode* parent, const typename Screen::Args& args, ResultRoad<typename Screen::Result> road,
                      const OpenOptions& options = OpenOptions())
{
    tide::TDNode* owner = screen_detail::openerOf(parent, options);
    if (owner == nullptr) {
        return nullptr;
    }
    return screen_result_detail::placeForResult(loadScreen<Screen>(owner, argsToJson(args)), parent, options,
                                                std::move(road));
}

// The same for a screen without Args.
template <typename Screen>
Screen* openForResult(tide::TDNode* parent, ResultRoad<typename Screen::Result> road,
                      const OpenOptions& options = OpenOptions())
{
    tide::TDNode* owner = screen_detail::openerOf(parent, options);
    if (owner == nullptr) {
        return nullptr;
    }
    return screen_result_detail::placeForResult(loadScreen<Screen>(owner), parent, options, std::move(road));
}

// Opens a screen of another library by name as openNamed does, its result going down the road.
// A screen that hands no result of that type opens all the same, after a log line, and its
// opener hears nothing. The screen, or null when it did not open.
template <typename Result>
tide::TDNode* openNamedForResult(const std::string& name, tide::TDNode* parent, const ScreenArgs& args,
                                 ResultRoad<Result> road, const OpenOptions& options = OpenOptions())
{
    tide::TDNode* owner = screen_detail::openerOf(parent, options);
    if (owner == nullptr) {
        return nullptr;
    }
    tide::TDNode* screen = loadNamed(name, owner, args);
    if (screen == nullptr) {
        return nullptr;
    }
    if (auto* hands = dynamic_cast<HandsResult<Result>*>(screen)) {
        hands->setResultRoad(std::move(road));
    } else {
        screen_result_detail::logNoSuchResult(name, typeid(Result));
    }
    return placeScreen(screen, parent, options) ? screen : nullptr;
}
