/*
 * Draws what lies over the battle field and drives the battle's opening as chains of actions that
 * call back into the layer. init opens the bar, fills the panels from the record and starts the
 * transition. At the transition's end the core builds both sides, and after a wait its state is
 * raised to ready. playStartEffect runs a second chain that sets the core playing. The core
 * pointer is null until setBattleCore, so the callbacks test it when they fire. Effects take their
 * tags from one slot pool, and a failed effect gives its slot back and still hands on to the next
 * stage.
 */
#include "battle/BattleHud.h"

#include <algorithm>
#include <sstream>

#include "base/TDLog.h"
#include "battle/BMMain.h"
#include "battle/BattleCoreDoor.h"
#include "battle/BattleHudDoors.h"
#include "battle/BattleRecord.h"
#include "battle/BattleResultLayer.h"
#include "battle/JsonMembers.h"
#include "data/BattleDisplayTables.h"
#include "data/CardTables.h"
#include "data/TableXml.h"
#include "engine/core/TDActionInstant.h"
#include "engine/core/TDActionInterval.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDDirector.h"
#include "engine/layouts/TDBAnimationManager.h"
#include "engine/layouts/TDBSequence.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/layouts/TDRemove.h"
#include "engine/render/TDHierarchiesAnimate.h"
#include "engine/render/TDHierarchiesSprite.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDSprite.h"
#include "engine/render/TDSpriteFrame.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/NodePaths.h"
#include "state/scene/PlayerLoadData.h"

using tide::extension::TDHierarchiesAnimate;
using tide::extension::TDHierarchiesSprite;

namespace {

constexpr char kDamageLayout[] = "31_zhandou_shanghai";
constexpr char kSkillNameFont[] = "tdbResources/font/DFFangYuanGB-W7.ttf";
constexpr float kSkillNameSize = 18.0f;
constexpr float kSkillNameRise = 110.0f;
constexpr float kSkillNameFadeIn = 0.3f;
constexpr float kSkillNameFadeOut = 2.0f;
constexpr int kTransitionFirstFrame = 26;
constexpr float kTransitionPause = 0.5f;
// A damage number leaves once its timeline has run (this long when it runs none).
constexpr float kDamageNumberSeconds = 1.0f;

// The side indexes kBattleSideKeys unchecked, so it must be 0 or 1.
const JsonCore::Value& sideOf(const JsonCore::Value& record, int side)
{
    return jsonMember(jsonMember(record, "base"), kBattleSideKeys[side]);
}

// The number of warriors a side lists (an object by slot, or an array).
unsigned warriorCount(const JsonCore::Value& warriorInfos)
{
    // Both forms are counted and the larger count wins, so the caller need not know which one the
    // record uses.
    return std::max(warriorInfos.getObject().getSize(), warriorInfos.getArray().getSize());
}

tide::TDPoint windowCentre()
{
    const tide::TDSize window = tide::TDDirector::sharedDirector()->getWinSize();
    return tide::TDPoint(window.width / 2, window.height / 2);
}

// Callers divide by this, so a factor of zero or less is read as 1.
float contentScale()
{
    const float scale = tide::TDDirector::sharedDirector()->getContentScaleFactor();
    return scale > 0.0f ? scale : 1.0f;
}

// The cast turns a BattleHud method into the selector type the engine's action takes; the method
// is then called on this same HUD.
tide::TDCallFunc* callback(BattleHud* hud, void (BattleHud::*selector)())
{
    return tide::TDCallFunc::create(hud, static_cast<tide::SEL_CallFunc>(selector));
}

// The effect's animation played once, or null when its document lacks it.
TDHierarchiesAnimate* animationOf(tide::TDNode* effect, const char* name)
{
    // A null node or one of another kind also gives null, which sequenceOf leaves out.
    auto* sprite = dynamic_cast<TDHierarchiesSprite*>(effect);
    return sprite != nullptr ? TDHierarchiesAnimate::create(name, sprite->getAnimation()) : nullptr;
}

// The actions in order, skipping the missing ones.
tide::TDFiniteTimeAction* sequenceOf(std::initializer_list<tide::TDFiniteTimeAction*> actions)
{
    // Leaving out a missing animation keeps the callbacks after it: a transition without "run3"
    // still pauses, builds the sides and ends.
    tide::TDArray* list = tide::TDArray::create();
    for (tide::TDFiniteTimeAction* action : actions) {
        if (action != nullptr) {
            list->addObject(action);
        }
    }
    return tide::TDSequence::createWithArray(list);
}

void setBlend(tide::TDNode* effect, GLenum source, GLenum destination)
{
    // A null node fails the cast too, so callers may pass the result of a tag lookup unchecked.
    if (auto* sprite = dynamic_cast<TDHierarchiesSprite*>(effect)) {
        sprite->setBlendFunc(tide::tdBlendFunc{source, destination});
    }
}

}  // namespace

