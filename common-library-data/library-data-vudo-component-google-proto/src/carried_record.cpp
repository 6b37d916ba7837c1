#include "vudo_google_proto/carried_record.hpp"

namespace vudo_google_proto {

bool CarriedSearch::found(std::string_view name) {
    path.push_back(name);
    return true;
}

std::string CarriedSearch::joined() const {
    std::string out;
    for (std::string_view part : path) {
        if (!out.empty()) out += '.';
        out.append(part);
    }
    return out;
}

}  // namespace vudo_google_proto
