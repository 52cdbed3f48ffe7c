#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tools/content/LayoutEncoder.h"
#include "tools/content/LayoutSource.h"

// Compiled layouts for tests, made by the project's own layout writer (link tdbi_writer).
namespace tide::test {

// The bytes of a document; a failure to encode fails the test.
inline std::string compiledLayout(const tdbi::Document& document)
{
    const tdbi::EncodeResult encoded = tdbi::encode(document);
    EXPECT_TRUE(encoded.ok()) << encoded.error;
    return encoded.bytes;
}

// The fragments of content/layouts/fragments/, as the build inlines them (none without
// HARBOUR_CONTENT_DIR).
inline tdbi::FragmentLookup contentFragments()
{
#ifdef HARBOUR_CONTENT_DIR
    return tdbi::fragmentFolder(std::string(HARBOUR_CONTENT_DIR) + "/layouts/fragments");
#else
    return tdbi::FragmentLookup();
#endif
}

// The document of a layout source text, its fragments taken from the content; a source error
// fails the test.
inline tdbi::Document layoutSource(const std::string& jsonText)
{
    tdbi::SourceResult parsed = tdbi::parseSource(jsonText, contentFragments());
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    return parsed.document;
}

// The text of content/layouts/<name>.json, the source the build compiles into
// res/tdb/<name>.tdbi. Needs HARBOUR_CONTENT_DIR defined for the test binary.
inline std::string contentLayoutSource(const std::string& name)
{
#ifdef HARBOUR_CONTENT_DIR
    std::ifstream file(std::string(HARBOUR_CONTENT_DIR) + "/layouts/" + name + ".json", std::ios::binary);
    EXPECT_TRUE(file.good()) << "no layout source named " << name;
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
#else
    ADD_FAILURE() << "define HARBOUR_CONTENT_DIR to read layout sources";
    return std::string();
#endif
}

}  // namespace tide::test
