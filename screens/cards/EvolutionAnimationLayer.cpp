/*
 * Once the entry transition is over, fills three big cards and starts the effect. The two cards
 * from before the evolution are drawn from snapshots in the Args, because the player's record
 * already holds the evolved hero under the same id. The third is drawn from that record, with its
 * level passed in separately. Confirming hands a result to the opener, and the display closes
 * itself only when nobody takes it.
 */
#include "screens/cards/EvolutionAnimationLayer.h"

#include <sstream>

#include "base/TDLog.h"
#include "data/TroopTables.h"
#include "engine/render/TDSprite.h"
#include "foundation/GameUtils.h"
#include "foundation/GuideDoor.h"
#include "foundation/TextLookup.h"
#include "screens/cards/DevelopPages.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/views/CardViews.h"
#include "shell/views/CostCell.h"
#include "state/player/PlayerRecord.h"

using tide::TDNode;

namespace {

constexpr int kRankMarks = 5;

// What a number shows as: its digits; any other value its JSON text.
std::string jsonText(const JsonCore::Value* value)
{
    if (value == nullptr) {
        return "";
    }
    std::ostringstream text;
    value->writeToStream(text, false, false);
    return text.str();
}

}  // namespace

void EvolutionAnimationLayer::bindings(Bindings<EvolutionAnimationLayer>& b)
{
    b.touch(TouchPriority::kTakesTouches);
    b.member("OriginalCardNode", &EvolutionAnimationLayer::m_originalCard);
    b.member("MaterialCardNode", &EvolutionAnimationLayer::m_materialCard);
    b.member("EvolvedCardNode", &EvolutionAnimationLayer::m_evolvedCard);
    b.member("EnsureButton", &EvolutionAnimationLayer::m_ensureButton);
    b.control("EnsureBtn", &EvolutionAnimationLayer::onEnsure);
}

void EvolutionAnimationLayer::onEnterTransitionDidFinish()
{
    GameLayer<EvolutionAnimationLayer>::onEnterTransitionDidFinish();
    // The card's key alone decides: when it is empty, the material's key and snapshot are not
    // looked at either, and the level comes from the live record.
    if (args().cardKey.empty()) {
        tide::logMessage("%s: opened without the evolved card's snapshot; only the evolved card is shown", kView);
        showResultCard(RecordView(playerRecord().cards)[std::to_string(args().cardId)]["level"].asInt());
    } else {
        fillBigCardViewWithData(m_originalCard, args().cardKey, args().cardSnapshot);
        fillBigCardViewWithData(m_materialCard, args().materialKey, args().materialSnapshot);
        showResultCard(RecordView(args().cardSnapshot)["level"].asInt());
    }
    if (getAnimationManager() != nullptr) {
        runTimeline("fx");
    }
}

// The entry is found by id and the lookup fills key, so picture, quality, rank and name follow the
// row the card has now, while the level is the caller's. A missing view or entry ends only this
// method; the timeline still runs.
void EvolutionAnimationLayer::showResultCard(int keptLevel)
{
    TDNode* view = m_evolvedCard;
    if (view == nullptr) {
        tide::logMessage("%s: no big card for the evolved card", kView);
        return;
    }
    const int cardId = args().cardId;
    std::string key;
    const JsonCore::Value card = playerEntryOf(kView, playerRecord().cards, "card", cardId, key);
    if (card.isNull()) {
        // The card left the record: the view keeps its empty look.
        return;
    }
    const CardRow& row = cardRowOrEmpty(kView, key);
    showPictureOn(requiredNodeAtPath(kView, view, {10}), resolveResourcePath(row.pic_big, "char/"),
                  resolveResourcePath("nothing_big_card.jpg", "char/"));
    showQualityFrame(nodeAtPath(view, {11}), row.quality);
    // Each mark is set either way, so the layout's own visibility does not matter: rank 3 shows
    // children 1 to 3 and hides 4 and 5.
    for (int rank = 1; rank <= kRankMarks; ++rank) {
        setVisibleAtPath(view, {rank}, rank <= row.rank);
    }
    const std::string name = lookUpText(row.name);
    // Name and level each fill two labels, and both of a pair need the same text.
    setNodeText(requiredNodeAtPath(kView, view, {12, 3}), name);
    setNodeText(requiredNodeAtPath(kView, view, {12, 4}), name);
    const std::string level = "Lv." + std::to_string(keptLevel);
    setNodeText(requiredNodeAtPath(kView, view, {12, 5}), level);
    setNodeText(requiredNodeAtPath(kView, view, {12, 6}), level);

    const JsonCore::Object& fields = card.getObject();
    // An entry without the field hides the label; one whose value has no troop row keeps the label
    // but empties it.
    const auto troop = fields.find("tp");
    if (troop != fields.getEnd()) {
        const TroopRow* troopRow = TroopTable.find(RecordView(troop->second).asText());
        setNodeText(requiredNodeAtPath(kView, view, {12, 7}), troopRow != nullptr ? lookUpText(troopRow->name) : "");
    } else {
        setVisibleAtPath(view, {12, 7}, false);
    }
    setVisibleAtPath(view, {12, 10, 0}, false);
    setVisibleAtPath(view, {12, 10, 1}, false);
    // The tags follow the order of the list: might goes to {12, 0}, leadership to {12, 1}, wisdom
    // to {12, 2}. Reordering the names would put values on the wrong labels. An absent field
    // passes null to jsonText and so clears its label.
    int tag = 0;
    for (const char* field : {"might", "leadership", "wisdom"}) {
        const auto value = fields.find(field);
        setNodeText(requiredNodeAtPath(kView, view, {12, tag++}),
                    jsonText(value != fields.getEnd() ? &value->second : nullptr));
    }
}

void EvolutionAnimationLayer::onEnsure(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    // The guide goes first, since handing the result on can remove the page and this display with
    // it; after a successful hand-over nothing here touches the object.
    continueGuideIfArmed(develop_guides::kEvolution);
    // The page takes this display with it, and its fresh page starts without a card; without
    // one it closes alone.
    if (!handResult(EvolutionEnsured{})) {
        closeNow();
    }
}

REGISTER_SCREEN(EvolutionAnimationLayer, nullptr);
