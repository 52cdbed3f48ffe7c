#pragma once

#include <cstddef>
#include <string>

namespace tide {

class TDArray;
class TDDictionary;
class TDObject;

// Reads a property list, XML or binary, whose top object is a dictionary (or an array) into the
// given container. Strings stay strings; integers, reals and booleans become their
// decimal text ("1" and "0" for booleans); nested dictionaries and arrays become new
// containers; data and dates are dropped. False, after a log line, when the file cannot
// be read or is not such a property list; the container then keeps what it had.
bool readPlistDictionary(const std::string& fullPath, TDDictionary* into);
bool readPlistArray(const std::string& fullPath, TDArray* into);

// The top dictionary or array of a property list in memory, converted as above: a new
// container (count 1), or null after one log line naming label when the bytes are
// damaged, nest deeper than 512 levels, expand to more objects than they have bytes, or
// hold something else at the top.
TDObject* createPlistObject(const unsigned char* data, size_t size, const std::string& label);

}  // namespace tide
