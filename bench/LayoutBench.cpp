// Reading a compiled layout of 500 nodes with three timelines that move, scale and turn
// half of them (more than a large screen of the game animates),
// beside building the same tree by hand with the same setters, so the cost of decoding,
// loader dispatch and timeline bookkeeping shows as a ratio; and the read against the
// 1/30 s frame it must fit well inside. The same at 5,000 nodes, each size also as its time
// per 100 nodes, so that a node costing more in a larger document shows. Also prints the
// document's bytes per node and the heap a standing tree holds per node.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <string>

#include "bench/BenchRatios.h"
#include "engine/core/TDActionManager.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDLayer.h"
#include "engine/core/TDPoolManager.h"
#include "engine/layouts/TDBReader.h"
#include "engine/layouts/TDData.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "tools/content/LayoutEncoder.h"

namespace {

using namespace tide;
using namespace tide::extension;
namespace values = tdbi::values;

constexpr int kPerGroup = 9;  // plus the group node itself: ten nodes a group under the root
constexpr int kSmallGroups = 50;
constexpr int kLargeGroups = 500;

int nodesOf(int groups)
{
    return groups * (kPerGroup + 1);
}

struct Look {
    float x, y, width, height, scale, rotation;
    int tag;
    bool visible;
};

Look lookOf(int index)
{
    return {static_cast<float>(index * 7 % 960),
            static_cast<float>(index * 13 % 640),
            static_cast<float>(40 + index % 200),
            static_cast<float>(20 + index % 90),
            1.0f + static_cast<float>(index % 4) * 0.25f,
            static_cast<float>(index % 360),
            index,
            index % 9 != 0};
}

tdbi::Node layoutNodeOf(int index)
{
    const Look look = lookOf(index);
    tdbi::Node node;
    node.className = index % 3 == 0 ? "TDLayer" : "TDNode";
    node.properties = {
        {kPropertyPosition, "position", 0, values::position(look.x, look.y, index % 5 == 0 ? kPositionTopLeft : 0)},
        {kPropertySize, "contentSize", 0, values::size(look.width, look.height)},
        {kPropertyPoint, "anchorPoint", 0, values::point(0.5f, 0.5f)},
        {kPropertyScale, "scale", 0, values::scale(look.scale, look.scale)},
        {kPropertyDegrees, "rotation", 0, values::number(look.rotation)},
        {kPropertyInteger, "tag", 0, values::integer(look.tag)},
        {kPropertyCheck, "visible", 0, values::check(look.visible)},
    };
    if (index % 10 == 0) {
        node.memberTarget = kTargetDocumentRoot;
        node.memberName = "member" + std::to_string(index);
    }
    // Two of the three timelines move, scale and turn every other node.
    for (int sequence = 0; sequence < (index % 2 == 0 ? 2 : 0); ++sequence) {
        tdbi::NodeTimeline timeline{(index + sequence) % 3, {}};
        timeline.properties.push_back({"position",
                                       kPropertyPosition,
                                       {{0, kEasingOut, 2, values::point(look.x, look.y - 40)},
                                        {0.5f, kEasingLinear, 0, values::point(look.x, look.y)}}});
        timeline.properties.push_back(
            {"scale",
             kPropertyScale,
             {{0, kEasingLinear, 0, values::point(0, 0)}, {0.25f, kEasingBackOut, 0, values::point(1, 1)}}});
        timeline.properties.push_back(
            {"rotation",
             kPropertyDegrees,
             {{0, kEasingLinear, 0, values::number(0)}, {0.5f, kEasingLinear, 0, values::number(look.rotation)}}});
        node.timelines.push_back(timeline);
    }
    return node;
}

std::string encodedDocument(int groups)
{
    tdbi::Document document;
    document.root.className = "TDLayer";
    int index = 0;
    for (int group = 0; group < groups; ++group) {
        tdbi::Node parent = layoutNodeOf(index++);
        for (int child = 0; child < kPerGroup; ++child) {
            parent.children.push_back(layoutNodeOf(index++));
        }
        document.root.children.push_back(parent);
    }
    for (const char* name : {"in", "idle", "out"}) {
        tdbi::Sequence sequence;
        sequence.name = name;
        sequence.id = static_cast<int>(document.sequences.size());
        sequence.duration = 0.5f;
        sequence.sounds.push_back({0, "sound/whoosh.mp3", 1, 0, 1});
        document.sequences.push_back(sequence);
    }
    document.autoPlaySequenceId = 0;
    return tdbi::encode(document).bytes;
}

const std::string& documentBytes(int groups)
{
    static const std::string small = encodedDocument(kSmallGroups);
    static const std::string large = encodedDocument(kLargeGroups);
    return groups == kSmallGroups ? small : large;
}

TDNode* handBuiltNode(int index)
{
    const Look look = lookOf(index);
    TDNode* node = index % 3 == 0 ? TDLayer::create() : TDNode::create();
    node->setPosition(TDPoint(look.x, index % 5 == 0 ? 640 - look.y : look.y));
    node->setContentSize(TDSize(look.width, look.height));
    node->setAnchorPoint(TDPoint(0.5f, 0.5f));
    node->setScaleX(look.scale);
    node->setScaleY(look.scale);
    node->setRotation(look.rotation);
    node->setTag(look.tag);
    node->setVisible(look.visible);
    return node;
}

struct Frame {
    Frame() { TDPoolManager::sharedPoolManager()->push(); }
    ~Frame()
    {
        TDDirector::sharedDirector()->getActionManager()->removeAllActions();
        TDPoolManager::sharedPoolManager()->pop();
    }
};

// The heap in use, in bytes.
double heapInUse()
{
    return static_cast<double>(mallinfo2().uordblks);
}

void readLayout(benchmark::State& state, int groups)
{
    TDDirector::sharedDirector()->setWinSize(TDSize(960, 640));
    const std::string& bytes = documentBytes(groups);
    TDNodeLoaderLibrary* library = TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary();
    TDData* data = new TDData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    // The reader stands until the tree goes, as a screen's does.
    auto read = [&state, library, data, groups](TDBReader*& reader) {
        reader = new TDBReader(library);
        TDNode* root = reader->readNodeGraphFromData(data, nullptr, TDSize(960, 640));
        if (root == nullptr || root->getChildrenCount() != static_cast<unsigned int>(groups)) {
            state.SkipWithError("the layout did not read");
        }
        return root;
    };
    // What a standing tree holds (with its reader, actions and pool entries), once, untimed.
    TDBReader* reader = nullptr;
    {
        Frame frame;
        const double before = heapInUse();
        read(reader);
        state.counters["heap B/node"] = (heapInUse() - before) / nodesOf(groups);
        reader->release();
    }
    for (auto _ : state) {
        Frame frame;
        benchmark::DoNotOptimize(read(reader));
        reader->release();
    }
    data->release();
    state.counters["bytes/node"] = static_cast<double>(bytes.size()) / nodesOf(groups);
}

void buildByHand(benchmark::State& state, int groups)
{
    TDDirector::sharedDirector()->setWinSize(TDSize(960, 640));
    auto build = [groups] {
        TDNode* root = TDLayer::create();
        int index = 0;
        for (int group = 0; group < groups; ++group) {
            TDNode* parent = handBuiltNode(index++);
            for (int child = 0; child < kPerGroup; ++child) {
                parent->addChild(handBuiltNode(index++));
            }
            root->addChild(parent);
        }
        return root;
    };
    {
        Frame frame;
        const double before = heapInUse();
        build();
        state.counters["heap B/node"] = (heapInUse() - before) / nodesOf(groups);
    }
    for (auto _ : state) {
        Frame frame;
        benchmark::DoNotOptimize(build());
    }
}

void BM_ReadLayout500Nodes(benchmark::State& state)
{
    readLayout(state, kSmallGroups);
}
BENCHMARK(BM_ReadLayout500Nodes)->Unit(benchmark::kMicrosecond);

void BM_PeerBuild500NodesByHand(benchmark::State& state)
{
    buildByHand(state, kSmallGroups);
}
BENCHMARK(BM_PeerBuild500NodesByHand)->Unit(benchmark::kMicrosecond);

void BM_ReadLayout5000Nodes(benchmark::State& state)
{
    readLayout(state, kLargeGroups);
}
BENCHMARK(BM_ReadLayout5000Nodes)->Unit(benchmark::kMicrosecond);

void BM_PeerBuild5000NodesByHand(benchmark::State& state)
{
    buildByHand(state, kLargeGroups);
}
BENCHMARK(BM_PeerBuild5000NodesByHand)->Unit(benchmark::kMicrosecond);

const bool kPrintSize = [] {
    for (int groups : {kSmallGroups, kLargeGroups}) {
        std::printf("layout of %d nodes with 3 sequences: %zu bytes, %.1f bytes per node\n", nodesOf(groups),
                    documentBytes(groups).size(), static_cast<double>(documentBytes(groups).size()) / nodesOf(groups));
    }
    return true;
}();

}  // namespace

