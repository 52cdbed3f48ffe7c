#pragma once

#include <string>
#include <vector>

#include "json/JsonValue.h"

class PlayerRecord;

// The line-up's rules beside its board (FormationRules): which heroes the card list holds,
// the order of the formation column, what a save and its reply lead to, which cards stand
// after the leader changed, and when the affection hint and the formation guide show. Reads
// only its arguments; draws and sends nothing. Main thread.
namespace lineup_rules {

// The player's hero cards (type 1) in the order of the ids as text. Copies.
JsonCore::Array heroCards(const JsonCore::Object& cards);
// The index of the card id in the list; -1 when it is not listed.
int indexOfCard(const JsonCore::Array& cards, int cardId);

// The font size of a hero's name by its length in three-byte characters: 30 up to six, 25 for
// seven, 20 up to nine, 15 beyond.
float nameFontSize(const std::string& name);

// The formation column: the current formation first (when the table has it), then those the
// player opened, last in the table first, then the locked ones in table order.
std::vector<std::string> formationOrder(const JsonCore::Object& formations, const JsonCore::Object& opened,
                                        const std::string& current);

// Whether a save has anything to send: some open box holds a hero (lineupParam's ids).
bool anyHeroPlaced(const JsonCore::Array& lineupParam);

// What the screen does once a save is over.
enum class AfterSave { Close, Stay };
// Nothing to save: a refresh is over, any other way out leaves.
AfterSave afterNothingSaved(bool refresh);
// The save's reply answers the refresh that asked for it, whatever it says; a refused save
// from the Ensure button stays, one from Close leaves all the same.
AfterSave afterSaveReply(bool accepted, bool fromButton, bool refresh);

// After the leader changed: the cards of the list standing in the line-up (status 2) are those
// of lineupParam, every other one that stood is free (0); other statuses stay.
void markStanding(JsonCore::Array& cards, const JsonCore::Array& lineupParam);

// The affection button's hint: both line-up guides are done, the affections are open to the
// player's level, an opened affection slot is free and the player has more heroes than the
// current formation has open boxes.
bool affectionHintShown(const PlayerRecord& player, int loveUnlockLevel, bool lineupGuidesUnfinished);

// Whether the formation guide is due: the player is on the guide's formation with more than
// two boxes open, has more heroes (cards, the list) than stand in the saved line-up, and the
// first hero of the list is of none of the saved line-up's leading run of heroes.
bool formationGuideDue(const PlayerRecord& player, const JsonCore::Array& cards);

}  // namespace lineup_rules
