#pragma once

namespace tide {

// Languages the game can ask for; every language without its own code is English.
enum LanguageType {
    LanguageEnglish = 0,
    LanguageChinese = 1,
    LanguageFrench = 2,
    LanguageItalian = 3,
    LanguageGerman = 4,
    LanguageSpanish = 5,
    LanguageRussian = 6,
    LanguageKorean = 7,
    LanguageJapanese = 8,
    LanguageHungarian = 9,
    LanguagePortuguese = 10,
    LanguageArabic = 11,
};

// The kinds of device the layouts are chosen for.
enum TargetPlatform {
    TargetPlatformIPhone = 4,
    TargetPlatformIPad = 5,
};

// What the platform asks of the application: start-up, the moves between background and
// foreground, the frame rate, the language and device kind, and dropping the game's data.
class TDApplicationProtocol {
public:
    virtual ~TDApplicationProtocol() = default;

    // The game's start-up; true starts the main loop.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // Seconds per frame for the frame clock.
    virtual void setAnimationInterval(double interval) = 0;
    virtual int getCurrentLanguage() = 0;
    virtual int getTargetPlatform() = 0;
    // Empties the game's static data; the director's purge calls it once.
    virtual void purgeGameData() = 0;
};

// The engine's one link to the application life cycle. Exactly one object of a derived
// class exists (the game's); constructing it registers it as the shared application.
class TDApplication : public TDApplicationProtocol {
public:
    // Registers this object as the shared application, replacing any other.
    TDApplication();
    // Clears the shared application, whichever object is registered.
    ~TDApplication() override;

    // The registered object, or null.
    static TDApplication* sharedApplication();

    // Runs the start-up; when it returns true, starts the frame clock and returns 0 at once, else
    // returns 1.
    int run();

    // Hands the interval to the frame clock (interval x 60 display refreshes per frame).
    void setAnimationInterval(double interval) override;
    // The first preferred language of the user (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
    int getCurrentLanguage() override;
    // Pad when the screen was configured as a pad, else phone.
    int getTargetPlatform() override;
};

// The LanguageType of a locale identifier ("zh_TW.UTF-8", "pt-BR", "en"): only its language
// code counts; empty or unknown gives LanguageEnglish.
int languageTypeForIdentifier(const char* identifier);

}  // namespace tide
