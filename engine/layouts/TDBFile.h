#pragma once

#include "engine/core/TDNode.h"
#include "engine/layouts/TDNodeLoader.h"

namespace tide::extension {

// The node record of a document embedded in another: it holds the embedded document's
// root while its record is read; the reader then puts that root in its place, so no
// placeholder stays in a built tree.
class TDBFile : public TDNode {
public:
    // A placeholder without an embedded root.
    static TDBFile* create();
    ~TDBFile() override;

    TDNode* getTDBFileNode() const { return m_pTDBFileNode; }
    // Retained; the old root released.
    void setTDBFileNode(TDNode* node);

private:
    TDNode* m_pTDBFileNode = nullptr;  // retained
};

// Loader of "TDBFile" records: "tdbFile" names the embedded document.
class TDBFileLoader : public TDNodeLoader {
public:
    static TDBFileLoader* create() { return createLoader<TDBFileLoader>(); }

protected:
    TDNode* createNode(TDNode* parent, TDBReader* reader) override;
    void applyLayoutFileProperty(TDNode* node, TDNode* parent, const char* propertyName, TDNode* fileNode,
                                 TDBReader* reader) override;
};

}  // namespace tide::extension
