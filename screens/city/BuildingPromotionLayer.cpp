/*
 * Fills and runs the level-up result of one building, chosen by the key in its arguments. Loading
 * the layout copies the player record, picks the panel for the key and hands it to that building's
 * filler, which writes gains taken from the record or from the difference between two table
 * levels. The castle differs throughout: it has its own title picture, reports the account level,
 * may offer sharing and closes only by its button. Closing goes through close(), which plays "out"
 * and ends in onCloseFinished, where the other results post their key before the layer goes.
 */
#include "screens/city/BuildingPromotionLayer.h"

#include <algorithm>
#include <string>

#include "base/TDLog.h"
#include "data/BuildingTables.h"
#include "data/CardTables.h"
#include "data/ConfigTable.h"
#include "data/DockTables.h"
#include "data/JobTables.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDNotificationCenter.h"
#include "engine/core/TDString.h"
#include "engine/layouts/TDBAnimationManager.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/platform/device/DeviceModule.h"
#include "engine/render/TDRenderTexture.h"
#include "foundation/Door.h"
#include "foundation/GameSound.h"
#include "foundation/GameUtils.h"
#include "foundation/GuideDoor.h"
#include "foundation/TextLookup.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/views/CardViews.h"
#include "state/player/ProgressRecordEdits.h"

namespace {

// The number of cells each strip has in the layout, tagged from 1. Longer table lists are cut to
// these limits and logged.
constexpr int kCardCells = 3;
constexpr int kResearchCells = 4;

std::string level(int value)
{
    return std::to_string(value);
}

// "+" and the difference; a loss keeps its minus after the plus.
std::string gain(int value)
{
    return "+" + std::to_string(value);
}

// A row of a table by level; a missing row reads as null, so its values as 0.
RecordView rowAt(const JsonCore::Object& table, int lv)
{
    return RecordView(table)[level(lv)];
}

// The member pointer picks the column, so one lookup serves each tavern value. A missing row
// counts as 0: where level 0 has no row, the gain at level 1 is the whole value of level 1.
int tavernValue(int lv, int TavernLevelRow::*field)
{
    const TavernLevelRow* row = BuildingTavernTable.find(level(lv));
    return row != nullptr ? row->*field : 0;
}

int towerMana(int lv)
{
    const TowerLevelRow* row = BuildingTowerTable.find(level(lv));
    return row != nullptr ? row->max_mana : 0;
}

tide::extension::TDNodeLoaderLibrary* sharedLibrary()
{
    return tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary();
}

// The path is followed child by child from the root: {3, 3} is child 3 of the root's child 3.
void setLabelAt(tide::TDNode* root, std::initializer_list<int> path, const std::string& text)
{
    setNodeText(requiredNodeAtPath(BuildingPromotionLayer::kView, root, path), text);
}

// Opens the castle's result, the one that has to be closed with its button.
tide::TDNode* openPromotionFixture(tide::TDNode* parent)
{
    return openScreen<BuildingPromotionLayer>(parent, BuildingPromotionLayer::Args{"castle"});
}

}  // namespace

// Ties each building key to its layout name and its member, and serves both the binding and
// panelOf. A new building needs a row here, the array size raised in the class, a record in
// buildingRecordOf and a branch in onNodeLoaded.
const BuildingPromotionLayer::PanelMember BuildingPromotionLayer::kPanels[] = {
    {"castle", "CastlePanel", &BuildingPromotionLayer::m_castlePanel},
    {"tavern", "TavernPanel", &BuildingPromotionLayer::m_tavernPanel},
    {"dock", "DockPanel", &BuildingPromotionLayer::m_dockPanel},
    {"tower", "TowerPanel", &BuildingPromotionLayer::m_towerPanel},
    {"smithy", "SmithyPanel", &BuildingPromotionLayer::m_smithyPanel},
    {"lab", "LabPanel", &BuildingPromotionLayer::m_labPanel},
    {"market", "MarketPanel", &BuildingPromotionLayer::m_marketPanel},
};

