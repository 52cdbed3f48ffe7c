// Skills and effects of the battle core: the skill show (overlay, banner, card or portrait
// panel, then the skill's effect), effect animations, projectiles and their slots.

#include <string>
#include <vector>

#include "base/TDLog.h"
#include "battle/BattleCore.h"
#include "battle/BattleHud.h"
#include "battle/HeroUnit.h"
#include "battle/JsonMembers.h"
#include "data/CardTables.h"
#include "engine/core/TDActionInstant.h"
#include "engine/core/TDActionInterval.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDDirector.h"
#include "engine/layouts/TDBAnimationManager.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/render/TDHierarchiesAnimate.h"
#include "engine/render/TDHierarchiesSprite.h"
#include "foundation/GameSound.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/NodePaths.h"
#include "shell/views/CostCell.h"

using tide::extension::TDHierarchiesAnimate;
using tide::extension::TDHierarchiesSprite;

namespace {

constexpr int kOverlayTag = 101;
constexpr int kOverlayZOrder = 101;
// Also the mark by which removeShows finds banners and panels, since they are added without a tag.
// Another child at this z-order would be removed with them.
constexpr int kShowZOrder = 1000;
// A special skill's name is shown in pieces of one wide character (3 bytes in UTF-8).
constexpr size_t kNamePieceBytes = 3;
constexpr int kNamePieces = 5;

std::string skillNameText(const std::string& key)
{
    return lookUpText(jsonMember(skillRow(key), "name").getString());
}

void playShowSound(const std::string& name)
{
    if (soundEffectSwitch != 0) {
        playSoundEffect(name, false);
    }
}

}  // namespace

// Loads one timeline of a show and arranges for done to receive the node and the show when it
// completes. A show passes through here twice, for its banner and then for its panel; the
// containsObject check keeps it in m_shows once, so a single removeObject lets it go. On null
// nothing has been added to m_shows and no callback will come, so the caller must end the show
// itself.
tide::TDNode* BattleCore::loadShowLayout(const char* name, SkillShow* show,
                                         void (BattleCore::*done)(tide::TDObject*, tide::TDObject*))
{
    tide::extension::TDBAnimationManager* manager = nullptr;
    tide::TDNode* node =
        loadTdbiNode(name, this, tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), &manager);
    if (node == nullptr || manager == nullptr) {
        return nullptr;
    }
    // The core holds the show until the node's callback has run.
    if (!m_shows->containsObject(show)) {
        m_shows->addObject(show);
    }
    manager->setAnimationCompletedCallbackWithArgs(this, static_cast<tide::extension::SEL_CallFuncOO>(done), node,
                                                   show);
    return node;
}

// First step of a show: overlay, banner, panel, then effect, each later step started by the
// completion callback of the one before.
void BattleCore::showSkill(SkillShow* show)
{
    // Only a playing battle is paused. Any other state stays as it is, and endSkillPause later
    // resumes only from the skill pause.
    if (m_state == kBattleStatePlaying) {
        m_state = kBattleStateSkillPause;
    }
    // A leftover overlay goes first, so the tag stands for one overlay when endSkillPause removes
    // it.
    removeChildByTag(kOverlayTag, true);
    tide::extension::TDBAnimationManager* manager = nullptr;
    tide::TDNode* overlay = loadTdbiNode("99_zhandou_heimu", this,
                                         tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), &manager);
    if (overlay == nullptr) {
        // Without its overlay the show cannot run: playback goes on at once.
        tide::logMessage("BattleCore: the skill overlay cannot be shown; skill %s is skipped", show->skillKey.c_str());
        // Effect "1" draws nothing: it ends the pause and counts the item, which keeps the phase
        // from waiting for a show that never ran.
        playEffectAt("1", positionOf(unitById(show->actorId)));
        return;
    }
    addChild(overlay, kOverlayZOrder, kOverlayTag);
    if (manager != nullptr) {
        manager->runAnimationsForSequenceNamed("play");
    }
    showSkillStart(show);
}

