/*
 * Turns one warrior record into a unit with a troop of soldiers, then shows its entrance, hp and
 * actions. The soldiers are made hidden; the timed sequence started in onEnter shows the big card
 * and ends in onCardIntroDone, which reveals the troop and makes the hp bar. Later, playAction
 * hands an action to the soldiers on show, and the end of an attack, hit or effect travels back
 * through reportToCore, from the side to its core. Two latches, m_busy and m_effectTag, keep one
 * action or effect from being reported twice. After hp is written, refreshTroop must run: it
 * brings the soldier counts, the bar and the side's totals into line with it.
 */
#include "battle/HeroUnit.h"

#include <algorithm>
#include <cmath>

#include "base/TDLog.h"
#include "battle/CorpUnit.h"
#include "battle/JsonMembers.h"
#include "battle/TroopFormation.h"
#include "data/BattleDisplayTables.h"
#include "data/CardTables.h"
#include "data/TroopTables.h"
#include "engine/core/TDActionInstant.h"
#include "engine/core/TDActionInterval.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDTouchDispatcher.h"
#include "engine/layouts/TDBAnimationManager.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/platform/TDApplication.h"
#include "engine/platform/audio/TideAudioEngine.h"
#include "engine/render/TDHierarchiesAnimate.h"
#include "engine/render/TDHierarchiesSprite.h"
#include "engine/render/TDProgressTimer.h"
#include "engine/render/TDSprite.h"
#include "foundation/GameSound.h"
#include "foundation/GameUtils.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/views/CardViews.h"
#include "state/scene/PlayerLoadData.h"

using tide::TDPoint;
using tide::extension::TDHierarchiesAnimate;
using tide::extension::TDHierarchiesSprite;

namespace {

constexpr char kCardIntroLayout[] = "31_zhandou_kapai_fx";
constexpr char kHpBarFrame[] = "res/tdb/tdbResources/12_guanka/12_00tiao1.png";
constexpr char kHpBarFill[] = "res/tdb/tdbResources/12_guanka/12_00tiao2.png";
constexpr int kHpBarFillTag = 1;
// Seconds between the entrances of neighbouring units, before the speed level divides them.
constexpr float kCardIntroStagger = 0.6f;
constexpr float kSoundDelay = 0.5f;
constexpr float kFrontSoldierScale = 2.0f;
constexpr float kRearSoldierScale = 1.7f;

// Turns a measure in picture pixels into points: with a content scale factor of 2 it answers 0.5,
// so 80 pixels become 40 points.
float pointScale()
{
    return 1.0f / tide::TDDirector::sharedDirector()->getContentScaleFactor();
}

// The chosen battle speed level divides the entrance's delays; a level below 1 would stop
// or reverse them.
float battleSpeedLevel()
{
    const int level = PlayerLoadData::sharedPlayerLoadData()->record.fightSpeedIndex;
    if (level < 1) {
        tide::logMessage("SamuriUnit: battle speed level %d; the entrance runs at level 1", level);
        return 1.0f;
    }
    return static_cast<float>(level);
}

// The cast drops the unit type from the method pointer, so the compiler no longer checks the
// target: it must be a SamuriUnit, as the callback is run on it.
tide::TDCallFunc* call(tide::TDObject* target, void (SamuriUnit::*callback)())
{
    return tide::TDCallFunc::create(target, static_cast<tide::SEL_CallFunc>(callback));
}

}  // namespace

SamuriUnit* SamuriUnit::create(const JsonCore::Value& info, CorpUnit* corp, int index)
{
    auto* unit = new SamuriUnit();
    if (!unit->initWithInfo(info, corp, index)) {
        // The new unit holds a single reference, so this release destroys it; on success
        // autorelease hands that reference to the pool instead.
        unit->release();
        return nullptr;
    }
    unit->autorelease();
    return unit;
}

// The card and its timeline are still set here only when the unit goes before its entrance has
// ended; onCardIntroDone nulls both after releasing them, so neither is released twice.
SamuriUnit::~SamuriUnit()
{
    if (m_cardNode != nullptr) {
        m_cardNode->release();
    }
    if (m_cardTimeline != nullptr) {
        m_cardTimeline->release();
    }
}

