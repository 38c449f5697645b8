// twofish.cpp: Twofish tables, key schedule, block and stream ciphering, and the
// self-tests that run once before the first key is prepared.
#include "base/twofish.h"

#include "base/kkprt.h"

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

// ---- word and byte operations -------------------------------------------------

inline uint32_t rol32(uint32_t x, unsigned n) { return (x << n) | (x >> (32 - n)); }
// For both rotations n must lie in 1..31: with 0 the opposite shift would be by 32, which is
// undefined for a 32-bit value.
inline uint32_t ror32(uint32_t x, unsigned n) { return (x >> n) | (x << (32 - n)); }

inline uint32_t get32(const uint8_t *p)
{
    // Built byte by byte, so p needs no alignment and the result does not depend on the host's
    // byte order: 01 23 45 67 gives 0x67452301.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

inline void put32(uint32_t v, uint8_t *p)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

inline uint32_t bswap32(uint32_t x)
{
    return (x >> 24) | ((x >> 8) & 0xFF00u) | ((x << 8) & 0xFF0000u) | (x << 24);
}

inline unsigned selectByte(uint32_t x, unsigned b) { return (x >> (8 * b)) & 0xFFu; }

// ---- fixed tables -------------------------------------------------------------

// The 4-bit permutations t0..t3 from which q0 and q1 are built.
const uint8_t qNibble[2][4][16] = {
    {{0x8, 0x1, 0x7, 0xD, 0x6, 0xF, 0x3, 0x2, 0x0, 0xB, 0x5, 0x9, 0xE, 0xC, 0xA, 0x4},
     {0xE, 0xC, 0xB, 0x8, 0x1, 0x2, 0x3, 0x5, 0xF, 0x4, 0xA, 0x6, 0x7, 0x0, 0x9, 0xD},
     {0xB, 0xA, 0x5, 0xE, 0x6, 0xD, 0x9, 0x0, 0xC, 0x8, 0xF, 0x3, 0x2, 0x4, 0x7, 0x1},
     {0xD, 0x7, 0xF, 0x4, 0x1, 0x2, 0x6, 0xE, 0x9, 0xB, 0x3, 0x0, 0x8, 0x5, 0xC, 0xA}},
    {{0x2, 0x8, 0xB, 0xD, 0xF, 0x7, 0x6, 0xE, 0x3, 0x1, 0x9, 0x4, 0x0, 0xA, 0xC, 0x5},
     {0x1, 0xE, 0x2, 0xB, 0x4, 0xC, 0x3, 0x7, 0x6, 0xD, 0xA, 0x5, 0xF, 0x9, 0x0, 0x8},
     {0x4, 0xC, 0x7, 0x5, 0x1, 0x6, 0x9, 0xA, 0x0, 0xE, 0xD, 0x8, 0x2, 0xB, 0x3, 0xF},
     {0xB, 0x9, 0x5, 0x1, 0xC, 0x3, 0xD, 0xE, 0x6, 0x4, 0x7, 0xF, 0x2, 0x0, 0x8, 0xA}}};

const uint8_t mdsMatrix[4][4] = {
    {0x01, 0xEF, 0x5B, 0x5B},
    {0x5B, 0xEF, 0xEF, 0x01},
    {0xEF, 0x5B, 0x01, 0xEF},
    {0xEF, 0x01, 0xEF, 0x5B}};

// Each row gives one byte of a word from eight key bytes; prepareKey does the product with rsPoly
// as the modulus, not with mdsPoly.
const uint8_t rsMatrix[4][8] = {
    {0x01, 0xA4, 0x55, 0x87, 0x5A, 0x58, 0xDB, 0x9E},
    {0xA4, 0x56, 0x82, 0xF3, 0x1E, 0xC6, 0x68, 0xE5},
    {0x02, 0xA1, 0xFC, 0xC1, 0x47, 0xAE, 0x3D, 0x19},
    {0xA4, 0x55, 0x87, 0x5A, 0x58, 0xDB, 0x9E, 0x03}};

constexpr unsigned mdsPoly = 0x169;   // x^8 + x^6 + x^5 + x^3 + 1
constexpr unsigned rsPoly = 0x14D;    // x^8 + x^6 + x^3 + x^2 + 1

// Both tables hold zeros until buildTables has run, and nothing writes them afterwards. Only the
// key schedule reads them; the block functions need the finished TwofishSchedule alone.
uint8_t qTab[2][256];        // q0, q1
uint32_t mdsTab[4][256];     // MDS column i times byte x, as a little-endian word

// Which q each byte position passes through, from the outermost key word inwards:
// qOrder[pos][0] is applied first for 256-bit keys, [4] last (before the MDS).
const int qOrder[4][5] = {
    {1, 1, 0, 0, 1},
    {0, 1, 1, 0, 0},
    {0, 0, 0, 1, 1},
    {1, 0, 1, 1, 0}};

// Leaves Uninitialised once, at the very end of the self-tests, and then stays. A thread that
// prepares a key while another is still testing therefore gets TWOFISH_ERR_NOT_INIT.
enum class ModuleState { Uninitialised, Ready, Failed };
std::atomic<ModuleState> moduleState{ModuleState::Uninitialised};
std::atomic<TwofishFatalHandler> fatalHandler{nullptr};
std::once_flag initOnce;
// Written inside the call_once and read after it, which is what orders the two between threads; it
// needs no atomic.
int initResult = TWOFISH_OK;

void ownFatal(const char *message)
{
    char buf[512];
    // A message too long for buf is cut, not overrun, and a null message logs the prefix alone.
    std::snprintf(buf, sizeof buf, "Twofish:%s", message ? message : "");
    kkprt('F', 0, 0, buf);
}

void fatal(const char *message)
{
    // Loaded once, so the pointer tested is the pointer called even if another thread changes the
    // handler in between.
    TwofishFatalHandler h = fatalHandler.load();
    (h ? h : ownFatal)(message);
}

// Multiplies in GF(2^8) by shift and XOR. a must be below 256, so that one reduction after each
// doubling brings it back into a byte. Example: 0xEF times 2 with mdsPoly doubles to 0x1DE, and
// XOR with 0x169 leaves 0xB7.
unsigned gfMul(unsigned a, unsigned b, unsigned poly)
{
    unsigned r = 0;
    while (b) {
        if (b & 1)
            r ^= a;
        a <<= 1;
        // poly includes its x^8 bit, so the XOR also clears the bit that has just overflowed.
        if (a & 0x100)
            a ^= poly;
        b >>= 1;
    }
    return r & 0xFF;
}

// Splits x into two nibbles and sends them through two rounds of mixing and table lookup. For q0
// and x = 0, round one gives a = 8, b = 0xE; round two looks up indexes 6 and 15 and gives a = 9,
// b = 0xA, so the result is 0xA9.
uint8_t qCompute(int which, unsigned x)
{
    const uint8_t (*t)[16] = qNibble[which];
    unsigned a = x >> 4, b = x & 15;
    for (int round = 0; round < 2; ++round) {
        const unsigned a1 = a ^ b;
        // The middle term is b rotated right by one within four bits. Of 8 * a the mask keeps just
        // a's lowest bit, moved to bit 3; without the mask the index would leave the 16-entry row.
        const unsigned b1 = (a ^ (((b >> 1) | (b << 3)) & 15) ^ (8 * a)) & 15;
        a = t[2 * round][a1];
        b = t[2 * round + 1][b1];
    }
    return uint8_t(16 * b + a);
}

void buildTables()
{
    for (unsigned x = 0; x < 256; ++x) {
        qTab[0][x] = qCompute(0, x);
        qTab[1][x] = qCompute(1, x);
    }
    for (int col = 0; col < 4; ++col)
        for (unsigned x = 0; x < 256; ++x) {
            uint32_t w = 0;
            // Row 0 goes to the lowest byte, so mdsTab[0][1] is column 0 read upwards: 0xEFEF5B01.
            // A whole matrix product then takes four lookups joined by XOR.
            for (int row = 0; row < 4; ++row)
                w |= uint32_t(gfMul(mdsMatrix[row][col], x, mdsPoly)) << (8 * row);
            mdsTab[col][x] = w;
        }
}

// ---- key schedule -------------------------------------------------------------

// The function h of the key schedule: X through the q chains keyed by L[0..k-1], then MDS.
int hFunction(uint32_t x, const uint32_t *L, int k, uint32_t *out)
{
    // k counts the key's 64-bit parts. qOrder has four keyed steps, so a k above 4 would index
    // before its start.
    if (k < 2 || k > 4) {
        fatal("Twofish h(): Illegal argument");
        return TWOFISH_ERR_ARGUMENT;
    }
    uint32_t r = 0;
    for (unsigned pos = 0; pos < 4; ++pos) {
        unsigned y = selectByte(x, pos);
        for (int level = k - 1; level >= 0; --level) {
            // Shorter keys enter the chain later: k = 4 starts at step 0, k = 2 at step 2. Level 0
            // is always step 3, and step 4 follows without a key byte.
            const int q = qOrder[pos][4 - 1 - level];
            y = qTab[q][y] ^ selectByte(L[level], pos);
        }
        r ^= mdsTab[pos][qTab[qOrder[pos][4]][y]];
    }
    *out = r;
    return TWOFISH_OK;
}

// Expands the key-dependent S-boxes in full: s[pos][x] is the MDS column of byte
// position pos applied to x after its keyed q chain.
int fillKeyedSboxes(const uint32_t *S, int k, TwofishSchedule *xkey)
{
    if (k < 2 || k > 4) {
        fatal("Twofish fill_keyed_sboxes(): Illegal argument");
        return TWOFISH_ERR_ARGUMENT;
    }
    // The same chain as in hFunction, worked out for all 256 values of each byte position. This
    // makes preparing a key the slow part, while g0 and g1 need just four lookups per word.
    for (unsigned pos = 0; pos < 4; ++pos) {
        uint8_t kb[4];
        for (int level = 0; level < k; ++level)
            kb[level] = uint8_t(selectByte(S[level], pos));
        const int *qo = qOrder[pos];
        const int first = 4 - k;
        for (unsigned x = 0; x < 256; ++x) {
            unsigned y = x;
            for (int level = k - 1, step = first; level >= 0; --level, ++step)
                y = qTab[qo[step]][y] ^ kb[level];
            xkey->s[pos][x] = mdsTab[pos][qTab[qo[4]][y]];
        }
    }
    return TWOFISH_OK;
}

// The key schedule proper; the module state is the caller's concern.
int prepareKey(const uint8_t *key, int length, TwofishSchedule *xkey)
{
    // Starting from zeros does the padding: a 5-byte key expands like the 16-byte key with eleven
    // zero bytes behind it. The caller must have limited length to 32, the size of this buffer.
    uint8_t k32[32] = {};
    // With length 0 the key may be null, and memcpy must not get a null pointer even for no bytes.
    if (length > 0)
        std::memcpy(k32, key, size_t(length));
    const int k = length <= 16 ? 2 : (length <= 24 ? 3 : 4);

    uint32_t me[4], mo[4], sKey[4];
    for (int i = 0; i < k; ++i) {
        // Each 8-byte part gives its first word to me and its second to mo; these key the even and
        // the odd calls of hFunction below.
        me[i] = get32(k32 + 8 * i);
        mo[i] = get32(k32 + 8 * i + 4);
        // S_i = RS times bytes 8i..8i+7; g uses them in reverse order
        uint32_t s = 0;
        for (int row = 0; row < 4; ++row) {
            unsigned b = 0;
            for (int c = 0; c < 8; ++c)
                b ^= gfMul(rsMatrix[row][c], k32[8 * i + c], rsPoly);
            s |= uint32_t(b) << (8 * row);
        }
        // With k = 2, key bytes 0..7 land in sKey[1], which fillKeyedSboxes applies first because
        // its levels count down.
        sKey[k - 1 - i] = s;
    }

    // Built aside and copied at the end, so an error return leaves the caller's schedule as it
    // was.
    TwofishSchedule tmp;
    for (int i = 0; i < 20; ++i) {
        uint32_t a, b;
        // The multiplication repeats a small number in all four bytes: i = 3 gives 0x06060606 here
        // and 0x07070707 for b. The largest is 39, so no byte carries into the next.
        int rc = hFunction(uint32_t(2 * i) * 0x01010101u, me, k, &a);
        if (rc == TWOFISH_OK)
            rc = hFunction(uint32_t(2 * i + 1) * 0x01010101u, mo, k, &b);
        if (rc != TWOFISH_OK)
            return rc;
        b = rol32(b, 8);
        // The sums wrap modulo 2^32 on purpose. encryptBlock and decryptBlock combine t0 and t1 in
        // the same pattern, t0 + t1 and t0 + 2 * t1.
        tmp.K[2 * i] = a + b;
        tmp.K[2 * i + 1] = rol32(a + 2 * b, 9);
    }
    const int rc = fillKeyedSboxes(sKey, k, &tmp);
    if (rc != TWOFISH_OK)
        return rc;
    std::memcpy(xkey, &tmp, sizeof tmp);
    std::memset(k32, 0, sizeof k32);
    return TWOFISH_OK;
}

// ---- block cipher -------------------------------------------------------------

inline uint32_t g0(const TwofishSchedule *k, uint32_t x)
{
    return k->s[0][x & 0xFF] ^ k->s[1][(x >> 8) & 0xFF] ^ k->s[2][(x >> 16) & 0xFF]
           ^ k->s[3][x >> 24];
}

// g of the word rotated left by 8, without rotating
inline uint32_t g1(const TwofishSchedule *k, uint32_t x)
{
    return k->s[0][x >> 24] ^ k->s[1][x & 0xFF] ^ k->s[2][(x >> 8) & 0xFF]
           ^ k->s[3][(x >> 16) & 0xFF];
}

// All of in is loaded into the four words before out is written, which is why both may be the same
// buffer.
void encryptBlock(const TwofishSchedule *k, const uint8_t *in, uint8_t *out)
{
    uint32_t a = get32(in) ^ k->K[0];
    uint32_t b = get32(in + 4) ^ k->K[1];
    uint32_t c = get32(in + 8) ^ k->K[2];
    uint32_t d = get32(in + 12) ^ k->K[3];
    // K[0..3] whiten the input and K[4..7] the output; the rounds use K[8..39], four per pass. A
    // pass does two rounds with the halves in exchanged roles, so no words need swapping.
    const uint32_t *sk = k->K + 8;
    for (int r = 0; r < 8; ++r, sk += 4) {
        uint32_t t0 = g0(k, a), t1 = g1(k, b);
        c = ror32(c ^ (t0 + t1 + sk[0]), 1);
        d = rol32(d, 1) ^ (t0 + 2 * t1 + sk[1]);
        // The second round must use the c and d just computed, so these lines cannot move above
        // the first round.
        t0 = g0(k, c);
        t1 = g1(k, d);
        a = ror32(a ^ (t0 + t1 + sk[2]), 1);
        b = rol32(b, 1) ^ (t0 + 2 * t1 + sk[3]);
    }
    // The halves go out exchanged, c and d first; decryptBlock loads them in this same order.
    put32(c ^ k->K[4], out);
    put32(d ^ k->K[5], out + 4);
    put32(a ^ k->K[6], out + 8);
    put32(b ^ k->K[7], out + 12);
}

void decryptBlock(const TwofishSchedule *k, const uint8_t *in, uint8_t *out)
{
    uint32_t c = get32(in) ^ k->K[4];
    uint32_t d = get32(in + 4) ^ k->K[5];
    uint32_t a = get32(in + 8) ^ k->K[6];
    uint32_t b = get32(in + 12) ^ k->K[7];
    // Starts at the last four subkeys, K[36..39], and steps back to K[8..11], the reverse of
    // encryption.
    const uint32_t *sk = k->K + 36;
    for (int r = 0; r < 8; ++r, sk -= 4) {
        uint32_t t0 = g0(k, c), t1 = g1(k, d);
        // a and b are restored first, as encryption changed them last, and c and d still hold the
        // values their round was computed from. Encryption XORed and then rotated right, so here
        // the left rotation comes before the XOR; for b and d the directions are reversed.
        a = rol32(a, 1) ^ (t0 + t1 + sk[2]);
        b = ror32(b ^ (t0 + 2 * t1 + sk[3]), 1);
        t0 = g0(k, a);
        t1 = g1(k, b);
        c = rol32(c, 1) ^ (t0 + t1 + sk[0]);
        d = ror32(d ^ (t0 + 2 * t1 + sk[1]), 1);
    }
    put32(a ^ k->K[0], out);
    put32(b ^ k->K[1], out + 4);
    put32(c ^ k->K[2], out + 8);
    put32(d ^ k->K[3], out + 12);
}

// ---- self-tests ---------------------------------------------------------------

bool testPrimitives()
{
    // Runs before the tables exist, so it may use nothing but the word helpers. It goes on after a
    // failure so that each broken helper is reported.
    bool ok = true;
    const uint8_t bytes[4] = {0x01, 0x23, 0x45, 0x67};
    if (get32(bytes) != 0x67452301u) {
        fatal("Twofish code: GET32 not implemented properly");
        ok = false;
    }
    if (rol32(0x80000001u, 1) != 0x00000003u || ror32(0x00000003u, 1) != 0x80000001u
        || rol32(0x12345678u, 8) != 0x34567812u || ror32(0x12345678u, 8) != 0x78123456u) {
        fatal("Twofish ROL or ROR not properly defined.");
        ok = false;
    }
    if (bswap32(0x12345678u) != 0x78563412u) {
        fatal("BSWAP not properly defined.");
        ok = false;
    }
    if (selectByte(0x12345678u, 0) != 0x78 || selectByte(0x12345678u, 1) != 0x56
        || selectByte(0x12345678u, 2) != 0x34 || selectByte(0x12345678u, 3) != 0x12) {
        fatal("Twofish code: SELECT_BYTE not implemented properly");
        ok = false;
    }
    return ok;
}

// Reads 2 * n upper-case hex digits. Any other character, the terminating zero included, ends it
// with false, with the bytes before it already written.
bool hexToBytes(const char *hex, uint8_t *out, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        unsigned v = 0;
        for (int j = 0; j < 2; ++j) {
            const char c = hex[2 * i + j];
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= unsigned(c - '0');
            else if (c >= 'A' && c <= 'F')
                v |= unsigned(c - 'A' + 10);
            else
                return false;
        }
        out[i] = uint8_t(v);
    }
    return true;
}

