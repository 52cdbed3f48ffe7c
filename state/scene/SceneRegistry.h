#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

class SceneLoadDataBase;

namespace tide {
class TDScene;
}  // namespace tide

// The scenes of the scene kinds. An area registers the scene of its kind as it registers its
// screens, from its own source file, and the transition scene asks here when it enters a kind:
//
//     REGISTER_SCENE(kSceneKindMainCity, "MainCityScene", [](const SceneRequest&) {
//         return MainCityScene::create();
//     });
//
// A kind nobody registered makes no scene: the transition logs it and goes back to the login.
// Filled before main; main thread only.

// What a scene switch asks for: the kind and the two arguments it carries (the chapter's key,
// the arena's entry mode; -1 and "" when unused).
struct SceneRequest {
    int kind = -1;
    int intArg = -1;
    std::string strArg;
};

// Makes the scene (autoreleased), or null when it cannot be made from the request.
using SceneMaker = std::function<tide::TDScene*(const SceneRequest& request)>;

// What the transition runs around an area's scene, registered with it: the step that loads
// what the scene needs, what the reload forgets, what the login puts back, and its music.
// Every part may be left empty.
struct SceneLoadStep {
    // The step the transition starts before it makes the scene (the area keeps it for the
    // process); empty: the scene is made at once.
    std::function<SceneLoadDataBase*()> step;
    // Forgets what the step and the area's screens keep: every one runs at a reload.
    std::function<void()> forget;
    // Runs at every entry of the login scene (a view the area puts back to its defaults).
    std::function<void()> onLoginEntered;
    // The track the scene plays; "" keeps the one playing.
    std::string music;
};

struct SceneEntry {
    int kind = -1;
    // The scene's class, for log lines and tests.
    std::string name;
    SceneMaker make;
    SceneLoadStep load;
};

class SceneRegistry {
public:
    static SceneRegistry& shared();

    // False, after a log line, for an entry without a maker or a kind already registered (the
    // first registration stays).
    bool add(SceneEntry entry);
    // The entry of the kind, or null.
    const SceneEntry* find(int kind) const;
    // The scene of the request's kind, or null: none registered (logged) or the maker refused.
    tide::TDScene* make(const SceneRequest& request) const;
    // Every registered kind, ascending.
    std::vector<int> kinds() const;
    // The registered step of the kind, or null when it has none.
    SceneLoadDataBase* loadStepOf(int kind) const;
    // The registered music of the kind; "" when none.
    std::string musicOf(int kind) const;
    // Runs every registered forget (the reload), in the order of the kinds.
    void forgetAll() const;
    // Runs every registered login-entry hook, in the order of the kinds.
    void runLoginEntered() const;

    // Puts the entry in place of the one of its kind (or adds it) and gives back what stood
    // there: how tests stand a scene in for a while.
    std::optional<SceneEntry> replace(SceneEntry entry);
    // Takes the entry of the kind out and gives it back.
    std::optional<SceneEntry> remove(int kind);

private:
    std::vector<SceneEntry> m_entries;
};

// Registers the scene of a kind from its source file; the library holding the file is linked
// whole wherever scenes are entered (as the screens' are).
#define REGISTER_SCENE(kind, sceneName, maker)                   \
    static const bool s_sceneRegistered##kind [[maybe_unused]] = \
        SceneRegistry::shared().add(SceneEntry{kind, sceneName, maker, SceneLoadStep{}})
// The same for a scene whose area keeps its load step (a SceneLoadStep) beside it.
#define REGISTER_LOADED_SCENE(kind, sceneName, maker, load)      \
    static const bool s_sceneRegistered##kind [[maybe_unused]] = \
        SceneRegistry::shared().add(SceneEntry{kind, sceneName, maker, load})
