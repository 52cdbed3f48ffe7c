/*
 * Builds the game's text field: create allocates and initialises it, and initWithSize gives the
 * engine's edit box a transparent background, then the shared font, colours, length limit,
 * keyboard settings and touch priority. The remaining methods pass straight on to the engine's
 * edit box.
 */
#include "shell/kit/GameEditBox.h"

#include <cstdint>

#include "engine/core/TDDirector.h"
#include "engine/layouts/TDScale9Sprite.h"
#include "engine/render/TDSpriteFrame.h"
#include "engine/render/TDTexture2D.h"
#include "shell/kit/TouchPriority.h"

using namespace tide;
using namespace tide::extension;

namespace {

constexpr int kMaxLength = 80;
constexpr int kGameEditBoxFontSize = 20;
constexpr const char* kGameEditBoxFontName = "Arial";

// A nine-slice of one fully transparent pixel.
TDScale9Sprite* invisibleBackground()
{
    const uint16_t pixel = 0;
    TDTexture2D* texture = new TDTexture2D();
    const bool made = texture->initWithData(&pixel, TexturePixelFormat::RGB5A1, 1, 1,
                                            TDDirector::sharedDirector()->getWinSizeInPixels());
    // Handed to the pool before the check, so a texture that failed to initialise is released too.
    texture->autorelease();
    if (!made) {
        return nullptr;
    }
    TDSpriteFrame* frame = TDSpriteFrame::createWithTexture(texture, TDRect(0, 0, 4, 4));
    return frame != nullptr ? TDScale9Sprite::createWithSpriteFrame(frame) : nullptr;
}

}  // namespace

GameEditBox* GameEditBox::create(const TDSize& size, const TDPoint& position)
{
    GameEditBox* box = new GameEditBox();
    // A failed box is not in the autorelease pool yet, so it is deleted directly; pooled earlier,
    // it would be released again after the delete.
    if (!box->initWithSize(size, position)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool GameEditBox::initWithSize(const TDSize& size, const TDPoint& position)
{
    // The background is null when its texture or frame could not be made, and the base class's
    // result then decides whether init goes on.
    if (!initWithSizeAndBackgroundSprite(size, invisibleBackground())) {
        return false;
    }
    setAnchorPoint(TDPoint(0, 0));
    setPosition(position);
    setMaxLength(kMaxLength);
    setFontName(kGameEditBoxFontName);
    setFontSize(kGameEditBoxFontSize);
    setFontColor(kColorWhite);
    setPlaceholderFontName(kGameEditBoxFontName);
    setPlaceholderFontSize(kGameEditBoxFontSize);
    setPlaceholderFontColor(kColorWhite);
    setPlaceHolder("");
    setInputMode(InputModeDefaultKeyboard);
    setInputFlag(InputFlagNoAutocorrection);
    setReturnType(ReturnKeyDone);
    setTouchPriority(TouchPriority::kEditBox.priority);
    return true;
}

void GameEditBox::setPasswordInput(bool password)
{
    // A box that never gets this call keeps the no-autocorrection flag asked for at init; false
    // asks for capitals and does not go back to that flag.
    setInputFlag(password ? InputFlagPassword : InputFlagCapitalizeAll);
}

void GameEditBox::setInputText(const char* text)
{
    setText(text);
}

std::string GameEditBox::getInputText()
{
    return getText();
}
