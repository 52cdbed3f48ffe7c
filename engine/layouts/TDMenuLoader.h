#pragma once

#include "engine/layouts/TDLayerLoader.h"

namespace tide::extension {

// Loader of "TDMenu" records: an empty menu; its items are the record's children.
class TDMenuLoader : public TDLayerLoader {
public:
    static TDMenuLoader* create() { return createLoader<TDMenuLoader>(); }

protected:
    TDNode* createNode(TDNode* parent, TDBReader* reader) override;
};

}  // namespace tide::extension
