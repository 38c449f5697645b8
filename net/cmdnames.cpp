// cmdnames.cpp: name tables of the command groups a to w.
#include "net/cmdnames.h"

namespace {
// Turns a command's group letter and number into its name for log text. Each group has its own
// name array, in which command n sits at index n - 1, so the order of the names is part of the
// numbering. Two tables of 26 slots, indexed by letter, hold the length and the start of each
// array, and cmdName checks against the first before it reads through the second.
const char *const _cmdtxa[] = {"kcacinit", "kcaclogin", "kcasinit", "kcaslogin", "kcacuser"};
const char *const _cmdtxb[] = {"kcbprog", "kcbhwinfo", "kcbende", "kcbfsize", "kcbwsize", "kcbkkmsg", "kcbical"};
const char *const _cmdtxc[] = {"kccprog", "kccmod", "kccicon", "kcctree", "kccfile", "kccedit",
                               "kccicocheck", "kccicolist"};
const char *const _cmdtxd[] = {"kcddata", "kcdfile"};
const char *const _cmdtxe[] = {"kceerror", "kceevent", "kcewin", "kcedialog", "kcedebug", "kcelistmark",
                               "kcelistbr", "kcedata", "kcekkmsg", "kceselect", "kcekpmsg"};
// "frei" occupies number 2, which keeps kcfmelde at 3 and the names after it at their numbers;
// taking it out would shift them all.
const char *const _cmdtxf[] = {"kcfausw", "frei", "kcfmelde", "kcfmenu", "kcftree", "kcfwebv", "kcfdialog",
                               "kcflist", "kcflistfkt", "kcfcmd", "kcfedit", "kcfvlist", "kcfeditfkt",
                               "kcficoedit", "kcficoeditfk", "kcfshow", "kcfshowfkt", "kcfsound", "kcfcall",
                               "kcfmedv"};
const char *const _cmdtxg[] = {"kcgcmd", "kcgknopf", "kcgknopfsta", "kcgrect", "kcgregler", "kcgrahm",
                               "kcgrectmod", "kcgsym", "kcglayout", "kcgtext", "kcgfeld", "kcgfeldtx",
                               "kcgtlist", "kcgstfeld", "kcgbild", "kcglaybr", "kcgchart", "kcgchartw",
                               "kcguhr", "kcgchartt", "kcgsvg", "kcglinie", "kcgicon", "kcgscroll",
                               "kcgcmdelem", "kcgpath", "kcgraf", "kcgrafel", "kcgmltext", "kcgspace"};
const char *const _cmdtxi[] = {"kcidwocon"};
const char *const _cmdtxr[] = {"kcrreply", "kcrbprog", "kcrbhwinfo", "kcrfmelde", "kcrfsize", "kcrwsize",
                               "kcrlaybr", "kcricalve", "kcricalvc"};
const char *const _cmdtxs[] = {"kcsreply", "kcsmoddes", "kcsmodfab", "kcsmodfon", "kcsmodkno", "kcsicon",
                               "kcstree", "kcsdata", "kcsprofab", "kcsfile", "kcsedit", "kcsmodkey",
                               "kcsmodico"};
const char *const _cmdtxw[] = {"kcwwin", "kcwlayout", "kcwcur"};

// Takes the array by reference, so the length comes from its type and follows when a name is
// added. The result is a quint8, so a group can count at most 255 names.
template <size_t N>
constexpr quint8 countOf(const char *const (&)[N]) { return quint8(N); }
} // namespace

// Slot = letter - 'a': i lands at 8, r at 17, s at 18, w at 22. The zeros hold the places of
// letters without commands.
const quint8 _cmdanz[26] = {
    countOf(_cmdtxa), countOf(_cmdtxb), countOf(_cmdtxc), countOf(_cmdtxd), countOf(_cmdtxe),
    countOf(_cmdtxf), countOf(_cmdtxg), 0, countOf(_cmdtxi), 0, 0, 0, 0, 0, 0, 0, 0,
    countOf(_cmdtxr), countOf(_cmdtxs), 0, 0, 0, countOf(_cmdtxw), 0, 0, 0,
};

// Must keep the same slots as _cmdanz, since a count is used to bound the array found here.
const char *const *const _cmdgr[26] = {
    _cmdtxa, _cmdtxb, _cmdtxc, _cmdtxd, _cmdtxe, _cmdtxf, _cmdtxg, nullptr, _cmdtxi,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    _cmdtxr, _cmdtxs, nullptr, nullptr, nullptr, _cmdtxw, nullptr, nullptr, nullptr,
};

QString cmdName(quint8 grp, quint8 cmd)
{
    if (grp < 'a' || grp > 'z')
        return QStringLiteral("unknown");
    const int g = grp - 'a';
    // Numbers start at 1, so 0 has to be turned away before the cmd - 1 below. Group 'c' with 7
    // reads index 6 and gives "kccicocheck".
    if (cmd == 0 || cmd > _cmdanz[g] || !_cmdgr[g])
        return QStringLiteral("unknown");
    return QString::fromLatin1(_cmdgr[g][cmd - 1]).left(12);
}
