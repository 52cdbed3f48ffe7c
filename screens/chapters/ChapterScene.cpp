/*
 * Builds the scene of one chapter and decides which newbie guides start in it. Creation publishes
 * the chapter key, then places the map and, after it, the interface. When the transition into the
 * scene has finished, a one-time callback runs the guide checks, which compare the scene's chapter
 * with the one named in each guide's table row and then look at the player's record. A scene
 * switch reaches this code through the registration at the end, which takes the chapter key from
 * the request.
 */
#include "screens/chapters/ChapterScene.h"

#include "data/GuideTables.h"
#include "data/ItemTables.h"
#include "foundation/Door.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "screens/chapters/ChapterBGLayer.h"
#include "screens/chapters/ChapterInterfaceLayer.h"
#include "shell/kit/ChapterSession.h"
#include "shell/kit/RecordView.h"
#include "state/player/PlayerRecord.h"
#include "state/scene/SceneKind.h"
#include "state/scene/SceneRegistry.h"

namespace {

// The card the compound guide starts from, and its card state.
constexpr char kLeadCardKey[] = "role_1_0";
constexpr int kLeadCardStatus = 2;
constexpr int kHeroCardType = 1;
constexpr int kMaterialCardType = 3;
constexpr int kEquipmentItemType = 1;

// The chapter and mission a guide kind is tied to, read from its guide row; empty when the
// guide is done or its row names no chapter or no mission.
struct GuidePlace {
    std::string chapter;
    std::string mission;
    std::string conditionChapter;
};

// The place may be filled even when this returns false, so it is to be used only after a true
// result. The chapter and mission must both be named, also for a caller that compares just the
// condition chapter.
bool guidePlace(int guideKind, GuidePlace& place)
{
    GuideDoor* guide = door<GuideDoor>();
    if (!guide->isUnfinished(guideKind)) {
        return false;
    }
    const auto row = GuideTable.find(guide->name(guideKind));
    if (row == GuideTable.getEnd()) {
        return false;
    }
    const RecordView view(row->second);
    place.chapter = view["guide_chapter"].asText();
    place.mission = view["guide_mission"].asText();
    place.conditionChapter = view["condition_chapter"].asText();
    return !place.chapter.empty() && !place.mission.empty();
}

// Whether the player has attacked the guide's mission at least once.
bool missionAttacked(const GuidePlace& place)
{
    // An absent chapter or mission ends in a null view, which counts as not attacked.
    const RecordView mission = RecordView(playerRecord().chapters)[place.chapter]["missions"][place.mission];
    return !mission.isNull() && mission["is_first_attack"].asInt() != 0;
}

}  // namespace