// keyLen is in bytes and the texts are hex. The sequence entries leave key and plain null, since
// testSequences starts from zeros.
struct KnownAnswer {
    int keyLen;
    const char *key, *plain, *cipher;
};

// The designers' published known answers, one per key size.
const KnownAnswer knownAnswers[] = {
    {16, "00000000000000000000000000000000", "00000000000000000000000000000000",
     "9F589F5CF6122C32B6BFEC2F2AE8C35A"},
    {24, "0123456789ABCDEFFEDCBA98765432100011223344556677",
     "00000000000000000000000000000000", "CFD1D2E5A9BE9CDF501F13B892BD2248"},
    {32, "0123456789ABCDEFFEDCBA987654321000112233445566778899AABBCCDDEEFF",
     "00000000000000000000000000000000", "37527BE0052334B89F0CFCCAE87CFA20"}};

// Final ciphertexts of the iterated tests (49 steps from zero key and plaintext).
const KnownAnswer sequenceAnswers[] = {
    {16, nullptr, nullptr, "5D9D4EEFFA9151575524F115815A12E0"},
    {24, nullptr, nullptr, "E75449212BEEF9F4A390BD860A640941"},
    {32, nullptr, nullptr, "37FE26FF1CF66175F5DDF4C33B97A205"}};

