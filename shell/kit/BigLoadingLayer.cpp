#include "shell/kit/BigLoadingLayer.h"

#include "shell/kit/ScreenRegistration.h"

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
    if (m_boat != nullptr) {
        m_boatStartX = m_boat->getPosition().x;
    }
}

void BigLoadingLayer::setProgress(float ratio)
{
    if (m_percentage != nullptr) {
        const std::string text = std::to_string(static_cast<int>(ratio * 100)) + "%";
        m_percentage->setString(text.c_str());
    }
    if (m_boat != nullptr) {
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
