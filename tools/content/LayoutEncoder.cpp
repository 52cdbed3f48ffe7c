/*
 * Turns a Document into the bytes of the binary layout format, and builds the field lists that
 * documents hold as property values. The encoder writes sequences and nodes into a body buffer
 * first, giving each new string an index as it meets it. The header and the string cache stand
 * before the body in the output, so they are written once the body has collected the strings.
 * Values go out without their kinds or a field count, so the order of the write calls is itself
 * the format and has to match what a reader expects.
 */
#include "tools/content/LayoutEncoder.h"

#include <cmath>
#include <cstring>
#include <map>
#include <vector>

namespace tdbi {

using namespace tide::extension;

// ---- BitWriter ----

void BitWriter::writeBit(bool bit)
{
    // A byte is started when a bit needs it, not when the last one fills, so aligning after a full
    // byte adds nothing.
    if (m_bit == 0) {
        m_bytes.push_back('\0');
    }
    if (bit) {
        // The first bit takes the lowest place: 1, 0, 1 into a new byte gives 5.
        m_bytes.back() = static_cast<char>(static_cast<unsigned char>(m_bytes.back()) | (1u << m_bit));
    }
    m_bit = (m_bit + 1) % 8;
}

// Gives up the rest of the last byte. Its unused high bits stay zero because bytes are pushed as
// zero; when already aligned this changes nothing.
void BitWriter::align()
{
    m_bit = 0;
}

// Writes as many zeros as there are bits below the highest set one, then a one, then those lower
// bits from the top down. 5 is binary 101, so the bits are 0, 0, 1, 0, 1 and the byte is 0x14. The
// value must be at least 1; both callers shift their range to ensure it.
void BitWriter::writeGamma(uint64_t value)
{
    int width = 0;
    // The bound on width keeps the shift at 63 or less, since shifting a 64-bit value by 64 is
    // undefined.
    while (width < 63 && (value >> (width + 1)) != 0) {
        ++width;
    }
    for (int zero = 0; zero < width; ++zero) {
        writeBit(false);
    }
    writeBit(true);
    for (int bit = width - 1; bit >= 0; --bit) {
        writeBit(((value >> bit) & 1) != 0);
    }
    align();
}

void BitWriter::writeUnsigned(uint32_t value)
{
    // Widened before adding, so that 0xffffffff becomes 2^32 instead of wrapping to 0, which has
    // no gamma code.
    writeGamma(uint64_t{value} + 1);
}

void BitWriter::writeSigned(int32_t value)
{
    // In 64 bits even the lowest int32_t can be negated. 3 becomes 7 and -3 becomes 6.
    const int64_t wide = value;
    writeGamma(wide >= 0 ? static_cast<uint64_t>(wide) * 2 + 1 : static_cast<uint64_t>(-wide) * 2);
}

void BitWriter::writeByte(uint8_t value)
{
    align();
    m_bytes.push_back(static_cast<char>(value));
}

void BitWriter::writeFullFloat(float value)
{
    writeByte(kFloatFull);
    uint32_t bits;
    // Copies the bit pattern, where a cast would convert the number. 1.5 is 0x3fc00000 and goes
    // out as 00 00 c0 3f on any host byte order.
    std::memcpy(&bits, &value, sizeof bits);
    for (int shift = 0; shift < 32; shift += 8) {
        writeByte(static_cast<uint8_t>(bits >> shift));
    }
}

void BitWriter::writeFloat(float value)
{
    if (value == 0.0f && !std::signbit(value)) {
        writeByte(kFloatZero);  // -0 keeps its sign in four bytes
    } else if (value == 1.0f) {
        writeByte(kFloatOne);
    } else if (value == -1.0f) {
        writeByte(kFloatMinusOne);
    } else if (value == 0.5f) {
        writeByte(kFloatHalf);
    } else if (value != 0.0f && value == std::trunc(value) && std::fabs(value) < 2048.0f) {
        // Up to 23 bits of gamma code: three bytes at most, shorter than the four of a float.
        writeByte(kFloatInteger);
        // The limit lies where the code would grow: 2047 becomes 4095, 23 bits in three bytes,
        // while 2048 would become 4097, 25 bits in four.
        writeSigned(static_cast<int32_t>(value));
    } else {
        // Fractions and large numbers end here, and so do -0, the infinities (they fail the size
        // test) and NaN (it equals nothing).
        writeFullFloat(value);
    }
}

// A length of 300 is stored as the bytes 1 and 44. The length is not checked here, and a longer
// text would have it cut to 16 bits, so Encoder::run tests it before the call.
void BitWriter::writeString(const std::string& text)
{
    writeByte(static_cast<uint8_t>(text.size() >> 8));
    writeByte(static_cast<uint8_t>(text.size() & 0xff));
    writeBytes(text);
}

void BitWriter::writeBytes(const std::string& bytes)
{
    align();
    m_bytes += bytes;
}

// ---- the document ----

namespace {

constexpr size_t kMaxStringLength = 0xffff;

// Serves a single run(), which appends to the body and the cache without clearing them. It refers
// to the document, which must outlive it.
class Encoder {
public:
    explicit Encoder(const Document& document) : m_document(document) {}

