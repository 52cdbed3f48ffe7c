/*
 * Checks that every non-null add creates a handler holding one reference to the layer, even when
 * the layer is already there, and that removal takes away one such handler.
 */
#include "engine/core/TDKeypadDispatcher.h"

#include <gtest/gtest.h>

#include "tests/support/PooledTest.h"

namespace tide {
namespace {

class KeyLayer : public TDObject, public TDKeypadDelegate {};

using TDKeypadDispatcherTest = test::PooledTest;

TEST_F(TDKeypadDispatcherTest, HandlersKeepTheirLayerAliveOnePerAdd)
{
    auto* layer = new KeyLayer();
    auto* dispatcher = new TDKeypadDispatcher();
    dispatcher->addDelegate(layer);
    dispatcher->addDelegate(layer);
    dispatcher->addDelegate(nullptr);
    EXPECT_EQ(2u, dispatcher->handlerCount());
    // One reference from new and one from each of two handlers; the null add made none.
    EXPECT_EQ(3u, layer->retainCount());
    dispatcher->removeDelegate(layer);
    TDPoolManager::sharedPoolManager()->pop();  // the frame ends: autoreleased handlers go
    EXPECT_EQ(1u, dispatcher->handlerCount());
    EXPECT_EQ(2u, layer->retainCount());
    // Destroying the dispatcher frees the remaining handler, taking the count from 2 to 1.
    dispatcher->release();
    EXPECT_EQ(1u, layer->retainCount());
    layer->release();
}

}  // namespace
}  // namespace tide
