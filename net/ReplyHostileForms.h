#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "json/JsonValue.h"
#include "net/ReplyDeclaration.h"

// Values made from the reply declarations alone: a sound value of a shape, as a server keeping
// to its declaration would send it, and the hostile forms of a field's kind, which the check must
// name and replace. The generated hostile test and the soak's malformer draw from the same forms.
namespace reply_hostile {

// The id every table lookup installed for a hostile run lacks.
constexpr const char* kNoSuchId = "no_such_id";

// A sound value of the shape ("error" members 0: a refusal leaves out what it likes; a member
// naming the table of another names the first it may).
JsonCore::Value soundValue(const ReplyShape& shape);

// One hostile form of a field: its name for the log and the value; a form that leaves the
// member out has leftOut set and a null value.
struct HostileForm {
    std::string name;
    JsonCore::Value value;
    bool leftOut = false;
};

// The hostile forms of a field of that shape: another kind, missing (for a required field),
// below zero, past the int range, 1 MB of text, an id no table holds, an entry under a key no
// table holds (of an object keyed by a table's ids), an entity under a key that is not its own
// id.
std::vector<HostileForm> hostileForms(const ReplyShape& shape, bool required);

// The hostile forms of the member at field of an object of the shape owner: those of its own
// shape, and for an id of the table another member names (an award's key), an id no table holds
// (its sound value names the first table).
std::vector<HostileForm> memberHostileForms(const ReplyShape& owner, std::size_t field, bool required);

}  // namespace reply_hostile
