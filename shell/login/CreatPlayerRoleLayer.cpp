/*
 * Creates the player's role from a chosen card and a name. Loading reads the offered cards,
 * proposes a random name, chooses the left role and fills both role nodes, so the page can be
 * confirmed as it opens. Confirming sends the card key and the name: a refusal keeps the page for
 * another try, while an accepted reply stores the name, starts the heartbeat and switches to the
 * city. Choosing a card, drawing a name and confirming each hide the last refusal first.
 */
#include "shell/login/CreatPlayerRoleLayer.h"

#include "base/TDLog.h"
#include "data/CardTables.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "state/player/ProgressRecordEdits.h"
#include "state/scene/SceneFlowDoors.h"
#include "state/scene/SceneKind.h"
#include "state/scene/TransitionScene.h"

namespace {

// Size and place are in the screen's own coordinates, as the box is added to the screen itself and
// not to a node of the layout.
const tide::TDSize kNameBoxSize(265, 30);
const tide::TDPoint kNameBoxPosition(470, 355);
constexpr float kHeartbeatInterval = 300.0f;
// A role node: its button's menu, the card's name below it, the chosen mark.
constexpr int kRoleMenuTag = 0;
constexpr int kRoleNameTag = 1;
constexpr int kRoleMarkTag = 2;

}  // namespace

void CreatPlayerRoleLayer::bindings(Bindings<CreatPlayerRoleLayer>& b)
{
    b.member("LeftRoleNode", &CreatPlayerRoleLayer::m_leftRole);
    b.member("RightRoleNode", &CreatPlayerRoleLayer::m_rightRole);
    b.member("ErrorInfoLabel", &CreatPlayerRoleLayer::m_errorLabel);
    b.menu("ChooseLeftRoleBtn", &CreatPlayerRoleLayer::chooseLeftRole);
    b.menu("ChooseRightRoleBtn", &CreatPlayerRoleLayer::chooseRightRole);
    b.control("EnsureCreatBtn", &CreatPlayerRoleLayer::onEnsureCreate);
    b.control("RandomGetNameBtn", &CreatPlayerRoleLayer::randomName);
}

void CreatPlayerRoleLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    // This comes first because the proposed name, the chosen key and both role nodes are drawn
    // from choices.
    loadChoiceData();
    nameBox = GameEditBox::create(kNameBoxSize, kNameBoxPosition);
    if (nameBox != nullptr) {
        nameBox->setDelegate(this);
        addChild(nameBox);
    }
    randomName();
    // Sets chosenCardKey and the marks together, so the page does not open with a card marked but
    // no key to send.
    chooseLeftRole();
    hideError();
    showRole(m_leftRole, 0);
    showRole(m_rightRole, 1);
}

void CreatPlayerRoleLayer::loadChoiceData()
{
    choices = RoleChoiceData::load();
    // There are two role nodes to fill. A shorter list is logged and the screen goes on, since
    // showRole and chooseRole check the index themselves; cards after the second are not shown.
    if (choices.cardKeys.size() < 2) {
        tide::logMessage("CreatPlayerRoleLayer: choose_card.xml offers %zu cards, not two", choices.cardKeys.size());
    }
}

void CreatPlayerRoleLayer::showRole(tide::TDNode* role, std::size_t index)
{
    const CardRow& card =
        cardRowOrEmpty(kView, index < choices.cardKeys.size() ? choices.cardKeys[index] : "");
    // An empty file name stays empty instead of being resolved to a bare "char/" path, which
    // leaves showPictureOn to its second picture.
    const std::string picture = card.pic_small.empty() ? std::string() : resolveResourcePath(card.pic_small, "char/");
    showPictureOn(requiredNodeAtPath(kView, role, {kRoleMenuTag, 0}), picture,
                  resolveResourcePath("item_nothing.jpg", "item/"));
    // The card's name is a text key, so it is looked up before it is shown; an empty one clears
    // the label without a lookup.
    setNodeText(requiredNodeAtPath(kView, role, {kRoleNameTag}),
                card.name.empty() ? "" : lookUpText(card.name));
}

