// wscposmap.h: WscPosMap, the sorted read-only map of a check result's block positions:
// filled once on the worker, then read by lowerBound and forward walks as a QMap would be.
#pragma once

#include <QtGlobal>

#include <algorithm>
#include <utility>
#include <vector>

// Keys and values in two arrays instead of a tree of nodes: a large program's result holds
// a few hundred thousand blocks, which as QMap nodes cost as many allocations, fresh heap
// pages and a teardown when the result is replaced. The readers only look up and walk on.
//
// Filling: insert appends; finish orders by key as QMap::insert would have, the last value
// inserted for a key winning. Inserts in ascending key order stay ordered and need no
// finish. Reading: every reader expects a finished map (or one filled in key order); a
// result is finished on the worker before it is handed over and read-only from then on,
// so that readers in other threads never see it change.
template <class Key, class T>
class WscPosMap {
public:
    class const_iterator {
    public:
        const_iterator() = default;
        const Key &key() const { return *k; }
        const T &value() const { return *v; }
        const T &operator*() const { return *v; }
        const T *operator->() const { return v; }
        const_iterator &operator++()
        {
            ++k;
            ++v;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator was = *this;
            ++*this;
            return was;
        }
        const_iterator operator+(int n) const { return const_iterator(k + n, v + n); }
        bool operator==(const const_iterator &o) const { return k == o.k; }
        bool operator!=(const const_iterator &o) const { return k != o.k; }

    private:
        friend class WscPosMap;
        const_iterator(const Key *key, const T *value) : k(key), v(value) {}
        const Key *k = nullptr;
        const T *v = nullptr;
    };
    using iterator = const_iterator;

    void reserve(int n)
    {
        keyList.reserve(size_t(qMax(n, 0)));
        valueList.reserve(size_t(qMax(n, 0)));
    }

    void insert(const Key &key, const T &value)
    {
        if (ordered && !keyList.empty() && !(keyList.back() < key)) {
            if (key < keyList.back())
                ordered = false;
            else {
                // the same key as the last one: replaced, as in QMap
                valueList.back() = value;
                return;
            }
        }
        keyList.push_back(key);
        valueList.push_back(value);
    }

    // Orders the entries by key, keeping the last value inserted for each key.
    void finish()
    {
        if (ordered)
            return;
        if (!sortNearlyOrdered())
            sortAny();
        // equal keys stand in their order of insertion: the last of each run stays
        size_t kept = 0;
        for (size_t i = 0; i < keyList.size(); ++i) {
            if (i + 1 < keyList.size() && !(keyList[i] < keyList[i + 1]))
                continue;
            if (kept != i) {
                keyList[kept] = keyList[i];
                valueList[kept] = std::move(valueList[i]);
            }
            ++kept;
        }
        keyList.resize(kept);
        valueList.resize(kept);
        ordered = true;
    }

    void clear()
    {
        keyList.clear();
        valueList.clear();
        ordered = true;
    }

    int size() const { return int(keyList.size()); }
    bool isEmpty() const { return keyList.empty(); }
    bool empty() const { return keyList.empty(); }

    const_iterator begin() const
    {
        Q_ASSERT(ordered);
        return const_iterator(keyList.data(), valueList.data());
    }
    const_iterator end() const
    {
        return const_iterator(keyList.data() + keyList.size(), valueList.data() + valueList.size());
    }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    const_iterator constBegin() const { return begin(); }
    const_iterator constEnd() const { return end(); }

    // The first entry whose key is not less than key; end() when there is none.
    const_iterator lowerBound(const Key &key) const
    {
        Q_ASSERT(ordered);
        const auto at = std::lower_bound(keyList.begin(), keyList.end(), key);
        return begin() + int(at - keyList.begin());
    }

    bool contains(const Key &key) const
    {
        const const_iterator it = lowerBound(key);
        return it != end() && !(key < it.key());
    }
    T value(const Key &key, const T &otherwise = T()) const
    {
        const const_iterator it = lowerBound(key);
        return it != end() && !(key < it.key()) ? it.value() : otherwise;
    }

    // Like QMap's: only on a map that is not empty.
    const Key &firstKey() const { return keyList.front(); }
    const Key &lastKey() const { return keyList.back(); }
    const T &first() const { return valueList.front(); }
    const T &last() const { return valueList.back(); }

private:
    // A stable insertion sort in place. Blocks come in the order of their openers and are
    // keyed by their closers, so each one stands only before the few nested in it: this
    // moves few entries and needs no memory. Gives up, leaving a stable partial order,
    // when that is not so (false).
    bool sortNearlyOrdered()
    {
        const size_t n = keyList.size();
        const size_t budget = 8 * n + 64;
        size_t moves = 0;
        for (size_t i = 1; i < n; ++i) {
            if (!(keyList[i] < keyList[i - 1]))
                continue;
            if (moves > budget)
                return false;
            const Key key = keyList[i];
            T value = std::move(valueList[i]);
            size_t j = i;
            for (; j > 0 && key < keyList[j - 1]; --j) {
                keyList[j] = keyList[j - 1];
                valueList[j] = std::move(valueList[j - 1]);
            }
            keyList[j] = key;
            valueList[j] = std::move(value);
            moves += i - j;
        }
        return true;
    }

    // Any order: sorted by key and position, so that equal keys keep their order.
    void sortAny()
    {
        const size_t n = keyList.size();
        std::vector<std::pair<Key, qint32>> order;
        order.reserve(n);
        for (size_t i = 0; i < n; ++i)
            order.emplace_back(keyList[i], qint32(i));
        std::sort(order.begin(), order.end(), [](const auto &a, const auto &b) {
            return a.first < b.first || (!(b.first < a.first) && a.second < b.second);
        });
        std::vector<T> values;
        values.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            keyList[i] = order[i].first;
            values.push_back(std::move(valueList[size_t(order[i].second)]));
        }
        valueList.swap(values);
    }

    std::vector<Key> keyList;
    std::vector<T> valueList;
    bool ordered = true;   // keyList ascends strictly
};
