#pragma once
// A fixed table whose entries are numbered from 1, as the files, the windows
// and the user number them: entry n is Entries[n - 1].

#include <array>
#include <cassert>

template <class T, int N>
struct NumberedTable {
    std::array<T, N> Entries{};

    static constexpr int size() { return N; }
    static constexpr bool contains(int n) { return n >= 1 && n <= N; }

    // Precondition: contains(n). Numbers that come from files or other
    // windows are checked with contains() first.
    T& operator[](int n)
    {
        assert(contains(n));
        return Entries[static_cast<std::size_t>(n - 1)];
    }
    const T& operator[](int n) const
    {
        assert(contains(n));
        return Entries[static_cast<std::size_t>(n - 1)];
    }

    auto begin() { return Entries.begin(); }
    auto end() { return Entries.end(); }
    auto begin() const { return Entries.begin(); }
    auto end() const { return Entries.end(); }

    bool operator==(const NumberedTable&) const = default;
};
