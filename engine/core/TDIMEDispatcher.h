#pragma once

#include <vector>

#include "engine/core/TDGeometry.h"

namespace tide {

// The keyboard's frames before and after a change, in design points, and its animation time.
struct KeyboardNotificationInfo {
    TDRect begin;
    TDRect end;
    float duration = 0;
};

// A text-input receiver: registered with the dispatcher for exactly its lifetime.
// A receiver that keeps canAttachWithIME false is never attached; one that keeps
// canDetachWithIME false stays attached until it is destroyed.
class TDIMEDelegate {
public:
    virtual ~TDIMEDelegate();

    virtual bool attachWithIME();
    virtual bool detachWithIME();

protected:
    friend class TDIMEDispatcher;
    TDIMEDelegate();

    virtual bool canAttachWithIME() { return false; }
    virtual void didAttachWithIME() {}
    virtual bool canDetachWithIME() { return false; }
    virtual void didDetachWithIME() {}
    virtual void insertText(const char* text, int length) {}
    virtual void deleteBackward() {}
    virtual const char* getContentText() { return nullptr; }
    virtual void keyboardWillShow(KeyboardNotificationInfo& info) {}
    virtual void keyboardDidShow(KeyboardNotificationInfo& info) {}
    virtual void keyboardWillHide(KeyboardNotificationInfo& info) {}
    virtual void keyboardDidHide(KeyboardNotificationInfo& info) {}
};

// Connects the keyboard to the one attached receiver; keyboard show and hide reach
// every registered receiver.
class TDIMEDispatcher {
public:
    static TDIMEDispatcher* sharedDispatcher();

    bool attachDelegateWithIME(TDIMEDelegate* delegate);
    bool detachDelegateWithIME(TDIMEDelegate* delegate);

    void dispatchInsertText(const char* text, int length);
    void dispatchDeleteBackward();
    void dispatchKeyboardWillShow(KeyboardNotificationInfo& info);
    void dispatchKeyboardDidShow(KeyboardNotificationInfo& info);
    void dispatchKeyboardWillHide(KeyboardNotificationInfo& info);
    void dispatchKeyboardDidHide(KeyboardNotificationInfo& info);

    TDIMEDelegate* attachedDelegate() const { return m_attached; }
    bool isRegistered(const TDIMEDelegate* delegate) const;

private:
    friend class TDIMEDelegate;
    void addDelegate(TDIMEDelegate* delegate);
    void removeDelegate(TDIMEDelegate* delegate);
    template <typename Call>
    void forEachDelegate(Call call);

    std::vector<TDIMEDelegate*> m_delegates;  // borrowed, registration order
    TDIMEDelegate* m_attached = nullptr;
};

}  // namespace tide
