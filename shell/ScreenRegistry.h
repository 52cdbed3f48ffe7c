#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "shell/GameLayer.h"

// Every screen of the game, registered where it is defined, so that one test can open each
// of them from its layout. A screen is covered the moment it registers.
struct ScreenEntry {
    // The screen's class.
    std::string name;
    // Its layout under "res/tdb/"; empty for a screen drawn by code.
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

namespace screen_detail {

template <typename T, typename = void>
struct HasLayout : std::false_type {
};
template <typename T>
struct HasLayout<T, std::void_t<decltype(T::kLayout)>> : std::true_type {
};

template <typename T, typename = void>
struct HasBindings : std::false_type {
};
template <typename T>
struct HasBindings<T, std::void_t<decltype(std::declval<const T&>().unboundNames())>> : std::true_type {
};

}  // namespace screen_detail

// The entry of a screen opened by its opener with fixture data, or, for a screen with a
// layout that needs no data, by openScreen. A screen without a layout (an overlay drawn by
// code) always has an opener of its own.
template <typename Screen>
ScreenEntry screenEntry(const char* name, tide::TDNode* (*openWithFixture)(tide::TDNode* parent))
{
    ScreenEntry entry;
    entry.name = name;
    if constexpr (screen_detail::HasLayout<Screen>::value) {
        entry.layout = Screen::kLayout;
    }
    if (openWithFixture != nullptr) {
        entry.open = openWithFixture;
    } else if constexpr (screen_detail::HasLayout<Screen>::value) {
        entry.open = [](tide::TDNode* parent) -> tide::TDNode* { return openScreen<Screen>(parent); };
    }
    entry.unboundNames = [](tide::TDNode* screen) {
        Screen* typed = dynamic_cast<Screen*>(screen);
        if (typed == nullptr) {
            return std::vector<std::string>{"(not a " + screen_detail::typeName(typeid(Screen)) + ")"};
        }
        if constexpr (screen_detail::HasBindings<Screen>::value) {
            return typed->unboundNames();
        } else {
            return std::vector<std::string>{};
        }
    };
    return entry;
}

// Registers a screen under its class name from its source file:
// REGISTER_SCREEN(AlertDialog, openAlertDialogFixture), or REGISTER_SCREEN(DemoPageLayer,
// nullptr) for a screen with a layout opened without data. The library holding the file is
// linked whole into the screen test (see shell/README.md).
#define REGISTER_SCREEN(Screen, openWithFixture)                    \
    static const bool s_screenRegistered##Screen [[maybe_unused]] = \
        ScreenRegistry::shared().add(screenEntry<Screen>(#Screen, openWithFixture))