// The order matters: the formation gives the soldier count and offsets, the soldiers are made from
// them, and only then can the side's layout turn and mirror them.
bool SamuriUnit::initWithInfo(const JsonCore::Value& info, CorpUnit* corp, int index)
{
    if (!TDNode::init()) {
        return false;
    }
    m_index = index;
    setAnchorPoint(TDPoint(0.5f, 0.5f));
    m_cardKey = jsonMember(info, "key").getString();
    m_troopKey = jsonMember(info, "troop").getString();
    m_side = jsonMember(info, "side").getInt();
    m_column = jsonMember(info, "x").getInt();
    m_row = jsonMember(info, "y").getInt();

    const CardRow* card = CardTable.find(m_cardKey);
    if (card == nullptr) {
        tide::logMessage("SamuriUnit: card \"%s\" is not in the card table; the unit has no card name or base hp",
                         m_cardKey.c_str());
    }
    const JsonCore::Value& name = jsonMember(info, "name");
    m_name = !name.isNull() ? name.getString() : (card != nullptr ? card->name : std::string());

    const int baseHp = card != nullptr ? card->hp_basic : 0;
    m_maxHp = baseHp;
    // Without an "ID" the record's own hp, max hp and lineup index count; with one, the unit
    // starts at the card's full base hp, which is 0 when the card is not in the table.
    if (jsonMember(info, "ID").isNull()) {
        m_hp = jsonMember(info, "hp").getInt();
        m_maxHp = jsonMember(info, "max_hp").getInt();
        m_lineupIndex = jsonMember(info, "lineup_index").getInt();
    } else {
        // Such a unit has no lineup index of its own; its formation slot is unique in its side.
        m_hp = baseHp;
        // Slots run from 1: column 0, row 0 gives 1 and column 2, row 1 gives 2 * 3 + 1 + 1 = 8.
        m_lineupIndex = m_column * 3 + m_row + 1;
    }
    // Keeps max hp from falling below hp, so the bar starts at 100 percent at most: hp 120 with
    // max hp 100 makes the max 120.
    m_maxHp = std::max(m_maxHp, m_hp);

    const BattleUnitDoors& doors = battleUnitDoors();
    BattleCore* core = corp != nullptr ? corp->getBattleCore() : nullptr;
    // The formation is chosen as for type 0 when the unit has no side, the side has no core, or no
    // door is installed.
    const int battleType = doors.battleType != nullptr && core != nullptr ? doors.battleType(core) : 0;
    const TroopFormation formation = troopFormationFor(battleType, m_side);
    m_soldierTotal = formation.size;
    // Living and shown both start at the full formation, whatever the hp; the first syncTroop
    // lowers them and retires the difference.
    m_shownSoldiers = formation.size;
    m_livingSoldiers = formation.size;
    m_unitScale = formation.scale;

    const TroopRow* troop = TroopTable.find(m_troopKey);
    // Stands only if no soldier can be made; otherwise the loop below replaces it with the
    // soldier's own troop type.
    m_troopType = troop != nullptr ? troop->type1 : 0;
    m_soldiers.clear();
    m_soldierOffsets = formation.offsets;
    for (int i = 0; i < formation.size; ++i) {
        SoldierUnit* soldier = SoldierUnit::create(m_troopKey);
        if (soldier == nullptr) {
            // Every soldier is of the one troop: the others cannot be made either. The unit
            // stands without them (the soldier has logged why).
            break;
        }
        // Offsets count double: a table offset of 15 puts the soldier 30 from the unit's origin.
        // layoutSide uses the same factor when it mirrors, so the two must change together.
        soldier->setPosition(TDPoint(2.0f * formation.offsets[i].x, 2.0f * formation.offsets[i].y));
        if (i == 0) {
            soldier->setScale(kFrontSoldierScale);
        } else {
            // Only the height is set for the rear soldiers, because layoutSide sets every living
            // soldier's x scale together with its facing.
            soldier->setScaleY(kRearSoldierScale);
        }
        // Lets the soldier report the end of its attack or hit to onSoldierActionDone.
        soldier->setOwner(this);
        // The tag equals the index in the formation. forSoldiers picks its ranges by it and
        // layoutSide looks up the offset with it, so it must not be reused for anything else.
        addChild(soldier, soldierZOrder(i), i);
        m_troopType = soldier->getTroopType();
        // Hidden until onCardIntroDone, so that the troop does not stand there while the unit
        // waits for its turn.
        soldier->setVisible(false);
        m_soldiers.push_back(soldier);
    }

    if (m_side == 0) {
        layoutPlayerSide(m_column, m_row);
        m_sideKey = "player";
    } else {
        layoutOpponentSide(m_column, m_row);
        m_sideKey = "opp";
    }
    setScale(m_unitScale);
    // A weak reference, as the side owns the unit: a strong one would make a cycle in which
    // neither is freed.
    m_corp = tide::TDWeakRef(corp);
    setAnchorPoint(TDPoint(0.5f, 0.5f));
    return true;
}

