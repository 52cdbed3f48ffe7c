/*
 * Reads a sheet's XML into an image name, a size and a map of named rectangles, once, in the
 * constructor. The characters live in a local buffer, so what is kept is copied out as strings and
 * numbers before it goes. Later lookups by getDefinition touch only the map and need the full
 * name, folder prefixes included.
 */
#include "engine/render/TDHierarchiesSpriteSheet.h"

#include <vector>

#include "engine/render/TDHierarchiesXml.h"

namespace tide::extension {

namespace {

using Node = rapidxml::xml_node<>;

// Reads one chain of siblings under "definitions". A "spr" or "dir" lacking an attribute
// ends its own chain only; the enclosing levels carry on with their siblings. Folders are
// walked with an explicit stack, so deep nesting cannot exhaust the call stack.
void walkDefinitions(Node* first, std::map<std::string, TDHierarchiesSpriteSheet::SpriteDef>& definitions)
{
    struct Level {
        Node* node;
        std::string prefix;
    };
    std::vector<Level> stack{{first, std::string()}};
    while (!stack.empty()) {
        // This reference points into the stack, so it must not be used after the push below, which
        // may move the levels.
        Level& level = stack.back();
        Node* node = level.node;
        if (node == nullptr) {
            stack.pop_back();
            continue;
        }
        // Moves on before the node is handled: when a folder's level is popped, its parent resumes
        // at the folder's next sibling.
        level.node = node->next_sibling();
        if (node->type() != rapidxml::node_element) {
            continue;
        }
        const std::string name(node->name(), node->name_size());
        if (name == "spr") {
            auto* label = node->first_attribute("name");
            auto* x = node->first_attribute("x");
            auto* y = node->first_attribute("y");
            auto* w = node->first_attribute("w");
            auto* h = node->first_attribute("h");
            if (label == nullptr || x == nullptr || y == nullptr || w == nullptr || h == nullptr) {
                stack.pop_back();
                continue;
            }
            TDHierarchiesSpriteSheet::SpriteDef def;
            def.name = level.prefix + hierarchiesText(label);
            def.x = hierarchiesInt(x);
            def.y = hierarchiesInt(y);
            def.width = hierarchiesInt(w);
            def.height = hierarchiesInt(h);
            // The first rectangle of a name stays.
            definitions.emplace(def.name, def);
        } else if (name == "dir") {
            auto* label = node->first_attribute("name");
            if (label == nullptr) {
                stack.pop_back();
                continue;
            }
            // Names are joined with no separator: "spr" c inside "dir" b inside "dir" a becomes
            // abc. The sum is built before the push, which may move level.prefix.
            std::string prefix = level.prefix + hierarchiesText(label);
            stack.push_back(Level{node->first_node(), std::move(prefix)});
        }
    }
}

}  // namespace

TDHierarchiesSpriteSheet::TDHierarchiesSpriteSheet(const std::string& fileName)
{
    // Declared before document, so it is destroyed after the nodes that point into it.
    std::vector<char> text;
    rapidxml::xml_document<> document;
    if (!parseHierarchiesXml(fileName, "TDHierarchiesSpriteSheet", text, document, m_malformed)) {
        return;
    }
    Node* image = document.first_node("img");
    if (image == nullptr) {
        return;
    }
    auto* name = image->first_attribute("name");
    if (name == nullptr) {
        return;
    }
    // Fields are stored as they are read: an image without "h" keeps its name and width, with
    // height 0 and no rectangles.
    m_imageName = hierarchiesText(name);
    auto* w = image->first_attribute("w");
    if (w == nullptr) {
        return;
    }
    m_width = hierarchiesInt(w);
    auto* h = image->first_attribute("h");
    if (h == nullptr) {
        return;
    }
    m_height = hierarchiesInt(h);
    Node* definitions = image->first_node("definitions");
    if (definitions == nullptr) {
        return;
    }
    walkDefinitions(definitions->first_node(), m_definitions);
}

bool TDHierarchiesSpriteSheet::getDefinition(const std::string& name, SpriteDef& out) const
{
    auto found = m_definitions.find(name);
    if (found == m_definitions.end()) {
        return false;
    }
    out = found->second;
    return true;
}

}  // namespace tide::extension
