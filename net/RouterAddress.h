#pragma once

#include <string>

// The router service's address: from "game_common/router.xml" in the application's
// resources when it names one, else the deployment's built-in address.

// The deployment's router endpoint.
std::string getDefaultRouterUrl();

// The router address given on the command line (a local server's), which wins over the
// resources' file; empty goes back to the file.
void setRouterBaseOverride(const std::string& url);

// The address set on the command line when there is one; else the text of the root element
// "router" of the resources' "game_common/router.xml", exactly as written; "" when the file
// is missing or unreadable, does not parse, or has another root or no text there.
std::string readRouterBase();

// Every byte but ASCII letters and digits as "%" and two upper-case hexadecimal digits.
std::string urlEncode(const std::string& text);

// base?name=<channel>&version=<version>, both encoded.
std::string composeRouterUrl(const std::string& base, const std::string& channel, const std::string& version);
