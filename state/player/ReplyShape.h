#pragma once

#include <string>

#include "json/JsonValue.h"

// Whether a successful reply has a base the player record can take: the "rplayer.init" data an
// object whose "base" is an object, and every "base" (that one, and a notice's) holding its
// values in their own types. A reply without a usable base is refused whole: the record would
// read it as 0 or empty and go on as if the server had said so (a player without a base plays
// the new player's story, a level sent as text locks the heroes). A missing or null value is no
// fault (it reads as the record's zero or empty value). Every other section or list of another
// shape is no reason to refuse the reply: the merge logs it and reads it as empty.
//
// The part that does not fit, named for the log ("data \"base\" is an array, not an object"),
// or "" when the reply has a usable base or none is needed. Only the first misfit is named.
std::string malformedReplyPart(const std::string& requestName, const JsonCore::Value& data,
                               const JsonCore::Value& notice);