CorpUnit* SamuriUnit::getCorp() const
{
    // The cast holds because m_corp is only ever set from a CorpUnit, in initWithInfo.
    return static_cast<CorpUnit*>(m_corp.get());
}

// The upper bound is left out: 4 to 9 visits tags 4 to 8. When from is not below to, nothing is
// visited, and callers rely on that after healing or with no soldier left.
template <typename Fn>
void SamuriUnit::forSoldiers(int from, int to, Fn fn)
{
    for (SoldierUnit* soldier : m_soldiers) {
        const int tag = soldier->getTag();
        if (tag >= from && tag < to) {
            fn(soldier);
        }
    }
}

// ---- placing ----

void SamuriUnit::layoutPlayerSide(int column, int row)
{
    layoutSide(column, row, true);
}

void SamuriUnit::layoutOpponentSide(int column, int row)
{
    layoutSide(column, row, false);
}

void SamuriUnit::layoutSide(int column, int row, bool playerSide)
{
    // One -1 is enough to bring back both stored values: column 2 with row -1 places the unit at
    // its stored column as well as its stored row.
    if (column == -1 || row == -1) {
        column = m_column;
        row = m_row;
    }
    tide::TDApplication* application = tide::TDApplication::sharedApplication();
    const bool pad = application != nullptr && application->getTargetPlatform() == tide::TargetPlatformIPad;
    static const JsonCore::Value kNone{};
    const auto entry = UnitTable.find(pad ? "pad" : "phone");
    const JsonCore::Value& measures = entry != UnitTable.getEnd() ? entry->second : kNone;
    const auto measure = [&measures](const char* name) {
        return static_cast<float>(jsonMember(measures, name).getDouble());
    };

    const float sign = playerSide ? 1.0f : -1.0f;
    // A negative x scale turns the picture round: a rear soldier gets 1.7 on the player's side and
    // -1.7 on the opponent's. Only living soldiers are touched, so one that is dying keeps its
    // facing and place.
    forSoldiers(0, m_livingSoldiers, [this, sign, playerSide](SoldierUnit* soldier) {
        const int tag = soldier->getTag();
        soldier->setScaleX(sign * (tag == 0 ? kFrontSoldierScale : kRearSoldierScale));
        if (!playerSide) {
            // Mirrored from the table's offset, so placing the unit again keeps the troop mirrored.
            soldier->setPositionX(-2.0f * static_cast<float>(m_soldierOffsets[static_cast<size_t>(tag)].x));
        }
    });

    const tide::TDSize window = tide::TDDirector::sharedDirector()->getWinSize();
    const float s = pointScale();
    const float c = static_cast<float>(column);
    const float r = static_cast<float>(row);
    // Column 1, row 1 is the reference cell, where the "ox", "uw" and "uh" terms vanish. Column 0
    // adds one "ox" to x and one "uh" to y, column 2 takes them away, and each row further adds
    // one "uw" to x.
    const float a = window.width / 2 - 480.0f * measure("ax") * s + measure("ex") * s + measure("ox") * (1 - c) * s +
                    measure("uw") * (r - 1) * s;
    // The opponent's x is the player's mirrored in the window: with a width of 960, an x of 300
    // becomes 660. The casts drop fractions.
    m_layoutX = static_cast<int>(playerSide ? a : window.width - a);
    m_layoutY = static_cast<int>(window.height * measure("ay") + measure("ey") * s + measure("uh") * (1 - c) * s);
    // Stored so that a later layout with -1 returns to this place.
    m_column = column;
    m_row = row;
    setPosition(TDPoint(static_cast<float>(m_layoutX), static_cast<float>(m_layoutY)));
}

// ---- entrance ----

