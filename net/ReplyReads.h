#pragma once

#include <algorithm>
#include <list>
#include <string>
#include <unordered_set>
#include <vector>

#include "json/JsonValue.h"
#include "net/ReplyDeclaration.h"
#include "net/ReplyFaults.h"
#include "net/ReplyValues.h"

// How the reply check reads a value as its shape declares: a scalar's kind, an id and the
// answers of its table, a key, a fallback. The fast walk (net/ReplyQuickWalk.h) and the full
// walk (net/ReplyChecker.cpp) stand on these.
namespace reply_check {
// Of the check's one source file alone (net/ReplyChecker.cpp): unnamed, so that the compiler
// folds the walk's steps into each other as it would in that file.
namespace {

class ReplyReads {
public:
    ReplyReads(const std::string& request, const ReplyDeclarations& declarations)
        : m_request(request), m_declarations(declarations)
    {
    }

    // Whether every value is read by the full walk, the fast one not asked (tests).
    void setFullWalk(bool full) { m_fullWalk = full; }

    // Whether a value reads as its scalar kind at a glance, with no table to ask and nothing to
    // cut: most values of a sound reply, which are then done with. A value this does not pass
    // (and every container) is read in full.
    // Inlined: it is asked of nearly every member of a reply.
    __attribute__((always_inline)) static bool readsPlainly(const ReplyShape& shape, const Value& value)
    {
        switch (shape.kind) {
            case ReplyShape::Kind::Integer:
                return value.isInteger();
            case ReplyShape::Kind::Count:
            case ReplyShape::Kind::Time:
                return value.isInteger() && value.getInt() >= 0;
            case ReplyShape::Kind::Flag:
                return value.getType() == JsonCore::kBoolean ||
                       (value.isInteger() && (value.getInt() == 0 || value.getInt() == 1));
            case ReplyShape::Kind::State:
                return value.isInteger() &&
                       std::find(shape.states.begin(), shape.states.end(), value.getInt()) != shape.states.end();
            case ReplyShape::Kind::Text:
                // Never more characters than bytes.
                return value.isString() && (shape.maxLength == 0 || value.getString().size() <= shape.maxLength) &&
                       (shape.leastLength == 0 || textLength(value) >= shape.leastLength);
            case ReplyShape::Kind::Id:
                if (!shape.table.empty()) {
                    return false;
                }
                if (value.isInteger()) {
                    return shape.idForm != IdForm::Text && value.getInt() >= 0;
                }
                return value.isString() && shape.idForm != IdForm::Integer && !value.getString().empty() &&
                       value.getString().size() <= kMaxIdLength;
            default:
                return false;
        }
    }

    static Value fallbackOf(const ReplyShape& shape)
    {
        if (shape.hasFallback) {
            return shape.fallback;
        }
        switch (shape.kind) {
            case ReplyShape::Kind::Integer:
            case ReplyShape::Kind::Count:
            case ReplyShape::Kind::Time:
            case ReplyShape::Kind::Flag:
                return Value(0);
            case ReplyShape::Kind::State: {
                for (int state : shape.states) {
                    if (state == 0) {
                        return Value(0);
                    }
                }
                return shape.states.empty() ? Value(0) : Value(shape.states.front());
            }
            case ReplyShape::Kind::Text:
                return Value("");
            case ReplyShape::Kind::Object: {
                // Empty but for the members it always holds, each at its own fallback: what
                // stands in for the object reads as declared.
                Value object{JsonCore::Object()};
                for (const ReplyField& field : shape.fields) {
                    if (field.required) {
                        object[field.key] = fallbackOf(*field.shape);
                    }
                }
                return object;
            }
            case ReplyShape::Kind::Keyed:
            case ReplyShape::Kind::Entities:
                return Value(JsonCore::Object());
            case ReplyShape::Kind::List:
                return Value(JsonCore::Array());
            default:
                return Value();
        }
    }

