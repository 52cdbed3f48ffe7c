#pragma once

#include <string>

#include "engine/layouts/TDControl.h"
#include "json/JsonValue.h"
#include "net/GameServiceRequest.h"
#include "shell/common/ScreenFacets.h"
#include "shell/kit/CityBuildings.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/TimeBinders.h"
#include "state/player/PlayerRecord.h"

class GameServiceResponse;

// How every building screen with an upgrade and a speed-up button runs them: the checks before
// "rbuild.up_level", the level-up result after it, the cash price of a running cool-down and
// "rbuild.accelerate". The thirteen screens that carry the two buttons (the hosts) differ only
// as their row of kBuildingHosts says; a host derives from BuildingHostLayer, names its row and
// keeps its cool-down with refreshUpgradeInfo. Main thread only.

// What a host is: a full-window information page or a city pop-up inside its frame.
enum class BuildingHostKind { InfoPage, Popup };

// The operations the newbie guide's overlay stops, per host (a mask).
enum BuildingGuideBlock : unsigned {
    kGuideBlocksNothing = 0,
    kGuideBlocksPromote = 1,
    kGuideBlocksConfirm = 2,
    kGuideBlocksSpeedUp = 4,
};

// What a host does with the answer to its speed-up.
enum class SpeedUpReplyHandling {
    // Success shows the cost and the upgrade button at once; a refusal shows nothing.
    RefreshPage,
    // Nothing either way: the page's own refresh follows within a second.
    Nothing,
    // Success closes the pop-up; a refusal shows nothing.
    ClosePopup,
    // Success closes the pop-up; a refusal shows the request-error tip.
    ClosePopupOrTip,
};

// One host of the family.
struct BuildingHostRow {
    const char* host;  // the screen's class name
    BuildingHostKind kind;
    const char* layout;
    int building;  // BuildingIndex
    const char* upgradeButton;
    const char* speedUpButton;
    unsigned guideBlocks;  // BuildingGuideBlock
    // The reason a pop-up's speed-up spend is reported under: "@" keys are read through the
    // text map; null for no report.
    const char* spendReason;
    SpeedUpReplyHandling speedUpReply;
    // The castle: the required chapter is checked instead of the player's level.
    bool checksChapter;
    // The castle pop-up: a successful upgrade also reports the player's new level.
    bool reportsLevel;
};

// The thirteen hosts, castle first; a building's issue binds its screen to its row.
extern const BuildingHostRow kBuildingHosts[];
extern const int kBuildingHostCount;
// The row of that host class name, or null (logged).
const BuildingHostRow* findBuildingHost(const std::string& host);

namespace building_upgrade {

// The level the checks read: the player's for the castle, else the building record's "lv".
int buildingLevel(int building, const PlayerRecord& record);
// The number of rows of the building's level table (0 for an unknown index).
int levelRowCount(int building);
// The cost object and (castle only) the required chapter of the level row of level, read
// without adding a row: a missing row is logged and reads as no cost and no chapter.
void readLevelRow(int building, int level, JsonCore::Value& cost, std::string& chapter);
// The text key of the first upgrade check that fails (copper, then chapter or player level,
// then the highest level), or null when the upgrade may go.
const char* upgradeRefusal(const BuildingHostRow& row, const PlayerRecord& record, const JsonCore::Value& upgradeCost,
                           const std::string& requiredChapter);
// The text a refusal shows: the chapter message carries the number and name of the chapter
// before the required one, or no values when the chapter tables do not tell them.
std::string refusalText(const char* key, const std::string& requiredChapter);
// The cash price of remaining seconds of cool-down at the castle's speed-up rate, at least 1.
// A rate below 1 counts as 1.
int speedUpPrice(int remainingSeconds);
// The pop-up's spend report (nothing for a row without a reason).
void reportSpeedUp(const BuildingHostRow& row, int price, int cashBefore);
// Closes a host: a pop-up's frame, or the page itself.
void closeHost(tide::TDNode* host, BuildingHostKind kind);
// After an upgrade: the level-up result over the city, and the castle pop-up's level report.
void showPromotion(const BuildingHostRow& row);
// Whether the guide's overlay stops that operation on the row.
bool isBlockedByGuide(const BuildingHostRow& row, BuildingGuideBlock operation);
// The reply's "error" (0 for a reply without one; a malformed reply is refused, logged).
int replyErrorOf(GameServiceResponse* response);
// The upgrade's refusal by the server: 3 the highest level, 4 too few resources, any other the
// request-error tip.
void showPromoteRefusal(GameServiceResponse* response, int error);
// The Ok and Cancel dialog pricing the speed-up; Ok calls (asking->*onOk)(dialog).
void showSpeedUpConfirm(int price, tide::TDObject* asking, tide::SEL_CallFuncO onOk);
void showRequestError(GameServiceResponse* response, int error);
// The message box with its Close button on the running scene.
void showRefusalDialog(const std::string& text);

}  // namespace building_upgrade

