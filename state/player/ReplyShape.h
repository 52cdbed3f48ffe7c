#pragma once

#include <string>

#include "json/JsonValue.h"

// Whether a successful reply has what the player record cannot do without: the "rplayer.init"
// data an object whose "base" is an object. Without one the reply is refused whole: the record
// would go on as if the server had said the player has nothing (a player without a base plays
// the new player's story). Anything else is no reason to refuse a reply: a base value of another
// type reads as the game reads it (0 or ""), a section or list of another shape as empty; the
// merge logs each once.
//
// The part that does not fit, named for the log ("data \"base\" is an array, not an object"),
// or "" when the reply has a usable base or none is needed.
std::string malformedReplyPart(const std::string& requestName, const JsonCore::Value& data,
                               const JsonCore::Value& notice);
