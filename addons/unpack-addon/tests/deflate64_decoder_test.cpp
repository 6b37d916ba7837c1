// The Deflate64 decoder on streams a writer of the test makes with the fixed codes (matches
// longer than 258 bytes through length code 285 and further back than 32 KiB through distance
// codes 30 and 31, stored blocks), on zlib's dynamic blocks (which are Deflate64 too while no
// match is 258 bytes long), fed and drained a few bytes at a time, and on damaged streams.
#include "unpack_addon/decoders/deflate64_decoder.hpp"

#include <gtest/gtest.h>

#include <random>

#include "zip_test_writer.hpp"

namespace {

using unpack_addon::Deflate64Decoder;
using unpack_test::Bytes;

// Writes bits the way Deflate reads them: values from their lowest bit, Huffman codes from
// their highest.
class BitWriter {
  public:
    // The lowest bit goes first: a 1 in one bit and then a 1 in two bits give 1, 1, 0, which is
    // the byte 0x03, the header of a last fixed block.
    void bits(std::uint32_t value, int count) {
        for (int bit = 0; bit < count; ++bit) push((value >> bit) & 1);
    }
    void code(std::uint32_t value, int length) {
        for (int bit = length - 1; bit >= 0; --bit) push((value >> bit) & 1);
    }
    void align() {
        while (used_ != 0) push(0);
    }
    // Appends a whole byte without looking at used_, so the writer must be at a byte boundary.
    void byte(std::uint8_t value) { bytes_.push_back(value); }
    Bytes finish() {
        align();
        return bytes_;
    }

  private:
    // A new byte is started only when a bit needs it, so finish adds no empty byte to an aligned
    // stream.
    void push(std::uint32_t bit) {
        if (used_ == 0) bytes_.push_back(0);
        bytes_.back() |= static_cast<std::uint8_t>(bit << used_);
        used_ = (used_ + 1) % 8;
    }
    Bytes bytes_;
    int used_ = 0;
};

// A fixed-code Deflate64 block writer that keeps the data it stands for.
class FixedBlockWriter {
  public:
    // Block header: the last-block flag, then type 1 for fixed codes.
    explicit FixedBlockWriter(bool last) {
        out.bits(last ? 1 : 0, 1);
        out.bits(1, 2);
    }
    void literal(std::uint8_t value) {
        symbol(value);
        data.push_back(value);
    }
    // Writes a match and copies it into data as a decoder would. The length must be at least 3,
    // and the distance at least 1 and no more than the data so far.
    void match(std::uint32_t length, std::uint32_t distance) {
        static const std::uint16_t kBase[] = {3,  4,  5,  6,   7,   8,   9,   10, 11, 13,
                                              15, 17, 19, 23,  27,  31,  35,  43, 51, 59,
                                              67, 83, 99, 115, 131, 163, 195, 227};
        static const std::uint8_t kExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2,
                                              2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};
        // In Deflate64 code 285 carries 16 extra bits on a base of 3, so it reaches 3 + 65535 =
        // 65538. Length 10 is sent this way too, though it has a code of its own, to test the long
        // code with a small value.
        if (length > 257 || length == 3 + 7) {
            symbol(285);
            out.bits(length - 3, 16);
        } else {
            // Finds the largest base not above the length. Length 20 stops at base 19, index 12,
            // so it is symbol 269 with the value 1 in 2 extra bits.
            int index = 27;
            while (kBase[index] > length) --index;
            symbol(257 + index);
            out.bits(length - kBase[index], kExtra[index]);
        }
        static const std::uint32_t kDistanceBase[] = {
            1,    2,    3,    4,    5,    7,     9,     13,    17,    25,   33,
            49,   65,   97,   129,  193,  257,   385,   513,   769,   1025, 1537,
            2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577, 32769, 49153};
        int code = 31;
        while (kDistanceBase[code] > distance) --code;
        out.code(static_cast<std::uint32_t>(code), 5);
        // From code 4 on, each pair of codes has one more extra bit. Distance 40000 is code 30,
        // base 32769, with 7231 in 14 bits; 65536 is code 31 with 16383.
        out.bits(distance - kDistanceBase[code], code < 4 ? 0 : code / 2 - 1);
        // Copies byte by byte because a match may overlap its own output: distance 1 repeats the
        // last byte.
        for (std::uint32_t index = 0; index < length; ++index)
            data.push_back(data[data.size() - distance]);
    }
    void end() { symbol(256); }

