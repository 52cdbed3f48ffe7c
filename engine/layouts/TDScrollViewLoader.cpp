/*
 * Builds a scroll view from a layout record and routes its stored properties to it. Each apply
 * method compares the property name with those it handles and passes every other one, with its
 * arguments unchanged, to the same method of TDNodeLoader. A property is thus taken either here or
 * by the base, not both.
 */
#include "engine/layouts/TDScrollViewLoader.h"

#include "engine/layouts/TDScrollView.h"

namespace tide::extension {

TDNode* TDScrollViewLoader::createNode(TDNode* /*parent*/, TDBReader* /*reader*/)
{
    return TDScrollView::create();
}

void TDScrollViewLoader::applySizeProperty(TDNode* node, TDNode* parent, const char* propertyName, const TDSize& size,
                                           TDBReader* reader)
{
    // The cast gives null for a node of another type, and the property then goes to the base
    // loader.
    TDScrollView* view = dynamic_cast<TDScrollView*>(node);
    if (view != nullptr && isNamed(propertyName, "contentSize")) {
        // TDScrollView::setContentSize would resize the container, so the stored size has to go to
        // setViewSize to change the window instead.
        view->setViewSize(size);
    } else {
        TDNodeLoader::applySizeProperty(node, parent, propertyName, size, reader);
    }
}

void TDScrollViewLoader::applyCheckProperty(TDNode* node, TDNode* parent, const char* propertyName, bool check,
                                            TDBReader* reader)
{
    TDScrollView* view = dynamic_cast<TDScrollView*>(node);
    if (view != nullptr && isNamed(propertyName, "clipsToBounds")) {
        view->setClippingToBounds(check);
    } else if (view != nullptr && isNamed(propertyName, "bounces")) {
        view->setBounceable(check);
    } else {
        TDNodeLoader::applyCheckProperty(node, parent, propertyName, check, reader);
    }
}

void TDScrollViewLoader::applyLayoutFileProperty(TDNode* node, TDNode* parent, const char* propertyName,
                                                 TDNode* fileNode, TDBReader* reader)
{
    TDScrollView* view = dynamic_cast<TDScrollView*>(node);
    if (view != nullptr && isNamed(propertyName, "container")) {
        view->setContainer(fileNode);
        // The insets derive from the container's size, so they are computed after the swap; doing
        // it first would leave limits that fit the old container.
        view->updateInset();
    } else {
        TDNodeLoader::applyLayoutFileProperty(node, parent, propertyName, fileNode, reader);
    }
}

void TDScrollViewLoader::applyFloatProperty(TDNode* node, TDNode* parent, const char* propertyName, float value,
                                            TDBReader* reader)
{
    if (isNamed(propertyName, "scale")) {
        // setScale is called on the node itself, so this branch needs no cast, but the node must
        // not be null.
        node->setScale(value);
    } else {
        TDNodeLoader::applyFloatProperty(node, parent, propertyName, value, reader);
    }
}

void TDScrollViewLoader::applyLabeledIntegerProperty(TDNode* node, TDNode* parent, const char* propertyName, int value,
                                                     TDBReader* reader)
{
    TDScrollView* view = dynamic_cast<TDScrollView*>(node);
    if (view != nullptr && isNamed(propertyName, "direction")) {
        // The stored integer is used as a TDScrollViewDirection (0 horizontal, 1 vertical, 2
        // both), so renumbering that enum would change what existing layouts mean.
        view->setDirection(value);
    } else {
        TDNodeLoader::applyLabeledIntegerProperty(node, parent, propertyName, value, reader);
    }
}

}  // namespace tide::extension