void SamuriUnit::onEnter()
{
    // The flag keeps the unit registered once, however often it is entered without leaving in
    // between.
    if (!m_touchRegistered) {
        tide::TDDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
        m_touchRegistered = true;
    }
    TDNode::onEnter();

    // The level shortens each delay of the sequence below. The unit with index 2 at level 2 starts
    // after 2 * 0.6 / 2 = 0.6 s, plays "out" 0.5 s later and shows its troop 0.25 s after that,
    // 1.35 s in all.
    const float level = battleSpeedLevel();
    if (m_cardNode != nullptr) {
        // Entering again while the card still shows: the running entrance goes on.
        return;
    }
    tide::extension::TDBAnimationManager* timeline = nullptr;
    tide::TDNode* card = loadTdbiNode(kCardIntroLayout, this,
                                      tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), &timeline);
    if (card != nullptr) {
        m_cardNode = card;
        // A reference of the unit's own beside the tree's, so that the later steps can use the
        // pointer even if the card has been taken out of the tree.
        m_cardNode->retain();
        m_cardTimeline = timeline;
        if (m_cardTimeline != nullptr) {
            m_cardTimeline->retain();
        }
        std::string cardKey = m_cardKey;
        fillBigCardView(m_cardNode, 0, cardKey);
        const tide::TDSize size = m_cardNode->getContentSize();
        addChild(m_cardNode, kUnitCardTag, kUnitCardTag);
        m_cardNode->setAnchorPoint(TDPoint(0.5f, 0.5f));
        m_cardNode->setPosition(TDPoint(-size.width / 2, -size.height / 2 + 50));
    }
    // Without its card the unit still keeps its turn: its troop shows when the card would go.
    runAction(
        tide::TDSequence::create(tide::TDDelayTime::create(static_cast<float>(m_index) * kCardIntroStagger / level),
                                 call(this, &SamuriUnit::onCardIntroPlay), tide::TDDelayTime::create(1.0f / level),
                                 call(this, &SamuriUnit::onCardIntroOut), tide::TDDelayTime::create(0.5f / level),
                                 call(this, &SamuriUnit::onCardIntroDone), nullptr));
}

void SamuriUnit::onExit()
{
    // Clearing the flag lets the next onEnter register the unit again.
    if (m_touchRegistered) {
        tide::TDDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
        m_touchRegistered = false;
    }
    TDNode::onExit();
}

void SamuriUnit::onEnterTransitionDidFinish()
{
    TDNode::onEnterTransitionDidFinish();
}

void SamuriUnit::onExitTransitionDidStart()
{
    TDNode::onExitTransitionDidStart();
}

void SamuriUnit::onCardIntroPlay()
{
    if (m_cardNode != nullptr) {
        if (m_cardTimeline != nullptr) {
            m_cardTimeline->runAnimationsForSequenceNamed("play");
        }
        // This half second is fixed, while the steps after it shrink with the speed level: the
        // card is removed 1.5 s divided by the level after this step.
        m_cardNode->runAction(tide::TDScaleBy::create(0.5f, 0.4f));
    }
    // Played without a card too, as the unit keeps its turn in the entrance.
    playSoundEffect("sound_033.mp3", false);
}

void SamuriUnit::onCardIntroOut()
{
    if (m_cardTimeline != nullptr) {
        m_cardTimeline->runAnimationsForSequenceNamed("out");
    }
}

void SamuriUnit::onCardIntroDone()
{
    // Only the soldiers on show: those the side's first totals retired stay away, shadows too.
    forSoldiers(0, m_shownSoldiers, [](SoldierUnit* soldier) { soldier->setVisible(true); });
    if (m_cardNode != nullptr) {
        // Removal drops the tree's reference and the release drops the unit's own; the null then
        // tells onEnter and the destructor that no card is held.
        removeChildByTag(kUnitCardTag, true);
        m_cardNode->release();
        m_cardNode = nullptr;
    }
    if (m_cardTimeline != nullptr) {
        m_cardTimeline->release();
        m_cardTimeline = nullptr;
    }
    createHpBar();
}

// ---- touches ----

bool SamuriUnit::tdTouchBegan(tide::TDTouch* touch, tide::TDEvent*)
{
    // The point is relative to the unit's anchor, so the test is symmetric about 0. With a scale
    // factor of 2 it accepts x from -33.75 to 33.75 and y from -25 to 25. Answering true claims
    // the touch, and as the unit is registered as swallowing, it goes no further.
    const TDPoint point = convertTouchToNodeSpaceAR(touch);
    const float s = pointScale();
    return std::fabs(point.x) <= 135.0f * s / 2 && std::fabs(point.y) <= 100.0f * s / 2;
}

