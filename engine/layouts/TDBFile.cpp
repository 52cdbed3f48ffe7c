/*
 * Carries an embedded document's root: the loader makes an empty placeholder, then stores the root
 * in it when the tdbFile property is applied.
 */
#include "engine/layouts/TDBFile.h"

#include "engine/layouts/TDBRetain.h"

namespace tide::extension {

TDBFile* TDBFile::create()
{
    TDBFile* file = new TDBFile();
    if (!file->init()) {
        file->release();
        return nullptr;
    }
    file->autorelease();
    return file;
}

TDBFile::~TDBFile()
{
    // Drops only the placeholder's own reference, so a root retained elsewhere lives on.
    safeRelease(m_pTDBFileNode);
}

void TDBFile::setTDBFileNode(TDNode* node)
{
    assignRetained(m_pTDBFileNode, node);
}

TDNode* TDBFileLoader::createNode(TDNode* /*parent*/, TDBReader* /*reader*/)
{
    return TDBFile::create();
}

void TDBFileLoader::applyLayoutFileProperty(TDNode* node, TDNode* parent, const char* propertyName, TDNode* fileNode,
                                            TDBReader* reader)
{
    // The cast gives null for another node type, which then goes to the base loader like any other
    // property name.
    TDBFile* placeholder = dynamic_cast<TDBFile*>(node);
    if (placeholder != nullptr && isNamed(propertyName, "tdbFile")) {
        placeholder->setTDBFileNode(fileNode);
    } else {
        TDNodeLoader::applyLayoutFileProperty(node, parent, propertyName, fileNode, reader);
    }
}

}  // namespace tide::extension
