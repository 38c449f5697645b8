// twofish_test.cpp: Twofish against the designers' published vectors, the stream
// form, key padding and the fatal-error paths.
#include "base/kkprt.h"
#include "base/twofish.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Turns each pair of hex digits into one byte, so "0F1E" gives 0x0F, 0x1E. An empty string gives
// an empty vector.
std::vector<uint8_t> fromHex(const std::string &hex)
{
    std::vector<uint8_t> out;
    // The bound i + 1 keeps substr on complete pairs; an odd last digit is dropped silently.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Writes upper case without separators, because the results are compared as text with the
// upper-case strings in the tables.
std::string toHex(const uint8_t *p, size_t n)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        // The high half comes first: 0x9F becomes "9F".
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

// Global because the fatal handler is a plain function pointer and cannot carry a test object. The
// fixture empties it before each test.
std::vector<std::string> fatalMessages;
// Building a std::string from a null pointer is undefined, so a null message is stored as readable
// text. The handler returns, which lets the tests go on to check the error code of the failed
// call.
void recordFatal(const char *msg) { fatalMessages.emplace_back(msg ? msg : "(null)"); }

// Installs the recording handler before each test and removes it afterwards, so that messages seen
// in a test come from that test alone.
class TwofishEnv : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before the initialise call; clearing afterwards would wipe a message from a
        // failed self-test.
        fatalMessages.clear();
        ASSERT_EQ(Twofish_initialise(recordFatal), TWOFISH_OK);
        // the self-tests ran (first call) or had run before: either way nothing failed
        ASSERT_TRUE(fatalMessages.empty());
    }
    // A null handler brings back the module's own error output, so recordFatal is not left
    // installed between tests.
    void TearDown() override { Twofish_initialise(nullptr); }

    // Uses EXPECT because the ASSERT macros return without a value and do not compile in a
    // function with a result. A refused key therefore marks the test as failed but does not stop
    // it.
    static TwofishSchedule prepared(const std::vector<uint8_t> &key)
    {
        TwofishSchedule k;
        EXPECT_EQ(Twofish_prepare_key(key.data(), int(key.size()), &k), TWOFISH_OK);
        return k;
    }
};

// All values are hex text; the length of the key string selects the key size, 32 digits for 128
// bits up to 64 digits for 256 bits.
struct BlockCase {
    const char *name;
    const char *key, *plain, *cipher;
};

const BlockCase blockCases[] = {
    // all-zero key and plaintext of each key size
    {"zero128", "00000000000000000000000000000000", "00000000000000000000000000000000",
     "9F589F5CF6122C32B6BFEC2F2AE8C35A"},
    {"zero192", "000000000000000000000000000000000000000000000000",
     "00000000000000000000000000000000", "EFA71F788965BD4453F860178FC19101"},
    {"zero256", "0000000000000000000000000000000000000000000000000000000000000000",
     "00000000000000000000000000000000", "57FF739D4DC92C1BD7FC01700CC8216F"},
    // the known answers of the algorithm description
    {"kat192", "0123456789ABCDEFFEDCBA98765432100011223344556677",
     "00000000000000000000000000000000", "CFD1D2E5A9BE9CDF501F13B892BD2248"},
    {"kat256", "0123456789ABCDEFFEDCBA987654321000112233445566778899AABBCCDDEEFF",
     "00000000000000000000000000000000", "37527BE0052334B89F0CFCCAE87CFA20"},
    // the last step of each iterated sequence, as a single block
    {"step49of128", "BCA724A54533C6987E14AA827952F921", "6B459286F3FFD28D49F15B1581B08E42",
     "5D9D4EEFFA9151575524F115815A12E0"},
    {"step49of192", "FB66522C332FCC4C042ABE32FA9E902FDEA4F3DA75EC7A8E",
     "F0AB73301125FA21EF70BE5385FB76B6", "E75449212BEEF9F4A390BD860A640941"},
    // counting bytes as key and plaintext
    {"count128", "000102030405060708090A0B0C0D0E0F", "000102030405060708090A0B0C0D0E0F",
     "9FB63337151BE9C71306D159EA7AFAA4"},
    {"count192", "000102030405060708090A0B0C0D0E0F1011121314151617",
     "000102030405060708090A0B0C0D0E0F", "95ACCC625366547617F8BE4373D10CD7"},
    {"count256", "000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F",
     "000102030405060708090A0B0C0D0E0F", "8EF0272C42DB838BCF7B07AF0EC30F38"},
};

class TwofishBlock : public TwofishEnv, public ::testing::WithParamInterface<BlockCase> {};