void BuildingPromotionLayer::bindings(Bindings<BuildingPromotionLayer>& b)
{
    b.touch(TouchPriority::kGuide);
    b.member("TeamTitleSprite", &BuildingPromotionLayer::TeamTitleSprite);
    b.member("BuildingTitleSprite", &BuildingPromotionLayer::BuildingTitleSprite);
    b.member("CloseButton", &BuildingPromotionLayer::CloseButton);
    b.member("TitleNode", &BuildingPromotionLayer::m_title);
    b.member("ShareButton", &BuildingPromotionLayer::m_shareButton);
    b.member("TowerCardsCaption", &BuildingPromotionLayer::m_towerCardsCaption);
    b.member("TowerCardStrip", &BuildingPromotionLayer::m_towerCardStrip);
    b.member("LabResearchCaption", &BuildingPromotionLayer::m_labResearchCaption);
    b.member("LabResearchStrip", &BuildingPromotionLayer::m_labResearchStrip);
    for (const PanelMember& panel : kPanels) {
        b.member(panel.name, panel.field);
    }
    b.control("ShareBtn", &BuildingPromotionLayer::onShare);
    b.control("CloseBtn", &BuildingPromotionLayer::onClose);
    // The small cards' own button: under the result, so it never hears a tap.
    b.cellMenu("ViewHeroBtn", &BuildingPromotionLayer::onCardTapped);
}

void BuildingPromotionLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    // Shown once: no castle opener shows the same level-up again.
    progress_record::clearLevelGain();
    // A full copy, taken after the level gain is cleared. Most values shown come from it, though
    // fillTower goes back to the live record for mana.
    snapshot = playerRecord();

    const std::string key = args().buildingKey;
    if (!key.empty()) {
        setNodeVisible(BuildingTitleSprite.get(), true);
        setNodeVisible(TeamTitleSprite.get(), false);
        tide::TDNode* panel = panelOf(key);
        // The castle's level is the player's own level; the others keep theirs under "lv" in their
        // record. The dereference holds for unknown keys too, as buildingRecordOf falls back to
        // the castle's record instead of null.
        const int lv = key == "castle" ? snapshot.level : RecordView(*buildingRecordOf(key))["lv"].asInt();
        if (key == "castle") {
            setNodeVisible(BuildingTitleSprite.get(), false);
            setNodeVisible(TeamTitleSprite.get(), true);
            DeviceModule::sharedDeviceModule()->trackAccountLevel(snapshot.roleId, snapshot.level);
            fillTitle(key, lv);
            fillCastle(panel, lv);
        } else if (key == "tavern") {
            fillTitle(key, lv);
            fillTavern(panel, lv);
        } else if (key == "dock") {
            fillTitle(key, lv);
            fillDock(panel, lv);
        } else if (key == "tower") {
            fillTitle(key, lv);
            fillTower(panel, lv);
        } else if (key == "smithy") {
            fillTitle(key, lv);
            setNodeVisible(panel, true);
            // The smithy's figure is twice its level, not a gain: level 7 shows "14" without a
            // plus.
            setLabelAt(panel, {3, 3}, level(2 * lv));
        } else if (key == "lab") {
            fillTitle(key, lv);
            fillLab(panel, lv);
        } else if (key == "market") {
            fillTitle(key, lv);
            setNodeVisible(panel, true);
            const RecordView market(snapshot.market);
            // The market's record carries both the new bonus and the previous one, so no table is
            // needed: 35 after 30 shows "+5".
            setLabelAt(panel, {3, 3}, gain(market["rum_bonus"].asInt() - market["lasttime_rum_bonus"].asInt()));
        } else {
            tide::logMessage("%s: no building \"%s\"; the layout stays as it is", kView, key.c_str());
        }
    }
    // The result is an overlay, off the screen stack: its buttons ask for their rows, ahead of
    // the result that takes every touch.
    setNodeTouchPriority(CloseButton.get(), TouchPriority::kPromotionCloseButton);
    // Set for all keys, including an empty or unknown one: without the castle key the button is
    // hidden and a tap closes the result, so there is a way out either way.
    closesByButtonOnly = key == "castle";
    setNodeVisible(CloseButton.get(), closesByButtonOnly);
}

// The comparison is by text, and the result may be null, so callers pass it on only to helpers or
// fillers for keys listed in kPanels.
tide::TDNode* BuildingPromotionLayer::panelOf(const std::string& key) const
{
    for (const PanelMember& panel : kPanels) {
        if (key == panel.key) {
            return (this->*panel.field).get();
        }
    }
    return nullptr;
}

