// r4prog_update.cpp: the question whether to install a newer client from the server,
// the installer's paths and its request.
#include "program/r4prog.h"

#include "base/kkzeit.h"
#include "core/basedata.h"
#include "core/buildconst.h"
#include "core/kkplatform.h"
#include "core/ptx.h"
#include "net/events/events.h"
#include "net/records/kcaclasses.h"

#include <QSysInfo>
#include <iterator>

namespace {

// Puts the update question to the user and works out where the matching installer lies on the
// server and where its local copy goes. The question and the paths both depend on the main version
// in the login reply, where zero means an update within the current main version. Asking requests
// nothing: files are requested only by getR4Update with request set, which also keeps the paths in
// lastUpdatePaths. An arriving file event is passed on to the platform object.
constexpr int updateQuestion = 20002;
constexpr int txNewMain = 282;        // a new main version is on the server
constexpr int txUpdate = 150;         // an update is on the server
constexpr int txInstall = 151;
constexpr int txIgnore = 152;
constexpr int timeFormat = 20;
constexpr int mainVersion = 2;        // the main version of this client
const char *const oldestSystem = "10.14.0";

// Operating-system versions with installers, per client-system code: four versions of
// major, minor and patch, the newest last.
constexpr quint8 r4SuppVers[12][4][3] = {
    {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},   {{0, 0, 0}, {0, 0, 0}, {6, 0, 0}, {10, 0, 0}},
    {{0, 0, 0}, {0, 0, 0}, {2, 24, 0}, {2, 28, 0}}, {{0, 0, 0}, {0, 0, 0}, {10, 14, 0}, {12, 0, 0}},
    {{0, 0, 0}, {0, 0, 0}, {3, 0, 0}, {4, 0, 0}},   {{0, 0, 0}, {0, 0, 0}, {4, 1, 0}, {5, 0, 0}},
    {{0, 0, 0}, {0, 0, 0}, {10, 8, 0}, {15, 0, 0}}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}},
    {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}},   {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}},
    {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}},   {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}},
};

// Packs the three parts into one number, so that a plain comparison goes by major, then minor,
// then patch. This holds while minor and patch stay below 256: 10.14.0 gives 655360 + 3584 =
// 658944, less than 786432 for 12.0.0.
int versionValue(int major, int minor, int patch) { return major * 65536 + minor * 256 + patch; }

int newMainVersion()
{
    const auto reply = baseData.loginReply();
    return reply ? qint8(reply->newMainVersion) : 0;
}

} // namespace

// doShowAll clears updNeu before it calls this, so the question comes once for each time that flag
// is set, and not at all when the login has noupdate set.
void R4prog::askR4Update()
{
    auto *rec = new KcfauswClass;   // the dialog takes it
    rec->kind = 2;
    rec->count = 2;
    const Ptx *ptx = base->ptxDwo;
    // Without a text table the number itself is shown, so the title and the buttons are not left
    // blank.
    auto shortText = [ptx](int n) { return ptx ? ptx->getTx(n) : QString::number(n); };
    auto longText = [ptx](int n) { return ptx ? ptx->getLtx(n, 1) : QString::number(n); };
    const int newMain = newMainVersion();
    QString text;
    if (newMain > 0) {
        rec->title = shortText(txNewMain);
        text = longText(txNewMain) + QStringLiteral(" V") + QString::number(newMain);
    } else {
        rec->title = shortText(txUpdate);
        text = longText(txUpdate);
    }
    const auto reply = base->loginReply();
    char buf[64] = {};
    // Without a login reply the time passed is 0; the text is later cut to 16 characters.
    kkzeit_u0(timeFormat, buf, reply ? uzeit(reply->installTime) : 0);
    text += QLatin1Char(' ') + QString::fromLatin1(buf).left(16);
    text += QStringLiteral("\n Client:") + QLatin1String(BuildConst::version);
    rec->message = text;
    rec->choice[0] = shortText(txInstall);
    rec->choiceLong[0] = longText(txInstall);
    rec->choice[1] = shortText(txIgnore);
    rec->choiceLong[1] = longText(txIgnore);
    showFausw(updateQuestion, rec);
}