    // Open to the tests, so that they can write codes match would not, without adding to data.
    BitWriter out;
    Bytes data;

  private:
    // The fixed code table: 'a' is 0x91 in 8 bits, the end mark 256 is seven zero bits, and 285 is
    // 0xC5 in 8 bits.
    void symbol(int value) {
        if (value < 144)
            out.code(0x30 + value, 8);
        else if (value < 256)
            out.code(0x190 + value - 144, 9);
        else if (value < 280)
            out.code(value - 256, 7);
        else
            out.code(0xC0 + value - 280, 8);
    }
};

// The whole stream decoded, fed `input_step` bytes and drained `output_step` bytes at a time;
// the decoder's text on failure.
std::expected<Bytes, std::string> decode(const Bytes& stream, std::size_t input_step,
                                         std::size_t output_step) {
    Deflate64Decoder decoder;
    Bytes out;
    Bytes buffer(output_step);
    std::size_t fed = 0;
    std::size_t end = std::min(stream.size(), input_step);
    // The limit makes a decoder that never finishes fail the test instead of hanging it.
    for (int rounds = 0; rounds < 10'000'000; ++rounds) {
        // True once the offered input reaches the end of the stream, which for an empty stream is
        // at once.
        const bool ended = end == stream.size();
        auto step = decoder.decode(std::span(stream).subspan(fed, end - fed), ended, buffer);
        if (!step) return std::unexpected(step.error());
        fed += step->consumed;
        out.insert(out.end(), buffer.begin(), buffer.begin() + static_cast<long>(step->produced));
        if (step->finished) return out;
        // More input is offered only when the decoder neither takes nor gives anything. Bytes it
        // left behind are offered again, since fed moves only by what was consumed.
        if (step->consumed == 0 && step->produced == 0) {
            if (ended) return std::unexpected(std::string("no progress at the end"));
            end = std::min(stream.size(), end + input_step);
        }
    }
    return std::unexpected(std::string("did not end"));
}

