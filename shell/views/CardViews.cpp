/*
 * Fills loaded card layouts, big and small, by finding their nodes through fixed tag paths, so a
 * change of tags in a layout must be matched here. Each fill function takes the fixed traits from
 * the card's table row and the changing numbers from a player's entry, from data handed in, or
 * from defaults. The helpers then write pictures, frames, stars, texts and marks one part at a
 * time. At the end both layouts are registered with the screen catalogue, together with functions
 * that open them with sample values.
 */
#include "shell/views/CardViews.h"

#include <algorithm>

#include "base/TDLog.h"
#include "data/CardTables.h"
#include "data/TroopTables.h"
#include "engine/core/TDNode.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/views/CostCell.h"
#include "state/player/RecordReading.h"
#include "state/scene/PlayerLoadData.h"

using record_reading::intOf;
using record_reading::isPresent;
using record_reading::stringOf;
using tide::TDNode;

namespace {

constexpr char kBig[] = "big card view";
constexpr char kSmall[] = "small card view";
// Quality frames are tagged 1 to 6 and stars 1 to 5; the loops below run over these tags, so both
// counts must match the layout.
constexpr int kQualityFrames = 6;
constexpr int kStars = 5;

const JsonCore::Object& playerCards()
{
    return PlayerLoadData::sharedPlayerLoadData()->record.cards;
}

std::string troopName(const char* view, const std::string& troopKey)
{
    const TroopRow* troop = TroopTable.find(troopKey);
    if (troop == nullptr) {
        tide::logMessage("%s: no troop row for key '%s'", view, troopKey.c_str());
        // The empty text stands in for the name, so the caller writes a blank line instead of a
        // raw key.
        return "";
    }
    return lookUpText(troop->name);
}

std::string levelText(int level)
{
    return "Lv." + std::to_string(level);
}

void showPortrait(TDNode* root, const CardRow& row)
{
    showPictureOn(requiredNodeAtPath(kBig, root, {0, 10}), resolveResourcePath(row.pic_big, "char/"),
                  resolveResourcePath("nothing_big_card.jpg", "char/"));
}

// Frames above the quality hidden (when asked), the quality's own shown; out-of-range
// qualities touch only the frames that exist.
void showBigQualityFrame(TDNode* root, int quality, bool hideHigher)
{
    TDNode* frames = requiredNodeAtPath(kBig, root, {0, 11});
    if (frames == nullptr) {
        return;
    }
    if (hideHigher) {
        // Quality 4 hides frames 5 and 6 and leaves 1 to 3 as they are. The lower bound of 1 makes
        // a quality of 0 or less hide all six, while one of 6 or more hides none.
        for (int tag = std::max(quality + 1, 1); tag <= kQualityFrames; ++tag) {
            setNodeVisible(frames->getChildByTag(tag), false);
        }
    }
    if (quality >= 1 && quality <= kQualityFrames) {
        setNodeVisible(frames->getChildByTag(quality), true);
    }
}

void showStars(TDNode* root, int rank)
{
    TDNode* stars = requiredNodeAtPath(kBig, root, {0, 15});
    if (stars == nullptr) {
        return;
    }
    for (int tag = 1; tag <= kStars; ++tag) {
        // Rank 3 shows stars 1 to 3 and hides 4 and 5. A rank above 5 shows all five, and 0 or
        // less shows none.
        setNodeVisible(stars->getChildByTag(tag), tag <= rank);
    }
}

// The numbers of a big card gathered from either source before they are shown. Both fill functions
// initialise it with a braced list, so the order of the fields matters: swapping two of the ints
// would still compile but show them in each other's place.
struct BigCardValues {
    int level = 0;
    int might = 0;
    int leadership = 0;
    int wisdom = 0;
    std::string troopKey;
};

void showAttributes(TDNode* root, const BigCardValues& values)
{
    setNodeText(requiredNodeAtPath(kBig, root, {0, 12, 0}), std::to_string(values.might));
    setNodeText(requiredNodeAtPath(kBig, root, {0, 12, 1}), std::to_string(values.leadership));
    setNodeText(requiredNodeAtPath(kBig, root, {0, 12, 2}), std::to_string(values.wisdom));
}

void showName(TDNode* root, const CardRow& row)
{
    const std::string name = lookUpText(row.name);
    setNodeText(requiredNodeAtPath(kBig, root, {0, 12, 3}), name);
    setNodeText(requiredNodeAtPath(kBig, root, {0, 12, 4}), name);
}

// A player's card: its status mark, the main card's mark in place of mark 2, or the lock.
void showBigMarks(TDNode* root, int cardId, const JsonCore::Value& card)
{
    TDNode* holder = nodeAtPath(root, {0, 12, 8});
    if (holder == nullptr) {
        return;
    }
    // Without a player's card there is no status or lock to tell, so the whole holder goes.
    if (cardId < 1) {
        holder->setVisible(false);
        return;
    }
    const int status = intOf(card, "status");
    // Status comes before the lock: a locked card with status 4 shows mark 4. Status 3 is left out
    // because the mark tagged 3 serves the lock below.
    if (status == 1 || status == 2 || status == 4 || status == 5) {
        holder->setVisible(true);
        TDNode* mark = holder->getChildByTag(status);
        if (mark == nullptr) {
            tide::logMessage("%s: no mark for status %d", kBig, status);
        }
        setNodeVisible(mark, true);
        // Mark 2 was switched on just above, so it has to be taken off again before 99 takes its
        // place. A main card in another status keeps that status's mark.
        if (status == 2 && PlayerLoadData::sharedPlayerLoadData()->record.mainCardId == cardId) {
            setNodeVisible(mark, false);
            setNodeVisible(holder->getChildByTag(99), true);
        }
    } else if (intOf(card, "lock") == 1) {
        holder->setVisible(true);
        setNodeVisible(holder->getChildByTag(3), true);
    } else {
        holder->setVisible(false);
    }
}

}  // namespace