bool testKnownAnswers()
{
    for (const KnownAnswer &t : knownAnswers) {
        uint8_t key[32], plain[16], expect[16], tmp[16];
        hexToBytes(t.key, key, size_t(t.keyLen));
        hexToBytes(t.plain, plain, 16);
        hexToBytes(t.cipher, expect, 16);
        TwofishSchedule xkey;
        // Calls prepareKey directly, because Twofish_prepare_key refuses until the state is Ready,
        // which depends on this test.
        if (prepareKey(key, t.keyLen, &xkey) != TWOFISH_OK)
            return false;
        for (int twice = 0; twice < 2; ++twice) {
            encryptBlock(&xkey, plain, tmp);
            if (std::memcmp(tmp, expect, 16) != 0) {
                fatal("Twofish encryption failure");
                return false;
            }
            // Deciphers the published ciphertext, not the one just made, so decryption is checked
            // on its own. The second pass would show a schedule that changed through use.
            decryptBlock(&xkey, expect, tmp);
            if (std::memcmp(tmp, plain, 16) != 0) {
                fatal("Twofish decryption failure");
                return false;
            }
        }
    }
    return true;
}

bool testSequences()
{
    for (const KnownAnswer &t : sequenceAnswers) {
        // buf holds the newest value first: plaintext, then the key material behind it
        uint8_t buf[48] = {};
        uint8_t key[32] = {};
        // Each step depends on the results before it, so an error anywhere carries through to the
        // final comparison, over 49 different inputs.
        for (int step = 0; step < 49; ++step) {
            TwofishSchedule xkey;
            if (prepareKey(key, t.keyLen, &xkey) != TWOFISH_OK)
                return false;
            uint8_t cipher[16], back[16];
            encryptBlock(&xkey, buf, cipher);
            decryptBlock(&xkey, cipher, back);
            if (std::memcmp(back, buf, 16) != 0) {
                fatal("Twofish decryption failure in sequence");
                return false;
            }
            // next key: this plaintext followed by the front of this key
            std::memmove(key + 16, key, 16);
            // The plaintext must move into the key before the ciphertext replaces it in buf.
            // prepareKey reads keyLen bytes: with 16 the next key is this plaintext alone, with 24
            // the first 8 bytes of the former key follow it.
            std::memcpy(key, buf, 16);
            std::memcpy(buf, cipher, 16);
        }
        uint8_t expect[16];
        hexToBytes(t.cipher, expect, 16);
        if (std::memcmp(buf, expect, 16) != 0) {
            fatal("Twofish encryption failure in sequence");
            return false;
        }
    }
    return true;
}

