#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/TDLayer.h"
#include "shell/common/ScreenCatalogue.h"

namespace tide::test {

// A screen of an area not built here, as the catalogue makes it for a test: a plain layer that
// keeps what its opener handed it.
class StandInScreen : public TDLayer {
public:
    static StandInScreen* create();
    std::string name;
    ScreenArgs args;
};

// Stands screens in the catalogue for the length of a test and puts back what was registered
// before when it goes. Notes, in order, every stand-in loaded.
class CatalogueStandIns {
public:
    CatalogueStandIns() = default;
    ~CatalogueStandIns();
    CatalogueStandIns(const CatalogueStandIns&) = delete;
    CatalogueStandIns& operator=(const CatalogueStandIns&) = delete;

    // The name opens a StandInScreen: read from the layout when one is given (its root's custom
    // class is the name), else made by code.
    void standIn(const std::string& name, const std::string& layout = std::string());
    // Nothing is registered under the name for the test.
    void withdraw(const std::string& name);
    // Puts every entry back.
    void restore();

    std::vector<std::string> loaded;

private:
    void keepOriginal(const std::string& name, std::optional<ScreenEntry> original);

    std::map<std::string, std::optional<ScreenEntry>> m_originals;
};

}  // namespace tide::test
