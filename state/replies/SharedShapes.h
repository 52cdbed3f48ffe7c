#pragma once

#include <string>

#include "net/ReplyDeclaration.h"

// The code a reply is answered with when its "error" does not read as one: a refusal, never a
// success. The screens' reply tables know it.
constexpr int kMalformedReply = -1;

// The shapes several requests' replies share, declared once, and the tables their ids are
// looked up in.
namespace shared_shapes {

// The most characters a name, a date or a title is kept with: a bound only against a hostile
// size (a megabyte's name), far above any the game gives (a role's name is typed in a box of
// 80). The screens fit what they show to their boxes.
constexpr unsigned kTextBound = 256;
// A table key or a text id: never shown whole when longer.
constexpr unsigned kKeyLength = 64;
// An encounter's goods bought or its box turned: what a state that does not read is taken as,
// so that nothing is offered for it.
constexpr int kEncounterTaken = 3;

// The design tables the declarations look ids up in (the award types are
// ReplyDeclarations::kAwardTypes).
constexpr const char* kCardTable = "card";
constexpr const char* kItemTable = "item";
constexpr const char* kSeaMonsterTable = "sea monster";
constexpr const char* kTroopTable = "troop";

// A reply's refusal code: missing on success, so never required; one that does not read is a
// refusal (kMalformedReply).
ReplyField errorField();
// An award: its type (one the award table lacks is kept, and drawn with the fallback picture),
// the row of its kind (a resource's "key" may be empty or left out; an integer reads as its
// decimal text; an item's or a card's is looked up in its table) and how many. The record takes
// an award whole.
ReplyShapePtr awardShape();
// The same award, its type kept whatever it is (a text): where one of a type the award table
// lacks is shown as nothing, leaving it out would shift the rest.
ReplyShapePtr keptAwardShape();
// A fight's record, the same for every fight: its outcome and its drops, read before and after
// it plays; its steps and sides are read by the battle's own parser. One that is no object reads
// as none, so that no fight starts on it.
ReplyShapePtr battleRecordShape();
// The battle a fight's reply always holds (a refusal comes without one).
ReplyField foughtBattle();
// The awards a claim's reply always holds and its screen shows (an empty list where it holds
// none that read), in place of the list every reply may carry.
ReplyField shownAwardList();
// A message of the player's list: its template's id, when it was made, the values the template
// shows (a name, a time, awards) and whether it is read ("1").
ReplyShapePtr messageShape();
// The goods of an encounter, a row each: one member, a goods key, a box key or a card id, and
// its state (3 bought or turned). A state that does not read is taken as 3, so that nothing is
// offered for it.
ReplyShapePtr encounterGoodsShape();
// A section every reply's notice may carry, read as the sections every reply may carry are, for a
// request whose reply always holds it (the drawn cards of a draw). The common sections are
// declared first.
ReplyField alwaysInNotice(const ReplyDeclarations& declarations, const std::string& key);

}  // namespace shared_shapes
