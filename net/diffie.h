// diffie.h: the key agreement of the login (Diffie-Hellman on 31-bit primes, four words).
#pragma once

#include <QtGlobal>
#include <cstddef>

#pragma pack(push, 1)
// The whole state of one key agreement; lives in the global state, zero until a login.
struct diffieS {
    qint64 g;          // generator, the smaller of two primes
    qint64 n;          // modulus, the larger
    qint64 x[4];       // sender's secret exponents
    qint64 y[4];       // recipient's secret exponents
    qint64 X[4];       // sender's public values
    qint64 Y[4];       // recipient's public values
    quint32 k[4];      // the key words
};

// The four public values of one side as they travel in kcacinit and kcasinit.
struct diffie_interkeyS {
    qint64 v[4];
};

// The 16-byte Twofish key: k0..k3, each a little-endian u32.
struct diffie_keyS {
    quint8 b[16];
};
#pragma pack(pop)

static_assert(sizeof(diffieS) == 160, "diffieS size");
static_assert(offsetof(diffieS, x) == 16, "diffieS layout");
static_assert(offsetof(diffieS, y) == 48, "diffieS layout");
static_assert(offsetof(diffieS, X) == 80, "diffieS layout");
static_assert(offsetof(diffieS, Y) == 112, "diffieS layout");
static_assert(offsetof(diffieS, k) == 144, "diffieS layout");
static_assert(sizeof(diffie_interkeyS) == 32, "diffie_interkeyS size");
static_assert(sizeof(diffie_keyS) == 16, "diffie_keyS size");

// The arithmetic of the key agreement. Secrets and prime candidates come from the
// operating system's random source; the numbers keep their sizes on the wire.
class Diffie {
public:
    explicit Diffie(diffieS *ds);
    void init(diffieS *ds);

    static long long XpowYmodN(long long x, long long y, long long n);
    long long GenerateRandomNumber();
    long long GeneratePrime();
    int diffie_CreateKeys(diffieS *ds, long long *g, long long *n);
    int diffie_CreateSenderInterKey(diffieS *ds, diffie_interkeyS *out);
    int diffie_CreateRecipientInterKey(diffieS *ds, diffie_interkeyS *out, long long g, long long n);
    int diffie_CreateSenderEncryptionKey(diffieS *ds, diffie_keyS *key, const diffie_interkeyS *peer);
    int diffie_CreateRecipientEncryptionKey(diffieS *ds, diffie_keyS *key, const diffie_interkeyS *peer);
    static bool IsItPrime(long long n, long long base);
    bool MillerRabin(long long n, long long count);
    static bool GetIsPublicKeyCreated(const diffieS *ds);
    static long long GetRTSC();
    int diffie_test();

private:
    long long drawExponent();
};
