// twofish.h: the Twofish block cipher (128-bit blocks, keys up to 256 bits),
// one-block forms for the packet layer and a chained stream form.
#ifndef TWOFISH_H
#define TWOFISH_H

#include <cstdint>

// Expanded key: the four key-dependent S-boxes with the MDS multiplication
// folded in, then the 40 subkeys. Holds nothing of the raw key; read-only once prepared.
struct TwofishSchedule {
    uint32_t s[4][256];
    uint32_t K[40];
};
static_assert(sizeof(TwofishSchedule) == 4256, "TwofishSchedule size");

// Results of Twofish_initialise and Twofish_prepare_key.
enum TwofishResult : int {
    TWOFISH_OK = 0,
    TWOFISH_ERR_KEY_LENGTH = 1,   // key longer than 32 bytes or negative
    TWOFISH_ERR_NOT_INIT = 2,     // Twofish_initialise was not called
    TWOFISH_ERR_SELF_TEST = 3,    // the self-tests failed: the module refuses to work
    TWOFISH_ERR_ARGUMENT = 4      // null key with a length, or null schedule
};

using TwofishFatalHandler = void (*)(const char *message);

// Sets the fatal-error handler (null: the module's own, which logs "Twofish:" + message).
// The first call builds the fixed tables and runs the self-tests; later calls only
// change the handler. Returns TWOFISH_OK, or TWOFISH_ERR_SELF_TEST for as long as
// the process lives when a self-test failed. Safe to call from any thread.
int Twofish_initialise(TwofishFatalHandler fatal);

// Expands a key of 0..32 bytes (zero-padded to 16, 24 or 32 bytes). On any error
// the handler is told, the schedule is left untouched and the result is not 0.
int Twofish_prepare_key(const uint8_t *key, int length, TwofishSchedule *xkey);

// One 16-byte block; input and output may be the same buffer. Any number of
// threads may use one prepared schedule at the same time.
void Twofish_encrypt(const TwofishSchedule *xkey, const uint8_t plain[16], uint8_t cipher[16]);
void Twofish_decrypt(const TwofishSchedule *xkey, const uint8_t cipher[16], uint8_t plain[16]);

// Chained stream (zero initial value) in place, followed by the plain length as a
// little-endian 32-bit trailer. count <= 0 writes only the trailer and returns 4.
// Otherwise buf must hold count rounded up to 16, plus 4 bytes; the bytes between
// count and that size are enciphered as the buffer holds them. Returns the bytes written
// (-1 for a null buffer or schedule, or a count too large to round up).
int Twofish_encrypt_stream(uint8_t *buf, int count, const TwofishSchedule *xkey);

// Deciphers a stream of length bytes (blocks plus trailer) in place and returns the
// plain length from the trailer. A stream whose length or trailer does not fit
// (no trailer, a part block, a plain length outside the last block) returns -1
// and leaves the buffer unchanged.
int Twofish_decrypt_stream(uint8_t *buf, int length, const TwofishSchedule *xkey);

#endif // TWOFISH_H
