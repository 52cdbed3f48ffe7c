#pragma once

#include <string>

#include "shell/kit/RecordView.h"

// The text of a player's message: the template of its type from the message table, whose
// placeholders %key% are filled from the message's "data" object as the server sent it. Server
// data is read defensively: a member of any type, a missing table row or text fills its place
// with something plain (an empty name, 0), never fails. Main thread (reads the tables and
// texts).

// How long ago a time was, now being the current time in seconds: the text of "one_minute" up
// to a minute (or for a time still to come), else whole minutes, hours or days followed by the
// text of "minute", "hour" or "day".
std::string messageAgeText(int time, int now);

// An award list as "namexnum" entries joined by ",". A resource is named by "@<type>_name", a
// card and an item by their table rows' names; an award of no known kind leaves its entry empty
// (its commas stay), a row or text the tables lack an empty name.
std::string messageAwardsText(const RecordView& awards);

// The template with every member of data, in key order, put in place of its %key%: "time" (how
// long ago) and keys holding "award_list" fill their first place only; any other key fills every
// place, with the name "@<value>_name" for messages of type 1 and the value's text otherwise (an
// empty text or one of another kind reads as the value's number). A key the template lacks
// changes nothing.
std::string formatMessageText(const std::string& messageTemplate, const RecordView& data, int typeId, int now);
