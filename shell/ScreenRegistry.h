#pragma once

#include <functional>
#include <string>
#include <vector>

#include "shell/GameLayer.h"

// Every screen of the game, registered where it is defined, so that one test can open each
// of them from its layout. A screen is covered the moment it registers.
struct ScreenEntry {
    // The screen's class, as its layout names it.
    std::string name;
    // Its layout under "res/tdb/".
    std::string layout;
    // Opens the screen with its fixture data on the parent; the screen, or null.
    std::function<tide::TDNode*(tide::TDNode* parent)> open;
    // The member and selector names the screen's layout did not bind.
    std::function<std::vector<std::string>(tide::TDNode* screen)> unboundNames;
};

class ScreenRegistry {
public:
    // The one registry, filled before main by REGISTER_SCREEN.
    static ScreenRegistry& shared();

    // False, after a log line, for an entry without a name or opener, or a name already
    // registered (the first registration stays).
    bool add(ScreenEntry entry);
    // The entry of that name, or null.
    const ScreenEntry* find(const std::string& name) const;
    // Every registered name, sorted.
    std::vector<std::string> names() const;

private:
    std::vector<ScreenEntry> m_entries;
};

// The entry of a screen opened by its opener with fixture data, or by openScreen when the
// screen needs none.
template <typename Screen>
ScreenEntry screenEntry(tide::TDNode* (*openWithFixture)(tide::TDNode* parent))
{
    ScreenEntry entry;
    entry.name = LayerLoaderOf<Screen>::kClassName;
    entry.layout = Screen::kLayout;
    if (openWithFixture != nullptr) {
        entry.open = openWithFixture;
    } else {
        entry.open = [](tide::TDNode* parent) -> tide::TDNode* { return openScreen<Screen>(parent); };
    }
    entry.unboundNames = [](tide::TDNode* screen) {
        Screen* typed = dynamic_cast<Screen*>(screen);
        return typed != nullptr ? typed->unboundNames()
                                : std::vector<std::string>{"(not a " + screen_detail::typeName(typeid(Screen)) + ")"};
    };
    return entry;
}

// Registers a screen from its source file: REGISTER_SCREEN(AlertDialog, openAlertDialogFixture),
// or REGISTER_SCREEN(DemoPageLayer, nullptr) for a screen opened without data. The library
// holding the file is linked whole into the screen test (see shell/README.md).
#define REGISTER_SCREEN(Screen, openWithFixture)                    \
    static const bool s_screenRegistered##Screen [[maybe_unused]] = \
        ScreenRegistry::shared().add(screenEntry<Screen>(openWithFixture))
