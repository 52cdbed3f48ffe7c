#pragma once

#include "net/ReplyDeclaration.h"

// The shapes several requests' replies share, declared once.
namespace shared_shapes {

// What a label of a player's or a card's name shows.
constexpr unsigned kNameLength = 16;
// A table key or a text id: never shown whole when longer.
constexpr unsigned kKeyLength = 64;
// An encounter's goods bought or its box turned: what a state that does not read is taken as,
// so that nothing is offered for it.
constexpr int kEncounterTaken = 3;

// A reply's refusal code: missing on success, so never required.
ReplyField errorField();
// An award: its type (one the award table lacks shows nothing, so the award is left out), the
// row of its kind (a resource's "key" may be empty or left out; an integer reads as its
// decimal text) and how many.
ReplyShapePtr awardShape();
// A fight's record, read by the battle's own parser: outside it only its being an object is
// relied on (a refusal comes without one).
ReplyShapePtr battleRecordShape();

}  // namespace shared_shapes
