/*
 * Connects the game's application object to the frame clock and answers questions about the user's
 * language and the device. The constructor registers the object, run starts it up and then starts
 * the clock through TDDirectorCaller, and the language query reduces an environment locale to a
 * LanguageType.
 */
#include "engine/platform/TDApplication.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/platform/TDDevice.h"
#include "engine/platform/linux/TDDirectorCaller.h"

namespace tide {

namespace {

// Borrowed pointer: the application registers and clears itself, and nothing here deletes it.
TDApplication* g_sharedApplication = nullptr;

// The first non-empty entry of the user's language preferences, most preferred first.
std::string preferredLanguage()
{
    // The order is the priority: with LANGUAGE unset and LC_ALL "fr_FR", the result is "fr_FR"
    // whatever LANG holds.
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || value[0] == '\0') {
            continue;
        }
        // LANGUAGE is a list ("pt_BR:en"); its head is the user's first choice.
        std::string text(value);
        const std::string::size_type colon = text.find(':');
        if (colon != std::string::npos) {
            text.erase(colon);
        }
        // A list with an empty head, such as ":en", is cut to nothing here, so the search moves on
        // to the next variable rather than to the list's second entry.
        if (!text.empty()) {
            return text;
        }
    }
    return std::string();
}

}  // namespace

TDApplication::TDApplication()
{
    g_sharedApplication = this;
}

TDApplication::~TDApplication()
{
    g_sharedApplication = nullptr;
}

TDApplication* TDApplication::sharedApplication()
{
    return g_sharedApplication;
}

int TDApplication::run()
{
    if (!applicationDidFinishLaunching()) {
        // A failed start-up returns before the frame clock is touched, so no frame is scheduled.
        return 1;
    }
    TDDirectorCaller::sharedDirectorCaller()->startMainLoop();
    return 0;
}

void TDApplication::setAnimationInterval(double interval)
{
    TDDirectorCaller::sharedDirectorCaller()->setAnimationInterval(interval);
}

int TDApplication::getCurrentLanguage()
{
    return languageTypeForIdentifier(preferredLanguage().c_str());
}

int TDApplication::getTargetPlatform()
{
    // Only Pad is told apart; Other and Unknown count as phones too.
    return TDDevice::getIdiom() == DeviceIdiom::Pad ? TargetPlatformIPad : TargetPlatformIPhone;
}

int languageTypeForIdentifier(const char* identifier)
{
    if (identifier == nullptr) {
        return LanguageEnglish;
    }
    // The language code is everything before the script, region, encoding or modifier.
    const std::size_t length = std::strcspn(identifier, "-_.@");
    // strcspn gives the full length when no separator occurs, so "en" stays whole, while
    // "zh_TW.UTF-8" stops at 2 and becomes "zh".
    const std::string code(identifier, length);
    struct Entry {
        const char* code;
        int type;
    };
    static const Entry kLanguages[] = {
        {"zh", LanguageChinese},  {"en", LanguageEnglish},   {"fr", LanguageFrench},     {"it", LanguageItalian},
        {"de", LanguageGerman},   {"es", LanguageSpanish},   {"ru", LanguageRussian},    {"ko", LanguageKorean},
        {"ja", LanguageJapanese}, {"hu", LanguageHungarian}, {"pt", LanguagePortuguese}, {"ar", LanguageArabic},
    };
    for (const Entry& entry : kLanguages) {
        // The whole code must match exactly, case included; "C.UTF-8" becomes "C", matches no
        // entry and ends as English.
        if (code == entry.code) {
            return entry.type;
        }
    }
    return LanguageEnglish;
}

}  // namespace tide
