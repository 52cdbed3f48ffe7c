#pragma once

// Table stage 0: the texts and the tables the first screens need, in a fixed file order.
void loadCommonTables();

// The purge's share of stage 0: empties the guide, unlock, star-power, sharing, config and
// drop-link object tables. The text map, the menu-unlock and shares values and the castle
// experience table stay.
void clearCommonTables();
