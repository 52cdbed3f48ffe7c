#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

// The answers of one table's look-ups, kept by id. A long list names the same few ids again
// and again, and a look-up (an award type's above all) costs more than its kept answer; so
// does a map of texts. An id of up to 16 bytes is known by two words that spell it whole and
// its size, kept in open places; a longer one, rare, in a map of texts.
class KeptAnswers {
public:
    // Past this many ids, no more are kept.
    static constexpr std::size_t kMostKept = 256;

    // 1 or 0 where the answer for id is kept, below 0 where it is not.
    int find(const std::string& id) const
    {
        Spelling spelling;
        if (!spell(id, &spelling)) {
            const auto known = m_long.find(id);
            return known == m_long.end() ? -1 : known->second;
        }
        if (m_places.empty()) {
            return -1;
        }
        for (std::size_t at = placeOf(spelling);; at = (at + 1) & (m_places.size() - 1)) {
            const Place& place = m_places[at];
            if (place.answer < 0) {
                return -1;
            }
            if (place.spelling.first == spelling.first && place.spelling.last == spelling.last &&
                place.spelling.size == spelling.size) {
                return place.answer;
            }
        }
    }

    void keep(const std::string& id, bool holds)
    {
        Spelling spelling;
        if (m_kept + m_long.size() >= kMostKept) {
            return;
        }
        if (!spell(id, &spelling)) {
            m_long.emplace(id, holds ? 1 : 0);
            return;
        }
        if ((m_kept + 1) * 2 > m_places.size()) {
            grow();
        }
        put(spelling, holds ? 1 : 0);
    }

private:
    struct Spelling {
        std::uint64_t first = 0;
        std::uint64_t last = 0;
        std::size_t size = 0;
    };
    struct Place {
        Spelling spelling;
        int answer = -1;  // below 0: an empty place
    };

    // The first and the last word's worth of bytes of an id at least that long.
    template <class Word>
    static void spellEnds(const char* bytes, std::size_t size, Spelling* spelling)
    {
        Word first = 0;
        Word last = 0;
        std::memcpy(&first, bytes, sizeof(Word));
        std::memcpy(&last, bytes + size - sizeof(Word), sizeof(Word));
        spelling->first = first;
        spelling->last = last;
    }

    // An id's first and last bytes, a word's worth each or less, over each other where it is
    // short: with its size they spell it whole.
    static bool spell(const std::string& id, Spelling* spelling)
    {
        const char* bytes = id.data();
        const std::size_t size = id.size();
        spelling->size = size;
        if (size > 16) {
            return false;
        }
        if (size >= 8) {
            spellEnds<std::uint64_t>(bytes, size, spelling);
        } else if (size >= 4) {
            spellEnds<std::uint32_t>(bytes, size, spelling);
        } else if (size >= 2) {
            spellEnds<std::uint16_t>(bytes, size, spelling);
        } else if (size == 1) {
            spelling->first = static_cast<unsigned char>(bytes[0]);
        }
        return true;
    }

    // The top bits of a product, which every bit of the words reaches. Ids of one table
    // mostly differ in their last bytes, the top of the last word: turned down into its middle.
    std::size_t placeOf(const Spelling& spelling) const
    {
        const std::uint64_t last = (spelling.last << 31) | (spelling.last >> 33);
        const std::uint64_t mixed = (spelling.first ^ last ^ spelling.size) * 0x9E3779B97F4A7C15u;
        return static_cast<std::size_t>(mixed >> m_shift);
    }

    void put(const Spelling& spelling, int answer)
    {
        std::size_t at = placeOf(spelling);
        while (m_places[at].answer >= 0) {
            at = (at + 1) & (m_places.size() - 1);
        }
        m_places[at] = Place{spelling, answer};
        ++m_kept;
    }

    void grow()
    {
        std::vector<Place> kept(m_places.empty() ? 32 : m_places.size() * 2);
        kept.swap(m_places);
        m_shift = 64;
        for (std::size_t size = m_places.size(); size > 1; size /= 2) {
            --m_shift;
        }
        m_kept = 0;
        for (const Place& place : kept) {
            if (place.answer >= 0) {
                put(place.spelling, place.answer);
            }
        }
    }

    std::vector<Place> m_places;  // a power of two of them, at most half in use
    unsigned m_shift = 64;        // 64 less the bits of a place
    std::size_t m_kept = 0;
    std::unordered_map<std::string, int> m_long;
};
