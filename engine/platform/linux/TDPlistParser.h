#pragma once

#include <string>

namespace tide {

class TDArray;
class TDDictionary;

// Reads a property list, XML or binary, whose top object is a dictionary (or an array) into the
// given container. Strings stay strings; integers, reals and booleans become their
// decimal text ("1" and "0" for booleans); nested dictionaries and arrays become new
// containers; data and dates are dropped. False, after a log line, when the file cannot
// be read or is not such a property list; the container then keeps what it had.
bool readPlistDictionary(const std::string& fullPath, TDDictionary* into);
bool readPlistArray(const std::string& fullPath, TDArray* into);

}  // namespace tide
