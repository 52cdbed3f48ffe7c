#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "shell/kit/GameLayer.h"

// How a screen enters the catalogue (shell/common/ScreenCatalogue.h): one line in its source
// file, REGISTER_SCREEN(Screen, fixture). It is then opened by name from any library, and the
// smoke test opens it with its fixture the moment it registers.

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

// The catalogue entry of a screen: loaded from its layout (a screen drawn by code has no
// loader: its own call opens it), opened for the smoke test by its fixture, or, for a screen
// with a layout that needs no data, by openScreen.
template <typename Screen>
ScreenEntry screenEntry(const char* name, tide::TDNode* (*openWithFixture)(tide::TDNode* parent))
{
    ScreenEntry entry;
    entry.name = name;
    if constexpr (screen_detail::HasLayout<Screen>::value) {
        entry.layout = Screen::kLayout;
        entry.load = [](tide::TDObject* owner) -> tide::TDNode* {
            return loadScreen<Screen>(owner, screenArgsInCreation());
        };
    }
    if (openWithFixture != nullptr) {
        entry.openFixture = openWithFixture;
    } else if constexpr (screen_detail::HasLayout<Screen>::value) {
        entry.openFixture = [](tide::TDNode* parent) -> tide::TDNode* { return openScreen<Screen>(parent); };
    }
    entry.isInstance = [](tide::TDNode* node) { return dynamic_cast<Screen*>(node) != nullptr; };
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

// Registers a screen in the catalogue under its class name, from its source file:
// REGISTER_SCREEN(AlertDialog, openAlertDialogFixture), or REGISTER_SCREEN(DemoPageLayer,
// nullptr) for a screen with a layout opened without data. The library holding the file is
// linked whole wherever screens are opened by name (see shell/README.md).
#define REGISTER_SCREEN(Screen, openWithFixture)                    \
    static const bool s_screenRegistered##Screen [[maybe_unused]] = \
        ScreenCatalogue::shared().add(screenEntry<Screen>(#Screen, openWithFixture))
