#pragma once

#include "json/JsonValue.h"

// Battlefield unit layouts, visual effects and battle speeds (stage 12).

// "default" (the id of the default layout), one layout per unit "id", and the "phone" and
// "pad" measures.
extern JsonCore::Object UnitTable;
// Effect objects ("id", "spr", "ani", "type", "sound") in file order.
extern JsonCore::Array EffectTable;
// The default attack effect's id per troop attack type, in file order.
extern JsonCore::Array EffectFightTable;
// Speed objects ("index", "rate", "unlock_lv") by "index".
extern JsonCore::Object FightSpeedTable;

// Stage 12: reads unit.xml, effect.xml and fight_speed.xml. Main thread, once per run.
void loadBattleDisplayTables();
// Empties the four tables (the purge).
void clearBattleDisplayTables();
