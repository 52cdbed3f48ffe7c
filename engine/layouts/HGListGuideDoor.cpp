/*
 * Holds one global function pointer, which isNewbieGuideShown asks afresh on every call.
 */
#include "engine/layouts/HGListGuideDoor.h"

namespace {

NewbieGuideShownQuery g_guideShownQuery = nullptr;

}  // namespace

void setNewbieGuideShownQuery(NewbieGuideShownQuery query)
{
    g_guideShownQuery = query;
}

bool isNewbieGuideShown()
{
    return g_guideShownQuery != nullptr && g_guideShownQuery();
}
