#pragma once

#include "engine/core/TDActionInstant.h"

namespace tide::extension {

// Takes its target out of its parent, with cleanup: the last step of a sequence that shows
// something and then lets it go.
class TDRemove : public TDActionInstant {
public:
    static TDRemove* create();

    TDObject* copyWithZone(TDZone* zone) override;
    // Removes the target (with cleanup), whatever t.
    void update(float t) override;
};

}  // namespace tide::extension
