#include "app/SoakMalformer.h"

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

#include "base/TDLog.h"
#include "net/ReplyDeclaration.h"
#include "net/ReplyHostileForms.h"

using JsonCore::Value;

namespace {

// A declared value found in a reply: a member of an object (its field), or an entry of a list or
// of an object keyed by ids (its entry shape), with the path the check's lines name it by.
struct Slot {
    Value* owner;
    // The member's key in an object (an entry's id in a keyed object); for a list's entry, "".
    std::string key;
    unsigned index = 0;
    const ReplyShape* shape;
    bool required = false;
    bool isEntryId = false;
    std::string path;

    Value& value() const
    {
        return key.empty() && owner->getType() == JsonCore::kArray ? owner->editArray()[index]
                                                                   : owner->editObject().find(key)->second;
    }
};

// Visits a slot; it may change the value or, for an object's member, take it out.
using SlotVisit = std::function<void(const Slot& slot)>;

// Which entries of a list or of an object keyed by ids a walk goes into.
enum class Entries { First, All };

void eachSlotIn(const ReplyShape& shape, Value& value, const std::string& path, Entries entries,
                const SlotVisit& visit);

// Visits the slot (unless its shape takes anything), then what it holds; looked up again in
// between, as the visit may have replaced or removed it.
void visitSlot(const Slot& slot, Entries entries, const SlotVisit& visit)
{
    if (slot.shape->kind != ReplyShape::Kind::Any) {
        visit(slot);
    }
    if (slot.key.empty() || slot.owner->getType() != JsonCore::kObject ||
        slot.owner->getObject().find(slot.key) != slot.owner->getObject().getEnd()) {
        eachSlotIn(*slot.shape, slot.value(), slot.path, entries, visit);
    }
}

// Visits every declared value present in the value (given and not null), an owner before what it
// holds.
void eachSlotIn(const ReplyShape& shape, Value& value, const std::string& path, Entries entries, const SlotVisit& visit)
{
    if (shape.kind == ReplyShape::Kind::Object && value.getType() == JsonCore::kObject) {
        const JsonCore::Object& members = value.getObject();
        for (const ReplyField& field : shape.fields) {
            const auto member = members.find(field.key);
            if (member == members.getEnd() || member->second.isNull()) {
                continue;
            }
            visitSlot({&value, field.key, 0, field.shape.get(), field.required, field.isEntryId,
                       path + " \"" + field.key + "\""},
                      entries, visit);
        }
    } else if (shape.kind == ReplyShape::Kind::List && value.getType() == JsonCore::kArray) {
        const unsigned size = value.getArray().getSize();
        for (unsigned i = 0; i < (entries == Entries::First && size > 0 ? 1 : size); ++i) {
            visitSlot({&value, "", i, shape.entry.get(), false, false, path + "[]"}, entries, visit);
        }
    } else if (shape.kind == ReplyShape::Kind::Keyed && value.getType() == JsonCore::kObject) {
        std::vector<std::string> keys;
        for (auto it = value.getObject().getBegin(); it != value.getObject().getEnd(); ++it) {
            if (!it->second.isNull()) {
                keys.push_back(it->first);
            }
        }
        // An entry's path names its object, not its key, as the check's lines do.
        for (std::size_t i = 0; i < (entries == Entries::First && !keys.empty() ? 1 : keys.size()); ++i) {
            visitSlot({&value, keys[i], 0, shape.entry.get(), false, false, path}, entries, visit);
        }
    }
}

// Every declared value of the reply to the request: its own declaration's, then, where asked,
// those of the sections every reply may carry that its own leaves to them, as the check reads them.
void eachReplySlot(const std::string& requestName, Value& data, Value& notice, Entries entries, bool common,
                   const SlotVisit& visit)
{
    const ReplyDeclarations& declarations = ReplyDeclarations::shared();
    const ReplyDeclaration* declared = declarations.find(requestName);
    if (declared == nullptr) {
        return;
    }
    if (declared->data != nullptr) {
        eachSlotIn(*declared->data, data, "data", entries, visit);
    }
    if (declared->notice != nullptr) {
        eachSlotIn(*declared->notice, notice, "notice", entries, visit);
    }
    if (!common) {
        return;
    }
    if (const ReplyShapePtr commonData = declarations.commonDataLeftTo(*declared)) {
        eachSlotIn(*commonData, data, "data", entries, visit);
    }
    if (const ReplyShapePtr commonNotice = declarations.commonNoticeLeftTo(*declared)) {
        eachSlotIn(*commonNotice, notice, "notice", entries, visit);
    }
}

// The slot's hostile forms as the reply can show them.
std::vector<reply_hostile::HostileForm> formsFor(const Slot& slot, bool refusal)
{
    std::vector<reply_hostile::HostileForm> forms = reply_hostile::hostileForms(*slot.shape, slot.required);
    if (refusal) {
        forms.erase(std::remove_if(forms.begin(), forms.end(),
                                   [](const reply_hostile::HostileForm& form) { return form.leftOut; }),
                    forms.end());
    }
    return forms;
}

void give(const Slot& slot, const reply_hostile::HostileForm& form)
{
    if (form.leftOut) {
        JsonCore::Object& members = slot.owner->editObject();
        members.erase(members.find(slot.key));
    } else {
        slot.value() = form.value;
    }
}

bool holdsDeclared(const ReplyShape& shape)
{
    switch (shape.kind) {
        case ReplyShape::Kind::Object:
            return !shape.fields.empty();
        case ReplyShape::Kind::Keyed:
        case ReplyShape::Kind::List:
            return shape.entry != nullptr && shape.entry->kind != ReplyShape::Kind::Any;
        default:
            return false;
    }
}

// A name's own number, the same in every run (unlike std::hash, which may differ between
// libraries).
std::uint32_t nameNumber(const std::string& name)
{
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : name) {
        hash = (hash ^ c) * 16777619u;
    }
    return hash;
}

}  // namespace