// The pointers lead into the snapshot member, so they stay good as long as this layer lives, and
// their content changes if the snapshot is assigned again.
const JsonCore::Value* BuildingPromotionLayer::buildingRecordOf(const std::string& key) const
{
    const std::pair<const char*, const JsonCore::Value*> records[] = {
        {"tavern", &snapshot.tavern}, {"dock", &snapshot.dock}, {"tower", &snapshot.tower},
        {"smithy", &snapshot.smithy}, {"lab", &snapshot.lab},   {"market", &snapshot.market}};
    for (const auto& [name, record] : records) {
        if (key == name) {
            return record;
        }
    }
    return &snapshot.castle;
}

// The name's text key is the building key with "@" in front, so "tavern" looks up "@tavern".
void BuildingPromotionLayer::fillTitle(const std::string& key, int lv)
{
    setLabelAt(m_title.get(), {0}, lookUpText("@" + key));
    setLabelAt(m_title.get(), {1}, level(lv));
}

void BuildingPromotionLayer::fillCastle(tide::TDNode* panel, int lv)
{
    // Without a row for the level the panel is left as it is and the share control isn't set up;
    // the title and the close button are handled by the caller.
    const RecordView row = rowAt(BuildingLevelupShopTable, lv);
    if (row.isNull()) {
        return;
    }
    setNodeVisible(panel, true);
    setLabelAt(panel, {0, 1}, "+" + RecordView(ConfigTable)["common"]["add_compass"].asText());
    // Twice the new level, as a plain number: level 12 shows "24".
    setLabelAt(panel, {1, 1}, level(2 * lv));

    // The function unlock takes row 2 and pushes the building unlock to row 3; without it the
    // building unlock takes row 2 and row 3 stays as the layout has it.
    int target = 2;
    const std::string function = row["unlock_fun"].asText();
    if (!function.empty()) {
        tide::TDNode* unlock = nodeAtPath(panel, {2});
        setNodeVisible(unlock, true);
        showPictureOn(nodeAtPath(unlock, {1}), resolveResourcePath(row["unlock_fun_icon"].asText(), "building/"), "");
        setLabelAt(unlock, {3}, lookUpText(function));
        target = 3;
    } else {
        setVisibleAtPath(panel, {2}, false);
    }
    const std::string building = row["unlock_build"].asText();
    // With both unlocks the function is in row 2 and the building in row 3. With only a building,
    // target is still 2, so this shows again the row just hidden above.
    tide::TDNode* unlock = nodeAtPath(panel, {target});
    if (!building.empty()) {
        setNodeVisible(unlock, true);
        showPictureOn(nodeAtPath(unlock, {1}), resolveResourcePath(row["unlock_build_icon"].asText(), "building/"), "");
        setLabelAt(unlock, {3}, lookUpText(building));
    } else {
        // After a function unlock this hides row 3; with neither unlock it is row 2, already
        // hidden.
        setNodeVisible(unlock, false);
    }
    // Only the exact text "1" in the configuration shows the control; a missing or other value
    // hides it.
    setNodeVisible(m_shareButton.get(), RecordView(ConfigTable)["shares_switch"].asText() == "1");
    // The result takes every touch: like the close button, the share control is served first.
    setNodeTouchPriority(m_shareButton.get(), TouchPriority::kPromotionCloseButton);
}

// Both gains compare the new level's row with the one before: a max_island_hp of 300 after 250
// shows "+50".
void BuildingPromotionLayer::fillTavern(tide::TDNode* panel, int lv)
{
    setNodeVisible(panel, true);
    setLabelAt(
        panel, {3, 3},
        gain(tavernValue(lv, &TavernLevelRow::max_island_hp) - tavernValue(lv - 1, &TavernLevelRow::max_island_hp)));
    setLabelAt(panel, {2, 2},
               gain(tavernValue(lv, &TavernLevelRow::collect) - tavernValue(lv - 1, &TavernLevelRow::collect)));
}

void BuildingPromotionLayer::fillDock(tide::TDNode* panel, int lv)
{
    setNodeVisible(panel, true);
    // The gain is the step between two table rows: a bonus of 40 after 30 shows "+10".
    setLabelAt(panel, {3, 3},
               gain(rowAt(DockPlunderTable, lv)["bonus"].asInt() - rowAt(DockPlunderTable, lv - 1)["bonus"].asInt()));
}