// Decryption starts from the block just produced, so once the first comparison holds, the second
// shows that the published ciphertext leads back to the plaintext.
TEST_P(TwofishBlock, EncryptsAndDecryptsToPublishedValue)
{
    const BlockCase &c = GetParam();
    const TwofishSchedule k = prepared(fromHex(c.key));
    const std::vector<uint8_t> plain = fromHex(c.plain);
    uint8_t out[16], back[16];
    Twofish_encrypt(&k, plain.data(), out);
    EXPECT_EQ(toHex(out, 16), c.cipher);
    Twofish_decrypt(&k, out, back);
    EXPECT_EQ(toHex(back, 16), toHex(plain.data(), 16));
}

INSTANTIATE_TEST_SUITE_P(Vectors, TwofishBlock, ::testing::ValuesIn(blockCases),
                         [](const auto &c) { return std::string(c.param.name); });

struct SequenceCase {
    const char *name;
    int keyLen;
    const char *step1, *step49;
};

// The 128-bit and 192-bit end values also appear in the single-block table, so a failure here
// alone points to the chaining or an earlier step, not to the last encryption.
const SequenceCase sequenceCases[] = {
    {"key128", 16, "9F589F5CF6122C32B6BFEC2F2AE8C35A", "5D9D4EEFFA9151575524F115815A12E0"},
    {"key192", 24, "EFA71F788965BD4453F860178FC19101", "E75449212BEEF9F4A390BD860A640941"},
    {"key256", 32, "57FF739D4DC92C1BD7FC01700CC8216F", "37FE26FF1CF66175F5DDF4C33B97A205"},
};

class TwofishSequence : public TwofishEnv, public ::testing::WithParamInterface<SequenceCase> {};

// Each step's key is the previous plaintext followed by the front of the previous
// key; each step's plaintext is the previous ciphertext.
TEST_P(TwofishSequence, FortyNineStepsReachPublishedValue)
{
    const SequenceCase &c = GetParam();
    // The key buffer has the full 32 bytes for every key size; shorter sizes read only its front,
    // while the update below always fills both halves.
    uint8_t key[32] = {}, plain[16] = {}, cipher[16] = {};
    for (int step = 1; step <= 49; ++step) {
        TwofishSchedule k;
        ASSERT_EQ(Twofish_prepare_key(key, c.keyLen, &k), TWOFISH_OK);
        Twofish_encrypt(&k, plain, cipher);
        uint8_t back[16];
        Twofish_decrypt(&k, cipher, back);
        // Stops at the first bad step, since every later step is built from this one's values.
        ASSERT_EQ(std::memcmp(back, plain, 16), 0) << "step " << step;
        if (step == 1) {
            EXPECT_EQ(toHex(cipher, 16), c.step1);
        }
        // The order matters: the old front half moves back before the plaintext replaces it, and
        // the plaintext is used before the ciphertext overwrites it. With 24-byte keys, the last 8
        // bytes of the key in use come from the front of the previous key.
        std::memmove(key + 16, key, 16);
        std::memcpy(key, plain, 16);
        std::memcpy(plain, cipher, 16);
    }
    // The update changes only key and plain, so cipher still holds the result of the last step.
    EXPECT_EQ(toHex(cipher, 16), c.step49);
}