void fillBigCardView(TDNode* node, int cardId, std::string& cardKey)
{
    if (node == nullptr) {
        tide::logMessage("%s: no node to fill", kBig);
        return;
    }
    JsonCore::Value card;
    if (cardId > 0) {
        // The key is passed by reference and read by the row lookup below, so this call has to
        // come first. With an id of 0 or less the caller's key picks the row unchanged.
        card = playerEntryOf(kBig, playerCards(), "card", cardId, cardKey);
    }
    const CardRow& row = cardRowOrEmpty(kBig, cardKey);
    // Starting values from the table, which stand when there is no player's card: the view then
    // shows the maximum level with the basic attributes. The default troop counts only for rows of
    // type 1.
    BigCardValues values{row.max_level, row.might_basic, row.leadership_basic, row.wisdom_basic,
                         row.type == 1 ? row.troop_default : std::string()};
    if (cardId > 0) {
        values.might = intOf(card, "might");
        values.leadership = intOf(card, "leadership");
        values.wisdom = intOf(card, "wisdom");
        values.level = intOf(card, "level");
        // Tests that the field is there, not that it has text. An entry without "tp" keeps the
        // row's default troop, while an empty "tp" clears it and hides the troop label.
        if (record_reading::hasKey(card, "tp")) {
            values.troopKey = stringOf(card, "tp");
        }
    }
    showPortrait(node, row);
    showBigQualityFrame(node, row.quality, true);
    setBigCardLevel(node, values.level);
    showName(node, row);
    showStars(node, row.rank);
    TDNode* troopLabel = requiredNodeAtPath(kBig, node, {0, 12, 7});
    if (values.troopKey.empty()) {
        setNodeVisible(troopLabel, false);
    } else {
        setNodeText(troopLabel, troopName(kBig, values.troopKey));
    }
    showAttributes(node, values);
    showBigMarks(node, cardId, card);
}

void fillBigCardViewWithData(TDNode* node, const std::string& cardKey, const JsonCore::Value& card)
{
    if (node == nullptr) {
        tide::logMessage("%s: no node to fill", kBig);
        return;
    }
    const CardRow& row = cardRowOrEmpty(kBig, cardKey);
    // The numbers come from the given card alone, and the table row adds just the portrait, name,
    // quality and stars. No player entry is read, so this also works for a card the player does
    // not have, and no marks are set.
    BigCardValues values{intOf(card, "level"), intOf(card, "might"), intOf(card, "leadership"), intOf(card, "wisdom"),
                         stringOf(card, "tp")};
    showPortrait(node, row);
    // Frames above the quality are left as they are here, unlike in fillBigCardView.
    showBigQualityFrame(node, row.quality, false);
    setBigCardLevel(node, values.level);
    // An evolution's card without a troop shows an empty troop line rather than a lookup of "".
    setNodeText(requiredNodeAtPath(kBig, node, {0, 12, 7}),
                values.troopKey.empty() ? std::string() : troopName(kBig, values.troopKey));
    showName(node, row);
    showStars(node, row.rank);
    showAttributes(node, values);
}

void setBigCardLevel(TDNode* node, int level)
{
    const std::string text = levelText(level);
    // The level is written to two nodes, as the name is in showName; both need the same text.
    setNodeText(nodeAtPath(node, {0, 12, 5}), text);
    setNodeText(nodeAtPath(node, {0, 12, 6}), text);
}