ChapterScene* ChapterScene::createWithChapter(const std::string& key)
{
    auto* scene = new ChapterScene();
    if (!scene->initWithChapter(key)) {
        // A scene that fails to start has not been handed to the autorelease pool yet, so it is
        // deleted here directly.
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool ChapterScene::initWithChapter(const std::string& key)
{
    if (!TDScene::init()) {
        return false;
    }
    m_chapterKey = key;
    // Published before the layers are made, so the session already names this chapter while they
    // load.
    chapter_session::publishChapter(key);
    m_mapLayer = ChapterBGLayer::createFor(ChapterBGLayer::Args{key});
    if (m_mapLayer != nullptr && !placeScreen(m_mapLayer, this, OpenOptions())) {
        // The pointer is dropped when placing fails, so the member never refers to a map that is
        // not in the scene.
        m_mapLayer = nullptr;
    }
    m_interfaceLayer = openScreen<ChapterInterfaceLayer>(this, ChapterInterfaceLayer::Args{key});
    return true;
}

tide::TDNode* ChapterScene::interfaceLayer()
{
    return m_interfaceLayer;
}

void ChapterScene::onEnterTransitionDidFinish()
{
    TDScene::onEnterTransitionDidFinish();
    scheduleOnce(schedule_selector(ChapterScene::runChapterGuides), 0.0f);
}

// The results of the checks are not used: one check arming its guide does not keep the later ones
// from running.
void ChapterScene::runChapterGuides(float /*dt*/)
{
    GuideDoor* guide = door<GuideDoor>();
    if (guide->isUnfinished(GuideKind::kNewMain)) {
        guide->armAndShow(GuideKind::kNewMain);
    }
    showGuideStepIfArmed(GuideKind::kPassMission);
    checkCompoundGuide();
    checkEquipGuide();
    checkPassMissionGuide();
    checkPackMissionGuide();
}

// Arms the compound guide when the attacked mission's chapter is shown and the cards hold a lead
// card that can still grow, a material card and a further hero card.
bool ChapterScene::checkCompoundGuide()
{
    GuidePlace place;
    if (!guidePlace(GuideKind::kCompound, place) || m_chapterKey != place.chapter || !missionAttacked(place)) {
        return false;
    }
    const PlayerRecord& record = playerRecord();
    bool lead = false;
    bool material = false;
    bool hero = false;
    for (auto it = record.cards.getBegin(); it != record.cards.getEnd() && !(lead && material && hero); ++it) {
        const RecordView card(it->second);
        if (!lead && card["key"].asText() == kLeadCardKey && card["status"].asInt() == kLeadCardStatus &&
            card["level"].asInt() < 2 * record.level) {
            lead = true;
            // Skips the type test below, so the lead card cannot also serve as the hero card;
            // another card has to fill that part.
            continue;
        }
        const int type = card["type"].asInt();
        material = material || type == kMaterialCardType;
        hero = hero || type == kHeroCardType;
    }
    if (!(lead && material && hero)) {
        return false;
    }
    door<GuideDoor>()->armAndShow(GuideKind::kCompound);
    return true;
}

// One owned item is enough, provided its table row has both type columns at the equipment value.
// Items without a row are passed over.
bool ChapterScene::checkEquipGuide()
{
    GuidePlace place;
    if (!guidePlace(GuideKind::kEquip, place) || m_chapterKey != place.chapter || !missionAttacked(place)) {
        return false;
    }
    const JsonCore::Object& items = playerRecord().items;
    for (auto it = items.getBegin(); it != items.getEnd(); ++it) {
        const auto row = ItemTable.find(RecordView(it->second)["key"].asText());
        if (row == ItemTable.getEnd()) {
            continue;
        }
        const RecordView item(row->second);
        if (item["item_type"].asInt() == kEquipmentItemType && item["type"].asInt() == kEquipmentItemType) {
            door<GuideDoor>()->armAndShow(GuideKind::kEquip);
            return true;
        }
    }
    return false;
}

bool ChapterScene::checkPassMissionGuide()
{
    GuidePlace place;
    // This guide is tied to the condition chapter, unlike the other checks, and asks for a passed
    // chapter instead of an attacked mission.
    if (!guidePlace(GuideKind::kPassMission, place) || m_chapterKey != place.conditionChapter) {
        return false;
    }
    const RecordView chapter = RecordView(playerRecord().chapters)[place.conditionChapter];
    if (chapter.isNull() || chapter["status"].asInt() == 0) {
        return false;
    }
    // A perfect chapter is judged by its perfect award alone, even if the pass award is still
    // waiting. Once the award in question is taken, there is nothing left for the guide to point
    // at.
    const char* award = chapter["perfect"].asInt() != 0 ? "perfect_is_award" : "pass_is_award";
    if (chapter[award].asInt() == 1) {
        return false;
    }
    door<GuideDoor>()->armAndShow(GuideKind::kPassMission);
    return true;
}

bool ChapterScene::checkPackMissionGuide()
{
    GuidePlace place;
    if (!guidePlace(GuideKind::kPackMission, place) || m_chapterKey != place.chapter || !missionAttacked(place)) {
        return false;
    }
    door<GuideDoor>()->armAndShow(GuideKind::kPackMission);
    return true;
}

// A chapter switch names its chapter; without one there is nothing to show.
REGISTER_SCENE(kSceneKindChapter, "ChapterScene", [](const SceneRequest& request) -> tide::TDScene* {
    return request.strArg.empty() ? nullptr : ChapterScene::createWithChapter(request.strArg);
});
