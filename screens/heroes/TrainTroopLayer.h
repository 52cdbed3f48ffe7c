#pragma once

#include <string>

#include "json/JsonValue.h"
#include "shell/kit/GameLayer.h"

class CardStrip;
struct TroopRow;

// The troop-training page of the card development frame: the player's heroes along the
// bottom; for the one chosen, its troop with picture, skill, description and maximum level, the
// troop's values at its level and what one more level adds, and the level's cost (a currency
// amount and, where the troop's level table asks, material cards and scrolls against what the
// player owns). Training ("rtroop.upgrade_level") plays the training effect, then the values
// and costs are drawn anew. The page reaches its nodes by tag path. Main thread.
class TrainTroopLayer : public GameLayer<TrainTroopLayer> {
public:
    static constexpr char kLayout[] = "28_lianbingxitong";
    static void bindings(Bindings<TrainTroopLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    // A page closed while its effect plays lets go of the effect's timelines.
    void cleanup() override;

    // The heroes listed (copies), in strip order.
    const JsonCore::Array& heroCards() const;
    CardStrip* getHeroStrip() const { return m_heroes; }
    // The card id of the hero shown; -1 before any.
    int selectedHeroId() const { return m_selectedHeroId; }
    bool isTrainEnabled() const { return m_trainEnabled; }

    // The strip's cell of the index was tapped.
    void selectHero(int index);

    // The layout's buttons, the reply and the effect's end.
    void onOpenSortMenu(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onTrainTroop(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onTrainResponse(GameServiceResponse* response);
    void onTrainEffectDone();

private:
    // What the troop's level table asks at a level; a missing entry asks for nothing.
    struct LevelCost {
        int amount = 0;
        std::string currency;
        std::string card;
        int cards = 0;
        std::string scroll;
        int scrolls = 0;
    };

    JsonCore::Array playerHeroes() const;
    void rebuildHeroList();
    void showSelectedHero();
    void showTroopValues();
    void showUpgradeCosts();
    // The selected entry of the strip's cards, or null.
    const JsonCore::Value* selectedCard() const;
    int troopLevel() const;
    int maxLevel() const;
    LevelCost costAt(int level) const;
    int ownedMaterialCards(const std::string& key) const;

    CardStrip* m_heroes = nullptr;  // a child
    // The index of the selected cell in the strip's cards, or -1.
    int m_selectedIndex = -1;
    int m_selectedHeroId = -1;
    const TroopRow* m_troopRow = nullptr;
    JsonCore::Value m_troopLevelRow;
    bool m_materialCardsUsed = false;
    tide::TDNode* m_effectNode = nullptr;  // a child while the effect plays
    tide::extension::TDBAnimationManager* m_effectTimelines = nullptr;
    bool m_trainEnabled = true;
};
DEFINE_LAYER_LOADER(TrainTroopLayer);
