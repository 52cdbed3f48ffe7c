/*
 * Shows a story text in a box over a dimmed screen and turns it page by page as the player taps.
 * Creation stores the arguments, and init then builds the box from them, stacking one label per
 * paragraph in a clipped list. Each tap moves the list's container up towards position 0; a tap
 * once it is there closes the box. Closing then either calls the stored end callback or carries on
 * the newbie guide, depending on the mode.
 */
#include "screens/chapters/ChapterDialogLayer.h"

#include <algorithm>
#include <string>

#include "base/TDLog.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDLayer.h"
#include "engine/layouts/HGVList.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDSprite.h"
#include "foundation/GameUtils.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "foundation/TextLookup.h"
#include "shell/kit/ScreenRegistration.h"

namespace {

constexpr char kChapterDialogFont[] = "tdbResources/font/DFFangYuanGB-W7.ttf";
constexpr char kNextMark[] = "res/tdb/tdbResources/text/99_xiayibu.png";
// Out of 255, so the scene behind is darkened by 60 percent.
constexpr GLubyte kDimming = 153;
// A guard against a text table that never runs dry.
constexpr int kMaxParagraphs = 100;

}  // namespace

// The arguments must be set before init, because buildBox reads the mode and the text key from
// them. On failure the release drops the only reference, so the caller gets null and owns nothing.
ChapterDialogLayer* ChapterDialogLayer::create(const Args& args)
{
    auto* layer = new ChapterDialogLayer();
    layer->m_args = args;
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool ChapterDialogLayer::init()
{
    if (!ScreenLayer::init()) {
        return false;
    }
    auto* dimming = new tide::TDLayerColor();
    if (dimming->initWithColor(tide::tdc4(0, 0, 0, kDimming), 960, 640)) {
        addChild(dimming);
    }
    // The parent holds its own reference after addChild; if the layer could not start, this
    // release destroys it.
    dimming->release();
    readyForNext = true;
    buildBox();
    return true;
}

void ChapterDialogLayer::buildBox()
{
    // Sizes are divided by the content scale: at scale 2 the line step is 20, the type size 18 and
    // the box 325 wide.
    const float scale = tide::TDDirector::sharedDirector()->getContentScaleFactor();
    lineStep = static_cast<int>(40 / scale);
    textHeight = 0;
    const int width = static_cast<int>(650 / scale);
    // The face draws a line taller than the step its type is sized by: the box holds as many
    // whole lines as fit its height, every paragraph is a page of them, and the text moves by
    // lines as drawn, so it comes to rest on whole lines.
    const tide::TDLabelTTF* line =
        tide::TDLabelTTF::createWithString("A", kChapterDialogFont, static_cast<float>(lineStep - 2));
    lineHeight = line != nullptr ? std::max(1, static_cast<int>(line->getContentSize().height)) : lineStep;
    const int boxHeight = static_cast<int>((m_args.mode == kTallMode ? 180 : 80) / scale);
    // Rounds down to whole lines, but never below one. At scale 1 with lines drawn 50 high, the
    // tall box of 180 becomes 150 (three lines) and the short one of 80 becomes 50 (one line).
    const int height = std::max(1, boxHeight / lineHeight) * lineHeight;

    textList = HGVList::create();
    if (textList == nullptr) {
        tide::logMessage("%s: no list for the text", kView);
        // The dimming stays up without text or mark, and the first tap closes it, since advance
        // treats a missing list as fully read.
        return;
    }
    textList->setContentSize(tide::TDSize(width, height));
    textList->setPosition(tide::TDPoint(480 - width / 2, 320 - height / 2));
    textList->setItemSpacing(0);
    textList->setAnchorPoint(tide::TDPoint(0, 0));
    textList->setClipEnabled(true);
    // The list takes no touches itself, so the text moves only through advance.
    textList->setTouchEnabled(false);
    textList->setScrollBar(nullptr);
    addChild(textList);

    for (int i = 1; i <= kMaxParagraphs; ++i) {
        // Keys run from textKey_1 upwards and the first empty text ends the story, so a gap in the
        // numbering hides every paragraph after it.
        std::string text = lookUpOptionalText(m_args.textKey + "_" + std::to_string(i));
        if (text.empty()) {
            break;
        }
        replaceLineBreakMarks(text);
        tide::TDLabelTTF* label = tide::TDLabelTTF::createWithDimensions(
            text.c_str(), kChapterDialogFont, static_cast<float>(lineStep - 2), tide::TDSize(width, height),
            tide::TDLabelTTF::kHAlignmentLeft, tide::TDLabelTTF::kVAlignmentTop);
        if (label == nullptr) {
            // Skips only this paragraph; the next number is still tried.
            continue;
        }
        label->setAnchorPoint(tide::TDPoint(0, 0));
        label->setTag(0);
        textList->addItem(label);
        textHeight += static_cast<int>(label->getContentSize().height);
    }

    tide::TDSprite* next = tide::TDSprite::createWithFile(kNextMark);
    if (next != nullptr) {
        next->setPosition(tide::TDPoint(860 / scale, 120 / scale));
        addChild(next, 2);
    } else {
        tide::logMessage("%s: no picture %s", kView, kNextMark);
    }
}

std::optional<TouchRegistration> ChapterDialogLayer::touchRegistration() const
{
    return TouchPriority::kStoryDialogue;
}

// The touch is claimed whether or not it advances the text.
bool ChapterDialogLayer::tdTouchBegan(tide::TDTouch* /*touch*/, tide::TDEvent* /*event*/)
{
    if (readyForNext) {
        advance();
    }
    return true;
}

// A negative container position means text is still hidden below the box; 0 means the end is
// showing.
void ChapterDialogLayer::advance()
{
    tide::TDNode* container = textList != nullptr ? textList->getContainer() : nullptr;
    const int y = container != nullptr ? static_cast<int>(container->getPositionY()) : 0;
    if (y < 0) {
        // No further than the top position, so the last lines are never cut at their top.
        const int page = static_cast<int>(textList->getContentSize().height);
        // Moves two lines, or one page where the box is shorter than that, so no line is passed
        // unseen. With lines of 50, a one-line box goes from -100 to -50, then 0, and the next tap
        // closes it; a three-line box at -50 stops at 0 instead of overshooting to 50.
        container->setPositionY(static_cast<float>(std::min(y + std::min(2 * lineHeight, page), 0)));
    } else {
        finish();
    }
}

void ChapterDialogLayer::finish()
{
    if (textList != nullptr && textList->getContainer() != nullptr) {
        textList->getContainer()->stopAllActions();
    }
    // The hand-over may replace the scene: keep what it needs before the box goes.
    const int mode = m_args.mode;
    std::function<void()> callback = std::move(ended);
    // A moved-from function has no guaranteed state, so it is cleared explicitly and the callback
    // cannot run twice.
    ended = nullptr;
    // Removal may drop the last other reference while this method and the touch handler that
    // called it are still running. The autorelease at the end gives this reference back later.
    retain();
    removeFromParentAndCleanup(true);
    // Only the tall mode calls the callback; the short mode ignores it and resumes the guide, and
    // any other mode simply closes.
    if (mode == kTallMode) {
        if (callback) {
            callback();
        }
    } else if (mode == kShortMode) {
        continueGuideIfUnfinished(GuideKind::kNewMain);
    }
    autorelease();
}

namespace {

// No end callback is set here, so tapping through this tall box just closes it.
tide::TDNode* openChapterDialogFixture(tide::TDNode* parent)
{
    ChapterDialogLayer* layer = ChapterDialogLayer::create({"@yd1_desc", ChapterDialogLayer::kTallMode});
    if (layer == nullptr || !placeScreen(layer, parent, OpenOptions().at(100, 1))) {
        return nullptr;
    }
    return layer;
}

}  // namespace

REGISTER_SCREEN(ChapterDialogLayer, openChapterDialogFixture);