void BuildingPromotionLayer::fillTower(tide::TDNode* panel, int lv)
{
    const RecordView row = rowAt(BuildingLevelupCardTable, lv);
    if (row.isNull()) {
        return;
    }
    setNodeVisible(panel, true);
    const PlayerRecord& live = playerRecord();
    // The server sends the cap before the rise with the level change; without it the tables tell.
    const int lastMaxMana = RecordView(live.tower)["last_max_mana"].asInt();
    // A last_max_mana of 0, which is also what an absent value reads as, means no earlier cap is
    // known. With 120 sent and a cap of 150 now the gain is "+30"; otherwise the two tower rows
    // are subtracted.
    const int manaGain = lastMaxMana != 0 ? live.maxMana - lastMaxMana : towerMana(lv) - towerMana(lv - 1);
    setLabelAt(panel, {3, 3}, gain(manaGain));

    const RecordView cards = row["card_list"];
    if (cards.size() == 0) {
        setNodeVisible(m_towerCardsCaption.get(), false);
        setNodeVisible(m_towerCardStrip.get(), false);
        return;
    }
    tide::TDNode* strip = m_towerCardStrip.get();
    setNodeVisible(strip, true);
    // All cells are hidden first, so a level with two cards shows cells 1 and 2 and leaves 3
    // hidden.
    for (int cell = 1; cell <= kCardCells; ++cell) {
        setVisibleAtPath(strip, {cell}, false);
    }
    if (cards.size() > static_cast<unsigned>(kCardCells)) {
        tide::logMessage("%s: the tower's level %d lists %u cards; the first %d show", kView, lv, cards.size(),
                         kCardCells);
    }
    for (int i = 0; i < kCardCells && i < static_cast<int>(cards.size()); ++i) {
        tide::TDNode* cell = nodeAtPath(strip, {i + 1});
        setNodeVisible(cell, true);
        std::string key = cards.at(static_cast<unsigned>(i)).asText();
        const CardRow* card = CardTable.find(key);
        if (card == nullptr) {
            tide::logMessage("%s: no card \"%s\" to show", kView, key.c_str());
            continue;
        }
        // The card view inside a cell has the same tag as the cell itself: cell 2 holds its view
        // at child 2.
        tide::TDNode* view = nodeAtPath(cell, {i + 1});
        fillSmallCardView(view, 0, key);
        setNodeTouchPriority(nodeAtPath(view, {0, 2}), TouchPriority::kPromotionCellMenus);
        setLabelAt(cell, {5}, lookUpText(card->name));
    }
}

// Follows the same steps as fillTower: no row leaves the panel alone, an empty list hides caption
// and strip, and otherwise the cells are filled from the left.
void BuildingPromotionLayer::fillLab(tide::TDNode* panel, int lv)
{
    const RecordView row = rowAt(BuildingLevelupResearchTable, lv);
    if (row.isNull()) {
        return;
    }
    setNodeVisible(panel, true);
    const RecordView levels = row["research_level"];
    const RecordView ids = row["research_id"];
    if (levels.size() == 0) {
        setNodeVisible(m_labResearchCaption.get(), false);
        setNodeVisible(m_labResearchStrip.get(), false);
        return;
    }
    tide::TDNode* strip = m_labResearchStrip.get();
    setNodeVisible(strip, true);
    for (int cell = 1; cell <= kResearchCells; ++cell) {
        setVisibleAtPath(strip, {cell}, false);
    }
    if (levels.size() > static_cast<unsigned>(kResearchCells)) {
        tide::logMessage("%s: the lab's level %d lists %u research entries; the first %d show", kView, lv,
                         levels.size(), kResearchCells);
    }
    for (int t = 0; t < kResearchCells && t < static_cast<int>(levels.size()); ++t) {
        tide::TDNode* cell = nodeAtPath(strip, {t + 1});
        setNodeVisible(cell, true);
        // The two lists run in parallel: entry t takes its id from one and its level from the
        // other, and together they address the research table. The length of the level list
        // decides how many cells are used.
        const std::string id = ids.at(static_cast<unsigned>(t)).asText();
        const std::string researchLevel = levels.at(static_cast<unsigned>(t)).asText();
        const RecordView entry = RecordView(ResearchSkillsTable)[id][researchLevel];
        if (entry.isNull()) {
            tide::logMessage("%s: no research %s at level %s", kView, id.c_str(), researchLevel.c_str());
            continue;
        }
        showPictureOn(nodeAtPath(cell, {0, 0, 0}), resolveResourcePath(entry["image"].asText(), "common/"),
                      resolveResourcePath("item_nothing.jpg", "common/"));
        // The level text from the table is used unchanged, so an entry at "3" reads as its name
        // followed by " Lv.3".
        setLabelAt(cell, {0, 2}, lookUpText(entry["Name"].asText()) + " Lv." + researchLevel);
        setNodeTouchPriority(nodeAtPath(cell, {0, 0}), TouchPriority::kPromotionCellMenus);
    }
}