    // Whether a value is of the shape's kind at all (its members and entries aside); why not,
    // for the log. An id its table lacks does not read, and sets tableMiss.
    bool readsAsKind(const ReplyShape& shape, const Value& value, std::string* why, bool* tableMiss) const
    {
        switch (shape.kind) {
            case ReplyShape::Kind::Any:
                return true;
            case ReplyShape::Kind::Object:
                return value.getType() == JsonCore::kObject || refuse(why, "not an object");
            case ReplyShape::Kind::Keyed:
            case ReplyShape::Kind::Entities:
                return value.getType() == JsonCore::kObject || refuse(why, "not an object keyed by ids");
            case ReplyShape::Kind::List:
                return value.getType() == JsonCore::kArray || refuse(why, "not a list");
            case ReplyShape::Kind::Text:
                if (!(value.isString() || (value.isInteger() && shape.integerAsText))) {
                    return refuse(why, "not a text");
                }
                if (shape.leastLength != 0 && textLength(value) < shape.leastLength) {
                    *why = shape.leastLength == 1
                               ? "an empty text"
                               : "a text of fewer than " + std::to_string(shape.leastLength) + " characters";
                    return false;
                }
                return true;
            default:
                return readsAsScalar(shape, value, why, tableMiss);
        }
    }

    // Whether a scalar reads as the shape declares; why not, for the log.
    bool readsAsScalar(const ReplyShape& shape, const Value& value, std::string* why, bool* tableMiss) const
    {
        long long number = 0;
        switch (shape.kind) {
            case ReplyShape::Kind::Integer:
                return integerOf(value, shape.numberAsText, &number) || refuse(why, "not an integer");
            case ReplyShape::Kind::Count:
            case ReplyShape::Kind::Time:
                if (!integerOf(value, shape.numberAsText, &number)) {
                    *why = std::string("not ") + (shape.kind == ReplyShape::Kind::Count ? "a count" : "a time");
                    return false;
                }
                return number >= 0 || refuse(why, "below zero");
            case ReplyShape::Kind::Flag:
                if (value.getType() == JsonCore::kBoolean) {
                    return true;
                }
                return (integerOf(value, shape.numberAsText, &number) && (number == 0 || number == 1)) ||
                       refuse(why, "not a flag of 0 or 1");
            case ReplyShape::Kind::State:
                if (integerOf(value, shape.numberAsText, &number)) {
                    for (int state : shape.states) {
                        if (state == number) {
                            return true;
                        }
                    }
                }
                *why = "not a state of " + shape.describe();
                return false;
            case ReplyShape::Kind::Id:
                return readsAsId(value, shape.idForm, shape.table, shape.numberAsText, why, tableMiss);
            case ReplyShape::Kind::AwardType: {
                const std::string number = value.isInteger() ? std::to_string(value.getInt()) : std::string();
                const std::string& type = value.isInteger() ? number : value.getString();
                if (!(value.isInteger() || value.isString()) || type.empty() || type.size() > kMaxIdLength) {
                    *why = "not an award type";
                    return false;
                }
                if (!tableHolds(awardTypesTable(), type)) {
                    *why = "an award type the award table lacks";
                    *tableMiss = true;
                    return false;
                }
                return true;
            }
            default:
                return true;
        }
    }

    bool readsAsId(const Value& value, IdForm form, const std::string& table, bool numberAsText, std::string* why,
                   bool* tableMiss) const
    {
        if (value.isInteger() && form != IdForm::Text) {
            if (value.getInt() < 0) {
                *why = "not an id (below zero)";
                return false;
            }
            return table.empty() || tableHoldsId(table, std::to_string(value.getInt()), why, tableMiss);
        }
        if (value.isString() && textReadsAsId(value.getString(), form, numberAsText)) {
            return table.empty() || tableHoldsId(table, value.getString(), why, tableMiss);
        }
        *why = form == IdForm::Integer ? "not an id (a whole number)" : "not an id";
        return false;
    }