int battleEffectIndex(const std::string& id)
{
    for (unsigned i = 0; i < EffectTable.getSize(); ++i) {
        if (jsonMember(EffectTable[i], "id").getString() == id) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

BattleHud* BattleHud::create()
{
    // The new object holds one reference: a failed init releases it, a good one leaves it to the
    // autorelease pool, so the caller has to add the HUD to a parent or retain it.
    BattleHud* hud = new BattleHud();
    if (!hud->init()) {
        hud->release();
        return nullptr;
    }
    hud->autorelease();
    return hud;
}

// The order matters: the panels are nodes inside the bar, so the bar is opened first. The record's
// source has to be registered before this runs, as both the panels and the choice of transition
// read it here.
bool BattleHud::init()
{
    if (!TDLayer::init()) {
        return false;
    }
    if (openScreen<BMMain>(this, OpenOptions().at(1, kSpeedBarTag)) == nullptr) {
        tide::logMessage("BattleHud: the speed bar \"%s\" did not load; the battle plays without it", BMMain::kLayout);
    }
    buildSidePanels();
    playIntroTransition();
    return true;
}

void BattleHud::onEnter()
{
    TDLayer::onEnter();
}

void BattleHud::onExit()
{
    TDLayer::onExit();
}

void BattleHud::onEnterTransitionDidFinish()
{
    TDLayer::onEnterTransitionDidFinish();
}

void BattleHud::setBattleCore(BattleCoreDoor* core)
{
    // The intro is already queued by now, but its callbacks read this member only when they fire,
    // so a core set before then is the one they use.
    m_battleCore = core;
    if (BMMain* bar = getSpeedBar()) {
        bar->setBattleCore(core);
    }
}

BMMain* BattleHud::getSpeedBar()
{
    // Looked up at each call and not kept, so no stored pointer can outlive the bar.
    return nodeAtPath<BMMain>(this, {kSpeedBarTag});
}

// ---- side panels ----

void BattleHud::buildSidePanels()
{
    // The record is read in two ways: the parsed form finds the leader and its card row, and the
    // raw JSON supplies the members handed to the panel methods.
    const BattleRecord record = BattleRecord::fromValue(hudBattleRecord());
    for (int side = 0; side < kBattleSideCount; ++side) {
        JsonCore::Value info;
        const BattleWarrior* leader = record.sides[side].leader();
        const CardRow* row = leader != nullptr ? CardTable.find(leader->cardKey) : nullptr;
        if (leader != nullptr) {
            // A copy of the leader's entry, found under its slot as text (slot 4 is "4"); the
            // members added below do not reach the stored record.
            info = jsonMember(jsonMember(sideOf(hudBattleRecord(), side), "warrior_infos"),
                              std::to_string(leader->slot).c_str());
        }
        // The copied entry has the leader's own hp values; they are replaced by 0 so that the
        // panel starts with an empty bar.
        info["side"] = JsonCore::Value(side);
        info["hp"] = JsonCore::Value(0);
        info["max_hp"] = JsonCore::Value(0);
        if (row == nullptr) {
            // The panel still shows the side's name; its card stays as the layout has it.
            tide::logMessage("BattleHud: side %d's leader (slot %d) has no card row; no leader card", side,
                             record.sides[side].leaderSlot);
            info["leader"] = JsonCore::Value(std::string());
        } else {
            info["img"] = JsonCore::Value(resolveResourcePath(row->pic_small, "char/"));
            info["quality"] = JsonCore::Value(row->quality);
            info["rank"] = JsonCore::Value(row->rank);
            info["leader"] = JsonCore::Value(row->name);
            showLeaderCard(info);
        }
        updateSidePanel(info);
    }
}

void BattleHud::showLeaderCard(const JsonCore::Value& info)
{
    // Panel tags count from 1 and the inner tags follow from them: side 0 has its card at 1, 14, 0
    // and side 1 at 2, 24, 0.
    const int d = jsonMember(info, "side").getInt() + 1;
    tide::TDNode* card = nodeAtPath(getSpeedBar(), {d, 10 * d + 4, 0});
    tide::TDNode* pictureGroup = nodeAtPath(card, {0});
    tide::TDNode* infoGroup = nodeAtPath(card, {1});
    if (card == nullptr) {
        tide::logMessage("BattleHud: the speed bar has no leader card for panel %d", d);
        return;
    }
    auto* picture = nodeAtPath<tide::TDSprite>(pictureGroup, {0});
    const std::string& file = jsonMember(info, "img").getString();
    // This sprite only lends its frame: the layout's picture node stays in place and takes over
    // the image. When the file cannot be loaded, the layout's own picture remains.
    tide::TDSprite* source = file.empty() ? nullptr : tide::TDSprite::createWithFile(file.c_str());
    if (picture != nullptr && source != nullptr) {
        picture->setDisplayFrame(source->getDisplayFrame());
    }
    const int quality = jsonMember(info, "quality").getInt();
    // The quality is itself the child's tag, so quality 3 shows child 3. Values below 1 are kept
    // out because child 0 is the picture.
    if (quality > 0) {
        setVisibleAtPath(pictureGroup, {quality}, true);
    }
    const int rank = jsonMember(info, "rank").getInt();
    if (rank >= 1) {
        setNodeText(nodeAtPath(infoGroup, {2}), std::to_string(rank));
    }
    // The rank text (tag 2) is shown or hidden together with children 7 and 8, so a card without a
    // rank has none of the three.
    for (int tag : {2, 7, 8}) {
        setVisibleAtPath(infoGroup, {tag}, rank >= 1);
    }
    setVisibleAtPath(infoGroup, {0}, false);
    setVisibleAtPath(infoGroup, {1}, false);
}

void BattleHud::updateSidePanel(const JsonCore::Value& info)
{
    const int side = jsonMember(info, "side").getInt();
    const std::string& leader = jsonMember(info, "leader").getString();
    // A leader's card or a mission is named by a text key; a side the record names after a
    // player ("username") carries his name itself, which no text key holds.
    const std::string leaderText = leader.compare(0, 1, "@") == 0 ? lookUpText(leader) : leader;
    std::string name = leader;
    // The two sides fall back differently: side 0 uses the leader's text when the player's name is
    // empty, side 1 only when "defendeName" is null or absent. A defender name that is present but
    // empty is shown as it is.
    if (side == 0) {
        const std::string& playerName = PlayerLoadData::sharedPlayerLoadData()->record.name;
        name = !playerName.empty() ? playerName : leaderText;
    } else if (side == 1) {
        const JsonCore::Value& defender = jsonMember(hudBattleRecord(), "defendeName");
        name = !defender.isNull() ? defender.getString() : leaderText;
    }
    // The tags below follow from the panel number: panel 1 has its name at 11, the bar's frame at
    // 12, the bar at 13 and the numbers at 131 and 132; panel 2 has 21, 22, 23, 231 and 232.
    const int d = side + 1;
    tide::TDNode* panel = nodeAtPath(getSpeedBar(), {d});
    if (panel == nullptr) {
        return;
    }
    setNodeText(nodeAtPath(panel, {10 * d + 1}), name);

    const int hp = jsonMember(info, "hp").getInt();
    const int maxHp = jsonMember(info, "max_hp").getInt();
    tide::TDNode* frame = nodeAtPath(panel, {10 * d + 2});
    auto* bar = nodeAtPath<tide::TDSprite>(panel, {10 * d + 3});
    if (frame != nullptr && bar != nullptr) {
        // The frame gives the full width, since the bar's own rectangle is changed by each update.
        const tide::TDSize full = frame->getContentSize();
        // Before the sides exist the maximum is 0: the bar shows empty. An hp outside 0 to
        // the maximum would ask for a part outside the picture.
        float shown = maxHp > 0 ? static_cast<float>(hp) / static_cast<float>(maxHp) * full.width : 0.0f;
        shown = std::clamp(shown, 0.0f, full.width);
        // The part shown is cut from the right end of the picture: with hp 250 of 1000 and a frame
        // 200 wide, 50 is shown and the rectangle starts at 150.
        bar->setTextureRect(tide::TDRect(full.width - shown, 0, shown, full.height));
    }
    // The numbers show the values as given; only the bar is clamped.
    setNodeText(nodeAtPath(panel, {100 * d + 31}), std::to_string(hp));
    setNodeText(nodeAtPath(panel, {100 * d + 32}), std::to_string(maxHp));
}

// ---- effects ----

int BattleHud::takeEffectSlot()
{
    return m_effectSlots.take();
}

bool BattleHud::addEffect(int index, int tag)
{
    // takeEffectSlot returns -1 when no slot is free; refusing that here sends the caller down its
    // path without an effect.
    if (index < 0 || tag < 0) {
        return false;
    }
    if (static_cast<unsigned>(index) >= EffectTable.getSize()) {
        tide::logMessage("BattleHud: effect %d is not in the effect table; not shown", index);
        return false;
    }
    const JsonCore::Value& entry = EffectTable[static_cast<unsigned>(index)];
    std::string sheet;
    std::string animation;
    getResFullPath(sheet, jsonMember(entry, "spr").getString(), "anim/");
    getResFullPath(animation, jsonMember(entry, "ani").getString(), "anim/");
    // The sprite is owned here until it loads: a failure releases it, and after success the
    // autorelease pool holds it until addChild does.
    auto* effect = new TDHierarchiesSprite();
    if (!effect->initWithFiles(sheet.c_str(), animation.c_str(), nullptr, "res/anim/")) {
        tide::logMessage("BattleHud: effect \"%s\" cannot be drawn; not shown",
                         jsonMember(entry, "id").getString().c_str());
        effect->release();
        return false;
    }
    effect->autorelease();
    // Undoes the content scale: at a factor of 2 the effect is drawn at 0.5.
    effect->setScale(1.0f / contentScale());
    // The tag is also the z-order, so effects, whose tags start at 20000, are drawn over the
    // damage numbers and skill names at 10000.
    addChild(effect, tag, tag);
    return true;
}

void BattleHud::removeEffect(int tag)
{
    // The slot is freed before the child is looked for, so a slot whose effect never loaded is
    // given back as well. A tag that is no taken slot ends here, which protects children such as
    // the speed bar.
    if (!m_effectSlots.release(tag)) {
        return;
    }
    if (tide::TDNode* effect = getChildByTag(tag)) {
        effect->stopAllActions();
        removeChild(effect, true);
    }
}

// ---- intro and start ----

void BattleHud::playIntroTransition()
{
    const bool monster = jsonMember(hudBattleRecord(), "type").getInt() == kBattleTypeSeaMonster;
    const int index = battleEffectIndex(monster ? "fx_transition_2" : "fx_transition");
    m_transitionTag = takeEffectSlot();
    // When the effect cannot be added, its slot is returned and the intro goes on without it;
    // otherwise the sides would never be built and the core never made ready.
    if (!addEffect(index, m_transitionTag)) {
        removeEffect(m_transitionTag);
        m_transitionTag = -1;
        runIntroWithoutEffect();
        return;
    }
    tide::TDNode* effect = getChildByTag(m_transitionTag);
    effect->setPosition(windowCentre());
    // Puts the still picture up at once, before the first animation begins. The cast holds because
    // addEffect adds no other kind of node.
    static_cast<TDHierarchiesSprite*>(effect)->showFrame(kTransitionFirstFrame);
    // The chain runs on the effect while its callbacks go to the HUD. onTransitionDone has to stay
    // last: it removes the effect, and any step after it would be lost.
    effect->runAction(
        sequenceOf({animationOf(effect, "run3"), callback(this, &BattleHud::onTransitionRun3Done),
                    tide::TDDelayTime::create(kTransitionPause), animationOf(effect, "run2"),
                    callback(this, &BattleHud::onTransitionRun2Done), callback(this, &BattleHud::onTransitionDone)}));
}

void BattleHud::onTransitionRun3Done()
{
    if (jsonMember(hudBattleRecord(), "type").getInt() != kBattleTypeSeaMonster) {
        // With these factors a black source pixel leaves the background as it is and a white one
        // turns it white, so the dark parts of the picture let the field through. The sea
        // monster's effect keeps its blending.
        setBlend(getChildByTag(m_transitionTag), GL_ONE, GL_ONE_MINUS_SRC_COLOR);
    }
}

void BattleHud::onTransitionRun2Done()
{
    const JsonCore::Value& record = hudBattleRecord();
    const JsonCore::Value& player = sideOf(record, 0);
    const JsonCore::Value& opp = sideOf(record, 1);
    // Reached from the transition or from runIntroWithoutEffect. Without a core only a line is
    // logged, and the wait below is still started.
    if (m_battleCore != nullptr) {
        m_battleCore->createCorps(jsonMember(player, "group_info"), jsonMember(player, "warrior_infos"),
                                  jsonMember(player, "basic_info"), jsonMember(opp, "group_info"),
                                  jsonMember(opp, "warrior_infos"), jsonMember(opp, "basic_info"));
        m_battleCore->registerUnits();
    } else {
        tide::logMessage("BattleHud: no battle core to build the sides");
    }

    // The units' card intros are staggered; the wait is shortened by the speed level.
    const unsigned units =
        std::max(warriorCount(jsonMember(player, "warrior_infos")), warriorCount(jsonMember(opp, "warrior_infos")));
    // A level below 1 would divide by zero or give a negative wait.
    const int level = std::max(1, PlayerLoadData::sharedPlayerLoadData()->record.fightSpeedIndex);
    // The side with more warriors sets the wait: nine units give 9 * 0.6 + 1 = 6.4 seconds at
    // level 1 and 3.2 seconds at level 2.
    const float wait = (static_cast<float>(units) * 0.6f + 1.0f) / static_cast<float>(level);
    // The wait runs on the HUD and not on the effect, because onTransitionDone removes the effect
    // right after this method and would cancel it.
    runAction(tide::TDSequence::createWithTwoActions(tide::TDDelayTime::create(wait),
                                                     callback(this, &BattleHud::onUnitsEntered)));

    if (jsonMember(record, "type").getInt() == kBattleTypeSeaMonster) {
        tide::TDNode* core = getParent();
        tide::TDSprite* frame = tide::TDSprite::createWithFile(getFullPath("fgb_012_top.png", "game_common/").c_str());
        if (core != nullptr && frame != nullptr) {
            // Anchored by its lower right corner, so the picture reaches left and up from x 960.
            // It is added to the HUD's parent and so is no part of the overlay.
            frame->setAnchorPoint(tide::TDPoint(1, 0));
            frame->setPosition(tide::TDPoint(960, 0));
            core->addChild(frame, 1);
        }
    }
}

void BattleHud::onUnitsEntered()
{
    // The state is only ever raised here: a core that went past ready during the wait is not set
    // back.
    if (m_battleCore != nullptr && m_battleCore->getBattleState() < kBattleStateReady) {
        m_battleCore->setBattleState(kBattleStateReady);
    }
}

void BattleHud::onTransitionDone()
{
    setBlend(getChildByTag(m_transitionTag), GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    removeEffect(m_transitionTag);
    // Clearing the tag keeps it from naming a later effect that takes the same slot.
    m_transitionTag = -1;
}

void BattleHud::playStartEffect()
{
    m_startTag = takeEffectSlot();
    if (!addEffect(battleEffectIndex("fx_start"), m_startTag)) {
        // Without its picture the start is not shown, but playback still begins.
        removeEffect(m_startTag);
        m_startTag = -1;
        // The tag is already -1 here, which removeEffect ignores, so calling the end handler
        // directly does no second removal.
        onStartEffectDone();
        return;
    }
    tide::TDNode* effect = getChildByTag(m_startTag);
    effect->setPosition(windowCentre());
    effect->runAction(sequenceOf({animationOf(effect, "run"), callback(this, &BattleHud::onStartEffectDone)}));
}

void BattleHud::onStartEffectDone()
{
    removeEffect(m_startTag);
    m_startTag = -1;
    // A battle that has moved beyond the skill pause state must not be put back to playing by a
    // start effect that ends late.
    if (m_battleCore == nullptr || m_battleCore->getBattleState() > kBattleStateSkillPause) {
        return;
    }
    m_battleCore->setBattleState(kBattleStatePlaying);
    // The speed is set to 1 first and the bar then applies the player's level; without a bar the
    // battle simply plays at 1.
    m_battleCore->setPlaySpeed(1.0f);
    if (BMMain* bar = getSpeedBar()) {
        bar->applySpeedLevel();
    }
}

void BattleHud::runIntroWithoutEffect()
{
    // Without its picture the transition still hands on: the sides are built on the next
    // frame, so the core that created the HUD is connected by then.
    runAction(callback(this, &BattleHud::onTransitionRun2Done));
}

// ---- texts ----

void BattleHud::showDamageNumber(const std::string& text, const tide::TDPoint& position, int kind)
{
    tide::extension::TDBAnimationManager* timelines = nullptr;
    tide::TDNode* number = loadTdbiNode(kDamageLayout, this,
                                        tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), &timelines);
    if (number == nullptr) {
        return;
    }
    // The numbers share one tag although several may be up at once, so a lookup by tag cannot
    // single one out. Each removes itself through the action below.
    addChild(number, kTextZOrder, kDamageNumberTag);
    number->setPosition(position);
    number->setAnchorPoint(tide::TDPoint(0, 0));

    // The tag of the layout's child that carries the text. An unknown kind keeps -1: no text is
    // shown, but the node still runs its timeline and leaves.
    int group = -1;
    switch (kind) {
        case 0:
            group = 2;
            break;
        case 1:
            group = 0;
            break;
        case 2:
            group = 1;
            break;
        default:
            break;
    }
    if (group >= 0) {
        // A heal of 0 is written out as a number; for the other two kinds child 3 appears and
        // their text group stays as the layout has it.
        if (kind != 0 && textToInt(text) == 0) {
            setVisibleAtPath(number, {3}, true);
        } else if (setVisibleAtPath(number, {group}, true)) {
            setNodeText(nodeAtPath(number, {group, 0}), text);
        }
    }

    // A number exactly on the middle line has no timeline and stays for the default second, as
    // does one whose layout lacks the named timeline.
    const char* timeline = position.x < kBattleFieldMiddle   ? "left"
                           : position.x > kBattleFieldMiddle ? "right"
                                                             : nullptr;
    float seconds = kDamageNumberSeconds;
    if (timeline != nullptr && timelines != nullptr && timelines->getSequenceId(timeline) >= 0) {
        seconds = timelines->getSequence(timelines->getSequenceId(timeline))->getDuration();
        timelines->runAnimationsForSequenceNamed(timeline);
    }
    // Spent numbers leave once their timeline has run: kept, each (some fifteen nodes with
    // its glyphs) would stay invisible but visited every frame for the rest of the battle.
    number->runAction(tide::TDSequence::createWithTwoActions(tide::TDDelayTime::create(seconds),
                                                             tide::extension::TDRemove::create()));
}

void BattleHud::showSkillName(const std::string& text, const tide::TDPoint& position)
{
    // Builds a tag from the place, so that a repeat there finds the earlier label: (120, 45) gives
    // "12045" and tag 22046. Reading stops at a decimal point, so (120.5, 45) gives "120.545", key
    // 120 and tag 10121.
    std::ostringstream digits;
    digits << position.x << position.y;
    std::istringstream reading(digits.str());
    long long key = 0;
    // The bounds keep the key plus the tag base within an int. A key outside them, or one that
    // cannot be read, becomes 0 and the tag 10001.
    if (!(reading >> key) || key < -1000000000LL || key > 1000000000LL) {
        key = 0;
    }
    const int tag = static_cast<int>(key) + kSkillNameTagBase;
    if (tide::TDNode* shown = getChildByTag(tag)) {
        removeChild(shown, true);
    }

    tide::TDLabelTTF* label = tide::TDLabelTTF::createWithString(text.c_str(), kSkillNameFont, kSkillNameSize);
    tide::TDLabelTTF* shadow = tide::TDLabelTTF::createWithString(text.c_str(), kSkillNameFont, kSkillNameSize);
    if (label == nullptr || shadow == nullptr) {
        return;
    }
    label->setColor(tide::tdc3(255, 255, 0));
    // The rise is divided by the content scale: at a factor of 2 the name stands 55 above the
    // position instead of 110.
    label->setPosition(tide::TDPoint(position.x, position.y + kSkillNameRise / contentScale()));
    addChild(label, kTextZOrder, tag);
    shadow->setColor(tide::tdc3(0, 0, 0));
    shadow->setAnchorPoint(tide::TDPoint(0, 0));
    // The anchor is the lower left corner, so the shadow sits one unit left and down whatever the
    // text's length; z-order -1 puts it behind its label.
    shadow->setPosition(tide::TDPoint(-1, -1));
    label->addChild(shadow, -1);
    for (tide::TDNode* node : {static_cast<tide::TDNode*>(label), static_cast<tide::TDNode*>(shadow)}) {
        // An action runs on one node at a time, so the label and the shadow each get a sequence of
        // their own with the same times.
        node->runAction(sequenceOf({tide::TDFadeIn::create(kSkillNameFadeIn),
                                    tide::TDFadeOut::create(kSkillNameFadeOut), tide::extension::TDRemove::create()}));
    }
}

void BattleHud::showResult()
{
    // The open popup itself is the mark: while a child has this tag, further calls do nothing.
    if (getChildByTag(kResultTag) != nullptr) {
        return;
    }
    if (tide::TDNode* parent = getParent()) {
        // The popup is a child of the HUD, so the whole HUD is raised among its siblings for the
        // popup to cover them.
        parent->reorderChild(this, kResultZOrder);
    } else {
        setZOrder(kResultZOrder);
    }
    openScreen<BattleResultLayer>(this, OpenOptions().at(2, kResultTag));
}
