#include "battle/BattleBg.h"

#include <cmath>

#include "base/TDLog.h"
#include "battle/BattleHudDoors.h"
#include "battle/BattleRecord.h"
#include "battle/JsonMembers.h"
#include "data/ChapterTables.h"
#include "data/FriendTables.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDShaderCache.h"
#include "engine/render/TDSprite.h"
#include "engine/render/TDTexture2D.h"
#include "net/GameService.h"
#include "shell/kit/ChapterSession.h"

namespace {

const char kDefaultBackground[] = "fgb_001.jpg";

const JsonCore::Value& objectMember(const JsonCore::Object& table, const std::string& key)
{
    static const JsonCore::Value kNull{};
    auto it = table.find(key);
    return it != table.getEnd() ? it->second : kNull;
}

// True when each texel of the picture lands on exactly one pixel of the screen.
bool drawnTexelForPixel(tide::TDSprite* picture)
{
    const tide::TDTexture2D* texture = picture->getTexture();
    const tide::TDSize size = picture->getContentSize();
    const tide::TDPoint corner(picture->getPosition().x - picture->getAnchorPoint().x * size.width,
                               picture->getPosition().y - picture->getAnchorPoint().y * size.height);
    return tide::TDDirector::sharedDirector()->getContentScaleFactor() == 1.0f && texture != nullptr &&
           !picture->isTextureRectRotated() && picture->getScaleX() == 1.0f && picture->getScaleY() == 1.0f &&
           picture->getRotation() == 0.0f && texture->getContentSizeInPixels().equals(size) &&
           std::floor(corner.x) == corner.x && std::floor(corner.y) == corner.y;
}

// The background is the first thing each frame draws, over the cleared screen, and most of
// the frame's pixels are its own: it is copied rather than blended (the same colours over
// the cleared black) with a shader that leaves out the sprite's colour (it stays white), and
// sampled without filtering when it is drawn texel for pixel (filtering then changes
// nothing). The software renderer of the headless runs spends much of a frame on it.
void drawAsCopy(tide::TDSprite* picture)
{
    picture->setBlendFunc(tide::tdBlendFunc{GL_ONE, GL_ZERO});
    picture->setShaderProgram(tide::TDShaderCache::sharedShaderCache()->getProgram(tide::kShaderPositionTexture));
    // The texture is the background's own: no other node of the battle shows it.
    if (drawnTexelForPixel(picture)) {
        picture->getTexture()->setAliasTexParameters();
    }
}

}  // namespace

std::string battleBackgroundName(const JsonCore::Value& record, const std::string& chapterKey,
                                 const std::string& missionKey)
{
    std::string name;
    switch (jsonMember(record, "type").getInt()) {
        case kBattleTypeRaid:
            name = "fgb_008.jpg";
            break;
        case kBattleTypeOpeningDemo:
            name = "fgb_012.jpg";
            break;
        case kBattleTypeSeaMonster: {
            const JsonCore::Value& bosses = objectMember(FriendBossTable, "boss_list");
            const std::string monsterKey = jsonMember(record, "monster_key").getString();
            name = jsonMember(jsonMember(bosses, monsterKey.c_str()), "fight_bg").getString();
            break;
        }
        default: {
            const JsonCore::Value& chapter = objectMember(ChapterMissionTable, chapterKey);
            name = jsonMember(jsonMember(chapter, missionKey.c_str()), "battlefield").getString();
            break;
        }
    }
    return name.empty() ? kDefaultBackground : name;
}

BattleBg* BattleBg::create()
{
    auto* layer = new BattleBg();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool BattleBg::init()
{
    if (!TDLayer::init()) {
        return false;
    }
    buildBackground();
    return true;
}

void BattleBg::buildBackground()
{
    const std::string name =
        battleBackgroundName(hudBattleRecord(), chapter_session::shownChapter(), chapter_session::chosenMission());
    const std::string path = "game_common/" + name;
    tide::TDSprite* picture = tide::TDSprite::createWithFile(path.c_str());
    if (picture == nullptr) {
        // The fight is still worth watching over an empty background.
        tide::logMessage("BattleBg: the background %s cannot be shown; the battle plays without it", path.c_str());
        return;
    }
    picture->setAnchorPoint(tide::TDPoint(0.5f, 0.0f));
    picture->setPosition(tide::TDPoint(tide::TDDirector::sharedDirector()->getWinSize().width * 0.5f, 0.0f));
    drawAsCopy(picture);
    addChild(picture);
}