bool testOddKeys()
{
    uint8_t key[32];
    for (int i = 0; i < 32; ++i)
        key[i] = uint8_t(0x3D * i + 0x11);
    // Counts down so that the zeros pile up from the end. At len = 20, bytes 20..31 are already
    // zero: one call pads 20 bytes to 24 itself, the other is given all 24, and the schedules must
    // match.
    for (int len = 31; len >= 0; --len) {
        key[len] = 0;   // bytes beyond len are zero from here on
        const int full = len <= 16 ? 16 : (len <= 24 ? 24 : 32);
        TwofishSchedule odd, padded;
        if (prepareKey(key, len, &odd) != TWOFISH_OK || prepareKey(key, full, &padded) != TWOFISH_OK)
            return false;
        if (std::memcmp(&odd, &padded, sizeof odd) != 0) {
            fatal("Odd sized keys do not expand properly");
            return false;
        }
    }
    return true;
}

void initialiseOnce()
{
    const bool primitivesOk = testPrimitives();
    buildTables();   // built even when a primitive failed, as the tests below need them
    // Stops at the first group that fails, so later groups report nothing then.
    const bool ok = primitivesOk && testKnownAnswers() && testSequences() && testOddKeys();
    initResult = ok ? TWOFISH_OK : TWOFISH_ERR_SELF_TEST;
    // Stored last: a thread that reads Ready here is sure to see the finished tables.
    moduleState.store(ok ? ModuleState::Ready : ModuleState::Failed);
}

} // namespace