// The base of a host: the five operations and the members they share. Binding a host is its
// row in kBuildingHosts and its screen, which implements hostRow, binds its two buttons with
// bindUpgradeButtons and, in onNodeLoaded, calls loadUpgradeInfo and then attachUpgradeCooldown
// with its idle and cool-down groups (a page whose refresh follows more cool-downs overrides
// refreshUpgradeInfo). Replies reach only a host still open.
template <typename Screen, typename Base>
class BuildingHostLayer : public GameLayer<Screen, Base>, public BuildingUpgradeHost {
public:
    virtual const BuildingHostRow& hostRow() const = 0;
    // Reads the cool-down end now, stores remainingUpgradeSeconds and shows the cost or the
    // countdown (the binder does so every second by itself).
    virtual void refreshUpgradeInfo()
    {
        if (m_upgradeCooldown != nullptr) {
            m_upgradeCooldown->tickNow();
        }
        syncRemaining();
    }

    // BuildingUpgradeHost: the city map's one-tap upgrade.
    void promoteBuilding() override { runPromote(); }

    // The upgrade button.
    void promoteBuilding(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/) { runPromote(); }

    void onPromoteBuildingResponse(GameServiceResponse* response)
    {
        const BuildingHostRow& row = hostRow();
        const int error = building_upgrade::replyErrorOf(response);
        if (error == 0) {
            // Closing may end this host: only the row (static) is read afterwards.
            building_upgrade::closeHost(this, row.kind);
            building_upgrade::showPromotion(row);
            return;
        }
        building_upgrade::showPromoteRefusal(response, error);
        leaveNoHiddenFrame();
    }

