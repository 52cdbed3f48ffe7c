#pragma once

// A door lets a library call what a library above it builds (the scene flow showing the loading
// screen, the request road showing a dialog) without including it. Every door has this one
// shape: an interface whose own virtual functions are the built-in answers (they log what was
// asked and do nothing harmful), and the one installed answer above it:
//
//     door<GameScreensDoor>()->loadLoadingScreen(owner);
//     installDoor<GameScreensDoor>(&shellScreens);   // borrowed; null brings the built-in back
//
// An installed door is borrowed and must outlive its installation. Main thread only.

template <typename Interface>
class DoorSlot {
public:
    static Interface* get() { return s_installed != nullptr ? s_installed : builtIn(); }
    static void install(Interface* door) { s_installed = door; }
    static bool isInstalled() { return s_installed != nullptr; }

private:
    // Never destroyed: something may still ask while the program ends.
    static Interface* builtIn()
    {
        static Interface* answer = new Interface();
        return answer;
    }
    static inline Interface* s_installed = nullptr;
};

// The installed answer of the door, else its built-in one; never null.
template <typename Interface>
Interface* door()
{
    return DoorSlot<Interface>::get();
}

// Installs the answer of the door (borrowed); null brings the built-in one back.
template <typename Interface>
void installDoor(Interface* answer)
{
    DoorSlot<Interface>::install(answer);
}
