#pragma once
// Ordering, extremes, searches and projections over plain arrays through caller-supplied keys
// and predicates. Keys compare through their natural ordering.
#include <functional>
#include <vector>

class ArrayHelper {
public:
    template <class T, class Tkey>
    using SelectHandle = std::function<Tkey(const T&)>;
    template <class T>
    using FindHandle = std::function<bool(const T&)>;

    // In-place exchange sort; equal keys are never swapped, so the order is not stable.
    template <class T, class Tkey>
    static void OrderBy(std::vector<T>& array, const SelectHandle<T, Tkey>& key) {
        Exchange(array, [&](const T& a, const T& b) { return key(b) < key(a); });
    }
    template <class T, class Tkey>
    static void OrderByDescending(std::vector<T>& array, const SelectHandle<T, Tkey>& key) {
        Exchange(array, [&](const T& a, const T& b) { return key(a) < key(b); });
    }
    // Among equal extremes the first wins. The array must not be empty.
    template <class T, class Tkey>
    static T Max(const std::vector<T>& array, const SelectHandle<T, Tkey>& key) {
        std::size_t best = 0;
        for (std::size_t i = 1; i < array.size(); ++i)
            if (key(array[best]) < key(array[i])) best = i;
        return array[best];
    }
    template <class T, class Tkey>
    static T Min(const std::vector<T>& array, const SelectHandle<T, Tkey>& key) {
        std::size_t best = 0;
        for (std::size_t i = 1; i < array.size(); ++i)
            if (key(array[i]) < key(array[best])) best = i;
        return array[best];
    }
    // The first match, or T's empty value.
    template <class T>
    static T Find(const std::vector<T>& array, const FindHandle<T>& match) {
        for (const T& item : array)
            if (match(item)) return item;
        return T{};
    }
    template <class T>
    static std::vector<T> FindAll(const std::vector<T>& array, const FindHandle<T>& match) {
        std::vector<T> found;
        found.reserve(array.size());
        for (const T& item : array)
            if (match(item)) found.push_back(item);
        return found;
    }
    template <class T, class Tkey>
    static std::vector<Tkey> Select(const std::vector<T>& array, const SelectHandle<T, Tkey>& key) {
        std::vector<Tkey> keys;
        keys.reserve(array.size());
        for (const T& item : array) keys.push_back(key(item));
        return keys;
    }

private:
    template <class T, class OutOfOrder>
    static void Exchange(std::vector<T>& a, OutOfOrder outOfOrder) {
        for (std::size_t i = 0; i + 1 < a.size(); ++i)
            for (std::size_t j = i + 1; j < a.size(); ++j)
                if (outOfOrder(a[i], a[j])) std::swap(a[i], a[j]);
    }
};
