// updatesignature.cpp: Ed25519 check of an arrived client file (OpenSSL libcrypto).
#include "core/updatesignature.h"

#include "core/langtexts.h"

#include "core/dwoprt.h"

#include <QByteArray>
#include <QFile>
#include <QtGlobal>

#include <openssl/evp.h>
#include <openssl/opensslv.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>

namespace {

// libcrypto is loaded by the first check, not with the client: the largest library the
// start-up would map and relocate otherwise, for a check that runs when an update
// arrives. Its system name, found as the dynamic linker finds a linked library; its
// symbols stay local to this use.
constexpr char cryptoLibrary[] = "libcrypto.so." QT_STRINGIFY(OPENSSL_VERSION_MAJOR);

struct Crypto {
    decltype(&EVP_PKEY_new_raw_public_key) newRawPublicKey = nullptr;
    decltype(&EVP_PKEY_free) pkeyFree = nullptr;
    decltype(&EVP_MD_CTX_new) ctxNew = nullptr;
    decltype(&EVP_MD_CTX_free) ctxFree = nullptr;
    decltype(&EVP_DigestVerifyInit) verifyInit = nullptr;
    decltype(&EVP_DigestVerify) verify = nullptr;

    bool complete() const { return newRawPublicKey && pkeyFree && ctxNew && ctxFree && verifyInit && verify; }
};

template <typename F>
void take(void *lib, const char *name, F &f)
{
    f = reinterpret_cast<F>(dlsym(lib, name));
}

// Loaded once; without the library or one of its functions every check fails (and the
// log says why once), so no update is taken unchecked.
const Crypto &crypto()
{
    static const Crypto loaded = [] {
        Crypto c;
        void *lib = dlopen(cryptoLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            DwoPrt::write(QStringLiteral("Update: ") + QLatin1String(cryptoLibrary) + QStringLiteral(" nicht geladen: ")
                              + QString::fromLocal8Bit(dlerror()),
                          'F');
            return c;
        }
        take(lib, "EVP_PKEY_new_raw_public_key", c.newRawPublicKey);
        take(lib, "EVP_PKEY_free", c.pkeyFree);
        take(lib, "EVP_MD_CTX_new", c.ctxNew);
        take(lib, "EVP_MD_CTX_free", c.ctxFree);
        take(lib, "EVP_DigestVerifyInit", c.verifyInit);
        take(lib, "EVP_DigestVerify", c.verify);
        if (!c.complete())
            DwoPrt::write(QStringLiteral("Update: ") + QLatin1String(cryptoLibrary)
                              + QStringLiteral(" ohne die Funktionen der Signaturpruefung"),
                          'F');
        return c;
    }();
    return loaded;
}

// Ed25519 signs the whole message in one pass, so the check is one call over all bytes.
bool verifyEd25519(const QByteArray &key, const QByteArray &sig, const uchar *data, size_t size)
{
    const Crypto &c = crypto();
    if (!c.complete())
        return false;
    auto pkeyFree = [&c](EVP_PKEY *k) { c.pkeyFree(k); };
    auto ctxFree = [&c](EVP_MD_CTX *x) { c.ctxFree(x); };
    std::unique_ptr<EVP_PKEY, decltype(pkeyFree)> pkey(
        c.newRawPublicKey(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const uchar *>(key.constData()),
                          size_t(key.size())),
        pkeyFree);
    std::unique_ptr<EVP_MD_CTX, decltype(ctxFree)> ctx(c.ctxNew(), ctxFree);
    if (!pkey || !ctx)
        return false;
    if (c.verifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1)
        return false;
    return c.verify(ctx.get(), reinterpret_cast<const uchar *>(sig.constData()), size_t(sig.size()), data, size)
           == 1;
}

} // namespace

UpdateCheck checkUpdateSignature(const QString &file, const QString &keyBase64)
{
    const QByteArray name = QFile::encodeName(file);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);   // a FIFO would block
    const UpdateCheck result = checkUpdateSignature(fd, file + QStringLiteral(".sig"), keyBase64);
    if (fd >= 0)
        ::close(fd);
    return result;
}

UpdateCheck checkUpdateSignature(int fd, const QString &signatureFile, const QString &keyBase64)
{
    const QByteArray keyText = keyBase64.trimmed().toLatin1();
    if (keyText.isEmpty())
        return UpdateCheck::NoKey;
    const QByteArray::FromBase64Result key =
        QByteArray::fromBase64Encoding(keyText, QByteArray::AbortOnBase64DecodingErrors);
    if (!key || key.decoded.size() != ed25519KeySize)
        return UpdateCheck::BadKey;

    QFile sigFile(signatureFile);
    if (!sigFile.open(QIODevice::ReadOnly))
        return UpdateCheck::NoSignature;
    // one byte more than a signature tells a long file from a good one without reading it all
    const QByteArray sig = sigFile.read(ed25519SignatureSize + 1);
    if (sig.size() != ed25519SignatureSize)
        return UpdateCheck::SignatureSize;

    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return UpdateCheck::Unreadable;
    const size_t size = size_t(st.st_size);
    static const uchar empty = 0;
    const uchar *data = &empty;
    void *mapped = nullptr;
    if (size > 0) {
        mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped == MAP_FAILED)
            return UpdateCheck::Unreadable;
        data = static_cast<const uchar *>(mapped);
    }
    const bool good = verifyEd25519(key.decoded, sig, data, size);
    if (mapped)
        ::munmap(mapped, size);
    return good ? UpdateCheck::Ok : UpdateCheck::Mismatch;
}

QString updateCheckText(UpdateCheck result, int sprache)
{
    LangTexts t = {"", "", ""};
    switch (result) {
    case UpdateCheck::Ok:
        return QString();
    case UpdateCheck::NoKey:
        t = {"Es ist kein Schlüssel für Aktualisierungen eingerichtet (updateKey in r4dwo.ini).",
             "No key for updates is configured (updateKey in r4dwo.ini).",
             "No hay ninguna clave configurada para las actualizaciones (updateKey en r4dwo.ini)."};
        break;
    case UpdateCheck::BadKey:
        t = {"Der Schlüssel updateKey in r4dwo.ini ist kein Base64-Text von 32 Bytes.",
             "The key updateKey in r4dwo.ini is not base64 text of 32 bytes.",
             "La clave updateKey de r4dwo.ini no es un texto base64 de 32 bytes."};
        break;
    case UpdateCheck::NoSignature:
        t = {"Die Signaturdatei fehlt.", "The signature file is missing.", "Falta el archivo de firma."};
        break;
    case UpdateCheck::SignatureSize:
        t = {"Die Signaturdatei hat nicht die Größe einer Signatur (64 Bytes).",
             "The signature file does not have the size of a signature (64 bytes).",
             "El archivo de firma no tiene el tamaño de una firma (64 bytes)."};
        break;
    case UpdateCheck::Unreadable:
        t = {"Die Datei kann nicht gelesen werden.", "The file cannot be read.", "No se puede leer el archivo."};
        break;
    case UpdateCheck::Mismatch:
        t = {"Die Signatur passt nicht zur Datei.", "The signature does not match the file.",
             "La firma no corresponde al archivo."};
        break;
    }
    return t.pick(sprache);
}