void BattleCore::showSkillStart(SkillShow* show)
{
    const tide::TDPoint at = positionOf(unitById(show->actorId));
    tide::TDNode* banner = loadShowLayout("31_zhandou_skill_start", show, &BattleCore::onSkillStartDone);
    if (banner == nullptr) {
        tide::logMessage("BattleCore: the skill banner cannot be shown; skill %s is skipped", show->skillKey.c_str());
        playEffectAt("1", at);
        return;
    }
    banner->setAnchorPoint(tide::TDPoint(0.5f, 0.5f));
    banner->setPosition(tide::TDPoint(at.x, at.y + 20.0f * pointsPerPixel()));
    addChild(banner, kShowZOrder);
    playShowSound("sound_034.mp3");
}

void BattleCore::onSkillStartDone(tide::TDObject* node, tide::TDObject* argument)
{
    auto* banner = dynamic_cast<tide::TDNode*>(node);
    auto* show = dynamic_cast<SkillShow*>(argument);
    if (banner == nullptr || show == nullptr) {
        return;
    }
    // The show is still used after the banner is removed and after m_shows may have dropped it, so
    // this callback holds a reference of its own until the end.
    show->retain();
    banner->removeFromParent();
    if (show->effectType == "normal") {
        showNormalSkill(show);
    } else if (show->effectType == "special") {
        showSpecialSkill(show);
    } else {
        m_shows->removeObject(show, true);
    }
    show->release();
}

void BattleCore::showNormalSkill(SkillShow* show)
{
    SamuriUnit* actor = unitById(show->actorId);
    const tide::TDPoint at = positionOf(actor);
    const CardRow* card = actor != nullptr ? CardTable.find(actor->getCardKey()) : nullptr;
    const std::string name = skillNameText(show->skillKey);

    tide::TDNode* panel = loadShowLayout("31_zhandou_xiao_skill_fx", show, &BattleCore::onNormalSkillDone);
    if (panel == nullptr) {
        tide::logMessage("BattleCore: the skill panel cannot be shown; skill %s is skipped", show->skillKey.c_str());
        // The banner step put the show into m_shows and no panel callback will take it out, so it
        // is removed here. The caller's reference keeps it alive until this method returns.
        m_shows->removeObject(show, true);
        playEffectAt("1", at);
        return;
    }
    // The anchor set below is the lower left corner, so half the width is taken off to centre the
    // panel on the actor: at x 300 with a width of 200, the panel starts at 200.
    panel->setPosition(tide::TDPoint(at.x - panel->getContentSize().width * 0.5f, at.y));
    panel->setAnchorPoint(tide::TDPoint(0.0f, 0.0f));

    // Without an actor or a card row the picture path is empty and the frame falls back to quality
    // 0; the panel is still shown.
    const std::string cardPicture = card != nullptr ? resolveResourcePath(card->pic_small, "char/") : std::string();
    showPictureOn(nodeAtPath(panel, {0, 0, 0}), cardPicture, resolveResourcePath("nothing_small_card.jpg", "char/"));
    showQualityFrame(nodeAtPath(panel, {0, 0}), card != nullptr ? card->quality : 0);
    setNodeText(nodeAtPath(panel, {0, 1}), name);
    setNodeText(nodeAtPath(panel, {0, 2}), name);
    addChild(panel, kShowZOrder);
    playShowSound("sound_036.mp3");
}

