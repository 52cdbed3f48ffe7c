#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/TDLayer.h"
#include "engine/layouts/TDBAnimationManager.h"
#include "engine/layouts/TDBSequence.h"
#include "foundation/GuideDoor.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/common/ScreenFacets.h"
#include "tests/support/RecordingGuide.h"

// The city tests' doubles: a guide that notes what it is asked, and the screens of other areas
// stood in the catalogue, each opening noted with what it was handed.
namespace city_test {

// The recording guide, with work handed to runAfterStep waiting for confirm().
class RecordingGuide : public tide::test::RecordingGuide {
public:
    RecordingGuide() { holdSteps = true; }
};

// A screen of another area as the catalogue makes it here: a 300 x 200 layer whose timelines
// "in", "out" and "play" run 0.2 s each, which takes timelines from its opener, upgrades its
// building and starts its entrance when asked (each noted).
class StandInScreen : public tide::TDLayer,
                      public AnimationManagerTaker,
                      public BuildingUpgradeHost,
                      public RaidEncounterEntrance {
public:
    static StandInScreen* create(const std::string& name)
    {
        auto* screen = new StandInScreen();
        screen->init();
        screen->name = name;
        screen->setContentSize(tide::TDSize(300, 200));
        tide::extension::TDBAnimationManager* manager = tide::extension::TDBAnimationManager::create();
        manager->setRootNode(screen);
        int id = 0;
        for (const char* sequenceName : {"in", "out", "play"}) {
            tide::extension::TDBSequence* sequence = tide::extension::TDBSequence::create();
            sequence->setName(sequenceName);
            sequence->setSequenceId(id++);
            sequence->setDuration(0.2f);
            sequence->setChainedSequenceId(-1);
            manager->getSequences()->addObject(sequence);
        }
        screen->setUserObject(manager);
        screen->autorelease();
        return screen;
    }
    tide::extension::TDBAnimationManager* timelines()
    {
        return dynamic_cast<tide::extension::TDBAnimationManager*>(getUserObject());
    }
    // The timeline running or last run; "" when none ran.
    std::string timeline()
    {
        if (timelines()->getRunningSequence() != nullptr) {
            return timelines()->getRunningSequence()->getName();
        }
        return timelines()->getLastCompletedSequenceName();
    }
    void setAnimationManager(tide::extension::TDBAnimationManager* manager) override { takenTimelines = manager; }
    void promoteBuilding() override
    {
        ++promotions;
        if (onPromote) {
            onPromote(this);
        }
    }
    void runEntranceAfterOpening() override { ++entrances; }

    std::string name;
    tide::extension::TDBAnimationManager* takenTimelines = nullptr;  // borrowed
    int promotions = 0;
    int entrances = 0;
    std::function<void(StandInScreen*)> onPromote;
};

// A screen of another area that is no more than a layer: it takes no timelines and offers
// nothing.
class PlainStandIn : public tide::TDLayer {
public:
    static PlainStandIn* create(const std::string& name)
    {
        auto* screen = new PlainStandIn();
        screen->init();
        screen->name = name;
        screen->autorelease();
        return screen;
    }
    std::string name;
};

// One opening of a stood-in screen: its name, the layout's owner, the arguments and the screen.
struct Opening {
    std::string name;
    tide::TDObject* owner = nullptr;  // borrowed
    ScreenArgs args;
    tide::TDNode* screen = nullptr;    // borrowed; null for a refused load
    StandInScreen* standIn = nullptr;  // the screen when it is one with timelines
};

// Stands the named screens in the catalogue for the length of a test, noting every opening; a
// refused name does not load, a plain one loads a PlainStandIn.
class OpenedScreens {
public:
    explicit OpenedScreens(const std::vector<std::string>& names)
    {
        for (const std::string& name : names) {
            ScreenEntry entry;
            entry.name = name;
            entry.load = [this, name](tide::TDObject* owner) -> tide::TDNode* {
                Opening opening{name, owner, screenArgsInCreation()};
                if (refused.count(name) == 0 && plain.count(name) != 0) {
                    opening.screen = PlainStandIn::create(name);
                } else if (refused.count(name) == 0) {
                    opening.standIn = StandInScreen::create(name);
                    opening.screen = opening.standIn;
                }
                openings.push_back(opening);
                return opening.screen;
            };
            entry.isInstance = [name](tide::TDNode* node) {
                auto* screen = dynamic_cast<StandInScreen*>(node);
                return screen != nullptr && screen->name == name;
            };
            entry.openFixture = [](tide::TDNode*) -> tide::TDNode* { return nullptr; };
            entry.unboundNames = [](tide::TDNode*) { return std::vector<std::string>{}; };
            m_originals.emplace(name, ScreenCatalogue::shared().replace(std::move(entry)));
        }
    }
    ~OpenedScreens()
    {
        for (auto& [name, original] : m_originals) {
            ScreenCatalogue::shared().remove(name);
            if (original.has_value()) {
                ScreenCatalogue::shared().add(std::move(*original));
            }
        }
    }
    OpenedScreens(const OpenedScreens&) = delete;
    OpenedScreens& operator=(const OpenedScreens&) = delete;

    // The names opened, in order.
    std::vector<std::string> names() const
    {
        std::vector<std::string> opened;
        for (const Opening& opening : openings) {
            opened.push_back(opening.name);
        }
        return opened;
    }
    // The last opening's screen as a stand-in with timelines, or null.
    StandInScreen* last() const { return openings.empty() ? nullptr : openings.back().standIn; }

    std::vector<Opening> openings;
    std::set<std::string> refused;
    std::set<std::string> plain;

private:
    std::map<std::string, std::optional<ScreenEntry>> m_originals;
};

}  // namespace city_test
