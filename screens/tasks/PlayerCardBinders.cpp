/*
 * Keeps a compass label and a summon slot in step with the player record as time passes. Each
 * attach checks its input, joins a new binder to the screen, fills in its fields and then starts
 * it; from there show does the drawing. The compass binder also calls back to the screen once its
 * time is due.
 */
#include "screens/tasks/PlayerCardBinders.h"

#include <utility>

#include "base/TDLog.h"
#include "data/SummonTables.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "screens/tasks/PlayerCardFacts.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "state/player/PlayerRecord.h"

namespace {

constexpr float kRefreshDelay = 1.5f;

// Under a summon slot's node.
constexpr int kFreeGroup = 3;
constexpr int kWaitingGroup = 4;

}  // namespace

// ---- CompassRefreshBinder ----

CompassRefreshBinder* CompassRefreshBinder::attach(tide::TDNode* screen, tide::TDNode* label, EndTimeSource endTime,
                                                   std::function<void()> onDue)
{
    constexpr char kWhat[] = "compass refresh";
    if (!canBind(kWhat, screen, endTime)) {
        return nullptr;
    }
    CompassRefreshBinder* binder = joinNew(new CompassRefreshBinder(), screen, kWhat);
    // The fields are filled in before start, so show finds its label and callback from the first
    // count on.
    binder->m_label = label;
    binder->m_onDue = std::move(onDue);
    binder->start(std::move(endTime));
    return binder;
}

void CompassRefreshBinder::show(int remaining, bool /*fromTick*/)
{
    if (remaining > 0) {
        setNodeText(m_label, formatCountdown(remaining));
        return;
    }
    setNodeText(m_label, "00:00:00");
    // While the time stays due, show comes here repeatedly; the flag keeps a single call pending.
    if (!m_armed) {
        m_armed = true;
        scheduleOnce(schedule_selector(CompassRefreshBinder::fire), kRefreshDelay);
    }
}

void CompassRefreshBinder::fire(float /*dt*/)
{
    // Cleared before the callback, so a time that is still due can arm the next refresh.
    m_armed = false;
    if (screen() != nullptr) {
        callScreen(m_onDue);
    }
}

// ---- SummonSlotBinder ----

SummonSlotBinder* SummonSlotBinder::attach(tide::TDNode* screen, tide::TDNode* slot, SummonRow* row)
{
    constexpr char kWhat[] = "summon slot";
    if (slot == nullptr || row == nullptr) {
        tide::logMessage("%s: %s; nothing is bound", kWhat, slot == nullptr ? "no slot node" : "no summon row");
        return nullptr;
    }
    const std::string key = row->key;
    // Captures the key by value and reads the record afresh on each call, so a changed "cd" is
    // followed without binding again.
    EndTimeSource endTime = [key] { return RecordView(playerRecord().freeSlotInfo)[key]["cd"].asInt(); };
    if (!canBind(kWhat, screen, endTime)) {
        return nullptr;
    }
    SummonSlotBinder* binder = joinNew(new SummonSlotBinder(), screen, kWhat);
    binder->m_slot = slot;
    binder->m_row = row;
    binder->start(std::move(endTime));
    return binder;
}

void SummonSlotBinder::show(int /*remaining*/, bool /*fromTick*/)
{
    // The remaining time alone does not decide, since the summons already used count too, so the
    // state is worked out anew.
    const player_card::SummonSlotState state =
        player_card::summonSlotState(*m_row, playerRecord().freeSlotInfo, getCurrentSeconds());
    if (state.shows == player_card::SlotShows::Unchanged) {
        return;
    }
    const bool free = state.shows == player_card::SlotShows::Free;
    setVisibleAtPath(m_slot, {kFreeGroup}, free);
    setVisibleAtPath(m_slot, {kWaitingGroup}, !free);
    if (free) {
        setNodeText(nodeAtPath(m_slot, {kFreeGroup, 0}), lookUpText("@info_2", {std::to_string(state.freeLeft)}));
    } else {
        setNodeText(nodeAtPath(m_slot, {kWaitingGroup, 0}), formatDayCountdown(state.remaining));
    }
}