SoakMalformer::SoakMalformer(std::uint32_t seed, unsigned share) : m_random(seed), m_share(share)
{
    setReplyTamper(
        [this](const std::string& request, Value& data, Value& notice) { malformOne(request, data, notice); });
}

SoakMalformer::SoakMalformer(std::string hostileRequest) : m_hostileRequest(std::move(hostileRequest))
{
    tide::logMessage("soak: every reply to %s is made hostile", m_hostileRequest.c_str());
    setReplyTamper(
        [this](const std::string& request, Value& data, Value& notice) { malformEvery(request, data, notice); });
}

SoakMalformer::~SoakMalformer()
{
    setReplyTamper(nullptr);
}

void SoakMalformer::malformOne(const std::string& requestName, Value& data, Value& notice)
{
    if (std::uniform_int_distribution<unsigned>(1, 100)(m_random) > m_share) {
        return;
    }
    const bool refusal = isRefusal(data);
    // Counted first, then the one drawn is found again by the same walk: a change made on the
    // way could move the members counted after it.
    unsigned slots = 0;
    eachReplySlot(requestName, data, notice, Entries::First, true,
                  [&slots, refusal](const Slot& slot) { slots += formsFor(slot, refusal).empty() ? 0 : 1; });
    if (slots == 0) {
        return;
    }
    const unsigned chosen = std::uniform_int_distribution<unsigned>(0, slots - 1)(m_random);
    unsigned at = 0;
    eachReplySlot(requestName, data, notice, Entries::First, true, [&](const Slot& slot) {
        const std::vector<reply_hostile::HostileForm> forms = formsFor(slot, refusal);
        if (forms.empty() || at++ != chosen) {
            return;
        }
        const auto& form = forms[std::uniform_int_distribution<std::size_t>(0, forms.size() - 1)(m_random)];
        give(slot, form);
        tide::logMessage("soak: malformed %s %s: %s", requestName.c_str(), slot.path.c_str(), form.name.c_str());
    });
}

void SoakMalformer::malformEvery(const std::string& requestName, Value& data, Value& notice)
{
    if (requestName != m_hostileRequest) {
        return;
    }
    if (ReplyDeclarations::shared().find(requestName) == nullptr) {
        tide::logMessage("soak: %s has no declaration; its reply is left as it came", requestName.c_str());
        return;
    }
    // A value of every entry of a list takes the same form; it is told once.
    std::set<std::string> told;
    // Only the request's own declaration: the sections every reply may carry are the record's,
    // met by the soak.
    eachReplySlot(requestName, data, notice, Entries::All, false, [&requestName, &told](const Slot& slot) {
        // What declares members keeps its entries, whose members are malformed in turn; an
        // entry's id stays, so that the entry stays with its other members hostile; an
        // unreadable "error" is a refusal, which would hide what the screen does with the rest.
        if (holdsDeclared(*slot.shape) || slot.isEntryId || slot.key == "error") {
            return;
        }
        const std::vector<reply_hostile::HostileForm> forms = formsFor(slot, false);
        if (forms.empty()) {
            return;
        }
        const auto& form = forms[nameNumber(requestName + " " + slot.path) % forms.size()];
        give(slot, form);
        if (told.insert(slot.path).second) {
            tide::logMessage("soak: malformed %s %s: %s", requestName.c_str(), slot.path.c_str(), form.name.c_str());
        }
    });
}
