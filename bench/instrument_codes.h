// Distinct instrument codes of at least three letters for the benchmarks
// that generate whole markets: 0 is AAA, 1 BAA, 26 ABA, and so on.
#pragma once

#include <string>

namespace benchfixture {

inline std::string InstrumentCode(int i)
{
    std::string code;
    for (int n = i; code.size() < 3 || n > 0; n /= 26)
        code += static_cast<char>('A' + n % 26);
    return code;
}

} // namespace benchfixture