    // Whether a text is an id of the form: one of its own, or a whole number's where the form is
    // a number's and its text is taken.
    static bool textReadsAsId(const std::string& text, IdForm form, bool numberAsText)
    {
        if (form != IdForm::Integer) {
            return !text.empty() && text.size() <= kMaxIdLength;
        }
        long long number = 0;
        return numberAsText && wholeNumberText(text, &number) && number >= 0;
    }

    bool tableHoldsId(const std::string& table, const std::string& id, std::string* why, bool* tableMiss) const
    {
        if (tableHolds(table, id)) {
            return true;
        }
        *why = "an id the " + table + " table lacks";
        *tableMiss = true;
        return false;
    }

protected:
    const std::string& m_request;
    const ReplyDeclarations& m_declarations;
    // The places this check wrote a line for (Path::identity).
    std::unordered_set<std::uint64_t> m_told;

    // Whether this check wrote a line for the place before; marks it told.
    bool toldBefore(const Path& path) { return !m_told.insert(path.identity()).second; }

    static const std::string& awardTypesTable()
    {
        static const std::string name = ReplyDeclarations::kAwardTypes;
        return name;
    }

    // The answers of a table's look-ups, each found at its id's hash's slot or the first free one
    // after it: one slot read for nearly every id, with no division and one text compared. The
    // slots are twice the answers kept, so that a free one is always near. A reply's shapes name
    // few tables, and a long list names the same few ids again and again.
    static constexpr std::size_t kAnswerSlots = 512;
    struct TableAnswers {
        const std::string* table;  // the name a shape holds
        // The place of the answer at each slot, one past it (0: free).
        std::vector<std::uint32_t> slots;
        std::vector<std::uint64_t> hashes;
        std::vector<std::pair<std::string, bool>> answers;  // of the same places
    };

    // Whether the named table holds the id; a look-up (an award type's above all) costs more than
    // its kept answer.
    // Inlined: asked of an id in every entry of a long list, mostly of the table asked last.
    __attribute__((always_inline)) bool tableHolds(const std::string& table, const std::string& id) const
    {
        TableAnswers* kept = m_lastAnswers;
        if (kept == nullptr || kept->table != &table) {
            kept = answersOf(table);
        }
        return keptAnswer(*kept, id);
    }

    // The same, asked beside another table's ids (an award's key beside its type): its answers
    // are kept at hand apart, so that neither table's are looked for again at each entry.
    __attribute__((noinline)) bool tableHoldsApart(const std::string& table, const std::string& id) const
    {
        TableAnswers* kept = m_apartAnswers;
        if (kept == nullptr || kept->table != &table) {
            TableAnswers* const last = m_lastAnswers;
            kept = answersOf(table);
            m_lastAnswers = last;
            m_apartAnswers = kept;
        }
        return keptAnswer(*kept, id);
    }

    // The answer kept for the id, or the table's, kept from then on.
    __attribute__((always_inline)) bool keptAnswer(TableAnswers& kept, const std::string& id) const
    {
        const std::uint64_t hash = IdHash{}(id);
        std::size_t slot = hash & (kAnswerSlots - 1);
        for (std::uint32_t at; (at = kept.slots[slot]) != 0; slot = (slot + 1) & (kAnswerSlots - 1)) {
            if (kept.hashes[at - 1] == hash && sameKey(kept.answers[at - 1].first, id)) {
                return kept.answers[at - 1].second;
            }
        }
        return askTable(kept, slot, hash, id);
    }

    // The table's answer for an id not kept yet, kept at the free slot while there is room.
    __attribute__((noinline)) bool askTable(TableAnswers& kept, std::size_t slot, std::uint64_t hash,
                                            const std::string& id) const
    {
        const bool holds = m_declarations.tableHolds(*kept.table, id);
        if (kept.answers.size() < kMostKept) {
            kept.hashes.push_back(hash);
            kept.answers.emplace_back(id, holds);
            kept.slots[slot] = static_cast<std::uint32_t>(kept.answers.size());
        }
        return holds;
    }

