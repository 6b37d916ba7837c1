/*
 * Joins the header's constants into one rule: the name ping adds ,arg0='ping' at the end, it's
 * adds nothing.
 */
#include "match_rule.hpp"

namespace distributed_notifications {

std::string match_rule(const std::string& name) {
    std::string rule = std::string("type='signal',interface='") + kInterface + "',member='" +
                       kMember + "',path='" + kPath + "'";
    if (name.find_first_of("'\\") == std::string::npos) rule += ",arg0='" + name + "'";
    return rule;
}

}  // namespace distributed_notifications