void BattleCore::showSpecialSkill(SkillShow* show)
{
    SamuriUnit* actor = unitById(show->actorId);
    const tide::TDPoint at = positionOf(actor);
    std::string cardKey = actor != nullptr ? actor->getCardKey() : std::string();
    if (!cardKey.empty()) {
        // The portrait file uses the card key with its last character replaced by 0: a key "abc3"
        // gives "abc0.png". With no actor the name is just "0.png".
        cardKey.pop_back();
    }
    const std::string portrait = resolveResourcePath(cardKey + "0.png", "skill_npc/");
    const JsonCore::Value& row = skillRow(show->skillKey);
    const std::string name = skillNameText(show->skillKey);

    tide::TDNode* panel = loadShowLayout("31_zhandou_skill_fx", show, &BattleCore::onSpecialSkillDone);
    if (panel == nullptr) {
        tide::logMessage("BattleCore: the skill portrait cannot be shown; skill %s is skipped", show->skillKey.c_str());
        m_shows->removeObject(show, true);
        playEffectAt("1", at);
        return;
    }
    tide::TDNode* portraits[] = {nodeAtPath(panel, {0, 0}), nodeAtPath(panel, {0, 1})};
    for (tide::TDNode* sprite : portraits) {
        showPictureOn(sprite, portrait, resolveResourcePath("item_nothing.jpg", "item/"));
    }
    tide::TDNode* letters = nodeAtPath(panel, {2, 0});
    // A name of four wide characters has 12 bytes: pieces start at 0, 3, 6 and 9, and the loop
    // stops at 12. Five pieces cover 15 bytes; anything beyond is not shown. A character of
    // another byte length would be cut apart.
    for (int piece = 0; piece < kNamePieces; ++piece) {
        const size_t start = static_cast<size_t>(piece) * kNamePieceBytes;
        if (start >= name.size()) {
            break;
        }
        if (setVisibleAtPath(letters, {piece}, true)) {
            setNodeText(nodeAtPath(letters, {piece}), name.substr(start, kNamePieceBytes));
        }
    }
    if (at.x > kBattleFieldMiddle) {
        // The actor stands on the right: the panel is mirrored, its letters are not.
        if (tide::TDNode* title = panel->getChildByTag(2)) {
            // The panel is flipped as a whole below, so a second flip here cancels it for the
            // title (-1 times -1 is 1). Flipping around the anchor moves the title, hence the new
            // x.
            title->setScaleX(-1.0f);
            title->setPositionX(title->getContentSize().width + 250.0f * pointsPerPixel());
        }
        // The portraits get the same counter-flip and keep their drawn direction inside the
        // mirrored panel.
        for (tide::TDNode* sprite : portraits) {
            if (sprite != nullptr) {
                sprite->setScaleX(-1.0f);
            }
        }
        panel->setScaleX(-1.0f);
        setVisibleAtPath(panel, {11}, false);
        setVisibleAtPath(panel, {12}, true);
    }
    addChild(panel, kShowZOrder);
    const std::string sound = jsonMember(row, "sound").getString();
    // Both an empty sound and "0" in the skill row select the default sound.
    playShowSound(sound.empty() || sound == "0" ? "sound_035.mp3" : sound);
}

void BattleCore::onNormalSkillDone(tide::TDObject* node, tide::TDObject* argument)
{
    auto* panel = dynamic_cast<tide::TDNode*>(node);
    auto* show = dynamic_cast<SkillShow*>(argument);
    if (panel == nullptr || show == nullptr) {
        return;
    }
    // Removing the show from m_shows may drop its last other reference, while its skill key and
    // actor id are still needed for the effect.
    show->retain();
    m_shows->removeObject(show, true);
    playEffectAt(jsonMember(jsonMember(skillRow(show->skillKey), "effect"), "efa").getString(),
                 positionOf(unitById(show->actorId)));
    show->release();
    panel->removeFromParent();
}

void BattleCore::onSpecialSkillDone(tide::TDObject* node, tide::TDObject* argument)
{
    onNormalSkillDone(node, argument);
}

