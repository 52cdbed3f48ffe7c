#include "shell/kit/ScreenResult.h"

#include "base/TDLog.h"
#include "engine/core/TDNode.h"

namespace screen_result_detail {

bool openerReachable(tide::TDObject* opener)
{
    if (opener == nullptr) {
        return false;
    }
    // A node that left the scene has closed, though the autorelease pool may hold it a while.
    auto* node = dynamic_cast<tide::TDNode*>(opener);
    return node == nullptr || node->isRunning();
}

void logNoSuchResult(const std::string& screen, const std::type_info& result)
{
    tide::logMessage("ScreenResult: \"%s\" hands no result of type %s; opened without one", screen.c_str(),
                     screen_detail::typeName(result).c_str());
}

}  // namespace screen_result_detail