int Twofish_initialise(TwofishFatalHandler fatalFn)
{
    // Set before the tests, so their failures reach this handler. The handler must not call
    // Twofish_initialise itself, as during the first call that would wait on the same once_flag.
    fatalHandler.store(fatalFn);
    std::call_once(initOnce, initialiseOnce);
    return initResult;
}

int Twofish_prepare_key(const uint8_t *key, int length, TwofishSchedule *xkey)
{
    // The state is checked before the arguments, so a bad length before initialisation reports
    // TWOFISH_ERR_NOT_INIT.
    switch (moduleState.load()) {
    case ModuleState::Uninitialised:
        fatal("Twofish implementation was not initialised.");
        return TWOFISH_ERR_NOT_INIT;
    case ModuleState::Failed:
        fatal("Twofish self-test failed, no key prepared.");
        return TWOFISH_ERR_SELF_TEST;
    case ModuleState::Ready:
        break;
    }
    if (length < 0 || length > 32) {
        fatal("Twofish_prepare_key: illegal key length");
        return TWOFISH_ERR_KEY_LENGTH;
    }
    // A null key with length 0 is accepted and expands like sixteen zero bytes.
    if (!xkey || (!key && length > 0)) {
        fatal("Twofish_prepare_key: Illegal argument");
        return TWOFISH_ERR_ARGUMENT;
    }
    return prepareKey(key, length, xkey);
}

