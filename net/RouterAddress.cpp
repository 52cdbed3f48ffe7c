/*
 * Picks the router address and builds the query URL from it. An override kept in one file-wide
 * string beats the packaged XML file, and readRouterBase returns an empty string when neither
 * gives an address, without putting the built-in one in its place.
 */
#include "net/RouterAddress.h"

#include <tinyxml2.h>

#include "config/Deployment.h"
#include "engine/core/TDFileUtils.h"
#include "engine/core/TDString.h"

std::string getDefaultRouterUrl()
{
    return harbour::deployment::kRouterAddress;
}

namespace {
std::string g_routerBaseOverride;
}

void setRouterBaseOverride(const std::string& url)
{
    g_routerBaseOverride = url;
}

std::string readRouterBase()
{
    if (!g_routerBaseOverride.empty()) {
        return g_routerBaseOverride;
    }
    // The shipped file only: a hot update never moves the router.
    const std::string path = tide::TDFileUtils::sharedFileUtils()->fullPathForFilename("game_common/router.xml");
    tide::TDString* contents = tide::TDString::createWithContentsOfFile(path);
    if (contents == nullptr) {
        return std::string();
    }
    // Entities are decoded, so an escaped ampersand in the address arrives as a plain one.
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (document.Parse(contents->getCString()) != tinyxml2::XML_SUCCESS) {
        return std::string();
    }
    const tinyxml2::XMLElement* root = document.RootElement();
    // The root is tested before its name is read, and a null text must not reach the std::string
    // returned below.
    if (root == nullptr || std::string(root->Name()) != "router" || root->GetText() == nullptr) {
        return std::string();
    }
    return root->GetText();
}

std::string urlEncode(const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size() * 3);
    for (const char c : text) {
        // Unsigned, because a plain char above 0x7F may be negative and would index before kHex. A
        // slash, 0x2F, becomes "%2F".
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9');
        if (plain) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0x0F];
        }
    }
    return encoded;
}

std::string composeRouterUrl(const std::string& base, const std::string& channel, const std::string& version)
{
    return base + "?name=" + urlEncode(channel) + "&version=" + urlEncode(version);
}
