#pragma once
// Random draws without repetition: one pass over a bag of n items returns every item exactly once
// in random order, then the next pass starts over all n. Drawing swaps the picked item behind the
// cursor, so a draw is one random number and one swap, and the bag's list order is the shuffled
// order, not the order of insertion. Every size change (and reShuffle) restarts the pass.
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/core/random.hpp"

namespace lr {

template <typename T>
class ShuffleBag {
public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    ShuffleBag() = default;
    explicit ShuffleBag(std::span<const T> initalValues) {
        for (const T& value : initalValues) {
            Add(value);
        }
    }
    ShuffleBag(std::initializer_list<T> initalValues)
        : ShuffleBag(std::span<const T>(initalValues.begin(), initalValues.size())) {}

    int32_t Cursor() const { return cursor; }
    int32_t Count() const { return static_cast<int32_t>(data.size()); }
    bool IsReadOnly() const { return false; }

    // One draw, from the random source the caller plays with (the game's own, in a match).
    T Next(Random& random) {
        // Clear leaves the cursor where it was; a cursor past the end draws as an empty bag would.
        if (cursor >= Count()) {
            cursor = Count() - 1;
        }
        if (cursor <= 0) {
            // End of a pass (or a bag of at most one item): the last item left is at index 0.
            cursor = Count() - 1;
            return data.empty() ? T{} : data[0];
        }
        const double r = random.Value01();
        auto i = static_cast<int32_t>(std::floor(r * static_cast<double>(cursor + 1)));
        if (i > cursor) {
            i = cursor;  // r < 1, so only a rounding slip could get here
        }
        std::swap(data[static_cast<size_t>(i)], data[static_cast<size_t>(cursor)]);
        --cursor;
        return data[static_cast<size_t>(cursor + 1)];
    }

    void Add(const T& item) {
        data.push_back(item);
        cursor = Count() - 1;
    }

    // A rejected index changes nothing.
    void Insert(int32_t index, const T& item) {
        if (index < 0 || index > Count()) {
            throw std::out_of_range("ShuffleBag::Insert: index out of range");
        }
        cursor = Count();
        data.insert(data.begin() + index, item);
    }

    void RemoveAt(int32_t index) {
        CheckIndex(index);
        cursor = Count() - 2;
        data.erase(data.begin() + index);
    }

    // The pass restarts one short even when the item is absent, so the item at the last index
    // sits out the rest of this pass.
    bool Remove(const T& item) {
        cursor = Count() - 2;
        const int32_t index = IndexOf(item);
        if (index < 0) {
            return false;
        }
        data.erase(data.begin() + index);
        return true;
    }

    int32_t IndexOf(const T& item) const {
        for (size_t i = 0; i < data.size(); ++i) {
            if (data[i] == item) {
                return static_cast<int32_t>(i);
            }
        }
        return -1;
    }
    bool Contains(const T& item) const { return IndexOf(item) >= 0; }

    // Items in the bag's internal (shuffled) order; the cursor is left alone.
    const T& Item(int32_t index) const {
        CheckIndex(index);
        return data[static_cast<size_t>(index)];
    }
    void SetItem(int32_t index, const T& item) {
        CheckIndex(index);
        data[static_cast<size_t>(index)] = item;
    }
    const T& operator[](int32_t index) const { return Item(index); }
    T& operator[](int32_t index) {
        CheckIndex(index);
        return data[static_cast<size_t>(index)];
    }

    // The cursor is left as it was; a draw before the next Add is a draw from an empty bag.
    void Clear() { data.clear(); }

    void reShuffle() { cursor = Count() - 1; }

    // Writes the items in internal order from arrayIndex on; an array without room for them all
    // is rejected before anything is written.
    void CopyTo(std::span<T> array, int32_t arrayIndex) const {
        if (arrayIndex < 0 || static_cast<size_t>(arrayIndex) > array.size() ||
            array.size() - static_cast<size_t>(arrayIndex) < data.size()) {
            throw std::out_of_range("ShuffleBag::CopyTo: array too small");
        }
        for (size_t i = 0; i < data.size(); ++i) {
            array[static_cast<size_t>(arrayIndex) + i] = data[i];
        }
    }

    // The list's own enumeration: not a draw.
    iterator begin() { return data.begin(); }
    iterator end() { return data.end(); }
    const_iterator begin() const { return data.begin(); }
    const_iterator end() const { return data.end(); }

private:
    void CheckIndex(int32_t index) const {
        if (index < 0 || index >= Count()) {
            throw std::out_of_range("ShuffleBag: index out of range");
        }
    }

    std::vector<T> data;
    int32_t cursor = 0;
    [[maybe_unused]] T last{};  // kept with the bag's state; no operation uses it
};

}  // namespace lr
