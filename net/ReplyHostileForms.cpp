/*
 * Builds test values straight from reply shapes, with no state kept between calls. soundValue
 * walks a shape recursively and gives one value that fits it, down to the innermost members.
 * hostileForms sets named bad values beside it, reusing soundValue so that in the keyed forms only
 * the key is wrong, not the entry under it. memberHostileForms starts from a member's own forms
 * and adds the one that depends on its owner.
 */
#include "net/ReplyHostileForms.h"

using JsonCore::Value;

namespace reply_hostile {

namespace {

// The member of an entity's entry that is its own id, or null.
const ReplyField* ownIdOf(const ReplyShape& shape)
{
    // The kind is tested first, so entry is followed only for an entity section.
    if (shape.kind != ReplyShape::Kind::Entities || shape.entry->kind != ReplyShape::Kind::Object) {
        return nullptr;
    }
    for (const ReplyField& field : shape.entry->fields) {
        if (field.isEntryId) {
            return &field;
        }
    }
    return nullptr;
}

// The key of a sound entry of a keyed object or entity section: an entity's own id where its
// entry names one, since the two must agree.
std::string soundKey(const ReplyShape& shape)
{
    if (const ReplyField* ownId = ownIdOf(shape)) {
        const Value id = soundValue(*ownId->shape);
        // An integer id of 1 becomes the key "1"; a text id is the key as it stands, "k1".
        return id.isInteger() ? std::to_string(id.getInt()) : id.getString();
    }
    return shape.idForm == IdForm::Text ? "k1" : "1";
}

}  // namespace

// Recurses through fields and entries with no depth limit, so a shape that contains itself would
// never finish.
Value soundValue(const ReplyShape& shape)
{
    switch (shape.kind) {
        case ReplyShape::Kind::Id:
            return shape.idForm == IdForm::Integer ? Value(1) : Value("k1");
        case ReplyShape::Kind::Integer:
        case ReplyShape::Kind::Count:
            return Value(5);
        case ReplyShape::Kind::Time:
            return Value(100);
        case ReplyShape::Kind::Text:
            return Value("abc");
        case ReplyShape::Kind::State:
            return Value(shape.states.empty() ? 0 : shape.states.front());
        case ReplyShape::Kind::AwardType:
            return Value("item");
        case ReplyShape::Kind::Flag:
            return Value(1);
        case ReplyShape::Kind::Object: {
            Value object = Value(JsonCore::Object());
            for (const ReplyField& field : shape.fields) {
                // Applies at every depth, since nested objects come through here too, and whatever
                // shape the member declares.
                object[field.key] = field.key == "error" ? Value(0) : soundValue(*field.shape);
            }
            // Runs after the loop because it overwrites the naming member, whose own kind gave it
            // a general value such as "abc" that need not name one of the tables.
            if (shape.tableBy != nullptr && !shape.tableBy->tables.empty()) {
                object[shape.fields[shape.tableBy->byField].key] = Value(shape.tableBy->tables.front().first);
            }
            return object;
        }
        case ReplyShape::Kind::Keyed:
        case ReplyShape::Kind::Entities: {
            Value object = Value(JsonCore::Object());
            object[soundKey(shape)] = soundValue(*shape.entry);
            return object;
        }
        case ReplyShape::Kind::List: {
            JsonCore::Array elements;
            elements.pushBack(soundValue(*shape.entry));
            return Value(elements);
        }
        default:
            return Value(0);
    }
}

std::vector<HostileForm> hostileForms(const ReplyShape& shape, bool required)
{
    std::vector<HostileForm> forms;
    // Any value reads as this kind, so no form of it could be hostile.
    if (shape.kind == ReplyShape::Kind::Any) {
        return forms;
    }
    const bool scalar = shape.kind != ReplyShape::Kind::Object && shape.kind != ReplyShape::Kind::Keyed &&
                        shape.kind != ReplyShape::Kind::Entities && shape.kind != ReplyShape::Kind::List;
    forms.push_back({"another kind", scalar ? Value(JsonCore::Object()) : Value("x")});
    if (required) {
        forms.push_back({"missing", Value(), true});
    }
    // A plain Integer is left out, since -5 reads as one.
    const bool numeric = shape.kind == ReplyShape::Kind::Count || shape.kind == ReplyShape::Kind::Time ||
                         shape.kind == ReplyShape::Kind::State || shape.kind == ReplyShape::Kind::Flag ||
                         (shape.kind == ReplyShape::Kind::Id && shape.idForm != IdForm::Text);
    if (numeric) {
        forms.push_back({"negative", Value(-5)});
    }
    if (scalar && shape.kind != ReplyShape::Kind::Text) {
        forms.push_back({"huge", Value(1e30)});
    }
    // A maxLength of 0 means no limit, so for such a text 1,048,576 characters would be sound.
    if (scalar && !(shape.kind == ReplyShape::Kind::Text && shape.maxLength == 0)) {
        forms.push_back({"1 MB of text", Value(std::string(1 << 20, 'x'))});
    }
    // An id without a table is skipped: as a text id, this value would read well.
    if ((shape.kind == ReplyShape::Kind::Id && !shape.table.empty()) || shape.kind == ReplyShape::Kind::AwardType) {
        forms.push_back({"an id no table holds", Value(kNoSuchId)});
    }
    if (shape.kind == ReplyShape::Kind::Keyed && !shape.table.empty()) {
        // A sound entry under a key that names nothing of its table.
        Value unknown = Value(JsonCore::Object());
        unknown[kNoSuchId] = soundValue(*shape.entry);
        forms.push_back({"a key no table holds", unknown});
    }
    if (ownIdOf(shape) != nullptr) {
        // A sound entity under a key that is not its own id.
        Value moved = Value(JsonCore::Object());
        // The added digit makes "1" into "10" or "k1" into "k10", while the entry inside still
        // holds 1 or "k1".
        moved[soundKey(shape) + "0"] = soundValue(*shape.entry);
        forms.push_back({"an entry under another id", moved});
    }
    return forms;
}

std::vector<HostileForm> memberHostileForms(const ReplyShape& owner, std::size_t field, bool required)
{
    std::vector<HostileForm> forms = hostileForms(*owner.fields[field].shape, required);
    // The id's table is chosen by a sibling member, which hostileForms cannot see from the id's
    // shape alone.
    if (owner.tableBy != nullptr && owner.tableBy->idField == field && !owner.tableBy->tables.empty()) {
        forms.push_back({"an id no table holds", Value(kNoSuchId)});
    }
    return forms;
}

}  // namespace reply_hostile
