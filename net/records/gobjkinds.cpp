// gobjkinds.cpp: the table of graphic object kinds.
#include "net/records/gobjkinds.h"

namespace {

using B = GobjBuild;

// Indexed by kind; row 0 is a placeholder, since no record has command number 0.
constexpr GobjKindInfo kinds[gobjKindMax + 1] = {
    {0, "", 0, B::Unsupported, -1, 0, 0, false},
    {1, "kcgcmd", 0, B::Posted, -1, 0, 1054, true},
    {2, "kcgknopf", 784, B::RecordOnly, 8, 3, 1053, true},
    {3, "kcgknopfsta", 24, B::RecordOnly, -1, 0, 1050, false},
    {4, "kcgrect", 96, B::Object, 10, 1, 0, false},
    {5, "kcgregler", 352, B::Object, 13, 1, 1049, true},
    {6, "kcgrahm", 112, B::Object, 10, 1, 0, false},
    {7, "kcgrectmod", 0, B::Unsupported, -1, 0, 0, false},
    {8, "kcgsym", 104, B::ClientOnly, -1, 0, 0, false},
    {9, "kcglayout", 288, B::GuiThread, -1, 0, 1051, true},
    {10, "kcgtext", 2392, B::Object, 14, 1, 0, false},
    {11, "kcgfeld", 832, B::Object, 8, 2, 1052, false},   // 1058 with hand-off for some fields
    {12, "kcgfeldtx", 2328, B::RecordOnly, -1, 0, 0, false},
    {13, "kcgtlist", 8520, B::Object, 13, 2, 0, false},
    {14, "kcgstfeld", 304, B::Object, 8, 2, 0, false},
    {15, "kcgbild", 344, B::Object, 8, 2, 0, false},
    {16, "kcglaybr", 0, B::Unsupported, -1, 0, 0, false},
    {17, "kcgchart", 1760, B::Object, 8, 2, 0, false},
    {18, "kcgchartw", 6432, B::RecordOnly, -1, 0, 0, false},
    {19, "kcguhr", 136, B::Object, 22, 1, 1055, false},   // no event when byte 22 is 2
    {20, "kcgchartt", 13848, B::RecordOnly, -1, 0, 0, false},
    {21, "kcgsvg", 0, B::Unsupported, -1, 0, 0, false},
    {22, "kcglinie", 16112, B::Object, 8, 1, 0, false},
    {23, "kcgicon", 360, B::Object, 8, 2, 0, false},
    {24, "kcgscroll", 0, B::Unsupported, -1, 0, 0, false},
    {25, "kcgcmdelem", 0, B::Posted, -1, 0, 1057, true},  // to the layout
    {26, "kcgpath", 0, B::Unsupported, -1, 0, 0, false},
    {27, "kcgraf", 72, B::Object, 8, 1, 0, false},
    {28, "kcgrafel", 0, B::RecordOnly, -1, 0, 0, false},
    {29, "kcgmltext", 72, B::Object, 8, 1, 0, false},
    {30, "kcgspace", 72, B::Object, -1, 0, 0, false},
};

// Compares each row's first member with its index, so a row left out, doubled or moved makes it
// false. If gobjKindMax grew without a new row, the array's tail would be zero-filled and its kind
// 0 would fail the match too.
constexpr bool rowsMatchKinds()
{
    for (int i = 0; i <= gobjKindMax; ++i)
        if (kinds[i].kind != i)
            return false;
    return true;
}
static_assert(rowsMatchKinds(), "each row of the kind table sits at its kind");

} // namespace

const GobjKindInfo *gobjKindInfo(int kind)
{
    // Kind 0 gives null although the table has a row for it, and so does a number outside the
    // table, negative ones included. The two queries below rely on this null.
    if (kind <= 0 || kind > gobjKindMax)
        return nullptr;
    return &kinds[kind];
}

bool gobjKindAccepted(int kind)
{
    const GobjKindInfo *k = gobjKindInfo(kind);
    // Null is tested first, so an unknown kind is refused. Kinds 7 (Unsupported) and 8
    // (ClientOnly) are refused as well, while 1 (Posted) and 9 (GuiThread) pass.
    return k && k->build != B::Unsupported && k->build != B::ClientOnly;
}

bool gobjKindBuiltByConnection(int kind)
{
    const GobjKindInfo *k = gobjKindInfo(kind);
    // Narrower than gobjKindAccepted: kind 9 passes there but gives false here, as GuiThread is
    // neither of these two builds. Kinds 4 (Object) and 2 (RecordOnly) give true.
    return k && (k->build == B::Object || k->build == B::RecordOnly);
}