// 70,000 random bytes, then matches only Deflate64 has: 65,538 bytes from 65,536 back, 300
// from 40,000 back, and some ordinary ones.
FixedBlockWriter long_matches() {
    FixedBlockWriter writer(true);
    // The fixed seed gives the same bytes on every run.
    std::mt19937 random(3);
    for (int index = 0; index < 70'000; ++index)
        writer.literal(static_cast<std::uint8_t>(random()));
    // The largest length and distance together; the match is 2 bytes longer than its distance, so
    // it ends by copying its own first bytes.
    writer.match(65'538, 65'536);
    writer.match(300, 40'000);
    writer.match(258, 1);
    writer.match(10, 33'000);
    writer.match(3, 5);
    writer.literal('!');
    writer.end();
    return writer;
}

TEST(Deflate64Decoder, LongMatchesFarBackAndTheirLengthCode) {
    FixedBlockWriter writer = long_matches();
    const Bytes stream = writer.out.finish();
    // Each stream is decoded in one go, then with single input bytes, then with room for a single
    // output byte, so the decoder has to stop and resume inside codes and matches.
    for (const auto& [input_step, output_step] :
         {std::pair<std::size_t, std::size_t>{stream.size(), 1 << 20}, {1, 4096}, {100, 1}}) {
        const auto decoded = decode(stream, input_step, output_step);
        ASSERT_TRUE(decoded) << decoded.error();
        EXPECT_TRUE(*decoded == writer.data) << input_step << "/" << output_step;
    }
}

TEST(Deflate64Decoder, StoredAndFixedBlocksOneAfterAnother) {
    BitWriter out;
    out.bits(0, 1);
    out.bits(0, 2);
    // A stored block's lengths start at the next byte boundary.
    out.align();
    const std::string stored = "stored bytes first";
    out.bits(static_cast<std::uint32_t>(stored.size()), 16);
    // The second length is the complement of the first: 18 is 0x0012, so this is 0xFFED.
    out.bits(static_cast<std::uint32_t>(~stored.size() & 0xFFFF), 16);
    for (const char letter : stored) out.byte(static_cast<std::uint8_t>(letter));
    // An empty last fixed block.
    out.bits(1, 1);
    out.bits(1, 2);
    // Seven zero bits are the end mark, so the block adds nothing to the output.
    out.code(0, 7);
    const auto decoded = decode(out.finish(), 3, 5);
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_EQ(std::string(decoded->begin(), decoded->end()), stored);
}

TEST(Deflate64Decoder, ZlibDynamicBlocksWithoutLongMatches) {
    // Random words: no repeat runs as long as 258 bytes, so zlib never writes length code 285.
    static const char* const kWords[] = {"alpha ",   "bravo ", "charlie ", "delta ", "echo ",
                                         "foxtrot ", "golf ",  "hotel ",   "india ", "juliet\n"};
    std::mt19937 random(11);
    Bytes data;
    while (data.size() < 300'000) {
        const std::string word = kWords[random() % 10];
        data.insert(data.end(), word.begin(), word.end());
    }
    // The stream has to come from zlib, as the writers above make no dynamic codes.
    const Bytes stream = unpack_test::deflated(data);
    for (const auto& [input_step, output_step] :
         {std::pair<std::size_t, std::size_t>{stream.size(), 1 << 20}, {1, 777}}) {
        const auto decoded = decode(stream, input_step, output_step);
        ASSERT_TRUE(decoded) << decoded.error();
        EXPECT_TRUE(*decoded == data);
    }
}

TEST(Deflate64Decoder, DamagedStreamsGiveTheirTexts) {
    BitWriter bad_type;
    bad_type.bits(1, 1);
    // Block type 3 is reserved in Deflate.
    bad_type.bits(3, 2);
    BitWriter bad_lengths;
    bad_lengths.bits(1, 1);
    bad_lengths.bits(0, 2);
    bad_lengths.align();
    bad_lengths.bits(5, 16);
    // Repeats the length where its complement, 0xFFFA, belongs.
    bad_lengths.bits(5, 16);
    FixedBlockWriter too_far(true);
    too_far.literal('a');
    // Length 3 at distance 3 with only one byte written so far. The codes go straight to out
    // because match would read before the start of data.
    too_far.out.code(257 - 256, 7);
    too_far.out.code(2, 5);
    too_far.end();
    Bytes truncated = long_matches().out.finish();
    // The matches take only a few bytes at the end, so half the stream breaks off among the
    // literals.
    truncated.resize(truncated.size() / 2);
    const std::vector<std::pair<Bytes, std::string>> cases = {
        {bad_type.finish(), "invalid Deflate64 data: invalid block type"},
        {bad_lengths.finish(), "invalid Deflate64 data: invalid stored block lengths"},
        {too_far.out.finish(), "invalid Deflate64 data: invalid distance too far back"},
        {truncated, "invalid Deflate64 data: unexpected end of compressed data"},
        {Bytes{}, "invalid Deflate64 data: unexpected end of compressed data"},
    };
    for (const auto& [stream, text] : cases) {
        const auto decoded = decode(stream, 64, 4096);
        ASSERT_FALSE(decoded) << text;
        EXPECT_EQ(decoded.error(), text);
    }
}

}  // namespace
