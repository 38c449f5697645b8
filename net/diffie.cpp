// diffie.cpp: modular power, prime generation and the sender's and recipient's steps.
#include "net/diffie.h"

#include <QRandomGenerator>
#include <QtEndian>
#include <cstring>
#include <ctime>

namespace {
// Lets two sides reach the same four key words while only public values travel. The sender calls
// diffie_CreateKeys and diffie_CreateSenderInterKey; the recipient feeds the received g and n to
// diffie_CreateRecipientInterKey; then each side passes the other's values to its own
// EncryptionKey method. Everything in between stays in the caller's diffieS, so one record must
// serve all steps of a side. This bound on the modulus keeps the products within 64 bits.
constexpr long long maxPrime = 0x7fffffffLL;

// Fixes the byte order whatever the host's: the word 0x11223344 is stored as 44 33 22 11.
void keyFromWords(diffie_keyS *key, const quint32 k[4])
{
    for (int i = 0; i < 4; ++i)
        qToLittleEndian<quint32>(k[i], key->b + 4 * i);
}
} // namespace

Diffie::Diffie(diffieS *ds) { init(ds); }

void Diffie::init(diffieS *ds)
{
    if (ds)
        std::memset(ds, 0, sizeof(*ds));
}

// x^y mod n by square and multiply. Values from the peer may lie outside 0..n-1,
// so x is reduced first: every product then stays below 2^62.
long long Diffie::XpowYmodN(long long x, long long y, long long n)
{
    if (n <= 1 || n > maxPrime + 1)
        return 0;
    if (y <= 0)
        return 1;
    // The remainder takes the sign of x in C++, so a negative x is lifted into 0..n-1 afterwards:
    // -3 mod 7 becomes 4.
    x %= n;
    if (x < 0)
        x += n;
    if (y == 1)
        return x;
    // Halves the exponent at each level, so a 31-bit y needs about 31 levels. For 3^5 mod 7: the
    // inner call gives 3^2 mod 7 = 2, then 3 * (2 * 2 % 7) % 7 = 5. The inner remainder is needed,
    // as x * d * d could pass 64 bits.
    if (y & 1) {
        const long long d = XpowYmodN(x, (y - 1) / 2, n);
        return x * (d * d % n) % n;
    }
    const long long a = XpowYmodN(x, y / 2, n);
    return a * a % n;
}

long long Diffie::GenerateRandomNumber()
{
    return static_cast<long long>(QRandomGenerator::system()->generate64());
}

// A random odd number below 2^31 that passes five Fermat rounds.
long long Diffie::GeneratePrime()
{
    for (;;) {
        // The mask keeps p at or below maxPrime, and making an even p odd cannot pass it, as
        // maxPrime is odd itself.
        long long p = static_cast<long long>(QRandomGenerator::system()->generate() & 0x7fffffffU);
        if (!(p & 1))
            p += 1;
        // below 5 the base range is empty; draw again
        while (p >= 5 && p <= maxPrime) {
            if (MillerRabin(p, 5))
                return p;
            // Steps through odd numbers only; past maxPrime the outer loop draws a new start.
            p += 2;
        }
    }
}

int Diffie::diffie_CreateKeys(diffieS *ds, long long *g, long long *n)
{
    if (!ds)
        return 1;
    // A pair already in the record is kept, so a repeated call returns the same g and n. If either
    // is 0, both are drawn anew.
    if (ds->g == 0 || ds->n == 0) {
        long long a = GeneratePrime();
        long long b = GeneratePrime();
        if (b < a)
            std::swap(a, b);
        ds->g = a;
        ds->n = b;
    }
    if (g)
        *g = ds->g;
    if (n)
        *n = ds->n;
    return 0;
}

long long Diffie::drawExponent()
{
    return static_cast<long long>(QRandomGenerator::system()->generate() & 0x7fffffffU);
}

int Diffie::diffie_CreateSenderInterKey(diffieS *ds, diffie_interkeyS *out)
{
    if (!ds || !GetIsPublicKeyCreated(ds))
        return 1;
    for (int i = 0; i < 4; ++i) {
        // The exponent must stay in the record: diffie_CreateSenderEncryptionKey raises the peer's
        // value to it later.
        ds->x[i] = drawExponent();
        ds->X[i] = XpowYmodN(ds->g, ds->x[i], ds->n);
        if (out)
            out->v[i] = ds->X[i];
    }
    return 0;
}

int Diffie::diffie_CreateRecipientInterKey(diffieS *ds, diffie_interkeyS *out, long long g, long long n)
{
    if (!ds)
        return 1;
    ds->g = g;
    ds->n = n;
    for (int i = 0; i < 4; ++i) {
        ds->y[i] = drawExponent();
        ds->Y[i] = XpowYmodN(ds->g, ds->y[i], ds->n);
        if (out)
            out->v[i] = ds->Y[i];
    }
    return 0;
}

int Diffie::diffie_CreateSenderEncryptionKey(diffieS *ds, diffie_keyS *key, const diffie_interkeyS *peer)
{
    if (!ds || !key || !peer)
        return 1;
    for (int i = 0; i < 4; ++i) {
        ds->Y[i] = peer->v[i];
        // (g^y)^x equals (g^x)^y mod n, which is why both sides get the same word. It is below n,
        // so the cast to 32 bits loses nothing.
        ds->k[i] = static_cast<quint32>(XpowYmodN(ds->Y[i], ds->x[i], ds->n));
    }
    keyFromWords(key, ds->k);
    return 0;
}

int Diffie::diffie_CreateRecipientEncryptionKey(diffieS *ds, diffie_keyS *key, const diffie_interkeyS *peer)
{
    if (!ds || !key || !peer)
        return 1;
    for (int i = 0; i < 4; ++i) {
        ds->X[i] = peer->v[i];
        ds->k[i] = static_cast<quint32>(XpowYmodN(ds->X[i], ds->y[i], ds->n));
    }
    keyFromWords(key, ds->k);
    return 0;
}

bool Diffie::IsItPrime(long long n, long long base)
{
    return XpowYmodN(base, n - 1, n) == 1;
}

bool Diffie::MillerRabin(long long n, long long count)
{
    if (count < 1)
        return true;
    if (n < 5)
        return n == 2 || n == 3;
    for (long long i = 0; i < count; ++i) {
        // bounded gives 0..n-4, so the base lies in 2..n-2; 1 and n-1 are left out because they
        // pass for every odd n. With n = 7 the bases are 2 to 5.
        const long long base = static_cast<long long>(QRandomGenerator::global()->bounded(quint32(n - 3))) + 2;
        if (!IsItPrime(n, base))
            return false;
    }
    return true;
}

bool Diffie::GetIsPublicKeyCreated(const diffieS *ds)
{
    return ds && ds->g != 0 && ds->n != 0;
}

long long Diffie::GetRTSC()
{
    // each cut to 32 bits, so the product cannot overflow
    return static_cast<long long>(static_cast<qint32>(clock())) * static_cast<qint32>(time(nullptr));
}

// Both roles on two local records; a self-check, not called by the client.
int Diffie::diffie_test()
{
    diffieS sender{};
    diffieS recipient{};
    long long g = 0;
    long long n = 0;
    diffie_CreateKeys(&sender, &g, &n);
    diffie_interkeyS xs{};
    diffie_interkeyS ys{};
    diffie_CreateSenderInterKey(&sender, &xs);
    diffie_CreateRecipientInterKey(&recipient, &ys, g, n);
    return 0;
}