R4prog::R4UpdatePaths R4prog::updatePaths(int newMain, int osMajor, int osMinor, int osPatch, int clientSystem,
                                          const QString &architecture, const QString &workDir)
{
    R4UpdatePaths p;
    const int v = versionValue(osMajor, osMinor, osPatch);
    p.system = QLatin1String(oldestSystem);
    // A system code outside the table keeps the oldest system set above.
    if (clientSystem >= 0 && clientSystem < int(std::size(r4SuppVers))) {
        // Runs from the newest row down and stops at the first one not above the running system.
        // With code 3, version 11.6.0 (722432) is below 12.0.0 and so takes 10.14.0.
        for (int i = 3; i >= 0; --i) {
            const quint8 *row = r4SuppVers[clientSystem][i];
            if (v >= versionValue(row[0], row[1], row[2])) {
                const QString text = QString::number(row[0]) + QLatin1Char('.') + QString::number(row[1])
                                     + QLatin1Char('.') + QString::number(row[2]);
                // An all-zero row fits every version that gets this far, so it ends the search but
                // must not become a folder name. With code 3, version 10.13.0 ends here and keeps
                // the default.
                if (text != QLatin1String("0.0.0"))
                    p.system = text;
                break;
            }
        }
    }
    const QString folder = QStringLiteral("V") + QString::number(newMain != 0 ? newMain : mainVersion);
    const QString installer =
        newMain != 0 ? QStringLiteral("/r4dwo-install-") + folder + QStringLiteral(".dmg") : QStringLiteral("/r4dwo");
    static const QStringList wide = {QStringLiteral("arm64"), QStringLiteral("ia64"), QStringLiteral("mips64"),
                                     QStringLiteral("power64"), QStringLiteral("x86_64")};
    // An unknown, empty architecture counts as 64-bit; a name not in the list gives 32.
    const QString cpu = architecture.isEmpty() || wide.contains(architecture) ? QStringLiteral("/64")
                                                                              : QStringLiteral("/32");
    // With newMain 0, system 12.0.0 and x86_64 this gives KK/r4dwo/V2/mac_12.0.0/64/r4dwo; with
    // newMain 3 the folder is V3 and the file r4dwo-install-V3.dmg.
    p.serverPath = QStringLiteral("KK/r4dwo/") + folder + QLatin1Char('/') + QStringLiteral("mac_") + p.system + cpu
                   + installer;
    p.localPath = workDir + QStringLiteral("/file/") + installer;
    return p;
}

void R4prog::getR4Update(bool request)
{
    base->updSuffix = QStringLiteral(".dmg");
    // Set before the checks below, so the paths are current even when nothing is requested.
    lastUpdatePaths = updatePaths(newMainVersion(), KKPlatform::OS_VERSION_MAJOR_STRING.toInt(),
                                  KKPlatform::OS_VERSION_MINOR_STRING.toInt(),
                                  KKPlatform::OS_VERSION_PATCH_STRING.toInt(), KKPlatform::KK_CLISYS.toInt(),
                                  QSysInfo::currentCpuArchitecture(), base->basePfad);
    // One atomic load gives a pointer of its own, so both tests below see the same token even if
    // the shared one is replaced meanwhile.
    const auto token = std::atomic_load(&base->sessionToken);
    if (!request || !token || token->isEmpty())
        return;
    // the signature first, with nobody to tell: the queue delivers it before the
    // installer, whose arrival the platform's update routine checks against it
    const R4UpdatePaths &p = lastUpdatePaths;
    postFileRequest(fileRequest('f', p.serverPath + QStringLiteral(".sig"), p.localPath + QStringLiteral(".sig")),
                    nullptr);
    postFileRequest(fileRequest('f', p.serverPath, p.localPath));
}

void R4prog::updateR4dwo(EventFile *ev)
{
    if (ev && base->platform)
        base->platform->updateR4(ev);
}