// Judged on the median of the rounds, each round a fresh process: where the program, its heap
// and its stacks land moves these times by a tenth and more from one run of the program to the
// next, and a round after the other size's reads would meet the blocks those left behind.
HARBOUR_BENCH_MEDIAN_RATIO("layout read (500 nodes, 3 timelines) vs the same tree by hand", "BM_ReadLayout500Nodes",
                           "BM_PeerBuild500NodesByHand");
HARBOUR_BENCH_MEDIAN_RATIO("layout read (5,000 nodes, 3 timelines) vs the same tree by hand", "BM_ReadLayout5000Nodes",
                           "BM_PeerBuild5000NodesByHand");
HARBOUR_BENCH_BUDGET("layout read (500 nodes, 3 timelines)", "BM_ReadLayout500Nodes", 1.0 / 30);
// A node should cost the same in a document ten times as large: ten times the time is flat.
// The reader's work per node is flat (ten times the instructions); what grows is the memory's:
// a standing tree holds about 1 KiB a node with its timelines' keyframes, base values and running
// actions ("heap B/node", three times a bare node's), so 500 nodes about fit a core's 512 KiB
// cache and 5,000 do not: the misses of such a cache grow 16 times, about 100 a node at 5,000
// where the tree built by hand has 10.
HARBOUR_BENCH_RATIO("layout read, 5,000 nodes vs 500 (10x: flat per node; more: the 5 MiB tree outgrowing the cache)",
                    "BM_ReadLayout5000Nodes", "BM_ReadLayout500Nodes");
HARBOUR_BENCH_RATE("layout read, 500 nodes", "BM_ReadLayout500Nodes", nodesOf(kSmallGroups) / 100.0, "100 nodes");
HARBOUR_BENCH_RATE("layout read, 5,000 nodes", "BM_ReadLayout5000Nodes", nodesOf(kLargeGroups) / 100.0, "100 nodes");
