// fuzzseeds_test.cpp: the fuzz target's seed files replayed as an ordinary test (under
// the sanitizer build it checks the same memory rules as the fuzzer): each parses, as a
// file and as clipboard records, and loads into a canvas.
#include "iconeditor/ficowidget.h"
#include "iconeditor/kvgformat.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(FuzzSeeds, EverySeedReadsSafely)
{
    const QDir dir(QStringLiteral(R4_SOURCE_DIR) + QStringLiteral("/tests/fuzz/seeds"));
    const QStringList seeds = dir.entryList(QDir::Files, QDir::Name);
    ASSERT_GE(seeds.size(), 5);
    size_t soundRecords = 0;
    for (const QString &name : seeds) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray bytes = f.readAll();
        const std::vector<uint8_t> data(bytes.begin(), bytes.end());   // exactly its size
        const Kvg::Parsed p = Kvg::parseFile(data.data(), data.size());
        const Kvg::Parsed c = Kvg::parseRecords(data.data(), data.size());
        for (const Kvg::Parsed *q : {&p, &c})
            for (const Kvg::Record &r : q->records)
                EXPECT_LE(r.offset + r.length, data.size()) << name.toStdString();
        soundRecords += p.records.size();
        FicoWidget canvas(nullptr, QSize(64, 64), nullptr);
        canvas.builtElems(data.data(), int(data.size()), name);
        EXPECT_EQ(canvas.elements().size(), p.records.size()) << name.toStdString();
    }
    EXPECT_GE(soundRecords, 9u);   // the seed of every kind reads whole
}

} // namespace
