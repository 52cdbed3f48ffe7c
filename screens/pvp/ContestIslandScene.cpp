#include "screens/pvp/ContestIslandScene.h"

#include <string>

#include "base/TDLog.h"
#include "data/BattleDisplayTables.h"
#include "engine/core/TDActionInterval.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDNotificationCenter.h"
#include "engine/core/TDUserDefault.h"
#include "engine/render/TDHierarchiesAnimate.h"
#include "engine/render/TDHierarchiesSprite.h"
#include "foundation/GameUtils.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "screens/pvp/ContestIslandLayer.h"
#include "screens/pvp/ContestIslandLoadStep.h"
#include "screens/pvp/IslandNotices.h"
#include "screens/pvp/IslandRules.h"
#include "screens/pvp/LoadAllIslandLayer.h"
#include "shell/kit/ContestIslandChoice.h"
#include "shell/kit/RecordView.h"
#include "state/scene/SceneRegistry.h"

namespace {

// The opening effect starts on the frame where its sails have closed, holds, then parts.
constexpr int kEffectFirstFrame = 26;
constexpr float kEffectPause = 0.5f;
// The panel looks at the last battle this long after it is built (and after the effect).
constexpr float kRewardDelay = 0.1f;

// The row of the opening effect: the first of its id, else the table's first row; -1 for an
// empty table.
int openingEffectRow()
{
    for (unsigned i = 0; i < EffectTable.getSize(); ++i) {
        if (RecordView(EffectTable).at(i)["id"].asText() == ContestIslandScene::kOpeningEffect) {
            return static_cast<int>(i);
        }
    }
    return EffectTable.getSize() > 0 ? 0 : -1;
}

}  // namespace

ContestIslandScene* ContestIslandScene::create()
{
    auto* scene = new ContestIslandScene();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

ContestIslandScene::~ContestIslandScene()
{
    tide::TDNotificationCenter::sharedNotificationCenter()->removeObserver(this, island_notices::kIslandViewLeaving);
}

bool ContestIslandScene::init()
{
    if (!TDScene::init()) {
        return false;
    }
    const float effectSeconds = playOpeningEffect();
    const ContestIslandLoadStep* loaded = ContestIslandLoadStep::shared();
    m_map = openScreen<LoadAllIslandLayer>(this, LoadAllIslandLayer::Args{loaded->roomList, loaded->islandKind},
                                           OpenOptions().at(0));
    // Placed after the map, the panel draws and takes touches above it.
    // The gain of a battle just won is told once the sails have parted, where it can be read.
    m_panel = openScreen<ContestIslandLayer>(
        this, ContestIslandLayer::Args{loaded->garrisonEndTime, effectSeconds + kRewardDelay}, OpenOptions().at(0));
    if (m_map != nullptr) {
        m_map->showOnPanel(m_panel);
    }
    tide::TDNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(ContestIslandScene::onLeaving), island_notices::kIslandViewLeaving, nullptr);
    return true;
}

float ContestIslandScene::playOpeningEffect()
{
    const int row = openingEffectRow();
    if (row < 0 || !addEffectSprite(row, kEffectTag)) {
        tide::logMessage("ContestIslandScene: no opening effect; the scene opens without it");
        return 0.0f;
    }
    auto* effect = dynamic_cast<tide::extension::TDHierarchiesSprite*>(getChildByTag(kEffectTag));
    const tide::TDSize window = tide::TDDirector::sharedDirector()->getWinSize();
    effect->setPosition(window.width / 2, window.height / 2);
    effect->showFrame(kEffectFirstFrame);
    effect->redraw();
    // An animation the file lacks is left out; the effect stays in the scene at its end.
    tide::TDArray* steps = tide::TDArray::create();
    if (auto* closed = tide::extension::TDHierarchiesAnimate::create("run3", effect->getAnimation())) {
        steps->addObject(closed);
    }
    steps->addObject(tide::TDDelayTime::create(kEffectPause));
    if (auto* parting = tide::extension::TDHierarchiesAnimate::create("run2", effect->getAnimation())) {
        steps->addObject(parting);
    }
    auto* run = tide::TDSequence::createWithArray(steps);
    effect->runAction(run);
    return run->getDuration();
}

bool ContestIslandScene::addEffectSprite(int rowIndex, int tag)
{
    if (rowIndex < 0 || tag < 0 || static_cast<unsigned>(rowIndex) >= EffectTable.getSize()) {
        return false;
    }
    const RecordView row = RecordView(EffectTable).at(static_cast<unsigned>(rowIndex));
    std::string sheet;
    std::string animation;
    getResFullPath(sheet, row["spr"].asText(), "anim/");
    getResFullPath(animation, row["ani"].asText(), "anim/");
    auto* effect = new tide::extension::TDHierarchiesSprite();
    if (!effect->initWithFiles(sheet.c_str(), animation.c_str(), nullptr, "res/anim/")) {
        effect->release();
        return false;
    }
    effect->autorelease();
    effect->setScale(1.0f / tide::TDDirector::sharedDirector()->getContentScaleFactor());
    addChild(effect, tag, tag);
    return true;
}

void ContestIslandScene::onEnterTransitionDidFinish()
{
    TDScene::onEnterTransitionDidFinish();
    scheduleOnce(schedule_selector(ContestIslandScene::startIslandGuide), 0.0f);
}

void ContestIslandScene::startIslandGuide(float /*dt*/)
{
    const std::string offer = m_map != nullptr ? m_map->offer() : contest_island_choice::chosen();
    armAndShowGuideIfUnfinished(island_rules::isExpOffer(offer) ? GuideKind::kFightExp : GuideKind::kFightCoppers);
}

void ContestIslandScene::saveIslandView()
{
    tide::TDUserDefault* defaults = tide::TDUserDefault::sharedUserDefault();
    defaults->setIntegerForKey("IslandRoomIndex", m_panel != nullptr ? m_panel->grade() : island_rules::kLowestGrade);
    tide::extension::TDLayerPanZoom* sea = m_map != nullptr ? m_map->sea() : nullptr;
    if (sea != nullptr) {
        defaults->setFloatForKey("Island_Scale", sea->getScale());
        const tide::TDPoint world = sea->getParent()->convertToWorldSpace(sea->getPosition());
        defaults->setFloatForKey("Island_XPos", world.x);
        defaults->setFloatForKey("Island_YPos", world.y);
    }
    defaults->flush();
}

void ContestIslandScene::onLeaving(tide::TDObject* /*object*/)
{
    saveIslandView();
}

// The island list is loaded first; the map's view goes back to its defaults at every login.
REGISTER_LOADED_SCENE(
    kSceneKindContestIsland, "ContestIslandScene",
    [](const SceneRequest& /*request*/) -> tide::TDScene* { return ContestIslandScene::create(); },
    (SceneLoadStep{[] { return static_cast<SceneLoadDataBase*>(ContestIslandLoadStep::shared()); },
                   [] { ContestIslandLoadStep::shared()->reset(); }, &ContestIslandLoadStep::resetIslandView,
                   "bg/gmu_001.mp3"}));
