#pragma once
// Compile-time loops for filling the dispatch tables with template handlers:
// ForEachIndex<N>(f) calls f(std::integral_constant<int, i>) for i = 0 .. N-1.
#include <type_traits>
#include <utility>

namespace kelvane {

template <int N, typename tFunction> void ForEachIndex(tFunction&& function) {
    [&]<int... Index>(std::integer_sequence<int, Index...>) {
        (function(std::integral_constant<int, Index>{}), ...);
    }(std::make_integer_sequence<int, N>{});
}

} // namespace kelvane