    EncodeResult run()
    {
        m_body.writeUnsigned(static_cast<uint32_t>(m_document.sequences.size()));
        for (const Sequence& sequence : m_document.sequences) {
            writeSequence(sequence);
        }
        m_body.writeSigned(m_document.autoPlaySequenceId);
        writeNode(m_document.root);

        BitWriter out;
        // The size is passed so that the copy does not depend on a terminating zero.
        out.writeBytes(std::string(kTDBMagic, sizeof kTDBMagic));
        out.writeUnsigned(static_cast<uint32_t>(m_document.version));
        out.writeByte(m_document.jsControlled ? 1 : 0);
        out.writeUnsigned(static_cast<uint32_t>(m_strings.size()));
        for (const std::string& text : m_strings) {
            // Checked on the cache, where each distinct text stands once. On failure no bytes are
            // returned, and the message quotes the first 40 bytes.
            if (text.size() > kMaxStringLength) {
                return {{}, "a text is longer than 65535 bytes: '" + text.substr(0, 40) + "...'"};
            }
            out.writeString(text);
        }
        // The output is on a byte boundary here and the body started on one, so its bits keep
        // their places.
        out.writeBytes(m_body.bytes());
        return {out.bytes(), {}};
    }

private:
    // Writes the text's index in the cache. The first text gets 0, and a repeated text writes the
    // index it already has.
    void writeCached(const std::string& text)
    {
        auto found = m_index.find(text);
        if (found == m_index.end()) {
            // The size is read before the push, so the index is the position the text is about to
            // take in m_strings.
            found = m_index.emplace(text, static_cast<uint32_t>(m_strings.size())).first;
            m_strings.push_back(text);
        }
        m_body.writeUnsigned(found->second);
    }

    void writeValue(const Value& value)
    {
        for (const Field& field : value) {
            switch (field.kind) {
                case Field::kFloat:
                    m_body.writeFloat(static_cast<float>(field.number));
                    break;
                case Field::kUnsigned:
                    // Goes through int64_t because converting a negative double straight to an
                    // unsigned type is undefined; -1 ends up as 0xffffffff.
                    m_body.writeUnsigned(static_cast<uint32_t>(static_cast<int64_t>(field.number)));
                    break;
                case Field::kSigned:
                    m_body.writeSigned(static_cast<int32_t>(field.number));
                    break;
                case Field::kByte:
                    m_body.writeByte(static_cast<uint8_t>(static_cast<int>(field.number)));
                    break;
                case Field::kString:
                    writeCached(field.text);
                    break;
            }
        }
    }

    // The chained id is signed because its default is -1. Callbacks and sounds are each preceded
    // by their count.
    void writeSequence(const Sequence& sequence)
    {
        m_body.writeFloat(sequence.duration);
        writeCached(sequence.name);
        m_body.writeUnsigned(static_cast<uint32_t>(sequence.id));
        m_body.writeSigned(sequence.chainedId);
        m_body.writeUnsigned(static_cast<uint32_t>(sequence.callbacks.size()));
        for (const CallbackKeyframe& callback : sequence.callbacks) {
            m_body.writeFloat(callback.time);
            writeCached(callback.selector);
            m_body.writeUnsigned(static_cast<uint32_t>(callback.target));
        }
        m_body.writeUnsigned(static_cast<uint32_t>(sequence.sounds.size()));
        for (const SoundKeyframe& sound : sequence.sounds) {
            m_body.writeFloat(sound.time);
            writeCached(sound.file);
            m_body.writeFloat(sound.pitch);
            m_body.writeFloat(sound.pan);
            m_body.writeFloat(sound.gain);
        }
    }

    // The value comes last and has no length, so its fields must be the ones the type calls for,
    // or whatever follows is misread.
    void writeProperty(const Property& property)
    {
        m_body.writeUnsigned(static_cast<uint32_t>(property.type));
        writeCached(property.name);
        m_body.writeByte(static_cast<uint8_t>(property.platform));
        writeValue(property.value);
    }

