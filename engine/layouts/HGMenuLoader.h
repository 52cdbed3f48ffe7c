#pragma once

#include "engine/layouts/TDMenuLoader.h"

// Loader of "HGMenu" records: an empty drag-and-drop menu; its slots are the record's
// children. Screens of the widget kit register it before they load such a document.
class HGMenuLoader : public tide::extension::TDMenuLoader {
public:
    static HGMenuLoader* create() { return tide::extension::createLoader<HGMenuLoader>(); }

protected:
    tide::TDNode* createNode(tide::TDNode* parent, tide::extension::TDBReader* reader) override;
};
