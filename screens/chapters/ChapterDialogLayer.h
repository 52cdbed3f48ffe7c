#pragma once

#include <functional>
#include <string>

#include "shell/common/OpenArgs.h"
#include "shell/kit/ScreenLayer.h"

class HGVList;

// The story text box: the screen dimmed, the paragraphs of its text key ("_1", "_2" ... up to
// the first empty text) in a fixed box, and a "next" mark. Each tap scrolls the text on by two
// lines; a tap once the end shows closes the box and hands over: mode 1 (a tall box) to the end
// callback, mode 0 (a short one) to guide 2. Every touch stays here while it is shown. Built in
// code, so its opener creates it with its Args and places it (placeScreen). Main thread only.
class ChapterDialogLayer : public ScreenLayer {
public:
    static constexpr char kView[] = "ChapterDialogLayer";
    static constexpr int kShortMode = 0;
    static constexpr int kTallMode = 1;
    struct Args {
        std::string textKey;
        int mode = kShortMode;
        static void fields(ArgFields<Args>& f)
        {
            f.field("textKey", &Args::textKey);
            f.field("mode", &Args::mode);
        }
    };

    // Built for args; autoreleased, not yet placed.
    static ChapterDialogLayer* create(const Args& args);
    const Args& args() const { return m_args; }

    bool init() override;
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

    // Called once, after the box has gone, when it closes in mode 1.
    void setEndCallback(std::function<void()> callback) { ended = std::move(callback); }

    // Two lines further, or the close once the end of the text shows.
    void advance();
    // Removes the box, then hands over as its mode says.
    void finish();

    HGVList* textList = nullptr;  // borrowed: a child
    int textHeight = 0;
    int lineStep = 0;
    // A line of the text as drawn, which may be taller than the step its type is sized by.
    int lineHeight = 0;
    bool readyForNext = true;

protected:
    std::optional<TouchRegistration> touchRegistration() const override;

private:
    void buildBox();

    Args m_args;
    std::function<void()> ended;
};
