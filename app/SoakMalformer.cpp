#include "app/SoakMalformer.h"

#include <vector>

#include "base/TDLog.h"
#include "net/ReplyDeclaration.h"

namespace {

// A declared field found in a reply: its value and the path the road's line names it by.
struct Found {
    JsonCore::Value* value;
    const ReplyShape* shape;
    std::string path;
};

void collect(const ReplyShape& shape, JsonCore::Value& value, const std::string& path, std::vector<Found>& found)
{
    if (shape.kind == ReplyShape::Kind::Object && value.getType() == JsonCore::kObject) {
        auto& members = const_cast<JsonCore::Object&>(value.getObject());
        for (const ReplyField& field : shape.fields) {
            const auto member = members.find(field.key);
            if (member == members.getEnd() || member->second.isNull()) {
                continue;
            }
            const std::string at = path + " \"" + field.key + "\"";
            if (field.shape->kind != ReplyShape::Kind::Any) {
                found.push_back({&member->second, field.shape.get(), at});
            }
            collect(*field.shape, member->second, at, found);
        }
    } else if (shape.kind == ReplyShape::Kind::List && value.getType() == JsonCore::kArray &&
               value.getArray().getSize() > 0) {
        collect(*shape.entry, const_cast<JsonCore::Array&>(value.getArray())[0u], path + "[]", found);
    } else if (shape.kind == ReplyShape::Kind::Keyed && value.getType() == JsonCore::kObject &&
               value.getObject().getSize() > 0) {
        collect(*shape.entry, const_cast<JsonCore::Object&>(value.getObject()).getBegin()->second, path, found);
    }
}

// A value that does not read as the shape declares.
JsonCore::Value hostileValue(const ReplyShape& shape, std::mt19937& random)
{
    const bool container = shape.kind == ReplyShape::Kind::Object || shape.kind == ReplyShape::Kind::Keyed ||
                           shape.kind == ReplyShape::Kind::List;
    if (container) {
        return JsonCore::Value("x");
    }
    std::vector<JsonCore::Value> forms{JsonCore::Value(JsonCore::Object())};
    if (shape.kind == ReplyShape::Kind::Text) {
        if (shape.maxLength > 0) {
            forms.emplace_back(std::string(1 << 20, 'x'));
        }
    } else {
        forms.emplace_back(1e30);
        forms.emplace_back(std::string(1 << 20, 'x'));
        if (shape.kind != ReplyShape::Kind::Integer) {
            forms.emplace_back(-5);
        }
    }
    return forms[std::uniform_int_distribution<std::size_t>(0, forms.size() - 1)(random)];
}

}  // namespace

SoakMalformer::SoakMalformer(std::uint32_t seed, unsigned share) : m_random(seed), m_share(share)
{
    setReplyTamper([this](const std::string& request, JsonCore::Value& data, JsonCore::Value& notice) {
        malform(request, data, notice);
    });
}

SoakMalformer::~SoakMalformer()
{
    setReplyTamper(nullptr);
}

void SoakMalformer::malform(const std::string& requestName, JsonCore::Value& data, JsonCore::Value& notice)
{
    if (std::uniform_int_distribution<unsigned>(1, 100)(m_random) > m_share) {
        return;
    }
    const ReplyDeclaration* declared = ReplyDeclarations::shared().find(requestName);
    if (declared == nullptr) {
        return;
    }
    std::vector<Found> found;
    if (declared->data != nullptr) {
        collect(*declared->data, data, "data", found);
    }
    if (declared->notice != nullptr) {
        collect(*declared->notice, notice, "notice", found);
    }
    if (found.empty()) {
        return;
    }
    const Found& chosen = found[std::uniform_int_distribution<std::size_t>(0, found.size() - 1)(m_random)];
    *chosen.value = hostileValue(*chosen.shape, m_random);
    tide::logMessage("soak: malformed %s %s", requestName.c_str(), chosen.path.c_str());
}