INSTANTIATE_TEST_SUITE_P(Vectors, TwofishSequence, ::testing::ValuesIn(sequenceCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(TwofishEnv, ShortKeyExpandsLikeZeroPaddedKey)
{
    std::vector<uint8_t> key13 = fromHex("A1B2C3D4E5F60718293A4B5C6D");
    std::vector<uint8_t> key16 = key13;
    key16.resize(16, 0);
    const TwofishSchedule a = prepared(key13), b = prepared(key16);
    // Compares the whole structure byte by byte, so a difference in any part of the schedule fails
    // the test, not only one that reaches a ciphertext.
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    // and a key one byte longer than 16 is a 192-bit key, not a 128-bit one
    std::vector<uint8_t> key17 = key16;
    // The added byte is zero, so the two keys differ in length only and a different schedule can
    // come only from the larger key size.
    key17.push_back(0);
    const TwofishSchedule c = prepared(key17);
    EXPECT_NE(std::memcmp(&a, &c, sizeof a), 0);
}

TEST_F(TwofishEnv, EmptyKeyIsTheZeroKey)
{
    TwofishSchedule k;
    // Length 0 makes a null pointer acceptable: there are no key bytes to read.
    ASSERT_EQ(Twofish_prepare_key(nullptr, 0, &k), TWOFISH_OK);
    uint8_t block[16] = {};
    // Input and output are the same buffer, so the cipher has to read the whole block before it
    // writes its result.
    Twofish_encrypt(&k, block, block);   // in place
    EXPECT_EQ(toHex(block, 16), "9F589F5CF6122C32B6BFEC2F2AE8C35A");
    Twofish_decrypt(&k, block, block);
    EXPECT_EQ(toHex(block, 16), std::string(32, '0'));
}

TEST_F(TwofishEnv, IllegalKeyLengthLeavesScheduleAlone)
{
    uint8_t key[40] = {};
    TwofishSchedule k;
    // A known pattern in every byte makes even a partial write by a refused call visible.
    std::memset(&k, 0x5A, sizeof k);
    // 33 is one more than the longest key of 32 bytes. The -1 below checks the lower end, where a
    // test for the upper limit alone would let the length through.
    EXPECT_EQ(Twofish_prepare_key(key, 33, &k), TWOFISH_ERR_KEY_LENGTH);
    EXPECT_EQ(Twofish_prepare_key(key, -1, &k), TWOFISH_ERR_KEY_LENGTH);
    // Each refusal reports exactly once. This is an ASSERT because the next check reads element 0.
    ASSERT_EQ(fatalMessages.size(), 2u);
    EXPECT_EQ(fatalMessages[0], "Twofish_prepare_key: illegal key length");
    const uint8_t *raw = reinterpret_cast<const uint8_t *>(&k);
    for (size_t i = 0; i < sizeof k; ++i)
        ASSERT_EQ(raw[i], 0x5A) << "byte " << i;
}

// Kept apart from fatalMessages, so the test can tell the output of the built-in handler from a
// call to the recording one.
std::vector<std::string> sinkLines;
void recordSink(const char *msg) { sinkLines.emplace_back(msg); }

TEST_F(TwofishEnv, OwnHandlerWritesErrorLineThroughKkprt)
{
    sinkLines.clear();
    kkprtSetSink(recordSink);
    // Replaces the recording handler from SetUp; from here on a fatal error goes through the
    // module's own handler to the kkprt sink.
    Twofish_initialise(nullptr);
    uint8_t key[33] = {};
    TwofishSchedule k;
    EXPECT_NE(Twofish_prepare_key(key, 33, &k), TWOFISH_OK);
    // The sink is removed before the checks, because a failing ASSERT leaves the function at once
    // and would keep it installed for later tests.
    kkprtSetSink(nullptr);
    ASSERT_EQ(sinkLines.size(), 1u);
    // The built-in handler puts "Twofish:" in front of the same message that a custom handler
    // receives, and the sink gets it without a line end.
    EXPECT_EQ(sinkLines[0], "Twofish:Twofish_prepare_key: illegal key length");
}

TEST_F(TwofishEnv, StreamOfTwentyBytesRoundTrips)
{
    const TwofishSchedule k = prepared(fromHex("00112233445566778899AABBCCDDEEFF"));
    uint8_t buf[64];
    // 7 is odd, so all 64 bytes differ and a shifted or swapped block cannot pass for the right
    // one.
    for (int i = 0; i < 64; ++i)
        buf[i] = uint8_t(i * 7 + 1);
    uint8_t original[64];
    std::memcpy(original, buf, sizeof buf);

    // 20 bytes round up to two blocks of 16, and a 4-byte trailer follows: 32 + 4 = 36. The buffer
    // must have room for this growth, up to 19 bytes more than the data.
    ASSERT_EQ(Twofish_encrypt_stream(buf, 20, &k), 36);
    // The trailer holds the true length, low byte first, which is how decryption later knows to
    // return 20 and not 32.
    EXPECT_EQ(buf[32], 20);
    EXPECT_EQ(buf[33] | buf[34] | buf[35], 0);
    EXPECT_NE(std::memcmp(buf, original, 20), 0);
    EXPECT_EQ(std::memcmp(buf + 36, original + 36, 28), 0);   // nothing beyond the trailer

    // the first block is plain CBC with a zero initial value: a single block cipher call
    uint8_t first[16];
    Twofish_encrypt(&k, original, first);
    EXPECT_EQ(std::memcmp(buf, first, 16), 0);

    ASSERT_EQ(Twofish_decrypt_stream(buf, 36, &k), 20);
    // Compares 32 bytes although the stream has 20: the 12 bytes that filled up the second block
    // came from the buffer itself and are restored with it.
    EXPECT_EQ(std::memcmp(buf, original, 32), 0);
}

// With no data there is no block to encipher, and the trailer holds length 0. The four bytes
// behind it must keep their pattern.
TEST_F(TwofishEnv, StreamOfNothingWritesOnlyTrailer)
{
    const TwofishSchedule k = prepared({});
    uint8_t buf[8];
    std::memset(buf, 0xEE, sizeof buf);
    EXPECT_EQ(Twofish_encrypt_stream(buf, 0, &k), 4);
    EXPECT_EQ(toHex(buf, 8), "00000000EEEEEEEE");
    EXPECT_EQ(Twofish_decrypt_stream(buf, 4, &k), 0);
}

TEST_F(TwofishEnv, StreamCountTooLargeIsRefusedUnwritten)
{
    const TwofishSchedule k = prepared({});
    uint8_t buf[8];
    std::memset(buf, 0xEE, sizeof buf);
    // rounding up and adding the trailer would overflow: nothing may be written
    EXPECT_EQ(Twofish_encrypt_stream(buf, INT_MAX, &k), -1);
    // The smallest count whose rounding alone overflows: it goes up to 0x80000000, while
    // 0x7FFFFFF0 is already a multiple of 16 and leaves room for the trailer. The 8-byte buffer is
    // enough only because the refusal comes before any access to the data.
    EXPECT_EQ(Twofish_encrypt_stream(buf, 0x7FFFFFF1, &k), -1);
    EXPECT_EQ(toHex(buf, 8), "EEEEEEEEEEEEEEEE");
}

struct BadStreamCase {
    const char *name;
    int length;
    // Unsigned so that 0xFFFFFFFF can be given directly; read as a signed 32-bit length it is -1.
    uint32_t trailer;   // placed at length - 4
};

// Streams whose length or trailer cannot be right: nothing may be deciphered or read past.
const BadStreamCase badStreamCases[] = {
    {"noTrailer", 3, 0},
    {"partBlock", 21, 17},          // 17 data bytes: not whole blocks
    {"oneByteStream", 5, 1},
    {"trailerBeyondData", 36, 33},
    {"trailerBeforeLastBlock", 36, 16},
    {"negativeTrailerWithData", 20, 0xFFFFFFFFu},
    {"trailerOnlyButPositive", 4, 5},
};

class TwofishBadStream : public TwofishEnv, public ::testing::WithParamInterface<BadStreamCase> {};

// For whole-block data the trailer must point into the last block. With length 36 there are 32
// data bytes, so 17 to 32 are possible: 33 lies beyond the data, and 16 would have needed only one
// block.
TEST_P(TwofishBadStream, IsRefusedUntouched)
{
    const BadStreamCase &c = GetParam();
    const TwofishSchedule k = prepared(fromHex("0F0E0D0C0B0A09080706050403020100"));
    // The vector has exactly the stated length, so a read past the stream would also leave the
    // buffer.
    std::vector<uint8_t> buf(size_t(c.length), 0x42);
    // The 3-byte case has no room for a trailer and keeps only the fill bytes.
    if (c.length >= 4) {
        for (int i = 0; i < 4; ++i)
            buf[size_t(c.length - 4 + i)] = uint8_t(c.trailer >> (8 * i));
    }
    const std::vector<uint8_t> before = buf;
    EXPECT_EQ(Twofish_decrypt_stream(buf.data(), c.length, &k), -1);
    EXPECT_EQ(buf, before);
}

INSTANTIATE_TEST_SUITE_P(Streams, TwofishBadStream, ::testing::ValuesIn(badStreamCases),
                         [](const auto &c) { return std::string(c.param.name); });

// Encryption and decryption take the schedule as read-only, so threads may share one without a
// lock as long as each works on its own data.
TEST_F(TwofishEnv, ThreadsShareOneSchedule)
{
    const TwofishSchedule k = prepared(fromHex("0123456789ABCDEFFEDCBA9876543210"));
    std::vector<uint8_t> data(16 * 512);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 13);
    // The reference result is computed on one thread before the others start; each block is
    // enciphered on its own, without chaining.
    std::vector<uint8_t> expect = data;
    for (size_t off = 0; off < expect.size(); off += 16)
        Twofish_encrypt(&k, expect.data() + off, expect.data() + off);

    // All four buffers exist before the first thread starts and the vector is not resized later,
    // so the references held by the threads stay valid.
    std::vector<std::vector<uint8_t>> results(4, data);
    std::vector<std::thread> threads;
    for (auto &r : results)
        threads.emplace_back([&k, &r] {
            for (int rep = 0; rep < 20; ++rep) {
                for (size_t off = 0; off < r.size(); off += 16)
                    Twofish_encrypt(&k, r.data() + off, r.data() + off);
                // The last round skips decryption: 20 encryptions against 19 decryptions leave the
                // data enciphered once, as in expect. An error in any round carries through to the
                // final comparison.
                if (rep < 19)
                    for (size_t off = 0; off < r.size(); off += 16)
                        Twofish_decrypt(&k, r.data() + off, r.data() + off);
            }
        });
    // Joining comes before the comparison, so no buffer is read while a thread still writes it;
    // destroying a thread that is still joinable would end the program.
    for (auto &t : threads)
        t.join();
    for (const auto &r : results)
        EXPECT_EQ(r, expect);
}

} // namespace