// A claimed touch ends on the unit or elsewhere alike: nothing follows from it.
void SamuriUnit::tdTouchMoved(tide::TDTouch*, tide::TDEvent*) {}
void SamuriUnit::tdTouchEnded(tide::TDTouch*, tide::TDEvent*) {}
void SamuriUnit::tdTouchCancelled(tide::TDTouch*, tide::TDEvent*) {}

// ---- hp bar ----

void SamuriUnit::createHpBar()
{
    // A second call keeps the bar there is, so running the entrance again does not stack another
    // one on top.
    if (m_hpBar != nullptr) {
        return;
    }
    tide::TDSprite* frame = tide::TDSprite::createWithFile(kHpBarFrame);
    if (frame == nullptr) {
        tide::logMessage("SamuriUnit: no hp bar picture %s; the unit shows no hp bar", kHpBarFrame);
        return;
    }
    m_hpBar = frame;
    m_hpBar->setPosition(TDPoint(0, 72.0f * pointScale()));
    m_hpBar->setScaleX(0.7f);
    m_hpBar->setScaleY(0.5f);
    addChild(m_hpBar, 1000);
    tide::TDSprite* fillPicture = tide::TDSprite::createWithFile(kHpBarFill);
    if (tide::TDProgressTimer* fill = fillPicture != nullptr ? tide::TDProgressTimer::create(fillPicture) : nullptr) {
        const tide::TDSize size = m_hpBar->getContentSize();
        m_hpBar->addChild(fill, 1, kHpBarFillTag);
        fill->setPosition(TDPoint(size.width / 2, size.height / 2));
        // With the midpoint at x 0 and a change rate along x only, the fill grows from the left
        // edge and keeps its full height.
        fill->setMidpoint(TDPoint(0, 0));
        fill->setBarChangeRate(TDPoint(1, 0));
        fill->setType(tide::kTDProgressBar);
        fill->setPercentage(0);
    } else {
        tide::logMessage("SamuriUnit: no hp bar picture %s; the bar shows its frame only", kHpBarFill);
    }
    // The bar shows the hp at once, not only after the unit's first change of hp.
    updateHpBar();
}

void SamuriUnit::updateHpBar()
{
    if (m_hpBar == nullptr) {
        return;
    }
    if (m_hp < 1) {
        m_hpBar->setVisible(false);
        return;
    }
    // A unit healed back from 0 hp shows its bar again.
    m_hpBar->setVisible(true);
    if (auto* fill = dynamic_cast<tide::TDProgressTimer*>(m_hpBar->getChildByTag(kHpBarFillTag))) {
        // The casts come before the division, since whole numbers would give 0 for any hp below
        // the max: 45 of 60 must give 75. refreshTroop limits hp to max hp first, so on that path
        // the divisor is at least 1 here.
        fill->setPercentage(static_cast<float>(m_hp) / static_cast<float>(m_maxHp) * 100.0f);
    }
}

// ---- actions ----

void SamuriUnit::playAction(int action)
{
    // Action and busy flag are set before any soldier is told, so a soldier that ends at once
    // already finds them in place.
    m_action = action;
    m_busy = true;
    // Stays -1 for the skill effect, kUnitActionNone and unknown values: the soldiers then go on
    // with what they were doing.
    int soldierAction = -1;
    switch (action) {
        case kUnitActionIdle:
            soldierAction = kSoldierActionIdle;
            break;
        case kUnitActionAttack:
            soldierAction = kSoldierActionAttack;
            break;
        case kUnitActionHit:
            soldierAction = kSoldierActionHit;
            break;
        case kUnitActionDie:
            soldierAction = kSoldierActionDie;
            break;
        case kUnitActionVanish:
            soldierAction = kSoldierActionFadeOut;
            break;
        case kUnitActionAppear:
            soldierAction = kSoldierActionAppear;
            break;
        case kUnitActionAppearAlso:
            soldierAction = kSoldierActionAppearAlso;
            break;
        default:
            break;
    }
    int given = 0;
    if (soldierAction >= 0) {
        // Soldiers already retired have tags from m_shownSoldiers up and are passed over, so an
        // attack or hit does not bring them back.
        forSoldiers(0, m_shownSoldiers, [soldierAction, &given](SoldierUnit* soldier) {
            soldier->setAction(soldierAction);
            ++given;
        });
    }
    if (action == kUnitActionAttack || action == kUnitActionHit) {
        runAction(tide::TDSequence::createWithTwoActions(
            tide::TDDelayTime::create(kSoundDelay),
            call(this, action == kUnitActionAttack ? &SamuriUnit::playAttackSound : &SamuriUnit::playHitSound)));
        if (given == 0) {
            // No soldier on show will end the action: the unit answers for them on the next
            // frame, so the core does not wait for a report that never comes.
            runAction(tide::TDSequence::createWithTwoActions(tide::TDDelayTime::create(0),
                                                             call(this, &SamuriUnit::onNoSoldierActed)));
        }
    } else if (action == kUnitActionSkillEffect) {
        playSkillEffect(0);
    }
}

