#include "core/RowEdits.h"

namespace {

/// Indices of big's rows that small does not take, matching small's rows greedily in
/// order; nothing when small is not a sub-list of big.
std::optional<std::vector<std::size_t>> Leftovers(const std::vector<std::string>& big,
                                                  const std::vector<std::string>& small)
{
    if (small.size() > big.size()) return std::nullopt;
    std::vector<std::size_t> left;
    left.reserve(big.size() - small.size());
    std::size_t j = 0;
    for (std::size_t i = 0; i < big.size(); ++i) {
        // Taking the first equal row is never worse: a later equal row could match no more.
        if (j < small.size() && big[i] == small[j])
            ++j;
        else
            left.push_back(i);
        if (left.size() > big.size() - small.size()) return std::nullopt;
    }
    if (j != small.size()) return std::nullopt;
    return left;
}

} // namespace

std::optional<std::vector<std::size_t>> RowsToRemove(const std::vector<std::string>& current,
                                                     const std::vector<std::string>& next)
{
    return Leftovers(current, next);
}

std::optional<std::vector<std::size_t>> RowsToInsert(const std::vector<std::string>& current,
                                                     const std::vector<std::string>& next)
{
    return Leftovers(next, current);
}