// The glow is added once the opening transition is over, after the base class has had its turn. If
// its layout can't be loaded, the result simply shows without it.
void BuildingPromotionLayer::onEnterTransitionDidFinish()
{
    GameLayer::onEnterTransitionDidFinish();
    if (tide::TDNode* glow = loadTdbiNode(kGlowLayout, this, sharedLibrary(), nullptr)) {
        addChild(glow);
    }
}

bool BuildingPromotionLayer::tdTouchBegan(tide::TDTouch* /*touch*/, tide::TDEvent* /*event*/)
{
    if (!closesByButtonOnly) {
        close();
    }
    // Claims the touch in both cases, so a tap on the castle's result does nothing but still
    // doesn't reach what lies beneath.
    return true;
}

void BuildingPromotionLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    close();
}

void BuildingPromotionLayer::close()
{
    // A second tap while "out" plays changes nothing.
    if (m_closing) {
        return;
    }
    // Never reset, as a closing result doesn't come back. It must be set before the timeline
    // starts, so that taps during "out" stop at the check above.
    m_closing = true;
    if (getAnimationManager() == nullptr) {
        closeNow();
        return;
    }
    // If the timeline can't be started, its callback won't come, so the final step is called
    // directly; otherwise the result would stay open with m_closing set and ignore further taps.
    if (!runTimeline("out", &BuildingPromotionLayer::onCloseFinished)) {
        onCloseFinished();
    }
}

void BuildingPromotionLayer::onCloseFinished()
{
    if (tide::extension::TDBAnimationManager* manager = getAnimationManager()) {
        // Drops the callback to this layer before the layer closes, so the animation manager can't
        // call it again.
        manager->setAnimationCompletedCallback(nullptr, nullptr);
    }
    const std::string key = args().buildingKey;
    if (key != "castle") {
        // Posted before closeNow, with the key wrapped in a TDString for the observer to tell
        // which building rose.
        tide::TDNotificationCenter::sharedNotificationCenter()->postNotification(kPromotedNotification,
                                                                                 tide::TDString::create(key));
    }
    closeNow();
}

void BuildingPromotionLayer::onShare(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // While the guide is up, sharing ends with a tip: no screenshot is taken and no share screen
    // opens.
    if (door<GuideDoor>()->isShown()) {
        showTip(lookUpText("@share_guide"));
        return;
    }
    tide::TDDirector* director = tide::TDDirector::sharedDirector();
    const tide::TDSize window = director->getWinSize();
    // The texture has the window's size, cut to whole pixels. The scene must be visited between
    // begin and end to be drawn into it, and the file is written only after end. A failed texture
    // or write doesn't stop the share screen from opening.
    if (tide::TDRenderTexture* shot =
            tide::TDRenderTexture::create(static_cast<int>(window.width), static_cast<int>(window.height))) {
        shot->begin();
        if (director->getRunningScene() != nullptr) {
            director->getRunningScene()->visit();
        }
        shot->end();
        if (!shot->saveToFile(kScreenshotFile)) {
            tide::logMessage("%s: the screenshot %s could not be written", kView, kScreenshotFile);
        }
    }
    openNamed("ShareLayer", this, ScreenArgs(), OpenOptions().withTimeline("in"));
}

// Deliberately without effect: the cards in the result are for display, and their detail isn't
// opened from here.
void BuildingPromotionLayer::onCardTapped(tide::TDObject* /*sender*/) {}

REGISTER_SCREEN(BuildingPromotionLayer, openPromotionFixture);
