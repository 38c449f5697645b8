// sercom_chart.cpp: the rows of values and labels that arrive for a chart after its
// definition, handed to the chart they name.
#include "net/sercom.h"

#include "net/records/kcgchart.h"

#include <QMutexLocker>
#include <limits>
#include <memory>

namespace {
constexpr qint32 chartCellBase = 1000000;
QString num(qint64 n) { return QString::number(n); }
} // namespace

void Sercom::graChartRow(kchcmdTyp *hcmd)
{
    const bool values = hcmd->cmd == 18;
    const auto *raw = reinterpret_cast<const uchar *>(hcmd);
    std::unique_ptr<KcgchartwClass> wert;
    std::unique_ptr<KcgcharttClass> text;
    if (values)
        wert = std::make_unique<KcgchartwClass>(raw, hcmd->len);
    else
        text = std::make_unique<KcgcharttClass>(raw, hcmd->len);
    const KcgchartRowClass &head = values ? static_cast<const KcgchartRowClass &>(*wert) : *text;
    const quint32 win = head.parevnr;
    const quint32 lay = head.parlayevnr;
    const quint32 sub = head.evsub;
    const auto notAChart = [this, values, win, lay, sub] {
        showMsg(values ? 726 : 727, QStringLiteral("parevnr:") + num(win) + QStringLiteral("parlayevnr:") + num(lay)
                                        + QStringLiteral("evsub:     ") + num(sub));
    };
    // A row's sub-number is its chart's plus the cell base: one further below than the
    // sub-numbers reach names no chart (checked before the subtraction can overflow).
    const qint64 chartSub = qint64(qint32(sub)) - chartCellBase;
    if (chartSub < std::numeric_limits<qint32>::min()) {
        notAChart();
        return;
    }
    // the chart is looked up by a key of its own kind that names it
    KcgchartClass key(nullptr, 0);
    key.posBlock.evsub = qint32(sub);
    key.posBlock.parevnr = qint32(win);
    key.posBlock.parlayevnr = qint32(lay);
    key.posBlock.parevsub = qint32(chartSub);
    if (getWinGlayout(&key))
        return;
    {
        // found and given its row under the layout's mutex: the GUI thread deletes a
        // layout's objects only after taking them from its lists under it
        LayoutHold hold = holdTarget();
        if (hold) {
            QMutexLocker lock(&hold->mutex);
            if (Gobj *found = findIn(*hold.get(), key)) {
                auto *chart = found->kind == gobjKindChart ? dynamic_cast<KcgchartClass *>(found) : nullptr;
                if (chart) {
                    // the chart owns the record from here on
                    if (values)
                        chart->addWert(wert.release());
                    else
                        chart->addText(text.release());
                    return;
                }
                lock.unlock();
                notAChart();
                return;
            }
        }
    }
    // as findAktGobj reports a miss
    findAktGobj(&key);
}
