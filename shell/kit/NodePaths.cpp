#include "shell/kit/NodePaths.h"

#include <sstream>

#include "engine/core/TDLayer.h"
#include "engine/core/TDNode.h"
#include "engine/core/TDNodeRGBA.h"
#include "engine/platform/TDLog.h"
#include "engine/render/TDLabelProtocol.h"
#include "engine/render/TDSprite.h"

using tide::TDNode;

const tide::tdColor3B qualityColors[7] = {{0, 0, 0},     {193, 193, 193}, {255, 255, 255}, {0, 255, 0},
                                          {0, 255, 255}, {255, 0, 255},   {255, 255, 0}};

namespace {

std::string pathText(std::initializer_list<int> tags)
{
    std::ostringstream text;
    const char* separator = "";
    for (int tag : tags) {
        text << separator << tag;
        separator = "/";
    }
    return text.str();
}

}  // namespace

TDNode* nodeAtPath(TDNode* root, std::initializer_list<int> tags)
{
    TDNode* node = root;
    for (int tag : tags) {
        if (node == nullptr) {
            return nullptr;
        }
        node = node->getChildByTag(tag);
    }
    return node;
}

TDNode* requiredNodeAtPath(const char* view, TDNode* root, std::initializer_list<int> tags)
{
    TDNode* node = nodeAtPath(root, tags);
    if (node == nullptr) {
        tide::logMessage("%s: the layout has no node at %s; skipped", view, pathText(tags).c_str());
    }
    return node;
}

void setNodeVisible(TDNode* node, bool visible)
{
    if (node != nullptr) {
        node->setVisible(visible);
    }
}

void setNodeText(TDNode* node, const std::string& text)
{
    if (auto* label = dynamic_cast<tide::TDLabelProtocol*>(node)) {
        label->setString(text.c_str());
    }
}

void setNodeColor(TDNode* node, const tide::tdColor3B& color)
{
    if (auto* coloured = dynamic_cast<tide::TDRGBAProtocol*>(node)) {
        coloured->setColor(color);
    }
}

void setNodeTouchPriority(TDNode* node, int priority)
{
    if (auto* layer = dynamic_cast<tide::TDLayer*>(node)) {
        layer->setTouchPriority(priority);
    }
}

bool showPictureOn(TDNode* node, const std::string& file, const std::string& fallback)
{
    auto* target = dynamic_cast<tide::TDSprite*>(node);
    if (target == nullptr) {
        return false;
    }
    // A row without a picture name gives a folder: straight to the fallback, no failed read.
    const bool named = !file.empty() && file.back() != '/';
    tide::TDSprite* picture = named ? tide::TDSprite::createWithFile(file.c_str()) : nullptr;
    if (picture == nullptr) {
        picture = tide::TDSprite::createWithFile(fallback.c_str());
    }
    if (picture == nullptr) {
        tide::logMessage("views: neither %s nor %s can be read", file.c_str(), fallback.c_str());
        return false;
    }
    target->setDisplayFrame(picture->getDisplayFrame());
    return true;
}

tide::tdColor3B qualityColor(int quality)
{
    if (quality < 0) {
        quality = 0;
    } else if (quality > 6) {
        quality = 6;
    }
    return qualityColors[quality];
}