void fillSmallCardView(TDNode* node, int cardId, std::string& cardKey)
{
    if (node == nullptr) {
        tide::logMessage("%s: no node to fill", kSmall);
        return;
    }
    JsonCore::Value card;
    // These defaults hold for an id of 0 or less: the cell shows level 1 and, with status and lock
    // at 0, no mark.
    int level = 1;
    int status = 0;
    int lock = 0;
    if (cardId > 0) {
        // Looks up the entry and passes the key by reference, so it has to run before the row
        // lookup that uses the key.
        card = playerEntryOf(kSmall, playerCards(), "card", cardId, cardKey);
        level = intOf(card, "level");
        status = intOf(card, "status");
        lock = intOf(card, "lock");
    }
    const CardRow& row = cardRowOrEmpty(kSmall, cardKey);

    showPictureOn(requiredNodeAtPath(kSmall, node, {0, 0, 0}), resolveResourcePath(row.pic_small, "char/"),
                  resolveResourcePath("nothing_small_card.jpg", "char/"));
    showQualityFrame(requiredNodeAtPath(kSmall, node, {0, 0}), row.quality);

    TDNode* numbers = requiredNodeAtPath(kSmall, node, {0, 1});
    // The three rank nodes are shown or hidden together, and the text of node 2 is written only
    // for a rank of 1 or more, so a card without a rank never shows a 0.
    const bool ranked = row.rank >= 1;
    for (int tag : {7, 2, 8}) {
        setNodeVisible(nodeAtPath(numbers, {tag}), ranked);
    }
    if (ranked) {
        setNodeText(nodeAtPath(numbers, {2}), std::to_string(row.rank));
    }
    setNodeText(nodeAtPath(numbers, {1}), std::to_string(level));

    TDNode* marks = requiredNodeAtPath(kSmall, node, {0, 1, 3});
    if (marks == nullptr) {
        return;
    }
    // Everything is hidden first because the branches below only switch on what applies; a cell
    // filled a second time would otherwise keep the mark of its former card.
    for (int tag : {1, 2, 3, 4, 5, 99, 100}) {
        setNodeVisible(marks->getChildByTag(tag), false);
    }
    // Status 3 counts as no status, since the mark tagged 3 is the lock's. Status 3 with lock 0
    // therefore shows nothing, and a card of status 2 shows mark 2 even when it is locked.
    if (status < 1 || status == 3) {
        if (lock == 1) {
            setNodeVisible(marks->getChildByTag(3), true);
        }
        return;
    }
    TDNode* mark = marks->getChildByTag(status);
    if (mark == nullptr) {
        tide::logMessage("%s: no mark for status %d", kSmall, status);
    }
    setNodeVisible(mark, true);
    // Runs after the status mark is shown, so that for the main card mark 2 goes off again and 99
    // comes on.
    if (intOf(card, "id") == PlayerLoadData::sharedPlayerLoadData()->record.mainCardId) {
        setNodeVisible(marks->getChildByTag(2), false);
        setNodeVisible(marks->getChildByTag(99), true);
    }
}

namespace {

// A card view as a screen shows it: loaded from its layout, filled and centred.
TDNode* openCardView(TDNode* parent, const char* layout, bool big)
{
    TDNode* root =
        loadTdbiNode(layout, parent, tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    if (root == nullptr) {
        return nullptr;
    }
    JsonCore::Value card;
    // Sample numbers for the big view. The small one is filled with id 0 instead, so it does not
    // read them and shows its default level 1.
    card["might"] = 120;
    card["leadership"] = 95;
    card["wisdom"] = 78;
    card["level"] = 12;
    if (big) {
        fillBigCardViewWithData(root, "", card);
    } else {
        std::string key;
        fillSmallCardView(root, 0, key);
    }
    root->setPosition(tide::TDPoint(480, 320));
    // The view joins the parent already filled and placed; a layout that fails to load returned
    // null earlier and adds nothing.
    parent->addChild(root);
    return root;
}

ScreenEntry cardViewEntry(const char* name, const char* layout, bool big)
{
    ScreenEntry entry;
    entry.name = name;
    entry.layout = layout;
    // Loads the bare tree for the given owner without filling it, while openFixture below also
    // fills and places it. Both lambdas keep the layout as a pointer, so its string must live as
    // long as the entry.
    entry.load = [layout](tide::TDObject* owner) {
        return loadTdbiNode(layout, owner, tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    };
    entry.openFixture = [layout, big](TDNode* parent) { return openCardView(parent, layout, big); };
    // A plain node tree: nothing tells a view from another node.
    entry.isInstance = [](TDNode*) { return false; };
    // The views bind nothing: their contract is the tag tree.
    entry.unboundNames = [](TDNode*) { return std::vector<std::string>{}; };
    return entry;
}

// The initialiser does the registering as a side effect, during the program's static
// initialisation, and the flag itself is not read. Because of the && the small view is added only
// if adding the big one succeeded.
const bool s_cardViewsRegistered [[maybe_unused]] =
    ScreenCatalogue::shared().add(cardViewEntry("BigCardView", kBigCardLayout, true)) &&
    ScreenCatalogue::shared().add(cardViewEntry("SmallCardView", kSmallCardLayout, false));

}  // namespace
