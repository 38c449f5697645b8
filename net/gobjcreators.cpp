// gobjcreators.cpp: the registry of graphic object creators.
#include "net/gobjcreators.h"

#include "core/dwoprt.h"
#include "core/r4check.h"
#include "net/records/gobjkinds.h"

#include <QString>

#include <array>
#include <atomic>

namespace {

// Written at start-up, read by every connection thread.
std::array<std::atomic<GobjCreators::Creator>, gobjKindMax + 1> creators{};

} // namespace

bool GobjCreators::registerCreator(int kind, Creator c)
{
    // The kind is checked before the array access because it serves as the index.
    R4_CHECK(gobjKindBuiltByConnection(kind), return false);
    creators[size_t(kind)].store(c);
    return true;
}

bool GobjCreators::hasCreator(int kind)
{
    return gobjKindBuiltByConnection(kind) && creators[size_t(kind)].load() != nullptr;
}

Gobj *GobjCreators::create(const uchar *rec, quint32 len, ProgLink *prog)
{
    // Byte 5 exists only from a length of 6 on; a null or shorter record counts as kind 0.
    const int kind = rec && len > 5 ? rec[5] : 0;
    if (!gobjKindBuiltByConnection(kind))
        return nullptr;
    // Loaded once, so the pointer checked is the pointer called, even if registerCreator stores
    // another meanwhile.
    const Creator c = creators[size_t(kind)].load();
    R4_CHECK(c, DwoPrt::write(QStringLiteral("no creator for graphic kind %1").arg(kind), 'F'); return nullptr);
    return c(rec, len, prog);
}
