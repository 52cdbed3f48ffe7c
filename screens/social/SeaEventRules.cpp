#include "screens/social/SeaEventRules.h"

#include "shell/kit/RecordView.h"

namespace sea_rules {

namespace {
constexpr std::size_t kLongDescriptionBytes = 30;
constexpr int kCharactersOnFirstLine = 16;

// The length of the UTF-8 sequence its lead byte starts.
std::size_t sequenceLength(unsigned char lead)
{
    if (lead >= 240) {
        return 4;
    }
    if (lead >= 224) {
        return 3;
    }
    return lead >= 192 ? 2 : 1;
}
}  // namespace

float hpBarWidth(float width, int hp, int maxHp)
{
    if (maxHp <= 0 || hp <= 0) {
        return 0.0f;
    }
    if (hp >= maxHp) {
        return width;
    }
    return width * static_cast<float>(static_cast<double>(hp) / static_cast<double>(maxHp));
}

std::string parentLayerOf(int opener)
{
    switch (opener) {
        case kOpenedByChapter:
            return "chapter_interface_layer";
        case kOpenedByFriends:
            return "frient_layer";
        default:
            return std::string();
    }
}

MonsterState monsterStateOf(const JsonCore::Value& entry)
{
    const RecordView alive = RecordView(entry)["monster_alive"];
    if (alive.isNull()) {
        return MonsterState::Unknown;
    }
    return alive.asInt() != 0 ? MonsterState::Alive : MonsterState::Gone;
}

MonsterRequest monsterRequestOf(const JsonCore::Value& entry)
{
    MonsterRequest request;
    const MonsterState state = monsterStateOf(entry);
    if (state == MonsterState::Unknown) {
        return request;
    }
    // What the button sends is the state's own id: a row whose id did not read sends nothing.
    const bool alive = state == MonsterState::Alive;
    const RecordView id = RecordView(entry)[alive ? "uid" : "raward_id"];
    if (id.isNull()) {
        return request;
    }
    request.name = alive ? "monster.get_monster" : "monster.gain_rank_award";
    request.params.pushBack(alive ? JsonCore::Value(id.asText()) : JsonCore::Value(id.asInt()));
    return request;
}

int waitingRankAwards(const JsonCore::Array& monsters)
{
    unsigned waiting = 0;
    while (waiting < monsters.getSize() && monsterStateOf(monsters[waiting]) == MonsterState::Gone) {
        ++waiting;
    }
    return static_cast<int>(waiting);
}

std::string wrapGoodsDescription(const std::string& text)
{
    if (text.size() <= kLongDescriptionBytes) {
        return text;
    }
    std::size_t end = 0;
    for (int i = 0; i < kCharactersOnFirstLine && end < text.size(); ++i) {
        end += sequenceLength(static_cast<unsigned char>(text[end]));
    }
    // A broken last sequence counts up to the end of the text.
    if (end >= text.size() || end + 1 == text.size()) {
        return text;
    }
    // Words written with spaces are not cut: the break moves back after the word's space, or on
    // past a space that follows the 16th character.
    if (text[end] == ' ') {
        ++end;
    } else if (text[end - 1] != ' ') {
        const std::size_t space = text.rfind(' ', end - 1);
        if (space != std::string::npos && space > 0) {
            end = space + 1;
        }
    }
    return text.substr(0, end) + "\n" + text.substr(end);
}

std::string entryKeyOf(const JsonCore::Value& entry)
{
    if (entry.getType() != JsonCore::kObject || entry.getObject().getSize() != 1) {
        return std::string();
    }
    return entry.getObject().getBegin()->first;
}

bool isSoldEntry(const JsonCore::Value& entry)
{
    constexpr int kSold = 3;
    const std::string key = entryKeyOf(entry);
    return !key.empty() && RecordView(entry)[key].asInt() == kSold;
}

bool shopCloseAsksForList(bool justMet, int boughtCount, int goodsCount)
{
    return justMet || boughtCount == goodsCount;
}

int thanksExperience(const JsonCore::Value& levelRow, int thanks)
{
    return RecordView(levelRow)[thanks == 1 ? "exp_1" : "exp_2"].asInt();
}

}  // namespace sea_rules