    // The speed-up button: the price in a confirm dialog.
    void confirmSpeedUp(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
    {
        if (building_upgrade::isBlockedByGuide(hostRow(), kGuideBlocksConfirm)) {
            return;
        }
        syncRemaining();
        speedUpPrice = building_upgrade::speedUpPrice(remainingUpgradeSeconds);
        building_upgrade::showSpeedUpConfirm(speedUpPrice, this,
                                             static_cast<tide::SEL_CallFuncO>(&BuildingHostLayer::speedUpBuilding));
    }

    // Ok of the speed-up dialog.
    void speedUpBuilding(tide::TDObject* /*dialog*/)
    {
        const BuildingHostRow& row = hostRow();
        if (building_upgrade::isBlockedByGuide(row, kGuideBlocksSpeedUp) || playerRecord == nullptr) {
            return;
        }
        const int cash = playerRecord->cash;
        if (cash < speedUpPrice) {
            refuse("@no_resource_24", std::string());
            return;
        }
        sendBuildingRequest("rbuild.accelerate", &BuildingHostLayer::onSpeedUpBuildingResponse);
        if (row.kind == BuildingHostKind::Popup) {
            building_upgrade::reportSpeedUp(row, speedUpPrice, cash);
        }
    }

    void onSpeedUpBuildingResponse(GameServiceResponse* response)
    {
        const BuildingHostRow& row = hostRow();
        const int error = building_upgrade::replyErrorOf(response);
        switch (row.speedUpReply) {
            case SpeedUpReplyHandling::RefreshPage:
                if (error == 0) {
                    refreshUpgradeInfo();
                }
                break;
            case SpeedUpReplyHandling::Nothing:
                break;
            case SpeedUpReplyHandling::ClosePopup:
            case SpeedUpReplyHandling::ClosePopupOrTip:
                if (error == 0) {
                    building_upgrade::closeHost(this, row.kind);
                } else if (row.speedUpReply == SpeedUpReplyHandling::ClosePopupOrTip) {
                    building_upgrade::showRequestError(response, error);
                }
                break;
        }
    }

protected:
    // Binds the row's two buttons to the operations; call from the screen's bindings.
    static void bindUpgradeButtons(Bindings<Screen>& b, const BuildingHostRow& row)
    {
        b.control(row.upgradeButton, &Screen::promoteBuilding);
        b.control(row.speedUpButton, &Screen::confirmSpeedUp);
    }

    // Takes the live record and the cost (and chapter) of the building's current level.
    void loadUpgradeInfo()
    {
        playerRecord = &::playerRecord();
        const BuildingHostRow& row = hostRow();
        building_upgrade::readLevelRow(row.building, building_upgrade::buildingLevel(row.building, *playerRecord),
                                       upgradeCost, requiredChapter);
    }

    // Binds the idle and cool-down groups to the building's level cool-down: the cost (the row's
    // copper) or the countdown, switched every second; remainingUpgradeSeconds follows.
    void attachUpgradeCooldown(const CooldownNodes& nodes)
    {
        m_upgradeCooldown = CooldownGroupBinder::attach(
            this, nodes, [this] { return upgradeEndTime(); }, copperCostText());
        if (m_upgradeCooldown != nullptr) {
            m_upgradeCooldown->markCostCurrency("copper");
        }
        syncRemaining();
    }

    // The building's level cool-down end.
    int upgradeEndTime() const
    {
        return playerRecord != nullptr ? buildingRecord(hostRow().building, *playerRecord)["lv_cd_endtime"].asInt() : 0;
    }

    // The cost the idle group shows.
    std::string copperCostText() const { return std::to_string(RecordView(upgradeCost)["copper"].asInt()); }

    // The live record, not owned; set by loadUpgradeInfo.
    const PlayerRecord* playerRecord = nullptr;
    // The level row's cost object (item key to amount); null until loaded.
    JsonCore::Value upgradeCost;
    // The castle row's chapter ("" for none and for the other buildings).
    std::string requiredChapter;
    // Seconds left of the level cool-down as the last refresh saw them; 0 or less when none.
    int remainingUpgradeSeconds = 0;
    // The price the confirm dialog showed, charged by its Ok.
    int speedUpPrice = 0;

private:
    // The seconds left as the cool-down binder last showed them, so the checks agree with the
    // screen.
    void syncRemaining()
    {
        if (m_upgradeCooldown != nullptr) {
            remainingUpgradeSeconds = m_upgradeCooldown->remaining();
        }
    }

    void runPromote()
    {
        const BuildingHostRow& row = hostRow();
        if (building_upgrade::isBlockedByGuide(row, kGuideBlocksPromote)) {
            leaveNoHiddenFrame();
            return;
        }
        if (playerRecord == nullptr) {
            loadUpgradeInfo();
        }
        syncRemaining();
        if (const char* refusal = building_upgrade::upgradeRefusal(row, *playerRecord, upgradeCost, requiredChapter)) {
            refuse(refusal, requiredChapter);
            return;
        }
        if (remainingUpgradeSeconds > 0 || (row.kind == BuildingHostKind::Popup && requestInFlight)) {
            leaveNoHiddenFrame();
            return;
        }
        sendBuildingRequest("rbuild.up_level", &BuildingHostLayer::onPromoteBuildingResponse);
    }

    CooldownGroupBinder* m_upgradeCooldown = nullptr;  // a child; borrowed

    // A pop-up closes before its refusal dialog; a page stays under it.
    void refuse(const char* key, const std::string& chapter)
    {
        const std::string text = building_upgrade::refusalText(key, chapter);
        if (hostRow().kind == BuildingHostKind::Popup) {
            building_upgrade::closeHost(this, BuildingHostKind::Popup);
        }
        building_upgrade::showRefusalDialog(text);
    }

    // A pop-up loaded hidden for the one-tap upgrade that sends nothing, or whose upgrade was
    // refused, closes: its hidden frame would take the player's next tap.
    void leaveNoHiddenFrame()
    {
        if (hostRow().kind == BuildingHostKind::Popup && !this->isVisible()) {
            building_upgrade::closeHost(this, BuildingHostKind::Popup);
        }
    }

    void sendBuildingRequest(const char* name, void (BuildingHostLayer::*handler)(GameServiceResponse*))
    {
        JsonCore::Array params;
        params.pushBack(JsonCore::Value(buildingKeyOf(hostRow().building)));
        this->sendRequest(name, params, static_cast<void (Screen::*)(GameServiceResponse*)>(handler));
    }
};
