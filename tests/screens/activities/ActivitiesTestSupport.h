#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/layouts/HGHList.h"
#include "engine/layouts/HGVList.h"
#include "foundation/ScreenGlobals.h"
#include "foundation/TextLookup.h"
#include "shell/kit/GameResources.h"
#include "shell/views/LongPressPopLayer.h"
#include "state/player/PlayerRecord.h"
#include "state/scene/PlayerLoadData.h"
#include "state/scene/SceneKind.h"
#include "tests/shell/OverlayReading.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/CatalogueStandIns.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/FixtureData.h"
#include "tests/support/StandinSession.h"

// The activity screens on the headless context over the demo's tables and returning player,
// with texts read as their keys unless a test gives them, the other areas' screens stood in,
// and requests answered by the stand-in server from the replies each test writes (merged into
// the live record as the game's are).
namespace activities_test {

class ActivitiesTest : public tide::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        tide::test::loadDemoData();
        setTextLookup([this](const std::string& key) {
            auto found = texts.find(key);
            return found != texts.end() ? found->second : key;
        });
        resetScreenGlobals(ScreenGlobalsGroup::MainCity);
        startupNoticesPending = 0;
    }
    void TearDown() override
    {
        standin.stop();
        standIns.restore();
        resetScreenGlobals(ScreenGlobalsGroup::MainCity);
        startupNoticesPending = 0;
        ScreenTest::TearDown();
    }

    static PlayerRecord& record() { return PlayerLoadData::sharedPlayerLoadData()->record; }
    // A JSON value of text written with ' for ".
    static JsonCore::Value json(std::string text)
    {
        std::replace(text.begin(), text.end(), '\'', '"');
        JsonCore::Value value;
        value.loadFromString(text);
        EXPECT_FALSE(value.isNull()) << "not JSON: " << text;
        return value;
    }
    // The player's "act" section replaced as the player load reads it.
    static void installActivities(const std::string& act)
    {
        tide::test::PlayerRecordBuilder::demoPlayer(true).section("act", json(act)).install();
    }

    // Starts the stand-in server with the replies given (' for "); requests reach it afterwards.
    void startServer(const std::vector<std::pair<std::string, std::string>>& replies)
    {
        ASSERT_TRUE(standin.start(sandbox, replies)) << standin.server.error();
    }
    bool settle()
    {
        return standin.settle([this] { frame(0); });
    }
    std::vector<std::string> calls() const { return standin.calls(); }
    static std::string tip() { return overlay_test::tipText(); }

    // The first list of the kind (HGVList, HGHList) under node, or null.
    template <typename List = HGVList>
    static List* listUnder(tide::TDNode* node)
    {
        if (auto* list = dynamic_cast<List*>(node)) {
            return list;
        }
        if (tide::TDArray* children = node != nullptr ? node->getChildren() : nullptr) {
            for (tide::TDObject* child : *children) {
                if (List* list = listUnder<List>(static_cast<tide::TDNode*>(child))) {
                    return list;
                }
            }
        }
        return nullptr;
    }
    // The children of a node, in order.
    static std::vector<tide::TDNode*> childrenOf(tide::TDNode* node)
    {
        std::vector<tide::TDNode*> found;
        if (tide::TDArray* children = node != nullptr ? node->getChildren() : nullptr) {
            for (tide::TDObject* child : *children) {
                found.push_back(static_cast<tide::TDNode*>(child));
            }
        }
        return found;
    }
    // A purse's amount as the player reads it: the name written over it, then the amount
    // ("Gold 180").
    static std::string purseText(const std::string& amountName)
    {
        return currencyCaptionOf(named(amountName)) + " " + shownText(amountName);
    }
    // The award detail box open on the screen, or null.
    static LongPressPopLayer* detailBoxOn(tide::TDNode* screen)
    {
        for (tide::TDNode* child : childrenOf(screen)) {
            if (auto* box = dynamic_cast<LongPressPopLayer*>(child)) {
                return box;
            }
        }
        return nullptr;
    }

    std::map<std::string, std::string> texts;
    tide::test::FileSandbox sandbox;
    tide::test::StandinSession standin;
    tide::test::CatalogueStandIns standIns;
};

}  // namespace activities_test
