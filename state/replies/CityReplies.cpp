#include "net/ReplyDeclaration.h"
#include "state/replies/DeclaredReplies.h"
#include "state/replies/SharedShapes.h"

using namespace reply_shape;
using namespace shared_shapes;

void declareCityReplies(ReplyDeclarations& declarations)
{
    // Replies whose handlers read only "error", which every reply may carry: what else they
    // change reaches the screens through the record's merge of their notice.
    for (const char* request : {
             "rbuild.accelerate",  "rbuild.up_level",       "rdock.gain_plunder", "ritem.merge_equip",
             "rlab.clear_cd",      "rlab.up_tech",          "rmarket.buy_rum",    "rtavern.free_enlist",
             "rtavern.pay_enlist", "rtroop.upgrade_level",  "rtroop.degree",      "rcard.set_equip",
             "rplayer.set_lineup", "rplayer.set_main_card", "rcard.deal",         "rcard.entrust",
             "rcard.evolve",       "rcard.friendship",      "rcard.merge_card",   "rcard.star_energy",
             "rcard.lock",         "rcard.unlock",          "rtower.exchage",     "rtower.expire_refurbish",
             "rtower.refurbish",   "rtower.start_rite",
         }) {
        declarations.declare(request);
    }

    // The spoils collected, shown as they came (a refused collection carries none).
    declarations.declare("rdock.gain_raid").dataHolds({shownAwardList()});

    // The forge's result is the strengthened item's record, under the item id the forge sent, among
    // the notice's items; a refused forge carries none.
    for (const char* request : {"ritem.up_level", "ritem.batch_up_level"}) {
        declarations.declare(request).noticeHolds({alwaysInNotice(declarations, "items")});
    }

    // The drawn cards are the ones the notice's cards add.
    declarations.declare("rcard.draw").noticeHolds({alwaysInNotice(declarations, "cards")});

    // The rite's state after the collection: its status (only 0 is told apart), the seconds left
    // (0 keeps the end time the record holds) and its hour option (below zero, none chosen).
    declarations.declare("rtower.get_mana")
        .noticeHolds({field("module", object({field("get_mana", object({
                                                                    field("status", integer()),
                                                                    field("cd", integer()),
                                                                    field("index", integer()),
                                                                }))}))});
}
