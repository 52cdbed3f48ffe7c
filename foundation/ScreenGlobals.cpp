/*
 * Holds the single shared instance, created on first use, and resets one group by assigning a
 * fresh value, leaving the session part untouched.
 */
#include "foundation/ScreenGlobals.h"

ScreenGlobals& screenGlobals()
{
    static ScreenGlobals globals;
    return globals;
}

void resetScreenGlobals(ScreenGlobalsGroup group)
{
    ScreenGlobals& globals = screenGlobals();
    switch (group) {
        case ScreenGlobalsGroup::MainCity:
            globals.mainCity = ScreenGlobals::MainCity();
            break;
        case ScreenGlobalsGroup::Chapter:
            globals.chapter = ScreenGlobals::Chapter();
            break;
    }
}
