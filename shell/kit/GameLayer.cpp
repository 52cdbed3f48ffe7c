/*
 * Holds the parts of the screen kit that need no template: readable type names, the log lines for
 * layouts that do not fit their screen, and the lookup of the running scene. The templates pass in
 * type_info, so one copy of each function serves every screen class.
 */
#include "shell/kit/GameLayer.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <typeindex>

#include "base/TDLog.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDScene.h"

namespace screen_detail {

std::string typeName(const std::type_info& type)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // The raw name stands in when demangling fails. The string takes a copy, since the demangled
    // buffer comes from malloc and is freed next; freeing null does nothing.
    std::string name = status == 0 && demangled != nullptr ? demangled : type.name();
    std::free(demangled);
    return name;
}

void logWrongMemberClass(const std::type_info& screen, const char* member, const std::type_info& wanted,
                         tide::TDNode* node)
{
    // typeid of the dereferenced node gives its actual class, not TDNode, and would throw on null,
    // hence the test.
    tide::logMessage("%s: the layout's \"%s\" is a %s, not a %s; the member stays empty", typeName(screen).c_str(),
                     member, node != nullptr ? typeName(typeid(*node)).c_str() : "null", typeName(wanted).c_str());
}

void logSelfBinding(const std::type_info& screen, const char* member)
{
    tide::logMessage("%s: the layout binds the screen itself as \"%s\"; not held", typeName(screen).c_str(), member);
}

void logMissingTimeline(const std::type_info& screen, const char* timeline)
{
    tide::logMessage("%s: no timeline \"%s\" to run", typeName(screen).c_str(), timeline);
}

void logWrongScreenClass(const std::type_info& screen, const char* layout, tide::TDNode* root)
{
    tide::logMessage("%s: layout \"%s\" builds a %s, not this screen; not opened", typeName(screen).c_str(), layout,
                     typeName(typeid(*root)).c_str());
}

void logUnknownPath(const std::type_info& screen, const char* name)
{
    tide::logMessage("%s: its bindings name no path \"%s\"", typeName(screen).c_str(), name != nullptr ? name : "");
}

const char* viewNameOf(const std::type_info& screen)
{
    // Map nodes never move: the names stay where they were written.
    static std::map<std::type_index, std::string>* names = new std::map<std::type_index, std::string>();
    // The map is made on the first call, so the static kView members can be initialised in
    // whatever order, and it is never freed, so their pointers last.
    auto found = names->find(screen);
    if (found == names->end()) {
        // The class's own name, as the catalogue registers it, without the namespaces of a test.
        std::string name = typeName(screen);
        const std::string::size_type last = name.rfind("::");
        if (last != std::string::npos) {
            // Drops the two colons as well: "demo::MapLayer" has its last "::" at 4, so 6
            // characters go and "MapLayer" stays.
            name.erase(0, last + 2);
        }
        found = names->emplace(screen, name).first;
    }
    return found->second.c_str();
}

tide::TDNode* runningScene()
{
    tide::TDDirector* director = tide::TDDirector::peekSharedDirector();
    tide::TDScene* scene = director != nullptr ? director->getRunningScene() : nullptr;
    // A missing director and a director without a scene end alike, in a log line and null.
    if (scene == nullptr) {
        tide::logMessage("openScreen: no running scene to open a screen on");
    }
    return scene;
}

}  // namespace screen_detail
