// The kept activation policy of the process.

#include "dock_icon/activation_policy.hpp"

#include <atomic>

namespace dock_icon {

namespace {
std::atomic<std::int32_t> g_policy{kActivationPolicyRegular};
}  // namespace

std::int32_t set_activation_policy(std::int32_t policy) {
    if (policy < kActivationPolicyRegular || policy > kActivationPolicyProhibited) return -1;
    g_policy.store(policy);
    return 0;
}

std::int32_t activation_policy() { return g_policy.load(); }

}  // namespace dock_icon
