// wsc_support.h: a program controller with its check worker in a work directory of its
// own, and what arrives back from the worker: results and messages; a result map's entries.
#pragma once

#include "editor/wsc.h"
#include "editor/wsccheck.h"

#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <ostream>
#include <type_traits>
#include <utility>
#include <vector>

class R4prog;

// The entries of a map in its order: of a result's map and of the QMap it is compared with.
template <class Map>
auto entries(const Map &m)
{
    using Key = std::decay_t<decltype(m.cbegin().key())>;
    using T = std::decay_t<decltype(m.cbegin().value())>;
    std::vector<std::pair<Key, T>> v;
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        v.emplace_back(it.key(), it.value());
    return v;
}

inline void PrintTo(const WscPos &p, std::ostream *os)
{
    *os << '(' << p.line << ',' << p.col << ')';
}

// The check's second, run by the test's own clock.
class ManualTimer : public WscTimer {
public:
    void start() override
    {
        active = true;
        left = intervalMs;
        ++starts;
    }
    void stop() override { active = false; }
    bool isActive() const override { return active; }
    void advance(int ms)
    {
        if (!active)
            return;
        left -= ms;
        if (left <= 0) {
            active = false;
            if (onTimeout)
                onTimeout();
        }
    }
    bool active = false;
    int left = 0;
    int starts = 0;
};

struct ShownMsg {
    QString title;
    QString text;
};

// A controller for slot 7 whose worker thread runs the checks. The controller's events
// from the worker are caught before it handles them: results are kept, messages noted.
class WscRig : public QObject {
public:
    WscRig();
    ~WscRig() override;

    // The text checked as kind `kind` on the worker thread; the result, or null after
    // 10 s. `number` gets the check's return value.
    std::unique_ptr<WscData> check(const QByteArray &text, int kind = 1, int *number = nullptr,
                                   const QString &fileName = QStringLiteral("prog/test.wyr"),
                                   const QString &serverPath = QStringLiteral("/srv/prog/test.wyr"));
    // Posts a request; results arrive in `results`.
    void post(std::unique_ptr<WscRequest> request);
    std::unique_ptr<WscRequest> request(const QByteArray &text, int kind,
                                        const QString &fileName = QStringLiteral("prog/test.wyr"),
                                        const QString &serverPath = QStringLiteral("/srv/prog/test.wyr"));
    // Writes a local copy of a server file into the work directory's "file" folder.
    QString writeLocal(const QString &serverName, const QByteArray &text);

    R4prog *prog = nullptr;
    Wsc *worker = nullptr;
    std::shared_ptr<WscShared> shared = std::make_shared<WscShared>();
    std::vector<std::unique_ptr<WscData>> results;
    std::vector<int> numbers;
    std::vector<qint32> editors;
    std::vector<ShownMsg> msgs;
    bool passResults = false;   // let the controller hand results on instead of keeping them
    QTemporaryDir work;

protected:
    bool eventFilter(QObject *watched, QEvent *ev) override;

private:
    QString savedBase;
};

// The texts of a result's messages.
std::vector<std::string> meldungTexte(const WscData &data);