void CreatPlayerRoleLayer::hideError()
{
    setNodeVisible(m_errorLabel, false);
}

void CreatPlayerRoleLayer::chooseLeftRole(tide::TDObject* /*sender*/)
{
    chooseRole(0);
}

void CreatPlayerRoleLayer::chooseRightRole(tide::TDObject* /*sender*/)
{
    chooseRole(1);
}

// Both marks are set on each call, so choosing one role takes the mark off the other: index 1
// hides the left mark and shows the right.
void CreatPlayerRoleLayer::chooseRole(std::size_t index)
{
    hideError();
    // With fewer than two cards offered the role stays unchosen rather than read past the list.
    chosenCardKey = index < choices.cardKeys.size() ? choices.cardKeys[index] : std::string();
    setVisibleAtPath(m_leftRole, {kRoleMarkTag}, index == 0);
    setVisibleAtPath(m_rightRole, {kRoleMarkTag}, index == 1);
}

void CreatPlayerRoleLayer::randomName(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    const int style = randomInRange(0, 1);
    hideError();
    // The new name replaces whatever the player has typed. Without a box there is nowhere to show
    // it.
    if (nameBox != nullptr) {
        nameBox->setInputText(composeRandomName(choices, style).c_str());
    }
}

void CreatPlayerRoleLayer::onEnsureCreate(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    hideError();
    JsonCore::Array params;
    // The order is fixed: the card key, then the name. Neither is checked here; the server judges
    // both and answers with a code.
    params.pushBack(JsonCore::Value(chosenCardKey));
    params.pushBack(JsonCore::Value(nameBox != nullptr ? nameBox->getInputText() : std::string()));
    sendRequest("rplayer.init_role", params, &CreatPlayerRoleLayer::onInitRoleReply);
}

void CreatPlayerRoleLayer::onInitRoleReply(GameServiceResponse* response)
{
    // Codes 2 to 7 each bring their own text key, which showRefusal receives as reply.key; other
    // codes go to showOtherRefusal.
    static const auto replies = ReplyTable<CreatPlayerRoleLayer>()
                                    .refuseWithoutError()
                                    .handle(2, &CreatPlayerRoleLayer::showRefusal, "@pop_login_22")
                                    .handle(3, &CreatPlayerRoleLayer::showRefusal, "@pop_login_23")
                                    .handle(4, &CreatPlayerRoleLayer::showRefusal, "@pop_login_24")
                                    .handle(5, &CreatPlayerRoleLayer::showRefusal, "@pop_login_25")
                                    .handle(6, &CreatPlayerRoleLayer::showRefusal, "@pop_login_26")
                                    .handle(7, &CreatPlayerRoleLayer::showRefusal, "@pop_login_27")
                                    .otherwise(&CreatPlayerRoleLayer::showOtherRefusal);
    if (!replies.accept(response, this)) {
        return;
    }
    // The name and the heartbeat are settled before the scene switch, because the switch leaves
    // this screen behind and the city should find the name in place.
    progress_record::setPlayerName(nameBox != nullptr ? nameBox->getInputText() : "");
    door<GameScreensDoor>()->startHeartbeat(kHeartbeatInterval, 0.0f);
    runSceneSwitch(kSceneKindMainCity, -1, "");
}

void CreatPlayerRoleLayer::showRefusal(const RefusedReply& reply)
{
    setNodeText(m_errorLabel, lookUpText(reply.key));
    setNodeVisible(m_errorLabel, true);
}

void CreatPlayerRoleLayer::showOtherRefusal(const RefusedReply& reply)
{
    showRequestErrorTip(reply.response, reply.error);
    // The label may still hold the text of an earlier refusal. If code 3 was shown and the next
    // answer is 9, the old text is cleared and the tip alone explains the new one.
    if (reply.error > 0) {
        setNodeText(m_errorLabel, "");
        setNodeVisible(m_errorLabel, true);
    }
}

REGISTER_SCREEN(CreatPlayerRoleLayer, nullptr);