// A wrapper without a result, because call() takes only void methods and onSoldierActionDone
// answers an int.
void SamuriUnit::onNoSoldierActed()
{
    onSoldierActionDone();
}

int SamuriUnit::onSoldierActionDone()
{
    // Of nine attacking soldiers the first to end clears the flag and reports; the other eight
    // only get the action back. Without the flag the core would count nine ends for one attack.
    if (m_busy) {
        m_busy = false;
        reportToCore();
    }
    return m_action;
}

// Every link may be missing: with the side gone, no core or no door installed, the report is
// dropped silently.
void SamuriUnit::reportToCore()
{
    CorpUnit* corp = getCorp();
    BattleCore* core = corp != nullptr ? corp->getBattleCore() : nullptr;
    const BattleUnitDoors& doors = battleUnitDoors();
    if (core != nullptr && doors.unitActionDone != nullptr) {
        doors.unitActionDone(core);
    }
}

// The argument picks the column of the troop table, so the three sounds share one path; an unknown
// troop or an empty name stays silent.
void SamuriUnit::playTroopSound(const std::string TroopRow::*sound)
{
    if (!soundEffectSwitch) {
        return;
    }
    const TroopRow* troop = TroopTable.find(m_troopKey);
    if (troop == nullptr || (troop->*sound).empty()) {
        return;
    }
    std::string path;
    getResFullPath(path, troop->*sound, "sound/");
    // Troop sounds overlap the other effects rather than cutting them off.
    TideAudio::AudioEngine::sharedEngine()->playEffect(path.c_str(), false);
}

void SamuriUnit::playAttackSound()
{
    playTroopSound(&TroopRow::attack_sound);
}

void SamuriUnit::playHitSound()
{
    playTroopSound(&TroopRow::unattack_sound);
}

void SamuriUnit::playDieSound()
{
    playTroopSound(&TroopRow::die_sound);
}

// ---- skill effect ----

void SamuriUnit::playSkillEffect(int effectIndex)
{
    if (m_effectTag == kUnitEffectTag) {
        return;
    }
    // Taken before the checks, because each failure goes through onSkillEffectDone, which frees it
    // again and makes the one report.
    m_effectTag = kUnitEffectTag;
    if (effectIndex < 0 || static_cast<unsigned>(effectIndex) >= EffectTable.getSize()) {
        tide::logMessage("SamuriUnit: no effect %d in the effect table (%u effects); none shown", effectIndex,
                         EffectTable.getSize());
        onSkillEffectDone();
        return;
    }
    const JsonCore::Value& effect = EffectTable[static_cast<unsigned>(effectIndex)];
    const std::string sheet = resolveResourcePath(jsonMember(effect, "spr").getString(), "troop_anim/");
    const std::string animation = resolveResourcePath(jsonMember(effect, "ani").getString(), "troop_anim/");
    auto* sprite = new TDHierarchiesSprite();
    if (!sprite->initWithFiles(sheet.c_str(), animation.c_str(), nullptr, "download/troop_anim/")) {
        // Not yet autoreleased or in the tree, so this release frees the sprite.
        sprite->release();
        tide::logMessage("SamuriUnit: effect \"%s\" cannot be drawn; none shown",
                         jsonMember(effect, "id").getString().c_str());
        onSkillEffectDone();
        return;
    }
    sprite->autorelease();
    sprite->setScale(pointScale());
    addChild(sprite, kUnitEffectTag, kUnitEffectTag);
    if (TDHierarchiesAnimate* play = TDHierarchiesAnimate::create("atk", sprite->getAnimation())) {
        sprite->runAction(tide::TDSequence::createWithTwoActions(play, call(this, &SamuriUnit::onSkillEffectDone)));
    } else {
        // Without an "atk" animation no callback would come, so the sprite is removed and the end
        // reported at once.
        onSkillEffectDone();
    }
}

