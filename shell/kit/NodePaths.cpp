#include "shell/kit/NodePaths.h"

#include <sstream>

#include "base/TDLog.h"
#include "engine/core/TDLayer.h"
#include "engine/core/TDNodeRGBA.h"
#include "engine/render/TDLabelProtocol.h"
#include "shell/kit/GameLayer.h"

using tide::TDNode;

namespace node_paths_detail {

template <typename Tags>
TDNode* walkTags(TDNode* root, const Tags& tags)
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

TDNode* walk(TDNode* root, std::initializer_list<int> tags)
{
    return walkTags(root, tags);
}

TDNode* walk(TDNode* root, const std::vector<int>& tags)
{
    return walkTags(root, tags);
}

void logMissing(const char* view, std::initializer_list<int> tags, TDNode* found, const std::type_info& wanted)
{
    std::ostringstream path;
    const char* separator = "";
    for (int tag : tags) {
        path << separator << tag;
        separator = "/";
    }
    if (found == nullptr) {
        tide::logMessage("%s: the layout has no node at %s; skipped", view, path.str().c_str());
    } else {
        tide::logMessage("%s: the node at %s is a %s, not a %s; skipped", view, path.str().c_str(),
                         screen_detail::typeName(typeid(*found)).c_str(), screen_detail::typeName(wanted).c_str());
    }
}

}  // namespace node_paths_detail

bool setVisibleAtPath(TDNode* root, std::initializer_list<int> tags, bool visible)
{
    TDNode* node = node_paths_detail::walk(root, tags);
    if (node == nullptr) {
        return false;
    }
    node->setVisible(visible);
    return true;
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

void fitNodeWidth(TDNode* node, float width)
{
    if (node == nullptr || width <= 0.0f) {
        return;
    }
    const float natural = node->getContentSize().width;
    node->setScale(natural > width ? width / natural : 1.0f);
}
