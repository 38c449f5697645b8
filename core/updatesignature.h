// updatesignature.h: the check that an arrived client file is a signed release: its
// detached Ed25519 signature against the configured public key.
#ifndef UPDATESIGNATURE_H
#define UPDATESIGNATURE_H

#include <QString>

enum class UpdateCheck {
    Ok,
    NoKey,           // no key configured
    BadKey,          // the configured key is no base64 text of 32 bytes
    NoSignature,     // the signature file is missing or unreadable
    SignatureSize,   // the signature file does not hold exactly 64 bytes
    Unreadable,      // the file itself cannot be read
    Mismatch,        // the signature does not verify
};

constexpr int ed25519KeySize = 32;
constexpr int ed25519SignatureSize = 64;

// Checks file against the signature at file + ".sig" and keyBase64 (the raw 32-byte
// public key in base64; blanks around it are ignored). The file's bytes are mapped,
// not copied, so an installer of any size costs no memory.
UpdateCheck checkUpdateSignature(const QString &file, const QString &keyBase64);
// The same check of the file open as fd (for reading; the descriptor stays open and
// its offset unused), with the signature read from signatureFile: what is checked is
// the open file, so it can be used afterwards without looking up a name again.
UpdateCheck checkUpdateSignature(int fd, const QString &signatureFile, const QString &keyBase64);

// Why a check failed, for the user, in the client's language (1 German, 4 English,
// 5 Spanish); empty for Ok.
QString updateCheckText(UpdateCheck result, int sprache);

#endif // UPDATESIGNATURE_H