// Ends the show with the skill's effect. "1" has nothing to draw and resumes playback, "0" also
// sets the phase back by one, and other ids are drawn under a tag taken from the effect slots. In
// each case the item is counted straight away; only the pause waits for the animation to finish.
void BattleCore::playEffectAt(const std::string& effectId, const tide::TDPoint& position)
{
    if (effectId == "1") {
        endSkillPause(nullptr);
    } else if (effectId == "0") {
        m_phase -= 1;
        endSkillPause(nullptr);
    } else {
        if (m_state == kBattleStatePlaying) {
            m_state = kBattleStateSkillPause;
        }
        const int index = battleEffectIndex(effectId);
        const bool fullScreen = isFullScreenEffect(index);
        const int tag = m_effectSlots.take();
        if (addEffectNode(index, tag)) {
            // addEffectNode has just added a TDHierarchiesSprite under this tag, which is what the
            // cast relies on.
            auto* node = static_cast<TDHierarchiesSprite*>(getChildByTag(tag));
            node->setPosition(fullScreen ? tide::TDPoint(480.0f, 320.0f)
                                         : tide::TDPoint(position.x, position.y + 30.0f * pointsPerPixel()));
            // The flip follows the actor's side even for a full-screen effect, whose own position
            // is fixed.
            if (position.x > kBattleFieldMiddle) {
                node->setFlipX(true);
            }
            tide::TDFiniteTimeAction* done =
                tide::TDCallFuncN::create(this, callfuncN_selector(BattleCore::endSkillPause));
            if (TDHierarchiesAnimate* run = TDHierarchiesAnimate::create("run", node->getAnimation())) {
                node->runAction(tide::TDSequence::createWithTwoActions(run, done));
            } else {
                // Without a "run" animation the callback still runs as an action, so the sprite
                // and its slot are given back in the usual way.
                node->runAction(done);
            }
        } else {
            // Nothing to wait for: the pause ends at once.
            m_effectSlots.release(tag);
            endSkillPause(nullptr);
        }
    }
    countEffectItem();
}

// Counts one finished item of the current phase and reports to onUnitActionDone after the last.
// With a total of 2, the first call raises the count to 1 and returns; the second reaches 2,
// resets both counters and reports. With a total of 0 it reports at once.
void BattleCore::countEffectItem()
{
    if (m_itemsDone < m_itemsTotal) {
        m_itemsDone += 1;
        m_phaseBusy = false;
        if (m_itemsDone < m_itemsTotal) {
            return;
        }
    }
    m_itemsDone = 0;
    m_itemsTotal = 0;
    onUnitActionDone();
}

void BattleCore::removeShows()
{
    removeChildByTag(kOverlayTag, true);
    // Collected first and removed afterwards, because removeChild changes the child array that the
    // loop walks through.
    std::vector<tide::TDNode*> shows;
    if (tide::TDArray* children = getChildren()) {
        for (tide::TDObject* object : *children) {
            auto* child = static_cast<tide::TDNode*>(object);
            if (child->getZOrder() == kShowZOrder) {
                shows.push_back(child);
            }
        }
    }
    // Their timeline players hold the core as their callbacks' target.
    for (tide::TDNode* show : shows) {
        removeChild(show, true);
    }
    // Cleared last, once the nodes whose callbacks carry these shows as arguments are gone.
    m_shows->removeAllObjects();
}

// Serves both as the completion callback of an effect sprite, which it then removes by tag, and as
// a direct call with null when there is no sprite.
void BattleCore::endSkillPause(tide::TDNode* node)
{
    if (node != nullptr) {
        removeEffect(node->getTag());
    }
    // A skip or the end of the battle is not undone by a show that ends late.
    if (m_state == kBattleStateSkillPause) {
        m_state = kBattleStatePlaying;
    }
    removeChildByTag(kOverlayTag, true);
}

