/*
 * Shows loading progress and keeps the textures of a departing loading screen alive for a short
 * time. On exit the layer's node tree is walked and its sprite textures are retained by a hold
 * object, which a one-shot timer owns. The hold ends when that timer fires, when another loading
 * screen has loaded its nodes, or when a new hold starts. One static pointer tracks the current
 * hold, so at most one is tracked at a time.
 */
#include "shell/kit/BigLoadingLayer.h"

#include <algorithm>
#include <vector>

#include "engine/core/TDDirector.h"
#include "engine/core/TDScheduler.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDSprite.h"
#include "engine/render/TDTexture2D.h"
#include "shell/kit/ScreenRegistration.h"

namespace {

// The pictures of the loading screen that went last, held until the hold's one timer runs
// out; the scheduler holds the hold.
class LoadingPictureHold : public tide::TDObject {
public:
    ~LoadingPictureHold() override
    {
        clear();
        // The hold may be destroyed without expire or stop having run, and the static pointer must
        // not outlive it. The comparison leaves the pointer alone when it names another hold.
        if (s_current == this) {
            s_current = nullptr;
        }
    }

    static void start(tide::TDNode* screen)
    {
        // The previous hold ends first, so pictures of two departed screens do not pile up.
        stop();
        auto* hold = new LoadingPictureHold();
        hold->collect(screen);
        if (!hold->m_textures.empty()) {
            s_current = hold;
            // Interval 0 and repeat 0 with the delay make this a single run after
            // kPictureHoldSeconds.
            tide::TDDirector::sharedDirector()->getScheduler()->scheduleSelector(
                schedule_selector(LoadingPictureHold::expire), hold, 0.0f, 0, BigLoadingLayer::kPictureHoldSeconds,
                false);
        }
        // Drops the reference from new. A scheduled hold lives on through the scheduler; one that
        // found no textures is destroyed here.
        hold->release();
    }

    static void stop()
    {
        // Unscheduling comes last because it can drop the final reference and destroy the hold.
        // The static pointer and the pictures are dealt with before that, while the object is sure
        // to exist.
        if (s_current != nullptr) {
            LoadingPictureHold* hold = s_current;
            s_current = nullptr;
            hold->clear();
            tide::TDDirector::sharedDirector()->getScheduler()->unscheduleSelector(
                schedule_selector(LoadingPictureHold::expire), hold);
        }
    }

    static unsigned int count()
    {
        return s_current != nullptr ? static_cast<unsigned int>(s_current->m_textures.size()) : 0;
    }

    void expire(float /*dt*/)
    {
        // The scheduler lets the hold go after this, its only run.
        clear();
        if (s_current == this) {
            s_current = nullptr;
        }
    }

private:
    // Walks the whole tree below node, depth first. A texture shared by several sprites is
    // retained once, which matches the single release in clear.
    void collect(tide::TDNode* node)
    {
        // A system-font label's texture is its own text, made again with it.
        auto* sprite = dynamic_cast<tide::TDSprite*>(node);
        if (sprite != nullptr && dynamic_cast<tide::TDLabelTTF*>(node) == nullptr) {
            tide::TDTexture2D* texture = sprite->getTexture();
            if (texture != nullptr && std::find(m_textures.begin(), m_textures.end(), texture) == m_textures.end()) {
                texture->retain();
                m_textures.push_back(texture);
            }
        }
        if (tide::TDArray* children = node->getChildren()) {
            for (unsigned int i = 0; i < children->count(); ++i) {
                collect(static_cast<tide::TDNode*>(children->objectAtIndex(i)));
            }
        }
    }

    // Emptying the list makes a second call harmless: the destructor calls this again after expire
    // or stop.
    void clear()
    {
        for (tide::TDTexture2D* texture : m_textures) {
            texture->release();
        }
        m_textures.clear();
    }

    static inline LoadingPictureHold* s_current = nullptr;
    std::vector<tide::TDTexture2D*> m_textures;
};

}  // namespace

void BigLoadingLayer::bindings(Bindings<BigLoadingLayer>& b)
{
    b.touch(TouchPriority::kLoadingBar);
    b.member("BoatNode", &BigLoadingLayer::m_boat);
    b.member("PercentageLabel", &BigLoadingLayer::m_percentage);
    b.member("HitnLabel", &BigLoadingLayer::m_hint);
}

void BigLoadingLayer::onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader)
{
    setZOrder(kZOrder);
    // The start is read once from the layout, before any progress moves the boat; setProgress
    // measures from it.
    if (m_boat != nullptr) {
        m_boatStartX = m_boat->getPosition().x;
    }
    // Its sprites hold the pictures now.
    LoadingPictureHold::stop();
}

void BigLoadingLayer::onExit()
{
    GameLayer<BigLoadingLayer>::onExit();
    if (!args().forArrival) {
        LoadingPictureHold::start(this);
    }
}

unsigned int BigLoadingLayer::heldPictureCount()
{
    return LoadingPictureHold::count();
}

void BigLoadingLayer::setProgress(float ratio)
{
    if (m_percentage != nullptr) {
        // The cast cuts the fraction off: 0.999 shows "99%", and "100%" appears only once the
        // ratio reaches 1.
        const std::string text = std::to_string(static_cast<int>(ratio * 100)) + "%";
        m_percentage->setString(text.c_str());
    }
    if (m_boat != nullptr) {
        // Counted from the start and not from the present place, so repeated calls do not add up:
        // 0.5 always puts the boat 130 points along.
        m_boat->setPosition(tide::TDPoint(m_boatStartX + ratio * kCourseLength, m_boat->getPosition().y));
    }
}

void BigLoadingLayer::setTipText(const std::string& text)
{
    if (m_hint == nullptr) {
        return;
    }
    if (!m_hint->isVisible()) {
        m_hint->setVisible(true);
    }
    m_hint->setString(text.c_str());
}

namespace {

tide::TDNode* openBigLoadingFixture(tide::TDNode* parent)
{
    BigLoadingLayer* layer = openScreen<BigLoadingLayer>(parent, OpenOptions().at(BigLoadingLayer::kZOrder));
    if (layer != nullptr) {
        layer->setProgress(0.4f);
        layer->setTipText("Ships in harbour are safe, but that is not what ships are for.");
    }
    return layer;
}

}  // namespace

REGISTER_SCREEN(BigLoadingLayer, openBigLoadingFixture);