    // Writes the node's own record and then its children's, depth first. The recursion goes as
    // deep as the tree.
    void writeNode(const Node& node)
    {
        writeCached(node.className);
        // The header's flag tells a reader whether this field exists. Without it a controller name
        // set on the node is dropped.
        if (m_document.jsControlled) {
            writeCached(node.controllerName);
        }
        m_body.writeUnsigned(static_cast<uint32_t>(node.memberTarget));
        if (node.memberTarget != kTargetNone) {
            writeCached(node.memberName);
        }
        m_body.writeUnsigned(static_cast<uint32_t>(node.timelines.size()));
        for (const NodeTimeline& timeline : node.timelines) {
            m_body.writeUnsigned(static_cast<uint32_t>(timeline.sequenceId));
            m_body.writeUnsigned(static_cast<uint32_t>(timeline.properties.size()));
            for (const AnimatedProperty& property : timeline.properties) {
                writeCached(property.name);
                m_body.writeUnsigned(static_cast<uint32_t>(property.type));
                m_body.writeUnsigned(static_cast<uint32_t>(property.keyframes.size()));
                for (const Keyframe& keyframe : property.keyframes) {
                    m_body.writeFloat(keyframe.time);
                    m_body.writeUnsigned(static_cast<uint32_t>(keyframe.easing));
                    // Relies on the easings with an option having consecutive numbers. An option
                    // set on an easing outside the range is not stored.
                    if (keyframe.easing >= kEasingIn && keyframe.easing <= kEasingElasticInOut) {
                        m_body.writeFloat(keyframe.easingOption);
                    }
                    writeValue(keyframe.value);
                }
            }
        }
        // Both counts stand before both lists. The records look alike, so the counts alone tell
        // where the extra properties begin.
        m_body.writeUnsigned(static_cast<uint32_t>(node.properties.size()));
        m_body.writeUnsigned(static_cast<uint32_t>(node.extraProperties.size()));
        for (const Property& property : node.properties) {
            writeProperty(property);
        }
        for (const Property& property : node.extraProperties) {
            writeProperty(property);
        }
        m_body.writeUnsigned(static_cast<uint32_t>(node.children.size()));
        for (const Node& child : node.children) {
            writeNode(child);
        }
    }

    const Document& m_document;
    BitWriter m_body;
    // Texts in index order; m_index maps each one back to its position here, so the two must grow
    // together.
    std::vector<std::string> m_strings;
    std::map<std::string, uint32_t> m_index;
};

}  // namespace

EncodeResult encode(const Document& document)
{
    return Encoder(document).run();
}

// ---- values ----

namespace values {

// The type is the third field here, but keyframe values of a position leave it out.
Value position(float x, float y, int type)
{
    return {Field::floating(x), Field::floating(y), Field::unsignedInt(type)};
}

Value size(float width, float height, int type)
{
    return {Field::floating(width), Field::floating(height), Field::unsignedInt(type)};
}

Value point(float x, float y)
{
    return {Field::floating(x), Field::floating(y)};
}

Value scale(float x, float y, int type)
{
    return {Field::floating(x), Field::floating(y), Field::unsignedInt(type)};
}

Value number(float value)
{
    return {Field::floating(value)};
}

Value integer(int value)
{
    return {Field::signedInt(value)};
}

Value floatVariance(float value, float variance)
{
    return {Field::floating(value), Field::floating(variance)};
}

Value check(bool value)
{
    return {Field::byte(value ? 1 : 0)};
}

Value spriteFrame(const std::string& sheet, const std::string& file)
{
    return {Field::string(sheet), Field::string(file)};
}

Value text(const std::string& value)
{
    return {Field::string(value)};
}

Value byte(int value)
{
    return {Field::byte(value)};
}

Value color(int red, int green, int blue)
{
    return {Field::byte(red), Field::byte(green), Field::byte(blue)};
}

// Eight floats: the four components of the color, then the four variances.
Value colorVariance(const float (&color)[4], const float (&variance)[4])
{
    Value value;
    for (float component : color) {
        value.push_back(Field::floating(component));
    }
    for (float component : variance) {
        value.push_back(Field::floating(component));
    }
    return value;
}

Value flip(bool x, bool y)
{
    return {Field::byte(x ? 1 : 0), Field::byte(y ? 1 : 0)};
}

Value blendFunc(unsigned source, unsigned destination)
{
    return {Field::unsignedInt(source), Field::unsignedInt(destination)};
}

Value block(const std::string& selector, int target)
{
    return {Field::string(selector), Field::unsignedInt(target)};
}

Value animation(const std::string& file, const std::string& name)
{
    return {Field::string(file), Field::string(name)};
}

Value controlBlock(const std::string& selector, int target, unsigned events)
{
    return {Field::string(selector), Field::unsignedInt(target), Field::unsignedInt(events)};
}

Value scaledFloat(float value, int type)
{
    return {Field::floating(value), Field::unsignedInt(type)};
}

}  // namespace values

}  // namespace tdbi
