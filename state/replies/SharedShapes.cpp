/*
 * Builds the shapes of reply parts that several declarations have in common: the error code,
 * awards, a battle's record, messages and encounter goods. Each call makes a new shape or field
 * and keeps no state. The award shapes are the base of the rest, since battles, messages and shown
 * award lists nest them, so a change there reaches all of these. One helper instead reads the
 * notice already declared as common to every reply, and so depends on that declaration having come
 * first.
 */
#include "state/replies/SharedShapes.h"

#include <utility>

#include "base/TDLog.h"

using namespace reply_shape;

namespace shared_shapes {

ReplyField errorField()
{
    // An "error" that does not read becomes kMalformedReply, so a garbled code still counts as an
    // error.
    return field("error", withFallback(integer(), JsonCore::Value(kMalformedReply)));
}

namespace {

// An award's key, of the table its type names: the cells look an item's or a card's up there.
ReplyShapePtr keyOfItsType(ReplyShapePtr award)
{
    // The award's "type" picks the table for its "key": with type "item" the key is looked up in
    // kItemTable, with "card" in kCardTable. The map names no table for other types.
    return takenWhole(idOfTableNamedBy(std::move(award), "key", "type", {{"item", kItemTable}, {"card", kCardTable}}));
}

}  // namespace

ReplyShapePtr awardShape()
{
    // A type the award table lacks is kept as sent: the cells draw it with the fallback picture.
    return keyOfItsType(object({
        field("type", awardType()).need(),
        field("key", orInteger(text(kKeyLength))),
        field("num", count()).need(),
    }));
}

// Looser than awardShape: "type" may be missing or be any text within kKeyLength, while "num" is
// still needed.
ReplyShapePtr keptAwardShape()
{
    return keyOfItsType(object({
        field("type", text(kKeyLength)),
        field("key", orInteger(text(kKeyLength))),
        field("num", count()).need(),
    }));
}

ReplyShapePtr battleRecordShape()
{
    // One shape serves both award lists, so a change to it alters the two together.
    const ReplyShapePtr drops = list(awardShape());
    // The steps and the two sides are the battle parser's own to read and to report.
    return withFallback(object({
                            field("base", object({
                                              field("result", object({
                                                                  // 1 won, any other value lost.
                                                                  field("result", integer()).need(),
                                                                  field("rank", integer()),
                                                                  field("kill", integer()),
                                                                  field("lost", integer()),
                                                                  field("add_exp", integer()),
                                                                  field("cards", list(object({
                                                                                     field("card_key", id(IdForm::Text, kCardTable)),
                                                                                     field("id", integer()),
                                                                                     field("old_level", integer()),
                                                                                     field("old_exp", integer()),
                                                                                     field("now_level", integer()),
                                                                                     field("now_exp", integer()),
                                                                                     field("add_exp", integer()),
                                                                                 }))),
                                                              }))
                                                  .need(),
                                              field("awards", drops),
                                              field("holiday_awards", drops),
                                          }))
                                .need(),
                        }),
                        JsonCore::Value());
}

ReplyField foughtBattle()
{
    return field("battle_data", battleRecordShape()).need();
}

ReplyField shownAwardList()
{
    return field("award_list", list(awardShape())).need();
}

ReplyShapePtr messageShape()
{
    return object({
        field("type_id", integer()),
        field("msg_time", time()),
        field("status", text(0)),
        field("data", object({
                          // A player's name or a text key, shown by the template.
                          field("name", orInteger(text(kTextBound))),
                          field("time", time()),
                          field("award_list", list(awardShape())),
                      })),
    });
}

ReplyShapePtr encounterGoodsShape()
{
    // A value that does not read is taken as kEncounterTaken: in {"a": 3, "b": {}}, "a" stays 3
    // and "b" counts as taken, its key still in place.
    return list(keyed(IdForm::Text, withFallback(integer(), JsonCore::Value(kEncounterTaken))));
}

// Finds the common notice's section by its key and returns it as a needed field, with the same
// shape. Call it after declareCommon, or there is no section to find.
ReplyField alwaysInNotice(const ReplyDeclarations& declarations, const std::string& key)
{
    if (const ReplyShapePtr common = declarations.commonNotice()) {
        for (const ReplyField& section : common->fields) {
            if (section.key == key) {
                // A copy, so that need() binds only the reply asking and the section stays
                // optional in the common notice.
                ReplyField always = section;
                return always.need();
            }
        }
    }
    tide::logMessage("replies: no notice section \"%s\" is declared for every reply; read as anything", key.c_str());
    // Still needed, but its content goes unchecked: a mistyped key costs the checks, with only the
    // log line to tell.
    return field(key, any()).need();
}

}  // namespace shared_shapes