void SamuriUnit::onSkillEffectDone()
{
    // Only the effect's own tag: the soldiers' tags start at 0.
    if (m_effectTag == kUnitEffectTag) {
        if (tide::TDNode* effect = getChildByTag(kUnitEffectTag)) {
            effect->stopAllActions();
            removeChild(effect, true);
        }
    }
    // Freed before the report, so that a core that starts the next effect from within it is not
    // turned away by the check in playSkillEffect.
    m_effectTag = 0;
    reportToCore();
}

// ---- moves and troop ----

void SamuriUnit::attackMove(float duration, const TDPoint& home, TDPoint& target)
{
    const float d = 80.0f * pointScale();
    // Stops the run short on the side it comes from: at scale 1, a unit at home x 200 with a
    // target at 700 runs to 620, and one at 760 with a target at 260 runs to 340. The caller's
    // target changes with it.
    target.x = home.x < 480.0f ? target.x - d : target.x + d;
    // The whole move takes twice the duration plus 1 s; the attack below starts together with the
    // run, not on arrival.
    runAction(tide::TDSequence::create(tide::TDMoveTo::create(duration, target), tide::TDDelayTime::create(1.0f),
                                       tide::TDMoveTo::create(duration, home), nullptr));
    if (tide::TDNode* side = getParent()) {
        side->setZOrder(1);
    }
    playAction(kUnitActionAttack);
}

// Rounds up, so a unit with any hp keeps at least one soldier: of nine, 1 hp in 100 leaves 1, 50
// leave 5 and 0 leaves none. The min caps the count when hp is above max hp.
int SamuriUnit::soldiersFor(int hp) const
{
    if (hp <= 0 || m_maxHp <= 0) {
        return 0;
    }
    const double share = static_cast<double>(hp) / static_cast<double>(m_maxHp);
    return std::min(m_soldierTotal, static_cast<int>(std::ceil(share * m_soldierTotal)));
}

void SamuriUnit::syncTroop(int deathMode)
{
    m_hp = std::min(m_hp, m_maxHp);
    m_livingSoldiers = soldiersFor(m_hp);
    const int retire = deathMode != 0 ? kSoldierActionFadeOut : kSoldierActionDie;
    // Retires just the difference: with nine shown and 40 of 100 hp, four live on and tags 4 to 8
    // go. After healing the range is empty and nobody is retired.
    forSoldiers(m_livingSoldiers, m_shownSoldiers, [retire](SoldierUnit* soldier) { soldier->setAction(retire); });
    // Moved only after the retiring, which needs the old count; it also keeps the next call from
    // retiring the same soldiers again.
    m_shownSoldiers = m_livingSoldiers;
}

void SamuriUnit::refreshTroop(bool reviveShown)
{
    m_hp = std::min(m_hp, m_maxHp);
    if (m_hp < 1) {
        m_livingSoldiers = 0;
        runAction(tide::TDSequence::createWithTwoActions(tide::TDDelayTime::create(kSoundDelay),
                                                         call(this, &SamuriUnit::playDieSound)));
    } else {
        m_livingSoldiers = soldiersFor(m_hp);
    }
    updateHpBar();
    // The side's totals also run the retiring for each of its units, this one included, so
    // syncTroop is called directly only when the side is gone.
    if (CorpUnit* corp = getCorp()) {
        corp->refreshTotals(0);
    } else {
        syncTroop(0);
    }
    if (reviveShown) {
        // Runs after the retiring, when the living count is final. If hp rises from 40 to 70 of
        // 100 with nine soldiers, the count goes from 4 to 7 and tags 4 to 6 come back into view;
        // without reviveShown they count as shown but are not made visible here.
        forSoldiers(0, m_livingSoldiers, [](SoldierUnit* soldier) {
            soldier->setAction(kSoldierActionIdle);
            soldier->setVisible(true);
        });
    }
}
