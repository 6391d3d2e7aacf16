/*
 * Joins type names into their assembly-qualified and bracketed generic forms, cuts a generic name
 * back to its base, and works out how large the core collections have grown at a given count. The
 * name builders only concatenate, so an argument must already be qualified when GenericName wraps
 * it.
 */
#include "formats/nrbf/TypeNames.h"

#include <bit>

namespace nrbf {

std::string PrimitiveFullName(PrimitiveType type) {
    return "System." + std::string(PrimitiveName(type));
}

std::string QualifiedName(std::string_view fullName, std::string_view library) {
    std::string name(fullName);
    name += ", ";
    name += library;
    return name;
}

std::string GenericName(std::string_view genericType, std::string_view arg) {
    std::string name(genericType);
    name += "[[";
    name += arg;
    name += "]]";
    return name;
}

std::string GenericName(std::string_view genericType, std::string_view arg1, std::string_view arg2) {
    std::string name(genericType);
    name += "[[";
    name += arg1;
    name += "],[";
    name += arg2;
    name += "]]";
    return name;
}

// Without a '[' find gives npos and substr returns the whole name. The view points into
// className's characters and must not outlive them.
std::string_view GenericTypeOf(std::string_view className) {
    return className.substr(0, className.find('['));
}

size_t ListCapacity(size_t count) {
    if (count == 0) return 0;
    // Five items give 8, nine give 16.
    return count <= 4 ? 4 : std::bit_ceil(count);
}

namespace {

// The runtime's table of bucket counts; beyond it, the next prime not of the form 101k + 1.
constexpr int32_t kPrimes[] = {
    3, 7, 11, 17, 23, 29, 37, 47, 59, 71, 89, 107, 131, 163, 197, 239, 293, 353, 431, 521, 631, 761, 919, 1103,
    1327, 1597, 1931, 2333, 2801, 3371, 4049, 4861, 5839, 7013, 8419, 10103, 12143, 14591, 17519, 21023, 25229,
    30293, 36353, 43627, 52361, 62851, 75431, 90523, 108631, 130363, 156437, 187751, 225307, 270371, 324449,
    389357, 467237, 560689, 672827, 807403, 968897, 1162687, 1395263, 1674319, 2009191, 2411033, 2893249,
    3471899, 4166287, 4999559, 5999471, 7199369};

bool IsPrime(int64_t n) {
    if ((n & 1) == 0) return n == 2;
    for (int64_t d = 3; d * d <= n; d += 2) {
        if (n % d == 0) return false;
    }
    return true;
}

int64_t GetPrime(int64_t min) {
    for (int32_t p : kPrimes) {
        if (p >= min) return p;
    }
    // Starting from an odd number lets steps of two skip the even ones.
    for (int64_t n = min | 1; n < INT32_MAX; n += 2) {
        if (IsPrime(n) && (n - 1) % 101 != 0) return n;
    }
    return min;
}

}  // namespace

int32_t DictionaryHashSize(size_t count) {
    if (count == 0) return 0;
    // Each growth step takes the first suitable prime at or above twice the size: for a count of
    // 8, 3 goes to 7 (from 6), then to 17 (from 14).
    int64_t size = 3;
    while (size < static_cast<int64_t>(count)) size = GetPrime(2 * size);
    return static_cast<int32_t>(size);
}

}  // namespace nrbf