void Twofish_encrypt(const TwofishSchedule *xkey, const uint8_t plain[16], uint8_t cipher[16])
{
    // Neither pointers nor module state are checked here; xkey must come from a
    // Twofish_prepare_key that returned TWOFISH_OK.
    encryptBlock(xkey, plain, cipher);
}

void Twofish_decrypt(const TwofishSchedule *xkey, const uint8_t cipher[16], uint8_t plain[16])
{
    decryptBlock(xkey, cipher, plain);
}

int Twofish_encrypt_stream(uint8_t *buf, int count, const TwofishSchedule *xkey)
{
    // the blocks plus the trailer must still be counted in an int
    if (!buf || !xkey || count > ((INT_MAX - 4) & ~15))
        return -1;
    if (count <= 0) {
        // A negative count is stored as it is, and Twofish_decrypt_stream returns it again.
        put32(uint32_t(count), buf);
        return 4;
    }
    // Rounds up to whole blocks: 16 stays 16, and 20 becomes 32, for a result of 36 with the
    // trailer.
    const int n = int((unsigned(count) + 15u) & ~15u);
    uint8_t chain[16] = {};
    for (int off = 0; off < n; off += 16) {
        // Mixing in the previous ciphertext block makes equal plaintext blocks come out different;
        // the first block meets zeros.
        for (int i = 0; i < 16; ++i)
            buf[off + i] ^= chain[i];
        encryptBlock(xkey, buf + off, buf + off);
        std::memcpy(chain, buf + off, 16);
    }
    put32(uint32_t(count), buf + n);
    return n + 4;
}

int Twofish_decrypt_stream(uint8_t *buf, int length, const TwofishSchedule *xkey)
{
    if (!buf || !xkey || length < 4)
        return -1;
    const int data = length - 4;
    const int plainLen = int(get32(buf + data));
    // the trailer must describe exactly the whole blocks in front of it
    if (data % 16 != 0)
        return -1;
    // Without blocks, only a trailer of zero or less fits, as written for count <= 0.
    if (data == 0)
        return plainLen <= 0 ? plainLen : -1;
    // The length must end inside the last block: 32 data bytes accept 17..32. A trailer above
    // INT_MAX turns negative in the conversion and fails here too.
    if (plainLen <= data - 16 || plainLen > data)
        return -1;
    uint8_t chain[16] = {};
    uint8_t cipher[16];
    for (int off = 0; off < data; off += 16) {
        // Kept aside because deciphering in place overwrites the block, and the next one needs its
        // ciphertext for the XOR.
        std::memcpy(cipher, buf + off, 16);
        decryptBlock(xkey, buf + off, buf + off);
        for (int i = 0; i < 16; ++i)
            buf[off + i] ^= chain[i];
        std::memcpy(chain, cipher, 16);
    }
    return plainLen;
}
