/*
 * Checks the MD5_CTX hash in two ways: against a table of known digests, and against OpenSSL's own
 * MD5 over pseudo-random input. In both tests the digest goes through hex, so results compare as
 * lowercase text. The tests also rely on final putting the context back to its starting state,
 * since they hash again with an object that has already been finished.
 */
#include "net/MD5.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdio>
#include <random>
#include <string>

namespace {

std::string hex(const unsigned char* digest)
{
    std::string text;
    // Two hex digits and the terminating zero that snprintf writes.
    char pair[3];
    for (int i = 0; i < 16; ++i) {
        std::snprintf(pair, sizeof(pair), "%.2x", digest[i]);
        text += pair;
    }
    return text;
}

// update adds to whatever the context already holds, so pass one that is new or has just been
// through final.
std::string ourDigest(MD5_CTX& context, const std::string& text)
{
    context.update(reinterpret_cast<const unsigned char*>(text.data()), static_cast<std::uint32_t>(text.size()));
    unsigned char digest[16];
    context.final(digest);
    return hex(digest);
}

std::string opensslDigest(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EXPECT_EQ(EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr), 1);
    return hex(digest);
}

TEST(MD5Test, DigestsTheReferenceSuite)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    MD5_CTX context;  // one object for all: final starts it over
    for (const auto& [text, digest] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ourDigest(context, text), digest);
    }
}

TEST(MD5Test, MatchesOpenSslFedWholeAndInPiecesAcrossBlockBoundaries)
{
    std::mt19937 random(7);
    // The sizes sit around the padding limits: 55 bytes plus the marker byte and the 8-byte length
    // fill one 64-byte block exactly, while 56 spill into a second. 119 and 120 do the same one
    // block later.
    for (std::size_t size : {1u, 55u, 56u, 63u, 64u, 65u, 119u, 120u, 128u, 1000u, 100000u}) {
        SCOPED_TRACE(size);
        std::string text(size, '\0');
        for (char& c : text) {
            c = static_cast<char>(random());
        }
        const std::string expected = opensslDigest(text);

        MD5_CTX whole;
        EXPECT_EQ(ourDigest(whole, text), expected);

        MD5_CTX pieces;
        std::size_t fed = 0;
        while (fed < text.size()) {
            // A piece has 0 to 129 bytes, so update meets empty input and pieces longer than a
            // block; the minimum keeps the last one inside the text.
            const std::size_t piece = std::min<std::size_t>(random() % 130, text.size() - fed);
            pieces.update(reinterpret_cast<const unsigned char*>(text.data() + fed), static_cast<std::uint32_t>(piece));
            fed += piece;
        }
        unsigned char digest[16];
        pieces.final(digest);
        EXPECT_EQ(hex(digest), expected);
        EXPECT_EQ(ourDigest(pieces, "abc"), "900150983cd24fb0d6963f7d28e17f72") << "the object starts over after final";
    }
}

}  // namespace