    // The kept answers of the table, made on first use; they are asked next.
    __attribute__((noinline)) TableAnswers* answersOf(const std::string& table) const
    {
        TableAnswers* kept = nullptr;
        for (TableAnswers& answers : m_tableAnswers) {
            kept = answers.table == &table ? &answers : kept;
        }
        if (kept == nullptr) {
            m_tableAnswers.emplace_back(TableAnswers{&table, std::vector<std::uint32_t>(kAnswerSlots), {}, {}});
            kept = &m_tableAnswers.back();
            kept->hashes.reserve(kMostKept);
            kept->answers.reserve(kMostKept);
        }
        m_lastAnswers = kept;
        return kept;
    }

    // Whether a value is of its kind, or an id its table lacks, kept as sent: what stands as it
    // came. why (when given) tells why not.
    bool readsOrIsKept(const ReplyShape& shape, const Value& value, std::string* why) const
    {
        std::string reason;
        bool tableMiss = false;
        const bool stands = readsAsKind(shape, value, &reason, &tableMiss) || tableMiss;
        if (why != nullptr) {
            *why = reason;
        }
        return stands;
    }

    // The field of an object's own id, or null.
    static const ReplyField* entryIdField(const ReplyShape& shape)
    {
        for (const ReplyField& field : shape.fields) {
            if (field.isEntryId) {
                return &field;
            }
        }
        return nullptr;
    }

    // Whether a scalar is the fallback its declaration names, which reads as itself.
    static bool readsAsItsFallback(const ReplyShape& shape, const Value& value)
    {
        if (shape.emptyPasses && value.isString() && value.getString().empty()) {
            return true;
        }
        if (shape.kind == ReplyShape::Kind::Text && shape.leastLength != 0) {
            // Its fallback is shorter than it takes: what was read as it once stays so.
            return value == (shape.hasFallback ? shape.fallback : Value(""));
        }
        return isScalar(shape.kind) && shape.hasFallback && value == shape.fallback;
    }

    // An entry's id reads only where its table, if any, holds it: an entry no table row stands
    // for offers nothing.
    bool readsAsEntryId(const ReplyShape& shape, const Value& value) const
    {
        std::string why;
        bool tableMiss = false;
        return readsAsScalar(shape, value, &why, &tableMiss);
    }

    // Whether a key reads as an id of the shape's form and table: a member under one that does
    // not is left out.
    bool keyReads(const ReplyShape& shape, const std::string& key) const
    {
        long long number = -1;
        return keyReads(shape, key, &number);
    }

    // The same, and the whole number a key of whole numbers spells (left as it was otherwise).
    bool keyReads(const ReplyShape& shape, const std::string& key, long long* number) const
    {
        if (shape.idForm == IdForm::Integer) {
            if (!wholeNumberText(key, number) || *number < 0) {
                return false;
            }
        } else if (!textReadsAsId(key, shape.idForm, true)) {
            return false;
        }
        return shape.table.empty() || tableHolds(shape.table, key);
    }
    // Past this many ids of a table, no more answers are kept: a reply of endless ids costs
    // their look-ups, not the memory.
    static constexpr std::size_t kMostKept = 256;
    static_assert(kAnswerSlots >= 2 * kMostKept, "a free slot is always near");
    // A list, so that each stays where it is as more come.
    mutable std::list<TableAnswers> m_tableAnswers;
    mutable TableAnswers* m_lastAnswers = nullptr;
    // The answers tableHoldsApart asked last.
    mutable TableAnswers* m_apartAnswers = nullptr;
    // Every value read by the full walk (what the fast one would pass is read in full too).
    bool m_fullWalk = false;
};

}  // namespace
}  // namespace reply_check