// Creates the effect's sprite with the slot tag as both its tag and its z-order, and plays its
// sound. A negative index or tag is refused before any loading, so callers may pass lookup results
// on unchecked. On false no child was added, and the caller has to give the slot back.
bool BattleCore::addEffectNode(int index, int tag)
{
    if (index < 0 || tag < 0) {
        return false;
    }
    const JsonCore::Value& entry = effectEntry(index);
    const std::string sheet = resolveResourcePath(jsonMember(entry, "spr").getString(), "troop_anim/");
    const std::string animation = resolveResourcePath(jsonMember(entry, "ani").getString(), "troop_anim/");
    auto* sprite = new TDHierarchiesSprite();
    if (!sprite->initWithFiles(sheet.c_str(), animation.c_str(), nullptr, "download/troop_anim/")) {
        tide::logMessage("BattleCore: effect %d (%s) cannot be drawn; it is not shown", index,
                         jsonMember(entry, "id").getString().c_str());
        // The sprite has not been autoreleased yet, so the reference from new must be dropped by
        // hand.
        sprite->release();
        return false;
    }
    sprite->autorelease();
    sprite->setScale(pointsPerPixel());
    addChild(sprite, tag, tag);
    const std::string sound = jsonMember(entry, "sound").getString();
    if (!sound.empty() && sound != "0") {
        playShowSound(sound);
    }
    return true;
}

void BattleCore::launchProjectile(const std::string& effectId, float duration, tide::TDPoint from, tide::TDPoint to)
{
    m_effectIndex = battleEffectIndex(effectId);
    const int tag = m_effectSlots.take();
    if (!addEffectNode(m_effectIndex, tag)) {
        m_effectSlots.release(tag);
        // The item is counted even though nothing flies; otherwise the phase would keep waiting
        // for this projectile.
        onAttackEffectDone(nullptr);
        return;
    }
    auto* node = static_cast<TDHierarchiesSprite*>(getChildByTag(tag));
    // Equal x counts as flying to the right. Start and target are copies, so the shifts stay
    // local: with one point per pixel, a flight from (100, 200) to (400, 200) starts at (150, 230)
    // and ends at (400, 230).
    if (from.x <= to.x) {
        node->setAnchorPoint(tide::TDPoint(0.0f, 0.0f));
        from.x += 50.0f * pointsPerPixel();
    } else {
        node->setFlipX(true);
        node->setAnchorPoint(tide::TDPoint(1.0f, 1.0f));
        from.x -= 50.0f * pointsPerPixel();
    }
    from.y += 30.0f * pointsPerPixel();
    to.y += 30.0f * pointsPerPixel();
    node->setPosition(from);
    tide::TDFiniteTimeAction* done =
        tide::TDCallFuncN::create(this, callfuncN_selector(BattleCore::onAttackEffectDone));
    if (TDHierarchiesAnimate* run = TDHierarchiesAnimate::create("run", node->getAnimation())) {
        // The steps run one after another: the move begins when "run" has finished, and the hit is
        // counted on arrival.
        node->runAction(tide::TDSequence::create(run, tide::TDMoveTo::create(duration, to), done, nullptr));
    } else {
        node->runAction(done);
    }
}

// Counts like countEffectItem but leaves m_phaseBusy alone. Several projectiles of one phase each
// end here, and the one that fills the total reports.
void BattleCore::onAttackEffectDone(tide::TDNode* node)
{
    if (node != nullptr) {
        removeEffect(node->getTag());
    }
    if (m_itemsDone < m_itemsTotal) {
        m_itemsDone += 1;
        if (m_itemsDone < m_itemsTotal) {
            return;
        }
    }
    m_itemsDone = 0;
    m_itemsTotal = 0;
    onUnitActionDone();
}

// Only clears the sprite away; unlike onAttackEffectDone it counts no item and does not move the
// phase on.
void BattleCore::onEffectDone(tide::TDNode* node)
{
    if (node != nullptr) {
        removeEffect(node->getTag());
    }
}

void BattleCore::removeEffect(int tag)
{
    // A tag whose slot is no longer held is ignored, so removing the same effect twice does no
    // harm to the slots.
    if (!m_effectSlots.holds(tag)) {
        return;
    }
    if (tide::TDNode* node = getChildByTag(tag)) {
        // Stopping the actions first keeps a pending completion callback from firing for a removed
        // sprite.
        node->stopAllActions();
        removeChild(node, true);
    }
    // Released after the child is gone, so the tag cannot be taken again while the old sprite
    // still answers to it.
    m_effectSlots.release(tag);
}
