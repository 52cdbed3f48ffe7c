// Bytes typed, pasted or composed into a one-line field: what the field keeps must be
// UTF-8 that glibc's converter accepts, its length in UTF-16 units must be what that
// converter counts, and taking characters off its end must empty it unit by unit.
#include <iconv.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/editbox/EditFieldText.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// UTF-16 units of the text by iconv, or -1 when iconv finds it malformed.
long iconvUnits(const std::string& text)
{
    static iconv_t converter = iconv_open("UTF-16LE", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        std::abort();
    }
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    std::string out(text.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    if (iconv(converter, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
        return -1;
    }
    return static_cast<long>((out.size() - outLeft) / 2);
}

void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tide::fuzz::quietLog();
    using namespace tide::extension;
    const char* bytes = reinterpret_cast<const char*>(data);

    const std::string valid = validUtf8(bytes, size);
    const std::string typed = typedText(bytes, size);
    for (const std::string* text : {&valid, &typed}) {
        check(iconvUnits(*text) == utf16Units(*text));
        check(validUtf8(text->data(), text->size()) == *text);
    }
    check(typedText(typed.data(), typed.size()) == typed);
    for (unsigned char byte : typed) {
        check(byte >= 0x20 && byte != 0x7F);
    }

    std::string text = typed;
    int units = utf16Units(text);
    int characters = characterCount(text);
    while (!text.empty()) {
        const size_t last = lastCharacterBytes(text);
        check(last >= 1 && last <= 4 && last <= text.size());
        text.erase(text.size() - last);
        const int left = utf16Units(text);
        check(units - left == (last == 4 ? 2 : 1));
        check(characterCount(text) == characters - 1);
        check(iconvUnits(text) == left);
        units = left;
        --characters;
    }
    check(units == 0 && characters == 0);
    return 0;
}
