#pragma once

#include <string>
#include <vector>

#include "engine/core/TDObject.h"

namespace tide::test {

// An object that records its destruction by name in a shared journal.
class Tracked : public TDObject {
public:
    Tracked(std::string name, std::vector<std::string>* journal) : m_name(std::move(name)), m_journal(journal) {}
    ~Tracked() override
    {
        if (m_journal != nullptr) {
            m_journal->push_back(m_name);
        }
    }
    const std::string& name() const { return m_name; }

private:
    std::string m_name;
    std::vector<std::string>* m_journal;
};

}  // namespace tide::test
