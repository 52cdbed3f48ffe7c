#pragma once

#include <string>

// The VIP level at which a privileged function opens: the position of the first level of
// VipTable whose "fun_key" list holds the key; 0 when none does (or the table is not loaded).
// Reads the table without changing it.
int getVipLevelForFunction(const std::string& functionKey);
