#pragma once

#include <string>

#include "json/JsonValue.h"

// Whether a successful reply has the shape the player record takes in: the "rplayer.init"
// data the section loaders read (its "base" an object, every other section present an object,
// the base values of their own types) and, for every reply, the "data" lists and "notice"
// sections the merge applies. A missing or null member is no fault (it reads as the record's
// zero or empty value); a member of another type is: the record would read it as 0 or empty
// and go on as if the server had said so (a player without a base plays the new player's
// story, a level sent as text locks the heroes).
//
// The part that does not fit, named for the log ("data \"base\" is an array, not an
// object"), or "" when the reply fits. Only the first misfit is named.
std::string malformedReplyPart(const std::string& requestName, const JsonCore::Value& data,
                               const JsonCore::Value& notice);
