#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/CardTables.h"
#include "data/TroopTables.h"
#include "engine/core/TDLayer.h"
#include "engine/core/TDNode.h"
#include "json/JsonValue.h"
#include "state/player/PlayerRecord.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/FileSandbox.h"

namespace tide::test {

// A point as "x,y" to a tenth of a point, for comparisons that read well when they fail.
std::string pointText(const TDPoint& point);
// A colour as "r,g,b".
std::string colourText(const tdColor3B& colour);

// A handler at priority 0, behind the views, that claims and counts the touches it is offered.
class TouchCounter : public TDLayer {
public:
    static TouchCounter* create()
    {
        auto* layer = new TouchCounter();
        layer->init();
        layer->autorelease();
        layer->setTouchMode(kTouchModeOneByOne);
        layer->setTouchPriority(0);
        layer->setTouchEnabled(true);
        return layer;
    }
    bool tdTouchBegan(TDTouch*, TDEvent*) override
    {
        ++began;
        return true;
    }
    int began = 0;
};

// The shared views on the headless context over a sandbox resource root that holds the
// built layouts of the views and whatever pictures a test writes; the tables, the player
// record and the texts start empty and are emptied again after each test.
class ViewTest : public ScreenTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A solid picture of that size at a path under the sandbox's resource root.
    void writePicture(const std::string& path, int width, int height);
    // The root of a built layout, loaded with the scene as owner, not added anywhere.
    TDNode* loadLayout(const char* name);
    // Texts the text look-up answers.
    void setTexts(const std::map<std::string, std::string>& texts);

    CardRow& addCardRow(const std::string& key);
    TroopRow& addTroopRow(const std::string& key, const std::string& name);
    PlayerRecord& record();
    // Adds the card (its "id" and "key" set) to the player's cards.
    JsonCore::Value& addPlayerCard(int id, const std::string& key);

    // The tags of the visible children of the node at the path.
    static std::set<int> visibleChildren(TDNode* root, std::initializer_list<int> path);
    // The size of the sprite's frame as "40x60" ("none" without a sprite or frame): which
    // picture it shows, when each picture a test writes has a size of its own.
    static std::string frameSize(TDNode* root, std::initializer_list<int> path);

    std::unique_ptr<FileSandbox> sandbox;
};

}  // namespace tide::test
