#pragma once
// The shared application's activation policy: 0 regular (dock icon and menu bar), 1 accessory,
// 2 prohibited (neither). This desktop has no dock; the process keeps the policy asked for so
// that callers read back what they set, and an undeclared policy is refused as the real
// interface refuses it.

#include <cstdint>

namespace dock_icon {

inline constexpr std::int32_t kActivationPolicyRegular = 0;
inline constexpr std::int32_t kActivationPolicyAccessory = 1;
inline constexpr std::int32_t kActivationPolicyProhibited = 2;

// 0 when the policy was taken, -1 for an undeclared value (the policy stays).
std::int32_t set_activation_policy(std::int32_t policy);
std::int32_t activation_policy();

}  // namespace dock_icon
